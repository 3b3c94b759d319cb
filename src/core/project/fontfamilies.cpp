// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/fontfamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace {

// Returns an empty text when the object is missing or the index lies past its values. A face
// without a language at that index therefore gets "", which isEnglish accepts.
QString fcString(FcPattern *pattern, const char *object, int index)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

bool isEnglish(const QString &language)
{
    // A name without a language is taken as English (fontconfig gives Type 1 and
    // bitmap fonts none).
    return language.isEmpty() || language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0
        || language.startsWith(QLatin1String("en-"), Qt::CaseInsensitive)
        || language.startsWith(QLatin1String("en_"), Qt::CaseInsensitive);
}

QStringList englishNames(const FontPattern &pattern)
{
    QStringList names;
    for (qsizetype i = 0; i < pattern.Families.size(); ++i) {
        // Languages.value(i) also yields an empty text when the language list is shorter, so such
        // a name counts as English. Example: families ["Foo", "Foo JP"] with languages ["en",
        // "ja"] give ["Foo"].
        if (isEnglish(pattern.Languages.value(i)))
            names.append(pattern.Families[i]);
    }
    if (names.isEmpty() && !pattern.Families.isEmpty())
        names.append(pattern.Families.first());
    return names;
}

bool usableName(const QString &name)
{
    // Whitespace-only names are rejected. The length limit counts UTF-16 units.
    if (name.trimmed().isEmpty() || name.size() > FontFamilies::kMaxNameLength)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
    });
}

} // namespace

QList<FontPattern> FontFamilies::Patterns(Sets sets)
{
    QList<FontPattern> result;
    if (!FcInit())
        return result;
    // The configuration the font database of the program reads as well.
    FcConfig *config = FcConfigGetCurrent();
    // At most two sets. The system set comes first; the application set is added only for
    // Sets::All.
    FcFontSet *fontSets[2] = {};
    int count = 0;
    if (FcFontSet *system = FcConfigGetFonts(config, FcSetSystem))
        fontSets[count++] = system;
    if (sets == Sets::All) {
        if (FcFontSet *application = FcConfigGetFonts(config, FcSetApplication))
            fontSets[count++] = application;
    }
    if (count == 0)
        return result;
    // An empty pattern matches every face. The object set limits each returned face to these four
    // properties.
    FcPattern *all = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FONTFORMAT, FC_FILE, nullptr);
    FcFontSet *list = (all && objects) ? FcFontSetList(config, fontSets, count, all, objects) : nullptr;
    if (list) {
        result.reserve(list->nfont);
        for (int i = 0; i < list->nfont; ++i) {
            FcPattern *face = list->fonts[i];
            FontPattern p;
            // Family names are read by index until none is left. The language is read at the same
            // index, so both lists stay parallel even where a language is missing.
            for (int k = 0;; ++k) {
                FcChar8 *value = nullptr;
                if (FcPatternGetString(face, FC_FAMILY, k, &value) != FcResultMatch || !value)
                    break;
                p.Families.append(QString::fromUtf8(reinterpret_cast<const char *>(value)));
                p.Languages.append(fcString(face, FC_FAMILYLANG, k));
            }
            p.Format = fcString(face, FC_FONTFORMAT, 0);
            p.File = fcString(face, FC_FILE, 0);
            result.append(p);
        }
        FcFontSetDestroy(list);
    }
    // Both are freed on every path, including when listing failed or returned nothing.
    if (objects)
        FcObjectSetDestroy(objects);
    if (all)
        FcPatternDestroy(all);
    return result;
}

QList<FontFamily> FontFamilies::Families(const QList<FontPattern> &patterns, const Resolver &resolve)
{
    struct Entry
    {
        FontFamily Family;
        // The union of the files of all faces that carry this name.
        QSet<QString> Files;
    };
    QList<Entry> entries;
    QHash<QString, qsizetype> byKey;
    for (const FontPattern &pattern : patterns) {
        const QStringList names = englishNames(pattern);
        for (const QString &name : names) {
            if (!usableName(name))
                continue;
            // Case folding merges "Arial" and "ARIAL" into one entry, which keeps the spelling
            // seen first. TrueType becomes true if any of its faces is TrueType.
            const QString key = name.toCaseFolded();
            auto it = byKey.constFind(key);
            if (it == byKey.constEnd()) {
                it = byKey.insert(key, entries.size());
                entries.append(Entry{FontFamily{name, false}, {}});
            }
            Entry &entry = entries[*it];
            entry.Files.insert(pattern.File);
            if (pattern.Format == QLatin1String("TrueType"))
                entry.Family.TrueType = true;
        }
    }

    QList<FontFamily> result;
    for (const Entry &entry : std::as_const(entries)) {
        // Without a resolver each name draws as itself, so its files trivially cover themselves
        // and every usable name is kept.
        const QString drawn = resolve ? resolve(entry.Family.Name) : entry.Family.Name;
        const auto it = byKey.constFind(drawn.toCaseFolded());
        if (drawn.isEmpty() || it == byKey.constEnd())
            continue;
        // The name draws with its own files when every face of the family drawn
        // carries the name: the family itself, or a name all of its faces share.
        const QSet<QString> &drawnFiles = entries[*it].Files;
        // Example: "Foo Condensed" lives in {c.ttf}, but the resolver draws it as "Foo" with
        // {r.ttf, c.ttf}. r.ttf is not among its own files, so "Foo Condensed" is dropped.
        if (std::all_of(drawnFiles.begin(), drawnFiles.end(),
                        [&entry](const QString &file) { return entry.Files.contains(file); }))
            result.append(entry.Family);
    }
    std::sort(result.begin(), result.end(), [](const FontFamily &a, const FontFamily &b) {
        const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
        // Ties under the case-insensitive order are broken by exact comparison, so the order does
        // not depend on the input order.
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    return result;
}

FontFamilies::Resolver FontFamilies::DatabaseResolver()
{
    // A family the database lists (under its plain name or as "Name [Foundry]") is
    // matched by its name first and drawn with its own faces; any other name is
    // asked of the database's font matching.
    QSet<QString> listed;
    // The listed set is captured once, when the resolver is made, so families added to the
    // database later are matched only through font matching.
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        if (!QFontDatabase::isPrivateFamily(family))
            listed.insert(PlainName(family).toCaseFolded());
    }
    return [listed](const QString &name) -> QString {
        if (listed.contains(name.toCaseFolded()))
            return name;
        // Private families are not offered, and an empty result makes Families drop the name.
        if (QFontDatabase::isPrivateFamily(name))
            return QString();
        QFont font(name);
        // Without font merging, QFontInfo reports the single family actually chosen for the name,
        // reduced to its plain name.
        font.setStyleStrategy(QFont::NoFontMerging);
        return PlainName(QFontInfo(font).family());
    };
}

QString FontFamilies::PlainName(const QString &databaseName)
{
    if (!databaseName.endsWith(u']'))
        return databaseName;
    const qsizetype bracket = databaseName.lastIndexOf(QLatin1String(" ["));
    // For example, "Foo [Bar]" becomes "Foo". A text starting with " [" (bracket at 0) or without
    // " [" is returned unchanged.
    return bracket > 0 ? databaseName.left(bracket) : databaseName;
}
