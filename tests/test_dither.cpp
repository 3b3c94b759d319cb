// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/dither.h"

#include <QGuiApplication>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Rgb = std::array<int, 3>;

// Builds an opaque RGB32 image from rows of (r, g, b) triples indexed [y][x]. The width comes from
// the first row, so rows must be non-empty and every row at least as long as the first.
QImage picture(const std::vector<std::vector<Rgb>> &rows)
{
    QImage img(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Rgb &c = rows[size_t(y)][size_t(x)];
            img.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    return img;
}

// Turns each grey level v into the triple (v, v, v), so kernels can be checked on single-channel
// values.
QImage greys(const std::vector<std::vector<int>> &rows)
{
    std::vector<std::vector<Rgb>> c;
    for (const auto &r : rows) {
        c.emplace_back();
        for (int v : r)
            c.back().push_back({v, v, v});
    }
    return picture(c);
}

/// The reduced picture as rows of '1' (lit, exactly 0x00FFFFFF) and '0' (exactly 0);
/// any other value shows as '?'.
QStringList bits(const QImage &img)
{
    // Each output pixel is compared as a whole 32-bit word, alpha included. Lit must have alpha 0
    // (0x00FFFFFF), so an opaque white 0xFFFFFFFF would show as '?'.
    QStringList out;
    for (int y = 0; y < img.height(); ++y) {
        QString row;
        // Reading the scan line as quint32 needs a 32-bit pixel format; the reduced image is
        // ARGB32, as nearestThreshold checks.
        const auto *line = reinterpret_cast<const quint32 *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row += line[x] == 0x00FFFFFFu ? u'1' : line[x] == 0 ? u'0' : u'?';
        out << row;
    }
    return out;
}

/// A 6 x 4 grey picture on which every diffusion kernel gives another pattern.
QImage sixKernelGreys()
{
    // The values sit close to the mid threshold, so small differences in how each kernel spreads
    // error flip pixels.
    return greys({{128, 140, 128, 110, 110, 90},
                  {200, 90, 170, 200, 90, 60},
                  {140, 110, 140, 128, 110, 170},
                  {128, 110, 140, 60, 60, 140}});
}

/// A colour picture: the error of each channel travels on its own.
QImage colours()
{
    return picture({{{200, 30, 90}, {20, 220, 40}, {90, 90, 250}, {255, 0, 0}, {0, 128, 255}, {130, 130, 10}},
                    {{60, 60, 200}, {250, 250, 0}, {10, 10, 10}, {128, 200, 30}, {70, 0, 140}, {200, 200, 200}},
                    {{0, 255, 0}, {120, 40, 40}, {230, 120, 60}, {30, 90, 160}, {160, 60, 240}, {40, 40, 40}},
                    {{90, 180, 30}, {255, 128, 0}, {5, 5, 120}, {200, 100, 100}, {100, 200, 100}, {10, 60, 10}}});
}

} // namespace

class TestDither : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void nearestThreshold_data();
    void nearestThreshold();
    void goldens_data();
    void goldens();
    void midGreyIsHalfOn();
    void transparentIsOff();
    void sixteenBitIsReducedToEight();
};

// The mode numbers are the enum values in order, from Nearest = 0 to Burkes = 6, and -1 stands for
// no mode. The mixed letter case in the names shows that lookup ignores case.
void TestDither::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("Nearest") << u"Nearest"_s << 0;
    QTest::newRow("floydsteinberg") << u"floydsteinberg"_s << 1;
    QTest::newRow("STUCKI") << u"STUCKI"_s << 2;
    QTest::newRow("Sierra") << u"Sierra"_s << 3;
    QTest::newRow("jajuni") << u"jajuni"_s << 4;
    QTest::newRow("stevearche") << u"stevearche"_s << 5;
    QTest::newRow("Burkes") << u"Burkes"_s << 6;
    QTest::newRow("unknown") << u"Atkinson"_s << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestDither::names()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    // FromName gives an empty result for an unknown or empty name; -1 stands in for that so one
    // int column covers both cases.
    const auto m = Dither::FromName(name);
    QCOMPARE(m ? int(*m) : -1, mode);
    if (m)
        QCOMPARE(Dither::Name(*m).toLower(), name.toLower());
    // Names() has seven entries whatever the row, one per mode from 0 to 6.
    QCOMPARE(Dither::Names().size(), 7);
}

