// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli send: a flash file to the controller through the transfer library,
// the same two stages as the editor's transfer window.
#include "orvcli.h"

#include "kerneldll.h"
#include "lfs/transfercopy.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "transferplan.h"
#include "wireprotocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

/// Sleeps until an event arrives (the library's progress or response) or \a ms
/// have passed. processEvents with a time limit drops the wait flag and would spin
/// on a core for the whole transfer.
void waitForEvents(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/// Receives the library's events for the command.
class SendReceiver : public QObject
{
public:
    std::function<void(int)> Progress;
    std::function<void(const QByteArray &)> Response;

    bool event(QEvent *e) override
    {
        if (e->type() == KnlMessage::Response) {
            const auto *m = static_cast<KnlMessage *>(e);
            Response(QByteArray(reinterpret_cast<const char *>(m->LParam), Wire::Record::kSize));
            return true;
        }
        if (e->type() == KnlMessage::FileProgress) {
            const auto *m = static_cast<KnlMessage *>(e);
            if (m->LParam == 1)
                Progress(int(m->WParam));
            return true;
        }
        return QObject::event(e);
    }
};

/// SIGINT, SIGTERM and SIGHUP during a transfer: the handler only writes the
/// signal's number into a pipe; the event loop reads it, and the transfer ends
/// through the library's close (which cancels the receiver and frees the port).
class StopSignals
{
public:
    StopSignals()
    {
        if (::pipe2(s_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            unsigned char sig = 0;
            while (::read(s_pipe[0], &sig, 1) == 1)
                Signal = sig;
        });
        struct sigaction action {};
        action.sa_handler = &StopSignals::handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &action, &m_old[i]);
    }
    ~StopSignals()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_old[i], nullptr);
        m_notifier.reset();
        for (int &fd : s_pipe)
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
            }
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    /// The signal that arrived, 0 while none did.
    int Signal = 0;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    static void handler(int sig)
    {
        const int saved = errno;
        const unsigned char byte = static_cast<unsigned char>(sig);
        if (s_pipe[1] >= 0)
            (void)!::write(s_pipe[1], &byte, 1);
        errno = saved;
    }

    static inline std::array<int, 2> s_pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<struct sigaction, 3> m_old{};
};

/// The controller index of "A".."H" (as "ZSK A".."ZSK H"); -1 for anything else.
int zskIndex(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    if (t.size() != 1 || t.at(0) < u'A' || t.at(0) > u'H')
        return -1;
    return t.at(0).unicode() - u'A';
}

/// A text of the editor's transfer window, in the language in use.
QString windowText(const char *text)
{
    return QCoreApplication::translate("TZskUebertragung", text);
}

} // namespace

