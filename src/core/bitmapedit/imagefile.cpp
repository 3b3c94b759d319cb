// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/imagefile.h"

#include "bitmapedit/dither.h"
#include "bitmapedit/imageformats.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <array>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

/// The reader for these first bytes, else for the extension. TGA has no signature;
/// the others reach the extension only when their bytes are not theirs, and their
/// reader then says so.
const ImageFormatInfo *detect(const QByteArray &head, const QString &suffix)
{
    // Signature first: a file whose first bytes match a known format is read as that format
    // whatever its extension, and only when none matches does the suffix choose, so a TGA, which
    // has no signature, is found by its extension alone.
    const ImageFormatInfo *format = ImageFormats::BySignature(head);
    return format ? format : ImageFormats::ByExtension(suffix);
}

// Little-endian 16-bit value from two bytes, low byte first: 0x34 0x12 gives 0x1234. The caller
// must make sure both bytes can be read.
quint16 le16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}

// Big-endian 16-bit value, high byte first: 0x12 0x34 gives 0x1234.
quint16 be16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

// Big-endian 32-bit value. Each byte is widened to quint32 before it is shifted, so a top byte of
// 0x80 or more shifted by 24 never goes through a signed int.
quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Looks the text up under the "ImageFile" context. That is the same context the QT_TRANSLATE_NOOP
// markers below use, so the extracted strings and these lookups match.
QString translated(const char *text)
{
    return QCoreApplication::translate("ImageFile", text);
}

// Both sides must lie between 1 and MaxSide and the area must be at most MaxPixels. The &&
// short-circuits, so the product is formed only once both sides are known to be in range.
bool sizeAllowed(qint64 w, qint64 h)
{
    return w >= 1 && h >= 1 && w <= ImageFile::MaxSide && h <= ImageFile::MaxSide
        && w * h <= ImageFile::MaxPixels;
}

/// A byte cursor that never reads past the end.
class Cursor
{
public:
    // Keeps a pointer into the array's buffer, not a copy. The QByteArray must outlive the cursor
    // and must not change while the cursor is in use.
    explicit Cursor(const QByteArray &data)
        : m_p(reinterpret_cast<const uchar *>(data.constData())), m_size(data.size())
    {
    }
    qint64 Pos() const { return m_pos; }
    qint64 Left() const { return m_size - m_pos; }
    // A negative count, or one longer than what is left, returns false and leaves the position
    // where it was.
    bool Skip(qint64 n)
    {
        if (n < 0 || n > Left())
            return false;
        m_pos += n;
        return true;
    }
    // Returns the next n bytes and moves past them, or returns null without moving when fewer than
    // n remain. With n of zero the pointer sits at the current position, which may be the end, and
    // must not be read.
    const uchar *Take(qint64 n)
    {
        if (n < 0 || n > Left())
            return nullptr;
        const uchar *p = m_p + m_pos;
        m_pos += n;
        return p;
    }
    // On false (at the end) b is left untouched.
    bool Byte(uchar &b)
    {
        if (m_pos >= m_size)
            return false;
        b = m_p[m_pos++];
        return true;
    }

private:
    const uchar *m_p;
    qint64 m_size;
    // Stays within 0..m_size, because every move is checked against Left() first.
    qint64 m_pos = 0;
};

/// PackBits into exactly \a out.size() bytes from \a in; false when the data ends early.
bool unpackBits(Cursor &in, uchar *out, qint64 outLen)
{
    qint64 n = 0;
    while (n < outLen) {
        uchar c;
        if (!in.Byte(c))
            return false;
        // The header byte is read as signed. 0..127 copies the next code+1 bytes literally.
        // -1..-127 repeats the next byte 1-code times, so 0xFD (-3) gives four copies. -128 does
        // nothing and uses only itself.
        const int code = int(qint8(c));
        if (code >= 0) {
            // A literal always consumes all code+1 input bytes, even when only len of them fit, so
            // the cursor lands on the next header; the bytes that do not fit are dropped.
            const qint64 len = qMin<qint64>(code + 1, outLen - n);
            const uchar *src = in.Take(code + 1);
            if (!src)
                return false;
            std::copy(src, src + len, out + n);
            n += len;
        } else if (code != -128) {
            uchar v;
            if (!in.Byte(v))
                return false;
            // For code -3 this is 1-(-3) = 4 bytes, cut to the room left in the output.
            const qint64 len = qMin<qint64>(1 - code, outLen - n);
            std::fill(out + n, out + n + len, v);
            n += len;
        }
    }
    return true;
}

