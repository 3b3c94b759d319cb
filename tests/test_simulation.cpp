// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/display.h"
#include "display/displayrect.h"
#include "document/projectdocument.h"
#include "editor/editorstate.h"
#include "ledmatrix/ledmatrix.h"
#include "preview/preview.h"
#include "project/projectmodel.h"
#include "simulation/simulation.h"
#include "simulation/simulationtimer.h"
#include "text/userfont.h"
#include "util/monthnames.h"
#include "testimages.h"

#include <QSignalSpy>
#include <QTest>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// The value `contentPixel` must return for a pixel to count as lit; `ink` and the bounding-box
// search in `stateTextInCharacterRow7` compare against it exactly, so any other value counts as
// unlit.
constexpr quint32 kOn = 0x00FFFFFF;
using Arrow = SimulationStep::Arrow;

// Counts lit pixels in `r` with `Right` and `Bottom` inclusive; a rect from (0,0) to (3,1) visits
// 4×2 = 8 pixels. The `Rig` relies on a fully filled bitmap of the rect's size giving
// `Width()*Height()`.
int ink(const LedMatrix &m, const TRect &r)
{
    int n = 0;
    for (int y = r.Top; y <= r.Bottom; ++y)
        for (int x = r.Left; x <= r.Right; ++x)
            n += m.contentPixel(x, y) == kOn ? 1 : 0;
    return n;
}

// What a step showed, read from the matrix when it was drawn.
struct Seen
{
    // The step exactly as `stepShown` carried it, so `describe` and the arrow check read the
    // simulation's own view of the step.
    SimulationStep Step;
    // The manual timer's clock when the step was drawn; it is not reset by `enterAt`, so later
    // tests see times that continue from earlier `Advance` calls.
    qint64 At = 0;
    Arrow Drawn = Arrow::None; ///< the arrow bitmap found in "PFEIL"
    // Lit pixels in "ETABMP" at the moment of drawing, left at 0 when the main display has no such
    // rect.
    int FloorBitmapInk = 0;
};

// A project of five floors in a document, the three preview matrices following it, the
// simulation on its own matrix with a hand-driven timer. The up arrow is a filled
// square, the down arrow a checkerboard, so the ink in "PFEIL" tells which one shows.
struct Rig
{
    TUserFont font1{QStringLiteral(ORV_BIN_DIR "/terminal1.fnt")};
    TUserFont font2{QStringLiteral(ORV_BIN_DIR "/terminal2.fnt")};
    ProjectDocument document{&font1, &font2};
    ProjectModel &model = document.Model();
    EditorState &state = document.State();
    LedMatrix led1;
    LedMatrix led2;
    LedMatrix led3;
    LedMatrix led4;
    Preview preview{model, state};
    // A raw pointer kept beside the `unique_ptr` that `sim` takes over; it is declared before
    // `sim` so it exists when `sim` is built, and it stays valid for as long as `sim` lives.
    ManualSimulationTimer *timer = new ManualSimulationTimer;
    // Declared after `model`, `state`, `preview` and `timer`, because members are built in
    // declaration order and `sim` takes all four in its constructor.
    Simulation sim{model, state, preview, std::unique_ptr<SimulationTimer>(timer)};
    QList<Seen> seen;

    Rig()
    {
        model.WorkFont.Name = u"DejaVu Sans"_s;
        model.ClockFormat.MonthNames = MonthNames::germanNames();
        // A fixed clock makes any date or time the displays draw the same on every run.
        model.ClockFormat.Clock = [] { return QDateTime(QDate(2005, 3, 7), QTime(14, 5)); };
        model.SetDisplayModel(DisplayModel::Lcd240);
        model.SetFloorCount(5);
        preview.SetMatrices(&led2, &led3, &led4);
        state.SetProjectOpen(true);
        // The arrow bitmaps are sized exactly to "PFEIL", so the filled one lights every pixel of
        // the rect and the checkerboard only part of them; `Rig`'s own comment links index 1 to
        // the up arrow and index 0 to the down arrow.
        const TRect arrow = main()->GetRect(u"PFEIL"_s);
        model.SetArrow(DisplayModel::Lcd240, 1, filled(arrow.Width(), arrow.Height()));
        model.SetArrow(DisplayModel::Lcd240, 0, checkerboard(arrow.Width(), arrow.Height()));
        sim.SetMatrix(&led1);
        // Reads `led1` inside the signal, before the next step can draw over it. Using `sim` as
        // the context object ties the connection to the simulation's lifetime.
        QObject::connect(&sim, &Simulation::stepShown, &sim, [this](const SimulationStep &step) {
            Seen s;
            s.Step = step;
            s.At = timer->Now();
            const TRect a = main()->GetRect(u"PFEIL"_s);
            const int arrowInk = ink(led1, a);
            // Zero lit pixels means no arrow, all lit means the filled up arrow, and anything in
            // between means the checkerboard down arrow.
            s.Drawn = arrowInk == 0 ? Arrow::None : arrowInk == a.Width() * a.Height() ? Arrow::Up : Arrow::Down;
            if (const TDisplayRect *r = main()->FindRect(u"ETABMP"_s))
                s.FloorBitmapInk = ink(led1, r->Rect);
            seen.append(s);
        });
    }

