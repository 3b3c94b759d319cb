// SPDX-License-Identifier: GPL-3.0-or-later
// The flash file generator end to end, with a synthetic glyph source so that the
// bytes do not depend on the installed fonts.
#include "lfs/crc16.h"
#include "lfs/flashtemplates.h"
#include "lfs/lfsfile.h"
#include "lfs/lfsgenerator.h"
#include "lfs/lfsglyphsource.h"
#include "lfs/lfsheaders.h"
#include "lfs/lfsinfo.h"
#include "lfs/lfsparams.h"
#include "lfs/rasterencoding.h"
#include "project/bitmappacking.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs LfsGenerator::Run end to end against a temporary program folder that holds patterned
// template files, then reads the written flash file back byte by byte. Each test builds a Fixture,
// changes the project or the generator settings, calls Run, and checks the Outcome, the Report
// lines and the file layout. The offsets used throughout are a 24-byte file header, a 22-byte
// image header, the 198-byte parameter block read by paramsOf, and the data section read by
// dataOf. In a normal file the two flash templates fill the last kTemplateRoom bytes after 118784
// bytes of parameter block, data and zero fill, so 118784 + 12288 = 131072 bytes of flash plus 46
// header bytes give the 131118-byte file.
constexpr int kTemplateRoom = 12288;

/// Draws (0, 0) and (code mod width, height - 1) of each cell; remembers what it
/// was asked for.
class SyntheticGlyphs : public LfsGlyphSource
{
public:
    // Keeps the cell sizes the generator asks for, so uprightMounting can check that only the
    // large cell is turned. A non-empty failWith makes the call fail with that text, which
    // glyphSourceFailures expects as the second report line.
    bool Prepare(const ProjectRecord &, QSize largeCell, QSize smallCell, QString *error) override
    {
        ++prepared;
        large = largeCell;
        small = smallCell;
        if (!failWith.isEmpty()) {
            *error = failWith;
            return false;
        }
        return true;
    }

    // oddSizedCode widens one large cell by 8 pixels and shortSmallCode takes one row off one
    // small cell, so the generator gets a bitmap of the wrong size. With the 21 x 32 fixture cell
    // the odd glyph is 29 x 32, which dollarBecomesHalfSign expects cut to its 96-byte slot.
    QImage Render(Font font, uchar code) override
    {
        (font == Font::Large ? largeCodes : smallCodes).append(code);
        QSize cell = font == Font::Large ? large : small;
        if (font == Font::Large && code == oddSizedCode)
            cell += QSize(8, 0);
        if (font == Font::Small && code == shortSmallCode)
            cell -= QSize(0, 1);
        return Cell(cell, code);
    }

    // Counted so that glyphSourceFailures can show Finish is still called after Prepare has
    // failed.
    void Finish() override { ++finished; }

    // Lights (0, 0) and (code mod width, last row), so every code gives different bytes; for code
    // 33 in a 21 x 32 cell the second pixel is (12, 31). The isEmpty guard keeps code % width from
    // dividing by zero and setPixel inside the image.
    static QImage Cell(QSize cell, uchar code)
    {
        QImage img(cell, QImage::Format_ARGB32);
        img.fill(0u);
        if (!cell.isEmpty()) {
            // The alpha byte is zero, yet the encoder counts the pixel as set: glyph 33's first
            // byte is 0x80 in plainProjectLayout, the leftmost pixel in the top bit.
            img.setPixel(0, 0, 0x00FFFFFF);
            img.setPixel(code % cell.width(), cell.height() - 1, 0x00FFFFFF);
        }
        return img;
    }

    // The last cell sizes handed to Prepare, used by Render to size each glyph.
    QSize large, small;
    // Codes in the order Render was asked for them, one list per font; charsetCounts compares both
    // with the expected code sequence.
    QList<uchar> largeCodes, smallCodes;
    QString failWith;
    // -1 matches no code, because Render's code is a uchar from 0 to 255.
    int oddSizedCode = -1;
    int shortSmallCode = -1;
    // Call counters for Prepare and Finish.
    int prepared = 0;
    int finished = 0;
};

// Same drawing convention as SyntheticGlyphs::Cell: all pixels clear, listed points set with zero
// alpha.
QImage raster(int w, int h, std::initializer_list<QPoint> lit)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0u);
    for (const QPoint &p : lit)
        img.setPixel(p, 0x00FFFFFF);
    return img;
}

// Turns a drawn raster into the BitmapRecord form the project stores for arrows, logos and floor
// bitmaps.
BitmapRecord record(int w, int h, std::initializer_list<QPoint> lit)
{
    return BitmapRecordFromImage(raster(w, h, lit));
}

// TRect edges are inclusive, so (0, 0, 20, 31) is 21 x 32 pixels; the region must also be marked
// Active.
void setRegion(RegionRecord &r, int l, int t, int rr, int b)
{
    r.Rect = TRect(l, t, rr, b);
    r.Active = true;
}

/// VFD 128 x 64, two-character floor text, 5 floors, digits and symbols only,
/// nothing else shown.
ProjectRecord baseProject(int model = 0)
{
    // The regions and special states below are written for the given display model only, so tests
    // for another model pass its index here.
    ProjectRecord p;
    p.DisplayModel = quint8(model);
    p.FormatMark = 1;
    p.FloorCount = 5;
    // 0 is the two-character floor text mode; cellGaps and overlapWarnings use 1 for one character
    // and 2 for no floor text.
    p.FloorTextDigits = 0;
    // Choice 0 gives the 26 codes 32 to 57 that charsetCounts expects.
    p.CharsetChoice = 0;
    p.FloorFontName = QByteArray("DejaVu Sans");
    p.FloorFontSize = 40;
    p.AutoSize = true;
    // Index 0 and 1 are the two floor-text cells, 2 the arrow, 3 the logo, 4 the floor bitmap and
    // 5 the clock line, as named in the trailing comments. Byte counts are whole bytes per row
    // times rows: 21 pixels need 3 bytes, and 3 x 32 = 96.
    auto &m = p.mainRegions(model);
    setRegion(m[0], 0, 0, 20, 31);    // TXT1 21 x 32 -> 96 bytes
    // The gap is TXT2's left edge minus TXT1's right edge minus one: 24 - 20 - 1 = 3.
    setRegion(m[1], 24, 0, 44, 31);   // TXT2, gap 3
    setRegion(m[2], 100, 0, 115, 15); // PFEIL 16 x 16 -> 32
    setRegion(m[3], 100, 40, 127, 63); // STABMP 28 x 24 -> 96
    setRegion(m[4], 50, 0, 90, 30);   // ETABMP 41 x 31 -> 186
    setRegion(m[5], 0, 56, 99, 63);   // UHR
    auto &s = p.smallRegions(model);
    // The small cells are 8 x 10, one byte per row and 10 bytes per glyph; small TXT2 starts at 8,
    // right after column 7, so the gap is 0.
    setRegion(s[0], 0, 0, 7, 9);   // small TXT1 8 x 10 -> 10
    setRegion(s[1], 8, 0, 15, 9);  // small TXT2, gap 0
    setRegion(s[2], 20, 0, 27, 7); // small PFEIL 8 x 8 -> 8
    // Every one of the ten special states gets a text, so all ten text entries and
    // SpecialBitmapCount 10 appear even without bitmaps.
    for (int k = 0; k < 10; ++k)
        p.specialStates(model)[size_t(k)].Text = QByteArray("Zustand ") + QByteArray::number(k + 1);
    // The third name carries the raw byte 0xE4; plainProjectLayout expects it in the file
    // unchanged at text entry 13.
    const char *months[] = {"Jan", "Feb", "M\xe4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    for (int i = 0; i < 12; ++i)
        p.MonthNames[size_t(i)] = QByteArray(months[i]);
    return p;
}

// Byte i is seed + 13 * i, wrapping as char, so seed 1 starts 1, 14, 27. Each template gets its
// own seed, so a swapped, shifted or cut template shows up in the comparisons.
QByteArray pattern(int length, char seed)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char(seed + i * 13);
    return b;
}

// glyphs is declared before gen, so gen is destroyed first while the pointer passed to
// SetGlyphSource still points at a live object; dir comes first so the folder outlives both.
struct Fixture
{
    QTemporaryDir dir;
    SyntheticGlyphs glyphs;
    LfsGenerator gen;
    // flash1 plus flash2 or flash2V fill exactly kTemplateRoom, the same combined length
    // standInTemplatesHaveTheirLengths demands of the files in ORV_BIN_DIR.
    QByteArray flash1 = pattern(8000, 1);
    QByteArray flash2 = pattern(kTemplateRoom - 8000, 2);
    QByteArray flash2V = pattern(kTemplateRoom - 8000, 3);
    // 3000 + 1097 = 4097 and 1000 + 281 = 1281 match the required pair lengths. With a 1024-byte
    // VFD logo, 46 + 4097 + 1024 = 5167, and with a 3840-byte LCD logo, 46 + 1281 + 3840 = 5167,
    // the static file size both variants expect.
    QByteArray statVfd1 = pattern(3000, 4);
    QByteArray statVfd2 = pattern(1097, 5);
    QByteArray statLcd1 = pattern(1000, 6);
    QByteArray statLcd2 = pattern(281, 7);
    // A fixed reading keeps the header time bytes and the CRC the same on every run, so
    // plainProjectLayout can compare them literally.
    QDateTime clock = QDateTime(QDate(2005, 3, 7), QTime(14, 25));

