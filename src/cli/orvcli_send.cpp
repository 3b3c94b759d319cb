// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli send: a flash file to the controller through the transfer library,
// the same TransferSession as the editor's transfer window.
#include "orvcli.h"

#include "flashtransfer/transfersession.h"
#include "kernellibrary.h"
#include "transferplan.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

/// SIGINT, SIGTERM and SIGHUP during a transfer: the handler only writes the
/// signal's number into a pipe; the event loop reads it, and the transfer ends
/// through the library's close (which cancels the receiver and frees the port).
class StopSignals
{
public:
    // When pipe2 fails, the constructor returns before the notifier exists and before any handler
    // is installed, so SIGINT, SIGTERM and SIGHUP keep their earlier actions and Signal stays 0.
    StopSignals()
    {
        // Non-blocking ends: a full pipe makes the handler's write fail instead of blocking inside
        // the signal, and the read loop below stops once the pipe is drained.
        if (::pipe2(s_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
        // Runs in the event loop, not in the handler. It drains every pending byte so the notifier
        // does not fire again for old data. When several signals queued up, the last one read is
        // kept in Signal.
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            unsigned char sig = 0;
            while (::read(s_pipe[0], &sig, 1) == 1)
                Signal = sig;
            if (Signal && Arrived)
                Arrived();
        });
        // SA_RESTART lets system calls interrupted by the signal continue instead of failing with
        // EINTR. The empty mask blocks no further signals while the handler runs.
        struct sigaction action {};
        action.sa_handler = &StopSignals::handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        // The previous actions are kept in m_old, in the order of kSignals, so the destructor can
        // put back exactly what was there.
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &action, &m_old[i]);
    }
    // The handlers are restored first, so no signal writes into a pipe that is about to close. The
    // notifier goes before the descriptor it watches is closed.
    ~StopSignals()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_old[i], nullptr);
        m_notifier.reset();
        for (int &fd : s_pipe)
            if (fd >= 0) {
                ::close(fd);
                // The handler checks s_pipe[1] >= 0, so after this it writes nothing.
                fd = -1;
            }
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    /// The signal that arrived, 0 while none did.
    int Signal = 0;
    /// Called when a signal arrived.
    std::function<void()> Arrived;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    // Does only what a signal handler may do: one write() of a single byte. It saves and restores
    // errno so the interrupted code does not see the value write() left behind.
    static void handler(int sig)
    {
        const int saved = errno;
        const unsigned char byte = static_cast<unsigned char>(sig);
        if (s_pipe[1] >= 0)
            (void)!::write(s_pipe[1], &byte, 1);
        errno = saved;
    }

    // Static because the handler is a plain function without an object and reaches the pipe only
    // through this.
    static inline std::array<int, 2> s_pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<struct sigaction, 3> m_old{};
};

/// The controller index of "A".."H" (as "ZSK A".."ZSK H"); -1 for anything else.
int zskIndex(const QString &text)
{
    // Example: " c " is trimmed and upper-cased to "C", which gives 2. "AB" and "I" give -1.
    const QString t = text.trimmed().toUpper();
    if (t.size() != 1 || t.at(0) < u'A' || t.at(0) > u'H')
        return -1;
    return t.at(0).unicode() - u'A';
}

/// A text of the editor's transfer window, in the language in use.
QString windowText(const char *text)
{
    // The context "TZskUebertragung" looks the text up in the editor window's translations, so
    // both programs print the same words.
    return QCoreApplication::translate("TZskUebertragung", text);
}

} // namespace

int OrvCli::Send(const QString &path, const QString &port, const QString &zskName, bool allowStandIn)
{
    // Sends with the library's kernel calls. The other overload takes the calls as a parameter and
    // hands them to the session.
    return Send(path, port, zskName, allowStandIn, LibraryKernelCalls());
}

