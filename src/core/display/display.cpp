// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/display.h"

#include "text/userfont.h"
#include "text/winfontinfo.h"

#include <utility>

namespace {

// Region name compared exactly (case-sensitive) in turn(); only the region with this name has its
// Rect reset to the whole raster when the layout is turned.
const QString kSonderzeichen = QStringLiteral("SONDERZEICHEN");

// A rectangle a region may take: at least 2 x 2 LEDs.
bool acceptable(const TRect &r)
{
    // Only the coordinates are compared with each other, so a rectangle lying partly or wholly
    // outside the raster still passes.
    return r.Left < r.Right && r.Top < r.Bottom;
}

// Right-pads with spaces up to length; a text already that long or longer comes back uncut, e.g.
// ("AB", 4) gives "AB  ".
QString padded(const QString &text, int length)
{
    return length > text.size() ? QString(text + QString(length - text.size(), QChar(u' '))) : text;
}

} // namespace

// Vertical is still false here, so SetUserFont counts Rows and Columns on the width and height
// exactly as given.
TDisplay::TDisplay(const QString &name, int width, int height, const TUserFont *userFont)
    : Name(name), FontInfo(std::make_unique<TWinFontInfo>()), Width(width), Height(height)
{
    SetUserFont(userFont);
}

void TDisplay::SetUserFont(const TUserFont *userFont)
{
    UserFont = userFont;
    // Both counts are reset first, so a null font, or one with a non-positive GlyphHeight or
    // Pitch, leaves 0 instead of the previous font's counts; the guard also avoids dividing by
    // zero.
    Rows = 0;
    Columns = 0;
    if (UserFont && UserFont->GlyphHeight > 0 && UserFont->Pitch > 0) {
        // When upright, turn() has swapped Width and Height, so the unturned height is Width; e.g.
        // 128 x 64 with GlyphHeight 8 and Pitch 6 gives 8 rows and 21 columns in either
        // orientation.
        Rows = (Vertical ? Width : Height) / UserFont->GlyphHeight;
        Columns = (Vertical ? Height : Width) / UserFont->Pitch;
    }
}

TDisplay::~TDisplay() = default;

TDisplayRect *TDisplay::AddRect(const QString &name, const QString &caption, const TRect &rect,
                                bool active)
{
    // Each region sits in its own unique_ptr, so the returned pointer stays valid when the vector
    // grows; turn() later refreshes Bounds for every region.
    Rects.push_back(std::make_unique<TDisplayRect>(name, caption, rect, active,
                                                   TRect(0, 0, Width - 1, Height - 1)));
    return Rects.back().get();
}

const TDisplayRect *TDisplay::FindRect(const QString &name) const
{
    // Linear search in insertion order; with duplicate names only the first is ever found.
    for (const auto &r : Rects) {
        if (r->Name == name)
            return r.get();
    }
    return nullptr;
}

TDisplayRect *TDisplay::FindRect(const QString &name)
{
    // Delegates to the const overload so the search exists once; casting the result back is sound
    // because this object itself is not const.
    return const_cast<TDisplayRect *>(std::as_const(*this).FindRect(name));
}

TRect TDisplay::GetRect(const QString &name) const
{
    const TDisplayRect *r = FindRect(name);
    return r ? r->Rect : TRect();
}

void TDisplay::SetRect(const QString &name, const TRect &rect)
{
    TDisplayRect *r = FindRect(name);
    // An unknown region or a rectangle failing acceptable() is ignored silently; the single-edge
    // setters below write their value without any such check.
    if (r && acceptable(rect))
        r->Rect = rect;
}

void TDisplay::SetRectLeft(const QString &name, int value)
{
    if (TDisplayRect *r = FindRect(name))
        r->Rect.Left = value;
}

void TDisplay::SetRectTop(const QString &name, int value)
{
    if (TDisplayRect *r = FindRect(name))
        r->Rect.Top = value;
}

void TDisplay::SetRectRight(const QString &name, int value)
{
    if (TDisplayRect *r = FindRect(name))
        r->Rect.Right = value;
}

void TDisplay::SetRectBottom(const QString &name, int value)
{
    if (TDisplayRect *r = FindRect(name))
        r->Rect.Bottom = value;
}