    // Writes the seven templates before pointing ProgramFolder at the folder, so every run finds
    // them there unless a test removes or rewrites one.
    Fixture()
    {
        writeTemplate("flash1.dat", flash1);
        writeTemplate("flash2.dat", flash2);
        writeTemplate("flash2V.dat", flash2V);
        writeTemplate("stat_vfd1.dat", statVfd1);
        writeTemplate("stat_vfd2.dat", statVfd2);
        writeTemplate("stat_lcd1.dat", statLcd1);
        writeTemplate("stat_lcd2.dat", statLcd2);
        gen.ProgramFolder = dir.path();
        gen.OutputFileName = dir.filePath(u"out/vfd_128x64_Haus.lfs"_s);
        // The output goes into an out subfolder that must exist; unwritableOutput names a folder
        // that is never created.
        QDir(dir.path()).mkpath(u"out"_s);
        gen.SetGlyphSource(&glyphs);
        // The lambda reads the member on each call, and runsDifferOnlyInDatesAndCrc replaces it
        // with a counting clock.
        gen.SetClock([this] { return clock; });
        gen.ProjectCopy = baseProject();
    }

    // Resolves a template name inside the temporary program folder.
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A failing QVERIFY only returns from this helper, so the calling test goes on and fails later
    // on the missing bytes. Opening WriteOnly truncates, which lets templateLengths and
    // standInTemplates replace a template after construction.
    void writeTemplate(const char *name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Returns an empty array when no file was written, so size and byte checks fail instead of
    // crashing.
    QByteArray output() const
    {
        QFile f(gen.OutputFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Skips the 24-byte file header and the 22-byte image header and parses the next 198 bytes.
LfsParams paramsOf(const QByteArray &file)
{
    LfsParams p;
    p.FromBytes(file.mid(24 + 22, 198));
    return p;
}

// The data section starts at 24 + 22 + 198 = 244 bytes into the file; n bytes are taken from
// there.
QByteArray dataOf(const QByteArray &file, qsizetype n)
{
    return file.mid(24 + 22 + 198, n);
}

// Reads the byte as unsigned so values of 0x80 and above compare with quint8 constants.
quint8 byteAt(const QByteArray &b, qsizetype i)
{
    return quint8(b.at(i));
}

} // namespace

class TestLfsGenerator : public QObject
{
    Q_OBJECT

private slots:
    void standInTemplatesHaveTheirLengths();
    void plainProjectLayout();
    void fullProjectLayout();
    void specialSlotRules_data();
    void specialSlotRules();
    void charsetCounts_data();
    void charsetCounts();
    void dollarBecomesHalfSign();
    void overlapWarnings_data();
    void overlapWarnings();
    void cellGaps_data();
    void cellGaps();
    void flashExactFitAndOverflow();
    void invalidFlashSizes_data();
    void invalidFlashSizes();
    void missingTemplates_data();
    void missingTemplates();
    void templateLengths_data();
    void templateLengths();
    void failureKeepsOldFile();
    void unwritableOutput();
    void glyphSourceFailures();
    void uprightMounting();
    void staticVariant();
    void staticVariantUpright();
    void staticVariantChoice_data();
    void staticVariantChoice();
    void staticMissingTemplate();
    void runsDifferOnlyInDatesAndCrc();
    void standInTemplates_data();
    void standInTemplates();
    void templateFolderOrder();
};

// Checks the template files in ORV_BIN_DIR: either flash pair must total kTemplateRoom, the VFD
// static pair 4097 and the LCD static pair 1281, the lengths the fixture's own templates copy.
void TestLfsGenerator::standInTemplatesHaveTheirLengths()
{
    const QDir bin(QStringLiteral(ORV_BIN_DIR));
    const auto size = [&](const char *n) { return QFileInfo(bin.filePath(QString::fromLatin1(n))).size(); };
    QCOMPARE(size("flash1.dat") + size("flash2.dat"), qint64(kTemplateRoom));
    QCOMPARE(size("flash1.dat") + size("flash2V.dat"), qint64(kTemplateRoom));
    QCOMPARE(size("stat_vfd1.dat") + size("stat_vfd2.dat"), qint64(4097));
    QCOMPARE(size("stat_lcd1.dat") + size("stat_lcd2.dat"), qint64(1281));
}

void TestLfsGenerator::plainProjectLayout()
{
    Fixture f;
    // No glyph, arrow or logo options are set, so only glyphs, tables and texts go into the data
    // section.
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY2(out.Success, qPrintable(f.gen.Report.Lines().join(u'\n')));
    // A clean run reports exactly three lines: the output name, a rule of 62 dashes and the
    // success line.
    QCOMPARE(f.gen.Report.Lines(),
             QStringList({u"Erstelle "_s + f.gen.OutputFileName, QString(62, u'-'), u"Erfolg: Die Datei wurde erzeugt"_s}));
    QVERIFY(!out.WarningBox);
    QVERIFY(!out.Static);

    const QByteArray file = f.output();
    // 24 + 22 + 131072.
    QCOMPARE(file.size(), 131118);
    QCOMPARE(file.left(16).toHex(' '), QByteArray::fromHex("cccc01a52e000200160002000310 0000").toHex(' '));
    // Bytes 16..19 carry the clock reading; the image header repeats them at image offset 16, and
    // runsDifferOnlyInDatesAndCrc shows they are the bytes that change between runs.
    QCOMPARE(file.mid(16, 4).toHex(), QByteArray("993b537d"));
    QCOMPARE(file.mid(22, 2).toHex(), QByteArray("feff"));
    const QByteArray image = file.mid(24);
    QCOMPARE(image.left(16).toHex(' '), QByteArray::fromHex("04001600000002 00cccccccccccc0000").toHex(' '));
    QCOMPARE(image.mid(16, 4).toHex(), QByteArray("993b537d"));
    // The CRC at file offset 20 covers the whole image from offset 24, image header included, so
    // it changes with the time bytes too.
    QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 20), Crc16::Arc(image));

    const LfsParams p = paramsOf(file);
    QCOMPARE(image.mid(22, 8).toHex(' '), QByteArray("00 7d 03 00 00 00 a5 01"));
    // 96 = 3 bytes x 32 rows for the 21 x 32 cell; the small 8 x 10 cell needs 1 x 10 = 10.
    QCOMPARE(p.LargeGlyphBytes, quint16(96));
    QCOMPARE(p.SmallGlyphBytes, quint16(10));
    QCOMPARE(p.LargeArrowBytes, quint16(0));
    QCOMPARE(p.LogoBytes, quint16(0));
    QCOMPARE(p.FloorBitmapBytes, quint16(0));
    QCOMPARE(p.SpecialBitmapBytes, quint16(0));
    QCOMPARE(p.Word50, quint16(2));
    // 24 - 20 - 1 = 3 between the large cells; the small cells touch, so their gap is 0.
    QCOMPARE(p.LargeCellGap, quint8(3));
    QCOMPARE(p.SmallCellGap, quint8(0));
    QCOMPARE(p.LargeGlyphCount, quint8(26));
    QCOMPARE(p.SmallGlyphCount, quint8(26));
    QCOMPARE(p.LargeArrowCount + p.SmallArrowCount + p.LogoCount + p.FloorBitmapCount, 0);
    // Ten entries even without a bitmap, since every special state has a text.
    QCOMPARE(p.SpecialBitmapCount, quint8(10));
    const QByteArray pb = image.mid(22, 198);
    const QList<int> ones = {15, 65, 66, 67, 82, 85};
    // Every byte from 8 to 125 is checked: the listed offsets must hold their values, the rest
    // must be zero, except that bytes 36 to 62 are left unchecked.
    for (int o = 8; o < 126; ++o) {
        if (o == 17)
            QCOMPARE(byteAt(pb, o), quint8(32));
        else if (o == 33 || o == 34)
            QCOMPARE(byteAt(pb, o), quint8(80));
        else if (o == 84)
            QCOMPARE(byteAt(pb, o), quint8(6));
        else if (ones.contains(o))
            QCOMPARE(byteAt(pb, o), quint8(1));
        else if (o < 36 || o > 62)
            QVERIFY2(byteAt(pb, o) == 0, qPrintable(QString::number(o)));
    }
    // Each box is six bytes: a flag, x, y, width, height and a last byte, zero here. 01 00 00 15
    // 20 00 is TXT1 at (0, 0), 0x15 = 21 wide and 0x20 = 32 high; the next box is the small TXT1,
    // 8 x 10.
    QCOMPARE(pb.mid(126, 12).toHex(' '), QByteArray("01 00 00 15 20 00 01 00 00 08 0a 00"));
    // Boxes 2 to 11 take 10 x 6 = 60 bytes, all zero when nothing else is shown.
    QCOMPARE(pb.mid(138).count('\0'), 60); // boxes 2..11 empty

    // Data: 26 large glyphs, 26 small ones, two zero bytes and the tables.
    const qsizetype n = 26 * 96 + 26 * 10 + 2 + 200 + 22 + 24 * 23;
    const QByteArray data = dataOf(file, n);
    QCOMPARE(f.glyphs.largeCodes.size(), 26);
    // Glyph 1 is code 33, because the glyph table starts at code 32.
    const QByteArray glyph33 = data.mid(96, 96);
    QCOMPARE(glyph33, EncodeRaster(SyntheticGlyphs::Cell(QSize(21, 32), 33)));
    QCOMPARE(byteAt(glyph33, 0), quint8(0x80));
    // Row 31 starts at byte 31 x 3 = 93; column 12 falls in the next byte at bit 12 - 8 = 4 from
    // the top, 0x80 >> 4 = 0x08.
    QCOMPARE(byteAt(glyph33, 31 * 3 + 1), quint8(0x08)); // (33 mod 21 = 12, 31)
    // Small glyph 33 is the second 10-byte glyph after the 26 large ones.
    QCOMPARE(data.mid(26 * 96 + 10, 10), EncodeRaster(SyntheticGlyphs::Cell(QSize(8, 10), 33)));
    const qsizetype tables = 26 * 96 + 26 * 10;
    QCOMPARE(data.mid(tables, 202), QByteArray(202, '\0')); // zero bytes + floor table
    QCOMPARE(data.mid(tables + 202, 22).toHex(' '),
             QByteArray("00 01 02 03 04 05 06 07 08 09 0a 00 00 00 00 00 00 00 00 00 00 00"));
    // Text entries start after 2 + 200 + 22 = 224 table bytes.
    const QByteArray text = data.mid(tables + 224);
    // Entry 0 is empty; entries 1 to 10 are the flash special states.
    QCOMPARE(text.left(23), QByteArray(23, '\0'));
    // Flash state 4 is project state 9.
    QCOMPARE(text.mid(4 * 23, 23), QByteArray("Zustand 9") + QByteArray(12, '\0') + " " + QByteArray(1, '\0'));
    // Month names start at entry 11, so the third month is entry 13.
    QCOMPARE(text.mid(13 * 23, 4), QByteArray("M\xe4r\0", 4));
    // Entry 23, the last of the 24, holds a fixed text the project never set.
    QCOMPARE(text.mid(23 * 23, 23), QByteArray("Spielwaren") + QByteArray(13, '\0'));

    // Zero fill up to the templates, then the templates whole.
    QCOMPARE(image.mid(220 + n, 118784 - 198 - n).count('\0'), 118784 - 198 - n);
    QCOMPARE(image.mid(22 + 118784), f.flash1 + f.flash2);
    // Prepare and Finish each run once per Run.
    QCOMPARE(f.glyphs.prepared, 1);
    QCOMPARE(f.glyphs.finished, 1);
}

void TestLfsGenerator::fullProjectLayout()
{
    Fixture f;
    ProjectRecord &p = f.gen.ProjectCopy;
    // Every optional part is switched on, so each adds its bytes and counts to the data section
    // and parameter block.
    p.ShowArrows = p.ShowLogo = p.ShowFloorBitmaps = p.ShowTextLines = p.ShowDateTime = true;
    p.ShowWhileMoving = true;
    p.InfraredReceiver = true;
    // Only the low byte, 0x34, is checked, at parameter offset 64.
    p.Reserved2 = 0x1234;
    p.FirstTextLine = 1;
    p.LastTextLine = 2;
    p.arrows(0)[0] = record(16, 16, {{0, 0}});   // down
    p.arrows(0)[1] = record(16, 16, {{15, 0}});  // up
    p.smallArrows(0)[0] = record(8, 8, {{1, 0}});
    p.smallArrows(0)[1] = record(8, 8, {{2, 0}});
    p.logo(0) = record(28, 24, {{27, 23}});
    // With 5 floors a row goes to slot 5 - row: row 1 to slot 4, row 3 to slot 2.
    p.floorBitmaps(0)[0] = record(41, 31, {{0, 0}});  // row 1 -> slot 4
    p.floorBitmaps(0)[2] = record(41, 31, {{1, 0}});  // row 3 -> slot 2
    p.floorBitmaps(0)[9] = record(41, 31, {{2, 0}});  // row 10: beyond the 5 floors, still reserved
    // The first index is the text line and the second the floor row minus one: [1][0] lands in
    // entry 23, [2][0] in entry 24 and [1][4] in entry 23 + 4 x 2 = 31.
    p.FloorTexts[1][0] = QByteArray("Oben");
    p.FloorTexts[2][0] = QByteArray("Zweite Zeile");
    p.FloorTexts[1][4] = QByteArray("Unten");

    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY2(out.Success, qPrintable(f.gen.Report.Lines().join(u'\n')));
    // Three report lines means no warnings were raised.
    QCOMPARE(f.gen.Report.Count(), 3);

    const QByteArray file = f.output();
    QCOMPARE(file.size(), 131118);
    const LfsParams prm = paramsOf(file);
    // 32 = 2 x 16 for the 16 x 16 arrow, 8 = 1 x 8 for the small arrow, 96 = 4 x 24 for the 28 x
    // 24 logo and 186 = 6 x 31 for the 41 x 31 floor bitmap.
    QCOMPARE(prm.LargeArrowBytes, quint16(32));
    QCOMPARE(prm.SmallArrowBytes, quint16(8));
    QCOMPARE(prm.LogoBytes, quint16(96));
    QCOMPARE(prm.FloorBitmapBytes, quint16(186));
    // Two floor bitmaps are counted, rows 1 and 3; row 10 lies beyond the floor count.
    QCOMPARE(prm.FloorBitmapCount, quint8(2));
    QCOMPARE(prm.LargeArrowCount, quint8(2));
    QCOMPARE(prm.SmallArrowCount, quint8(2));
    QCOMPARE(prm.LogoCount, quint8(1));
    const QByteArray pb = file.mid(46, 198);
    for (int o : {35, 63, 69, 70, 72, 73, 77, 87})
        QVERIFY2(byteAt(pb, o) == 1, qPrintable(QString::number(o)));
    QCOMPARE(byteAt(pb, 64), quint8(0x34));
    QCOMPARE(byteAt(pb, 83), quint8(0));
    QCOMPARE(byteAt(pb, 86), quint8(2));
    // The logo box is (0x64, 0x28) = (100, 40), 0x1C x 0x18 = 28 x 24, from region 3; the floor
    // box is (0x32, 0) = (50, 0), 0x29 x 0x1F = 41 x 31; the box at 156 stays zero because no
    // special state has a bitmap.
    QCOMPARE(pb.mid(144, 6).toHex(' '), QByteArray("01 64 28 1c 18 00"));
    QCOMPARE(pb.mid(150, 6).toHex(' '), QByteArray("01 32 00 29 1f 00"));
    QCOMPARE(pb.mid(156, 6).toHex(' '), QByteArray("00 00 00 00 00 00"));
    // The large arrow box is at (100, 0), 16 x 16; the small one at (0x14, 0) = (20, 0), 8 x 8.
    QCOMPARE(pb.mid(168, 12).toHex(' '), QByteArray("01 64 00 10 10 00 01 14 00 08 08 00"));

    const qsizetype glyphs = 26 * 96 + 26 * 10;
    const qsizetype arrows = 2 * 32 + 2 * 8;
    const qsizetype floors = 3 * 186; // the slot of row 10 is reserved
    // 23 fixed entries, 5 floors x 2 lines, and the last fixed entry, which moves behind the floor
    // lines.
    const qsizetype textEntries = 23 + 5 * 2 + 1;
    // n counts three floor slots; only two are written ahead of the tables, and the third shows up
    // as 186 zero bytes after the text entries.
    const qsizetype n = glyphs + arrows + 96 + floors + 2 + 200 + 22 + textEntries * 23;
    const QByteArray data = dataOf(file, n);
    // Arrows: large up, large down, small up, small down.
    QCOMPARE(byteAt(data, glyphs), quint8(0x00));
    // The up arrow is written first; its pixel (15, 0) is bit 15 - 8 = 7 of the row's second byte,
    // 0x80 >> 7 = 0x01.
    QCOMPARE(byteAt(data, glyphs + 1), quint8(0x01)); // up: (15, 0)
    QCOMPARE(byteAt(data, glyphs + 32), quint8(0x80)); // down: (0, 0)
    // Small arrows are 8 pixels wide, one byte per row, so the small up arrow starts at 32 + 32 =
    // 64 and the small down one at 72.
    QCOMPARE(byteAt(data, glyphs + 64), quint8(0x20)); // small up: (2, 0)
    QCOMPARE(byteAt(data, glyphs + 72), quint8(0x40)); // small down: (1, 0)
    const qsizetype logoAt = glyphs + arrows;
    QCOMPARE(data.mid(logoAt, 96), EncodeRaster(raster(28, 24, {{27, 23}})));
    const qsizetype floorAt = logoAt + 96;
    // Floor bitmaps are written in row order, whatever their slots.
    QCOMPARE(byteAt(data, floorAt), quint8(0x80));       // row 1 first
    QCOMPARE(byteAt(data, floorAt + 186), quint8(0x40)); // then row 3
    const qsizetype tablesAt = floorAt + 2 * 186;
    // The reserved slot of row 10 is not written: the tables follow the two bitmaps
    // and the section ends with the reserved bytes, zero.
    QCOMPARE(data.mid(tablesAt, 2), QByteArray(2, '\0'));
    const QByteArray floorTable = data.mid(tablesAt + 2, 200);
    // A slot has two bytes, bitmap number then text entry, so slot s sits at 2s; bitmaps are
    // numbered from 1 in the order written.
    QCOMPARE(byteAt(floorTable, 8), quint8(1));  // slot 4 = row 1: bitmap 1
    QCOMPARE(byteAt(floorTable, 4), quint8(2));  // slot 2 = row 3: bitmap 2
    // The text byte is one more than the entry index: row 1 starts at entry 23 and is stored as
    // 24, row 2 at entry 25 as 26, and row 5 at entry 31 as 32.
    QCOMPARE(byteAt(floorTable, 9), quint8(24)); // row 1's lines from entry 23
    QCOMPARE(byteAt(floorTable, 7), quint8(26)); // row 2
    QCOMPARE(byteAt(floorTable, 1), quint8(32)); // row 5 = slot 0
    // Nothing is stored past slot 4.
    QCOMPARE(floorTable.mid(10).count('\0'), 190);
    const QByteArray text = data.mid(tablesAt + 224, textEntries * 23);
    QCOMPARE(text.mid(23 * 23, 23), QByteArray("Oben") + QByteArray(19, '\0'));
    QCOMPARE(text.mid(24 * 23, 23), QByteArray("Zweite Zeile") + QByteArray(11, '\0'));
    QCOMPARE(text.mid(31 * 23, 23), QByteArray("Unten") + QByteArray(18, '\0'));
    QCOMPARE(text.mid(33 * 23, 23), QByteArray("Spielwaren") + QByteArray(13, '\0'));
    // The 186 reserved bytes of row 10 come after the last text entry.
    QCOMPARE(data.mid(tablesAt + 224 + textEntries * 23), QByteArray(186, '\0'));
    // After n bytes the usual zero fill follows.
    QCOMPARE(file.mid(24 + 220 + n, 10), QByteArray(10, '\0'));
}

void TestLfsGenerator::specialSlotRules_data()
{
    QTest::addColumn<bool>("bitmapsOnly");
    QTest::newRow("smallest slot") << false;
    QTest::newRow("largest slot") << true;
}

// The special-state slot is either the smallest or the largest special bitmap, chosen by
// SpecialBitmapsOnly, and all ten states get a slot of that size. Larger bitmaps are cut to it and
// smaller ones padded with zeros.
void TestLfsGenerator::specialSlotRules()
{
    QFETCH(bool, bitmapsOnly);
    Fixture f;
    ProjectRecord &p = f.gen.ProjectCopy;
    p.SpecialBitmapsOnly = bitmapsOnly;
    // 8 x 8 needs 1 x 8 = 8 bytes; 64 x 8 needs 8 x 8 = 64; 32 x 16 needs 4 x 16 = 64.
    const QImage b8 = raster(8, 8, {{0, 0}, {7, 7}});       // 8 bytes
    const QImage b64a = raster(64, 8, {{63, 0}, {0, 7}});   // 64 bytes
    const QImage b64b = raster(32, 16, {{31, 1}, {0, 15}}); // 64 bytes
    auto &states = p.specialStates(0);
    states[0].Bitmap = BitmapRecordFromImage(b8);   // flash state 1
    states[1].Bitmap = BitmapRecordFromImage(b64a); // flash state 2
    states[3].Bitmap = BitmapRecordFromImage(b64b); // project state 4 = flash state 5
    states[5].Text = QByteArray("nur Text");        // project 6 = flash 7, no bitmap

    QVERIFY(f.gen.Run().Success);
    const QByteArray file = f.output();
    const LfsParams prm = paramsOf(file);
    const int slot = bitmapsOnly ? 64 : 8;
    QCOMPARE(int(prm.SpecialBitmapBytes), slot);
    const QByteArray box5 = file.mid(46 + 156, 6);
    // In largest mode the box records 0x40 x 8 = 64 x 8, the size of flash state 2's bitmap rather
    // than the 32 x 16 of state 5.
    QCOMPARE(box5.toHex(' '), bitmapsOnly ? QByteArray("01 00 00 40 08 00") : QByteArray("01 00 00 08 08 00"));

    const qsizetype glyphs = 26 * 96 + 26 * 10;
    // Ten slots replace the empty special section of the plain layout; the glyphs, tables and 24
    // text entries stay.
    const qsizetype n = glyphs + 10 * slot + 2 + 200 + 22 + 24 * 23;
    const QByteArray data = dataOf(file, n);
    // Flash state k occupies slot k - 1.
    const auto slotOf = [&](int k) { return data.mid(glyphs + (k - 1) * slot, slot); };
    // For an 8-byte slot the 64 x 8 bitmap keeps only its first 8 bytes, its top row; smaller
    // encodings are padded with zeros.
    const auto fitted = [&](const QImage &img) -> QByteArray {
        QByteArray e = EncodeRaster(img).left(slot);
        return e + QByteArray(slot - e.size(), '\0');
    };
    QCOMPARE(slotOf(1), fitted(b8));
    QCOMPARE(slotOf(2), fitted(b64a));
    QCOMPARE(slotOf(5), fitted(b64b));
    for (int k : {3, 4, 6, 7, 8, 9, 10})
        QCOMPARE(slotOf(k), QByteArray(slot, '\0'));
    if (bitmapsOnly)
        QCOMPARE(slotOf(1).mid(8), QByteArray(56, '\0'));

    const QByteArray stateTable = data.mid(glyphs + 10 * slot + 202, 22);
    const char mark = bitmapsOnly ? 2 : 1;
    // State table bytes 12 to 21 mark flash states 1 to 10 that have a bitmap: 1 in smallest mode,
    // 2 in largest mode; here states 1, 2 and 5.
    QCOMPARE(stateTable.mid(12, 10), QByteArray() + mark + mark + '\0' + '\0' + mark + QByteArray(5, '\0'));
    // The text-only state still has its entry.
    QCOMPARE(data.mid(glyphs + 10 * slot + 224 + 7 * 23, 8), QByteArray("nur Text"));
    // No warnings for cut special-state bitmaps.
    QCOMPARE(f.gen.Report.Count(), 3);
}

void TestLfsGenerator::charsetCounts_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("count");
    // The codes run from 32 upward: 26 ends at 57, 59 at 90 and 91 at 122.
    QTest::newRow("digits and symbols") << 0 << 26;
    QTest::newRow("with capitals") << 1 << 59;
    QTest::newRow("with small letters") << 2 << 91;
    QTest::newRow("unknown choice") << 7 << 0;
    QTest::newRow("none selected") << -1 << 0;
}

