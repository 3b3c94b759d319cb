// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli send against the controller simulator: exit codes, messages, and the
// file checked before it goes.
#include "clirun.h"
#include "lfsbytes.h"
#include "orvcli.h"
#include "transferharness.h"
#include "wrongresponses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

/// A library that answers each job at once through the event queue: first the
/// responses given for it, then the job's own success.
struct AnsweringKernel
{
    // Set by OpenKernel and used as the target of every posted message, so StartLMSJob relies on
    // OpenKernel having been called first.
    QObject *Receiver = nullptr;
    // Raw responses posted ahead of the file job's success record, in list order; BeforeUpdate
    // does the same for every other job.
    QList<QByteArray> BeforeFile;
    QList<QByteArray> BeforeUpdate;
    // Every job number StartLMSJob was asked for, in call order, so a test can see exactly which
    // stages ran and how often.
    QList<int> Jobs;

    // The lambdas capture this, so the AnsweringKernel must outlive every use of the returned
    // KernelCalls table.
    KernelCalls Calls()
    {
        KernelCalls k;
        k.SetPort = [](const QString &, int) {};
        k.OpenKernel = [this](QObject *receiver, int) {
            Receiver = receiver;
            // Opening always succeeds with handle 1 whatever port is asked for; only the receiver
            // is kept.
            return intptr_t(1);
        };
        k.LastError = [] { return QString(); };
        k.SetTmpFilePath = [](const QString &) {};
        k.SetTransferFile = [](const QString &) {};
        k.GetKernelVersion = [] { return u"test"_s; };
        // Appends the job number, then posts the responses listed for that stage, then the stage's
        // own success record. The file stage is chosen only when the job is KNL_JOB_SENDFILE, and
        // every other job number gets the update stage. Because postEvent only queues, the answers
        // reach Receiver after StartLMSJob returns, once the caller's event loop runs, and they
        // arrive in the order posted.
        k.StartLMSJob = [this](int zsk, int job, const QByteArray &) {
            Jobs.append(job);
            const bool file = job == KNL_JOB_SENDFILE;
            for (const QByteArray &r : file ? BeforeFile : BeforeUpdate)
                QCoreApplication::postEvent(Receiver, new KnlMessage(r));
            // The file stage's success carries kCodeFile, and the update stage's carries
            // kCodeUpdate with kUpdateTag. The responses injected before them differ from these,
            // so the send can only finish on this final record.
            QCoreApplication::postEvent(
                Receiver, new KnlMessage(file ? Wire::Record::Make(zsk, job, Wire::Record::kCodeFile, 0, 0, 0, {})
                                              : Wire::Record::Make(zsk, job, Wire::Record::kCodeUpdate, 0,
                                                                   Wire::Record::kUpdateTag, 0, {})));
        };
        k.CloseKernel = [] {};
        return k;
    }
};

} // namespace

// Runs the orvedit-cli binary, and OrvCli in-process, against simulated controllers, checking exit
// codes, messages and the bytes each controller receives.
class TestCliSend : public QObject
{
    Q_OBJECT

private:
    // The shared program folder holding the copied binary, its data files, the ini, p.orv and
    // p.lfs. Every test leaves its temporary working copies under its tmp subfolder, which several
    // tests require to be empty afterwards.
    QTemporaryDir m_dir;
    QString m_program;
    QString m_lfs;

    using Run = CliRun;

    // Runs the program with m_dir as its folder and a limit of 120000 ms (two minutes) per call.
    Run cli(const QStringList &args) { return runCli(m_program, m_dir.path(), args, 120000); }

    /// A sound flash file of \a size bytes (random filler: every byte value, 0xFF
    /// and CR among them) in the program folder.
    QString writeLfs(const QString &name, const QByteArray &bytes)
    {
        // On a failed open or a short write the result is an empty path, which callers pass on
        // unchecked, so the send itself then fails.
        const QString file = m_dir.filePath(name);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return file;
    }

