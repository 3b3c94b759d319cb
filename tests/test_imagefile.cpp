// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/bitmapeditor.h"
#include "bitmapedit/bitmapsources.h"
#include "bitmapedit/dither.h"
#include "bitmapedit/imagefile.h"
#include "bitmapedit/pngwrite.h"
#include "bitmapedit/symbolfonts.h"
#include "display/display.h"
#include "display/regionedit.h"
#include "ledmatrix/ledmatrix.h"
#include "text/fontspec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Ends in a slash so file names can simply be appended.
const QString kImages = QStringLiteral(ORV_TEST_DATA "/images/");

// Reads the raw 32-bit word, so it assumes a 32-bit format; RGB32 stores 0xFFRRGGBB, which is why
// callers mask with 0x00FFFFFF.
quint32 px(const QImage &img, int x, int y)
{
    return reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
}

/// A "photograph": every pixel another colour, so a wrong offset shows.
QImage photo(int w, int h)
{
    // Red follows x, green follows y and blue (7x + 13y) % 256, e.g. (2, 1) gives (2, 1, 27).
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 13) % 256));
    return img;
}

/// The first and last rows and columns with a lit pixel (-1 when none).
QRect inkBox(const QImage &img)
{
    // Unions a 1 x 1 rectangle for every pixel with any non-zero colour; with no lit pixel the box
    // stays a null QRect.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (px(img, x, y) & 0x00FFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A display layout with one region, STABMP, covering the whole w x h matrix, and a bitmap editor
// opened on that region.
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
    // Reads back every LED of the matrix as an image, i.e. what the editor shows.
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
    void readersMatchImageMagick_data();
    void readersMatchImageMagick();
    void tgaOrigins_data();
    void tgaOrigins();
    void transparentGround_data();
    void transparentGround();
    void cutShortPictureWarns_data();
    void cutShortPictureWarns();
    void pngLayouts_data();
    void pngLayouts();
    void pngWritten_data();
    void pngWritten();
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

// Each file is the same 6 x 4 picture of six colour bars; only JPEG, which is lossy, is allowed a
// difference of up to 40 per channel.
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
    // The expected colour depends only on the column, one bar per x.
    const QRgb bars[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                         qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const QRgb got = r.Image->pixel(x, y);
            const QRgb want = bars[x];
            // The largest difference of any one channel, e.g. got (250, 3, 0) against red gives 5.
            const int diff = qMax(qAbs(qRed(got) - qRed(want)),
                                  qMax(qAbs(qGreen(got) - qGreen(want)), qAbs(qBlue(got) - qBlue(want))));
            QVERIFY2(diff <= tolerance, qPrintable(u"(%1,%2) %3"_s.arg(x).arg(y).arg(got, 8, 16)));
        }
    // The same bytes from memory read alike.
    QFile f(kImages + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file name goes along as the extension hint, and the result must equal the one read from
    // the path.
    const ImageReadResult m = ImageFile::ReadBytes(f.readAll(), file);
    QVERIFY(m.ok());
    QCOMPARE(*m.Image, *r.Image);
}

namespace {

/// \a img turned as a picture stored in the given order reads (see the test rows).
QImage arranged(const QImage &img, const QString &how)
{
    // flip turns upside down, mirror turns left to right, and rotate does both, which is a half
    // turn.
    if (how == u"flip"_s)
        return img.mirrored(false, true);
    if (how == u"mirror"_s)
        return img.mirrored(true, false);
    if (how == u"rotate"_s)
        return img.mirrored(true, true);
    return img;
}

// Empty when every pixel is within tolerance on every channel; a size mismatch is reported before
// any pixel is compared.
QString firstDifference(const QImage &got, const QImage &want, int tolerance)
{
    if (got.size() != want.size())
        return u"size %1 x %2"_s.arg(got.width()).arg(got.height());
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb g = got.pixel(x, y), w = want.pixel(x, y);
            const int diff = qMax(qAbs(qRed(g) - qRed(w)), qMax(qAbs(qGreen(g) - qGreen(w)), qAbs(qBlue(g) - qBlue(w))));
            if (diff > tolerance)
                return u"(%1,%2) %3, not %4"_s.arg(x).arg(y).arg(g, 8, 16).arg(w, 8, 16);
        }
    return QString();
}

} // namespace