void TestLfsGenerator::charsetCounts()
{
    QFETCH(int, choice);
    QFETCH(int, count);
    Fixture f;
    f.gen.ProjectCopy.CharsetChoice = choice;
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(out.Success);
    // Without a character set the report says so, and the run succeeds with a warning.
    const QString noCharset = u"Warnung: Kein Zeichensatz ausgewählt, die Zeichentabellen bleiben leer."_s;
    QCOMPARE(f.gen.Report.Lines().contains(noCharset), count == 0);
    if (count == 0)
        QVERIFY(out.WarningBox);
    const LfsParams prm = paramsOf(f.output());
    QCOMPARE(int(prm.LargeGlyphCount), count);
    QCOMPARE(int(prm.SmallGlyphCount), count);
    QCOMPARE(f.glyphs.largeCodes.size(), count);
    QCOMPARE(f.glyphs.smallCodes, f.glyphs.largeCodes);
    // The codes follow one another from 32, except that code 36 is rendered as 0xBD.
    for (int i = 0; i < count; ++i)
        QCOMPARE(int(f.glyphs.largeCodes[i]), i + 32 == 36 ? 0xBD : i + 32);
    // The tables follow the glyphs directly.
    const QByteArray data = dataOf(f.output(), count * 106 + 224 + 24 * 23);
    // The state table opens with 00 01 02 in every case.
    QCOMPARE(data.mid(count * 106 + 202, 3).toHex(), QByteArray("000102"));
}

