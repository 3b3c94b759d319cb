// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/appcontext.h"
#include "mainwindow/messagesink.h"
#include "display/layouts.h"
#include "pages/pagecontext.h"
#include "document/projectdocument.h"
#include "project/fontfiles.h"
#include "project/projectmodel.h"
#include "settings/colortext.h"
#include "settings/programsettings.h"
#include "text/userfont.h"

#include <QList>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QUrl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QUndoStack;
class Preview;
class QTimer;
class TDisplay;
class TLEDMATRIX;
class TNewProject;
class TfrmAbout;
class HelpWindow;
class TBinaerForm;
class ExtendedPage;
class FloorTextPage;
class FontLists;
class SimulationPage;
class BitmapActions;

/// The editor's main window: menus, tool bar, actions and their enabling rule, the
/// page control with the four LED matrices, the project model (with the nine layouts)
/// and its previews, the display-model choice, the sizing of the matrices, the project
/// actions (new, open, save, close) with the unsaved-changes question, the about box
/// and the shut-down.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(const AppContext &context, QWidget *parent = nullptr);
    ~TMainForm() override;

    /// The creation steps after the splash: folders, settings, bitmap fonts, the
    /// nine layouts and their matrices, the working font. False, with \a error, when
    /// the bitmap fonts cannot be loaded: the layouts cannot work without them.
    bool Create(QString *error);

    /// Warns once when the screen does not have 96 logical dots per inch; the
    /// window is not rescaled.
    void CheckScreenResolution();

    // Enabling rule and project visibility.
    void updateActions();
    /// A project is open exactly when the page control is visible.
    bool IsProjectOpen() const;
    void ShowPageControl(bool visible);

    // Window handlers.
    /// LED size and gap of LED2, LED3 and LED4: the largest LED size up to
    /// kLargestFittedLED at which each matrix fits the room it has, never below the
    /// size for the window state and model (run on every resize; the LED-size gauge
    /// sets LED2 until the next one).
    void SetAppLEDSizes();
    static constexpr int kLargestFittedLED = 6;
    static int FittingLEDSize(const LedMatrix &matrix, const QSize &room, int least);
    /// The room a matrix has in its page (logical pixels).
    static QSize MatrixRoom(const TLEDMATRIX *matrix);
    /// The font chosen in the font lists becomes the working font (the floor page's
    /// handler); also run when the font tab changes.
    void LBFontClick();
    DisplayModel SelectedModel() const;
    /// Applies simulation colour pair \a p (1-based) to LED1.
    void ApplyColorPair(int p);

    // Project actions.
    /// Saves to the project's file (saved to last, else opened from) when it exists,
    /// without a dialog; else asks with the save dialog. True when the project was written.
    bool ASpeichernExecute();
    /// Always asks with the save dialog first, then saves like ASpeichern.
    bool aSpeichernUnterExecute();
    /// The save the flash-file generator runs first: to the save dialog's file, else
    /// the open dialog's, without a dialog (overwriting it). False when the project has
    /// no file name or writing failed (the failure was shown).
    bool SaveForGenerator();

    /// Reports the files of CommandLineMissing, then opens CommandLineProject, when
    /// set, without a dialog.
    void OpenCommandLineProject();
    /// Resets every floor label to its floor's default.
    void BtnEtaTxtResetClick();

    // Unsaved changes.
    enum class SaveAnswer { Save, Discard, Cancel };
    /// The project has changes since it was opened, created or saved: its history is
    /// away from the clean state.
    bool IsModified() const { return Document && Document->IsModified(); }
    /// The caption of the message shown now: the window title, except for a failed
    /// open, whose message must not name the project that stays open.
    QString MessageCaption() const;

    // Replaceable for tests; the defaults show the real dialogs and message boxes.
    /// The question about unsaved changes.
    std::function<SaveAnswer()> AskSaveChanges;
    /// The open (\a save false) or save dialog; returns the chosen path or an empty one.
    std::function<QString(bool save, const QString &current)> ChooseProjectFile;
    /// Shows a message to the user with the icon of its kind (information, warning,
    /// error).
    MessageSink ShowMessage;
    /// Widens a message box so that the window system shows its whole title.
    static void GiveRoomToTitle(QMessageBox &box);
    /// Runs the new-project dialog; true on OK.
    std::function<bool()> RunNewProjectDialog;
    /// The flash-file save dialog; returns the chosen path or an empty one.
    std::function<QString(const QString &proposed)> ChooseBinFile;
    /// Shows the flash-file window for one run (hidden main window meanwhile).
    std::function<void(const QString &projectPath, const QString &outputPath)> RunBinFile;
    /// The transfer's open dialog; returns the chosen flash file or an empty one.
    std::function<QString()> ChooseTransferFile;
    /// Shows the transfer window for \a file, modal over \a caller (which stays shown).
    std::function<void(QWidget *caller, const QString &file)> RunTransfer;
    /// Hands a page to the desktop's browser; false when the desktop cannot show it.
    std::function<bool(const QUrl &url)> OpenInDesktop;
    /// aSerielleUebertragung: a flash file to the controller.
    void aSerielleUebertragungExecute();
    /// The generator window, made on first use.
    TBinaerForm *BinaerFormWindow();

    const AppContext &Context() const { return m_context; }

    // Recent projects and dropped files (mainfrm_recent.cpp).
    /// Fills "Zuletzt geöffnet" from the settings file; empty, the menu is disabled.
    void RefreshRecentMenu();
    /// Opens the recent project \a path; a file that is gone is named in a message
    /// and dropped from the list.
    void OpenRecentProject(const QString &path);
    /// Opens the project file \a path as aOpen does after its dialog, with the
    /// question about unsaved changes first. True when it was opened.
    bool OpenProjectFile(const QString &path);
    /// The project files among dropped \a urls: local files named "*.orv".
    static QStringList DroppedProjectFiles(const QList<QUrl> &urls);

    // Actions (category "OrvEditor").
    QAction *aNew = nullptr;
    QAction *aOpen = nullptr;
    QAction *ASpeichern = nullptr;
    QAction *aSpeichernUnter = nullptr;
    QAction *aSchliessen = nullptr;
    QAction *aCreateBinFile = nullptr;
    QAction *aSerielleUebertragung = nullptr;
    QAction *aAbout = nullptr;
    QAction *aEinstellungen = nullptr;
    QAction *aBeenden = nullptr;
    QAction *Hilfe = nullptr;
    /// Undo and redo of the project's history; their texts name the step.
    QAction *aUndo = nullptr;
    QAction *aRedo = nullptr;
    // Menu entries that show another text than their action.
    QAction *mnuCreateBinFile = nullptr;
    QAction *mnuSerielleUebertragung = nullptr;

    QMenu *MenuDatei = nullptr;
    /// "Zuletzt geöffnet": the projects opened or saved last (mainfrm_recent.cpp).
    QMenu *MenuRecent = nullptr;
    QMenu *MenuBearbeiten = nullptr;
    QMenu *MenuOutput = nullptr;
    /// "Bitmaps": every bitmap action of the floor-text and special-state pages.
    QMenu *MenuBitmaps = nullptr;
    QAction *ABitmapEntfernen = nullptr; ///< "Bitmap entfernen" of the special-state page
    QMenu *MenuHilfe = nullptr;
    QToolBar *ToolBar = nullptr;
    QWidget *ToolBarSpacer = nullptr; ///< the stretching separator
    QLabel *Logo = nullptr;

    QTabWidget *MainPageControl = nullptr;
    // The three pages; the pointers below name their controls the window works on.
    FloorTextPage *FloorPage = nullptr;
    ExtendedPage *extendedPage = nullptr;
    SimulationPage *simulationPage = nullptr;
    QWidget *TabSheetGrund = nullptr;
    QWidget *TabSheetErweitert = nullptr;
    QWidget *TabSheetSimulation = nullptr;
    QTabWidget *PageControlErweitert = nullptr;
    QWidget *TabSheetSonderzeichen = nullptr;
    QWidget *TabSheetKleinerFont = nullptr;
    QWidget *TabSheetOptionen = nullptr;
    QWidget *LEDPanel = nullptr; ///< the simulation matrix's panel

    QGroupBox *GroupBoxEtagenanzeige = nullptr;
    QRadioButton *RB_VFD1 = nullptr;
    QRadioButton *RB_LCD = nullptr;
    QRadioButton *RB_VFD2 = nullptr;
    QTabWidget *PageControlFont = nullptr;
    QListWidget *LBFont = nullptr;
    QListWidget *LBFont2 = nullptr;
    /// "True-Type Fonts mit in die Projektdateien aufnehmen" on the options tab.
    QCheckBox *CBSaveTT = nullptr;

    TLEDMATRIX *LED1 = nullptr; ///< simulation
    TLEDMATRIX *LED2 = nullptr; ///< floor texts
    TLEDMATRIX *LED3 = nullptr; ///< special states
    TLEDMATRIX *LED4 = nullptr; ///< small font

    /// The "Info..." box, built when it is first asked for (the start does not need it).
    TfrmAbout *About();
    /// The manual inside the program, made when the desktop cannot show it.
    HelpWindow *helpWindow = nullptr;
    TNewProject *NewProject = nullptr;
    /// The bitmap editor and the actions that open it.
    BitmapActions *bitmapActions = nullptr;
    /// The flash-file window, made once and shown for each generation.
    TBinaerForm *BinaerForm = nullptr;
    /// The clock of the floor preview; runs while ShowDateTime is on.
    QTimer *UhrzeitTimer = nullptr;

    // What the window holds besides its controls.
    /// The project with its history; every edit of project data goes through it.
    /// Made first, before the pages.
    std::unique_ptr<ProjectDocument> Document;
    /// The document's model: options, texts, the nine layouts, WorkFont.
    ProjectModel *Model = nullptr;
    /// The document's view state: selected rows, sample text, arrow, frames, StateFlags.
    EditorState *State = nullptr;
    /// The three previews and the clock line, drawing through Model's layouts.
    std::unique_ptr<Preview> Previews;
    /// The selected model's layouts (mirrors of Model's).
    TDisplay *MainDisplay = nullptr;
    TDisplay *SonderDisplay = nullptr;
    TDisplay *KleinDisplay = nullptr;
    /// The settings read at creation (flash sizes, port, date/time pattern, colours).
    ProgramSettings Settings;
    /// The simulation colour pairs 1..ColorCount (indexes 0..ColorCount-1).
    std::array<SimColorPair, ProgramSettings::kMaxColorPairs> ColorPairs{};
    int ColorCount = 1;
    /// The command line of the external bitmap editor, written back at shut-down.
    QString ExternerEditor;
    /// File names of the project open and save dialogs; a project has a file name
    /// when one of them is set.
    QString OpenDialogFileName;
    QString SaveDialogFileName;
    /// Initial folder of the project and flash-file dialogs.
    QString DialogFolder;
    /// The project named on the command line, opened once start-up is done.
    QString CommandLineProject;
    /// Files named on the command line that do not exist; each is reported when
    /// start-up is done.
    QStringList CommandLineMissing;
    /// The two font lists, the fonts folder's fonts added for the program
    /// (AddedFontFiles, removed at shut-down) and the installation of fonts carried
    /// by opened projects.
    FontLists *fontLists = nullptr;
    /// Finds the floor font's TrueType files when saving; tests replace its folders.
    FontFiles FontSearch;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Frame (mainfrm.cpp).
    void RB_VFD1Click();
    void RB_LCDClick();
    void RB_VFD2Click();
    /// Reads the number of colour pairs and the pairs from the settings file (writing
    /// missing pairs) and applies pair 1.
    void LoadColorPairs();
    void FormResize();
    void MainPageControlChange(int index);
    /// Attaches the layouts of \a model to LED2, LED3 and LED4 and applies their sizes.
    void SelectLayouts(DisplayModel model);
    /// Centres LED1 in its panel (never above or left of the panel's origin).
    void CentreSimulationMatrix();
    void aAboutExecute();
    void aEinstellungenExecute();
    void aBeendenExecute();
    void HilfeClick();
    void createActions();
    void createMenus();
    void createBitmapMenu();
    void createToolBar();
    void createPages();
    void applyEditLedColors(const EditLedColors &colors);
    void displayModelSelected(DisplayModel model);
    void removeAddedFonts();
    /// Commits the editors still open in the floor and special-state grids.
    void commitCellEdits();
    void connectModel();
    void onDisplayModelChanged(DisplayModel model);
    void onOptionChanged(ProjectModel::Option option);
    /// An undo or redo changed data: the previews and the controls follow, the grids
    /// move to the changed item.
    void connectDocument();
    void setBusy(bool busy);

    // Project file actions (mainfrm_file.cpp).
    /// Sets the question about unsaved changes, the project dialogs and the
    /// new-project dialog to the real ones.
    void initFileDialogs();
    void aNewExecute();
    void aOpenExecute();
    void aSchliessenExecute();
    /// When the project has unsaved changes: asks whether to save them. True when the
    /// caller may go on (saved, discarded or nothing to ask), false on "Abbrechen" or
    /// when the save did not happen.
    bool ConfirmDiscardChanges();
    /// The window title for the current path and modified state.
    QString TitleText() const;
    /// The open of a file (or, with NewProjectBuilding set, of a template); true when
    /// the project was read and applied.
    bool openProject(const QString &path);
    /// Writes the project to \a path; the failure is shown.
    bool saveProject(const QString &path);
    /// Chooses the path the way ASpeichern or aSpeichernUnter do and saves.
    bool save(bool forceDialog);
    void setTitlePath(const QString &path);
    /// Puts \a path in front of the recent projects (a failed write is shown in
    /// the status bar).
    void addRecentProject(const QString &path);
    void createRecentMenu();
    void showModified();
    void showProjectPages();

    // Output (mainfrm_output.cpp).
    /// Sets the flash-file dialog and the flash-file window's run to the real ones.
    void initOutputDialogs();
    /// Saves the project, reads it back and runs the flash-file window on it.
    void aCreateBinFileExecute();
    /// The flash-file name proposed for the project file \a projectPath: the same folder
    /// and name with the extension ".lfs", behind the prefix of the selected model.
    QString ProposedBinFileName(const QString &projectPath) const;

    /// The bitmap fonts the layouts draw with.
    TUserFont UserFont1; ///< "terminal1.fnt"
    TUserFont UserFont2; ///< "terminal2.fnt"

    AppContext m_context;
    /// What the pages work with (document, view state, previews, settings, messages).
    PageContext m_pages;
    QString m_titlePath;
    /// Floor fonts already named as not carried in project files.
    QStringList m_uncarriedFontsShown;
    QString m_messageCaption;
    bool m_screenChecked = false;
    TfrmAbout *m_about = nullptr;
};
