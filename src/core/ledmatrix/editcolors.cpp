// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledmatrix/editcolors.h"

#include "ledmatrix/ledmatrix.h"

void ApplyEditLedColors(LedMatrix &matrix, const EditLedColors &colors)
{
    // Each setter drops the alpha byte and calls Redraw, so with updates on every call here emits
    // updateRequested.
    matrix.SetColorOff(colors.ColorOff);
    matrix.SetColorOn(colors.ColorOn);
    matrix.SetColorUnk(colors.ColorOn);
    // The box colours are those renderArea picks for an LED whose mark pixel is lit.
    matrix.SetBoxColorOff(colors.BoxColorOff);
    matrix.SetBoxColorOn(colors.BoxColorOn);
    matrix.SetBoxColorUnk(colors.BoxColorOn);
}
