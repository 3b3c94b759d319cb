// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pictures the tests put into bitmap slots.

#include <QImage>

/// A \a w x \a h picture of one colour (white: every LED lit).
inline QImage filled(int w, int h, QRgb value = 0xFFFFFFFFu)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(value);
    return img;
}

/// Lit and unlit cells alternating, the top-left one unlit.
inline QImage checkerboard(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    return img;
}
