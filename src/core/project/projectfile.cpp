// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectfile.h"

#include "project/bz2blocks.h"
#include "project/bz2stream.h"
#include "project/fontblockcache.h"
#include "util/atomicfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <mutex>

namespace {

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ProjectFile)
};

QString errorPrefix()
{
    return QStringLiteral("Error: ");
}

/// A problem of the file \a name, for the user: the file first.
QString named(const QString &name, const QString &problem)
{
    return name.isEmpty() ? problem : name + QStringLiteral(": ") + problem;
}

QString whereText(const QString &name, qint64 offset)
{
    return Texts::tr("%1, Byte %2 des entpackten Inhalts").arg(name).arg(offset);
}

/// Why an embedded file name cannot be used as a plain file name in a folder, or
/// an empty text when it can.
QString badFontName(const QByteArray &name)
{
    if (name.isEmpty())
        return Texts::tr("leerer Dateiname");
    if (name == "." || name == "..")
        return Texts::tr("ungültiger Dateiname");
    for (char c : name) {
        const uchar u = uchar(c);
        if (u < 0x20 || u == 0x7F)
            return Texts::tr("Steuerzeichen im Dateinamen");
        if (c == '/' || c == '\\' || c == ':')
            return Texts::tr("Ordner im Dateinamen");
    }
    return QString();
}

/// Why the header cannot be used, or an empty text.
QString badFontHeader(const FontHeader &h)
{
    if (h.Count < 0 || h.Count > FontHeader::kMaxFiles)
        return Texts::tr("Anzahl %1 außerhalb von 0..%2").arg(h.Count).arg(FontHeader::kMaxFiles);
    qint64 total = 0;
    for (int i = 0; i < h.Count; ++i) {
        const qint32 size = h.FileSizes[size_t(i)];
        if (size < 0 || size > ProjectFile::kMaxFontFileSize)
            return Texts::tr("Datei %1: Größe %2 ungültig").arg(i + 1).arg(size);
        const QString why = badFontName(h.FileNames[size_t(i)]);
        if (!why.isEmpty())
            return Texts::tr("Datei %1: %2").arg(i + 1).arg(why);
        total += size;
    }
    if (total > ProjectFile::kMaxFontTotal)
        return Texts::tr("zusammen %1 Bytes, mehr als %2").arg(total).arg(ProjectFile::kMaxFontTotal);
    return QString();
}

/// How much unused content after the font section is read to check the stream.
constexpr qint64 kTrailingCheckLimit = ProjectFile::kMaxFontFileSize;

ProjectReadResult failure(const QString &error, const QString &where)
{
    ProjectReadResult r;
    r.Error = error;
    r.Where = where;
    return r;
}

/// Decompressed content straight from memory, read like a stream.
class BytesSource
{
public:
    explicit BytesSource(const QByteArray &data) : m_data(data) {}
    QByteArray read(qint64 maxSize)
    {
        const QByteArray part = m_data.mid(m_pos, maxSize);
        m_pos += part.size();
        return part;
    }
    bool hasError() const { return false; }
    bool skipToEnd(qint64) { return true; }
    bool finishBlock() { return true; }
    QString errorString() const { return QString(); }
    qint64 totalOut() const { return m_pos; }

private:
    const QByteArray &m_data;
    qint64 m_pos = 0;
};

/// The font files of a section whose header \a expected was read before, taken from
/// \a whole, the file read again completely.
FontSection fontsFromWholeRead(const ProjectReadResult &whole, const FontHeader &expected)
{
    FontSection section;
    section.Header = expected;
    if (!whole.ok())
        section.Refused = whole.Error;
    else if (!whole.Contents->Fonts.Refused.isEmpty())
        section.Refused = Texts::tr("die Projektdatei ist beschädigt: %1").arg(whole.Contents->Fonts.Refused);
    else if (!(whole.Contents->Fonts.Header == expected))
        section.Refused = Texts::tr("die Datei wurde inzwischen geändert");
    else
        section = whole.Contents->Fonts;
    return section;
}