    /// The output of a running send until it shows \a text (or ends, or 30 s pass).
    static QString waitForOutput(QProcess &send, const QString &text)
    {
        // Polls in 100 ms steps and keeps everything read so far, so callers can check the text
        // themselves. It returns early when the process ends, and output read after the match
        // stays unread for later callers.
        QString seen;
        QElapsedTimer t;
        t.start();
        while (!seen.contains(text) && t.elapsed() < 30000 && send.state() == QProcess::Running) {
            send.waitForReadyRead(100);
            seen += QString::fromUtf8(send.readAllStandardOutput());
        }
        return seen;
    }

    // True only when the file opens and its whole content is byte-identical to bytes; a file that
    // cannot be opened counts as not holding it.
    static bool holds(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
    }

private Q_SLOTS:
    // Every later test depends on this setup: the program and its *.dat and *.fnt files run from a
    // private folder, the ini fixes the line speed, and new plus generate produce m_lfs.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QDir bin(QStringLiteral(ORV_BIN_DIR));
        for (const QString &f : bin.entryList({u"orvedit-cli"_s, u"*.dat"_s, u"*.fnt"_s}, QDir::Files))
            QVERIFY2(QFile::copy(bin.filePath(f), m_dir.filePath(f)), qPrintable(f));
        m_program = m_dir.filePath(u"orvedit-cli"_s);
        // A fast line keeps the test short; the simulator paces at the same speed.
        QFile ini(m_dir.filePath(u"orvedit.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // 921600 matches the --baud each simulator is started with, except in networkFailures,
        // which sets its own speed.
        ini.write("[BINFILE]\r\nBAUDRATE=921600\r\n");
        ini.close();
        const QString project = m_dir.filePath(u"p.orv"_s);
        m_lfs = m_dir.filePath(u"p.lfs"_s);
        // A failure of either command stops the whole test case, since m_lfs would not exist.
        QCOMPARE(cli({u"new"_s, u"--model"_s, u"vfd128"_s, u"-o"_s, project}).ExitCode, 0);
        QCOMPARE(cli({u"generate"_s, project, u"-o"_s, m_lfs}).ExitCode, 0);
    }

    // Each row sets the simulator's options, the controller letter, and the expected exit code and
    // message. The lower-case row checks that the letter is accepted case-insensitively.
    void send_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("zsk");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("confirmed") << QStringList() << u"C"_s << 0 << u"Die Etagenanzeige ist jetzt aktualisiert."_s;
        QTest::newRow("small letter") << QStringList() << u"h"_s << 0 << u"aktualisiert"_s;
        QTest::newRow("refused") << QStringList{u"--refuse"_s} << u"A"_s << 1
                                 << u"ORV-Download fehlerhaft oder noch nicht abgeschlossen!: Die ZSK hat das Update abgelehnt"_s;
        QTest::newRow("dead line") << QStringList{u"--mute"_s} << u"B"_s << 1 << u"Filetransfer-Fehler!: Keine Antwort"_s;
    }

