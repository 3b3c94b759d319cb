// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/colortext.h"

class LedMatrix;

/// Gives \a matrix the editing colours ("EditLEDColor") the editor's matrices show: LEDs
/// off and on, the frame marks off and on; an unknown LED shows as on.
void ApplyEditLedColors(LedMatrix &matrix, const EditLedColors &colors);
