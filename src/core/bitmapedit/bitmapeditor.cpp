// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/bitmapeditor.h"

#include "bitmapedit/dither.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "display/regionedit.h"
#include "ledmatrix/ledmatrix.h"
#include "text/winfontinfo.h"

#include <QUndoCommand>

#include <cstdlib>
#include <cstring>

namespace {

// Content pixels are ARGB32 with the alpha byte zero: lit is white, dark is zero.
constexpr quint32 kOn = 0x00FFFFFFu;
constexpr quint32 kOff = 0x00000000u;
constexpr quint32 kColorMask = 0x00FFFFFFu;

// Reads outside the raster, or from a null image, give 0 (dark), so callers need no bounds checks.
quint32 pixelAt(const QImage &img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return 0;
    return reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
}

// Writes outside the raster are silently dropped.
void setPixelAt(QImage &img, int x, int y, quint32 v)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return;
    reinterpret_cast<quint32 *>(img.scanLine(y))[x] = v;
}

/// The raster as ARGB32 with the alpha byte cleared, as the matrix keeps its content.
QImage asContent(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    // After conversion each pixel is one quint32, which the raw scan-line loops here and elsewhere
    // rely on.
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] &= kColorMask;
    }
    return img;
}

TRect wholeMatrix(const LedMatrix &m)
{
    // Inclusive corners: a matrix of 96 by 16 LEDs gives (0, 0, 95, 15).
    return TRect(0, 0, m.LEDCountX() - 1, m.LEDCountY() - 1);
}

} // namespace

/// What one step of the editor puts back.
struct BitmapEditor::Snapshot
{
    // The whole background raster, read from the full matrix at Open().
    QImage bg;
    // The foreground as shown in the selection, at the selection's current size.
    QImage vg;
    // The foreground as taken or pasted. Every resize scales from this copy, so repeated resizing
    // does not lose detail.
    QImage vgOriginal;
    // What the matrix showed. It can be a preview that differs from bg, so it is restored exactly.
    QImage matrix;
    TRect selRect;
    TRect regionRect;
    bool workIsVG = false;
    bool placed = false;
    Tool tool = Tool::None;

    /// Whether the content differs (a change of tool alone is no step).
    bool sameContent(const Snapshot &o) const
    {
        // Where a selection was is no content once none is placed.
        return bg == o.bg && vg == o.vg && vgOriginal == o.vgOriginal && matrix == o.matrix
            && placed == o.placed && (!placed || (selRect == o.selRect && regionRect == o.regionRect));
    }
};

// An undo step that holds whole snapshots from before and after a change. undo() and redo() put
// them back through restore().
class BitmapEditor::Step : public QUndoCommand
{
public:
    Step(const QString &text, BitmapEditor *editor, Snapshot before, Snapshot after, bool merging = false)
        : QUndoCommand(text), m_editor(editor), m_before(std::move(before)), m_after(std::move(after)),
          m_merging(merging)
    {
    }
    /// Merging steps of the same name follow each other as one (an import rectangle
    /// dragged, text typed).
    int id() const override { return m_merging ? 1 : -1; }
    // Merges only steps with the same id and text. The merged step keeps its own before-state and
    // takes the newer after-state, so a whole drag undoes at once. Non-merging steps return id -1,
    // which is never merged.
    bool mergeWith(const QUndoCommand *other) override
    {
        if (other->id() != id() || other->text() != text())
            return false;
        m_after = static_cast<const Step *>(other)->m_after;
        return true;
    }
    void undo() override { m_editor->restore(m_before); }
    void redo() override
    {
        // The change has happened when the step is pushed.
        if (m_first) {
            m_first = false;
            return;
        }
        m_editor->restore(m_after);
    }

private:
    BitmapEditor *m_editor;
    Snapshot m_before;
    Snapshot m_after;
    bool m_merging = false;
    bool m_first = true;
};

BitmapEditor::BitmapEditor(QObject *parent) : QObject(parent) {}

BitmapEditor::~BitmapEditor() = default;

// The region is looked up by name on each call. The result is null before Open() and after
// Close().
TDisplayRect *BitmapEditor::region() const
{
    return m_display ? m_display->FindRect(m_rectName) : nullptr;
}

LedMatrix *BitmapEditor::matrix() const
{
    return m_display ? m_display->Matrix : nullptr;
}

