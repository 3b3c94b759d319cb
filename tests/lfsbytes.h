// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound flash file of any size from about 900 bytes on, for the transfer tests:
// both headers, a parameter block without elements, empty tables, the closing
// text entry, random filler, and the CRC over the image.

#include "lfs/crc16.h"
#include "lfs/floortable.h"
#include "lfs/lfsheaders.h"
#include "lfs/lfsparams.h"
#include "lfs/statetable.h"
#include "lfs/texttable.h"

#include <QByteArray>
#include <QRandomGenerator>

/// The smallest file ValidLfsBytes makes.
constexpr int kMinValidLfs = LfsFileHeader::Size + LfsImageHeader::Size + LfsParams::Size + 2 + FloorTable::Size
    + StateTable::Size + (TextTable::FirstFloorEntry + 1) * TextTable::EntrySize;

inline QByteArray ValidLfsBytes(int size, quint32 seed)
{
    if (size < kMinValidLfs)
        return {};
    LfsImageHeader ih;
    ih.FlashSize = quint32(size - LfsFileHeader::Size - LfsImageHeader::Size);
    LfsParams params;
    params.Word0 = 125;
    params.Word6 = 421;
    params.Word50 = 2;
    QByteArray image = ih.ToBytes() + params.ToBytes();
    image += QByteArray(2 + FloorTable::Size + StateTable::Size + TextTable::FirstFloorEntry * TextTable::EntrySize,
                        '\0');
    image += QByteArray("Spielwaren").leftJustified(TextTable::EntrySize, '\0');
    image += QByteArray(TextTable::EntrySize, '\0'); // the table ends before the filler
    QRandomGenerator random(seed);
    while (image.size() < size - LfsFileHeader::Size)
        image.append(char(random.bounded(256)));
    image.truncate(size - LfsFileHeader::Size);
    return LfsFileHeader::ForImage(quint32(image.size()), 0, Crc16::Arc(image)).ToBytes() + image;
}

/// A sound flash file of 131118 bytes whose program part carries the note of a stand-in
/// template (the simulator's, not the display's).
inline QByteArray StandInLfsBytes()
{
    QByteArray bytes = ValidLfsBytes(131118, 7);
    const QByteArray note = "ORV-Editor stand-in template flash2.dat: no display program; replace it.\n";
    bytes.replace(131118 - 4096, note.size(), note);
    const QByteArray image = bytes.mid(LfsFileHeader::Size);
    bytes.replace(0, LfsFileHeader::Size, LfsFileHeader::ForImage(quint32(image.size()), 0, Crc16::Arc(image)).ToBytes());
    return bytes;
}
