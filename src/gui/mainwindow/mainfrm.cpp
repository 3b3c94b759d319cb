// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/mainfrm.h"

#include "display/displaymodels.h"
#include "mainwindow/about.h"
#include "mainwindow/fontlists.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/newproject.h"
#include "display/display.h"
#include "ledmatrix/editcolors.h"
#include "generator/binaerform.h"
#include "pages/bitmapactions.h"
#include "pages/extendedpage.h"
#include "pages/floortextpage.h"
#include "pages/simulationpage.h"
#include "preview/preview.h"
#include "project/fontembedding.h"
#include "project/projectmapping.h"
#include "settings/inifile.h"
#include "settings/recentprojects.h"
#include "widgets/fitscrollarea.h"
#include "widgets/keyboardaccess.h"
#include "widgets/tledmatrix.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QStyle>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The icons live in the GUI library; a static library must register them itself.
static void initGuiResources()
{
    Q_INIT_RESOURCE(gui);
}

namespace {

constexpr int kStartWidth = 835;
constexpr int kStartHeight = 817;

QAction *makeAction(QObject *parent, const QString &name, const QString &caption, const QString &hint,
                    const QString &icon = QString())
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(name);
    a->setProperty("category", u"OrvEditor"_s);
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    if (!icon.isEmpty())
        a->setIcon(QIcon(u":/icons/"_s + icon));
    return a;
}

} // namespace

TMainForm::TMainForm(const AppContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context)
{
    KeyboardAccess::Watch(this);
    KeyboardAccess::WatchMessageBoxes();
    initGuiResources();
    setObjectName(u"MainForm"_s);
    setWindowTitle(tr("Kelvra ORV-Editor"));
    setWindowIcon(QIcon(u":/icons/app.png"_s));

    createActions();
    createMenus();
    setAcceptDrops(true); // project files dropped on the window are opened
    createToolBar();
    // The project document and its previews come first: the pages are made with all
    // they work with. The bitmap fonts follow in Create.
    Document = std::make_unique<ProjectDocument>();
    Model = &Document->Model();
    State = &Document->State();
    Previews = std::make_unique<Preview>(*Model, *State);
    createPages();
    statusBar();

    UhrzeitTimer = new QTimer(this);
    UhrzeitTimer->setObjectName(u"UhrzeitTimer"_s);
    UhrzeitTimer->setInterval(1000);
    connect(UhrzeitTimer, &QTimer::timeout, this, [this] {
        if (Previews)
            Previews->UhrzeitTimerTimer();
    });

    ShowMessage = [this](const QString &text, QMessageBox::Icon icon) {
        QMessageBox box(icon, MessageCaption(), text, QMessageBox::Ok, this);
        GiveRoomToTitle(box);
        box.exec();
    };
    OpenInDesktop = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    initFileDialogs();
    initOutputDialogs();

    resize(kStartWidth, kStartHeight);
    ShowPageControl(false);
}

TMainForm::~TMainForm()
{
    // The layouts refer to the matrices; forget them before the widgets go.
    MainDisplay = SonderDisplay = KleinDisplay = nullptr;
    if (Model)
        disconnect(Model, nullptr, this, nullptr);
    Previews.reset();
    m_pages = PageContext();
    Model = nullptr;
    State = nullptr;
    Document.reset();
}

