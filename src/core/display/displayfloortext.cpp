// SPDX-License-Identifier: GPL-3.0-or-later
// The floor-text characters of a layout, drawn in the outline font through FontInfo.
#include "display/display.h"
#include "text/winfontinfo.h"

namespace {

// A space marks an empty cell: its region is cleared, nothing is drawn and no offsets or size are
// taken for it.
const QChar kSpace(u' ');

} // namespace

void TDisplay::DrawChar(const TRect &rect, const QString &text, FontSpec &font)
{
    if (!Matrix)
        return;
    Matrix->ClearArea(rect);
    // An empty text has no first character: the cleared rectangle is all there is.
    if (!text.isEmpty() && text.at(0) != kSpace) {
        const QChar ch = text.at(0);
        // Overwrites the caller's size with the one FontInfo reports for the font last given to
        // SetFont, so the FontSpec carries that size back out.
        font.Size = FontInfo->FontSize();
        const int x = FontInfo->CharXOffset(ch);
        const int y = FontInfo->CharYOffset(ch);
        Matrix->DrawFontText(rect, x, y, font, QString(ch));
    }
    Matrix->Redraw();
}

std::vector<TDisplay::FloorTextCell> TDisplay::placeFloorText(const QString &text, FontSpec &font)
{
    std::vector<FloorTextCell> cells;
    const TDisplayRect *single = FindRect(QStringLiteral("TXT3"));
    // A two-character text ending in a space, e.g. "5 ", becomes one cell in TXT3 when that region
    // exists; otherwise it falls through to the per-character loop.
    if (text.size() == 2 && text.at(1) == kSpace && single) {
        const QChar ch = text.at(0);
        const int x = FontInfo->CharXOffset(ch);
        const int y = FontInfo->CharYOffset(ch);
        font.Size = FontInfo->FontSize();
        cells.push_back({single, ch, x, y});
        return cells;
    }
    // Character i goes to region TXTi, e.g. "12" to TXT1 and TXT2; characters without an active
    // region are skipped, so there may be fewer cells than characters.
    for (int i = 1; i <= text.size(); ++i) {
        const TDisplayRect *r = FindRect(QStringLiteral("TXT") + QString::number(i));
        if (!r || !r->Active)
            continue;
        FloorTextCell cell{r, text.at(i - 1), 0, 0};
        if (cell.Ch != kSpace) {
            cell.X = FontInfo->CharXOffset(cell.Ch);
            cell.Y = FontInfo->CharYOffset(cell.Ch);
            // Set only for non-space characters, so an all-space text leaves font.Size untouched.
            font.Size = FontInfo->FontSize();
        }
        cells.push_back(cell);
    }
    return cells;
}

void TDisplay::MeasureFloorText(const QString &text, FontSpec &font)
{
    FontInfo->SetFont(font);
    // The cells are discarded; only the effects on FontInfo and font remain.
    placeFloorText(text, font);
}

void TDisplay::DrawFloorText(const QString &text, FontSpec &font)
{
    // SetFont comes before the matrix check, so the renderer follows the font even when nothing is
    // drawn.
    FontInfo->SetFont(font);
    if (!Matrix)
        return;

    const std::vector<FloorTextCell> cells = placeFloorText(text, font);
    const TDisplayRect *single = FindRect(QStringLiteral("TXT3"));
    // The same test as in placeFloorText, so cells.front() is the single TXT3 cell.
    if (text.size() == 2 && text.at(1) == kSpace && single) {
        // One character centred: both character regions are cleared too.
        for (const QString &name : {QStringLiteral("TXT1"), QStringLiteral("TXT2")}) {
            if (const TDisplayRect *r = FindRect(name))
                Matrix->ClearArea(r->Rect);
        }
        Matrix->ClearArea(single->Rect);
        const FloorTextCell &c = cells.front();
        Matrix->DrawFontText(single->Rect, c.X, c.Y, font, QString(c.Ch));
        return;
    }
    for (const FloorTextCell &c : cells) {
        Matrix->ClearArea(c.Region->Rect);
        if (c.Ch != kSpace)
            Matrix->DrawFontText(c.Region->Rect, c.X, c.Y, font, QString(c.Ch));
        Matrix->Redraw();
    }
}