// Asks for a wrong-sized bitmap in each font. The large warning names the character as $ although
// 0xBD was rendered, and the small one names 0. Five report lines are the header, two warnings,
// the rule and the result.
void TestLfsGenerator::dollarBecomesHalfSign()
{
    Fixture f;
    f.glyphs.oddSizedCode = 0xBD;
    f.glyphs.shortSmallCode = '0';
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(out.Success);
    QVERIFY(out.WarningBox);
    QCOMPARE(f.gen.Report.Lines().at(1), u"Warnung: Bitmap-Grösse (Grosser Font, Zeichen=$) musste aufgefüllt werden."_s);
    QCOMPARE(f.gen.Report.Lines().at(2), u"Warnung: Bitmap-Grösse (Kleiner Font, Zeichen=0) musste aufgefüllt werden."_s);
    QCOMPARE(f.gen.Report.Count(), 5);
    // The too-wide glyph is cut to its slot; its neighbours are in place.
    const QByteArray data = dataOf(f.output(), 26 * 96);
    // Glyph 4 is code 36, drawn as 0xBD; its 29-pixel rows need 4 bytes, 4 x 32 = 128, cut to the
    // first 96.
    QCOMPARE(data.mid(4 * 96, 96), EncodeRaster(SyntheticGlyphs::Cell(QSize(29, 32), 0xBD)).left(96));
    QCOMPARE(data.mid(5 * 96, 96), EncodeRaster(SyntheticGlyphs::Cell(QSize(21, 32), 37)));
}

