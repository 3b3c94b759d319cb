// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulation/simulation.h"

#include "display/display.h"
#include "editor/editorstate.h"
#include "ledmatrix/ledmatrix.h"
#include "preview/preview.h"
#include "project/projectmodel.h"

#include <optional>

namespace {

/// Sets a flag while it lives; clears it when left however the scope is left.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

/// Lets a series of drawings into a matrix render once: updates are held while it
/// lives, then the matrix is rendered and painted at once (when it was updating before).
class BatchedDrawing
{
public:
    // m_wasOn records whether the matrix was updating, so the destructor restores that state
    // instead of always switching updates on.
    explicit BatchedDrawing(LedMatrix *m) : m_matrix(m), m_wasOn(m && m->EnaUpdate())
    {
        if (m_matrix)
            m_matrix->SetEnaUpdate(false);
    }
    ~BatchedDrawing()
    {
        if (!m_matrix)
            return;
        m_matrix->SetEnaUpdate(m_wasOn);
        // RedrawNow runs even when updates were off before, so the batch's drawing is always
        // shown.
        m_matrix->RedrawNow();
    }
    BatchedDrawing(const BatchedDrawing &) = delete;
    BatchedDrawing &operator=(const BatchedDrawing &) = delete;

private:
    LedMatrix *m_matrix;
    bool m_wasOn;
};

} // namespace

Simulation::Simulation(ProjectModel &model, EditorState &state, Preview &preview,
                       std::unique_ptr<SimulationTimer> timer, QObject *parent)
    : QObject(parent), m_model(model), m_state(state), m_preview(preview), m_timer(std::move(timer))
{
    // A null timer means the Qt timer is used.
    if (!m_timer)
        m_timer = std::make_unique<QtSimulationTimer>();
    // The callback captures this. The destructor clears it before stopping the timer, so no
    // timeout reaches a destroyed object.
    m_timer->Timeout = [this] { onTimeout(); };
    // Starting from the current value means setClockRunning emits only on a real change.
    m_lastClockRunning = ClockRunning();
}

Simulation::~Simulation()
{
    m_timer->Timeout = nullptr;
    m_timer->Stop();
}

int Simulation::clampRow(int row) const
{
    // Rows are 1-based, and row FloorCount is the bottom. With no floors the range is still 1..1.
    // Example: with 5 floors, row 0 gives 1 and row 9 gives 5.
    return qBound(1, row, qMax(1, m_model.FloorCount()));
}

int Simulation::CurrentCall() const
{
    return m_state.SimulationCall();
}

int Simulation::ActiveState() const
{
    return m_state.SimulationState();
}

bool Simulation::ClockRunning() const
{
    // The clock runs only while no special state is active and the project shows date and time.
    return ActiveState() == 0 && m_model.ShowDateTime();
}

void Simulation::setPhase(int phase)
{
    m_phase = Phase(phase);
    // Between the legs of a demo the phase is briefly Idle. m_demo keeps the editor's running flag
    // set during that moment.
    m_state.SetSimulationRunning(m_phase != Phase::Idle || m_demo);
}

void Simulation::setActiveState(int state)
{
    m_state.SetSimulationState(state);
    setClockRunning();
}

void Simulation::setClockRunning()
{
    const bool running = ClockRunning();
    if (running == m_lastClockRunning)
        return;
    m_lastClockRunning = running;
    Q_EMIT clockRunningChanged(running);
}

void Simulation::setCurrentCall(int index)
{
    m_state.SetSimulationCall(index);
}

void Simulation::Enter()
{
    m_timer->Stop();
    m_legs.clear();
    m_demo = false;
    setPhase(int(Phase::Idle));
    m_entered = true;
    // Leave attaches nullptr again.
    m_preview.AttachMainMatrix(m_matrix);
    if (m_matrix)
        m_matrix->ClearAll();
    setActiveState(0);
    // The car starts standing at the row selected in the editor. The call index is that row minus
    // one.
    const int row = clampRow(m_state.CurrentFloorRow());
    setCurrentCall(row - 1);
    drawStanding(row);
}

void Simulation::Leave()
{
    Stop();
    setActiveState(0);
    m_preview.AttachMainMatrix(nullptr);
    m_entered = false;
}

void Simulation::Call(int index)
{
    if (index < 0 || index >= m_model.FloorCount())
        return;
    // The state goes off; the travel draws the floor.
    if (!m_inStateChange)
        setActiveState(0);
    // A travel under way ends where the car is now; the new one starts there.
    int from = m_model.FloorCount();
    // Example: while travelling and shown at row 3, the trip starts from 3. When standing with
    // call 1, it starts from row 2. With no call, it starts from the bottom row.
    if (IsTravelling() && m_shownRow > 0)
        from = m_shownRow;
    else if (CurrentCall() >= 0)
        from = CurrentCall() + 1;
    m_timer->Stop();
    m_legs.clear();
    m_demo = false;
    setPhase(int(Phase::Idle));
    setCurrentCall(index);
    beginTravel(clampRow(from), index + 1);
}