// An opaque 32-bit picture. When the allocation fails the QImage is null, which every caller
// checks before writing pixels.
QImage newPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    return img;
}

} // namespace

namespace ImageFile {

// Names the actual size and both limits. Each own reader and readDevice call it once a size is
// known to be over the limits.
QString TooLarge(qint64 w, qint64 h)
{
    return translated(QT_TRANSLATE_NOOP("ImageFile", "das Bild ist zu groß (%1 x %2 Pixel; höchstens %3 je Seite und %4 "
                                             "insgesamt)"))
        .arg(w)
        .arg(h)
        .arg(MaxSide)
        .arg(MaxPixels);
}

QStringList NameFilters()
{
    return ImageFormats::NameFilters();
}

// Returns the name of the detected reader, or an empty array when neither the signature nor the
// suffix is known.
QByteArray DetectFormat(const QByteArray &head, const QString &suffix)
{
    const ImageFormatInfo *format = detect(head, suffix);
    return format ? QByteArray(format->Name) : QByteArray();
}

// On failure it writes the reason through error and returns nullopt, so error must point to a
// string.
std::optional<QImage> ReadPcx(const QByteArray &data, QString *error)
{
    const auto fail = [error](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    Cursor in(data);
    // The fixed 128-byte header, whose byte 0 must be 0x0A. It is read at these offsets: 2
    // encoding; 3 bits per pixel per plane; 4..11 xmin, ymin, xmax, ymax; 16..63 a 16-colour
    // palette; 65 planes; 66 bytes per line of each plane.
    const uchar *h = in.Take(128);
    if (!h || h[0] != 0x0A)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "keine PCX-Datei")));
    const int bpp = h[3];
    const int planes = h[65];
    const int encoding = h[2];
    // The window is inclusive, so xmin 0 and xmax 639 give 640. The qint64 arithmetic turns xmax
    // below xmin into a width below 1, which the next check rejects, instead of wrapping around.
    const qint64 w = qint64(le16(h + 8)) - le16(h + 4) + 1;
    const qint64 ht = qint64(le16(h + 10)) - le16(h + 6) + 1;
    const qint64 bpl = le16(h + 66);
    if (w < 1 || ht < 1)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "der PCX-Kopf nennt keine Größe")));
    if (!sizeAllowed(w, ht))
        return fail(TooLarge(w, ht));
    const int depth = bpp * planes;
    // Three layouts are accepted. In planar1, 1 bit in 1..4 planes, a pixel's bits across the
    // planes form its index. In packed, one plane holds 2, 4 or 8 bits a pixel. In rgb, 8 bits in
    // 3 or 4 planes, the first three are read as red, green and blue.
    const bool planar1 = bpp == 1 && planes >= 1 && planes <= 4;
    const bool packed = planes == 1 && (bpp == 2 || bpp == 4 || bpp == 8);
    const bool rgb = bpp == 8 && (planes == 3 || planes == 4);
    if (!planar1 && !packed && !rgb)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "PCX mit %1 Bit in %2 Ebenen wird nicht unterstützt")).arg(bpp).arg(planes));
    // Each plane's line must hold w*bpp bits rounded up to whole bytes: 640 pixels at 1 bit need
    // 80 bytes.
    if (bpl < (w * bpp + 7) / 8)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PCX-Zeilenlänge %1 ist zu kurz für %2 Pixel")).arg(bpl).arg(w));

    std::array<QRgb, 256> palette{};
    // Depth 1 uses fixed black and white, depths 2..4 the header's 16 entries, and depth 8 a block
    // at the end of the file. The rgb layout needs no palette.
    if (depth == 1) {
        palette[0] = qRgb(0, 0, 0);
        palette[1] = qRgb(255, 255, 255);
    } else if (depth <= 4) {
        for (int i = 0; i < 16; ++i)
            palette[size_t(i)] = qRgb(h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]);
    } else if (depth == 8) {
        // The 256-colour palette is sought as the last 769 bytes: a 0x0C marker followed by 768
        // RGB bytes. at >= 128 keeps that block clear of the header. Without the marker, index i
        // is shown as grey level i.
        const qint64 at = data.size() - 769;
        if (at >= 128 && uchar(data[at]) == 0x0C) {
            const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at + 1;
            for (int i = 0; i < 256; ++i)
                palette[size_t(i)] = qRgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
        } else {
            for (int i = 0; i < 256; ++i)
                palette[size_t(i)] = qRgb(i, i, i);
        }
    }

    const qint64 lineBytes = bpl * planes;
    // Before anything is allocated: the data must be able to fill the picture (a run
    // of the compressed stream gives at most 63 bytes for two).
    const qint64 dataBytes = data.size() - 128;
    // Each two compressed bytes expand to at most 63, so 1000 data bytes give at most 1000*63/2+63
    // = 31563 bytes. A picture needing more is refused here, before it is allocated.
    if ((encoding == 1 && dataBytes * 63 / 2 + 63 < lineBytes * ht) || (encoding != 1 && dataBytes < lineBytes * ht))
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PCX-Daten enden zu früh (%1 Bytes für %2 Zeilen)")).arg(dataBytes).arg(ht));
    QImage img = newPicture(int(w), int(ht));
    if (img.isNull())
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "nicht genug Speicher für das Bild")));
    // One decoded line holds all planes back to back, bpl bytes each; plane p starts at p*bpl.
    std::vector<uchar> line(static_cast<size_t>(lineBytes));
    // These are declared outside the row loop so that a run left unfinished at the end of one line
    // fills the start of the next.
    uchar pendingValue = 0;
    qint64 pendingCount = 0;
    for (int y = 0; y < ht; ++y) {
        if (encoding == 1) {
            // Runs may cross line ends: the stream is decoded as one.
            qint64 n = 0;
            while (n < lineBytes) {
                if (pendingCount > 0) {
                    const qint64 len = qMin(pendingCount, lineBytes - n);
                    std::fill(line.data() + n, line.data() + n + len, pendingValue);
                    n += len;
                    pendingCount -= len;
                    continue;
                }
                uchar c;
                if (!in.Byte(c))
                    return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PCX-Daten enden zu früh (Zeile %1 von %2)")).arg(y + 1).arg(ht));
                // A byte with both top bits set starts a run: its low six bits are the count, so
                // 0xC3 followed by 0x7F gives three 0x7F bytes. A count of 0 gives nothing. Any
                // other byte is a literal.
                if ((c & 0xC0) == 0xC0) {
                    if (!in.Byte(pendingValue))
                        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PCX-Daten enden zu früh (Zeile %1 von %2)")).arg(y + 1).arg(ht));
                    pendingCount = c & 0x3F;
                } else {
                    line[size_t(n++)] = c;
                }
            }
        } else {
            const uchar *src = in.Take(lineBytes);
            if (!src)
                return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PCX-Daten enden zu früh (Zeile %1 von %2)")).arg(y + 1).arg(ht));
            std::copy(src, src + lineBytes, line.data());
        }
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        const uchar *l = line.data();
        // Only the first w pixels are converted; the padding bytes up to bpl are ignored.
        for (int x = 0; x < w; ++x) {
            if (rgb) {
                out[x] = qRgb(l[x], l[bpl + x], l[2 * bpl + x]);
            } else if (planar1) {
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((l[p * bpl + x / 8] >> (7 - x % 8)) & 1) << p;
                out[x] = palette[size_t(index)];
            } else {
                const int perByte = 8 / bpp;
                // The leftmost pixel sits in the high bits. With bpp 2 there are 4 pixels a byte,
                // and x = 5 gives shift 8-2*(1+1) = 4, so it reads bits 5..4 of byte 1.
                const int shift = 8 - bpp * (x % perByte + 1);
                const int index = (l[x / perByte] >> shift) & ((1 << bpp) - 1);
                out[x] = palette[size_t(index)];
            }
        }
    }
    return img;
}

