// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/display.h"
#include "ledmatrix/ledmatrix.h"
#include "text/userfont.h"
#include "util/win1252.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// kOn and kOff are the pixel values that drawing must leave for set and clear glyph bits, and
// every comparison below checks for these exact values.
constexpr quint32 kOn = 0x00FFFFFF;
constexpr quint32 kOff = 0x00000000;
constexpr quint32 kMarker = 0x00123456; // an unknown LED state nothing draws

// Header lines of a .fnt file followed by data lines, joined with \a eol.
QByteArray fnt(const QList<QByteArray> &lines, const QByteArray &eol = "\r\n")
{
    // fnt appends eol after every line, the last one included, so the "no final break" row has to
    // chop the final CR LF off itself.
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + eol;
    return out;
}

// A W x H font of codes first..last whose glyph rows are the code itself, then 0s:
// the first row of each cell tells which character was drawn.
QByteArray codedFont(int w, int h, int pitch, int first, int last)
{
    // BytesPerGlyph is set to the height, giving one byte per row. Only 8 columns are therefore
    // backed by bits, and a wider cell would leave its extra columns unlit.
    const int n = h; // one byte a row
    QByteArray data;
    for (int c = first; c <= last; ++c) {
        // The first row of each glyph is the code itself. For example 'A' (0x41) gives the row
        // 01000001, which readCells turns back into 'A'.
        data += char(c);
        data += QByteArray(n - 1, '\0');
    }
    QList<QByteArray> lines{"coded", QByteArray::number(w), QByteArray::number(h),
                            QByteArray::number(pitch), QByteArray::number(first),
                            QByteArray::number(last), QByteArray::number(n)};
    // Only full 8-byte lines are emitted. For 8-row cells the data of codes 32..127 is 96 × 8
    // bytes, so no bytes are dropped.
    for (qsizetype i = 0; i + 8 <= data.size(); i += 8)
        lines << data.mid(i, 8).toHex().toUpper();
    return fnt(lines);
}

// fill sets every LED of the matrix. The tests call it with kMarker before drawing, so any pixel
// that drawing never wrote stays recognisable.
void fill(LedMatrix &m, quint32 v)
{
    for (int y = 0; y < m.LEDCountY(); ++y)
        for (int x = 0; x < m.LEDCountX(); ++x)
            m.setContentPixel(x, y, v);
}

// Reads the cells of character row \a row of a codedFont drawing: the first pixel row
// of each cell as a byte; '.' for a cell still holding the marker.
QByteArray readCells(const LedMatrix &m, int x0, int y, int cellW, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const int x = x0 + i * cellW;
        // Only the leftmost pixel of the cell is checked for the marker: a cell counts as drawn as
        // soon as its first column was written.
        if (m.contentPixel(x, y) == kMarker) {
            out += '.';
            continue;
        }
        int v = 0;
        for (int b = 0; b < 8; ++b)
            v = v << 1 | (m.contentPixel(x + b, y) == kOn ? 1 : 0);
        out += char(v);
    }
    return out;
}

} // namespace

class TestUserFont : public QObject
{
    Q_OBJECT

private:
    // A single temporary folder serves the whole test case. write() truncates, so tests can reuse
    // names such as valid.fnt and bad.fnt.
    QTemporaryDir m_dir;
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // qFatal ends the whole test program, because a test file that cannot be written would
        // make every later check meaningless.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write test file");
        f.write(content);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void loadsValidFiles_data();
    void loadsValidFiles();
    void ninetySixDataLines();
    void dataSizeNotMultipleOfEight();
    void refusesMalformedFiles_data();
    void refusesMalformedFiles();
    void missingFile();
    void glyphByteOutsideRangeIsZero();

    void drawGlyphTextHollowSquare();
    void drawGlyphTextUsesOnlyFirstWidthBits();
    void drawGlyphTextBlankForCharsWithoutGlyph();
    void drawGlyphTextClipsAtEveryEdge();
    void drawGlyphTextLooksUpWindows1252Bytes();

    void writeTextCutsAndCentres_data();
    void writeTextCutsAndCentres();
    void writeTextUprightSplitsIntoTwoLines();
    void writeTextWithoutFontDrawsNothing();

