// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/preview.h"

#include "display/displaymodels.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "editor/editorstate.h"
#include "ledmatrix/ledmatrix.h"
#include "project/projectmodel.h"
#include "text/userfont.h"
#include "text/winfontinfo.h"

#include <QCoreApplication>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

// The character row of the main layout that carries the date/time line; the special-state text is
// also written to this row.
constexpr int kClockRow = 7;
// The width of a text line in characters: floor text cells are padded to it, and the special-state
// line is blanked with this many spaces.
constexpr int kLineLength = 21;

// Runs the busy hook around an auto-sized drawing and redraws the matrix at the end,
// however the drawing is left.
class BusyScope
{
public:
    // The hook is held by reference, so the std::function passed in must outlive the scope;
    // PreviewOut passes the member m_busyHook.
    BusyScope(const std::function<void(bool)> &hook, TDisplay *d) : m_hook(hook), m_display(d)
    {
        if (m_hook)
            m_hook(true);
    }
    // Runs on normal exit and during stack unwinding, so the hook is reset to false and the matrix
    // redrawn once after the drawing.
    ~BusyScope()
    {
        if (m_hook)
            m_hook(false);
        if (m_display->Matrix)
            m_display->Matrix->Redraw();
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    const std::function<void(bool)> &m_hook;
    TDisplay *m_display;
};

void attach(TDisplay *d, LedMatrix *m)
{
    // A null layout or a null matrix leaves the layout's current matrix in place; ApplySize is
    // called only after the new matrix is set.
    if (!d || !m)
        return;
    d->Matrix = m;
    d->ApplySize();
}

// Puts the text regions \a names back to their stored size, fits the renderer to TXT1
// with the auto-size characters and the working font, and shrinks the regions to the
// fitted extent.
void fitTextRegions(const ProjectModel &model, TDisplay *d, const QStringList &names)
{
    // Restoring first makes the fit start from the stored rectangles and not from ones already
    // shrunk by an earlier fit.
    for (const QString &name : names)
        d->RestoreRect(name);
    TWinFontInfo &fi = *d->FontInfo;
    // A change of the font starts the fit afresh with the rectangle and characters
    // set by then: fitting for them with the old font first would be thrown away.
    const bool fitEnabled = fi.FitEnabled;
    const FontSpec &font = model.WorkFont;
    if (font.Name != fi.Font().Name || font.Charset != fi.Font().Charset)
        fi.FitEnabled = false;
    fi.SetFitRect(d->GetRect(u"TXT1"_s));
    fi.SetSampleChars(model.AutoSizeChars);
    fi.FitEnabled = fitEnabled;
    fi.SetFont(font);
    // Every region gets the same fitted extent, measured from its own corner: Left=4 with
    // extent.Right=12 gives Right=16.
    for (const QString &name : names) {
        TDisplayRect *r = d->FindRect(name);
        if (!r)
            continue;
        const TRect extent = d->FontInfo->GetExtent();
        r->Rect.Right = r->Rect.Left + extent.Right;
        r->Rect.Bottom = r->Rect.Top + extent.Bottom;
    }
}

// The main layout's character regions shrunk for auto-sizing.
void fitMainRegions(const ProjectModel &model, TDisplay *d)
{
    fitTextRegions(model, d, {u"TXT1"_s, u"TXT2"_s, u"TXT3"_s});
    // After the shrink, TXT1 is handed to the fit again, so later drawing fits to the shrunk
    // rectangle.
    d->FontInfo->SetFitRect(d->GetRect(u"TXT1"_s));
}

// The small-font layout's character regions shrunk to the fitted glyph box.
void fitSmallRegions(const ProjectModel &model, TDisplay *d)
{
    TWinFontInfo &fi = *d->FontInfo;
    fitTextRegions(model, d, {u"TXT1"_s, u"TXT2"_s});
    // Only the scratch raster takes the shrunk size; the sizes stay fitted to the region.
    fi.FitEnabled = false;
    fi.SetFitRect(d->GetRect(u"TXT1"_s));
    fi.FitEnabled = true;
}

} // namespace