/// \a rereadWhole, when given, leaves the font files of a current-format file in the
/// stream: only the blocks up to the font header are decompressed and checked, and the
/// section's Load reads the files through it.
template<class Source>
ProjectReadResult parseContent(Source &stream, const QString &name,
                               const std::function<ProjectReadResult()> &rereadWhole = {})
{
    const auto streamFailure = [&stream, &name]() {
        return failure(named(name, stream.errorString()), whereText(name, stream.totalOut()));
    };

    ProjectReadResult result;
    QByteArray bytes = stream.read(ProjectRecord::kFormatMarkOffset + 1);
    if (stream.hasError())
        return streamFailure();
    const bool current = bytes.size() > ProjectRecord::kFormatMarkOffset
        && bytes[ProjectRecord::kFormatMarkOffset] != 0;
    const int recordSize = current ? ProjectRecord::kSize : ProjectRecord::kOldSize;
    bytes += stream.read(recordSize - bytes.size());
    if (stream.hasError())
        return streamFailure();
    result.OlderFormat = !current;
    if (!current) {
        if (bytes.size() < ProjectRecord::kOldSize)
            return failure(named(name, Texts::tr("Das Projekt im älteren Format ist unvollständig (%1 von %2 Bytes)")
                                             .arg(bytes.size())
                                             .arg(ProjectRecord::kOldSize)),
                           whereText(name, bytes.size()));
        bytes = ProjectRecord::convertOldRecord(bytes);
        result.Warnings.append(Texts::tr("Das Projekt hat das ältere Format und wurde beim Lesen umgewandelt"));
    }

    ProjectFileContents contents;
    contents.Record = ProjectRecord::fromBytes(bytes);
    bytes.clear();

    // The font section: its header, then the files in header order.
    const qint64 headerOffset = stream.totalOut();
    const QByteArray headerBytes = stream.read(FontHeader::kSize);
    if (stream.hasError())
        return streamFailure();
    if (!headerBytes.isEmpty()) {
        const FontHeader header = FontHeader::fromBytes(headerBytes);
        QString dropped;
        if (headerBytes.size() < FontHeader::kSize) {
            dropped = Texts::tr("Kopf unvollständig");
        } else {
            dropped = badFontHeader(header);
        }
        // Left in the stream: the files are checked when they are read.
        const bool leaveFiles = dropped.isEmpty() && current && rereadWhole;
        if (leaveFiles && header.Count > 0)
            contents.Fonts.Load = [rereadWhole, header]() { return fontsFromWholeRead(rereadWhole(), header); };
        QList<QByteArray> files;
        for (int i = 0; dropped.isEmpty() && !leaveFiles && i < header.Count; ++i) {
            const qint32 size = header.FileSizes[size_t(i)];
            QByteArray data = stream.read(size);
            if (stream.hasError())
                return streamFailure();
            if (data.size() < size)
                dropped = Texts::tr("Datei %1 unvollständig (%2 von %3 Bytes)").arg(i + 1).arg(data.size()).arg(size);
            files.append(std::move(data));
        }
        if (dropped.isEmpty()) {
            contents.Fonts.Header = header;
            contents.Fonts.Files = files;
        } else {
            contents.Fonts.Refused = dropped;
            result.Warnings.append(Texts::tr("Eingebettete Fonts werden nicht verwendet: %1 (%2)")
                                       .arg(dropped, whereText(name, headerOffset)));
        }
    }

    // Damage shows only at the end of a block: the rest of the stream is read as well
    // (or, when the font files are left in it, the rest of the block read last).
    if (!(current && rereadWhole ? stream.finishBlock() : stream.skipToEnd(kTrailingCheckLimit)))
        return streamFailure();

    contents.Record.sanitize(result.Warnings);
    result.Contents = std::move(contents);
    return result;
}

} // namespace

ProjectReadResult ProjectFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(named(path, file.errorString()), path);
    return readDevice(&file, path);
}

ProjectReadResult ProjectFile::decode(const QByteArray &fileBytes, const QString &name)
{
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    return readDevice(&buffer, name);
}

ProjectReadResult ProjectFile::readRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(named(path, file.errorString()), path);
    return readDevice(&file, path, [path]() { return read(path); });
}

ProjectReadResult ProjectFile::decodeRecord(const QByteArray &fileBytes, const QString &name)
{
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    return readDevice(&buffer, name, [fileBytes, name]() { return decode(fileBytes, name); });
}

ProjectReadResult ProjectFile::readDevice(QIODevice *device, const QString &name,
                                          const std::function<ProjectReadResult()> &rereadWhole)
{
    Bz2Stream stream(device, Bz2Stream::Mode::Decompress);
    return parseContent(stream, name, rereadWhole);
}

ProjectReadResult ProjectFile::decodeContent(const QByteArray &content, const QString &name)
{
    BytesSource source(content);
    return parseContent(source, name);
}

