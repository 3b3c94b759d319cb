// SPDX-License-Identifier: GPL-3.0-or-later
// One step of a simulated travel on the VFD 256 x 128 model: the simulation's own
// path (select the row with the previews blocked, clear, PreviewOut, render) plus the
// paint the view does (softening included). The target for LED size 6 with soft
// level 3 is under 8 ms, half a frame. The other cases show what the LED size and the
// softening cost beside it, and the same step with every drawing operation rendering
// on its own (the literal path) beside the simulation's one render per step.
#include "display/layouts.h"
#include "editor/editorstate.h"
#include "ledmatrix/ledmatrix.h"
#include "preview/preview.h"
#include "project/projectmodel.h"
#include "simulation/simulation.h"
#include "simulation/simulationtimer.h"
#include "text/userfont.h"
#include "util/monthnames.h"

#include "benchtimer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kFloors = 16;

struct Indicator
{
    TUserFont font1{QStringLiteral(ORV_BIN_DIR "/terminal1.fnt")};
    TUserFont font2{QStringLiteral(ORV_BIN_DIR "/terminal2.fnt")};
    ProjectModel model{&font1, &font2};
    EditorState state{model};
    LedMatrix led1;
    Preview preview{model, state};
    ManualSimulationTimer *timer = new ManualSimulationTimer;
    Simulation sim{model, state, preview, std::unique_ptr<SimulationTimer>(timer)};
    bool up = true;

    Indicator(int ledSize, int softLevel)
    {
        model.WorkFont.Name = QStringLiteral("DejaVu Sans");
        model.ClockFormat.MonthNames = MonthNames::germanNames();
        model.SetDisplayModel(DisplayModel::Vfd256);
        model.SetFloorCount(kFloors);
        state.SetProjectOpen(true);
        Simulation::ApplyColorPair(led1, SimColorPair{0x0000FF, 0xFFFFFF});
        Simulation::ApplyLook(led1, ledSize, softLevel);
        sim.SetMatrix(&led1);
        state.SelectFloorRow(kFloors);
        sim.Enter();
        led1.Paint();
        startTravel();
    }

    void startTravel()
    {
        sim.Travel(sim.ShownRow(), up ? 1 : kFloors);
        up = !up;
        led1.Paint();
    }

    /// The next step of the travel: drawn, rendered and painted.
    void step()
    {
        timer->FireNext();
        benchmark::DoNotOptimize(led1.Paint());
    }

    /// The same step drawn literally: every drawing operation renders on its own (no
    /// held updates), then the paint.
    void literalStep(int row, bool down)
    {
        state.SetFlag(EditorState::PreviewsBlocked, true);
        state.SelectFloorRow(row);
        state.SetArrowDown(down);
        state.SetFlag(EditorState::PreviewsBlocked, false);
        led1.ClearAll();
        preview.PreviewOut(false, true, model.ShowWhileMoving(), false, true);
        led1.RedrawNow();
        benchmark::DoNotOptimize(led1.Paint());
    }
};

using benchtimer::Timer;
using benchtimer::record;

void TravelStep(benchmark::State &state, int ledSize, int softLevel)
{
    Indicator ind(ledSize, softLevel);
    Timer t;
    for (auto _ : state) {
        if (!ind.sim.IsTravelling()) {
            state.PauseTiming();
            ind.startTravel();
            state.ResumeTiming();
        }
        t.start();
        ind.step();
        t.stop();
    }
    record(state, "step/led" + std::to_string(ledSize) + "/soft" + std::to_string(softLevel), t);
}

void LiteralStep(benchmark::State &state)
{
    Indicator ind(6, 3);
    int row = kFloors;
    int dir = -1;
    Timer t;
    for (auto _ : state) {
        if (row + dir < 1 || row + dir > kFloors)
            dir = -dir;
        row += dir;
        t.start();
        ind.literalStep(row, dir > 0);
        t.stop();
    }
    record(state, "step/literal/led6/soft3", t);
}

void BM_TravelStep_Led6_Soft3(benchmark::State &s) { TravelStep(s, 6, 3); }
void BM_TravelStep_Led6_Soft0(benchmark::State &s) { TravelStep(s, 6, 0); }
void BM_TravelStep_Led1_Soft0(benchmark::State &s) { TravelStep(s, 1, 0); }

BENCHMARK(LiteralStep)->Name("BM_TravelStep_Led6_Soft3_Literal")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_TravelStep_Led6_Soft3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_TravelStep_Led6_Soft0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_TravelStep_Led1_Soft0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchtimer::runAll(argc, argv);
    const double ms = benchtimer::g_msPerIteration["step/led6/soft3"];
    const double noSoft = benchtimer::g_msPerIteration["step/led6/soft0"];
    const double small = benchtimer::g_msPerIteration["step/led1/soft0"];
    const double literal = benchtimer::g_msPerIteration["step/literal/led6/soft3"];
    if (literal > 0)
        std::printf("travel step LED 6 soft 3, drawn once / every operation rendered: %.2f ms / %.2f ms = %.3f\n",
                    ms, literal, ms / literal);
    if (noSoft > 0 && small > 0)
        std::printf("travel step LED 6 soft 3 / LED 6 soft 0: %.2f; / LED 1 soft 0: %.2f\n", ms / noSoft, ms / small);
    std::printf("travel step at LED size 6, soft level 3, VFD 256 x 128: %.2f ms (target < 8 ms): %s\n", ms,
                ms < 8.0 ? "met" : "NOT met");
    return 0;
}
