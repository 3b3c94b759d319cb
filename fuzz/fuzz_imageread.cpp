// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the picture import: reading by content and extension (the Qt
// readers and the PCX/PSD readers), reduction with every method, cut and stretch.
#include "bitmapedit/bitmapsources.h"
#include "bitmapedit/dither.h"
#include "bitmapedit/imagefile.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

namespace {

const char *const kNames[] = {"f.png", "f.jpg", "f.gif", "f.bmp", "f.rle", "f.tif",
                              "f.tga", "f.pcx", "f.psd", "f.dat"};

/// Larger pictures are decoded only to be refused for their data; the fuzzer skips
/// them to keep one input fast (the size limit itself is the reader's first check).
constexpr qint64 kFuzzPixels = qint64(1) << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QGuiApplication *app = [] {
        static int argc = 1;
        static char arg0[] = "fuzz_imageread";
        static char *argv[] = {arg0, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
    if (size < 2)
        return 0;
    const QString name = QString::fromLatin1(kNames[data[0] % 10]);
    const int mode = data[1] % 7;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const QByteArray format = ImageFile::DetectFormat(bytes.left(32), name.section(u'.', -1));
    if (!format.isEmpty() && format != "pcx" && format != "psd" && format != "tga") {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader probe(&buffer, format);
        const QSize s = probe.size();
        if (s.isValid() && qint64(s.width()) * s.height() > kFuzzPixels)
            return 0;
    }
    const ImageReadResult r = ImageFile::ReadBytes(bytes, name);
    if (r.ok() == !r.Error.isEmpty())
        __builtin_trap();
    if (!r.ok())
        return 0;
    const QImage &img = *r.Image;
    if (img.isNull() || img.width() > ImageFile::MaxSide || img.height() > ImageFile::MaxSide
        || img.format() != QImage::Format_RGB32)
        __builtin_trap();
    if (qint64(img.width()) * img.height() > kFuzzPixels)
        return 0;
    const QImage mono = Dither::Reduce(img, Dither::Mode(mode));
    if (mono.size() != img.size())
        __builtin_trap();
    const QSize target(128, 64);
    const QRectF rect = BitmapSources::InitialImportRect(img.size(), target);
    const QImage cut = BitmapSources::CutOrStretch(mono, rect, target, false);
    const QImage stretched = BitmapSources::CutOrStretch(mono, rect, target, true);
    if (cut.size() != target || stretched.size() != target)
        __builtin_trap();
    return 0;
}
