// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

/// Writes a file so that it is replaced only when its new contents are complete.
///
/// The bytes go to a temporary file beside the target, named
/// "<target name>.orvtmp-XXXXXX"; commit() syncs it to the disk and renames it over
/// the target. Every write, the sync, the close and the rename are checked: on any
/// failure the target keeps its previous contents, the temporary file is removed
/// and errorString() reads "<path>: <the system's message>" (for example
/// "No space left on device"). A symbolic link is followed: the file it names is
/// replaced and the link stays; something that is not a plain file (a folder, a
/// device) is never replaced.
///
/// Temporary files of this pattern in the target's folder (for any target) that are
/// older than a minute were left by an interrupted writer; opening removes them.
/// Younger ones may belong to a writer running at the same time and stay.
class AtomicFile : public QIODevice
{
public:
    /// Temporaries older than this are left-overs.
    static constexpr int kStaleSeconds = 60;

    explicit AtomicFile(const QString &path);
    /// Discards the temporary file when commit() was not reached.
    ~AtomicFile() override;
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    /// Creates the temporary file; only QIODevice::WriteOnly is supported.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    /// Syncs and closes the temporary file (commit() does it when it was not done):
    /// after it only the rename is left. False as commit().
    bool finishWriting();
    /// Syncs, closes and renames the temporary file over the target. False (with
    /// the target untouched and the temporary removed) when anything failed,
    /// including an earlier write.
    bool commit();
    /// Removes the temporary file; the target stays as it was.
    void discard();

    /// The path as given.
    QString path() const { return m_path; }
    /// The file that is replaced (the path with symbolic links followed).
    QString targetPath() const { return m_target; }
    /// The temporary file while it exists, else empty.
    QString temporaryPath() const { return m_temp; }
    /// The system's error number of the failure (0 when there was none).
    int systemError() const { return m_errno; }
    bool hasFailed() const { return m_failed; }

    /// Whether commit() syncs the file and its folder to the disk (the default), or
    /// leaves that to a later SyncFolder() of the folder, for a writer of many files.
    enum class Sync { Now, Later };
    void SetSync(Sync sync) { m_sync = sync; }

    /// Writes \a data as the complete new contents of \a path; \a error as errorString().
    static bool WriteFile(const QString &path, const QByteArray &data, QString *error, Sync sync = Sync::Now);
    /// Syncs what was written into \a folder (the files and the folder itself) to the
    /// disk, in one call for all of them. False with \a error (the folder and the
    /// system's message) when that fails.
    static bool SyncFolder(const QString &folder, QString *error);

    /// Whether \a fileName is a temporary name this class uses for the target file
    /// name \a targetName (both without folder).
    static bool IsTemporaryName(const QString &fileName, const QString &targetName);
    /// Whether \a fileName (without folder) is a temporary name of this class for any
    /// target: "<name>.orvtmp-" and six letters or digits.
    static bool IsTemporaryName(const QString &fileName);
    /// Removes the temporaries (of any target) in the folder of \a target older than
    /// \a minAgeSeconds; returns how many were removed.
    static int RemoveStaleTemporaries(const QString &target, int minAgeSeconds = kStaleSeconds);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int err, const QString &detail = QString());
    void closeAndRemoveTemporary();

    QString m_path;
    QString m_target;
    QString m_temp;
    int m_fd = -1;
    int m_errno = 0;
    bool m_failed = false;
    bool m_written = false; ///< finishWriting() succeeded
    Sync m_sync = Sync::Now;
};