void TestDither::nearestThreshold_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("white");
    // 77 + 150 + 29 = 256: grey 128 gives 32768 > 32512, grey 127 gives 32512.
    QTest::newRow("grey 128") << 128 << 128 << 128 << true;
    QTest::newRow("grey 127") << 127 << 127 << 127 << false;
    QTest::newRow("pure green 217") << 0 << 217 << 0 << true;  // 32550
    QTest::newRow("pure green 216") << 0 << 216 << 0 << false; // 32400
    // Blue weighs only 29: 255 x 29 = 7395, far below the 32512 limit.
    QTest::newRow("pure blue") << 0 << 0 << 255 << false;
    // Yellow is 255 x (77 + 150) = 57885, well above the limit.
    QTest::newRow("yellow") << 255 << 255 << 0 << true;
}

void TestDither::nearestThreshold()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(bool, white);
    // Two equal pixels in one row: Nearest diffuses no error, so both must get the same bit.
    const QImage out = Dither::Reduce(picture({{{r, g, b}, {r, g, b}}}), Dither::Mode::Nearest);
    QCOMPARE(bits(out), QStringList{white ? u"11"_s : u"00"_s});
    // The output is ARGB32 even though the input was RGB32.
    QCOMPARE(out.format(), QImage::Format_ARGB32);
}

void TestDither::goldens_data()
{
    QTest::addColumn<QImage>("in");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");

    // Worked by hand, 2 x 2 of grey 100, Floyd-Steinberg:
    // (0,0) 100 black, error 100: (1,0) +700, (0,1) +500, (1,1) +100.
    // (1,0) 100 + (700 + 8) / 16 = 144, white, error -111: (0,1) +3 x -111, (1,1) +5 x -111.
    // Row 1 runs right to left: (1,1) 100 + (-455 + 8) / 16 = 100 - 27 = 73 black, error 73
    // to its left neighbour (mirrored 7): (0,1) receives 500 - 333 + 511 = 678,
    // 100 + 686 / 16 = 142, white.
    QTest::newRow("FS 2x2 grey 100") << greys({{100, 100}, {100, 100}}) << 1 << QStringList{u"01"_s, u"10"_s};
    // Truncation toward zero: 253 is white with error -2; 128 receives 7 x -2 = -14,
    // (-14 + 8) / 16 = 0 (not -1), so it stays 128 and white.
    QTest::newRow("FS truncates negative toward zero") << greys({{253, 128}}) << 1 << QStringList{u"11"_s};
    // Errors leaving the picture are dropped: a one-pixel picture is its own value.
    QTest::newRow("FS single pixel") << greys({{127}}) << 1 << QStringList{u"0"_s};

    const QImage g = sixKernelGreys();
    // Nearest is a plain threshold: row 0 (128, 140, 128, 110, 110, 90) gives 1 1 1 0 0 0, since
    // only values of 128 and above are lit.
    QTest::newRow("grey Nearest") << g << 0 << QStringList{u"111000"_s, u"101100"_s, u"101101"_s, u"101001"_s};
    QTest::newRow("grey FloydSteinberg") << g << 1 << QStringList{u"101010"_s, u"101100"_s, u"010101"_s, u"101001"_s};
    QTest::newRow("grey Stucki") << g << 2 << QStringList{u"101000"_s, u"101110"_s, u"010101"_s, u"101001"_s};
    QTest::newRow("grey Sierra") << g << 3 << QStringList{u"101000"_s, u"101110"_s, u"100101"_s, u"101001"_s};
    QTest::newRow("grey JaJuNI") << g << 4 << QStringList{u"101000"_s, u"101110"_s, u"001001"_s, u"011001"_s};
    QTest::newRow("grey SteveArche") << g << 5 << QStringList{u"110000"_s, u"101100"_s, u"101111"_s, u"001001"_s};
    QTest::newRow("grey Burkes") << g << 6 << QStringList{u"101001"_s, u"101100"_s, u"101011"_s, u"001000"_s};

    // The colour picture has no Nearest row; it checks that each channel's error is diffused on
    // its own.
    const QImage c = colours();
    QTest::newRow("colour FloydSteinberg") << c << 1 << QStringList{u"010010"_s, u"010101"_s, u"101000"_s, u"010110"_s};
    QTest::newRow("colour Stucki") << c << 2 << QStringList{u"010001"_s, u"010101"_s, u"101010"_s, u"010010"_s};
    QTest::newRow("colour Sierra") << c << 3 << QStringList{u"010001"_s, u"010101"_s, u"101000"_s, u"010110"_s};
    QTest::newRow("colour JaJuNI") << c << 4 << QStringList{u"010001"_s, u"010101"_s, u"101000"_s, u"010110"_s};
    QTest::newRow("colour SteveArche") << c << 5 << QStringList{u"010000"_s, u"010101"_s, u"101000"_s, u"110110"_s};
    QTest::newRow("colour Burkes") << c << 6 << QStringList{u"010010"_s, u"010101"_s, u"101000"_s, u"010110"_s};
}

