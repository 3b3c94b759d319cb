// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editorstate.h"

#include "project/projectmodel.h"

EditorState::EditorState(const ProjectModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    // Floor-preview requests of the model are passed on unchanged.
    connect(&model, &ProjectModel::previewRequested, this, &EditorState::previewRequested);
    connect(&model, &ProjectModel::specialPreviewRequested, this, [this](int row, bool clearFirst) {
        // The placeholder row SelectedSpecialRow is replaced by the row selected here before the
        // request is passed on.
        Q_EMIT specialPreviewRequested(row == ProjectModel::SelectedSpecialRow ? m_currentSpecialRow : row,
                                       clearFirst);
    });
    // A project with fewer floors (new, opened, resized, a step undone) keeps a row
    // that exists: the last one when the selected row is gone.
    const auto keepFloorRow = [this] {
        const int count = m_model.FloorCount();
        // With no floors the selection is left alone. With 5 floors and row 8 selected, row 5 is
        // selected.
        if (count >= 1 && m_currentFloorRow > count)
            SelectFloorRow(count);
    };
    connect(&model, &ProjectModel::floorTextsChanged, this, keepFloorRow);
    connect(&model, &ProjectModel::optionChanged, this, [keepFloorRow](ProjectModel::Option option) {
        // Of all the options, only a change of the floor count can drop the selected row.
        if (option == ProjectModel::Option::FloorCount)
            keepFloorRow();
    });
}

EditorState::~EditorState() = default;

void EditorState::SetFlag(StateFlag flag, bool on)
{
    // The cast back to quint16 is needed because ~ on the enum yields an int with its high bits
    // set.
    if (on)
        StateFlags |= flag;
    else
        StateFlags &= quint16(~flag);
}

void EditorState::SelectFloorRow(int row)
{
    // The row is clamped to 1..MaxFloorCount. The direction is compared with the old row, so 3 to
    // 5 points down. Reselecting the same row gives up.
    row = qBound(1, row, int(ProjectModel::MaxFloorCount));
    const bool down = row > m_currentFloorRow;
    if (down != m_arrowDown) {
        m_arrowDown = down;
        Q_EMIT changed(Item::ArrowDirection);
    }
    if (row != m_currentFloorRow) {
        m_currentFloorRow = row;
        Q_EMIT changed(Item::CurrentFloorRow);
    }
    // Called even when the row did not change, so each selection ends in a preview request.
    ShowCurrentLabel();
}

void EditorState::SelectSpecialRow(int row, bool clearFirst)
{
    SetCurrentSpecialRow(row);
    // A special-state preview is asked for even when the row was already current.
    Q_EMIT specialPreviewRequested(m_currentSpecialRow, clearFirst);
}

void EditorState::SetCurrentSpecialRow(int row)
{
    // Clamped to 1..SpecialStateCount, so out-of-range rows select the nearest end.
    row = qBound(1, row, int(ProjectModel::SpecialStateCount));
    if (row == m_currentSpecialRow)
        return;
    m_currentSpecialRow = row;
    Q_EMIT changed(Item::CurrentSpecialRow);
}

void EditorState::SetSampleText(const QString &text)
{
    // The text is cut to MaxLabelLength before the comparison, so a longer text whose first
    // characters match is no change.
    const QString t = text.left(ProjectModel::MaxLabelLength);
    if (t == m_sampleText)
        return;
    m_sampleText = t;
    Q_EMIT changed(Item::SampleText);
    Q_EMIT previewRequested(false);
}

void EditorState::ShowCurrentLabel()
{
    const QString label = m_model.FloorLabel(m_currentFloorRow);
    // Both branches end in exactly one floor-preview request without clearing.
    if (m_sampleText != label)
        SetSampleText(label);
    else
        Q_EMIT previewRequested(false);
}

void EditorState::SetArrowDown(bool down)
{
    if (down != m_arrowDown) {
        m_arrowDown = down;
        Q_EMIT changed(Item::ArrowDirection);
    }
    // The preview is asked for even when the direction did not change.
    Q_EMIT previewRequested(false);
}

void EditorState::SetShowRectsButton(bool on)
{
    if (on == m_showRectsButton)
        return;
    m_showRectsButton = on;
    Q_EMIT changed(Item::ShowRectsButton);
}

void EditorState::RequestPreviews()
{
    Q_EMIT previewRequested(true);
    Q_EMIT specialPreviewRequested(m_currentSpecialRow, true);
}

void EditorState::SetSimulationCall(int index)
{
    // Any value below -1 becomes -1, meaning no call.
    index = qMax(-1, index);
    if (index == m_simulationCall)
        return;
    m_simulationCall = index;
    Q_EMIT changed(Item::SimulationCall);
}

void EditorState::SetSimulationState(int state)
{
    // Clamped to 0..SpecialStateCount, where 0 means none.
    state = qBound(0, state, int(ProjectModel::SpecialStateCount));
    if (state == m_simulationState)
        return;
    m_simulationState = state;
    Q_EMIT changed(Item::SimulationState);
}

void EditorState::SetSimulationRunning(bool running)
{
    if (running == m_simulationRunning)
        return;
    m_simulationRunning = running;
    Q_EMIT changed(Item::SimulationRunning);
}
