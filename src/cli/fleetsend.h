// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

/// One flash file to many controllers (`orvedit-cli send FILE --port A --port B …`):
/// each port gets its own sending process (a complete single send with its own
/// working copy and its own transfer library), N of them at a time. Their lines
/// are passed on with the port as prefix; a table (or JSON) sums up the run.
class FleetSend
{
    // The texts belong to the command-line tool's.
    Q_DECLARE_TR_FUNCTIONS(OrvCli)

public:
    static constexpr int kDefaultJobs = 4;
    static constexpr int kMaxJobs = 64;
    static constexpr int kMaxPorts = 4096;
    /// A port list larger than this is no port list.
    static constexpr qint64 kMaxListBytes = 1024 * 1024;

    struct Result
    {
        QString Port;
        bool Confirmed = false;
        int ExitCode = -1; ///< of the sending process; -1 when it did not end normally
        qint64 Ms = 0;
        QString Message;
    };

    /// The command (program, then its arguments) that sends the file to one port
    /// and exits 0 only when the controller confirmed the update.
    using SendCommand = std::function<QStringList(const QString &port)>;

    FleetSend(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

    /// The ports of a list file's text: one a line, '#' begins a comment, blank
    /// lines are skipped. False with \a error (naming the line) for a list that is
    /// too long or not text.
    static bool ParsePortList(const QByteArray &text, QStringList *ports, QString *error);
    /// The ports of \a given and of the list file \a listFile (when not empty), in
    /// this order; false with \a error for an unreadable list, no port at all, or a
    /// port named twice (two sends on one line would spoil each other).
    static bool CollectPorts(const QStringList &given, const QString &listFile, QStringList *ports, QString *error);

    /// Sends to every port of \a ports, \a jobs at a time, and writes the summary
    /// (as JSON with \a json; the lines of the sends then go to the error stream).
    /// 0 when every controller confirmed, 1 otherwise.
    int Run(const QString &file, const QStringList &ports, int jobs, const SendCommand &command, bool json);

    const QList<Result> &Results() const { return m_results; }

private:
    void printTable(const QString &file);
    void printJson(const QString &file, int jobs);

    QTextStream &m_out;
    QTextStream &m_err;
    QList<Result> m_results;
};