    void shippedFonts_data();
    void shippedFonts();
    void shippedFontsMatchTheirGenerator();
};

void TestUserFont::loadsValidFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("numbers"); // W, H, Pitch, First, Last, N
    QTest::addColumn<QByteArray>("data");

    // The 8×8 hollow square: rows FF at the top and bottom, 81 (only the outer bits set) in
    // between, with a pitch of 9.
    const QList<QByteArray> body{"Small", "8", "8", "9", "65", "65", "8", "FF818181818181FF"};
    const QByteArray square = QByteArray::fromHex("FF818181818181FF");
    const QList<int> sq{8, 8, 9, 65, 65, 8};
    QTest::newRow("CR LF") << fnt(body) << u"Small"_s << sq << square;
    QTest::newRow("LF") << fnt(body, "\n") << u"Small"_s << sq << square;
    QTest::newRow("CR") << fnt(body, "\r") << u"Small"_s << sq << square;
    // chopped(2) removes the final CR LF, so the data line ends the file without a line break.
    QTest::newRow("no final break") << fnt(body).chopped(2) << u"Small"_s << sq << square;
    QTest::newRow("lower-case hex, trailing text and lines ignored")
        << fnt({"Small", "8", "8", "9", "65", "65", "8", "ff818181818181ffXYZ", "garbage"})
        << u"Small"_s << sq << square;
    // 300000 empty lines after the only data line must not make the load fail.
    QTest::newRow("many lines after the data")
        << fnt(body) + QByteArray(300000, '\n') << u"Small"_s << sq << square;
    // A leading $ marks a hexadecimal number ($41 = 65, $42 = 66, $8 = 8). Surrounding spaces and
    // a leading + are accepted in the header lines.
    QTest::newRow("$ hex numbers, sign and spaces")
        << fnt({"Hex", "$6", " $8 ", "+6", "$41", "$42", "$8", "0102030405060708",
                "1112131415161718"})
        << u"Hex"_s << QList<int>{6, 8, 6, 65, 66, 8}
        << QByteArray::fromHex("01020304050607081112131415161718");
    // The name is cut to its first 15 characters.
    QTest::newRow("20-character name keeps 15")
        << fnt({"ABCDEFGHIJKLMNOPQRST", "8", "8", "8", "65", "65", "8", "FF818181818181FF"})
        << u"ABCDEFGHIJKLMNO"_s << QList<int>{8, 8, 8, 65, 65, 8} << square;
    // The bytes F6 and DF are ö and ß in Windows-1252, so the name must be decoded with that code
    // page to give Größe.
    QTest::newRow("Windows-1252 name") << fnt({"Gr\xf6\xdf" "e", "8", "8", "8", "65", "65", "8",
                                               "FF818181818181FF"})
                                       << u"Größe"_s << QList<int>{8, 8, 8, 65, 65, 8} << square;
    // 321 = 256 + 65 and -191 = -256 + 65, so both codes keep 65 in their low 8 bits. The expected
    // numbers keep W and H from sq, but the pitch here is 8.
    QTest::newRow("char codes keep their low 8 bits")
        << fnt({"Wrap", "8", "8", "8", "321", "-191", "8", "FF818181818181FF"}) // 65, 65
        << u"Wrap"_s << sq.mid(0, 2) + QList<int>{8, 65, 65, 8} << square;
}

