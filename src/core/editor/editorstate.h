// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class ProjectModel;

/// What the editor shows of a project, beside the project's data: the selected floor
/// and special-state rows, the sample text, the arrow direction, the frame button and
/// the run-time state word. None of it is saved, none of it is an undoable step, and
/// changing it never makes a project modified.
///
/// It is also the one place the previews take their redraw requests from: the model's
/// requests are passed on (a request for "the selected special state" names the row
/// selected here), and so are the requests a change of view state makes.
///
/// Later view state (the bitmap-assignment switches) belongs here too, each with its own
/// Item.
class EditorState : public QObject
{
    Q_OBJECT
public:
    /// Bits of StateFlags.
    enum StateFlag : quint16 {
        NewProjectBuilding = 0x0001,
        ProjectOpen = 0x0008,       ///< a project is open; previews may draw
        PreviewsBlocked = 0x0080,   ///< set by the simulation during a floor step
        SpecialStateDrawing = 0x0100,
        CommandLineProject = 0x0200,
    };

    /// What a signal of changed is about.
    enum class Item {
        CurrentFloorRow,
        CurrentSpecialRow,
        SampleText,
        ArrowDirection,
        ShowRectsButton,
        SimulationCall,
        SimulationState,
        SimulationRunning,
    };
    Q_ENUM(Item)

    /// \a model gives the floor labels and the redraw requests; not owned, must outlive
    /// the state.
    explicit EditorState(const ProjectModel &model, QObject *parent = nullptr);
    ~EditorState() override;

    // ---- Run-time state word -------------------------------------------------------------
    quint16 StateFlags = 0;
    bool TestFlag(StateFlag flag) const { return StateFlags & flag; }
    void SetFlag(StateFlag flag, bool on);
    bool IsProjectOpen() const { return TestFlag(ProjectOpen); }
    void SetProjectOpen(bool open) { SetFlag(ProjectOpen, open); }
    /// Project open and previews not blocked.
    bool PreviewsAllowed() const { return IsProjectOpen() && !TestFlag(PreviewsBlocked); }

    // ---- Selection -----------------------------------------------------------------------
    int CurrentFloorRow() const { return m_currentFloorRow; }
    int CurrentSpecialRow() const { return m_currentSpecialRow; }
    /// Selecting a floor row: chooses the arrow direction by the direction of the move,
    /// makes the row current and its label the sample text, asks for a preview.
    void SelectFloorRow(int row);
    /// Selecting a special-state row: asks for a special-state preview of it.
    void SelectSpecialRow(int row, bool clearFirst = true);
    /// Makes \a row the current special-state row without asking for a preview (its text
    /// or bitmap is about to change and asks for one itself).
    void SetCurrentSpecialRow(int row);

    // ---- Floor preview -------------------------------------------------------------------
    QString SampleText() const { return m_sampleText; }
    /// The sample text (at most 2 characters); asks for a preview when it changes.
    void SetSampleText(const QString &text);
    /// The current row's label becomes the sample text; a preview either way.
    void ShowCurrentLabel();
    /// The down-arrow button is pressed (slot 0), else the up-arrow one (slot 1).
    bool ArrowDown() const { return m_arrowDown; }
    void SetArrowDown(bool down);
    /// Region frames shown on the floor preview (initially on).
    bool ShowRectsButton() const { return m_showRectsButton; }
    void SetShowRectsButton(bool on);

    /// Asks for the floor and special-state previews of the current rows, cleared first.
    void RequestPreviews();

    // ---- Simulation ----------------------------------------------------------------------
    /// The simulation's hall call: index of the ticked entry (0 = top floor, grid row
    /// index + 1), -1 none.
    int SimulationCall() const { return m_simulationCall; }
    void SetSimulationCall(int index);
    /// The special state the simulation shows (1..10), 0 none.
    int SimulationState() const { return m_simulationState; }
    void SetSimulationState(int state);
    /// A travel or the demonstration is under way.
    bool SimulationRunning() const { return m_simulationRunning; }
    void SetSimulationRunning(bool running);

Q_SIGNALS:
    void changed(EditorState::Item item);
    /// The floor preview should be drawn; with \a clearFirst the main layout is cleared
    /// and framed first.
    void previewRequested(bool clearFirst);
    void specialPreviewRequested(int row, bool clearFirst);

private:
    const ProjectModel &m_model;
    int m_currentFloorRow = 1;
    int m_currentSpecialRow = 1;
    QString m_sampleText = QStringLiteral("EG");
    bool m_arrowDown = false;
    bool m_showRectsButton = true;
    int m_simulationCall = -1;
    int m_simulationState = 0;
    bool m_simulationRunning = false;
};