Preview::Preview(ProjectModel &model, const EditorState &state, QObject *parent)
    : QObject(parent), m_model(model), m_state(state)
{
}

Preview::~Preview() = default;

// The connections are made only on the first call (m_following), so later calls swap the matrices
// without connecting twice. The lambda re-reads the members, so it always uses the latest
// matrices.
void Preview::SetMatrices(LedMatrix *led2, LedMatrix *led3, LedMatrix *led4)
{
    m_led2 = led2;
    m_led3 = led3;
    m_led4 = led4;
    AttachMatrices();
    if (m_following)
        return;
    m_following = true;
    connect(&m_model, &ProjectModel::displayModelChanged, this, [this] { AttachMatrices(); });
    connect(&m_model, &ProjectModel::layoutsTurned, this, &Preview::onLayoutsTurned);
    connect(&m_state, &EditorState::previewRequested, this, &Preview::Refresh);
    connect(&m_state, &EditorState::specialPreviewRequested, this, &Preview::PreviewSonderzeichenOut);
}

void Preview::AttachMatrices()
{
    // Matrices leave the layouts of the other models, so those never draw into them.
    DisplayLayouts &layouts = m_model.Layouts();
    for (int i = 0; i < DisplayLayouts::Count; ++i) {
        TDisplay *d = layouts.At(i);
        // The simulation's matrix (m_mainOverride) counts too, so it is also taken out of a main
        // layout that belonged to another model.
        if (d->Matrix && (d->Matrix == m_led2 || d->Matrix == m_led3 || d->Matrix == m_led4
                          || d->Matrix == m_mainOverride))
            d->Matrix = nullptr;
    }
    attach(m_model.SonderDisplay(), m_led3);
    attach(m_model.KleinDisplay(), m_led4);
    // An override matrix, when one is set, takes precedence over LED2.
    attach(m_model.MainDisplay(), m_mainOverride ? m_mainOverride : m_led2);
}

void Preview::AttachMainMatrix(LedMatrix *matrix)
{
    m_mainOverride = matrix;
    // Only the main layout is re-attached; the special-state and small-font layouts keep their
    // matrices.
    attach(m_model.MainDisplay(), m_mainOverride ? m_mainOverride : m_led2);
}

void Preview::onLayoutsTurned()
{
    // Only the main and special-state layouts are resized here; the small-font layout keeps its
    // size.
    m_model.MainDisplay()->ApplySize();
    m_model.SonderDisplay()->ApplySize();
}

void Preview::Refresh(bool clearFirst)
{
    TDisplay *d = m_model.MainDisplay();
    if (clearFirst) {
        d->Clear();
        if (m_state.ShowRectsButton())
            d->ShowRects();
    }
    // Every part of the floor preview is drawn; clearFirst only decides whether the layout is
    // cleared and framed first.
    PreviewOut(true, true, true, true, true);
}

void Preview::ApplyShowRectsButton()
{
    TDisplay *d = m_model.MainDisplay();
    // Frames are drawn over the current contents. Switching them off clears the marks and redraws
    // without redrawing the preview, and without a matrix nothing happens.
    if (m_state.ShowRectsButton()) {
        d->ShowRects();
    } else if (d->Matrix) {
        d->Matrix->ClearMarks();
        d->Matrix->Redraw();
    }
}

void Preview::putSlot(TDisplay *d, const QString &region, int slot)
{
    const TDisplayRect *r = d->FindRect(region);
    // A missing region, a missing matrix or an empty slot draws nothing, so the region keeps its
    // previous contents.
    if (!r || !d->Matrix)
        return;
    if (const QImage *bitmap = r->SlotBitmap(slot)) {
        QImage copy = *bitmap; // PutBitmap rewrites the alpha of its source
        d->Matrix->PutBitmap(copy, r->Rect, false);
        d->Matrix->Redraw();
    }
}