void TestUserFont::loadsValidFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QList<int>, numbers);
    QFETCH(QByteArray, data);

    const QString path = write(u"valid.fnt"_s, content);
    TUserFont font;
    // error is set to "stale" first, so a successful load is seen to clear it rather than leave it
    // untouched.
    QString error = u"stale"_s;
    QVERIFY2(font.LoadFromFile(path, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(font.FontName, name);
    QCOMPARE((QList<int>{font.GlyphWidth, font.GlyphHeight, font.Pitch, font.FirstChar,
                         font.LastChar, font.BytesPerGlyph}),
             numbers);
    QCOMPARE(font.GlyphData, data);

    // The constructor loads the same way.
    const TUserFont constructed(path);
    QCOMPARE(constructed.GlyphData, data);
}

void TestUserFont::ninetySixDataLines()
{
    QList<QByteArray> lines{"Ascii", "8", "8", "8", "32", "127", "8"};
    // Line k has k as its first and last byte and zeros in between, e.g. k = 95 gives
    // 5F0000000000005F. rightJustified supplies the leading zeros for small k.
    for (int k = 0; k < 96; ++k)
        lines << QByteArray::number(0x0100000000000000ULL * quint64(k) + quint64(k), 16)
                     .rightJustified(16, '0')
                     .toUpper();
    TUserFont font;
    QString error;
    QVERIFY2(font.LoadFromData(fnt(lines), u"ascii.fnt"_s, &error), qPrintable(error));
    QCOMPARE(font.GlyphData.size(), 768);
    // Glyph 127 is index 127 − 32 = 95, the data line with k = 95, so bytes 0 and 7 are both 95.
    QCOMPARE(font.GlyphByte(127, 0), quint8(95)); // line 103 = glyph 127
    QCOMPARE(font.GlyphByte(127, 7), quint8(95));
    // Glyph 32 comes from k = 0, so all of its bytes are zero.
    QCOMPARE(font.GlyphByte(32, 7), quint8(0));

    // One data line short: the message names line 103.
    lines.removeLast();
    QVERIFY(!font.LoadFromData(fnt(lines), u"ascii.fnt"_s, &error));
    QVERIFY2(error.startsWith(u"ascii.fnt, Zeile 103:"_s), qPrintable(error));
    // A failed load leaves the font empty, even though the same object held a loaded font before.
    QVERIFY(font.IsEmpty());
}

void TestUserFont::dataSizeNotMultipleOfEight()
{
    // 12 bytes: one full data line; the remaining 4 bytes are 0, not read from line 9.
    TUserFont font;
    QString error;
    QVERIFY2(font.LoadFromData(fnt({"Odd", "4", "3", "4", "65", "65", "12", "0102030405060708",
                                    "FFFFFFFFFFFFFFFF"}),
                               u"odd.fnt"_s, &error),
             qPrintable(error));
    QCOMPARE(font.GlyphData, QByteArray::fromHex("010203040506070800000000"));
}

void TestUserFont::refusesMalformedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // line is the 1-based file line that the error message must name.
    QTest::addColumn<int>("line");

    const QByteArray d = "FF818181818181FF";
    // file() varies only the six header numbers around the name Bad and one valid data line.
    auto file = [&](const QByteArray &w, const QByteArray &h, const QByteArray &p,
                    const QByteArray &f, const QByteArray &l, const QByteArray &n) {
        return fnt({"Bad", w, h, p, f, l, n, d});
    };
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("name only") << QByteArray("Bad\r\n") << 2;
    QTest::newRow("header cut after pitch") << fnt({"Bad", "8", "8", "8"}) << 5;
    QTest::newRow("width not a number") << file("eight", "8", "8", "65", "65", "8") << 2;
    QTest::newRow("empty height line") << file("8", "", "8", "65", "65", "8") << 3;
    QTest::newRow("lone $") << file("8", "8", "$", "65", "65", "8") << 4;
    QTest::newRow("bad hex number") << file("8", "8", "8", "$4G", "65", "8") << 5;
    QTest::newRow("number beyond 32 bits") << file("8", "8", "8", "65", "99999999999", "8") << 6;
    QTest::newRow("width 0") << file("0", "8", "8", "65", "65", "8") << 2;
    QTest::newRow("negative height") << file("8", "-8", "8", "65", "65", "8") << 3;
    QTest::newRow("pitch 0") << file("8", "8", "0", "65", "65", "8") << 4;
    QTest::newRow("absurd width") << file("100000", "8", "8", "65", "65", "8") << 2;
    // First 66 after Last 65 is reported on the Last line, 6.
    QTest::newRow("first after last") << file("8", "8", "8", "66", "65", "8") << 6;
    QTest::newRow("bytes per glyph 0") << file("8", "8", "8", "65", "65", "0") << 7;
    QTest::newRow("absurd bytes per glyph") << file("8", "8", "8", "65", "65", "1000000") << 7;
    // W = 16 needs two bytes per row, but N = 8 divided by 16 is 0, so not even one row fits. The
    // error goes to the N line, 7.
    QTest::newRow("row needs more bytes than a glyph has (N div W = 0)")
        << file("16", "8", "16", "65", "65", "8") << 7;
    QTest::newRow("rows beyond the glyph (H x (N div W) > N)")
        << file("8", "9", "8", "65", "65", "8") << 7;
    QTest::newRow("data line missing") << fnt({"Bad", "8", "8", "8", "65", "66", "8", d}) << 9;
    // A data line with fewer than 16 hex digits is refused on its own line.
    QTest::newRow("short data line") << fnt({"Bad", "8", "8", "8", "65", "65", "8", "FF8181"}) << 8;
    QTest::newRow("non-hex digit") << fnt({"Bad", "8", "8", "8", "65", "66", "8", d,
                                           "FF81818181818XFF"})
                                   << 9;
    // A leading space in a data line is refused, whereas the header lines allow spaces around
    // their numbers.
    QTest::newRow("leading space in data") << fnt({"Bad", "8", "8", "8", "65", "65", "8",
                                                   " FF818181818181FF"})
                                           << 8;
}