void TestImageFile::readersMatchImageMagick_data()
{
    // Pictures ImageMagick 6 wrote in every layout it writes for the formats with our
    // own readers (and a few PNG layouts), against the reference it wrote as PNG. ImageMagick 6 stores TGA rows
    // top-down whatever origin it records in the header (and reads TGA without looking
    // at the origin): its files with a bottom origin therefore show upside down, as
    // netpbm's tgatoppm shows them too; those marked "right" show mirrored.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("arrangement");
    QTest::addColumn<int>("tolerance");
    const QString colour = u"orient.png"_s, grey = u"orient-gray.png"_s;
    // Each TGA layout is tried raw and RLE-compressed, six rows per pass.
    for (const QString &rle : {QString(), u"-rle"_s}) {
        QTest::newRow(qPrintable(u"tga top-left"_s + rle)) << u"orient-TopLeft"_s + rle + u".tga"_s << colour << QString() << 0;
        QTest::newRow(qPrintable(u"tga bottom-left"_s + rle)) << u"orient-BottomLeft"_s + rle + u".tga"_s << colour << u"flip"_s << 0;
        QTest::newRow(qPrintable(u"tga top-right"_s + rle)) << u"orient-TopRight"_s + rle + u".tga"_s << colour << u"mirror"_s << 0;
        QTest::newRow(qPrintable(u"tga bottom-right"_s + rle)) << u"orient-BottomRight"_s + rle + u".tga"_s << colour << u"rotate"_s << 0;
        QTest::newRow(qPrintable(u"tga palette"_s + rle)) << u"orient-palette"_s + rle + u".tga"_s << colour << u"flip"_s << 0;
        // Grey pictures allow a difference of 1, CMYK below one of 2, for rounding between colour
        // spaces.
        QTest::newRow(qPrintable(u"tga grey"_s + rle)) << u"orient-gray"_s + rle + u".tga"_s << grey << u"flip"_s << 1;
    }
    QTest::newRow("tga alpha") << u"orient-alpha.tga"_s << colour << u"flip"_s << 0;
    QTest::newRow("pcx") << u"orient.pcx"_s << colour << QString() << 0;
    QTest::newRow("pcx uncompressed") << u"orient-raw.pcx"_s << colour << QString() << 0;
    QTest::newRow("pcx palette") << u"orient-palette.pcx"_s << colour << QString() << 0;
    QTest::newRow("pcx alpha") << u"orient-alpha.pcx"_s << colour << QString() << 0;
    QTest::newRow("psd") << u"orient.psd"_s << colour << QString() << 0;
    QTest::newRow("psd uncompressed") << u"orient-raw.psd"_s << colour << QString() << 0;
    QTest::newRow("psd palette") << u"orient-palette.psd"_s << colour << QString() << 0;
    QTest::newRow("psd grey") << u"orient-gray.psd"_s << grey << QString() << 1;
    QTest::newRow("psd grey 16-bit") << u"orient-gray16.psd"_s << grey << QString() << 1;
    QTest::newRow("psd 16-bit") << u"orient-16.psd"_s << colour << QString() << 0;
    QTest::newRow("psd cmyk") << u"orient-cmyk.psd"_s << colour << QString() << 2;
    QTest::newRow("psd alpha") << u"orient-alpha.psd"_s << colour << QString() << 0;
    QTest::newRow("psd bitmap") << u"orient-mono.psd"_s << u"orient-mono.png"_s << QString() << 0;
    QTest::newRow("png interlaced") << u"orient-interlaced.png"_s << colour << QString() << 0;
    QTest::newRow("png palette, black transparent") << u"orient-trns.png"_s << colour << QString() << 0;
    QTest::newRow("png grey 16-bit") << u"orient-gray16.png"_s << grey << QString() << 1;
}

