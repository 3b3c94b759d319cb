// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/bz2stream.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>

#include <bzlib.h>

#include <cstring>

namespace {

// Passed to BZ2_bzCompressInit as the block size in units of 100k; 4 gives the "BZh4" header that
// Bz2Blocks expects of every stream it splits or assembles.
constexpr int kBlockSize100k = 4;
// The size of the compressed-byte buffer in both directions, of the scratch areas used to drop
// output, and of the first growth step of read(qint64).
constexpr int kChunk = 64 * 1024;
/// Compressed input is handed to libbz2 in parts of this size: when the data asked
/// for end inside the input, libbz2 goes on decoding the next block as far as the
/// input reaches, for nothing.
constexpr unsigned int kInputStep = 4096;

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(Bz2Stream)
};

} // namespace

// Keeps libbz2's types out of the header; initialised records whether the Init call succeeded, so
// the destructor knows whether an End call is owed.
struct Bz2Stream::State
{
    bz_stream strm;
    bool initialised = false;
    QByteArray buffer; // compressed bytes: input when decompressing, output when compressing
};

Bz2Stream::Bz2Stream(QIODevice *device, Mode mode)
    : m_state(std::make_unique<State>()), m_device(device), m_mode(mode)
{
    // Zeroing leaves bzalloc, bzfree and opaque null, so libbz2 uses its default allocator; the
    // counters start at zero too.
    std::memset(&m_state->strm, 0, sizeof(m_state->strm));
    m_state->buffer.resize(kChunk);
    const int rc = mode == Mode::Compress ? BZ2_bzCompressInit(&m_state->strm, kBlockSize100k, 0, 0)
                                          : BZ2_bzDecompressInit(&m_state->strm, 0, 0);
    // On failure initialised stays false, so the destructor makes no End call, and the stuck error
    // makes every later call fail at once.
    if (rc != BZ_OK) {
        setError(rc);
        return;
    }
    m_state->initialised = true;
    // The library part is initialised, but the error stops any use of the null device.
    if (!device)
        setError(kIoError);
}

Bz2Stream::~Bz2Stream()
{
    if (!m_state->initialised)
        return;
    if (m_mode == Mode::Compress)
        BZ2_bzCompressEnd(&m_state->strm);
    else
        BZ2_bzDecompressEnd(&m_state->strm);
}

// libbz2 counts consumed input in two 32-bit halves; hi32 = 1 and lo32 = 5 give 4294967301. When
// decompressing, that input is the compressed bytes.
qint64 Bz2Stream::compressedBytes() const
{
    const bz_stream &s = m_state->strm;
    return (qint64(s.total_in_hi32) << 32) | qint64(s.total_in_lo32);
}

QString Bz2Stream::describe(int code, qint64 compressedOffset)
{
    switch (code) {
    case BZ_DATA_ERROR_MAGIC:
        return Texts::tr("keine bzip2-komprimierte Datei");
    case BZ_DATA_ERROR:
        return Texts::tr("die bzip2-Daten sind beschädigt (erkannt bei Byte %1 der Datei)").arg(compressedOffset);
    case kUnexpectedEof:
        // An end reported at offset 0 means not a single compressed byte arrived.
        return compressedOffset == 0 ? Texts::tr("die Datei ist leer")
                                     : Texts::tr("die bzip2-Daten sind bei Byte %1 abgeschnitten").arg(compressedOffset);
    case BZ_MEM_ERROR:
        return Texts::tr("zu wenig Arbeitsspeicher für bzip2");
    case kIoError:
        return Texts::tr("Ein-/Ausgabefehler");
    default:
        return Texts::tr("interner bzip2-Fehler %1").arg(code);
    }
}

void Bz2Stream::setError(int code, const QString &detail)
{
    // Only the first error is kept, so errorString() names the cause and not a later effect of it.
    if (m_errorCode != 0)
        return;
    m_errorCode = code;
    // Only a decompressor that was set up has a meaningful offset; other errors report byte 0.
    const bool reading = m_mode == Mode::Decompress && m_state->initialised;
    m_errorString = detail.isEmpty() ? describe(code, reading ? compressedBytes() : 0) : detail;
}