namespace {

/// The record (with FormatMark 1) and, when \a fonts holds files, the font header;
/// \a fileCount receives the number of files that follow.
QByteArray recordAndHeader(const ProjectRecord &record, const FontSection &fonts, int *fileCount)
{
    QByteArray out = record.toBytes();
    out[ProjectRecord::kFormatMarkOffset] = 1;
    const int count = int(qMin<qsizetype>(fonts.Files.size(), FontHeader::kMaxFiles));
    *fileCount = count;
    if (count > 0) {
        FontHeader header = fonts.Header;
        header.Count = count;
        for (int i = 0; i < FontHeader::kMaxFiles; ++i) {
            if (i < count) {
                header.FileSizes[size_t(i)] = qint32(fonts.Files[i].size());
            } else {
                header.FileNames[size_t(i)].clear();
                header.FileSizes[size_t(i)] = 0;
            }
        }
        out += header.toBytes();
    }
    return out;
}

/// The compressed blocks of the font files saved last, kept with the files they were
/// made from: the files do not change between saves, so their blocks are taken
/// again when the files are byte for byte the same. Beside it the folder of the
/// blocks kept from process to process.
struct FontBlockMemory
{
    std::mutex Mutex;
    QList<QByteArray> Files;
    QList<Bz2Blocks::Block> Blocks;
    QString Folder;
};

FontBlockMemory &fontBlockMemory()
{
    static FontBlockMemory memory;
    return memory;
}

/// The blocks of \a data in the file \a path (the project about to be replaced): the
/// last blocks of its stream when each of them decompresses to its chunk of \a data.
bool blocksFromFile(const QString &path, const QByteArray &data, const QList<quint32> &crcs,
                    QList<Bz2Blocks::Block> *blocks)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > ProjectFile::kMaxFontTotal + ProjectRecord::kSize)
        return false;
    QList<Bz2Blocks::Block> all;
    if (!Bz2Blocks::Split(file.readAll(), &all) || all.size() <= crcs.size())
        return false;
    // The record's blocks come first; the files' are the last ones.
    const QList<Bz2Blocks::Block> tail = all.mid(all.size() - crcs.size());
    for (qsizetype i = 0; i < tail.size(); ++i)
        if (tail[i].Crc != crcs[i])
            return false;
    if (!Bz2Blocks::Verify(tail, data))
        return false;
    *blocks = tail;
    return true;
}

/// The blocks of the joined \a files: kept from the save before in this process, or
/// in the cache folder, or in \a previous (the file being replaced), or compressed.
bool fontBlocks(const QList<QByteArray> &files, const QString &previous, QList<Bz2Blocks::Block> *blocks,
                QString *error)
{
    if (files.isEmpty()) {
        blocks->clear();
        return true;
    }
    FontBlockMemory &memory = fontBlockMemory();
    QString folder;
    {
        const std::lock_guard<std::mutex> lock(memory.Mutex);
        if (memory.Files == files) {
            *blocks = memory.Blocks;
            return true;
        }
        folder = memory.Folder;
    }
    qsizetype total = 0;
    for (const QByteArray &f : files)
        total += f.size();
    QByteArray joined;
    joined.reserve(total);
    for (const QByteArray &f : files)
        joined += f;

    const QList<quint32> crcs = Bz2Blocks::ChunkCrcs(joined);
    const FontBlockCache cache(folder);
    const QByteArray key = folder.isEmpty() ? QByteArray() : FontBlockCache::Key(joined);
    if (folder.isEmpty() || !cache.Find(key, crcs, blocks)) {
        if (!(!previous.isEmpty() && blocksFromFile(previous, joined, crcs, blocks))
            && !Bz2Blocks::Compress(joined.constData(), joined.size(), blocks, error))
            return false;
        if (!folder.isEmpty())
            cache.Store(key, *blocks);
    }
    const std::lock_guard<std::mutex> lock(memory.Mutex);
    memory.Files = files;
    memory.Blocks = *blocks;
    return true;
}

} // namespace

QByteArray ProjectFile::content(const ProjectRecord &record, const FontSection &fonts)
{
    int count = 0;
    QByteArray out = recordAndHeader(record, fonts, &count);
    for (int i = 0; i < count; ++i)
        out += fonts.Files[i];
    return out;
}

void ProjectFile::SetFontBlockCacheFolder(const QString &folder)
{
    FontBlockMemory &memory = fontBlockMemory();
    const std::lock_guard<std::mutex> lock(memory.Mutex);
    memory.Folder = folder;
    memory.Files.clear();
    memory.Blocks.clear();
}

QByteArray ProjectFile::compressedContent(const ProjectRecord &record, const FontSection &fonts, QString *error,
                                          const QString &previous)
{
    // The record and the header end a block, so that opening, which reads no further,
    // decompresses and checks nothing of the font files. The record's blocks are
    // compressed in parallel; the files' blocks are taken as they are from an earlier
    // save when the files are unchanged.
    int count = 0;
    const QByteArray head = recordAndHeader(record, fonts, &count);
    QList<Bz2Blocks::Block> headBlocks;
    QList<Bz2Blocks::Block> fileBlocks;
    if (!Bz2Blocks::Compress(head.constData(), head.size(), &headBlocks, error)
        || !fontBlocks(fonts.Files.mid(0, count), previous, &fileBlocks, error))
        return QByteArray();
    return Bz2Blocks::Assemble({&headBlocks, &fileBlocks});
}

