// SPDX-License-Identifier: GPL-3.0-or-later
// "Datei" > "Zuletzt geöffnet" and project files dropped on the main window, on the
// real window with a temporary program folder; dialogs answer from the test.
#include "mainwindow/mainfrm.h"
#include "gui/programfolder.h"
#include "project/projectfile.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"
#include "settings/inifile.h"
#include "settings/recentprojects.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Drives a real main window, built in a fresh temporary program folder, to check the
// recent-projects submenu and opening projects by drag and drop. newForm replaces the window's
// save-question, file-chooser and message callbacks with lambdas. These take replies from the
// queued m_answers and m_chosenPaths and record into m_questions and m_messages, so each test
// queues its replies before triggering an action. writeProject makes project files that differ
// only in the text at floor position (2, 1), which the tests read back to tell which project is
// open. QtTest runs init before each test function, so every test starts with an empty folder,
// settings file and queues.
class TestRecentMenu : public QObject
{
    Q_OBJECT

private:
    // Replaced in init, so each test gets its own folder and settings file.
    QScopedPointer<QTemporaryDir> m_dir;
    // Replies to the save question, used front first.
    QList<TMainForm::SaveAnswer> m_answers;
    int m_questions = 0;
    QStringList m_chosenPaths;
    QStringList m_messages;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<TMainForm> newForm()
    {
        auto form = ProgramFolder::CreateMainForm(m_dir->path());
        if (!form)
            return nullptr;
        // Each question is counted; with the queue empty the answer is Cancel, so a question the
        // test did not plan for leaves the open project alone.
        form->AskSaveChanges = [this] {
            ++m_questions;
            return m_answers.isEmpty() ? TMainForm::SaveAnswer::Cancel : m_answers.takeFirst();
        };
        // Returns the next queued path, or an empty string once the queue is used up; both
        // arguments are ignored.
        form->ChooseProjectFile = [this](bool, const QString &) {
            return m_chosenPaths.isEmpty() ? QString() : m_chosenPaths.takeFirst();
        };
        form->ShowMessage = [this](const QString &text, QMessageBox::Icon) { m_messages << text; };
        return form;
    }

    /// A project file whose first text line of floor row 1 is \a marker.
    QString writeProject(const QString &name, const QString &marker)
    {
        // Only the marker differs between files, so FloorText(2, 1) identifies which file a window
        // has loaded.
        ProjectModel model(nullptr, nullptr);
        model.WorkFont.Name = ProgramFolder::FirstScalableFamily();
        model.SetFloorText(2, 1, marker);
        QString error;
        // A failed save only warns, and the path is still returned, so the later open or
        // comparison is what fails.
        if (!ProjectMapping::SaveProjectFile(model, path(name), FontSection(), &error))
            qWarning("%s", qPrintable(error));
        return path(name);
    }

    /// The paths the recent menu offers, in order.
    static QStringList menuPaths(TMainForm &form)
    {
        // Refreshed first so the actions match the current list; each action's data carries the
        // full path, while its text is a numbered label such as "&1 copy.orv".
        form.RefreshRecentMenu();
        QStringList paths;
        for (const QAction *a : form.MenuRecent->actions())
            paths << a->data().toString();
        return paths;
    }

    // Returns null when no entry carries exactly that path.
    static QAction *menuEntry(TMainForm &form, const QString &file)
    {
        form.RefreshRecentMenu();
        for (QAction *a : form.MenuRecent->actions())
            if (a->data().toString() == file)
                return a;
        return nullptr;
    }

