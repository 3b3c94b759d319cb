// SPDX-License-Identifier: GPL-3.0-or-later
// The picture import of the bitmap editor: reducing a 1024 x 768 photograph to black
// and white with each method (target under 20 ms each), and one step of dragging the
// import rectangle on a 320 x 240 picture into a 128 x 64 bitmap, until the matrix
// image a paint shows is ready, against a 60 Hz frame.
#include "benchtimer.h"

#include "bitmapedit/bitmapeditor.h"
#include "bitmapedit/bitmapsources.h"
#include "bitmapedit/dither.h"
#include "display/display.h"
#include "ledmatrix/ledmatrix.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A 60 Hz frame lasts 1000 / 60 ≈ 16.667 ms, so a drag step of 0.5 ms is printed as 3.0 % of a
// frame.
constexpr double kFrameMs = 1000.0 / 60.0;

/// A photograph-like picture: smooth gradients with some texture.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The red channel stays within 7 to 247, because the sine term adds at most 120 either
            // way to 127.
            const int r = int(127 + 120 * std::sin(x * 0.013 + y * 0.007));
            // The gradient runs from 0 to 254, and (x * y) % 17 adds up to 16 on top; the mask
            // wraps any overflow, so 250 + 10 becomes 4.
            const int g = (x * 255 / w + (x * y) % 17) & 0xFF;
            const int b = (y * 255 / h) & 0xFF;
            line[x] = qRgb(r, g, b);
        }
    }
    return img;
}

void BM_Reduce(benchmark::State &state)
{
    const QImage picture = photo(1024, 768);
    // DenseRange(0, 6) passes each value from 0 to 6, and each value is cast straight to a
    // reduction method.
    const auto mode = Dither::Mode(state.range(0));
    benchtimer::Timer t;
    for (auto _ : state) {
        t.start();
        QImage mono = Dither::Reduce(picture, mode);
        benchmark::DoNotOptimize(mono.constBits());
        t.stop();
    }
    // Each method is recorded under its own name, so main can look up the result by the names from
    // Dither::Names.
    benchtimer::record(state, Dither::Name(mode).toStdString(), t);
}
BENCHMARK(BM_Reduce)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State &state)
{
    TDisplay layout{u"STABITMAP"_s, 128, 64};
    LedMatrix matrix;
    BitmapEditor editor;
    layout.Matrix = &matrix;
    matrix.SetLEDSize(4);
    matrix.SetLEDDistance(1);
    layout.AddRect(u"STABMP"_s, u"Logo-Bitmap"_s, TRect(0, 0, 127, 63), true);
    layout.ApplySize();
    editor.Open(&layout, u"STABMP"_s);
    // The picture is reduced once, outside the loop, so the timed step covers only the cut, the
    // import and the matrix update.
    const QImage picture = Dither::Reduce(photo(320, 240), Dither::Mode::FloydSteinberg);
    // The matrix is rendered and painted once before the loop, so the timed steps start from a
    // matrix that has already been drawn.
    matrix.Render();
    (void)matrix.Paint();
    benchtimer::Timer t;
    int dx = 0;
    for (auto _ : state) {
        // The offset runs from 0 to 190 and then starts again at 0. At 190 the 128-wide cut ends
        // at 318, and y = dx % 170 reaches at most 169, ending at 233, so the cut stays inside the
        // 320 x 240 picture.
        dx = dx >= 190 ? 0 : dx + 1;
        t.start();
        const QImage raster = BitmapSources::CutOrStretch(picture, QRectF(dx, dx % 170, 128, 64), QSize(128, 64), false);
        editor.ImportPicture(raster);
        matrix.Render();
        QImage shown = matrix.Paint();
        benchmark::DoNotOptimize(shown.constBits());
        t.stop();
    }
    benchtimer::record(state, "drag step", t);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set only when none is given, so a platform already chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchtimer::runAll(argc, argv);
    // A method whose benchmark did not run, for example one left out by a filter, has no entry and
    // is skipped.
    for (const QString &name : Dither::Names()) {
        const auto it = benchtimer::g_msPerIteration.find(name.toStdString());
        if (it != benchtimer::g_msPerIteration.end())
            std::printf("reduce 1024 x 768 %-15s %.2f ms (target under 20 ms)\n", qPrintable(name), it->second);
    }
    const auto step = benchtimer::g_msPerIteration.find("drag step");
    if (step != benchtimer::g_msPerIteration.end())
        std::printf("drag step 320 x 240 into 128 x 64: %.3f ms = %.1f %% of a 60 Hz frame\n", step->second,
                    100.0 * step->second / kFrameMs);
    return 0;
}
