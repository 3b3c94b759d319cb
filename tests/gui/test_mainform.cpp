// SPDX-License-Identifier: GPL-3.0-or-later
// The main window frame: enabling rule, page control, matrix sizes by window state
// and display model, menus and tool bar, about box, settings applied at creation
// and written at shut-down. Every window works on a temporary program folder.
#include "mainwindow/about.h"
#include "mainwindow/mainfrm.h"
#include "app/version.h"
#include "display/display.h"
#include "display/layouts.h"
#include "editor/editorstate.h"
#include "pages/floortextpage.h"
#include "gui/programfolder.h"
#include "settings/inifile.h"
#include "widgets/tledmatrix.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Succeeds only when the file opens truncated and every byte is written; a short write counts as a
// failure. The settings tests use it to put an ini file in place before a window is created.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

/// Menu entries as their texts, "-" for a separator.
QStringList entries(const QMenu *menu)
{
    // The ampersand is removed from each text so that mnemonic markers do not affect comparisons
    // with the expected menu entries.
    QStringList l;
    for (const QAction *a : menu->actions())
        l << (a->isSeparator() ? u"-"_s : QString(a->text()).remove(u'&'));
    return l;
}

} // namespace

// Qt Test runs every private slot on one object. init() runs before each slot and replaces the
// temporary folder, so no test sees files or settings left by another.
class TestMainForm : public QObject
{
    Q_OBJECT

private:
    // Recreated by init() before every test. Resetting the pointer destroys the previous
    // QTemporaryDir, which removes that folder.
    QScopedPointer<QTemporaryDir> m_dir;
    // Builds the application context for the same temporary folder the window uses. The settings
    // tests use its settings path to write the file before creation, or to read it back after
    // shut-down.
    AppContext context() const { return AppContext(m_dir->path()); }

