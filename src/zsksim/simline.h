// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controllersim.h"

#include <atomic>
#include <functional>

/// Runs a ControllerSim on an open file descriptor (a pseudo-terminal or a serial
/// device) as a line of the given speed: received bytes reach the controller, and
/// its answers leave, no faster than one byte per 10 bit times. Faults are applied
/// to the bytes in both directions and may be changed while it runs.
/// With a listening socket the line is offered as raw TCP as well, to one client at
/// a time (the next is accepted when the first has gone); the answers go where the
/// last bytes came from.
class SimLine
{
public:
    struct Options
    {
        int Baud = 115200;
        qint64 StallAfter = -1; ///< after this many received bytes the line is dead
        int ListenFd = -1;      ///< a listening TCP socket, or -1
    };

    SimLine(int fd, const Options &options, const ControllerSim::Options &sim);

    std::atomic<double> Corrupt{0.0};
    std::atomic<double> Drop{0.0};

    /// Serves until \a stop is set; \a log gets the controller's lines, \a file
    /// every received file and returns why it could not be stored (empty when it
    /// was). False (with \a error) when the descriptor fails.
    bool Run(const std::atomic<bool> &stop, const std::function<void(const QString &)> &log,
             const std::function<QString(const ControllerSim::Received &)> &file, QString *error);

private:
    int m_fd;
    Options m_options;
    ControllerSim m_sim;
};
