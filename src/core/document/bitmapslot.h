// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmapedit/dither.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class ProjectModel;

/// One bitmap slot of the selected display model: an arrow (slot 0 down, 1 up of
/// "PFEIL"), the logo ("STABMP"), the bitmap of a floor row ("ETABMP") or of a special
/// state ("SONDERZEICHEN"). The editor's actions and the command-line tool address
/// bitmaps through it.
struct BitmapSlot
{
    enum class Kind { Arrow, Logo, Floor, State };
    Kind What = Kind::Logo;
    /// Arrow: 0 down, 1 up; Floor: grid row 1..FloorCount; State: 1..10; Logo: 0.
    int Index = 0;

    static BitmapSlot ArrowSlot(int slot) { return {Kind::Arrow, slot}; }
    static BitmapSlot LogoSlot() { return {Kind::Logo, 0}; }
    static BitmapSlot FloorSlot(int row) { return {Kind::Floor, row}; }
    static BitmapSlot StateSlot(int row) { return {Kind::State, row}; }

    /// "arrow-up", "arrow-down", "logo", "floor:ROW", "state:N"; nothing for anything else
    /// (whether the row exists is Exists' question).
    static std::optional<BitmapSlot> Parse(const QString &text);
    QString Name() const;

    /// Whether the slot exists in \a project's selected model: its region is there, a
    /// floor row lies in 1..FloorCount, a state in 1..10.
    bool Exists(const ProjectModel &project) const;

    /// The size of the bitmap the editor opens for the slot: the region's size; for a
    /// special state the region's width and its height less the text line (one glyph
    /// height of the special-state layout's bitmap font, two when mounted upright)
    /// unless the project shows special-state bitmaps only. An empty size for a slot
    /// that does not exist.
    QSize TargetSize(const ProjectModel &project) const;

    /// The stored bitmap of the slot in the selected model, or nullptr when it is empty.
    const QImage *Bitmap(const ProjectModel &project) const;

    friend bool operator==(const BitmapSlot &a, const BitmapSlot &b)
    {
        return a.What == b.What && a.Index == b.Index;
    }
};

/// The small-font arrow made from an arrow: \a arrow scaled over the small-font
/// layout's "PFEIL" region (nearest neighbour, both directions on their own). A null
/// image when the small-font layout has no such region.
QImage SmallArrowFrom(const ProjectModel &project, const QImage &arrow);

/// A picture brought to \a size for a slot as the command-line import does it: reduced
/// to lit and unlit with \a mode (the whole picture first), then either stretched over the whole size
/// (\a stretch) or cut at its top-left corner to the size, a smaller picture being
/// enlarged to it. Stretching and enlarging sample the nearest pixel centre. A picture
/// passed as an rvalue is reduced in place.
QImage FitPictureToSlot(QImage picture, const QSize &size, bool stretch,
                        Dither::Mode mode = Dither::Mode::Nearest);

/// The bitmap as a 1-bit image (white = lit: any of the 24 colour bits set).
QImage MonoExport(const QImage &bitmap);
