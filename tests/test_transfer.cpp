// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer library on a pseudo-terminal: against lrzsz's YMODEM receiver, and
// against the controller simulator with and without faults on the line.
#include "transferharness.h"

#include "linedevice.h"
#include "networkaddress.h"
#include "simline.h"
#include "telnetcodec.h"
#include "ymodemreceiver.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QRegularExpression>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The nine request bytes passed to every update job. busyAndBadJobs hands over the length 9
// directly, and updateRepeatsWithinAJobOnly changes the byte at index 8 to make another request
// under the same number.
const QByteArray kUpdateRequest = QByteArray::fromHex("5b0100000000780000");
// The fastest line speed used here, for both the library and the simulator. The slower tests pick
// 9600 or 38400 so that a transfer lasts long enough to be interrupted.
constexpr int kFastBaud = 921600;

// Renders a response record's code, status and text for the QVERIFY2 failure messages, so a failed
// job shows why it failed.
QString recordText(const QByteArray &r)
{
    return u"code %1 status %2 text \"%3\""_s.arg(Wire::Record::U16(r, Wire::Record::kCode))
        .arg(Wire::Record::U16(r, Wire::Record::kStatus))
        .arg(Wire::Record::Text(r));
}
} // namespace

class TestTransfer : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for all test functions; each writeFlashFile call overwrites the file in
    // it.
    QTemporaryDir m_tmp;

    // Writes orvdisa.lfs, the file the send-file job transmits, and points the library at its
    // folder. It must run before knl_StartLMSJob with KNL_JOB_SENDFILE.
    void writeFlashFile(const QByteArray &bytes)
    {
        QFile f(m_tmp.filePath(u"orvdisa.lfs"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        knl_SetTmpFilePath(QFile::encodeName(m_tmp.path()).constData());
    }

    // Port name and baud rate are set first because knl_OpenKernel takes neither. A non-zero
    // result means the port is open; the receiver collects progress reports and responses.
    bool open(KnlReceiver *receiver, const QString &device, int baud)
    {
        knl_SetPortName(QFile::encodeName(device).constData());
        knl_SetBaudRate(baud);
        return knl_OpenKernel(0, receiver, 0) != 0;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }
    // Runs after every test function, also after a failed one, so no port or library thread
    // carries over into the next.
    void cleanup() { knl_CloseKernel(); }

    void crc16()
    {
        // Fixes the CRC variant: a different polynomial, start value or bit order would give
        // another value for this nine-digit input.
        QCOMPARE(Wire::Crc16(QByteArray("123456789")), quint16(0x31C3));
    }

    void frameParser_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("alone") << QByteArray() << QByteArray("x") << QByteArray();
        // YMODEM control bytes around an empty payload must come out as plain bytes.
        QTest::newRow("after YMODEM bytes") << QByteArray("C\x06") << QByteArray() << QByteArray("\x15");
        // A start byte 0xA5 followed by bytes that form no valid frame must be given back as plain
        // bytes, and the real frame after them must still be found.
        QTest::newRow("after a false start byte") << QByteArray("\xA5\x03\x01") << QByteArray("abc")
                                                  << QByteArray("C");
        // Start bytes inside the payload and right after the frame must neither end the frame nor
        // start a new one.
        QTest::newRow("start byte inside the payload")
            << QByteArray() << QByteArray("\xA5\xA5\x07\x00") << QByteArray("\xA5");
        // The largest payload allowed, filled entirely with the start byte.
        QTest::newRow("longest") << QByteArray("C") << QByteArray(Wire::kMaxPayload, '\xA5') << QByteArray();
    }

    void frameParser()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, after);
        Wire::Frame f;
        // Every header field holds a non-zero value, so the frame comparison checks each one.
        f.Seq = 0x7E;
        f.Zsk = 5;
        f.Type = quint8(Wire::FrameType::Update);
        f.Payload = payload;
        const QByteArray stream = before + Wire::EncodeFrame(f) + after;
        // Fed whole and byte by byte: one frame, and every other byte as a plain byte.
        for (int step : {int(stream.size()), 1}) {
            // The stream is fed first all at once, then one byte per call, so the parser's state
            // carried between calls is exercised.
            Wire::FrameParser parser;
            for (qsizetype i = 0; i < stream.size(); i += step)
                parser.Feed(stream.mid(i, step), 0);
            // Expire with a later time releases bytes held back as a possible frame start; without
            // it, a trailing byte such as the lone 0xA5 could stay pending.
            parser.Expire(10000);
            // Take returns frames and plain bytes in stream order, so the plain bytes must equal
            // before followed by after.
            QList<Wire::FrameParser::Item> items = parser.Take();
            QByteArray plain;
            int frames = 0;
            for (const auto &item : items) {
                if (item.IsFrame) {
                    ++frames;
                    QCOMPARE(item.Frame_, f);
                } else {
                    plain.append(char(item.Byte));
                }
            }
            QCOMPARE(frames, 1);
            QCOMPARE(plain, before + after);
        }
    }

    void frameParserRejectsDamage()
    {
        Wire::Frame f;
        f.Type = quint8(Wire::FrameType::Ack);
        f.Payload = "ok";
        const QByteArray good = Wire::EncodeFrame(f);
        // Index 0 is left alone. Every other byte in turn gets bit 4 flipped (XOR 0x10), and no
        // damaged copy may yield a frame.
        for (int i = 1; i < good.size(); ++i) {
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ 0x10);
            Wire::FrameParser parser;
            parser.Feed(bad, 0);
            // Expire releases whatever is still held, so no frame can escape the check by staying
            // pending.
            parser.Expire(1000);
            for (const auto &item : parser.Take())
                QVERIFY2(!item.IsFrame, qPrintable(u"byte %1 damaged"_s.arg(i)));
        }
    }

    void headerBlock()
    {
        const QByteArray block = Wire::MakeHeaderBlock(u"/some/folder/orvdisa.lfs"_s, 131118);
        // 133 bytes: SOH, the block number and its complement, 128 data bytes and a two-byte CRC.
        QCOMPARE(block.size(), 133);
        QCOMPARE(quint8(block.at(0)), Wire::kSoh);
        QString name;
        qint64 size = 0;
        // The 128 data bytes start after the three-byte head. Only the base name of the path is
        // stored.
        QVERIFY(Wire::ParseHeader(block.mid(3, 128), &name, &size));
        QCOMPARE(name, u"orvdisa.lfs"_s);
        QCOMPARE(size, 131118);
        // 128 bytes without a terminated name and size are rejected.
        QVERIFY(!Wire::ParseHeader(QByteArray(128, 'x'), &name, &size));
    }

    void responseRecordLayout()
    {
        // Where the arguments land: 2 in byte 2, 360 in the 16-bit field at 8, 1234 in the 32-bit
        // field at 10, 120 in the field at 14, and the status in the field at 16.
        const QByteArray r = Wire::Record::Make(2, 54, 360, 1234, 120, Wire::StatusRefused, u"nein"_s);
        QCOMPARE(r.size(), 128);
        QCOMPARE(Wire::Record::U16(r, 8), quint16(360));
        QCOMPARE(Wire::Record::U16(r, 14), quint16(120));
        QCOMPARE(Wire::Record::U16(r, 16), quint16(Wire::StatusRefused));
        QCOMPARE(Wire::Record::U32(r, 10), quint32(1234));
        QCOMPARE(quint8(r.at(2)), quint8(2));
        QCOMPARE(Wire::Record::Text(r), u"nein"_s);
        // A long text is cut at a character and stays terminated.
        const QByteArray l = Wire::Record::Make(0, 17, 7, 0, 0, 1, QString(200, u'ä'));
        QCOMPARE(l.size(), 128);
        QCOMPARE(l.at(127), '\0');
        QCOMPARE(Wire::Record::Text(l), QString(53, u'ä'));
    }

    void openFailureTexts_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("notExpected");
        // Character-device type bits, combined with the permission bits in the rows below.
        const int chr = 0020000;
        // A missing device is reported as not found, with no advice to join a group.
        QTest::newRow("missing") << false << false << false << 0 << QString() << QString()
                                 << u"Gerät /dev/ttyUSB0 nicht gefunden."_s << u"usermod"_s;
        // A group that may read and write: joining it helps.
        QTest::newRow("group rw") << true << false << false << (chr | 0660) << u"root"_s << u"dialout"_s
                                  << u"Keine Berechtigung für /dev/ttyUSB0: der Benutzer muss Mitglied der "
                                     "Gruppe »dialout« sein"_s
                                  << u"udev"_s;
        // Never advise joining root, nor a group without read-write access.
        QTest::newRow("root only") << true << false << false << (chr | 0600) << u"root"_s << u"root"_s
                                   << u"Keine Berechtigung für /dev/ttyUSB0 (crw------- root root): die Rechte des "
                                      "Geräts müssen geändert werden"_s
                                   << u"usermod"_s;
        // Group root with read-write access still gets no usermod advice, only the notice that the
        // device's rights must change.
        QTest::newRow("group root rw") << true << false << false << (chr | 0660) << u"root"_s << u"root"_s
                                       << u"(crw-rw---- root root): die Rechte des Geräts müssen geändert werden"_s
                                       << u"usermod"_s;
        // Read-only or write-only group access does not suffice for a serial line, so no group
        // advice is given.
        QTest::newRow("group read only") << true << false << false << (chr | 0640) << u"root"_s << u"dialout"_s
                                         << u"(crw-r----- root dialout): die Rechte"_s << u"usermod"_s;
        QTest::newRow("group write only") << true << false << false << (chr | 0620) << u"uucp"_s << u"tty"_s
                                          << u"(crw--w---- uucp tty): die Rechte"_s << u"usermod"_s;
        // Being in use is reported instead of permissions when the device could be accessed.
        QTest::newRow("in use") << true << true << true << (chr | 0660) << u"root"_s << u"dialout"_s
                                << u"/dev/ttyUSB0 wird von einem anderen Programm benutzt"_s << u"usermod"_s;
        // Any other failure quotes the system's text, here kaputt.
        QTest::newRow("other") << true << true << false << (chr | 0660) << u"root"_s << u"dialout"_s
                               << u"/dev/ttyUSB0 lässt sich nicht öffnen: kaputt"_s << u"usermod"_s;
    }

    void openFailureTexts()
    {
        QFETCH(bool, exists);
        QFETCH(bool, accessible);
        QFETCH(bool, inUse);
        QFETCH(int, mode);
        QFETCH(QString, owner);
        QFETCH(QString, group);
        QFETCH(QString, expected);
        QFETCH(QString, notExpected);
        // Filled by hand so every text can be checked without a real device.
        Wire::OpenFailure f;
        f.Device = u"/dev/ttyUSB0"_s;
        f.Exists = exists;
        f.Accessible = accessible;
        f.InUse = inUse;
        f.Mode = quint32(mode);
        f.Owner = owner;
        f.Group = group;
        f.SystemText = u"kaputt"_s;
        const QString text = Wire::DescribeOpenFailure(f);
        QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY2(!text.contains(notExpected), qPrintable(text));
    }

    void openFailures()
    {
        KnlReceiver receiver;
        // A path in the temporary folder that does not exist.
        QVERIFY(!open(&receiver, m_tmp.filePath(u"no-such-tty"_s), 115200));
        char why[256];
        // The error text is copied into the caller's buffer of the given size.
        knl_GetLastError(why, sizeof why);
        QVERIFY2(QString::fromUtf8(why).contains(m_tmp.filePath(u"no-such-tty"_s)), why);
        knl_CloseKernel();
        // A failed open leaves no library thread behind. The thread may need a moment to vanish,
        // hence the retry.
        QTRY_COMPARE_WITH_TIMEOUT(ThreadsNamed(u"kerneldll"_s), 0, 500);
    }

    /// lrzsz's receiver takes the file of job 17, name and bytes; also when it was
    /// started first and asks again only after its pause of 10 seconds.
    void interoperatesWithRz_data()
    {
        QTest::addColumn<int>("waitFirstMs");
        QTest::newRow("sender first") << 0;
        QTest::newRow("receiver waiting first") << 1500;
    }

    void interoperatesWithRz()
    {
        QFETCH(int, waitFirstMs);
        const QString rb = QStandardPaths::findExecutable(u"rb"_s);
        const QString socat = QStandardPaths::findExecutable(u"socat"_s);
        // Without these tools the test is skipped, not failed.
        if (rb.isEmpty() || socat.isEmpty())
            QSKIP("lrzsz and socat are needed (scripts/deps.sh installs them)");
        QTemporaryDir dir;
        const QString a = dir.filePath(u"ttyA"_s), b = dir.filePath(u"ttyB"_s);
        QProcess pair;
        // socat links a connected pair of raw pseudo-terminals to ttyA and ttyB; the library uses
        // ttyA and rb uses ttyB.
        pair.start(socat, {u"PTY,raw,echo=0,link="_s + a, u"PTY,raw,echo=0,link="_s + b});
        // The links appear only once socat has set up both ends.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(a) && QFile::exists(b), 5000);
        QProcess rz;
        rz.setWorkingDirectory(dir.path());
        // The shell redirects rb's input and output to the line and its messages to rb.log in the
        // working folder. exec makes rb the very process that kill() later stops.
        rz.start(u"sh"_s, {u"-c"_s, u"exec rb -y -vv <'%1' >'%1' 2>rb.log"_s.arg(b)});
        QVERIFY(rz.waitForStarted());
        // 1500 ms lets rb send its first request before the sender is there, which is the case of
        // a receiver started first.
        QTest::qWait(waitFirstMs);

        const QByteArray bytes = RandomBytes(131118, 15);
        writeFlashFile(bytes);
        KnlReceiver receiver;
        QVERIFY(open(&receiver, a, 115200));
        // zsk 3 and the send-file job, with no request data.
        knl_StartLMSJob(0, 3, KNL_JOB_SENDFILE, 0, nullptr, 0);
        // Blocks until a response arrives or 90 s pass; an empty result means none came.
        const QByteArray r = receiver.Wait(90000);
        QFile log(dir.filePath(u"rb.log"_s));
        // rb's log, with carriage returns turned into line ends, is attached to a failure message.
        const QString rbLog = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).replace(u'\r', u'\n') : QString();
        QVERIFY2(!r.isEmpty(), "no response");
        QVERIFY2(Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r) + u"\nrb: "_s + rbLog.right(3000)));
        // 7 in the field at offset 8 is the code of a send-file response, and the 32-bit field at
        // 10 holds the number of bytes sent.
        QCOMPARE(Wire::Record::U16(r, 8), quint16(7));
        QCOMPARE(Wire::Record::U32(r, 10), quint32(bytes.size()));
        // Progress ends at 100 once the whole file is through.
        QCOMPARE(receiver.Progress.last(), 100);
        // rb writes the file when the end is confirmed (it may stay for the pseudo-terminal).
        const auto received = [&] {
            QFile got(dir.filePath(u"orvdisa.lfs"_s));
            return got.open(QIODevice::ReadOnly) && got.readAll() == bytes;
        };
        QTRY_VERIFY_WITH_TIMEOUT(received(), 10000);
        rz.kill();
        rz.waitForFinished();
        knl_CloseKernel();
        pair.terminate();
        pair.waitForFinished();
    }

    /// Both jobs against the simulator, clean and with 0.01 % of the bytes damaged
    /// and 0.01 % lost in both directions.
    void fullFlow_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("zsk");
        QTest::newRow("clean") << QString() << 131118 << 2;
        // 0.0001 is passed to both --corrupt and --drop, which is 0.01 % of the bytes.
        QTest::newRow("0.01 % faults") << u"0.0001"_s << 131118 << 7;
        // 100 bytes, less than one block.
        QTest::newRow("tiny file") << QString() << 100 << 0;
        // 4096 bytes, exactly four 1024-byte blocks, so there is no partial last block.
        QTest::newRow("whole blocks") << QString() << 4096 << 1;
    }

    void fullFlow()
    {
        QFETCH(QString, faults);
        QFETCH(int, size);
        QFETCH(int, zsk);
        QTemporaryDir out;
        ZskSimProcess sim;
        QStringList args{u"--dir"_s, out.path(), u"--baud"_s, QString::number(kFastBaud), u"--speed"_s, u"1000"_s};
        if (!faults.isEmpty())
            args << u"--corrupt"_s << faults << u"--drop"_s << faults;
        QVERIFY(sim.Start(args));
        // The seed depends on size and zsk, so each row sends other bytes.
        const QByteArray bytes = RandomBytes(size, quint32(size + zsk));
        writeFlashFile(bytes);
        KnlReceiver receiver;
        QVERIFY(open(&receiver, sim.Pty, kFastBaud));

        knl_StartLMSJob(0, zsk, KNL_JOB_SENDFILE, 0, nullptr, 0);
        QByteArray r = receiver.Wait(60000);
        QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
        QCOMPARE(Wire::Record::U16(r, 8), quint16(7));
        // Byte 2 of the response echoes the job's zsk.
        QCOMPARE(quint8(r.at(2)), quint8(zsk));
        QString line;
        // The simulator reports each stored file on a line that starts with FILE and ends with its
        // zsk.
        QVERIFY(sim.WaitLine(u"FILE "_s, 5000, &line));
        QVERIFY2(line.endsWith(u" zsk=%1"_s.arg(zsk)), qPrintable(line));
        QFile got(out.filePath(u"orvdisa.lfs"_s));
        QVERIFY(got.open(QIODevice::ReadOnly));
        QVERIFY(got.readAll() == bytes);
        // Every progress report must be larger than the one before; a repeat or a step back fails.
        for (int i = 1; i < receiver.Progress.size(); ++i)
            QVERIFY(receiver.Progress.at(i) > receiver.Progress.at(i - 1));

        knl_StartLMSJob(0, zsk, KNL_JOB_UPDATE, 0, kUpdateRequest.constData(), int(kUpdateRequest.size()));
        r = receiver.Wait(30000);
        QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
        // 360 at offset 8 and 120 at offset 14 mark an update response.
        QCOMPARE(Wire::Record::U16(r, 8), quint16(360));
        QCOMPARE(Wire::Record::U16(r, 14), quint16(120));
        // The simulator logs the applied update with its zsk.
        QVERIFY(sim.WaitLine(u"UPDATED zsk=%1"_s.arg(zsk), 5000));
    }

    /// A noisy line: 0.1 % of the bytes damaged and 0.1 % lost in both directions.
    /// Every transfer gets through, and what arrives is what was sent.
    /// (tools/transfer_fault_matrix.sh repeats this for several rates.)
    void noisyLine()
    {
        // A fixed seed, so a failure can be repeated with the same bytes.
        const int seed = 1;
        QTemporaryDir out;
        ZskSimProcess sim;
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, QString::number(kFastBaud), u"--speed"_s, u"1000"_s,
                           u"--corrupt"_s, u"0.001"_s, u"--drop"_s, u"0.001"_s}));
        const QByteArray bytes = RandomBytes(131118, quint32(seed));
        writeFlashFile(bytes);
        KnlReceiver receiver;
        QVERIFY(open(&receiver, sim.Pty, kFastBaud));
        knl_StartLMSJob(0, 1, KNL_JOB_SENDFILE, 0, nullptr, 0);
        // A longer wait than the clean runs, since a noisy line needs more repeats.
        QByteArray r = receiver.Wait(120000);
        QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
        QVERIFY(sim.WaitLine(u"FILE "_s, 5000));
        QFile got(out.filePath(u"orvdisa.lfs"_s));
        QVERIFY(got.open(QIODevice::ReadOnly));
        QVERIFY(got.readAll() == bytes);
        knl_StartLMSJob(0, 1, KNL_JOB_UPDATE, 0, kUpdateRequest.constData(), int(kUpdateRequest.size()));
        r = receiver.Wait(30000);
        QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
    }

    /// A block repeated under its number with other bytes is refused: the receiver
    /// never places data where they do not belong.
    void receiverRefusesChangedRepeat()
    {
        YmodemReceiver rx(100);
        rx.Start(0);
        // The second argument of Feed is a time stamp; each call uses a later one.
        rx.Feed(Wire::MakeHeaderBlock(u"f"_s, 2000), 1);
        const QByteArray data = RandomBytes(2000, 1);
        // Block 1 carries the first 1024 of the 2000 bytes.
        rx.Feed(Wire::MakeBlock(1, data.left(1024), Wire::kLongBlock), 2);
        // The same block 1 with the same bytes again is accepted as a repeat and acknowledged a
        // second time, so the output ends with two ACKs.
        rx.Feed(Wire::MakeBlock(1, data.left(1024), Wire::kLongBlock), 3); // a true repeat
        QVERIFY(rx.Active());
        QVERIFY(rx.TakeOutput().endsWith(QByteArray(2, char(Wire::kAck))));
        // Block 1 once more, now with 128 bytes: other content under a number already taken. The
        // receiver fails and cancels with two CAN bytes.
        rx.Feed(Wire::MakeBlock(1, data.left(128), Wire::kShortBlock), 4);
        QCOMPARE(rx.state(), YmodemReceiver::State::Failed);
        QVERIFY(rx.TakeOutput().contains(QByteArray(2, char(Wire::kCan))));
    }

    /// The controller takes an update with the number of the last job's as a new
    /// one after a new announcement; within a job only the same number with the
    /// same bytes is a repeat.
    void updateRepeatsWithinAJobOnly()
    {
        ControllerSim::Options options;
        options.Speed = 1e6;
        ControllerSim sim(options);
        qint64 now = 0;
        QStringList log;
        // Feeds bytes and lets 30 ms of simulated time pass in three ticks. The controller's
        // answers are dropped and only its log lines are kept.
        const auto feed = [&](const QByteArray &bytes) {
            sim.Feed(bytes, now);
            for (int i = 0; i < 3; ++i) {
                now += 10;
                sim.Tick(now);
            }
            sim.TakeOutput();
            log += sim.TakeLog();
        };
        // Builds frames for zsk 3 under a given sequence number.
        const auto frame = [](quint8 seq, Wire::FrameType type, const QByteArray &payload) {
            Wire::Frame f;
            f.Seq = seq;
            f.Zsk = 3;
            f.Type = quint8(type);
            f.Payload = payload;
            return Wire::EncodeFrame(f);
        };
        // One complete file job for zsk 3: announcement, header, a single short block, two EOTs
        // and an empty header closing the batch. The seed is the sequence number, so the two jobs
        // send different bytes.
        const auto sendFile = [&](quint8 seq) {
            const QByteArray data = RandomBytes(100, seq);
            QByteArray announce(4, '\0');
            // The first byte of the four-byte announcement carries the size, 100; the file name
            // follows.
            announce[0] = char(data.size());
            feed(frame(seq, Wire::FrameType::Announce, announce + "orvdisa.lfs"));
            feed(Wire::MakeHeaderBlock(u"orvdisa.lfs"_s, data.size()));
            feed(Wire::MakeBlock(1, data, Wire::kShortBlock));
            feed(QByteArray(1, char(Wire::kEot)));
            feed(QByteArray(1, char(Wire::kEot)));
            feed(Wire::MakeHeaderBlock({}, 0));
            QCOMPARE(sim.TakeFiles().size(), 1);
        };
        // Counts the log lines of applied updates for zsk 3.
        const auto updates = [&] { return log.filter(u"UPDATE zsk=3"_s).size(); };
        sendFile(10);
        feed(frame(11, Wire::FrameType::Update, kUpdateRequest));
        QCOMPARE(updates(), 1);
        // Same number and same bytes within the job count as a repeat and are not applied again.
        feed(frame(11, Wire::FrameType::Update, kUpdateRequest)); // its acknowledgement got lost
        QCOMPARE(updates(), 1);
        QByteArray other = kUpdateRequest;
        // Only the byte at index 8 differs, yet under the same number this counts as a new update.
        other[8] = 1;
        feed(frame(11, Wire::FrameType::Update, other)); // same number, other request
        QCOMPARE(updates(), 2);
        // The next job happens to draw the same number.
        sendFile(200);
        // After the new announcement, number 11 is a new update again, although the last job used
        // it too.
        feed(frame(11, Wire::FrameType::Update, kUpdateRequest));
        QCOMPARE(updates(), 3);
    }

    /// A controller that cannot store the file refuses the update with the system's
    /// reason and keeps its old file. The simulator runs in a mount namespace of its
    /// own with a small file system.
    void storeFailureRefusesUpdate()
    {
        const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
        // Skipped where an unprivileged private mount namespace cannot be made.
        if (unshare.isEmpty() || QProcess::execute(unshare, {u"-rm"_s, u"true"_s}) != 0)
            QSKIP("no private mount namespace here (unshare -rm)");
        QTemporaryDir out;
        ZskSimProcess sim;
        // The simulator starts inside a private mount namespace where out is covered by a 64 KiB
        // tmpfs. $0 is out.path(), the argument after the script, and exec hands over to the
        // simulator's command line.
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, QString::number(kFastBaud), u"--speed"_s, u"1000"_s},
                          {unshare, u"-rm"_s, u"sh"_s, u"-c"_s,
                           u"mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\""_s, out.path()}));
        KnlReceiver receiver;
        QVERIFY(open(&receiver, sim.Pty, kFastBaud));
        const auto sendAndUpdate = [&](const QByteArray &bytes, QByteArray *update) {
            writeFlashFile(bytes);
            knl_StartLMSJob(0, 0, KNL_JOB_SENDFILE, 0, nullptr, 0);
            const QByteArray r = receiver.Wait(30000);
            QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
            knl_StartLMSJob(0, 0, KNL_JOB_UPDATE, 0, kUpdateRequest.constData(), int(kUpdateRequest.size()));
            *update = receiver.Wait(30000);
        };
        // 40000 bytes fit the 64 KiB store on their own.
        const QByteArray old = RandomBytes(40000, 1);
        QByteArray r;
        sendAndUpdate(old, &r);
        QVERIFY2(Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
        // Old and new together do not fit: the new file cannot be stored.
        sendAndUpdate(RandomBytes(40000, 2), &r);
        QVERIFY2(Wire::Record::U16(r, 16) == Wire::StatusRefused, qPrintable(recordText(r)));
        // The text carries the system's reason for the failed write.
        QVERIFY2(Wire::Record::Text(r).contains(u"No space left on device"_s), qPrintable(recordText(r)));
        QVERIFY(sim.WaitLine(u"WRITE-FAILED"_s, 1000));
        // The failure is described by its real cause, not as an unknown error.
        QVERIFY(sim.Lines.filter(u"Unknown error"_s).isEmpty());
        // The folder as the simulator sees it: the old file, no temporary one.
        const QDir seen(u"/proc/%1/root%2"_s.arg(sim.Pid()).arg(out.path()));
        // /proc/<pid>/root shows the simulator's view of its mount namespace, where the tmpfs
        // covers out.
        QFile kept(seen.filePath(u"orvdisa.lfs"_s));
        // The content is checked only when the simulator's view can be opened from here.
        if (kept.open(QIODevice::ReadOnly)) {
            QVERIFY(kept.readAll() == old);
            // Only the old file is there: no temporary or hidden file is left from the failed
            // store.
            QCOMPARE(seen.entryList(QDir::Files | QDir::Hidden), QStringList{u"orvdisa.lfs"_s});
        }
    }

    /// The controller's side of the line goes away in the middle of the file: the
    /// job ends with a port failure that says so.
    void lineClosedMidTransfer()
    {
        ZskSimProcess sim;
        QTemporaryDir out;
        // 38400 baud keeps the transfer slow enough to be cut in the middle.
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, u"38400"_s}));
        writeFlashFile(RandomBytes(60000, 6));
        KnlReceiver receiver;
        QVERIFY(open(&receiver, sim.Pty, 38400));
        knl_StartLMSJob(0, 0, KNL_JOB_SENDFILE, 0, nullptr, 0);
        // Waits until at least 10 % has gone through before the simulator is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!receiver.Progress.isEmpty() && receiver.Progress.last() >= 10, 20000);
        sim.Stop();
        const QByteArray r = receiver.Wait(15000);
        QVERIFY(!r.isEmpty());
        // The job ends with StatusPort and the closed-line text, not with a time-out.
        QVERIFY2(Wire::Record::U16(r, 16) == Wire::StatusPort, qPrintable(recordText(r)));
        QVERIFY2(Wire::Record::Text(r).contains(u"die Leitung wurde geschlossen"_s), qPrintable(recordText(r)));
    }

    /// Failures come back as failures, each with its text, within the library's time-outs.
    void failures_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // --mute keeps the simulator silent, so the file job ends with no answer.
        QTest::newRow("dead line, file") << QStringList{u"--mute"_s} << int(KNL_JOB_SENDFILE)
                                         << int(Wire::StatusNoAnswer) << u"Keine Antwort"_s;
        // --stall-after 20000 stops the line after 20000 bytes, inside the file, so the blocks go
        // unconfirmed.
        QTest::newRow("line dies in the file") << QStringList{u"--stall-after"_s, u"20000"_s} << int(KNL_JOB_SENDFILE)
                                               << int(Wire::StatusRetries) << u"nicht bestätigt"_s;
        // 31170 lies just past the 31160 bytes of the file stage, so the file gets through and the
        // update meets a dead line.
        QTest::newRow("line dies before the update")
            // The file stage takes 31160 bytes: announcement 22, header 133, 30 blocks
            // of 1029, EOT twice, the closing header 133.
            << QStringList{u"--stall-after"_s, u"31170"_s} << int(KNL_JOB_UPDATE) << int(Wire::StatusNoAnswer)
            << u"Keine Antwort"_s;
        // --refuse makes the simulator turn the update down.
        QTest::newRow("refused update") << QStringList{u"--refuse"_s} << int(KNL_JOB_UPDATE) << int(Wire::StatusRefused)
                                        << u"abgelehnt"_s;
    }

    void failures()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, job);
        QFETCH(int, status);
        QFETCH(QString, text);
        QTemporaryDir out;
        ZskSimProcess sim;
        QVERIFY(sim.Start(QStringList{u"--dir"_s, out.path(), u"--baud"_s, QString::number(kFastBaud),
                                      u"--speed"_s, u"1000"_s}
                          + simArgs));
        // 30000 bytes make 30 blocks of 1024, the last one partly filled, which gives the
        // 31160-byte file stage counted above.
        writeFlashFile(RandomBytes(30000, 3));
        KnlReceiver receiver;
        QVERIFY(open(&receiver, sim.Pty, kFastBaud));
        knl_StartLMSJob(0, 1, KNL_JOB_SENDFILE, 0, nullptr, 0);
        QByteArray r = receiver.Wait(30000);
        QVERIFY(!r.isEmpty());
        // Update rows need the file job to succeed first.
        if (job == KNL_JOB_UPDATE) {
            QVERIFY2(Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
            knl_StartLMSJob(0, 1, KNL_JOB_UPDATE, 0, kUpdateRequest.constData(), int(kUpdateRequest.size()));
            r = receiver.Wait(30000);
            QVERIFY(!r.isEmpty());
            QCOMPARE(Wire::Record::U16(r, 8), quint16(360));
            QCOMPARE(Wire::Record::U16(r, 14), quint16(120));
        } else {
            // Send-file rows check that the failure comes as a send-file response.
            QCOMPARE(Wire::Record::U16(r, 8), quint16(7));
        }
        QVERIFY2(Wire::Record::U16(r, 16) == status, qPrintable(recordText(r)));
        QVERIFY2(Wire::Record::Text(r).contains(text), qPrintable(recordText(r)));
    }

    /// The command frames survive 1 % of their bytes damaged and 1 % lost.
    void updateFramesAtOnePercent()
    {
        int master = -1, slave = -1;
        char name[256] = {};
        // An in-process pseudo-terminal: the library opens the slave by name, and the simulated
        // line runs on the master.
        QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        // Raw mode, so the line discipline passes every byte unchanged.
        termios t {};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        SimLine::Options lineOptions;
        lineOptions.Baud = kFastBaud;
        ControllerSim::Options simOptions;
        simOptions.Speed = 1000;
        SimLine line(master, lineOptions, simOptions);
        std::atomic<bool> stop{false};
        std::atomic<int> files{0};
        std::atomic<int> updates{0};
        // The line runs on its own thread until stop is set. The first callback counts UPDATED log
        // lines; the second counts received files.
        QThread *thread = QThread::create([&] {
            line.Run(
                stop, [&](const QString &l) { updates += l.startsWith(u"UPDATED"_s) ? 1 : 0; },
                [&](const ControllerSim::Received &) {
                    ++files;
                    return QString();
                },
                nullptr);
        });
        thread->start();
        writeFlashFile(RandomBytes(5000, 9));
        KnlReceiver receiver;
        QVERIFY(open(&receiver, QString::fromLocal8Bit(name), kFastBaud));
        knl_StartLMSJob(0, 4, KNL_JOB_SENDFILE, 0, nullptr, 0);
        QByteArray r = receiver.Wait(30000);
        QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
        // Exactly one file gets through before faults are switched on.
        QCOMPARE(files.load(), 1);
        // From here on, 1 % of the bytes are damaged and 1 % are lost.
        line.Corrupt = 0.01;
        line.Drop = 0.01;
        constexpr int kJobs = 10;
        for (int i = 0; i < kJobs; ++i) {
            knl_StartLMSJob(0, 4, KNL_JOB_UPDATE, 0, kUpdateRequest.constData(), int(kUpdateRequest.size()));
            r = receiver.Wait(30000);
            QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
        }
        // The library is closed first; then the line thread is stopped and joined before the
        // pseudo-terminal's ends are closed.
        knl_CloseKernel();
        stop = true;
        thread->wait();
        delete thread;
        // Each of the ten update jobs was applied exactly once: none was lost, and no repeat was
        // applied twice.
        QCOMPARE(updates.load(), kJobs);
        ::close(slave);
        ::close(master);
    }

    /// Closing the library in the middle of a block ends its thread and closes the
    /// port within a second.
    void closeMidTransfer()
    {
        ZskSimProcess sim;
        QTemporaryDir out;
        // At 9600 baud, a 20000-byte file lasts long enough to close the library in mid-block.
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, u"9600"_s}));
        writeFlashFile(RandomBytes(20000, 4));
        KnlReceiver receiver;
        QVERIFY(open(&receiver, sim.Pty, 9600));
        // The library holds the port open from the moment it is opened.
        QVERIFY(HoldsOpen(sim.Pty));
        // Exactly one library thread runs once the port is open.
        QTRY_COMPARE_WITH_TIMEOUT(ThreadsNamed(u"kerneldll"_s), 1, 500);
        knl_StartLMSJob(0, 0, KNL_JOB_SENDFILE, 0, nullptr, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!receiver.Progress.isEmpty() && receiver.Progress.last() >= 5, 20000);
        QTest::qWait(300); // inside the next block
        QElapsedTimer t;
        t.start();
        knl_CloseKernel();
        const qint64 ms = t.elapsed();
        // The close itself, including ending the thread, must take under a second.
        QVERIFY2(ms < 1000, qPrintable(u"%1 ms"_s.arg(ms)));
        // The thread has ended its work; the system may need a moment to remove it.
        QTRY_COMPARE_WITH_TIMEOUT(ThreadsNamed(u"kerneldll"_s), 0, 500);
        // The port is released once the library is closed.
        QVERIFY(!HoldsOpen(sim.Pty));
        // No end is reported for a job given up by closing.
        QTest::qWait(100);
        QCOMPARE(receiver.Responses.size(), 0);
    }

    /// A second job while one runs is refused at once, with its own response.
    void busyAndBadJobs()
    {
        ZskSimProcess sim;
        QTemporaryDir out;
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, u"9600"_s}));
        writeFlashFile(RandomBytes(20000, 5));
        KnlReceiver receiver;
        QVERIFY(open(&receiver, sim.Pty, 9600));
        knl_StartLMSJob(0, 0, KNL_JOB_SENDFILE, 0, nullptr, 0);
        // Started while the send-file job still runs, the update is answered at once with
        // StatusBusy under the update's code 360.
        knl_StartLMSJob(0, 0, KNL_JOB_UPDATE, 0, kUpdateRequest.constData(), 9);
        QByteArray r = receiver.Wait(5000);
        QCOMPARE(Wire::Record::U16(r, 16), quint16(Wire::StatusBusy));
        QCOMPARE(Wire::Record::U16(r, 8), quint16(360));
        // zsk 9 gives StatusBadJob, not StatusBusy, although the first job is still running at
        // 9600 baud, so this check comes first.
        knl_StartLMSJob(0, 9, KNL_JOB_UPDATE, 0, kUpdateRequest.constData(), 9);
        r = receiver.Wait(5000);
        QCOMPARE(Wire::Record::U16(r, 16), quint16(Wire::StatusBadJob));
        knl_CloseKernel();
    }

    /// The Telnet side of an RFC 2217 line: the server's option requests are
    /// answered once (accepted: binary, suppress-go-ahead, COM-PORT; anything else
    /// refused), the port is set when the server takes COM-PORT, and the server's
    /// commands never reach the data, however the bytes are cut.
    void telnetNegotiation()
    {
        using T = TelnetCodec;
        // Builds a three-byte Telnet command: IAC, verb, option.
        const auto cmd = [](quint8 verb, quint8 option) {
            const char bytes[] = {char(T::kIac), char(verb), char(option)};
            return QByteArray(bytes, 3);
        };
        TelnetCodec codec(115200);
        // The client's opening offers COM-PORT, binary and suppress-go-ahead, and asks the server
        // for binary and suppress-go-ahead.
        const QByteArray start = codec.Start();
        QCOMPARE(start, cmd(T::kWill, T::kComPort) + cmd(T::kWill, T::kBinary) + cmd(T::kWill, T::kSuppressGoAhead)
                            + cmd(T::kDo, T::kBinary) + cmd(T::kDo, T::kSuppressGoAhead));
        // The server (as ser2net does) agrees, offers echo, and sends data between.
        const QByteArray server = cmd(T::kWill, T::kSuppressGoAhead) + cmd(T::kWill, 1 /* echo */) + "ab"
            + cmd(T::kDo, T::kBinary) + cmd(T::kWill, T::kBinary) + QByteArray("\xFF\xFF\r\x00", 4)
            + cmd(T::kDo, 24 /* terminal type */) + cmd(T::kDo, T::kComPort)
            + QByteArray::fromHex("fffa2c650001c200fff0") // the speed it set: 115200
            + QByteArray::fromHex("fffa2c6b30fff0")       // a modem state notice
            + QByteArray::fromHex("fff1") + "c";           // NOP
        // The same server bytes are fed whole and in pieces of 1, 2 and 5, so commands split
        // across calls must still be recognised.
        for (qsizetype step : {server.size(), qsizetype(1), qsizetype(2), qsizetype(5)}) {
            TelnetCodec c(115200);
            c.Start();
            QByteArray data, reply;
            for (qsizetype i = 0; i < server.size(); i += step)
                c.Feed(server.constData() + i, std::min(step, server.size() - i), &data, &reply);
            // Only ab, the doubled IAC as one 0xFF, CR NUL and c reach the data. CR NUL stays as
            // it is because binary was agreed by then.
            QCOMPARE(data, QByteArray("ab\xFF\r\x00" "c", 6));
            // Echo and terminal type are each refused once. The remaining replies are the COM-PORT
            // settings, sent after the server took COM-PORT.
            QCOMPARE(reply, cmd(T::kDont, 1) + cmd(T::kWont, 24)
                                + QByteArray::fromHex("fffa2c010001c200fff0" "fffa2c0208fff0" "fffa2c0301fff0"
                                                      "fffa2c0401fff0" "fffa2c0501fff0"));
            QVERIFY(c.ComPortAccepted());
            // The speed the server reported back matches the requested 115200.
            QCOMPARE(c.ConfirmedBaud(), 115200);
            // Requests that change nothing are not answered again.
            reply.clear();
            // Repeats of requests already agreed get no answer, so the two sides cannot fall into
            // a negotiation loop.
            const QByteArray again = cmd(T::kDo, T::kComPort) + cmd(T::kWill, T::kBinary);
            c.Feed(again.constData(), again.size(), &data, &reply);
            QCOMPARE(reply, QByteArray());
        }
    }

    void telnetData_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("wire");
        // Each 0xFF in the data is doubled on the wire.
        QTest::newRow("0xFF doubled") << true << QByteArray("\xFF\x01\xFF\xFF") << QByteArray("\xFF\xFF\x01\xFF\xFF\xFF\xFF");
        // In binary mode a CR goes unchanged, also when a NUL follows it.
        QTest::newRow("binary CR") << true << QByteArray("\r\x00\r", 3) << QByteArray("\r\x00\r", 3);
        // Before the server agreed to binary, a CR goes as CR NUL (and comes back as CR).
        QTest::newRow("text CR") << false << QByteArray("\r\n\r", 3) << QByteArray("\r\x00\n\r\x00", 5);
    }

    void telnetData()
    {
        QFETCH(bool, binary);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, wire);
        TelnetCodec client(9600);
        // A second codec stands in for the server, so the wire bytes can be decoded again.
        TelnetCodec server(9600); // the same rules both ways
        QByteArray reply, data;
        client.Start();
        server.Start();
        // Both sides get the same agreement bytes for binary; the reply and data they produce here
        // are not checked.
        if (binary) {
            const QByteArray yes = QByteArray::fromHex("fffd00fffb00");
            client.Feed(yes.constData(), yes.size(), &data, &reply);
            server.Feed(yes.constData(), yes.size(), &data, &reply);
        }
        QCOMPARE(client.Escape(sent), wire);
        data.clear();
        // Decoding on the server side must give back exactly what was sent.
        server.Feed(wire.constData(), wire.size(), &data, &reply);
        QCOMPARE(data, sent);
    }

    void telnetRefusals()
    {
        TelnetCodec codec(115200);
        codec.Start();
        QByteArray data, reply;
        // An endless subnegotiation is cut, and what follows it is data again.
        const QByteArray longSub = QByteArray::fromHex("fffa2c65") + QByteArray(10000, 'x') + QByteArray::fromHex("fff0") + "d";
        // The 10000-byte subnegotiation is dropped; only d, after its end, comes out as data.
        codec.Feed(longSub.constData(), longSub.size(), &data, &reply);
        QCOMPARE(data, QByteArray("d"));
        // The speed inside the cut subnegotiation is not taken, so no speed is confirmed (-1).
        QCOMPARE(codec.ConfirmedBaud(), -1);
        // A server without the COM-PORT option.
        const QByteArray dont = QByteArray::fromHex("fffe2c");
        codec.Feed(dont.constData(), dont.size(), &data, &reply);
        QVERIFY(codec.ComPortRefused());
        QVERIFY(!codec.ComPortAccepted());
        // A refusal of COM-PORT needs no reply.
        QCOMPARE(reply, QByteArray());
    }

    /// A device server that does not go along with the negotiation: the open fails
    /// with a text naming the line, within the negotiation's time.
    void rfc2217Refusals_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("hangUp");
        QTest::addColumn<QString>("message");
        // The server refuses COM-PORT.
        QTest::newRow("no COM-PORT option") << QByteArray::fromHex("fffe2cfffd00") << false
                                            << u"nimmt die COM-PORT-Option (RFC 2217) nicht an"_s;
        // The server takes COM-PORT but reports a speed other than the one asked for.
        QTest::newRow("another speed") << QByteArray::fromHex("fffd2cfffa2c6500009600fff0") << false
                                       << u"stellt 38400 statt 115200 Baud ein"_s;
        // The server reads the offers but never answers.
        QTest::newRow("silent") << QByteArray() << false << u"keine Antwort auf die Telnet-Aushandlung"_s;
        // The server closes the connection right after reading.
        QTest::newRow("hangs up") << QByteArray() << true << u"die Verbindung wurde geschlossen"_s;
    }

    void rfc2217Refusals()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, hangUp);
        QFETCH(QString, message);
        // A listening socket on the loopback address. The port is 0, so the system picks one, and
        // getsockname reads the chosen port back into a.
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        QVERIFY(::bind(server, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(server, 1) == 0
                && ::getsockname(server, reinterpret_cast<sockaddr *>(&a), &size) == 0);
        // The peer accepts one client, reads its opening offers and sends the row's answer. It
        // then either holds the connection past the negotiation time or hangs up at once.
        std::unique_ptr<QThread> peer(QThread::create([&] {
            const int client = ::accept(server, nullptr, nullptr);
            char request[256];
            (void)!::read(client, request, sizeof request); // the client's offers
            if (!answer.isEmpty())
                (void)!::write(client, answer.constData(), size_t(answer.size()));
            // Holding the connection 1 s longer than kNegotiateMs makes the library's own time-out
            // the reason a silent server fails.
            if (!hangUp)
                QThread::msleep(LineDevice::kNegotiateMs + 1000);
            ::close(client);
        }));
        peer->start();
        const QString url = u"rfc2217://127.0.0.1:%1"_s.arg(ntohs(a.sin_port));
        KnlReceiver receiver;
        QVERIFY(!open(&receiver, url, 115200));
        char why[512];
        knl_GetLastError(why, sizeof why);
        // The error begins with the address given and names the reason.
        QVERIFY2(QString::fromUtf8(why).contains(message) && QString::fromUtf8(why).startsWith(url), why);
        // Joined before the listening socket is closed, since the thread still uses it.
        peer->wait();
        ::close(server);
    }

    void networkAddresses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("error");
        using K = NetworkAddress::Kind;
        // A plain device path is no network address and gives no error.
        QTest::newRow("device") << u"/dev/ttyUSB0"_s << int(K::None) << QString() << 0 << false;
        // Spaces around the name are trimmed.
        QTest::newRow("raw") << u" tcp://10.1.2.3:4001 "_s << int(K::RawTcp) << u"10.1.2.3"_s << 4001 << false;
        // The scheme is matched without regard to case, and a host name is kept as written.
        QTest::newRow("telnet, name") << u"RFC2217://ds-7.example:2001"_s << int(K::Rfc2217) << u"ds-7.example"_s
                                      << 2001 << false;
        // The brackets of an IPv6 literal are removed from the host.
        QTest::newRow("IPv6") << u"tcp://[::1]:7000"_s << int(K::RawTcp) << u"::1"_s << 7000 << false;
        // A missing port, port 0, a port above 65535, a missing host or a path after the port each
        // give an error.
        QTest::newRow("no port") << u"tcp://10.1.2.3"_s << int(K::RawTcp) << QString() << 0 << true;
        QTest::newRow("port 0") << u"tcp://10.1.2.3:0"_s << int(K::RawTcp) << QString() << 0 << true;
        QTest::newRow("port too big") << u"tcp://10.1.2.3:70000"_s << int(K::RawTcp) << QString() << 0 << true;
        QTest::newRow("no host") << u"rfc2217://:4000"_s << int(K::Rfc2217) << QString() << 0 << true;
        QTest::newRow("path") << u"tcp://h:4000/x"_s << int(K::RawTcp) << QString() << 0 << true;
    }

    void networkAddresses()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, error);
        const NetworkAddress a = NetworkAddress::Parse(name);
        QCOMPARE(int(a.Type), kind);
        // Host and port are checked only for valid addresses.
        QCOMPARE(!a.Error.isEmpty(), error);
        if (!error) {
            QCOMPARE(a.Host, host);
            QCOMPARE(int(a.Port), port);
        }
    }

    /// Both jobs over raw TCP to the simulator's own port, twice; the simulator
    /// takes the next client once the first has gone (here one that holds the line
    /// for a moment before the library comes).
    void rawTcpFlow()
    {
        QTemporaryDir out;
        ZskSimProcess sim;
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, QString::number(kFastBaud), u"--speed"_s, u"1000"_s,
                           u"--listen"_s, u"127.0.0.1:0"_s}));
        // A first client that takes the simulator's line before the library connects.
        const int first = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Listen holds host:port as the simulator reports it; the port is the part after the last
        // colon.
        a.sin_port = htons(quint16(sim.Listen.section(u':', -1).toUInt()));
        QVERIFY(::connect(first, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0);
        QVERIFY(sim.WaitLine(u"CONNECT"_s, 5000));
        for (int round = 0; round < 2; ++round) {
            const QByteArray bytes = RandomBytes(40000, quint32(20 + round));
            writeFlashFile(bytes);
            KnlReceiver receiver;
            QVERIFY(open(&receiver, u"tcp://"_s + sim.Listen, kFastBaud));
            knl_StartLMSJob(0, 6, KNL_JOB_SENDFILE, 0, nullptr, 0);
            // In the first round the library waits while the first client holds the line. After
            // 1.5 s only that one connection is logged, and closing it lets the library in.
            if (round == 0) {
                QTest::qWait(1500);
                QCOMPARE(sim.Lines.filter(u"CONNECT"_s).size(), 1);
                ::close(first);
            }
            QByteArray r = receiver.Wait(30000);
            QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
            const auto received = [&] {
                QFile got(out.filePath(u"orvdisa.lfs"_s));
                return got.open(QIODevice::ReadOnly) && got.readAll() == bytes;
            };
            QTRY_VERIFY_WITH_TIMEOUT(received(), 5000);
            knl_StartLMSJob(0, 6, KNL_JOB_UPDATE, 0, kUpdateRequest.constData(), int(kUpdateRequest.size()));
            r = receiver.Wait(30000);
            QVERIFY2(!r.isEmpty() && Wire::Record::U16(r, 16) == 0, qPrintable(recordText(r)));
            // After the close, the first round expects two DISCONNECT lines (the first client and
            // the library); the second round expects one.
            knl_CloseKernel();
            // The simulator's lines are read while it is waited for.
            QTRY_VERIFY_WITH_TIMEOUT(!sim.WaitLine(u"-"_s, 10)
                                         && sim.Lines.filter(u"DISCONNECT"_s).size() == (round == 0 ? 2 : 1),
                                     5000);
            // CONNECT and DISCONNECT must alternate, starting with CONNECT, since the simulator
            // serves one client at a time.
            const QStringList order = sim.Lines.filter(QRegularExpression(u"^(DIS)?CONNECT"_s));
            QCOMPARE(order.size(), round == 0 ? 4 : 2);
            for (int i = 0; i < order.size(); ++i)
                QCOMPARE(order.at(i).section(u' ', 0, 0), i % 2 ? u"DISCONNECT"_s : u"CONNECT"_s);
            // Cleared so the next round counts only its own lines.
            sim.Lines.clear();
        }
    }

    void versionText()
    {
        char buffer[255];
        // Filled with spaces everywhere, so a missing terminator would show up as trailing spaces
        // in the string read back.
        std::fill(std::begin(buffer), std::end(buffer), ' ');
        knl_GetKernelVersion(buffer, 255);
        QVERIFY(QByteArray(buffer).startsWith("kerneldll "));
        char tiny[5];
        knl_GetKernelVersion(tiny, 5);
        // A five-byte buffer gets four characters and the terminator.
        QCOMPARE(QByteArray(tiny), QByteArray("kern"));
    }
};

QTEST_GUILESS_MAIN(TestTransfer)
#include "test_transfer.moc"