std::optional<QImage> ReadTga(const QByteArray &data, QString *error)
{
    const auto fail = [error](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    Cursor in(data);
    // The 18-byte header: 0 id length; 1 colour-map type; 2 image type; 3..7 the map's first
    // index, length and entry bits; 12..15 width and height; 16 bits per pixel; 17 descriptor.
    const uchar *h = in.Take(18);
    if (!h)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "keine TGA-Datei (kein Kopf)")));
    const int idLength = h[0];
    const int mapType = h[1];
    const int type = h[2];
    const int mapFirst = le16(h + 3);
    const int mapLength = le16(h + 5);
    const int mapBits = h[7];
    const qint64 w = le16(h + 12);
    const qint64 ht = le16(h + 14);
    const int bits = h[16];
    const int descriptor = h[17];
    // Bit 3 of the type marks run-length coding: types 9, 10 and 11 are types 1, 2 and 3
    // (colour-mapped, true colour, grey) compressed.
    const int base = type & ~8;
    const bool rle = (type & 8) != 0;
    if ((type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) || mapType > 1)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "keine TGA-Datei (Typ %1)")).arg(type));
    if (w < 1 || ht < 1)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "der TGA-Kopf nennt keine Größe")));
    if (!sizeAllowed(w, ht))
        return fail(TooLarge(w, ht));
    // Accepted: 8-bit mapped pixels with a map, true colour at 15, 16, 24 or 32 bits, and 8-bit
    // grey.
    const bool bitsOk = (base == 1 && bits == 8 && mapType == 1)
        || (base == 2 && (bits == 15 || bits == 16 || bits == 24 || bits == 32)) || (base == 3 && bits == 8);
    if (!bitsOk)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "TGA-Typ %1 mit %2 Bit je Pixel wird nicht unterstützt")).arg(type).arg(bits));
    // A nonzero alpha-bit count in the low four descriptor bits keeps the fourth byte of 32-bit
    // pixels as alpha. Otherwise that byte is ignored and the pixel is opaque.
    const bool alpha = (descriptor & 0x0F) != 0;
    const auto colour = [alpha](const uchar *p, int nbits) -> QRgb {
        switch (nbits) {
        case 15:
        case 16: {
            // Little-endian, with 5 bits each of red, green and blue from bit 14 down; bit 15 is
            // ignored. Each is scaled by 255/31, so 31 becomes 255.
            const int v = p[0] | (p[1] << 8);
            const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            return qRgb(r * 255 / 31, g * 255 / 31, b * 255 / 31);
        }
        case 24: return qRgb(p[2], p[1], p[0]);
        case 32: return alpha ? qRgba(p[2], p[1], p[0], p[3]) : qRgb(p[2], p[1], p[0]);
        // 8-bit grey: the single byte is used as the grey level.
        default: return qRgb(p[0], p[0], p[0]);
        }
    };
    if (!in.Skip(idLength))
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die TGA-Datei endet in ihrem Kopf")));
    std::vector<QRgb> map;
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "TGA-Farbtabellen mit %1 Bit werden nicht unterstützt")).arg(mapBits));
        // Entry size is rounded up, so 15 bits take 2 bytes. The map is taken even for true-colour
        // types so that the pixel data begins after it.
        const int entry = (mapBits + 7) / 8;
        const uchar *m = in.Take(qint64(mapLength) * entry);
        if (!m)
            return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die TGA-Farbtabelle endet zu früh")));
        // Only mapped pictures use the map. Entry i goes to index mapFirst+i, indexes outside
        // 0..255 are dropped, and unlisted indexes stay black.
        if (base == 1) {
            map.assign(256, qRgb(0, 0, 0));
            for (int i = 0; i < mapLength; ++i) {
                const int index = mapFirst + i;
                if (index >= 0 && index < 256)
                    map[size_t(index)] = colour(m + i * entry, mapBits);
            }
        }
    }
    const int bytes = (bits + 7) / 8;
    // Raw data needs pixels*bytes bytes. Run-length data needs at least one byte per 128 pixels,
    // so 256x256 needs at least 512 bytes.
    const qint64 pixels = w * ht;
    // Before anything is allocated: the data must be able to fill the picture (a run
    // packet gives at most 128 pixels).
    if ((!rle && in.Left() < pixels * bytes) || (rle && in.Left() * 128 < pixels))
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die TGA-Daten enden zu früh (%1 Bytes für %2 x %3 Pixel)")).arg(in.Left()).arg(w).arg(ht));
    // ARGB32 only when 32-bit pixels carry alpha. finish later lays that alpha over the chosen
    // background.
    QImage img(int(w), int(ht), alpha && bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull())
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "nicht genug Speicher für das Bild")));
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    // run counts the pixels left in the current packet, repeat marks a packet whose single value
    // is reused, and value points at that value in the data.
    qint64 run = 0;
    bool repeat = false;
    const uchar *value = nullptr;
    for (qint64 n = 0; n < pixels; ++n) {
        const uchar *p = nullptr;
        if (rle) {
            if (run == 0) {
                uchar head;
                if (!in.Byte(head))
                    return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die TGA-Daten enden zu früh (Pixel %1 von %2)")).arg(n + 1).arg(pixels));
                // Packet header: the low seven bits plus one give 1..128 pixels, and the top bit
                // chooses one repeated value or that many raw values.
                run = (head & 0x7F) + 1;
                repeat = (head & 0x80) != 0;
                value = nullptr;
            }
            // A raw packet takes a new value for each pixel; a repeat packet takes its value at
            // its first pixel only. Because n runs across the whole picture, packets may span
            // rows.
            if (!repeat || !value)
                value = in.Take(bytes);
            --run;
            p = value;
        } else {
            p = in.Take(bytes);
        }
        if (!p)
            return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die TGA-Daten enden zu früh (Pixel %1 von %2)")).arg(n + 1).arg(pixels));
        // For mapped pictures the map always has 256 entries, so any index byte is in range.
        const QRgb c = base == 1 ? map[p[0]] : colour(p, bits);
        const qint64 row = n / w;
        const qint64 col = n % w;
        // Rows are stored from the bottom unless descriptor bit 5 is set, and from the left unless
        // bit 4 is set: in a bottom-up picture 10 x 5, pixel n=0 lands in row 4.
        const int y = int(topDown ? row : ht - 1 - row);
        const int x = int(rightToLeft ? w - 1 - col : col);
        reinterpret_cast<QRgb *>(img.scanLine(y))[x] = c;
    }
    return img;
}

