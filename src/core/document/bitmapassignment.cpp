// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/bitmapassignment.h"

#include "bitmapedit/bitmapeditor.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "document/projectdocument.h"
#include "project/projectmodel.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace BitmapAssignment {

namespace {

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    // Gives Texts::tr with the context "BitmapAssignment".
    Q_DECLARE_TR_FUNCTIONS(BitmapAssignment)
};

/// \a stored on an unlit ARGB32 raster of \a size, at the top-left corner (cut when
/// larger), its alpha byte cleared as the matrix keeps it.
QImage placedOnUnlit(const QImage *stored, const QSize &size)
{
    // An empty size, for example QSize(0, 10), yields a null image.
    if (size.isEmpty())
        return QImage();
    QImage out(size, QImage::Format_ARGB32);
    out.fill(0u);
    if (!stored || stored->isNull())
        return out;
    // Only the overlap is copied: a 40 x 40 bitmap placed on 38 x 30 keeps columns 0 to 37 and
    // rows 0 to 29. The mask keeps RGB and zeroes alpha.
    const QImage src = stored->convertToFormat(QImage::Format_ARGB32);
    const int w = qMin(src.width(), size.width());
    for (int y = 0; y < qMin(src.height(), size.height()); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(src.constScanLine(y));
        auto *line = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = in[x] & 0x00FFFFFFu;
    }
    return out;
}

QString sizeText(const QSize &s)
{
    // Closes the parenthesis the caller's caption opens, for example "38 x 30 Pixel)".
    return QString::number(s.width()) + u" x "_s + QString::number(s.height()) + u" Pixel)"_s;
}

} // namespace

BitmapEditRequest EditRequest(const ProjectModel &project, const BitmapSlot &slot, const QString &floorNumber,
                              const QString &stateName)
{
    BitmapEditRequest r;
    r.Slot = slot;
    r.Size = slot.TargetSize(project);
    // An empty size returns a request holding only Slot and Size, so IsValid is false.
    if (r.Size.isEmpty())
        return r;
    const QString program = u"Kelvra ORV-Editor - "_s;
    switch (slot.What) {
    case BitmapSlot::Kind::Arrow: {
        r.LayoutName = u"PFEILBITMAP"_s;
        r.RegionName = u"PFEILBMP"_s;
        r.RegionCaption = slot.Index == 0 ? Texts::tr("Pfeil Abwärts") : Texts::tr("Pfeil Aufwärts");
        // Slot 0 is the downward arrow, slot 1 the upward one. For example, slot 0 at 38 x 30
        // gives the program prefix, then "Pfeil Abwärts (38 x 30 Pixel)".
        r.DialogCaption = program + (slot.Index == 0 ? Texts::tr("Pfeil Abwärts (") : Texts::tr("Pfeil Aufwärts (")) + sizeText(r.Size);
        break;
    }
    case BitmapSlot::Kind::Logo:
        r.LayoutName = u"STABITMAP"_s;
        r.RegionName = u"STABMP"_s;
        r.RegionCaption = u"Logo-Bitmap"_s;
        r.DialogCaption = program + u"Logo-Bitmap ("_s + sizeText(r.Size);
        break;
    case BitmapSlot::Kind::Floor:
        r.LayoutName = u"ETAGENBITMAP"_s;
        r.RegionName = u"ETAGENBMP"_s;
        r.RegionCaption = Texts::tr("Etagen-Bitmap (Etage=") + floorNumber + u")"_s;
        // For example, floor "3" at 38 x 30 ends in "(Etage=3 38 x 30 Pixel)".
        r.DialogCaption = program + Texts::tr("Etagenbitmap (Etage=") + floorNumber + u" "_s + sizeText(r.Size);
        break;
    case BitmapSlot::Kind::State:
        r.LayoutName = u"SONDERBITMAP"_s;
        r.RegionName = u"SONDERBMP"_s;
        r.RegionCaption = Texts::tr("Sonderzeichen-Bitmap ") + stateName;
        // The state name is trimmed in the dialog caption but kept as given in the region caption.
        r.DialogCaption = program + Texts::tr("Sonderzeichen-Bitmap (") + stateName.trimmed() + u" "_s + sizeText(r.Size);
        break;
    }
    return r;
}

QImage StartingPicture(const ProjectModel &project, const BitmapEditRequest &request)
{
    return placedOnUnlit(request.Slot.Bitmap(project), request.Size);
}

void Finish(ProjectDocument &document, const BitmapSlot &slot, bool accepted, const QImage &edited)
{
    // On cancel only a floor slot is cleared; every other kind is left as it is.
    if (accepted)
        document.SetSlotBitmap(slot, edited);
    else if (slot.What == BitmapSlot::Kind::Floor)
        document.SetSlotBitmap(slot, QImage());
}

int MakeOppositeArrow(ProjectDocument &document, bool downShown)
{
    const TDisplay *main = document.Model().MainDisplay();
    if (!main || !main->FindRect(u"PFEIL"_s))
        return -1;
    const BitmapSlot shown = BitmapSlot::ArrowSlot(downShown ? 0 : 1);
    const int target = downShown ? 1 : 0;
    const TRect r = main->GetRect(u"PFEIL"_s);
    // qMax keeps the raster at least 1 x 1, so placedOnUnlit never returns null here. The flip is
    // applied after placing, so it mirrors about the region's full height, not the stored bitmap's
    // height.
    const QImage arrow = placedOnUnlit(shown.Bitmap(document.Model()), QSize(qMax(1, r.Width()), qMax(1, r.Height())));
    document.SetSlotBitmap(BitmapSlot::ArrowSlot(target), BitmapEditor::FlipVertical(arrow));
    return target;
}

} // namespace BitmapAssignment
