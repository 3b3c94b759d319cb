// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's list of recent projects ("Datei" > "Zuletzt geöffnet") and the
// opening of project files dropped on the window.
#include "mainwindow/mainfrm.h"

#include "settings/inifile.h"
#include "settings/recentprojects.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

void TMainForm::createRecentMenu()
{
    MenuRecent = MenuDatei->addMenu(tr("Zuletzt geöffnet"));
    MenuRecent->setObjectName(u"MenuRecent"_s);
    // The list is read when the menu opens: another running editor may have changed it.
    connect(MenuDatei, &QMenu::aboutToShow, this, &TMainForm::RefreshRecentMenu);
    RefreshRecentMenu();
}

void TMainForm::RefreshRecentMenu()
{
    if (!MenuRecent)
        return;
    MenuRecent->clear();
    const QStringList list = RecentProjects::Load(IniFile(m_context.SettingsPath()));
    for (int i = 0; i < list.size(); ++i) {
        const QString path = list.at(i);
        // "&1 name (folder)": the number is the accelerator; a "&" in a name stays a "&".
        QString label = QFileInfo(path).fileName() + u"  ("_s
                        + QDir::toNativeSeparators(QFileInfo(path).path()) + u')';
        label.replace(u'&', u"&&"_s);
        QAction *a = MenuRecent->addAction(u'&' + QString::number(i + 1) + u' ' + label);
        a->setData(path);
        a->setToolTip(path);
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentProject(path); });
    }
    MenuRecent->menuAction()->setEnabled(!list.isEmpty());
}

void TMainForm::addRecentProject(const QString &path)
{
    IniFile ini(m_context.SettingsPath());
    QString error;
    if (!RecentProjects::Add(ini, path, &error))
        statusBar()->showMessage(tr("Die Liste der zuletzt geöffneten Projekte kann nicht gespeichert werden: ")
                                 + error);
    RefreshRecentMenu();
}

void TMainForm::OpenRecentProject(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        IniFile ini(m_context.SettingsPath());
        QString error;
        if (!RecentProjects::Remove(ini, path, &error))
            statusBar()->showMessage(tr("Die Liste der zuletzt geöffneten Projekte kann nicht gespeichert werden: ")
                                     + error);
        RefreshRecentMenu();
        ShowMessage(path + tr(" nicht vorhanden") + u"\n"_s
                        + tr("Das Projekt wird aus der Liste der zuletzt geöffneten Projekte entfernt."),
                    QMessageBox::Warning);
        return;
    }
    OpenProjectFile(path);
}

bool TMainForm::OpenProjectFile(const QString &path)
{
    if (!Model || State->TestFlag(EditorState::NewProjectBuilding))
        return false;
    if (!ConfirmDiscardChanges())
        return false;
    const QString previousName = OpenDialogFileName;
    OpenDialogFileName = QFileInfo(path).absoluteFilePath();
    // A file that could not be opened does not become the project's file.
    const bool ok = openProject(OpenDialogFileName);
    if (!ok)
        OpenDialogFileName = previousName;
    updateActions();
    return ok;
}

QStringList TMainForm::DroppedProjectFiles(const QList<QUrl> &urls)
{
    QStringList files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(u".orv"_s, Qt::CaseInsensitive))
            files.append(url.toLocalFile());
    }
    return files;
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() && !DroppedProjectFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(event);
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QStringList files = event->mimeData()->hasUrls() ? DroppedProjectFiles(event->mimeData()->urls())
                                                           : QStringList();
    if (files.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // One project is open at a time: the first file dropped. The question about
    // unsaved changes is asked after the drop has ended, not inside it.
    const QString path = files.constFirst();
    QTimer::singleShot(0, this, [this, path] {
        if (!QFileInfo(path).isFile()) {
            ShowMessage(path + tr(" nicht vorhanden"), QMessageBox::Critical);
            return;
        }
        OpenProjectFile(path);
    });
}