std::optional<QImage> ReadPsd(const QByteArray &data, QString *error)
{
    const auto fail = [error](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    Cursor in(data);
    // The 26-byte header: signature at 0, version at 4 (must be 1), channels at 12, height at 14,
    // width at 18, depth at 22 and colour mode at 24, all big-endian.
    const uchar *h = in.Take(26);
    if (!h || be32(h) != 0x38425053u)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "keine PSD-Datei")));
    if (be16(h + 4) != 1)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "PSD-Version %1 wird nicht unterstützt")).arg(be16(h + 4)));
    const int channels = be16(h + 12);
    const qint64 ht = be32(h + 14);
    const qint64 w = be32(h + 18);
    const int depth = be16(h + 22);
    const int mode = be16(h + 24);
    if (channels < 1 || channels > 56)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "der PSD-Kopf nennt %1 Kanäle")).arg(channels));
    if (!sizeAllowed(w, ht))
        return fail(w < 1 || ht < 1 ? translated(QT_TRANSLATE_NOOP("ImageFile", "der PSD-Kopf nennt keine Größe")) : TooLarge(w, ht));
    // need is how many channels the mode reads, and 0 marks an unsupported mode. Bitmap mode is
    // accepted only at 1 bit, and duotone is shown as grey from its first channel.
    int need = 0;
    switch (mode) {
    case 0: need = depth == 1 ? 1 : 0; break;      // bitmap
    case 1: case 8: need = 1; break;               // greyscale, duotone (shown grey)
    case 2: need = 1; break;                       // indexed
    case 3: need = 3; break;                       // RGB
    case 4: need = 4; break;                       // CMYK
    default: break;
    }
    // Every mode but bitmap needs 8 or 16 bits, and indexed needs 8.
    if (need == 0 || (mode != 0 && depth != 8 && depth != 16) || (mode == 2 && depth != 8))
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "PSD-Farbmodus %1 mit %2 Bit wird nicht unterstützt")).arg(mode).arg(depth));
    if (channels < need)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "das PSD-Bild hat %1 Kanäle, sein Farbmodus braucht %2")).arg(channels).arg(need));

    std::array<QRgb, 256> palette{};
    // A section is a 4-byte big-endian length followed by that many bytes. It fails when either
    // part runs past the data. Three are read: the colour data, then two whose contents are passed
    // over.
    const auto section = [&](const uchar *&p, qint64 &len) {
        const uchar *l = in.Take(4);
        if (!l)
            return false;
        len = be32(l);
        p = in.Take(len);
        return p != nullptr;
    };
    const uchar *colourData = nullptr;
    qint64 colourLen = 0;
    const uchar *skipped = nullptr;
    qint64 skippedLen = 0;
    if (!section(colourData, colourLen) || !section(skipped, skippedLen) || !section(skipped, skippedLen))
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PSD-Datei endet vor ihren Bilddaten")));
    if (mode == 2) {
        // The 768 bytes hold all reds, then all greens, then all blues: entry 5 is bytes 5, 261
        // and 517.
        if (colourLen < 768)
            return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "dem indizierten PSD-Bild fehlt die Farbtabelle")));
        for (int i = 0; i < 256; ++i)
            palette[size_t(i)] = qRgb(colourData[i], colourData[256 + i], colourData[512 + i]);
    }
    const uchar *c = in.Take(2);
    if (!c)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PSD-Datei endet vor ihren Bilddaten")));
    const int compression = be16(c);
    if (compression != 0 && compression != 1)
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "PSD-Kompression %1 wird nicht unterstützt")).arg(compression));

    // 1-bit rows pack 8 pixels a byte (w=10 gives 2); other rows take w*depth/8 bytes (16-bit,
    // w=10 gives 20).
    const qint64 rowBytes = depth == 1 ? (w + 7) / 8 : w * (depth / 8);
    const qint64 planeBytes = rowBytes * ht;
    // Before anything is allocated: the data must be able to fill the planes (a packed
    // run gives at most 128 bytes for two).
    const qint64 needBytes = planeBytes * need;
    if ((compression == 0 && in.Left() < needBytes)
        || (compression == 1 && in.Left() * 64 < needBytes))
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PSD-Bilddaten enden zu früh (%1 Bytes für %2 x %3 Pixel)")).arg(in.Left()).arg(w).arg(ht));
    // Row by row into the picture: only the channels the colour mode needs, each
    // stored into its byte of the pixels (CMYK: C, M, Y in red, green, blue and K in
    // the alpha byte until all four are in).
    QImage img = newPicture(int(w), int(ht));
    if (img.isNull())
        return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "nicht genug Speicher für das Bild")));
    // Opaque black to start with. Each RGB channel replaces only its own byte, so the alpha stays
    // 0xFF. For CMYK the alpha byte takes K and is cleared by the final pass.
    img.fill(0xFF000000u);
    std::vector<uchar> row(static_cast<size_t>(rowBytes));
    // 16-bit samples are big-endian, so every second byte from the first is the high byte.
    const int step = depth == 16 ? 2 : 1; // 16-bit: the high byte
    const auto store = [&](int ch, int y, const uchar *l) {
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (mode == 0) {
                // In bitmap mode a set bit is black; bit 7 of byte 0 is pixel 0. ch is not needed,
                // as need is 1.
                out[x] = (l[x / 8] >> (7 - x % 8)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                continue;
            }
            const uchar v = l[size_t(x) * size_t(step)];
            switch (mode) {
            case 2: out[x] = palette[v]; break;
            case 3:
            case 4: {
                // Channels 0, 1 and 2 go to the red, green and blue bytes, and channel 3 (CMYK's
                // K) to the alpha byte.
                const int shift = ch == 0 ? 16 : ch == 1 ? 8 : ch == 2 ? 0 : 24;
                out[x] = (out[x] & ~(0xFFu << shift)) | (QRgb(v) << shift);
                break;
            }
            default: out[x] = qRgb(v, v, v); break;
            }
        }
    };
    // Raw planes are stored whole, one channel after another, so the loops run channel by channel,
    // row by row.
    if (compression == 0) {
        for (int ch = 0; ch < need; ++ch) {
            for (int y = 0; y < ht; ++y) {
                const uchar *src = in.Take(rowBytes);
                if (!src)
                    return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PSD-Bilddaten enden zu früh (Kanal %1)")).arg(ch + 1));
                store(ch, y, src);
            }
        }
    } else {
        // Every row's packed length first (channels x height), then the rows.
        const qint64 rows = qint64(channels) * ht;
        // The table has one 2-byte length for every row of every channel, including channels not
        // read. It is skipped because the rows are unpacked in sequence. Data of channels beyond
        // need stays unread.
        if (!in.Skip(rows * 2))
            return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PSD-Zeilentabelle endet zu früh")));
        for (int ch = 0; ch < need; ++ch) {
            for (int y = 0; y < ht; ++y) {
                if (!unpackBits(in, row.data(), rowBytes))
                    return fail(translated(QT_TRANSLATE_NOOP("ImageFile", "die PSD-Bilddaten enden zu früh (Kanal %1, Zeile %2)"))
                                    .arg(ch + 1)
                                    .arg(y + 1));
                // The packed stream of a row must unpack to rowBytes bytes; any leftover bytes in
                // its packets are dropped by unpackBits.
                store(ch, y, row.data());
            }
        }
    }
    if (mode == 4) {
        // Stored inverted: 255 is no ink.
        for (int y = 0; y < ht; ++y) {
            auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb p = out[x];
                const int k = int(p >> 24);
                // Stored values are 255 minus the ink, so multiplying by the stored K darkens: C,
                // M and Y stored 255 with K stored 128 give grey 128, and the alpha byte becomes
                // 0xFF again.
                out[x] = qRgb(qRed(p) * k / 255, qGreen(p) * k / 255, qBlue(p) * k / 255);
            }
        }
    }
    return img;
}

