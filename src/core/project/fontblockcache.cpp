// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/fontblockcache.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// An entry: the mark, the key, the number of blocks, per block its bit count (64 bits)
// and checksum (32 bits), the blocks' bits one after another (each from a byte
// boundary), and the hash of everything before it. Integers little-endian.
constexpr char kMagic[8] = {'O', 'R', 'V', 'F', 'B', 'C', '1', '\n'};
constexpr qsizetype kKeySize = 32;
constexpr qsizetype kHashSize = 32;
constexpr qsizetype kBlockInfo = 12;
constexpr QCryptographicHash::Algorithm kHash = QCryptographicHash::Blake2b_256;
// More blocks than any font section can fill; larger blocks than the compressor writes.
constexpr qint64 kMaxBlocks = 64 * 1024 * 1024 / Bz2Blocks::kChunk + 1;
constexpr qint64 kMaxBlockBits = 8 * (Bz2Blocks::kChunk + Bz2Blocks::kChunk / 100 + 600);
constexpr uchar kBlockMark[6] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
const QString kSuffix = u".bz2blocks"_s;

QByteArray hashOf(const char *data, qsizetype size)
{
    return QCryptographicHash::hash(QByteArrayView(data, size), kHash);
}

} // namespace

FontBlockCache::FontBlockCache(const QString &folder, qint64 limit) : m_folder(folder), m_limit(limit) {}

QByteArray FontBlockCache::Key(const QByteArray &data)
{
    // The cutting into blocks is part of what the blocks hold.
    QCryptographicHash h(kHash);
    const QByteArray kind = QByteArray("ORV font blocks, chunk ") + QByteArray::number(Bz2Blocks::kChunk) + '\n';
    h.addData(kind);
    h.addData(data);
    return h.result();
}

QString FontBlockCache::EntryPath(const QByteArray &key) const
{
    return QDir(m_folder).filePath(QString::fromLatin1(key.toHex()) + kSuffix);
}

bool FontBlockCache::Find(const QByteArray &key, const QList<quint32> &crcs, QList<Bz2Blocks::Block> *blocks) const
{
    blocks->clear();
    if (m_folder.isEmpty() || key.size() != kKeySize || crcs.isEmpty() || crcs.size() > kMaxBlocks)
        return false;
    const QString path = EntryPath(key);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const qint64 head = qint64(sizeof kMagic) + kKeySize + 4;
    if (size < head + kHashSize || size > m_limit)
        return false;
    const QByteArray entry = file.read(size);
    file.close();
    if (entry.size() != size)
        return false;
    const qsizetype body = entry.size() - kHashSize;
    // Damage first: nothing of an entry is believed before its hash holds.
    if (hashOf(entry.constData(), body) != QByteArrayView(entry.constData() + body, kHashSize))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(entry.constData());
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0 || QByteArrayView(entry.constData() + sizeof kMagic, kKeySize) != key)
        return false;
    const quint32 count = qFromLittleEndian<quint32>(p + sizeof kMagic + kKeySize);
    if (count != quint32(crcs.size()) || head + qint64(count) * kBlockInfo > body)
        return false;
    qint64 at = head + qint64(count) * kBlockInfo;
    QList<Bz2Blocks::Block> found;
    found.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const uchar *info = p + head + qint64(i) * kBlockInfo;
        Bz2Blocks::Block b;
        b.BitCount = qint64(qFromLittleEndian<quint64>(info));
        b.Crc = qFromLittleEndian<quint32>(info + 8);
        if (b.BitCount < 48 + 32 || b.BitCount > kMaxBlockBits)
            return false;
        const qint64 bytes = (b.BitCount + 7) / 8;
        if (at + bytes > body)
            return false;
        const uchar *bits = p + at;
        // The block's mark, and the checksum it carries is the one of this chunk.
        if (std::memcmp(bits, kBlockMark, sizeof kBlockMark) != 0 || b.Crc != crcs[qsizetype(i)]
            || qFromBigEndian<quint32>(bits + 6) != b.Crc)
            return false;
        b.Bits = entry.mid(qsizetype(at), qsizetype(bytes));
        at += bytes;
        found.append(std::move(b));
    }
    if (at != body)
        return false;
    // Used now: the last to go when the folder is trimmed.
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
    *blocks = std::move(found);
    return true;
}

bool FontBlockCache::Store(const QByteArray &key, const QList<Bz2Blocks::Block> &blocks) const
{
    if (m_folder.isEmpty() || key.size() != kKeySize || blocks.isEmpty() || blocks.size() > kMaxBlocks)
        return false;
    QByteArray entry;
    qsizetype bytes = 0;
    for (const Bz2Blocks::Block &b : blocks)
        bytes += b.Bits.size();
    entry.reserve(qsizetype(sizeof kMagic) + kKeySize + 4 + blocks.size() * kBlockInfo + bytes + kHashSize);
    entry.append(kMagic, sizeof kMagic);
    entry.append(key);
    uchar word[8];
    qToLittleEndian<quint32>(quint32(blocks.size()), word);
    entry.append(reinterpret_cast<const char *>(word), 4);
    for (const Bz2Blocks::Block &b : blocks) {
        if (b.BitCount < 48 + 32 || b.BitCount > kMaxBlockBits || b.Bits.size() != (b.BitCount + 7) / 8)
            return false;
        qToLittleEndian<quint64>(quint64(b.BitCount), word);
        entry.append(reinterpret_cast<const char *>(word), 8);
        qToLittleEndian<quint32>(b.Crc, word);
        entry.append(reinterpret_cast<const char *>(word), 4);
    }
    for (const Bz2Blocks::Block &b : blocks)
        entry.append(b.Bits);
    entry.append(hashOf(entry.constData(), entry.size()));
    if (entry.size() > m_limit || !QDir().mkpath(m_folder))
        return false;

    // Written apart and renamed over: a reader sees the old entry or the new one. A
    // cache needs no sync: an entry cut short by a crash fails its hash.
    const QString path = EntryPath(key);
    const QString temporary = path + u".%1.tmp"_s.arg(QCoreApplication::applicationPid());
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = out.write(entry) == entry.size() && out.flush();
    out.close();
    if (!written || out.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    trim();
    return true;
}

void FontBlockCache::trim() const
{
    QDir dir(m_folder);
    const QFileInfoList entries = dir.entryInfoList({u"*"_s + kSuffix}, QDir::Files | QDir::Hidden, QDir::Time);
    // Newest first: the folder keeps as many of them as fit.
    qint64 total = 0;
    for (const QFileInfo &e : entries) {
        total += e.size();
        if (total > m_limit)
            QFile::remove(e.filePath());
    }
}
