// SPDX-License-Identifier: GPL-3.0-or-later
// Project JSON reader: any text is either refused with errors or gives a record and
// font section that are written back as the same JSON and read again unchanged.
#include "projectinput.h"

#include "project/projectjson.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_projectjson";
    static char *argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    const ProjectJson::ReadResult read = ProjectJson::Read(json);
    if (read.Errors.size() > ProjectJson::kMaxErrors)
        FUZZ_FAIL();
    if (!read.ok())
        return 0;
    if (read.Record.toBytes().size() != ProjectRecord::kSize)
        FUZZ_FAIL();
    const QByteArray again = ProjectJson::Write(read.Record, read.Fonts, read.HasFontData);
    const ProjectJson::ReadResult back = ProjectJson::Read(again);
    if (!back.ok() || back.Record.toBytes() != read.Record.toBytes() || back.HasFontData != read.HasFontData
        || ProjectJson::Write(back.Record, back.Fonts, back.HasFontData) != again)
        FUZZ_FAIL();
    return 0;
}
