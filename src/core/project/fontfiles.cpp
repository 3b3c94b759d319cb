// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/fontfiles.h"

#include "project/fontfamilies.h"
#include "project/ttfcomp.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

/// The identity of a file for finding duplicates: its canonical path, or the cleaned
/// path when it cannot be resolved.
QString identity(const QFileInfo &info)
{
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

/// Font files, each once even when reached through several paths or links.
class UniqueFiles
{
public:
    void take(const QFileInfo &info)
    {
        if (!info.isFile() || !FontFiles::IsFontFileName(info.fileName()))
            return;
        const QString id = identity(info);
        if (m_seen.contains(id))
            return;
        m_seen.insert(id);
        m_files.append(QDir::cleanPath(info.absoluteFilePath()));
    }
    QStringList sorted()
    {
        std::sort(m_files.begin(), m_files.end());
        return m_files;
    }

private:
    QSet<QString> m_seen;
    QStringList m_files;
};

} // namespace

QStringList FontFiles::SystemFontFolders()
{
    QStringList folders;
    if (!FcInit())
        return folders;
    FcStrList *dirs = FcConfigGetFontDirs(nullptr);
    if (!dirs)
        return folders;
    while (FcChar8 *dir = FcStrListNext(dirs)) {
        const QString folder = QDir::cleanPath(QFile::decodeName(reinterpret_cast<const char *>(dir)));
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    FcStrListDone(dirs);
    return folders;
}

QString FontFiles::FamilyKey(const QString &family)
{
    qsizetype first = 0;
    qsizetype last = family.size();
    while (first < last && isBlankOrControl(family[first]))
        ++first;
    while (last > first && isBlankOrControl(family[last - 1]))
        --last;
    QString key = family.mid(first, last - first);
    for (QChar &c : key) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return key;
}

bool FontFiles::IsFontFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive);
}

QStringList FontFiles::FontFilesIn(const QStringList &folders, bool recursive)
{
    UniqueFiles files;
    for (const QString &folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        // Links to folders are not followed: they could lead in a circle; the folders
        // they point to are listed by fontconfig on their own.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext()) {
            it.next();
            files.take(it.fileInfo());
        }
    }
    return files.sorted();
}

QStringList FontFiles::ListedFiles(const QString &family)
{
    const QString key = FamilyKey(family);
    UniqueFiles files;
    if (key.isEmpty())
        return files.sorted();
    for (const FontPattern &face : FontFamilies::Patterns(FontFamilies::Sets::Installed)) {
        for (const QString &name : face.Families) {
            if (FamilyKey(name) == key) {
                files.take(QFileInfo(face.File));
                break;
            }
        }
    }
    return files.sorted();
}

bool FontFiles::FindFontFiles(const QString &family, QStringList &list) const
{
    list.clear();
    const QString key = FamilyKey(family);
    if (key.isEmpty())
        return false;
    TTtfComp ttf;
    ttf.InclFontSubFamName = false;
    ttf.InclFontFullName = false;
    const auto search = [&](const QStringList &files) {
        for (const QString &file : files) {
            if (ttf.ReadNames(file) && FamilyKey(ttf.FamilyName) == key)
                list.append(file);
        }
    };
    // The system's fonts as fontconfig lists them: only the files it lists under the
    // family's name are opened (it lists every family name of a file, so none of the
    // family's files is missed).
    const bool givenFolders = UseGivenSystemFolders || !SystemFolders.isEmpty();
    search(givenFolders ? FontFilesIn(SystemFolders, true) : ListedFiles(family));
    if (!list.isEmpty())
        return true;
    if (!ProgramFontsFolder.isEmpty())
        search(FontFilesIn({ProgramFontsFolder}, false));
    return !list.isEmpty();
}
