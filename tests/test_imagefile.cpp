// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/bitmapeditor.h"
#include "bitmapedit/bitmapsources.h"
#include "bitmapedit/dither.h"
#include "bitmapedit/imagefile.h"
#include "bitmapedit/symbolfonts.h"
#include "display/display.h"
#include "display/regionedit.h"
#include "ledmatrix/ledmatrix.h"
#include "text/fontspec.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kImages = QStringLiteral(ORV_TEST_DATA "/images/");

quint32 px(const QImage &img, int x, int y)
{
    return reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
}

/// A "photograph": every pixel another colour, so a wrong offset shows.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 13) % 256));
    return img;
}

/// The first and last rows and columns with a lit pixel (-1 when none).
QRect inkBox(const QImage &img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (px(img, x, y) & 0x00FFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

struct Editor
{
    TDisplay layout;
    LedMatrix matrix;
    BitmapEditor ed;
    Editor(int w, int h) : layout(u"STABITMAP"_s, w, h)
    {
        layout.Matrix = &matrix;
        layout.AddRect(u"STABMP"_s, u"Logo-Bitmap"_s, TRect(0, 0, w - 1, h - 1), true);
        layout.ApplySize();
        ed.Open(&layout, u"STABMP"_s);
    }
    QImage shown() const
    {
        QImage img;
        matrix.GetBitmap(TRect(0, 0, matrix.LEDCountX() - 1, matrix.LEDCountY() - 1), img);
        return img;
    }
};

} // namespace

class TestImageFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryFormat_data();
    void readsEveryFormat();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void contentBeforeExtension();
    void transparentLogo();
    void photoCutAndStretched();
    void smallImageEnlarged();
    void rectangleOutsideImportsNothing();
    void colourWithoutReductionIsUnknown();
    void importIsOneStepAndUndoable();
    void symbolGridHas223Codes();
    void symbolCmapDetected();
    void symbolFontsListed();
    void exclamationCentredIn40x40();
    void twoTextLines();
};

void TestImageFile::readsEveryFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("png") << u"bars.png"_s << QByteArray("png") << 0;
    QTest::newRow("png 16-bit") << u"bars16.png"_s << QByteArray("png") << 0;
    QTest::newRow("jpeg") << u"bars.jpg"_s << QByteArray("jpeg") << 40;
    QTest::newRow("gif") << u"bars.gif"_s << QByteArray("gif") << 0;
    QTest::newRow("bmp") << u"bars.bmp"_s << QByteArray("bmp") << 0;
    QTest::newRow("bmp RLE8 (.rle)") << u"bars.rle"_s << QByteArray("bmp") << 0;
    QTest::newRow("tiff") << u"bars.tif"_s << QByteArray("tiff") << 0;
    QTest::newRow("tiff LZW") << u"bars-lzw.tif"_s << QByteArray("tiff") << 0;
    QTest::newRow("tga") << u"bars.tga"_s << QByteArray("tga") << 0;
    QTest::newRow("pcx 24-bit") << u"bars.pcx"_s << QByteArray("pcx") << 0;
    QTest::newRow("pcx palette") << u"bars-palette.pcx"_s << QByteArray("pcx") << 0;
    QTest::newRow("psd RLE") << u"bars.psd"_s << QByteArray("psd") << 0;
    QTest::newRow("psd raw") << u"bars-raw.psd"_s << QByteArray("psd") << 0;
}

void TestImageFile::readsEveryFormat()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(int, tolerance);
    const ImageReadResult r = ImageFile::Read(kImages + file);
    QVERIFY2(r.ok(), qPrintable(r.Error));
    QCOMPARE(r.Format, format);
    QCOMPARE(r.Image->size(), QSize(6, 4));
    QCOMPARE(r.Image->format(), QImage::Format_RGB32);
    const QRgb bars[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                         qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const QRgb got = r.Image->pixel(x, y);
            const QRgb want = bars[x];
            const int diff = qMax(qAbs(qRed(got) - qRed(want)),
                                  qMax(qAbs(qGreen(got) - qGreen(want)), qAbs(qBlue(got) - qBlue(want))));
            QVERIFY2(diff <= tolerance, qPrintable(u"(%1,%2) %3"_s.arg(x).arg(y).arg(got, 8, 16)));
        }
    // The same bytes from memory read alike.
    QFile f(kImages + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const ImageReadResult m = ImageFile::ReadBytes(f.readAll(), file);
    QVERIFY(m.ok());
    QCOMPARE(*m.Image, *r.Image);
}

