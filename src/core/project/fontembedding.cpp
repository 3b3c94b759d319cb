// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/fontembedding.h"

#include "project/fontfiles.h"
#include "project/ttfcomp.h"
#include "util/atomicfile.h"
#include "util/win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <memory>
#include <vector>

namespace {

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    // Gives the namespace-local struct a static tr() with the translation context "FontEmbedding",
    // so the messages below are looked up as if they belonged to that class.
    Q_DECLARE_TR_FUNCTIONS(FontEmbedding)
};

} // namespace

// Files are taken in list order. Once kMaxFiles entries are filled, the loop stops and the
// remaining paths are not looked at.
FontSection FontEmbedding::BuildFontSection(const QStringList &files, QStringList *warnings)
{
    FontSection section;
    // Sum of the bytes of the files accepted so far. A skipped file is not counted, so a large
    // file that does not fit can be passed over while smaller ones after it are still taken.
    qint64 total = 0;
    for (const QString &path : files) {
        if (section.Files.size() >= FontHeader::kMaxFiles)
            break;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (warnings)
                warnings->append(Texts::tr("Font-Datei %1 nicht eingebettet: %2").arg(path, file.errorString()));
            continue;
        }
        if (file.size() > ProjectFile::kMaxFontFileSize) {
            if (warnings)
                warnings->append(Texts::tr("Font-Datei %1 nicht eingebettet: größer als %2 Bytes")
                                     .arg(path)
                                     .arg(ProjectFile::kMaxFontFileSize));
            continue;
        }
        if (total + file.size() > ProjectFile::kMaxFontTotal) {
            if (warnings)
                warnings->append(Texts::tr("Font-Datei %1 nicht eingebettet: alle Fonts eines Projekts zusammen "
                                    "dürfen höchstens %2 Bytes groß sein")
                                     .arg(path)
                                     .arg(ProjectFile::kMaxFontTotal));
            continue;
        }
        QByteArray data = file.readAll();
        // The size checks are repeated on the bytes actually read, because the file may hold more
        // or less than size() reported before reading. A read error also ends up here.
        if (file.error() != QFileDevice::NoError || data.size() > ProjectFile::kMaxFontFileSize
            || total + data.size() > ProjectFile::kMaxFontTotal) {
            if (warnings)
                warnings->append(Texts::tr("Font-Datei %1 nicht eingebettet: %2").arg(path, file.errorString()));
            continue;
        }
        total += data.size();
        // The slot in the header arrays equals the number of files accepted so far. Names and
        // sizes stay parallel with Files, and skipped files leave no gap.
        const int i = int(section.Files.size());
        // The name loses its folder, is converted to Windows-1252 bytes and is cut to
        // kMaxNameChars, one less than the header's name field.
        section.Header.FileNames[size_t(i)] = Win1252::fromUnicode(QFileInfo(path).fileName()).left(kMaxNameChars);
        section.Header.FileSizes[size_t(i)] = qint32(data.size());
        section.Files.append(std::move(data));
    }
    section.Header.Count = qint32(section.Files.size());
    return section;
}

FontSection FontEmbedding::ForFamily(const QString &family, const FontFiles &finder, QStringList *warnings)
{
    // The family is round-tripped through Windows-1252 and cut to the record's name length, so the
    // search uses exactly the name a saved project holds and will look for again.
    const QString stored = Win1252::toUnicode(Win1252::fromUnicode(family).left(ProjectRecord::kFontNameChars));
    QStringList files;
    if (!finder.FindFontFiles(stored, files))
        return FontSection();
    return BuildFontSection(files, warnings);
}

QString FontEmbedding::SafeFileName(const QByteArray &storedName, int index)
{
    QString name = Win1252::toUnicode(storedName);
    // Both separators count, whichever comes later. lastIndexOf gives -1 for a missing one, so the
    // result is -1 only when neither appears.
    const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    QString plain;
    plain.reserve(name.size());
    for (QChar c : std::as_const(name)) {
        // Drops C0 controls, DEL and any other character in the control category.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            continue;
        plain.append(c);
    }
    // As long as a stored name can be, so that a name given here is extracted
    // exactly as it would be after a round trip through a project file.
    plain.truncate(kMaxNameChars);
    // Without the extension nothing but dots (or nothing at all) is no usable name.
    QString stem = FontFiles::IsFontFileName(plain) ? plain.chopped(4) : plain;
    // This is also true for an empty stem. With index 0, "..." becomes "font1" and then
    // "font1.ttf", and ".otf" has the empty stem "" and also becomes "font1.ttf".
    bool onlyDots = true;
    for (QChar c : std::as_const(stem))
        onlyDots = onlyDots && c == u'.';
    if (onlyDots)
        plain = QStringLiteral("font%1").arg(index + 1);
    // A name cut to kMaxNameChars may have lost its extension, so ".ttf" is appended after the cut
    // and the result can be longer than kMaxNameChars.
    if (!FontFiles::IsFontFileName(plain))
        plain += QLatin1String(".ttf");
    return plain;
}

QString FontEmbedding::CheckSection(const FontSection &section)
{
    const qsizetype count = section.Files.size();
    // The header's count and the real list are bounded separately. Keeping count within kMaxFiles
    // also keeps the FileSizes lookups below in range. The message shows the larger of the two.
    if (section.Header.Count < 0 || section.Header.Count > FontHeader::kMaxFiles || count > FontHeader::kMaxFiles)
        return Texts::tr("Anzahl %1 außerhalb von 0..%2").arg(qMax<qsizetype>(section.Header.Count, count)).arg(FontHeader::kMaxFiles);
    qint64 total = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype size = section.Files[i].size();
        if (size > ProjectFile::kMaxFontFileSize)
            return Texts::tr("Datei %1: Größe %2 ungültig").arg(i + 1).arg(size);
        // Each file's byte count must equal the size its header slot declares.
        if (section.Header.FileSizes[size_t(i)] != size)
            return Texts::tr("Datei %1: Größe %2 statt %3").arg(i + 1).arg(size).arg(section.Header.FileSizes[size_t(i)]);
        total += size;
    }
    if (total > ProjectFile::kMaxFontTotal)
        return Texts::tr("zusammen %1 Bytes, mehr als %2").arg(total).arg(ProjectFile::kMaxFontTotal);
    return QString();
}