// Gives a null image when there is no matrix.
QImage BitmapEditor::matrixImage() const
{
    QImage img;
    if (LedMatrix *m = matrix())
        m->GetBitmap(wholeMatrix(*m), img);
    return img;
}

// ---- Opening and closing ---------------------------------------------------------------

bool BitmapEditor::Open(TDisplay *display, const QString &rectName)
{
    // Requires a display, its matrix and the named region. On failure no editor state changes.
    if (!display || !display->Matrix || !display->FindRect(rectName))
        return false;
    m_display = display;
    m_rectName = rectName;
    m_tool = Tool::None;
    m_selectionPlaced = false;
    m_selectionDrawing = false;
    m_painting = false;
    m_dragging = false;
    // A half-open step from an earlier session is dropped so it cannot be pushed against this
    // display.
    m_pending.reset();

    LedMatrix *m = display->Matrix;
    // Applies the size and redraws before the bitmap is read, so m_bg holds the current content.
    display->ApplySize();
    m->Redraw();
    m->SetHintEnabled(false);
    m->SetCursor(LedMatrix::CursorShape::Arrow);

    // The region's rectangle at opening is the full work area. The selection starts covering all
    // of it.
    m_fullRect = region()->Rect;
    m_selRect = m_fullRect;
    m_bg = matrixImage();
    m_vg = QImage();
    m_vgOriginal = QImage();
    m_workIsVG = false;
    m_matrixIsBG = true;
    // Steps from an earlier opening refer to another display's state, so the history starts empty.
    m_undo.clear();
    Q_EMIT toolChanged(m_tool);
    return true;
}

QImage BitmapEditor::Accept()
{
    // Reads the matrix, so whatever it shows at this moment becomes the result.
    if (matrix())
        m_bg = matrixImage();
    return m_bg;
}

void BitmapEditor::Close()
{
    m_vgOriginal = QImage();
    m_vg = QImage();
    m_pending.reset();
    m_undo.clear();
    // From here matrix() and region() return null, so the mouse and edit methods return early
    // until the next Open().
    m_display = nullptr;
}

// ---- Drawing ------------------------------------------------------------------------------

void BitmapEditor::PreviewOut(bool showWork, bool stretch)
{
    LedMatrix *m = matrix();
    if (!m)
        return;
    // The background is always drawn first, so the matrix is complete even when no work is shown.
    m->PutBitmap(m_bg, wholeMatrix(*m), false);
    m_matrixIsBG = true;
    if (showWork && foreground()) {
        m->PutBitmap(m_vg, m_selRect, stretch);
        // m_matrixIsBG records whether the matrix shows exactly the background. The pen relies on
        // it to paint cells straight onto the matrix.
        m_matrixIsBG = false;
    } else if (showWork && m_bg.size() != QSize(m_fullRect.Width(), m_fullRect.Height())) {
        m->PutBitmap(m_bg, m_fullRect, stretch);
        m_matrixIsBG = false;
    }
    m->Redraw();
}

void BitmapEditor::MergeVGwithBG()
{
    if (!foreground())
        return; // the background merged with itself
    const TRect &r = m_selRect;
    // The selection is clamped to the raster. qint64 counters keep ++ from overflowing when a
    // bound is INT_MAX. Cells beyond m_vg's size read as dark through pixelAt.
    for (qint64 y = qMax<qint64>(r.Top, 0); y <= qMin<qint64>(r.Bottom, m_bg.height() - 1); ++y) {
        auto *line = reinterpret_cast<quint32 *>(m_bg.scanLine(int(y)));
        for (qint64 x = qMax<qint64>(r.Left, 0); x <= qMin<qint64>(r.Right, m_bg.width() - 1); ++x)
            line[x] = pixelAt(m_vg, int(x - r.Left), int(y - r.Top)) & kColorMask;
    }
}

void BitmapEditor::clearBackground(const TRect &r)
{
    // Uses the same clamping as the merge. The cleared cells become dark.
    for (qint64 y = qMax<qint64>(r.Top, 0); y <= qMin<qint64>(r.Bottom, m_bg.height() - 1); ++y) {
        auto *line = reinterpret_cast<quint32 *>(m_bg.scanLine(int(y)));
        for (qint64 x = qMax<qint64>(r.Left, 0); x <= qMin<qint64>(r.Right, m_bg.width() - 1); ++x)
            line[x] = kOff;
    }
}

