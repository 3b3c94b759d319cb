// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/bitmapslot.h"
#include "util/trect.h"

#include <QImage>
#include <QSize>
#include <QString>

class LedMatrix;
class ProjectDocument;
class ProjectModel;

/// What the bitmap editor is opened with for one slot: the one-region layout to build,
/// the dialog's caption and where the starting picture comes from.
struct BitmapEditRequest
{
    BitmapSlot Slot;
    QSize Size;              ///< W x H of the edited bitmap
    QString LayoutName;      ///< "PFEILBITMAP", "STABITMAP", "ETAGENBITMAP", "SONDERBITMAP"
    QString RegionName;      ///< "PFEILBMP", "STABMP", "ETAGENBMP", "SONDERBMP"
    QString RegionCaption;
    QString DialogCaption;
    /// The rectangle of the preview matrix the starting picture is taken from: the
    /// region's rectangle, for a special state the top W x H of the display.
    TRect SourceRect;

    bool IsValid() const { return !Size.isEmpty(); }
};

namespace BitmapAssignment {

/// The request for \a slot in the selected model. \a floorNumber is the floor shown in
/// the floor grid's first column for a floor slot, \a stateName the special state's
/// name in the special-state grid's first column. Invalid for a slot that does not exist.
BitmapEditRequest EditRequest(const ProjectModel &project, const BitmapSlot &slot,
                              const QString &floorNumber = QString(), const QString &stateName = QString());

/// The starting picture: what \a preview shows at the request's source rectangle.
QImage StartingPicture(const LedMatrix &preview, const BitmapEditRequest &request);

/// The editor closed: on OK the edited bitmap goes into the slot (an arrow also makes
/// its small-font arrow); on cancel a floor bitmap is removed and every other slot is
/// kept. One step of the project's history, none when nothing changed.
void Finish(ProjectDocument &document, const BitmapSlot &slot, bool accepted, const QImage &edited);

/// The opposite arrow from the arrow \a shown as the preview shows it: mirrored top to
/// bottom into slot 1 when the down arrow is shown (\a downShown), else into slot 0.
/// Returns the slot written, or -1 when the main layout has no arrow region.
int MakeOppositeArrow(ProjectDocument &document, const QImage &shown, bool downShown);

} // namespace BitmapAssignment
