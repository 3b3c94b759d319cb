// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lfs/lfsfile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

/// What a flash file holds, as report lines and as JSON: headers, CRC, parameter
/// block, the element sizes of the data section and the floor, state and text
/// tables, with every inconsistency LfsFile::read found, where it was found.
struct LfsInfo
{
    /// The largest valid flash file: a 16 MiB image after its two headers.
    static constexpr qint64 kMaxFileSize = LfsFile::MaxFileSize;
    /// The text table never holds more entries (8 lines on rows begun at entry 254).
    static constexpr int kMaxTextEntries = LfsFile::MaxTextEntries;

    /// False when the bytes were not examined at all (Error says why); damage found
    /// while examining them is listed in Problems instead.
    bool Ok = false;
    QString Error;
    QStringList Lines;
    QJsonObject Json;
    QStringList Problems;

    bool Damaged() const { return !Problems.isEmpty(); }

    /// The report of a flash file read back; \a name is shown as the file's name.
    static LfsInfo Describe(const LfsFile &file, const QString &name);
    /// Reads the bytes of a flash file (LfsFile::read) and describes them. More than
    /// kMaxFileSize bytes are refused (the file is too large).
    static LfsInfo Decode(const QByteArray &bytes, const QString &name);
};
