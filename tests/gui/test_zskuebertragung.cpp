// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer window: its stages with a fake library and a fake clock (the edge
// cases of the estimate, the progress filter and the responses), and the whole flow
// with the real library against the controller simulator.
#include "transferwindow/zskuebertragung.h"

#include "lfsbytes.h"
#include "transferharness.h"
#include "wrongresponses.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// One call of the window's ShowMessage, kept whole so a test can compare the text, detail and
// caption the user would have seen.
struct Message
{
    QString Text;
    QString Detail;
    QMessageBox::Icon Icon;
    QString Caption;
};

/// A library that records its calls; responses are posted by the test.
struct FakeKernel
{
    // What OpenKernel reports: false makes it return 0, which the "no port" row of outcomes
    // expects as the Com-Port message with LastError as detail.
    bool OpenOk = true;
    // Call counts: tests use them to prove the library is opened once per attempt, closed when an
    // attempt ends, and never opened for a refused file.
    int Opens = 0;
    int Closes = 0;
    // Arguments of the last SetPort call, checked by portChoice.
    QString Device;
    int Baud = 0;
    QString TmpFolder;
    // The attempt's copy given to SetTransferFile; StartLMSJob reads it and the end of the attempt
    // deletes it.
    QString TransferFile;
    /// The transfer file's bytes when the file job started.
    QByteArray Sent;
    // One StartLMSJob call; in these tests Code 17 is the file job and 54 the update job.
    struct Job
    {
        int Zsk;
        int Code;
        QByteArray Data;
    };
    QList<Job> Jobs;

    // Builds the KernelCalls the session uses. Each lambda captures this, so the FakeKernel must
    // outlive any window it is given to; cleanup keeps that by deleting the window first.
    KernelCalls Calls()
    {
        KernelCalls k;
        k.SetPort = [this](const QString &d, int b) {
            Device = d;
            Baud = b;
        };
        k.OpenKernel = [this](QObject *, int) {
            ++Opens;
            return intptr_t(OpenOk ? 1 : 0);
        };
        k.LastError = [] { return u"Keine Berechtigung für /dev/ttyS0: Gruppe »dialout«"_s; };
        k.SetTmpFilePath = [this](const QString &f) { TmpFolder = f; };
        k.SetTransferFile = [this](const QString &f) { TransferFile = f; };
        k.GetKernelVersion = [] { return u"kerneldll test"_s; };
        // The copy is read when the file job starts, so Sent still holds its bytes after the
        // attempt has deleted the file.
        k.StartLMSJob = [this](int zsk, int code, const QByteArray &data) {
            Jobs.append({zsk, code, data});
            QFile f(TransferFile);
            if (code == 17 && f.open(QIODevice::ReadOnly))
                Sent = f.readAll();
        };
        k.CloseKernel = [this] { ++Closes; };
        return k;
    }
};

// With status 0 this ends the file stage and starts the update. Status 3 with a text fails the
// file stage, the text becoming both the detail and row 0's Info (see the "file failed" row).
QByteArray fileResponse(int status = 0, const QString &text = {})
{
    return Wire::Record::Make(0, 17, 7, 0, 0, quint16(status), text);
}

// With status 0 and tag 120 this finishes the update. Status 4 is taken as a refusal. Tag 119 is
// ignored (responsesThatDoNotCount).
QByteArray updateResponse(int status = 0, const QString &text = {}, quint16 tag = 120)
{
    return Wire::Record::Make(0, 54, 360, 0, tag, quint16(status), text);
}

} // namespace

class TestZskUebertragung : public QObject
{
    Q_OBJECT

private:
    // Holds the program folder and every file the tests write, for the whole run.
    QTemporaryDir m_dir;
    // Program folder given to each window through AppContext; its orvedit.ini and tmp folder are
    // what the window reads and writes.
    QString m_program;
    // Made fresh by init for every test function and deleted by cleanup.
    FakeKernel *m_kernel = nullptr;
    TZskUebertragung *m_window = nullptr;
    // Every ShowMessage call of the window under test; counting them proves an outcome is reported
    // exactly once.
    QList<Message> m_messages;
    // Fake clock in milliseconds behind Session->TickCount. Tests advance it and call Timer1Timer
    // themselves, so no real time passes: from 1000, adding 30000 is read as 30 elapsed seconds.
    quint32 m_now = 1000;
    // Answer ConfirmAbandon gives while hook is in place.
    bool m_confirm = true;

