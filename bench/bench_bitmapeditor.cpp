// SPDX-License-Identifier: GPL-3.0-or-later
// One pen step of the bitmap editor on the largest bitmap (256 x 128) at zoom 6, until
// the matrix image a paint shows is ready, against a 60 Hz frame; beside it the same
// step redrawing the whole bitmap (the background put on the whole matrix).
#include "benchtimer.h"

#include "bitmapedit/bitmapeditor.h"
#include "display/display.h"
#include "ledmatrix/ledmatrix.h"

#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

struct Setup
{
    TDisplay layout{u"SONDERBITMAP"_s, 256, 128};
    LedMatrix matrix;
    BitmapEditor editor;
    Setup()
    {
        layout.Matrix = &matrix;
        matrix.SetLEDSize(6);
        matrix.SetLEDDistance(1);
        layout.AddRect(u"SONDERBMP"_s, u"Sonderzeichen-Bitmap"_s, TRect(0, 0, 255, 127), true);
        layout.ApplySize();
        QImage start(256, 128, QImage::Format_ARGB32);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
                reinterpret_cast<quint32 *>(start.scanLine(y))[x] = (x ^ y) & 4 ? 0x00FFFFFFu : 0u;
        matrix.PutBitmap(start, TRect(0, 0, 255, 127), false);
        editor.Open(&layout, u"SONDERBMP"_s);
        editor.SetPen(true);
        matrix.Render();
        (void)matrix.Paint();
    }
};

void BM_PenStep(benchmark::State &state)
{
    Setup s;
    s.editor.MouseDown(QPoint(10, 64));
    benchtimer::Timer t;
    int x = 10;
    for (auto _ : state) {
        x = x >= 245 ? 10 : x + 1;
        t.start();
        s.editor.MouseMove(QPoint(x, 64 + (x & 1)));
        s.matrix.Render();
        QImage shown = s.matrix.Paint();
        benchmark::DoNotOptimize(shown.constBits());
        t.stop();
    }
    benchtimer::record(state, "pen step", t);
}
BENCHMARK(BM_PenStep)->Unit(benchmark::kMicrosecond);

// The same step when every step puts the whole background on the matrix again.
void BM_PenStepWholeBitmap(benchmark::State &state)
{
    Setup s;
    s.editor.MouseDown(QPoint(10, 64));
    benchtimer::Timer t;
    int x = 10;
    for (auto _ : state) {
        x = x >= 245 ? 10 : x + 1;
        t.start();
        s.editor.MouseMove(QPoint(x, 64 + (x & 1)));
        s.editor.PreviewOut(false, true);
        s.matrix.Render();
        QImage shown = s.matrix.Paint();
        benchmark::DoNotOptimize(shown.constBits());
        t.stop();
    }
    benchtimer::record(state, "pen step, whole bitmap", t);
}
BENCHMARK(BM_PenStepWholeBitmap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchtimer::runAll(argc, argv);
    benchtimer::printRatio("pen step 256 x 128, zoom 6", "pen step", "pen step, whole bitmap");
    const auto step = benchtimer::g_msPerIteration.find("pen step");
    if (step != benchtimer::g_msPerIteration.end())
        std::printf("pen step: %.3f ms = %.1f %% of a 60 Hz frame (target under 25 %%)\n", step->second,
                    100.0 * step->second / kFrameMs);
    return 0;
}