void TMainForm::createActions()
{
    aNew = makeAction(this, u"aNew"_s, tr("Neues ORV-Projekt"), tr("Neues ORV-Projekt"), u"new.svg"_s);
    aNew->setShortcut(QKeySequence::New);
    aOpen = makeAction(this, u"aOpen"_s, tr("ORV-Projekt öffnen"), tr("ORV-Projekt öffnen"), u"open.svg"_s);
    aOpen->setShortcut(QKeySequence::Open);
    ASpeichern = makeAction(this, u"ASpeichern"_s, tr("ORV-Projekt speichern"), tr("ORV-Projekt speichern"),
                            u"save.svg"_s);
    ASpeichern->setShortcut(QKeySequence::Save);
    aSpeichernUnter = makeAction(this, u"aSpeichernUnter"_s, tr("ORV-Projekt Speichern unter..."), QString());
    // Spelled out: not every desktop's key bindings have one for "save as".
    aSpeichernUnter->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    aSchliessen = makeAction(this, u"aSchliessen"_s, tr("ORV-Projekt schliessen (ohne zu speichern)"),
                             tr("ORV-Projekt schliessen (ohne zu speichern)"));
    aCreateBinFile = makeAction(this, u"aCreateBinFile"_s, tr("Binärdatei (*.LFS) erzeugen"),
                                tr("Binärdatei (*.LFS) erzeugen"), u"createbin.svg"_s);
    aSerielleUebertragung = makeAction(this, u"aSerielleUebertragung"_s, tr("Serielle Übertragung zur ZSK"),
                                       tr("Serielle Übertragung zur ZSK"), u"transfer.svg"_s);
    // The tool bar shows its own hints for the two flash-file buttons; the status
    // bar keeps the action's hint.
    aCreateBinFile->setToolTip(tr("LFS-Datei erzeugen"));
    aSerielleUebertragung->setToolTip(tr("LFS-Datei zur ZSK übertragen"));
    aAbout = makeAction(this, u"aAbout"_s, tr("Info über Orv-Editor"), QString());
    aEinstellungen = makeAction(this, u"aEinstellungen"_s, tr("Einstellungen ..."), QString());
    aBeenden = makeAction(this, u"aBeenden"_s, tr("Beenden"), QString());
    aBeenden->setShortcut(QKeySequence::Quit);
    Hilfe = makeAction(this, u"Hilfe"_s, tr("Hilfe"), QString());
    Hilfe->setShortcut(QKeySequence(Qt::Key_F1));

    mnuCreateBinFile = makeAction(this, u"mnuCreateBinFile"_s, tr("LFS-Datei erzeugen"), QString());
    mnuSerielleUebertragung = makeAction(this, u"mnuSerielleUebertragung"_s, tr("LFS-Datei zur ZSK übertragen"),
                                         QString());
    connect(mnuCreateBinFile, &QAction::triggered, aCreateBinFile, &QAction::trigger);
    connect(mnuSerielleUebertragung, &QAction::triggered, aSerielleUebertragung, &QAction::trigger);

    connect(aNew, &QAction::triggered, this, &TMainForm::aNewExecute);
    connect(aOpen, &QAction::triggered, this, &TMainForm::aOpenExecute);
    connect(ASpeichern, &QAction::triggered, this, &TMainForm::ASpeichernExecute);
    connect(aSpeichernUnter, &QAction::triggered, this, &TMainForm::aSpeichernUnterExecute);
    connect(aSchliessen, &QAction::triggered, this, &TMainForm::aSchliessenExecute);
    connect(aCreateBinFile, &QAction::triggered, this, &TMainForm::aCreateBinFileExecute);
    connect(aAbout, &QAction::triggered, this, &TMainForm::aAboutExecute);
    connect(aEinstellungen, &QAction::triggered, this, &TMainForm::aEinstellungenExecute);
    connect(aBeenden, &QAction::triggered, this, &TMainForm::aBeendenExecute);
    connect(Hilfe, &QAction::triggered, this, &TMainForm::HilfeClick);
}

void TMainForm::createMenus()
{
    MenuDatei = menuBar()->addMenu(tr("Datei"));
    MenuDatei->setObjectName(u"MenuDatei"_s);
    MenuDatei->addAction(aNew);
    MenuDatei->addAction(aOpen);
    createRecentMenu();
    MenuDatei->addAction(ASpeichern);
    MenuDatei->addAction(aSpeichernUnter);
    MenuDatei->addSeparator();
    MenuDatei->addAction(aSchliessen);
    MenuDatei->addSeparator();
    MenuDatei->addAction(aEinstellungen);
    MenuDatei->addSeparator();
    MenuDatei->addAction(aBeenden);

    MenuBearbeiten = menuBar()->addMenu(tr("Bearbeiten"));
    MenuBearbeiten->setObjectName(u"MenuBearbeiten"_s);

    MenuOutput = menuBar()->addMenu(tr("ORV-Output"));
    MenuOutput->setObjectName(u"MenuOutput"_s);
    MenuOutput->addAction(mnuCreateBinFile);
    MenuOutput->addSeparator();
    MenuOutput->addAction(mnuSerielleUebertragung);

    MenuHilfe = menuBar()->addMenu(tr("?"));
    MenuHilfe->setObjectName(u"MenuHilfe"_s);
    MenuHilfe->addAction(aAbout);
    MenuHilfe->addSeparator();
    MenuHilfe->addAction(Hilfe);

    // F10 opens the menu bar at its first menu, as on other desktops' programs.
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(u"aMenuBarKey"_s);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this] {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().constFirst());
    });
    addAction(menuKey);
}

