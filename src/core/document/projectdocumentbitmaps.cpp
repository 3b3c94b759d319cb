// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap slots as steps of the project's history.
#include "document/projectdocument.h"

#include <utility>

namespace {

// Writes one slot's bitmap into the model for the given display model. For an arrow it writes the
// arrow and its small-font arrow together, so an undo or redo puts both back as one state.
void store(ProjectModel &m, DisplayModel model, const BitmapSlot &slot, const QImage &bitmap, const QImage &small)
{
    switch (slot.What) {
    case BitmapSlot::Kind::Arrow:
        m.SetArrow(model, slot.Index, bitmap);
        m.SetSmallArrow(model, slot.Index, small);
        break;
    case BitmapSlot::Kind::Logo:
        m.SetLogo(model, bitmap);
        break;
    case BitmapSlot::Kind::Floor:
        m.SetFloorBitmap(model, slot.Index, bitmap);
        break;
    case BitmapSlot::Kind::State:
        m.SetSpecialBitmap(model, slot.Index, bitmap);
        break;
    }
}

// Turns a possibly null model pointer into a value, a null pointer giving a null QImage, so a
// captured state compares by value and does not follow later changes to the model.
QImage copyOf(const QImage *b)
{
    return b ? *b : QImage();
}

} // namespace

void ProjectDocument::SetSlotBitmap(const BitmapSlot &slot, const QImage &bitmap)
{
    ProjectModel &m = *m_model;
    // A slot that does not exist changes nothing and pushes no step.
    if (!slot.Exists(m))
        return;
    // The display model is read once and captured by value, so undo and redo write back to the
    // model that was selected when the step was made.
    const DisplayModel model = m.Model();
    using State = std::pair<QImage, QImage>; // the slot's bitmap, the small arrow
    const auto capture = [&m, model, slot] {
        switch (slot.What) {
        case BitmapSlot::Kind::Arrow:
            return State(copyOf(m.Arrow(model, slot.Index)), copyOf(m.SmallArrow(model, slot.Index)));
        case BitmapSlot::Kind::Logo:
            return State(copyOf(m.Logo(model)), QImage());
        case BitmapSlot::Kind::Floor:
            return State(copyOf(m.FloorBitmap(model, slot.Index)), QImage());
        case BitmapSlot::Kind::State:
            return State(copyOf(m.SpecialBitmap(model, slot.Index)), QImage());
        }
        return State();
    };
    // The small arrow is derived once, before the edit, so the change writes this one image. A
    // null bitmap gives a null small arrow, so clearing an arrow clears both.
    const QImage small = slot.What == BitmapSlot::Kind::Arrow && !bitmap.isNull() ? SmallArrowFrom(m, bitmap) : QImage();
    QString text;
    switch (slot.What) {
    case BitmapSlot::Kind::Arrow:
        text = tr("Pfeil-Bitmap");
        break;
    case BitmapSlot::Kind::Logo:
        text = tr("Logo-Bitmap");
        break;
    case BitmapSlot::Kind::Floor:
        text = tr("Etagen-Bitmap");
        break;
    case BitmapSlot::Kind::State:
        text = bitmap.isNull() ? tr("Bitmap entfernen") : tr("Bitmap zuweisen");
        break;
    }
    // The change lambda runs only inside edit, before this function returns, so capturing bitmap
    // and small by reference is enough. Only the restore path asks the model for previews after
    // writing the state back.
    edit<State>(
        text, capture,
        [&m, model, slot](const State &v) {
            store(m, model, slot, v.first, v.second);
            m.RequestPreviews();
        },
        [&m, model, slot, &bitmap, &small] { store(m, model, slot, bitmap, small); });
}