namespace {

// Failures get the name as a prefix. A read picture is made 8-bit opaque over the background.
ImageReadResult finish(ImageReadResult r, const QString &name, Dither::Background background)
{
    if (!r.ok()) {
        r.Error = name + u": "_s + r.Error;
        return r;
    }
    // In place: the picture is not held twice.
    QImage opaque = Dither::ToOpaque8(std::move(*r.Image), background);
    // Leaves r without a picture, so the out-of-memory return below carries only the error.
    r.Image.reset();
    if (opaque.isNull()) {
        r.Error = name + u": "_s + translated(QT_TRANSLATE_NOOP("ImageFile", "nicht genug Speicher für das Bild"));
        return r;
    }
    r.Image = std::move(opaque);
    return r;
}

/// Qt's image readers pass their decoders' complaints ("Corrupt JPEG data ...") on as
/// messages, and libtiff writes its own straight to stderr; while a picture is read
/// here the reader gives the reason itself, so both are dropped. The program reads
/// pictures on one thread; stderr is closed only around a TIFF read.
class QuietImageReaders
{
public:
    // Installs the dropping handler and keeps the previous one. For stderr, pending output is
    // flushed first so that it still reaches the real stream. The descriptor is saved with dup,
    // and fd 2 is pointed at /dev/null only when both the save and the open succeeded. The
    // /dev/null descriptor is closed either way, since fd 2 holds its own reference.
    explicit QuietImageReaders(bool closeStderr) : m_previous(qInstallMessageHandler(drop))
    {
        if (!closeStderr)
            return;
        std::fflush(stderr);
        m_savedStderr = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_savedStderr >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    // Flushes again so that text buffered during the read goes to /dev/null, not later to the
    // restored stderr. It then restores fd 2 and the previous handler, undoing the constructor's
    // steps in reverse.
    ~QuietImageReaders()
    {
        if (m_savedStderr >= 0) {
            std::fflush(stderr);
            ::dup2(m_savedStderr, STDERR_FILENO);
            ::close(m_savedStderr);
        }
        qInstallMessageHandler(m_previous);
    }
    // A copy would restore the descriptor and the handler twice.
    Q_DISABLE_COPY_MOVE(QuietImageReaders)

private:
    static void drop(QtMsgType, const QMessageLogContext &, const QString &) {}
    QtMessageHandler m_previous;
    int m_savedStderr = -1;
};

// Any reader error other than a device error or an unsupported format is reported as a damaged or
// incomplete file.
QString qtReason(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::DeviceError:
        return translated(QT_TRANSLATE_NOOP("ImageFile", "die Datei kann nicht gelesen werden"));
    case QImageReader::UnsupportedFormatError:
        return translated(QT_TRANSLATE_NOOP("ImageFile", "diese Art der Speicherung wird nicht unterstützt"));
    default:
        return translated(QT_TRANSLATE_NOOP("ImageFile", "die Datei ist beschädigt oder unvollständig"));
    }
}

// "tiff" becomes "TIFF" for the message.
QString formatName(const QByteArray &format)
{
    return QString::fromLatin1(format.toUpper());
}

// Format is set first, so even a failure tells which reader was tried. quiet lasts until the
// return, and it closes stderr only for TIFF.
ImageReadResult readDevice(QIODevice *device, const ImageFormatInfo &info, const QString &name)
{
    ImageReadResult r;
    const QByteArray format(info.Name);
    r.Format = format;
    const QuietImageReaders quiet(info.Format == ImageFormat::Tiff);
    // The libpng path skips the size checks below; ReadPng sets the error itself.
    if (info.Decoder == ImageDecoder::LibPng) {
        std::optional<QImage> img = ReadPng(*device, &r.Error);
        if (img)
            r.Image = std::move(*img);
        return r;
    }
    QImageReader reader(device, format);
    reader.setAutoTransform(false);
    // 16-bit TIFF pictures at the largest size allowed are decoded at 8 bytes a pixel.
    QImageReader::setAllocationLimit(int((MaxPixels * 8) >> 20) + 1);
    const QSize size = reader.size();
    // The size the header reports is checked before decoding, so a picture that is too large is
    // refused without being decoded. When the reader cannot tell the size, the check after reading
    // catches it.
    if (size.isValid() && !sizeAllowed(size.width(), size.height())) {
        r.Error = TooLarge(size.width(), size.height());
        return r;
    }
    QImage img = reader.read();
    if (img.isNull()) {
        r.Error = translated(QT_TRANSLATE_NOOP("ImageFile", "kann nicht als %1 gelesen werden: %2"))
                      .arg(formatName(format), qtReason(reader.error()));
        return r;
    }
    if (!sizeAllowed(img.width(), img.height())) {
        r.Error = TooLarge(img.width(), img.height());
        return r;
    }
    // Checked only after a successful read, and reported as a warning, not an error. IsCutShort
    // puts the device position back.
    if (IsCutShort(*device, format))
        r.Warnings << translated(QT_TRANSLATE_NOOP("ImageFile", "Bild %1 ist unvollständig")).arg(name);
    r.Image = std::move(img);
    return r;
}

using OwnReader = std::optional<QImage> (*)(const QByteArray &, QString *);

/// The strict reader of a format ImageDecoder::Own decodes; null for the others.
OwnReader ownReader(ImageFormat format)
{
    // No default: a new format says here whether a reader of this file decodes it.
    switch (format) {
    case ImageFormat::Pcx:
        return &ReadPcx;
    case ImageFormat::Tga:
        return &ReadTga;
    case ImageFormat::Psd:
        return &ReadPsd;
    case ImageFormat::Jpeg:
    case ImageFormat::Gif:
    case ImageFormat::Bmp:
    case ImageFormat::Tiff:
    case ImageFormat::Png:
        break;
    }
    // Formats read through QImageReader or libpng have no reader here.
    return nullptr;
}

bool isOwnFormat(const ImageFormatInfo &info)
{
    // A format marked Own with no reader here goes to readDevice instead.
    return info.Decoder == ImageDecoder::Own && ownReader(info.Format);
}

// ownReader is never null here, because both callers test isOwnFormat first.
ImageReadResult readOwn(const QByteArray &data, const ImageFormatInfo &info)
{
    ImageReadResult r;
    r.Format = QByteArray(info.Name);
    std::optional<QImage> img = ownReader(info.Format)(data, &r.Error);
    if (img)
        r.Image = std::move(*img);
    return r;
}

} // namespace

