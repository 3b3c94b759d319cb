// SPDX-License-Identifier: GPL-3.0-or-later
#include "simline.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
qint64 nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
/// The address of the other end of socket \a fd, as HOST:PORT.
QString peerName(int fd)
{
    sockaddr_storage a {};
    socklen_t size = sizeof a;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&a), &size) != 0)
        return u"?"_s;
    char host[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&a);
        ::inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        // Any family other than AF_INET is read as IPv6 and written in brackets.
        return u"%1:%2"_s.arg(QString::fromLatin1(host)).arg(ntohs(v4->sin_port));
    }
    const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&a);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    return u"[%1]:%2"_s.arg(QString::fromLatin1(host)).arg(ntohs(v6->sin6_port));
}
} // namespace

SimLine::SimLine(int fd, const Options &options, const ControllerSim::Options &sim)
    : m_fd(fd), m_options(options), m_sim(sim)
{
    // A zero or negative speed would make the byte time below infinite or negative.
    if (m_options.Baud <= 0)
        m_options.Baud = 115200;
}

bool SimLine::Run(const std::atomic<bool> &stop, const std::function<void(const QString &)> &log,
                  const std::function<QString(const ControllerSim::Received &)> &file, QString *error)
{
    QRandomGenerator random{quint32(nowUs())};
    // Decides each byte's fate from the current Drop and Corrupt values, which may change between
    // calls. A dropped byte is never also corrupted. The XOR mask is 1 to 255, so a corrupted byte
    // always differs from the original.
    const auto fault = [&](char *c) { // false: the byte is lost
        const double drop = Drop.load();
        const double corrupt = Corrupt.load();
        if (drop > 0.0 && random.generateDouble() < drop)
            return false;
        if (corrupt > 0.0 && random.generateDouble() < corrupt)
            *c = char(quint8(*c) ^ quint8(1 + random.bounded(255)));
        return true;
    };
    // One byte takes 10 bit times. At 115200 baud that is 1e7 / 115200, about 86.8 µs.
    const double byteUs = 10.0 * 1e6 / m_options.Baud;
    // Each queue holds (due time in µs, byte) pairs in due order. rxFree and txFree hold the time
    // the direction is next free.
    std::deque<std::pair<qint64, char>> rx, tx;
    double rxFree = 0, txFree = 0;
    qint64 received = 0;
    bool stalled = false;
    const qint64 startUs = nowUs();
    char buffer[4096];
    int client = -1;
    QString clientName; ///< its address, kept for the line after it has gone
    int outFd = m_fd; ///< where the answers go: where the last bytes came from
    bool lineHungUp = false;
    while (!stop.load()) {
        const qint64 now = nowUs();
        const qint64 nowMs = (now - startUs) / 1000;
        QByteArray batch;
        // Only bytes whose due time has passed reach the controller, all together as one batch.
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
            // A byte is due one byte time after the later of now and the previous byte's slot. At
            // 9600 baud (about 1041.7 µs per byte), three bytes queued at now=1000 fall due at
            // about 2042, 3083 and 4125.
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
            const ssize_t n = outFd == client ? ::send(client, out.constData(), size_t(out.size()), MSG_NOSIGNAL)
                                              : ::write(m_fd, out.constData(), size_t(out.size()));
            Q_UNUSED(n);
        }
        for (const QString &line : m_sim.TakeLog())
            log(line);
        for (const auto &r : m_sim.TakeFiles())
            m_sim.FileStored(file(r));

        // The loop wakes at least every 20 ms so Tick runs, and sooner when a queued byte falls
        // due.
        qint64 next = now + 20000;
        if (!rx.empty())
            next = std::min(next, rx.front().first);
        if (!tx.empty())
            next = std::min(next, tx.front().first);
        // Rounds up so poll does not return before the byte is due. For example, 1500 µs gives 2
        // ms.
        const int timeoutMs = int(std::max<qint64>(0, (next - now + 999) / 1000));
        // The line's own descriptor, a waiting client, the connected client. A line
        // nobody holds reports a hang-up all the time: while a client is there it is
        // left out, else its polls are spaced.
        pollfd p[3] {};
        int count = 0;
        // Slots are numbered in order, so count always equals the number of filled pollfd entries.
        const int lineAt = lineHungUp && client >= 0 ? -1 : count++;
        if (lineAt >= 0)
            p[lineAt] = {m_fd, POLLIN, 0};
        // The listener is polled only while no client is connected, which keeps it to one client
        // at a time.
        const int listenAt = m_options.ListenFd >= 0 && client < 0 ? count++ : -1;
        if (listenAt >= 0)
            p[listenAt] = {m_options.ListenFd, POLLIN, 0};
        const int clientAt = client >= 0 ? count++ : -1;
        if (clientAt >= 0)
            p[clientAt] = {client, POLLIN, 0};
        const int ready = ::poll(p, nfds_t(count), timeoutMs);
        if (ready < 0 && errno != EINTR) {
            if (error)
                *error = u"poll: "_s + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // A timeout or EINTR simply starts the next round, which delivers due bytes.
        if (ready <= 0)
            continue;
        // Every byte of this wake-up uses the same arrival time, so the bytes queue back to back
        // from it.
        const qint64 at = nowUs();
        const auto take = [&](int fd) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                ++received;
                // Dropped bytes count too. Once past StallAfter, both directions stay dead for the
                // rest of Run.
                if (m_options.StallAfter >= 0 && received > m_options.StallAfter)
                    stalled = true;
                char c = buffer[i];
                if (stalled || !fault(&c))
                    continue;
                rxFree = std::max(rxFree, double(at)) + byteUs;
                rx.emplace_back(qint64(rxFree), c);
            }
            // Only a successful read moves the answers to the descriptor the data came from.
            if (n > 0)
                outFd = fd;
            return n;
        };
        bool idle = false;
        // When the line has both data and a hang-up, the data is read first.
        if (lineAt >= 0 && (p[lineAt].revents & POLLIN)) {
            take(m_fd);
            lineHungUp = false;
        } else if (lineAt >= 0 && (p[lineAt].revents & (POLLHUP | POLLERR))) {
            lineHungUp = true;
            // A hung-up line with no client returns from poll at once. The sleep at the end of the
            // round stops that becoming a busy loop.
            idle = client < 0; // nobody on the other side: wait for the next client
        }
        if (clientAt >= 0 && (p[clientAt].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = take(client);
            // A read of 0 means the peer closed. EAGAIN on this non-blocking socket only means no
            // data yet.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                log(u"DISCONNECT "_s + clientName);
                ::close(client);
                client = -1;
                // Answers return to the line once the client has gone.
                outFd = m_fd;
            }
        }
        if (listenAt >= 0 && (p[listenAt].revents & POLLIN)) {
            // If accept fails, client stays -1 and the listener is polled again next round.
            client = ::accept4(m_options.ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client >= 0) {
                const int one = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                clientName = peerName(client);
                log(u"CONNECT "_s + clientName);
            }
        }
        if (idle)
            ::usleep(20000);
    }
    // Only the client is closed here; m_fd and ListenFd are left open.
    if (client >= 0)
        ::close(client);
    return true;
}
