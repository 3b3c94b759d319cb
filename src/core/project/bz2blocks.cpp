// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/bz2blocks.h"

#include "project/bz2stream.h"

#include <QCoreApplication>

#include <bzlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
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

bool takeBlock(const QByteArray &stream, Bz2Blocks::Block *block, QString *error);

/// The compressor's work areas (about 3.6 MB for the 400k block size), kept for the
/// next block instead of being returned to the system: fresh memory costs a page
/// fault for every page touched. A few sets are kept, one for each thread at work.
class BufferPool
{
public:
    static void *alloc(void *opaque, int count, int size)
    {
        auto *pool = static_cast<BufferPool *>(opaque);
        const size_t bytes = size_t(count) * size_t(size);
        {
            const std::lock_guard<std::mutex> lock(pool->m_mutex);
            for (auto it = pool->m_free.begin(); it != pool->m_free.end(); ++it) {
                if (it->first == bytes) {
                    void *p = it->second;
                    pool->m_free.erase(it);
                    pool->m_sizes.emplace_back(p, bytes);
                    return p;
                }
            }
        }
        void *p = std::malloc(bytes);
        if (p) {
            const std::lock_guard<std::mutex> lock(pool->m_mutex);
            pool->m_sizes.emplace_back(p, bytes);
        }
        return p;
    }

    static void release(void *opaque, void *p)
    {
        if (!p)
            return;
        auto *pool = static_cast<BufferPool *>(opaque);
        const std::lock_guard<std::mutex> lock(pool->m_mutex);
        size_t bytes = 0;
        for (auto it = pool->m_sizes.begin(); it != pool->m_sizes.end(); ++it) {
            if (it->first == p) {
                bytes = it->second;
                pool->m_sizes.erase(it);
                break;
            }
        }
        if (bytes == 0 || pool->m_free.size() >= kKept) {
            std::free(p);
            return;
        }
        pool->m_free.emplace_back(bytes, p);
    }

    static BufferPool &instance()
    {
        static BufferPool pool;
        return pool;
    }

    ~BufferPool()
    {
        for (const auto &f : m_free)
            std::free(f.second);
    }

private:
    /// Four areas make one compressor's set; two sets cover two threads.
    static constexpr size_t kKept = 8;
    std::mutex m_mutex;
    std::vector<std::pair<size_t, void *>> m_free;  ///< size, area
    std::vector<std::pair<void *, size_t>> m_sizes; ///< areas handed out
};

/// Compresses \a size bytes as one stream and takes its single block out of it.
bool compressOne(const char *data, qsizetype size, Bz2Blocks::Block *block, QString *error)
{
    if (size <= 0 || size > Bz2Blocks::kChunk) {
        *error = Texts::tr("interner Fehler: Blockgröße %1").arg(size);
        return false;
    }
    // The bound libbz2 documents: 1 % more than the data plus 600 bytes. The output
    // area is kept per thread, like the compressor's own.
    const unsigned int bound = unsigned(size + size / 100 + 600);
    thread_local std::vector<char> output;
    if (output.size() < bound)
        output.resize(bound);
    bz_stream strm{};
    strm.bzalloc = BufferPool::alloc;
    strm.bzfree = BufferPool::release;
    strm.opaque = &BufferPool::instance();
    int rc = BZ2_bzCompressInit(&strm, kBlockSize100k, 0, 0);
    if (rc == BZ_OK) {
        strm.next_in = const_cast<char *>(data);
        strm.avail_in = unsigned(size);
        strm.next_out = output.data();
        strm.avail_out = bound;
        do
            rc = BZ2_bzCompress(&strm, BZ_FINISH);
        while (rc == BZ_FINISH_OK && strm.avail_out > 0);
        const unsigned int length = bound - strm.avail_out;
        BZ2_bzCompressEnd(&strm);
        rc = rc == BZ_STREAM_END ? BZ_OK : (rc < 0 ? rc : BZ_OUTBUFF_FULL);
        if (rc == BZ_OK)
            return takeBlock(QByteArray::fromRawData(output.data(), qsizetype(length)), block, error);
    }
    *error = Bz2Stream::describe(rc, 0);
    return false;
}