void Preview::PrepareAutoSize()
{
    // Does nothing unless auto-size is on; otherwise the whole main layout is cleared before the
    // regions are fitted.
    if (!m_model.AutoSize())
        return;
    TDisplay *d = m_model.MainDisplay();
    d->Clear();
    fitMainRegions(m_model, d);
}

// Acts on the model that is passed in, not on the preview's own. WorkFont.Size is saved before the
// small-font fit and restored after it, so that measurement leaves the project's font size
// unchanged; the main measurement is kept through SetFloorFontSize.
void Preview::FitTextRegions(ProjectModel &model, const QString &sampleText)
{
    // What drawing the floor preview and the small-font preview leave in the project.
    if (model.AutoSize()) {
        TDisplay *d = model.MainDisplay();
        fitMainRegions(model, d);
        d->MeasureFloorText(sampleText, model.WorkFont);
        model.SetFloorFontSize(d->FontInfo->FontSize());
    }
    TDisplay *klein = model.KleinDisplay();
    const int savedSize = model.WorkFont.Size;
    fitSmallRegions(model, klein);
    klein->MeasureFloorText(sampleText, model.WorkFont);
    model.WorkFont.Size = savedSize;
}

void Preview::PreviewOut(bool ShowRects, bool Arrow, bool FloorBitmap, bool TextLines, bool Clock)
{
    if (!m_state.PreviewsAllowed())
        return;
    TDisplay *d = m_model.MainDisplay();
    const QString text = m_state.SampleText();

    if (m_model.AutoSize()) {
        // The scope ends after SetFloorFontSize, so the hook goes back to false and the matrix is
        // redrawn only once the fitted size is stored.
        BusyScope busy(m_busyHook, d);
        PrepareAutoSize();
        d->DrawFloorText(text, m_model.WorkFont);
        m_model.SetFloorFontSize(d->FontInfo->FontSize());
    } else {
        const int x = m_model.FloorTextOffsetX();
        const int y = m_model.FloorTextOffsetY();
        // If the second character of the sample is a space, the first character is drawn alone in
        // TXT3 and TXT1/TXT2 are cleared: "5 " goes to TXT3, while "12" puts "1" in TXT1 and "2"
        // in TXT2. A one-character sample takes the second branch and draws an empty string in
        // TXT2.
        if (text.size() >= 2 && text.at(1) == u' ') {
            if (d->Matrix) {
                d->Matrix->ClearArea(d->GetRect(u"TXT1"_s));
                d->Matrix->ClearArea(d->GetRect(u"TXT2"_s));
            }
            d->DrawText(u"TXT3"_s, x, y, text.left(1), m_model.WorkFont);
        } else {
            if (d->Matrix)
                d->Matrix->ClearArea(d->GetRect(u"TXT3"_s));
            d->DrawText(u"TXT1"_s, x, y, text.left(1), m_model.WorkFont);
            d->DrawText(u"TXT2"_s, x, y, text.mid(1, 1), m_model.WorkFont);
        }
    }

    // Frames need both the button and the flag, and they are drawn after the floor text so that
    // they lie on top of it.
    if (m_state.ShowRectsButton() && ShowRects)
        d->ShowRects();

    if (Arrow) {
        const TDisplayRect *r = d->FindRect(u"PFEIL"_s);
        if (r && r->Active)
            putSlot(d, u"PFEIL"_s, m_state.ArrowDown() ? 0 : 1);
    }

    // STABMP is drawn whenever its region is active, whatever flags were passed.
    if (const TDisplayRect *r = d->FindRect(u"STABMP"_s); r && r->Active)
        putSlot(d, u"STABMP"_s, 0);

    if (FloorBitmap && m_model.ShowFloorBitmaps()) {
        if (const TDisplayRect *r = d->FindRect(u"ETABMP"_s)) {
            const int row = m_state.CurrentFloorRow();
            // When the region is inactive or the current row has no bitmap, the area is cleared so
            // that the previous floor's bitmap does not remain. When the region is missing,
            // nothing is done.
            if (r->Active && r->SlotBitmap(row)) {
                putSlot(d, u"ETABMP"_s, row);
            } else if (d->Matrix) {
                d->Matrix->ClearArea(r->Rect);
                d->Matrix->Redraw();
            }
        }
    }

    if (TextLines && m_model.ShowTextLines()) {
        const int first = m_model.FirstTextLine();
        for (int i = first; i <= m_model.LastTextLine(); ++i) {
            QString cell = m_model.FloorText(2 + (i - first), m_state.CurrentFloorRow());
            if (cell.size() < kLineLength)
                cell = cell.leftJustified(kLineLength, u' ');
            d->WriteText(0, i - 1, cell, false, 0);
        }
    }

    if (Clock && m_model.ShowDateTime())
        UhrzeitTimerTimer();
}