void TestImageFile::refusesBadFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a picture") << u"not-a-picture.png"_s << u"cannot be read as PNG"_s;
    QTest::newRow("truncated") << u"truncated.png"_s << u"cannot be read as PNG"_s;
    QTest::newRow("20000 x 20000") << u"huge.png"_s << u"too large (20000 x 20000"_s;
    QTest::newRow("missing") << u"no-such-file.png"_s << u"No such file"_s;
    QTest::newRow("unknown bytes, no extension") << u"make_images.sh"_s << u"not a picture"_s;
}

void TestImageFile::refusesBadFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const ImageReadResult r = ImageFile::Read(kImages + file);
    QVERIFY(!r.ok());
    QVERIFY2(r.Error.startsWith(kImages + file + u": "_s), qPrintable(r.Error));
    QVERIFY2(r.Error.contains(reason), qPrintable(r.Error));
}

void TestImageFile::contentBeforeExtension()
{
    // A PNG named .pcx and an RLE bitmap named .rle go to the readers of their bytes.
    QFile f(kImages + u"bars.png"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const ImageReadResult r = ImageFile::ReadBytes(f.readAll(), u"logo.pcx"_s);
    QVERIFY(r.ok());
    QCOMPARE(r.Format, QByteArray("png"));
    QCOMPARE(ImageFile::DetectFormat(QByteArray("BM\x00\x00", 4), u"rle"_s), QByteArray("bmp"));
    QCOMPARE(ImageFile::DetectFormat(QByteArray(), u"rle"_s), QByteArray("bmp"));
    QCOMPARE(ImageFile::DetectFormat(QByteArray("xyz"), u"tga"_s), QByteArray("tga"));
    QCOMPARE(ImageFile::DetectFormat(QByteArray("xyz"), u"txt"_s), QByteArray());
    // Sizes in a PCX or PSD header are checked before anything is allocated.
    QByteArray pcx(128, '\0');
    pcx[0] = 0x0A;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx[8] = char(0xFF);
    pcx[9] = char(0xFF);
    pcx[10] = char(0xFF);
    pcx[11] = char(0xFF);
    pcx[65] = 3;
    pcx[66] = char(0xFF);
    pcx[67] = char(0xFF);
    const ImageReadResult big = ImageFile::ReadBytes(pcx, u"big.pcx"_s);
    QVERIFY(!big.ok());
    QVERIFY2(big.Error.contains(u"too large (65536 x 65536"_s), qPrintable(big.Error));
}

void TestImageFile::transparentLogo()
{
    // The logo's ground is transparent white: it becomes black (off), the disc white.
    const ImageReadResult r = ImageFile::Read(kImages + u"logo-transparent.png"_s);
    QVERIFY2(r.ok(), qPrintable(r.Error));
    QCOMPARE(r.Image->pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(r.Image->pixel(3, 3), qRgb(255, 255, 255));
    const QImage mono = Dither::Reduce(*r.Image, Dither::Mode::FloydSteinberg);
    QCOMPARE(inkBox(mono), QRect(2, 2, 4, 4));
}

void TestImageFile::photoCutAndStretched()
{
    const QImage p = photo(320, 240);
    const QSize target(128, 64);
    QRectF rect = BitmapSources::InitialImportRect(p.size(), target);
    QCOMPARE(rect, QRectF(0, 0, 128, 64));
    rect.translate(100.4, 50.6); // rounded to (100, 51)
    const QImage cut = BitmapSources::CutOrStretch(p, rect, target, false);
    QCOMPARE(cut.size(), target);
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 128; x += 7)
            QCOMPARE(px(cut, x, y), p.pixel(100 + x, 51 + y) & 0x00FFFFFFu);
    const QImage squeezed = BitmapSources::CutOrStretch(p, rect, target, true);
    QCOMPARE(squeezed.size(), target);
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 128; x += 7)
            QCOMPARE(px(squeezed, x, y), p.pixel(x * 320 / 128, y * 240 / 64) & 0x00FFFFFFu);
    QCOMPARE(px(squeezed, 127, 63), p.pixel(317, 236) & 0x00FFFFFFu);
}

