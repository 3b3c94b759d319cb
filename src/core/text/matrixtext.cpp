// SPDX-License-Identifier: GPL-3.0-or-later
// The LED matrix's text operations. They draw with the program's fonts, so they
// are built with the text code; the matrix itself knows nothing of fonts.
#include "ledmatrix/ledmatrix.h"

#include "text/fontspec.h"
#include "text/userfont.h"
#include "util/win1252.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace {
constexpr quint32 kLedOn = 0x00FFFFFF;
constexpr quint32 kLedOff = 0x00000000;
constexpr quint32 kColorMask = 0x00FFFFFFu;

int clampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}
} // namespace

// Every pixel of a character's cell is written: lit for 1 bits, unlit for 0 bits,
// unlit for characters without a glyph and for columns beyond a row's bytes.
void LedMatrix::DrawGlyphText(int x, int y, const TUserFont &font, const QString &text)
{
    const QByteArray bytes = Win1252::fromUnicode(text);
    const int w = font.GlyphWidth;
    const int h = font.GlyphHeight;
    const int advance = font.Pitch;
    const int n = int(bytes.size());

    if (w > 0 && h > 0 && !m_content.isNull()) {
        const int rowBytes = font.BytesPerGlyph / w;
        const int rasterW = m_content.width();
        const int rasterH = m_content.height();
        for (int i = 0; i < n; ++i) {
            const int code = quint8(bytes[i]);
            const bool hasGlyph = font.HasGlyph(code);
            const qint64 cellX = qint64(x) + qint64(i) * advance;
            if (cellX >= rasterW) {
                if (advance > 0)
                    break;
                continue;
            }
            if (cellX + w <= 0)
                continue;
            for (int r = 0; r < h; ++r) {
                const qint64 py = qint64(y) + r;
                if (py < 0 || py >= rasterH)
                    continue;
                auto *line = reinterpret_cast<quint32 *>(m_content.scanLine(int(py)));
                for (int c = 0; c < w; ++c) {
                    const qint64 px = cellX + c;
                    if (px < 0 || px >= rasterW)
                        continue;
                    bool lit = false;
                    if (hasGlyph && c < rowBytes * 8) {
                        const quint8 b = font.GlyphByte(code, r * rowBytes + c / 8);
                        lit = (b >> (7 - c % 8)) & 1;
                    }
                    line[px] = lit ? kLedOn : kLedOff;
                }
            }
        }
    }

    const qint64 right = qint64(x) + qint64(n) * advance + advance;
    const qint64 bottom = qint64(y) + h;
    constexpr qint64 lo = std::numeric_limits<int>::min();
    constexpr qint64 hi = std::numeric_limits<int>::max();
    touchArea(TRect(x, y, int(qBound(lo, right, hi)), int(qBound(lo, bottom, hi))));
}

void LedMatrix::DrawFontText(const TRect &r, int dx, int dy, const FontSpec &font,
                             const QString &text)
{
    DrawFontText(m_content, r, dx, dy, font, text);
    touchArea(r);
}

void LedMatrix::DrawFontText(QImage &content, const TRect &r, int dx, int dy, const FontSpec &font,
                             const QString &text)
{
    const qint64 w = qint64(r.Right) - r.Left + 1;
    const qint64 h = qint64(r.Bottom) - r.Top + 1;
    if (w <= 0 || h <= 0)
        return;
    // Only the part of the window that lies on the raster can change anything; the
    // scratch raster covers that part, with the text origin moved by the same amount.
    const qint64 cl = qMax<qint64>(r.Left, 0);
    const qint64 ct = qMax<qint64>(r.Top, 0);
    const qint64 cr = qMin<qint64>(r.Right, qint64(content.width()) - 1);
    const qint64 cb = qMin<qint64>(r.Bottom, qint64(content.height()) - 1);
    if (cl > cr || ct > cb)
        return;
    const int sw = int(cr - cl + 1);
    const int sh = int(cb - ct + 1);
    QImage scratch = TextRaster::newRaster(sw, sh, 0x00000000u);
    if (scratch.isNull())
        return;
    TextRaster::drawText(scratch, clampInt(dx - (cl - r.Left)), clampInt(dy - (ct - r.Top)), font, text);
    for (int y = 0; y < sh; ++y) {
        const quint32 *src = reinterpret_cast<const quint32 *>(scratch.constScanLine(y));
        quint32 *dst = reinterpret_cast<quint32 *>(content.scanLine(int(ct) + y)) + cl;
        for (int x = 0; x < sw; ++x)
            dst[x] = src[x] & kColorMask;
    }
}