void TMainForm::createBitmapMenu()
{
    // The menu reaches by keys what the preview's tool bars and the special-state page's
    // buttons offer: the switches, the arrow direction and the bitmap editing.
    MenuBitmaps = new QMenu(tr("Bitmaps"), this);
    MenuBitmaps->setObjectName(u"MenuBitmaps"_s);
    menuBar()->insertMenu(MenuOutput->menuAction(), MenuBitmaps);
    for (QAction *a : {FloorPage->aDatumUhrzeit, FloorPage->aPfeile, FloorPage->aStatischeBitmap,
                       FloorPage->aEtagenBitmap})
        MenuBitmaps->addAction(a);
    MenuBitmaps->addSeparator();
    auto *direction = new QActionGroup(this);
    for (QToolButton *button : {FloorPage->ToolButtonArrowUp, FloorPage->ToolButtonArrowDown}) {
        auto *a = new QAction(button->toolTip(), direction);
        a->setObjectName(u"mnu"_s + button->objectName());
        a->setCheckable(true);
        a->setChecked(button->isChecked());
        connect(a, &QAction::triggered, button, [button] {
            if (!button->isChecked())
                button->click();
        });
        connect(button, &QToolButton::toggled, a, &QAction::setChecked);
        // The page also sets its buttons quietly (a floor chosen in the table): the
        // menu shows their state when it opens.
        connect(MenuBitmaps, &QMenu::aboutToShow, a, [a, button] { a->setChecked(button->isChecked()); });
        MenuBitmaps->addAction(a);
    }
    MenuBitmaps->addSeparator();
    for (QAction *a : {bitmapActions->aPfeileLaden, bitmapActions->aPfeileUmdrehen,
                       bitmapActions->aStatischeBitmapLaden, bitmapActions->aEtagenBitmapLaden})
        MenuBitmaps->addAction(a);
    MenuBitmaps->addSeparator();
    MenuBitmaps->addAction(bitmapActions->ABitmapLaden);
    QPushButton *remove = extendedPage->BitBtn2;
    ABitmapEntfernen = MenuBitmaps->addAction(remove->text(), remove, &QPushButton::click);
    ABitmapEntfernen->setObjectName(u"ABitmapEntfernen"_s);
    // The button is enabled while the selected state has a bitmap; the menu asks it.
    connect(MenuBitmaps, &QMenu::aboutToShow, ABitmapEntfernen,
            [this, remove] { ABitmapEntfernen->setEnabled(remove->isEnabled()); });
    // Without a project there is nothing to draw on.
    MenuBitmaps->menuAction()->setEnabled(IsProjectOpen());
}

void TMainForm::createToolBar()
{
    ToolBar = addToolBar(u"ToolBar"_s);
    ToolBar->setObjectName(u"ToolBar1"_s);
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->toggleViewAction()->setEnabled(false);
    ToolBar->addAction(aNew);
    ToolBar->addAction(aOpen);
    ToolBar->addAction(ASpeichern);
    ToolBar->addSeparator();
    ToolBar->addAction(aCreateBinFile);
    ToolBar->addAction(aSerielleUebertragung);

    ToolBarSpacer = new QWidget(ToolBar);
    ToolBarSpacer->setObjectName(u"ToolButtonStretch"_s);
    // It takes whatever width the buttons and the logo leave, in every window state,
    // so the logo stays at the right end and never moves into the overflow menu.
    ToolBarSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBarSpacer->setMinimumWidth(0);
    ToolBar->addWidget(ToolBarSpacer);

    Logo = new QLabel(ToolBar);
    Logo->setObjectName(u"ImageLogo"_s);
    Logo->setPixmap(QPixmap(u":/icons/logo.png"_s));
    Logo->setFixedSize(Logo->pixmap().size());
    ToolBar->addWidget(Logo);
}

