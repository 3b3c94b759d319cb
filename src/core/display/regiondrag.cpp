// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/regiondrag.h"

#include "display/display.h"
#include "display/displayrect.h"

#include <utility>

namespace {

// A rectangle a region may take: at least 2 x 2 LEDs.
bool acceptable(const TRect &r)
{
    // Coordinates are inclusive, so (5, 5, 6, 6) passes, while (5, 5, 5, 9) fails because it is a
    // single column.
    return r.Left < r.Right && r.Top < r.Bottom;
}

// Compares pointers, not names, so a region whose name repeats is still found as itself; returns
// -1 when the region is not in the list.
int indexOf(const TDisplay &layout, const TDisplayRect *region)
{
    for (size_t i = 0; i < layout.Rects.size(); ++i) {
        if (layout.Rects[i].get() == region)
            return int(i);
    }
    return -1;
}

} // namespace

// Region is an index kept between calls, so it is checked against the current list size each time.
// An inactive region at that index counts as not dragged.
const TDisplayRect *RegionDrag::Dragged(const TDisplay &layout) const
{
    if (Mode == None || Region < 0 || size_t(Region) >= layout.Rects.size())
        return nullptr;
    const TDisplayRect *r = layout.Rects[size_t(Region)].get();
    return r->Active ? r : nullptr;
}

TDisplayRect *RegionDrag::Dragged(TDisplay &layout) const
{
    // Reuses the const lookup; the result points into the non-const layout passed in.
    return const_cast<TDisplayRect *>(Dragged(std::as_const(layout)));
}

void RegionDrag::MouseDown(const TDisplay &layout, int x, int y)
{
    const QPoint p = layout.PixelToLED(x, y);
    const TDisplayRect *r = layout.RectAt(p, 2);
    if (!r)
        return;
    // Each rule pairs a HitZone result with a drag mode and the Handles bit the region must have
    // for that mode.
    struct Rule { int zone; quint8 mode; quint8 handle; };
    static constexpr Rule rules[] = {
        {2, TopLeft, TDisplayRect::HandleTopLeft},
        {3, TopRight, TDisplayRect::HandleTopRight},
        {7, BottomLeft, TDisplayRect::HandleBottomLeft},
        {5, BottomRight, TDisplayRect::HandleBottomRight},
        {9, Move, TDisplayRect::HandleMove},
    };
    const int zone = TDisplay::HitZone(p, *r, 2);
    // The zones in the table differ, so at most one rule matches. If none does, Region and Mode
    // keep their previous values.
    for (const Rule &rule : rules) {
        if (rule.zone == zone && (r->Handles & rule.handle)) {
            Region = indexOf(layout, r);
            Mode = rule.mode;
        }
    }
    // Set for any hit region, even when no rule matched.
    Anchor = p;
}