void TestUserFont::refusesMalformedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);

    const QString path = write(u"bad.fnt"_s, content);
    TUserFont font;
    QString error;
    // A good font first: a refused file must leave the font empty, not half loaded.
    QVERIFY(font.LoadFromData(fnt({"Good", "8", "8", "8", "65", "65", "8", "FF818181818181FF"}),
                              u"good"_s));
    QVERIFY(!font.LoadFromFile(path, &error));
    // The expected message starts with the path, ", Zeile ", the line number and a colon.
    const QString expected = path + u", Zeile "_s + QString::number(line) + u':';
    QVERIFY2(error.startsWith(expected), qPrintable(error + u" / expected "_s + expected));
    QVERIFY(font.IsEmpty());
    QVERIFY(font.FontName.isEmpty());
    QCOMPARE(font.GlyphWidth + font.GlyphHeight + font.Pitch + font.BytesPerGlyph, 0);
    QCOMPARE(font.FirstChar + font.LastChar, 0);
}

void TestUserFont::missingFile()
{
    const QString path = m_dir.filePath(u"nothere.fnt"_s);
    TUserFont font;
    QVERIFY(font.LoadFromData(fnt({"Good", "8", "8", "8", "65", "65", "8", "FF818181818181FF"}),
                              u"good"_s));
    QString error;
    QVERIFY(!font.LoadFromFile(path, &error));
    // A missing file gives this exact message, without a line number.
    QCOMPARE(error, path + u" nicht vorhanden"_s);
    QVERIFY(font.IsEmpty());

    // A folder is no font file either.
    QVERIFY(!font.LoadFromFile(m_dir.path(), &error));
    // A folder passed as the path gets the same message as a missing file.
    QCOMPARE(error, m_dir.path() + u" nicht vorhanden"_s);
}

void TestUserFont::glyphByteOutsideRangeIsZero()
{
    TUserFont font;
    QVERIFY(font.LoadFromData(fnt({"Two", "8", "8", "8", "65", "66", "8", "FFFFFFFFFFFFFFFF",
                                   "0102030405060708"}),
                              u"two"_s));
    // Code 66 is the second data line, whose byte 7 is 08.
    QCOMPARE(font.GlyphByte(66, 7), quint8(8));
    // Codes below First or above Last, and byte indexes outside 0..BytesPerGlyph−1, return 0
    // instead of reading outside GlyphData.
    QCOMPARE(font.GlyphByte(64, 0), quint8(0));
    QCOMPARE(font.GlyphByte(67, 0), quint8(0));
    QCOMPARE(font.GlyphByte(65, 8), quint8(0));
    QCOMPARE(font.GlyphByte(65, -1), quint8(0));
    // A default-constructed font has no data and answers 0 as well.
    QCOMPARE(TUserFont().GlyphByte(0, 0), quint8(0));
}

