// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

class QColor;
class QPainter;

/// Small pictures of the floor page's tool buttons, drawn at run time at the
/// screen's scale in the text colour of the palette in force when they are painted
/// (they follow a change of theme).
namespace FloorIcons {

/// A frame with a block in its top-left corner (0), its centre (1) or its
/// bottom-right corner (2): the alignment of the auto-sized floor text.
QIcon Alignment(int mode);
/// A dashed region frame with a corner handle.
QIcon RegionFrames();

/// What the bitmap tool bar beside the preview shows and edits.
enum class Picture { Clock, Arrows, Logo, FloorBitmap, OppositeArrow };
/// The picture alone (a switch), or with a pencil over its corner (\a edit: the
/// action that opens the bitmap editor for it).
QIcon BitmapTool(Picture picture, bool edit);
/// Draws that picture with \a ink into 16 x 16 logical pixels of \a p.
void drawBitmapTool(QPainter &p, const QColor &ink, Picture picture, bool edit);

} // namespace FloorIcons
