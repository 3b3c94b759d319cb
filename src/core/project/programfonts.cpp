// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/programfonts.h"

#include "project/fontembedding.h"
#include "project/fontfiles.h"
#include "project/projectfile.h"
#include "project/ttfcomp.h"

#include <QFileInfo>

ProgramFonts::ProgramFonts(const QString &folder, FontServices *services)
    : m_folder(folder), m_services(services ? services : &FontServices::System())
{
}

ProgramFonts::ScanResult ProgramFonts::AddFolderFonts()
{
    ScanResult result;
    // Without a folder, or when it is not a directory, the result stays empty and nothing is added
    // or removed.
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        return result;
    // Only FamilyName is used, so the subfamily and full names are not read.
    TTtfComp ttf;
    ttf.InclFontSubFamName = false;
    ttf.InclFontFullName = false;
    const QStringList files = FontFiles::FontFilesIn({m_folder}, false);
    for (const QString &path : files) {
        ttf.ReadNames(path);
        const QString family = ttf.FamilyName;
        qsizetype known = -1;
        // Matches by exact path; each path is appended only once, so at most one entry matches.
        for (qsizetype i = 0; i < m_added.size(); ++i) {
            if (m_added[i].Path == path)
                known = i;
        }
        // The old id is given back before adding again; otherwise the database would hold the file
        // twice.
        if (known >= 0)
            m_services->RemoveFont(m_added[known].Id);
        QStringList databaseFamilies;
        const int id = m_services->AddFont(path, &databaseFamilies);
        // The failed file was already removed from the database above, so its entry is dropped as
        // well.
        if (id < 0) {
            if (known >= 0)
                m_added.removeAt(known);
            continue;
        }
        if (known >= 0)
            m_added[known].Id = id;
        else
            m_added.append(Added{path, id});
        // A file without a usable family name is added but cannot be listed: no
        // family could find it again.
        if (!family.trimmed().isEmpty() && !result.Families.contains(family, Qt::CaseInsensitive))
            result.Families.append(family);
        // The database's names are collected apart from name ID 1, since the two can differ.
        for (const QString &f : std::as_const(databaseFamilies)) {
            if (!result.DatabaseFamilies.contains(f, Qt::CaseInsensitive))
                result.DatabaseFamilies.append(f);
        }
    }
    return result;
}

QStringList ProgramFonts::AddedFontFiles() const
{
    QStringList paths;
    for (const Added &a : m_added)
        paths.append(a.Path);
    return paths;
}

void ProgramFonts::RemoveAddedFonts()
{
    // The list is cleared whatever RemoveFont returns.
    for (const Added &a : std::as_const(m_added))
        m_services->RemoveFont(a.Id);
    m_added.clear();
}

bool ProgramFonts::InstallEmbedded(const FontSection &section, ScanResult *scan, QString *error)
{
    QStringList written;
    const bool ok = FontEmbedding::ExtractFonts(section, m_folder, &written, error);
    // Runs even when extraction failed, so files written before the failure are still added.
    const ScanResult result = AddFolderFonts();
    if (scan)
        *scan = result;
    return ok;
}
