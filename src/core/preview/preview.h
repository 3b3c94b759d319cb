// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class EditorState;
class LedMatrix;
class ProjectModel;
class TDisplay;

/// Composition of the three previews through the selected model's layouts: the floor
/// preview (main layout), the special-state preview and the small-font preview, plus the
/// clock line, from the project's data and the editor's view of it (selected rows,
/// sample text, arrow, frames). Every drawing goes into the matrix attached to the
/// layout; nothing is drawn unless a project is open and the previews are not blocked
/// (EditorState::StateFlags).
///
/// After SetMatrices the preview follows the model: it re-attaches the matrices when the
/// display model changes, resizes them when the layouts are turned, and answers the
/// redraw requests the editor state passes on.
class Preview : public QObject
{
    Q_OBJECT
public:
    /// Neither is owned; both must outlive the preview.
    Preview(ProjectModel &model, const EditorState &state, QObject *parent = nullptr);
    ~Preview() override;

    ProjectModel &Model() const { return m_model; }
    const EditorState &State() const { return m_state; }

    /// The matrices of the floor page (LED2), the special-state page (LED3) and the
    /// small-font page (LED4); any may be null. Attaches them to the current layouts and
    /// starts following the model.
    void SetMatrices(LedMatrix *led2, LedMatrix *led3, LedMatrix *led4);
    /// Attaches the three matrices to the layouts of the selected model (ApplySize each).
    void AttachMatrices();
    /// Attaches another matrix to the main layout (the simulation's); null gives LED2 back.
    void AttachMainMatrix(LedMatrix *matrix);

    /// Called with true before an auto-sized floor text is drawn and with false after it
    /// (the window shows the hourglass meanwhile).
    void SetBusyHook(std::function<void(bool busy)> hook) { m_busyHook = std::move(hook); }

    /// The floor preview of the current floor; each flag selects one part.
    void PreviewOut(bool ShowRects = true, bool Arrow = true, bool FloorBitmap = true,
                    bool TextLines = true, bool Clock = true);
    /// Shrinks the main layout's text regions to the fitted glyph box (auto-size only),
    /// restoring the user's rectangles first.
    void PrepareAutoSize();
    /// One clock tick: the date/time line in character row 7 of the main layout.
    void UhrzeitTimerTimer();
    /// Blanks the date/time line (the clock was switched off).
    void BlankClockLine();
    void PreviewSonderzeichenOut(int Row, bool ClearFirst);
    void PreviewKleinerFontOut();
    /// What a setter's change asks for: with \a clearFirst clear the main layout and frame
    /// it when the frame button is down, then the whole floor preview.
    void Refresh(bool clearFirst);
    /// The frame button was toggled: frames on, or marks cleared.
    void ApplyShowRectsButton();

    /// What drawing the floor and small-font previews of \a sampleText would leave in
    /// \a model, without drawing: the selected model's character regions shrunk to the
    /// fitted glyph box (the main ones only while auto-sizing) and the fitted size.
    static void FitTextRegions(ProjectModel &model, const QString &sampleText);

    /// The sample lines of the small-font preview, row 0 translatable.
    static QString SmallFontSampleLine(int row);

    // Headless rendering (command-line tool, tests): draws into \a matrix, attached to
    // the selected model's layout only for the call, and returns the matrix's screen image.
    // Nothing is drawn unless \a state has the project open.
    /// Floor row \a row as if selected (it becomes the current row, its label the sample);
    /// with \a arrowDown, that arrow instead of the one the selection's move gives.
    /// \a frames draws the region frames (when the frame button of \a state is down).
    static QImage RenderFloorRow(ProjectModel &model, EditorState &state, int row, LedMatrix &matrix,
                                 bool frames = false, std::optional<bool> arrowDown = std::nullopt);
    /// Special state \a row (it becomes the current special row).
    static QImage RenderSpecialState(ProjectModel &model, EditorState &state, int row, LedMatrix &matrix);
    static QImage RenderSmallFont(ProjectModel &model, EditorState &state, LedMatrix &matrix);

private:
    void putSlot(TDisplay *d, const QString &region, int slot);
    void onLayoutsTurned();

    ProjectModel &m_model;
    const EditorState &m_state;
    LedMatrix *m_led2 = nullptr;
    LedMatrix *m_led3 = nullptr;
    LedMatrix *m_led4 = nullptr;
    LedMatrix *m_mainOverride = nullptr;
    bool m_following = false;
    std::function<void(bool)> m_busyHook;
};