void Preview::UhrzeitTimerTimer()
{
    if (!m_state.PreviewsAllowed())
        return;
    TDisplay *d = m_model.MainDisplay();
    QString text = m_model.ClockFormat.FormatNow(m_model.ClockPattern());
    // An upright row narrower than the short date and time (the 64 LEDs of the small
    // VFD hold ten characters) shows the time alone, centred: a cut line would lose
    // its last digit.
    const int columns = d->UserFont && d->UserFont->Pitch > 0 ? d->Width / d->UserFont->Pitch : 0;
    if (d->Vertical && columns > 0 && text.size() > columns) {
        text = text.mid(text.lastIndexOf(u' ') + 1).left(columns);
        text.prepend(QString((columns - int(text.size())) / 2, u' '));
    }
    // The clock line is shifted by the selected display model's ClockTextShift.
    d->WriteText(0, kClockRow, text, true, DisplayModels::Info(m_model.Model()).ClockTextShift);
}

void Preview::BlankClockLine()
{
    if (!m_state.PreviewsAllowed())
        return;
    // Only the first 11 characters of row 7 are overwritten, with no shift.
    m_model.MainDisplay()->WriteText(0, kClockRow, QString(11, u' '), true, 0);
}

void Preview::PreviewSonderzeichenOut(int Row, bool ClearFirst)
{
    if (!m_state.PreviewsAllowed())
        return;
    TDisplay *d = m_model.SonderDisplay();
    if (ClearFirst)
        d->Clear();
    // Text is written when the row has text and bitmaps-only is off, or when no bitmap was drawn.
    // In the second case an empty cell still blanks the line.
    bool needText = true;
    if (const TDisplayRect *r = d->FindRect(u"SONDERZEICHEN"_s); r && r->Active && r->SlotBitmap(Row)) {
        putSlot(d, u"SONDERZEICHEN"_s, Row);
        needText = false;
    }
    const QString cell = m_model.SpecialText(Row);
    if ((!cell.isEmpty() && !m_model.SpecialBitmapsOnly()) || needText) {
        const int shift = DisplayModels::Info(m_model.Model()).SpecialTextShift;
        // The full line is blanked first, so a shorter text leaves nothing of the previous one
        // behind.
        d->WriteText(0, kClockRow, QString(kLineLength, u' '), false, shift);
        d->WriteText(0, kClockRow, cell, false, shift);
    }
}

QString Preview::SmallFontSampleLine(int row)
{
    // Row 1 and every row past 4 are empty, and only row 0 is translated, under the context
    // "Preview".
    switch (row) {
    case 0:
        return QCoreApplication::translate("Preview", "     TUER A OFFEN    ");
    case 2:
        return u"<A>        Pd=    -1"_s;
    case 3:
        return u" 29[KG       08:21:43"_s;
    case 4:
        return QString(23, u'_');
    default:
        return QString();
    }
}