void TMainForm::createPages()
{
    MainPageControl = new QTabWidget(this);
    MainPageControl->setObjectName(u"MainPageControl"_s);

    m_pages.Document = Document.get();
    m_pages.Model = Model;
    m_pages.State = State;
    m_pages.Previews = Previews.get();
    m_pages.App = &m_context;
    m_pages.Settings = &Settings;
    m_pages.ExternalEditor = &ExternerEditor;
    m_pages.ColorCount = &ColorCount;
    m_pages.ColorPairs = ColorPairs.data();
    m_pages.Messages = [this](const QString &text, QMessageBox::Icon icon) { ShowMessage(text, icon); };
    FloorPage = new FloorTextPage(m_pages);
    extendedPage = new ExtendedPage(m_pages);
    simulationPage = new SimulationPage(m_pages);

    // The controls the window's handlers work on, named as everywhere else.
    TabSheetGrund = FloorPage;
    GroupBoxEtagenanzeige = FloorPage->GroupBoxEtagenanzeige;
    RB_VFD1 = FloorPage->RB_VFD1;
    RB_LCD = FloorPage->RB_LCD;
    RB_VFD2 = FloorPage->RB_VFD2;
    connect(RB_VFD1, &QRadioButton::clicked, this, &TMainForm::RB_VFD1Click);
    connect(RB_LCD, &QRadioButton::clicked, this, &TMainForm::RB_LCDClick);
    connect(RB_VFD2, &QRadioButton::clicked, this, &TMainForm::RB_VFD2Click);
    // The simulation's colour pairs follow their number on the options tab.
    connect(extendedPage, &ExtendedPage::colorCountChanged, this, [this] { LoadColorPairs(); });
    // A special state on the simulation page stands in for the clock line.
    connect(simulationPage, &SimulationPage::clockRunningChanged, this, [this](bool running) {
        if (!running)
            UhrzeitTimer->stop();
        else if (Model && State && Model->ShowDateTime() && State->IsProjectOpen())
            UhrzeitTimer->start();
    });
    PageControlFont = FloorPage->PageControlFont;
    LBFont = FloorPage->LBFont;
    LBFont2 = FloorPage->LBFont2;
    LED2 = FloorPage->LED2;
    TabSheetErweitert = extendedPage;
    PageControlErweitert = extendedPage->PageControlErweitert;
    TabSheetSonderzeichen = extendedPage->TabSheetSonderzeichen;
    TabSheetKleinerFont = extendedPage->TabSheetKleinerFont;
    TabSheetOptionen = extendedPage->TabSheetOptionen;
    LED3 = extendedPage->LED3;
    LED4 = extendedPage->LED4;
    TabSheetSimulation = simulationPage;
    LEDPanel = simulationPage->LEDPanel;
    LED1 = simulationPage->LED1;
    CBSaveTT = extendedPage->CBSaveTT;

    // Nothing is drawn until start-up has set up the layouts.
    for (TLEDMATRIX *m : {LED1, LED2, LED3, LED4})
        m->core().SetEnaUpdate(false);

    // The simulated indicator keeps its own colours; the settings' pair 1 follows.
    LedMatrix &sim = LED1->core();
    sim.SetLEDCountX(256);
    sim.SetLEDCountY(128);
    sim.SetColorOn(0xAACBFD);
    sim.SetColorUnk(0xAACBFD);
    sim.SetColorOff(0x0000FF);
    sim.SetBoxColorOn(0xFF0000);
    sim.SetBoxColorUnk(0xFF0000);
    sim.SetBoxColorOff(0x007F00);
    sim.SetFrameColor(0x000000);
    sim.SetSoftenCount(0);
    LEDPanel->installEventFilter(this);
    // The preview's room is known only once the page's layout has followed a resize.
    FloorPage->LEDScrollArea->installEventFilter(this);
    connect(&LED1->core(), &LedMatrix::sizeChanged, this, &TMainForm::CentreSimulationMatrix);

    MainPageControl->addTab(FloorPage, tr("Grundeinstellungen"));
    MainPageControl->addTab(extendedPage, tr("Erweiterte Einstellungen"));
    MainPageControl->addTab(simulationPage, tr("Simulation"));
    connect(MainPageControl, &QTabWidget::currentChanged, this, &TMainForm::MainPageControlChange);
    // The pages scroll where the screen is smaller than they need (high scales).
    setCentralWidget(new FitScrollArea(MainPageControl));
}