// ---- Tools ----------------------------------------------------------------------------------

void BitmapEditor::setTool(Tool tool)
{
    // An unchanged tool emits no signal.
    if (m_tool == tool)
        return;
    m_tool = tool;
    Q_EMIT toolChanged(tool);
}

void BitmapEditor::penOff()
{
    m_painting = false;
    if (m_tool == Tool::Pen)
        setTool(Tool::None);
    if (LedMatrix *m = matrix())
        m->SetCursor(LedMatrix::CursorShape::Arrow);
}

void BitmapEditor::selectionOff()
{
    // Only a selection that holds content has an original to land.
    if (!m_vgOriginal.isNull()) {
        // The foreground lands in the background where the selection is now, at the
        // selection's size (it may have been resized since its content was taken).
        m_vg = RegionEdit::ScaleNearest(m_vgOriginal, m_selRect.Width(), m_selRect.Height());
        m_workIsVG = true;
        MergeVGwithBG();
    }
    // The foreground has landed; an old one must never land a second time.
    m_vg = QImage();
    m_vgOriginal = QImage();
    m_selectionPlaced = false;
    m_selectionDrawing = false;
    m_workIsVG = false;
    if (m_tool == Tool::Selection)
        setTool(Tool::None);
    // The marks are cleared and the preview is redrawn with the merged background.
    if (LedMatrix *m = matrix()) {
        m->ClearMarks();
        PreviewOut(true, true);
        m->Redraw();
    }
}

void BitmapEditor::SetPen(bool on)
{
    if (!m_display)
        return;
    if (on) {
        // Leaving the selection for the pen ends it as its own undo step, so undo brings the
        // selection back.
        if (m_tool == Tool::Selection)
            step(tr("Auswahl beenden"), [this] { selectionOff(); });
        setTool(Tool::Pen);
    } else if (m_tool == Tool::Pen) {
        penOff();
    }
}

void BitmapEditor::SetSelection(bool on)
{
    if (!m_display)
        return;
    if (on) {
        m_selectionPlaced = false;
        m_selectionDrawing = false;
        // The pen is switched off without a step of its own; each stroke already made one in
        // MouseUp().
        if (m_tool == Tool::Pen)
            penOff();
        // From here on, the selection's operations work on the foreground.
        m_workIsVG = true;
        setTool(Tool::Selection);
    } else if (m_tool == Tool::Selection) {
        step(tr("Auswahl beenden"), [this] { selectionOff(); });
    }
}

// ---- Mouse --------------------------------------------------------------------------------------

void BitmapEditor::penPaint(const QPoint &cell)
{
    // The pen always writes the background. The matrix is updated cell by cell only while it shows
    // exactly the background; otherwise callers first reset it with PreviewOut().
    setPixelAt(m_bg, cell.x(), cell.y(), m_penColor);
    if (m_matrixIsBG)
        matrix()->SetLED(cell.x(), cell.y(), m_penColor);
}

void BitmapEditor::penLine(const QPoint &from, const QPoint &to)
{
    // Bresenham from the cell after \a from up to \a to, so a fast mouse leaves no gaps.
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    // dy is kept negative, as in the all-octant form with err = dx + dy.
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    // Cells far outside the raster are not walked one by one.
    const qint64 limit = qint64(m_bg.width()) + m_bg.height() + 2;
    int err = dx + dy;
    // Example: from (0,0) to (3,1), dx 3, dy -1, err 2, the walk paints (1,0), (2,1), (3,1). n
    // never exceeds dx - dy, the step count to reach the end, so the loop always stops.
    for (qint64 n = 0; (x != to.x() || y != to.y()) && n <= qint64(dx) - dy; ++n) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
        // After more than width + height + 2 steps, the walk stops at the first cell outside the
        // raster.
        if (n > limit && (x < 0 || y < 0 || x >= m_bg.width() || y >= m_bg.height()))
            break;
        penPaint(QPoint(x, y));
    }
}

