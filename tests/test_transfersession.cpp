// SPDX-License-Identifier: GPL-3.0-or-later
// TransferSession without a window: the attempts that end before the line is used
// end once, with their outcome, the library closed and no working copy left.
#include "flashtransfer/transfersession.h"

#include "lfsbytes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Each test builds a TransferSession and replaces its Kernel callbacks with lambdas that count
// their calls, so it can see which steps the session reached before it stopped.
class TestTransferSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names one way for an attempt to end early. The opens column is how often OpenKernel
    // must be called: 0 for the three file and folder failures, and 1 only for the refused port,
    // which comes after those checks have passed.
    void endsBeforeTheLine_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("opens");
        QTest::newRow("missing file") << u"missing"_s << int(TransferSession::Outcome::Damaged) << 0;
        QTest::newRow("damaged file") << u"damaged"_s << int(TransferSession::Outcome::Damaged) << 0;
        QTest::newRow("no working folder") << u"folder"_s << int(TransferSession::Outcome::NoFolder) << 0;
        QTest::newRow("port refused") << u"port"_s << int(TransferSession::Outcome::NoPort) << 1;
    }

    void endsBeforeTheLine()
    {
        QFETCH(QString, what);
        QFETCH(int, outcome);
        QFETCH(int, opens);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is written from ValidLfsBytes(5000, 1); the damaged row then flips bit 0x10 of
        // byte 3000, which must be enough for the session to answer Outcome::Damaged with
        // non-empty Details.
        QByteArray bytes = ValidLfsBytes(5000, 1);
        if (what == u"damaged"_s)
            bytes[3000] = char(bytes[3000] ^ 0x10);
        const QString file = dir.filePath(u"f.lfs"_s);
        // In the missing row no file is written at all, yet Start still returns true and ends
        // through finished with Outcome::Damaged, like the damaged row.
        if (what != u"missing"_s) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        QString folder = dir.filePath(u"tmp"_s);
        if (what == u"folder"_s)
            folder = file + u"/tmp"_s; // below a plain file: cannot be made

        int opened = 0, closed = 0, jobs = 0;
        TransferSession session;
        // OpenKernel returns 0 in every row. Only the port row reaches it, where that result must
        // end the attempt as NoPort, with Problem taken from what LastError returns.
        session.Kernel.SetPort = [](const QString &, int) {};
        session.Kernel.OpenKernel = [&](QObject *, int) {
            ++opened;
            return intptr_t(0);
        };
        session.Kernel.LastError = [] { return u"kein Zugriff"_s; };
        // StartLMSJob must never be reached, since jobs stays 0 in every row.
        session.Kernel.StartLMSJob = [&](int, int, const QByteArray &) { ++jobs; };
        session.Kernel.CloseKernel = [&] { ++closed; };
        QSignalSpy started(&session, &TransferSession::started);
        QSignalSpy finished(&session, &TransferSession::finished);
        // Start returns true even though every row fails, and both signals have already fired once
        // when it returns: the outcome is delivered through finished, not through the return
        // value.
        QVERIFY(session.Start(file, folder, 0, TransferLine{u"/dev/null"_s, 0, 9600}));
        QCOMPARE(started.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<TransferSession::Outcome>(), TransferSession::Outcome(outcome));
        QCOMPARE(session.CurrentStage(), TransferSession::Stage::Idle);
        QCOMPARE(opened, opens);
        // CloseKernel runs exactly once in every row, including the rows where OpenKernel was
        // never called.
        QCOMPARE(closed, 1);
        QCOMPARE(jobs, 0);
        // No attempt may leave TimeoutTimer running after it has finished.
        QVERIFY(!session.TimeoutTimer->isActive());
        if (what == u"damaged"_s)
            QVERIFY(!session.Details.isEmpty());
        if (what == u"port"_s)
            QCOMPARE(session.Problem, u"kein Zugriff"_s);
        // The working folder tmp must hold no files, hidden ones included. In the folder row tmp
        // was never created, and the entry list of a folder that does not exist is empty.
        QCOMPARE(QDir(dir.filePath(u"tmp"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    /// A file from stand-in templates goes nowhere unless confirmed: nothing starts.
    void standInNotConfirmed()
    {
        QTemporaryDir dir;
        const QByteArray bytes = StandInLfsBytes();
        const QString file = dir.filePath(u"s.lfs"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        TransferSession session;
        QSignalSpy started(&session, &TransferSession::started);
        QStringList asked;
        session.ConfirmStandIn = [&](const QStringList &names) {
            asked = names;
            return false;
        };
        // When ConfirmStandIn returns false, Start itself returns false and no started signal is
        // emitted. TransferLine{} is empty here because nothing should get as far as using it.
        QVERIFY(!session.Start(file, dir.filePath(u"tmp"_s), 0, TransferLine{}));
        // The callback receives the names found in the file, here the single name flash2.dat.
        QCOMPARE(asked, QStringList{u"flash2.dat"_s});
        QCOMPARE(started.size(), 0);
        QCOMPARE(session.CurrentStage(), TransferSession::Stage::Idle);
    }
};

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication, so no window or GUI application is
// created.
QTEST_GUILESS_MAIN(TestTransferSession)
#include "test_transfersession.moc"
