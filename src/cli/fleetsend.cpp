// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleetsend.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

bool FleetSend::ParsePortList(const QByteArray &text, QStringList *ports, QString *error)
{
    // The size limit is checked before decoding. For each line, the part before '#' is trimmed and
    // a blank result is skipped. Ports are appended to *ports, which may already hold entries, and
    // kMaxPorts counts those too. For example "ttyUSB0  # left" gives ttyUSB0, while "ttyUSB0
    // ttyUSB1" fails on its line number.
    if (text.size() > kMaxListBytes) {
        *error = tr("mehr als %1 Byte; keine Liste von Ports").arg(kMaxListBytes);
        return false;
    }
    // A decoder object is used so that hasError can report invalid UTF-8; a NUL character decodes
    // without error, so it is refused separately.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString all = utf8.decode(text);
    if (utf8.hasError() || all.contains(QChar(0))) {
        *error = tr("kein Text (UTF-8)");
        return false;
    }
    const QStringList lines = all.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString port = lines.at(i).section(u'#', 0, 0).trimmed();
        if (port.isEmpty())
            continue;
        if (port.contains(QRegularExpression(u"\\s"_s))) {
            *error = tr("Zeile %1: ein Port je Zeile: %2").arg(i + 1).arg(port);
            return false;
        }
        // The count is checked before appending, so once kMaxPorts ports are listed, the next
        // non-blank line is refused.
        if (ports->size() >= kMaxPorts) {
            *error = tr("Zeile %1: mehr als %2 Ports").arg(i + 1).arg(kMaxPorts);
            return false;
        }
        ports->append(port);
    }
    return true;
}

bool FleetSend::CollectPorts(const QStringList &given, const QString &listFile, QStringList *ports, QString *error)
{
    // Ports from the command line come first and the file's follow. Emptiness and duplicates are
    // checked only after both sources are merged, so a port given both ways is refused. Ports are
    // compared as trimmed text, exactly.
    for (const QString &p : given)
        if (!p.trimmed().isEmpty())
            ports->append(p.trimmed());
    if (!listFile.isEmpty()) {
        QFile f(listFile);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = u"%1: %2"_s.arg(listFile, f.errorString());
            return false;
        }
        // Reading one byte past the limit lets ParsePortList reject an oversized file instead of
        // parsing a silently cut one.
        const QByteArray text = f.read(kMaxListBytes + 1);
        if (f.error() != QFileDevice::NoError) {
            *error = u"%1: %2"_s.arg(listFile, f.errorString());
            return false;
        }
        QString why;
        if (!ParsePortList(text, ports, &why)) {
            *error = u"%1: %2"_s.arg(listFile, why);
            return false;
        }
    }
    if (ports->isEmpty()) {
        *error = tr("keine Ports angegeben");
        return false;
    }
    QSet<QString> seen;
    for (const QString &p : std::as_const(*ports)) {
        if (seen.contains(p)) {
            *error = tr("der Port %1 ist doppelt angegeben").arg(p);
            return false;
        }
        seen.insert(p);
    }
    return true;
}

namespace {

/// One running send: its process, its lines, its clock.
struct Send
{
    // Points into m_results, which is filled completely before any Send is created, so the pointer
    // does not move while the sends run.
    FleetSend::Result *Result = nullptr;
    // The Send objects stay in Run's running vector until Run returns, so the raw pointers
    // captured by the signal lambdas stay valid.
    std::unique_ptr<QProcess> Process;
    QElapsedTimer Clock;
    QByteArray Out, Err;
    // The last non-empty line of each stream, from which the result's message is chosen.
    QString LastOut, LastErr;
};

/// The text of a send's error line without the tool's name in front.
QString withoutCommand(QString line)
{
    for (const QString &prefix : {u"orvedit-cli send: "_s, u"orvedit-cli: "_s})
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return line;
}

} // namespace

