// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's project file actions: new, open (also of the command-line
// project and of a template), save, save as, close, the question about unsaved
// changes and the project dialogs.
#include "mainwindow/mainfrm.h"

#include "mainwindow/fontlists.h"
#include "mainwindow/newproject.h"
#include "pages/simulationpage.h"
#include "preview/preview.h"
#include "project/projectmapping.h"
#include "widgets/keyboardaccess.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

void TMainForm::initFileDialogs()
{
    AskSaveChanges = [this] {
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        tr("Das Projekt wurde geändert. Sollen die Änderungen gespeichert werden?"),
                        QMessageBox::NoButton, this);
        QPushButton *save = box.addButton(tr("&Speichern"), QMessageBox::AcceptRole);
        QPushButton *discard = box.addButton(tr("&Verwerfen"), QMessageBox::DestructiveRole);
        QPushButton *cancel = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        GiveRoomToTitle(box);
        box.exec();
        if (box.clickedButton() == save)
            return SaveAnswer::Save;
        if (box.clickedButton() == discard)
            return SaveAnswer::Discard;
        return SaveAnswer::Cancel;
    };
    ChooseProjectFile = [this](bool save, const QString &current) {
        QFileDialog dialog(this, KeyboardAccess::Plain(save ? aSpeichernUnter->text() : aOpen->text()), DialogFolder,
                           tr("Etagenanzeige-Editor (*.orv)"));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(u"orv"_s);
        if (!current.isEmpty())
            dialog.selectFile(current);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        DialogFolder = QFileInfo(dialog.selectedFiles().constFirst()).path();
        return dialog.selectedFiles().constFirst();
    };
    RunNewProjectDialog = [this] { return NewProject && NewProject->ShowModalOver(this); };
}

QString TMainForm::MessageCaption() const
{
    return m_messageCaption.isEmpty() ? windowTitle() : m_messageCaption;
}

QString TMainForm::TitleText() const
{
    QString title = tr("Kelvra ORV-Editor");
    if (!m_titlePath.isEmpty())
        title += u" ("_s + m_titlePath + u')';
    return IsModified() ? u'*' + title : title;
}

void TMainForm::setTitlePath(const QString &path)
{
    m_titlePath = path;
    setWindowTitle(TitleText());
}

void TMainForm::showModified()
{
    setWindowTitle(TitleText());
}