void TestImageFile::smallImageEnlarged()
{
    const QImage p = photo(60, 30);
    const QSize target(128, 64);
    const QRectF rect = BitmapSources::InitialImportRect(p.size(), target);
    QCOMPARE(rect, QRectF(0, 0, 60, 30));
    const QImage big = BitmapSources::CutOrStretch(p, rect, target, false);
    QCOMPARE(big.size(), target);
    QCOMPARE(px(big, 0, 0), p.pixel(0, 0) & 0x00FFFFFFu);
    QCOMPARE(px(big, 127, 63), p.pixel(59, 29) & 0x00FFFFFFu);
    QCOMPARE(px(big, 64, 32), p.pixel(30, 15) & 0x00FFFFFFu);
}

void TestImageFile::rectangleOutsideImportsNothing()
{
    const QImage p = photo(320, 240);
    QVERIFY(BitmapSources::CutOrStretch(p, QRectF(-1, 0, 128, 64), QSize(128, 64), false).isNull());
    QVERIFY(BitmapSources::CutOrStretch(p, QRectF(200, 0, 128, 64), QSize(128, 64), false).isNull());
    QVERIFY(!BitmapSources::CutOrStretch(p, QRectF(192, 176, 128, 64), QSize(128, 64), false).isNull());
}

void TestImageFile::colourWithoutReductionIsUnknown()
{
    Editor e(128, 64);
    const QImage p = photo(320, 240);
    e.ed.ImportPicture(BitmapSources::CutOrStretch(p, QRectF(0, 0, 128, 64), QSize(128, 64), false));
    const QImage shown = e.shown();
    int unknown = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            unknown += px(shown, x, y) != 0 && px(shown, x, y) != 0x00FFFFFFu;
    QVERIFY2(unknown > 128 * 64 * 9 / 10, qPrintable(QString::number(unknown)));
    // Reduced first, every LED is on or off.
    e.ed.ImportPicture(BitmapSources::CutOrStretch(Dither::Reduce(p, Dither::Mode::Stucki), QRectF(0, 0, 128, 64),
                                                   QSize(128, 64), false));
    const QImage mono = e.shown();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            QVERIFY(px(mono, x, y) == 0 || px(mono, x, y) == 0x00FFFFFFu);
    QCOMPARE(e.ed.BGBitmap(), mono);
}

void TestImageFile::importIsOneStepAndUndoable()
{
    Editor e(16, 8);
    const QImage before = e.shown();
    QImage grey(64, 64, QImage::Format_RGB32);
    grey.fill(qRgb(127, 127, 127));
    const QImage p = Dither::Reduce(grey, Dither::Mode::Burkes);
    // A drag: several imports in a row are one step.
    for (int dx = 0; dx < 5; ++dx)
        e.ed.ImportPicture(BitmapSources::CutOrStretch(p, QRectF(dx, 0, 16, 8), QSize(16, 8), false));
    QCOMPARE(e.ed.UndoStack().count(), 1);
    QCOMPARE(e.shown(), BitmapSources::CutOrStretch(p, QRectF(4, 0, 16, 8), QSize(16, 8), false));
    e.ed.UndoStack().undo();
    QCOMPARE(e.shown(), before);
}

void TestImageFile::symbolGridHas223Codes()
{
    int cells = 0;
    for (int code = BitmapSources::FirstGridCode; code <= BitmapSources::LastGridCode; ++code)
        ++cells;
    QCOMPARE(cells, 223);
    QCOMPARE((cells + BitmapSources::GridColumns - 1) / BitmapSources::GridColumns, 28);
    QCOMPARE(BitmapSources::GridChar(33, true), QChar(0xF021));
    QCOMPARE(BitmapSources::GridChar(33, false), QChar(u'!'));
    QCOMPARE(BitmapSources::GridChar(0x80, false), QChar(0x20AC)); // the euro sign of Windows-1252
    QCOMPARE(BitmapSources::GridChar(0xFF, true), QChar(0xF0FF));
}