void TestLfsGenerator::overlapWarnings_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<TRect>("pfeil");
    QTest::addColumn<TRect>("logo");
    QTest::addColumn<TRect>("floor");
    QTest::addColumn<QStringList>("warnings");
    const TRect farA(100, 0, 115, 15), farB(100, 40, 127, 63), farC(50, 0, 90, 30);
    QTest::newRow("none") << 0 << farA << farB << farC << QStringList();
    // Inclusive edges: the arrow (90, 30, 100, 40) and the logo farB share the single pixel (100,
    // 40), which counts as an overlap. The floor bitmap is moved so the arrow misses it.
    QTest::newRow("arrow on logo, corners touch") << 0 << TRect(90, 30, 100, 40) << farB << TRect(50, 0, 80, 20)
                                                  << QStringList{u"Pfeil und Logobitmap Überschneidung"_s};
    // The shared pixel is (90, 30), the floor bitmap's bottom-right corner.
    QTest::newRow("arrow on floor bitmap") << 0 << TRect(90, 30, 99, 39) << farB << farC
                                           << QStringList{u"Pfeil und Etagenbitmap Überschneidung"_s};
    // The logo meets the floor bitmap over x 60..90 and y 20..30 but stays clear of TXT2, which
    // ends at x 44.
    QTest::newRow("logo on floor bitmap") << 0 << farA << TRect(60, 20, 99, 50) << farC
                                          << QStringList{u"Etagen- und Logobitmap Überschneidung"_s};
    // The arrow at x 40..50 and y 20..35 meets TXT2 (24..44, 0..31); the floor bitmap is moved to
    // x 60 so that it is not hit too.
    QTest::newRow("arrow on second character") << 0 << TRect(40, 20, 50, 35) << farB << TRect(60, 0, 90, 30)
                                               << QStringList{u"Pfeil und Etagentext Überschneidung"_s};
    // The same rectangle over TXT2 gives no warning, because with one digit only TXT1 is checked.
    QTest::newRow("second character hidden with one digit") << 1 << TRect(30, 0, 40, 10) << farB << farC
                                                            << QStringList();
    // With one digit TXT1 (0..20, 0..31) is hit by all three; the floor bitmap only touches rows
    // 30 and 31. Warnings come in the order arrow, logo, floor bitmap.
    QTest::newRow("first character with one digit: all three")
        << 1 << TRect(0, 0, 5, 5) << TRect(10, 10, 15, 15) << TRect(18, 30, 22, 40)
        << QStringList{u"Pfeil und Etagentext Überschneidung"_s, u"Logobitmap und Etagentext Überschneidung"_s,
                       u"Etagenbitmap und Etagentext Überschneidung"_s};
    // The floor bitmap now reaches row 31 only, still inside TXT1, yet no warning appears because
    // no floor text is shown.
    QTest::newRow("no floor text") << 2 << TRect(0, 0, 5, 5) << TRect(10, 10, 15, 15) << TRect(18, 31, 22, 40)
                                   << QStringList();
    // A value of no digit button: stored as 0 by the editor, so the rules of two characters.
    QTest::newRow("digits 3: as two") << 3 << TRect(40, 20, 50, 35) << farB << TRect(60, 0, 90, 30)
                                      << QStringList{u"Pfeil und Etagentext Überschneidung"_s};
    QTest::newRow("digits 255: as two") << 255 << TRect(40, 20, 50, 35) << farB << TRect(60, 0, 90, 30)
                                        << QStringList{u"Pfeil und Etagentext Überschneidung"_s};
}

// Only overlap warnings are kept; mid(9) drops the nine characters of the warning prefix.
void TestLfsGenerator::overlapWarnings()
{
    QFETCH(int, digits);
    QFETCH(TRect, pfeil);
    QFETCH(TRect, logo);
    QFETCH(TRect, floor);
    QFETCH(QStringList, warnings);
    Fixture f;
    ProjectRecord &p = f.gen.ProjectCopy;
    p.FloorTextDigits = quint8(digits);
    p.ShowArrows = p.ShowLogo = p.ShowFloorBitmaps = true;
    p.mainRegions(0)[2].Rect = pfeil;
    p.mainRegions(0)[3].Rect = logo;
    p.mainRegions(0)[4].Rect = floor;
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(out.Success);
    QStringList got;
    for (const QString &line : f.gen.Report.Lines())
        if (line.startsWith(u"Warnung: "_s) && line.contains(u"Überschneidung"_s))
            got.append(line.mid(9));
    QCOMPARE(got, warnings);
}

void TestLfsGenerator::cellGaps_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<TRect>("txt2");
    QTest::addColumn<TRect>("smallTxt2");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("largeGap");
    QTest::addColumn<int>("smallGap");
    const TRect smallOk(8, 0, 15, 9);
    const TRect smallBad(6, 0, 13, 9);          // gap -2
    // TXT1 is moved to 24..44, and TXT2 18..38 moved by 24 becomes 42..62: 42 - 44 - 1 = -3. With
    // one digit the value is stored as a byte, 0xFD.
    QTest::newRow("one digit: negative gap stored") << 1 << TRect(18, 0, 38, 31) << smallOk << true << QString()
                                                    << 0xFD << 0;
    // With two characters the same -3 stops the run with an error.
    QTest::newRow("two digits: error") << 0 << TRect(18, 0, 38, 31) << smallOk << false
                                       << u"FEHLER: Pixelabstand der Etagentext-Rechtecke (grosser Font)=-3, muss aber >=0 sein!"_s
                                       << -1 << -1;
    // The large cells touch (45 - 44 - 1 = 0) while small TXT2 at 6 starts inside small TXT1's
    // columns 0..7: 6 - 7 - 1 = -2.
    QTest::newRow("small gap error") << 0 << TRect(21, 0, 41, 31) << smallBad << false
                                     << u"FEHLER: Pixelabstand der Etagentext-Rechtecke (kleiner Font)=-2, muss aber >=0 sein!"_s
                                     << -1 << -1;
    // Only the first failing check is reported.
    QTest::newRow("both negative: only the large one") << 0 << TRect(18, 0, 38, 31) << smallBad << false
                                                       << u"FEHLER: Pixelabstand der Etagentext-Rechtecke (grosser Font)=-3, muss aber >=0 sein!"_s
                                                       << -1 << -1;
    QTest::newRow("touching cells, gap 0") << 0 << TRect(21, 0, 41, 31) << smallOk << true << QString() << 0 << 0;
    // With no floor text neither negative gap is an error; both are stored, -3 as 0xFD and -2 as
    // 0xFE.
    QTest::newRow("no floor text") << 2 << TRect(18, 0, 38, 31) << smallBad << true << QString() << 0xFD << 0xFE;
    QTest::newRow("digits 3: error as two") << 3 << TRect(18, 0, 38, 31) << smallOk << false
                                            << u"FEHLER: Pixelabstand der Etagentext-Rechtecke (grosser Font)=-3, muss aber >=0 sein!"_s
                                            << -1 << -1;
    QTest::newRow("digits 3: touching cells as two") << 3 << TRect(21, 0, 41, 31) << smallOk << true << QString()
                                                     << 0 << 0;
}

void TestLfsGenerator::cellGaps()
{
    QFETCH(int, digits);
    QFETCH(TRect, txt2);
    QFETCH(TRect, smallTxt2);
    QFETCH(bool, success);
    QFETCH(QString, error);
    QFETCH(int, largeGap);
    QFETCH(int, smallGap);
    Fixture f;
    ProjectRecord &p = f.gen.ProjectCopy;
    p.FloorTextDigits = quint8(digits);
    // TXT1 ends at column 20 in the fixture; move it to end at 20 + 24 = 44 for the
    // worked example "ends at 44, next starts at 42".
    p.mainRegions(0)[0].Rect = TRect(24, 0, 44, 31);
    // TXT2 is shifted by the same 24 columns, so each row's gap stays as described in
    // cellGaps_data.
    p.mainRegions(0)[1].Rect = TRect(txt2.Left + 24, txt2.Top, txt2.Right + 24, txt2.Bottom);
    p.smallRegions(0)[1].Rect = smallTxt2;
    const LfsGenerator::Outcome out = f.gen.Run();
    QCOMPARE(out.Success, success);
    // On an error no file is written, the result is the last report line and the outcome still
    // reports 198 bytes, the parameter block's size.
    if (!success) {
        QCOMPARE(f.gen.Report.Lines().at(1), error);
        QCOMPARE(f.gen.Report.Lines().last(), u"Kein Erfolg: Es sind Fehler aufgetreten"_s);
        QVERIFY(!QFileInfo::exists(f.gen.OutputFileName));
        QCOMPARE(out.BinfileSize, qint64(198));
        QVERIFY(!out.WarningBox);
        return;
    }
    const LfsParams prm = paramsOf(f.output());
    QCOMPARE(int(prm.LargeCellGap), largeGap);
    QCOMPARE(int(prm.SmallCellGap), smallGap);
    // One digit clears parameter byte 85.
    if (digits == 1)
        QCOMPARE(byteAt(f.output(), 46 + 85), quint8(0));
    // With no floor text box 0 keeps TXT1's place, (0x18, 0) = (24, 0), 21 x 32, but its flag is
    // 0.
    if (digits == 2)
        QCOMPARE(f.output().mid(46 + 126, 6).toHex(' '), QByteArray("00 18 00 15 20 00"));
    if (digits > 2) {
        // Box 0 enabled and offset 85 set, as for two characters.
        QCOMPARE(f.output().mid(46 + 126, 6).toHex(' '), QByteArray("01 18 00 15 20 00"));
        QCOMPARE(byteAt(f.output(), 46 + 85), quint8(1));
    }
}

