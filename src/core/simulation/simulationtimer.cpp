// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulation/simulationtimer.h"

QtSimulationTimer::QtSimulationTimer()
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (Timeout)
            Timeout();
    });
}

void QtSimulationTimer::Start(int ms)
{
    // Negative delays are clamped to 0, so the timeout comes at the next turn of the event loop.
    m_timer.start(qMax(0, ms));
}

void ManualSimulationTimer::Start(int ms)
{
    m_due = m_now + qMax(0, ms);
    m_active = true;
}

void ManualSimulationTimer::Advance(qint64 ms)
{
    m_now += qMax<qint64>(0, ms);
    if (m_active && m_now >= m_due) {
        // Cleared before calling Timeout, so a Timeout that calls Start again leaves the timer
        // active, due only on a later Advance.
        m_active = false;
        if (Timeout)
            Timeout();
    }
}

bool ManualSimulationTimer::FireNext()
{
    if (!m_active)
        return false;
    // With now 400 and due 1000, this advances 600 and fires exactly at the due time.
    Advance(Remaining());
    return true;
}