void TestImageFile::readersMatchImageMagick()
{
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(QString, arrangement);
    QFETCH(int, tolerance);
    const ImageReadResult r = ImageFile::Read(kImages + file);
    QVERIFY2(r.ok(), qPrintable(r.Error));
    // The PNG reference is brought to RGB32 and arranged the way that row says the file shows.
    const QImage want = arranged(QImage(kImages + reference).convertToFormat(QImage::Format_RGB32), arrangement);
    QVERIFY(!want.isNull());
    const QString diff = firstDifference(*r.Image, want, tolerance);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestImageFile::tgaOrigins_data()
{
    QTest::addColumn<int>("descriptor");
    QTest::addColumn<bool>("rle");
    for (const bool rle : {false, true}) {
        const QString kind = rle ? u", RLE"_s : QString();
        // Descriptor bit 5 (0x20) puts the origin at the top and bit 4 (0x10) at the right.
        QTest::newRow(qPrintable(u"bottom-left"_s + kind)) << 0x00 << rle;
        QTest::newRow(qPrintable(u"bottom-right"_s + kind)) << 0x10 << rle;
        QTest::newRow(qPrintable(u"top-left"_s + kind)) << 0x20 << rle;
        QTest::newRow(qPrintable(u"top-right"_s + kind)) << 0x30 << rle;
    }
}

void TestImageFile::tgaOrigins()
{
    // A TGA file written as its format says: the pixels in the order the origin bits
    // give (bit 5 top, bit 4 right), raw or in RLE packets of up to 3 pixels.
    QFETCH(int, descriptor);
    QFETCH(bool, rle);
    const QImage picture = photo(7, 5);
    // An 18-byte header: byte 2 is the image type (2 raw, 10 RLE true colour), bytes 12 and 14 the
    // low bytes of width and height, byte 16 24 bits per pixel, byte 17 the descriptor.
    QByteArray tga(18, '\0');
    tga[2] = char(rle ? 10 : 2);
    tga[12] = char(picture.width());
    tga[14] = char(picture.height());
    tga[16] = 24;
    tga[17] = char(descriptor);
    QByteArray pixels;
    for (int row = 0; row < picture.height(); ++row) {
        // With a bottom origin the first stored row is the picture's last, e.g. for height 5 row 0
        // holds y = 4.
        const int y = (descriptor & 0x20) ? row : picture.height() - 1 - row;
        for (int col = 0; col < picture.width(); ++col) {
            const int x = (descriptor & 0x10) ? picture.width() - 1 - col : col;
            const QRgb c = picture.pixel(x, y);
            // TGA stores each pixel as blue, green, red.
            pixels += char(qBlue(c));
            pixels += char(qGreen(c));
            pixels += char(qRed(c));
        }
    }
    if (!rle) {
        tga += pixels;
    } else {
        // Raw packets that run across row ends, as the format allows.
        const int count = int(pixels.size() / 3);
        for (int i = 0; i < count; i += 3) {
            const int n = qMin(3, count - i);
            tga += char(n - 1);
            tga += pixels.mid(i * 3, n * 3);
        }
    }
    const ImageReadResult r = ImageFile::ReadBytes(tga, u"origin.tga"_s);
    QVERIFY2(r.ok(), qPrintable(r.Error));
    const QString diff = firstDifference(*r.Image, picture, 0);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The background value picks what transparent pixels are laid over: black for Dark, white for Lit.
void TestImageFile::transparentGround_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("background");
    QTest::addColumn<QRgb>("ground");
    QTest::addColumn<QRgb>("square");
    // A white square on a transparent ground that hides white.
    QTest::newRow("png, dark") << u"logo-transparent.png"_s << int(Dither::Background::Dark) << qRgb(0, 0, 0)
                               << qRgb(255, 255, 255);
    QTest::newRow("png, lit") << u"logo-transparent.png"_s << int(Dither::Background::Lit) << qRgb(255, 255, 255)
                              << qRgb(255, 255, 255);
    // ImageMagick's alpha TGA and PSD are opaque: the choice changes nothing.
    QTest::newRow("tga alpha, lit") << u"orient-alpha.tga"_s << int(Dither::Background::Lit) << qRgb(0, 0, 0)
                                    << qRgb(0, 0, 0);
}

void TestImageFile::transparentGround()
{
    QFETCH(QString, file);
    QFETCH(int, background);
    QFETCH(QRgb, ground);
    QFETCH(QRgb, square);
    const ImageReadResult r = ImageFile::Read(kImages + file, Dither::Background(background));
    QVERIFY2(r.ok(), qPrintable(r.Error));
    QCOMPARE(r.Image->pixel(1, 1), ground);
    QCOMPARE(r.Image->pixel(3, 3), square);
    // Half-transparent colours are laid over the ground by their share.
    QImage half(2, 1, QImage::Format_ARGB32);
    half.setPixel(0, 0, qRgba(255, 0, 0, 128));
    half.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage opaque = Dither::ToOpaque8(half, Dither::Background(background));
    const int add = background == int(Dither::Background::Lit) ? 127 : 0;
    QCOMPARE(opaque.pixel(0, 0), qRgb(128 + add, add, add));
    QCOMPARE(opaque.pixel(1, 0), background == int(Dither::Background::Lit) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // A palette picture with a transparent entry (as GIF gives) takes the same ground.
    QImage indexed(1, 1, QImage::Format_Indexed8);
    // A palette entry with alpha 0 must turn into the ground colour, whatever its RGB.
    indexed.setColorTable({qRgba(10, 20, 30, 0)});
    indexed.setPixel(0, 0, 0);
    QCOMPARE(Dither::ToOpaque8(indexed, Dither::Background(background)).pixel(0, 0),
             background == int(Dither::Background::Lit) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
}

void TestImageFile::cutShortPictureWarns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    // ImageMagick's rose (70 x 46), each file cut to 60 % of its bytes (the TIFF by 40
    // bytes: the values of its directory, which comes last).
    QTest::newRow("bmp") << u"cut-rose.bmp"_s << QByteArray("bmp");
    QTest::newRow("bmp RLE") << u"cut-rose.rle"_s << QByteArray("bmp");
    QTest::newRow("jpeg") << u"cut-rose.jpg"_s << QByteArray("jpeg");
    QTest::newRow("gif") << u"cut-rose.gif"_s << QByteArray("gif");
    QTest::newRow("tiff") << u"cut-rose.tif"_s << QByteArray("tiff");
}

void TestImageFile::cutShortPictureWarns()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    const ImageReadResult r = ImageFile::Read(kImages + file);
    QVERIFY2(r.ok(), qPrintable(r.Error));
    QCOMPARE(r.Format, format);
    QCOMPARE(r.Image->size(), QSize(70, 46));
    // The warning names the path and says the picture is incomplete.
    QCOMPARE(r.Warnings, QStringList{u"Bild "_s + kImages + file + u" ist unvollständig"_s});
    // The whole files of the same formats read without a warning.
    const QString whole = u"bars."_s + QFileInfo(file).suffix();
    const ImageReadResult w = ImageFile::Read(kImages + whole);
    QVERIFY2(w.ok(), qPrintable(w.Error));
    QCOMPARE(w.Warnings, QStringList());
    // Cut anywhere, no reader crashes or claims a complete picture that is not there.
    QFile f(kImages + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Prefixes every 97 bytes from 0 up; a result must be either ok with an empty error or failed
    // with one, and an ok result from a cut file must carry exactly one warning.
    for (qsizetype n = 0; n < bytes.size(); n += 97) {
        const ImageReadResult part = ImageFile::ReadBytes(bytes.left(n), file);
        QVERIFY(part.ok() != !part.Error.isEmpty());
        if (part.ok())
            QCOMPARE(part.Warnings.size(), 1);
    }
}

void TestImageFile::pngLayouts_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
    QTest::newRow("grey 8") << int(QImage::Format_Grayscale8);
    QTest::newRow("grey 16") << int(QImage::Format_Grayscale16);
    QTest::newRow("palette") << int(QImage::Format_Indexed8);
    QTest::newRow("1 bit") << int(QImage::Format_Mono);
    QTest::newRow("RGBA 16-bit") << int(QImage::Format_RGBA64);
}

void TestImageFile::pngLayouts()
{
    // Every PNG layout reads as Qt's own reader reads it, laid over black.
    QFETCH(int, format);
    // Row 0 gets alpha x * 7 (0 to 224), so layouts that keep alpha carry partly transparent
    // pixels.
    QImage source = photo(33, 17);
    for (int x = 0; x < 33; ++x)
        source.setPixel(x, 0, qRgba(x * 7, 255 - x * 7, 100, x * 7)); // alpha in row 0
    source = source.convertToFormat(QImage::Format_ARGB32);
    const QImage img = source.convertToFormat(QImage::Format(format));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(QImageWriter(&buffer, "png").write(img));
    const ImageReadResult r = ImageFile::ReadBytes(png, u"layout.png"_s);
    QVERIFY2(r.ok(), qPrintable(r.Error));
    // The expectation is Qt's own decoding flattened by ToOpaque8 with its default background.
    const QImage want = Dither::ToOpaque8(QImage::fromData(png, "png"));
    const QString diff = firstDifference(*r.Image, want, 0);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestImageFile::pngWritten_data()
{
    QTest::addColumn<QImage>("image");
    // The PNG colour type: 3 is palette, 2 is RGB.
    QTest::addColumn<int>("colourType"); // 3 palette, 2 RGB
    LedMatrix m;
    m.SetLEDCount(40, 20);
    m.SetLEDSize(3);
    m.SetLEDDistance(2);
    m.MarkRect(TRect(2, 2, 9, 7));
    m.DrawFontText(TRect(2, 2, 20, 17), 0, 0, FontSpec{u"DejaVu Sans"_s, 1, 12, false, false, 0x00FFFFFF}, u"8"_s);
    m.Redraw();
    // A matrix picture has few colours, so a palette is expected.
    QTest::newRow("matrix picture") << m.screenRaster() << 3;
    m.SetSoftenOut(true);
    m.SetSoftenCount(2);
    QTest::newRow("softened matrix picture") << m.Paint() << 3;
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(0xFF123456);
    QTest::newRow("one colour, one pixel") << one << 3;
    QImage exact(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        exact.setPixel(i % 16, i / 16, qRgb(i, 255 - i, i / 2));
    // Exactly 256 distinct colours still fit a palette; the 61 x 37 photo has more and must be
    // written as RGB.
    QTest::newRow("256 colours") << exact << 3;
    QTest::newRow("photo: more colours") << photo(61, 37) << 2;
    QTest::newRow("indexed source") << photo(20, 9).convertToFormat(QImage::Format_Indexed8) << 3;
}

void TestImageFile::pngWritten()
{
    // The pixels come back as written, alpha dropped; few colours give a palette.
    QFETCH(QImage, image);
    QFETCH(int, colourType);
    QString error;
    const QByteArray png = PngWrite::Encode(image, &error);
    QVERIFY2(!png.isEmpty(), qPrintable(error));
    // Bytes 24 and 25 follow the 8-byte signature, the 4-byte length, the "IHDR" tag and the
    // 4-byte width and height.
    QCOMPARE(png.mid(24, 2), QByteArray(1, char(8)) + char(colourType)); // bit depth, colour type
    const ImageReadResult r = ImageFile::ReadBytes(png, u"written.png"_s);
    QVERIFY2(r.ok(), qPrintable(r.Error));
    QImage want = image.convertToFormat(QImage::Format_RGB32);
    const QString diff = firstDifference(*r.Image, want, 0);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // A null image yields no bytes and an error text.
    QVERIFY(PngWrite::Encode(QImage(), &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestImageFile::refusesBadFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a picture") << u"not-a-picture.png"_s << u"kann nicht als PNG gelesen werden"_s;
    QTest::newRow("truncated") << u"truncated.png"_s << u"kann nicht als PNG gelesen werden"_s;
    QTest::newRow("20000 x 20000") << u"huge.png"_s << u"zu groß (20000 x 20000"_s;
    QTest::newRow("missing") << u"no-such-file.png"_s << u"No such file"_s;
    QTest::newRow("unknown bytes, no extension") << u"make_images.sh"_s << u"kein Bild"_s;
}

void TestImageFile::refusesBadFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const ImageReadResult r = ImageFile::Read(kImages + file);
    QVERIFY(!r.ok());
    // Every error starts with the path and ": ", then gives the reason.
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
    // The bytes decide first ("BM" is a bitmap); with no bytes or no known signature the extension
    // decides: rle means bmp, tga is accepted by extension alone, and txt gives no format.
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
    QVERIFY2(big.Error.contains(u"zu groß (65536 x 65536"_s), qPrintable(big.Error));
}

void TestImageFile::transparentLogo()
{
    // The logo's ground is transparent white: it becomes black (off), the disc white.
    const ImageReadResult r = ImageFile::Read(kImages + u"logo-transparent.png"_s);
    QVERIFY2(r.ok(), qPrintable(r.Error));
    QCOMPARE(r.Image->pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(r.Image->pixel(3, 3), qRgb(255, 255, 255));
    // After Floyd–Steinberg reduction the lit disc covers exactly 4 x 4 pixels from (2, 2).
    const QImage mono = Dither::Reduce(*r.Image, Dither::Mode::FloydSteinberg);
    QCOMPARE(inkBox(mono), QRect(2, 2, 4, 4));
}

void TestImageFile::photoCutAndStretched()
{
    const QImage p = photo(320, 240);
    const QSize target(128, 64);
    // For a picture larger than the target, the initial rectangle has the target's size at the
    // picture's origin.
    QRectF rect = BitmapSources::InitialImportRect(p.size(), target);
    QCOMPARE(rect, QRectF(0, 0, 128, 64));
    // A cut copies 1:1 from the rectangle's rounded position; samples every 7th column and 9th row
    // compare against p at (100 + x, 51 + y).
    rect.translate(100.4, 50.6); // rounded to (100, 51)
    const QImage cut = BitmapSources::CutOrStretch(p, rect, target, false);
    QCOMPARE(cut.size(), target);
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 128; x += 7)
            QCOMPARE(px(cut, x, y), p.pixel(100 + x, 51 + y) & 0x00FFFFFFu);
    // Stretching ignores the rectangle's position and scales the whole picture by nearest
    // neighbour: (127, 63) maps to (127 × 320 / 128, 63 × 240 / 64) = (317, 236).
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
    // A picture smaller than the target keeps its own size as the rectangle.
    const QRectF rect = BitmapSources::InitialImportRect(p.size(), target);
    QCOMPARE(rect, QRectF(0, 0, 60, 30));
    // Enlarged, corners land on corners and the centre (64, 32) on (30, 15).
    const QImage big = BitmapSources::CutOrStretch(p, rect, target, false);
    QCOMPARE(big.size(), target);
    QCOMPARE(px(big, 0, 0), p.pixel(0, 0) & 0x00FFFFFFu);
    QCOMPARE(px(big, 127, 63), p.pixel(59, 29) & 0x00FFFFFFu);
    QCOMPARE(px(big, 64, 32), p.pixel(30, 15) & 0x00FFFFFFu);
}

void TestImageFile::rectangleOutsideImportsNothing()
{
    const QImage p = photo(320, 240);
    // Any part outside the picture gives a null image: x = -1, or 200 + 128 > 320; (192, 176) with
    // 128 x 64 ends exactly at 320 x 240 and is accepted.
    QVERIFY(BitmapSources::CutOrStretch(p, QRectF(-1, 0, 128, 64), QSize(128, 64), false).isNull());
    QVERIFY(BitmapSources::CutOrStretch(p, QRectF(200, 0, 128, 64), QSize(128, 64), false).isNull());
    QVERIFY(!BitmapSources::CutOrStretch(p, QRectF(192, 176, 128, 64), QSize(128, 64), false).isNull());
}

void TestImageFile::colourWithoutReductionIsUnknown()
{
    Editor e(128, 64);
    const QImage p = photo(320, 240);
    // Importing a colour picture unreduced leaves LEDs in states that are neither fully off nor
    // fully on.
    e.ed.ImportPicture(BitmapSources::CutOrStretch(p, QRectF(0, 0, 128, 64), QSize(128, 64), false));
    const QImage shown = e.shown();
    int unknown = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            unknown += px(shown, x, y) != 0 && px(shown, x, y) != 0x00FFFFFFu;
    // More than 90 % of the 8192 LEDs, i.e. over 7372, must be in such a state.
    QVERIFY2(unknown > 128 * 64 * 9 / 10, qPrintable(QString::number(unknown)));
    // Reduced first, every LED is on or off.
    e.ed.ImportPicture(BitmapSources::CutOrStretch(Dither::Reduce(p, Dither::Mode::Stucki), QRectF(0, 0, 128, 64),
                                                   QSize(128, 64), false));
    const QImage mono = e.shown();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            QVERIFY(px(mono, x, y) == 0 || px(mono, x, y) == 0x00FFFFFFu);
    // With no selection, the editor's background bitmap is exactly what is shown.
    QCOMPARE(e.ed.BGBitmap(), mono);
}

void TestImageFile::importIsOneStepAndUndoable()
{
    Editor e(16, 8);
    const QImage before = e.shown();
    QImage grey(64, 64, QImage::Format_RGB32);
    grey.fill(qRgb(127, 127, 127));
    // Mid-grey reduced with Burkes gives a pattern in which every offset looks different.
    const QImage p = Dither::Reduce(grey, Dither::Mode::Burkes);
    // A drag: several imports in a row are one step.
    for (int dx = 0; dx < 5; ++dx)
        e.ed.ImportPicture(BitmapSources::CutOrStretch(p, QRectF(dx, 0, 16, 8), QSize(16, 8), false));
    QCOMPARE(e.ed.UndoStack().count(), 1);
    QCOMPARE(e.shown(), BitmapSources::CutOrStretch(p, QRectF(4, 0, 16, 8), QSize(16, 8), false));
    // A single undo goes back past all five imports to the empty start.
    e.ed.UndoStack().undo();
    QCOMPARE(e.shown(), before);
}

void TestImageFile::symbolGridHas223Codes()
{
    int cells = 0;
    for (int code = BitmapSources::FirstGridCode; code <= BitmapSources::LastGridCode; ++code)
        ++cells;
    QCOMPARE(cells, 223);
    // Rounding up, 223 codes fill 28 rows of GridColumns.
    QCOMPARE((cells + BitmapSources::GridColumns - 1) / BitmapSources::GridColumns, 28);
    // In symbol mode a code maps into the U+F000 block (33 becomes U+F021); otherwise it maps
    // through Windows-1252.
    QCOMPARE(BitmapSources::GridChar(33, true), QChar(0xF021));
    QCOMPARE(BitmapSources::GridChar(33, false), QChar(u'!'));
    QCOMPARE(BitmapSources::GridChar(0x80, false), QChar(0x20AC)); // the euro sign of Windows-1252
    QCOMPARE(BitmapSources::GridChar(0xFF, true), QChar(0xF0FF));
}

void TestImageFile::symbolCmapDetected()
{
    // A minimal table directory with a cmap of (1, 0) and (3, 0) records; then without.
    QByteArray f(12, '\0');
    // Byte 5 is the low byte of the table count, 1; the single record puts the cmap at offset 0x1C
    // = 28, right after the 12-byte header and the 16-byte record.
    f[5] = 1;
    f += QByteArray("cmap\0\0\0\0\0\0\0\x1c\0\0\0\0", 16);
    // The cmap: version 0, two subtables, (1, 0) and (3, 0), both at offset 0.
    f += QByteArray("\0\0\0\x02\0\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0", 20);
    QVERIFY(BitmapSources::HasSymbolCmap(f));
    QByteArray unicode = f;
    // Byte 28 + 4 + 8 + 3 is the low byte of the second subtable's encoding id, so (3, 0) becomes
    // (3, 1); the (1, 0) record alone is not enough.
    unicode[28 + 4 + 8 + 3] = 1; // (3, 1)
    QVERIFY(!BitmapSources::HasSymbolCmap(unicode));
    // Cut short anywhere: no, and no read past the end.
    for (int n = 0; n < f.size(); ++n)
        QVERIFY(!BitmapSources::HasSymbolCmap(f.left(n)));
    QByteArray lying = f;
    // A table count far beyond the bytes present must be refused without reading past the end.
    lying[4] = char(0xFF); // 65280 tables
    QVERIFY(!BitmapSources::HasSymbolCmap(lying));
}

void TestImageFile::symbolFontsListed()
{
    // Fonts named WST_…, nameless entries and DejaVu Sans must never be listed; the OpenSymbol
    // check runs only where that font is installed.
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
    // Size 20 is requested, but the mark is drawn at the largest size that fits the 40 x 40
    // matrix.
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
    // The left margin and the margin right of the ink differ by at most one LED, and likewise top
    // and bottom.
    QVERIFY2(qAbs(ink.left() - (39 - ink.right())) <= 1, qPrintable(u"%1..%2"_s.arg(ink.left()).arg(ink.right())));
    QVERIFY2(qAbs(ink.top() - (39 - ink.bottom())) <= 1, qPrintable(u"%1..%2"_s.arg(ink.top()).arg(ink.bottom())));
    QCOMPARE(e.ed.BGBitmap(), shown); // without a selection the work raster is the background
    // The drawn symbol is pure on or off, with no grey LEDs.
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
    // Lines are drawn with 3 extra pixels between them.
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
            // The row of the second line's own picture that lands at y; above that row only the
            // first line contributes, and the two are ORed.
            const int sy = y - lineHeight - 3;
            const quint32 want
                = px(first, x, y) | (sy >= 0 ? px(second, x, sy) : 0u);
            QCOMPARE(px(both, x, y), want);
            QVERIFY(want == 0 || want == 0x00FFFFFFu);
        }
    // Ink must reach below the start of the second line.
    QVERIFY(inkBox(both).bottom() > lineHeight + 3);
    // Negative spacing pulls the line up; text beyond the raster is cut.
    const QImage tight = BitmapSources::DrawTextLines(QSize(8, 8), font, {u"AB"_s, u"CD"_s}, -300);
    QCOMPARE(tight.size(), QSize(8, 8));
}

QTEST_MAIN(TestImageFile)
#include "test_imagefile.moc"
