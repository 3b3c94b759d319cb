// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Division rounding towards minus infinity (b > 0): a position left of or above
/// a grid lies in a negative cell, -1 in cell -1, not 0.
inline int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
