// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/fontservices.h"

#include <QFontDatabase>

#include <algorithm>

QList<FontServices::Family> FontServices::InstalledFamilies() const
{
    return FontFamilies::Families(FontFamilies::Patterns(FontFamilies::Sets::Installed),
                                  FontFamilies::DatabaseResolver());
}

int FontServices::AddFont(const QString &path, QStringList *families)
{
    // Returns the id from addApplicationFont, which is negative when Qt cannot load the file; in
    // that case families receives an empty list.
    const int id = QFontDatabase::addApplicationFont(path);
    QStringList added;
    if (id >= 0)
        added = QFontDatabase::applicationFontFamilies(id);
    // An id that brings in no family is removed again and reported as -1, so a caller never holds
    // an id that adds nothing.
    if (id >= 0 && added.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return -1;
    }
    if (families)
        *families = added;
    return id;
}

bool FontServices::RemoveFont(int id)
{
    return QFontDatabase::removeApplicationFont(id);
}

bool FontServices::IsAvailable(const QString &family) const
{
    // An empty or blank name never matches, and no family list is built for it.
    if (family.trimmed().isEmpty())
        return false;
    // The All set also counts the fonts added for the program, unlike InstalledFamilies; whole
    // names are compared with letter case ignored.
    const QList<Family> families = FontFamilies::Families(FontFamilies::Patterns(FontFamilies::Sets::All),
                                                          FontFamilies::DatabaseResolver());
    return std::any_of(families.begin(), families.end(),
                       [&family](const Family &f) { return f.Name.compare(family, Qt::CaseInsensitive) == 0; });
}

FontServices &FontServices::System()
{
    // A function-local static gives one instance per process, created on the first call.
    static FontServices services;
    return services;
}
