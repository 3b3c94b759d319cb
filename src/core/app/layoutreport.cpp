// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/layoutreport.h"

#include "display/display.h"
#include "display/displaymodels.h"
#include "display/layouts.h"

using namespace Qt::StringLiterals;

namespace {

QString rectText(const TRect &r)
{
    // The four stored edges, in the order left, top, right, bottom.
    return u"(%1, %2, %3, %4)"_s.arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

} // namespace

QString LayoutReport::Text(const DisplayLayouts &layouts)
{
    QString s;
    // One heading line for each layout index, then one indented line for each of that layout's
    // rectangles.
    for (int i = 0; i < DisplayLayouts::Count; ++i) {
        const TDisplay *d = layouts.At(i);
        s += u"Layout %1: %2, %3 x %4 LEDs, %5 rows x %6 columns of text\n"_s.arg(i)
                 .arg(d->Name)
                 .arg(d->Width)
                 .arg(d->Height)
                 .arg(d->Rows)
                 .arg(d->Columns);
        for (const auto &r : d->Rects) {
            // Fixed column widths keep the rectangles aligned. The width is right-aligned in three
            // characters and the height left-aligned in three, because a negative field width in
            // QString::arg pads on the right.
            s += u"  %1 %2 %3 %4 x %5 %6\n"_s.arg(r->Name.leftJustified(13))
                     .arg(QString(u'"' + r->Caption + u'"').leftJustified(26))
                     .arg(rectText(r->Rect).leftJustified(20))
                     .arg(r->Rect.Width(), 3)
                     .arg(r->Rect.Height(), -3)
                     .arg(r->Active ? u"active"_s : u"inactive"_s);
        }
    }
    s += u"Display models:\n"_s;
    // For each display model, the names of the three layouts it uses, followed by the size of its
    // small-font layout.
    for (const DisplayModelInfo &m : DisplayModels::All()) {
        s += u"  %1 main %2, special states %3, small font %4 (%5 x %6)\n"_s
                 .arg(m.ProductName().leftJustified(20))
                 .arg(layouts.Main(m.Model)->Name)
                 .arg(layouts.Sonder(m.Model)->Name)
                 .arg(layouts.Klein(m.Model)->Name)
                 .arg(layouts.Klein(m.Model)->Width)
                 .arg(layouts.Klein(m.Model)->Height);
    }
    return s;
}
