// SPDX-License-Identifier: GPL-3.0-or-later
// The page "Simulation" on the real widgets of a main window, with the simulation's
// timer driven by hand: calls and travels (the grid and the arrow buttons moving
// along), special states one at a time with the clock stopped, the LED look and the
// colour pairs with their settings, the demonstration run, entering and leaving the
// page, the resize rule. Every window works on a temporary program folder.
#include "mainwindow/mainfrm.h"
#include "mainwindow/newproject.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "editor/editorstate.h"
#include "gui/programfolder.h"
#include "ledmatrix/ledmatrix.h"
#include "pages/extendedpage.h"
#include "pages/floorgrid.h"
#include "pages/floortextpage.h"
#include "pages/simulationpage.h"
#include "preview/preview.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "simulation/simulation.h"
#include "simulation/simulationtimer.h"
#include "widgets/tledmatrix.h"
#include "testimages.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kOn = 0x00FFFFFF;

// Counts the lit pixels of a matrix inside a rectangle whose edges are inclusive, so a rect from
// (0,0) to (3,1) checks 8 pixels. A rect with Bottom above Top or Right left of Left runs no loop
// and gives 0.
int ink(const LedMatrix &m, const TRect &r)
{
    // A pixel counts only when its content value equals kOn exactly; any other value, dimmed or
    // coloured, is not counted.
    int n = 0;
    for (int y = r.Top; y <= r.Bottom; ++y)
        for (int x = r.Left; x <= r.Right; ++x)
            n += m.contentPixel(x, y) == kOn ? 1 : 0;
    return n;
}

// Truncates any file already there. Gives true only when the open succeeds and every byte is
// written; the tests use it to put a settings file in place before the window reads it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

/// What one step showed on LED1, in the grid and on the arrow buttons.
struct Seen
{
    // The step's floor row as the engine reports it; the expected strings show rows 1 to the floor
    // count.
    int Row = 0;
    // True for the steps of a travel; the final step at the target floor has it false.
    bool Moving = false;
    // The hand-driven timer's Now() when the step was shown; the expected strings advance it by
    // 1000 per floor.
    qint64 At = 0;
    QString Arrow;     ///< the arrow drawn in "PFEIL": up, down or none
    int GridRow = 0;   ///< the floor grid's current row (1-based)
    // Whether the floor page's down-arrow tool button was checked when the step was shown.
    bool DownButton = false;
    // Lit pixels in the "ETABMP" rect of LED1, so 0 when no floor bitmap is drawn and the rect's
    // full area when a filled one is.
    int FloorBitmapInk = 0;
};

} // namespace

// Each test slot gets a fresh temporary program folder from init(). Each window is built by
// openForm() on a ManualSimulationTimer, so time moves only when a test calls Advance or FireNext.
class TestSimulationPage : public QObject
{
    Q_OBJECT

private:
    // Replaced in init(), so each test starts with an empty folder and the previous one is
    // removed.
    QScopedPointer<QTemporaryDir> m_dir;
    // Collects every text the form would show in a message box; openForm() treats any entry as a
    // failed project start.
    QStringList m_messages;
    // Not owned here: UseTimer takes it in a unique_ptr, so the pointer is valid only while the
    // form that holds the page is alive.
    ManualSimulationTimer *m_timer = nullptr;
    // Filled by the stepShown handler that enterAt() connects, one entry per step, in order.
    QList<Seen> m_seen;

