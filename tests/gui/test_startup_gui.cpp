// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's start on a temporary program folder: splash or none, the main
// window shown afterwards with its page control hidden, the project named on the
// command line remembered, the English library switching the frame's texts, the
// program running on every processor it may use, Qt's own dialogs in the program's
// language.
#include "mainwindow/appstartup.h"
#include "mainwindow/mainfrm.h"
#include "mainwindow/splashform.h"
#include "gui/programfolder.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each slot starts AppStartup on a fresh temporary program folder holding only the bitmap fonts
// and checks what the start leaves behind.
class TestStartupGui : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QTemporaryDir> m_dir;
    // Builds a new context from the current folder's path on every call.
    AppContext context() const { return AppContext(m_dir->path()); }

private Q_SLOTS:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir->path()));
    }

    void withoutSplash_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<bool>("project");
        // The switch is matched in both lower and upper case.
        QTest::newRow("/nosplash") << QStringList{u"/nosplash"_s} << false;
        QTest::newRow("project and /NOSPLASH") << QStringList{u"x.orv"_s, u"/NOSPLASH"_s} << true;
    }

    void withoutSplash()
    {
        QFETCH(QStringList, parameters);
        QFETCH(bool, project);
        // An empty x.orv is given relative on the command line.
        QVERIFY(QFile(m_dir->filePath(u"x.orv"_s)).open(QIODevice::WriteOnly));
        const QString previous = QDir::currentPath();
        // The current directory is switched only around the constructor. The test expects the
        // absolute path in CommandLineProject, so the relative name is resolved while the object
        // is built.
        QDir::setCurrent(m_dir->path());
        AppStartup startup(context(), parameters);
        QDir::setCurrent(previous);

        // The spy exists before Start(), so the started signal cannot be missed.
        QSignalSpy started(&startup, &AppStartup::started);
        QVERIFY(startup.Start());
        QVERIFY(!startup.Splash());
        // The command-line project (an empty file here) is opened once the window shows.
        QStringList messages;
        // ShowMessage is replaced before started is emitted, so the one message from opening the
        // empty file is caught.
        startup.MainForm()->ShowMessage = [&messages](const QString &text) { messages << text; };
        QVERIFY(started.wait(1000));
        TMainForm *form = startup.MainForm();
        QVERIFY(form->isVisible());
        QVERIFY(form->MainPageControl->isHidden());
        QCOMPARE(form->CommandLineProject, project ? m_dir->filePath(u"x.orv"_s) : QString());
        QCOMPARE(messages.size(), project ? 1 : 0);
        QVERIFY(form->OpenDialogFileName.isEmpty());
        QCOMPARE(form->State->StateFlags, quint16(0));
        QCOMPARE(startup.Language(), u"DE"_s);
        // A first start without settings file and without language library leaves these keys.
        QFile ini(context().SettingsPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The exact file a first start writes when neither a settings file nor a language library
        // exists.
        QCOMPARE(ini.readAll(), QByteArray("[SETTINGS]\nDateTimeFormat=AUTO\n"
                                           "[SIMULATION]\nDateTimeFormat=dd.mmm.yyyy hh:nn\nColor1=0000FFFFFFFF\n"));
        // The start also makes "project" and "tmp" folders in the program folder.
        QVERIFY(QFileInfo(m_dir->filePath(u"project"_s)).isDir());
        QVERIFY(QFileInfo(m_dir->filePath(u"tmp"_s)).isDir());
        form->close();
    }

    /// A file named on the command line that is not there is reported once the window
    /// shows; without another project named the editor starts with none.
    void missingCommandLineFile_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<bool>("project"); // a.orv is opened
        QTest::newRow("missing file only") << QStringList{u"missing.orv"_s, u"/NOSPLASH"_s} << false;
        QTest::newRow("project and missing file") << QStringList{u"a.orv"_s, u"missing.orv"_s} << true;
    }

    void missingCommandLineFile()
    {
        QFETCH(QStringList, parameters);
        QFETCH(bool, project);
        {
            // Saved as a 7-floor project, so it can be told apart from a new one once opened.
            ProjectModel model(nullptr, nullptr);
            model.WorkFont.Name = ProgramFolder::FirstScalableFamily();
            model.SetFloorCount(7);
            QString error;
            QVERIFY2(ProjectMapping::SaveProjectFile(model, m_dir->filePath(u"a.orv"_s), FontSection(), &error),
                     qPrintable(error));
        }
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        AppStartup startup(context(), parameters);
        QDir::setCurrent(previous);
        QSignalSpy started(&startup, &AppStartup::started);
        QVERIFY(startup.Start());
        QStringList messages;
        QList<QMessageBox::Icon> icons;
        // This ShowMessage also takes an icon, so the test can check that the report is critical.
        startup.MainForm()->ShowMessage = [&](const QString &text, QMessageBox::Icon icon) {
            messages << text;
            icons << icon;
        };
        QVERIFY(started.wait(5000));
        TMainForm *form = startup.MainForm();
        // Exactly one message: the absolute path followed by " nicht vorhanden".
        QCOMPARE(messages, QStringList{m_dir->filePath(u"missing.orv"_s) + u" nicht vorhanden"_s});
        QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
        // A project is open only when a.orv was named. Without it the title has no project name
        // and saving is disabled.
        QCOMPARE(form->IsProjectOpen(), project);
        if (project) {
            QCOMPARE(form->OpenDialogFileName, m_dir->filePath(u"a.orv"_s));
            QCOMPARE(form->Model->FloorCount(), 7);
        } else {
            QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor"_s);
            QVERIFY(form->OpenDialogFileName.isEmpty());
            QVERIFY(!form->ASpeichern->isEnabled());
        }
        form->close();
    }

    void splashShownTwoSeconds()
    {
        // Any readable splash.jpg in the program folder is enough for a splash to show.
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(m_dir->filePath(u"splash.jpg"_s)));
        AppStartup startup(context(), {});
        QSignalSpy started(&startup, &AppStartup::started);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(startup.Start());
        TSplashForm *splash = startup.Splash();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(splash->HasPicture());
        // Frameless and kept on top at 401x331, with the version label right-aligned at a fixed
        // rect.
        QCOMPARE(splash->size(), QSize(401, 331));
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(QString(splash->VersionLabel()->text()).remove(u'&'), u"Version 1.8.2"_s);
        QCOMPARE(splash->VersionLabel()->geometry(), QRect(264, 248, 129, 22));
        QVERIFY(splash->VersionLabel()->alignment().testFlag(Qt::AlignRight));
        // The main window stays hidden while the splash is up.
        QVERIFY(!startup.MainForm()->isVisible());

        QVERIFY(started.wait(5000));
        // started comes no earlier than kSplashMs, with 50 ms allowed for timer slack; by then the
        // splash is gone and the window shows.
        QVERIFY(clock.elapsed() >= AppStartup::kSplashMs - 50);
        QVERIFY(!startup.Splash());
        QVERIFY(startup.MainForm()->isVisible());
        startup.MainForm()->close();
    }

    // Without a picture the splash still paints to a non-null image.
    void splashWithoutPicture()
    {
        TSplashForm splash(m_dir->filePath(u"splash.jpg"_s));
        QVERIFY(!splash.HasPicture());
        QVERIFY(!splash.grab().isNull());
    }

    void programUsesEveryAllowedProcessor()
    {
        // The processors this process may use, as the system lists them.
        auto allowed = [](const QString &statusFile) {
            QFile f(statusFile);
            if (!f.open(QIODevice::ReadOnly))
                return QByteArray();
            const QList<QByteArray> lines = f.readAll().split('\n');
            for (const QByteArray &line : lines)
                if (line.startsWith("Cpus_allowed_list:"))
                    return line.mid(18).trimmed();
            return QByteArray();
        };
        const QByteArray ours = allowed(u"/proc/self/status"_s);
        // The test is skipped when the status file cannot be read or has no such line.
        if (ours.isEmpty())
            QSKIP("the system does not list the allowed processors");

        // The editor itself, run from a program folder of its own.
        const QString program = m_dir->filePath(u"orvedit"_s);
        // The program is copied into the temporary folder so that folder becomes its program
        // folder.
        QVERIFY(QFile::copy(QStringLiteral(ORV_BIN_DIR) + u"/orvedit"_s, program));
        QProcess editor;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the editor build its window without a display.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        editor.setProcessEnvironment(env);
        editor.start(program, {u"/NOSPLASH"_s});
        QVERIFY(editor.waitForStarted());
        // The project folder is made with the main window, well after the start began.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_dir->filePath(u"project"_s)).isDir(), 10000);
        // The child's list is read before it is killed and must equal this process's own list.
        const QByteArray its = allowed(u"/proc/%1/status"_s.arg(editor.processId()));
        editor.kill();
        editor.waitForFinished();
        QCOMPARE(its, ours);
    }

    void qtDialogsInTheProgramsLanguage_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("library"); // "orvedit.eng" in the program folder
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("openButtons");   // the open dialog's buttons
        QTest::addColumn<QStringList>("answerButtons"); // a Yes/No question's buttons
        const QStringList german{u"&Öffnen"_s, u"Abbrechen"_s};
        const QStringList german2{u"&Ja"_s, u"&Nein"_s};
        QTest::newRow("German, no library") << QByteArray() << false << u"DE"_s << german << german2;
        QTest::newRow("German chosen") << QByteArray("[Settings]\nLanguage=DE\n") << true << u"DE"_s << german
                                       << german2;
        // An unknown language is still reported as FR, but the dialogs keep their German texts.
        QTest::newRow("unknown language: German texts")
            << QByteArray("[Settings]\nLanguage=FR\n") << true << u"FR"_s << german << german2;
        QTest::newRow("English") << QByteArray("[Settings]\nLanguage=EN\n") << true << u"EN"_s
                                 << QStringList{u"&Open"_s, u"Cancel"_s} << QStringList{u"&Yes"_s, u"&No"_s};
    }

    void qtDialogsInTheProgramsLanguage()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, library);
        QFETCH(QString, language);
        QFETCH(QStringList, openButtons);
        QFETCH(QStringList, answerButtons);
        // The language library is copied only for the rows that ask for it.
        if (library)
            QVERIFY(QFile::copy(QStringLiteral(ORV_BIN_DIR) + u"/orvedit.eng"_s, m_dir->filePath(u"orvedit.eng"_s)));
        if (!settings.isEmpty()) {
            QFile ini(context().SettingsPath());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(settings);
        }
        QStringList shown;
        bool ownDialog = false;
        // The button texts of the modal dialog that is up; then it is closed.
        auto readDialog = [&shown, &ownDialog] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            // Qt's own file dialog, never the desktop's.
            const auto *files = qobject_cast<QFileDialog *>(dialog);
            ownDialog = files
                && (files->testOption(QFileDialog::DontUseNativeDialog)
                    || QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
            auto *box = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(box);
            const QList<QAbstractButton *> buttons = box->buttons();
            for (const QAbstractButton *b : buttons)
                shown << b->text();
            dialog->close();
        };
        {
            AppStartup startup(context(), {u"/NOSPLASH"_s});
            QVERIFY(startup.Start());
            QCOMPARE(startup.Language(), language);
            TMainForm *form = startup.MainForm();
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));

            // The program's own open dialog.
            QTimer::singleShot(0, form, readDialog);
            // trigger() returns only once the dialog is closed, after readDialog has run inside
            // its loop.
            form->aOpen->trigger();
            // Both lists are sorted, so button order does not matter.
            std::sort(shown.begin(), shown.end());
            QStringList expected = openButtons;
            std::sort(expected.begin(), expected.end());
            QCOMPARE(shown, expected);
            QVERIFY(ownDialog);

            // Qt's standard buttons, as in the question whether to replace a file.
            shown.clear();
            QTimer::singleShot(0, form, readDialog);
            QMessageBox::question(form, form->windowTitle(), u"?"_s, QMessageBox::Yes | QMessageBox::No);
            std::sort(shown.begin(), shown.end());
            expected = answerButtons;
            std::sort(expected.begin(), expected.end());
            QCOMPARE(shown, expected);
            form->close();
        }
        // The translations go with the start-up object.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
    }

    void englishLibrarySwitchesTheFrame()
    {
        QVERIFY(QFile::copy(QStringLiteral(ORV_BIN_DIR) + u"/orvedit.eng"_s, m_dir->filePath(u"orvedit.eng"_s)));
        {
            QFile ini(context().SettingsPath());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // English is chosen in the settings file, and the library for it is in the program
            // folder.
            ini.write("[Settings]\nLanguage=EN\n");
        }
        {
            AppStartup startup(context(), {u"/NOSPLASH"_s});
            QVERIFY(startup.Start());
            QCOMPARE(startup.Language(), u"EN"_s);
            TMainForm *form = startup.MainForm();
            QCOMPARE(QString(form->MenuDatei->title()).remove(u'&'), u"File"_s);
            QCOMPARE(QString(form->aBeenden->text()).remove(u'&'), u"Exit"_s);
            QCOMPARE(form->MainPageControl->tabText(2), u"Simulation"_s);
            form->close();
        }
        // The translator goes with the start-up object: later windows are German again.
        TMainForm plain(context());
        QCOMPARE(QString(plain.MenuDatei->title()).remove(u'&'), u"Datei"_s);
    }
};

QTEST_MAIN(TestStartupGui)
#include "test_startup_gui.moc"
