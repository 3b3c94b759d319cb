// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's project actions on the real widgets: new from a template, open,
// save, save as, close, the command-line project, the generator's save, the unsaved
// changes question, the previews following the open project and the display-model
// buttons. Dialogs and message boxes are replaced by recording functions; every window
// works on a temporary program folder.
#include "mainwindow/mainfrm.h"
#include "mainwindow/newproject.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "fontbytes.h"
#include "gui/programfolder.h"
#include "ledmatrix/ledmatrix.h"
#include "generator/binaerform.h"
#include "pages/extendedpage.h"
#include "pages/floorgrid.h"
#include "pages/floortextpage.h"
#include "preview/preview.h"
#include "project/bz2stream.h"
#include "project/projectfile.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"
#include "widgets/tledmatrix.h"

#include <QAction>
#include <QListWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The image must be 32 bits per pixel so each scan line can be read as QRgb values. The whole
// 32-bit value, including the top byte, must match.
int countPixels(const QImage &raster, QRgb value)
{
    int n = 0;
    for (int y = 0; y < raster.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(raster.constScanLine(y));
        for (int x = 0; x < raster.width(); ++x)
            n += line[x] == value;
    }
    return n;
}

// All pixels minus the fully zero ones; a raster with nothing drawn gives 0.
int countNonZero(const QImage &raster)
{
    return raster.width() * raster.height() - countPixels(raster, 0);
}

} // namespace

// Drives the main window's project actions with its dialog functions replaced by recorders. The
// members below hold queued answers and record what was asked. init() clears them, because Qt Test
// reuses this one object for every slot.
class TestProjectActions : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QTemporaryDir> m_dir;
    // What the replaced dialogs were asked and what they answer.
    QList<TMainForm::SaveAnswer> m_answers;
    // Counts each call of the replaced save question. Answers come from m_answers in order, and
    // Cancel is returned once it is empty, so an unexpected question stops the action.
    int m_questions = 0;
    QStringList m_chosenPaths; ///< answers of the file dialogs, in order ("" cancels)
    QList<QPair<bool, QString>> m_fileDialogs; ///< (save?, current name) per dialog shown
    // Parallel to m_icons and m_captions: the same index in all three describes one message.
    QStringList m_messages;
    QList<QMessageBox::Icon> m_icons; ///< the icon of each message
    QStringList m_captions; ///< the caption each message would have
    // What the replaced new-project dialog returns; false acts as Abbruch.
    bool m_newDialogOk = true;
    // Hardware index as the dialog numbers it: 0 VFD 128, 1 LCD, 2 VFD 256, matching
    // int(DisplayModel) in newProjectFromTemplate.
    int m_hardware = 1;
    bool m_vertical = false;
    int m_floors = 4;

    AppContext context() const { return AppContext(m_dir->path()); }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Bit flags that can be combined. A flag set in newForm's argument keeps the window's own
    // dialog instead of the recorder.
    enum Real { RealNone = 0, RealNewProjectDialog = 1, RealQuestion = 2 };

    /// A created window whose dialogs answer from the members above, except those
    /// named in \a real, which the window shows itself.
    std::unique_ptr<TMainForm> newForm(int real = RealNone)
    {
        auto form = ProgramFolder::CreateMainForm(m_dir->path());
        if (!form)
            return nullptr;
        TMainForm *f = form.get();
        // Only the question is left real when RealQuestion is set; the file dialogs and messages
        // are always replaced.
        if (!(real & RealQuestion)) {
            f->AskSaveChanges = [this] {
                ++m_questions;
                return m_answers.isEmpty() ? TMainForm::SaveAnswer::Cancel : m_answers.takeFirst();
            };
        }
        // Records whether a save or open dialog was asked, and with which current name. It then
        // returns the next queued path; an empty result acts as a cancelled dialog.
        f->ChooseProjectFile = [this](bool save, const QString &current) {
            m_fileDialogs.append({save, current});
            return m_chosenPaths.isEmpty() ? QString() : m_chosenPaths.takeFirst();
        };
        // The caption is read at the moment of the message, so a test can check what title the box
        // would have had then, even after the window's title has changed.
        f->ShowMessage = [this, f](const QString &text, QMessageBox::Icon icon) {
            m_messages << text;
            m_icons << icon;
            m_captions << f->MessageCaption();
        };
        if (!(real & RealNewProjectDialog)) {
            // Writes the choices into the real dialog widgets without showing it, so the window
            // reads them just as it would after user input.
            f->RunNewProjectDialog = [this, f] {
                f->NewProject->SetHardwareIndex(m_hardware);
                f->NewProject->cbVertical->setChecked(m_vertical);
                f->NewProject->EtagenUpDown->setValue(m_floors);
                return m_newDialogOk;
            };
        }
        return form;
    }

    /// A template as a project file written from a fresh model: VFD 256 x 128, five
    /// floors, and \a marker as the first text line of row 1.
    void writeTemplate(const QString &name, const QString &marker)
    {
        // A model with no parents, used only to write a file. The marker is stored at row 2,
        // column 1, where newProjectFromTemplate reads it back with FloorText(2, 1).
        ProjectModel model(nullptr, nullptr);
        model.WorkFont.Name = ProgramFolder::FirstScalableFamily();
        model.SetDisplayModel(DisplayModel::Vfd256);
        model.SetFloorText(2, 1, marker);
        QString error;
        // An empty FontSection: the template carries no font files.
        QVERIFY2(ProjectMapping::SaveProjectFile(model, path(name), FontSection(), &error), qPrintable(error));
    }

    /// A new LCD project with \a floors floors from "newproject.dat".
    void newLcdProject(TMainForm &form, int floors = 5)
    {
        // Index 1 (LCD) and horizontal, so the window reads newproject.dat, the "Horizontal"
        // template.
        m_hardware = 1;
        m_vertical = false;
        m_floors = floors;
        form.aNew->trigger();
    }

    /// A project saved under "saved.orv" (through the save dialog).
    QString saveAs(TMainForm &form, const QString &name = u"saved.orv"_s)
    {
        // The path is queued before the trigger, so the replaced save dialog answers with it.
        m_chosenPaths << path(name);
        form.aSpeichernUnter->trigger();
        return path(name);
    }