// Sets FlashSizeData to just fit the plain project's data and then to one byte less. FlashSize
// keeps kTemplateRoom for the templates in both cases.
void TestLfsGenerator::flashExactFitAndOverflow()
{
    const qsizetype n = 26 * 96 + 26 * 10 + 2 + 200 + 22 + 24 * 23;
    {
        Fixture f;
        // 198 + n holds the parameter block and data with no zero fill left over.
        f.gen.FlashSizeData = 198 + int(n);
        f.gen.FlashSize = f.gen.FlashSizeData + kTemplateRoom;
        const LfsGenerator::Outcome out = f.gen.Run();
        QVERIFY(out.Success);
        QCOMPARE(out.BinfileSize, qint64(198 + n));
        const QByteArray file = f.output();
        // The file always spans the headers plus the whole FlashSize.
        QCOMPARE(file.size(), 24 + 22 + f.gen.FlashSize);
        // The templates start right after the data at file offset 24 + 22 + 198 + n.
        QCOMPARE(file.mid(24 + 220 + n), f.flash1 + f.flash2); // no zero fill
    }
    {
        Fixture f;
        f.gen.FlashSizeData = 197 + int(n);
        f.gen.FlashSize = f.gen.FlashSizeData + kTemplateRoom;
        const LfsGenerator::Outcome out = f.gen.Run();
        QVERIFY(!out.Success);
        QVERIFY(out.Overflow);
        // The needed size is still reported when it does not fit.
        QCOMPARE(out.BinfileSize, qint64(198 + n));
        // The message holds CRLF pairs; in the report the same text is split into lines, with an
        // empty line for the blank one.
        QCOMPARE(out.MessageBox, u"Datei konnte nicht erstellt werden.\r\n\r\nFlash-Speicher um 1 Bytes überschritten!"_s);
        QCOMPARE(f.gen.Report.Lines().mid(1),
                 QStringList({u"FEHLER: Datei konnte nicht erstellt werden."_s, QString(),
                              u"Flash-Speicher um 1 Bytes überschritten!"_s, QString(62, u'-'),
                              u"Kein Erfolg: Es sind Fehler aufgetreten"_s}));
        QVERIFY(!QFileInfo::exists(f.gen.OutputFileName));
    }
}

void TestLfsGenerator::invalidFlashSizes_data()
{
    QTest::addColumn<int>("flashSize");
    QTest::addColumn<int>("flashSizeData");
    QTest::addColumn<QString>("setting");
    // FlashSize must be positive and not absurd; FlashSizeData must lie between 198, the parameter
    // block, and FlashSize. The error names the first setting that fails.
    QTest::newRow("zero flash") << 0 << 118784 << u"FLASHSIZE=0"_s;
    QTest::newRow("negative flash") << -131072 << 118784 << u"FLASHSIZE=-131072"_s;
    QTest::newRow("absurd flash") << 0x7FFFFFFF << 118784 << u"FLASHSIZE=2147483647"_s;
    QTest::newRow("data larger than flash") << 131072 << 131073 << u"FLASHSIZE_DATA=131073"_s;
    QTest::newRow("no room for the parameter block") << 131072 << 197 << u"FLASHSIZE_DATA=197"_s;
    QTest::newRow("negative data") << 131072 << -1 << u"FLASHSIZE_DATA=-1"_s;
}

void TestLfsGenerator::invalidFlashSizes()
{
    QFETCH(int, flashSize);
    QFETCH(int, flashSizeData);
    QFETCH(QString, setting);
    Fixture f;
    f.gen.FlashSize = flashSize;
    f.gen.FlashSizeData = flashSizeData;
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(!out.Success);
    const QString line = f.gen.Report.Lines().at(1);
    QVERIFY2(line.startsWith(u"FEHLER: Einstellung "_s + setting), qPrintable(line));
    // The settings are checked before the glyph source is prepared.
    QCOMPARE(f.glyphs.prepared, 0);
    QVERIFY(!QFileInfo::exists(f.gen.OutputFileName));
}

void TestLfsGenerator::missingTemplates_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("upright");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("flash1") << u"flash1.dat"_s << false << u" existiert nicht !"_s;
    QTest::newRow("flash2") << u"flash2.dat"_s << false << u" existiert nicht"_s;
    // Upright mounting takes flash2V.dat in place of flash2.dat.
    QTest::newRow("flash2V when upright") << u"flash2V.dat"_s << true << u" existiert nicht"_s;
}

void TestLfsGenerator::missingTemplates()
{
    QFETCH(QString, missing);
    QFETCH(bool, upright);
    QFETCH(QString, suffix);
    Fixture f;
    f.gen.ProjectCopy.VerticalMounting = upright;
    QVERIFY(QFile::remove(f.dir.filePath(missing)));
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(!out.Success);
    const QString text = u"Datei "_s + f.dir.filePath(missing) + suffix;
    QCOMPARE(out.MessageBox, text);
    QCOMPARE(f.gen.Report.Lines().at(1), u"FEHLER: "_s + text);
    // Four report lines are the header, the error, the rule and the result.
    QCOMPARE(f.gen.Report.Count(), 4);
    QVERIFY(!QFileInfo::exists(f.gen.OutputFileName));
}

void TestLfsGenerator::templateLengths_data()
{
    QTest::addColumn<int>("flash2Length");
    QTest::addColumn<QString>("warning");
    // 8000 + 4388 = 12388 bytes, 100 over the room.
    QTest::newRow("longer: cut") << kTemplateRoom - 8000 + 100
                                 << u"Warnung: Vorlagen flash1.dat + flash2.dat sind zusammen 12388 statt 12288 Bytes lang, der Überhang wurde abgeschnitten."_s;
    // 8000 + 10 = 8010 bytes, 4278 short.
    QTest::newRow("shorter: zero-filled") << 10
                                          << u"Warnung: Vorlagen flash1.dat + flash2.dat sind zusammen 8010 statt 12288 Bytes lang, der Rest wurde mit Nullbytes aufgefüllt."_s;
}

void TestLfsGenerator::templateLengths()
{
    QFETCH(int, flash2Length);
    QFETCH(QString, warning);
    Fixture f;
    f.flash2 = pattern(flash2Length, 9);
    f.writeTemplate("flash2.dat", f.flash2);
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(out.Success);
    QVERIFY(out.WarningBox);
    QVERIFY(f.gen.Report.Lines().contains(warning));
    const QByteArray file = f.output();
    QCOMPARE(file.size(), 131118);
    // Expected tail: the joined templates cut to kTemplateRoom, or padded with zeros up to it.
    QByteArray expected = QByteArray(f.flash1 + f.flash2).left(kTemplateRoom);
    expected.append(QByteArray(kTemplateRoom - expected.size(), '\0'));
    QCOMPARE(file.mid(24 + 22 + 118784), expected);
    // The CRC covers the cut or padded image, not the raw templates.
    QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 20), Crc16::Arc(file.mid(24)));
}

void TestLfsGenerator::failureKeepsOldFile()
{
    Fixture f;
    QFile old(f.gen.OutputFileName);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous flash file");
    old.close();
    // TXT2 10..30 against TXT1 0..20 gives 10 - 20 - 1 = -11, an error in two-character mode.
    f.gen.ProjectCopy.mainRegions(0)[1].Rect = TRect(10, 0, 30, 31); // negative gap, two digits
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(!out.Success);
    QCOMPARE(f.output(), QByteArray("previous flash file"));
    QVERIFY(f.gen.Report.Lines().contains(u"Die vorhandene Datei "_s + f.gen.OutputFileName + u" wurde nicht ersetzt."_s));
    // The out folder still holds just the one file, so the failed run left nothing else behind.
    QCOMPARE(QDir(f.dir.filePath(u"out"_s)).entryList(QDir::Files), QStringList{u"vfd_128x64_Haus.lfs"_s});

    // A successful run replaces it.
    f.gen.ProjectCopy = baseProject();
    QVERIFY(f.gen.Run().Success);
    QCOMPARE(f.output().size(), 131118);
}

void TestLfsGenerator::unwritableOutput()
{
    Fixture f;
    // The folder is never created, so the run ends with an error naming the output path.
    f.gen.OutputFileName = f.dir.filePath(u"no such folder/x.lfs"_s);
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(!out.Success);
    QVERIFY(f.gen.Report.Lines().at(1).startsWith(u"FEHLER: "_s + f.gen.OutputFileName));
    QCOMPARE(f.gen.Report.Lines().last(), u"Kein Erfolg: Es sind Fehler aufgetreten"_s);
}

