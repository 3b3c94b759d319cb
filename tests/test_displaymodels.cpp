// SPDX-License-Identifier: GPL-3.0-or-later
// The table of display models against what the rest of the program and its files
// rely on: layouts, the project record's two orders, names, file prefixes, bitmap
// fonts, flash templates and settings keys.
#include "display/displaymodels.h"
#include "document/projectdocument.h"
#include "project/projectmodel.h"
#include "project/projectrecord.h"
#include "settings/programsettings.h"
#include "text/userfont.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// The build directory from the ORV_BIN_DIR macro, with a trailing slash. Table file names are
// appended to it as they are.
const QString kBin = QStringLiteral(ORV_BIN_DIR "/");

} // namespace

// facts_data fills one row per model. layoutsAgree, recordOrdersAgree and filesExist reuse those
// rows through their own _data slots and read only the stored column.
class TestDisplayModels : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and loads the two bitmap fonts into m_fonts, in the order of
    // BitmapFontFiles. layoutsAgree builds its layouts from them.
    void initTestCase();
    void facts_data();
    void facts();
    void layoutsAgree_data() { facts_data(); }
    void layoutsAgree();
    void recordOrdersAgree_data() { facts_data(); }
    void recordOrdersAgree();
    void filesExist_data() { facts_data(); }
    void filesExist();
    void namesRoundTrip();
    void storedValuesOutsideTheTable();
    void layoutOrderIsAPermutation();
    void enableKeyIsTheSettingsKey();
    void largestBitmapFitsTheRecord();

private:
    // Indexed the same way as DisplayModels::BitmapFontIndex: 0 for the first font file and 1 for
    // the second.
    TUserFont m_fonts[2];
};

void TestDisplayModels::initTestCase()
{
    const QStringList files = DisplayModels::BitmapFontFiles();
    QCOMPARE(files, QStringList({u"terminal1.fnt"_s, u"terminal2.fnt"_s}));
    for (int i = 0; i < 2; ++i) {
        QString error;
        QVERIFY2(m_fonts[i].LoadFromFile(kBin + files.at(i), &error), qPrintable(error));
    }
}

// Rows follow the stored value 0..2. The layout index swaps the last two models (lcd240 is 2,
// vfd256 is 1). vfd256 has no static templates. The flat LFS codes run 3..5 and the upright codes
// 6..8.
void TestDisplayModels::facts_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("layoutIndex");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("cliName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QStringList>("staticTemplates");
    QTest::addColumn<int>("lfsCode");
    QTest::addColumn<int>("lfsCodeUpright");

    QTest::newRow("vfd128") << 0 << 0 << QSize(128, 64) << u"vfd128"_s << u"VFD 128 x 64"_s
                            << u"ORV-VFD (128 x 64)"_s << u"vfd_128x64_"_s << u"terminal1.fnt"_s
                            << QStringList{u"stat_vfd1.dat"_s, u"stat_vfd2.dat"_s} << 3 << 6;
    QTest::newRow("lcd240") << 1 << 2 << QSize(240, 128) << u"lcd240"_s << u"LCD 240 x 128"_s
                            << u"ORV-LCD (240 x 128)"_s << u"lcd_240x128_"_s << u"terminal2.fnt"_s
                            << QStringList{u"stat_lcd1.dat"_s, u"stat_lcd2.dat"_s} << 4 << 7;
    QTest::newRow("vfd256") << 2 << 1 << QSize(256, 128) << u"vfd256"_s << u"VFD 256 x 128"_s
                            << u"ORV-VFD (256 x 128)"_s << u"vfd_256x128_"_s << u"terminal2.fnt"_s
                            << QStringList() << 5 << 8;
}

void TestDisplayModels::facts()
{
    QFETCH(int, stored);
    QFETCH(int, layoutIndex);
    QFETCH(QSize, size);
    QFETCH(QString, cliName);
    QFETCH(QString, name);
    QFETCH(QString, productName);
    QFETCH(QString, prefix);
    QFETCH(QString, font);
    QFETCH(QStringList, staticTemplates);
    QFETCH(int, lfsCode);
    QFETCH(int, lfsCodeUpright);

    // All() is indexed by the stored value. Info(Model) must return that same entry, which is
    // checked by address rather than by content.
    const DisplayModelInfo &m = DisplayModels::All()[size_t(stored)];
    QCOMPARE(m.Stored(), stored);
    QCOMPARE(&DisplayModels::Info(m.Model), &m);
    QCOMPARE(m.LayoutIndex, layoutIndex);
    QCOMPARE(m.Size, size);
    // The upright size is the flat size transposed; for example, 128 x 64 becomes 64 x 128.
    QCOMPARE(m.UprightSize(), size.transposed());
    QCOMPARE(QString::fromLatin1(m.CliName), cliName);
    QCOMPARE(m.Name(), name);
    QCOMPARE(m.ProductName(), productName);
    QCOMPARE(QString::fromLatin1(m.FilePrefix), prefix);
    QCOMPARE(QString::fromLatin1(m.BitmapFont), font);
    QCOMPARE(m.Templates.HasStatic(), !staticTemplates.isEmpty());
    if (m.Templates.HasStatic())
        QCOMPARE(QStringList({QString::fromLatin1(m.Templates.StaticFirst), QString::fromLatin1(m.Templates.StaticSecond)}),
                 staticTemplates);
    // Whatever the model, the data template is flash2.dat when flat and flash2V.dat when upright.
    QCOMPARE(QString::fromLatin1(m.DataTemplate(false)), u"flash2.dat"_s);
    QCOMPARE(QString::fromLatin1(m.DataTemplate(true)), u"flash2V.dat"_s);
    QCOMPARE(int(m.LfsCodeFor(false)), lfsCode);
    QCOMPARE(int(m.LfsCodeFor(true)), lfsCodeUpright);

    // The proposed flash file carries the prefix (the document's own list of them).
    QCOMPARE(ProjectDocument::ProposedFlashFileName(u"/p/lift.orv"_s, m.Model), u"/p/"_s + prefix + u"lift.lfs"_s);
}