bool TMainForm::ConfirmDiscardChanges()
{
    if (!IsModified() || !IsProjectOpen())
        return true;
    switch (AskSaveChanges ? AskSaveChanges() : SaveAnswer::Cancel) {
    case SaveAnswer::Save:
        // A cancelled save dialog or a failed save keeps everything as it was.
        return ASpeichernExecute();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void TMainForm::showProjectPages()
{
    {
        // Made active without the page-change handling; LED2 shows the floor preview.
        const QSignalBlocker blocker(MainPageControl);
        MainPageControl->setCurrentWidget(TabSheetGrund);
    }
    simulationPage->LeavePage();
    Previews->AttachMainMatrix(nullptr);
    ShowPageControl(true);
}

bool TMainForm::openProject(const QString &path)
{
    const bool isTemplate = State->TestFlag(EditorState::NewProjectBuilding);
    ProjectApplyOptions options;
    if (isTemplate) {
        options.Template = true;
        options.TemplateFloorCount = NewProject->FloorCount();
        options.TemplateDisplayModel = NewProject->HardwareIndex();
        options.TemplateVertical = NewProject->Vertical();
        if (!QFileInfo(path).isFile()) {
            ShowMessage(path + tr(" nicht vorhanden"), QMessageBox::Critical);
            return false;
        }
    }

    // The floor font is selected from the lists; a missing family carried in the
    // file is installed into the fonts folder first.
    options.SelectFloorFont = [this](const QString &name, const FontSection &fonts) {
        fontLists->SelectProjectFont(name, fonts);
    };

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ProjectOpenResult result = isTemplate
        ? Document->NewFromTemplate(path, options.TemplateFloorCount, options.TemplateDisplayModel,
                                    options.TemplateVertical, options)
        : Document->Open(path, options);
    if (result.Ok) {
        setTitlePath(isTemplate ? QString() : path);
        if (!isTemplate)
            addRecentProject(path);
        Previews->PreviewSonderzeichenOut(State->CurrentSpecialRow(), true);
        State->SetShowRectsButton(true);
        showProjectPages();
        State->SetFlag(EditorState::NewProjectBuilding, false);
        State->SetProjectOpen(true);
        Previews->Refresh(true);
        if (Model->ShowDateTime())
            UhrzeitTimer->start();
        SaveDialogFileName.clear();
        showModified();
    }
    QGuiApplication::restoreOverrideCursor();

    if (!result.Ok) {
        // The message names the file that failed; the caption must not name the
        // project still open, which stays as it was.
        m_messageCaption = tr("Kelvra ORV-Editor");
        ShowMessage(result.Error, QMessageBox::Critical);
        m_messageCaption.clear();
        return false;
    }
    if (!result.Warnings.isEmpty())
        statusBar()->showMessage(result.Warnings.join(u"; "_s));
    return true;
}

void TMainForm::aOpenExecute()
{
    if (!Model)
        return;
    const quint16 flags = State->StateFlags;
    if (flags & EditorState::NewProjectBuilding) {
        openProject(m_context.FilePath(ProjectDocument::TemplateFileName(NewProject->Vertical())));
        return;
    }

    // The command-line project is the first one: before it there was no file name.
    const QString previousName = (flags & EditorState::CommandLineProject) ? QString() : OpenDialogFileName;
    QString path;
    if (flags & EditorState::CommandLineProject) {
        path = OpenDialogFileName;
    } else {
        if (!ConfirmDiscardChanges())
            return;
        path = ChooseProjectFile ? ChooseProjectFile(false, OpenDialogFileName) : QString();
        if (path.isEmpty()) {
            OpenDialogFileName.clear();
            updateActions();
            return;
        }
    }
    OpenDialogFileName = path;
    // A file that could not be opened does not become the project's file: the
    // flash-file generator would overwrite it with the project still in memory.
    if (!openProject(path))
        OpenDialogFileName = previousName;
    updateActions();
}

void TMainForm::OpenCommandLineProject()
{
    for (const QString &missing : std::as_const(CommandLineMissing))
        ShowMessage(missing + tr(" nicht vorhanden"), QMessageBox::Critical);
    CommandLineMissing.clear();
    if (!Model || CommandLineProject.isEmpty())
        return;
    OpenDialogFileName = CommandLineProject;
    State->SetFlag(EditorState::CommandLineProject, true);
    aOpenExecute();
    State->SetFlag(EditorState::CommandLineProject, false);
}

bool TMainForm::saveProject(const QString &path)
{
    commitCellEdits();
    QString error;
    QStringList warnings;
    // The stored rectangles are those the previews draw (auto-size shrinks them); the
    // floor font's TrueType files travel with the project while the option is on.
    ProjectDocument::SaveOptions options;
    options.FitTextRegions = true;
    options.IncludeFontFiles = CBSaveTT ? CBSaveTT->isChecked() : Settings.SaveIncludeTtf;
    options.FontSearch = &FontSearch;
    bool fontNotCarried = false;
    options.FontNotCarried = &fontNotCarried;
    const bool ok = Document->Save(path, options, &error, &warnings);
    if (!ok) {
        // The writer's message already starts with "Error: ".
        ShowMessage(error.startsWith(u"Error: "_s) ? error : u"Error: "_s + error, QMessageBox::Critical);
        updateActions();
        return false;
    }
    setTitlePath(path);
    addRecentProject(path);
    OpenDialogFileName.clear();
    showModified();
    updateActions();
    if (!warnings.isEmpty())
        statusBar()->showMessage(warnings.join(u"; "_s));
    // A family without a TrueType or OpenType file (Type 1, bitmap fonts) opens
    // without its font elsewhere: said once per family and run.
    const QString family = Model->FloorFontName();
    if (fontNotCarried && !m_uncarriedFontsShown.contains(family)) {
        m_uncarriedFontsShown.append(family);
        ShowMessage(tr("Der Font \"%1\" kann nicht in die Projektdatei aufgenommen werden: es gibt keine "
                       "TrueType- oder OpenType-Datei dieser Schrift.")
                        .arg(family),
                    QMessageBox::Information);
    }
    return true;
}

bool TMainForm::save(bool forceDialog)
{
    if (!Model || !IsProjectOpen())
        return false;
    // The project's file: the one saved to last, else the one it was opened from.
    // Saving writes there without a dialog; "save as", or a file that is gone, asks,
    // offering that file.
    const QString current = !SaveDialogFileName.isEmpty() ? SaveDialogFileName : OpenDialogFileName;
    QString path = current;
    if (forceDialog || path.isEmpty() || !QFileInfo(path).isFile()) {
        path = ChooseProjectFile ? ChooseProjectFile(true, current) : QString();
        if (path.isEmpty()) {
            SaveDialogFileName.clear();
            updateActions();
            return false;
        }
    }
    SaveDialogFileName = path;
    return saveProject(path);
}

bool TMainForm::ASpeichernExecute()
{
    return save(false);
}

bool TMainForm::aSpeichernUnterExecute()
{
    return save(true);
}

bool TMainForm::SaveForGenerator()
{
    if (!Model || !IsProjectOpen())
        return false;
    const QString path = !SaveDialogFileName.isEmpty() ? SaveDialogFileName : OpenDialogFileName;
    if (path.isEmpty())
        return false;
    SaveDialogFileName = path;
    return saveProject(path);
}

void TMainForm::aNewExecute()
{
    if (!Model || !RunNewProjectDialog || !RunNewProjectDialog())
        return;
    if (!ConfirmDiscardChanges())
        return;
    ShowPageControl(true);
    State->SetFlag(EditorState::NewProjectBuilding, true);
    const bool ok = openProject(m_context.FilePath(ProjectDocument::TemplateFileName(NewProject->Vertical())));
    State->SetFlag(EditorState::NewProjectBuilding, false);
    State->SetProjectOpen(true);
    if (!ok) {
        // The pages show the project they held before.
        Previews->AttachMainMatrix(nullptr);
        Previews->Refresh(true);
    }
    OpenDialogFileName.clear();
    SaveDialogFileName.clear();
    updateActions();
}

void TMainForm::aSchliessenExecute()
{
    // Nothing is saved and nothing is asked; the previews stop drawing.
    if (Document) {
        Document->ClearHistory();
        Document->SetFileName(QString());
    }
    setTitlePath(QString());
    simulationPage->LeavePage();
    ShowPageControl(false);
    if (Model)
        State->SetProjectOpen(false);
    UhrzeitTimer->stop();
    OpenDialogFileName.clear();
    SaveDialogFileName.clear();
    updateActions();
}
