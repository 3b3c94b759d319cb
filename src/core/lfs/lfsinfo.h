// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

/// What a flash file holds, read back from its bytes: headers, CRC, parameter
/// block, the element sizes of the data section and the floor, state and text
/// tables, both as report lines and as JSON, with every inconsistency found.
struct LfsInfo
{
    /// The largest valid flash file: a 16 MiB image after its two headers.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024 + 46;
    /// The text table never holds more entries (8 lines on rows begun at entry 254).
    static constexpr int kMaxTextEntries = 263;

    /// False when the bytes were not examined at all (Error says why); damage found
    /// while examining them is listed in Problems instead.
    bool Ok = false;
    QString Error;
    QStringList Lines;
    QJsonObject Json;
    QStringList Problems;

    bool Damaged() const { return !Problems.isEmpty(); }

    /// Examines the bytes of a flash file; \a name is shown as the file's name. More
    /// than kMaxFileSize bytes are refused (the file is too large). Every offset is
    /// checked against the bytes' end; the work is bounded by kMaxFileSize.
    static LfsInfo Decode(const QByteArray &bytes, const QString &name);
};
