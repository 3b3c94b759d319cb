// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/symbolfonts.h"

#include "bitmapedit/bitmapsources.h"

#include <QFile>
#include <QMap>

#include <fontconfig/fontconfig.h>

using namespace Qt::StringLiterals;

namespace {

// Only the object's first value is read; a missing or null string gives an empty QString.
QString fcString(FcPattern *p, const char *object)
{
    FcChar8 *s = nullptr;
    if (FcPatternGetString(p, object, 0, &s) != FcResultMatch || !s)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(s));
}

} // namespace

namespace SymbolFonts {

// index selects the face within a collection file. A path that cannot be opened, including an
// empty one, gives false.
bool FileHasSymbolCmap(const QString &path, int index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The checker reads len bytes at offset at through this callback; a failed seek yields an
    // empty array.
    return BitmapSources::HasSymbolCmap([&file](qint64 at, qint64 len) {
        return file.seek(at) ? file.read(len) : QByteArray();
    }, index);
}

bool FamilyHasSymbolCmap(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    bool symbol = false;
    // Stops at the first face of the family whose file has a symbol cmap. A face with no index
    // value is checked as index 0.
    for (int i = 0; set && i < set->nfont && !symbol; ++i) {
        int index = 0;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        symbol = FileHasSymbolCmap(fcString(set->fonts[i], FC_FILE), index);
    }
    // The font set, object set and pattern are freed whatever the outcome.
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return symbol;
}

QList<Entry> List()
{
    // Keyed by display name, so duplicates collapse and the result comes out sorted by name in
    // case-sensitive QString order.
    QMap<QString, Entry> byName;
    // An empty pattern lists every installed font.
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects
        = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_FILE, FC_INDEX, FC_CHARSET, FC_OUTLINE, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern *font = set->fonts[i];
        const QString full = fcString(font, FC_FULLNAME).trimmed();
        const QString family = fcString(font, FC_FAMILY).trimmed();
        const QString name = full.isEmpty() ? family : full;
        // A name already entered keeps its first face. Names beginning with "WST_", in any case,
        // are left out.
        if (name.isEmpty() || family.isEmpty() || name.left(4).compare(u"WST_"_s, Qt::CaseInsensitive) == 0
            || byName.contains(name))
            continue;
        FcCharSet *charset = nullptr;
        const bool latin = FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset
            && FcCharSetHasChar(charset, u'A') && FcCharSetHasChar(charset, u'a');
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        const bool symbolMap = FileHasSymbolCmap(fcString(font, FC_FILE), index);
        // Fonts with the letters A and a are kept only if their file has a symbol cmap. Fonts
        // without a charset, or without these letters, are always kept. A skipped font does not
        // reserve its name, so a later face with the same name may still be entered.
        if (latin && !symbolMap)
            continue;
        FcBool outline = FcFalse;
        // A missing outline value leaves the entry marked as not outline.
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
        byName.insert(name, Entry{name, family, outline == FcTrue, symbolMap});
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return byName.values();
}

} // namespace SymbolFonts