bool Bz2Stream::write(const char *data, qint64 size)
{
    if (m_mode != Mode::Compress || m_finished) {
        setError(BZ_SEQUENCE_ERROR);
        return false;
    }
    if (hasError())
        return false;
    bz_stream &s = m_state->strm;
    while (size > 0) {
        // avail_in is an unsigned int, so input goes over in parts of at most 2^30 bytes; 3 GiB
        // takes three parts.
        const unsigned int part = unsigned(qMin<qint64>(size, 1 << 30));
        s.next_in = const_cast<char *>(data);
        s.avail_in = part;
        // BZ_RUN can stop with input left when the output buffer fills, so the buffer is emptied
        // to the device on each pass until the whole part is consumed.
        while (s.avail_in > 0) {
            s.next_out = m_state->buffer.data();
            s.avail_out = unsigned(m_state->buffer.size());
            const int rc = BZ2_bzCompress(&s, BZ_RUN);
            if (rc != BZ_RUN_OK) {
                setError(rc);
                return false;
            }
            const qint64 produced = m_state->buffer.size() - qint64(s.avail_out);
            if (produced > 0 && m_device->write(m_state->buffer.constData(), produced) != produced) {
                setError(kIoError, m_device->errorString());
                return false;
            }
        }
        data += part;
        size -= part;
    }
    return true;
}

bool Bz2Stream::finish()
{
    if (m_mode != Mode::Compress || m_finished) {
        setError(BZ_SEQUENCE_ERROR);
        return false;
    }
    if (hasError())
        return false;
    // Set before anything can fail, so even a failed finish() rejects any later write() or
    // finish().
    m_finished = true;
    bz_stream &s = m_state->strm;
    s.next_in = nullptr;
    s.avail_in = 0;
    // BZ_FINISH_OK means output is still pending; each pass drains one buffer until BZ_STREAM_END.
    for (;;) {
        s.next_out = m_state->buffer.data();
        s.avail_out = unsigned(m_state->buffer.size());
        const int rc = BZ2_bzCompress(&s, BZ_FINISH);
        if (rc != BZ_FINISH_OK && rc != BZ_STREAM_END) {
            setError(rc);
            return false;
        }
        const qint64 produced = m_state->buffer.size() - qint64(s.avail_out);
        if (produced > 0 && m_device->write(m_state->buffer.constData(), produced) != produced) {
            setError(kIoError, m_device->errorString());
            return false;
        }
        if (rc == BZ_STREAM_END)
            return true;
    }
}

int Bz2Stream::decompressStep()
{
    // libbz2 is handed at most kInputStep bytes of what is buffered, so a call decodes
    // little beyond the block the caller needs.
    bz_stream &s = m_state->strm;
    // With avail_in 65536, held is 61440 and libbz2 sees 4096 bytes; adding held back afterwards
    // leaves next_in after the consumed bytes, so the unread input stays contiguous.
    const unsigned int held = s.avail_in > kInputStep ? s.avail_in - kInputStep : 0;
    s.avail_in -= held;
    const int rc = BZ2_bzDecompress(&s);
    s.avail_in += held;
    return rc;
}

bool Bz2Stream::refillInput()
{
    bz_stream &s = m_state->strm;
    // The device is read only once libbz2 has consumed the whole last read; after a zero-byte read
    // it is not asked again.
    if (s.avail_in != 0 || m_sourceEof)
        return true;
    const qint64 got = m_device->read(m_state->buffer.data(), m_state->buffer.size());
    if (got < 0) {
        setError(kIoError, m_device->errorString());
        return false;
    }
    if (got == 0)
        m_sourceEof = true;
    s.next_in = m_state->buffer.data();
    s.avail_in = unsigned(got);
    return true;
}

