// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Temporary names are the target's stem, this infix and six random letters or digits; the
// one-argument IsTemporaryName finds the last occurrence of the infix.
constexpr char kInfix[] = ".orvtmp-";
constexpr int kRandomChars = 6;
/// Room kept for the infix and the random part within a file name of 255 bytes.
constexpr int kMaxStemBytes = 200;

// Used by fail() when no detail text is given, so errorString() carries the system's own message
// for the error number.
QString systemMessage(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

/// The part of a target's file name the temporaries start with (long names are cut
/// so that the temporary name stays a valid file name).
QString temporaryStem(const QString &targetName)
{
    // The limit is measured in bytes of the file system's encoding, not in QChars, because the
    // 255-byte name limit applies to the encoded name.
    QByteArray bytes = QFile::encodeName(targetName);
    if (bytes.size() > kMaxStemBytes) {
        // Cut at a character boundary of the file system's encoding.
        QString stem = targetName;
        while (QFile::encodeName(stem).size() > kMaxStemBytes)
            stem.chop(1);
        return stem + QLatin1String(kInfix);
    }
    return targetName + QLatin1String(kInfix);
}

// Accepts exactly six ASCII letters or digits, the alphabet randomPart() draws from, so a longer
// or shorter tail is not taken for a temporary.
bool isRandomPart(QStringView part)
{
    if (part.size() != kRandomChars)
        return false;
    for (QChar c : part) {
        const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!alnum)
            return false;
    }
    return true;
}

QString randomPart()
{
    // bounded(sizeof(chars) - 1) leaves out the terminating NUL, giving indexes 0 to 61.
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < kRandomChars; ++i)
        s.append(QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))]));
    return s;
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_path(path) {}

AtomicFile::~AtomicFile()
{
    // An object destroyed before commit() removes its temporary and leaves the target as it was.
    discard();
}

// m_failed stays set until the next open(): writeData() then refuses and finishWriting() removes
// the temporary. Returning false lets callers write "return fail(...)".
bool AtomicFile::fail(int err, const QString &detail)
{
    m_failed = true;
    m_errno = err;
    setErrorString(m_path + u": "_s + (detail.isEmpty() ? systemMessage(err) : detail));
    return false;
}

void AtomicFile::closeAndRemoveTemporary()
{
    // Each step checks and clears its own state, so a second call does nothing.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
}

bool AtomicFile::open(OpenMode mode)
{
    // Rejects a second open while a descriptor is still held, and any mode that includes reading.
    if (isOpen() || m_fd >= 0 || (mode & ReadOnly) || !(mode & WriteOnly)) {
        fail(EINVAL);
        return false;
    }
    // Resets the failure state so the same object can be opened again after a discard or a
    // failure.
    m_failed = false;
    m_written = false;
    m_errno = 0;
    if (m_path.isEmpty())
        return fail(ENOENT);

    // Follow a link to the file it names; only a plain file (or none) is replaced.
    const QFileInfo given(m_path);
    m_target = given.absoluteFilePath();
    // For a dangling link canonicalFilePath() is empty and the raw link target is used, so the
    // rename creates the file the link names.
    if (given.isSymLink()) {
        const QString canonical = given.canonicalFilePath();
        m_target = canonical.isEmpty() ? given.symLinkTarget() : canonical;
    }
    struct stat st{};
    const QByteArray encodedTarget = QFile::encodeName(m_target);
    // stat() follows links. A missing target is allowed and simply becomes a new file.
    const bool exists = ::stat(encodedTarget.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode))
        return fail(EINVAL, QCoreApplication::translate("AtomicFile", "keine gewöhnliche Datei"));

    const QFileInfo target(m_target);
    RemoveStaleTemporaries(m_target);
    const QString stem = QDir(target.absolutePath()).filePath(temporaryStem(target.fileName()));
    // O_EXCL guarantees a newly created file. On EEXIST the next attempt draws another random
    // part; any other error fails at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = stem + randomPart();
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = candidate;
            break;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    // All 100 candidate names already existed.
    if (m_fd < 0)
        return fail(EEXIST);
    // The new file keeps the permissions of the one it replaces.
    if (exists && ::fchmod(m_fd, st.st_mode & 07777) != 0) {
        // errno is saved before closeAndRemoveTemporary(), whose close and unlink may overwrite
        // it.
        const int err = errno;
        closeAndRemoveTemporary();
        return fail(err);
    }
    // Unbuffered makes every QIODevice::write() reach writeData() at once, so its return value
    // reports the failure.
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 AtomicFile::readData(char *, qint64)
{
    return -1;
}

