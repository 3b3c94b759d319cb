// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the flash-file reader behind `orvedit-cli info`.
#include "lfs/lfsinfo.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const LfsInfo info = LfsInfo::Decode(bytes, QStringLiteral("fuzz.lfs"));
    // Anything up to the size of a flash file is examined; problems are findings.
    if (!info.Ok || info.Lines.isEmpty())
        __builtin_trap();
    // The text table never runs past its largest size.
    if (info.Json.value(QStringLiteral("textTable")).toArray().size() > LfsInfo::kMaxTextEntries)
        __builtin_trap();
    // The JSON the command prints is always well formed.
    if (QJsonDocument(info.Json).toJson(QJsonDocument::Compact).isEmpty())
        __builtin_trap();
    return 0;
}