void TestImageFile::symbolCmapDetected()
{
    // A minimal table directory with a cmap of (1, 0) and (3, 0) records; then without.
    QByteArray f(12, '\0');
    f[5] = 1;
    f += QByteArray("cmap\0\0\0\0\0\0\0\x1c\0\0\0\0", 16);
    f += QByteArray("\0\0\0\x02\0\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0", 20);
    QVERIFY(BitmapSources::HasSymbolCmap(f));
    QByteArray unicode = f;
    unicode[28 + 4 + 8 + 3] = 1; // (3, 1)
    QVERIFY(!BitmapSources::HasSymbolCmap(unicode));
    // Cut short anywhere: no, and no read past the end.
    for (int n = 0; n < f.size(); ++n)
        QVERIFY(!BitmapSources::HasSymbolCmap(f.left(n)));
    QByteArray lying = f;
    lying[4] = char(0xFF); // 65280 tables
    QVERIFY(!BitmapSources::HasSymbolCmap(lying));
}

void TestImageFile::symbolFontsListed()
{
    const QList<SymbolFonts::Entry> fonts = SymbolFonts::List();
    bool openSymbol = false;
    for (const SymbolFonts::Entry &e : fonts) {
        QVERIFY(!e.Name.startsWith(u"WST_"_s, Qt::CaseInsensitive));
        QVERIFY(!e.Name.isEmpty());
        QVERIFY(e.Name != u"DejaVu Sans"_s);
        openSymbol = openSymbol || e.Family == u"OpenSymbol"_s;
    }
    if (!openSymbol)
        QSKIP("OpenSymbol (fonts-opensymbol) is not installed");
}

void TestImageFile::exclamationCentredIn40x40()
{
    Editor e(40, 40);
    FontSpec font;
    font.Name = u"DejaVu Sans"_s;
    font.Size = 20;
    e.ed.DrawSymbolChar(BitmapSources::GridChar(33, false), font);
    const QImage shown = e.shown();
    const QRect ink = inkBox(shown);
    QVERIFY(!ink.isEmpty());
    // The largest size that fits: the tall mark fills the height but for a row or two,
    // and sits in the middle both ways.
    QVERIFY2(ink.height() >= 36, qPrintable(QString::number(ink.height())));
    QVERIFY2(qAbs(ink.left() - (39 - ink.right())) <= 1, qPrintable(u"%1..%2"_s.arg(ink.left()).arg(ink.right())));
    QVERIFY2(qAbs(ink.top() - (39 - ink.bottom())) <= 1, qPrintable(u"%1..%2"_s.arg(ink.top()).arg(ink.bottom())));
    QCOMPARE(e.ed.BGBitmap(), shown); // without a selection the work raster is the background
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            QVERIFY(px(shown, x, y) == 0 || px(shown, x, y) == 0x00FFFFFFu);
}

void TestImageFile::twoTextLines()
{
    FontSpec font;
    font.Name = u"DejaVu Sans"_s;
    font.Size = 12;
    const QSize target(64, 48);
    const QImage both = BitmapSources::DrawTextLines(target, font, {u"AB"_s, u"CD"_s}, 3);
    const QImage first = BitmapSources::DrawTextLines(target, font, {u"AB"_s}, 3);
    const QImage second = BitmapSources::DrawTextLines(target, font, {u"CD"_s}, 3);
    QFont qfont;
    QVERIFY(TextRaster::toQFont(font, qfont));
    const int lineHeight = QFontMetrics(qfont).height();
    QVERIFY(lineHeight > 10);
    // Line 2 is "CD" alone moved down by the first line's height plus 3.
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const int sy = y - lineHeight - 3;
            const quint32 want
                = px(first, x, y) | (sy >= 0 ? px(second, x, sy) : 0u);
            QCOMPARE(px(both, x, y), want);
            QVERIFY(want == 0 || want == 0x00FFFFFFu);
        }
    QVERIFY(inkBox(both).bottom() > lineHeight + 3);
    // Negative spacing pulls the line up; text beyond the raster is cut.
    const QImage tight = BitmapSources::DrawTextLines(QSize(8, 8), font, {u"AB"_s, u"CD"_s}, -300);
    QCOMPARE(tight.size(), QSize(8, 8));
}

QTEST_MAIN(TestImageFile)
#include "test_imagefile.moc"