    TDisplay *main() const { return model.MainDisplay(); }

    // Selects the row first so `Enter` starts from it, then clears `seen` so that whatever `Enter`
    // shows is left out of the results.
    void enterAt(int row)
    {
        state.SelectFloorRow(row);
        sim.Enter();
        seen.clear();
    }
    // Fires pending timer events until none remain; the cap of 1000 ends the loop if the
    // simulation keeps rescheduling forever.
    void runOut()
    {
        for (int guard = 0; guard < 1000 && timer->FireNext(); ++guard) {
        }
    }
};

// Writes each step as moving/standing, row, time and direction, separated by spaces; a moving step
// at row 4 at 1000 ms going up becomes "m4@1000:up". It uses the step's `Direction`, not the arrow
// drawn, which `travel` checks separately.
QString describe(const QList<Seen> &seen)
{
    QStringList parts;
    for (const Seen &s : seen) {
        const char *a = s.Step.Direction == Arrow::Up ? "up" : s.Step.Direction == Arrow::Down ? "down" : "none";
        parts << u"%1%2@%3:%4"_s.arg(s.Step.Moving ? u"m"_s : u"s"_s).arg(s.Step.Row).arg(s.At).arg(QLatin1String(a));
    }
    return parts.join(u' ');
}

} // namespace

class TestSimulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registered before any test so that signals carrying a `SimulationStep` can be recorded.
    void initTestCase() { qRegisterMetaType<SimulationStep>(); }

    // A lower row number lies in the up direction, so 5→1 is "up". A travel over n rows gives n+1
    // steps one second apart: 1→3 moves at 0, 1000 and 2000 and stands at 3000.
    void travel_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        // Every step a second apart; every moving step shows the arrow of the
        // direction, the first included; the arrival none.
        QTest::newRow("five floors up") << 5 << 1 << u"m5@0:up m4@1000:up m3@2000:up m2@3000:up m1@4000:up s1@5000:none"_s;
        QTest::newRow("down, first step with the down arrow")
            << 1 << 3 << u"m1@0:down m2@1000:down m3@2000:down s3@3000:none"_s;
        QTest::newRow("one floor") << 2 << 3 << u"m2@0:down m3@1000:down s3@2000:none"_s;
        QTest::newRow("standing") << 4 << 4 << u"s4@0:none"_s;
    }
    void travel()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        Rig rig;
        rig.enterAt(from);
        // `enterAt` has already shown the start row and cleared `seen`, so only the steps of
        // `Travel` are compared.
        rig.sim.Travel(from, to);
        rig.runOut();
        QCOMPARE(describe(rig.seen), expected);
        // The arrow read from the matrix must match the direction the step claims, including none
        // on arrival.
        for (const Seen &s : std::as_const(rig.seen))
            QCOMPARE(s.Drawn, s.Step.Direction);
        QVERIFY(!rig.sim.IsTravelling());
        QCOMPARE(rig.state.CurrentFloorRow(), to);
        QCOMPARE(rig.sim.ShownRow(), to);
    }

    // In these tests `CurrentCall` is the row minus one: row 5 gives 4, and `Call(0)` travels to
    // row 1.
    void callFromBottomToTop()
    {
        Rig rig;
        rig.enterAt(5);
        QCOMPARE(rig.sim.CurrentCall(), 4);
        QList<EditorState::Item> items;
        QObject::connect(&rig.state, &EditorState::changed, &rig.sim,
                         [&items](EditorState::Item item) { items << item; });
        rig.sim.Call(0);
        // The call shows at once, the travel is under way.
        QCOMPARE(rig.state.SimulationCall(), 0);
        QVERIFY(rig.state.SimulationRunning());
        // The call index changes once and at once, before any timer event fires.
        QCOMPARE(items.count(EditorState::Item::SimulationCall), 1);
        rig.runOut();
        QCOMPARE(describe(rig.seen), u"m5@0:up m4@1000:up m3@2000:up m2@3000:up m1@4000:up s1@5000:none"_s);
        QVERIFY(!rig.timer->IsActive());
        QVERIFY(!rig.state.SimulationRunning());
        // Running is switched on when the travel starts and off when it arrives, giving two
        // changes.
        QCOMPARE(items.count(EditorState::Item::SimulationRunning), 2);
    }

    void slowDrawingKeepsTheSecond()
    {
        // A step that moves the selection spends 300 ms drawing (here: while its row is
        // selected); the steps still begin one second apart (at 0, 1000, 2000, 3000),
        // each seen when its drawing is done.
        Rig rig;
        rig.enterAt(5);
        // Advances the clock 300 ms whenever the selected row changes while no timer is pending,
        // as a slow drawing would. At 1000 the tick moves the selection to row 4 and the step is
        // seen at 1300, but the next tick still comes at 2000. `s3@3000` shows no delay because
        // row 3 is already selected.
        QObject::connect(&rig.state, &EditorState::changed, &rig.sim, [&rig](EditorState::Item item) {
            if (item == EditorState::Item::CurrentFloorRow && !rig.timer->IsActive())
                rig.timer->Advance(300);
        });
        rig.sim.Travel(5, 3);
        rig.runOut();
        QCOMPARE(describe(rig.seen), u"m5@0:up m4@1300:up m3@2300:up s3@3000:none"_s);
    }

    // Index 2 is row 3, where the simulation already stands, so the floor is shown once as
    // standing and no travel or timer starts.
    void callOnTickedItemShowsFloorAgain()
    {
        Rig rig;
        rig.enterAt(3);
        rig.sim.Call(2);
        QCOMPARE(describe(rig.seen), u"s3@0:none"_s);
        QVERIFY(!rig.sim.IsTravelling());
        QVERIFY(!rig.timer->IsActive());
    }

    void callDuringTravelStartsFromFloorShown()
    {
        Rig rig;
        rig.enterAt(5);
        rig.sim.Call(0);
        rig.timer->Advance(1000);
        rig.timer->Advance(1000); // row 3 shown
        // Halfway between the ticks for rows 3 and 2; the clock now reads 2500.
        rig.timer->Advance(500);
        rig.seen.clear();
        rig.sim.Call(4); // back to the bottom row
        QCOMPARE(rig.sim.CurrentCall(), 4);
        rig.runOut();
        // Restarted from row 3, the old travel never comes back.
        QCOMPARE(describe(rig.seen), u"m3@2500:down m4@3500:down m5@4500:down s5@5500:none"_s);
        QCOMPARE(rig.state.CurrentFloorRow(), 5);
    }

    void statesOneAtATime()
    {
        Rig rig;
        rig.model.SetSpecialText(4, u"Brandfall"_s);
        rig.model.SetSpecialText(6, u"Wartung"_s);
        rig.enterAt(2);
        QList<int> states;
        QObject::connect(&rig.state, &EditorState::changed, &rig.sim, [&](EditorState::Item item) {
            if (item == EditorState::Item::SimulationState)
                states << rig.state.SimulationState();
        });
        QSignalSpy clock(&rig.sim, &Simulation::clockRunningChanged);
        QVERIFY(rig.sim.ClockRunning());

        // Ticking a second state replaces the first rather than stacking them, so the active state
        // goes from 6 to 4 and `SimulationState` reports each once.
        rig.sim.SetState(6, true);
        QCOMPARE(rig.sim.ActiveState(), 6);
        rig.sim.SetState(4, true);
        QCOMPARE(rig.sim.ActiveState(), 4);
        QCOMPARE(rig.state.CurrentSpecialRow(), 4);
        QCOMPARE(states, (QList<int>{6, 4}));
        // Showing a state redraws the current row as a standing step without an arrow.
        QCOMPARE(rig.seen.last().Step, (SimulationStep{2, Arrow::None, false, 4}));
        QVERIFY(!rig.sim.ClockRunning());
        // The clock stops once for the first state and does not toggle again when the state is
        // swapped.
        QCOMPARE(clock.size(), 1);
        // After drawing a state, neither the special-state-drawing nor the previews-blocked flag
        // is left set.
        QCOMPARE(rig.state.StateFlags & (EditorState::SpecialStateDrawing | EditorState::PreviewsBlocked), 0);

        // Unticking a box that is not shown changes nothing.
        rig.sim.SetState(6, false);
        QCOMPARE(rig.sim.ActiveState(), 4);
        // Unticking the one shown brings the floor back and the clock runs again.
        rig.seen.clear();
        rig.sim.SetState(4, false);
        QCOMPARE(rig.sim.ActiveState(), 0);
        QCOMPARE(describe(rig.seen), u"s2@0:none"_s);
        QVERIFY(rig.sim.ClockRunning());
        QCOMPARE(clock.size(), 2);
    }

    void stateTextInCharacterRow7()
    {
        // "Custom" without a bitmap: its text in character row 7 over the floor, exactly
        // as the special-state preview writes it.
        Rig rig;
        rig.model.SetSpecialText(10, u"Custom"_s);
        LedMatrix reference;
        Preview::RenderSpecialState(rig.model, rig.state, 10, reference);
        // Starts inverted so the first lit pixel sets all four edges; if nothing is lit, `Left`
        // stays `INT_MAX` and the next check fails.
        TRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = 0; y < reference.LEDCountY(); ++y)
            for (int x = 0; x < reference.LEDCountX(); ++x)
                if (reference.contentPixel(x, y) == kOn)
                    box = TRect(qMin(box.Left, x), qMin(box.Top, y), qMax(box.Right, x), qMax(box.Bottom, y));
        QVERIFY(box.Left != INT_MAX);
        // The state text must lie wholly in the lower half of the matrix.
        QVERIFY(box.Top >= reference.LEDCountY() / 2);

        rig.enterAt(1);
        rig.sim.SetState(10, true);
        // A full-width band covering just the rows of the reference text, so the floor drawn above
        // it does not take part in the comparison.
        const TRect band(0, box.Top, rig.led1.LEDCountX() - 1, box.Bottom);
        QCOMPARE(rig.led1.contentRaster().copy(band.Left, band.Top, band.Width(), band.Height()),
                 reference.contentRaster().copy(band.Left, band.Top, band.Width(), band.Height()));
        // The floor is still there above it, without arrow.
        QVERIFY(ink(rig.led1, TRect(0, 0, rig.led1.LEDCountX() - 1, box.Top - 1)) > 0);
        QCOMPARE(ink(rig.led1, rig.main()->GetRect(u"PFEIL"_s)), 0);
        // The special-state page keeps its own matrix.
        QCOMPARE(rig.model.SonderDisplay()->Matrix, &rig.led3);
    }

    void stateStopsTravelAtFloorShown()
    {
        Rig rig;
        rig.enterAt(5);
        rig.sim.Call(0);
        rig.timer->Advance(1000); // row 4 shown
        // After one tick row 4 shows; ticking a state halts the travel there and sets the call to
        // that row's index, 3.
        rig.sim.SetState(1, true);
        QVERIFY(!rig.sim.IsTravelling());
        QVERIFY(!rig.timer->IsActive());
        QCOMPARE(rig.sim.CurrentCall(), 3);
        rig.seen.clear();
        rig.sim.SetState(1, false);
        // The clock has not moved since row 4 was shown, so the redrawn floor is stamped 1000.
        QCOMPARE(describe(rig.seen), u"s4@1000:none"_s);
    }

    void floorBitmapWhileMoving_data()
    {
        QTest::addColumn<bool>("whileMoving");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void floorBitmapWhileMoving()
    {
        QFETCH(bool, whileMoving);
        Rig rig;
        rig.model.SetShowFloorBitmaps(true);
        rig.model.SetShowWhileMoving(whileMoving);
        const TRect r = rig.main()->GetRect(u"ETABMP"_s);
        // Every row gets a bitmap filling "ETABMP", so a step shows either full ink or none.
        for (int row = 1; row <= 5; ++row)
            rig.model.SetFloorBitmap(DisplayModel::Lcd240, row, filled(r.Width(), r.Height()));
        rig.enterAt(3);
        rig.sim.Travel(3, 1);
        rig.runOut();
        // Travel 3→1 gives three moving steps and the arrival.
        QCOMPARE(rig.seen.size(), 4);
        const int full = r.Width() * r.Height();
        for (const Seen &s : std::as_const(rig.seen))
            QCOMPARE(s.FloorBitmapInk, s.Step.Moving && !whileMoving ? 0 : full);
    }

    void softLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("softenOut");
        QTest::newRow("0 off") << 0 << false;
        QTest::newRow("2 twice") << 2 << true;
        QTest::newRow("3") << 3 << true;
    }
    void softLevel()
    {
        QFETCH(int, level);
        QFETCH(bool, softenOut);
        Rig rig;
        rig.enterAt(1);
        // LED size 2 and a soften count equal to `level`; the data rows expect softening to be on
        // for any level above 0.
        Simulation::ApplyLook(rig.led1, 2, level);
        QCOMPARE(rig.led1.LEDSize(), 2);
        QCOMPARE(rig.led1.SoftenOut(), softenOut);
        QCOMPARE(rig.led1.SoftenCount(), level);
        rig.led1.Render();
        QImage expected = rig.led1.screenRaster().copy();
        for (int i = 0; i < level; ++i)
            LedMatrix::Convolve3x3(expected);
        QImage shown = rig.led1.Paint();
        if (!softenOut) {
            QCOMPARE(shown, rig.led1.screenRaster());
        } else {
            // Compared in one pixel format so that only pixel values count.
            QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
        }
    }

    void colorPair()
    {
        LedMatrix m;
        // The first colour goes to both off colours, the second to the on, unknown, box-on and
        // box-unknown colours.
        Simulation::ApplyColorPair(m, SimColorPair{0x000000, 0xFF0000});
        QCOMPARE(m.ColorOff(), QRgb(0x000000));
        QCOMPARE(m.BoxColorOff(), QRgb(0x000000));
        for (QRgb c : {m.ColorOn(), m.ColorUnk(), m.BoxColorOn(), m.BoxColorUnk()})
            QCOMPARE(c, QRgb(0xFF0000));
    }

    void demo()
    {
        Rig rig;
        rig.model.SetFloorCount(3);
        rig.enterAt(2);
        QSignalSpy finished(&rig.sim, &Simulation::travelFinished);
        rig.sim.PlayDemo();
        QVERIFY(rig.sim.IsPlayingDemo());
        rig.runOut();
        // With three floors, starting at row 2, the demo travels to 3, waits 2000 ms after each
        // arrival, goes up to 1, and comes back to 3, ending at index 2.
        QCOMPARE(describe(rig.seen), u"m2@0:down m3@1000:down s3@2000:none "
                                     "m3@4000:up m2@5000:up m1@6000:up s1@7000:none "
                                     "m1@9000:down m2@10000:down m3@11000:down s3@12000:none"_s);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!rig.sim.IsPlayingDemo());
        QCOMPARE(rig.sim.CurrentCall(), 2);
    }

    void leaveStopsTravelAndGivesMatrixBack()
    {
        Rig rig;
        rig.enterAt(5);
        // While simulating, the main display draws on the simulation's matrix, and `Leave` returns
        // it to the preview's `led2`.
        QCOMPARE(rig.main()->Matrix, &rig.led1);
        rig.sim.Call(0);
        rig.timer->Advance(1000);
        rig.sim.SetState(3, true);
        rig.sim.Leave();
        QVERIFY(!rig.sim.IsTravelling());
        QVERIFY(!rig.timer->IsActive());
        QCOMPARE(rig.sim.ActiveState(), 0);
        QCOMPARE(rig.main()->Matrix, &rig.led2);
        QCOMPARE(rig.state.StateFlags & (EditorState::SpecialStateDrawing | EditorState::PreviewsBlocked), 0);
    }

    // Travel, calls and state toggles must not mark the project document as modified.
    void travelLeavesProjectUnmodified()
    {
        Rig rig;
        QVERIFY(!rig.document.IsModified());
        rig.enterAt(5);
        rig.sim.Call(0);
        rig.runOut();
        rig.sim.SetState(2, true);
        rig.sim.SetState(2, false);
        rig.sim.Leave();
        QVERIFY(!rig.document.IsModified());
    }
};

QTEST_MAIN(TestSimulation)
#include "test_simulation.moc"