void Simulation::Travel(int from, int to)
{
    m_timer->Stop();
    m_legs.clear();
    m_demo = false;
    setPhase(int(Phase::Idle));
    beginTravel(clampRow(from), clampRow(to));
}

void Simulation::PlayDemo()
{
    if (ActiveState() != 0)
        SetState(ActiveState(), false);
    m_timer->Stop();
    m_legs.clear();
    setPhase(int(Phase::Idle));
    const int bottom = clampRow(m_model.FloorCount());
    // Example with 5 floors and the car at row 3: the legs go to 5, pause, go to 1, pause, and go
    // to 5. When the car is already at the bottom, the first two legs are left out. A Target of 0
    // marks a pause.
    const int at = m_shownRow > 0 ? clampRow(m_shownRow) : bottom;
    if (at != bottom) {
        m_legs.append({bottom, 0});
        m_legs.append({0, DemoPauseMs});
    }
    m_legs.append({1, 0});
    m_legs.append({0, DemoPauseMs});
    m_legs.append({bottom, 0});
    // Set before startLeg so that setPhase inside it keeps the running flag on.
    m_demo = true;
    startLeg();
}

void Simulation::Stop()
{
    // When nothing is running, no signal is sent. travelFinished is emitted only when a travel,
    // pause or demo actually ends.
    if (m_phase == Phase::Idle && !m_demo)
        return;
    m_timer->Stop();
    m_legs.clear();
    m_demo = false;
    setPhase(int(Phase::Idle));
    // The call becomes the row the car was shown at, so a later Call starts from there.
    if (m_shownRow > 0)
        setCurrentCall(m_shownRow - 1);
    Q_EMIT travelFinished();
}

void Simulation::startLeg()
{
    // m_legs must not be empty. PlayDemo and finishLeg call this only when legs remain.
    const Leg leg = m_legs.takeFirst();
    if (leg.Target == 0) {
        setPhase(int(Phase::Pausing));
        // In the Pausing phase the timeout calls finishLeg, which starts the next leg.
        m_timer->Start(leg.PauseMs);
        return;
    }
    const int target = clampRow(leg.Target);
    setCurrentCall(target - 1);
    // Travel legs start where the car is shown. When nothing has been shown yet, the leg is drawn
    // standing at its target at once.
    beginTravel(m_shownRow > 0 ? clampRow(m_shownRow) : target, target);
}

void Simulation::beginTravel(int from, int to)
{
    // Equal rows finish synchronously. In a demo, finishLeg can start the next leg from here.
    if (from == to) {
        drawStanding(to);
        finishLeg();
        return;
    }
    m_row = from;
    m_target = to;
    m_stepDir = to > from ? 1 : -1;
    setPhase(int(Phase::Moving));
    drawMovingStep();
}

void Simulation::finishLeg()
{
    setPhase(int(Phase::Idle));
    if (!m_legs.isEmpty()) {
        startLeg();
        return;
    }
    m_demo = false;
    setPhase(int(Phase::Idle));
    Q_EMIT travelFinished();
}

void Simulation::onTimeout()
{
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Pausing:
        finishLeg();
        return;
    case Phase::Moving:
        // Reaching the target takes one more timeout. A trip from 3 to 1 shows 3, 2 and 1 as
        // moving steps, then the standing picture one step later.
        if (m_row == m_target) {
            drawStanding(m_target);
            finishLeg();
        } else {
            m_row += m_stepDir;
            drawMovingStep();
        }
        return;
    }
}

void Simulation::waitFrom(qint64 start, int ms)
{
    // The step's own drawing time counts towards its second.
    const qint64 spent = m_timer->Now() - start;
    // Example: with ms 1000 and 150 ms spent drawing, the timer waits 850 ms. Drawing longer than
    // ms gives 0, and a clock that went backwards gives ms.
    m_timer->Start(int(qBound(qint64(0), qint64(ms) - spent, qint64(ms))));
}

void Simulation::selectRow(int row, SimulationStep::Arrow arrow)
{
    // The grid and the arrow buttons follow the selection; their own redraw is blocked.
    m_state.SetFlag(EditorState::PreviewsBlocked, true);
    m_state.SelectFloorRow(row);
    if (arrow != SimulationStep::Arrow::None)
        m_state.SetArrowDown(arrow == SimulationStep::Arrow::Down);
    m_state.SetFlag(EditorState::PreviewsBlocked, false);
}

