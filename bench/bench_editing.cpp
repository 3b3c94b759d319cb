// SPDX-License-Identifier: GPL-3.0-or-later
// What one user input costs until the matrix image is ready to be shown, on the LCD
// model with DejaVu Sans at the LED sizes the editor uses (1 in a normal window, 2
// maximised, up to 6 on a large screen): a keystroke in the sample text (at every LED
// size 1 to 6), a keystroke in the special-state grid, and one mouse step of a region
// drag. Each goes the editor's way: the edit itself asks for its preview, and the
// matrix brings its image up to date once for the frame. Each is printed as a share
// of one 60 Hz frame.
#include "display/display.h"
#include "display/regiondrag.h"
#include "display/layouts.h"
#include "document/projectdocument.h"
#include "ledmatrix/ledmatrix.h"
#include "preview/preview.h"
#include "project/projectmodel.h"
#include "text/userfont.h"

#include "benchtimer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

struct Editor
{
    TUserFont font1{QStringLiteral(ORV_BIN_DIR "/terminal1.fnt")};
    TUserFont font2{QStringLiteral(ORV_BIN_DIR "/terminal2.fnt")};
    /// Edits go through the document as in the editor: each one a step of its history.
    ProjectDocument doc{&font1, &font2};
    ProjectModel &model = doc.Model();
    LedMatrix led2;
    LedMatrix led3;
    LedMatrix led4;
    EditorState &view = doc.State();
    Preview preview{model, view};

    explicit Editor(int ledSize)
    {
        model.WorkFont.Name = QStringLiteral("DejaVu Sans");
        preview.SetMatrices(&led2, &led3, &led4);
        for (LedMatrix *m : {&led2, &led3, &led4}) {
            m->SetLEDSize(ledSize);
            m->SetLEDDistance(1);
        }
        preview.AttachMatrices();
        view.SetProjectOpen(true);
        model.SetShowDateTime(false); // the clock line changes with the time of day
        preview.PreviewOut();
        preview.PreviewSonderzeichenOut(1, true);
        frame(led2);
        frame(led3);
    }

    /// The matrix brings its screen up to date and hands out the image to show.
    static void frame(LedMatrix &m)
    {
        m.Render();
        benchmark::DoNotOptimize(m.Paint());
    }
};

using benchtimer::record;
using benchtimer::Timer;

void BM_SampleTextKeystroke(benchmark::State &state)
{
    Editor e(int(state.range(0)));
    const QString texts[] = {QStringLiteral("EG"), QStringLiteral("E"), QStringLiteral("12"), QStringLiteral("1")};
    int i = 0;
    Timer t;
    for (auto _ : state) {
        t.start();
        // The text field's edit: the editor state asks for the one preview itself.
        e.view.SetSampleText(texts[++i % 4]);
        Editor::frame(e.led2);
        t.stop();
    }
    record(state, "sample text, LED size " + std::to_string(state.range(0)), t);
}

void BM_SpecialStateKeystroke(benchmark::State &state)
{
    Editor e(int(state.range(0)));
    const QString texts[] = {QStringLiteral("Brand"), QStringLiteral("Brandf"), QStringLiteral("Brandfa"),
                             QStringLiteral("Brandfal")};
    int i = 0;
    Timer t;
    for (auto _ : state) {
        t.start();
        // The grid's edit: the model asks for the special-state preview itself.
        e.doc.SetSpecialText(4, texts[++i % 4]);
        Editor::frame(e.led3);
        t.stop();
    }
    record(state, "special-state text, LED size " + std::to_string(state.range(0)), t);
}

// One mouse step while the bottom-right corner of "TXT1" is dragged: the region
// changes, its frames are shown again and the matrix image is brought up to date.
void BM_RegionDragStep(benchmark::State &state)
{
    Editor e(int(state.range(0)));
    TDisplay *d = e.model.MainDisplay();
    d->ShowRects();
    const TRect r = d->GetRect(QStringLiteral("TXT1"));
    const int pitch = e.led2.LEDSize() + e.led2.LEDDistance();
    const int x0 = r.Right * pitch - 1;
    const int y0 = r.Bottom * pitch - 1;
    RegionDrag drag;
    drag.MouseDown(*d, x0, y0);
    drag.MouseMove(*d, x0 - pitch, y0 - pitch);
    if (d->GetRect(QStringLiteral("TXT1")) == r) {
        state.SkipWithError("the drag did not take hold of the region's corner");
        return;
    }
    int i = 0;
    Timer t;
    for (auto _ : state) {
        const int step = (++i % 6) * pitch;
        t.start();
        drag.MouseMove(*d, x0 - step, y0 - step);
        Editor::frame(e.led2);
        t.stop();
    }
    record(state, "region drag step, LED size " + std::to_string(state.range(0)), t);
}

BENCHMARK(BM_SampleTextKeystroke)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpecialStateKeystroke)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegionDragStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchtimer::runAll(argc, argv);
    for (const auto &[name, ms] : benchtimer::g_msPerIteration)
        std::printf("%-36s %7.2f ms (cpu %6.2f ms) = %5.1f %% of a 60 Hz frame\n", name.c_str(), ms,
                    benchtimer::g_cpuMsPerIteration[name], 100.0 * ms / kFrameMs);
    return 0;
}
