// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/bitmapsources.h"

#include "display/regionedit.h"
#include "util/win1252.h"

#include <QFont>
#include <QFontMetrics>

#include <cmath>

namespace {

quint16 be16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

QImage withoutAlpha(QImage img)
{
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] &= 0x00FFFFFFu;
    }
    return img;
}

} // namespace

namespace BitmapSources {

QRectF InitialImportRect(const QSize &picture, const QSize &target)
{
    return QRectF(0, 0, qMin(target.width(), picture.width()), qMin(target.height(), picture.height()));
}

QImage CutOrStretch(const QImage &picture, const QRectF &importRect, const QSize &target, bool stretch)
{
    if (picture.isNull() || target.width() < 1 || target.height() < 1)
        return QImage();
    if (stretch)
        return withoutAlpha(RegionEdit::ScaleNearest(picture, target.width(), target.height()));
    const double l = std::round(importRect.left());
    const double t = std::round(importRect.top());
    const double r = std::round(importRect.right());
    const double b = std::round(importRect.bottom());
    if (!(l >= 0 && t >= 0 && r <= picture.width() && b <= picture.height() && r > l && b > t))
        return QImage();
    const QImage part = picture.copy(int(l), int(t), int(r - l), int(b - t));
    return withoutAlpha(RegionEdit::ScaleNearest(part, target.width(), target.height()));
}

QChar GridChar(int code, bool symbolMap)
{
    if (code < 0 || code > 255)
        return QChar();
    return symbolMap ? QChar(char16_t(0xF000 + code)) : Win1252::toUnicode(uchar(code));
}

bool HasSymbolCmap(const std::function<QByteArray(qint64, qint64)> &read, int faceIndex)
{
    const auto get = [&read](qint64 at, qint64 len, QByteArray &out) {
        if (at < 0 || len < 0 || len > (1 << 20))
            return false;
        out = read(at, len);
        return out.size() == len;
    };
    const auto u8 = [](const QByteArray &b) { return reinterpret_cast<const uchar *>(b.constData()); };
    QByteArray head;
    if (!get(0, 12, head))
        return false;
    qint64 face = 0;
    if (be32(u8(head)) == 0x74746366u) { // "ttcf"
        QByteArray off;
        if (faceIndex < 0 || quint32(faceIndex) >= be32(u8(head) + 8) || !get(12 + 4 * qint64(faceIndex), 4, off))
            return false;
        face = be32(u8(off));
        if (!get(face, 12, head))
            return false;
    }
    const qint64 tables = be16(u8(head) + 4);
    QByteArray dir;
    if (!get(face + 12, tables * 16, dir))
        return false;
    for (qint64 i = 0; i < tables; ++i) {
        const uchar *rec = u8(dir) + i * 16;
        if (be32(rec) != 0x636D6170u) // "cmap"
            continue;
        const qint64 at = be32(rec + 8);
        QByteArray cmapHead;
        QByteArray records;
        if (!get(at, 4, cmapHead) || !get(at + 4, qint64(be16(u8(cmapHead) + 2)) * 8, records))
            return false;
        for (qint64 s = 0; s < records.size() / 8; ++s) {
            const uchar *enc = u8(records) + s * 8;
            if (be16(enc) == 3 && be16(enc + 2) == 0)
                return true;
        }
        return false;
    }
    return false;
}

bool HasSymbolCmap(const QByteArray &fontFile, int faceIndex)
{
    return HasSymbolCmap([&fontFile](qint64 at, qint64 len) {
        return at > fontFile.size() ? QByteArray() : fontFile.mid(at, len);
    }, faceIndex);
}

QImage DrawTextLines(const QSize &target, const FontSpec &font, const QStringList &lines, int spacing)
{
    if (target.width() < 1 || target.height() < 1)
        return QImage();
    QImage raster = TextRaster::newRaster(target.width(), target.height(), 0xFF000000u);
    QFont qfont;
    if (!TextRaster::toQFont(font, qfont))
        return withoutAlpha(raster);
    const int lineHeight = QFontMetrics(qfont).height();
    FontSpec white = font;
    white.Color = 0xFFFFFF;
    qint64 y = 0;
    for (const QString &line : lines) {
        if (y >= target.height() && spacing >= 0)
            break;
        if (y > -qint64(TextRaster::kMaxPixelSize) * 4 && y < target.height())
            TextRaster::drawText(raster, 0, int(y), white, line);
        y += qint64(lineHeight) + spacing;
    }
    return withoutAlpha(raster);
}

} // namespace BitmapSources
