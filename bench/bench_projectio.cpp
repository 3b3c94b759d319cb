// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a 64-floor project through the project document, as the editor
// and the command-line tool do: with the floor font's TrueType files embedded (the
// default setting) beside the same project without them, and each beside the way it
// was done before (open: format check and read each decompressing the whole file;
// save: the whole content through one compressor).
//
// The machine is shared: CPU time is the steadier figure; wall time includes waiting
// for a core and, for saving, the sync of the file.
#include "document/projectdocument.h"
#include "project/bz2stream.h"
#include "project/projectmapping.h"
#include "util/atomicfile.h"
#include "project/fontembedding.h"
#include "project/fontfiles.h"
#include "project/projectfile.h"
#include "project/projectmodel.h"
#include "text/userfont.h"

#include "benchproject.h"
#include "benchtimer.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using benchtimer::printRatio;
using benchtimer::record;
using benchtimer::Timer;

const QString kFamily = QStringLiteral("DejaVu Sans");

struct Project
{
    TUserFont font1{QStringLiteral(ORV_BIN_DIR "/terminal1.fnt")};
    TUserFont font2{QStringLiteral(ORV_BIN_DIR "/terminal2.fnt")};
    ProjectDocument doc{&font1, &font2};
    QTemporaryDir dir;
    FontFiles finder;
    QString plainPath;
    QString fontsPath;
    qsizetype fontBytes = 0;
    QString error;

    Project()
    {
        plainPath = dir.filePath(QStringLiteral("plain.orv"));
        fontsPath = dir.filePath(QStringLiteral("fonts.orv"));
        ProjectRecord rec = benchproject::lcdProject(true);
        rec.FloorFontName = kFamily.toLatin1();
        const FontSection fonts = FontEmbedding::ForFamily(kFamily, finder);
        for (const QByteArray &f : fonts.Files)
            fontBytes += f.size();
        if (fonts.isEmpty())
            error = QStringLiteral("no TrueType files of the family DejaVu Sans");
        else if (!ProjectFile::write(plainPath, rec, FontSection(), &error)
                 || !ProjectFile::write(fontsPath, rec, fonts, &error))
            return;
        else if (!open(plainPath))
            error = QStringLiteral("the project does not open");
    }

    bool open(const QString &path)
    {
        ProjectApplyOptions options;
        // The family is installed: the carried files stay unread, as in the editor.
        options.SelectFloorFont = [this](const QString &name, const FontSection &) {
            doc.Model().SetFloorFontName(name);
        };
        return doc.Open(path, options).Ok;
    }
};

Project &project()
{
    static Project p;
    return p;
}

void BM_Open(benchmark::State &state)
{
    Project &p = project();
    if (!p.error.isEmpty()) {
        state.SkipWithError(qPrintable(p.error));
        return;
    }
    const bool fonts = state.range(0) != 0;
    Timer t;
    for (auto _ : state) {
        t.start();
        const bool ok = p.open(fonts ? p.fontsPath : p.plainPath);
        t.stop();
        if (!ok) {
            state.SkipWithError("open failed");
            return;
        }
    }
    record(state, fonts ? "open/fonts" : "open/plain", t);
}

// What opening did before: the format check decompressed the file once, the read
// once more, font files included.
void BM_OpenPrevious(benchmark::State &state)
{
    Project &p = project();
    if (!p.error.isEmpty()) {
        state.SkipWithError(qPrintable(p.error));
        return;
    }
    const bool fonts = state.range(0) != 0;
    const QString path = fonts ? p.fontsPath : p.plainPath;
    ProjectApplyOptions options;
    options.SelectFont = [&p](const QString &name) { p.doc.Model().SetFloorFontName(name); };
    Timer t;
    for (auto _ : state) {
        t.start();
        ProjectFile::ConvertOldProject(path);
        const ProjectReadResult r = ProjectFile::read(path);
        if (r.ok())
            ProjectMapping::ApplyRecord(p.doc.Model(), r.Contents->Record, options);
        t.stop();
        if (!r.ok()) {
            state.SkipWithError("read failed");
            return;
        }
    }
    record(state, fonts ? "open before/fonts" : "open before/plain", t);
}

void BM_Save(benchmark::State &state)
{
    Project &p = project();
    if (!p.error.isEmpty()) {
        state.SkipWithError(qPrintable(p.error));
        return;
    }
    const bool fonts = state.range(0) != 0;
    ProjectDocument::SaveOptions options;
    options.IncludeFontFiles = fonts;
    options.FontSearch = &p.finder;
    const QString out = p.dir.filePath(QStringLiteral("saved.orv"));
    Timer t;
    for (auto _ : state) {
        QString error;
        t.start();
        const bool ok = p.doc.Save(out, options, &error);
        t.stop();
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    record(state, fonts ? "save/fonts" : "save/plain", t);
}

// The reading alone, as opening does it (record and font header).
void BM_ReadRecord(benchmark::State &state)
{
    Project &p = project();
    const bool fonts = state.range(0) != 0;
    Timer t;
    for (auto _ : state) {
        t.start();
        const ProjectReadResult r = ProjectFile::readRecord(fonts ? p.fontsPath : p.plainPath);
        t.stop();
        benchmark::DoNotOptimize(r.ok());
    }
    record(state, fonts ? "read record/fonts" : "read record/plain", t);
}

// What saving did before: the whole content through one bzip2 compressor.
void BM_SavePrevious(benchmark::State &state)
{
    Project &p = project();
    if (!p.error.isEmpty()) {
        state.SkipWithError(qPrintable(p.error));
        return;
    }
    const bool fonts = state.range(0) != 0;
    const QString out = p.dir.filePath(QStringLiteral("saved-before.orv"));
    Timer t;
    for (auto _ : state) {
        QString error;
        QByteArray packed;
        t.start();
        const FontSection section = fonts ? FontEmbedding::ForFamily(kFamily, p.finder) : FontSection();
        const ProjectRecord rec = ProjectMapping::FillRecord(p.doc.Model());
        const bool ok = Bz2Stream::compress(ProjectFile::content(rec, section), &packed, &error)
            && AtomicFile::WriteFile(out, packed, &error);
        t.stop();
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    record(state, fonts ? "save before/fonts" : "save before/plain", t);
}

BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenPrevious)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePrevious)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchtimer::runAll(argc, argv);
    std::printf("64 floors, floor font DejaVu Sans embedded: %lld bytes of font files\n",
                static_cast<long long>(project().fontBytes));
    printRatio("open, fonts embedded", "open/fonts", "open/plain", "without fonts");
    printRatio("open, fonts embedded", "open/fonts", "open before/fonts", "before");
    printRatio("open, without fonts", "open/plain", "open before/plain", "before");
    printRatio("save, fonts embedded", "save/fonts", "save/plain", "without fonts");
    printRatio("save, fonts embedded", "save/fonts", "save before/fonts", "before");
    printRatio("save, without fonts", "save/plain", "save before/plain", "before");
    return 0;
}