bool TMainForm::Create(QString *error)
{
    // Folders beside the program; the dialogs start in "project".
    QString folderError;
    if (!m_context.CreateFolders(&folderError))
        statusBar()->showMessage(folderError + tr(" kann nicht angelegt werden"));

    // Settings, in the order they are read; the colour pairs follow.
    IniFile ini(m_context.SettingsPath());
    // The dialogs start in the folder of the project used last.
    const QStringList recent = RecentProjects::Load(ini);
    DialogFolder = m_context.DialogStartFolder(recent.isEmpty() ? QString() : QFileInfo(recent.first()).path());
    Settings = ProgramSettings::Load(ini);
    RB_VFD2->setEnabled(Settings.EnableVfd256);
    ExternerEditor = Settings.GraphicEditorCmd;
    applyEditLedColors(Settings.LedColors);
    ColorCount = Settings.ColorCount;
    ColorPairs = Settings.ColorPairs;
    simulationPage->SettingsLoaded();

    // Bitmap fonts and the nine layouts; the LCD model is selected at start.
    QString fontError;
    if (!UserFont1.LoadFromFile(m_context.FilePath(u"terminal1.fnt"_s), &fontError)
        || !UserFont2.LoadFromFile(m_context.FilePath(u"terminal2.fnt"_s), &fontError)) {
        if (error)
            *error = fontError;
        return false;
    }
    Model->SetUserFonts(&UserFont1, &UserFont2);
    // The clock line of the previews follows the date/time pattern of the settings.
    Model->DateTimePattern = Settings.DateTimeFormat;
    // The font lists: the installed families and those of the fonts folder, which
    // are added for the program; the first entry of each is selected and the
    // installed one becomes the working font.
    FontSearch.ProgramFontsFolder = m_context.FontsFolder();
    fontLists = new FontLists(FontSearch.ProgramFontsFolder, nullptr, this);
    fontLists->SetWidgets(LBFont, LBFont2, PageControlFont, FloorPage->TabSheetWinFont, FloorPage->TabSheetOtherFont);
    fontLists->ShowMessage = [this](const QString &text, QMessageBox::Icon icon) {
        if (!ShowMessage)
            return;
        // The messages come while a project is being opened: not under the busy cursor.
        const bool busy = QGuiApplication::overrideCursor() != nullptr;
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        ShowMessage(text, icon);
        if (busy)
            QGuiApplication::restoreOverrideCursor();
    };
    fontLists->LBFontClick = [this] { LBFontClick(); };
    fontLists->RebuildFontLists();
    for (QListWidget *list : {LBFont, LBFont2}) {
        const QSignalBlocker blocker(list);
        if (list->count() > 0)
            list->setCurrentRow(0);
    }
    if (LBFont->count() > 0) {
        Model->WorkFont.Name = LBFont->item(0)->text();
    } else {
        // No installed family listed: the first the program can draw with, under its
        // plain name.
        const QList<FontFamily> families = FontFamilies::Families(
            FontFamilies::Patterns(FontFamilies::Sets::All), FontFamilies::DatabaseResolver());
        if (!families.isEmpty())
            Model->WorkFont.Name = families.first().Name;
    }
    Model->WorkFont.Color = 0xFFFFFF;
    Model->WorkFont.Size = Model->FloorFontSize();
    Previews->SetBusyHook([this](bool busy) { setBusy(busy); });
    RB_LCD->setChecked(true);
    Model->SetDisplayModel(DisplayModel::Lcd240);
    Previews->SetMatrices(&LED2->core(), &LED3->core(), &LED4->core());
    SelectLayouts(Model->Model());
    SetAppLEDSizes();
    connectModel();
    connectDocument();
    extendedPage->ConnectModel();

    NewProject = new TNewProject(Settings.EnableVfd256, this);
    NewProject->hide();
    bitmapActions = new BitmapActions({Document.get(), Previews.get(), FloorPage, extendedPage, this,
                                        [this] { return ExternerEditor; }, m_context.DataFolder(),
                                        m_context.SettingsPath()},
                                       this);
    createBitmapMenu();
    KeyboardAccess::AssignMnemonics(this); // the new menu and the special-state page's button

    // Drawing is allowed from now on; the matrices show what they hold.
    for (TLEDMATRIX *m : {LED1, LED2, LED3, LED4}) {
        m->core().SetEnaUpdate(true);
        m->core().Redraw();
    }
    updateActions();
    return true;
}

void TMainForm::applyEditLedColors(const EditLedColors &colors)
{
    for (TLEDMATRIX *m : {LED2, LED3, LED4})
        ApplyEditLedColors(m->core(), colors);
}