    /// A window with a new LCD project of \a floors floors, shown, the simulation on a
    /// hand-driven timer; the up arrow a filled square, the down arrow a checkerboard.
    std::unique_ptr<TMainForm> openForm(int floors = 5)
    {
        // May give null, and then no window exists to set up.
        auto form = ProgramFolder::CreateMainForm(m_dir->path());
        if (!form)
            return nullptr;
        // Messages go into m_messages instead of a modal box, which would block the test.
        form->ShowMessage = [this](const QString &text) { m_messages << text; };
        // Any question about unsaved changes is answered with Discard, so closing or replacing a
        // project never waits for input.
        form->AskSaveChanges = [] { return TMainForm::SaveAnswer::Discard; };
        TMainForm *f = form.get();
        // Stands in for the new-project dialog: hardware index 1, the vertical box off and the
        // requested floor count; returning true accepts it.
        f->RunNewProjectDialog = [f, floors] {
            f->NewProject->SetHardwareIndex(1);
            f->NewProject->cbVertical->setChecked(false);
            f->NewProject->EtagenUpDown->setValue(floors);
            return true;
        };
        // The hand-driven timer is given to the page before the project is created. After that,
        // the steps of this window's simulation come from the test's timer calls.
        m_timer = new ManualSimulationTimer;
        f->simulationPage->UseTimer(std::unique_ptr<SimulationTimer>(m_timer));
        f->aNew->trigger();
        f->show();
        if (!QTest::qWaitForWindowExposed(f))
            qWarning("window not exposed");
        // The new project counts as made only when no message appeared and the model has the
        // requested number of floors.
        if (!m_messages.isEmpty() || f->Model->FloorCount() != floors) {
            qWarning("new project failed: %s", qPrintable(m_messages.join(u'\n')));
            return nullptr;
        }
        ProjectModel &m = *f->Model;
        // Both arrow bitmaps are sized to the "PFEIL" rect, so enterAt() can tell them apart by
        // ink: the filled up arrow lights the whole area, for example 64 of an 8x8 rect, and the
        // checkerboard lights only part of it.
        const TRect arrow = m.MainDisplay()->GetRect(u"PFEIL"_s);
        m.SetArrow(m.Model(), 1, filled(arrow.Width(), arrow.Height()));
        m.SetArrow(m.Model(), 0, checkerboard(arrow.Width(), arrow.Height()));
        return form;
    }

    /// Enters the page with the car at \a row and records every step from then on.
    void enterAt(TMainForm &form, int row)
    {
        // The floor row is selected on the "Grund" page, and the simulation page is entered only
        // afterwards, so its starting call comes from the editor's selected row.
        form.MainPageControl->setCurrentWidget(form.TabSheetGrund);
        form.State->SelectFloorRow(row);
        form.MainPageControl->setCurrentWidget(form.TabSheetSimulation);
        Simulation *engine = form.simulationPage->Engine();
        QVERIFY(engine);
        // Connected after the page is entered, so only steps shown from now on are recorded,
        // starting with the first step after a click.
        m_seen.clear();
        // The form is the connection's context object, so the handler is dropped with the window
        // and never touches a destroyed form.
        connect(engine, &Simulation::stepShown, &form, [this, &form](const SimulationStep &step) {
            const LedMatrix &led = form.LED1->core();
            const TDisplay *d = form.Model->MainDisplay();
            const TRect a = d->GetRect(u"PFEIL"_s);
            const int arrowInk = ink(led, a);
            Seen s;
            s.Row = step.Row;
            s.Moving = step.Moving;
            s.At = m_timer->Now();
            // No ink means no arrow, ink over the whole rect means the filled up bitmap, and
            // anything in between is taken as the checkerboard down bitmap.
            s.Arrow = arrowInk == 0 ? u"none"_s : arrowInk == a.Width() * a.Height() ? u"up"_s : u"down"_s;
            // The grid's current row is 0-based; adding 1 puts it on the same scale as step.Row.
            s.GridRow = form.FloorPage->sgET->currentRow() + 1;
            s.DownButton = form.FloorPage->ToolButtonArrowDown->isChecked();
            s.FloorBitmapInk = ink(led, d->GetRect(u"ETABMP"_s));
            m_seen.append(s);
        });
    }

    // Fires pending timer events until none remain. The guard stops after 1000 firings in case the
    // timer keeps scheduling new ones.
    void runOut()
    {
        for (int guard = 0; guard < 1000 && m_timer->FireNext(); ++guard) {
        }
    }

    // Gives one token per recorded step: "m" or "s" for moving or standing, the row, "@" and the
    // timer time, then ":" and the arrow, as in "m5@0:up".
    QString describe() const
    {
        QStringList parts;
        for (const Seen &s : m_seen)
            parts << u"%1%2@%3:%4"_s.arg(s.Moving ? u"m"_s : u"s"_s).arg(s.Row).arg(s.At).arg(s.Arrow);
        return parts.join(u' ');
    }

