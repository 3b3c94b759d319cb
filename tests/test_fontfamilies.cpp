// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/fontfamilies.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers the list type so QTest can store it in a data column and QFETCH can read it back.
Q_DECLARE_METATYPE(QList<FontPattern>)

namespace {

using Drawn = QHash<QString, QString>;

FontPattern face(const QStringList &families, const QString &format, const QString &file,
                 const QStringList &languages = {})
{
    // Families and Languages are matched by index, so by default each family gets "en" and most
    // rows can leave languages out.
    FontPattern p;
    p.Families = families;
    p.Languages = languages;
    if (p.Languages.isEmpty()) {
        for (qsizetype i = 0; i < families.size(); ++i)
            p.Languages.append(u"en"_s);
    }
    p.Format = format;
    p.File = file;
    return p;
}

/// "Name" or "Name T" per family, in list order.
QStringList described(const QList<FontFamily> &families)
{
    // Keeps the order Families returns, so the expected lists also check the sorting.
    QStringList out;
    for (const FontFamily &f : families)
        out.append(f.TrueType ? f.Name + u" T"_s : f.Name);
    return out;
}

} // namespace

class TestFontFamilies : public QObject
{
    Q_OBJECT

private slots:
    /// The names fontconfig's faces give, as listed: every English name once, the
    /// TrueType mark from the format only, names that would draw with other files
    /// left out.
    void families_data()
    {
        QTest::addColumn<QList<FontPattern>>("patterns");
        // How the font database draws a name ("" for itself; "-" for nothing).
        QTest::addColumn<Drawn>("drawnAs");
        QTest::addColumn<QStringList>("expected");

        const QString tt = u"TrueType"_s;
        // The same family in two files is listed once; the second file's extra name adds its own
        // entry.
        QTest::newRow("second name of one file")
            << QList<FontPattern>{face({u"DejaVu Sans"_s}, tt, u"/f/DejaVuSans.ttf"_s),
                                  face({u"DejaVu Sans"_s, u"DejaVu Sans Condensed"_s}, tt, u"/f/Cond.ttf"_s)}
            << Drawn() << QStringList{u"DejaVu Sans T"_s, u"DejaVu Sans Condensed T"_s};
        // A name gets the T mark if any of its faces is TrueType: "Mixed" has one such face, while
        // CFF, Type 1, PCF and an empty format give none.
        QTest::newRow("format decides the mark")
            << QList<FontPattern>{face({u"Nimbus Sans"_s}, u"CFF"_s, u"/f/NimbusSans.otf"_s),
                                  face({u"Nimbus Sans"_s}, u"Type 1"_s, u"/f/NimbusSans.t1"_s),
                                  face({u"Mixed"_s}, u"CFF"_s, u"/f/m.otf"_s),
                                  face({u"Mixed"_s}, tt, u"/f/m.ttf"_s),
                                  face({u"Bitmap"_s}, u"PCF"_s, u"/f/b.pcf.gz"_s),
                                  face({u"Unknown"_s}, QString(), u"/f/u"_s)}
            << Drawn()
            << QStringList{u"Bitmap"_s, u"Mixed T"_s, u"Nimbus Sans"_s, u"Unknown"_s};
        // "beta" and "BETA" make one entry that keeps the first spelling and the TrueType mark of
        // its first face. "beta" is drawn as "Beta", which differs only in letter case, and is
        // still kept.
        QTest::newRow("one entry per name, letter case ignored, sorted that way")
            << QList<FontPattern>{face({u"beta"_s}, tt, u"/f/1.ttf"_s), face({u"Alpha"_s}, tt, u"/f/2.ttf"_s),
                                  face({u"BETA"_s}, u"CFF"_s, u"/f/3.otf"_s), face({u"alpha"_s}, tt, u"/f/2.ttf"_s),
                                  face({u"Gamma"_s}, tt, u"/f/4.ttf"_s)}
            << Drawn{{u"beta"_s, u"Beta"_s}}
            << QStringList{u"Alpha T"_s, u"beta T"_s, u"Gamma T"_s};
        // "en-us" counts as English and "ja" does not. The expected list also keeps "Nur Deutsch",
        // the first name of a face with no English name, and a name whose language is empty.
        QTest::newRow("English names only")
            << QList<FontPattern>{face({u"Kelvra Gothic"_s, u"ケルヴラ"_s, u"Kelvra Gothic UI"_s}, tt, u"/f/k.ttf"_s,
                                       {u"en"_s, u"ja"_s, u"en-us"_s}),
                                  face({u"Nur Deutsch"_s, u"Other"_s}, tt, u"/f/d.ttf"_s, {u"de"_s, u"fr"_s}),
                                  face({u"No Language"_s}, u"Type 1"_s, u"/f/n.pfb"_s, {QString()})}
            << Drawn()
            << QStringList{u"Kelvra Gothic T"_s, u"Kelvra Gothic UI T"_s, u"No Language"_s, u"Nur Deutsch T"_s};
        // "DejaVu Sans Light" is a second name of one face only; the database draws it
        // as the whole "DejaVu Sans" family, i.e. with other files.
        QTest::newRow("names drawn with other files")
            << QList<FontPattern>{face({u"DejaVu Sans"_s}, tt, u"/f/DejaVuSans.ttf"_s),
                                  face({u"DejaVu Sans"_s, u"DejaVu Sans Light"_s}, tt, u"/f/Light.ttf"_s),
                                  face({u"Shared"_s, u"Shared Alias"_s}, tt, u"/f/s1.ttf"_s),
                                  face({u"Shared"_s, u"Shared Alias"_s}, tt, u"/f/s2.ttf"_s),
                                  face({u"Unknown To Qt"_s}, tt, u"/f/q.ttf"_s),
                                  face({u"Falls Back"_s}, tt, u"/f/fb.ttf"_s)}
            << Drawn{{u"DejaVu Sans Light"_s, u"DejaVu Sans"_s},
                                       {u"Shared Alias"_s, u"Shared"_s},
                                       {u"Unknown To Qt"_s, u"-"_s},
                                       {u"Falls Back"_s, u"Not Listed By Fontconfig"_s}}
            << QStringList{u"DejaVu Sans T"_s, u"Shared T"_s, u"Shared Alias T"_s};
        // Null, blank and 256-character names are dropped, as are names holding a newline or a
        // tab. The 255-character name stays, and a face with no names adds nothing.
        QTest::newRow("unusable names")
            << QList<FontPattern>{face({QString(), u"  "_s, u"Bad\nName"_s, u"Tab\tName"_s, QString(256, u'x'),
                                        QString(255, u'y')},
                                       tt, u"/f/h.ttf"_s),
                                  face({}, tt, u"/f/nameless.ttf"_s)}
            << Drawn() << QStringList{QString(255, u'y') + u" T"_s};
    }

