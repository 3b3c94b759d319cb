// SPDX-License-Identifier: GPL-3.0-or-later
// Saved projects and flash files stay byte for byte what they were: the reference
// files in data/golden/ (written by scripts/make_golden.sh) are built again from the
// same inputs and compared. The flash files are also read back with LfsFile::read.
#include "goldencases.h"

#include "lfs/lfsfile.h"
#include "lfs/packdatetime.h"
#include "lfs/texttable.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString goldenPath(const QString &file)
{
    return QDir(QStringLiteral(ORV_TEST_DATA "/golden")).filePath(file);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

/// "equal", or where and how two byte strings first differ.
QString difference(const QByteArray &actual, const QByteArray &expected)
{
    if (actual == expected)
        return u"equal"_s;
    const qsizetype n = qMin(actual.size(), expected.size());
    qsizetype i = 0;
    while (i < n && actual.at(i) == expected.at(i))
        ++i;
    QString where = QStringLiteral("sizes %1 and %2, first difference at byte %3").arg(actual.size()).arg(expected.size()).arg(i);
    if (i < n)
        where += QStringLiteral(" (%1 instead of %2)")
                     .arg(quint8(actual.at(i)), 2, 16, QLatin1Char('0'))
                     .arg(quint8(expected.at(i)), 2, 16, QLatin1Char('0'));
    return where;
}

} // namespace