qint64 AtomicFile::writeData(const char *data, qint64 size)
{
    // Once anything has failed, later writes are refused, so a partial file can never be
    // committed.
    if (m_failed || m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        // Each call writes at most 1 GiB and short writes loop. EINTR retries; a zero-byte write
        // counts as ENOSPC.
        const ssize_t n = ::write(m_fd, data + done, size_t(qMin<qint64>(size - done, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        if (n == 0) {
            fail(ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

bool AtomicFile::finishWriting()
{
    // commit() calls this again after a caller's own finishWriting(); the second call just reports
    // success.
    if (m_written)
        return true;
    // Keeps the message of an earlier failure instead of overwriting it with EBADF.
    if (!isOpen() || m_fd < 0) {
        if (!m_failed)
            fail(EBADF);
        discard();
        return false;
    }
    // The QIODevice side is closed first; m_fd stays open so it can still be fsynced.
    QIODevice::close();
    if (m_failed) {
        closeAndRemoveTemporary();
        return false;
    }
    if (m_sync == Sync::Now && ::fsync(m_fd) != 0) {
        const int err = errno;
        closeAndRemoveTemporary();
        return fail(err);
    }
    // m_fd is cleared before close(), so a failed close is not retried, but the temporary is still
    // unlinked.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        closeAndRemoveTemporary();
        return fail(err);
    }
    m_written = true;
    return true;
}

bool AtomicFile::commit()
{
    if (!finishWriting())
        return false;
    m_written = false;
    // The temporary lives in the target's folder, so the rename stays on one file system and
    // replaces the target in one step.
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int err = errno;
        closeAndRemoveTemporary();
        return fail(err);
    }
    // Cleared so that the destructor's discard() does not unlink the file now standing at the
    // target's path.
    m_temp.clear();
    if (m_sync == Sync::Later)
        return true;
    // Make the rename itself durable; a folder that cannot be synced changes nothing.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed open or fsync of the folder is ignored here.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::discard()
{
    // m_written is reset so that a finished but uncommitted temporary is removed too.
    if (isOpen())
        QIODevice::close();
    m_written = false;
    closeAndRemoveTemporary();
}

bool AtomicFile::WriteFile(const QString &path, const QByteArray &data, QString *error, Sync sync)
{
    AtomicFile file(path);
    file.SetSync(sync);
    // A short write counts as failure; open() failing skips both the write and the commit.
    if (file.open() && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool AtomicFile::SyncFolder(const QString &folder, QString *error)
{
    // syncfs writes out everything of the file system the folder is on: the files'
    // data, their names in the folder and the folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // errno is read before close() can change it.
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
        return false;
    }
    ::close(fd);
    return true;
}

bool AtomicFile::IsTemporaryName(const QString &fileName, const QString &targetName)
{
    const QString stem = temporaryStem(targetName);
    // Only the stem computed for this target may come first, and exactly six random characters
    // must follow it.
    return fileName.startsWith(stem) && isRandomPart(QStringView(fileName).mid(stem.size()));
}

bool AtomicFile::IsTemporaryName(const QString &fileName)
{
    // at > 0 demands a non-empty name before the infix; sizeof counts the NUL, hence the -1.
    // Example: "a.txt.orvtmp-Ab3xY9" has the infix at 5, so the random part starts at 5 + 8 = 13.
    const qsizetype at = fileName.lastIndexOf(QLatin1String(kInfix));
    return at > 0 && isRandomPart(QStringView(fileName).mid(at + qsizetype(sizeof(kInfix)) - 1));
}

int AtomicFile::RemoveStaleTemporaries(const QString &target, int minAgeSeconds)
{
    const QDir dir = QFileInfo(target).absoluteDir();
    // No name filter: a target name may hold wildcard characters.
    const QStringList candidates = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    for (const QString &c : candidates) {
        if (!IsTemporaryName(c))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(c));
        struct stat st{};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Files modified within minAgeSeconds are kept; with 0, every match is removed.
        if (now - st.st_mtime < minAgeSeconds)
            continue;
        // Only successful unlinks are counted.
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}
