// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/bz2blocks.h"

#include "project/bz2stream.h"

#include <QCoreApplication>

#include <bzlib.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kBlockSize100k = 4;
constexpr quint64 kBlockMark = 0x314159265359ULL;
constexpr quint64 kEndMark = 0x177245385090ULL;
constexpr int kHeaderBits = 32; // "BZh4"

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(Bz2Blocks)
};

/// \a count (at most 57) bits of \a data from bit \a at on, most significant first.
quint64 bitsAt(const QByteArray &data, qint64 at, int count)
{
    quint64 v = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 bit = at + i;
        const uchar byte = uchar(data[qsizetype(bit / 8)]);
        v = (v << 1) | ((byte >> (7 - bit % 8)) & 1u);
    }
    return v;
}

/// Compresses \a size bytes as one stream and takes its single block out of it.
bool compressOne(const char *data, qsizetype size, Bz2Blocks::Block *block, QString *error)
{
    if (size <= 0 || size > Bz2Blocks::kChunk) {
        *error = Texts::tr("interner Fehler: Blockgröße %1").arg(size);
        return false;
    }
    // The bound libbz2 documents: 1 % more than the data plus 600 bytes.
    unsigned int length = unsigned(size + size / 100 + 600);
    QByteArray stream(qsizetype(length), Qt::Uninitialized);
    const int rc = BZ2_bzBuffToBuffCompress(stream.data(), &length, const_cast<char *>(data), unsigned(size),
                                            kBlockSize100k, 0, 0);
    if (rc != BZ_OK) {
        *error = Bz2Stream::describe(rc, 0);
        return false;
    }
    stream.truncate(qsizetype(length));
    // "BZh4", the block's mark and checksum, ..., the end mark, the stream's checksum
    // (for one block the block's), up to 7 zero bits to the end of the byte.
    const qint64 total = qint64(length) * 8;
    if (total < kHeaderBits + 48 + 32 + 80 || !stream.startsWith("BZh4") || bitsAt(stream, kHeaderBits, 48) != kBlockMark) {
        *error = Texts::tr("interner Fehler: unerwarteter bzip2-Block");
        return false;
    }
    const quint32 crc = quint32(bitsAt(stream, kHeaderBits + 48, 32));
    qint64 end = -1;
    for (int pad = 0; pad < 8; ++pad) {
        const qint64 at = total - 80 - pad;
        if (bitsAt(stream, at, 48) == kEndMark && quint32(bitsAt(stream, at + 48, 32)) == crc
            && bitsAt(stream, at + 80, pad) == 0) {
            if (end >= 0) {
                end = -1; // not unique: not taken
                break;
            }
            end = at;
        }
    }
    if (end < 0) {
        *error = Texts::tr("interner Fehler: das Ende des bzip2-Blocks ist nicht eindeutig");
        return false;
    }
    block->BitCount = end - kHeaderBits;
    block->Bits = stream.mid(kHeaderBits / 8, qsizetype((block->BitCount + 7) / 8));
    block->Crc = crc;
    return true;
}

/// Appends bits most significant first.
class BitWriter
{
public:
    explicit BitWriter(qsizetype reserve) { m_out.reserve(reserve); }

    void put(quint64 value, int count) // count <= 48
    {
        m_acc = (m_acc << count) | (value & ((quint64(1) << count) - 1));
        m_pending += count;
        while (m_pending >= 8) {
            m_pending -= 8;
            m_out.append(char(uchar(m_acc >> m_pending)));
        }
        m_acc &= (quint64(1) << m_pending) - 1;
    }

    void putBits(const QByteArray &bits, qint64 count)
    {
        const auto *p = reinterpret_cast<const uchar *>(bits.constData());
        const qsizetype whole = qsizetype(count / 8);
        if (m_pending == 0) {
            m_out.append(bits.constData(), whole);
        } else {
            // Each byte out is the bits pending followed by the first bits of the
            // next byte in; the byte's last bits are pending then.
            const qsizetype at = m_out.size();
            m_out.resize(at + whole);
            auto *out = reinterpret_cast<uchar *>(m_out.data()) + at;
            const int shift = m_pending;
            quint32 carry = quint32(m_acc);
            for (qsizetype i = 0; i < whole; ++i) {
                out[i] = uchar((carry << (8 - shift)) | (quint32(p[i]) >> shift));
                carry = p[i] & ((1u << shift) - 1);
            }
            m_acc = carry;
        }
        const int rest = int(count % 8);
        if (rest > 0)
            put(quint64(p[whole] >> (8 - rest)), rest);
    }

    QByteArray finish()
    {
        if (m_pending > 0)
            m_out.append(char(uchar(m_acc << (8 - m_pending))));
        m_pending = 0;
        m_acc = 0;
        return std::move(m_out);
    }

private:
    QByteArray m_out;
    quint64 m_acc = 0;
    int m_pending = 0;
};

} // namespace

bool Bz2Blocks::Compress(const char *data, qsizetype size, QList<Block> *blocks, QString *error, int threads)
{
    blocks->clear();
    if (size <= 0)
        return true;
    const qsizetype count = (size + kChunk - 1) / kChunk;
    std::vector<Block> done(static_cast<size_t>(count));
    std::vector<QString> errors(static_cast<size_t>(count));
    std::atomic<qsizetype> next{0};
    const auto work = [&]() {
        for (qsizetype i = next++; i < count; i = next++) {
            const qsizetype from = i * kChunk;
            compressOne(data + from, std::min(kChunk, size - from), &done[size_t(i)], &errors[size_t(i)]);
        }
    };
    int n = threads > 0 ? threads : int(std::thread::hardware_concurrency());
    n = int(std::clamp<qsizetype>(n, 1, count));
    std::vector<std::thread> helpers;
    for (int i = 1; i < n; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &t : helpers)
        t.join();
    for (qsizetype i = 0; i < count; ++i) {
        if (!errors[size_t(i)].isEmpty()) {
            if (error)
                *error = errors[size_t(i)];
            return false;
        }
        blocks->append(std::move(done[size_t(i)]));
    }
    return true;
}

QByteArray Bz2Blocks::Assemble(const QList<const QList<Block> *> &parts)
{
    qsizetype bytes = 16;
    for (const QList<Block> *part : parts)
        for (const Block &b : *part)
            bytes += b.Bits.size();
    BitWriter out(bytes);
    out.put(quint64(0x425A6834), 32); // "BZh4"
    quint32 combined = 0;
    for (const QList<Block> *part : parts) {
        for (const Block &b : *part) {
            out.putBits(b.Bits, b.BitCount);
            combined = ((combined << 1) | (combined >> 31)) ^ b.Crc;
        }
    }
    out.put(kEndMark, 48);
    out.put(combined, 32);
    return out.finish();
}
