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
#include <QThread>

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
        return WaitLine(QStringLiteral("PTY "), 5000, &Pty) && !(Pty = Pty.mid(4)).isEmpty();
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