// Runs on each drag update of a new selection. The region takes the drawn rectangle, the
// foreground is re-read from the matrix there, and m_selectionSized records that a drag happened.
void BitmapEditor::refreshSelection()
{
    TDisplayRect *r = region();
    LedMatrix *m = matrix();
    m_selRect = r->Rect;
    m->GetBitmap(m_selRect, m_vg);
    m_vgOriginal = m_vg;
    m_selectionSized = true;
    m_display->ShowRects();
    PreviewOut(true, false);
}

void BitmapEditor::MouseDown(const QPoint &cellIn)
{
    LedMatrix *m = matrix();
    if (!m)
        return;
    const QPoint cell = cellIn;
    if (m_tool == Tool::Pen) {
        // The step spans from press to release; endStep() in MouseUp() closes it.
        beginStep();
        m_painting = true;
        m_penCell = cell;
        // The colour is chosen once per stroke. A press on a lit cell paints dark, any other cell
        // paints lit, so a stroke either draws or erases.
        m_penColor = pixelAt(m_bg, cell.x(), cell.y()) == kOn ? kOff : kOn;
        // A matrix that shows work is first reset to the background, so painted cells appear
        // directly.
        if (!m_matrixIsBG)
            PreviewOut(false, true);
        penPaint(cell);
        m->Redraw();
        return;
    }
    if (m_tool != Tool::Selection)
        return;

    beginStep();
    TDisplayRect *r = region();
    if (m_selectionPlaced && !m_display->RectAt(cell, 3)) {
        // A new selection replaces the placed one; the old foreground lands first, so
        // a cut selection left where it is keeps its content.
        MergeVGwithBG();
        m_vg = QImage();
        m_vgOriginal = QImage();
        m_selectionPlaced = false;
    }
    if (!m_selectionPlaced) {
        // The start cell is clamped into the matrix, and the new selection begins as that single
        // cell.
        const QPoint p(qBound(0, cell.x(), m->LEDCountX() - 1), qBound(0, cell.y(), m->LEDCountY() - 1));
        r->Rect = TRect(p.x(), p.y(), p.x(), p.y());
        m->SetCursor(LedMatrix::CursorShape::SizeNWSE);
        m_display->ShowRects();
        m_selectionDrawing = true;
        m_selectionSized = false;
        return;
    }
    // Cell coordinates become pixel coordinates for the region dragger. Example: a matrix 480
    // pixels wide with 96 LEDs gives 5 pixels per cell. qMax guards against a zero LED count.
    const int cw = m->Width() / qMax(1, m->LEDCountX());
    const int ch = m->Height() / qMax(1, m->LEDCountY());
    m_regionDrag.MouseDown(*m_display, cell.x() * cw, cell.y() * ch);
    // m_dragging is set only when the dragger reports a dragged region after the press.
    m_dragging = m_regionDrag.Dragged(*m_display) != nullptr;
}

void BitmapEditor::MouseMove(const QPoint &cell)
{
    LedMatrix *m = matrix();
    if (!m)
        return;
    if (m_tool == Tool::Pen) {
        // Moves within the same cell paint nothing.
        if (!m_painting || cell == m_penCell)
            return;
        if (!m_matrixIsBG)
            PreviewOut(false, true);
        // The line starts after the previous cell, which is already painted.
        penLine(m_penCell, cell);
        m_penCell = cell;
        m->Redraw();
        return;
    }
    if (m_tool != Tool::Selection)
        return;

    TDisplayRect *region = this->region();
    if (m_selectionDrawing) {
        // Only the upper bounds are clamped here. Negative cells are caught by the >= 0 tests
        // below.
        const QPoint p(qMin(cell.x(), m->LEDCountX() - 1), qMin(cell.y(), m->LEDCountY() - 1));
        const TRect r = region->Rect;
        // Example: a selection started at (5,5) and moved to (8,7) becomes (5,5,8,7). A later move
        // to (3,7) moves the left edge, giving (3,5,8,7).
        if (p.x() > r.Left && p.y() >= r.Top) {
            region->Rect = TRect(r.Left, r.Top, p.x(), p.y());
            refreshSelection();
        } else {
            if (p.x() >= 0 && p.x() < r.Left) {
                region->Rect = TRect(p.x(), r.Top, r.Right, r.Bottom);
                refreshSelection();
            }
            if (p.y() >= 0 && p.y() < r.Top) {
                region->Rect = TRect(region->Rect.Left, p.y(), r.Right, r.Bottom);
                refreshSelection();
            }
        }
        return;
    }
    if (!m_selectionPlaced)
        return;
    const TDisplayRect *dragged = m_regionDrag.Dragged(*m_display);
    const int cw = m->Width() / qMax(1, m->LEDCountX());
    const int ch = m->Height() / qMax(1, m->LEDCountY());
    m_regionDrag.MouseMove(*m_display, cell.x() * cw, cell.y() * ch);
    if (dragged) {
        // Resizing stretches the content; the matrix shows only the moving frame.
        m_vg = RegionEdit::ScaleNearest(m_vgOriginal, dragged->Rect.Width(), dragged->Rect.Height());
    }
}

