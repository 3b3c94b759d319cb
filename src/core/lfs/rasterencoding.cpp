// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/rasterencoding.h"

#include "project/bitmappacking.h"

#include <limits>

namespace {

// Returns the raster unchanged when it already has one of the three 32-bit formats, so scanlines
// can be read directly as QRgb; any other format is converted to ARGB32.
QImage as32Bit(const QImage &raster)
{
    if (raster.format() == QImage::Format_ARGB32 || raster.format() == QImage::Format_RGB32
        || raster.format() == QImage::Format_ARGB32_Premultiplied)
        return raster;
    return raster.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each row is padded to whole bytes: w=10, h=3 gives (10+7)/8 = 2 bytes per row, 6 bytes in all.
// The product is formed in 64 bits and capped at INT_MAX, and a side of zero or less gives 0.
int PaddedSize(int w, int h)
{
    if (w <= 0 || h <= 0)
        return 0;
    return int(qMin<qint64>((qint64(w) + 7) / 8 * h, std::numeric_limits<int>::max()));
}

int RegionBytes(const TRect &r)
{
    return PaddedSize(r.Width(), r.Height());
}

// One bit per pixel, most significant bit first; a pixel counts as lit when any of its RGB bits is
// set, so alpha is ignored. At most slotSize bytes are written, but the full padded length is
// returned, so a result larger than slotSize means the slot was cut short.
int EncodeRaster(const QImage &raster, char *slot, qsizetype slotSize)
{
    if (raster.isNull())
        return 0;
    const QImage img = as32Bit(raster);
    const int w = img.width();
    const int h = img.height();
    const int rowBytes = (w + 7) / 8;
    const int length = PaddedSize(w, h);
    qsizetype out = 0;
    for (int y = 0; y < h && out < slotSize; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int bx = 0; bx < rowBytes && out < slotSize; ++bx) {
            uchar byte = 0;
            const int x0 = bx * 8;
            const int x1 = qMin(x0 + 8, w);
            // In a row whose width is not a multiple of 8, the low bits of its last byte stay
            // zero: with w=10, the second byte can hold only 0x80 and 0x40.
            for (int x = x0; x < x1; ++x)
                if (line[x] & 0x00FFFFFFu)
                    byte |= uchar(0x80u >> (x - x0));
            slot[out++] = char(byte);
        }
    }
    return length;
}

QByteArray EncodeRaster(const QImage &raster)
{
    const int length = raster.isNull() ? 0 : PaddedSize(raster.width(), raster.height());
    // The buffer is zero-filled and exactly PaddedSize long, so the whole raster fits and nothing
    // is truncated.
    QByteArray bytes(length, '\0');
    EncodeRaster(raster, bytes.data(), bytes.size());
    return bytes;
}

// Turns the raster a quarter counter-clockwise: source pixel (x, y) lands in row w-1-x, column y,
// so the top-right corner becomes the top-left. The two resolutions are swapped along with the
// axes.
void Rotate90(QImage &raster)
{
    if (raster.isNull())
        return;
    const QImage src = as32Bit(raster);
    const int w = src.width();
    const int h = src.height();
    QImage dst(h, w, src.format());
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            reinterpret_cast<QRgb *>(dst.scanLine(w - 1 - x))[y] = line[x];
    }
    dst.setDotsPerMeterX(src.dotsPerMeterY());
    dst.setDotsPerMeterY(src.dotsPerMeterX());
    raster = dst;
}

TRect TurnRect(const TRect &r, int h)
{
    // Applies the same turn to a rectangle inside a frame of height h: with h=16, Left=2 and
    // Right=5, the new span runs from 11 to 14. Both differences are formed in 64 bits and
    // saturated.
    return TRect(r.Top, TRect::saturated(qint64(h) - r.Right), r.Bottom, TRect::saturated(qint64(h) - r.Left));
}

void TurnBitmapRecord(BitmapRecord &record)
{
    // Records without a valid size are left untouched.
    if (!record.HasValidSize())
        return;
    QImage img = UnpackBitmap(record.Width, record.Height, record.PackedPixels);
    Rotate90(img);
    // Width and height are swapped before repacking, because the turned image is now height by
    // width.
    qSwap(record.Width, record.Height);
    record.PackedPixels = PackBitmap(img, record.Width, record.Height);
}

void TurnBitmapRecord(SpecialStateRecord &record)
{
    TurnBitmapRecord(record.Bitmap);
}