class TestGolden : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The floor font of every case; without it another font would draw the glyphs.
        QVERIFY2(QFontDatabase::families().contains(u"DejaVu Sans"_s),
                 "the font DejaVu Sans (package fonts-dejavu-core) is not installed");
        for (const QString &name : GoldenCases::Names())
            for (const QString &ext : {u".orv"_s, u".lfs"_s})
                QVERIFY2(QFileInfo::exists(goldenPath(name + ext)), qPrintable(name + ext + u" is missing"_s));
    }

    void sameBytes_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : GoldenCases::Names())
            QTest::newRow(qPrintable(name)) << name;
    }

    // The project saved and the flash file generated today equal the reference files.
    void sameBytes()
    {
        QFETCH(QString, name);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        GoldenCases::Output built;
        QString error;
        QVERIFY2(GoldenCases::Build(name, QStringLiteral(ORV_BIN_DIR), work.path(), &built, &error), qPrintable(error));

        QByteArray expectedProject;
        QVERIFY2(GoldenCases::Decompress(goldenPath(name + u".orv"_s), &expectedProject, &error), qPrintable(error));
        QCOMPARE(difference(built.ProjectBytes, expectedProject), u"equal"_s);
        QCOMPARE(difference(built.FlashFile, readAll(goldenPath(name + u".lfs"_s))), u"equal"_s);
    }

    void readGolden_data() { sameBytes_data(); }

    // Each reference flash file reads back whole: headers, CRC, tables, no damage.
    void readGolden()
    {
        QFETCH(QString, name);
        const LfsReadResult r = LfsFile::read(goldenPath(name + u".lfs"_s));
        QVERIFY2(r.ok(), qPrintable(r.Error));
        QVERIFY2(r.Warnings.isEmpty(), qPrintable(r.Warnings.join(u"; "_s)));
        const LfsFile &f = *r.File;
        QCOMPARE(f.FileSize, qint64(f.FileHeader.FileLength));
        QVERIFY(f.HasFileHeader && f.HasImageHeader);
        QVERIFY(f.CrcMatches);
        const quint32 stamp = PackDateTime(GoldenCases::GenerationTime());
        QCOMPARE(f.FileHeader.DateTime, stamp);
        QCOMPARE(f.ImageHeader.DateTime, stamp);
        if (name.endsWith(u"-static"_s)) {
            // Logo only: no parameter block, no tables.
            QCOMPARE(f.ImageVariant, LfsFile::Variant::Static);
            QCOMPARE(f.FileSize, qint64(5167));
            QCOMPARE(f.ImageHeader.FlashSize, quint32(5121));
            QVERIFY(!f.HasParams && !f.HasTables && f.DataSection.isEmpty());
            return;
        }
        QCOMPARE(f.ImageVariant, LfsFile::Variant::Normal);
        QVERIFY(f.HasParams && f.HasTables);
        QCOMPARE(f.Params.Word0, quint16(125));
        QCOMPARE(f.Params.Word6, quint16(421));

        // The elements lie back to back from image offset 220, the text table last.
        qint64 at = 220;
        for (const LfsDataElement &e : f.DataSection) {
            QCOMPARE(e.Offset, at);
            at += e.Size;
        }
        QCOMPARE(f.DataSection.constLast().Name, u"text table"_s);
        QCOMPARE(f.DataEnd, at);
        QVERIFY(f.DataEnd <= qint64(f.ImageHeader.FlashSize) + 22);
        QCOMPARE(f.ClosingEntry, int(f.TextEntries.size()) - 1);
        QCOMPARE(LfsFile::EntryText(f.TextEntries.constLast()), u"Spielwaren"_s);
    }

    // The texts of the project with text lines come back where the display looks.
    void readGoldenTexts()
    {
        const LfsReadResult r = LfsFile::read(goldenPath(u"lcd240-texts.lfs"_s));
        QVERIFY2(r.ok(), qPrintable(r.Error));
        const LfsFile &f = *r.File;
        QCOMPARE(f.Params.Byte(86), quint8(3)); // three lines per floor
        const auto text = [&](int entry) { return LfsFile::EntryText(f.TextEntries.value(entry)); };
        // Fixed entries are space-filled behind the text, up to byte 21.
        QCOMPARE(text(1), u"Überlast"_s);
        QCOMPARE(text(2), u"Feuerwehrfahrt aktiv! "_s);
        QCOMPARE(text(11), u"Jän"_s);
        QCOMPARE(text(22), u"Dez"_s);
        // Six floors of three lines from entry 23; the top row sits in slot 5.
        QCOMPARE(f.TextEntries.size(), 23 + 6 * 3 + 1);
        QCOMPARE(f.Floors[5].Text, quint8(24));
        QCOMPARE(text(23), u"Etage 1 Zeile 1"_s);
        QCOMPARE(text(24), u"Büro 1"_s);
        QCOMPARE(f.Floors[0].Text, quint8(24 + 5 * 3));
        QCOMPARE(text(23 + 5 * 3), u"Etage 6 Zeile 1"_s);
        // Row 2 has no third line: its entry is all zero.
        QCOMPARE(f.TextEntries.at(23 + 3 + 2), QByteArray(TextTable::EntrySize, '\0'));
        QCOMPARE(f.States[0].Text, quint8(1));
    }

    void damaged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no header") << u"cut 23"_s << u"shorter than the 24-byte file header"_s;
        QTest::newRow("no image header") << u"cut 40"_s << u"the image is shorter than its 22-byte header"_s;
        QTest::newRow("cut in the params") << u"cut 100"_s << u"the image ends inside the parameter block"_s;
        QTest::newRow("cut in the data") << u"cut 1000"_s << u"runs beyond the image"_s;
        QTest::newRow("image byte changed") << u"flip 5000"_s << u"the CRC does not match the image"_s;
        QTest::newRow("stated length") << u"flip 4"_s << u"the header states"_s;
        QTest::newRow("glyph count huge") << u"set 102 255"_s << u"runs beyond the image"_s;
        QTest::newRow("params word") << u"set 46 1"_s << u"the parameter block's fixed values are wrong"_s;
    }

    // Damage is reported as a problem where it lies; reading never fails on it.
    void damaged()
    {
        QFETCH(QString, change);
        QFETCH(QString, problem);
        QByteArray bytes = readAll(goldenPath(u"vfd128.lfs"_s));
        QVERIFY(bytes.size() > 6000);
        const QStringList c = change.split(u' ');
        if (c.at(0) == u"cut"_s)
            bytes.truncate(c.at(1).toInt());
        else if (c.at(0) == u"flip"_s)
            bytes[c.at(1).toInt()] = char(bytes.at(c.at(1).toInt()) ^ 0x5A);
        else
            bytes[c.at(1).toInt()] = char(c.at(2).toInt());
        const LfsReadResult r = LfsFile::read(bytes);
        QVERIFY(r.ok());
        QVERIFY(r.File->Damaged());
        QVERIFY2(r.Warnings.join(u"\n"_s).contains(problem), qPrintable(r.Warnings.join(u"; "_s)));
        QCOMPARE(r.File->FileSize, qint64(bytes.size()));
        QVERIFY(r.File->DataEnd <= r.File->ImageBytes);
    }

    // More than 16 MiB + 46 bytes is no flash file; exactly that much is examined.
    void sizeCap()
    {
        QByteArray bytes(LfsFile::MaxFileSize, '\0');
        QVERIFY(LfsFile::read(bytes).ok());
        bytes.append('\0');
        const LfsReadResult r = LfsFile::read(bytes);
        QVERIFY(!r.ok());
        QVERIFY(r.Error.contains(u"too large"_s));
    }

    // Reading from a path names the file in the error and bounds what it reads.
    void readPathErrors()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath(u"missing.lfs"_s);
        LfsReadResult r = LfsFile::read(missing);
        QVERIFY(!r.ok());
        QVERIFY2(r.Error.startsWith(missing + u": "_s), qPrintable(r.Error));

        r = LfsFile::read(dir.path());
        QVERIFY(!r.ok());
        QVERIFY2(r.Error.startsWith(dir.path() + u": "_s), qPrintable(r.Error));

        // A sparse file one byte beyond the cap.
        const QString large = dir.filePath(u"large.lfs"_s);
        {
            QFile f(large);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(LfsFile::MaxFileSize + 1));
        }
        r = LfsFile::read(large);
        QVERIFY(!r.ok());
        QVERIFY2(r.Error.startsWith(large + u": "_s) && r.Error.contains(u"too large"_s), qPrintable(r.Error));

        // An empty file is examined: it is damaged, not unreadable.
        const QString empty = dir.filePath(u"empty.lfs"_s);
        {
            QFile f(empty);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        r = LfsFile::read(empty);
        QVERIFY(r.ok());
        QCOMPARE(r.Warnings, QStringList{u"shorter than the 24-byte file header"_s});
        QVERIFY(!r.File->HasFileHeader);
    }
};

QTEST_MAIN(TestGolden)
#include "test_golden.moc"