void TestLfsGenerator::glyphSourceFailures()
{
    {
        Fixture f;
        // Prepare fails with this text.
        f.glyphs.failWith = u"Schrift nicht gefunden"_s;
        QVERIFY(!f.gen.Run().Success);
        QCOMPARE(f.gen.Report.Lines().at(1), u"FEHLER: Schrift nicht gefunden"_s);
        QCOMPARE(f.glyphs.finished, 1);
        QVERIFY(!QFileInfo::exists(f.gen.OutputFileName));
    }
    {
        Fixture f;
        // With no glyph source the run fails with some error line.
        f.gen.SetGlyphSource(nullptr);
        QVERIFY(!f.gen.Run().Success);
        QVERIFY(f.gen.Report.Lines().at(1).startsWith(u"FEHLER: "_s));
        QVERIFY(!QFileInfo::exists(f.gen.OutputFileName));
    }
    {
        // A damaged record with a region too large for its 16-bit size field.
        Fixture f;
        // 4001 pixels need 501 bytes per row, 501 x 4001 = 2004501 bytes, far above 65535. The
        // region is checked before Prepare, and FloorTextDigits 2 shows it is checked even with no
        // floor text shown.
        f.gen.ProjectCopy.mainRegions(0)[0].Rect = TRect(0, 0, 4000, 4000);
        f.gen.ProjectCopy.FloorTextDigits = 2;
        QVERIFY(!f.gen.Run().Success);
        QCOMPARE(f.gen.Report.Lines().at(1), u"FEHLER: Rechteck TXT1 ist zu gross (4001 x 4001)"_s);
        QCOMPARE(f.glyphs.prepared, 0);
    }
}

void TestLfsGenerator::uprightMounting()
{
    Fixture f;
    ProjectRecord &p = f.gen.ProjectCopy;
    p.VerticalMounting = true;
    p.ShowArrows = p.ShowLogo = true;
    // Upright cells: TXT1 (0,0,44,55) turns into (0,20,55,64); TXT2 lies above it.
    auto &m = p.mainRegions(0);
    m[0].Rect = TRect(0, 0, 44, 55);
    // Arrow and logo boxes are turned too, yet nothing overlaps the floor-text cells.
    m[1].Rect = TRect(50, 0, 94, 55); // turned: (0, -30, 55, 14): gap 20 - 14 - 1 = 5
    m[2].Rect = TRect(100, 0, 115, 7); // PFEIL 16 x 8 -> turned 8 x 16
    m[3].Rect = TRect(100, 40, 127, 63);
    p.arrows(0)[1] = record(16, 8, {{15, 0}}); // up; turned: (15,0) -> (0,0)
    p.arrows(0)[0] = record(16, 8, {{0, 0}});  // turned: (0,0) -> (0,15)
    p.smallArrows(0)[1] = record(8, 8, {{7, 0}});
    p.smallArrows(0)[0] = record(8, 8, {{0, 0}});
    p.logo(0) = record(28, 24, {{27, 0}});

    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY2(out.Success, qPrintable(f.gen.Report.Lines().join(u'\n')));
    QCOMPARE(f.gen.Report.Count(), 3); // turned sizes match their slots
    // Prepare gets the cell as drawn, 45 x 56; each glyph is turned afterwards.
    QCOMPARE(f.glyphs.large, QSize(45, 56)); // the upright cell
    QCOMPARE(f.glyphs.small, QSize(8, 10));  // never turned

    const QByteArray file = f.output();
    QCOMPARE(byteAt(file, 46 + 2), quint8(6));
    const LfsParams prm = paramsOf(file);
    // The turned glyph is 56 wide: 7 bytes x 45 rows = 315.
    QCOMPARE(int(prm.LargeGlyphBytes), PaddedSize(56, 45));
    QCOMPARE(int(prm.LargeCellGap), 5);
    QCOMPARE(int(prm.SmallCellGap), 0);
    QCOMPARE(int(prm.LargeArrowBytes), PaddedSize(8, 16));
    // TXT1 turned: (0, 0x14) = (0, 20), 0x38 x 0x2D = 56 x 45.
    QCOMPARE(file.mid(46 + 126, 6).toHex(' '), QByteArray("01 00 14 38 2d 00"));
    // 64 - 115 = -51 is written as the byte 0xCD.
    QCOMPARE(file.mid(46 + 168, 6).toHex(' '), QByteArray("01 00 cd 08 10 00")); // (0, 64 - 115, 7, 64 - 100)
    QCOMPARE(file.mid(46 + 174, 6).toHex(' '), QByteArray("01 14 00 08 08 00")); // small arrow not turned
    // Upright mounting ends the file with flash1 and flash2V.
    QCOMPARE(file.right(kTemplateRoom), f.flash1 + f.flash2V);

    // Large glyph 33 rotated; small glyph 33 as drawn.
    const qsizetype large = prm.LargeGlyphBytes;
    const QByteArray data = dataOf(file, 26 * large + 26 * 10 + 2 * 16 + 2 * 8 + 96);
    QImage g = SyntheticGlyphs::Cell(QSize(45, 56), 33);
    Rotate90(g);
    QCOMPARE(g.size(), QSize(56, 45));
    QCOMPARE(data.mid(large, large), EncodeRaster(g));
    QCOMPARE(data.mid(26 * large + 10, 10), EncodeRaster(SyntheticGlyphs::Cell(QSize(8, 10), 33)));
    const qsizetype arrowsAt = 26 * large + 26 * 10;
    // The up arrow's (15, 0) lands at (0, 0); the down arrow's (0, 0) lands at (0, 15), byte 15 of
    // its one-byte-wide slot.
    QCOMPARE(byteAt(data, arrowsAt), quint8(0x80));               // up turned: (0, 0)
    QCOMPARE(byteAt(data, arrowsAt + 16 + 15), quint8(0x80));     // down turned: (0, 15)
    // (7, 0) unturned is bit 7 of byte 0, 0x80 >> 7 = 0x01.
    QCOMPARE(byteAt(data, arrowsAt + 32), quint8(0x01));          // small up as stored
    const qsizetype logoAt = arrowsAt + 48;
    QCOMPARE(prm.LogoBytes, quint16(PaddedSize(24, 28)));
    QCOMPARE(byteAt(data, logoAt), quint8(0x80)); // (27, 0) -> (0, 0)
}

// A logo covering the whole 128 x 64 VFD turns the file static: stat_vfd1, the encoded logo, then
// stat_vfd2. No glyphs are drawn, so Prepare is never called.
void TestLfsGenerator::staticVariant()
{
    Fixture f;
    ProjectRecord &p = f.gen.ProjectCopy;
    p.ShowLogo = true;
    const QImage logo = raster(128, 64, {{0, 0}, {127, 63}, {64, 32}});
    p.logo(0) = BitmapRecordFromImage(logo);
    f.writeTemplate("stat_vfd1.dat", f.statVfd1);
    QVERIFY(f.gen.IsStaticLogo());
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY2(out.Success, qPrintable(f.gen.Report.Lines().join(u'\n')));
    QVERIFY(out.Static);
    // 16 bytes x 64 rows = 1024.
    QCOMPARE(out.BinfileSize, qint64(1024));
    QCOMPARE(f.glyphs.prepared, 0);
    QCOMPARE(f.gen.Report.Count(), 3);

    const QByteArray file = f.output();
    QCOMPARE(file.size(), 5167);
    QCOMPARE(file.mid(4, 8).toHex(' '), QByteArray("2f 14 00 00 17 14 00 00"));
    // The image header reads only the bytes this comparison lists.
    QCOMPARE(file.mid(24, 14).toHex(' '), QByteArray("04 00 16 00 01 14 00 00 cc cc cc cc cc cc"));
    QCOMPARE(file.mid(46, f.statVfd1.size()), f.statVfd1);
    QCOMPARE(file.mid(46 + f.statVfd1.size(), 1024), EncodeRaster(logo));
    QCOMPARE(file.mid(46 + f.statVfd1.size() + 1024), f.statVfd2);
    QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 20), Crc16::Arc(file.mid(24)));

    // The LCD pair.
    Fixture g;
    g.gen.ProjectCopy = baseProject(1);
    g.gen.ProjectCopy.ShowLogo = true;
    // The LCD logo is 240 x 128: 30 x 128 = 3840 bytes.
    g.gen.ProjectCopy.logo(1) = record(240, 128, {{239, 0}});
    QVERIFY(g.gen.Run().Success);
    const QByteArray lcd = g.output();
    QCOMPARE(lcd.size(), 5167);
    QCOMPARE(lcd.mid(46, g.statLcd1.size()), g.statLcd1);
    QCOMPARE(lcd.mid(46 + g.statLcd1.size(), 3840), EncodeRaster(raster(240, 128, {{239, 0}})));
    QCOMPARE(lcd.right(g.statLcd2.size()), g.statLcd2);
}

void TestLfsGenerator::staticVariantUpright()
{
    Fixture f;
    ProjectRecord &p = f.gen.ProjectCopy;
    p.ShowLogo = true;
    p.VerticalMounting = true;
    // Turned to 64 x 128 the logo still takes 8 x 128 = 1024 bytes.
    const QImage logo = raster(128, 64, {{127, 0}, {0, 63}});
    p.logo(0) = BitmapRecordFromImage(logo);
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(out.Success);
    QCOMPARE(out.BinfileSize, qint64(1024));
    QImage turned = logo;
    Rotate90(turned);
    QCOMPARE(turned.size(), QSize(64, 128));
    QCOMPARE(f.output().mid(46 + f.statVfd1.size(), 1024), EncodeRaster(turned));
}