// Layouts are built with both fonts. For each model, the Main, Sonder and Klein accessors must
// land at LayoutIndex in the ordered lists. The layout-order functions of DisplayLayouts,
// ProjectModel and DisplayModels must agree, and each layout must match the table's name, size and
// font.
void TestDisplayModels::layoutsAgree()
{
    QFETCH(int, stored);
    const DisplayModelInfo &m = DisplayModels::All()[size_t(stored)];
    DisplayLayouts layouts(&m_fonts[0], &m_fonts[1]);
    const TUserFont *font = &m_fonts[DisplayModels::BitmapFontIndex(m.Model)];

    // Layout order is the order the layouts are made in.
    QCOMPARE(layouts.Main(m.Model), layouts.MainLayouts()[size_t(m.LayoutIndex)]);
    QCOMPARE(layouts.Sonder(m.Model), layouts.SonderLayouts()[size_t(m.LayoutIndex)]);
    QCOMPARE(layouts.Klein(m.Model), layouts.KleinLayouts()[size_t(m.LayoutIndex)]);
    QCOMPARE(DisplayLayouts::LayoutOrderIndex(m.Model), m.LayoutIndex);
    QCOMPARE(ProjectModel::LayoutOrderIndex(m.Model), m.LayoutIndex);
    QCOMPARE(ProjectModel::ModelInLayoutOrder(m.LayoutIndex), m.Model);
    QCOMPARE(&DisplayModels::InLayoutOrder(m.LayoutIndex), &m);

    // Pairs each layout with the name the table gives for it.
    const std::pair<const TDisplay *, const char *> kinds[] = {
        {layouts.Main(m.Model), m.MainLayout}, {layouts.Sonder(m.Model), m.SonderLayout}, {layouts.Klein(m.Model), m.KleinLayout}};
    for (const auto &[layout, layoutName] : kinds) {
        QCOMPARE(layout->Name, QString::fromLatin1(layoutName));
        QCOMPARE(QSize(layout->Width, layout->Height), m.Size);
        QCOMPARE(layout->UserFont, font);
    }
}

// For lcd240 (stored 1, layout index 2), the regions live at index 1 of MainRegions and
// SmallRegions. Bitmaps, states, arrows and logos live at index 2.
void TestDisplayModels::recordOrdersAgree()
{
    QFETCH(int, stored);
    const DisplayModelInfo &m = DisplayModels::All()[size_t(stored)];
    ProjectRecord r;
    // Regions in model order, bitmaps in layout order.
    QCOMPARE(&r.mainRegions(m.Model), &r.MainRegions[size_t(stored)]);
    QCOMPARE(&r.smallRegions(m.Model), &r.SmallRegions[size_t(stored)]);
    QCOMPARE(&r.floorBitmaps(m.Model), &r.FloorBitmaps[size_t(m.LayoutIndex)]);
    QCOMPARE(&r.specialStates(m.Model), &r.SpecialStates[size_t(m.LayoutIndex)]);
    QCOMPARE(&r.arrows(m.Model), &r.Arrows[size_t(m.LayoutIndex)]);
    QCOMPARE(&r.smallArrows(m.Model), &r.SmallArrows[size_t(m.LayoutIndex)]);
    QCOMPARE(&r.logo(m.Model), &r.Logos[size_t(m.LayoutIndex)]);

    // The stored value survives the record's bytes and its checks.
    r.DisplayModel = quint8(stored);
    // Round-trips the stored value through the record's bytes and then sanitize, and it must come
    // back unchanged and map to the same model.
    ProjectRecord back = ProjectRecord::fromBytes(r.toBytes());
    QStringList warnings;
    back.sanitize(warnings);
    QCOMPARE(int(back.DisplayModel), stored);
    QVERIFY(DisplayModels::FromStored(back.DisplayModel) == m.Model);
}