void TDisplay::StoreRect(const QString &name)
{
    if (TDisplayRect *r = FindRect(name))
        r->SavedRect = r->Rect;
}

void TDisplay::RestoreRect(const QString &name)
{
    if (TDisplayRect *r = FindRect(name))
        r->Rect = r->SavedRect;
}

void TDisplay::SetRectActive(const QString &name, bool active)
{
    if (TDisplayRect *r = FindRect(name))
        r->Active = active;
}

// Unlike SetRect, the rectangle is taken without the size check.
bool TDisplay::LoadRect(const QString &name, const TRect &rect, bool active)
{
    TDisplayRect *r = FindRect(name);
    if (!r)
        return false;
    r->Rect = rect;
    r->Active = active;
    r->SavedRect = r->Rect;
    return true;
}

void TDisplay::DeriveSingleDigitRect()
{
    TDisplayRect *t1 = FindRect(QStringLiteral("TXT1"));
    TDisplayRect *t2 = FindRect(QStringLiteral("TXT2"));
    TDisplayRect *t3 = FindRect(QStringLiteral("TXT3"));
    if (!t1 || !t2 || !t3)
        return;
    // Integer division truncates toward zero, as the layouts' stored rectangles expect.
    // 64-bit arithmetic: the rectangles may come from a file.
    const TRect &a = t1->Rect;
    // Halfway from TXT1's left to TXT2's left: TXT1 (10, 5, 40, 50) and TXT2 Left 50 give Left 30,
    // Right 60, Top 5, Bottom 50; a negative gap of -5 halves to -2.
    const qint64 left = a.Left + (qint64(t2->Rect.Left) - a.Left) / 2;
    t3->Rect.Left = TRect::saturated(left);
    t3->Rect.Top = a.Top;
    t3->Rect.Right = TRect::saturated(left + (qint64(a.Right) - a.Left));
    t3->Rect.Bottom = TRect::saturated(qint64(a.Top) + (qint64(a.Bottom) - a.Top));
    t3->SavedRect = t3->Rect;
    // Inactive, so ShowRects does not frame it and RectAt does not pick it; placeFloorText reaches
    // it by name, not through Active.
    t3->Active = false;
}

void TDisplay::DrawText(const QString &name, int xOffset, int yOffset, const QString &text,
                        const FontSpec &font)
{
    const TDisplayRect *r = FindRect(name);
    if (!r || !Matrix)
        return;
    // Clearing first keeps nothing of the previous text under the new one.
    Matrix->ClearArea(r->Rect);
    Matrix->DrawFontText(r->Rect, xOffset, yOffset, font, text);
    Matrix->Redraw();
}

void TDisplay::ShowRects()
{
    if (!Matrix)
        return;
    // Old marks are cleared first, so frames of regions made inactive disappear.
    Matrix->ClearMarks();
    for (const auto &r : Rects) {
        if (r->Active)
            Matrix->MarkRect(r->Rect);
    }
    Matrix->RedrawNow();
}

void TDisplay::ApplySize()
{
    if (!Matrix)
        return;
    Matrix->SetLEDCount(Width, Height);
}

void TDisplay::Clear()
{
    if (Matrix)
        Matrix->ClearAll();
}

void TDisplay::SetCursor(LedMatrix::CursorShape cursor)
{
    if (Matrix)
        Matrix->SetCursor(cursor);
}

