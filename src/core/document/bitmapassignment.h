// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/bitmapslot.h"
#include "util/trect.h"

#include <QImage>
#include <QSize>
#include <QString>

class ProjectDocument;
class ProjectModel;

/// What the bitmap editor is opened with for one slot: the one-region layout to build
/// and the dialog's caption.
struct BitmapEditRequest
{
    BitmapSlot Slot;
    QSize Size;              ///< W x H of the edited bitmap
    QString LayoutName;      ///< "PFEILBITMAP", "STABITMAP", "ETAGENBITMAP", "SONDERBITMAP"
    QString RegionName;      ///< "PFEILBMP", "STABMP", "ETAGENBMP", "SONDERBMP"
    QString RegionCaption;
    QString DialogCaption;

    bool IsValid() const { return !Size.isEmpty(); }
};

namespace BitmapAssignment {

/// The request for \a slot in the selected model. \a floorNumber is the floor shown in
/// the floor grid's first column for a floor slot, \a stateName the special state's
/// name in the special-state grid's first column. Invalid for a slot that does not exist.
BitmapEditRequest EditRequest(const ProjectModel &project, const BitmapSlot &slot,
                              const QString &floorNumber = QString(), const QString &stateName = QString());

/// The starting picture: the slot's stored bitmap on an unlit raster of the request's
/// size, placed at the top-left corner as the preview places it (a larger bitmap is
/// cut); all unlit for an empty slot. Never what a preview shows: texts drawn over a
/// region there (a floor text line over the arrow) are no part of the bitmap.
QImage StartingPicture(const ProjectModel &project, const BitmapEditRequest &request);

/// The editor closed: on OK the edited bitmap goes into the slot (an arrow also makes
/// its small-font arrow); on cancel a floor bitmap is removed and every other slot is
/// kept. One step of the project's history, none when nothing changed.
void Finish(ProjectDocument &document, const BitmapSlot &slot, bool accepted, const QImage &edited);

/// The opposite arrow from the stored arrow of the direction shown (slot 0 when
/// \a downShown, else slot 1), brought to the arrow region's size as the preview places
/// it and mirrored top to bottom into the other slot (all unlit when the shown slot is
/// empty). Returns the slot written, or -1 when the main layout has no arrow region.
int MakeOppositeArrow(ProjectDocument &document, bool downShown);

} // namespace BitmapAssignment
