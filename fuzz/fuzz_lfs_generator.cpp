// SPDX-License-Identifier: GPL-3.0-or-later
// The flash file generator on project records as the reader delivers them, with the
// editor's glyph source: every glyph is drawn with the real outline font through the
// layouts and their renderer. The generator must neither crash nor write outside its
// buffers; a failed run leaves no file, a successful one its file and nothing else.
//
// Input: two option bytes choosing the flash sizes around the defaults (as the
// settings may; 0, 0 gives the defaults), then a project file (mutated by
// projectinput.h).
#include "projectinput.h"

#include "lfs/displayglyphsource.h"
#include "lfs/lfsgenerator.h"
#include "project/projectfile.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t kOptionBytes = 2;

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    return fuzzinput::Mutate(data, size, maxSize, seed, kOptionBytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::StartGuiApplication("fuzz_lfs_generator");
    static const fuzzinput::BitmapFonts fonts;
    if (size < kOptionBytes)
        return 0;

    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + kOptionBytes,
                                                    qsizetype(size - kOptionBytes));
    const ProjectReadResult read = ProjectFile::decode(file, QStringLiteral("fuzz"));
    if (!read.ok())
        return 0;
    const ProjectRecord &record = read.Contents->Record;
    const TUserFont *userFont = record.DisplayModel == 0 ? &fonts.Font1 : &fonts.Font2;

    DisplayGlyphSource glyphs;
    glyphs.SetUserFonts(userFont, userFont);
    LfsGenerator gen;
    gen.SetGlyphSource(&glyphs);
    gen.ProjectCopy = record;
    gen.ProgramFolder = QStringLiteral(ORV_FUZZ_RUNTIME_DIR);
    gen.OutputFileName = QDir(fuzzinput::WorkFolder()).filePath(QStringLiteral("fuzz.lfs"));
    gen.FlashSizeData = LfsGenerator::DefaultFlashSizeData - int(data[0]) * 512;
    gen.FlashSize = LfsGenerator::DefaultFlashSize + int(int8_t(data[1])) * 512;
    const LfsGenerator::Outcome out = gen.Run();
    static const bool verbose = qEnvironmentVariableIsSet("ORV_FUZZ_VERBOSE");
    if (verbose)
        fprintf(stderr, "%s\n", qPrintable(gen.Report.Lines().join(u'\n')));
    const QFileInfo written(gen.OutputFileName);
    if (out.Success != written.exists())
        FUZZ_FAIL();
    const QStringList left = QDir(fuzzinput::WorkFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (left.size() > (out.Success ? 1 : 0))
        FUZZ_FAIL();
    fuzzinput::ClearWorkFolder();
    return 0;
}