void TestLfsGenerator::staticVariantChoice_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("show");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<int>("fileSize");
    // Static needs ShowLogo and a logo of the model's full display size; 127 x 64 or a VFD-sized
    // logo on the LCD gives a normal file.
    QTest::newRow("VFD 128x64 full logo") << 0 << true << QSize(128, 64) << true << 5167;
    QTest::newRow("logo hidden") << 0 << false << QSize(128, 64) << false << 131118;
    QTest::newRow("127 x 64") << 0 << true << QSize(127, 64) << false << 131118;
    QTest::newRow("LCD full logo") << 1 << true << QSize(240, 128) << true << 5167;
    QTest::newRow("LCD logo of the VFD size") << 1 << true << QSize(128, 64) << false << 131118;
    // For model 2 IsStaticLogo still says yes, but the run writes the normal file and warns.
    QTest::newRow("VFD 256x128 full logo: normal file") << 2 << true << QSize(256, 128) << true << 131118;
}

void TestLfsGenerator::staticVariantChoice()
{
    QFETCH(int, model);
    QFETCH(bool, show);
    QFETCH(QSize, size);
    QFETCH(bool, isStatic);
    QFETCH(int, fileSize);
    Fixture f;
    f.gen.ProjectCopy = baseProject(model);
    ProjectRecord &p = f.gen.ProjectCopy;
    p.ShowLogo = show;
    // Keep the logo region clear of the floor text and large enough for any logo.
    p.mainRegions(model)[3].Rect = TRect(0, 0, size.width() - 1, size.height() - 1);
    p.logo(model) = record(size.width(), size.height(), {{0, 0}});
    QCOMPARE(f.gen.IsStaticLogo(), isStatic);
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY2(out.Success, qPrintable(f.gen.Report.Lines().join(u'\n')));
    QCOMPARE(f.output().size(), fileSize);
    const QString noStatic =
        u"Warnung: Für die ORV-VFD (256 x 128) gibt es keine statische Variante, es wird die normale LFS-Datei erzeugt."_s;
    QCOMPARE(f.gen.Report.Lines().contains(noStatic), model == 2 && isStatic);
}

void TestLfsGenerator::staticMissingTemplate()
{
    Fixture f;
    f.gen.ProjectCopy = baseProject(1);
    f.gen.ProjectCopy.ShowLogo = true;
    f.gen.ProjectCopy.logo(1) = record(240, 128, {});
    QVERIFY(QFile::remove(f.path("stat_vfd1.dat")));
    // A previous output file must survive the failed run.
    QFile old(f.gen.OutputFileName);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY(!out.Success);
    // This message ends in a different wording from the missing flash templates.
    const QString text = u"Datei "_s + f.path("stat_vfd1.dat") + u" not found"_s;
    QCOMPARE(out.MessageBox, text);
    QCOMPARE(f.gen.Report.Lines().at(1), u"FEHLER: "_s + text);
    QCOMPARE(f.output(), QByteArray("older"));
}

void TestLfsGenerator::runsDifferOnlyInDatesAndCrc()
{
    // Checks both the normal and the static file.
    for (bool staticLogo : {false, true}) {
        Fixture f;
        if (staticLogo) {
            f.gen.ProjectCopy.ShowLogo = true;
            f.gen.ProjectCopy.logo(0) = record(128, 64, {{3, 3}});
        }
        // Each header reads the clock for itself.
        QList<QDateTime> readings = {QDateTime(QDate(2005, 3, 7), QTime(14, 25)),
                                     QDateTime(QDate(2005, 3, 7), QTime(14, 26)),
                                     QDateTime(QDate(2006, 11, 30), QTime(9, 1)),
                                     QDateTime(QDate(2006, 11, 30), QTime(9, 1))};
        int reading = 0;
        // Each Run reads the clock twice, image header first and file header second; at() would
        // fail a fifth read.
        f.gen.SetClock([&] { return readings.at(reading++); });
        QVERIFY(f.gen.Run().Success);
        const QByteArray first = f.output();
        QVERIFY(f.gen.Run().Success);
        const QByteArray second = f.output();
        // Two runs used all four readings.
        QCOMPARE(reading, 4);
        QCOMPARE(first.size(), second.size());
        QCOMPARE(first.mid(16, 4).toHex(), QByteArray("9a3b537d")); // file header: second reading
        QCOMPARE(first.mid(24 + 16, 4).toHex(), QByteArray("993b537d")); // image header: first
        QList<int> differing;
        for (int i = 0; i < first.size(); ++i)
            if (first[i] != second[i])
                differing.append(i);
        for (int i : differing)
            QVERIFY2((i >= 16 && i < 22) || (i >= 40 && i < 44), qPrintable(QString::number(i)));
        QVERIFY(!differing.isEmpty());
        QCOMPARE(qFromLittleEndian<quint16>(second.constData() + 20), Crc16::Arc(second.mid(24)));
    }
}

// A flash file made from a stand-in template never looks like a real one: the
// report warns for each stand-in, and the file read back names them.
void TestLfsGenerator::standInTemplates_data()
{
    QTest::addColumn<bool>("logo");       // static variant
    QTest::addColumn<QStringList>("standIns");
    QTest::newRow("none") << false << QStringList();
    QTest::newRow("flash1") << false << QStringList{u"flash1.dat"_s};
    QTest::newRow("both") << false << QStringList{u"flash1.dat"_s, u"flash2.dat"_s};
    QTest::newRow("static, second") << true << QStringList{u"stat_vfd2.dat"_s};
}

// Rewrites each named template as the FlashTemplates::StandInMarker line padded with 0xFF to its
// old length, so the lengths still fit. Each such template must give one report warning, in order,
// set WarningBox, and come back in the file read by LfsFile::read and in LfsInfo's JSON.
void TestLfsGenerator::standInTemplates()
{
    QFETCH(bool, logo);
    QFETCH(QStringList, standIns);
    Fixture f;
    if (logo) {
        f.gen.ProjectCopy.ShowLogo = true;
        f.gen.ProjectCopy.logo(0) = BitmapRecordFromImage(raster(128, 64, {{0, 0}}));
    }
    for (const QString &name : standIns) {
        const qint64 length = QFileInfo(f.path(name.toLatin1().constData())).size();
        QByteArray bytes = QByteArray(FlashTemplates::StandInMarker) + ' ' + name.toLatin1()
            + ": no display program; replace with the display maker's file.\n";
        // Keeping the old length avoids the length warnings of templateLengths.
        bytes.append(QByteArray(length - bytes.size(), '\xFF'));
        f.writeTemplate(name.toLatin1().constData(), bytes);
    }
    const LfsGenerator::Outcome out = f.gen.Run();
    QVERIFY2(out.Success, qPrintable(f.gen.Report.Lines().join(u'\n')));
    QCOMPARE(out.Static, logo);
    QStringList warned;
    for (const QString &line : f.gen.Report.Lines()) {
        if (line.contains(u"Platzhalter"_s)) {
            // The third space-separated word of the warning is the template path.
            warned.append(QFileInfo(line.section(u' ', 2, 2)).fileName());
            QCOMPARE(line, u"Warnung: Vorlage "_s + f.dir.filePath(warned.last())
                               + u" ist ein Platzhalter, die Flash-Datei ist nur für den Simulator geeignet."_s);
        }
    }
    QCOMPARE(warned, standIns);
    QCOMPARE(out.WarningBox, !standIns.isEmpty());
    const LfsReadResult read = LfsFile::read(f.output());
    QVERIFY(read.ok());
    QCOMPARE(read.File->StandIns, standIns);
    const LfsInfo info = LfsInfo::Describe(*read.File, u"x.lfs"_s);
    QCOMPARE(info.Json.value(u"standInTemplates"_s).toArray().size(), standIns.size());
}

// Each template is taken from the first folder that holds it: the user's, the
// system's, then the program folder.
void TestLfsGenerator::templateFolderOrder()
{
    Fixture f;
    QTemporaryDir user, system;
    const QByteArray userFlash1 = pattern(8000, 11);
    const QByteArray systemFlash1 = pattern(8000, 12);
    const QByteArray systemFlash2 = pattern(kTemplateRoom - 8000, 13);
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // flash1.dat is in the user and system folders, flash2.dat only in the system one; the program
    // folder holds both but is never reached.
    put(user.filePath(u"flash1.dat"_s), userFlash1);
    put(system.filePath(u"flash1.dat"_s), systemFlash1);
    put(system.filePath(u"flash2.dat"_s), systemFlash2);
    f.gen.TemplateFolders = {user.path(), system.path()};
    QVERIFY(f.gen.Run().Success);
    // The user's flash1 beats the system's, and flash2 comes from the system folder.
    QCOMPARE(f.output().mid(24 + 22 + 118784), userFlash1 + systemFlash2);
    // A missing folder is passed over.
    f.gen.TemplateFolders = {user.filePath(u"gone"_s), QString()};
    QVERIFY(f.gen.Run().Success);
    QCOMPARE(f.output().mid(24 + 22 + 118784), f.flash1 + f.flash2);
}

QTEST_GUILESS_MAIN(TestLfsGenerator)
#include "test_lfs_generator.moc"