void BitmapEditor::MouseUp(const QPoint &cell)
{
    Q_UNUSED(cell);
    LedMatrix *m = matrix();
    if (!m)
        return;
    if (m_tool == Tool::Selection && m_selectionDrawing && !m_selectionSized) {
        // A click without a drag selects nothing: no question, no cut, the whole bitmap
        // stays the work raster.
        m_selectionDrawing = false;
        m_vg = QImage();
        m_vgOriginal = QImage();
        if (TDisplayRect *r = region())
            r->Rect = m_fullRect;
        m->ClearMarks();
        PreviewOut(false, false);
        endStep(tr("Auswahl"));
        m->SetCursor(LedMatrix::CursorShape::Arrow);
        return;
    }
    if (m_tool == Tool::Selection && m_selectionDrawing) {
        m_selectionDrawing = false;
        m_selectionPlaced = true;
        // Without an AskCopyCut handler, the selection is always taken.
        const bool ok = AskCopyCut ? AskCopyCut() : true;
        if (ok) {
            // With CutBackground, the cells under the selection are cleared in the background, so
            // the foreground holds the only copy (cut rather than copy).
            if (CutBackground)
                clearBackground(m_selRect);
            endStep(tr("Auswahl"));
        } else {
            // The selection is removed; the bitmap stays as it was.
            m_vg = QImage();
            m_vgOriginal = QImage();
            m_selectionPlaced = false;
            // With the foreground emptied first, selectionOff() lands nothing and only resets the
            // selection state.
            selectionOff();
            endStep(tr("Auswahl"));
        }
        m->SetCursor(LedMatrix::CursorShape::Arrow);
        return;
    }
    if (m_tool == Tool::Selection) {
        if (m_dragging) {
            // The cut is made at the old position, before m_selRect takes the new one.
            if (CutBackground)
                clearBackground(m_selRect);
            TDisplayRect *r = m_regionDrag.Dragged(*m_display);
            if (!r)
                r = region();
            m_regionDrag.Stop();
            m_display->Clear();
            m_selRect = r->Rect;
            m_workIsVG = true;
            m_display->ShowRects();
            // The foreground is merged at its new position right away. m_vg is kept, so a later
            // move carries it again.
            if (m_selectionPlaced)
                MergeVGwithBG();
            PreviewOut(false, false);
            m_dragging = false;
        }
        // Also reached without a drag; endStep() drops the step when nothing changed.
        endStep(tr("Auswahl verschieben"));
        m->SetCursor(LedMatrix::CursorShape::Arrow);
        return;
    }
    if (m_tool == Tool::Pen) {
        m_painting = false;
        endStep(tr("Zeichnen"));
        return;
    }
    // Any other tool: the release only resets the work flag and cursor.
    m_workIsVG = false;
    m->SetCursor(LedMatrix::CursorShape::Arrow);
}

// ---- Operations ---------------------------------------------------------------------------------

void BitmapEditor::Invert()
{
    if (!m_display)
        return;
    step(tr("Invertieren"), [this] {
        QImage &w = work();
        for (int y = 0; y < w.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(w.scanLine(y));
            for (int x = 0; x < w.width(); ++x)
                line[x] = (line[x] & kColorMask) == 0 ? kOn : kOff;
        }
        if (foreground())
            m_vgOriginal = m_vg;
        MergeVGwithBG();
        PreviewOut(false, false);
    });
}

void BitmapEditor::ClearBitmap()
{
    if (!m_display)
        return;
    step(tr("Löschen"), [this] {
        // Zero is dark, so the whole work raster goes dark.
        work().fill(0u);
        if (foreground())
            m_vgOriginal = m_vg;
        MergeVGwithBG();
        PreviewOut(true, true);
    });
}