void TestUserFont::drawGlyphTextHollowSquare()
{
    TUserFont font;
    QVERIFY(font.LoadFromData(fnt({"Sq", "8", "8", "9", "65", "65", "8", "FF818181818181FF"}),
                              u"sq"_s));
    LedMatrix m;
    m.SetLEDCountX(30);
    m.SetLEDCountY(12);
    // Every LED starts as kMarker, so pixels outside the glyph cells can be told apart from pixels
    // written as off.
    fill(m, kMarker);
    // Drawing starts at (2, 1). With pitch 9 the second A starts at x = 11, which leaves x = 10
    // untouched.
    m.DrawGlyphText(2, 1, font, u"AA"_s);

    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 30; ++x) {
            quint32 expected = kMarker;
            for (int cell : {2, 11}) { // pitch 9: one untouched column between the cells
                // Each cell covers 8 columns and rows 1..8. Its border is lit, and its inside is
                // written as kOff rather than left as the marker.
                if (x >= cell && x < cell + 8 && y >= 1 && y < 9) {
                    const bool border = x == cell || x == cell + 7 || y == 1 || y == 8;
                    expected = border ? kOn : kOff;
                }
            }
            QVERIFY2(m.contentPixel(x, y) == expected, qPrintable(u"LED %1,%2"_s.arg(x).arg(y)));
        }
    }
}

void TestUserFont::drawGlyphTextUsesOnlyFirstWidthBits()
{
    // Width 6 with 8 bytes a glyph: one byte a row, of which only the 6 high bits show.
    TUserFont font;
    QVERIFY(font.LoadFromData(fnt({"Six", "6", "8", "6", "65", "65", "8", "FFFFFFFFFFFFFFFF"}),
                              u"six"_s));
    LedMatrix m;
    m.SetLEDCountX(20);
    m.SetLEDCountY(10);
    fill(m, kMarker);
    m.DrawGlyphText(0, 0, font, u"A"_s);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 6; ++x)
            QCOMPARE(m.contentPixel(x, y), kOn);
        // Columns 6 and 7 keep the marker: the cell is only GlyphWidth = 6 columns wide, even
        // though the byte has 8 bits.
        QCOMPARE(m.contentPixel(6, y), kMarker);
        QCOMPARE(m.contentPixel(7, y), kMarker);
    }
    // Row 8, below the 8-row glyph, is untouched.
    QCOMPARE(m.contentPixel(0, 8), kMarker);

    // Wider than a row's bits (11 columns, 1 byte a row): the extra columns are unlit.
    QVERIFY(font.LoadFromData(fnt({"Wide", "11", "2", "11", "65", "65", "16", "FFFFFFFFFFFFFFFF",
                                   "FFFFFFFFFFFFFFFF"}),
                              u"wide"_s));
    m.DrawGlyphText(0, 0, font, u"A"_s);
    // Columns 0..7 come from the row's single byte; columns 8..10 have no bits and are written as
    // kOff over the earlier drawing.
    for (int x = 0; x < 11; ++x)
        QCOMPARE(m.contentPixel(x, 0), x < 8 ? kOn : kOff);
}

void TestUserFont::drawGlyphTextBlankForCharsWithoutGlyph()
{
    TUserFont font;
    QVERIFY(font.LoadFromData(fnt({"A", "8", "8", "8", "65", "65", "8", "FFFFFFFFFFFFFFFF"}),
                              u"a"_s));
    LedMatrix m;
    m.SetLEDCountX(24);
    m.SetLEDCountY(8);
    fill(m, kMarker);
    m.DrawGlyphText(0, 0, font, u"BA\u00C4"_s); // B and Ä have no glyph
    for (int y = 0; y < 8; ++y) {
        // B and Ä have no glyph, but they still take their 8-column cell and clear it, so the A
        // lands in columns 8..15.
        for (int x = 0; x < 24; ++x)
            QCOMPARE(m.contentPixel(x, y), (x >= 8 && x < 16) ? kOn : kOff);
    }

    // An empty font draws nothing lit, and never crashes.
    m.DrawGlyphText(0, 0, TUserFont(), u"AAA"_s);
}