ImageReadResult ReadBytes(const QByteArray &data, const QString &name, Dither::Background background)
{
    // Detection looks at the first 32 bytes and at the lowercased suffix of name; name need not be
    // an existing path.
    const ImageFormatInfo *format = detect(data.left(32), QFileInfo(name).suffix().toLower());
    if (!format) {
        ImageReadResult r;
        r.Error = translated(QT_TRANSLATE_NOOP("ImageFile", "kein Bild in einem bekannten Format"));
        // Failures also go through finish, so the error gets the name as a prefix.
        return finish(r, name, background);
    }
    const ImageFormatInfo &info = *format;
    if (isOwnFormat(info))
        return finish(readOwn(data, info), name, background);
    // The buffer is a seekable device over the bytes, so readDevice and IsCutShort treat data in
    // memory like a file.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return finish(readDevice(&buffer, info, name), name, background);
}

ImageReadResult Read(const QString &path, Dither::Background background)
{
    ImageReadResult r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.Error = file.errorString();
        return finish(r, path, background);
    }
    // Checked before anything is read. The limit shown in MB is MaxFileBytes shifted right by 20,
    // rounded down.
    if (file.size() > MaxFileBytes) {
        r.Error = translated(QT_TRANSLATE_NOOP("ImageFile", "die Datei ist größer als %1 MB")).arg(MaxFileBytes >> 20);
        return finish(r, path, background);
    }
    // peek does not move the position, so readDevice starts at byte 0.
    const QByteArray head = file.peek(32);
    const ImageFormatInfo *format = detect(head, QFileInfo(path).suffix().toLower());
    if (!format) {
        // An empty head separates an empty file from one in an unknown format.
        r.Error = head.isEmpty() ? translated(QT_TRANSLATE_NOOP("ImageFile", "die Datei ist leer"))
                                 : translated(QT_TRANSLATE_NOOP("ImageFile", "kein Bild in einem bekannten Format"));
        return finish(r, path, background);
    }
    const ImageFormatInfo &info = *format;
    if (isOwnFormat(info)) {
        // Own readers need the whole file in memory. A read error is reported instead of decoding
        // part of the data.
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            r.Error = file.errorString();
            return finish(r, path, background);
        }
        return finish(readOwn(data, info), path, background);
    }
    // QImageReader and libpng read from the open file directly, without the file being read into
    // memory first.
    return finish(readDevice(&file, info, path), path, background);
}

} // namespace ImageFile