int FleetSend::Run(const QString &file, const QStringList &ports, int jobs, const SendCommand &command, bool json)
{
    // Progress lines go to stderr in JSON mode, so stdout carries only the JSON document.
    QTextStream &progress = json ? m_err : m_out;
    m_results.clear();
    m_results.reserve(ports.size());
    for (const QString &p : ports) {
        Result r;
        r.Port = p;
        m_results.append(r);
    }
    // For example, jobs 0 becomes 1, and anything above kMaxJobs is capped.
    jobs = std::clamp(jobs, 1, kMaxJobs);
    QEventLoop loop;
    std::vector<std::unique_ptr<Send>> running;
    qsizetype next = 0;
    int active = 0;

    // Keeps partial lines in the send's buffer and prints only complete ones, prefixed with the
    // port. For example, the buffer "ab\ncd" prints "ab" and keeps "cd" for the next chunk.
    const auto passOn = [&](Send &s, QByteArray *buffer, const QByteArray &more, QString *last) {
        buffer->append(more);
        qsizetype nl;
        while ((nl = buffer->indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer->left(nl)).trimmed();
            buffer->remove(0, nl + 1);
            if (line.isEmpty())
                continue;
            *last = line;
            progress << '[' << s.Result->Port << "] " << line << Qt::endl;
        }
    };
    // Declared before finished so that finished can call it, and defined after so that it can
    // connect to finished.
    std::function<void()> startNext;
    const auto finished = [&](Send &s) {
        // The appended '\n' completes a last line that had no newline, so it is still printed and
        // can become LastOut or LastErr.
        passOn(s, &s.Out, s.Process->readAllStandardOutput() + '\n', &s.LastOut);
        passOn(s, &s.Err, s.Process->readAllStandardError() + '\n', &s.LastErr);
        Result &r = *s.Result;
        r.Ms = s.Clock.elapsed();
        // A crash or a process that never started counts as abnormal and gets the exit code -1.
        const bool normal = s.Process->exitStatus() == QProcess::NormalExit
            && s.Process->error() != QProcess::FailedToStart;
        r.ExitCode = normal ? s.Process->exitCode() : -1;
        r.Confirmed = r.ExitCode == 0;
        // A confirmed send keeps its last stdout line as its message. A failed one prefers its
        // last stderr line, with the tool's name removed.
        if (r.Confirmed)
            r.Message = s.LastOut;
        else if (!normal)
            r.Message = tr("der Sendevorgang endete unerwartet: %1").arg(s.Process->errorString());
        else
            r.Message = withoutCommand(s.LastErr.isEmpty() ? s.LastOut : s.LastErr);
        progress << '[' << r.Port << "] "
                 << (r.Confirmed ? tr("bestätigt") : tr("fehlgeschlagen (Rückgabewert %1)").arg(r.ExitCode))
                 << Qt::endl;
        // The count drops before startNext, so the freed slot is used at once.
        --active;
        startNext();
    };
    startNext = [&] {
        while (active < jobs && next < m_results.size()) {
            auto s = std::make_unique<Send>();
            // Ports are started in list order; next only grows, so each result gets at most one
            // send.
            s->Result = &m_results[next++];
            s->Process = std::make_unique<QProcess>();
            QProcess &p = *s->Process;
            const QStringList cmd = command(s->Result->Port);
            p.setProgram(cmd.value(0));
            p.setArguments(cmd.mid(1));
            // A send left alone by the end of this program cancels its transfer.
            p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            Send *raw = s.get();
            QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop,
                             [&, raw] { passOn(*raw, &raw->Out, raw->Process->readAllStandardOutput(), &raw->LastOut); });
            QObject::connect(&p, &QProcess::readyReadStandardError, &loop,
                             [&, raw] { passOn(*raw, &raw->Err, raw->Process->readAllStandardError(), &raw->LastErr); });
            QObject::connect(&p, &QProcess::finished, &loop, [&, raw] { finished(*raw); });
            // Only FailedToStart ends a send from this signal; other errors are left to the
            // finished signal.
            QObject::connect(&p, &QProcess::errorOccurred, &loop, [&, raw](QProcess::ProcessError e) {
                if (e == QProcess::FailedToStart)
                    finished(*raw);
            });
            // The send is counted, timed and stored before start(), so a finished call that
            // happens during start() still sees a consistent count and a running clock.
            ++active;
            raw->Clock.start();
            running.push_back(std::move(s));
            p.start();
        }
        // Quits once nothing is running and nothing is left; with no ports at all this happens on
        // the first queued call.
        if (active == 0)
            loop.quit();
    };
    // Started from the loop, so that a send failing at once ends it properly.
    QMetaObject::invokeMethod(&loop, [&] { startNext(); }, Qt::QueuedConnection);
    loop.exec();

    if (json)
        printJson(file, jobs);
    else
        printTable(file);
    // The exit code is 1 if any port failed, and 0 only when every send was confirmed.
    for (const Result &r : std::as_const(m_results))
        if (!r.Confirmed)
            return 1;
    return 0;
}

void FleetSend::printTable(const QString &file)
{
    const QString port = tr("Port"), result = tr("Ergebnis"), time = tr("Zeit"), message = tr("Meldung");
    const QString ok = tr("bestätigt"), failed = tr("Fehler");
    // The port column is as wide as the longest port or its heading. The result column fits the
    // longest of its heading and the two result words.
    qsizetype portWidth = port.size();
    for (const Result &r : std::as_const(m_results))
        portWidth = std::max(portWidth, r.Port.size());
    const qsizetype resultWidth = std::max({result.size(), ok.size(), failed.size()});
    const auto row = [&](const QString &a, const QString &b, const QString &c, const QString &d) {
        m_out << a.leftJustified(portWidth) << "  " << b.leftJustified(resultWidth) << "  " << c.rightJustified(8)
              << "  " << d << Qt::endl;
    };
    m_out << Qt::endl << file << Qt::endl;
    row(port, result, time, message);
    int confirmed = 0;
    for (const Result &r : std::as_const(m_results)) {
        confirmed += r.Confirmed ? 1 : 0;
        // The time is right-justified in 8 characters; for example, 1234 ms prints as "1.2 s".
        row(r.Port, r.Confirmed ? ok : failed, u"%1 s"_s.arg(QString::number(double(r.Ms) / 1000.0, 'f', 1)),
            r.Message);
    }
    m_out << tr("%1 von %2 Steuerungen haben das Update bestätigt.").arg(confirmed).arg(m_results.size())
          << Qt::endl;
}

void FleetSend::printJson(const QString &file, int jobs)
{
    QJsonArray list;
    int confirmed = 0;
    for (const Result &r : std::as_const(m_results)) {
        confirmed += r.Confirmed ? 1 : 0;
        // seconds keeps the full millisecond precision as a double, unlike the one decimal of the
        // table.
        list.append(QJsonObject{{u"port"_s, r.Port},
                                {u"result"_s, r.Confirmed ? u"confirmed"_s : u"failed"_s},
                                {u"exit_code"_s, r.ExitCode},
                                {u"seconds"_s, double(r.Ms) / 1000.0},
                                {u"message"_s, r.Message}});
    }
    const QJsonObject summary{{u"file"_s, file},
                              {u"jobs"_s, jobs},
                              {u"controllers"_s, list},
                              {u"confirmed"_s, confirmed},
                              {u"failed"_s, int(m_results.size()) - confirmed},
                              {u"ok"_s, confirmed == m_results.size()}};
    m_out << QJsonDocument(summary).toJson(QJsonDocument::Indented);
    // The JSON text is not followed by Qt::endl, so the stream is flushed explicitly here.
    m_out.flush();
}