// Every file the table names must exist in the build directory. The static templates are checked
// only for models that have them.
void TestDisplayModels::filesExist()
{
    QFETCH(int, stored);
    const DisplayModelInfo &m = DisplayModels::All()[size_t(stored)];
    QStringList files{QString::fromLatin1(m.BitmapFont), QString::fromLatin1(m.Templates.Program),
                      QString::fromLatin1(m.Templates.Data), QString::fromLatin1(m.Templates.DataUpright)};
    if (m.Templates.HasStatic())
        files << QString::fromLatin1(m.Templates.StaticFirst) << QString::fromLatin1(m.Templates.StaticSecond);
    for (const QString &f : files)
        QVERIFY2(QFileInfo(kBin + f).isFile(), qPrintable(f));
}

void TestDisplayModels::namesRoundTrip()
{
    std::set<QString> cliNames, prefixes, names, captions, newCaptions, radios;
    for (const DisplayModelInfo &m : DisplayModels::All()) {
        // The upper-case lookup shows that FromCliName ignores case.
        QVERIFY(DisplayModels::FromCliName(QString::fromLatin1(m.CliName)) == m.Model);
        QVERIFY(DisplayModels::FromCliName(QString::fromLatin1(m.CliName).toUpper()) == m.Model);
        QVERIFY(DisplayModels::FromStored(m.Stored()) == m.Model);
        cliNames.insert(QString::fromLatin1(m.CliName));
        prefixes.insert(QString::fromLatin1(m.FilePrefix));
        names.insert(m.Name());
        captions.insert(m.TranslatedCaption());
        newCaptions.insert(m.TranslatedNewProjectCaption());
        radios.insert(QString::fromLatin1(m.RadioButton));
    }
    // Every name tells the models apart.
    for (const auto *set : {&cliNames, &prefixes, &names, &captions, &newCaptions, &radios})
        QCOMPARE(int(set->size()), DisplayModels::Count);
    // Neither a prefix of a CLI name nor an empty string selects a model.
    QVERIFY(!DisplayModels::FromCliName(u"vfd"_s));
    QVERIFY(!DisplayModels::FromCliName(QString()));
    // CliNames joins the names in stored order with the given separator.
    QCOMPARE(DisplayModels::CliNames(u"|"_s), u"vfd128|lcd240|vfd256"_s);
}

void TestDisplayModels::storedValuesOutsideTheTable()
{
    // Any value outside 0..2 maps to no model, including the extremes of int.
    for (int v : {-1, 3, 255, INT_MIN, INT_MAX})
        QVERIFY(!DisplayModels::FromStored(v));
    // Clamped clips to the nearest end: -7 becomes Vfd128, while 3 and INT_MAX become Vfd256.
    QCOMPARE(DisplayModels::Clamped(-7), DisplayModel::Vfd128);
    QCOMPARE(DisplayModels::Clamped(3), DisplayModel::Vfd256);
    QCOMPARE(DisplayModels::Clamped(INT_MAX), DisplayModel::Vfd256);
    // The record's check takes a value outside the table as the nearest model.
    ProjectRecord r;
    // 200 fits the quint8 field but lies outside the table. sanitize sets the last model, Count-1
    // = 2, and adds exactly one warning that names the display model.
    r.DisplayModel = 200;
    QStringList warnings;
    r.sanitize(warnings);
    QCOMPARE(int(r.DisplayModel), DisplayModels::Count - 1);
    QCOMPARE(warnings.filter(u"Anzeigemodell"_s).size(), 1);
}

void TestDisplayModels::layoutOrderIsAPermutation()
{
    std::set<int> places;
    for (const DisplayModelInfo &m : DisplayModels::All())
        places.insert(m.LayoutIndex);
    // The layout indexes are exactly {0, 1, 2}, so each model has its own place in layout order.
    QCOMPARE(places, std::set<int>({0, 1, 2}));
    QCOMPARE(ProjectRecord::kModels, DisplayModels::Count);
    // There are three layouts per model (main, Sonder, Klein), which gives the nine counted
    // earlier.
    QCOMPARE(DisplayLayouts::Count, 3 * DisplayModels::Count);
}

void TestDisplayModels::enableKeyIsTheSettingsKey()
{
    QStringList keys;
    for (const DisplayModelInfo &m : DisplayModels::All())
        if (m.EnableKey)
            keys << QString::fromLatin1(m.EnableKey);
    // Exactly one model carries an enable key, and that key is the settings key kEnableVfd256.
    QCOMPARE(keys, QStringList{Keys::kEnableVfd256});
}

void TestDisplayModels::largestBitmapFitsTheRecord()
{
    // A bitmap as large as the largest display, flat or upright, fits a stored bitmap.
    const QSize largest = DisplayModels::LargestSize();
    QCOMPARE(largest, QSize(256, 128));
    // 256 x 128 = 32768 pixels must not exceed BitmapRecord::kMaxPixels. The product is taken in
    // qint64 so that it cannot overflow int.
    QVERIFY(qint64(largest.width()) * largest.height() <= BitmapRecord::kMaxPixels);
    QCOMPARE(DisplayModels::StartUp(), DisplayModel::Lcd240);
}

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(TestDisplayModels)
#include "test_displaymodels.moc"