    // Sends m_lfs through a pseudo-terminal and checks the result of each row, and for rows where
    // the file was taken, which controller received it and whether it arrived intact.
    void send()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, zsk);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir out;
        // The simulator lives only for this row and ends with the scope.
        ZskSimProcess sim;
        QVERIFY(sim.Start(QStringList{u"--dir"_s, out.path(), u"--baud"_s, u"921600"_s, u"--speed"_s, u"500"_s}
                          + simArgs));
        // The build's templates are stand-ins; the simulator takes their files.
        const Run r = cli({u"send"_s, m_lfs, u"--port"_s, sim.Pty, u"--zsk"_s, zsk, u"--allow-stand-in"_s});
        // On failure both output streams are printed, so the reason is visible in the test log.
        QVERIFY2(r.ExitCode == exitCode, qPrintable(r.Out + r.Err));
        // Success text is expected on standard output and failure text on standard error.
        QVERIFY2((exitCode == 0 ? r.Out : r.Err).contains(message), qPrintable(r.Out + r.Err));
        // Confirmed and refused rows both transferred the file, since refusal comes only at the
        // update stage. The muted row never gets a FILE line, so it is skipped.
        if (exitCode == 0 || simArgs.contains(u"--refuse"_s)) {
            // The letter maps to a zero-based index, for example "h" becomes 'H' - 'A' = 7 and "C"
            // becomes 2; the simulator's first FILE line must end with that zsk.
            const int index = zsk.toUpper().at(0).unicode() - u'A';
            QVERIFY(sim.WaitLine(u"FILE "_s, 5000));
            QVERIFY(sim.Lines.filter(u"FILE "_s).constFirst().endsWith(u" zsk=%1"_s.arg(index)));
            // The simulator stores what it received as orvdisa.lfs in its own folder, and the
            // check is a full byte comparison with the sent file.
            QFile a(m_lfs), b(out.filePath(u"orvdisa.lfs"_s));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY(a.readAll() == b.readAll());
        }
    }

    /// Nothing goes to the line unless the file and the arguments are sound.
    void refusedBeforeSending_data()
    {
        // Each row names one fault, the expected exit code (2 for bad arguments, 1 otherwise) and
        // a fragment of the error text.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged image") << u"damaged"_s << 1 << u"ist beschädigt und wird nicht gesendet"_s;
        QTest::newRow("cut short") << u"short"_s << 1 << u"ist beschädigt und wird nicht gesendet"_s;
        QTest::newRow("missing file") << u"missing"_s << 2 << u"missing.lfs"_s;
        QTest::newRow("bad controller") << u"zsk"_s << 2 << u"--zsk"_s;
        QTest::newRow("no such port") << u"port"_s << 1 << u"Kein Zugriff auf Com-Port möglich"_s;
        // A file from stand-in templates goes nowhere without the option that allows it.
        QTest::newRow("stand-in templates") << u"stand-in"_s << 1 << u"--allow-stand-in"_s;
    }

    // Builds one faulty input per row from a copy of m_lfs and checks the error. It also checks
    // that the simulator never logged an ANNOUNCE, so nothing reached the line.
    void refusedBeforeSending()
    {
        QFETCH(QString, what);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir out;
        ZskSimProcess sim;
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, u"921600"_s}));
        QFile original(m_lfs);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        QString file = m_dir.filePath(u"test.lfs"_s);
        QString port = sim.Pty;
        QString zsk = u"A"_s;
        // The damaged copy keeps its size and changes only byte 1000, so only a content check can
        // catch it; the short copy loses its last 500 bytes.
        if (what == u"damaged"_s)
            bytes[1000] = char(bytes[1000] ^ 0x55);
        else if (what == u"short"_s)
            bytes.chop(500);
        else if (what == u"missing"_s)
            file = m_dir.filePath(u"missing.lfs"_s);
        else if (what == u"zsk"_s)
            zsk = u"Z"_s;
        else if (what == u"port"_s)
            port = m_dir.filePath(u"no-such-port"_s);
        // The missing row writes nothing, so the path it names does not exist.
        if (what != u"missing"_s) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QStringList args{u"send"_s, file, u"--port"_s, port, u"--zsk"_s, zsk};
        if (what != u"stand-in"_s)
            args.append(u"--allow-stand-in"_s);
        const Run r = cli(args);
        QVERIFY2(r.ExitCode == exitCode, qPrintable(r.Out + r.Err));
        QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
        // The pause lets any ANNOUNCE line arrive before the check, which waits zero milliseconds.
        QTest::qWait(200);
        QVERIFY(!sim.WaitLine(u"ANNOUNCE"_s, 0));
    }

    /// A response of another stage, of an unknown code or without the update's tag
    /// is not taken for the running stage's: the send succeeds with the right ones.
    void wrongResponsesIgnored_data() { WrongResponseRows(); }

    // Runs OrvCli::Send in-process with an AnsweringKernel, so no simulator or port is involved.
    // Each row puts one wrong response ahead of the success of either the file stage or the update
    // stage.
    void wrongResponsesIgnored()
    {
        QFETCH(bool, inUpdate);
        QFETCH(QByteArray, response);
        AnsweringKernel kernel;
        (inUpdate ? kernel.BeforeUpdate : kernel.BeforeFile).append(response);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        OrvCli cli(AppContext(m_dir.path()), outStream, errStream);
        // The port is only a name here, since the kernel table never opens anything.
        const int rc = cli.Send(m_lfs, u"/dev/null"_s, u"A"_s, true, kernel.Calls());
        QVERIFY2(rc == 0, qPrintable(out + err));
        QVERIFY2(out.contains(u"Die Etagenanzeige ist jetzt aktualisiert."_s), qPrintable(out));
        QVERIFY(!err.contains(u"falsch"_s));
        // Exactly one file job followed by one update job, so the wrong response caused neither a
        // retry nor an early end.
        QCOMPARE(kernel.Jobs, (QList<int>{KNL_JOB_SENDFILE, KNL_JOB_UPDATE}));
        // Hidden files are listed too, so no working copy of any kind is left in tmp.
        QCOMPARE(QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    /// Two sends at once from one program folder to two controllers: each controller
    /// receives its own command's file, and no working copy is left behind.
    void concurrentSends()
    {
        // Each process gets its own simulator and output folder, so a mix-up between the two sends
        // shows in the received bytes.
        QTemporaryDir outA, outB;
        ZskSimProcess simA, simB;
        const QStringList args{u"--baud"_s, u"921600"_s, u"--speed"_s, u"1000"_s, u"--dir"_s};
        QVERIFY(simA.Start(args + QStringList{outA.path()}));
        QVERIFY(simB.Start(args + QStringList{outB.path()}));
        // The two files have the same size but different seeds, so only a byte comparison tells
        // them apart.
        const QByteArray bytesA = ValidLfsBytes(131118, 1), bytesB = ValidLfsBytes(131118, 2);
        const QString fileA = m_dir.filePath(u"a.lfs"_s), fileB = m_dir.filePath(u"b.lfs"_s);
        for (const auto &[file, bytes] : {std::pair{fileA, bytesA}, std::pair{fileB, bytesB}}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        QProcess a, b;
        a.setWorkingDirectory(m_dir.path());
        b.setWorkingDirectory(m_dir.path());
        // Without --zsk or the extra option: the ANNOUNCE checked below shows zsk=0, so the
        // controller letter defaults to A.
        a.start(m_program, {u"send"_s, fileA, u"--port"_s, simA.Pty});
        b.start(m_program, {u"send"_s, fileB, u"--port"_s, simB.Pty});
        // Both processes are started before either is awaited, so their transfers overlap.
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
        for (const auto &[dir, bytes] : {std::pair{outA.path(), bytesA}, std::pair{outB.path(), bytesB}}) {
            QFile got(QDir(dir).filePath(u"orvdisa.lfs"_s));
            QVERIFY(got.open(QIODevice::ReadOnly));
            QVERIFY(got.readAll() == bytes);
        }
        // The announced size and name must match what was sent.
        QVERIFY(simA.WaitLine(u"ANNOUNCE zsk=0 size=131118 name=orvdisa.lfs"_s, 1000));
        QCOMPARE(QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    /// SIGINT, SIGTERM and SIGHUP in the middle of the file cancel it at the
    /// controller and free the port: a send right after it succeeds.
    void signalCancels_data()
    {
        // Each row sends one signal number to a running send.
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // Interrupts a long transfer with one signal, then checks the exit code, the cancel at the
    // simulator, the freed lock, the emptied tmp folder and a working second send.
    void signalCancels()
    {
        QFETCH(int, sig);
        QTemporaryDir out;
        ZskSimProcess sim;
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, u"921600"_s, u"--speed"_s, u"1000"_s}));
        // A file of some seconds on this line: the signal comes in its middle.
        const QString file = m_dir.filePath(u"big.lfs"_s);
        {
            QFile f(file);
            // 2000000 bytes at the simulator's pace take several seconds, which leaves room to
            // signal after the 10 % mark.
            const QByteArray bytes = ValidLfsBytes(2000000, 3);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        QProcess send;
        send.setWorkingDirectory(m_dir.path());
        send.start(m_program, {u"send"_s, file, u"--port"_s, sim.Pty});
        QVERIFY(send.waitForStarted());
        // Waiting for the 10 % progress line places the signal inside the file transfer, not
        // before it starts.
        const QString seen = waitForOutput(send, u"LFS-Dateiübertragung: 10 %"_s);
        QVERIFY2(seen.contains(u"10 %"_s), qPrintable(seen));
        // The serial port's lock file (when the system's lock folder takes one).
        const QDir locks(u"/run/lock"_s);
        // Lock files are listed before the signal. If the system keeps none, the list is empty and
        // the loop below checks nothing.
        const QStringList lock = locks.entryList({u"LCK..*"_s + QFileInfo(sim.Pty).fileName()}, QDir::Files);
        ::kill(pid_t(send.processId()), sig);
        QVERIFY(send.waitForFinished(5000));
        QCOMPARE(send.exitStatus(), QProcess::NormalExit);
        // A normal exit with code 128 + signal, for example 128 + 15 = 143 for SIGTERM, shows the
        // program handled the signal and ended itself.
        QCOMPARE(send.exitCode(), 128 + sig);
        // The controller heard the cancel (CAN x 8) at once.
        QVERIFY(sim.WaitLine(u"YMODEM-FAILED"_s, 2000));
        for (const QString &l : lock)
            QVERIFY2(!locks.exists(l), qPrintable(l));
        QCOMPARE(QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
        // A new send on the same pseudo-terminal succeeding shows the port was released.
        const Run again = cli({u"send"_s, m_lfs, u"--port"_s, sim.Pty, u"--allow-stand-in"_s});
        QVERIFY2(again.ExitCode == 0, qPrintable(again.Out + again.Err));
    }

    /// A line behind a device server: zsksim's own TCP port, and Debian's ser2net
    /// in front of zsksim's pseudo-terminal, raw and as Telnet with RFC 2217 (which
    /// sets the line's speed from the settings and doubles 0xFF in the data).
    void networkLine_data()
    {
        // Each row says whether ser2net sits between the program and the simulator, and which URL
        // scheme the program uses.
        QTest::addColumn<bool>("ser2net");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("zsksim --listen, raw") << false << u"tcp"_s;
        QTest::newRow("ser2net, raw") << true << u"tcp"_s;
        QTest::newRow("ser2net, RFC 2217") << true << u"rfc2217"_s;
    }

    // Sends through a TCP line, either straight to the simulator's listener or through ser2net. It
    // then checks the update, the received bytes and a second send on the same address.
    void networkLine()
    {
        QFETCH(bool, ser2net);
        QFETCH(QString, scheme);
        // The ser2net rows are skipped, not failed, when the program cannot be found.
        if (ser2net && Ser2NetProcess::Program().isEmpty())
            QSKIP("ser2net is not installed (scripts/deps.sh installs it)");
        QTemporaryDir out;
        ZskSimProcess sim;
        QStringList simArgs{u"--dir"_s, out.path(), u"--baud"_s, u"921600"_s, u"--speed"_s, u"1000"_s};
        // Port 0 lets the system choose, and the chosen address is read back from sim.Listen.
        if (!ser2net)
            simArgs << u"--listen"_s << u"127.0.0.1:0"_s;
        QVERIFY(sim.Start(simArgs));
        Ser2NetProcess server;
        // Starts as the simulator's own listener and is replaced by ser2net's port when ser2net is
        // used.
        QString address = sim.Listen;
        if (ser2net) {
            QString why;
            QVERIFY2(server.Start(out.path(), scheme == u"rfc2217"_s ? u"telnet(rfc2217),tcp"_s : u"tcp"_s, sim.Pty,
                                 &why),
                     qPrintable(why));
            address = u"127.0.0.1:%1"_s.arg(server.Port);
        }
        const QByteArray bytes = ValidLfsBytes(131118, 7);
        // Guards the test data itself: many 0xFF bytes, at least one doubled pair and a CR make
        // sure the Telnet escaping and line-ending handling are actually exercised.
        QVERIFY(bytes.count('\xFF') > 100 && bytes.contains("\xFF\xFF") && bytes.contains('\r'));
        const QString file = writeLfs(u"net.lfs"_s, bytes);
        const QString url = scheme + u"://"_s + address;
        // Controller D is index 3, which the UPDATED line below must show.
        const Run r = cli({u"send"_s, file, u"--port"_s, url, u"--zsk"_s, u"D"_s});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Out + r.Err + sim.Lines.join(u'\n')));
        // The program must print the URL it sent to.
        QVERIFY2(r.Out.contains(url), qPrintable(r.Out));
        QVERIFY(sim.WaitLine(u"UPDATED zsk=3"_s, 5000));
        QVERIFY(holds(out.filePath(u"orvdisa.lfs"_s), bytes));
        // One send after the other on the same line.
        const Run again = cli({u"send"_s, file, u"--port"_s, url});
        QVERIFY2(again.ExitCode == 0, qPrintable(again.Out + again.Err));
    }

    /// A network line that fails ends the send with exit code 1 and a message naming
    /// host and port, within the library's time-outs, never hanging.
    void networkFailures_data()
    {
        // Each row names the way the connection fails and a fragment of the expected error.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << u"refused"_s << u"Verbindung abgelehnt"_s;
        QTest::newRow("lost in the middle of the file") << u"lost"_s << u"die Leitung wurde geschlossen"_s;
        // The connection stays, but nothing comes through any more.
        QTest::newRow("dead in the middle of the file") << u"dead"_s << u"nach 10 Versuchen nicht bestätigt"_s;
        QTest::newRow("RFC 2217 to a raw port") << u"no telnet"_s << u"Telnet-Aushandlung (RFC 2217)"_s;
        QTest::newRow("no port in the URL") << u"no port"_s << u"der Port fehlt"_s;
    }

    // Each fault must end the send within 30 s with exit code 1, a message naming the URL and an
    // empty tmp folder.
    void networkFailures()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        QTemporaryDir out;
        ZskSimProcess sim;
        // 115200 baud: the file takes some seconds on the line.
        QStringList simArgs{u"--dir"_s, out.path(), u"--baud"_s, u"115200"_s, u"--speed"_s, u"1000"_s, u"--listen"_s,
                            u"127.0.0.1:0"_s};
        // Only the dead row has the simulator stop answering after the given --stall-after value
        // while keeping the connection open.
        if (what == u"dead"_s)
            simArgs << u"--stall-after"_s << u"30000"_s;
        QVERIFY(sim.Start(simArgs));
        QString url = u"tcp://"_s + sim.Listen;
        if (what == u"refused"_s)
            url = u"tcp://127.0.0.1:%1"_s.arg(FreeTcpPort());
        else if (what == u"no telnet"_s)
            url = u"rfc2217://"_s + sim.Listen;
        else if (what == u"no port"_s)
            url = u"tcp://127.0.0.1"_s;
        // 200000 bytes at 115200 baud keep the transfer running long enough to cut it at 10 %.
        const QString file = writeLfs(u"lost.lfs"_s, ValidLfsBytes(200000, 8));
        QProcess send;
        send.setWorkingDirectory(m_dir.path());
        send.start(m_program, {u"send"_s, file, u"--port"_s, url});
        QVERIFY(send.waitForStarted());
        // Stopping the simulator after the 10 % line closes the connection in the middle of the
        // file.
        if (what == u"lost"_s) {
            const QString seen = waitForOutput(send, u"LFS-Dateiübertragung: 10 %"_s);
            QVERIFY2(seen.contains(u"10 %"_s), qPrintable(seen));
            sim.Stop();
        }
        // Each failure must end the process within 30 s.
        QVERIFY2(send.waitForFinished(30000), "the send hangs");
        const QString err = QString::fromUtf8(send.readAllStandardError());
        QCOMPARE(send.exitCode(), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
        // The error names the URL, so host and port are visible to the user.
        QVERIFY2(err.contains(url), qPrintable(err));
        QCOMPARE(QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    /// One file to eight controllers, four at a time: pseudo-terminals and TCP, one
    /// that refuses the update and one that never answers. The table names each
    /// with its result, the exit code is 1, and the seven controllers that took the
    /// file hold it unchanged.
    void fleet()
    {
        // Sends one file to eight simulators with four jobs at a time. It checks the result table,
        // the per-port log lines, the files received and a JSON summary.
        const QByteArray bytes = ValidLfsBytes(60000, 9);
        const QString file = writeLfs(u"fleet.lfs"_s, bytes);
        std::vector<std::unique_ptr<QTemporaryDir>> dirs;
        std::vector<std::unique_ptr<ZskSimProcess>> sims;
        QStringList ports;
        // Indexes 0, 3 and 6 listen on TCP and the rest use pseudo-terminals; index 2 refuses the
        // update and index 5 stays silent.
        for (int i = 0; i < 8; ++i) {
            dirs.push_back(std::make_unique<QTemporaryDir>());
            sims.push_back(std::make_unique<ZskSimProcess>());
            QStringList args{u"--dir"_s, dirs.back()->path(), u"--baud"_s, u"921600"_s, u"--speed"_s, u"1000"_s};
            if (i == 2)
                args << u"--refuse"_s;
            if (i == 5)
                args << u"--mute"_s;
            if (i % 3 == 0)
                args << u"--listen"_s << u"127.0.0.1:0"_s;
            QVERIFY(sims.back()->Start(args));
            ports << (i % 3 == 0 ? u"tcp://"_s + sims.back()->Listen : sims.back()->Pty);
        }
        // Half of them from a list with comments and blank lines.
        const QString list = m_dir.filePath(u"ports.txt"_s);
        {
            QFile f(list);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The list starts with a comment line and a blank line and then holds ports 4 to 7,
            // each followed by a trailing comment, which the parser must strip.
            f.write("# the second car park\n\n");
            for (int i = 4; i < 8; ++i)
                f.write((ports.at(i) + u"   # car %1\n"_s.arg(i)).toUtf8());
        }
        // --ports-from comes before the --port options, yet the table must list ports 0 to 7 in
        // order. So ports given with --port come first, followed by the list's ports.
        QStringList args{u"send"_s, file, u"--jobs"_s, u"4"_s, u"--ports-from"_s, list};
        for (int i = 0; i < 4; ++i)
            args << u"--port"_s << ports.at(i);
        const Run r = cli(args);
        // Any failed controller makes the whole run end with 1.
        QVERIFY2(r.ExitCode == 1, qPrintable(r.Out + r.Err));
        // The table: one row per controller, in the order given.
        const QStringList lines = r.Out.split(u'\n');
        // The header's spacing is matched loosely, and the eight rows must follow it directly.
        const qsizetype head = lines.indexOf(QRegularExpression(u"^Port +Ergebnis +Zeit +Meldung$"_s));
        QVERIFY2(head >= 0, qPrintable(r.Out));
        for (int i = 0; i < 8; ++i) {
            const QString row = lines.value(head + 1 + i);
            QVERIFY2(row.startsWith(ports.at(i) + u' '), qPrintable(row));
            // Each row has its status, a duration in seconds, two spaces and the message; refused
            // and silent controllers show Fehler.
            const QString expected = i == 2 ? u"Fehler .* s  .*abgelehnt"_s
                : i == 5                    ? u"Fehler .* s  Filetransfer-Fehler!: Keine Antwort"_s
                                            : u"bestätigt .* s  Die Etagenanzeige ist jetzt aktualisiert."_s;
            QVERIFY2(row.contains(QRegularExpression(expected)), qPrintable(row));
        }
        // The summary counts only confirmed updates, here 8 - 2 = 6.
        QVERIFY2(r.Out.contains(u"6 von 8 Steuerungen haben das Update bestätigt."_s), qPrintable(r.Out));
        // Every controller's lines carry its port.
        for (int i = 0; i < 8; ++i) {
            QVERIFY2(r.Out.contains(u"[%1] Übertragung zu ZSK A über %1"_s.arg(ports.at(i))), qPrintable(r.Out));
            QVERIFY2(r.Out.contains(u"[%1] %2"_s.arg(ports.at(i), i == 2 || i == 5 ? u"fehlgeschlagen"_s
                                                                                    : u"bestätigt"_s)),
                     qPrintable(r.Out));
        }
        // Seven hold the file: the refusing controller received it before refusing, and only the
        // silent one got nothing.
        int received = 0;
        for (int i = 0; i < 8; ++i)
            received += holds(QDir(dirs[size_t(i)]->path()).filePath(u"orvdisa.lfs"_s), bytes) ? 1 : 0;
        QCOMPARE(received, 7);
        QCOMPARE(QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());

        // The summary as JSON, for two of them.
        const Run j = cli({u"send"_s, file, u"--port"_s, ports.at(1), u"--port"_s, ports.at(2), u"--json"_s});
        QCOMPARE(j.ExitCode, 1);
        QJsonParseError error;
        const QJsonObject summary = QJsonDocument::fromJson(j.Out.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(j.Out));
        // The default true makes a missing "ok" key fail the check as well.
        QCOMPARE(summary.value(u"ok"_s).toBool(true), false);
        QCOMPARE(summary.value(u"confirmed"_s).toInt(), 1);
        const QJsonArray controllers = summary.value(u"controllers"_s).toArray();
        QCOMPARE(controllers.size(), 2);
        QCOMPARE(controllers.at(0)[u"port"_s].toString(), ports.at(1));
        QCOMPARE(controllers.at(0)[u"result"_s].toString(), u"confirmed"_s);
        QCOMPARE(controllers.at(1)[u"result"_s].toString(), u"failed"_s);
        QCOMPARE(controllers.at(1)[u"exit_code"_s].toInt(), 1);
        QVERIFY(controllers.at(1)[u"message"_s].toString().contains(u"abgelehnt"_s));
    }

    /// Port lists and options of a fleet run that are refused before anything is sent.
    void fleetRefusedBeforeSending_data()
    {
        // Each row gives extra arguments, an optional port-list file and a fragment of the
        // expected error.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("message");
        QTest::newRow("same port twice") << QStringList{u"--port"_s, u"/dev/ttyS0"_s, u"--port"_s, u"/dev/ttyS0"_s}
                                         << QByteArray() << u"doppelt"_s;
        QTest::newRow("twice through the list") << QStringList{u"--port"_s, u"/dev/ttyS0"_s}
                                                << QByteArray("/dev/ttyS1\n /dev/ttyS0 # again\n") << u"doppelt"_s;
        QTest::newRow("two on a line") << QStringList() << QByteArray("/dev/ttyS1 /dev/ttyS2\n")
                                       << u"Zeile 1: ein Port je Zeile"_s;
        QTest::newRow("empty list") << QStringList() << QByteArray("# nothing\n\n") << u"keine Ports"_s;
        QTest::newRow("not text") << QStringList() << QByteArray("/dev/tty\xff\xfe\n") << u"kein Text"_s;
        QTest::newRow("no jobs") << QStringList{u"--port"_s, u"/dev/ttyS0"_s, u"--jobs"_s, u"0"_s} << QByteArray()
                                 << u"--jobs"_s;
    }

    // All these rows must be rejected with exit code 2; the ttyS names only need to parse, and no
    // simulator is started.
    void fleetRefusedBeforeSending()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, list);
        QFETCH(QString, message);
        QStringList all{u"send"_s, m_lfs};
        all += args;
        // A list file is written and passed only when the row provides one.
        if (!list.isEmpty()) {
            const QString path = m_dir.filePath(u"list.txt"_s);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(list) == list.size());
            all << u"--ports-from"_s << path;
        }
        const Run r = cli(all);
        QCOMPARE(r.ExitCode, 2);
        QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
    }
};

// A QCoreApplication without a GUI is created, which the event posting in AnsweringKernel and the
// QProcess use need.
QTEST_GUILESS_MAIN(TestCliSend)
#include "test_cli_send.moc"