void TestUserFont::drawGlyphTextClipsAtEveryEdge()
{
    TUserFont font;
    QVERIFY(font.LoadFromData(fnt({"Sq", "8", "8", "8", "65", "65", "8", "FF818181818181FF"}),
                              u"sq"_s));
    LedMatrix m;
    m.SetLEDCountX(10);
    m.SetLEDCountY(10);
    fill(m, kMarker);
    // Top-left cell at (-3, -2) and a second one at (5, -2) reaching past the right edge.
    m.DrawGlyphText(-3, -2, font, u"AA"_s);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            quint32 expected = kMarker;
            // The cells start at y = −2 and are 8 rows tall, so only raster rows 0..5 can receive
            // glyph pixels.
            if (y <= 5) {
                // The first cell covers x = −3..4 and the second x = 5..12. For example x = 4
                // gives cx = 7, the right border of the first cell, which is lit.
                const int cx = x < 5 ? x + 3 : x - 5; // column inside its cell
                const int cy = y + 2;
                const bool border = cx == 0 || cx == 7 || cy == 0 || cy == 7;
                expected = border ? kOn : kOff;
            }
            QVERIFY2(m.contentPixel(x, y) == expected, qPrintable(u"LED %1,%2"_s.arg(x).arg(y)));
        }
    }
    // Far outside on every side: nothing changes.
    fill(m, kMarker);
    // Besides origins far off each side, origins near INT_MAX and at INT_MIN, where adding the
    // cell offsets could overflow, must also leave every pixel marked.
    for (const QPoint p : {QPoint(-1000, 0), QPoint(1000, 0), QPoint(0, -1000), QPoint(0, 1000),
                           QPoint(INT_MAX - 4, INT_MAX - 4), QPoint(INT_MIN, INT_MIN)})
        m.DrawGlyphText(p.x(), p.y(), font, u"AAAA"_s);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            QCOMPARE(m.contentPixel(x, y), kMarker);
}

void TestUserFont::drawGlyphTextLooksUpWindows1252Bytes()
{
    // Codes 0x80..0x81 and 0xC4: the euro sign is 0x80, Ä is 0xC4.
    TUserFont font;
    QList<QByteArray> lines{"Hi", "8", "1", "8", "128", "196", "8"};
    // Codes 128..196 are 69 glyphs. All bytes are zero except the first row of glyphs 0x80 and
    // 0xC4.
    QByteArray data(69 * 8, '\0');
    data[0] = char(0x80);          // glyph 0x80: first row 10000000
    // Glyph 0xC4 starts at (0xC4 − 0x80) × 8 = 68 × 8 = 544.
    data[(0xC4 - 0x80) * 8] = 0x01; // glyph 0xC4: first row 00000001
    // The data lines are written in lower-case hex, which loadsValidFiles shows is accepted.
    for (qsizetype i = 0; i < data.size(); i += 8)
        lines << data.mid(i, 8).toHex();
    QString error;
    QVERIFY2(font.LoadFromData(fnt(lines), u"hi"_s, &error), qPrintable(error));
    LedMatrix m;
    m.SetLEDCountX(16);
    m.SetLEDCountY(1);
    m.DrawGlyphText(0, 0, font, u"\u20AC\u00C4"_s);
    // The euro sign and Ä are looked up as bytes 0x80 and 0xC4, so their cells read back as the
    // first rows 0x80 and 0x01.
    QCOMPARE(readCells(m, 0, 0, 8, 2), QByteArray("\x80\x01"));
}

void TestUserFont::writeTextCutsAndCentres_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QByteArray>("cells"); // 20 cells from column 0; '.' untouched

    // The layout has 128 / 8 = 16 columns, so the 30 characters are cut to 16.
    QTest::newRow("30 chars cut to 16")
        << 0 << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s << false << QByteArray("ABCDEFGHIJKLMNOP....");
    // From column 10 only 6 columns are left, so ABCDEF is drawn.
    QTest::newRow("cut to the columns left from col 10")
        << 10 << u"ABCDEFGHIJ"_s << false << QByteArray("..........ABCDEF....");
    // 14 free columns split 7 and 7. The free columns are drawn as space glyphs (' '), not left
    // untouched ('.').
    QTest::newRow("EG centred: 7 + 2 + 7")
        << 0 << u"EG"_s << true << QByteArray("       EG       ....");
    // 13 free columns give 6 on each side; the 16th column is not drawn at all, which is the "one
    // less on the right".
    QTest::newRow("odd free space: one less on the right")
        << 0 << u"ABC"_s << true << QByteArray("      ABC      .....");
    // From column 12 four columns are left: 3 free split 1 and 1, and column 15 is left untouched.
    QTest::newRow("centred from col 12") << 12 << u"X"_s << true << QByteArray("............ X .....");
    // A centred text that is too long is cut like a plain one, with no padding.
    QTest::newRow("too long and centred: cut")
        << 0 << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s << true << QByteArray("ABCDEFGHIJKLMNOP....");
    // Column 16 equals Columns, so nothing at all is drawn.
    QTest::newRow("no columns left") << 16 << u"ABC"_s << true << QByteArray("....................");
    QTest::newRow("beyond the columns") << 20 << u"ABC"_s << false << QByteArray("....................");
}