void TDisplay::WriteText(int col, int row, const QString &text, bool center, int rowShift)
{
    if (!Matrix || !UserFont || UserFont->IsEmpty())
        return;
    // Zero or negative when col reaches or passes Columns; the line is then empty.
    const int available = Columns - col;
    QString line = available > 0 ? text.left(available) : QString();
    const int x = col * UserFont->GlyphWidth;

    if (!Vertical) {
        if (center && available > 0) {
            // E.g. available 10 and "ABCD" gives pad 3 and "   ABCD   "; with available 9 the pad
            // is 2 and the line is only 8 characters wide.
            const int pad = (available - int(line.size())) / 2;
            if (pad > 0) {
                const QString spaces(pad, QChar(u' '));
                line = QString(spaces + line + spaces).left(available);
            }
        }
        Matrix->DrawGlyphText(x, row * UserFont->GlyphHeight, *UserFont, line);
        Matrix->Redraw();
        return;
    }

    // Half rounded up: available 21 gives 11, so the first line holds characters 0..10 and the
    // second up to 11 more, each padded to 11.
    const int half = available > 0 ? available / 2 + available % 2 : 0;
    const QString first = padded(line.left(half), half);
    const QString second = padded(half > 0 ? line.mid(half, half) : QString(), half);
    // E.g. row 2 with rowShift 1 starts at character row 3; the second half goes one glyph height
    // lower.
    const int y = (2 * row - rowShift) * UserFont->GlyphHeight;
    Matrix->DrawGlyphText(x, y, *UserFont, first);
    Matrix->Redraw();
    Matrix->DrawGlyphText(x, y + UserFont->GlyphHeight, *UserFont, second);
    Matrix->Redraw();
}

QPoint TDisplay::PixelToLED(int x, int y) const
{
    // Without a matrix every pixel maps to LED (0, 0).
    return Matrix ? Matrix->PixelToLED(x, y) : QPoint(0, 0);
}

TDisplayRect *TDisplay::RectAt(const QPoint &p, int tolerance)
{
    return const_cast<TDisplayRect *>(std::as_const(*this).RectAt(p, tolerance));
}

const TDisplayRect *TDisplay::RectAt(const QPoint &p, int tolerance) const
{
    // Two passes: an exact hit on any active region wins over a tolerant hit on an earlier one; a
    // tolerance of zero or less skips the second pass.
    for (const auto &r : Rects) {
        const TRect &q = r->Rect;
        if (r->Active && q.Left <= p.x() && p.x() <= q.Right && q.Top <= p.y() && p.y() <= q.Bottom)
            return r.get();
    }
    if (tolerance > 0) {
        for (const auto &r : Rects) {
            const TRect &q = r->Rect;
            if (r->Active && q.Left - tolerance <= p.x() && p.x() <= q.Right + tolerance
                && q.Top - tolerance <= p.y() && p.y() <= q.Bottom + tolerance)
                return r.get();
        }
    }
    return nullptr;
}

int TDisplay::HitZone(const QPoint &p, const TDisplayRect &region, int tolerance)
{
    const TRect &r = region.Rect;
    const int x = p.x();
    const int y = p.y();
    auto near = [tolerance](int v, int edge) { return edge - tolerance <= v && v <= edge + tolerance; };

    // A region no larger than the tolerance both ways would have every point in an edge band; any
    // point below its top counts as inside, e.g. tolerance 1, Rect (10, 10, 11, 11), y 11 gives 9.
    if (r.Bottom - r.Top <= tolerance && r.Right - r.Left <= tolerance && y > r.Top)
        return 9;
    // The top band is tested before the bottom one, so where they overlap on a short region the
    // top wins; corners are tested before the bare edge.
    if (near(y, r.Top)) {
        if (near(x, r.Left))
            return 2;
        if (near(x, r.Right - 1))
            return 3;
        return 1;
    }
    if (near(y, r.Bottom - 1)) {
        if (near(x, r.Left))
            return 7;
        if (near(x, r.Right - 1))
            return 5;
        return 6;
    }
    // Points near only the left or right edge also give 9: there is no side zone.
    return 9;
}

void TDisplay::SetVertical()
{
    // The early return keeps a second call from swapping the size back.
    if (Vertical)
        return;
    Vertical = true;
    turn();
}

void TDisplay::SetHorizontal()
{
    if (!Vertical)
        return;
    Vertical = false;
    turn();
}

void TDisplay::turn()
{
    // Only the raster, each Bounds and the SONDERZEICHEN rectangle change; other rectangles keep
    // their coordinates, and Rows, Columns and the matrix stay as they were.
    std::swap(Width, Height);
    const TRect whole(0, 0, Width - 1, Height - 1);
    for (const auto &r : Rects) {
        r->Bounds = whole;
        if (r->Name == kSonderzeichen)
            r->Rect = whole;
    }
}
