// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways into the transfer window: the main window's action for any flash file
// and the generator window's button for the file just generated; the calling window
// is hidden while the transfer window is shown and comes back afterwards.
#include "programfolder.h"

#include "generator/binaerform.h"
#include "transferwindow/zskuebertragung.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestTransferActions : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_form;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir.path()));
        m_form = ProgramFolder::CreateMainForm(m_dir.path());
        QVERIFY(m_form);
        m_form->show();
    }
    void cleanupTestCase() { m_form.reset(); }

    void actionAsksForTheFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("chosen") << u"/some/where/anzeige.lfs"_s;
    }

    void actionAsksForTheFile()
    {
        QFETCH(QString, chosen);
        QStringList runs;
        m_form->ChooseTransferFile = [&] { return chosen; };
        m_form->RunTransfer = [&](QWidget *caller, const QString &file) {
            QCOMPARE(caller, static_cast<QWidget *>(m_form.get()));
            runs << file;
        };
        QVERIFY(m_form->aSerielleUebertragung->isEnabled());
        m_form->aSerielleUebertragung->trigger();
        QCOMPARE(runs, chosen.isEmpty() ? QStringList() : QStringList{chosen});
    }

    void generatorButtonSendsTheGeneratedFile()
    {
        QList<QPair<QWidget *, QString>> runs;
        m_form->RunTransfer = [&](QWidget *caller, const QString &file) { runs.append({caller, file}); };
        TBinaerForm *generator = m_form->BinaerFormWindow();
        generator->Generator.OutputFileName = u"/out/vfd_128x64_x.lfs"_s;
        Q_EMIT generator->transferRequested();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].first, static_cast<QWidget *>(generator));
        QCOMPARE(runs[0].second, u"/out/vfd_128x64_x.lfs"_s);
    }

    /// The editor's own way: the window modal over the caller with the file; the
    /// caller stays shown where it was, blocked meanwhile.
    void callerStaysShownAndBlocked()
    {
        TMainForm fresh(AppContext(m_dir.path()));
        QString error;
        QVERIFY(fresh.Create(&error));
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        const QRect placed = fresh.geometry();
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            auto *w = qobject_cast<TZskUebertragung *>(QApplication::activeModalWidget());
            QVERIFY(w);
            QVERIFY(fresh.isVisible());
            QCOMPARE(w->parentWidget(), &fresh);
            QVERIFY(w->isModal());
            QCOMPARE(w->lbFilename->text(), u"/x/y.lfs"_s);
            QCOMPARE(w->windowState(), Qt::WindowNoState);
            checked = true;
            w->btnCancelClick();
        });
        fresh.ChooseTransferFile = [] { return u"/x/y.lfs"_s; };
        fresh.aSerielleUebertragung->trigger();
        QVERIFY(checked);
        QVERIFY(fresh.isVisible());
        QCOMPARE(fresh.geometry(), placed);
    }
};

QTEST_MAIN(TestTransferActions)
#include "test_transferactions.moc"
