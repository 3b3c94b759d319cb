// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ttfcomp.h"

#include "util/win1252.h"

#include <QBuffer>
#include <QFile>

namespace {

// Only the first 24 table directory entries are searched for the name table. A font whose "name"
// entry comes later reads as having none (Status 1).
constexpr int kMaxDirEntries = 24;
// Each name is read from at most 300 bytes, which is 150 UTF-16 code units. Longer names are cut.
constexpr int kMaxNameUnits = 150;

// Big-endian, as every TrueType field is. Returns false when fewer than two bytes remain.
bool readU16(QIODevice &f, quint16 &v)
{
    uchar b[2];
    if (f.read(reinterpret_cast<char *>(b), 2) != 2)
        return false;
    v = quint16((b[0] << 8) | b[1]);
    return true;
}

bool readU32(QIODevice &f, quint32 &v)
{
    uchar b[4];
    if (f.read(reinterpret_cast<char *>(b), 4) != 4)
        return false;
    v = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    return true;
}

/// A position beyond the end reads nothing, as with a file; a buffer would complain.
bool seekTo(QIODevice &f, qint64 pos)
{
    return pos >= 0 && pos <= f.size() && f.seek(pos);
}

} // namespace

// Status 3 marks a read under way. readNames always replaces it with 0 or 1, and
// ReadNames/ReadNamesFromData replace it with 2 when the device can't be opened. Names not
// selected by the Incl flags stay empty.
void TTtfComp::clearNames()
{
    Status = 3;
    NoticeText.clear();
    FamilyName.clear();
    SubFamName.clear();
    FullName.clear();
    VersionText.clear();
    PostScriptName.clear();
    TrademarkText.clear();
}

bool TTtfComp::ReadNames(const QString &path)
{
    clearNames();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Status = 2;
        return false;
    }
    return readNames(file);
}

bool TTtfComp::ReadNamesFromData(const QByteArray &data)
{
    clearNames();
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        Status = 2;
        return false;
    }
    return readNames(buffer);
}

bool TTtfComp::readNames(QIODevice &f)
{
    quint32 tableOffset = 0;
    bool found = false;
    // The table directory starts after the 12-byte offset table. Each entry is 16 bytes (tag,
    // checksum, offset, length), so after a tag that doesn't match, the other 12 bytes are
    // skipped.
    if (seekTo(f, 12)) {
        for (int i = 0; i < kMaxDirEntries && !found; ++i) {
            char tag[4];
            if (f.read(tag, 4) != 4)
                break;
            if (tag[0] == 'n' && tag[1] == 'a' && tag[2] == 'm' && tag[3] == 'e') {
                quint32 checksum = 0;
                if (!readU32(f, checksum) || !readU32(f, tableOffset))
                    break;
                found = true;
            } else if (!seekTo(f, f.pos() + 12)) {
                break;
            }
        }
    }
    quint16 count = 0;
    quint16 storage = 0;
    // The name table starts with a 16-bit format field, skipped here, then the record count and
    // the offset of the string storage relative to the table. A count of zero or a storage offset
    // of zero counts as no usable table.
    if (!found || tableOffset == 0 || !seekTo(f, qint64(tableOffset) + 2) || !readU16(f, count)
        || !readU16(f, storage) || count == 0 || storage == 0) {
        Status = 1;
        return false;
    }

    // Records are 12 bytes each and are read in order. A later platform-3 record with the same
    // name ID overwrites an earlier one, so the last one wins.
    for (int i = 0; i < count; ++i) {
        quint16 rec[6];
        bool ok = true;
        for (quint16 &v : rec)
            ok = ok && readU16(f, v);
        if (!ok)
            break; // truncated record list: keep what was read
        // The three IDs are taken from every record read, including those skipped below. After the
        // loop they hold the values of the last record read.
        PlatformID = rec[0];
        EncodingID = rec[1];
        LanguageID = rec[2];
        const quint16 nameId = rec[3];
        QString *target = nullptr;
        switch (nameId) {
        case 0: target = InclCopyright ? &NoticeText : nullptr; break;
        case 1: target = InclFontFamilyName ? &FamilyName : nullptr; break;
        case 2: target = InclFontSubFamName ? &SubFamName : nullptr; break;
        case 4: target = InclFontFullName ? &FullName : nullptr; break;
        case 5: target = InclFontVersion ? &VersionText : nullptr; break;
        case 6: target = InclPostScriptName ? &PostScriptName : nullptr; break;
        case 7: target = InclTrademarkInfo ? &TrademarkText : nullptr; break;
        default: break;
        }
        // Only platform-3 records whose name the Incl flags select are decoded. Name ID 3 and IDs
        // above 7 are never stored.
        if (rec[0] != 3 || !target)
            continue;
        // The string lies in the storage area, so the position of the next record is saved here
        // and restored after the read.
        const qint64 back = f.pos();
        const int len = qMin<int>(rec[4], kMaxNameUnits * 2);
        QByteArray raw;
        // Example: table at 0x100, storage offset 0x40, record offset 0x10 means the string is
        // read from 0x150. A seek past the end leaves raw empty, and the name becomes empty.
        if (seekTo(f, qint64(tableOffset) + storage + rec[5]))
            raw = f.read(len);
        QString text;
        // The bytes are big-endian UTF-16 pairs. Decoding stops at the first zero unit, and an odd
        // last byte is dropped.
        for (int k = 0; k + 1 < raw.size(); k += 2) {
            const QChar c(quint16((uchar(raw[k]) << 8) | uchar(raw[k + 1])));
            if (c.unicode() == 0)
                break;
            text.append(c);
        }
        // Round trip through the single-byte code page the stored names use.
        *target = Win1252::toUnicode(Win1252::fromUnicode(text));
        // If the record list can't be returned to, the remaining records are skipped. Names read
        // so far stay, and Status is still 0.
        if (!seekTo(f, back))
            break;
    }
    Status = 0;
    return true;
}
