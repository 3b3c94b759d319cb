// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/pngwrite.h"

#include <QCoreApplication>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

/// What the libpng callbacks share. Plain data only: libpng leaves a failing call by
/// longjmp, which must not skip a destructor.
struct PngSink
{
    // The buffer that the encoded bytes are appended to; it belongs to Encode.
    QByteArray *Out = nullptr;
    // Set by onError; Encode treats the write as failed when it is set.
    bool Failed = false;
};

// Appends each piece of output that libpng hands over, so the whole file is built in memory.
void writeData(png_structp png, png_bytep data, size_t length)
{
    auto *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    sink->Out->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Nothing to flush, because the output is a QByteArray.
void flushData(png_structp) {}

// Marks the failure and jumps back to the setjmp in writePng, which then returns false. libpng's
// message is dropped, and Encode reports its own.
void onError(png_structp png, png_const_charp)
{
    static_cast<PngSink *>(png_get_error_ptr(png))->Failed = true;
    png_longjmp(png, 1);
}

// Warnings do not stop the write and are ignored.
void onWarning(png_structp, png_const_charp) {}

/// The picture as palette indexes, one byte a pixel, and its palette; false when it
/// has more than 256 colours. A row equal to the one above takes its indexes.
bool toPalette(const QImage &rgb, std::vector<uchar> *indexes, std::vector<png_color> *palette)
{
    const int w = rgb.width();
    const int h = rgb.height();
    indexes->resize(size_t(w) * size_t(h));
    std::vector<QRgb> colours;
    // last and lastIndex cache the previous pixel's colour, so a run of equal pixels skips the
    // linear search; lastIndex -1 means nothing is cached yet.
    QRgb last = 0;
    int lastIndex = -1;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = indexes->data() + size_t(y) * size_t(w);
        // Compares whole 32-bit pixels, alpha included. On a match, the indexes of the row above,
        // w bytes back, are copied.
        if (y > 0 && std::memcmp(line, rgb.constScanLine(y - 1), size_t(w) * 4) == 0) {
            std::memcpy(out, out - w, size_t(w));
            continue;
        }
        for (int x = 0; x < w; ++x) {
            // Alpha is masked off, so colours that differ only in alpha share one index, which
            // matches the opaque output.
            const QRgb c = line[x] & 0x00FFFFFFu;
            if (lastIndex < 0 || c != last) {
                size_t i = 0;
                while (i < colours.size() && colours[i] != c)
                    ++i;
                if (i == colours.size()) {
                    // The 257th distinct colour ends the attempt, and the caller discards the
                    // partly filled indexes. Example: a 3-colour picture leaves colours with 3
                    // entries and a 3-entry palette.
                    if (colours.size() == 256)
                        return false;
                    colours.push_back(c);
                }
                last = c;
                lastIndex = int(i);
            }
            out[x] = uchar(lastIndex);
        }
    }
    palette->clear();
    for (const QRgb c : colours)
        palette->push_back(png_color{png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
    return true;
}

/// Writes the picture: with a \a palette its \a indexes, without one its pixels.
bool writePng(png_structp png, png_infop info, const QImage &rgb, const std::vector<png_color> &palette,
              const std::vector<uchar> &indexes)
{
    // Failures inside libpng jump back here and make the function return false. The locals below
    // are plain values, so nothing needs destroying.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const auto w = png_uint_32(rgb.width());
    const auto h = png_uint_32(rgb.height());
    // Encode empties the palette when the picture has more than 256 colours, so an empty palette
    // selects 24-bit RGB.
    const bool indexed = !palette.empty();
    png_set_IHDR(png, info, w, h, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        // Palette rows are always filtered against the row above; RGB rows keep libpng's default
        // filter choice.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    }
    png_write_info(png, info);
    // QImage stores a pixel as one 32-bit word. On little-endian machines memory holds B, G, R, X,
    // so the order is swapped and the trailing byte is stripped. On big-endian machines it holds
    // X, R, G, B, so the leading byte is stripped. The filler value plays no part when writing.
    if (!indexed) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    }
    for (png_uint_32 y = 0; y < h; ++y) {
        // Index rows lie w bytes apart in the flat buffer; RGB rows come straight from the
        // picture.
        const uchar *row = indexed ? indexes.data() + size_t(y) * w : rgb.constScanLine(int(y));
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

namespace PngWrite {

QByteArray Encode(const QImage &image, QString *error)
{
    QByteArray out;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        *error = QCoreApplication::translate("PngWrite", "leeres Bild");
        return out;
    }
    // Only these two formats store each pixel as the QRgb word that toPalette and the byte-order
    // setup expect. Others, premultiplied ARGB included, are converted first. Alpha in ARGB32 is
    // ignored.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    std::vector<uchar> indexes;
    std::vector<png_color> palette;
    // More than 256 colours: both vectors are emptied so that writePng writes RGB.
    if (!toPalette(rgb, &indexes, &palette)) {
        indexes.clear();
        palette.clear();
    }
    PngSink sink;
    sink.Out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info also covers a failed png_create_write_struct, since info is then never created.
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &sink, writeData, flushData);
        // Both the normal return and the error flag must show success.
        ok = writePng(png, info, rgb, palette, indexes) && !sink.Failed;
    }
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        *error = QCoreApplication::translate("PngWrite", "das PNG-Bild kann nicht erzeugt werden");
        // Discards any partial output, so a failure always gives an empty array.
        out.clear();
    }
    return out;
}

} // namespace PngWrite
