// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a program of the build (the command-line tool) as a child process and keeps
// its exit code and output.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

struct CliRun
{
    int ExitCode = -1; ///< -1 when the program crashed or timed out
    QString Out;
    QString Err;
};

/// Runs \a program with \a args in \a workDir, waiting at most \a timeoutMs; with
/// \a addressSpace > 0 the child may use at most that many bytes of address space
/// (an allocation beyond it fails).
inline CliRun runCli(const QString &program, const QString &workDir, const QStringList &args, int timeoutMs,
                     qint64 addressSpace = 0)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    if (addressSpace > 0)
        p.setChildProcessModifier([addressSpace] {
            const rlimit limit{rlim_t(addressSpace), rlim_t(addressSpace)};
            setrlimit(RLIMIT_AS, &limit);
        });
    p.start(program, args);
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.Err = QStringLiteral("timed out");
        return r;
    }
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
