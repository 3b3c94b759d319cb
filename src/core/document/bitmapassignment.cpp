// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/bitmapassignment.h"

#include "bitmapedit/bitmapeditor.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "document/projectdocument.h"
#include "ledmatrix/ledmatrix.h"
#include "project/projectmodel.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace BitmapAssignment {

namespace {

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(BitmapAssignment)
};

QString sizeText(const QSize &s)
{
    return QString::number(s.width()) + u" x "_s + QString::number(s.height()) + u" Pixel)"_s;
}

} // namespace

BitmapEditRequest EditRequest(const ProjectModel &project, const BitmapSlot &slot, const QString &floorNumber,
                              const QString &stateName)
{
    BitmapEditRequest r;
    r.Slot = slot;
    r.Size = slot.TargetSize(project);
    if (r.Size.isEmpty())
        return r;
    const QString program = u"Kelvra ORV-Editor - "_s;
    const TDisplay *main = project.MainDisplay();
    switch (slot.What) {
    case BitmapSlot::Kind::Arrow: {
        r.LayoutName = u"PFEILBITMAP"_s;
        r.RegionName = u"PFEILBMP"_s;
        r.RegionCaption = slot.Index == 0 ? Texts::tr("Pfeil Abwärts") : Texts::tr("Pfeil Aufwärts");
        r.DialogCaption = program + (slot.Index == 0 ? Texts::tr("Pfeil Abwärts (") : Texts::tr("Pfeil Aufwärts (")) + sizeText(r.Size);
        r.SourceRect = main->GetRect(u"PFEIL"_s);
        break;
    }
    case BitmapSlot::Kind::Logo:
        r.LayoutName = u"STABITMAP"_s;
        r.RegionName = u"STABMP"_s;
        r.RegionCaption = u"Logo-Bitmap"_s;
        r.DialogCaption = program + u"Logo-Bitmap ("_s + sizeText(r.Size);
        r.SourceRect = main->GetRect(u"STABMP"_s);
        break;
    case BitmapSlot::Kind::Floor:
        r.LayoutName = u"ETAGENBITMAP"_s;
        r.RegionName = u"ETAGENBMP"_s;
        r.RegionCaption = Texts::tr("Etagen-Bitmap (Etage=") + floorNumber + u")"_s;
        r.DialogCaption = program + Texts::tr("Etagenbitmap (Etage=") + floorNumber + u" "_s + sizeText(r.Size);
        r.SourceRect = main->GetRect(u"ETABMP"_s);
        break;
    case BitmapSlot::Kind::State:
        r.LayoutName = u"SONDERBITMAP"_s;
        r.RegionName = u"SONDERBMP"_s;
        r.RegionCaption = Texts::tr("Sonderzeichen-Bitmap ") + stateName;
        r.DialogCaption = program + Texts::tr("Sonderzeichen-Bitmap (") + stateName.trimmed() + u" "_s + sizeText(r.Size);
        r.SourceRect = TRect(0, 0, r.Size.width() - 1, r.Size.height() - 1);
        break;
    }
    return r;
}

QImage StartingPicture(const LedMatrix &preview, const BitmapEditRequest &request)
{
    QImage picture;
    preview.GetBitmap(request.SourceRect, picture);
    // A region reaching beyond the display shows unlit LEDs there; the edited bitmap
    // keeps the request's size whatever the source rectangle is.
    if (!picture.isNull() && picture.size() != request.Size)
        picture = picture.copy(0, 0, request.Size.width(), request.Size.height());
    return picture;
}

void Finish(ProjectDocument &document, const BitmapSlot &slot, bool accepted, const QImage &edited)
{
    if (accepted)
        document.SetSlotBitmap(slot, edited);
    else if (slot.What == BitmapSlot::Kind::Floor)
        document.SetSlotBitmap(slot, QImage());
}

int MakeOppositeArrow(ProjectDocument &document, const QImage &shown, bool downShown)
{
    const TDisplay *main = document.Model().MainDisplay();
    if (!main || !main->FindRect(u"PFEIL"_s))
        return -1;
    const int target = downShown ? 1 : 0;
    QImage mirrored = shown.isNull() ? QImage() : BitmapEditor::FlipVertical(shown);
    if (mirrored.isNull()) {
        // Nothing shown: the new arrow is all unlit, at the region's size.
        const TRect r = main->GetRect(u"PFEIL"_s);
        mirrored = QImage(qMax(1, r.Width()), qMax(1, r.Height()), QImage::Format_ARGB32);
        mirrored.fill(0u);
    }
    document.SetSlotBitmap(BitmapSlot::ArrowSlot(target), mirrored);
    return target;
}

} // namespace BitmapAssignment