    // Clicks the centre of the item's rect on the list's viewport, so the call goes through the
    // widget's own mouse handling rather than a direct change of the check state.
    static void clickCall(SimulationPage *page, int index)
    {
        QListWidget *list = page->CBAussenruf;
        const QRect r = list->visualItemRect(list->item(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    // Gives the texts of the checked state boxes with every '&' removed, so mnemonics do not
    // affect the comparisons.
    static QStringList ticked(const SimulationPage *page)
    {
        QStringList names;
        for (const QCheckBox *box : page->StateBoxes)
            if (box->isChecked())
                names << QString(box->text()).remove(u'&');
        return names;
    }

    /// The indexes of the ticked hall-call entries.
    static QList<int> tickedCalls(const SimulationPage *page)
    {
        // List index i holds floor row i + 1, so a single entry 2 means floor row 3 is ticked.
        QList<int> rows;
        for (int i = 0; i < page->CBAussenruf->count(); ++i)
            if (page->CBAussenruf->item(i)->checkState() == Qt::Checked)
                rows << i;
        return rows;
    }

private Q_SLOTS:
    // Runs before each test: a fresh folder, the bitmap fonts and a "newproject.dat" template that
    // new projects start from.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir->path()));
        // The new-project template: a default project in a scalable font.
        ProjectModel model(nullptr, nullptr);
        // The template's work font is set to the first scalable family the program folder offers.
        model.WorkFont.Name = ProgramFolder::FirstScalableFamily();
        QString error;
        // On failure the message includes the error text from SaveProjectFile.
        QVERIFY2(ProjectMapping::SaveProjectFile(model, m_dir->filePath(u"newproject.dat"_s), FontSection(), &error),
                 qPrintable(error));
        // Messages from an earlier test must not make openForm() report a failure.
        m_messages.clear();
    }

    // Entering at row 5 selects call index 4, which is the row minus 1.
    void travelToTheTopItem()
    {
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        enterAt(*form, 5);
        QCOMPARE(page->CurrentCall(), 4);
        // While the page is up, the main display draws on LED1's matrix.
        QCOMPARE(form->MainDisplay->Matrix, &form->LED1->core());
        clickCall(page, 0);
        // The clicked item is the call at once; the car follows second by second.
        QCOMPARE(page->CBAussenruf->item(0)->checkState(), Qt::Checked);
        QCOMPARE(page->CBAussenruf->item(4)->checkState(), Qt::Unchecked);
        // Each floor takes 1000 ms: five moving steps from row 5 to row 1, then a standing step at
        // 5000 with no arrow.
        runOut();
        QCOMPARE(describe(), u"m5@0:up m4@1000:up m3@2000:up m2@3000:up m1@4000:up s1@5000:none"_s);
        // The floor grid and the arrow buttons moved along.
        for (const Seen &s : std::as_const(m_seen)) {
            // The grid's row equals the car's row on every step, and the down button stays
            // unchecked during this upward travel.
            QCOMPARE(s.GridRow, s.Row);
            QVERIFY(!s.DownButton);
        }
        // The editor's selected floor row is left where the car stopped.
        QCOMPARE(form->State->CurrentFloorRow(), 1);
        // A travel changes no project data.
        QVERIFY(!form->IsModified());
    }

    /// The tick of "Tableau:" is on the editor's floor row each time the page is shown,
    /// whatever happened meanwhile (a save, an undo, a flash file), and stays on the
    /// car's floor when that happens on the page itself.
    void tickFollowsTheFloorRow_data()
    {
        // Eight rows: each action, done either with the page left for "Grund" or with the page
        // kept up.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("onThePage");
        for (const QString &action : {u"nothing"_s, u"save"_s, u"undo"_s, u"flash file"_s}) {
            QTest::addRow("%s, back on the page", qPrintable(action)) << action << false;
            QTest::addRow("%s, on the page", qPrintable(action)) << action << true;
        }
    }

    // The file choosers and the flash-file runner are replaced by lambdas. Nothing asks for input,
    // and the counter shows whether a flash file was made.
    void tickFollowsTheFloorRow()
    {
        QFETCH(QString, action);
        QFETCH(bool, onThePage);
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        const QString file = m_dir->filePath(u"tick.orv"_s);
        form->ChooseProjectFile = [file](bool, const QString &) { return file; };
        form->ChooseBinFile = [this](const QString &) { return m_dir->filePath(u"tick.lfs"_s); };
        int generated = 0;
        form->RunBinFile = [&generated](const QString &, const QString &) { ++generated; };
        // The first save names tick.orv, so the later Ctrl+S saves there directly.
        QVERIFY(form->aSpeichernUnterExecute());
        const QString label = form->Model->FloorText(1, 2);
        // Changes floor text (1, 2), which gives an undo step and leaves the project modified.
        form->Document->SetFloorText(1, 2, u"X"_s); // a step to undo
        // Waits until the window is active so the Ctrl+S and Ctrl+Z key clicks reach its
        // shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));

        enterAt(*form, 3);
        // Entering at row 3 ticks index 2 only.
        QCOMPARE(tickedCalls(page), QList<int>{2});
        if (!onThePage)
            form->MainPageControl->setCurrentWidget(form->TabSheetGrund);
        if (action == u"save"_s) {
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!form->IsModified());
        } else if (action == u"undo"_s) {
            QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(form->Model->FloorText(1, 2), label);
        } else if (action == u"flash file"_s) {
            form->aCreateBinFile->trigger();
            QCOMPARE(generated, 1);
        }
        if (!onThePage)
            form->MainPageControl->setCurrentWidget(form->TabSheetSimulation);
        QVERIFY(m_messages.isEmpty());
        // When the action happens on the page, the tick stays on the car's own call. After leaving
        // and coming back, it matches the editor's floor row minus 1.
        const int expected = onThePage ? page->CurrentCall() : form->State->CurrentFloorRow() - 1;
        QCOMPARE(tickedCalls(page), QList<int>{expected});
        QCOMPARE(page->CurrentCall(), expected);
        QCOMPARE(page->CBAussenruf->count(), 5);
        // Entry 1 shows floor 2's label, following the row = index + 1 mapping.
        QCOMPARE(page->CBAussenruf->item(1)->text(), form->Model->FloorLabel(2));
    }

    // From row 2 to index 3 (row 4): three moving steps at 0, 1000 and 2000, then a standing step
    // at 3000. The arrow is "down" on every moving step.
    void downwardTravelShowsTheDownArrowFromTheStart()
    {
        auto form = openForm(5);
        QVERIFY(form);
        enterAt(*form, 2);
        clickCall(form->simulationPage, 3);
        runOut();
        QCOMPARE(describe(), u"m2@0:down m3@1000:down m4@2000:down s4@3000:none"_s);
        // The first three entries are the moving steps, and the down button is checked on each.
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_seen.at(i).DownButton);
    }

