// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

/// The symbol fonts of the system for the bitmap editor's "Font" page.
namespace SymbolFonts {

struct Entry
{
    QString Name;          ///< the full name as the system reports it, trimmed
    QString Family;        ///< what a FontSpec names
    bool Outline = false;  ///< outline (TrueType/OpenType) font: list image 1
    bool SymbolMap = false; ///< has a symbol (3, 0) character map: codes map to U+F000 + code
};

/// Fonts whose character set lacks the Latin letters or that have a symbol character
/// map, sorted by name, each name once; empty names and names beginning with "WST_"
/// (any case) are left out.
QList<Entry> List();

/// Whether the face \a index of the font file \a path has a symbol (3, 0) character map
/// (reads the table directory and the cmap header only).
bool FileHasSymbolCmap(const QString &path, int index);

/// Whether the installed family \a family has a symbol character map (its first face).
bool FamilyHasSymbolCmap(const QString &family);

} // namespace SymbolFonts
