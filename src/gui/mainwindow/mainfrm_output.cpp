// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's output: the flash file made from the saved project in the
// generator window, and the serial transfer of a flash file to the controller
// (its action is made with the others in mainfrm.cpp).
#include "mainwindow/mainfrm.h"

#include "display/display.h"
#include "preview/preview.h"
#include "generator/binaerform.h"
#include "transferwindow/zskuebertragung.h"
#include "widgets/tledmatrix.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

using namespace Qt::StringLiterals;

void TMainForm::initOutputDialogs()
{
    ChooseBinFile = [this](const QString &proposed) {
        QFileDialog dialog(this, tr("LFS-Datei erzeugen"), QFileInfo(proposed).path(),
                           tr("Etagenanzeige - Binäres Flashfile (*.lfs)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(u"lfs"_s);
        dialog.selectFile(proposed);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
            ? dialog.selectedFiles().constFirst()
            : QString();
    };
    RunBinFile = [this](const QString &projectPath, const QString &outputPath) {
        BinaerFormWindow();
        BinaerForm->CopyLedColors(LED2->core());
        BinaerForm->SetUserFonts(MainDisplay ? MainDisplay->UserFont : nullptr,
                                 KleinDisplay ? KleinDisplay->UserFont : nullptr);
        BinaerForm->Generator.ProgramFolder = m_context.ProgramFolder();
        BinaerForm->Generator.TemplateFolders = m_context.TemplateFolders();
        // The main window stays where the user put it, blocked while the modal
        // generator window works (hiding and showing it again would let the window
        // system place it anew).
        BinaerForm->StartRun(projectPath, outputPath, Settings.FlashSizeData, Settings.FlashSize);
    };
    ChooseTransferFile = [this] {
        QFileDialog dialog(this, tr("Serielle Übertragung zur ZSK"), DialogFolder,
                           tr("Binärdatei (Linear-Flash) (*.lfs)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(u"lfs"_s);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        DialogFolder = QFileInfo(dialog.selectedFiles().constFirst()).path();
        return dialog.selectedFiles().constFirst();
    };
    RunTransfer = [this](QWidget *caller, const QString &file) {
        // Modal over the window that asked for it, which stays shown and blocked.
        auto *window = new TZskUebertragung(m_context, caller);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->RunFor(file);
        delete window;
    };
    connect(aSerielleUebertragung, &QAction::triggered, this, &TMainForm::aSerielleUebertragungExecute);
}

TBinaerForm *TMainForm::BinaerFormWindow()
{
    if (!BinaerForm) {
        BinaerForm = new TBinaerForm(this);
        // "Zur ZSK übertragen": the file just generated, over the generator window.
        connect(BinaerForm, &TBinaerForm::transferRequested, this,
                [this] { RunTransfer(BinaerForm, BinaerForm->Generator.OutputFileName); });
    }
    return BinaerForm;
}

void TMainForm::aSerielleUebertragungExecute()
{
    const QString file = ChooseTransferFile();
    if (file.isEmpty())
        return;
    RunTransfer(this, file);
}

QString TMainForm::ProposedBinFileName(const QString &projectPath) const
{
    return ProjectDocument::ProposedFlashFileName(projectPath, SelectedModel());
}

void TMainForm::aCreateBinFileExecute()
{
    commitCellEdits();
    if (!IsProjectOpen())
        return;
    const QString project = !SaveDialogFileName.isEmpty() ? SaveDialogFileName : OpenDialogFileName;
    if (project.isEmpty())
        return;
    QString output = ChooseBinFile(ProposedBinFileName(project));
    if (output.isEmpty())
        return;
    if (QFileInfo(output).suffix().isEmpty())
        output += u".lfs"_s;
    if (!QFileInfo::exists(project)) {
        ShowMessage(tr("Konnte ") + project + tr(" nicht öffnen ..."), QMessageBox::Critical);
        return;
    }
    if (!SaveForGenerator())
        return;
    Previews->PreviewOut(true, true, true, true, true);
    Previews->PreviewKleinerFontOut();
    RunBinFile(project, output);
}