void BitmapEditor::MirrorHorizontal()
{
    if (!m_display)
        return;
    step(tr("Horizontale Drehung"), [this] {
        QImage &w = work();
        w = FlipHorizontal(w);
        if (foreground())
            m_vgOriginal = FlipHorizontal(m_vgOriginal);
        PreviewOut(true, true);
    });
}

void BitmapEditor::MirrorVertical()
{
    if (!m_display)
        return;
    step(tr("Vertikale Drehung"), [this] {
        QImage &w = work();
        w = FlipVertical(w);
        if (foreground())
            m_vgOriginal = FlipVertical(m_vgOriginal);
        PreviewOut(true, true);
    });
}

void BitmapEditor::pasteInto(const QImage &picture)
{
    QImage content = asContent(picture);
    if (content.isNull())
        return;
    const TRect target = WorkRect();
    // A picture larger than MaxKeptPicturePixels is first scaled to the work rectangle, so no
    // oversized original is kept.
    if (qint64(content.width()) * content.height() > MaxKeptPicturePixels)
        content = RegionEdit::ScaleNearest(content, target.Width(), target.Height());
    if (foreground()) {
        m_vgOriginal = content;
        // The foreground keeps the content as given and shows it scaled to the selection.
        m_vg = RegionEdit::ScaleNearest(content, m_selRect.Width(), m_selRect.Height());
    } else {
        // Without a foreground, the background is replaced and scaled to the region's size.
        m_bg = RegionEdit::ScaleNearest(content, m_fullRect.Width(), m_fullRect.Height());
    }
    PreviewOut(true, true);
}

void BitmapEditor::Paste(const QImage &picture)
{
    if (!m_display)
        return;
    // step() runs the change before it returns, so capturing the picture by reference is enough.
    // The picture is reduced with Dither::Reduce before pasting.
    step(tr("Einfügen"), [this, &picture] { pasteInto(Dither::Reduce(picture, Dither::Mode::Nearest)); });
}

void BitmapEditor::Reload(const QImage &picture)
{
    if (!m_display)
        return;
    step(tr("Neu laden"), [this, &picture] { pasteInto(Dither::Reduce(picture, Dither::Mode::Nearest)); });
}

void BitmapEditor::ImportPicture(const QImage &raster)
{
    if (!m_display || raster.isNull())
        return;
    step(tr("Bild importieren"), [this, &raster] {
        QImage &w = work();
        const QImage src = asContent(raster);
        // Copies row by row into the top-left corner, without scaling. Example: 20 by 10 into 16
        // by 16 copies 16 pixels of each of the first 10 rows and leaves the other rows unchanged.
        for (int y = 0; y < qMin(w.height(), src.height()); ++y)
            std::memcpy(w.scanLine(y), src.constScanLine(y), size_t(qMin(w.width(), src.width())) * 4);
        if (foreground())
            m_vgOriginal = m_vg;
        MergeVGwithBG();
        PreviewOut(false, false);
    }, true);
}

void BitmapEditor::putWork(const QImage &raster)
{
    LedMatrix *m = matrix();
    const TRect r = WorkRect();
    QImage content = asContent(raster);
    // The raster is scaled to the work rectangle only when the sizes differ.
    if (content.size() != QSize(r.Width(), r.Height()))
        content = RegionEdit::ScaleNearest(content, r.Width(), r.Height());
    work() = content;
    if (foreground())
        m_vgOriginal = m_vg;
    m->PutBitmap(content, r, false);
    // The matrix now shows work, not the plain background.
    m_matrixIsBG = false;
    m->Redraw();
}

void BitmapEditor::PutWork(const QImage &raster, const QString &stepText)
{
    if (!matrix() || raster.isNull())
        return;
    // Merging: consecutive calls with the same step text become one undo step.
    step(stepText, [this, &raster] { putWork(raster); }, true);
}

