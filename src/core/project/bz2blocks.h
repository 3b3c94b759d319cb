// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// One bzip2 stream put together from blocks compressed separately: in parallel, and
/// blocks of unchanged data taken from an earlier save. The result is an ordinary
/// stream ("BZh4", blocks of at most 400k, the end mark with the combined checksum)
/// that any bzip2 decompressor reads as the concatenation of the blocks' data.
///
/// bzip2 blocks are independent of each other (each has its own run-length state and
/// checksum) but are not byte-aligned, so the blocks are copied bit by bit.
class Bz2Blocks
{
public:
    /// Data of at most this many bytes always make exactly one block of the 400k
    /// block size: the first run-length step grows data by at most a quarter, and
    /// a block holds up to 399981 bytes after it.
    static constexpr qsizetype kChunk = 300000;

    /// One compressed block: its bits (from its 48-bit mark to its end, most
    /// significant bit first) and its checksum.
    struct Block
    {
        QByteArray Bits;
        qint64 BitCount = 0;
        quint32 Crc = 0;
    };

    /// Compresses \a size bytes at \a data as blocks of kChunk bytes (the last one
    /// shorter), on up to \a threads threads (0: one per processor). False with
    /// \a error set when libbz2 fails.
    static bool Compress(const char *data, qsizetype size, QList<Block> *blocks, QString *error, int threads = 0);

    /// The stream of \a parts' blocks, in order.
    static QByteArray Assemble(const QList<const QList<Block> *> &parts);

    /// The checksum bzip2 keeps of a block's data (CRC-32, polynomial 0x04C11DB7,
    /// most significant bit first).
    static quint32 Crc(const char *data, qsizetype size);
    /// The checksums of \a data's blocks as Compress() cuts them.
    static QList<quint32> ChunkCrcs(const QByteArray &data);

    /// The blocks of the bzip2 stream \a stream (block size 400k, nothing after the
    /// stream), found by their 48-bit marks. False when \a stream is no such stream.
    /// The blocks are not checked: a mark can also occur inside a block's data by
    /// chance, which makes blocks that Verify() refuses.
    static bool Split(const QByteArray &stream, QList<Block> *blocks);

    /// Whether each of \a blocks decompresses, with its checksum right, to exactly
    /// its chunk of \a data as Compress() cuts it (same number of blocks as chunks).
    static bool Verify(const QList<Block> &blocks, const QByteArray &data);
};