void Simulation::drawMovingStep()
{
    m_stepStart = m_timer->Now();
    // Rising row numbers go down, since the bottom is row FloorCount. A positive step therefore
    // shows the down arrow.
    const auto arrow = m_stepDir > 0 ? SimulationStep::Arrow::Down : SimulationStep::Arrow::Up;
    selectRow(m_row, arrow);
    {
        const BatchedDrawing batch(m_matrix);
        if (m_matrix)
            m_matrix->ClearAll();
        m_preview.PreviewOut(false, true, m_model.ShowWhileMoving(), false, true);
    }
    // Call, Stop, PlayDemo and SetState all start from m_shownRow.
    m_shownRow = m_row;
    waitFrom(m_stepStart, StepMs);
    Q_EMIT stepShown(SimulationStep{m_row, arrow, true, 0});
}

void Simulation::drawStanding(int row)
{
    if (m_state.CurrentFloorRow() != row)
        selectRow(row, SimulationStep::Arrow::None);
    {
        const BatchedDrawing batch(m_matrix);
        // Cleared first so that no arrow of a stopped travel stays behind.
        if (m_matrix)
            m_matrix->ClearAll();
        m_preview.PreviewOut(false, false, true, true, true);
    }
    m_shownRow = row;
    Q_EMIT stepShown(SimulationStep{row, SimulationStep::Arrow::None, false, 0});
}

void Simulation::SetState(int state, bool on)
{
    // Re-entry is refused: while a state change runs, nested SetState calls return at once and
    // Call leaves the active state alone. Only states 1..StateCount are accepted.
    if (m_inStateChange || state < 1 || state > StateCount)
        return;
    const FlagScope guard(m_inStateChange);
    if (!on) {
        // Switching off a state that isn't active does nothing.
        if (state != ActiveState())
            return;
        setActiveState(0);
        const int call = CurrentCall();
        // The car returns to the call's row, or else the shown row, or else the bottom row.
        const int row = call >= 0 ? call + 1 : (m_shownRow > 0 ? m_shownRow : m_model.FloorCount());
        drawStanding(clampRow(row));
        return;
    }
    // Stop ends any travel, pause or demo before the state is drawn.
    Stop();
    m_state.SetFlag(EditorState::SpecialStateDrawing, true);
    // The batch is optional so it can end at a chosen point. Its render happens while
    // SpecialStateDrawing is still set and before the active state changes.
    std::optional<BatchedDrawing> batch(std::in_place, m_matrix);
    if (m_matrix)
        m_matrix->ClearAll();
    // The floor without arrow and clock, the state's bitmap and text over it.
    m_preview.PreviewOut(false, false, true, true, false);
    TDisplay *sonder = m_model.SonderDisplay();
    // The special display's matrix is swapped for the main one, so PreviewSonderzeichenOut draws
    // into the simulation matrix. The display's own matrix is put back afterwards.
    LedMatrix *own = sonder->Matrix;
    sonder->Matrix = m_matrix;
    m_state.SetFlag(EditorState::PreviewsBlocked, true);
    m_state.SelectSpecialRow(state, false);
    m_state.SetFlag(EditorState::PreviewsBlocked, false);
    m_preview.PreviewSonderzeichenOut(state, false);
    sonder->Matrix = own;
    batch.reset();
    m_state.SetFlag(EditorState::SpecialStateDrawing, false);
    setActiveState(state);
    // The state is reported at the row shown before it was switched on.
    Q_EMIT stepShown(SimulationStep{m_shownRow, SimulationStep::Arrow::None, false, state});
}

void Simulation::ApplyColorPair(LedMatrix &matrix, const SimColorPair &pair)
{
    // The off colour is used for the box's off colour too. The on colour is used for on, unknown,
    // and the box's on and unknown colours.
    matrix.SetColorOff(pair.Off);
    matrix.SetBoxColorOff(pair.Off);
    matrix.SetColorOn(pair.On);
    matrix.SetColorUnk(pair.On);
    matrix.SetBoxColorOn(pair.On);
    matrix.SetBoxColorUnk(pair.On);
    matrix.Redraw();
}

void Simulation::ApplyLook(LedMatrix &matrix, int ledSize, int softLevel)
{
    // LED size is limited to 1..6 and the soften level to 0..3. Softened output is enabled only
    // for a level above 0.
    matrix.SetLEDSize(qBound(1, ledSize, 6));
    const int level = qBound(0, softLevel, 3);
    matrix.SetSoftenCount(level);
    matrix.SetSoftenOut(level > 0);
    matrix.Redraw();
}
