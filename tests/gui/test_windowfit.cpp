// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the editor fits a small screen: ctest runs this on offscreen screens
// of 853 x 480, 640 x 512, 1280 x 720 and 1366 x 768 logical pixels (through
// QT_SCALE_FACTOR and a screen size of the offscreen platform). Each window, shown as
// the program shows it, lies inside the screen's available area, and its smallest
// size leaves room for the window frame there, so the user can always reach every
// control and the window's buttons.
#include "mainwindow/about.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/mainfrm.h"
#include "mainwindow/newproject.h"
#include "mainwindow/windowplacement.h"
#include "bitmapeditor/bitmapdialog.h"
#include "bitmapeditor/copycut.h"
#include "gui/programfolder.h"
#include "generator/binaerform.h"
#include "pages/bitmapactions.h"
#include "transferwindow/zskuebertragung.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWindowFit : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<WindowPlacement::Placer> m_placer;

    /// The smallest size \a w can be given: its own minimum, or its layout's.
    static QSize smallest(const QWidget *w)
    {
        QSize s = w->minimumSize();
        if (const QLayout *l = w->layout(); l && l->sizeConstraint() != QLayout::SetNoConstraint)
            s = s.expandedTo(l->totalMinimumSize());
        else
            s = s.expandedTo(w->minimumSizeHint());
        return s;
    }

    /// \a w fits its screen as it is shown now.
    static void verifyFits(QWidget *w)
    {
        QCoreApplication::processEvents();
        const QRect area = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        const QSize margins = frame.size() - w->geometry().size();
        const QString what = w->objectName() + u": frame %1,%2 %3x%4 on %5x%6"_s.arg(frame.x())
                                                     .arg(frame.y())
                                                     .arg(frame.width())
                                                     .arg(frame.height())
                                                     .arg(area.width())
                                                     .arg(area.height());
        QVERIFY2(area.contains(frame), qPrintable(what));
        const QSize least = smallest(w) + margins;
        QVERIFY2(least.width() <= area.width() && least.height() <= area.height(),
                 qPrintable(what + u", smallest size %1x%2"_s.arg(least.width()).arg(least.height())));
    }

    /// A main window with a new project of \a model (0 VFD 128, 1 LCD, 2 VFD 256) open.
    std::unique_ptr<TMainForm> newForm(int model)
    {
        auto form = ProgramFolder::CreateMainForm(m_dir.path());
        if (!form)
            return nullptr;
        TMainForm *f = form.get();
        f->ShowMessage = [](const QString &, QMessageBox::Icon) {};
        f->RunNewProjectDialog = [f, model] {
            f->NewProject->SetHardwareIndex(model);
            f->NewProject->EtagenUpDown->setValue(8);
            return true;
        };
        f->show();
        f->aNew->trigger();
        return form;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir.path()));
        QVERIFY(ProgramFolder::CopyTemplates(m_dir.path()));
        m_placer = std::make_unique<WindowPlacement::Placer>(m_dir.filePath(u"orvedit.ini"_s));
        qApp->installEventFilter(m_placer.get());
        const QScreen *s = QGuiApplication::primaryScreen();
        qInfo("screen %dx%d logical pixels at scale %.2f", s->availableGeometry().width(),
              s->availableGeometry().height(), s->devicePixelRatio());
    }

    void cleanupTestCase() { qApp->removeEventFilter(m_placer.get()); }

    void mainWindow_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("VFD 128 x 64") << 0;
        QTest::newRow("LCD 240 x 128") << 1;
        QTest::newRow("VFD 256 x 128") << 2;
    }

    // The main window before a project is open shows its empty area without scroll
    // bars; with a project open the pages scroll where the screen is too small.
    void mainWindowWithoutProject()
    {
        auto form = ProgramFolder::CreateMainForm(m_dir.path());
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!form->IsProjectOpen());
        verifyFits(form.get());
        const auto *area = qobject_cast<QAbstractScrollArea *>(form->centralWidget());
        QVERIFY(area);
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        form->ShowPageControl(true);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        form->ShowPageControl(false);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // The main window with a project open, on each of its pages.
    void mainWindow()
    {
        QFETCH(int, model);
        auto form = newForm(model);
        QVERIFY(form && form->IsProjectOpen());
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (int page = 0; page < form->MainPageControl->count(); ++page) {
            form->MainPageControl->setCurrentIndex(page);
            verifyFits(form.get());
        }
    }

    void bitmapEditor_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("special");
        QTest::newRow("arrow, VFD 128") << 0 << false;
        QTest::newRow("special state, LCD") << 1 << true;
        QTest::newRow("special state, VFD 256") << 2 << true;
    }

    // The bitmap editor as the bitmap actions open it.
    void bitmapEditor()
    {
        QFETCH(int, model);
        QFETCH(bool, special);
        auto form = newForm(model);
        QVERIFY(form);
        form->showMaximized(); // the matrices at their largest LEDs: the editor copies them
        QCoreApplication::processEvents();
        BitmapActions *actions = form->bitmapActions;
        actions->AskTurnArrow = [] { return false; };
        TBitmap_Dialog *dialog = actions->Dialog();
        bool ran = false;
        QTimer::singleShot(0, dialog, [&] {
            if (QTest::qWaitForWindowExposed(dialog))
                verifyFits(dialog);
            ran = true;
            dialog->BtnCancel->click();
        });
        QAction *a = special ? actions->ABitmapLaden : actions->aPfeileLaden;
        a->setEnabled(true);
        a->trigger();
        QVERIFY(ran);
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"new project", "about", "copy/cut", "help", "transfer", "generator"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void dialogs()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> w;
        if (window == u"new project"_s)
            w = std::make_unique<TNewProject>(true);
        else if (window == u"about"_s)
            w = std::make_unique<TfrmAbout>();
        else if (window == u"copy/cut"_s)
            w = std::make_unique<TfrmCopyCut>();
        else if (window == u"help"_s)
            w = std::make_unique<HelpWindow>();
        else if (window == u"transfer"_s)
            w = std::make_unique<TZskUebertragung>(AppContext(m_dir.path()));
        else
            w = std::make_unique<TBinaerForm>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        verifyFits(w.get());
    }
};

QTEST_MAIN(TestWindowFit)
#include "test_windowfit.moc"
