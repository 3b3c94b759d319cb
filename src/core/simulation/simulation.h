// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/colortext.h"
#include "simulation/simulationtimer.h"

#include <QList>
#include <QObject>

#include <memory>

class EditorState;
class LedMatrix;
class Preview;
class ProjectModel;

/// What one drawn picture of the simulation shows.
struct SimulationStep
{
    enum class Arrow { None, Up, Down };
    int Row = 0;             ///< floor grid row shown (1 = top floor)
    Arrow Direction = Arrow::None;
    bool Moving = false;     ///< a step of a travel; false: the car stands at Row
    int State = 0;           ///< special state drawn over the floor (1..10), 0 none

    friend bool operator==(const SimulationStep &a, const SimulationStep &b)
    {
        return a.Row == b.Row && a.Direction == b.Direction && a.Moving == b.Moving && a.State == b.State;
    }
};

/// The simulated indicator in service: travels floor by floor with the direction
/// arrow, hall calls, special states and the demonstration run, drawn through the
/// previews into one matrix attached to the main layout.
///
/// A travel from row S to row T (rows count from the top floor) shows every row from
/// S to T as a moving step one second apart, the arrow of the direction on each, the
/// floor bitmap only when ShowWhileMoving is on and no text lines; then the arrival
/// without arrow, with the floor bitmap, the text lines and the clock. S = T shows the
/// floor standing. Waiting is a single-shot timer: the event loop runs between steps.
///
/// A call during a travel stops it and travels from the floor shown at that moment.
/// Ticking a special state stops a travel at the floor shown; one state is shown at a
/// time. What the simulation shows (call, state, running) is editor state, as are the
/// selected rows, the arrow direction and the state bits it changes; nothing of the
/// project's data changes.
class Simulation : public QObject
{
    Q_OBJECT
public:
    static constexpr int StepMs = 1000;
    static constexpr int DemoPauseMs = 2000;
    static constexpr int StateCount = 10;

    Simulation(ProjectModel &model, EditorState &state, Preview &preview,
               std::unique_ptr<SimulationTimer> timer = nullptr, QObject *parent = nullptr);
    ~Simulation() override;

    SimulationTimer &Timer() const { return *m_timer; }

    /// The matrix the simulation draws into (LED1); not owned.
    void SetMatrix(LedMatrix *matrix) { m_matrix = matrix; }
    LedMatrix *Matrix() const { return m_matrix; }

    /// Entering the page: the matrix becomes the main layout's and is cleared; no state;
    /// the current floor row becomes the current call and is shown standing.
    void Enter();
    /// Leaving the page: a running travel stops at the floor shown, the state is
    /// cleared and the main layout gets its own matrix back.
    void Leave();
    bool IsEntered() const { return m_entered; }

    /// Index of the current call (0 = top floor, row index + 1), -1 none.
    int CurrentCall() const;
    /// A hall call on entry \a index: clears the state, then travels from the floor
    /// shown (or the previous call, or the bottom floor) to row index + 1.
    void Call(int index);

    /// Travels from row \a from to row \a to; \a from = \a to shows the floor standing.
    /// Rows outside 1..FloorCount are brought into it.
    void Travel(int from, int to);
    bool IsTravelling() const { return m_phase != Phase::Idle; }
    /// Stops a travel or the demonstration; the car stays at the floor shown, which
    /// becomes the current call.
    void Stop();
    /// The floor row last drawn (0 before anything was drawn).
    int ShownRow() const { return m_shownRow; }

    /// The demonstration: from the floor shown to the bottom floor when not there, a
    /// pause, up to the top floor, a pause, down to the bottom floor.
    void PlayDemo();
    bool IsPlayingDemo() const { return m_demo; }

    /// Ticks (\a on) or unticks special state \a state (1..10). Ticking draws the state
    /// over the current floor and stops the clock; unticking the state shown brings the
    /// floor back. Calls while a state is being drawn are ignored.
    void SetState(int state, bool on);
    int ActiveState() const;
    /// The clock line may tick (no state shown and the date/time line switched on).
    bool ClockRunning() const;

    /// Applies a colour pair to a matrix the way the simulation shows LEDs: the off
    /// colour for unlit LEDs, the on colour for lit and unknown ones, marked regions
    /// alike.
    static void ApplyColorPair(LedMatrix &matrix, const SimColorPair &pair);
    /// LED size 1..6 and soft level 0..3 (softening off at 0).
    static void ApplyLook(LedMatrix &matrix, int ledSize, int softLevel);

Q_SIGNALS:
    /// A picture was drawn (and painted).
    void stepShown(const SimulationStep &step);
    void clockRunningChanged(bool running);
    /// A travel (or the demonstration) came to its end or was stopped.
    void travelFinished();

private:
    enum class Phase { Idle, Moving, Pausing };
    struct Leg
    {
        int Target = 0; ///< row to travel to; 0 for a pause
        int PauseMs = 0;
    };

    void startLeg();
    void beginTravel(int from, int to);
    void finishLeg();
    void onTimeout();
    void drawMovingStep();
    void drawStanding(int row);
    /// Selects \a row in the floor grid with the previews blocked and the arrow of the
    /// direction.
    void selectRow(int row, SimulationStep::Arrow arrow);
    void setCurrentCall(int index);
    void waitFrom(qint64 start, int ms);
    int clampRow(int row) const;
    void setClockRunning();

    void setPhase(int phase);
    void setActiveState(int state);

    ProjectModel &m_model;
    EditorState &m_state;
    Preview &m_preview;
    std::unique_ptr<SimulationTimer> m_timer;
    LedMatrix *m_matrix = nullptr;

    bool m_entered = false;
    int m_shownRow = 0;
    bool m_inStateChange = false;
    bool m_lastClockRunning = true;

    Phase m_phase = Phase::Idle;
    QList<Leg> m_legs;
    bool m_demo = false;
    int m_row = 0;    ///< row of the moving step drawn last
    int m_target = 0;
    int m_stepDir = 0; ///< +1 rows increase (down), -1 up
    qint64 m_stepStart = 0;
};

Q_DECLARE_METATYPE(SimulationStep)