void TMainForm::LoadColorPairs()
{
    IniFile ini(m_context.SettingsPath());
    ColorCount = ProgramSettings::ReadColorCount(ini);
    ProgramSettings::LoadColorPairs(ini, ColorCount, ColorPairs);
    simulationPage->ColorPairsLoaded();
}

void TMainForm::ApplyColorPair(int p)
{
    simulationPage->ApplyColorPair(p);
}

void TMainForm::CheckScreenResolution()
{
    if (m_screenChecked)
        return;
    m_screenChecked = true;
    const QScreen *s = screen();
    if (s && qRound(s->logicalDotsPerInchX()) != 96) {
        QMessageBox::warning(this, windowTitle(),
                             tr("Es sind grosse Windows-Fonts eingestellt.\n"
                                "Das Programm arbeitet nur bei kleinen Fonts optimal"));
    }
}

bool TMainForm::IsProjectOpen() const
{
    return !MainPageControl->isHidden();
}

void TMainForm::ShowPageControl(bool visible)
{
    MainPageControl->setVisible(visible);
    updateActions();
}

void TMainForm::updateActions()
{
    const bool open = IsProjectOpen();
    for (QAction *a : {ASpeichern, aSpeichernUnter, aSchliessen, aEinstellungen})
        a->setEnabled(open);
    aCreateBinFile->setEnabled(open && (!OpenDialogFileName.isEmpty() || !SaveDialogFileName.isEmpty()));
    for (QAction *a : {aNew, aOpen, aSerielleUebertragung, aAbout, aBeenden, Hilfe})
        a->setEnabled(true);
    mnuCreateBinFile->setEnabled(aCreateBinFile->isEnabled());
    mnuSerielleUebertragung->setEnabled(aSerielleUebertragung->isEnabled());
    if (MenuBitmaps)
        MenuBitmaps->menuAction()->setEnabled(open);
}

DisplayModel TMainForm::SelectedModel() const
{
    if (RB_VFD1->isChecked())
        return DisplayModel::Vfd128;
    if (RB_VFD2->isChecked())
        return DisplayModel::Vfd256;
    return DisplayModel::Lcd240;
}

void TMainForm::SelectLayouts(DisplayModel model)
{
    if (!Model)
        return;
    if (Model->Model() != model) {
        // The model's signal attaches the matrices and comes back here.
        Document->SetDisplayModel(model);
        return;
    }
    MainDisplay = Model->MainDisplay();
    SonderDisplay = Model->SonderDisplay();
    KleinDisplay = Model->KleinDisplay();
    Previews->AttachMatrices();
}

void TMainForm::displayModelSelected(DisplayModel model)
{
    // The model clears the main layout, frames it and redraws the floor preview.
    SelectLayouts(model);
    SetAppLEDSizes();
}

void TMainForm::connectDocument()
{
    QUndoStack &history = Document->UndoStack();
    // Texts name the step ("Rückgängig <step>"); a grid cell still being edited is
    // committed first, so that its text is a step of its own.
    aUndo = makeAction(this, u"aUndo"_s, tr("Rückgängig"), QString());
    aUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    aUndo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    aRedo = makeAction(this, u"aRedo"_s, tr("Wiederholen"), QString());
    aRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    aRedo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    const auto showSteps = [this, &history] {
        const auto text = [](const QString &action, const QString &step) {
            return step.isEmpty() ? action : action + u' ' + step;
        };
        aUndo->setText(text(tr("Rückgängig"), history.undoText()));
        aRedo->setText(text(tr("Wiederholen"), history.redoText()));
        aUndo->setEnabled(history.canUndo());
        aRedo->setEnabled(history.canRedo());
    };
    connect(&history, &QUndoStack::indexChanged, this, showSteps);
    connect(&history, &QUndoStack::canUndoChanged, this, showSteps);
    connect(&history, &QUndoStack::canRedoChanged, this, showSteps);
    connect(&history, &QUndoStack::undoTextChanged, this, showSteps);
    connect(&history, &QUndoStack::redoTextChanged, this, showSteps);
    showSteps();
    connect(aUndo, &QAction::triggered, this, [this] {
        commitCellEdits();
        Document->UndoStack().undo();
    });
    connect(aRedo, &QAction::triggered, this, [this] {
        commitCellEdits();
        Document->UndoStack().redo();
    });
    MenuBearbeiten->addAction(aUndo);
    MenuBearbeiten->addAction(aRedo);
    // In the tool bar after the flash-file buttons, before the stretching spacer that
    // keeps the logo at the right end.
    QAction *spacer = nullptr;
    for (QAction *a : ToolBar->actions())
        if (ToolBar->widgetForAction(a) == ToolBarSpacer)
            spacer = a;
    ToolBar->insertSeparator(spacer);
    ToolBar->insertAction(spacer, aUndo);
    ToolBar->insertAction(spacer, aRedo);

    connect(Document.get(), &ProjectDocument::modifiedChanged, this, &TMainForm::showModified);
    connect(Document.get(), &ProjectDocument::regionsRestored, this, [this] {
        Previews->Refresh(true);
        Previews->PreviewKleinerFontOut();
    });
}

