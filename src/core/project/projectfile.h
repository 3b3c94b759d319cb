// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/projectrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

/// The TrueType files carried after the project record, kept as opaque bytes.
struct FontSection
{
    /// Names are used as given (cut to 30 characters when written); Count and the
    /// sizes are taken from Files when writing.
    FontHeader Header;
    QList<QByteArray> Files;
    /// Why a font section present in the file was not taken (empty when it was, or
    /// when there was none).
    QString Refused;
    /// Set when only the header was read and the files were left in the project file:
    /// reads them then (and checks the rest of the stream), giving the section with its
    /// files or with Refused saying why they cannot be used.
    std::function<FontSection()> Load;

    bool isEmpty() const { return Files.isEmpty() && !Load; }
    /// The section with its files at hand: itself, or what Load reads.
    FontSection loaded() const { return Load ? Load() : *this; }
};

/// What a project file holds.
struct ProjectFileContents
{
    ProjectRecord Record;
    FontSection Fonts;
};

/// The result of reading a project file: the contents, or an error. Warnings name
/// what was repaired or left out (the contents are still usable).
struct ProjectReadResult
{
    std::optional<ProjectFileContents> Contents;
    /// The message for the user: the file, then what is wrong in words (not a
    /// bzip2 file, data damaged or cut off at a byte of the file, ...).
    QString Error;
    /// Where the error occurred: the file and the decompressed byte offset.
    QString Where;
    QStringList Warnings;
    /// The record is in the older format (FormatMark 0, or the stream ends before it).
    bool OlderFormat = false;

    bool ok() const { return Contents.has_value(); }
};

/// The result of ConvertOldProject.
struct ConvertResult
{
    enum class Status {
        CurrentFormat, ///< The file is in the current format and was not touched.
        Converted,     ///< The file was rewritten in the current format.
        Failed,        ///< Nothing was replaced; Error says why.
    };
    Status Result = Status::Failed;
    QString Error;
    /// Failed because the file could not be read or is no usable project (rather
    /// than because the converted file could not be written).
    bool Unreadable = false;
};

/// Reading and writing project files: one bzip2 stream holding ProjectRecord,
/// optionally followed by FontHeader and the embedded font files.
class ProjectFile
{
public:
    /// Embedded font files larger than this are not accepted by the reader.
    static constexpr qint32 kMaxFontFileSize = 64 * 1024 * 1024;
    /// The embedded font files of one project together: no larger than this, when
    /// reading, converting and saving.
    static constexpr qint64 kMaxFontTotal = 64 * 1024 * 1024;

    /// Reads the file at \a path (opened for reading only). Everything is decoded
    /// and checked before the result is returned: values the editor cannot use
    /// are clamped or emptied with a warning (ProjectRecord::sanitize), an invalid
    /// or cut-short font section is dropped with a warning. A stream that ends
    /// inside the record leaves the rest of it zero. A record in the older format
    /// is converted in memory (with a warning).
    static ProjectReadResult read(const QString &path);
    /// Reads what opening a project needs: the record and the font header, with the
    /// same checks as read() for both and for the bzip2 blocks that hold them. The
    /// font files are left in the file (FontSection::Load reads them when the family
    /// must be installed). A file of the older format is read whole, as by read(),
    /// with OlderFormat set.
    static ProjectReadResult readRecord(const QString &path);
    /// The same for the bytes of a file.
    static ProjectReadResult decodeRecord(const QByteArray &fileBytes, const QString &name = QString());
    /// The same for the bytes of a file; \a name is used in messages.
    static ProjectReadResult decode(const QByteArray &fileBytes, const QString &name = QString());
    /// The same for content that is already decompressed.
    static ProjectReadResult decodeContent(const QByteArray &content, const QString &name = QString());

    /// Writes \a record (with FormatMark 1) and, when \a fonts holds files, the font
    /// section, as one bzip2 stream. The file is replaced only when everything was
    /// written, flushed and synced (AtomicFile): a failed save leaves the previous
    /// file as it was and no temporary file. Errors read "Error: " followed by the
    /// path and the system's message, e.g. "Error: /p/x.orv: No space left on device".
    static bool write(const QString &path, const ProjectRecord &record, const FontSection &fonts,
                      QString *error);
    /// The decompressed content that write() stores.
    static QByteArray content(const ProjectRecord &record, const FontSection &fonts);
    /// What write() stores: content() as one bzip2 stream (block size 400k) whose
    /// blocks end where the font header ends. Empty with \a error set when libbz2
    /// fails. The font files' blocks are compressed only when no earlier save holds
    /// them: the last save of this process, the cache folder, or \a previous (the
    /// project file being replaced), each checked before use (FontBlockCache,
    /// Bz2Blocks::Verify). The bytes stored are the same whichever way.
    static QByteArray compressedContent(const ProjectRecord &record, const FontSection &fonts, QString *error,
                                        const QString &previous = QString());
    /// The folder where the font files' compressed blocks are kept for later
    /// processes (FontBlockCache); empty (the default) keeps them in this process
    /// only. For the whole process; the blocks kept in memory are forgotten.
    static void SetFontBlockCacheFolder(const QString &folder);

    /// Rewrites a file of the older format (974511-byte record, FormatMark 0) in the
    /// current format: written to a temporary file of a unique name in the same
    /// folder (AtomicFile), which then replaces the original by an atomic rename. A
    /// file in the current format is only read. An older-format record shorter than
    /// 974511 bytes is not converted. On failure the original stays as it was and no
    /// temporary file is left; no other file is ever touched.
    static ConvertResult ConvertOldProject(const QString &path);

private:
    /// \a parts compressed as one stream into \a path, replaced atomically.
    static bool writeStream(const QString &path, const QList<QByteArray> &parts, QString *error);
    static ProjectReadResult readDevice(QIODevice *device, const QString &name,
                                        const std::function<ProjectReadResult()> &rereadWhole = {});
};
