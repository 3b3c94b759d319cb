// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QtGlobal>

class TDisplay;
class TDisplayRect;

/// A mouse drag of one region of a layout: which region, how it is dragged and the
/// LED position of the last accepted mouse step. The view that shows the layout owns
/// it; the layout and its regions keep no drag state.
struct RegionDrag
{
    /// Drag modes.
    enum : quint8 {
        None = 0,
        TopLeft = 1,
        TopRight = 2,
        BottomLeft = 3,
        BottomRight = 4,
        Move = 5,
    };

    /// Index of the dragged region in the layout's list, -1 for none.
    int Region = -1;
    quint8 Mode = None;
    QPoint Anchor;

    /// The mouse was pressed at control pixel (x, y) of the layout's matrix: the
    /// first active region at the LED (with a tolerance of 2) is dragged in the mode
    /// its zone and Handles allow; the anchor becomes the LED whenever a region is hit.
    void MouseDown(const TDisplay &layout, int x, int y);
    /// A mouse step: while dragging, the region follows (kept inside its Bounds, at
    /// least 2 x 2) and the frames are redrawn; otherwise the cursor and the hint tell
    /// what a press would do.
    void MouseMove(TDisplay &layout, int x, int y);
    /// The region being dragged (active and in the list), or nullptr.
    TDisplayRect *Dragged(TDisplay &layout) const;
    const TDisplayRect *Dragged(const TDisplay &layout) const;
    /// The drag ended: nothing is dragged any more.
    void Stop()
    {
        Region = -1;
        Mode = None;
    }
};