void BitmapEditor::DrawSymbolChar(QChar ch, const FontSpec &font)
{
    LedMatrix *m = matrix();
    if (!m || !m_display->FontInfo)
        return;
    // The character is drawn on the matrix itself, so the step begins before it: one
    // step whose undo shows the bitmap as it was.
    step(tr("Zeichen"), [this, m, ch, &font] {
        const TRect r = WorkRect();
        FontSpec f = font;
        // White, so the drawn character is lit.
        f.Color = 0xFFFFFF;
        TWinFontInfo &info = *m_display->FontInfo;
        info.SetHorzAlign(1);
        info.SetVertAlign(1);
        info.SetSampleChars(QString(ch));
        TRect fit = r;
        // The fit rectangle is one cell larger on the right and bottom than the work rectangle.
        fit.Right += 1;
        fit.Bottom += 1;
        info.SetFitRect(fit);
        info.SetFont(f);
        // The character is drawn on the matrix, read back and stored as work through putWork(),
        // all inside the one step.
        m_display->DrawChar(r, QString(ch), f);
        QImage drawn;
        m->GetBitmap(r, drawn);
        if (!drawn.isNull())
            putWork(drawn);
    });
}

QImage BitmapEditor::CopyImage() const
{
    return WorkBitmap();
}

QImage BitmapEditor::FlipVertical(const QImage &raster)
{
    if (raster.isNull())
        return QImage();
    const QImage src = raster.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    const int h = src.height();
    for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(y), src.constScanLine(h - 1 - y), size_t(src.width()) * 4);
    return out;
}

QImage BitmapEditor::FlipHorizontal(const QImage &raster)
{
    if (raster.isNull())
        return QImage();
    const QImage src = raster.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(src.constScanLine(y));
        auto *line = reinterpret_cast<quint32 *>(out.scanLine(y));
        // Output column x takes input column w - 1 - x.
        for (int x = 0; x < w; ++x)
            line[x] = in[w - 1 - x];
    }
    return out;
}

// ---- Undo ------------------------------------------------------------------------------------------

BitmapEditor::Snapshot BitmapEditor::capture() const
{
    Snapshot s;
    s.bg = m_bg;
    s.vg = m_vg;
    s.vgOriginal = m_vgOriginal;
    // The matrix may show a preview that differs from m_bg, so its content is captured as well.
    s.matrix = matrixImage();
    s.selRect = m_selRect;
    if (const TDisplayRect *r = region())
        s.regionRect = r->Rect;
    s.workIsVG = m_workIsVG;
    s.placed = m_selectionPlaced;
    s.tool = m_tool;
    return s;
}

void BitmapEditor::restore(const Snapshot &s)
{
    LedMatrix *m = matrix();
    if (!m)
        return;
    m_bg = s.bg;
    m_vg = s.vg;
    m_vgOriginal = s.vgOriginal;
    m_selRect = s.selRect;
    if (TDisplayRect *r = region())
        r->Rect = s.regionRect;
    // Any drag in progress is dropped, so a restore in the middle of a drag leaves no partial
    // state.
    m_regionDrag.Stop();
    m_workIsVG = s.workIsVG;
    m_selectionPlaced = s.placed;
    m_selectionDrawing = false;
    m_painting = false;
    m_dragging = false;
    QImage shown = s.matrix;
    m->ClearMarks();
    m->PutBitmap(shown, wholeMatrix(*m), false);
    // The pen's direct-paint flag is recomputed by comparing the two images.
    m_matrixIsBG = s.matrix == s.bg;
    setTool(s.tool);
    // The region frames are shown again only when a placed selection comes back.
    if (s.tool == Tool::Selection && s.placed)
        m_display->ShowRects();
    m->Redraw();
}

void BitmapEditor::beginStep()
{
    // A second beginStep() before endStep() replaces the pending snapshot.
    m_pending = std::make_unique<Snapshot>(capture());
}

void BitmapEditor::endStep(const QString &text, bool merging)
{
    // Without a pending snapshot this does nothing, so the release paths can call it freely.
    if (!m_pending)
        return;
    Snapshot before = std::move(*m_pending);
    m_pending.reset();
    Snapshot after = capture();
    // A change of tool alone, or no change, pushes no step.
    if (before.sameContent(after))
        return;
    // The undo stack takes ownership of the step.
    m_undo.push(new Step(text, this, std::move(before), std::move(after), merging));
}

void BitmapEditor::step(const QString &text, const std::function<void()> &change, bool merging)
{
    beginStep();
    // The change runs between the two captures, so it must be synchronous.
    change();
    endStep(text, merging);
}