private Q_SLOTS:
    // Each test gets two templates whose marker shows which one a new project was built from.
    // Every recorder and queued answer is reset.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir->path()));
        writeTemplate(u"newproject.dat"_s, u"Horizontal"_s);
        writeTemplate(u"newvproject.dat"_s, u"Vertikal"_s);
        m_answers.clear();
        m_questions = 0;
        m_chosenPaths.clear();
        m_fileDialogs.clear();
        m_messages.clear();
        m_icons.clear();
        m_captions.clear();
        m_newDialogOk = true;
    }

    void newProjectDialog()
    {
        // Built with true, the dialog offers three hardware buttons; built with false, two. The
        // spin box clamps to 2..64, so 1 becomes 2 and 65 becomes 64.
        TNewProject withVfd256(true);
        QCOMPARE(withVfd256.windowTitle(), u"Neues ORV-Projekt"_s);
        QCOMPARE(withVfd256.HardwareCount(), 3);
        QCOMPARE(withVfd256.HardwareButtons->button(2)->text(), u"ORV-VFD  ( 256  x 128 )"_s);
        QCOMPARE(withVfd256.HardwareIndex(), 0);
        QVERIFY(!withVfd256.Vertical());
        QCOMPARE(withVfd256.FloorCount(), 4);
        withVfd256.EtagenUpDown->setValue(1);
        QCOMPARE(withVfd256.FloorCount(), 2);
        withVfd256.EtagenUpDown->setValue(65);
        QCOMPARE(withVfd256.FloorCount(), 64);
        // The floor count field exists and is not read-only, so it can be typed into (see
        // newProjectDialogTakesTypedFloorCounts).
        QVERIFY(withVfd256.EditAnzahlEtagen && !withVfd256.EditAnzahlEtagen->isReadOnly());

        TNewProject without(false);
        QCOMPARE(without.HardwareCount(), 2);
        QCOMPARE(without.HardwareButtons->button(1)->text(), u"ORV-LCD  ( 240  x 128 )"_s);
    }

    void newProjectFromTemplate_data()
    {
        QTest::addColumn<int>("hardware");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("floors");
        // Vertical rows read newvproject.dat, so the marker is "Vertikal"; the others read
        // "Horizontal".
        QTest::addColumn<QString>("marker"); // tells which template was read
        QTest::newRow("LCD, 12 floors") << 1 << false << 12 << u"Horizontal"_s;
        QTest::newRow("VFD 128 upright, 2 floors") << 0 << true << 2 << u"Vertikal"_s;
        QTest::newRow("VFD 256, 64 floors") << 2 << false << 64 << u"Horizontal"_s;
    }

    void newProjectFromTemplate()
    {
        QFETCH(int, hardware);
        QFETCH(bool, vertical);
        QFETCH(int, floors);
        QFETCH(QString, marker);
        auto form = newForm();
        QVERIFY(form);
        m_hardware = hardware;
        m_vertical = vertical;
        m_floors = floors;
        // The replaced dialog fills in the choices and returns true, so the whole new-project flow
        // runs without a window.
        form->aNew->trigger();

        QVERIFY(m_messages.isEmpty());
        QVERIFY(form->IsProjectOpen());
        // A new project shows the basic page. The title has no file name because nothing has been
        // saved yet.
        QCOMPARE(form->MainPageControl->currentWidget(), form->TabSheetGrund);
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor"_s);
        ProjectModel &m = *form->Model;
        QCOMPARE(int(m.Model()), hardware);
        QRadioButton *selected = hardware == 0 ? form->RB_VFD1 : hardware == 1 ? form->RB_LCD : form->RB_VFD2;
        QVERIFY(selected->isChecked());
        QCOMPARE(form->MainDisplay, m.MainDisplay());
        QCOMPARE(form->MainDisplay->Matrix, &form->LED2->core());
        QCOMPARE(m.VerticalMounting(), vertical);
        QCOMPARE(m.FloorCount(), floors);
        QCOMPARE(m.FloorText(2, 1), marker);
        // Masked to the two flags: building is cleared once the project is ready, and open is set.
        QCOMPARE(form->State->StateFlags & (EditorState::NewProjectBuilding | EditorState::ProjectOpen),
                 int(EditorState::ProjectOpen));
        // A new project has no open or save name, so the bin-file action stays disabled.
        QVERIFY(form->OpenDialogFileName.isEmpty());
        QVERIFY(form->SaveDialogFileName.isEmpty());
        QVERIFY(!form->IsModified());
        QVERIFY(form->ASpeichern->isEnabled());
        QVERIFY(form->aSchliessen->isEnabled());
        QVERIFY(!form->aCreateBinFile->isEnabled());
        QVERIFY(form->UhrzeitTimer->isActive()); // the templates show the clock

        // The first save asks with an empty name.
        form->ASpeichern->trigger();
        QCOMPARE(m_fileDialogs.size(), 1);
        QCOMPARE(m_fileDialogs.at(0), qMakePair(true, QString()));
    }

    void templateWithoutLabelsShowsTheFloorLabel()
    {
        // Templates carry no labels: every floor gets its default one.
        ProjectModel model(nullptr, nullptr);
        model.WorkFont.Name = ProgramFolder::FirstScalableFamily();
        ProjectRecord record = ProjectMapping::FillRecord(model);
        // Row 0 of the record holds the labels; each is emptied before the record is written as
        // the template.
        for (QByteArray &label : record.FloorTexts[0])
            label = QByteArray();
        QString error;
        QVERIFY2(ProjectFile::write(path(u"newproject.dat"_s), record, FontSection(), &error), qPrintable(error));

        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form, 2);
        QVERIFY(m_messages.isEmpty());
        // Floor 1 then gets its default label, which also becomes the sample text, and this does
        // not count as an edit.
        QCOMPARE(form->Model->FloorLabel(1), u"EG"_s);
        QCOMPARE(form->State->SampleText(), u"EG"_s);
        QVERIFY(!form->IsModified());
        // Both characters are drawn into their regions.
        const QImage &content = form->LED2->core().contentRaster();
        for (const QString &name : {u"TXT1"_s, u"TXT2"_s}) {
            const TRect r = form->MainDisplay->FindRect(name)->Rect;
            // Each text region is cut out of LED2's content raster by its rectangle and must
            // contain drawn pixels.
            const QImage part = content.copy(r.Left, r.Top, r.Width(), r.Height());
            QVERIFY2(countPixels(part, 0x00FFFFFF) > 0, qPrintable(name));
        }
    }

    void newProjectDialogKeepsItsChoices()
    {
        // The real dialog is kept. A zero timer fires inside its modal loop, makes the choices and
        // clicks OK (BitBtn1).
        auto form = newForm(RealNewProjectDialog);
        QVERIFY(form);
        TNewProject *dialog = form->NewProject;
        QVERIFY(dialog && dialog->isHidden());
        QTimer::singleShot(0, dialog, [dialog] {
            QVERIFY(dialog->isVisible());
            dialog->SetHardwareIndex(2);
            dialog->cbVertical->setChecked(false);
            dialog->EtagenUpDown->setValue(12);
            dialog->BitBtn1->click();
        });
        form->aNew->trigger();
        QVERIFY(form->IsProjectOpen());
        QCOMPARE(form->Model->Model(), DisplayModel::Vfd256);
        QCOMPARE(form->Model->FloorCount(), 12);

        // The next use offers the same choices; "Abbruch" changes nothing.
        bool offered = false;
        // The second run checks that the dialog offers the previous choices. It then changes the
        // count and cancels with BitBtn2.
        QTimer::singleShot(0, dialog, [dialog, &offered] {
            offered = dialog->HardwareIndex() == 2 && dialog->FloorCount() == 12 && !dialog->Vertical();
            dialog->EtagenUpDown->setValue(3);
            dialog->BitBtn2->click();
        });
        form->aNew->trigger();
        QVERIFY(offered);
        // The cancelled run leaves the 12-floor project unchanged, and the window reuses the same
        // dialog object.
        QCOMPARE(form->Model->FloorCount(), 12);
        QCOMPARE(form->NewProject, dialog);
    }

    /// The floor count of the new-project dialog is typed, within 2..64, and Enter
    /// closes the dialog with OK.
    void newProjectDialogTakesTypedFloorCounts_data()
    {
        // Typed text replaces the selected value. "1" is below the range, so 4 stays. In "99", the
        // second 9 would exceed 64 and is refused, leaving 9. Letters are refused, leaving 7 from
        // "x7y".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("floors");
        QTest::newRow("12") << u"12"_s << 12;
        QTest::newRow("64") << u"64"_s << 64;
        QTest::newRow("2") << u"2"_s << 2;
        QTest::newRow("1 is below the range: the count stays") << u"1"_s << 4;
        QTest::newRow("99: the second 9 is refused") << u"99"_s << 9;
        QTest::newRow("letters are refused") << u"x7y"_s << 7;
    }

    void newProjectDialogTakesTypedFloorCounts()
    {
        QFETCH(QString, typed);
        QFETCH(int, floors);
        auto form = newForm(RealNewProjectDialog);
        QVERIFY(form);
        TNewProject *dialog = form->NewProject;
        QCOMPARE(dialog->FloorCount(), 4);
        bool closedByEnter = false;
        QTimer::singleShot(0, dialog, [&] {
            dialog->SetHardwareIndex(1);
            QSpinBox *field = dialog->EtagenUpDown;
            // Focus and select-all make the typed keys replace the current value instead of being
            // added to it.
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, typed);
            QTest::keyClick(field, Qt::Key_Return);
            // Whether Return alone closed the dialog is recorded right after the key press.
            closedByEnter = !dialog->isVisible();
            if (dialog->isVisible()) // never hang on a failure
                dialog->reject();
        });
        form->aNew->trigger();
        QVERIFY(closedByEnter);
        QVERIFY(form->IsProjectOpen());
        QCOMPARE(form->Model->FloorCount(), floors);
        QCOMPARE(form->Model->Model(), DisplayModel::Lcd240);
    }

    // A cancelled new project opens nothing, leaves no state flags and draws nothing into LED2.
    void newProjectCancelledChangesNothing()
    {
        auto form = newForm();
        QVERIFY(form);
        m_newDialogOk = false;
        form->aNew->trigger();
        QVERIFY(!form->IsProjectOpen());
        QCOMPARE(form->State->StateFlags, quint16(0));
        QCOMPARE(countNonZero(form->LED2->core().contentRaster()), 0);
    }

    void newProjectWithoutTemplate()
    {
        auto form = newForm();
        QVERIFY(form);
        // Without the horizontal template, the LCD project cannot be built from it.
        QVERIFY(QFile::remove(path(u"newproject.dat"_s)));
        newLcdProject(*form);
        // The message is the template's full path with the "nicht vorhanden" suffix.
        QCOMPARE(m_messages, QStringList{path(u"newproject.dat"_s) + u" nicht vorhanden"_s});
        // The pages show what the model held before (here the start-up state).
        QVERIFY(form->IsProjectOpen());
        // The project still opens on the model as it was. With no file name, the bin file stays
        // disabled.
        QCOMPARE(form->State->StateFlags, quint16(EditorState::ProjectOpen));
        QVERIFY(!form->aCreateBinFile->isEnabled());
    }

    void saveAndReopen()
    {
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form, 7);
        // Changed directly on the model before the first save, so reopening can show that they
        // were stored.
        form->Model->SetFloorText(2, 3, u"Zeile"_s);
        form->Model->SetShowLogo(true);

        const QString file = saveAs(*form);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(QFileInfo(file).isFile());
        // After a save the title carries the file's path in parentheses, and the save name is set
        // while the open name stays empty.
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor ("_s + file + u')');
        QCOMPARE(form->SaveDialogFileName, file);
        QVERIFY(form->OpenDialogFileName.isEmpty());
        QVERIFY(form->aCreateBinFile->isEnabled());

        // Saving again writes the same file without a dialog; save as always asks.
        m_fileDialogs.clear();
        // A known save name means the save writes without a dialog; the return value reports
        // success.
        QVERIFY(form->ASpeichernExecute());
        QVERIFY(m_fileDialogs.isEmpty());
        m_chosenPaths << path(u"copy.orv"_s);
        // Save as always asks, offering the current file, and the chosen name replaces the save
        // name.
        QVERIFY(form->aSpeichernUnterExecute());
        QCOMPARE(m_fileDialogs, (QList<QPair<bool, QString>>{{true, file}}));
        QCOMPARE(form->SaveDialogFileName, path(u"copy.orv"_s));

        // Close: nothing asked even with changes, no project, no file names.
        form->Document->SetShowLogo(false);
        QVERIFY(form->IsModified());
        form->aSchliessen->trigger();
        QCOMPARE(m_questions, 0);
        QVERIFY(!form->IsProjectOpen());
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor"_s);
        QVERIFY(form->OpenDialogFileName.isEmpty() && form->SaveDialogFileName.isEmpty());
        for (QAction *a : {form->ASpeichern, form->aSpeichernUnter, form->aSchliessen, form->aEinstellungen,
                           form->aCreateBinFile})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));

        // Opening shows the stored state; the first save after it asks again.
        m_fileDialogs.clear();
        m_chosenPaths << file;
        // The open dialog is asked with save=false and no current name.
        form->aOpen->trigger();
        QCOMPARE(m_fileDialogs, (QList<QPair<bool, QString>>{{false, QString()}}));
        QVERIFY(m_messages.isEmpty());
        QVERIFY(form->IsProjectOpen());
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor ("_s + file + u')');
        QCOMPARE(form->OpenDialogFileName, file);
        QVERIFY(form->SaveDialogFileName.isEmpty());
        QVERIFY(form->aCreateBinFile->isEnabled());
        QVERIFY(!form->IsModified());
        QCOMPARE(form->Model->FloorCount(), 7);
        QCOMPARE(form->Model->FloorText(2, 3), u"Zeile"_s);
        QVERIFY(form->Model->ShowLogo());
        QVERIFY(form->RB_LCD->isChecked());

        // Save as offers the opened file; cancelled, the project keeps its file.
        m_fileDialogs.clear();
        // No path is queued, so the save dialog cancels. The opened file is still offered, the
        // open name is kept, and the save name stays empty.
        form->aSpeichernUnter->trigger(); // dialog cancelled
        QCOMPARE(m_fileDialogs, (QList<QPair<bool, QString>>{{true, file}}));
        QCOMPARE(form->OpenDialogFileName, file);
        QVERIFY(form->SaveDialogFileName.isEmpty());
    }

    /// Save after an open writes the opened file in place, without a dialog and
    /// without an overwrite question; save as still asks; a file that is gone asks.
    void saveAfterOpenWritesTheOpenedFile_data()
    {
        // A row either removes the opened file before saving or uses save as. Both cases show one
        // dialog, offered the opened file.
        QTest::addColumn<bool>("fileRemoved");
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("save") << false << false << 0;
        QTest::newRow("save as") << false << true << 1;
        QTest::newRow("opened file gone") << true << false << 1;
    }

    void saveAfterOpenWritesTheOpenedFile()
    {
        QFETCH(bool, fileRemoved);
        QFETCH(bool, saveAs);
        QFETCH(int, dialogs);
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form, 6);
        // this-> is needed because the local QFETCH variable named saveAs hides the helper.
        const QString file = this->saveAs(*form, u"Haus.orv"_s);
        m_chosenPaths << file;
        form->aOpen->trigger();
        QCOMPARE(form->OpenDialogFileName, file);
        // A change after opening gives the save something new to write.
        form->Document->SetFloorCount(9);
        if (fileRemoved)
            QVERIFY(QFile::remove(file));
        m_fileDialogs.clear();
        // Queued only for the rows where a dialog appears; in the plain save row it is never
        // taken.
        m_chosenPaths << path(u"other.orv"_s);
        QVERIFY(saveAs ? form->aSpeichernUnterExecute() : form->ASpeichernExecute());
        QCOMPARE(m_fileDialogs.size(), dialogs);
        if (dialogs)
            QCOMPARE(m_fileDialogs.constFirst(), (QPair<bool, QString>{true, file}));
        // Without a dialog the opened file is written in place; otherwise the chosen other.orv is
        // written.
        const QString written = dialogs ? path(u"other.orv"_s) : file;
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(form->SaveDialogFileName, written);
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor ("_s + written + u')');
        QVERIFY(!form->IsModified());
        // Read back into a separate model, so the check does not depend on the window's state.
        ProjectModel reread(nullptr, nullptr);
        QVERIFY(ProjectMapping::OpenProjectFile(reread, written, ProjectApplyOptions()).Ok);
        QCOMPARE(reread.FloorCount(), 9);
    }

    /// A new, opened or resized project with fewer floors than the selected row selects
    /// its last row: the grid, the sample text, the preview's floor text and the floor
    /// bitmap's row all follow.
    void selectedRowExistsInTheProject_data()
    {
        // Four ways to reach a project with 2 floors while floor row 5 is selected.
        QTest::addColumn<QString>("how");
        QTest::newRow("new") << u"new"_s;
        QTest::newRow("open") << u"open"_s;
        QTest::newRow("floor count") << u"floor count"_s;
        QTest::newRow("undo") << u"undo"_s;
    }

    void selectedRowExistsInTheProject()
    {
        QFETCH(QString, how);
        auto form = newForm();
        QVERIFY(form);
        QString small;
        if (how == u"open"_s) {
            newLcdProject(*form, 2);
            small = saveAs(*form, u"small.orv"_s);
        }
        // For undo, the project starts with 2 floors and is grown to 6 through the page, so
        // undoing returns it to 2.
        newLcdProject(*form, how == u"undo"_s ? 2 : 6);
        if (how == u"undo"_s)
            form->extendedPage->EtagenAnzahlUpDown->setValue(6);
        QCOMPARE(form->Model->FloorCount(), 6);
        QTableWidget *grid = form->FloorPage->sgET;
        // Grid rows start at 0 and floor rows at 1: grid row 4 is floor row 5. After shrinking to
        // 2 floors, floor row 2 is grid row 1.
        grid->setCurrentCell(4, 1);
        QCOMPARE(form->State->CurrentFloorRow(), 5);

        if (how == u"new"_s) {
            newLcdProject(*form, 2);
        } else if (how == u"open"_s) {
            m_chosenPaths << small;
            form->aOpen->trigger();
        } else if (how == u"floor count"_s) {
            form->extendedPage->EtagenAnzahlUpDown->setValue(2);
        } else {
            form->aUndo->trigger();
        }
        // The messages are joined into the failure text so an unexpected one shows what went
        // wrong.
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        QCOMPARE(form->Model->FloorCount(), 2);
        QCOMPARE(form->State->CurrentFloorRow(), 2);
        QCOMPARE(grid->currentRow(), 1);
        QVERIFY(!form->State->SampleText().isEmpty());
        QCOMPARE(form->State->SampleText(), form->Model->FloorLabel(2));
        QCOMPARE(form->FloorPage->edText->text(), form->Model->FloorLabel(2));
        // The preview draws the floor text again.
        const TDisplay *d = form->Model->MainDisplay();
        const QImage content = form->LED2->core().contentRaster();
        const TRect t1 = d->GetRect(u"TXT1"_s);
        const TRect t2 = d->GetRect(u"TXT2"_s);
        // The union of the two text regions must contain drawn white pixels, showing the preview
        // redrew after the row change.
        const QRect both = QRect(t1.Left, t1.Top, t1.Width(), t1.Height()).united(QRect(t2.Left, t2.Top, t2.Width(), t2.Height()));
        QVERIFY(countPixels(content.copy(both), 0x00FFFFFF) > 0);
    }

    /// The clock speaks the program's language from the start and after a new project
    /// (not the template's names); an opened project's own names show at once, not
    /// only after a page change.
    void clockMonthNamesFromTheStart()
    {
        // Builds twelve names from a prefix, for example "T1" to "T12", so each source of month
        // names can be recognised.
        const auto names = [](const QString &prefix) {
            QStringList list;
            for (int m = 1; m <= 12; ++m)
                list << prefix + QString::number(m);
            return list;
        };
        {
            // The template gets T names and months.orv gets P names; the temporary model is
            // destroyed at the end of the block.
            ProjectModel model(nullptr, nullptr);
            model.WorkFont.Name = ProgramFolder::FirstScalableFamily();
            model.MonthNames = names(u"T"_s);
            QString error;
            QVERIFY2(ProjectMapping::SaveProjectFile(model, path(u"newproject.dat"_s), FontSection(), &error),
                     qPrintable(error));
            model.MonthNames = names(u"P"_s);
            QVERIFY2(ProjectMapping::SaveProjectFile(model, path(u"months.orv"_s), FontSection(), &error),
                     qPrintable(error));
        }
        auto form = newForm();
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        const QStringList language = ProjectModel::LanguageMonthNames();
        QCOMPARE(language.size(), 12);
        QCOMPARE(language.at(11), u"Dez"_s);
        // At start, both the model's list and the clock format hold the program's own names, not a
        // template's.
        QCOMPARE(m.MonthNames, language);
        QCOMPARE(m.ClockFormat.MonthNames, language);

        m_chosenPaths << path(u"months.orv"_s);
        form->aOpen->trigger();
        QVERIFY(m_messages.isEmpty());
        // Opening puts the file's names into the clock format at once, without any page change.
        QCOMPARE(m.ClockFormat.MonthNames, names(u"P"_s));

        newLcdProject(*form);
        QVERIFY(m_messages.isEmpty());
        // A new project goes back to the program's names even though its template carries T names.
        QCOMPARE(m.MonthNames, language);
        QCOMPARE(m.ClockFormat.MonthNames, language);
    }

    /// A floor font with no file a project can carry (TrueType or OpenType) is named
    /// once when saving; an OpenType file of the family travels like a TrueType one.
    void fontsThatCannotTravelAreNamedOnce()
    {
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        QTemporaryDir fonts;
        QVERIFY(fonts.isValid());
        // The search looks only in an empty temporary folder, with the program's fonts folder
        // cleared, so the only font files it can find are the ones the test writes.
        form->FontSearch.SystemFolders = {fonts.path()};
        form->FontSearch.UseGivenSystemFolders = true;
        form->FontSearch.ProgramFontsFolder.clear();
        // With this box checked, saving tries to carry the floor font's file in the project.
        form->CBSaveTT->setChecked(true);
        const QString family = form->Model->FloorFontName();
        QVERIFY(!family.isEmpty());
        // A Type 1 file of the family is no file to carry.
        {
            QFile t1(fonts.filePath(u"family.pfb"_s));
            QVERIFY(t1.open(QIODevice::WriteOnly));
            // TinyFont builds a small font file for the family; saved with the .pfb extension, it
            // is not a kind a project can carry.
            t1.write(TinyFont(family));
        }

        const QString file = saveAs(*form, u"fonts.orv"_s);
        // One information message names the family in quotes and says it cannot go into the
        // project file.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(u'"' + family + u'"'), qPrintable(m_messages.first()));
        QVERIFY(m_messages.first().contains(u"kann nicht in die Projektdatei aufgenommen werden"_s));
        QCOMPARE(m_icons, QList<QMessageBox::Icon>{QMessageBox::Information});
        QVERIFY(QFileInfo(file).isFile());
        // A change so the next save writes again; the same family is not reported a second time.
        form->Document->SetShowLogo(!form->Model->ShowLogo());
        QVERIFY(form->ASpeichernExecute());
        QCOMPARE(m_messages.size(), 1); // once per family

        // An OpenType file ("OTTO") of the family is carried.
        QByteArray otf = TinyFont(family);
        // The first four bytes are replaced so the file carries the OpenType signature; the rest
        // of the font stays as TinyFont built it.
        otf.replace(0, 4, "OTTO");
        {
            QFile f(fonts.filePath(u"Family-Regular.otf"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(otf), otf.size());
        }
        QVERIFY(form->ASpeichernExecute());
        QCOMPARE(m_messages.size(), 1);
        // Read back: the font section holds one file with the .otf name and exactly the bytes
        // written.
        const ProjectReadResult read = ProjectFile::read(file);
        QVERIFY2(read.ok(), qPrintable(read.Error));
        const FontSection &section = read.Contents->Fonts;
        QCOMPARE(section.Header.Count, 1);
        QCOMPARE(section.Header.FileNames[0], QByteArray("Family-Regular.otf"));
        QCOMPARE(section.Files.value(0), otf);
    }

    /// The window's dialog names (the folders and names its dialogs offer, and the file
    /// the flash-file generator saves to) and the document's file name (where the
    /// project was read from or written to) go together: after a new project, an open,
    /// a failed open, a save as and a close the generator's file is the document's.
    void dialogNamesFollowTheDocument()
    {
        auto form = newForm();
        QVERIFY(form);
        // The generator writes to the save name when there is one, otherwise to the open name.
        const auto generatorFile = [&form] {
            return !form->SaveDialogFileName.isEmpty() ? form->SaveDialogFileName : form->OpenDialogFileName;
        };
        // Logs both names when they differ, so a failing step shows which side went wrong.
        const auto consistent = [&](const char *step) {
            if (generatorFile() != form->Document->FileName())
                qWarning("%s: generator %s, document %s", step, qPrintable(generatorFile()),
                         qPrintable(form->Document->FileName()));
            return generatorFile() == form->Document->FileName();
        };
        newLcdProject(*form);
        QVERIFY(consistent("new"));
        QVERIFY(form->Document->FileName().isEmpty());
        const QString first = saveAs(*form, u"first.orv"_s);
        QVERIFY(consistent("save as"));
        QCOMPARE(form->Document->FileName(), first);

        m_chosenPaths << first;
        form->aOpen->trigger();
        QVERIFY(consistent("open"));
        QCOMPARE(form->OpenDialogFileName, first);

        // Content that is not a project makes the open fail with one message. The document keeps
        // the first file, and the dialog names must agree with it.
        const QString broken = path(u"broken.orv"_s);
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a project");
        f.close();
        m_chosenPaths << broken;
        form->aOpen->trigger();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(consistent("failed open"));
        QCOMPARE(form->Document->FileName(), first);

        const QString second = saveAs(*form, u"second.orv"_s);
        QVERIFY(consistent("second save as"));
        QCOMPARE(form->Document->FileName(), second);
        form->Document->SetShowLogo(!form->Model->ShowLogo());
        // The save name set by the second save as makes this save write in place.
        QVERIFY(form->ASpeichernExecute()); // in place, no dialog
        QVERIFY(consistent("save"));

        form->aSchliessen->trigger();
        QVERIFY(consistent("close"));
        QVERIFY(form->Document->FileName().isEmpty());
    }

    /// Save as after an open, on the real file dialog: it shows the opened file's
    /// folder and name, so Enter and "Yes" to the overwrite question save the project
    /// in place.
    void saveAsAfterOpenOffersTheOpenedFile()
    {
        QString file;
        {
            // The first window is scoped so it is destroyed before the second window opens the
            // file it wrote.
            auto first = newForm();
            QVERIFY(first);
            newLcdProject(*first, 6);
            file = saveAs(*first, u"Haus.orv"_s);
        }
        // Created directly rather than through newForm, so the real save dialog and overwrite
        // question appear; only messages are recorded.
        auto form = ProgramFolder::CreateMainForm(m_dir->path());
        QVERIFY(form);
        form->ShowMessage = [this](const QString &text) { m_messages << text; };
        // Opening through the command-line path sets the open name without any dialog.
        form->CommandLineProject = file;
        form->OpenCommandLineProject();
        QVERIFY(form->IsProjectOpen());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->Document->SetFloorCount(9);

        QString folder;
        QString name;
        bool overwriteAsked = false;
        // A zero timer fires inside the file dialog's modal loop and reads its folder and the
        // file-name field.
        QTimer::singleShot(0, form.get(), [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            folder = dialog->directory().absolutePath();
            auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(edit);
            name = edit->text();
            // Enter asks whether to replace the file; the answer is yes.
            QTimer::singleShot(0, dialog, [&overwriteAsked] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                overwriteAsked = true;
                box->button(QMessageBox::Yes)->click();
            });
            QTest::keyClick(edit, Qt::Key_Return);
            // If Return did not close the dialog, it is rejected so the test fails instead of
            // waiting forever.
            if (dialog->isVisible()) // never hang on a failure
                dialog->reject();
        });
        QVERIFY(form->aSpeichernUnterExecute());
        // The dialog opens in the file's folder with the file's name, so Enter targets the opened
        // file itself.
        QCOMPARE(folder, QFileInfo(file).absolutePath());
        QCOMPARE(name, u"Haus.orv"_s);
        QVERIFY(overwriteAsked);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(form->SaveDialogFileName, file);
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor ("_s + file + u')');
        QVERIFY(!form->IsModified());
        ProjectModel reread(nullptr, nullptr);
        QVERIFY(ProjectMapping::OpenProjectFile(reread, file, ProjectApplyOptions()).Ok);
        QCOMPARE(reread.FloorCount(), 9);
        form->close();
    }

    /// Ctrl+Shift+S is "save as" on every desktop; Ctrl+S saves a saved project
    /// again without a dialog.
    void saveShortcuts()
    {
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        QCOMPARE(form->aSpeichernUnter->shortcut(), QKeySequence(u"Ctrl+Shift+S"_s));
        form->show();
        // Key shortcuts reach the window only once it is active.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        m_chosenPaths << path(u"k.orv"_s);
        // The first Ctrl+Shift+S finds no file yet and asks with an empty name.
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_fileDialogs, (QList<QPair<bool, QString>>{{true, QString()}}));
        QVERIFY(QFileInfo(path(u"k.orv"_s)).isFile());
        QCOMPARE(form->SaveDialogFileName, path(u"k.orv"_s));

        form->Document->SetShowLogo(true);
        QVERIFY(form->IsModified());
        // Ctrl+S writes k.orv without a dialog and clears the modified state.
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!form->IsModified());
        QCOMPARE(m_fileDialogs.size(), 1);
        // Save as asks again even now, offering k.orv.
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_fileDialogs.size(), 2);
        QCOMPARE(m_fileDialogs.constLast(), (QPair<bool, QString>{true, path(u"k.orv"_s)}));
        form->close();
    }

    void cancelledDialogsForgetTheirNames()
    {
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        const QString file = saveAs(*form);
        QCOMPARE(form->SaveDialogFileName, file);
        // No path is queued, so the dialog cancels; the save name is cleared and the bin file is
        // disabled.
        QVERIFY(!form->aSpeichernUnterExecute()); // cancelled
        QVERIFY(form->SaveDialogFileName.isEmpty());
        QVERIFY(!form->aCreateBinFile->isEnabled());

        m_chosenPaths << file;
        form->aOpen->trigger();
        QCOMPARE(form->OpenDialogFileName, file);
        // A cancelled open clears the open name but leaves the project open.
        form->aOpen->trigger(); // cancelled
        QVERIFY(form->OpenDialogFileName.isEmpty());
        QVERIFY(!form->aCreateBinFile->isEnabled());
        QVERIFY(form->IsProjectOpen());
    }

    void saveFailureIsReported()
    {
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        form->Document->SetShowArrows(false);
        // The folder does not exist, so writing fails.
        m_chosenPaths << path(u"missing/folder/x.orv"_s);
        QVERIFY(!form->ASpeichernExecute());
        // "Error: ", the file, the system's message.
        QCOMPARE(m_messages, QStringList{u"Error: "_s + path(u"missing/folder/x.orv"_s)
                                         + u": No such file or directory"_s});
        // After the failure the project stays modified; the title keeps its "*" and names no file.
        QVERIFY(form->IsModified());
        QCOMPARE(form->windowTitle(), u"*Kelvra ORV-Editor"_s);
    }

    void failedOpenKeepsTheProject_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        // Each row is file content and the start of the message it causes.
        QTest::newRow("empty file") << QByteArray() << u"die Datei ist leer"_s;
        QTest::newRow("not bzip2") << QByteArray("this is no project file") << u"keine bzip2-komprimierte Datei"_s;
        // A fixed seed makes the record bytes, and so the compressed stream, the same on every
        // run; each step keeps the high byte of the state.
        QByteArray record(ProjectRecord::kSize, '\0');
        quint32 seed = 1;
        for (char &c : record) {
            seed = seed * 1103515245u + 12345u;
            c = char(seed >> 24);
        }
        QByteArray cut;
        QVERIFY(Bz2Stream::compress(record, &cut));
        // The first 60 compressed bytes only; the message names byte 60.
        QTest::newRow("cut off") << cut.left(60) << u"die bzip2-Daten sind bei Byte 60 abgeschnitten"_s;
        QByteArray damaged = cut;
        // Bytes 30 to 49 are flipped. The expected text stops before the byte number, which the
        // message checks only by its start.
        for (int i = 30; i < 50; ++i)
            damaged[i] = char(damaged[i] ^ 0x5A);
        QTest::newRow("damaged") << damaged << u"die bzip2-Daten sind beschädigt (erkannt bei Byte "_s;
    }

    void failedOpenKeepsTheProject()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QFile bad(path(u"bad.orv"_s));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
        bad.close();

        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form, 9);
        const QString file = saveAs(*form);
        m_fileDialogs.clear();
        // Saving in place sets the save name again.
        QVERIFY(form->ASpeichernExecute()); // the save name is the project's again
        // No path is queued, so this open cancels and the open name is emptied before the failing
        // open.
        form->aOpen->trigger();             // cancelled: the open name is empty
        m_chosenPaths << bad.fileName();
        form->aOpen->trigger();
        // The file and what is wrong with it, under a caption that does not name the
        // project still open.
        QCOMPARE(m_messages.size(), 1);
        // The message is the file's path, ": ", then the problem.
        QVERIFY2(m_messages[0].startsWith(bad.fileName() + u": "_s + problem), qPrintable(m_messages[0]));
        // The caption shown with the failure was the plain title. Afterwards the caption follows
        // the title, which names the project still open.
        QCOMPARE(m_captions, QStringList{u"Kelvra ORV-Editor"_s});
        QCOMPARE(form->MessageCaption(), form->windowTitle());
        QCOMPARE(form->Model->FloorCount(), 9);
        QVERIFY(form->IsProjectOpen());
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor ("_s + file + u')');
        // The unreadable file does not become the project's file.
        QVERIFY(form->OpenDialogFileName.isEmpty());
        QCOMPARE(form->SaveDialogFileName, file);
        // The generator's save still goes to the project's own file; the unreadable file keeps its
        // size.
        QVERIFY(form->SaveForGenerator());
        QCOMPARE(bad.size(), qint64(content.size()));
    }

    void commandLineProject()
    {
        QString file;
        {
            auto first = newForm();
            QVERIFY(first);
            newLcdProject(*first, 6);
            file = saveAs(*first);
        }
        m_fileDialogs.clear();
        auto form = newForm();
        QVERIFY(form);
        // Set before OpenCommandLineProject, which opens it with no dialog and sets the open name.
        form->CommandLineProject = file;
        form->OpenCommandLineProject();
        QVERIFY(m_fileDialogs.isEmpty());
        QVERIFY(m_messages.isEmpty());
        QVERIFY(form->IsProjectOpen());
        QCOMPARE(form->Model->FloorCount(), 6);
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor ("_s + file + u')');
        QCOMPARE(form->OpenDialogFileName, file);
        QCOMPARE(form->State->StateFlags, quint16(EditorState::ProjectOpen));
        QVERIFY(form->aCreateBinFile->isEnabled());
    }

    void generatorSave()
    {
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        // Without a file name there is nothing to save to, and no dialog is shown.
        QVERIFY(!form->SaveForGenerator());
        QVERIFY(m_fileDialogs.isEmpty());

        const QString file = saveAs(*form);
        form->aSchliessen->trigger();
        m_chosenPaths << file;
        form->aOpen->trigger();
        QVERIFY(QFile::remove(file));
        m_fileDialogs.clear();
        // The file was removed after opening, yet the generator's save writes it again at the
        // opened path. The name then moves from the open name to the save name.
        QVERIFY(form->SaveForGenerator());
        QVERIFY(m_fileDialogs.isEmpty());
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(form->SaveDialogFileName, file);
        QVERIFY(form->OpenDialogFileName.isEmpty());
        QVERIFY(!form->IsModified());
    }

    void createBinFileAction_data()
    {
        QTest::addColumn<int>("hardware");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("VFD 128 x 64") << 0 << u"vfd_128x64_"_s;
        QTest::newRow("LCD 240 x 128") << 1 << u"lcd_240x128_"_s;
        QTest::newRow("VFD 256 x 128") << 2 << u"vfd_256x128_"_s;
    }

    void createBinFileAction()
    {
        QFETCH(int, hardware);
        QFETCH(QString, prefix);
        auto form = newForm();
        QVERIFY(form);
        m_hardware = hardware;
        m_vertical = false;
        m_floors = 5;
        form->aNew->trigger();
        QVERIFY(!form->aCreateBinFile->isEnabled());
        const QString file = saveAs(*form, u"Haus.orv"_s);
        QVERIFY(form->aCreateBinFile->isEnabled());

        QStringList proposals;
        QList<QStringList> runs;
        // The first call returns an empty string, cancelling; later calls return the out path.
        form->ChooseBinFile = [&](const QString &proposed) {
            proposals << proposed;
            return proposals.size() == 1 ? QString() : path(u"out"_s);
        };
        // Records the project and output paths instead of running the generator.
        form->RunBinFile = [&](const QString &project, const QString &output) {
            runs.append({project, output});
        };
        // Cancelling the dialog runs nothing and saves nothing.
        QVERIFY(QFile::remove(file));
        form->aCreateBinFile->trigger();
        // The proposal is the project's folder, the model's prefix and the project's base name
        // with .lfs; for LCD and Haus.orv that is lcd_240x128_Haus.lfs.
        QCOMPARE(proposals, QStringList{path(prefix + u"Haus.lfs"_s)});
        QVERIFY(runs.isEmpty());
        // A project file that is gone is reported, not recreated.
        form->aCreateBinFile->trigger();
        QVERIFY(runs.isEmpty());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.constFirst().contains(file));
        QVERIFY(!QFileInfo::exists(file));
        // With the file there, the project is saved first and the window runs on it.
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        form->aCreateBinFile->trigger();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.constFirst(), (QStringList{file, path(u"out.lfs"_s)}));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file begins with the bzip2 header the project writer produces, so it was saved
        // before the run.
        QCOMPARE(saved.read(4), QByteArray("BZh4"));
    }

    // The project is saved before the generator window reads it back and its worker
    // starts: the run works on the edit made just before, and the file on disk
    // already holds it when the worker begins.
    void createBinFileRunsOnTheSavedEdit()
    {
        // ORV_BIN_DIR is a compile-time definition; the three flash files are copied into the
        // program folder for a real generator run.
        const QDir bin(QStringLiteral(ORV_BIN_DIR));
        for (const QString &name : {u"flash1.dat"_s, u"flash2.dat"_s, u"flash2V.dat"_s})
            QVERIFY(QFile::copy(bin.filePath(name), path(name)));
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        const QString file = saveAs(*form, u"Haus.orv"_s);
        // Row 2, column 3 lands at FloorTexts[1][2], each index one lower. The file written before
        // the edit still has that entry empty.
        form->Model->SetFloorText(2, 3, u"Neu"_s);
        {
            const ProjectReadResult before = ProjectFile::read(file);
            QVERIFY(before.ok());
            QVERIFY(before.Contents->Record.FloorTexts[1][2].isEmpty());
        }

        form->ChooseBinFile = [this](const QString &) { return path(u"out.lfs"_s); };
        form->BinaerForm = new TBinaerForm(form.get());
        TBinaerForm *generator = form->BinaerForm;
        ProjectRecord onDiskAtStart;
        bool started = false;
        // Reads the project file at the moment the generator's worker starts, so the file's
        // content at that time can be compared afterwards.
        connect(generator, &TBinaerForm::runStarted, generator, [&] {
            started = true;
            const ProjectReadResult read = ProjectFile::read(file);
            QVERIFY2(read.ok(), qPrintable(read.Error));
            onDiskAtStart = read.Contents->Record;
        });
        bool success = false;
        // Closes any message boxes the run left open, then queues a click on the generator's OK so
        // its window closes and trigger() returns.
        connect(generator, &TBinaerForm::runFinished, generator, [&](bool ok) {
            success = ok;
            for (QMessageBox *box : generator->findChildren<QMessageBox *>())
                if (box->isVisible())
                    box->accept();
            QTimer::singleShot(0, generator->btnOK, &QPushButton::click);
        });
        form->aCreateBinFile->trigger(); // returns when the generator window has closed

        QVERIFY(started);
        QVERIFY2(success, qPrintable(generator->Generator.Report.Lines().join(u'\n')));
        QVERIFY(!form->IsModified());
        QCOMPARE(QString::fromLatin1(onDiskAtStart.FloorTexts[1][2]), u"Neu"_s);
        // The file on disk when the run started equals the copy the generator worked on.
        QVERIFY(onDiskAtStart == generator->Generator.ProjectCopy);
        QVERIFY(QFileInfo(path(u"out.lfs"_s)).size() > 0);
    }

    void unsavedChangesQuestion_data()
    {
        QTest::addColumn<QString>("action"); // quit, open, new
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<int>>("answers");    // SaveAnswer values in order
        QTest::addColumn<QString>("saveDialog");    // the save dialog's answer ("" cancels)
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        const int save = int(TMainForm::SaveAnswer::Save);
        const int discard = int(TMainForm::SaveAnswer::Discard);
        const int cancel = int(TMainForm::SaveAnswer::Cancel);
        for (const QString &action : {u"quit"_s, u"open"_s, u"new"_s}) {
            // addRow formats with printf codes, so the action's name is passed as Latin-1 bytes.
            const QByteArray a = action.toLatin1();
            QTest::addRow("%s unchanged", a.constData()) << action << false << QList<int>{} << QString() << true << false;
            QTest::addRow("%s Speichern", a.constData()) << action << true << QList<int>{save} << u"answer.orv"_s << true
                                            << true;
            QTest::addRow("%s Speichern, dialog cancelled", a.constData())
                << action << true << QList<int>{save} << QString() << false << false;
            QTest::addRow("%s Verwerfen", a.constData()) << action << true << QList<int>{discard} << QString() << true << false;
            QTest::addRow("%s Abbrechen", a.constData()) << action << true << QList<int>{cancel} << QString() << false << false;
        }
    }

    void unsavedChangesQuestion()
    {
        QFETCH(QString, action);
        QFETCH(bool, changed);
        QFETCH(QList<int>, answers);
        QFETCH(QString, saveDialog);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);

        // A project on file that the open action opens.
        QString other;
        {
            auto first = newForm();
            QVERIFY(first);
            newLcdProject(*first, 3);
            other = saveAs(*first, u"other.orv"_s);
        }
        m_fileDialogs.clear();

        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form, 8);
        if (changed)
            form->Document->SetShowArrows(!form->Model->ShowArrows());
        QCOMPARE(form->IsModified(), changed);
        QCOMPARE(form->windowTitle(), changed ? u"*Kelvra ORV-Editor"_s : u"Kelvra ORV-Editor"_s);
        for (int a : answers)
            m_answers << TMainForm::SaveAnswer(a);
        // A new project has no file, so answering Speichern opens the save dialog. Its answer is
        // queued first, where an empty string cancels.
        if (!answers.isEmpty() && answers.first() == int(TMainForm::SaveAnswer::Save))
            m_chosenPaths << (saveDialog.isEmpty() ? QString() : path(saveDialog));
        // Queued after the save answer, because the save dialog is asked before the open dialog.
        if (action == u"open")
            m_chosenPaths << other;

        bool closed = false;
        if (action == u"quit") {
            closed = form->close();
        } else if (action == u"open") {
            form->aOpen->trigger();
        } else {
            // Twenty floors make it clear whether the new project was built.
            m_floors = 20;
            form->aNew->trigger();
        }

        QCOMPARE(m_questions, changed ? 1 : 0);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(QFileInfo::exists(path(u"answer.orv"_s)), saved);
        // The open dialog was shown if the last dialog recorded was an open (save=false).
        const bool openDialogShown = !m_fileDialogs.isEmpty() && !m_fileDialogs.constLast().first;
        if (action == u"quit") {
            QCOMPARE(closed, goesOn);
        } else if (action == u"open") {
            QCOMPARE(openDialogShown, goesOn);
            // Three floors come from other.orv, eight from the project left as it was.
            QCOMPARE(form->Model->FloorCount(), goesOn ? 3 : 8);
        } else {
            QCOMPARE(form->Model->FloorCount(), goesOn ? 20 : 8);
        }
        if (!goesOn) {
            // Everything stays as it was.
            QVERIFY(form->IsModified());
            QCOMPARE(form->windowTitle(), u"*Kelvra ORV-Editor"_s);
            QVERIFY(form->IsProjectOpen());
        } else if (action != u"quit") {
            QVERIFY(!form->IsModified());
        }
    }

    /// Every message the window shows carries the icon of its kind: failures the
    /// error icon, things the program gets round the warning icon.
    void messageIcons_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("template missing") << u"template"_s << QMessageBox::Critical;
        QTest::newRow("damaged project") << u"damaged"_s << QMessageBox::Critical;
        QTest::newRow("save fails") << u"save"_s << QMessageBox::Critical;
        QTest::newRow("project file gone before generating") << u"generate"_s << QMessageBox::Critical;
        QTest::newRow("manual missing") << u"manual"_s << QMessageBox::Critical;
        QTest::newRow("command-line file missing") << u"commandline"_s << QMessageBox::Critical;
        QTest::newRow("font not on this PC") << u"font"_s << QMessageBox::Warning;
        QTest::newRow("refused month-name character") << u"months"_s << QMessageBox::Warning;
    }

    void messageIcons()
    {
        QFETCH(QString, step);
        QFETCH(QMessageBox::Icon, icon);
        auto form = newForm();
        QVERIFY(form);
        if (step == u"template")
            QVERIFY(QFile::remove(path(u"newproject.dat"_s)));
        // Every step except the command line one needs an open project first.
        if (step != u"commandline")
            newLcdProject(*form);
        if (step == u"damaged") {
            QFile bad(path(u"bad.orv"_s));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            // The file starts with a bzip2 header but contains no more data.
            bad.write("BZh4 but nothing more");
            bad.close();
            m_chosenPaths << bad.fileName();
            form->aOpen->trigger();
        } else if (step == u"save") {
            m_chosenPaths << path(u"missing/folder/x.orv"_s);
            form->ASpeichern->trigger();
        } else if (step == u"generate") {
            const QString file = saveAs(*form);
            QVERIFY(QFile::remove(file));
            form->ChooseBinFile = [this](const QString &) { return path(u"out.lfs"_s); };
            form->aCreateBinFile->trigger();
        } else if (step == u"manual") {
            form->Hilfe->trigger();
        } else if (step == u"commandline") {
            // A missing command-line file is reported with "nicht vorhanden", and no project is
            // opened.
            form->CommandLineMissing = {path(u"gone.orv"_s)};
            form->OpenCommandLineProject();
            QCOMPARE(m_messages, QStringList{path(u"gone.orv"_s) + u" nicht vorhanden"_s});
            QVERIFY(!form->IsProjectOpen());
        } else if (step == u"font") {
            // The record names a font family that is not installed. Opening warns, yet still loads
            // its four floors.
            ProjectRecord record;
            record.FloorFontName = "Gone Font Family";
            record.FloorCount = 4;
            QString error;
            QVERIFY2(ProjectFile::write(path(u"font.orv"_s), record, FontSection(), &error), qPrintable(error));
            m_chosenPaths << path(u"font.orv"_s);
            form->aOpen->trigger();
            QVERIFY(form->Model->FloorCount() == 4);
        } else if (step == u"months") {
            // The page refuses a character of this month text, which gives the warning.
            form->extendedPage->MemoMonate->setPlainText(u"Mär"_s);
        }
        // Exactly one message, with the kind's icon.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_icons, QList<QMessageBox::Icon>{icon});
    }

    /// The window's own message box shows the icon it is given, under the window's
    /// caption, and closes with OK.
    void messageBoxShowsTheIcon_data()
    {
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("information") << QMessageBox::Information;
        QTest::newRow("warning") << QMessageBox::Warning;
        QTest::newRow("error") << QMessageBox::Critical;
    }

    void messageBoxShowsTheIcon()
    {
        QFETCH(QMessageBox::Icon, icon);
        // The window's real ShowMessage is kept, so the actual box appears.
        auto form = ProgramFolder::CreateMainForm(m_dir->path());
        QVERIFY(form);
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString text;
        QString caption;
        int width = 0;
        int titleWidth = 0;
        // A zero timer fires inside the box's modal loop, records what it shows, then clicks OK.
        QTimer::singleShot(0, form.get(), [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->icon();
            text = box->text();
            caption = box->windowTitle();
            width = box->width();
            titleWidth = box->fontMetrics().horizontalAdvance(caption);
            box->button(QMessageBox::Ok)->click();
        });
        form->ShowMessage(u"Nachricht"_s, icon);
        QCOMPARE(shown, icon);
        QCOMPARE(text, u"Nachricht"_s);
        QCOMPARE(caption, form->windowTitle());
        // A short text does not make the window system cut the title.
        QVERIFY2(width > titleWidth + 100, qPrintable(u"%1 %2"_s.arg(width).arg(titleWidth)));
        // Without an icon a message is a warning.
        QTimer::singleShot(0, form.get(), [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        // The one-argument ShowMessage shows a warning icon.
        form->ShowMessage(u"Nachricht"_s);
        QCOMPARE(shown, QMessageBox::Warning);
    }

    void questionBox_data()
    {
        QTest::addColumn<QString>("button");
        // Each button's text holds an ampersand before the letter that Alt presses.
        QTest::addColumn<int>("mnemonic"); // pressed with Alt to answer
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Speichern") << u"&Speichern"_s << int(Qt::Key_S) << true << true;
        QTest::newRow("Verwerfen") << u"&Verwerfen"_s << int(Qt::Key_V) << true << false;
        QTest::newRow("Abbrechen") << u"&Abbrechen"_s << int(Qt::Key_A) << false << false;
    }

    void questionBox()
    {
        QFETCH(QString, button);
        QFETCH(int, mnemonic);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        // The window's own question box is kept; the file dialogs and messages are still recorded.
        auto form = newForm(RealQuestion);
        QVERIFY(form);
        newLcdProject(*form);
        const QString file = saveAs(*form);
        const auto bytes = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray written = bytes();
        // A change so that closing asks the question.
        form->Document->SetShowLogo(true);

        QString text;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool answeredByKey = false;
        QTimer::singleShot(0, form.get(), [&] {
            // The question box is a child of the window, so findChild finds it while it is open.
            auto *box = form->findChild<QMessageBox *>();
            QVERIFY(box);
            text = box->text();
            icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            // Alt keys reach the box only once it is active.
            QVERIFY(QTest::qWaitForWindowActive(box));
            // A mnemonic clicks its button after the button's short animation.
            QTest::keyClick(box, Qt::Key(mnemonic), Qt::AltModifier);
            // Waits up to 2000 ms for the mnemonic to close the box.
            answeredByKey = QTest::qWaitFor([box] { return !box->isVisible(); }, 2000);
            // If the key did not answer, the expected button is clicked so the test fails instead
            // of hanging.
            for (QAbstractButton *b : box->buttons()) // never hang on a failure
                if (box->isVisible() && b->text() == button)
                    b->click();
        });
        // Speichern and Verwerfen let the close go on; Abbrechen stops it.
        QCOMPARE(form->close(), closed);
        QVERIFY(answeredByKey);
        QCOMPARE(text, u"Das Projekt wurde geändert. Sollen die Änderungen gespeichert werden?"_s);
        QCOMPARE(icon, QMessageBox::Question);
        buttons.sort();
        QCOMPARE(buttons, QStringList({u"&Abbrechen"_s, u"&Speichern"_s, u"&Verwerfen"_s}));
        // The file's bytes change only when Speichern saved the change.
        QCOMPARE(bytes() != written, saved);
        QCOMPARE(form->IsModified(), !saved);
    }

    void whatCountsAsAnEdit_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("edit");
        QTest::newRow("arrows option") << u"arrows"_s << true;
        QTest::newRow("floor count") << u"floors"_s << true;
        QTest::newRow("special-state text") << u"special"_s << true;
        QTest::newRow("display model button") << u"radio"_s << true;
        QTest::newRow("floor labels reset") << u"reset"_s << true;
        QTest::newRow("edit reported by a page") << u"mark"_s << true;
        QTest::newRow("floor row selected (auto-sized preview)") << u"row"_s << false;
        QTest::newRow("sample text") << u"sample"_s << false;
        QTest::newRow("region frame button") << u"rects"_s << false;
        QTest::newRow("page changes") << u"pages"_s << false;
        QTest::newRow("clock tick") << u"clock"_s << false;
        QTest::newRow("generator's save") << u"generator"_s << false;
    }

    void whatCountsAsAnEdit()
    {
        QFETCH(QString, step);
        QFETCH(bool, edit);
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        // A reset is an edit when it changes a label.
        if (step == u"reset")
            form->Model->SetFloorText(1, 1, u"X"_s);
        saveAs(*form);
        QVERIFY(!form->IsModified());
        ProjectModel &m = *form->Model;
        QVERIFY(m.AutoSize());
        if (step == u"arrows")
            form->Document->SetShowArrows(!m.ShowArrows());
        else if (step == u"floors")
            form->Document->SetFloorCount(10);
        else if (step == u"special")
            form->Document->SetSpecialText(2, u"Feuer"_s);
        else if (step == u"radio")
            form->RB_VFD1->click();
        else if (step == u"reset")
            form->BtnEtaTxtResetClick();
        else if (step == u"mark")
            form->Document->SetInfraredReceiver(!m.InfraredReceiver);
        else if (step == u"row") {
            // A stored size the fit then replaces: the recorded fitted size is no edit.
            {
                const QSignalBlocker quiet(&m);
                m.SetFloorFontSize(40);
            }
            form->State->SelectFloorRow(3);
            QVERIFY(m.FloorFontSize() != 40);
        }
        else if (step == u"sample")
            form->State->SetSampleText(u"12"_s);
        else if (step == u"rects")
            form->State->SetShowRectsButton(false);
        else if (step == u"pages") {
            form->MainPageControl->setCurrentWidget(form->TabSheetErweitert);
            form->MainPageControl->setCurrentWidget(form->TabSheetSimulation);
            form->MainPageControl->setCurrentWidget(form->TabSheetGrund);
        } else if (step == u"clock")
            form->Previews->UhrzeitTimerTimer();
        else if (step == u"generator")
            QVERIFY(form->SaveForGenerator());
        // Each step either marks the project modified and puts "*" in the title, or leaves both
        // unchanged.
        QCOMPARE(form->IsModified(), edit);
        QCOMPARE(form->windowTitle().startsWith(u'*'), edit);
        // The title still names the saved file in every row.
        QVERIFY(form->windowTitle().endsWith(u"saved.orv)"_s));
    }

    /// Undo and redo through the edit actions: their texts name the step, the title's
    /// "*" follows the saved state, the grid goes to the cell an undo changed, and the
    /// saved bytes come back.
    void undoAndRedoThroughTheActions()
    {
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        const QString file = saveAs(*form);
        const auto bytes = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        QVERIFY(!form->aUndo->isEnabled());

        FloorTextPage &page = *form->FloorPage;
        // Two steps: a cell edit, then the arrows option, which the undo text names as the latest
        // step.
        page.sgET->item(2, 1)->setText(u"Q"_s);
        page.aPfeile->trigger();
        QVERIFY(form->windowTitle().startsWith(u'*'));
        QCOMPARE(form->aUndo->text(), u"Rückgängig Pfeile ein/aus"_s);

        form->aUndo->trigger();
        QCOMPARE(form->aRedo->text(), u"Wiederholen Pfeile ein/aus"_s);
        QVERIFY(page.aPfeile->isChecked() == form->Model->ShowArrows());
        // The current cell is moved away, so the undo must bring the grid back to the cell it
        // changed.
        page.sgET->setCurrentCell(0, 0);
        form->aUndo->trigger();
        QCOMPARE(page.sgET->item(2, 1)->text(), form->Model->FloorText(1, 3));
        QCOMPARE(page.sgET->currentRow(), 2);
        // Back at the saved state, the project is no longer modified, the "*" is gone and undo is
        // disabled.
        QVERIFY(!form->IsModified());
        QVERIFY(!form->windowTitle().startsWith(u'*'));
        QVERIFY(!form->aUndo->isEnabled());
        // Saving now writes exactly the bytes saved before the edits.
        QVERIFY(form->ASpeichernExecute());
        QCOMPARE(bytes(), before);

        // Two redos repeat both steps, and the project is modified again.
        form->aRedo->trigger();
        form->aRedo->trigger();
        QCOMPARE(form->Model->FloorText(1, 3), u"Q"_s);
        QVERIFY(form->windowTitle().startsWith(u'*'));
        // The font list follows an undone font choice.
        QListWidget *fonts = form->LBFont;
        QVERIFY(fonts->count() > 1);
        const QString font = form->Model->FloorFontName();
        // Picks a list row other than the current font's: row 1 if the font is row 0, otherwise
        // row 0.
        const int other = fonts->findItems(font, Qt::MatchExactly).value(0) == fonts->item(0) ? 1 : 0;
        fonts->setCurrentRow(other);
        // Applies the font selected in the list.
        form->LBFontClick();
        QCOMPARE(form->Model->FloorFontName(), fonts->item(other)->text());
        // Undoing the font choice restores the model's font and the list's current item.
        form->aUndo->trigger();
        QCOMPARE(form->Model->FloorFontName(), font);
        QCOMPARE(fonts->currentItem()->text(), font);
        // A cell still being edited is committed first: its text is the step undone.
        const QString label = form->Model->FloorText(1, 2);
        page.sgET->setCurrentCell(1, 1);
        // The editor stays open holding "Z". Undo commits it first, then undoes that step, so the
        // label returns and redo names the label change.
        page.sgET->editItem(page.sgET->item(1, 1));
        auto *editor = qobject_cast<QLineEdit *>(page.sgET->OpenEditor());
        QVERIFY(editor);
        editor->setText(u"Z"_s);
        form->aUndo->trigger();
        QCOMPARE(form->Model->FloorText(1, 2), label);
        QCOMPARE(form->aRedo->text(), u"Wiederholen Etagenbezeichnung ändern"_s);
        // Closing forgets the history.
        form->aSchliessen->trigger();
        QVERIFY(!form->aUndo->isEnabled() && !form->aRedo->isEnabled());
    }

    void previewsFollowTheProject()
    {
        auto form = newForm();
        QVERIFY(form);
        const LedMatrix &led2 = form->LED2->core();
        // Nothing is drawn while no project is open.
        const QImage unmarked = led2.markRaster().copy();
        // With no project open, a model change and a preview request draw nothing and do not mark
        // a change.
        form->Model->SetShowArrows(false);
        form->Previews->PreviewOut();
        QCOMPARE(countNonZero(led2.contentRaster()), 0);
        QVERIFY(!form->IsModified());

        newLcdProject(*form);
        // The label of the current row becomes the sample text.
        QCOMPARE(form->State->SampleText(), form->Model->FloorLabel(form->State->CurrentFloorRow()));
        // More than 100 white pixels: floor text, arrow and clock together.
        QVERIFY(countPixels(led2.contentRaster(), 0x00FFFFFF) > 100); // floor text, arrow, clock
        QVERIFY(led2.markRaster() != unmarked);                         // region frames
        // Drawing leaves no override cursor set.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // The extended page draws the special-state and small-font previews.
        QCOMPARE(countNonZero(form->LED4->core().contentRaster()), 0);
        form->MainPageControl->setCurrentWidget(form->TabSheetErweitert);
        QVERIFY(countPixels(form->LED4->core().contentRaster(), 0x00FFFFFF) > 0);
        // LED3 shows drawn content or region marks once the extended page is shown.
        QVERIFY(countNonZero(form->LED3->core().contentRaster()) + countNonZero(form->LED3->core().markRaster()) > 0);
        form->MainPageControl->setCurrentWidget(form->TabSheetSimulation);
        QCOMPARE(form->MainDisplay->Matrix, &form->LED1->core());
        // A project opened while the simulation page was last selected draws into LED2.
        const QString file = saveAs(*form);
        m_chosenPaths << file;
        form->aOpen->trigger();
        QCOMPARE(form->MainPageControl->currentWidget(), form->TabSheetGrund);
        QCOMPARE(form->MainDisplay->Matrix, &form->LED2->core());

        // Closed: requests draw nothing more.
        form->aSchliessen->trigger();
        const QImage before = led2.contentRaster().copy();
        form->State->SetSampleText(u"12"_s);
        form->Previews->PreviewOut();
        QCOMPARE(led2.contentRaster(), before);
    }

    void displayModelButtonsKeepOtherModelsData()
    {
        auto form = newForm();
        QVERIFY(form);
        newLcdProject(*form);
        ProjectModel &m = *form->Model;
        // A logo for the LCD model and a changed LCD arrow rectangle make up per-model data that a
        // model switch must keep.
        QImage logo(20, 10, QImage::Format_ARGB32);
        logo.fill(0x00FFFFFF);
        m.SetLogo(DisplayModel::Lcd240, logo);
        TDisplayRect *lcdArrow = form->MainDisplay->FindRect(u"PFEIL"_s);
        QVERIFY(lcdArrow);
        lcdArrow->Rect = TRect{1, 2, 30, 40};

        form->RB_VFD1->click();
        QCOMPARE(m.Model(), DisplayModel::Vfd128);
        QCOMPARE(form->MainDisplay->Name, u"VFD1"_s);
        QCOMPARE(form->MainDisplay, m.MainDisplay());
        QCOMPARE(form->LED2->core().LEDCountX(), 128);
        // The VFD 128 model does not get the LCD logo: it has no logo or one of another size.
        QVERIFY(!m.Logo(DisplayModel::Vfd128) || m.Logo(DisplayModel::Vfd128)->size() != logo.size());
        // Changing VFD1's arrow rectangle must not affect the LCD's.
        form->MainDisplay->FindRect(u"PFEIL"_s)->Rect = TRect{0, 0, 5, 5};

        form->RB_LCD->click();
        QCOMPARE(m.Model(), DisplayModel::Lcd240);
        QCOMPARE(form->MainDisplay->Name, u"LCD1"_s);
        QVERIFY(m.Logo(DisplayModel::Lcd240));
        QCOMPARE(*m.Logo(DisplayModel::Lcd240), logo);
        const TRect r = form->MainDisplay->FindRect(u"PFEIL"_s)->Rect;
        // TRect{1, 2, 30, 40} reads back as Left 1, Top 2, Right 30, Bottom 40 after switching
        // back to LCD.
        QCOMPARE(QList<int>({r.Left, r.Top, r.Right, r.Bottom}), QList<int>({1, 2, 30, 40}));
        QVERIFY(form->RB_LCD->isChecked());
        QCOMPARE(form->SelectedModel(), DisplayModel::Lcd240);
    }
};

QTEST_MAIN(TestProjectActions)
#include "test_projectactions.moc"