int OrvCli::Send(const QString &path, const QString &port, const QString &zskName, bool allowStandIn)
{
    const int zsk = zskName.isEmpty() ? 0 : zskIndex(zskName);
    if (zsk < 0) {
        m_err << "orvedit-cli send: " << tr("--zsk ist einer der Buchstaben A..H") << Qt::endl;
        return ExitBadInput;
    }
    const TransferSource source = TransferCopy::Check(path);
    if (!source.ok()) {
        m_err << "orvedit-cli send: " << source.Error << Qt::endl;
        for (const QString &detail : source.Details)
            m_err << "  " << detail << Qt::endl;
        return source.Details.isEmpty() ? ExitBadInput : ExitFailed;
    }
    if (!source.StandIns.isEmpty() && !allowStandIn) {
        m_err << "orvedit-cli send: "
              << tr("%1 wurde aus den Platzhalter-Vorlagen %2 erzeugt und läuft in keiner Anzeige; nicht gesendet "
                    "(--allow-stand-in sendet sie trotzdem, z. B. an zsksim)")
                     .arg(path, source.StandIns.join(u", "_s))
              << Qt::endl;
        return ExitFailed;
    }
    const QByteArray &bytes = source.Bytes;

    const IniFile ini(m_context.SettingsPath());
    const QString device = TransferPlan::Device(
        port.isEmpty() ? ini.ReadString(Keys::kBinFile, Keys::kPortName, QString()) : port,
        ini.ReadInteger(Keys::kBinFile, Keys::kComPort, 0));
    const int baud = ini.ReadInteger(Keys::kBinFile, Keys::kBaudRate, TransferPlan::kDefaultBaud);

    const QString folder = m_context.TransferFolder();
    QString error;
    if (!QDir().mkpath(folder)) {
        m_err << "orvedit-cli send: " << folder << ": " << AppContext::WhyNoFolder(folder) << Qt::endl;
        return ExitFailed;
    }
    TransferCopy copy;
    if (!copy.Create(folder, bytes, &error)) {
        m_err << "orvedit-cli send: " << error << Qt::endl;
        return ExitFailed;
    }

    const bool terminal = ::isatty(STDOUT_FILENO);
    const auto bar = [&](const QString &stage, int percent, const QString &tail) {
        if (terminal) {
            const int filled = std::clamp(percent, 0, 100) * 30 / 100;
            m_out << '\r' << stage << " [" << QString(filled, u'#') << QString(30 - filled, u'.') << "] "
                  << qSetFieldWidth(3) << percent << qSetFieldWidth(0) << " %" << tail << "\x1b[K";
            m_out.flush();
        } else {
            m_out << stage << ": " << percent << " %" << tail << Qt::endl;
        }
    };
    const auto endBar = [&] {
        if (terminal)
            m_out << Qt::endl;
    };

    StopSignals stop;
    SendReceiver receiver;
    QByteArray response;
    QElapsedTimer lastProgress;
    int lastShown = -1;
    receiver.Response = [&](const QByteArray &r) { response = r; };
    receiver.Progress = [&](int percent) {
        lastProgress.restart();
        if (terminal ? percent != lastShown : percent / 10 != lastShown / 10 || percent == 100) {
            lastShown = percent;
            bar(windowText("LFS-Dateiübertragung"), percent, {});
        }
    };
    knl_SetPortName(QFile::encodeName(device).constData());
    knl_SetBaudRate(baud);
    if (!knl_OpenKernel(0, &receiver, ini.ReadInteger(Keys::kBinFile, Keys::kComPort, 0))) {
        char why[512];
        knl_GetLastError(why, sizeof why);
        m_err << "orvedit-cli send: " << windowText("Kein Zugriff auf Com-Port möglich") << ": "
              << QString::fromUtf8(why) << Qt::endl;
        knl_CloseKernel();
        return ExitFailed;
    }
    knl_SetTmpFilePath(folder.toUtf8().constData());
    knl_SetTransferFile(copy.Path().toUtf8().constData());
    const auto finish = [&](int code) {
        knl_CloseKernel();
        QCoreApplication::removePostedEvents(&receiver);
        return code;
    };
    const auto failed = [&](const QString &what, const QString &detail) {
        endBar();
        if (stop.Signal) {
            // The library's close cancels the job at the receiver and frees the port.
            finish(0);
            m_err << "orvedit-cli send: " << what << ": "
                  << tr("abgebrochen (SIG%1)").arg(QString::fromLatin1(::sigabbrev_np(stop.Signal))) << Qt::endl;
            return 128 + stop.Signal;
        }
        m_err << "orvedit-cli send: " << what;
        if (!detail.isEmpty())
            m_err << ": " << detail;
        m_err << Qt::endl;
        return finish(ExitFailed);
    };

    // Stage 1: the file. It ends on its response, or when no progress came for the
    // stage's time-out.
    const qint64 size = bytes.size();
    const qint64 stage1Ms = TransferPlan::FileStageTimeoutSeconds(size) * 1000;
    m_out << tr("Übertragung zu ZSK %1 über %2 (%3 Baud)").arg(QChar(u'A' + zsk), device, QString::number(baud))
          << Qt::endl;
    lastProgress.start();
    knl_StartLMSJob(0, zsk, KNL_JOB_SENDFILE, 0, nullptr, 0);
    while (response.isEmpty() && lastProgress.elapsed() < stage1Ms && !stop.Signal)
        waitForEvents(100);
    if (response.isEmpty())
        return failed(windowText("Filetransfer-Fehler!"), tr("keine Rückmeldung seit %1 Sekunden").arg(stage1Ms / 1000));
    if (Wire::Record::U16(response, Wire::Record::kStatus) != Wire::StatusOk)
        return failed(windowText("Filetransfer-Fehler!"), Wire::Record::Text(response));
    endBar();
    m_out << windowText("LFS-Dateiübertragung") << ": " << windowText("Fertig") << Qt::endl;

    // Stage 2: the controller loads the file into the display.
    response.clear();
    const QByteArray request = TransferPlan::UpdateRequest();
    const qint64 estimate = TransferPlan::EstimateSeconds(size);
    const qint64 stage2Ms = TransferPlan::UpdateStageTimeoutSeconds(size) * 1000;
    QElapsedTimer stage2;
    stage2.start();
    knl_StartLMSJob(0, zsk, KNL_JOB_UPDATE, 0, request.constData(), int(request.size()));
    qint64 shownSecond = -1;
    while (response.isEmpty() && stage2.elapsed() < stage2Ms && !stop.Signal) {
        waitForEvents(100);
        const qint64 second = stage2.elapsed() / 1000;
        if (second != shownSecond && (terminal || second % 10 == 0)) {
            shownSecond = second;
            const qint64 left = std::max<qint64>(0, estimate - second);
            const int percent = estimate > 0 ? int(std::min<qint64>(100, second * 100 / estimate)) : 100;
            bar(u"ZSK->ORV Update"_s, percent,
                tr(" noch %1 Minuten, %2 Sekunden").arg(QString::number(left / 60), QString::number(left % 60)));
        }
    }
    if (response.isEmpty())
        return failed(windowText("Timeout, Keine Rückmeldung der ZSK !"), {});
    if (Wire::Record::U16(response, Wire::Record::kStatus) != Wire::StatusOk)
        return failed(windowText("ORV-Download fehlerhaft oder noch nicht abgeschlossen!"),
                      Wire::Record::Text(response));
    endBar();
    m_out << "ZSK->ORV Update: " << windowText("Fertig") << Qt::endl
          << windowText("Die Etagenanzeige ist jetzt aktualisiert.") << Qt::endl;
    return finish(ExitOk);
}
