// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

/// The clock a simulation waits on: a monotonic time in milliseconds and one
/// single-shot timer. The simulation never waits in a loop; it starts the timer and
/// goes on in Timeout. Tests and the command-line tool drive a ManualSimulationTimer.
class SimulationTimer
{
public:
    virtual ~SimulationTimer() = default;
    /// Milliseconds since some fixed point; never goes back.
    virtual qint64 Now() const = 0;
    /// Calls Timeout once, \a ms milliseconds from now (0: as soon as possible).
    /// A running timer is restarted.
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;

    std::function<void()> Timeout;
};

/// The timer of the running program: QTimer and QElapsedTimer.
class QtSimulationTimer : public SimulationTimer
{
public:
    QtSimulationTimer();
    qint64 Now() const override { return m_clock.elapsed(); }
    void Start(int ms) override;
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
};

/// A timer whose time moves only when told to.
class ManualSimulationTimer : public SimulationTimer
{
public:
    qint64 Now() const override { return m_now; }
    void Start(int ms) override;
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }

    /// Milliseconds until the timer fires (0 when it is due or stopped).
    qint64 Remaining() const { return m_active ? qMax<qint64>(0, m_due - m_now) : 0; }
    /// Moves the time on by \a ms, firing the timer when it becomes due (once; a
    /// timeout that restarts the timer waits for the next Advance).
    void Advance(qint64 ms);
    /// Moves the time to the moment the timer fires and fires it; false when it was
    /// not running.
    bool FireNext();

private:
    qint64 m_now = 0;
    qint64 m_due = 0;
    bool m_active = false;
};