bool ProjectFile::write(const QString &path, const ProjectRecord &record, const FontSection &fonts,
                        QString *error)
{
    QString message;
    const QByteArray stream = compressedContent(record, fonts, &message, path);
    if (stream.isEmpty()) {
        if (error)
            *error = errorPrefix() + named(path, message);
        return false;
    }
    if (AtomicFile::WriteFile(path, stream, &message))
        return true;
    if (error)
        *error = errorPrefix() + message;
    return false;
}

bool ProjectFile::writeStream(const QString &path, const QList<QByteArray> &parts, QString *error)
{
    AtomicFile file(path);
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    Bz2Stream stream(&file, Bz2Stream::Mode::Compress);
    bool ok = true;
    for (const QByteArray &part : parts)
        ok = ok && stream.write(part);
    ok = ok && stream.finish();
    if (!ok) {
        // A failed write names the file already; a failure of the compressor does not.
        *error = file.hasFailed() ? file.errorString() : named(path, stream.errorString());
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

ConvertResult ProjectFile::ConvertOldProject(const QString &path)
{
    ConvertResult result;
    const auto fail = [&result](const QString &message) {
        result.Result = ConvertResult::Status::Failed;
        result.Error = message;
        return result;
    };
    // Until the reading is done, every failure is one of the file read.
    result.Unreadable = true;

    QByteArray record;
    QByteArray header;
    QList<QByteArray> files;
    {
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            return fail(named(path, source.errorString()));
        Bz2Stream stream(&source, Bz2Stream::Mode::Decompress);
        record = stream.read(ProjectRecord::kOldSize);
        if (stream.hasError())
            return fail(named(path, stream.errorString()));
        if (record.size() > ProjectRecord::kFormatMarkOffset && record[ProjectRecord::kFormatMarkOffset] != 0) {
            result.Result = ConvertResult::Status::CurrentFormat;
            result.Unreadable = false;
            return result;
        }
        if (record.size() < ProjectRecord::kOldSize)
            return fail(Texts::tr("%1: Das Projekt im älteren Format ist unvollständig (%2 von %3 Bytes) "
                           "und wird nicht umgewandelt")
                            .arg(path)
                            .arg(record.size())
                            .arg(ProjectRecord::kOldSize));
        header = stream.read(FontHeader::kSize);
        if (stream.hasError())
            return fail(named(path, stream.errorString()));
        header.append(QByteArray(FontHeader::kSize - header.size(), '\0'));
        const FontHeader fh = FontHeader::fromBytes(header);
        if (fh.Count < 0 || fh.Count > FontHeader::kMaxFiles)
            return fail(Texts::tr("%1: Eingebettete Fonts: Anzahl %2 außerhalb von 0..%3; nicht umgewandelt")
                            .arg(path)
                            .arg(fh.Count)
                            .arg(FontHeader::kMaxFiles));
        qint64 total = 0;
        for (int i = 0; i < fh.Count; ++i) {
            const qint32 size = fh.FileSizes[size_t(i)];
            if (size < 0 || size > kMaxFontFileSize || total + size > kMaxFontTotal)
                return fail(Texts::tr("%1: Eingebettete Fonts: Datei %2 hat die ungültige Größe %3; nicht umgewandelt")
                                .arg(path)
                                .arg(i + 1)
                                .arg(size));
            total += size;
            QByteArray data = stream.read(size);
            if (stream.hasError())
                return fail(named(path, stream.errorString()));
            if (data.size() < size)
                return fail(Texts::tr("%1: Eingebettete Fonts: Datei %2 unvollständig; nicht umgewandelt")
                                .arg(path)
                                .arg(i + 1));
            files.append(std::move(data));
        }
        // Damage shows only at the end of a block: it is never sealed into a new file.
        if (!stream.skipToEnd(kTrailingCheckLimit))
            return fail(named(path, stream.errorString()));
    }

    // Written beside the file under a name of its own and renamed over it at the end:
    // the original stays until the converted file is complete.
    QList<QByteArray> parts{ProjectRecord::convertOldRecord(record), header};
    parts += files;
    record.clear();
    files.clear();
    result.Unreadable = false;
    QString message;
    if (!writeStream(path, parts, &message))
        return fail(message);
    result.Result = ConvertResult::Status::Converted;
    return result;
}
