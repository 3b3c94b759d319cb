// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the flash-file reader (LfsFile::read) and the report that
// `orvedit-cli info` prints from it.
#include "lfs/lfsfile.h"
#include "lfs/lfsinfo.h"
#include "lfs/texttable.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const LfsReadResult read = LfsFile::read(bytes);
    // Anything up to the size of a flash file is examined; damage is a finding.
    if (!read.ok() || !read.Error.isEmpty())
        __builtin_trap();
    const LfsFile &file = *read.File;
    if (read.Warnings.size() != file.Problems.size() || file.FileSize != qint64(size))
        __builtin_trap();
    // Nothing read lies beyond the bytes.
    if (file.ImageBytes < 0 || file.ImageBytes + (file.HasFileHeader ? LfsFileHeader::Size : 0) > qint64(size))
        __builtin_trap();
    if (file.HasTables) {
        if (file.TextEntries.size() > LfsFile::MaxTextEntries || file.DataEnd > file.ImageBytes)
            __builtin_trap();
        for (const QByteArray &e : file.TextEntries)
            if (e.size() != TextTable::EntrySize)
                __builtin_trap();
        if (file.ClosingEntry >= 0 && file.ClosingEntry != file.TextEntries.size() - 1)
            __builtin_trap();
    } else if (file.DataEnd != -1 || !file.TextEntries.isEmpty()) {
        __builtin_trap();
    }
    for (const LfsDataElement &e : file.DataSection)
        if (e.Size < 0 || e.Offset < 0)
            __builtin_trap();

    const LfsInfo info = LfsInfo::Describe(file, QStringLiteral("fuzz.lfs"));
    if (!info.Ok || info.Lines.isEmpty() || info.Problems != read.Warnings)
        __builtin_trap();
    // The text table never runs past its largest size.
    if (info.Json.value(QStringLiteral("textTable")).toArray().size() > LfsInfo::kMaxTextEntries)
        __builtin_trap();
    // The JSON the command prints is always well formed.
    if (QJsonDocument(info.Json).toJson(QJsonDocument::Compact).isEmpty())
        __builtin_trap();
    return 0;
}
