// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/bz2blocks.h"

#include <QByteArray>
#include <QList>
#include <QString>

/// The compressed bzip2 blocks of font files kept in a folder from save to save, so
/// that a new process saving a project with the same font files does not compress
/// them again. One file per content: its name is the key, the hash of the files'
/// bytes as saved (the joined files, cut into blocks as Bz2Blocks::Compress cuts
/// them).
///
/// The folder may hold anything: an entry is used only when its own hash over all its
/// bytes holds (damage), it names the same key inside (a file copied or renamed
/// there), it has one block per chunk, and every block starts with a block mark and
/// carries the checksum of exactly its chunk of the data (a foreign or outdated
/// entry). Otherwise it is ignored and replaced by the next store. The folder is kept
/// below a size limit: the entries used longest ago go first.
class FontBlockCache
{
public:
    static constexpr qint64 kDefaultLimit = 64 * 1024 * 1024;

    explicit FontBlockCache(const QString &folder, qint64 limit = kDefaultLimit);

    /// The key of \a data (the joined font files).
    static QByteArray Key(const QByteArray &data);
    /// The entry's file for \a key.
    QString EntryPath(const QByteArray &key) const;

    /// The blocks kept for \a key whose checks hold against \a crcs, the checksums of
    /// the data's chunks (Bz2Blocks::ChunkCrcs); false when there are none.
    bool Find(const QByteArray &key, const QList<quint32> &crcs, QList<Bz2Blocks::Block> *blocks) const;
    /// Keeps \a blocks under \a key (written apart and renamed into place), then drops
    /// the oldest entries while the folder holds more than the limit. False when the
    /// entry could not be written (the cache is then simply not used).
    bool Store(const QByteArray &key, const QList<Bz2Blocks::Block> &blocks) const;

private:
    void trim() const;

    QString m_folder;
    qint64 m_limit;
};