    // Index 2 is row 3, where the car already is: a single standing step at time 0 and nothing
    // left on the timer.
    void callOnTheTickedItem()
    {
        auto form = openForm(5);
        QVERIFY(form);
        enterAt(*form, 3);
        clickCall(form->simulationPage, 2);
        QCOMPARE(describe(), u"s3@0:none"_s);
        QVERIFY(!m_timer->IsActive());
    }

    // After 1000 ms row 4 is shown, and 400 ms later the car is still there. The new call to index
    // 4 starts from row 4 at 1400 and runs one floor per second back to row 5.
    void callDuringATravel()
    {
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        enterAt(*form, 5);
        clickCall(page, 0);
        m_timer->Advance(1000);
        m_timer->Advance(400); // row 4 shown
        m_seen.clear();
        clickCall(page, 4);
        runOut();
        QCOMPARE(describe(), u"m4@1400:down m5@2400:down s5@3400:none"_s);
        QCOMPARE(page->CBAussenruf->item(4)->checkState(), Qt::Checked);
    }

    // Special texts are set on rows 4 and 6, and date and time are shown, so the clock timer runs
    // when the page is entered.
    void statesOneAtATime()
    {
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        ProjectModel &m = *form->Model;
        m.SetSpecialText(4, u"Brandfall"_s);
        m.SetSpecialText(6, u"Wartung"_s);
        m.SetShowDateTime(true);
        enterAt(*form, 2);
        QVERIFY(form->UhrzeitTimer->isActive());

        // Ticking a second state unticks the first, so only "Brandfall" is left.
        page->CBWartung->click();
        QCOMPARE(ticked(page), QStringList{u"Wartung"_s});
        page->CBBrandfall->click();
        QCOMPARE(ticked(page), QStringList{u"Brandfall"_s});
        // The editor's special row becomes 4, and the extended page's 0-based grid row is 3.
        QCOMPARE(form->State->CurrentSpecialRow(), 4);
        QCOMPARE(form->extendedPage->sgSonder->currentRow(), 3);
        // The clock timer is stopped while a special state is shown.
        QVERIFY(!form->UhrzeitTimer->isActive());
        // No arrow, the special-state page keeps its matrix.
        QCOMPARE(ink(form->LED1->core(), m.MainDisplay()->GetRect(u"PFEIL"_s)), 0);
        // The special-state display keeps LED3's matrix even while the state is drawn on LED1.
        QCOMPARE(form->SonderDisplay->Matrix, &form->LED3->core());

        // A call clears the state first.
        m_seen.clear();
        // Index 1 is row 2, the car's floor: the state is cleared, one standing step is shown, and
        // the clock runs again.
        clickCall(page, 1);
        QVERIFY(ticked(page).isEmpty());
        QCOMPARE(describe(), u"s2@0:none"_s);
        QVERIFY(form->UhrzeitTimer->isActive());

        // Ticking a state during a travel stops it at the floor shown.
        clickCall(page, 4);
        m_timer->Advance(1000); // row 3
        // Ticking a state mid-travel stops the timer and moves the tick to index 2, the floor then
        // shown.
        page->CBUeberlast->click();
        QVERIFY(!m_timer->IsActive());
        QCOMPARE(page->CurrentCall(), 2);
        QCOMPARE(page->CBAussenruf->item(2)->checkState(), Qt::Checked);
        m_seen.clear();
        // Unticking shows a standing step at row 3 at the time the travel stopped, 1000.
        page->CBUeberlast->click();
        QVERIFY(ticked(page).isEmpty());
        QCOMPARE(describe(), u"s3@1000:none"_s);
        QVERIFY(form->UhrzeitTimer->isActive());
        QVERIFY(!form->IsModified());
    }