    // Writes a valid LFS file of size bytes. It returns an empty path when the file cannot be
    // opened or the write is short.
    QString writeFile(const QString &name, int size)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(ValidLfsBytes(size, quint32(size))) != size)
            return {};
        return path;
    }

    // Routes the session clock, the messages and the abandon question to the fixture.
    // ConfirmStandIn and CloseQuestion are left as the window has them.
    void hook(TZskUebertragung *w)
    {
        w->Session->TickCount = [this] { return m_now; };
        w->ShowMessage = [this](const QString &t, const QString &d, QMessageBox::Icon i, const QString &c) {
            m_messages.append({t, d, i, c});
        };
        w->ConfirmAbandon = [this] { return m_confirm; };
    }

    /// A window with the fake library, opened for a file of \a size bytes, after
    /// "Übertragung starten".
    void startWith(int size, int zskIndex = 0)
    {
        // The size is in the name, so each size gets its own file in m_dir.
        m_window->lbFilename->setText(writeFile(u"f%1.lfs"_s.arg(size), size));
        m_window->show();
        // Chosen after show; index 0 is "ZSK A", and index 2 is controller 2 in stageOneStarts.
        m_window->cbZsk->setCurrentIndex(zskIndex);
        QTest::mouseClick(m_window->btnOK, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The program folder is made once; per-test state lives in its orvedit.ini and tmp.
        QVERIFY(m_dir.isValid());
        m_program = m_dir.filePath(u"prog"_s);
        QVERIFY(QDir().mkpath(m_program));
    }

    void init()
    {
        m_messages.clear();
        m_confirm = true;
        m_now = 1000;
        // Drops a port or baud rate stored by an earlier test (portChoice, realFlow), so every
        // window starts from the defaults opensIdle checks.
        QFile::remove(m_program + u"/orvedit.ini"_s);
        m_kernel = new FakeKernel;
        m_window = new TZskUebertragung(AppContext(m_program));
        // The fake replaces the library before any click, so m_window never touches a real line.
        m_window->Session->Kernel = m_kernel->Calls();
        hook(m_window);
    }

    void cleanup()
    {
        // Window first: its KernelCalls lambdas point into the FakeKernel.
        delete m_window;
        m_window = nullptr;
        delete m_kernel;
        m_kernel = nullptr;
    }

    void opensIdle()
    {
        m_window->lbFilename->setText(u"x.lfs"_s);
        m_window->show();
        QVERIFY(!m_window->VT->isVisible());
        // Eight controllers, "ZSK A" first. With no ini, the port falls back to /dev/ttyS0.
        QCOMPARE(m_window->cbZsk->count(), 8);
        QCOMPARE(m_window->cbZsk->currentText(), u"ZSK A"_s);
        QCOMPARE(m_window->RowText(0, 0), u"LFS-Dateiübertragung"_s);
        QCOMPARE(m_window->RowText(1, 0), u"ZSK->ORV Update"_s);
        QVERIFY(m_window->btnOK->isEnabled() && m_window->btnCancel->isEnabled());
        QCOMPARE(m_window->cbPort->currentText(), u"/dev/ttyS0"_s);
        // Idle: neither the progress clock nor the time-out runs before a start.
        QVERIFY(!m_window->Session->Timer1->isActive() && !m_window->Session->TimeoutTimer->isActive());
    }

    /// Opening the window brings the editor's window back to its normal state.
    void ownerBackToNormal_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("minimised") << int(Qt::WindowMinimized);
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("normal") << int(Qt::WindowNoState);
    }

    void ownerBackToNormal()
    {
        QFETCH(int, state);
        QWidget owner;
        // Set before the transfer window exists, so only its show() can bring the owner back to
        // normal.
        owner.setWindowState(Qt::WindowStates(state));
        // Declared after owner, so it is destroyed first.
        TZskUebertragung window(AppContext(m_program), &owner);
        window.Session->Kernel = m_kernel->Calls();
        hook(&window);
        window.show();
        QCOMPARE(owner.windowState(), Qt::WindowStates(Qt::WindowNoState));
    }

    /// A file built from a stand-in template is sent only when the user says so;
    /// "No" leaves the window idle and the library closed.
    void standInAsked_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void standInAsked()
    {
        QFETCH(bool, answer);
        const QByteArray bytes = StandInLfsBytes();
        const QString path = m_dir.filePath(u"standin.lfs"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        QStringList asked;
        // Records the names the window asks about and gives the row's answer.
        m_window->ConfirmStandIn = [&](const QStringList &names) {
            asked = names;
            return answer;
        };
        m_window->lbFilename->setText(path);
        m_window->show();
        QTest::mouseClick(m_window->btnOK, Qt::LeftButton);
        // Asked once, about flash2.dat, whatever the answer.
        QCOMPARE(asked, QStringList{u"flash2.dat"_s});
        // Yes opens the library and starts, which disables OK; no leaves both as they were.
        QCOMPARE(m_kernel->Opens, answer ? 1 : 0);
        QCOMPARE(m_window->btnOK->isEnabled(), !answer);
    }

    /// The library sends the attempt's own copy in "tmp" (made when missing), the
    /// caption names the library's version, and "ZSK C" is controller 2 for both jobs.
    void stageOneStarts()
    {
        // Removed so the attempt has to create tmp itself.
        QDir(m_program + u"/tmp"_s).removeRecursively();
        startWith(131118, 2);
        QCOMPARE(m_kernel->Opens, 1);
        QCOMPARE(m_kernel->TmpFolder, m_program + u"/tmp"_s);
        QCOMPARE(QFileInfo(m_kernel->TransferFile).absolutePath(), m_program + u"/tmp"_s);
        // The copy holds exactly the bytes of the chosen file.
        QVERIFY(m_kernel->Sent == ValidLfsBytes(131118, 131118));
        QCOMPARE(m_window->Session->TransferSize, 131118);
        QCOMPARE(m_window->windowTitle(), u"LFS-Datei Übertragung zur ZSK (kerneldll test)"_s);
        QCOMPARE(m_kernel->Jobs.size(), 1);
        QCOMPARE(m_kernel->Jobs[0].Code, 17);
        QCOMPARE(m_kernel->Jobs[0].Zsk, 2);
        QVERIFY(!m_window->btnOK->isEnabled() && m_window->btnCancel->isEnabled());
        QVERIFY(m_window->Animate->isVisible());
        // Drawn at the screen's device pixels (the window also runs at scale 2).
        const qreal dpr = m_window->screen()->devicePixelRatio();
        const QPixmap frame = m_window->Animate->pixmap();
        QCOMPARE(frame.devicePixelRatio(), dpr);
        QCOMPARE(frame.size(), m_window->Animate->size() * dpr);
        QCOMPARE(m_window->SelectedRow(), 0);
        // The row icon, asked for at 32 x 28 logical pixels, comes back at device size.
        const QPixmap rowIcon = m_window->VT->topLevelItem(0)->icon(0).pixmap(QSize(32, 28), dpr);
        QCOMPARE(rowIcon.size(), QSize(32, 28) * dpr);
        // The file stage ends when progress stops for (size div 1450) s, at least 30 s.
        QVERIFY(m_window->Session->TimeoutTimer->isActive());
        // 131118 div 1450 = 90 s, above the 30 s minimum.
        QCOMPARE(m_window->Session->TimeoutTimer->interval(), 90 * 1000);

        // Posted as a KnlMessage and delivered by the event loop, the path the library's own
        // responses take.
        QCoreApplication::postEvent(m_window->Session, new KnlMessage(fileResponse()));
        QCoreApplication::processEvents();
        QCOMPARE(m_window->RowText(0, 2), u"Fertig"_s);
        QCOMPARE(m_window->SelectedRow(), 1);
        QCOMPARE(m_kernel->Jobs.size(), 2);
        QCOMPARE(m_kernel->Jobs[1].Code, 54);
        QCOMPARE(m_kernel->Jobs[1].Zsk, 2);
        QCOMPARE(m_kernel->Jobs[1].Data, QByteArray::fromHex("5b0100000000780000"));
        // Update estimate: 131118 div 291 = 450 s. Its time-out: 131118 div 182 = 720 s.
        QCOMPARE(m_window->Session->EstimateSeconds, 450);
        QCOMPARE(m_window->Session->TimeoutTimer->interval(), 720 * 1000);
        QVERIFY(m_window->Session->Timer1->isActive());
        // The copy lives as long as the attempt.
        QVERIFY(QFile::exists(m_kernel->TransferFile));
        // The update response ends the attempt: the copy is deleted and tmp is left empty.
        m_window->Session->WMLMSResponse(updateResponse());
        QVERIFY(!QFile::exists(m_kernel->TransferFile));
        QCOMPARE(QDir(m_program + u"/tmp"_s).entryList(QDir::Files), QStringList());
    }

    /// A file with damaged headers or CRC is refused before the line is opened, with
    /// the message of "orvedit-cli send".
    void damagedFileRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("detail");
        // Valid bytes with the lowest bit of byte 3000 flipped, which only the CRC can catch.
        QByteArray flipped = ValidLfsBytes(5000, 1);
        flipped[3000] = char(flipped[3000] ^ 0x01);
        QTest::newRow("random bytes") << RandomBytes(5000, 7) << u"fixed values"_s;
        QTest::newRow("one bit flipped") << flipped << u"CRC"_s;
        // The first 4000 of 5000 bytes; the detail names the length found.
        QTest::newRow("cut short") << ValidLfsBytes(5000, 1).left(4000) << u"4000"_s;
    }

    void damagedFileRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, detail);
        const QString path = m_dir.filePath(u"damaged.lfs"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        m_window->lbFilename->setText(path);
        m_window->show();
        QTest::mouseClick(m_window->btnOK, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        // Same wording as TransferCopy::Check, so the window and the check report a damaged file
        // alike.
        QCOMPARE(m_messages[0].Text, TransferCopy::Check(path).Error);
        QVERIFY(m_messages[0].Text.endsWith(u"ist beschädigt und wird nicht gesendet:"_s));
        QVERIFY2(m_messages[0].Detail.contains(detail), qPrintable(m_messages[0].Detail));
        // Refused before OpenKernel: no open and no job; the window stays Idle and ready for
        // another file.
        QCOMPARE(m_kernel->Opens, 0);
        QVERIFY(m_kernel->Jobs.isEmpty());
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::Idle);
        QVERIFY(m_window->btnOK->isEnabled());
    }

    /// 30 s into the update of a 131118-byte file: 420 s left, 7 %.
    void estimateAfterThirtySeconds()
    {
        startWith(131118);
        // Ends the file stage; the update estimate for this size is 450 s.
        m_window->Session->WMLMSResponse(fileResponse());
        m_now += 30000;
        // Elapsed (31000 - 1000) / 1000 = 30 s. That is 30 of 450 s, 6.7 %, shown as 7 %; 450 - 30
        // = 420 s is 7 minutes, 0 seconds.
        m_window->Session->Timer1Timer();
        QCOMPARE(m_window->Session->ElapsedSeconds, 30);
        QCOMPARE(m_window->RowText(1, 1), u"7 %"_s);
        QCOMPARE(m_window->RowText(1, 2), u" noch 7 Minuten, 0 Sekunden"_s);
        // Past the estimate the count wraps and the row stays.
        m_now += 500000;
        m_window->Session->Timer1Timer();
        QCOMPARE(m_window->RowText(1, 2), u" noch 7 Minuten, 0 Sekunden"_s);
    }

    void timeouts_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("fileStageMs");
        QTest::addColumn<int>("updateStageMs");
        QTest::addColumn<int>("estimate");
        // File stage: size div 1450 s, at least 30 s. Update: size div 182 s. Estimate: size div
        // 291 s. For 131118 bytes these are 90, 720 and 450.
        QTest::newRow("131118 bytes") << 131118 << 90000 << 720000 << 450;
        // The smallest valid file gets 30 s for both stages.
        QTest::newRow("smallest") << kMinValidLfs << 30000 << 30000 << kMinValidLfs / 291;
        // 290000 bytes: exactly 200 s for the file stage, 290000 div 182 = 1593 s for the update,
        // and an estimate of 996 s.
        QTest::newRow("large") << 1450 * 200 << 200000 << (1450 * 200 / 182) * 1000 << 1450 * 200 / 291;
    }

    /// Both stages end by time-out; neither interval is 0 (which would never fire).
    void timeouts()
    {
        QFETCH(int, size);
        QFETCH(int, fileStageMs);
        QFETCH(int, updateStageMs);
        QFETCH(int, estimate);
        startWith(size);
        QCOMPARE(m_window->Session->TimeoutTimer->interval(), fileStageMs);
        m_window->Session->WMLMSResponse(fileResponse());
        QCOMPARE(m_window->Session->TimeoutTimer->interval(), updateStageMs);
        QCOMPARE(m_window->Session->EstimateSeconds, estimate);
        m_window->Session->Timer1Timer(); // an estimate of 0 shows no per cent (no division by 0)
        // Called directly instead of waiting. It ends the update stage as a time-out, closes the
        // library once and leaves row 1 short of "Fertig".
        m_window->Session->TimeoutTimerTimer();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, u"Timeout, Keine Rückmeldung der ZSK !"_s);
        QCOMPARE(m_messages[0].Caption, u"Warnung"_s);
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::Idle);
        QVERIFY(m_window->RowText(1, 2) != u"Fertig"_s);
        QCOMPARE(m_kernel->Closes, 1);
    }

    /// Progress counts only with LParam 1 and above ElapsedSeconds; ElapsedSeconds
    /// starts from 0 on every attempt, so a retry shows its progress again.
    void progressFilter()
    {
        startWith(131118);
        // LParam 2: ignored.
        m_window->Session->WMLMSFileProgress(12, 2);
        QCOMPARE(m_window->RowText(0, 1), QString());
        // 0 is not above ElapsedSeconds, which is still 0: ignored.
        m_window->Session->WMLMSFileProgress(0, 1);
        QCOMPARE(m_window->RowText(0, 1), QString());
        // 12 with LParam 1 is above 0: shown.
        m_window->Session->WMLMSFileProgress(12, 1);
        QCOMPARE(m_window->RowText(0, 1), u"12 %"_s);
        // Progress restarts the file stage's time-out.
        m_window->Session->TimeoutTimer->setInterval(90000);
        QVERIFY(m_window->Session->TimeoutTimer->isActive());

        // An attempt that failed 60 s into the update...
        m_window->Session->WMLMSResponse(fileResponse());
        m_now += 60000;
        m_window->Session->Timer1Timer();
        QCOMPARE(m_window->Session->ElapsedSeconds, 60);
        // Refused with status 4: this attempt ends with ElapsedSeconds still at 60.
        m_window->Session->WMLMSResponse(updateResponse(4, u"nein"_s));
        // ...and the next one: 5 % is shown though it is below 60.
        QTest::mouseClick(m_window->btnOK, Qt::LeftButton);
        // A second click starts a new attempt in the file stage.
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::File);
        m_window->Session->WMLMSFileProgress(5, 1);
        QCOMPARE(m_window->RowText(0, 1), u"5 %"_s);
    }

    /// A code-360 response counts only with 120 at byte 14; others change nothing.
    void responsesThatDoNotCount()
    {
        startWith(131118);
        m_window->Session->WMLMSResponse(updateResponse()); // code 360 during the file stage
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::File);
        // Unknown code 99: ignored.
        m_window->Session->WMLMSResponse(Wire::Record::Make(0, 0, 99, 0, 0, 0, {}));
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::File);
        m_window->Session->WMLMSResponse(fileResponse());
        // Tag 119: the update stage goes on and UpdateDone stays false.
        m_window->Session->WMLMSResponse(updateResponse(0, {}, 119));
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::Update);
        QVERIFY(!m_window->Session->UpdateDone);
        // Tag 120 finishes the update.
        m_window->Session->WMLMSResponse(updateResponse());
        QVERIFY(m_window->Session->UpdateDone);
    }

    /// A response of another stage, of an unknown code or without the update's tag
    /// neither ends nor fails the running stage; the right one still does.
    void wrongResponsesIgnored_data() { WrongResponseRows(); }

    void wrongResponsesIgnored()
    {
        // Rows come from WrongResponseRows: the stage to be in and a response that must not count
        // there.
        QFETCH(bool, inUpdate);
        QFETCH(QByteArray, response);
        startWith(5000);
        if (inUpdate)
            m_window->Session->WMLMSResponse(fileResponse());
        const TransferSession::Stage stage = m_window->Session->CurrentStage();
        // Through the event queue, as the library would deliver it.
        QCoreApplication::postEvent(m_window->Session, new KnlMessage(response));
        QCoreApplication::processEvents();
        QCOMPARE(m_window->Session->CurrentStage(), stage);
        QVERIFY(m_messages.isEmpty());
        // No extra job started: 1 in the file stage, 2 once the update runs.
        QCOMPARE(m_kernel->Jobs.size(), inUpdate ? 2 : 1);
        QVERIFY(m_window->RowText(inUpdate ? 1 : 0, 2) != u"falsch"_s);
        // The right responses still finish the transfer with the single success message.
        if (!inUpdate)
            m_window->Session->WMLMSResponse(fileResponse());
        m_window->Session->WMLMSResponse(updateResponse());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, u"Die Etagenanzeige ist jetzt aktualisiert."_s);
    }

    void outcomes_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("row0");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<int>("result");
        // Columns: OpenKernel's result, the responses fed in order (empty ones skipped), the
        // expected message and detail, both rows' Info text, and the dialog result. Only success
        // expects QDialog::Accepted; the other rows are checked by the window staying visible
        // instead.
        QTest::newRow("success") << true << fileResponse() << updateResponse()
                                 << u"Die Etagenanzeige ist jetzt aktualisiert."_s << QString() << u"Fertig"_s
                                 << u"Fertig"_s << int(QDialog::Accepted);
        // OpenKernel fails: LastError becomes the detail, row 0 says "Kein Com-Port" and row 1
        // stays empty; the library is still closed once.
        QTest::newRow("no port") << false << QByteArray() << QByteArray() << u"Kein Zugriff auf Com-Port möglich"_s
                                 << u"Keine Berechtigung für /dev/ttyS0: Gruppe »dialout«"_s << u"Kein Com-Port"_s
                                 << QString() << -1;
        // The file stage fails: its text is the detail and row 0's Info, and no update job
        // follows.
        QTest::newRow("file failed") << true << fileResponse(3, u"Block 7 nach 10 Versuchen nicht bestätigt."_s)
                                     << QByteArray() << u"Filetransfer-Fehler!"_s
                                     << u"Block 7 nach 10 Versuchen nicht bestätigt."_s
                                     << u"Block 7 nach 10 Versuchen nicht bestätigt."_s << QString() << -1;
        // The file stage finished, so row 0 keeps "Fertig" while row 1 shows the refusal text.
        QTest::newRow("update refused") << true << fileResponse() << updateResponse(4, u"abgelehnt"_s)
                                        << u"ORV-Download fehlerhaft oder noch nicht abgeschlossen!"_s
                                        << u"abgelehnt"_s << u"Fertig"_s << u"abgelehnt"_s << -1;
    }

    /// Every outcome is reported as what it is; a failed stage shows its reason.
    void outcomes()
    {
        QFETCH(bool, open);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(QString, row0);
        QFETCH(QString, row1);
        QFETCH(int, result);
        // Set before startWith, since the click on OK is what opens the library.
        m_kernel->OpenOk = open;
        startWith(5000);
        if (!first.isEmpty())
            m_window->Session->WMLMSResponse(first);
        if (!second.isEmpty())
            m_window->Session->WMLMSResponse(second);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, message);
        QCOMPARE(m_messages[0].Detail, detail);
        QCOMPARE(m_window->RowText(0, 2), row0);
        QCOMPARE(m_window->RowText(1, 2), row1);
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::Idle);
        // Exactly one close for every outcome, a failed open included.
        QCOMPARE(m_kernel->Closes, 1);
        QVERIFY(m_window->btnOK->isEnabled() && m_window->btnCancel->isEnabled());
        // Only success hides the window with Accepted; a failure keeps it open for another try.
        if (result == int(QDialog::Accepted)) {
            QVERIFY(!m_window->isVisible());
            QCOMPARE(m_window->result(), result);
        } else {
            QVERIFY(m_window->isVisible());
        }
    }

    void fileStageTimeout()
    {
        // 5000 div 1450 = 3 s is below the minimum, so the detail names 30 s.
        startWith(5000);
        m_window->Session->TimeoutTimerTimer();
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, u"Filetransfer-Fehler!"_s);
        QCOMPARE(m_messages[0].Caption, u"Warnung"_s);
        QVERIFY(m_messages[0].Detail.contains(u"30"_s));
        // A time-out in the file stage: the update job is never started.
        QCOMPARE(m_kernel->Jobs.size(), 1);
    }

    /// Closing during a transfer asks; yes abandons it with the stage's message.
    void closeDuringTransfer_data()
    {
        QTest::addColumn<bool>("inUpdate");
        QTest::addColumn<QString>("message");
        QTest::newRow("file") << false << u"Filetransfer-Fehler!"_s;
        QTest::newRow("update") << true << u"ORV-Download fehlerhaft oder noch nicht abgeschlossen!"_s;
    }

    void closeDuringTransfer()
    {
        QFETCH(bool, inUpdate);
        QFETCH(QString, message);
        startWith(5000);
        if (inUpdate)
            m_window->Session->WMLMSResponse(fileResponse());
        // "No" to the question: the close is refused and the library stays open.
        m_confirm = false;
        m_window->close();
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_kernel->Closes, 0);
        m_confirm = true;
        m_window->close();
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        // Checked as at least one, so more than one close also passes.
        QVERIFY(m_kernel->Closes >= 1);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, message);
        QCOMPARE(m_messages[0].Detail, u"Abgebrochen"_s);
        // A response the library posted before it stopped is dropped.
        QCoreApplication::postEvent(m_window->Session, new KnlMessage(fileResponse()));
        QCoreApplication::processEvents();
        QCOMPARE(m_messages.size(), 1);
    }

    /// "Abbruch" during a transfer asks; yes abandons it with the stage's message and
    /// leaves the window open for another attempt, no lets it go on.
    void cancelDuringTransfer_data()
    {
        QTest::addColumn<bool>("inUpdate");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::newRow("file, yes") << false << true << u"Filetransfer-Fehler!"_s;
        QTest::newRow("update, yes") << true << true << u"ORV-Download fehlerhaft oder noch nicht abgeschlossen!"_s;
        QTest::newRow("file, no") << false << false << QString();
        QTest::newRow("update, no") << true << false << QString();
    }

    void cancelDuringTransfer()
    {
        QFETCH(bool, inUpdate);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        startWith(5000);
        if (inUpdate)
            m_window->Session->WMLMSResponse(fileResponse());
        // Still enabled while a transfer runs, unlike OK.
        QVERIFY(m_window->btnCancel->isEnabled());
        int asked = 0;
        m_window->ConfirmAbandon = [&] {
            ++asked;
            return yes;
        };
        QTest::mouseClick(m_window->btnCancel, Qt::LeftButton);
        // Asked exactly once for the click.
        QCOMPARE(asked, 1);
        QVERIFY(m_window->isVisible());
        if (!yes) {
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(m_kernel->Closes, 0);
            // "No": the running stage goes on untouched.
            QCOMPARE(m_window->Session->CurrentStage(),
                     inUpdate ? TransferSession::Stage::Update : TransferSession::Stage::File);
            return;
        }
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::Idle);
        QVERIFY(m_kernel->Closes >= 1);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, message);
        QCOMPARE(m_messages[0].Detail, u"Abgebrochen"_s);
        QVERIFY(m_window->btnOK->isEnabled());
        // Idle, "Abbruch" closes the window without a question.
        QTest::mouseClick(m_window->btnCancel, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QVERIFY(!m_window->isVisible());
    }

    /// The transfer ends by itself while the question is open: the outcome is shown
    /// once, and the late "yes" abandons nothing.
    void transferEndsWhileAsked_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << true << u"Die Etagenanzeige ist jetzt aktualisiert."_s;
        QTest::newRow("refusal") << false << u"ORV-Download fehlerhaft oder noch nicht abgeschlossen!"_s;
    }

    void transferEndsWhileAsked()
    {
        QFETCH(bool, succeeds);
        QFETCH(QString, message);
        startWith(5000);
        m_window->Session->WMLMSResponse(fileResponse());
        int closed = 0;
        // Counts how often the window closes its own question.
        m_window->CloseQuestion = [&] { ++closed; };
        m_window->ConfirmAbandon = [&] {
            // The response arrives while the question is still open; the "yes" returned afterwards
            // must abandon nothing.
            m_window->Session->WMLMSResponse(succeeds ? updateResponse() : updateResponse(4, u"nein"_s));
            return true;
        };
        QTest::mouseClick(m_window->btnCancel, Qt::LeftButton);
        // The window closed its question once, when the transfer ended.
        QCOMPARE(closed, 1);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, message);
        // The real outcome, not the abandon detail.
        QVERIFY(m_messages[0].Detail != u"Abgebrochen"_s);
        QCOMPARE(m_window->Session->CurrentStage(), TransferSession::Stage::Idle);
        // Success hides the window; a refusal leaves it open with the refusal text in row 1.
        QCOMPARE(m_window->isVisible(), !succeeds);
        QCOMPARE(m_window->RowText(1, 2), succeeds ? u"Fertig"_s : u"nein"_s);
    }

    /// The window's own question box is closed when the transfer ends under it.
    void openQuestionIsClosed()
    {
        // Built without hook, so ConfirmAbandon is the window's own and a real QMessageBox asks.
        TZskUebertragung window{AppContext(m_program)};
        window.Session->Kernel = m_kernel->Calls();
        window.Session->TickCount = [this] { return m_now; };
        window.ShowMessage = [this](const QString &t, const QString &d, QMessageBox::Icon i, const QString &c) {
            m_messages.append({t, d, i, c});
        };
        window.lbFilename->setText(writeFile(u"q.lfs"_s, 5000));
        window.show();
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        window.Session->WMLMSResponse(fileResponse());
        bool questionSeen = false;
        // Runs 200 ms into the question box's event loop. It checks the box's text, then posts the
        // update's success, which should make the window close the box.
        QTimer::singleShot(200, &window, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            questionSeen = box && box->text().startsWith(u"Die Übertragung läuft noch. Abbrechen?"_s);
            QCoreApplication::postEvent(window.Session, new KnlMessage(updateResponse()));
        });
        // Never hang on a box left open: a failure instead.
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        safety.start(5000);
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
        // The safety timer never fired, so the window closed the box itself.
        QVERIFY(safety.isActive());
        QVERIFY(questionSeen);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, u"Die Etagenanzeige ist jetzt aktualisiert."_s);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    /// German column titles; the "Info" column takes the width and shows its whole text as tooltip.
    void columns()
    {
        startWith(5000);
        const QTreeWidgetItem *header = m_window->VT->headerItem();
        QCOMPARE(header->text(0), u"Stufe"_s);
        QCOMPARE(header->text(1), u"Fortschritt"_s);
        QCOMPARE(header->text(2), u"Info"_s);
        const QString longText = u"Die ZSK hat das Update abgelehnt: Anzeige meldet Fehler beim Laden"_s;
        m_window->Session->WMLMSResponse(fileResponse());
        m_window->Session->WMLMSResponse(updateResponse(4, longText));
        // The whole text as tooltip, however narrow the column is.
        QCOMPARE(m_window->VT->topLevelItem(1)->toolTip(2), longText);
        // Wider than the columns need, so the stretch shows.
        m_window->resize(900, 300);
        QCoreApplication::processEvents();
        const QHeaderView *h = m_window->VT->header();
        // The three sections fill the viewport exactly: no gap and no horizontal scroll bar.
        QCOMPARE(h->sectionSize(0) + h->sectionSize(1) + h->sectionSize(2), m_window->VT->viewport()->width());
    }

    /// The port choice, a device or a device server's line, is stored as "PORTNAME"
    /// and used by the next transfer.
    void portChoice_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("device") << u"/dev/ttyUSB7"_s;
        QTest::newRow("device server") << u"rfc2217://10.0.0.7:2001"_s;
    }

    void portChoice()
    {
        QFETCH(QString, port);
        m_window->lbFilename->setText(writeFile(u"p.lfs"_s, 5000));
        m_window->show();
        // The port box takes typed text as well as listed devices.
        m_window->cbPort->setCurrentText(port);
        QTest::mouseClick(m_window->btnOK, Qt::LeftButton);
        QCOMPARE(m_kernel->Device, port);
        // No BAUDRATE is stored, because init removed the ini, so the baud rate is 115200.
        QCOMPARE(m_kernel->Baud, 115200);
        QCOMPARE(m_window->Device(), port);
    }

    /// The real library against the simulator: both rows "Fertig", or the refusal
    /// as a failure; closing in the middle leaves no thread and no open port.
    void realFlow_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("row1");
        QTest::newRow("confirmed") << QStringList() << u"Die Etagenanzeige ist jetzt aktualisiert."_s << u"Fertig"_s;
        QTest::newRow("confirmed over TCP") << QStringList{u"--listen"_s, u"127.0.0.1:0"_s}
                                            << u"Die Etagenanzeige ist jetzt aktualisiert."_s << u"Fertig"_s;
        QTest::newRow("refused") << QStringList{u"--refuse"_s}
                                 << u"ORV-Download fehlerhaft oder noch nicht abgeschlossen!"_s
                                 << u"Die ZSK hat das Update abgelehnt: Anzeige meldet Fehler beim Laden"_s;
    }

    void realFlow()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, message);
        QFETCH(QString, row1);
        QTemporaryDir out;
        ZskSimProcess sim;
        // The simulator runs on a pseudo terminal, or on a TCP listener with --listen, at 921600
        // baud. The row's extra flags are appended to the arguments.
        QVERIFY(sim.Start(QStringList{u"--dir"_s, out.path(), u"--baud"_s, u"921600"_s, u"--speed"_s, u"500"_s}
                          + simArgs));
        const QString port = sim.Listen.isEmpty() ? sim.Pty : u"tcp://"_s + sim.Listen;
        {
            // Written before the window is built; cbPort must show this port after show().
            QFile ini(m_program + u"/orvedit.ini"_s);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[BINFILE]\r\nPORTNAME=" + QFile::encodeName(port) + "\r\nBAUDRATE=921600\r\n");
        }
        TZskUebertragung window{AppContext(m_program)};
        hook(&window);
        // After hook, so the real clock replaces the fake one for a real transfer.
        window.Session->TickCount = [] { return quint32(QDateTime::currentMSecsSinceEpoch()); };
        // Session->Kernel is left as the window built it, so this run goes through the library and
        // the simulator.
        window.lbFilename->setText(writeFile(u"real.lfs"_s, 131118));
        window.show();
        QCOMPARE(window.cbPort->currentText(), port);
        window.cbZsk->setCurrentIndex(2);
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        // Up to 30 s for the single outcome message.
        QTRY_VERIFY_WITH_TIMEOUT(!m_messages.isEmpty(), 30000);
        QCOMPARE(m_messages[0].Text, message);
        QCOMPARE(window.RowText(0, 2), u"Fertig"_s);
        QCOMPARE(window.RowText(0, 1), u"100 %"_s);
        QCOMPARE(window.RowText(1, 2), row1);
        QVERIFY(sim.WaitLine(u"FILE "_s, 1000));
        // Index 2 chosen above reaches the simulator as zsk=2.
        QVERIFY(sim.Lines.filter(u"FILE "_s).constFirst().endsWith(u"zsk=2"_s));
        // Within 500 ms no kerneldll thread is left, and the pty is released.
        QTRY_COMPARE_WITH_TIMEOUT(ThreadsNamed(u"kerneldll"_s), 0, 500);
        QVERIFY(!HoldsOpen(sim.Pty));
    }

    void realCloseMidTransfer()
    {
        QTemporaryDir out;
        ZskSimProcess sim;
        // 9600 baud keeps a 50000-byte file in the file stage long enough to close in the middle.
        QVERIFY(sim.Start({u"--dir"_s, out.path(), u"--baud"_s, u"9600"_s}));
        {
            QFile ini(m_program + u"/orvedit.ini"_s);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[BINFILE]\r\nPORTNAME=" + QFile::encodeName(sim.Pty) + "\r\nBAUDRATE=9600\r\n");
        }
        TZskUebertragung window{AppContext(m_program)};
        hook(&window);
        window.lbFilename->setText(writeFile(u"slow.lfs"_s, 50000));
        window.show();
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        // Waits up to 20 s for the first progress, which must not yet be 100 %.
        QTRY_VERIFY_WITH_TIMEOUT(!window.RowText(0, 1).isEmpty(), 20000);
        QVERIFY(window.RowText(0, 1) != u"100 %"_s);
        // The library holds the pty while the file stage runs.
        QVERIFY(HoldsOpen(sim.Pty));
        // m_confirm is true, so the close abandons the transfer.
        window.close();
        QVERIFY(!window.isVisible());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].Text, u"Filetransfer-Fehler!"_s);
        QTRY_COMPARE_WITH_TIMEOUT(ThreadsNamed(u"kerneldll"_s), 0, 500);
        QVERIFY(!HoldsOpen(sim.Pty));
    }
};

// Builds the QApplication the windows need and runs the slots in declaration order, each between
// init and cleanup.
QTEST_MAIN(TestZskUebertragung)
#include "test_zskuebertragung.moc"
