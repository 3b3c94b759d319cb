// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a project into the model and drawing its previews with the real outline
// fonts, as the editor does: the preview follows the model while the record is
// applied, then the floor, special-state and small-font previews are drawn.
//
// Input: four option bytes, then a project file (mutated by projectinput.h).
//   byte 0  floor row (modulo the floor count)
//   byte 1  special state (modulo 10)
//   byte 2  bit 0 down arrow, bit 1 region frames, bit 2 turn the layouts once more,
//           bit 3 auto-size off, bit 4 assemble the record for saving afterwards
//   byte 3  bit 0 no floor preview, bit 1 special-state preview, bit 2 small-font one
#include "projectinput.h"

#include "document/projectdocument.h"
#include "ledmatrix/ledmatrix.h"
#include "preview/preview.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

namespace {

constexpr size_t kOptionBytes = 4;

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    return fuzzinput::Mutate(data, size, maxSize, seed, kOptionBytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::StartGuiApplication("fuzz_preview");
    static const fuzzinput::BitmapFonts fonts;
    if (size < kOptionBytes)
        return 0;

    const QString path = QDir(fuzzinput::WorkFolder()).filePath(QStringLiteral("project.orv"));
    fuzzinput::WriteFile(path, data + kOptionBytes, size - kOptionBytes);

    const uint8_t flags = data[2];
    const uint8_t pages = data[3];
    LedMatrix led2, led3, led4;
    {
        ProjectDocument document(&fonts.Font1, &fonts.Font2);
        ProjectModel &model = document.Model();
        EditorState &state = document.State();
        Preview preview(model, state);
        preview.SetMatrices(&led2, &led3, &led4);
        const ProjectOpenResult opened = document.Open(path);
        if (opened.Ok) {
            model.TakeOverMonthNames();
            if (flags & 0x04)
                model.SetVerticalMounting(!model.VerticalMounting());
            if (flags & 0x08)
                model.SetAutoSize(false);
            state.SetArrowDown(flags & 0x01);
            state.SetShowRectsButton(flags & 0x02);
            state.SelectFloorRow(1 + data[0] % model.FloorCount());
            if (!(pages & 0x01))
                preview.PreviewOut();
            if (pages & 0x02)
                preview.PreviewSonderzeichenOut(1 + data[1] % ProjectModel::SpecialStateCount, true);
            if (pages & 0x04)
                preview.PreviewKleinerFontOut();
            if (flags & 0x10) {
                QStringList warnings;
                if (ProjectMapping::FillRecord(model, &warnings).toBytes().size() != ProjectRecord::kSize)
                    FUZZ_FAIL();
            }
        } else if (opened.Error.isEmpty()) {
            FUZZ_FAIL();
        }
    }
    fuzzinput::ClearWorkFolder();
    return 0;
}
