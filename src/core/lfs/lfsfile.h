// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lfs/floortable.h"
#include "lfs/lfsheaders.h"
#include "lfs/lfsparams.h"
#include "lfs/statetable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct LfsReadResult;

/// One element of the data section: where it starts in the image and how long it is.
struct LfsDataElement
{
    QString Name;
    qint64 Offset = 0; ///< image offset
    qint64 Size = 0;
};

/// One slot of the floor table (slot 0 = lowest floor).
struct LfsFloorEntry
{
    int Slot = 0;
    quint8 Bitmap = 0; ///< 1 = first floor bitmap written, 0 = none
    quint8 Text = 0;   ///< text table entry + 1 of the first line, 0 = none
};

/// One flash state of the state table (1..10).
struct LfsStateEntry
{
    int State = 0;
    quint8 Text = 0;   ///< text table entry
    quint8 Bitmap = 0; ///< 0 no bitmap, 1 beside the text, 2 bitmaps only
};

/// A flash file (*.lfs) as read back from its bytes: both headers, the CRC check,
/// the parameter block, the data section's elements and the floor, state and text
/// tables. Reading goes as far as the bytes allow; every part that could be read is
/// filled in (its Has... flag set), and every inconsistency is listed in Problems.
struct LfsFile
{
    /// The largest valid flash file: a 16 MiB image after its two headers.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024 + 46;
    /// The text table never holds more entries (8 lines on rows begun at entry 254).
    static constexpr int MaxTextEntries = 263;

    enum class Variant {
        Unknown, ///< the image header could not be read
        Normal,
        Static, ///< logo only: no parameter block and no tables
    };

    /// The part of the file a problem was found in, in reading order.
    enum class Section { FileHeader, Crc, ImageHeader, Params, DataSection, TextTable };

    struct Problem
    {
        Section Where = Section::FileHeader;
        QString Text;
    };

    qint64 FileSize = 0;

    bool HasFileHeader = false;
    LfsFileHeader FileHeader;

    /// Bytes of the image the file holds (never more than the header states).
    qint64 ImageBytes = 0;
    /// CRC-16/ARC over those bytes.
    quint16 ComputedCrc = 0;
    /// The whole stated image is there and its CRC is the stated one.
    bool CrcMatches = false;

    bool HasImageHeader = false;
    LfsImageHeader ImageHeader;
    Variant ImageVariant = Variant::Unknown;

    bool HasParams = false;
    LfsParams Params;

    /// The elements of the data section in their order; the text table is the last
    /// one when the tables could be read.
    QList<LfsDataElement> DataSection;

    bool HasTables = false;
    std::array<LfsFloorEntry, FloorTable::Slots> Floors{};
    std::array<LfsStateEntry, LfsStates::Count> States{};
    /// The text table's entries, 23 bytes each; the closing entry included when found.
    QList<QByteArray> TextEntries;
    /// Index of the closing "Spielwaren" entry; -1 when there is none.
    int ClosingEntry = -1;
    /// Image offset where the data end (behind the text table); -1 when unknown.
    qint64 DataEnd = -1;
    /// The stand-in templates the file was built from (FlashTemplates::StandInsIn);
    /// such a file is fit for the simulator only.
    QStringList StandIns;

    QList<Problem> Problems;

    bool Damaged() const { return !Problems.isEmpty(); }
    /// The problems found in \a where, in the order found.
    QStringList ProblemsIn(Section where) const;

    /// The characters of a text entry up to its first zero byte.
    static QString EntryText(const QByteArray &entry);

    /// Reads the bytes of a flash file. Fails only when there are more than
    /// MaxFileSize bytes; damage is reported as problems (and warnings). Every
    /// offset taken from the bytes is checked against their end.
    static LfsReadResult read(const QByteArray &bytes);
    /// Reads the file at \a path (at most MaxFileSize + 1 bytes, so also devices and
    /// pipes without a size are bounded). Fails when it cannot be read or is too large.
    /// \a bytesRead, when given, receives the bytes read.
    static LfsReadResult read(const QString &path, QByteArray *bytesRead = nullptr);
};

/// The result of reading a flash file: the file, or an error. Warnings name the
/// damage found (the same texts as the file's Problems).
struct LfsReadResult
{
    std::optional<LfsFile> File;
    /// The message for the user: the file, then what is wrong.
    QString Error;
    QStringList Warnings;

    bool ok() const { return File.has_value(); }
};
