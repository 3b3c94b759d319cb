// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Projects the benchmarks share.

#include "project/bitmappacking.h"
#include "project/projectrecord.h"

#include <QImage>

namespace benchproject {

// Pixels alternate by the parity of x + y, so (0, 0) is 0 and (1, 0) is 0x00FFFFFF; both values
// have alpha 0 in ARGB32.
inline BitmapRecord checkerboard(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x + y) % 2 ? 0x00FFFFFFu : 0u);
    return BitmapRecordFromImage(img);
}

/// The LCD 240 x 128 with the largest character set; \a full adds 64 floors with
/// a bitmap each, 8 text lines, arrows, a logo and ten special-state bitmaps.
inline ProjectRecord lcdProject(bool full)
{
    // Every region, bitmap, arrow, logo and special state below is written under index 1, the same
    // value given to DisplayModel.
    ProjectRecord p;
    p.DisplayModel = 1;
    p.FormatMark = 1;
    p.FloorCount = full ? 64 : 5;
    p.CharsetChoice = 2;
    p.FloorFontName = QByteArray("DejaVu Sans");
    p.FloorFontSize = 40;
    p.AutoSize = true;
    p.AlignCentre = true;
    p.AutoSizeChars = QByteArray("0123456789");
    auto &m = p.mainRegions(1);
    m[0].Rect = TRect(0, 0, 59, 79);
    m[1].Rect = TRect(64, 0, 123, 79);
    m[2].Rect = TRect(200, 0, 231, 31);
    m[3].Rect = TRect(130, 90, 239, 111);
    m[4].Rect = TRect(130, 0, 190, 50);
    m[5].Rect = TRect(0, 112, 239, 127);
    auto &s = p.smallRegions(1);
    s[0].Rect = TRect(0, 0, 11, 15);
    s[1].Rect = TRect(13, 0, 24, 15);
    s[2].Rect = TRect(30, 0, 45, 15);
    if (full) {
        p.ShowArrows = p.ShowLogo = p.ShowFloorBitmaps = p.ShowTextLines = true;
        p.FirstTextLine = 1;
        p.LastTextLine = 8;
        // Each of the 64 floors gets a 61 x 51 bitmap and eight text lines, "Zeile 1" to "Zeile
        // 8", stored at indexes 1 to 8; index 0 of FloorTexts is left as it was.
        for (int r = 0; r < 64; ++r) {
            p.floorBitmaps(1)[size_t(r)] = checkerboard(61, 51);
            for (int c = 1; c < 9; ++c)
                p.FloorTexts[size_t(c)][size_t(r)] = QByteArray("Zeile ") + QByteArray::number(c);
        }
        p.arrows(1)[0] = p.arrows(1)[1] = checkerboard(32, 32);
        p.smallArrows(1)[0] = p.smallArrows(1)[1] = checkerboard(16, 16);
        p.logo(1) = checkerboard(110, 22);
        // Each special state in the list gets its own 100 x 60 checkerboard.
        for (auto &st : p.specialStates(1))
            st.Bitmap = checkerboard(100, 60);
    }
    return p;
}

} // namespace benchproject