void Preview::PreviewKleinerFontOut()
{
    if (!m_state.PreviewsAllowed())
        return;
    TDisplay *d = m_model.KleinDisplay();
    const int savedSize = m_model.WorkFont.Size;
    d->Clear();
    // Row 1 is skipped, so it stays as the Clear left it.
    for (int row : {0, 2, 3, 4})
        d->WriteText(0, row, SmallFontSampleLine(row), false, 0);

    fitSmallRegions(m_model, d);

    d->DrawFloorText(m_state.SampleText(), m_model.WorkFont);
    // The small-font preview always draws frames, whatever the frame button says.
    d->ShowRects();

    if (const TDisplayRect *r = d->FindRect(u"PFEIL"_s); r && r->Active)
        putSlot(d, u"PFEIL"_s, m_state.ArrowDown() ? 0 : 1);

    // Restoring the size leaves the project's font size as it was before this preview.
    m_model.WorkFont.Size = savedSize;
}

// ---- Headless rendering -------------------------------------------------------------------

namespace {

// Attaches a matrix to a layout for the duration of one rendering.
class TemporaryAttach
{
public:
    TemporaryAttach(TDisplay *d, LedMatrix &m) : m_display(d), m_previous(d->Matrix)
    {
        d->Matrix = &m;
        d->ApplySize();
        // The layout is cleared only after ApplySize, so it is the resized matrix that gets
        // cleared.
        d->Clear();
    }
    // The previous matrix is given back without calling ApplySize again.
    ~TemporaryAttach() { m_display->Matrix = m_previous; }
    TemporaryAttach(const TemporaryAttach &) = delete;
    TemporaryAttach &operator=(const TemporaryAttach &) = delete;

private:
    TDisplay *m_display;
    LedMatrix *m_previous;
};

QImage screenOf(LedMatrix &matrix)
{
    // Render comes before Paint, so the image shows the matrix's latest state.
    matrix.Render();
    return matrix.Paint();
}

} // namespace

QImage Preview::RenderFloorRow(ProjectModel &model, EditorState &state, int row, LedMatrix &matrix, bool frames,
                               std::optional<bool> arrowDown)
{
    // The blockers are declared before the attach, so they are destroyed last: the previous matrix
    // goes back while signals are still blocked. The selection changes never reach listeners such
    // as a live preview, and the temporary Preview makes no connections because it never calls
    // SetMatrices.
    const QSignalBlocker blocker(&model);
    const QSignalBlocker stateBlocker(&state);
    state.SelectFloorRow(row);
    // The arrow is set after the row is selected, so it overrides whatever the selection set.
    if (arrowDown)
        state.SetArrowDown(*arrowDown);
    TemporaryAttach attached(model.MainDisplay(), matrix);
    Preview preview(model, state);
    preview.PreviewOut(frames, true, true, true, true);
    return screenOf(matrix);
}

QImage Preview::RenderSpecialState(ProjectModel &model, EditorState &state, int row, LedMatrix &matrix)
{
    const QSignalBlocker blocker(&model);
    const QSignalBlocker stateBlocker(&state);
    state.SelectSpecialRow(row, true);
    TemporaryAttach attached(model.SonderDisplay(), matrix);
    Preview preview(model, state);
    // Draws the row that state reports as current after the selection, clearing the layout first.
    preview.PreviewSonderzeichenOut(state.CurrentSpecialRow(), true);
    return screenOf(matrix);
}

QImage Preview::RenderSmallFont(ProjectModel &model, EditorState &state, LedMatrix &matrix)
{
    const QSignalBlocker blocker(&model);
    const QSignalBlocker stateBlocker(&state);
    // No row is selected: the small-font preview draws from the state exactly as it stands.
    TemporaryAttach attached(model.KleinDisplay(), matrix);
    Preview preview(model, state);
    preview.PreviewKleinerFontOut();
    return screenOf(matrix);
}