void TMainForm::connectModel()
{
    connect(Model, &ProjectModel::displayModelChanged, this, &TMainForm::onDisplayModelChanged);
    connect(Model, &ProjectModel::optionChanged, this, &TMainForm::onOptionChanged);
    FloorPage->ConnectModel();
}

void TMainForm::onDisplayModelChanged(DisplayModel model)
{
    MainDisplay = Model->MainDisplay();
    SonderDisplay = Model->SonderDisplay();
    KleinDisplay = Model->KleinDisplay();
    {
        const QSignalBlocker b1(RB_VFD1);
        const QSignalBlocker b2(RB_LCD);
        const QSignalBlocker b3(RB_VFD2);
        (model == DisplayModel::Vfd128 ? RB_VFD1 : model == DisplayModel::Vfd256 ? RB_VFD2 : RB_LCD)
            ->setChecked(true);
    }
    SetAppLEDSizes();
}

void TMainForm::onOptionChanged(ProjectModel::Option option)
{
    using O = ProjectModel::Option;
    if (option == O::ShowDateTime) {
        if (Model->ShowDateTime()) {
            UhrzeitTimer->start();
            // The line is drawn at once, not a second later.
            if (Previews && State->PreviewsAllowed())
                Previews->UhrzeitTimerTimer();
        } else {
            UhrzeitTimer->stop();
            if (Previews && State->PreviewsAllowed())
                Previews->BlankClockLine();
        }
    }
}

void TMainForm::setBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TMainForm::RB_VFD1Click()
{
    displayModelSelected(DisplayModel::Vfd128);
}

void TMainForm::RB_LCDClick()
{
    displayModelSelected(DisplayModel::Lcd240);
}

void TMainForm::RB_VFD2Click()
{
    displayModelSelected(DisplayModel::Vfd256);
}

void TMainForm::LBFontClick()
{
    FloorPage->LBFontClick();
}

int TMainForm::FittingLEDSize(const LedMatrix &matrix, const QSize &room, int least)
{
    for (int size = kLargestFittedLED; size > least; --size) {
        const qint64 pitch = size + matrix.LEDDistance();
        if (pitch * matrix.LEDCountX() + matrix.LEDDistance() <= room.width()
            && pitch * matrix.LEDCountY() + matrix.LEDDistance() <= room.height())
            return size;
    }
    return least;
}

QSize TMainForm::MatrixRoom(const TLEDMATRIX *matrix)
{
    // A window not shown has no room measured yet.
    QWidget *parent = matrix->parentWidget();
    if (!parent || !matrix->window()->isVisible())
        return QSize();
    // In a scroll area: its viewport without scroll bars.
    if (auto *scroll = qobject_cast<QScrollArea *>(parent->parentWidget()); scroll && scroll->widget() == matrix)
        return scroll->maximumViewportSize();
    // In a layout: the matrix's size and what the layout has to spare beyond its least size.
    const QSize spare = (parent->size() - parent->minimumSizeHint()).expandedTo(QSize(0, 0));
    return matrix->size() + spare;
}

void TMainForm::SetAppLEDSizes()
{
    const bool maximised = windowState().testFlag(Qt::WindowMaximized);
    const DisplayModelInfo &shown = DisplayModels::Info(Model->Model());
    const int least = maximised ? shown.LeastLedSizeMaximised : shown.LeastLedSize;
    for (TLEDMATRIX *m : {LED2, LED3, LED4}) {
        m->core().SetLEDDistance(1);
        m->core().SetLEDSize(FittingLEDSize(m->core(), MatrixRoom(m), least));
    }
    FloorPage->ShowLEDSize();
}

void TMainForm::CentreSimulationMatrix()
{
    simulationPage->CentreLED1();
}