    /// Sends a drag entering and a drop of \a urls to the window; true when the
    /// window accepted the drag.
    static bool drop(TMainForm &form, const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        // The centre of the window, used for both events.
        const QPoint at(form.width() / 2, form.height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        // As with a real drag, the drop is only sent when the enter event was accepted.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &dropped);
        return dropped.isAccepted();
    }

private Q_SLOTS:
    void init()
    {
        // Resetting deletes the previous temporary folder; the bitmap fonts are copied into each
        // new one.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir->path()));
        m_answers.clear();
        m_questions = 0;
        m_chosenPaths.clear();
        m_messages.clear();
    }

    void menuPlace()
    {
        auto form = newForm();
        QVERIFY(form);
        const QList<QAction *> entries = form->MenuDatei->actions();
        // The submenu must sit directly after the Open action in the Datei menu.
        QCOMPARE(entries.indexOf(form->MenuRecent->menuAction()), entries.indexOf(form->aOpen) + 1);
        QCOMPARE(form->MenuRecent->title(), u"Zuletzt geöffnet"_s);
        // Empty list: the entry cannot be opened.
        QVERIFY(!form->MenuRecent->menuAction()->isEnabled());
    }

    /// Opened and saved files go in front; the settings file keeps them for the
    /// next window; no more than eight.
    void openAndSaveFillTheList()
    {
        // Ten files in all go into the list: p1, copy.orv, then p2 to p9. With a limit of eight,
        // p1 and copy.orv fall off, leaving p9 down to p2.
        QStringList files;
        for (int i = 1; i <= 9; ++i)
            files << writeProject(u"p%1.orv"_s.arg(i), u"M%1"_s.arg(i));
        {
            auto form = newForm();
            QVERIFY(form);
            m_chosenPaths << files.at(0);
            form->aOpen->trigger();
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(menuPaths(*form), QStringList{files.at(0)});
            QVERIFY(form->MenuRecent->menuAction()->isEnabled());
            m_chosenPaths << path(u"copy.orv"_s);
            QVERIFY(form->aSpeichernUnterExecute());
            QCOMPARE(menuPaths(*form), (QStringList{path(u"copy.orv"_s), files.at(0)}));
            // The label carries an accelerator number and only the file name, not the folder.
            QVERIFY(form->MenuRecent->actions().at(0)->text().startsWith(u"&1 copy.orv"_s));
            for (int i = 1; i < 9; ++i)
                QVERIFY(form->OpenProjectFile(files.at(i)));
        }
        const QStringList expected{files.at(8), files.at(7), files.at(6), files.at(5),
                                   files.at(4), files.at(3), files.at(2), files.at(1)};
        // The list persists in orvedit.ini inside the program folder.
        QCOMPARE(RecentProjects::Load(IniFile(path(u"orvedit.ini"_s))), expected);
        auto next = newForm();
        QVERIFY(next);
        QCOMPARE(menuPaths(*next), expected);
        // Choosing an entry opens that project and moves it to the front.
        QAction *entry = menuEntry(*next, files.at(3));
        QVERIFY(entry);
        entry->trigger();
        QVERIFY(next->IsProjectOpen());
        QCOMPARE(next->Model->FloorText(2, 1), u"M4"_s);
        QCOMPARE(next->OpenDialogFileName, files.at(3));
        QCOMPARE(menuPaths(*next).constFirst(), files.at(3));
    }

    void missingFileIsDropped()
    {
        const QString kept = writeProject(u"kept.orv"_s, u"K"_s);
        const QString gone = writeProject(u"gone.orv"_s, u"G"_s);
        auto form = newForm();
        QVERIFY(form);
        // Opening gone first leaves kept in front; deleting gone afterwards makes its entry stale.
        QVERIFY(form->OpenProjectFile(gone));
        QVERIFY(form->OpenProjectFile(kept));
        QVERIFY(QFile::remove(gone));
        QAction *entry = menuEntry(*form, gone);
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(m_messages.size(), 1);
        // The message begins with the full path followed by " nicht vorhanden".
        QVERIFY(m_messages.first().startsWith(gone + u" nicht vorhanden"_s));
        QCOMPARE(menuPaths(*form), QStringList{kept});
        // The open project stays.
        QCOMPARE(form->Model->FloorText(2, 1), u"K"_s);
        QCOMPARE(form->OpenDialogFileName, kept);
    }

    /// Opening from the list or by dropping asks about unsaved changes first; "Abbrechen"
    /// keeps the project.
    void unsavedChangesAreAsked_data()
    {
        QTest::addColumn<bool>("byDrop");
        QTest::newRow("recent list") << false;
        QTest::newRow("dropped file") << true;
    }

    void unsavedChangesAreAsked()
    {
        QFETCH(bool, byDrop);
        const QString first = writeProject(u"first.orv"_s, u"F"_s);
        const QString second = writeProject(u"second.orv"_s, u"S"_s);
        auto form = newForm();
        QVERIFY(form);
        QVERIFY(form->OpenProjectFile(second));
        QVERIFY(form->OpenProjectFile(first));
        // Toggling the logo flag is enough to mark the project as modified.
        form->Document->SetShowLogo(!form->Model->ShowLogo());
        QVERIFY(form->IsModified());
        const auto openSecond = [&] {
            if (byDrop)
                QVERIFY(drop(*form, {QUrl::fromLocalFile(second)}));
            else
                menuEntry(*form, second)->trigger();
        };
        m_answers << TMainForm::SaveAnswer::Cancel;
        openSecond();
        // QTRY_COMPARE keeps processing events, which allows for an open that runs after the
        // triggering call returns.
        QTRY_COMPARE(m_questions, 1);
        // A short wait gives any delayed open the chance to run before the test checks that
        // nothing changed.
        QTest::qWait(20);
        QCOMPARE(form->Model->FloorText(2, 1), u"F"_s);
        QVERIFY(form->IsModified());

        m_answers << TMainForm::SaveAnswer::Discard;
        openSecond();
        // With Discard, the second project replaces the first and loads unmodified.
        QTRY_COMPARE(form->Model->FloorText(2, 1), u"S"_s);
        QCOMPARE(m_questions, 2);
        QVERIFY(!form->IsModified());
        QCOMPARE(form->OpenDialogFileName, second);
        QVERIFY(m_messages.isEmpty());
    }

    void dropAcceptsOnlyProjects()
    {
        // The upper-case extension checks that a project is recognised regardless of the
        // extension's case.
        const QString project = writeProject(u"Haus.ORV"_s, u"H"_s);
        auto form = newForm();
        QVERIFY(form);
        // A non-project file, a non-local URL and an empty URL list are all refused at drag enter.
        QVERIFY(!drop(*form, {QUrl::fromLocalFile(path(u"picture.png"_s))}));
        QVERIFY(!drop(*form, {QUrl(u"https://example.invalid/x.orv"_s)}));
        QVERIFY(!drop(*form, {}));
        // Of several files the first project is opened.
        QVERIFY(drop(*form, {QUrl::fromLocalFile(path(u"notes.txt"_s)), QUrl::fromLocalFile(project),
                             QUrl::fromLocalFile(path(u"other.orv"_s))}));
        QTRY_VERIFY(form->IsProjectOpen());
        QCOMPARE(form->Model->FloorText(2, 1), u"H"_s);
        QCOMPARE(menuPaths(*form), QStringList{project});
        // A dropped name that is gone by the time it is opened is named.
        QVERIFY(drop(*form, {QUrl::fromLocalFile(path(u"vanished.orv"_s))}));
        QTRY_COMPARE(m_messages, QStringList{path(u"vanished.orv"_s) + u" nicht vorhanden"_s});
        QCOMPARE(form->Model->FloorText(2, 1), u"H"_s);
    }
};

QTEST_MAIN(TestRecentMenu)
#include "test_recentmenu.moc"