/// The single block of the one-block stream \a stream.
bool takeBlock(const QByteArray &stream, Bz2Blocks::Block *block, QString *error)
{
    // "BZh4", the block's mark and checksum, ..., the end mark, the stream's checksum
    // (for one block the block's), up to 7 zero bits to the end of the byte.
    const qint64 total = qint64(stream.size()) * 8;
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

/// Runs \a work(i) for i = 0 .. count-1 on up to \a threads threads (0: one per processor).
void parallelFor(qsizetype count, int threads, const std::function<void(qsizetype)> &work)
{
    std::atomic<qsizetype> next{0};
    const auto run = [&]() {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    int n = threads > 0 ? threads : int(std::thread::hardware_concurrency());
    n = int(std::clamp<qsizetype>(n, 1, qMax<qsizetype>(count, 1)));
    std::vector<std::thread> helpers;
    for (int i = 1; i < n; ++i)
        helpers.emplace_back(run);
    run();
    for (std::thread &t : helpers)
        t.join();
}

/// The CRC table of bzip2 for eight bytes at a time: kCrcTables[k][b] is the
/// checksum step of byte b followed by k zero bytes.
struct CrcTables
{
    quint32 t[8][256];
    CrcTables()
    {
        for (quint32 b = 0; b < 256; ++b) {
            quint32 c = b << 24;
            for (int i = 0; i < 8; ++i)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[0][b] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (quint32 b = 0; b < 256; ++b)
                t[k][b] = (t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 24];
    }
};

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
    parallelFor(count, threads, [&](qsizetype i) {
        const qsizetype from = i * kChunk;
        compressOne(data + from, std::min(kChunk, size - from), &done[size_t(i)], &errors[size_t(i)]);
    });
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

quint32 Bz2Blocks::Crc(const char *data, qsizetype size)
{
    static const CrcTables tables;
    const auto &t = tables.t;
    const auto *p = reinterpret_cast<const uchar *>(data);
    quint32 c = 0xFFFFFFFFu;
    for (; size >= 8; size -= 8, p += 8) {
        c ^= quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        c = t[7][c >> 24] ^ t[6][(c >> 16) & 0xFFu] ^ t[5][(c >> 8) & 0xFFu] ^ t[4][c & 0xFFu] ^ t[3][p[4]]
            ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; size > 0; --size, ++p)
        c = (c << 8) ^ t[0][(c >> 24) ^ *p];
    return ~c;
}

QList<quint32> Bz2Blocks::ChunkCrcs(const QByteArray &data)
{
    QList<quint32> crcs;
    for (qsizetype from = 0; from < data.size(); from += kChunk)
        crcs.append(Crc(data.constData() + from, std::min(kChunk, data.size() - from)));
    return crcs;
}

bool Bz2Blocks::Split(const QByteArray &stream, QList<Block> *blocks)
{
    blocks->clear();
    if (!stream.startsWith("BZh4"))
        return false;
    // Every mark, at any bit: at each byte the 64 bits from there are read at once,
    // and the 48 bits starting at each of its first eight bits compared.
    const auto *p = reinterpret_cast<const uchar *>(stream.constData());
    const qsizetype size = stream.size();
    const qint64 bits = qint64(size) * 8;
    constexpr quint64 kMask = (quint64(1) << 48) - 1;
    QList<qint64> starts;
    qint64 end = -1;
    for (qsizetype i = kHeaderBits / 8; i + 6 <= size && end < 0; ++i) {
        quint64 w = 0;
        for (qsizetype k = 0; k < 8; ++k)
            w = (w << 8) | (i + k < size ? p[i + k] : 0u);
        for (int shift = 0; shift < 8; ++shift) {
            const qint64 at = qint64(i) * 8 + shift;
            if (at + 48 > bits)
                break;
            const quint64 v = (w >> (16 - shift)) & kMask;
            if (v == kBlockMark) {
                starts.append(at);
            } else if (v == kEndMark) {
                end = at;
                break;
            }
        }
    }
    // The end mark, the combined checksum and at most 7 bits to the end of the byte.
    if (starts.isEmpty() || starts.first() != kHeaderBits || end < 0 || bits - (end + 80) < 0 || bits - (end + 80) > 7)
        return false;
    quint32 combined = 0;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qint64 from = starts[i];
        const qint64 to = i + 1 < starts.size() ? starts[i + 1] : end;
        if (to - from < 48 + 32)
            return false;
        Block b;
        b.BitCount = to - from;
        b.Crc = quint32(bitsAt(stream, from + 48, 32));
        // The block's bits from its mark on, shifted to the start of a byte.
        const qsizetype first = qsizetype(from / 8);
        const int shift = int(from % 8);
        const qsizetype bytes = qsizetype((b.BitCount + 7) / 8);
        b.Bits = QByteArray(bytes, Qt::Uninitialized);
        auto *out = reinterpret_cast<uchar *>(b.Bits.data());
        for (qsizetype k = 0; k < bytes; ++k) {
            const uint hi = p[first + k];
            const uint lo = first + k + 1 < size ? p[first + k + 1] : 0u;
            out[k] = uchar(((hi << 8 | lo) >> (8 - shift)) & 0xFFu);
        }
        combined = ((combined << 1) | (combined >> 31)) ^ b.Crc;
        blocks->append(std::move(b));
    }
    if (quint32(bitsAt(stream, end + 48, 32)) != combined) {
        blocks->clear();
        return false;
    }
    return true;
}

bool Bz2Blocks::Verify(const QList<Block> &blocks, const QByteArray &data)
{
    const qsizetype count = (data.size() + kChunk - 1) / kChunk;
    if (blocks.size() != count)
        return false;
    std::atomic<bool> ok{true};
    parallelFor(count, 0, [&](qsizetype i) {
        if (!ok)
            return;
        const Block &b = blocks[i];
        const qsizetype from = i * kChunk;
        const qsizetype size = std::min(kChunk, data.size() - from);
        if (b.Crc != Crc(data.constData() + from, size)) {
            ok = false;
            return;
        }
        // The block as a stream of its own; libbz2 checks the block's checksum and the
        // stream's, and the data must be this chunk, byte for byte.
        const QList<Block> one{b};
        QByteArray stream = Assemble({&one});
        QByteArray out(size + 1, Qt::Uninitialized);
        unsigned int length = unsigned(out.size());
        const int rc = BZ2_bzBuffToBuffDecompress(out.data(), &length, stream.data(), unsigned(stream.size()), 0, 0);
        if (rc != BZ_OK || length != unsigned(size) || std::memcmp(out.constData(), data.constData() + from, size_t(size)) != 0)
            ok = false;
    });
    return ok;
}
