// SPDX-License-Identifier: GPL-3.0-or-later
// Flash file generation: a whole run with the real glyph source against the same
// run with a glyph source that only fills cells (the share of glyph drawing), and
// the checksum and encoding steps on their own.
#include "lfs/crc16.h"
#include "lfs/displayglyphsource.h"
#include "lfs/lfsgenerator.h"
#include "lfs/rasterencoding.h"
#include "project/bitmappacking.h"
#include "project/projectrecord.h"
#include "text/winfontinfo.h"

#include "benchproject.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using benchproject::checkerboard;
using benchproject::lcdProject;

// FilledCells hands the generator plain cells in place of drawn glyphs. Prepare makes one image of
// each given size, filled with white at zero alpha, and always succeeds. Render then returns the
// large or small image for every character, so a run measures everything except the glyph drawing.
class FilledCells : public LfsGlyphSource
{
public:
    bool Prepare(const ProjectRecord &, QSize large, QSize small, QString *) override
    {
        m_large = QImage(large, QImage::Format_ARGB32);
        m_large.fill(0x00FFFFFFu);
        m_small = QImage(small, QImage::Format_ARGB32);
        m_small.fill(0x00FFFFFFu);
        return true;
    }
    QImage Render(Font font, uchar) override { return font == Font::Large ? m_large : m_small; }

private:
    QImage m_large, m_small;
};

// realGlyphs chooses the glyph source and full is passed on to lcdProject. cold clears the glyph
// cache before each run. Every iteration writes the same output file in the temporary folder, and
// the first failure marks the case as skipped and ends the loop.
void runGenerator(benchmark::State &state, bool realGlyphs, bool full, bool cold = false)
{
    QTemporaryDir dir;
    DisplayGlyphSource real;
    FilledCells filled;
    LfsGenerator gen;
    // The cast gives both branches of the conditional the common base type.
    gen.SetGlyphSource(realGlyphs ? static_cast<LfsGlyphSource *>(&real) : &filled);
    gen.ProgramFolder = QStringLiteral(ORV_BIN_DIR);
    gen.OutputFileName = dir.filePath(QStringLiteral("bench.lfs"));
    gen.ProjectCopy = lcdProject(full);
    for (auto _ : state) {
        if (cold)
            TWinFontInfo::ClearGlyphCache();
        if (!gen.Run().Success) {
            state.SkipWithError("generation failed");
            break;
        }
    }
}

void BM_GenerateLcdLargestCharset(benchmark::State &state)
{
    runGenerator(state, true, false);
}

// The first generation after start: no glyph drawn yet.
void BM_GenerateLcdLargestCharsetCold(benchmark::State &state)
{
    runGenerator(state, true, false, true);
}

void BM_GenerateLcdLargestCharsetFilledCells(benchmark::State &state)
{
    runGenerator(state, false, false);
}

void BM_Generate64FloorsAllBitmaps8Lines(benchmark::State &state)
{
    runGenerator(state, true, true);
}

void BM_Generate64FloorsAllBitmaps8LinesFilledCells(benchmark::State &state)
{
    runGenerator(state, false, true);
}

void BM_Crc16Image(benchmark::State &state)
{
    // The byte at i is i * 31 cut to a char; for example, i = 9 gives 279, which is stored as 23.
    QByteArray image(131094, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 31);
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc16::Arc(image));
    // The byte count lets the benchmark report throughput alongside time per checksum.
    state.SetBytesProcessed(state.iterations() * image.size());
}

void BM_EncodeRaster256x128(benchmark::State &state)
{
    const QImage img = ImageFromBitmapRecord(checkerboard(256, 128));
    // The output buffer is sized once from PaddedSize and reused by every encoding.
    QByteArray out(PaddedSize(256, 128), '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeRaster(img, out.data(), out.size()));
}

} // namespace

BENCHMARK(BM_GenerateLcdLargestCharset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateLcdLargestCharsetCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateLcdLargestCharsetFilledCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate64FloorsAllBitmaps8Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate64FloorsAllBitmaps8LinesFilledCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc16Image)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeRaster256x128)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The offscreen platform is set without checking, so it replaces any platform given in the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Command-line arguments the benchmark library does not recognise are not reported here.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
