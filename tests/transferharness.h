// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the transfer tests: the controller simulator as a process, a receiver
// of the library's events, and a look at the process's threads and open files.

#include "kerneldll.h"
#include "wireprotocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

/// zsksim started with some options; its pseudo-terminal and its log lines.
class ZskSimProcess
{
public:
    ~ZskSimProcess() { Stop(); }

    /// \a wrapper, when given, is a command that runs zsksim with its arguments
    /// appended (a private mount, a shell).
    bool Start(const QStringList &args, const QStringList &wrapper = {})
    {
        const QString zsksim = QStringLiteral(ORV_BIN_DIR "/zsksim");
        m_process.setProgram(wrapper.isEmpty() ? zsksim : wrapper.constFirst());
        m_process.setArguments(wrapper.isEmpty() ? args : wrapper.mid(1) + QStringList{zsksim} + args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        if (!WaitLine(QStringLiteral("PTY "), 5000, &Pty) || (Pty = Pty.mid(4)).isEmpty())
            return false;
        // With --listen: the address it listens at, as HOST:PORT.
        return !args.contains(QStringLiteral("--listen"))
            || (WaitLine(QStringLiteral("LISTEN "), 5000, &Listen) && !(Listen = Listen.mid(7)).isEmpty());
    }

    void Stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(2000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }

    /// Waits for a log line starting with \a prefix (searching all lines so far).
    bool WaitLine(const QString &prefix, int ms, QString *line = nullptr)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            read();
            for (const QString &l : std::as_const(Lines))
                if (l.startsWith(prefix)) {
                    if (line)
                        *line = l;
                    return true;
                }
            if (t.elapsed() > ms || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
    }

    qint64 Pid() const { return m_process.processId(); }

    QString Pty;
    QString Listen;
    QStringList Lines;

private:
    void read()
    {
        m_buffer += QString::fromUtf8(m_process.readAllStandardOutput());
        qsizetype nl;
        while ((nl = m_buffer.indexOf(QLatin1Char('\n'))) >= 0) {
            Lines.append(m_buffer.left(nl));
            m_buffer.remove(0, nl + 1);
        }
    }

    QProcess m_process;
    QString m_buffer;
};

/// A TCP port on the loopback that was free a moment ago (the system's choice for
/// port 0); 0 when none could be had.
inline quint16 FreeTcpPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

/// Whether something accepts connections at 127.0.0.1:\a port.
inline bool Accepts(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

/// Debian's ser2net (a serial device server) offering \a device at a free TCP port
/// of the loopback, raw or as Telnet with RFC 2217, from a configuration file of
/// its own.
class Ser2NetProcess
{
public:
    ~Ser2NetProcess() { Stop(); }

    /// Debian installs it to /usr/sbin, which a user's PATH may leave out.
    static QString Program()
    {
        const QString inPath = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
        return inPath.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                                                 {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                                : inPath;
    }

    /// \a accepter "tcp" or "telnet(rfc2217),tcp"; false with \a why when it does not come up.
    bool Start(const QString &folder, const QString &accepter, const QString &device, QString *why)
    {
        Port = FreeTcpPort();
        const QString config = QDir(folder).filePath(QStringLiteral("ser2net.yaml"));
        QFile f(config);
        if (Port == 0 || !f.open(QIODevice::WriteOnly)) {
            *why = QStringLiteral("no free port or no configuration file");
            return false;
        }
        f.write(QStringLiteral("%YAML 1.1\n---\n"
                               "connection: &line\n"
                               "  accepter: %1,127.0.0.1,%2\n"
                               "  connector: serialdev,%3,115200n81,local\n"
                               "  options:\n"
                               "    kickolduser: true\n")
                    .arg(accepter)
                    .arg(Port)
                    .arg(device)
                    .toUtf8());
        f.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(Program(), {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config,
                                    QStringLiteral("-P"), QDir(folder).filePath(QStringLiteral("ser2net.pid"))});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && m_process.state() != QProcess::NotRunning) {
            if (Accepts(Port))
                return true;
            QThread::msleep(50);
        }
        *why = QStringLiteral("ser2net did not come up: ") + QString::fromLocal8Bit(m_process.readAll());
        return false;
    }

    void Stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }

    quint16 Port = 0;

private:
    QProcess m_process;
};

/// Collects the library's events.
class KnlReceiver : public QObject
{
public:
    QList<int> Progress;
    QList<QByteArray> Responses;

    bool event(QEvent *e) override
    {
        if (e->type() == KnlMessage::Response) {
            const auto *m = static_cast<KnlMessage *>(e);
            Responses.append(QByteArray(reinterpret_cast<const char *>(m->LParam), Wire::Record::kSize));
            return true;
        }
        if (e->type() == KnlMessage::FileProgress) {
            const auto *m = static_cast<KnlMessage *>(e);
            if (m->LParam == 1)
                Progress.append(int(m->WParam));
            return true;
        }
        return QObject::event(e);
    }

    /// Waits for the next response; an empty array after \a ms.
    QByteArray Wait(int ms)
    {
        QElapsedTimer t;
        t.start();
        const qsizetype before = m_taken;
        while (Responses.size() <= before && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        if (Responses.size() <= before)
            return {};
        return Responses.at(m_taken++);
    }

private:
    qsizetype m_taken = 0;
};

/// Threads of this process named \a name.
inline int ThreadsNamed(const QString &name)
{
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(t + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name)
            ++n;
    }
    return n;
}

/// Whether this process holds \a path open.
inline bool HoldsOpen(const QString &path)
{
    const QString target = QFile::symLinkTarget(path).isEmpty() ? path : QFile::symLinkTarget(path);
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == target)
            return true;
    return false;
}

inline QByteArray RandomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}