    void families()
    {
        QFETCH(QList<FontPattern>, patterns);
        QFETCH(Drawn, drawnAs);
        QFETCH(QStringList, expected);
        // "-" becomes an empty result, meaning the database has nothing under that name. A name
        // missing from the table resolves to itself, and any other entry resolves to the mapped
        // name.
        const FontFamilies::Resolver resolve = [&drawnAs](const QString &name) -> QString {
            const QString drawn = drawnAs.value(name);
            return drawn == u"-"_s ? QString() : drawn.isEmpty() ? name : drawn;
        };
        QCOMPARE(described(FontFamilies::Families(patterns, resolve)), expected);
    }

    void plainName_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("plain");
        // Only a bracketed part at the very end with a name before it is removed, along with the
        // blank before it. Text after the bracket, or nothing before it, leaves the name as it is.
        QTest::newRow("foundry") << u"Nimbus Sans [UKWN]"_s << u"Nimbus Sans"_s;
        QTest::newRow("foundry with blank") << u"D050000L [URW ]"_s << u"D050000L"_s;
        QTest::newRow("plain") << u"C059"_s << u"C059"_s;
        QTest::newRow("last bracket") << u"A [b] [c]"_s << u"A [b]"_s;
        QTest::newRow("no name before") << u"[urw]"_s << u"[urw]"_s;
        QTest::newRow("not at the end") << u"A [b] c"_s << u"A [b] c"_s;
    }

    void plainName()
    {
        QFETCH(QString, database);
        QFETCH(QString, plain);
        QCOMPARE(FontFamilies::PlainName(database), plain);
    }
};

QTEST_GUILESS_MAIN(TestFontFamilies)
#include "test_fontfamilies.moc"
