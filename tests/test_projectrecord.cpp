// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/layouts.h"
#include "project/bitmappacking.h"
#include "project/projectrecord.h"
#include "util/win1252.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QTest>

#include <climits>
#include <functional>

using namespace Qt::StringLiterals;

// Lets TRect travel through QTest data columns in the region cases.
Q_DECLARE_METATYPE(TRect)

namespace {

// Builds the four little-endian bytes of v by hand, so expected record bytes do not depend on the
// host's byte order. For example, -4 gives FC FF FF FF and 300 gives 2C 01 00 00.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

// Sets only the first and last packed pixel bytes. A bitmap that is misplaced, shifted or cut
// short then shows up at one end of its 4096-byte pixel area.
BitmapRecord markedBitmap(qint32 w, qint32 h, char first, char last)
{
    BitmapRecord b;
    b.Width = w;
    b.Height = h;
    b.PackedPixels[0] = first;
    b.PackedPixels[BitmapRecord::kPixelBytes - 1] = last;
    return b;
}

// A bitmap record as stored: width and height as 32-bit little-endian values, then the packed
// pixels, 4 + 4 + 4096 = 4104 bytes.
QByteArray bitmapBytes(const BitmapRecord &b)
{
    return le32(b.Width) + le32(b.Height) + b.PackedPixels;
}

/// One field set to a non-zero value and where its bytes must land.
struct FieldCase
{
    // Row name for the QTest data table.
    const char *name;
    // Changes exactly one field of an otherwise empty record.
    std::function<void(ProjectRecord &)> set;
    // Position in toBytes() where the field's bytes must start; bytes are what must be found
    // there.
    int offset;
    QByteArray bytes;
};

// The offsets follow from the field sizes. FloorFontName fills bytes 1..41, so the bold flag is at
// 42, and AutoSizeChars fills 56..146. From 167 come three models of six main regions (102 bytes
// each), then from 473 three models of three small regions (51 bytes each), ending at 626.
QList<FieldCase> fieldCases()
{
    QList<FieldCase> cases;
    const auto add = [&cases](const char *name, std::function<void(ProjectRecord &)> set, int offset,
                              QByteArray bytes) { cases.append({name, std::move(set), offset, std::move(bytes)}); };

    add("DisplayModel", [](ProjectRecord &p) { p.DisplayModel = 2; }, 0, QByteArray(1, 2));
    add("FloorFontName", [](ProjectRecord &p) { p.FloorFontName = "Arial"; }, 1, "Arial");
    add("FloorFontBold", [](ProjectRecord &p) { p.FloorFontBold = true; }, 42, QByteArray(1, 1));
    add("FloorFontItalic", [](ProjectRecord &p) { p.FloorFontItalic = true; }, 43, QByteArray(1, 1));
    add("FloorFontSize", [](ProjectRecord &p) { p.FloorFontSize = -90; }, 44, le32(-90));
    add("FloorTextOffsetX", [](ProjectRecord &p) { p.FloorTextOffsetX = 0x01020304; }, 48, le32(0x01020304));
    add("FloorTextOffsetY", [](ProjectRecord &p) { p.FloorTextOffsetY = -300; }, 52, le32(-300));
    add("AutoSizeChars", [](ProjectRecord &p) { p.AutoSizeChars = "EGUTDBAKP0123456789"; }, 56, "EGUTDBAKP0123456789");
    add("Reserved1", [](ProjectRecord &p) { p.Reserved1 = 7; }, 147, le32(7));
    add("Reserved2", [](ProjectRecord &p) { p.Reserved2 = 8; }, 151, le32(8));
    add("FloorCount", [](ProjectRecord &p) { p.FloorCount = 64; }, 155, le32(64));
    add("FloorTextDigits", [](ProjectRecord &p) { p.FloorTextDigits = 2; }, 159, QByteArray(1, 2));
    add("FormatMark", [](ProjectRecord &p) { p.FormatMark = 1; }, 160, QByteArray(1, 1));
    add("ShowWhileMoving", [](ProjectRecord &p) { p.ShowWhileMoving = true; }, 161, QByteArray(1, 1));
    add("VerticalMounting", [](ProjectRecord &p) { p.VerticalMounting = true; }, 162, QByteArray(1, 1));
    add("CharsetChoice", [](ProjectRecord &p) { p.CharsetChoice = 2; }, 163, le32(2));

    // Regions: model order, 17 bytes each.
    const RegionRecord region{TRect(1, 2, 300, -4), true};
    const QByteArray regionBytes = le32(1) + le32(2) + le32(300) + le32(-4) + QByteArray(1, 1);
    // Region accessors take the model index and store in model order (VFD1, LCD, VFD2). The LCD's
    // main regions therefore start at 167 + 102 = 269, and UHR is its sixth region, index 5.
    add("MainRegions VFD1 TXT1", [region](ProjectRecord &p) { p.mainRegions(0)[0] = region; }, 167, regionBytes);
    add("MainRegions LCD UHR", [region](ProjectRecord &p) { p.mainRegions(1)[5] = region; }, 269 + 5 * 17, regionBytes);
    add("MainRegions VFD2 PFEIL", [region](ProjectRecord &p) { p.mainRegions(2)[2] = region; }, 371 + 2 * 17, regionBytes);
    add("SmallRegions VFD1 TXT2", [region](ProjectRecord &p) { p.smallRegions(0)[1] = region; }, 473 + 17, regionBytes);
    add("SmallRegions LCD PFEIL", [region](ProjectRecord &p) { p.smallRegions(1)[2] = region; }, 524 + 34, regionBytes);
    add("SmallRegions VFD2 TXT1", [region](ProjectRecord &p) { p.smallRegions(2)[0] = region; }, 575, regionBytes);

    add("ShowDateTime", [](ProjectRecord &p) { p.ShowDateTime = true; }, 626, QByteArray(1, 1));
    add("ShowArrows", [](ProjectRecord &p) { p.ShowArrows = true; }, 627, QByteArray(1, 1));
    add("ShowLogo", [](ProjectRecord &p) { p.ShowLogo = true; }, 628, QByteArray(1, 1));
    add("ShowFloorBitmaps", [](ProjectRecord &p) { p.ShowFloorBitmaps = true; }, 629, QByteArray(1, 1));
    add("ShowTextLines", [](ProjectRecord &p) { p.ShowTextLines = true; }, 630, QByteArray(1, 1));
    add("FirstTextLine", [](ProjectRecord &p) { p.FirstTextLine = 3; }, 631, le32(3));
    add("LastTextLine", [](ProjectRecord &p) { p.LastTextLine = 8; }, 635, le32(8));
    add("SpecialBitmapsOnly", [](ProjectRecord &p) { p.SpecialBitmapsOnly = true; }, 639, QByteArray(1, 1));

    // Floor texts: column by column.
    add("FloorTexts c1 r1", [](ProjectRecord &p) { p.FloorTexts[0][0] = "UG"; }, 640, "UG");
    // Each text column holds 64 texts of 22 bytes, 1408 bytes in all, so column 9 row 64 starts at
    // 640 + 8 * 1408 + 63 * 22.
    add("FloorTexts c2 r1", [](ProjectRecord &p) { p.FloorTexts[1][0] = "Zeile"; }, 640 + 1408, "Zeile");
    add("FloorTexts c9 r64", [](ProjectRecord &p) { p.FloorTexts[8][63] = "last"; },
        640 + 8 * 1408 + 63 * 22, "last");

    // Bitmaps: layout order VFD1, VFD2, LCD; the accessors take DisplayModel.
    const BitmapRecord bmp = markedBitmap(256, 128, char(0x80), char(0x01));
    const QByteArray bmpBytes = bitmapBytes(bmp);
    // Bitmaps follow the nine text columns at 640 + 9 * 1408 = 13312, in layout order. 64 floor
    // bitmaps of 4104 bytes make 262656 bytes per model, so layout index 1 (VFD2) starts at 275968
    // and index 2 (LCD) at 538624.
    add("FloorBitmaps VFD1 slot 1", [bmp](ProjectRecord &p) { p.floorBitmaps(0)[0] = bmp; }, 13312, bmpBytes);
    add("FloorBitmaps VFD2 slot 2", [bmp](ProjectRecord &p) { p.floorBitmaps(2)[1] = bmp; }, 275968 + 4104, bmpBytes);
    add("FloorBitmaps LCD slot 64", [bmp](ProjectRecord &p) { p.floorBitmaps(1)[63] = bmp; }, 538624 + 63 * 4104, bmpBytes);
    // Special states start at 801280. Each is a 22-byte text plus a 4104-byte bitmap, 4126 bytes,
    // ten per model or 41260 per model. VFD2 therefore starts at 842540, LCD at 883800, and a
    // state's bitmap sits 22 bytes into it.
    add("SpecialStates VFD1 row 1 text", [](ProjectRecord &p) { p.specialStates(0)[0].Text = "Ueberlast"; }, 801280, "Ueberlast");
    add("SpecialStates VFD2 row 10 bitmap", [bmp](ProjectRecord &p) { p.specialStates(2)[9].Bitmap = bmp; },
        842540 + 9 * 4126 + 22, bmpBytes);
    add("SpecialStates LCD row 4 text", [](ProjectRecord &p) { p.specialStates(1)[3].Text = "Brandfall"; },
        883800 + 3 * 4126, "Brandfall");
    // Two arrows per model make 8208 bytes per model. Arrows start at 925060 and small arrows at
    // 949684, then three logos of 4104 bytes follow from 974308 and end at 986620, where the
    // single-byte flags begin.
    add("Arrows VFD1 up", [bmp](ProjectRecord &p) { p.arrows(0)[1] = bmp; }, 925060 + 4104, bmpBytes);
    add("Arrows VFD2 down", [bmp](ProjectRecord &p) { p.arrows(2)[0] = bmp; }, 933268, bmpBytes);
    add("Arrows LCD up", [bmp](ProjectRecord &p) { p.arrows(1)[1] = bmp; }, 941476 + 4104, bmpBytes);
    add("SmallArrows VFD1 down", [bmp](ProjectRecord &p) { p.smallArrows(0)[0] = bmp; }, 949684, bmpBytes);
    add("SmallArrows VFD2 up", [bmp](ProjectRecord &p) { p.smallArrows(2)[1] = bmp; }, 957892 + 4104, bmpBytes);
    add("SmallArrows LCD down", [bmp](ProjectRecord &p) { p.smallArrows(1)[0] = bmp; }, 966100, bmpBytes);
    add("Logos VFD1", [bmp](ProjectRecord &p) { p.logo(0) = bmp; }, 974308, bmpBytes);
    add("Logos VFD2", [bmp](ProjectRecord &p) { p.logo(2) = bmp; }, 978412, bmpBytes);
    add("Logos LCD", [bmp](ProjectRecord &p) { p.logo(1) = bmp; }, 982516, bmpBytes);

    add("AutoSize", [](ProjectRecord &p) { p.AutoSize = true; }, 986620, QByteArray(1, 1));
    add("AlignTopLeft", [](ProjectRecord &p) { p.AlignTopLeft = true; }, 986621, QByteArray(1, 1));
    add("AlignCentre", [](ProjectRecord &p) { p.AlignCentre = true; }, 986622, QByteArray(1, 1));
    add("AlignBottomRight", [](ProjectRecord &p) { p.AlignBottomRight = true; }, 986623, QByteArray(1, 1));
    add("InfraredReceiver", [](ProjectRecord &p) { p.InfraredReceiver = true; }, 986624, QByteArray(1, 1));
    // Twelve month names of 22 bytes from 986625 end at 986889, the record size checked in
    // emptyRecordIsZero.
    add("MonthNames January", [](ProjectRecord &p) { p.MonthNames[0] = "Jan"; }, 986625, "Jan");
    add("MonthNames December", [](ProjectRecord &p) { p.MonthNames[11] = "Dez"; }, 986625 + 11 * 22, "Dez");
    return cases;
}

} // namespace

class TestProjectRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty record is all zeros and reads back equal, so zero in every field maps to zero bytes
    // and back.
    void emptyRecordIsZero()
    {
        const QByteArray bytes = ProjectRecord().toBytes();
        QCOMPARE(bytes.size(), 986889);
        QCOMPARE(bytes.count('\0'), bytes.size());
        QCOMPARE(ProjectRecord::fromBytes(bytes), ProjectRecord());
    }

    // Rows carry only an index into fieldCases(); the test builds the list again to get the setter
    // and the expected bytes.
    void fieldAtOffset_data()
    {
        QTest::addColumn<int>("index");
        const QList<FieldCase> cases = fieldCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void fieldAtOffset()
    {
        QFETCH(int, index);
        const FieldCase c = fieldCases().at(index);
        ProjectRecord rec;
        c.set(rec);

        // Everything but the one field is expected to be zero, so a wrong offset or a spill into a
        // neighbouring field fails the case.
        QByteArray expected(ProjectRecord::kSize, '\0');
        expected.replace(c.offset, c.bytes.size(), c.bytes);
        const QByteArray bytes = rec.toBytes();
        QCOMPARE(bytes.size(), ProjectRecord::kSize);
        // Reports the first differing byte instead of printing two arrays of nearly a megabyte.
        // The scan ends because the arrays have the same size and are known to differ.
        if (bytes != expected) {
            int first = 0;
            while (bytes[first] == expected[first])
                ++first;
            QFAIL(qPrintable(u"first difference at byte %1"_s.arg(first)));
        }
        QCOMPARE(ProjectRecord::fromBytes(bytes), rec);
    }

    /// Every field at once, with values that differ from field to field, for a
    /// record of each display model: nothing overlaps and everything comes back.
    void everyFieldRoundTrip_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("VFD 128 x 64") << 0;
        QTest::newRow("LCD 240 x 128") << 1;
        QTest::newRow("VFD 256 x 128") << 2;
    }

    void everyFieldRoundTrip()
    {
        QFETCH(int, model);
        // A fixed seed per model makes each run repeatable and gives each model different
        // contents.
        QRandomGenerator rng(quint32(1000 + model));
        // Texts use byte values 1..255 only, so no zero ends them early, and their lengths stay
        // within what a field keeps: 21 for 22-byte fields, and 41 and 91 for the fields stored
        // without a terminator.
        const auto text = [&rng](int maxLen) {
            QByteArray t;
            const int n = int(rng.bounded(maxLen + 1));
            for (int i = 0; i < n; ++i)
                t.append(char(1 + rng.bounded(255)));
            return t;
        };
        // Height is limited to kMaxPixels / width, so width * height never exceeds kMaxPixels and
        // sanitize keeps every bitmap.
        const auto bitmap = [&rng]() {
            BitmapRecord b;
            b.Width = qint32(1 + rng.bounded(256));
            b.Height = qint32(1 + rng.bounded(BitmapRecord::kMaxPixels / b.Width));
            for (int i = 0; i < BitmapRecord::kPixelBytes; ++i)
                b.PackedPixels[i] = char(rng.bounded(256));
            return b;
        };

        ProjectRecord rec;
        rec.DisplayModel = quint8(model);
        rec.FloorFontName = text(41);
        rec.FloorFontBold = true;
        rec.FloorFontItalic = model != 1;
        rec.FloorFontSize = -250;
        rec.FloorTextOffsetX = 200;
        rec.FloorTextOffsetY = -300;
        rec.AutoSizeChars = text(91);
        rec.FloorCount = 17 + model;
        rec.FloorTextDigits = quint8(model);
        rec.FormatMark = 1;
        rec.ShowWhileMoving = true;
        rec.VerticalMounting = model == 2;
        rec.CharsetChoice = 2 - model;
        // Every model index gets its own random regions and bitmaps, so an accessor that maps a
        // model to the wrong slot shows up as a mismatch.
        for (int m = 0; m < 3; ++m) {
            // Anywhere on the smallest display, which every model's regions may be.
            for (auto &r : rec.mainRegions(m))
                r = RegionRecord{TRect(int(rng.bounded(128)), int(rng.bounded(64)), int(rng.bounded(128)),
                                       int(rng.bounded(64))),
                                 rng.bounded(2) == 1};
            // These rectangles are inverted but inside the coordinate bounds, which sanitize
            // keeps, as the "inverted stays" region case shows.
            for (auto &r : rec.smallRegions(m))
                r = RegionRecord{TRect(-1, -2, -3, -4), true};
            for (auto &b : rec.floorBitmaps(m))
                b = bitmap();
            for (auto &s : rec.specialStates(m)) {
                s.Text = text(21);
                s.Bitmap = bitmap();
            }
            for (auto &b : rec.arrows(m))
                b = bitmap();
            for (auto &b : rec.smallArrows(m))
                b = bitmap();
            rec.logo(m) = bitmap();
        }
        rec.ShowDateTime = true;
        rec.ShowLogo = true;
        rec.ShowTextLines = true;
        rec.FirstTextLine = 2;
        rec.LastTextLine = 7;
        rec.SpecialBitmapsOnly = true;
        for (auto &column : rec.FloorTexts)
            for (auto &t : column)
                t = text(21);
        rec.AutoSize = true;
        rec.AlignBottomRight = true;
        rec.InfraredReceiver = true;
        for (auto &m : rec.MonthNames)
            m = text(21);

        // The bytes are read, written again and sanitized. The byte form must be stable, and since
        // every value here is in range, sanitize must neither warn nor change anything.
        const QByteArray bytes = rec.toBytes();
        QCOMPARE(bytes.size(), ProjectRecord::kSize);
        const ProjectRecord back = ProjectRecord::fromBytes(bytes);
        QCOMPARE(back, rec);
        QCOMPARE(back.toBytes(), bytes);
        QStringList warnings;
        ProjectRecord sane = back;
        sane.sanitize(warnings);
        QCOMPARE(warnings, QStringList());
        QCOMPARE(sane, rec);
    }

    void modelAndLayoutOrder()
    {
        // The LCD is second in model order and third in layout order.
        QCOMPARE(ProjectRecord::layoutIndex(0), 0);
        QCOMPARE(ProjectRecord::layoutIndex(1), 2);
        QCOMPARE(ProjectRecord::layoutIndex(2), 1);
        ProjectRecord rec;
        // floorBitmaps(1) lands in index 2 of FloorBitmaps, while mainRegions(1) uses index 1:
        // bitmaps are stored in layout order and regions in model order.
        rec.floorBitmaps(1)[0].Width = 240;
        QCOMPARE(rec.FloorBitmaps[2][0].Width, 240);
        rec.mainRegions(1)[0].Active = true;
        QVERIFY(rec.MainRegions[1][0].Active);
        // The same through the display model type.
        QCOMPARE(rec.floorBitmaps(DisplayModel::Lcd240)[0].Width, 240);
        rec.logo(DisplayModel::Vfd256).Height = 7;
        QCOMPARE(rec.Logos[1].Height, 7);
        rec.specialStates(DisplayModel::Lcd240)[2].Text = "x";
        QCOMPARE(rec.SpecialStates[2][2].Text, QByteArray("x"));
        // Small regions, too, are indexed by model.
        QVERIFY(rec.smallRegions(DisplayModel::Lcd240) == rec.SmallRegions[1]);
    }

    // FloorFontName (41 bytes) and AutoSizeChars (91 bytes) may be filled completely with no
    // terminator, while 22-byte fields keep at most 21 characters. High bytes, including codes
    // Windows-1252 leaves undefined, must pass through unchanged.
    void textFields_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("fieldSize");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored");

        const QByteArray full41(41, 'N');
        QTest::newRow("font name full, no terminator") << 1 << 41 << full41 << full41;
        QTest::newRow("font name too long is cut") << 1 << 41 << (full41 + "xyz") << full41;
        QTest::newRow("font name short") << 1 << 41 << QByteArray("DejaVu Sans") << QByteArray("DejaVu Sans");
        const QByteArray full91(91, 'A');
        QTest::newRow("autosize chars full") << 56 << 91 << full91 << full91;
        QTest::newRow("autosize chars cut") << 56 << 91 << (full91 + "B") << full91;
        QTest::newRow("month name of 25 is cut to 21") << 986625 << 22 << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY")
                                                       << QByteArray("ABCDEFGHIJKLMNOPQRSTU");
        QTest::newRow("floor text undefined codes") << 640 << 22 << QByteArray("\x81\x8D\x8F\x90\x9D")
                                                    << QByteArray("\x81\x8D\x8F\x90\x9D");
        QTest::newRow("special text high bytes") << 801280 << 22 << QByteArray("\x80\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xFF")
                                                 << QByteArray("\x80\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xFF");
    }

    void textFields()
    {
        QFETCH(int, offset);
        QFETCH(int, fieldSize);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);

        ProjectRecord rec;
        // The offset picks which field gets the text; any other offset means the first month name.
        switch (offset) {
        case 1: rec.FloorFontName = text; break;
        case 56: rec.AutoSizeChars = text; break;
        case 640: rec.FloorTexts[0][0] = text; break;
        case 801280: rec.specialStates(0)[0].Text = text; break;
        default: rec.MonthNames[0] = text; break;
        }
        const QByteArray bytes = rec.toBytes();
        QByteArray field = stored;
        // The stored text is padded with zeros to the field size, so the comparison also checks
        // the bytes after it.
        field.append(QByteArray(fieldSize - stored.size(), '\0'));
        QCOMPARE(bytes.mid(offset, fieldSize), field);
        // Nothing spills into the next field.
        QCOMPARE(bytes.count('\0'), bytes.size() - stored.size());

        const ProjectRecord back = ProjectRecord::fromBytes(bytes);
        const QByteArray read = offset == 1 ? back.FloorFontName
            : offset == 56                  ? back.AutoSizeChars
            : offset == 640                 ? back.FloorTexts[0][0]
            : offset == 801280              ? back.specialStates(0)[0].Text
                                            : back.MonthNames[0];
        QCOMPARE(read, stored);
        // The editor's texts go through Windows-1252 and must come back byte for byte.
        QCOMPARE(Win1252::fromUnicode(Win1252::toUnicode(read)), stored);
    }

    void textReadStopsAtZeroAndField()
    {
        QByteArray bytes(ProjectRecord::kSize, '\0');
        // A month field with garbage after the terminator, and one without any terminator.
        bytes.replace(986625, 8, QByteArray("Jan\0junk", 8));
        bytes.replace(986625 + 22, 22, QByteArray(22, 'F'));
        const ProjectRecord rec = ProjectRecord::fromBytes(bytes);
        // Reading stops at the first zero byte, so "junk" after it is dropped.
        QCOMPARE(rec.MonthNames[0], QByteArray("Jan"));
        // With no terminator, reading stops at the 21-character limit, and the 22nd byte is not
        // taken.
        QCOMPARE(rec.MonthNames[1], QByteArray(21, 'F'));
    }

    // Bytes past the end of short input read as zero. The first 200 bytes still hold FloorFontName
    // (1..41) and FloorCount (155..158).
    void shortInputReadsAsZero()
    {
        ProjectRecord rec;
        rec.FloorCount = 12;
        rec.FloorFontName = "Arial";
        rec.logo(1) = markedBitmap(3, 3, 8, 1);
        const QByteArray full = rec.toBytes();
        const ProjectRecord cut = ProjectRecord::fromBytes(full.left(200));
        QCOMPARE(cut.FloorCount, 12);
        QCOMPARE(cut.FloorFontName, QByteArray("Arial"));
        QCOMPARE(cut.logo(1), BitmapRecord());
        // A bitmap record cut inside its pixels keeps what is there.
        const ProjectRecord mid = ProjectRecord::fromBytes(full.left(982516 + 9));
        QCOMPARE(mid.logo(1).Width, 3);
        QCOMPARE(mid.logo(1).PackedPixels.at(0), char(8));
        QCOMPARE(mid.logo(1).PackedPixels.at(4095), char(0));
    }

    // Each row gives a field's offset and size, the raw value written there, and the value
    // sanitize must leave. A changed value must produce exactly one warning.
    void sanitizeClamps_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");

        // DisplayModel above 2 becomes 2, FloorCount is clamped to 2..64, the text lines to 0..8,
        // the font size to -300..300, the X offset to -200..200 and the Y offset to -300..300.
        QTest::newRow("DisplayModel 7") << 0 << 1 << 7 << 2;
        QTest::newRow("DisplayModel 2 stays") << 0 << 1 << 2 << 2;
        QTest::newRow("FloorCount 0") << 155 << 4 << 0 << 2;
        QTest::newRow("FloorCount 1") << 155 << 4 << 1 << 2;
        QTest::newRow("FloorCount 65") << 155 << 4 << 65 << 64;
        QTest::newRow("FloorCount huge") << 155 << 4 << 2000000000 << 64;
        QTest::newRow("FloorCount 64 stays") << 155 << 4 << 64 << 64;
        QTest::newRow("FirstTextLine -1") << 631 << 4 << -1 << 0;
        QTest::newRow("FirstTextLine 9") << 631 << 4 << 9 << 8;
        QTest::newRow("LastTextLine 100") << 635 << 4 << 100 << 8;
        // Kept as read: no digit button, no character set.
        QTest::newRow("FloorTextDigits 200 stays") << 159 << 1 << 200 << 200;
        QTest::newRow("CharsetChoice -5 stays") << 163 << 4 << -5 << -5;
        QTest::newRow("CharsetChoice 5 stays") << 163 << 4 << 5 << 5;
        QTest::newRow("FloorFontSize INT_MIN") << 44 << 4 << INT_MIN << -300;
        QTest::newRow("FloorFontSize 9999") << 44 << 4 << 9999 << 300;
        QTest::newRow("FloorFontSize -300 stays") << 44 << 4 << -300 << -300;
        QTest::newRow("FloorTextOffsetX INT_MAX") << 48 << 4 << INT_MAX << 200;
        QTest::newRow("FloorTextOffsetX -201") << 48 << 4 << -201 << -200;
        QTest::newRow("FloorTextOffsetY INT_MIN") << 52 << 4 << INT_MIN << -300;
        QTest::newRow("FloorTextOffsetY 300 stays") << 52 << 4 << 300 << 300;
    }

    void sanitizeClamps()
    {
        QFETCH(int, offset);
        QFETCH(int, size);
        QFETCH(int, stored);
        QFETCH(int, expected);

        ProjectRecord base;
        // FloorCount 5 keeps every untouched field valid, so only the patched field can warn.
        base.FloorCount = 5;
        QByteArray bytes = base.toBytes();
        // One-byte fields get the low byte of stored; 200 fits an unsigned byte and is read back
        // through quint8.
        bytes.replace(offset, size, size == 1 ? QByteArray(1, char(stored)) : le32(stored));
        ProjectRecord rec = ProjectRecord::fromBytes(bytes);
        QStringList warnings;
        rec.sanitize(warnings);
        QCOMPARE(warnings.size(), stored == expected ? 0 : 1);
        const QByteArray field = rec.toBytes().mid(offset, size);
        const int value = size == 1 ? int(quint8(field.at(0))) : qFromLittleEndian<qint32>(field.constData());
        QCOMPARE(value, expected);
    }

    // Regions from a file: kept when meaningful in either orientation, otherwise the
    // new-project template's rectangle with a warning; the Active flag stays.
    void sanitizeRegions_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("small");
        QTest::addColumn<int>("index");
        QTest::addColumn<TRect>("stored");
        QTest::addColumn<TRect>("expected");
        QTest::addColumn<bool>("upright");

        // The rectangle expected whenever a stored LCD TXT1 is refused.
        const TRect lcdTxt1(0, 0, 84, 111);
        QTest::newRow("VFD1 TXT1 of the layout") << 0 << false << 0 << TRect(0, 0, 44, 55) << TRect(0, 0, 44, 55) << false;
        QTest::newRow("LCD upright rectangle") << 1 << false << 0 << TRect(0, 0, 100, 200) << TRect(0, 0, 100, 200) << false;
        QTest::newRow("VFD2 whole upright display") << 2 << false << 4 << TRect(0, 0, 127, 255) << TRect(0, 0, 127, 255) << false;
        QTest::newRow("VFD1 64 x 128 turned") << 0 << false << 3 << TRect(0, 0, 63, 127) << TRect(0, 0, 63, 127) << false;
        QTest::newRow("inverted stays") << 1 << false << 2 << TRect(50, 50, 10, 10) << TRect(50, 50, 10, 10) << false;
        QTest::newRow("coordinates -512 and 1023") << 1 << false << 5 << TRect(-512, 1000, -500, 1023)
                                                    << TRect(-512, 1000, -500, 1023) << false;
        // 129 x 64 fits the 128 x 64 display in neither orientation, so it is replaced, unlike the
        // 64 x 128 case above.
        QTest::newRow("VFD1 129 x 64") << 0 << false << 3 << TRect(0, 0, 128, 63) << TRect(90, 30, 127, 46) << false;
        QTest::newRow("LCD 10 x 10001") << 1 << false << 0 << TRect(0, 0, 9, 10000) << lcdTxt1 << false;
        // 241 rows exceed the LCD's 240 even when turned, so this rectangle is refused too.
        QTest::newRow("LCD 10 x 241") << 1 << false << 0 << TRect(0, 0, 9, 240) << lcdTxt1 << false;
        QTest::newRow("Top INT_MAX") << 1 << false << 0 << TRect(0, INT_MAX, 83, 95) << lcdTxt1 << false;
        // Coordinates below -512 or above 1023 are refused even when the size would pass, while
        // -512 and 1023 themselves are kept.
        QTest::newRow("Left -513") << 1 << false << 0 << TRect(-513, 0, -500, 10) << lcdTxt1 << false;
        QTest::newRow("Right 1024") << 1 << false << 0 << TRect(1020, 0, 1024, 10) << lcdTxt1 << false;
        QTest::newRow("all INT_MIN, small TXT2") << 0 << true << 1 << TRect(INT_MIN, INT_MIN, INT_MIN, INT_MIN)
                                                 << TRect(71, 42, 90, 62) << false;
        QTest::newRow("VFD2 20000 x 20000") << 2 << false << 4 << TRect(0, 0, 19999, 19999) << TRect(190, 90, 255, 111) << false;
        QTest::newRow("INT_MIN to INT_MAX") << 2 << true << 2 << TRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)
                                            << TRect(186, 82, 226, 125) << false;
        // An upright project gets the upright template's main regions.
        QTest::newRow("upright LCD 10 x 10001") << 1 << false << 0 << TRect(0, 0, 9, 10000) << TRect(1, 0, 63, 111)
                                                << true;
        QTest::newRow("upright VFD1 clock INT_MAX") << 0 << false << 5 << TRect(0, 0, INT_MAX, 5)
                                                    << TRect(1, 112, 62, 127) << true;
        QTest::newRow("upright small region: the layout's") << 1 << true << 0 << TRect(0, 0, 9, 10000)
                                                            << TRect(98, 82, 138, 125) << true;
        QTest::newRow("upright 64 x 128 stays") << 0 << false << 0 << TRect(0, 0, 63, 127) << TRect(0, 0, 63, 127)
                                                << true;
    }

    void sanitizeRegions()
    {
        QFETCH(int, model);
        QFETCH(bool, small);
        QFETCH(int, index);
        QFETCH(TRect, stored);
        QFETCH(TRect, expected);
        QFETCH(bool, upright);

        ProjectRecord base;
        base.FloorCount = 5;
        base.VerticalMounting = upright;
        QByteArray bytes = base.toBytes();
        // Main regions start at 167 with 102 bytes per model, small regions at 473 with 51 per
        // model, and each region takes 17 bytes. For example, small LCD TXT1 is at 473 + 51 = 524.
        const int offset = (small ? 473 + model * 51 : 167 + model * 102) + index * 17;
        // The final byte 1 sets Active, which must survive even when the rectangle is replaced.
        bytes.replace(offset, 17, QByteArray(le32(stored.Left) + le32(stored.Top) + le32(stored.Right)
                                             + le32(stored.Bottom) + QByteArray(1, 1)));
        ProjectRecord rec = ProjectRecord::fromBytes(bytes);
        QStringList warnings;
        rec.sanitize(warnings);
        const RegionRecord &r = small ? rec.smallRegions(model)[size_t(index)] : rec.mainRegions(model)[size_t(index)];
        QCOMPARE(r.Rect, expected);
        QVERIFY(r.Active);
        QCOMPARE(warnings.size(), stored == expected ? 0 : 1);
        // A replacement's warning starts with "Bereich" and mentions "Vorlage".
        if (stored != expected)
            QVERIFY2(warnings.first().startsWith(u"Bereich "_s) && warnings.first().contains(u"Vorlage"_s),
                     qPrintable(warnings.first()));
    }

    // A bitmap is kept while neither side is negative and width * height is at most 32768, the
    // 4096 packed bytes; a zero side is just empty. 65536 * 65536 overflows 32 bits and must still
    // be refused.
    void sanitizeBitmaps_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("warned");

        QTest::newRow("largest 256 x 128") << 256 << 128 << true << false;
        QTest::newRow("32768 x 1") << 32768 << 1 << true << false;
        QTest::newRow("one pixel more") << 32769 << 1 << false << true;
        QTest::newRow("300 x 200") << 300 << 200 << false << true;
        QTest::newRow("overflowing product") << 65536 << 65536 << false << true;
        QTest::newRow("negative width") << -5 << 10 << false << true;
        QTest::newRow("negative height") << 10 << -1 << false << true;
        QTest::newRow("5 x 0 is simply empty") << 5 << 0 << true << false;
    }

    void sanitizeBitmaps()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, kept);
        QFETCH(bool, warned);

        ProjectRecord rec;
        rec.FloorCount = 5;
        const BitmapRecord b = markedBitmap(width, height, char(0xFF), char(0xFF));
        // The same bitmap goes into three places, so a refused one gives three warnings. The floor
        // bitmap's warning counts from 1 and names the model, so slot 10 of the LCD is
        // "Etagenbitmap 11 (LCD 240 x 128)".
        rec.floorBitmaps(1)[10] = b;
        rec.specialStates(2)[9].Bitmap = b;
        rec.smallArrows(0)[1] = b;
        // The round trip through bytes makes sanitize see what a file would give it.
        rec = ProjectRecord::fromBytes(rec.toBytes());
        QStringList warnings;
        rec.sanitize(warnings);
        QCOMPARE(warnings.size(), warned ? 3 : 0);
        const BitmapRecord expected = kept ? b : BitmapRecord();
        QCOMPARE(rec.floorBitmaps(1)[10], expected);
        QCOMPARE(rec.specialStates(2)[9].Bitmap, expected);
        QCOMPARE(rec.smallArrows(0)[1], expected);
        if (warned)
            QVERIFY2(warnings.join(u'|').contains(u"Etagenbitmap 11 (LCD 240 x 128)"_s),
                     qPrintable(warnings.join(u'|')));
    }

    void convertOldRecord()
    {
        // The older format has nine special states per model, 9 * 4126 = 37134 bytes. Conversion
        // adds an empty tenth to each model, so everything after them moves by 3 * 4126 = 12378
        // bytes.
        QByteArray old(ProjectRecord::kOldSize, '\0');
        old[0] = 2;                 // DisplayModel
        old[155] = 12;              // FloorCount
        old[162] = 1;               // meaningless in the older format
        old[640] = 'U';             // first floor text
        // Bytes before the special states, up to 801279, are copied unchanged.
        old[801279] = char(0x55);   // last byte of the first part
        // Special states: nine per model at 801280 + m * 37134.
        for (int m = 0; m < 3; ++m)
            for (int n = 0; n < 9; ++n)
                old[801280 + m * 37134 + n * 4126] = char('A' + m * 9 + n);
        old[912682] = char(0x11);   // arrows of the first model
        old[961930] = char(0x22);   // logos
        old[974242] = 1;            // AutoSize
        old[974246] = 1;            // InfraredReceiver
        old.replace(974247, 3, "Jan");
        old.replace(974247 + 11 * 22, 3, "Dez");

        const QByteArray conv = ProjectRecord::convertOldRecord(old);
        QCOMPARE(conv.size(), ProjectRecord::kSize);
        // Conversion sets FormatMark at 160 and clears byte 162, which the newer format reads as
        // VerticalMounting.
        QCOMPARE(int(conv[160]), 1);
        QCOMPARE(int(conv[162]), 0);
        QCOMPARE(int(conv[801279]), 0x55);
        // Old 912682 = 801280 + 3 * 37134 moves to 925060 = 912682 + 12378.
        QCOMPARE(int(conv[925060]), 0x11);
        QCOMPARE(int(conv[974308]), 0x22);

        const ProjectRecord rec = ProjectRecord::fromBytes(conv);
        QCOMPARE(int(rec.DisplayModel), 2);
        QCOMPARE(rec.FloorCount, 12);
        QVERIFY(!rec.VerticalMounting);
        QCOMPARE(rec.FloorTexts[0][0], QByteArray("U"));
        QVERIFY(rec.AutoSize);
        QVERIFY(rec.InfraredReceiver);
        QCOMPARE(rec.MonthNames[0], QByteArray("Jan"));
        QCOMPARE(rec.MonthNames[11], QByteArray("Dez"));
        for (int l = 0; l < 3; ++l) {
            for (int n = 0; n < 9; ++n)
                QCOMPARE(rec.SpecialStates[size_t(l)][size_t(n)].Text, QByteArray(1, char('A' + l * 9 + n)));
            // Each model's tenth special state stays empty.
            QCOMPARE(rec.SpecialStates[size_t(l)][9], SpecialStateRecord());
        }
        // Everything after the special states moved by 12378 bytes.
        QCOMPARE(conv.mid(925060), old.mid(912682));
    }

    void fontHeader()
    {
        FontHeader h;
        h.Count = 2;
        h.FileNames[0] = "DejaVuSans.ttf";
        // File names take 31-byte slots but keep at most 30 characters and a terminator. 4 + 8 *
        // 31 = 252, and 32-bit sizes follow from 252 to the end at 284, so there are eight slots
        // of each.
        h.FileNames[1] = QByteArray(35, 'x'); // stored cut to 30 characters
        h.FileSizes[0] = 741536;
        h.FileSizes[1] = 7;
        const QByteArray bytes = h.toBytes();
        QCOMPARE(bytes.size(), 284);
        QCOMPARE(bytes.left(4), le32(2));
        QCOMPARE(bytes.mid(4, 31), QByteArray("DejaVuSans.ttf") + QByteArray(17, '\0'));
        QCOMPARE(bytes.mid(35, 31), QByteArray(30, 'x') + QByteArray(1, '\0'));
        QCOMPARE(bytes.mid(252, 4), le32(741536));
        QCOMPARE(bytes.mid(256, 4), le32(7));
        QCOMPARE(bytes.mid(260), QByteArray(24, '\0'));

        const FontHeader back = FontHeader::fromBytes(bytes);
        QCOMPARE(back.Count, 2);
        QCOMPARE(back.FileNames[0], h.FileNames[0]);
        QCOMPARE(back.FileNames[1], QByteArray(30, 'x'));
        QCOMPARE(back.FileSizes, h.FileSizes);
        // Empty input reads as an empty header.
        QCOMPARE(FontHeader::fromBytes(QByteArray()), FontHeader());
    }

    // Bitmap packing

    void packBitmap_data()
    {
        // Pixels are packed one bit each, most significant bit first, row after row with no
        // padding at row ends. In 3 x 3 the centre is pixel 4, which is 0x08 in byte 0; in 3 x 2,
        // pixel (0,1) is pixel 3, which is 0x10.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<QPoint>>("lit");
        QTest::addColumn<QByteArray>("expectedStart");

        QTest::newRow("3x3 centre") << 3 << 3 << QList<QPoint>{{1, 1}} << QByteArray("\x08\x00", 2);
        QTest::newRow("no row alignment") << 3 << 2 << QList<QPoint>{{0, 1}} << QByteArray("\x10", 1);
        QTest::newRow("msb first") << 8 << 1 << QList<QPoint>{{0, 0}, {7, 0}} << QByteArray("\x81", 1);
        QTest::newRow("row of nine") << 9 << 1
                                     << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}
                                     << QByteArray("\xFF\x80", 2);
        // Pixel (255,127) is pixel 32767, the lowest bit of byte 4095, the last of the 4096.
        QTest::newRow("last pixel of 256x128") << 256 << 128 << QList<QPoint>{{255, 127}}
                                               << QByteArray(4095, '\0') + QByteArray("\x01", 1);
    }

    void packBitmap()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<QPoint>, lit);
        QFETCH(QByteArray, expectedStart);

        QImage img(width, height, QImage::Format_ARGB32);
        img.fill(0);
        for (const QPoint &p : lit)
            img.setPixel(p, 0x00FFFFFF);
        const QByteArray packed = PackBitmap(img, width, height);
        QCOMPARE(packed.size(), 4096);
        QCOMPARE(packed.left(expectedStart.size()), expectedStart);
        // Every byte after expectedStart must be zero: the zero count equals the remaining bytes
        // plus the zeros inside expectedStart.
        QCOMPARE(packed.count('\0'), 4096 - expectedStart.size() + expectedStart.count('\0'));

        const QImage back = UnpackBitmap(width, height, packed);
        QCOMPARE(back.size(), img.size());
        QCOMPARE(back.format(), QImage::Format_ARGB32);
        // Unpacking gives lit pixels as 0x00FFFFFF with zero alpha and unlit ones as 0, exactly
        // how the source image was filled.
        QCOMPARE(back, img);
    }

    // A pixel is lit when any of its red, green or blue bits is set, and alpha is ignored. A lit
    // pixel unpacks to 0x00FFFFFF and an unlit one to 0.
    void packBitmapColourBits_data()
    {
        QTest::addColumn<uint>("pixel");
        QTest::addColumn<bool>("lit");
        QTest::newRow("alpha only") << 0xFF000000u << false;
        QTest::newRow("blue bit") << 0x00000001u << true;
        QTest::newRow("red") << 0xFFFF0000u << true;
        QTest::newRow("unknown state grey") << 0x00808080u << true;
        QTest::newRow("zero") << 0u << false;
    }

    void packBitmapColourBits()
    {
        QFETCH(uint, pixel);
        QFETCH(bool, lit);
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setPixel(0, 0, pixel);
        QCOMPARE(PackBitmap(img, 1, 1).at(0), lit ? char(0x80) : char(0));
        const QImage back = UnpackBitmap(1, 1, PackBitmap(img, 1, 1));
        QCOMPARE(back.pixel(0, 0), lit ? 0x00FFFFFFu : 0u);
    }

    // Zero or negative sides, more than 32768 pixels, or a product that overflows all make both
    // UnpackBitmap and ImageFromBitmapRecord return a null image.
    void unpackRefusesBadSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("zero width") << 0 << 5;
        QTest::newRow("negative height") << 5 << -1;
        QTest::newRow("too many pixels") << 257 << 128;
        QTest::newRow("overflow") << 65536 << 65537;
    }

    void unpackRefusesBadSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(UnpackBitmap(width, height, QByteArray(4096, char(0xFF))).isNull());
        BitmapRecord r;
        r.Width = width;
        r.Height = height;
        QVERIFY(ImageFromBitmapRecord(r).isNull());
    }

    void packedRoundTripRandom()
    {
        QRandomGenerator rng(42);
        QImage img(241, 131, QImage::Format_ARGB32); // 31571 pixels: odd rows, no alignment
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, rng.bounded(2) ? 0x00FFFFFFu : 0u);
        const BitmapRecord rec = BitmapRecordFromImage(img);
        QCOMPARE(rec.Width, 241);
        QCOMPARE(rec.Height, 131);
        QCOMPARE(ImageFromBitmapRecord(rec), img);
        // A null image gives an empty record.
        QCOMPARE(BitmapRecordFromImage(QImage()), BitmapRecord());
    }
};

QTEST_GUILESS_MAIN(TestProjectRecord)
#include "test_projectrecord.moc"