void RegionDrag::MouseMove(TDisplay &layout, int x, int y)
{
    LedMatrix *matrix = layout.Matrix;
    if (!matrix)
        return;
    // Reset at every step; the hint is enabled again further down only while the pointer is over a
    // region.
    matrix->SetCursor(LedMatrix::CursorShape::Arrow);
    matrix->SetHintEnabled(false);
    const QPoint p = layout.PixelToLED(x, y);

    if (TDisplayRect *r = Dragged(layout)) {
        const TRect old = r->Rect;
        const TRect b = r->Bounds;
        TRect n = old;
        // Measured from the last accepted position, not from the press. For example, with the
        // anchor at x 10, the pointer at x 13 and Left at 20, Left becomes 23 and the anchor moves
        // to 13.
        const int dx = p.x() - Anchor.x();
        const int dy = p.y() - Anchor.y();

        // Edges follow the mouse; an edge pushed past the bounds is pinned there and the
        // anchor keeps the last accepted position.
        auto moveLeft = [&] {
            // For example, with b.Left 0, old.Left 2 and dx -5, Left is pinned at 0 and the anchor
            // stays put, so the pointer must return past the old anchor before the edge moves
            // again.
            if (old.Left + dx < b.Left) {
                n.Left = b.Left;
            } else {
                n.Left = old.Left + dx;
                Anchor.setX(p.x());
            }
        };
        auto moveRight = [&] {
            if (old.Right + dx > b.Right) {
                n.Right = b.Right;
            } else {
                n.Right = old.Right + dx;
                Anchor.setX(p.x());
            }
        };
        auto moveTop = [&] {
            if (old.Top + dy < b.Top) {
                n.Top = b.Top;
            } else {
                n.Top = old.Top + dy;
                Anchor.setY(p.y());
            }
        };
        auto moveBottom = [&] {
            if (old.Bottom + dy > b.Bottom) {
                n.Bottom = b.Bottom;
            } else {
                n.Bottom = old.Bottom + dy;
                Anchor.setY(p.y());
            }
        };

        switch (Mode) {
        case TopLeft:
            moveLeft();
            moveTop();
            break;
        case TopRight:
            moveRight();
            moveTop();
            break;
        case BottomLeft:
            moveLeft();
            moveBottom();
            break;
        case BottomRight:
            moveRight();
            moveBottom();
            break;
        case Move: {
            // The size is kept. A step that would cross a bound lays the rectangle flush against
            // it, for example with w 20 and b.Left 0 it becomes Left 0, Right 19, and the anchor
            // is not advanced on that axis.
            const int w = old.Width();
            const int h = old.Height();
            if (old.Left + dx >= b.Left && old.Right + dx <= b.Right) {
                n.Left = old.Left + dx;
                n.Right = old.Right + dx;
                Anchor.setX(p.x());
            } else if (old.Left + dx < b.Left) {
                n.Left = b.Left;
                n.Right = b.Left + w - 1;
            } else {
                n.Right = b.Right;
                n.Left = b.Right - w + 1;
            }
            if (old.Top + dy >= b.Top && old.Bottom + dy <= b.Bottom) {
                n.Top = old.Top + dy;
                n.Bottom = old.Bottom + dy;
                Anchor.setY(p.y());
            } else if (old.Top + dy < b.Top) {
                n.Top = b.Top;
                n.Bottom = b.Top + h - 1;
            } else {
                n.Bottom = b.Bottom;
                n.Top = b.Bottom - h + 1;
            }
            break;
        }
        default:
            break;
        }
        // Applied to the dragged region itself, so a second region of the same name is
        // never changed by mistake; the same 2 x 2 minimum as SetRect.
        if (acceptable(n))
            r->Rect = n;
        // Redrawn even when the new rectangle was rejected.
        layout.ShowRects();
        return;
    }

    const TDisplayRect *r = layout.RectAt(p, 2);
    if (!r)
        return;
    const int zone = TDisplay::HitZone(p, *r, 2);
    LedMatrix::CursorShape cursor = LedMatrix::CursorShape::Arrow;
    // Each cursor is shown only when the region's Handles allow the drag that zone would start.
    if ((zone == 2 && (r->Handles & TDisplayRect::HandleTopLeft))
        || (zone == 5 && (r->Handles & TDisplayRect::HandleBottomRight)))
        cursor = LedMatrix::CursorShape::SizeNWSE;
    else if ((zone == 3 && (r->Handles & TDisplayRect::HandleTopRight))
             || (zone == 7 && (r->Handles & TDisplayRect::HandleBottomLeft)))
        cursor = LedMatrix::CursorShape::SizeNESW;
    else if (zone == 9 && (r->Handles & TDisplayRect::HandleMove))
        cursor = LedMatrix::CursorShape::PointingHand;
    matrix->SetCursor(cursor);

    // For example, a caption "Pfeil-Bitmap" with Width 38 and Height 30 gives "Pfeil-Bitmap\r\n(38
    // x 30 Pixel)".
    const QString hint = r->Caption + QStringLiteral("\r\n(") + QString::number(r->Width())
        + QStringLiteral(" x ") + QString::number(r->Height()) + QStringLiteral(" Pixel)");
    // The text is set only when it changed; otherwise the hint, disabled at the start of this
    // step, is turned back on.
    if (matrix->Hint() != hint)
        matrix->SetHint(hint);
    else
        matrix->SetHintEnabled(true);
}