void TestUserFont::writeTextCutsAndCentres()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, center);
    QFETCH(QByteArray, cells);

    TUserFont font;
    QString error;
    QVERIFY2(font.LoadFromData(codedFont(8, 8, 8, 32, 127), u"coded"_s, &error), qPrintable(error));
    // A 128×64 layout with an 8×8 font gives 128 / 8 = 16 columns and 64 / 8 = 8 rows.
    TDisplay layout(u"VFD1"_s, 128, 64, &font);
    QCOMPARE(layout.Columns, 16);
    QCOMPARE(layout.Rows, 8);
    LedMatrix m; // wider than the layout, so a missing cut would show
    m.SetLEDCountX(160);
    m.SetLEDCountY(64);
    fill(m, kMarker);
    layout.Matrix = &m;
    // Text row 2 of 8-pixel cells is pixel row 16, where readCells looks.
    layout.WriteText(col, 2, text, center, 0);
    // Twenty cells are read although the layout has only 16; cells 16..19 must stay '.'.
    QCOMPARE(readCells(m, 0, 16, 8, 20), cells);
    // Rows 0..15 and 24.. are untouched.
    QCOMPARE(m.contentPixel(0, 15), kMarker);
    QCOMPARE(m.contentPixel(0, 24), kMarker);
}

void TestUserFont::writeTextUprightSplitsIntoTwoLines()
{
    TUserFont font;
    QVERIFY(font.LoadFromData(codedFont(8, 8, 8, 32, 127), u"coded"_s));
    // 168 / 8 = 21 columns.
    TDisplay layout(u"Wide"_s, 168, 64, &font); // 21 columns
    QCOMPARE(layout.Columns, 21);
    layout.SetVertical();
    QCOMPARE(layout.Columns, 21); // not recomputed
    LedMatrix m;
    m.SetLEDCountX(200);
    m.SetLEDCountY(200);

    struct Case { int row, shift; };
    // Upright, each text row takes two 8-pixel lines starting at y = (2 × row − shift) × 8, e.g.
    // row 3 with shift 1 gives 40.
    for (const Case c : {Case{1, 0}, Case{3, 1}}) {
        fill(m, kMarker);
        layout.Matrix = &m;
        layout.WriteText(0, c.row, u"ABCDEFGHIJKLMNOPQRSTU"_s, true, c.shift);
        const int y = (2 * c.row - c.shift) * 8;
        // Both cases fit a line width of (Columns − col + 1) / 2: 11 from column 0, and 9 from
        // column 4 below. The 21 letters therefore split as 11 and 10, and the second line is
        // padded with a space.
        QCOMPARE(readCells(m, 0, y, 8, 12), QByteArray("ABCDEFGHIJK."));
        QCOMPARE(readCells(m, 0, y + 8, 8, 12), QByteArray("LMNOPQRSTU ."));
        // The pixel rows just above and just below the two lines are untouched.
        QCOMPARE(m.contentPixel(0, y - 1), kMarker);
        QCOMPARE(m.contentPixel(0, y + 16), kMarker);
    }

    // A short text is padded with spaces on both lines; from column 4 the half width is 9.
    fill(m, kMarker);
    layout.WriteText(4, 1, u"AB"_s, false, 0);
    // readCells starts at x = 32, which is column 4 × 8.
    QCOMPARE(readCells(m, 32, 16, 8, 10), QByteArray("AB       ."));
    QCOMPARE(readCells(m, 32, 24, 8, 10), QByteArray("         ."));
}

