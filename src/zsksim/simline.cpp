// SPDX-License-Identifier: GPL-3.0-or-later
#include "simline.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <poll.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
qint64 nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

SimLine::SimLine(int fd, const Options &options, const ControllerSim::Options &sim)
    : m_fd(fd), m_options(options), m_sim(sim)
{
    if (m_options.Baud <= 0)
        m_options.Baud = 115200;
}

bool SimLine::Run(const std::atomic<bool> &stop, const std::function<void(const QString &)> &log,
                  const std::function<QString(const ControllerSim::Received &)> &file, QString *error)
{
    QRandomGenerator random{quint32(nowUs())};
    const auto fault = [&](char *c) { // false: the byte is lost
        const double drop = Drop.load();
        const double corrupt = Corrupt.load();
        if (drop > 0.0 && random.generateDouble() < drop)
            return false;
        if (corrupt > 0.0 && random.generateDouble() < corrupt)
            *c = char(quint8(*c) ^ quint8(1 + random.bounded(255)));
        return true;
    };
    const double byteUs = 10.0 * 1e6 / m_options.Baud;
    std::deque<std::pair<qint64, char>> rx, tx;
    double rxFree = 0, txFree = 0;
    qint64 received = 0;
    bool stalled = false;
    const qint64 startUs = nowUs();
    char buffer[4096];
    while (!stop.load()) {
        const qint64 now = nowUs();
        const qint64 nowMs = (now - startUs) / 1000;
        QByteArray batch;
        while (!rx.empty() && rx.front().first <= now) {
            batch.append(rx.front().second);
            rx.pop_front();
        }
        if (!batch.isEmpty())
            m_sim.Feed(batch, nowMs);
        m_sim.Tick(nowMs);
        for (char c : m_sim.TakeOutput()) {
            if (stalled || !fault(&c))
                continue;
            txFree = std::max(txFree, double(now)) + byteUs;
            tx.emplace_back(qint64(txFree), c);
        }
        QByteArray out;
        while (!tx.empty() && tx.front().first <= now) {
            out.append(tx.front().second);
            tx.pop_front();
        }
        if (!out.isEmpty()) {
            // What the other side does not take (a full buffer, nobody there) is
            // lost, as on a real line.
            const ssize_t n = ::write(m_fd, out.constData(), size_t(out.size()));
            Q_UNUSED(n);
        }
        for (const QString &line : m_sim.TakeLog())
            log(line);
        for (const auto &r : m_sim.TakeFiles())
            m_sim.FileStored(file(r));

        qint64 next = now + 20000;
        if (!rx.empty())
            next = std::min(next, rx.front().first);
        if (!tx.empty())
            next = std::min(next, tx.front().first);
        const int timeoutMs = int(std::max<qint64>(0, (next - now + 999) / 1000));
        pollfd p {m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno != EINTR) {
            if (error)
                *error = u"poll: "_s + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (ready > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            const qint64 at = nowUs();
            for (ssize_t i = 0; i < n; ++i) {
                ++received;
                if (m_options.StallAfter >= 0 && received > m_options.StallAfter)
                    stalled = true;
                char c = buffer[i];
                if (stalled || !fault(&c))
                    continue;
                rxFree = std::max(rxFree, double(at)) + byteUs;
                rx.emplace_back(qint64(rxFree), c);
            }
        } else if (ready > 0 && (p.revents & (POLLHUP | POLLERR))) {
            ::usleep(20000); // nobody on the other side: wait for the next client
        }
    }
    return true;
}
