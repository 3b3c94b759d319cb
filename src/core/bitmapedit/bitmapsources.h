// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/fontspec.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

/// The three outside sources of the bitmap editor without a window: a picture cut or
/// stretched to the target, a symbol-font character, typed text.
namespace BitmapSources {

// ---- Picture ----------------------------------------------------------------------------
/// The import rectangle of a newly loaded picture: at (0, 0), the target's size but at
/// most the picture's.
QRectF InitialImportRect(const QSize &picture, const QSize &target);

/// The raster the import draws into the work raster (\a target's size, ARGB32 with the
/// alpha byte cleared): with \a stretch the whole picture scaled to the target, else
/// the part under \a importRect (rounded to whole pixels) scaled to it, both
/// nearest-neighbour. A null image when the rounded rectangle reaches outside the
/// picture or is empty (nothing is imported then).
QImage CutOrStretch(const QImage &picture, const QRectF &importRect, const QSize &target, bool stretch);

// ---- Symbol characters ---------------------------------------------------------------------
constexpr int FirstGridCode = 33;
constexpr int LastGridCode = 255;
constexpr int GridColumns = 8;

/// The character a grid code stands for: U+F000 + code in a font with a symbol
/// (platform 3, encoding 0) character map, the Windows-1252 character otherwise.
QChar GridChar(int code, bool symbolMap);

/// A Unicode block of the basic multilingual plane, one choice of the character grid
/// beyond its first page (codes 33 to 255).
struct UnicodeBlock
{
    char16_t First = 0;
    char16_t Last = 0;
    const char *Name = nullptr; ///< the block's Unicode name
};

/// The blocks after Latin-1, in code order (surrogates and "Specials" left out).
const QList<UnicodeBlock> &UnicodeBlocks();

/// The font \a family alone, as the grid and the coverage see it: no other font stands
/// in for a character it lacks.
QFont GridFont(const QString &family, int pointSize = 20);

/// The blocks \a font (see GridFont) has at least one character of; the private use
/// area is left out for a font with a symbol character map (its codes are the first page).
QList<UnicodeBlock> CoveredBlocks(const QRawFont &font, bool symbolMap);

/// Whether the font has a glyph of its own for \a ch.
bool FontHas(const QRawFont &font, QChar ch);

/// Whether the font file's first (or \a faceIndex-th, in a collection) face has a
/// symbol character map. Reads only the table directory and the cmap header, with
/// every offset checked against the data.
bool HasSymbolCmap(const QByteArray &fontFile, int faceIndex = 0);
/// The same reading through \a read (offset, length; fewer bytes at the end).
bool HasSymbolCmap(const std::function<QByteArray(qint64, qint64)> &read, int faceIndex);

// ---- Text ------------------------------------------------------------------------------------
/// Lines drawn from the top-left corner, white on black, without anti-aliasing: line i
/// starts at y = sum over the lines before it of (line height + \a spacing). A raster
/// of \a target's size, ARGB32 with the alpha byte cleared, so every pixel is exactly
/// on or off. Text beyond the raster is cut.
QImage DrawTextLines(const QSize &target, const FontSpec &font, const QStringList &lines, int spacing);

} // namespace BitmapSources