void TestUserFont::writeTextWithoutFontDrawsNothing()
{
    LedMatrix m;
    m.SetLEDCountX(128);
    m.SetLEDCountY(64);
    fill(m, kMarker);
    // With no font, Rows and Columns are 0 and WriteText draws nothing.
    TDisplay noFont(u"VFD1"_s, 128, 64, nullptr);
    QCOMPARE(noFont.Rows, 0);
    QCOMPARE(noFont.Columns, 0);
    noFont.Matrix = &m;
    noFont.WriteText(0, 0, u"EG"_s, true, 0);
    const TUserFont empty;
    // A font object that holds no glyphs draws nothing either.
    TDisplay emptyFont(u"VFD1"_s, 128, 64, &empty);
    emptyFont.Matrix = &m;
    emptyFont.WriteText(0, 0, u"EG"_s, true, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            QCOMPARE(m.contentPixel(x, y), kMarker);
}

void TestUserFont::shippedFonts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("inkTop"); // first row glyphs may use
    QTest::addColumn<int>("inkBottom"); // last row glyphs may use

    // terminal1 is 6×8 with one byte per row; terminal2 is 11×16 with 32 bytes, that is two bytes
    // per row for 16 rows.
    QTest::newRow("terminal1") << u"terminal1.fnt"_s << 6 << 8 << 8 << 0 << 6;
    QTest::newRow("terminal2") << u"terminal2.fnt"_s << 11 << 16 << 32 << 1 << 14;
}

void TestUserFont::shippedFonts()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bytes);
    QFETCH(int, inkTop);
    QFETCH(int, inkBottom);

    TUserFont font;
    QString error;
    // ORV_BIN_DIR is a macro from the build that names the folder holding the shipped .fnt files.
    QVERIFY2(font.LoadFromFile(QStringLiteral(ORV_BIN_DIR) + u'/' + file, &error), qPrintable(error));
    QCOMPARE(font.GlyphWidth, width);
    QCOMPARE(font.GlyphHeight, height);
    // Pitch equals the width, so cells sit edge to edge; this is why the last column has to stay
    // dark below.
    QCOMPARE(font.Pitch, width);
    QCOMPARE(font.BytesPerGlyph, bytes);
    QCOMPARE(int(font.FirstChar), 32);
    QCOMPARE(int(font.LastChar), 255);
    // Codes 32..255 are 224 glyphs.
    QCOMPARE(font.GlyphData.size(), 224 * bytes);
    QVERIFY(font.FontName.size() <= 15);

    // Draw every glyph alone and look at its ink: the last column (and the rows outside
    // the ink band) stay dark so neighbouring characters never touch; every printable
    // ASCII character, the umlauts, sharp s and degree sign have ink.
    LedMatrix m;
    // The matrix is exactly one cell. Every draw writes every pixel of the cell, lit or off, so
    // nothing needs clearing between codes.
    m.SetLEDCountX(width);
    m.SetLEDCountY(height);
    const QString mustDraw = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                             u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\u00C4\u00D6\u00DC\u00E4\u00F6"
                             u"\u00FC\u00DF\u00B0\u20AC"_s;
    for (int code = 32; code <= 255; ++code) {
        // Each byte is turned into the character that DrawGlyphText maps back to the same byte.
        const QChar uc = Win1252::toUnicode(uchar(code));
        m.DrawGlyphText(0, 0, font, QString(uc));
        int ink = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (m.contentPixel(x, y) != kOn)
                    continue;
                ++ink;
                QVERIFY2(x < width - 1 && y >= inkTop && y <= inkBottom,
                         qPrintable(u"code %1 lights LED %2,%3"_s.arg(code).arg(x).arg(y)));
            }
        }
        // Only the characters in mustDraw must have ink; other codes may be blank.
        if (mustDraw.contains(uc))
            QVERIFY2(ink > 0, qPrintable(u"code %1 has no ink"_s.arg(code)));
        // The space must have no ink at all.
        if (code == 32)
            QCOMPARE(ink, 0);
    }
}

void TestUserFont::shippedFontsMatchTheirGenerator()
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty())
        QSKIP("python3 not available");
    const QString generator =
        QDir(QStringLiteral(ORV_SOURCE_DIR)).absoluteFilePath(u"tools/fntgen/fntgen.py"_s);
    QVERIFY(QFile::exists(generator));
    QProcess p;
    p.start(python, {generator, u"--check"_s, QStringLiteral(ORV_BIN_DIR)});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             p.readAllStandardError().constData());
}

QTEST_GUILESS_MAIN(TestUserFont)
#include "test_userfont.moc"
