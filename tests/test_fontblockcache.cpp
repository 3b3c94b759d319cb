// SPDX-License-Identifier: GPL-3.0-or-later
// The compressed blocks of font files taken from earlier saves: from the cache folder
// and from the project file being replaced. Whatever lies there, a save writes exactly
// the content it would compress.
#include "project/bz2blocks.h"
#include "project/bz2stream.h"
#include "project/fontblockcache.h"
#include "project/fontembedding.h"
#include "project/projectfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// Data of \a size bytes that compress somewhat: noise with runs, from \a seed.
QByteArray sampleData(qsizetype size, quint32 seed)
{
    // Bytes in every third 3000-byte stretch follow the pattern k % 11 and compress well; the rest
    // are noise. For example, bytes 0 to 2999 repeat 0 to 10, bytes 3000 to 8999 are noise, and
    // bytes 9000 to 11999 repeat the pattern again.
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = seed;
    for (qsizetype k = 0; k < size; ++k) {
        // A linear congruential step: the same seed always gives the same bytes, and different
        // seeds give different samples.
        x = x * 1103515245u + 12345u;
        // The top byte of the state is used because its bits vary most between steps.
        data[k] = (k / 3000) % 3 == 0 ? char(k % 11) : char(x >> 24);
    }
    return data;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison fails instead of the test
    // stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // Fails on an open error and also on a short write.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray decompressed(const QByteArray &stream, bool *ok)
{
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    Bz2Stream s(&buffer, Bz2Stream::Mode::Decompress);
    // Reads up to 64 MiB, far more than any sample here.
    const QByteArray out = s.read(64 * 1024 * 1024);
    *ok = !s.hasError() && s.atEnd();
    return out;
}

/// Whether the bzip2 command accepts \a stream ("bzip2 -t"); true when it is missing.
bool bzip2Accepts(const QByteArray &stream)
{
    QProcess p;
    // "bzip2 -t" tests the stream given on standard input and writes nothing out.
    p.start(u"bzip2"_s, {u"-t"_s});
    // Where the command cannot start, the check passes, so the test still runs on machines without
    // bzip2.
    if (!p.waitForStarted())
        return true;
    p.write(stream);
    p.closeWriteChannel();
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QList<Bz2Blocks::Block> compressedBlocks(const QByteArray &data)
{
    QList<Bz2Blocks::Block> blocks;
    QString error;
    if (!Bz2Blocks::Compress(data.constData(), data.size(), &blocks, &error))
        qFatal("compress failed: %s", qPrintable(error));
    return blocks;
}

/// Two blocks are the same when their bits up to their bit count are.
bool sameBlocks(const QList<Bz2Blocks::Block> &a, const QList<Bz2Blocks::Block> &b)
{
    return Bz2Blocks::Assemble({&a}) == Bz2Blocks::Assemble({&b});
}

} // namespace

class TestFontBlockCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, so the folder set by a save test does not carry over into the
    // next one.
    void cleanup() { ProjectFile::SetFontBlockCacheFolder(QString()); }

    void checksumIsTheCompressorsOwn_data()
    {
        QTest::addColumn<qsizetype>("size");
        // Sizes cover a tiny input, a full chunk plus a short rest, and an exact multiple of the
        // chunk.
        QTest::newRow("one byte") << qsizetype(1);
        QTest::newRow("seven bytes") << qsizetype(7);
        QTest::newRow("a block and a short one") << Bz2Blocks::kChunk + 13;
        QTest::newRow("three blocks") << 3 * Bz2Blocks::kChunk;
    }

    void checksumIsTheCompressorsOwn()
    {
        QFETCH(qsizetype, size);
        const QByteArray data = sampleData(size, 3);
        const QList<Bz2Blocks::Block> blocks = compressedBlocks(data);
        QList<quint32> fromBlocks;
        for (const Bz2Blocks::Block &b : blocks)
            fromBlocks.append(b.Crc);
        // ChunkCrcs gets the checksums from the raw data, without compressing. They must match the
        // ones the compressor stores in each block, because cache lookups are checked against
        // them.
        QCOMPARE(Bz2Blocks::ChunkCrcs(data), fromBlocks);
    }

    // The blocks of a stream are found again in it, also in a stream written by the
    // plain compressor (whose blocks are cut by the library, not by us).
    void splitFindsTheBlocks()
    {
        const QByteArray data = sampleData(2 * Bz2Blocks::kChunk + 4000, 5);
        const QList<Bz2Blocks::Block> blocks = compressedBlocks(data);
        const QByteArray stream = Bz2Blocks::Assemble({&blocks});
        QList<Bz2Blocks::Block> found;
        QVERIFY(Bz2Blocks::Split(stream, &found));
        QVERIFY(sameBlocks(found, blocks));
        // The blocks found must also match the original data chunk by chunk, not only byte for
        // byte.
        QVERIFY(Bz2Blocks::Verify(found, data));

        QByteArray plain;
        // 900000 bytes through the plain stream compressor; the test expects the library to have
        // cut three blocks.
        QVERIFY(Bz2Stream::compress(sampleData(900000, 9), &plain));
        QVERIFY(Bz2Blocks::Split(plain, &found));
        QCOMPARE(found.size(), qsizetype(3));
        // Putting the found blocks back together has to give the plain stream byte for byte.
        QCOMPARE(Bz2Blocks::Assemble({&found}), plain);

        QVERIFY(!Bz2Blocks::Split(stream.left(stream.size() - 3), &found)); // no end
        QVERIFY(!Bz2Blocks::Split("BZh9" + stream.mid(4), &found));          // other block size
        QVERIFY(!Bz2Blocks::Split(QByteArray("garbage"), &found));
    }

    void verifyRefusesWhatIsNotTheData()
    {
        const QByteArray data = sampleData(Bz2Blocks::kChunk + 5000, 7);
        const QList<Bz2Blocks::Block> blocks = compressedBlocks(data);
        QVERIFY(Bz2Blocks::Verify(blocks, data));
        QByteArray other = data;
        // A single bit flipped near the end changes only the last chunk, and that alone must be
        // enough to fail.
        other[other.size() - 10] = char(other[other.size() - 10] ^ 1);
        QVERIFY(!Bz2Blocks::Verify(blocks, other));
        QVERIFY(!Bz2Blocks::Verify(blocks.mid(0, 1), data));
        QList<Bz2Blocks::Block> damaged = blocks;
        // A bit flipped inside the second block's compressed data, with its stored checksum left
        // alone.
        damaged[1].Bits[damaged[1].Bits.size() / 2] ^= char(0x10);
        QVERIFY(!Bz2Blocks::Verify(damaged, data));
    }

    void badEntriesAreNeverUsed_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a byte of a block flipped") << u"flip"_s;
        QTest::newRow("cut short") << u"cut"_s;
        QTest::newRow("longer") << u"longer"_s;
        QTest::newRow("empty") << u"empty"_s;
        QTest::newRow("another content's entry under this name") << u"renamed"_s;
        QTest::newRow("blocks of other data, whole and sound") << u"foreign"_s;
        QTest::newRow("one block too few, whole and sound") << u"fewer"_s;
        QTest::newRow("a block with another checksum, whole and sound") << u"crc"_s;
    }

    // Each damage is found, the save writes the content it compresses (the reader and
    // the bzip2 command agree), and the entry is replaced by a sound one.
    void badEntriesAreNeverUsed()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"cache"_s);
        // The cache folder does not exist yet; Store is expected to create it.
        const FontBlockCache cache(folder);
        const QByteArray font = sampleData(2 * Bz2Blocks::kChunk + 777, 11);
        const QByteArray key = FontBlockCache::Key(font);
        const QList<quint32> crcs = Bz2Blocks::ChunkCrcs(font);
        const QList<Bz2Blocks::Block> good = compressedBlocks(font);
        QVERIFY(cache.Store(key, good));
        QList<Bz2Blocks::Block> found;
        // First a sound entry is stored and found again, so the damage below is the only reason a
        // later lookup fails.
        QVERIFY(cache.Find(key, crcs, &found));
        QVERIFY(sameBlocks(found, good));

        // The entry's file is damaged in place, behind the cache's back.
        const QString entry = cache.EntryPath(key);
        QByteArray bytes = readAll(entry);
        const QByteArray other = sampleData(font.size(), 12);
        if (damage == u"flip"_s) {
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x04);
            QVERIFY(writeAll(entry, bytes));
        } else if (damage == u"cut"_s) {
            QVERIFY(writeAll(entry, bytes.left(bytes.size() - 100)));
        } else if (damage == u"longer"_s) {
            QVERIFY(writeAll(entry, bytes + "x"));
        } else if (damage == u"empty"_s) {
            QVERIFY(writeAll(entry, QByteArray()));
        } else if (damage == u"renamed"_s) {
            const QByteArray otherKey = FontBlockCache::Key(other);
            QVERIFY(cache.Store(otherKey, compressedBlocks(other)));
            QVERIFY(QFile::remove(entry));
            QVERIFY(QFile::rename(cache.EntryPath(otherKey), entry));
        } else if (damage == u"foreign"_s) {
            // Stored through the cache under the right key, but the blocks come from other data,
            // so the checksums do not match.
            QVERIFY(cache.Store(key, compressedBlocks(other)));
        } else if (damage == u"fewer"_s) {
            // The last block is missing, so the entry is sound but does not cover the whole font.
            QVERIFY(cache.Store(key, good.mid(0, good.size() - 1)));
        } else if (damage == u"crc"_s) {
            // The checksum in the table and in the block agree, but not with the data.
            QList<Bz2Blocks::Block> changed = good;
            // The table's checksum and the block's bits are both changed, so only a check against
            // the data can notice.
            changed[1].Crc ^= 1;
            changed[1].Bits[9] = char(changed[1].Bits[9] ^ 1);
            QVERIFY(cache.Store(key, changed));
        }
        // Find must fail and also empty found, which still held the good blocks from the earlier
        // lookup.
        QVERIFY(!cache.Find(key, crcs, &found));
        QVERIFY(found.isEmpty());

        // A save of a project carrying the font, with that cache.
        const QString fontFile = dir.filePath(u"f.ttf"_s);
        QVERIFY(writeAll(fontFile, font));
        const FontSection fonts = FontEmbedding::BuildFontSection({fontFile});
        ProjectRecord record;
        record.FloorCount = 5;
        // Setting the folder lets ProjectFile::write use this cache, with its damaged entry.
        ProjectFile::SetFontBlockCacheFolder(folder);
        const QString project = dir.filePath(u"p.orv"_s);
        QString error;
        QVERIFY2(ProjectFile::write(project, record, fonts, &error), qPrintable(error));
        const QByteArray stored = readAll(project);
        bool ok = false;
        // The saved file must decompress to exactly the content the record and fonts give, so
        // nothing from the bad entry got in.
        QVERIFY(decompressed(stored, &ok) == ProjectFile::content(record, fonts));
        QVERIFY(ok);
        QVERIFY(bzip2Accepts(stored));
        // After the save, the entry has been replaced by blocks equal to a fresh compression.
        QVERIFY(cache.Find(key, crcs, &found));
        QVERIFY(sameBlocks(found, good));
    }

    // The file being replaced lends its blocks only when they are the files' own:
    // a damaged block in it is compressed anew.
    void previousFileLendsSoundBlocksOnly_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("unchanged") << false;
        QTest::newRow("a font block damaged") << true;
    }

    void previousFileLendsSoundBlocksOnly()
    {
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fontFile = dir.filePath(u"f.ttf"_s);
        QVERIFY(writeAll(fontFile, sampleData(Bz2Blocks::kChunk + 999, 21)));
        const FontSection fonts = FontEmbedding::BuildFontSection({fontFile});
        ProjectRecord record;
        record.FloorCount = 7;
        const QString project = dir.filePath(u"p.orv"_s);
        QString error;
        ProjectFile::SetFontBlockCacheFolder(QString()); // nothing kept in memory
        QVERIFY2(ProjectFile::write(project, record, fonts, &error), qPrintable(error));
        // The first save has no cache and no earlier file, so it shows what fresh compression
        // gives.
        const QByteArray first = readAll(project);
        if (damaged) {
            QByteArray bytes = first;
            // The flipped byte is 200 bytes before the end, which this row counts on landing in a
            // font block.
            bytes[bytes.size() - 200] = char(bytes[bytes.size() - 200] ^ 0x20);
            QVERIFY(writeAll(project, bytes));
        }
        // No cache folder again, so the only blocks that can be borrowed come from the project
        // file being replaced.
        ProjectFile::SetFontBlockCacheFolder(QString());
        QVERIFY2(ProjectFile::write(project, record, fonts, &error), qPrintable(error));
        const QByteArray second = readAll(project);
        // In both rows the second save must equal the first: blocks reused from a sound file give
        // the same bytes, and a damaged block is compressed again.
        QCOMPARE(second, first);
        QVERIFY(bzip2Accepts(second));
    }

    void cacheStaysWithinItsLimit()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray a = sampleData(200000, 31), b = sampleData(200000, 32), c = sampleData(200000, 33);
        const QList<Bz2Blocks::Block> blocksA = compressedBlocks(a);
        // An estimate of one entry's size on disk: the assembled stream plus 200 bytes of room.
        const qint64 entrySize = Bz2Blocks::Assemble({&blocksA}).size() + 200;
        // The limit is two and a half entries, so a and b fit and storing c forces one entry out.
        const FontBlockCache cache(dir.path(), 2 * entrySize + entrySize / 2);
        QVERIFY(cache.Store(FontBlockCache::Key(a), blocksA));
        QVERIFY(cache.Store(FontBlockCache::Key(b), compressedBlocks(b)));
        QList<Bz2Blocks::Block> found;
        // Using a makes b the oldest.
        QVERIFY(cache.Find(FontBlockCache::Key(a), Bz2Blocks::ChunkCrcs(a), &found));
        // The wait makes c's store later in time than the use of a, so a is newer than b.
        QTest::qWait(20);
        QVERIFY(cache.Store(FontBlockCache::Key(c), compressedBlocks(c)));
        QVERIFY(cache.Find(FontBlockCache::Key(c), Bz2Blocks::ChunkCrcs(c), &found));
        QVERIFY(cache.Find(FontBlockCache::Key(a), Bz2Blocks::ChunkCrcs(a), &found));
        // b was the least recently used entry, so it is the one removed.
        QVERIFY(!QFileInfo::exists(cache.EntryPath(FontBlockCache::Key(b))));
        qint64 total = 0;
        for (const QFileInfo &f : QDir(dir.path()).entryInfoList(QDir::Files))
            total += f.size();
        // Adds up every file in the folder, so anything the cache keeps beside its entries counts
        // toward the limit too.
        QVERIFY(total <= 2 * entrySize + entrySize / 2);
    }
};

QTEST_GUILESS_MAIN(TestFontBlockCache)
#include "test_fontblockcache.moc"