    // Special row 10 has the text "Custom" and no bitmap, so only its text line is drawn.
    void customTextInCharacterRow7()
    {
        auto form = openForm(5);
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        QCOMPARE(m.SpecialText(10), u"Custom"_s);
        QVERIFY(!m.SpecialBitmap(m.Model(), 10));
        // The text line alone, as the special-state preview writes it on its own.
        LedMatrix reference;
        // The preview draws the state alone; the loops below find the bounding box of its lit
        // pixels.
        Preview::RenderSpecialState(m, *form->State, 10, reference);
        int top = INT_MAX;
        int bottom = INT_MIN;
        int left = INT_MAX;
        int right = INT_MIN;
        for (int y = 0; y < reference.LEDCountY(); ++y)
            for (int x = 0; x < reference.LEDCountX(); ++x)
                if (reference.contentPixel(x, y) == kOn) {
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        // At least one pixel must be lit, or the box below would not be valid.
        QVERIFY(top != INT_MAX);
        enterAt(*form, 1);
        form->simulationPage->CBCustom->click();
        const LedMatrix &led = form->LED1->core();
        const QRect text(left, top, right - left + 1, bottom - top + 1);
        // Within that box, LED1 must match the preview pixel for pixel.
        QCOMPARE(led.contentRaster().copy(text), reference.contentRaster().copy(text));
        // Something is lit in the rows above the text. If the text started at row 0, this rect
        // would be empty and the count 0.
        QVERIFY(ink(led, TRect(0, 0, led.LEDCountX() - 1, top - 1)) > 0); // the floor above it
    }

    void floorBitmapOnlyOnArrival_data()
    {
        QTest::addColumn<bool>("whileMoving");
        QTest::newRow("ShowWhileMoving off") << false;
        QTest::newRow("ShowWhileMoving on") << true;
    }
    // Every floor gets a filled bitmap, so the "ETABMP" ink is either 0 or the rect's full area.
    void floorBitmapOnlyOnArrival()
    {
        QFETCH(bool, whileMoving);
        auto form = openForm(5);
        QVERIFY(form);
        ProjectModel &m = *form->Model;
        m.SetShowFloorBitmaps(true);
        m.SetShowWhileMoving(whileMoving);
        const TRect r = m.MainDisplay()->GetRect(u"ETABMP"_s);
        for (int row = 1; row <= 5; ++row)
            m.SetFloorBitmap(m.Model(), row, filled(r.Width(), r.Height()));
        // From row 4 to index 1 (row 2): three moving steps and a standing step, four in all.
        enterAt(*form, 4);
        clickCall(form->simulationPage, 1);
        runOut();
        QCOMPARE(m_seen.size(), 4);
        // Moving steps show no floor bitmap unless ShowWhileMoving is on; the standing step always
        // shows it.
        for (const Seen &s : std::as_const(m_seen))
            QCOMPARE(s.FloorBitmapInk, s.Moving && !whileMoving ? 0 : r.Width() * r.Height());
    }

    void ledLook()
    {
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        enterAt(*form, 1);
        LedMatrix &led = form->LED1->core();
        // LED size runs from 1 to 6 and starts at 1; the soft level runs up to 3 and starts at 0.
        QCOMPARE(page->GaugeBarLEDSize->minimum(), 1);
        QCOMPARE(page->GaugeBarLEDSize->maximum(), 6);
        QCOMPARE(page->GaugeBarLEDSize->value(), 1);
        QCOMPARE(page->GaugeBarSoftLevel->maximum(), 3);
        QCOMPARE(page->GaugeBarSoftLevel->value(), 0);

        page->GaugeBarLEDSize->setValue(3);
        QCOMPARE(led.LEDSize(), 3);
        // LED1 is centred across the panel, and the position is held at 0 when it is wider than
        // the panel.
        QCOMPARE(form->LED1->x(), qMax(0, (form->LEDPanel->width() - form->LED1->width()) / 2));

        // Soft level 2: two blur passes per paint; 0 switches softening off.
        page->GaugeBarSoftLevel->setValue(2);
        // Level 2 sets two softening passes. The painted image must equal the screen raster run
        // twice through Convolve3x3, and both are compared as RGB32 so the image format does not
        // matter.
        QVERIFY(led.SoftenOut());
        QCOMPARE(led.SoftenCount(), 2);
        led.Render();
        QImage twice = led.screenRaster().copy();
        LedMatrix::Convolve3x3(twice);
        LedMatrix::Convolve3x3(twice);
        QCOMPARE(led.Paint().convertToFormat(QImage::Format_RGB32), twice.convertToFormat(QImage::Format_RGB32));
        page->GaugeBarSoftLevel->setValue(0);
        // At level 0 softening is off, and Paint gives the screen raster unchanged.
        QVERIFY(!led.SoftenOut());
        QCOMPARE(led.Paint(), led.screenRaster());
    }

    void saveColorPair()
    {
        // A settings file with COLORS=2 makes two colour pairs available on the slider.
        QVERIFY(writeFile(AppContext(m_dir->path()).SettingsPath(), "[SIMULATION]\nCOLORS=2\n"));
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        enterAt(*form, 1);
        LedMatrix &led = form->LED1->core();
        QCOMPARE(page->GaugeBarColor->minimum(), 1);
        QCOMPARE(page->GaugeBarColor->maximum(), 2);
        // With no EDITCOLORS key in this file, the edit box is ticked and the colour panel is
        // shown.
        QVERIFY(page->CBFarbenEdit->isChecked());
        QVERIFY(page->PanelEditColor->isVisible());
        QCOMPARE(QString(page->SpeedButtonColorSave->text()).remove(u'&'), u"Save\nColor"_s);

        page->GaugeBarColor->setValue(2);
        QCOMPARE(led.ColorOff(), QRgb(0x0000FF));
        // The stub answers by dialog title. The checks below show the background picker ending
        // with black and the foreground picker with red.
        page->ChooseColor = [](const QColor &, const QString &title) {
            return title == u"LED"_s ? QColor(0, 0, 0) : QColor(255, 0, 0);
        };
        QTest::mouseClick(page->ColorPickerBG, Qt::LeftButton);
        QTest::mouseClick(page->ColorPickerFG, Qt::LeftButton);
        QCOMPARE(led.ColorOff(), QRgb(0x000000));
        QCOMPARE(led.ColorOn(), QRgb(0xFF0000));
        // The colour for the unknown state follows the on colour.
        QCOMPARE(led.ColorUnk(), QRgb(0xFF0000));
        // Picking is not storing.
        const IniFile ini(form->Context().SettingsPath());
        QCOMPARE(ini.ReadString(Keys::kSimulation, u"COLOR2"_s, QString()), ProgramSettings::kDefaultColorPair);
        QCOMPARE(form->ColorPairs[1], (SimColorPair{0x0000FF, 0xFFFFFF}));
        QTest::mouseClick(page->SpeedButtonColorSave, Qt::LeftButton);
        // Saved as six hex digits for the off colour followed by six for the on colour: 000000
        // then FF0000.
        QCOMPARE(ini.ReadString(Keys::kSimulation, u"COLOR2"_s, QString()), u"000000FF0000"_s);
        QCOMPARE(form->ColorPairs[1], (SimColorPair{0x000000, 0xFF0000}));
        // Back and forth between the pairs shows the stored ones.
        page->GaugeBarColor->setValue(1);
        QCOMPARE(led.ColorOn(), QRgb(0xFFFFFF));
        page->GaugeBarColor->setValue(2);
        QCOMPARE(led.ColorOn(), QRgb(0xFF0000));
        QCOMPARE(led.BoxColorOn(), QRgb(0xFF0000));
        QCOMPARE(led.BoxColorOff(), QRgb(0x000000));

        // A cancelled choice changes nothing.
        page->ChooseColor = [](const QColor &, const QString &) { return QColor(); };
        QTest::mouseClick(page->ColorPickerFG, Qt::LeftButton);
        QCOMPARE(led.ColorOn(), QRgb(0xFF0000));
    }

    void numberOfPairsReloads()
    {
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        // Without a COLORS key there is one pair. Raising the count on the extended page resizes
        // the slider, keeps value 1 and writes COLORS=3 to the settings.
        QCOMPARE(page->GaugeBarColor->maximum(), 1);
        form->extendedPage->AnzahlColorUpDown->setValue(3);
        QCOMPARE(page->GaugeBarColor->maximum(), 3);
        QCOMPARE(page->GaugeBarColor->value(), 1);
        const IniFile ini(form->Context().SettingsPath());
        QCOMPARE(ini.ReadInteger(Keys::kSimulation, Keys::kColors, 0), 3);
    }

    void editColoursBox()
    {
        // EDITCOLORS=0 starts with the box unticked and the colour panel hidden.
        QVERIFY(writeFile(AppContext(m_dir->path()).SettingsPath(), "[SIMULATION]\nEDITCOLORS=0\n"));
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        enterAt(*form, 1);
        QCOMPARE(QString(page->CBFarbenEdit->text()).remove(u'&'), u"Edit )"_s);
        QVERIFY(!page->CBFarbenEdit->isChecked());
        QVERIFY(!page->PanelEditColor->isVisible());
        // Each click toggles the panel and writes the new value to EDITCOLORS at once. Focus does
        // not stay on the box.
        page->CBFarbenEdit->click();
        QVERIFY(page->PanelEditColor->isVisible());
        QVERIFY(!page->CBFarbenEdit->hasFocus());
        const IniFile ini(form->Context().SettingsPath());
        QCOMPARE(ini.ReadString(Keys::kSimulation, Keys::kEditColors, QString()), u"1"_s);
        page->CBFarbenEdit->click();
        QVERIFY(!page->PanelEditColor->isVisible());
        QCOMPARE(ini.ReadString(Keys::kSimulation, Keys::kEditColors, QString()), u"0"_s);
    }

    // With 3 floors from row 3, the button ticks index 0 and travels to row 1. After a 2000 ms
    // stop (3000 to 5000) it travels back to row 3, ending with index 2 ticked.
    void playTravel()
    {
        auto form = openForm(3);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        enterAt(*form, 3);
        QCOMPARE(QString(page->BtnFahrtAbspielen->text()).remove(u'&'), u"Fahrt abspielen"_s);
        QTest::mouseClick(page->BtnFahrtAbspielen, Qt::LeftButton);
        QCOMPARE(page->CBAussenruf->item(0)->checkState(), Qt::Checked);
        runOut();
        QCOMPARE(describe(), u"m3@0:up m2@1000:up m1@2000:up s1@3000:none "
                             "m1@5000:down m2@6000:down m3@7000:down s3@8000:none"_s);
        QCOMPARE(page->CBAussenruf->item(2)->checkState(), Qt::Checked);
        QVERIFY(!form->IsModified());
    }

    void leavingStopsTheTravel()
    {
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        form->Model->SetShowDateTime(true);
        enterAt(*form, 5);
        clickCall(page, 0);
        m_timer->Advance(1000);
        // A special state ticked during the travel stops the clock timer.
        page->CBSonderfahrt->click();
        QVERIFY(!form->UhrzeitTimer->isActive());
        // Leaving for another page stops the travel, unticks the state and gives the main display
        // back to LED2. The clock runs again, and neither the preview block nor the special-state
        // flag is left set.
        form->MainPageControl->setCurrentWidget(form->TabSheetErweitert);
        QVERIFY(!m_timer->IsActive());
        QVERIFY(ticked(page).isEmpty());
        QCOMPARE(form->MainDisplay->Matrix, &form->LED2->core());
        QVERIFY(form->UhrzeitTimer->isActive());
        QCOMPARE(form->State->StateFlags & (EditorState::PreviewsBlocked | EditorState::SpecialStateDrawing), 0);
        // The floor page shows where the car stopped.
        form->MainPageControl->setCurrentWidget(form->TabSheetGrund);
        // The car was shown at row 4 after 1000 ms, which is grid row 3 counted from 0.
        QCOMPARE(form->FloorPage->sgET->currentRow(), 3);
        // Entering again starts afresh at the selected floor.
        m_seen.clear();
        form->MainPageControl->setCurrentWidget(form->TabSheetSimulation);
        // Coming back starts from the editor's row 4, which is index 3.
        QCOMPARE(page->CurrentCall(), 3);
        QVERIFY(!form->IsModified());
    }

    void resizeRule_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        // Size 6 is cut to 2 once the window shrinks; size 1 is left alone.
        QTest::newRow("6 too high: 2") << 6 << 2;
        QTest::newRow("1 stays") << 1 << 1;
    }
    void resizeRule()
    {
        QFETCH(int, size);
        QFETCH(int, expected);
        auto form = openForm(5);
        QVERIFY(form);
        SimulationPage *page = form->simulationPage;
        enterAt(*form, 1);
        page->GaugeBarLEDSize->setValue(size);
        // With this 5-floor project, LED1 is taller than the scroll viewport exactly when the size
        // is above 2.
        QCOMPARE(form->LED1->height() > page->LEDScroll->viewport()->height(), size > 2);
        // Shrinking by 8 pixels each way triggers the page's resize handling. The size is checked
        // with QTRY because the change may arrive later.
        form->resize(form->width() - 8, form->height() - 8);
        QTRY_COMPARE(page->GaugeBarLEDSize->value(), expected);
        QCOMPARE(form->LED1->core().LEDSize(), expected);
        // LED1 is centred vertically in the panel, held at 0 when it is taller.
        QCOMPARE(form->LED1->y(), qMax(0, (form->LEDPanel->height() - form->LED1->height()) / 2));
    }
};

QTEST_MAIN(TestSimulationPage)
#include "test_simulationpage.moc"