QString FontEmbedding::WhyNotAFont(const QByteArray &data)
{
    constexpr quint32 kTrueType = 0x00010000;
    constexpr quint32 kAppleTrueType = 0x74727565; // "true"
    constexpr quint32 kOpenTypeCff = 0x4F54544F;   // "OTTO"
    constexpr qint64 kOffsetTable = 12;
    constexpr qint64 kDirEntry = 16;
    const qint64 size = data.size();
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    if (size < kOffsetTable)
        return Texts::tr("zu kurz für eine Schrift");
    // The sfnt header is big-endian: a 4-byte version, then the table count at offset 4. It is
    // followed by 16-byte directory entries holding offset and length at +8 and +12.
    const quint32 version = qFromBigEndian<quint32>(bytes);
    if (version != kTrueType && version != kAppleTrueType && version != kOpenTypeCff)
        return Texts::tr("keine TrueType- oder OpenType-Schrift");
    const qint64 tables = qFromBigEndian<quint16>(bytes + 4);
    // Computed in 64 bits, so even 65535 tables cannot overflow. For example, 3 tables end the
    // directory at 12 + 3 × 16 = 60.
    const qint64 directoryEnd = kOffsetTable + tables * kDirEntry;
    if (tables == 0 || directoryEnd > size)
        return Texts::tr("das Tabellenverzeichnis ist unvollständig");
    for (qint64 i = 0; i < tables; ++i) {
        const uchar *entry = bytes + kOffsetTable + i * kDirEntry;
        const qint64 offset = qFromBigEndian<quint32>(entry + 8);
        const qint64 length = qFromBigEndian<quint32>(entry + 12);
        // The sum of two 32-bit values in 64 bits cannot overflow. A non-empty table may not begin
        // inside the header or the directory, while an empty one only needs an offset within the
        // file.
        if (offset + length > size || (length > 0 && offset < directoryEnd))
            return Texts::tr("Tabelle %1 liegt außerhalb der Datei").arg(i + 1);
    }
    // The last check parses the name table with the same reader and settings
    // FontFiles::FindFontFiles uses when it searches families.
    TTtfComp ttf;
    ttf.InclFontSubFamName = false;
    ttf.InclFontFullName = false;
    if (!ttf.ReadNamesFromData(data))
        return Texts::tr("keine lesbare Namenstabelle");
    return QString();
}

bool FontEmbedding::ExtractFonts(const FontSection &section, const QString &folder, QStringList *written,
                                 QString *error)
{
    // Stores the message when the caller asked for one and yields false, so every failure path can
    // simply return fail(...).
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    QString problem = CheckSection(section);
    // The loop runs only while no problem has been found. It reports the first non-font by its
    // 1-based number and the name it would be written under.
    for (qsizetype i = 0; problem.isEmpty() && i < section.Files.size(); ++i) {
        const QString why = WhyNotAFont(section.Files[i]);
        if (!why.isEmpty())
            problem = Texts::tr("Datei %1 (%2): %3")
                          .arg(i + 1)
                          .arg(SafeFileName(section.Header.FileNames[size_t(i)], int(i)), why);
    }
    if (!problem.isEmpty())
        return fail(Texts::tr("Eingebettete Fonts werden nicht verwendet: %1").arg(problem));
    // An empty section that passed the checks succeeds without creating the folder.
    if (section.Files.isEmpty())
        return true;
    if (!QDir().mkpath(folder))
        return fail(Texts::tr("Der Ordner %1 kann nicht angelegt werden").arg(folder));
    const QDir dir(folder);
    // A name given twice is written once, with the later entry's bytes.
    QHash<QString, qsizetype> lastEntry;
    QStringList paths;
    for (qsizetype i = 0; i < section.Files.size(); ++i) {
        paths.append(dir.filePath(SafeFileName(section.Header.FileNames[size_t(i)], int(i))));
        // A later index overwrites an earlier one for the same path. Names cleaned by SafeFileName
        // can collide: stored "x/a.ttf" at 0 and "a.ttf" at 2 map to one path, lastEntry keeps 2,
        // and entry 0 is skipped below.
        lastEntry.insert(paths.back(), i);
    }
    // Every file is written completely before the first replaces anything: a failure
    // leaves the folder as it was (the temporaries go with their writers).
    std::vector<std::unique_ptr<AtomicFile>> files;
    QStringList targets;
    for (qsizetype i = 0; i < section.Files.size(); ++i) {
        if (lastEntry.value(paths[i]) != i)
            continue;
        auto file = std::make_unique<AtomicFile>(paths[i]);
        // A short write is treated like a failed one. Returning here destroys the writers already
        // in files.
        if (!file->open() || file->write(section.Files[i]) != section.Files[i].size() || !file->finishWriting())
            return fail(file->errorString());
        files.push_back(std::move(file));
        targets.append(paths[i]);
    }
    for (size_t k = 0; k < files.size(); ++k) {
        if (!files[k]->commit())
            return fail(files[k]->errorString());
        // targets is parallel to files by index k. A path already in written, for example from an
        // earlier call, is not added twice.
        if (written && !written->contains(targets[qsizetype(k)]))
            written->append(targets[qsizetype(k)]);
    }
    return true;
}
