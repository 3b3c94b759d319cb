// SPDX-License-Identifier: GPL-3.0-or-later
// PNG through libpng directly: every layout (16-bit channels, grey, palette, tRNS,
// interlaced) is decoded straight into one 8-bit 32-bit-per-pixel picture, so a
// picture never exists twice or at 16 bits per channel.
#include "bitmapedit/imagefile.h"

#include <QCoreApplication>
#include <QIODevice>

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

/// What the libpng callbacks share. Plain data only: libpng leaves a failing call by
/// longjmp, which must not skip a destructor.
struct PngSource
{
    QIODevice *Device = nullptr;
    bool Failed = false;
};

void readData(png_structp png, png_bytep out, size_t length)
{
    auto *src = static_cast<PngSource *>(png_get_io_ptr(png));
    if (src->Device->read(reinterpret_cast<char *>(out), qint64(length)) != qint64(length))
        png_error(png, "read");
}

void onError(png_structp png, png_const_charp)
{
    // libpng's own texts are not shown: the reader gives the reason in the user's
    // language, and nothing is printed.
    static_cast<PngSource *>(png_get_error_ptr(png))->Failed = true;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct PngHeader
{
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
    int BitDepth = 0;
    int ColourType = 0;
    bool Alpha = false;
};

/// Reads up to the first image data and sets the conversions to 8-bit BGRA in memory
/// order (QImage's 32-bit formats on a little-endian machine, else ARGB).
bool readHeader(png_structp png, png_infop info, PngHeader &h)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.Width, &h.Height, &h.BitDepth, &h.ColourType, nullptr, nullptr, nullptr);
    const int bitDepth = h.BitDepth;
    const int colourType = h.ColourType;
    if (bitDepth == 16)
        png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    h.Alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (!h.Alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#else
    if (h.Alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
#endif
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(h.Width) * 4;
}

bool readRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("ImageFile", text);
}

} // namespace

namespace ImageFile {

std::optional<QImage> ReadPng(QIODevice &device, QString *error)
{
    PngSource src;
    src.Device = &device;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = translated(QT_TRANSLATE_NOOP("ImageFile", "nicht genug Speicher für das Bild"));
        return std::nullopt;
    }
    png_set_read_fn(png, &src, readData);
    std::optional<QImage> result;
    PngHeader h;
    if (!readHeader(png, info, h)) {
        *error = translated(QT_TRANSLATE_NOOP("ImageFile", "kann nicht als PNG gelesen werden: die Datei ist beschädigt "
                                                   "oder unvollständig"));
    } else if (h.Width > png_uint_32(MaxSide) || h.Height > png_uint_32(MaxSide)
               || qint64(h.Width) * h.Height > MaxPixels) {
        *error = TooLarge(h.Width, h.Height);
    } else {
        QImage img(int(h.Width), int(h.Height), h.Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        std::vector<png_bytep> rows(img.isNull() ? 0 : size_t(h.Height));
        for (int y = 0; y < int(rows.size()); ++y)
            rows[size_t(y)] = img.scanLine(y);
        if (img.isNull())
            *error = translated(QT_TRANSLATE_NOOP("ImageFile", "nicht genug Speicher für das Bild"));
        else if (!readRows(png, rows.data()))
            *error = translated(QT_TRANSLATE_NOOP("ImageFile", "kann nicht als PNG gelesen werden: die Datei ist beschädigt "
                                                       "oder unvollständig"));
        else
            result = std::move(img);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

} // namespace ImageFile