    /// A created main window on the temporary folder.
    std::unique_ptr<TMainForm> newForm()
    {
        // CreateMainForm can return null, so every caller checks the result with QVERIFY before
        // using it.
        return ProgramFolder::CreateMainForm(m_dir->path());
    }

private Q_SLOTS:
    // The bitmap fonts are copied into every fresh folder because window creation refuses to start
    // without them (see missingBitmapFontRefusesStart).
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir->path()));
    }

    // Checks the window right after creation, before any project exists. The page control stays
    // hidden, the project and tmp subfolders exist, and dialogs start in the project subfolder.
    void frameAtStart()
    {
        auto form = newForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"Kelvra ORV-Editor"_s);
        QVERIFY(form->MainPageControl->isHidden());
        QVERIFY(!form->IsProjectOpen());
        QVERIFY(QFileInfo(m_dir->filePath(u"project"_s)).isDir());
        QVERIFY(QFileInfo(m_dir->filePath(u"tmp"_s)).isDir());
        QCOMPARE(form->DialogFolder, m_dir->filePath(u"project"_s));

        // Pages, inner tabs and where the four matrices live.
        QTabWidget *pc = form->MainPageControl;
        // Three top pages; the extended page holds its own inner tab widget with three tabs.
        QCOMPARE(pc->count(), 3);
        QCOMPARE(pc->tabText(0), u"Grundeinstellungen"_s);
        QCOMPARE(pc->tabText(1), u"Erweiterte Einstellungen"_s);
        QCOMPARE(pc->tabText(2), u"Simulation"_s);
        QTabWidget *inner = form->PageControlErweitert;
        QCOMPARE(inner->count(), 3);
        QCOMPARE(inner->tabText(0), u"Sonderzeichen"_s);
        QCOMPARE(inner->tabText(1), u"Kleiner Zeichensatz"_s);
        QCOMPARE(inner->tabText(2), u"Optionen"_s);
        // isAncestorOf fixes where each matrix lives: LED2 on the basic page, LED3 on special
        // characters, LED4 on the small font tab and LED1 on the simulation page.
        QVERIFY(form->TabSheetGrund->isAncestorOf(form->LED2));
        QVERIFY(form->TabSheetSonderzeichen->isAncestorOf(form->LED3));
        QVERIFY(form->TabSheetKleinerFont->isAncestorOf(form->LED4));
        QVERIFY(form->TabSheetSimulation->isAncestorOf(form->LED1));

        // The display model: LCD selected, its layouts on their matrices.
        QCOMPARE(QString(form->GroupBoxEtagenanzeige->title()).remove(u'&'), u"Etagenanzeige:"_s);
        QCOMPARE(QString(form->RB_VFD1->text()).remove(u'&'), u"ORV-VFD  (128 x 64 )"_s);
        QCOMPARE(QString(form->RB_LCD->text()).remove(u'&'), u"ORV-LCD  (240 x 128)"_s);
        QCOMPARE(QString(form->RB_VFD2->text()).remove(u'&'), u"ORV-VFD  (256 x 128 )"_s);
        // LCD is the model selected at start. The 256-wide VFD button stays enabled unless the
        // settings switch it off (see settingsApplied).
        QVERIFY(form->RB_LCD->isChecked());
        QVERIFY(form->RB_VFD2->isEnabled());
        QCOMPARE(form->MainDisplay->Name, u"LCD1"_s);
        QCOMPARE(form->SonderDisplay->Name, u"Sonderzeichen_LCD1"_s);
        QCOMPARE(form->KleinDisplay->Width, 240);
        // Pointer comparisons: each layout draws into the core of its own matrix widget, not into
        // a copy.
        QCOMPARE(form->MainDisplay->Matrix, &form->LED2->core());
        QCOMPARE(form->SonderDisplay->Matrix, &form->LED3->core());
        QCOMPARE(form->KleinDisplay->Matrix, &form->LED4->core());
        QCOMPARE(form->LED2->core().LEDCountX(), 240);
        QCOMPARE(form->LED2->core().LEDCountY(), 128);
        // Updating is switched on for all four matrices once creation has finished.
        for (TLEDMATRIX *m : {form->LED1, form->LED2, form->LED3, form->LED4})
            QVERIFY(m->core().EnaUpdate());
        // Zero flags mean that no project is open and none is being built.
        QCOMPARE(form->State->StateFlags, quint16(0));
        QCOMPARE(form->Model->Model(), DisplayModel::Lcd240);
        QCOMPARE(form->MainDisplay, form->Model->MainDisplay());
        // The working font: white, a scalable family, the model's floor font size.
        QVERIFY(QFontDatabase::isScalable(form->Model->WorkFont.Name));
        QCOMPARE(form->Model->WorkFont.Color, QRgb(0xFFFFFF));
        QCOMPARE(form->Model->WorkFont.Size, form->Model->FloorFontSize());
    }

    // One row per bitmap font file; removing either one alone must stop the start.
    void missingBitmapFontRefusesStart_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("terminal1") << u"terminal1.fnt"_s;
        QTest::newRow("terminal2") << u"terminal2.fnt"_s;
    }

    void missingBitmapFontRefusesStart()
    {
        QFETCH(QString, missing);
        QVERIFY(QFile::remove(m_dir->filePath(missing)));
        // The window is built on the stack rather than through CreateMainForm, so that Create can
        // be called directly and its error text read.
        TMainForm form(context());
        QString error;
        QVERIFY(!form.Create(&error));
        // The error is the full path of the missing file followed by the fixed "nicht vorhanden"
        // suffix.
        QCOMPARE(error, m_dir->filePath(missing) + u" nicht vorhanden"_s);
        // The document exists from the window's construction on; the refused start
        // gave its layouts no bitmap fonts and opened nothing.
        for (int i = 0; i < DisplayLayouts::Count; ++i)
            QVERIFY(!form.Model->Layouts().At(i)->UserFont);
        // The refused start leaves the editor state with no project open.
        QVERIFY(!form.State->IsProjectOpen());
    }

    // Each row sets whether a project is open and which dialog names are set. It then expects the
    // save, save-as, close and settings actions, and separately the bin-file actions, to be on or
    // off. A leftover open name without a project does not enable the bin file.
    void enablingRule_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("openName");
        QTest::addColumn<QString>("saveName");
        QTest::addColumn<bool>("projectActions"); // ASpeichern, aSpeichernUnter, aSchliessen, aEinstellungen
        QTest::addColumn<bool>("createBinFile");
        QTest::newRow("no project") << false << QString() << QString() << false << false;
        QTest::newRow("no project, old file name") << false << u"a.orv"_s << QString() << false << false;
        QTest::newRow("new project without file") << true << QString() << QString() << true << false;
        QTest::newRow("opened from a file") << true << u"a.orv"_s << QString() << true << true;
        QTest::newRow("saved to a file") << true << QString() << u"b.orv"_s << true << true;
    }

    void enablingRule()
    {
        QFETCH(bool, open);
        QFETCH(QString, openName);
        QFETCH(QString, saveName);
        QFETCH(bool, projectActions);
        QFETCH(bool, createBinFile);
        auto form = newForm();
        QVERIFY(form);
        // The names are set before ShowPageControl, because that call reruns the enabling rule and
        // must see them.
        form->OpenDialogFileName = openName;
        form->SaveDialogFileName = saveName;
        form->ShowPageControl(open);
        QCOMPARE(form->IsProjectOpen(), open);
        for (QAction *a : {form->ASpeichern, form->aSpeichernUnter, form->aSchliessen, form->aEinstellungen})
            QVERIFY2(a->isEnabled() == projectActions, qPrintable(a->objectName()));
        // The tool-bar action and its menu entry are separate actions, and both follow the rule.
        QCOMPARE(form->aCreateBinFile->isEnabled(), createBinFile);
        QCOMPARE(form->mnuCreateBinFile->isEnabled(), createBinFile);
        // New, open, transfer, about, quit and help stay enabled in every row, with or without a
        // project.
        for (QAction *a : {form->aNew, form->aOpen, form->aSerielleUebertragung, form->aAbout, form->aBeenden,
                           form->Hilfe, form->mnuSerielleUebertragung})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }

    // The expected LED size per model and window state: VFD 128 gets 4 maximised and 3 normal,
    // while LCD and VFD 256 get 2 and 1. countX is the width of the selected model in LEDs.
    void ledSizes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("countX");
        QTest::newRow("VFD 128 maximised") << u"RB_VFD1"_s << true << 4 << 128;
        QTest::newRow("VFD 128 normal") << u"RB_VFD1"_s << false << 3 << 128;
        QTest::newRow("LCD maximised") << u"RB_LCD"_s << true << 2 << 240;
        QTest::newRow("LCD normal") << u"RB_LCD"_s << false << 1 << 240;
        QTest::newRow("VFD 256 maximised") << u"RB_VFD2"_s << true << 2 << 256;
        QTest::newRow("VFD 256 normal") << u"RB_VFD2"_s << false << 1 << 256;
    }

    void ledSizes()
    {
        QFETCH(QString, button);
        QFETCH(bool, maximised);
        QFETCH(int, size);
        QFETCH(int, countX);
        auto form = newForm();
        QVERIFY(form);
        form->ShowPageControl(true);
        if (maximised)
            form->setWindowState(Qt::WindowMaximized);
        // The button is found by object name and clicked, so its own handler runs just as it does
        // for the user.
        form->findChild<QRadioButton *>(button)->click();
        // All three editing matrices share the size; the distance between LEDs is always 1.
        for (TLEDMATRIX *m : {form->LED2, form->LED3, form->LED4}) {
            QCOMPARE(m->core().LEDSize(), size);
            QCOMPARE(m->core().LEDDistance(), 1);
            QCOMPARE(m->core().LEDCountX(), countX);
        }
        // The window state alone changes the sizes too.
        form->setWindowState(maximised ? Qt::WindowNoState : Qt::WindowMaximized);
        // The expected size is the other row of the table for the same model. For example, VFD1
        // going from maximised to normal gives 3, and LCD going from normal to maximised gives 2.
        const int other = button == u"RB_VFD1"_s ? (maximised ? 3 : 4) : (maximised ? 1 : 2);
        for (TLEDMATRIX *m : {form->LED2, form->LED3, form->LED4})
            QCOMPARE(m->core().LEDSize(), other);
        // The simulation matrix is not one of the editing matrices.
        QCOMPARE(form->LED1->core().LEDSize(), 1);
    }

    /// On every resize the editing matrices take the largest LED size (up to 6) that
    /// fits their room, never less than the table's; the gauge sets LED2 in between.
    void ledSizesFitTheirRoom()
    {
        auto form = newForm();
        QVERIFY(form);
        form->ShowPageControl(true);
        form->findChild<QRadioButton *>(u"RB_LCD"_s)->click();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto *scroll = form->findChild<QScrollArea *>(u"LEDScrollArea"_s);
        QVERIFY(scroll);
        // Each LED takes size plus one pixel of distance, plus one pixel of border for the whole
        // row. LCD at size 2 therefore needs 3*240+1 = 721 pixels of width, and size 3 needs 961.
        const auto check = [&](const char *step) {
            const LedMatrix &c = form->LED2->core();
            const QSize room = scroll->maximumViewportSize();
            const auto width = [&c](int size) { return (size + 1) * c.LEDCountX() + 1; };
            const auto height = [&c](int size) { return (size + 1) * c.LEDCountY() + 1; };
            // The size stays within 1 to 6.
            QVERIFY2(c.LEDSize() >= 1 && c.LEDSize() <= 6, step);
            // Size 1 is the lower limit, so it may overflow the room; any larger size must fit in
            // both directions.
            QVERIFY2(c.LEDSize() == 1 || (width(c.LEDSize()) <= room.width() && height(c.LEDSize()) <= room.height()),
                     step);
            // Unless the cap of 6 is reached, one size larger must no longer fit in width or
            // height, which shows the chosen size is the largest.
            QVERIFY2(c.LEDSize() == 6 || width(c.LEDSize() + 1) > room.width() || height(c.LEDSize() + 1) > room.height(),
                     step);
            for (TLEDMATRIX *m : {form->LED3, form->LED4})
                QVERIFY2(m->core().LEDSize() >= 1, step);
        };
        form->resize(1400, 1000);
        // QTRY waits until the resize events have been processed and the fit has run.
        QTRY_VERIFY(form->LED2->core().LEDSize() > 1); // the table gives 1 to a normal window
        check("large");
        const int large = form->LED2->core().LEDSize();
        // The gauge on the floor page sets LED2's size directly, without waiting for a resize.
        form->FloorPage->GaugeBar1->setValue(1);
        QCOMPARE(form->LED2->core().LEDSize(), 1);
        // A change of one pixel is enough to rerun the fit, which gives back the size found before
        // the gauge was moved.
        form->resize(1400, 1001);
        QTRY_COMPARE(form->LED2->core().LEDSize(), large);
        // A smaller window gives a smaller fitted size.
        form->resize(700, 600);
        QTRY_VERIFY(form->LED2->core().LEDSize() < large);
        check("small");
    }

    // Clicking a model button attaches that model's three layouts by name. VFD1 is 128 by 64, so
    // LED3 becomes 64 high and LED4 128 wide.
    void modelSelectionAttachesLayouts()
    {
        auto form = newForm();
        QVERIFY(form);
        form->ShowPageControl(true);
        form->RB_VFD1->click();
        QCOMPARE(form->MainDisplay->Name, u"VFD1"_s);
        QCOMPARE(form->SonderDisplay->Name, u"Sonderzeichen_VFD1"_s);
        QCOMPARE(form->KleinDisplay->Name, u"Klein_VFD1"_s);
        QCOMPARE(form->LED3->core().LEDCountY(), 64);
        QCOMPARE(form->LED4->core().LEDCountX(), 128);
        form->RB_VFD2->click();
        QCOMPARE(form->MainDisplay->Name, u"VFD2"_s);
        QCOMPARE(form->KleinDisplay->Width, 256);
        // The main layout is still drawn into LED2 after the switch.
        QCOMPARE(form->MainDisplay->Matrix, &form->LED2->core());
    }

    // Checks the menu bar titles and each menu's entries in order, with "-" for separators, then
    // the tool bar's actions, tool tips, icons and shortcuts.
    void menusAndToolBar()
    {
        auto form = newForm();
        QVERIFY(form);
        QStringList titles;
        for (const QAction *a : form->menuBar()->actions())
            titles << QString(a->text()).remove(u'&');
        QCOMPARE(titles, (QStringList{u"Datei"_s, u"Bearbeiten"_s, u"Bitmaps"_s, u"ORV-Output"_s, u"?"_s}));
        QCOMPARE(entries(form->MenuBearbeiten), (QStringList{u"Rückgängig"_s, u"Wiederholen"_s}));
        QCOMPARE(entries(form->MenuDatei),
                 (QStringList{u"Neues ORV-Projekt"_s, u"ORV-Projekt öffnen"_s, u"Zuletzt geöffnet"_s,
                              u"ORV-Projekt speichern"_s,
                              u"ORV-Projekt Speichern unter..."_s, u"-"_s,
                              u"ORV-Projekt schliessen (ohne zu speichern)"_s, u"-"_s, u"Einstellungen ..."_s, u"-"_s,
                              u"Beenden"_s}));
        QCOMPARE(entries(form->MenuOutput),
                 (QStringList{u"LFS-Datei erzeugen"_s, u"-"_s, u"LFS-Datei zur ZSK übertragen"_s}));
        QCOMPARE(entries(form->MenuHilfe), (QStringList{u"Info über Orv-Editor"_s, u"-"_s, u"Hilfe"_s}));
        QCOMPARE(QString(form->aCreateBinFile->text()).remove(u'&'), u"Binärdatei (*.LFS) erzeugen"_s);
        QCOMPARE(QString(form->aSerielleUebertragung->text()).remove(u'&'), u"Serielle Übertragung zur ZSK"_s);

        // The menu entries with their own texts run the actions.
        form->ShowPageControl(true);
        form->OpenDialogFileName = u"x.orv"_s;
        form->updateActions();
        int binFileDialogs = 0;
        // The file dialogs are replaced by counters that answer with an empty name, so each run
        // stops at the dialog and no real dialog opens.
        form->ChooseBinFile = [&binFileDialogs](const QString &) {
            ++binFileDialogs;
            return QString();
        };
        int transferDialogs = 0;
        form->ChooseTransferFile = [&transferDialogs] {
            ++transferDialogs;
            return QString();
        };
        // The spies show that each menu entry triggers the tool-bar action once, and each of those
        // asks for a file once.
        QSignalSpy created(form->aCreateBinFile, &QAction::triggered);
        QSignalSpy sent(form->aSerielleUebertragung, &QAction::triggered);
        form->mnuCreateBinFile->trigger();
        form->mnuSerielleUebertragung->trigger();
        QCOMPARE(created.count(), 1);
        QCOMPARE(binFileDialogs, 1);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(transferDialogs, 1);

        // Tool bar: three buttons, separator, two buttons, separator, undo and redo,
        // stretching separator, logo.
        const QList<QAction *> tools = form->ToolBar->actions();
        // Eleven actions: three buttons, a separator, two buttons, a separator, undo, redo, then
        // the spacer and logo widget actions.
        QCOMPARE(tools.size(), 11);
        QCOMPARE(tools.at(0), form->aNew);
        QCOMPARE(tools.at(1), form->aOpen);
        QCOMPARE(tools.at(2), form->ASpeichern);
        QVERIFY(tools.at(3)->isSeparator());
        QCOMPARE(tools.at(4), form->aCreateBinFile);
        QCOMPARE(tools.at(5), form->aSerielleUebertragung);
        QVERIFY(tools.at(6)->isSeparator());
        QCOMPARE(tools.at(7), form->aUndo);
        QCOMPARE(tools.at(8), form->aRedo);
        // The last two entries are widget actions; widgetForAction returns the spacer and logo
        // widgets placed there.
        QCOMPARE(form->ToolBar->widgetForAction(tools.at(9)), form->ToolBarSpacer);
        QCOMPARE(form->ToolBar->widgetForAction(tools.at(10)), form->Logo);
        QCOMPARE(form->aCreateBinFile->toolTip(), u"LFS-Datei erzeugen"_s);
        QCOMPARE(form->aSerielleUebertragung->toolTip(), u"LFS-Datei zur ZSK übertragen"_s);
        QCOMPARE(form->aNew->toolTip(), u"Neues ORV-Projekt"_s);
        for (QAction *a : {form->aNew, form->aOpen, form->ASpeichern, form->aCreateBinFile,
                           form->aSerielleUebertragung})
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
        QVERIFY(!form->Logo->pixmap().isNull());
        // New uses the platform's standard key; help uses F1.
        QCOMPARE(form->aNew->shortcut(), QKeySequence(QKeySequence::New));
        QCOMPARE(form->Hilfe->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(form->aUndo->shortcuts(), QList<QKeySequence>{QKeySequence(u"Ctrl+Z"_s)});
        QCOMPARE(form->aRedo->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(u"Ctrl+Y"_s), QKeySequence(u"Ctrl+Shift+Z"_s)}));
        // With no edit history, undo and redo start disabled but keep their icons.
        for (QAction *a : {form->aUndo, form->aRedo})
            QVERIFY2(!a->isEnabled() && !a->icon().isNull(), qPrintable(a->objectName()));

    }

    void logoStaysAtTheRightEnd()
    {
        auto form = newForm();
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QToolBar *bar = form->ToolBar;
        // Qt's tool-bar extension button: when it is absent or hidden, no tool-bar item has
        // overflowed.
        const QWidget *overflow = bar->findChild<QWidget *>(u"qt_toolbar_ext_button"_s);
        const QWidget *lastButton = bar->widgetForAction(form->aSerielleUebertragung);
        // The stretching separator takes what the buttons and the logo leave, through
        // every change of size and window state (maximise and restore, twice).
        const QList<std::pair<Qt::WindowState, int>> steps{
            {Qt::WindowNoState, 900}, {Qt::WindowMaximized, 0}, {Qt::WindowNoState, 0},
            {Qt::WindowMaximized, 0}, {Qt::WindowNoState, 600}, {Qt::WindowNoState, 1100}};
        // A width of 0 keeps whatever size the state change left. The list maximises and restores
        // twice, then resizes a normal window smaller and larger.
        for (const auto &[state, width] : steps) {
            const QString step = u"state %1, width %2"_s.arg(int(state)).arg(width);
            if (state == Qt::WindowMaximized) {
                form->showMaximized();
                QTRY_VERIFY(form->isMaximized());
            } else {
                form->showNormal();
                QTRY_VERIFY(!form->isMaximized());
                if (width > 0) {
                    form->resize(width, 700);
                    QTRY_COMPARE(form->width(), width);
                }
            }
            // Waits until the tool bar has followed the window's new width before the geometry is
            // measured.
            QTRY_COMPARE(bar->width(), form->width());
            QVERIFY2(form->Logo->isVisible(), qPrintable(step));
            QVERIFY2(!overflow || !overflow->isVisible(), qPrintable(step));
            const QRect logo = form->Logo->geometry();
            const QRect spacer = form->ToolBarSpacer->geometry();
            // Buttons, then the separator right up to the logo, then the logo at the end.
            QVERIFY2(spacer.left() > lastButton->geometry().right(), qPrintable(step));
            // The spacer reaches the logo, allowing the layout spacing and one pixel of rounding.
            QVERIFY2(spacer.right() + bar->layout()->spacing() + 1 >= logo.left(), qPrintable(step));
            // The logo ends within 2 pixels of the tool bar's inner right edge.
            QVERIFY2(logo.right() >= bar->contentsRect().right() - bar->layout()->contentsMargins().right() - 2,
                     qPrintable(step));
        }
    }

    void aboutBox()
    {
        auto form = newForm();
        QVERIFY(form);
        // The window owns one about box, created hidden; About() returns it without showing it.
        TfrmAbout *about = form->About();
        QVERIFY(about->isHidden());
        QCOMPARE(about->windowTitle(), u"Info..."_s);
        QCOMPARE(QString(about->LabelName->text()).remove(u'&'), u"Kelvra  ORV-Editor"_s);
        QCOMPARE(QString(about->LabelVersion->text()).remove(u'&'), u"Version  "_s + ProgramVersion());
        QVERIFY(about->LabelVersion->text().startsWith(u"Version  1.8.2"_s));
        QCOMPARE(QString(about->LabelDate->text()).remove(u'&'), u"vom 7 Dez 2007 / 10:50:53"_s);
        QVERIFY(!about->ProgramIcon->pixmap().isNull());
        // The height is fixed; the width has only a lower bound.
        QCOMPARE(about->height(), 135);
        QVERIFY(about->width() >= 300);
        // The whole version shows.
        about->show();
        // Once shown, the version label is at least as wide as its size hint, so the whole version
        // text is visible.
        QVERIFY(about->LabelVersion->width() >= about->LabelVersion->sizeHint().width());
        about->hide();
        // "Info über Orv-Editor" shows it modally; OK closes it.
        QTimer::singleShot(0, about, [about] {
            QVERIFY(about->isVisible());
            QVERIFY(about->isModal());
            about->OKButton->click();
        });
        // trigger() returns only after the dialog has closed.
        form->aAbout->trigger();
        QVERIFY(about->isHidden());
        QCOMPARE(about->result(), int(QDialog::Accepted));
    }

    // The settings action switches directly to the options tab on the extended page, and the usual
    // page-change handling is skipped. A later normal page change reattaches the matrices.
    void settingsPageWithoutPageChange()
    {
        auto form = newForm();
        QVERIFY(form);
        form->ShowPageControl(true);
        form->MainPageControl->setCurrentWidget(form->TabSheetSimulation);
        // On the simulation page the main layout draws into LED1.
        QCOMPARE(form->MainDisplay->Matrix, &form->LED1->core());
        QCOMPARE(form->LED1->core().LEDCountX(), 240);

        form->aEinstellungen->trigger();
        QCOMPARE(form->MainPageControl->currentWidget(), form->TabSheetErweitert);
        QCOMPARE(form->PageControlErweitert->currentWidget(), form->TabSheetOptionen);
        // The page-change handling did not run: LED1 is still attached.
        QCOMPARE(form->MainDisplay->Matrix, &form->LED1->core());

        form->MainPageControl->setCurrentWidget(form->TabSheetGrund);
        // Selecting the basic page runs the handling and attaches LED2 again.
        QCOMPARE(form->MainDisplay->Matrix, &form->LED2->core());
    }

    // LED1 is centred in its panel horizontally and vertically. When it is larger than the panel,
    // its offset is clamped at 0.
    void simulationMatrixCentred()
    {
        auto form = newForm();
        QVERIFY(form);
        form->ShowPageControl(true);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->MainPageControl->setCurrentWidget(form->TabSheetSimulation);
        // Waits until the layout has given the panel its final size.
        QTRY_VERIFY(form->LEDPanel->width() > form->LED1->width());
        const QWidget *panel = form->LEDPanel;
        const TLEDMATRIX *led = form->LED1;
        QCOMPARE(led->x(), (panel->width() - led->width()) / 2);
        QCOMPARE(led->y(), qMax(0, (panel->height() - led->height()) / 2));
        // A panel smaller than the matrix keeps it at the origin.
        form->LED1->core().SetLEDSize(6);
        QCOMPARE(led->x(), qMax(0, (panel->width() - led->width()) / 2));
        QCOMPARE(led->y(), 0);
    }

    void settingsApplied()
    {
        // ENABLEVFD256=0 disables the VFD 256 button. CMD sets the external editor. An
        // EditLEDColor value that is not a hexadecimal number leaves every editing colour at 0.
        // Color1 holds twelve hex digits, read as two six-digit colours.
        QVERIFY(writeFile(context().SettingsPath(),
                          "[SETTINGS]\nENABLEVFD256=0\n[GraphicEditor]\nCMD=gimp\nEditLEDColor=zz\n"
                          "[SIMULATION]\nCOLORS=2\nColor1=102030405060\n"));
        auto form = newForm();
        QVERIFY(form);
        QVERIFY(!form->RB_VFD2->isEnabled());
        QCOMPARE(form->ExternerEditor, u"gimp"_s);
        // All six colours of every editing matrix come out 0 from the unparsable value.
        for (TLEDMATRIX *m : {form->LED2, form->LED3, form->LED4}) {
            const LedMatrix &c = m->core();
            QCOMPARE(c.ColorOff(), QRgb(0));
            QCOMPARE(c.ColorOn(), QRgb(0));
            QCOMPARE(c.ColorUnk(), QRgb(0));
            QCOMPARE(c.BoxColorOff(), QRgb(0));
            QCOMPARE(c.BoxColorOn(), QRgb(0));
            QCOMPARE(c.BoxColorUnk(), QRgb(0));
        }
        QCOMPARE(form->ColorCount, 2);
        const LedMatrix &sim = form->LED1->core();
        // The first half of Color1, 0x102030, is the off and box-off colour. The second half,
        // 0x405060, is on, unknown, box-on and box-unknown. The frame stays 0.
        QCOMPARE(sim.ColorOff(), QRgb(0x102030));
        QCOMPARE(sim.BoxColorOff(), QRgb(0x102030));
        QCOMPARE(sim.ColorOn(), QRgb(0x405060));
        QCOMPARE(sim.ColorUnk(), QRgb(0x405060));
        QCOMPARE(sim.BoxColorOn(), QRgb(0x405060));
        QCOMPARE(sim.BoxColorUnk(), QRgb(0x405060));
        QCOMPARE(sim.FrameColor(), QRgb(0));
        // The file has no Color2 entry. Applying pair 2 gives white on and blue off, the same
        // values the editing matrices have by default.
        form->ApplyColorPair(2);
        QCOMPARE(form->LED1->core().ColorOn(), QRgb(0xFFFFFF));
        QCOMPARE(form->LED1->core().ColorOff(), QRgb(0x0000FF));
    }

    // With no settings file, the editing matrices get these default colours.
    void defaultLedColours()
    {
        auto form = newForm();
        QVERIFY(form);
        const LedMatrix &c = form->LED2->core();
        QCOMPARE(c.ColorOff(), QRgb(0x0000FF));
        QCOMPARE(c.ColorOn(), QRgb(0xFFFFFF));
        QCOMPARE(c.BoxColorOff(), QRgb(0x8080FF));
        QCOMPARE(c.BoxColorOn(), QRgb(0xBFBFBF));
    }

    // Quitting writes the external editor command into the GraphicEditor section. It is read back
    // with a separate IniFile to show it reached the disk.
    void shutDownWritesEditorCommand()
    {
        auto form = newForm();
        QVERIFY(form);
        form->ExternerEditor = u"kolourpaint"_s;
        form->show();
        form->aBeenden->trigger();
        QVERIFY(!form->isVisible());
        QCOMPARE(IniFile(context().SettingsPath()).ReadString(u"GraphicEditor"_s, u"CMD"_s, QString()),
                 u"kolourpaint"_s);
    }

    void shutDownEvenWhenSettingsCannotBeWritten()
    {
        auto form = newForm();
        QVERIFY(form);
        // A folder where the settings file should be: every write fails.
        QVERIFY(QFile::remove(context().SettingsPath()));
        QVERIFY(QDir().mkdir(context().SettingsPath()));
        QStringList messages;
        // Messages are collected instead of shown, so the close does not block on a box.
        form->ShowMessage = [&messages](const QString &text) { messages << text; };
        form->show();
        // close() still returns true and hides the window even though saving the settings failed.
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        // The user learns that the setting was not kept, with the file and the reason.
        QCOMPARE(messages, QStringList{u"Error: "_s + context().SettingsPath() + u": Is a directory"_s});
    }
};

QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