qint64 Bz2Stream::read(char *data, qint64 maxSize)
{
    if (m_mode != Mode::Decompress) {
        setError(BZ_SEQUENCE_ERROR);
        return -1;
    }
    if (hasError())
        return -1;
    bz_stream &s = m_state->strm;
    qint64 done = 0;
    while (done < maxSize && !m_streamEnd) {
        if (!refillInput())
            break;
        // avail_out is an unsigned int, so one pass asks for at most 2^30 bytes.
        const unsigned int want = unsigned(qMin<qint64>(maxSize - done, 1 << 30));
        s.next_out = data + done;
        s.avail_out = want;
        const int rc = decompressStep();
        const qint64 produced = qint64(want) - qint64(s.avail_out);
        done += produced;
        m_totalOut += produced;
        if (rc == BZ_STREAM_END) {
            m_streamEnd = true;
            break;
        }
        if (rc != BZ_OK) {
            setError(rc);
            break;
        }
        // No output, no input left and nothing more from the device: the compressed data ended
        // inside the stream.
        if (produced == 0 && s.avail_in == 0 && m_sourceEof) {
            setError(kUnexpectedEof);
            break;
        }
    }
    // Bytes produced before an error are still returned; the error shows on the next call.
    if (done == 0 && hasError())
        return -1;
    return done;
}

QByteArray Bz2Stream::read(qint64 maxSize)
{
    QByteArray out;
    if (maxSize <= 0)
        return out;
    // Grow as data arrive, so a claimed size never allocates more than the stream holds.
    qint64 pos = 0;
    while (pos < maxSize && !m_streamEnd && !hasError()) {
        // Each step is at least kChunk and otherwise the size read so far, so the buffer about
        // doubles: 64 KiB, 128 KiB, 256 KiB, always capped at what remains of maxSize.
        const qint64 step = qMin<qint64>(maxSize - pos, qMax<qint64>(kChunk, pos));
        out.resize(pos + step);
        const qint64 got = read(out.data() + pos, step);
        if (got <= 0)
            break;
        pos += got;
    }
    out.resize(pos);
    return out;
}

bool Bz2Stream::skipToEnd(qint64 limit)
{
    QByteArray scratch(kChunk, Qt::Uninitialized);
    qint64 dropped = 0;
    // The check comes before each read, so up to one scratch chunk beyond limit can be dropped;
    // with limit 0 a single chunk is still read.
    while (!m_streamEnd && !hasError() && dropped <= limit) {
        const qint64 got = read(scratch.data(), scratch.size());
        if (got <= 0)
            break;
        dropped += got;
    }
    return !hasError();
}

bool Bz2Stream::finishBlock()
{
    if (m_mode != Mode::Decompress) {
        setError(BZ_SEQUENCE_ERROR);
        return false;
    }
    // libbz2 returns BZ_OK with output space left over only when it waits for input
    // outside a block's output: every block it delivered before is complete and its
    // checksum matched. Input is handed over in small parts, so little of the next
    // block is decoded for nothing.
    QByteArray scratch(kChunk, Qt::Uninitialized);
    bz_stream &s = m_state->strm;
    while (!m_streamEnd && !hasError()) {
        if (!refillInput())
            break;
        s.next_out = scratch.data();
        s.avail_out = unsigned(scratch.size());
        const int rc = decompressStep();
        // Dropped output still counts as delivered, so totalOut() stays the position in the
        // decompressed data.
        m_totalOut += scratch.size() - qint64(s.avail_out);
        if (rc == BZ_STREAM_END) {
            m_streamEnd = true;
            break;
        }
        if (rc != BZ_OK) {
            setError(rc);
            break;
        }
        // Output space left over means libbz2 stopped for input; if the device has nothing more,
        // the file ends inside the stream.
        if (s.avail_out > 0) {
            if (s.avail_in == 0 && m_sourceEof)
                setError(kUnexpectedEof);
            break;
        }
    }
    return !hasError();
}

bool Bz2Stream::compress(const QByteArray &data, QByteArray *out, QString *error)
{
    // The buffer writes into out, which is cleared first, so on success out holds exactly the one
    // stream.
    QBuffer buffer(out);
    out->clear();
    buffer.open(QIODevice::WriteOnly);
    Bz2Stream stream(&buffer, Mode::Compress);
    if (stream.write(data) && stream.finish())
        return true;
    if (error)
        *error = stream.errorString();
    return false;
}