void TestDither::goldens()
{
    QFETCH(QImage, in);
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    // The int column is cast back to the enum, so the numbers in the rows must match the enum
    // order checked in names.
    QCOMPARE(bits(Dither::Reduce(in, Dither::Mode(mode))), expected);
}

// Grey 127 is just below the threshold. Nearest leaves every pixel off, while Floyd-Steinberg has
// to spread the error so that about half turn on.
void TestDither::midGreyIsHalfOn()
{
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(qRgb(127, 127, 127));
    const QImage out = Dither::Reduce(img, Dither::Mode::FloydSteinberg);
    int on = 0;
    int sameAsRight = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Bit 0 is the low bit of blue: 1 for the lit value 0x00FFFFFF and 0 for black.
            on += out.pixel(x, y) & 1;
            if (x < 63 && (out.pixel(x, y) & 1) == (out.pixel(x + 1, y) & 1))
                ++sameAsRight;
        }
    // Half on, and mostly alternating like a checkerboard (Nearest would be all off).
    QVERIFY2(on > 64 * 64 * 45 / 100 && on < 64 * 64 * 55 / 100, qPrintable(QString::number(on)));
    // 64 x 63 / 5 = 806 of the 4032 horizontal neighbour pairs: fewer than a fifth may match.
    QVERIFY2(sameAsRight < 64 * 63 / 5, qPrintable(QString::number(sameAsRight)));
    // Joining the rows and counting '1' gives the number of lit pixels for the whole picture.
    QCOMPARE(bits(Dither::Reduce(img, Dither::Mode::Nearest)).join(QString()).count(u'1'), 0);
}

void TestDither::transparentIsOff()
{
    // A transparent pixel is laid over black whatever colour it hides; half transparent
    // white is grey 128 (lit by the threshold), a quarter is not.
    QImage img(4, 1, QImage::Format_ARGB32);
    // Fully transparent white must come out black, because the hidden colour is ignored.
    img.setPixel(0, 0, qRgba(255, 255, 255, 0));
    img.setPixel(1, 0, qRgba(255, 255, 255, 255));
    // Alpha 129 is just over half, so white over black lands at the threshold and lights; alpha 64
    // stays dark.
    img.setPixel(2, 0, qRgba(255, 255, 255, 129));
    img.setPixel(3, 0, qRgba(255, 255, 255, 64));
    QCOMPARE(bits(Dither::Reduce(img, Dither::Mode::Nearest)), QStringList{u"0110"_s});
    // ToOpaque8 gives RGB32 with alpha already laid over black. The second pair of checks shows
    // that opaque pixels keep their colour.
    const QImage opaque = Dither::ToOpaque8(img);
    QCOMPARE(opaque.format(), QImage::Format_RGB32);
    QCOMPARE(opaque.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(opaque.pixel(1, 0), qRgb(255, 255, 255));
}

void TestDither::sixteenBitIsReducedToEight()
{
    // 16-bit channels: 0x8000 is expected to become 128 and 0x7F00 to become 127, one on each side
    // of the threshold. That gives "10" under Nearest.
    QImage img(2, 1, QImage::Format_RGBX64);
    img.setPixelColor(0, 0, QColor::fromRgba64(0x8000, 0x8000, 0x8000));
    img.setPixelColor(1, 0, QColor::fromRgba64(0x7F00, 0x7F00, 0x7F00));
    const QImage opaque = Dither::ToOpaque8(img);
    QCOMPARE(opaque.pixel(0, 0), qRgb(128, 128, 128));
    QCOMPARE(opaque.pixel(1, 0), qRgb(127, 127, 127));
    QCOMPARE(bits(Dither::Reduce(img, Dither::Mode::Nearest)), QStringList{u"10"_s});
}

QTEST_MAIN(TestDither)
#include "test_dither.moc"