int OrvCli::Send(const QString &path, const QString &port, const QString &zskName, bool allowStandIn,
                 const KernelCalls &kernel)
{
    // No --zsk means ZSK A, index 0. A name that is not A..H gives -1 and is rejected here before
    // any port is opened.
    const int zsk = zskName.isEmpty() ? 0 : zskIndex(zskName);
    if (zsk < 0) {
        m_err << "orvedit-cli send: " << tr("--zsk ist einer der Buchstaben A..H") << Qt::endl;
        return ExitBadInput;
    }
    const TransferLine line = TransferLine::FromSettings(m_settings, port);

    // On a terminal the bar is redrawn in place, using '\r' and the erase-to-end-of-line sequence.
    // Written to a file or pipe, each report is a line of its own.
    const bool terminal = ::isatty(STDOUT_FILENO);
    const auto bar = [&](const QString &stage, int percent, const QString &tail) {
        if (terminal) {
            // The bar is 30 columns wide. Example: 47 % fills 47 * 30 / 100 = 14 columns with '#'
            // and leaves 16 dots. The clamp keeps the counts within 0..30 for any percent.
            const int filled = std::clamp(percent, 0, 100) * 30 / 100;
            m_out << '\r' << stage << " [" << QString(filled, u'#') << QString(30 - filled, u'.') << "] "
                  << qSetFieldWidth(3) << percent << qSetFieldWidth(0) << " %" << tail << "\x1b[K";
            m_out.flush();
        } else {
            m_out << stage << ": " << percent << " %" << tail << Qt::endl;
        }
    };
    // Ends the line the bar kept rewriting, so the next message starts on a new line. Without a
    // terminal every report already ended its own line.
    const auto endBar = [&] {
        if (terminal)
            m_out << Qt::endl;
    };
    const auto updateBar = [&](int percent, qint64 left) {
        // Example: 125 seconds left shows " noch 2 Minuten, 5 Sekunden".
        bar(u"ZSK->ORV Update"_s, percent,
            tr(" noch %1 Minuten, %2 Sekunden").arg(QString::number(left / 60), QString::number(left % 60)));
    };

    TransferSession session;
    session.Kernel = kernel;
    session.ConfirmStandIn = [&](const QStringList &standIns) {
        if (allowStandIn)
            return true;
        m_err << "orvedit-cli send: "
              << tr("%1 wurde aus den Platzhalter-Vorlagen %2 erzeugt und läuft in keiner Anzeige; nicht gesendet "
                    "(--allow-stand-in sendet sie trotzdem, z. B. an zsksim)")
                     .arg(path, standIns.join(u", "_s))
              << Qt::endl;
        return false;
    };
    // Declared after session, so it is destroyed first: the signal handlers are restored before
    // the session that Arrived reaches goes away.
    StopSignals stop;
    QEventLoop loop;
    bool ended = false;
    int exitCode = ExitFailed;
    int lastShown = -1;
    const auto failed = [&](const QString &what, const QString &detail) {
        endBar();
        // A failure caused by a stop signal exits with 128 plus the signal number. Example: SIGINT
        // (2) gives 130.
        if (stop.Signal) {
            // The library's close cancelled the job at the receiver and freed the port.
            m_err << "orvedit-cli send: " << what << ": "
                  << tr("abgebrochen (SIG%1)").arg(QString::fromLatin1(::sigabbrev_np(stop.Signal))) << Qt::endl;
            return 128 + stop.Signal;
        }
        m_err << "orvedit-cli send: " << what;
        if (!detail.isEmpty())
            m_err << ": " << detail;
        m_err << Qt::endl;
        return int(ExitFailed);
    };
    // Abandon runs from the event loop after the notifier has read the pipe, never inside the
    // signal handler.
    stop.Arrived = [&] { session.Abandon(); };
    QObject::connect(&session, &TransferSession::kernelOpened, [&] {
        m_out << tr("Übertragung zu ZSK %1 über %2 (%3 Baud)")
                     .arg(QChar(u'A' + zsk), line.Device, QString::number(line.Baud))
              << Qt::endl;
    });
    QObject::connect(&session, &TransferSession::fileProgress, [&](int percent) {
        // On a terminal every change of percent is drawn. Otherwise a line is written only when
        // the tens digit changes, plus one line at 100. lastShown starts at -1, and -1 / 10 is 0
        // in C++, so without a terminal nothing appears from 0 to 9 %; the first line comes at 10
        // %.
        if (terminal ? percent != lastShown : percent / 10 != lastShown / 10 || percent == 100) {
            lastShown = percent;
            bar(windowText("LFS-Dateiübertragung"), percent, {});
        }
    });
    QObject::connect(&session, &TransferSession::updateStarted, [&] {
        endBar();
        m_out << windowText("LFS-Dateiübertragung") << ": " << windowText("Fertig") << Qt::endl;
        updateBar(0, session.EstimateSeconds);
    });
    QObject::connect(&session, &TransferSession::updateProgress, [&](int percent, quint32 left) {
        // Without a terminal, a line is written only in seconds that are a multiple of 10. A
        // negative percent is shown as 0.
        if (terminal || session.ElapsedSeconds % 10 == 0)
            updateBar(std::max(percent, 0), left);
    });
    QObject::connect(&session, &TransferSession::finished, [&](TransferSession::Outcome outcome) {
        using Outcome = TransferSession::Outcome;
        switch (outcome) {
        case Outcome::Damaged:
            m_err << "orvedit-cli send: " << session.Problem << Qt::endl;
            for (const QString &detail : session.Details)
                m_err << "  " << detail << Qt::endl;
            // A damaged file without details exits with ExitBadInput, one with details with
            // ExitFailed.
            exitCode = session.Details.isEmpty() ? ExitBadInput : ExitFailed;
            break;
        case Outcome::NoFolder:
            m_err << "orvedit-cli send: " << session.Folder() << ": " << AppContext::WhyNoFolder(session.Folder())
                  << Qt::endl;
            exitCode = ExitFailed;
            break;
        case Outcome::CopyFailed:
            m_err << "orvedit-cli send: " << session.Problem << Qt::endl;
            exitCode = ExitFailed;
            break;
        case Outcome::NoPort:
            m_err << "orvedit-cli send: " << windowText("Kein Zugriff auf Com-Port möglich") << ": "
                  << session.Problem << Qt::endl;
            exitCode = ExitFailed;
            break;
        case Outcome::FileFailed:
            // FileDone tells a reported error apart from a silent receiver. In the silent case the
            // text names the timeout that TransferPlan derives from the transfer size.
            exitCode = failed(windowText("Filetransfer-Fehler!"),
                              session.FileDone ? session.FileError
                                               : tr("keine Rückmeldung seit %1 Sekunden")
                                                     .arg(TransferPlan::FileStageTimeoutSeconds(session.TransferSize)));
            break;
        case Outcome::UpdateTimedOut:
            exitCode = failed(windowText("Timeout, Keine Rückmeldung der ZSK !"), {});
            break;
        case Outcome::UpdateFailed:
            exitCode =
                failed(windowText("ORV-Download fehlerhaft oder noch nicht abgeschlossen!"), session.UpdateError);
            break;
        case Outcome::Done:
            endBar();
            m_out << "ZSK->ORV Update: " << windowText("Fertig") << Qt::endl
                  << windowText("Die Etagenanzeige ist jetzt aktualisiert.") << Qt::endl;
            exitCode = ExitOk;
            break;
        }
        // Set before quit, because finished can come while Start is still running. At that point
        // the loop is not executing yet, and quit alone would not stop the later exec.
        ended = true;
        loop.quit();
    });

    if (!session.Start(path, m_context.TransferFolder(), zsk, line))
        return ExitFailed; // a file from stand-in templates, not allowed (reported)
    // Waits for finished only when it has not come already.
    if (!ended)
        loop.exec();
    return exitCode;
}
