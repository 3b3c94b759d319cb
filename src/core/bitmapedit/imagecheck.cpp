// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a BMP, JPEG, GIF or TIFF file ends before its picture does. Qt's readers
// decode such files as far as they go and say nothing; the structure of the file tells.
#include "bitmapedit/imagefile.h"
#include "bitmapedit/imageformats.h"

#include <QIODevice>

#include <algorithm>

namespace {

/// Random reads from the device, each checked; no read is larger than asked for.
class Reader
{
public:
    explicit Reader(QIODevice &device) : m_device(device), m_size(device.size()) {}
    qint64 Size() const { return m_size; }
    bool Read(qint64 at, char *out, qint64 n)
    {
        return at >= 0 && n >= 0 && at <= m_size - n && m_device.seek(at) && m_device.read(out, n) == n;
    }
    int Byte(qint64 at)
    {
        char c;
        return Read(at, &c, 1) ? int(uchar(c)) : -1;
    }
    qint64 U16(qint64 at, bool little)
    {
        uchar b[2];
        if (!Read(at, reinterpret_cast<char *>(b), 2))
            return -1;
        return little ? (b[0] | (b[1] << 8)) : ((b[0] << 8) | b[1]);
    }
    qint64 U32(qint64 at, bool little)
    {
        uchar b[4];
        if (!Read(at, reinterpret_cast<char *>(b), 4))
            return -1;
        return little ? (qint64(b[0]) | (qint64(b[1]) << 8) | (qint64(b[2]) << 16) | (qint64(b[3]) << 24))
                      : ((qint64(b[0]) << 24) | (qint64(b[1]) << 16) | (qint64(b[2]) << 8) | qint64(b[3]));
    }

private:
    QIODevice &m_device;
    qint64 m_size;
};

/// A forward cursor over the device in blocks, for the long walks (RLE, GIF blocks).
class Stream
{
public:
    Stream(QIODevice &device, qint64 at) : m_device(device), m_pos(at) { m_device.seek(at); }
    /// The next byte, -1 at the end.
    int Next()
    {
        if (m_index >= m_buffer.size()) {
            m_buffer = m_device.read(64 * 1024);
            m_index = 0;
            if (m_buffer.isEmpty())
                return -1;
        }
        ++m_pos;
        return int(uchar(m_buffer[m_index++]));
    }
    /// Skips \a n bytes; false when the file ends first.
    bool Skip(qint64 n)
    {
        const qint64 inBuffer = qMin<qint64>(n, m_buffer.size() - m_index);
        m_index += inBuffer;
        m_pos += inBuffer;
        n -= inBuffer;
        if (n == 0)
            return true;
        m_buffer.clear();
        m_index = 0;
        if (m_pos + n > m_device.size())
            return false;
        m_pos += n;
        return m_device.seek(m_pos);
    }

private:
    QIODevice &m_device;
    qint64 m_pos;
    QByteArray m_buffer;
    qsizetype m_index = 0;
};

bool bmpCutShort(Reader &r, QIODevice &device)
{
    const qint64 offBits = r.U32(10, true);
    const qint64 infoSize = r.U32(14, true);
    if (offBits < 0 || infoSize < 12)
        return false;
    qint64 w, h, bpp, compression = 0;
    if (infoSize == 12) {
        w = r.U16(18, true);
        h = r.U16(20, true);
        bpp = r.U16(24, true);
    } else {
        w = r.U32(18, true);
        h = r.U32(22, true);
        bpp = r.U16(28, true);
        compression = r.U32(30, true);
        if (h >= 0x80000000LL)
            h = 0x100000000LL - h; // stored top-down
    }
    if (w <= 0 || h <= 0 || bpp <= 0)
        return false;
    if (compression == 1 || compression == 2) {
        // Run-length: complete at the end-of-bitmap escape or once every line ended.
        const bool four = compression == 2;
        Stream s(device, offBits);
        qint64 lines = 0;
        for (;;) {
            const int count = s.Next();
            const int value = s.Next();
            if (count < 0 || value < 0)
                return true;
            if (count > 0)
                continue;
            if (value == 0) {
                if (++lines >= h)
                    return false;
            } else if (value == 1) {
                return false;
            } else if (value == 2) {
                s.Next();
                const int dy = s.Next();
                if (dy < 0)
                    return true;
                lines += dy;
                if (lines >= h)
                    return false;
            } else {
                const qint64 bytes = four ? (value + 1) / 2 : value;
                if (!s.Skip((bytes + 1) & ~qint64(1)))
                    return true;
            }
        }
    }
    if (compression != 0 && compression != 3 && compression != 6)
        return false; // JPEG or PNG inside: their own readers judge
    const qint64 stride = (w * bpp + 31) / 32 * 4;
    return r.Size() < offBits + stride * h;
}

bool jpegCutShort(Reader &r)
{
    // The markers up to the first scan, then the end-of-image marker after it.
    qint64 at = 2;
    for (;;) {
        if (r.Byte(at) != 0xFF)
            return r.Byte(at) < 0;
        int marker = r.Byte(at + 1);
        while (marker == 0xFF)
            marker = r.Byte(++at + 1);
        if (marker < 0)
            return true;
        if (marker == 0xD9)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const qint64 len = r.U16(at + 2, false);
        if (len < 2)
            return len < 0;
        if (marker == 0xDA)
            break;
        at += 2 + len;
    }
    // Inside scans 0xFF is followed by 0 or a restart marker, so FF D9 is the end.
    const qint64 scans = at;
    constexpr qint64 kBlock = 64 * 1024;
    QByteArray block(kBlock + 1, '\0');
    for (qint64 end = r.Size(); end > scans; end -= kBlock) {
        const qint64 from = qMax(scans, end - kBlock);
        const qint64 n = qMin(end + 1, r.Size()) - from; // one byte of overlap
        if (!r.Read(from, block.data(), n))
            return false;
        const QByteArrayView view(block.constData(), n);
        if (view.indexOf(QByteArrayView("\xFF\xD9", 2)) >= 0)
            return false;
    }
    return true;
}

bool gifCutShort(Reader &r, QIODevice &device)
{
    const int flags = r.Byte(10);
    if (flags < 0)
        return true;
    qint64 at = 13 + ((flags & 0x80) ? 3 * (qint64(2) << (flags & 7)) : 0);
    Stream s(device, at);
    const auto skipSubBlocks = [&s] {
        for (;;) {
            const int n = s.Next();
            if (n <= 0)
                return n == 0;
            if (!s.Skip(n))
                return false;
        }
    };
    for (;;) {
        const int block = s.Next();
        if (block < 0)
            return true;
        if (block == 0x3B)
            return false;
        if (block == 0x21) {
            if (s.Next() < 0 || !skipSubBlocks())
                return true;
        } else if (block == 0x2C) {
            if (!s.Skip(8))
                return true;
            const int local = s.Next();
            if (local < 0 || ((local & 0x80) && !s.Skip(3 * (qint64(2) << (local & 7)))))
                return true;
            if (s.Next() < 0 || !skipSubBlocks())
                return true;
        } else {
            return false; // not GIF structure: the reader judged it
        }
    }
}

bool tiffCutShort(Reader &r)
{
    const int order = r.Byte(0);
    const bool little = order == 'I';
    if (r.U16(2, little) != 42)
        return false; // BigTIFF is not checked
    const qint64 ifd = r.U32(4, little);
    const qint64 entries = r.U16(ifd, little);
    if (ifd < 8 || entries < 0)
        return true;
    struct Field
    {
        qint64 Type = 0, Count = 0, At = 0;
    };
    // Bytes of one value of the field types 1 to 12.
    static constexpr int kTypeBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    Field offsets, counts;
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 e = ifd + 2 + 12 * i;
        const qint64 tag = r.U16(e, little);
        const qint64 type = r.U16(e + 2, little);
        const qint64 count = r.U32(e + 4, little);
        if (tag < 0 || type < 0 || count < 0 || r.U32(e + 8, little) < 0)
            return true;
        if (type < 1 || type > 12)
            continue;
        Field f{type, count, e + 8};
        // A value longer than four bytes lies elsewhere: it must be in the file too.
        const qint64 bytes = count * kTypeBytes[type];
        if (bytes > 4) {
            f.At = r.U32(e + 8, little);
            if (f.At + bytes > r.Size())
                return true;
        }
        if ((type != 3 && type != 4) || bytes > (qint64(1) << 26))
            continue;
        if (tag == 273 || tag == 324)
            offsets = f;
        else if (tag == 279 || tag == 325)
            counts = f;
    }
    if (offsets.Count <= 0 || offsets.Count != counts.Count)
        return false;
    const auto value = [&r, little](const Field &f, qint64 i) {
        return f.Type == 3 ? r.U16(f.At + 2 * i, little) : r.U32(f.At + 4 * i, little);
    };
    for (qint64 i = 0; i < offsets.Count; ++i) {
        const qint64 off = value(offsets, i);
        const qint64 len = value(counts, i);
        if (off < 0 || len < 0 || off + len > r.Size())
            return true;
    }
    return false;
}

} // namespace

namespace ImageFile {

bool IsCutShort(QIODevice &device, const QByteArray &format)
{
    const ImageFormatInfo *info = ImageFormats::ByName(format);
    if (!info || !device.isOpen() || device.isSequential())
        return false;
    const qint64 pos = device.pos();
    Reader r(device);
    bool cut = false;
    // No default: a new format says here whether a picture cut short is noticed. The
    // own readers and libpng report a short file themselves.
    switch (info->Format) {
    case ImageFormat::Bmp:
        cut = bmpCutShort(r, device);
        break;
    case ImageFormat::Jpeg:
        cut = jpegCutShort(r);
        break;
    case ImageFormat::Gif:
        cut = gifCutShort(r, device);
        break;
    case ImageFormat::Tiff:
        cut = tiffCutShort(r);
        break;
    case ImageFormat::Png:
    case ImageFormat::Pcx:
    case ImageFormat::Tga:
    case ImageFormat::Psd:
        break;
    }
    device.seek(pos);
    return cut;
}

} // namespace ImageFile