void TMainForm::FormResize()
{
    if (MainPageControl->currentWidget() == TabSheetSimulation)
        simulationPage->FormResize();
    SetAppLEDSizes();
}

void TMainForm::MainPageControlChange(int index)
{
    commitCellEdits();
    const QWidget *page = MainPageControl->widget(index);
    if (!Model)
        return;
    // A travel stops and LED2 is the floor preview's matrix again.
    if (page != TabSheetSimulation)
        simulationPage->LeavePage();
    if (page == TabSheetErweitert) {
        Previews->PreviewSonderzeichenOut(State->CurrentSpecialRow(), true);
        Previews->PreviewKleinerFontOut();
    }
    Model->TakeOverMonthNames();
    if (page == TabSheetSimulation) {
        simulationPage->EnterPage();
    } else if (page == TabSheetGrund) {
        Previews->AttachMainMatrix(nullptr);
        Previews->PreviewOut(true, true, true, true, true);
    }
}

void TMainForm::GiveRoomToTitle(QMessageBox &box)
{
    // The window system cuts a title longer than the box ("Kelvra ...-Editor"): the
    // box is made as wide as its title, with room for the title bar's buttons, but
    // never wider than most of the screen.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    constexpr int kTitleBarButtons = 140;
    int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    if (const QScreen *s = box.screen())
        width = qMin(width, s->availableGeometry().width() * 3 / 4);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

TfrmAbout *TMainForm::About()
{
    if (!m_about)
        m_about = new TfrmAbout(this);
    return m_about;
}

void TMainForm::aAboutExecute()
{
    About()->ShowModalOver(this);
}

void TMainForm::aEinstellungenExecute()
{
    // Straight to the options: the page-change handling (previews) does not run.
    const QSignalBlocker outer(MainPageControl);
    const QSignalBlocker inner(PageControlErweitert);
    MainPageControl->setCurrentWidget(TabSheetErweitert);
    PageControlErweitert->setCurrentWidget(TabSheetOptionen);
}

void TMainForm::aBeendenExecute()
{
    close();
}

void TMainForm::HilfeClick()
{
    // The manual's page of the running language: the language library names its
    // own page; the program's texts are German.
    const QString page = QFileInfo(tr("orvedit_de.html", "file name of the manual's page in this language")).fileName();
    const QString manual = m_context.ManualPath(page);
    if (!QFileInfo(manual).isFile()) {
        ShowMessage(manual + tr(" nicht vorhanden"), QMessageBox::Critical);
        return;
    }
    QUrl url = QUrl::fromLocalFile(manual);
    url.setFragment(u"Inhalt"_s);
    if (OpenInDesktop && OpenInDesktop(url))
        return;
    // A desktop without a browser: the manual is always readable in the program.
    if (!helpWindow) {
        helpWindow = new HelpWindow(this);
        helpWindow->move(frameGeometry().center() - helpWindow->rect().center());
    }
    helpWindow->ShowPage(url);
}

void TMainForm::commitCellEdits()
{
    // A grid cell still being edited holds text the project does not have yet.
    FloorPage->CommitCellEdit();
    extendedPage->CommitCellEdit();
}

void TMainForm::removeAddedFonts()
{
    // The files stay in the fonts folder and are added again at the next start.
    if (fontLists)
        fontLists->RemoveAddedFonts();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    commitCellEdits();
    // Unsaved work is offered for saving before anything of the shut-down happens.
    if (!ConfirmDiscardChanges()) {
        event->ignore();
        return;
    }
    UhrzeitTimer->stop();
    removeAddedFonts();
    // The program ends even when the settings cannot be written; the old file stays.
    IniFile ini(m_context.SettingsPath());
    if (!ini.WriteString(Keys::kGraphicEditor, Keys::kCmd, ExternerEditor) && ShowMessage)
        ShowMessage(u"Error: "_s + ini.ErrorString(), QMessageBox::Critical);
    event->accept();
    QCoreApplication::quit();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The maximised state may change after the resize event.
    if (event->type() == QEvent::WindowStateChange)
        SetAppLEDSizes();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LEDPanel && event->type() == QEvent::Resize)
        CentreSimulationMatrix();
    if (watched == FloorPage->LEDScrollArea && event->type() == QEvent::Resize)
        SetAppLEDSizes();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::BtnEtaTxtResetClick()
{
    if (Document)
        Document->ResetFloorLabels();
}
