// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/lfsinfo.h"

#include "lfs/crc16.h"
#include "lfs/floortable.h"
#include "lfs/lfsgenerator.h"
#include "lfs/lfsheaders.h"
#include "lfs/lfsparams.h"
#include "lfs/statetable.h"
#include "lfs/texttable.h"
#include "util/win1252.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString hex(quint32 v, int digits)
{
    return u"0x"_s + QString::number(v, 16).toUpper().rightJustified(digits, u'0');
}

QString decodedDate(quint32 v)
{
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(v >> 20, 4, 10, QLatin1Char('0'))
        .arg((v >> 16) & 0xF, 2, 10, QLatin1Char('0'))
        .arg((v >> 11) & 0x1F, 2, 10, QLatin1Char('0'))
        .arg((v >> 6) & 0x1F, 2, 10, QLatin1Char('0'))
        .arg(v & 0x3F, 2, 10, QLatin1Char('0'));
}

QJsonObject dateJson(quint32 v)
{
    return QJsonObject{{u"packed"_s, hex(v, 8)}, {u"text"_s, decodedDate(v)}};
}

/// A text table entry as stored: the characters up to the first zero.
QString entryText(const QByteArray &entry)
{
    const qsizetype zero = entry.indexOf('\0');
    return Win1252::toUnicode(zero < 0 ? entry : entry.left(zero));
}

/// The closing entry: the ten letters, then zero bytes only.
bool isClosingEntry(const QByteArray &entry)
{
    static const QByteArray closing = QByteArray("Spielwaren").leftJustified(TextTable::EntrySize, '\0');
    return entry == closing;
}

bool isZero(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == 0; });
}

class Report
{
public:
    explicit Report(LfsInfo &info) : m_info(info) {}
    void Line(const QString &text) { m_info.Lines.append(text); }
    void Problem(const QString &text)
    {
        m_info.Problems.append(text);
        m_info.Lines.append(u"DAMAGED: "_s + text);
    }
    QJsonObject &Json() { return m_info.Json; }

private:
    LfsInfo &m_info;
};

/// Image offsets of the tables behind the data elements.
struct Tables
{
    qint64 FloorAt = 0;
    qint64 StateAt = 0;
    qint64 TextAt = 0;
};

void decodeTables(Report &r, const QByteArray &image, const LfsParams &p, const Tables &at)
{
    // The text table's length is not stored: the floor table and the state table say
    // how many entries there are at least, and the closing "Spielwaren" follows them
    // (a floor line may read "Spielwaren" too). Only zero fill lies behind it.
    const int linesPerFloor = std::min<int>(p.Byte(86), TextTable::MaxLinesPerFloor);
    int minEntries = TextTable::FirstFloorEntry;
    QJsonArray floors;
    QStringList floorLines;
    for (int slot = 0; slot < FloorTable::Slots; ++slot) {
        const quint8 bmp = quint8(image.at(qsizetype(at.FloorAt + 2 * slot)));
        const quint8 txt = quint8(image.at(qsizetype(at.FloorAt + 2 * slot + 1)));
        if (txt > 0)
            minEntries = std::max(minEntries, txt - 1 + std::max(linesPerFloor, 1));
        if (bmp || txt) {
            floorLines.append(QStringLiteral("    %1: %2, %3").arg(slot, 3).arg(bmp).arg(txt));
            floors.append(QJsonObject{{u"slot"_s, slot}, {u"bitmap"_s, bmp}, {u"text"_s, txt}});
        }
    }
    QJsonArray states;
    QStringList stateLines;
    for (int k = 1; k <= LfsStates::Count; ++k) {
        const quint8 txt = quint8(image.at(qsizetype(at.StateAt + k)));
        const quint8 kind = quint8(image.at(qsizetype(at.StateAt + 1 + LfsStates::Count + k)));
        minEntries = std::max(minEntries, txt + 1);
        stateLines.append(QStringLiteral("    %1: %2, %3").arg(k, 2).arg(txt).arg(kind));
        states.append(QJsonObject{{u"state"_s, k}, {u"text"_s, txt}, {u"bitmap"_s, kind}});
    }

    const qint64 available = (image.size() - at.TextAt) / TextTable::EntrySize;
    const auto entry = [&](int i) {
        return image.mid(qsizetype(at.TextAt + qint64(i) * TextTable::EntrySize), TextTable::EntrySize);
    };
    int closing = -1;
    for (int i = minEntries; i < LfsInfo::kMaxTextEntries && i < available; ++i) {
        const QByteArray e = entry(i);
        if (isClosingEntry(e))
            closing = i;
        else if (isZero(e))
            break;
    }
    const int count = closing >= 0 ? closing + 1 : int(std::min<qint64>(minEntries, available));
    QJsonArray texts;
    QStringList textLines;
    for (int i = 0; i < count; ++i) {
        const QString t = entryText(entry(i));
        texts.append(t);
        textLines.append(QStringLiteral("    %1 \"%2\"").arg(i, 3).arg(t));
    }
    const qint64 textEnd = at.TextAt + qint64(count) * TextTable::EntrySize;
    const qint64 paramsAt = LfsImageHeader::Size;
    r.Line(QStringLiteral("  %1 %2 bytes at image offset %3 (%4 entries)")
               .arg(u"text table"_s, -22)
               .arg(textEnd - at.TextAt, 7)
               .arg(at.TextAt)
               .arg(count));
    QJsonArray elements = r.Json()[u"dataSection"_s].toArray();
    elements.append(QJsonObject{{u"name"_s, u"text table"_s}, {u"size"_s, textEnd - at.TextAt}, {u"offset"_s, at.TextAt}});
    r.Json()[u"dataSection"_s] = elements;
    r.Line(QStringLiteral("  data ends at image offset %1 (parameter block + data: %2 bytes)")
               .arg(textEnd)
               .arg(textEnd - paramsAt));
    r.Json()[u"dataEnd"_s] = textEnd;
    if (closing < 0) {
        if (available < minEntries)
            r.Problem(QStringLiteral("the text table ends after %1 of at least %2 entries").arg(available).arg(minEntries));
        else
            r.Problem(u"the text table has no closing entry"_s);
    }

    r.Line(u"Floor table (slot: bitmap, first text):"_s);
    for (const QString &l : floorLines)
        r.Line(l);
    if (floors.isEmpty())
        r.Line(u"    (all slots empty)"_s);
    r.Json()[u"floorTable"_s] = floors;
    r.Line(u"State table (state: text entry, bitmap kind):"_s);
    for (const QString &l : stateLines)
        r.Line(l);
    r.Json()[u"stateTable"_s] = states;
    r.Line(u"Text table:"_s);
    for (const QString &l : textLines)
        r.Line(l);
    r.Json()[u"textTable"_s] = texts;
}

/// The parameter block and the data section of a normal image.
void decodeData(Report &r, const QByteArray &image)
{
    const qsizetype paramsAt = LfsImageHeader::Size;
    LfsParams p;
    if (!p.FromBytes(image.mid(paramsAt, LfsParams::Size))) {
        r.Problem(u"the image ends inside the parameter block"_s);
        return;
    }
    QJsonObject pj;
    const auto field = [&](const QString &name, int offset, qint64 value) {
        r.Line(QStringLiteral("  %1 %2 %3").arg(offset, 3).arg(name, -20).arg(value));
        pj[name] = value;
    };
    r.Line(u"Parameter block (image offset 22, 198 bytes):"_s);
    field(u"Word0"_s, 0, p.Word0);
    field(u"ModelCode"_s, 2, p.ModelCode);
    field(u"Word6"_s, 6, p.Word6);
    for (int off : {15, 17, 33, 34, 35})
        field(u"Byte"_s + QString::number(off), off, p.Byte(off));
    field(u"LargeGlyphBytes"_s, 36, p.LargeGlyphBytes);
    field(u"SmallGlyphBytes"_s, 38, p.SmallGlyphBytes);
    field(u"LargeArrowBytes"_s, 40, p.LargeArrowBytes);
    field(u"SmallArrowBytes"_s, 42, p.SmallArrowBytes);
    field(u"LogoBytes"_s, 44, p.LogoBytes);
    field(u"FloorBitmapBytes"_s, 46, p.FloorBitmapBytes);
    field(u"SpecialBitmapBytes"_s, 48, p.SpecialBitmapBytes);
    field(u"Word50"_s, 50, p.Word50);
    field(u"LargeCellGap"_s, 52, qint8(p.LargeCellGap));
    field(u"SmallCellGap"_s, 53, qint8(p.SmallCellGap));
    field(u"LargeGlyphCount"_s, 56, p.LargeGlyphCount);
    field(u"SmallGlyphCount"_s, 57, p.SmallGlyphCount);
    field(u"LargeArrowCount"_s, 58, p.LargeArrowCount);
    field(u"SmallArrowCount"_s, 59, p.SmallArrowCount);
    field(u"LogoCount"_s, 60, p.LogoCount);
    field(u"FloorBitmapCount"_s, 61, p.FloorBitmapCount);
    field(u"SpecialBitmapCount"_s, 62, p.SpecialBitmapCount);
    for (int off = 63; off < LfsParams::BoxesOffset; ++off)
        if (LfsParams::IsFreeByte(off) && p.Byte(off) != 0)
            field(u"Byte"_s + QString::number(off), off, p.Byte(off));
    QJsonArray boxes;
    for (int k = 0; k < LfsParams::BoxCount; ++k) {
        const LfsBox &b = p.Boxes[size_t(k)];
        r.Line(QStringLiteral("  %1 Box%2 enabled %3 x %4 y %5 w %6 h %7")
                   .arg(LfsParams::BoxesOffset + 6 * k, 3)
                   .arg(k, -2)
                   .arg(b.Enabled)
                   .arg(b.X)
                   .arg(b.Y)
                   .arg(b.Width)
                   .arg(b.Height));
        boxes.append(QJsonObject{{u"enabled"_s, b.Enabled}, {u"x"_s, b.X}, {u"y"_s, b.Y},
                                 {u"width"_s, b.Width}, {u"height"_s, b.Height}});
    }
    pj[u"Boxes"_s] = boxes;
    r.Json()[u"params"_s] = pj;
    if (p.Word0 != 125 || p.Word6 != 421 || p.Word50 != 2)
        r.Problem(u"the parameter block's fixed values are wrong"_s);

    // The data section, element by element, each checked against the image's end.
    struct Element
    {
        QString Name;
        qint64 Size;
    };
    const qint64 specialSize = p.SpecialBitmapBytes > 0 ? qint64(p.SpecialBitmapCount) * p.SpecialBitmapBytes : 0;
    const QList<Element> elements = {
        {u"large-font glyphs"_s, qint64(p.LargeGlyphCount) * p.LargeGlyphBytes},
        {u"small-font glyphs"_s, qint64(p.SmallGlyphCount) * p.SmallGlyphBytes},
        {u"arrows"_s, p.LargeArrowCount > 0 ? 2 * qint64(p.LargeArrowBytes) + 2 * qint64(p.SmallArrowBytes) : 0},
        {u"logo"_s, qint64(p.LogoCount) * p.LogoBytes},
        {u"floor bitmaps"_s, qint64(p.FloorBitmapCount) * p.FloorBitmapBytes},
        {u"special-state bitmaps"_s, specialSize},
        {u"two zero bytes"_s, 2},
        {u"floor table"_s, FloorTable::Size},
        {u"state table"_s, StateTable::Size},
    };
    qint64 at = paramsAt + LfsParams::Size;
    QJsonArray ej;
    r.Line(u"Data section (image offset 220):"_s);
    for (const Element &e : elements) {
        r.Line(QStringLiteral("  %1 %2 bytes at image offset %3").arg(e.Name, -22).arg(e.Size, 7).arg(at));
        ej.append(QJsonObject{{u"name"_s, e.Name}, {u"size"_s, e.Size}, {u"offset"_s, at}});
        at += e.Size;
    }
    r.Json()[u"dataSection"_s] = ej;
    if (at > image.size()) {
        r.Problem(QStringLiteral("the data section (%1 bytes by the parameter block) runs beyond the image")
                      .arg(at - paramsAt - LfsParams::Size));
        return;
    }
    decodeTables(r, image, p, Tables{at - FloorTable::Size - StateTable::Size, at - StateTable::Size, at});
}

} // namespace

LfsInfo LfsInfo::Decode(const QByteArray &bytes, const QString &name)
{
    LfsInfo info;
    if (bytes.size() > kMaxFileSize) {
        info.Error = QStringLiteral("the file is too large for a flash file (more than %1 bytes)").arg(kMaxFileSize);
        return info;
    }
    info.Ok = true;
    Report r(info);
    r.Json()[u"file"_s] = name;
    r.Json()[u"size"_s] = qint64(bytes.size());
    r.Line(u"File: "_s + name + u" ("_s + QString::number(bytes.size()) + u" bytes)"_s);

    LfsFileHeader fh;
    if (!fh.FromBytes(bytes)) {
        r.Problem(u"shorter than the 24-byte file header"_s);
        return info;
    }
    r.Line(u"File header:"_s);
    r.Line(u"  magic          "_s + hex(fh.Magic, 4));
    r.Line(u"  kind           "_s + hex(fh.Kind, 4));
    r.Line(u"  file length    "_s + QString::number(fh.FileLength));
    r.Line(u"  image length   "_s + QString::number(fh.ImageLength));
    r.Line(u"  format         "_s + hex(fh.Format, 4));
    r.Line(u"  date/time      "_s + hex(fh.DateTime, 8) + u" = "_s + decodedDate(fh.DateTime));
    r.Line(u"  CRC (stated)   "_s + hex(fh.Crc, 4));
    r.Line(u"  trailer        "_s + hex(fh.Trailer, 4));
    r.Json()[u"fileHeader"_s] = QJsonObject{
        {u"magic"_s, hex(fh.Magic, 4)},        {u"kind"_s, hex(fh.Kind, 4)},
        {u"fileLength"_s, qint64(fh.FileLength)}, {u"imageLength"_s, qint64(fh.ImageLength)},
        {u"format"_s, hex(fh.Format, 4)},      {u"reserved"_s, int(fh.Reserved)},
        {u"dateTime"_s, dateJson(fh.DateTime)}, {u"crc"_s, hex(fh.Crc, 4)},
        {u"trailer"_s, hex(fh.Trailer, 4)}};
    if (fh.Magic != 0xCCCC || fh.Kind != 0xA501 || fh.Format != 0x1003 || fh.Trailer != 0xFFFE)
        r.Problem(u"the file header's fixed values are wrong (not an LFS file?)"_s);
    if (qint64(fh.FileLength) != bytes.size())
        r.Problem(QStringLiteral("the header states %1 bytes, the file has %2").arg(fh.FileLength).arg(bytes.size()));
    if (qint64(fh.ImageLength) + LfsFileHeader::Size != qint64(fh.FileLength))
        r.Problem(u"image length + 24 differs from the file length"_s);

    // The image: whatever of it the file holds, never beyond the file's end.
    const qint64 imageAvailable = qMin<qint64>(fh.ImageLength, bytes.size() - LfsFileHeader::Size);
    const QByteArray image = bytes.mid(LfsFileHeader::Size, qsizetype(imageAvailable));
    const quint16 crc = Crc16::Arc(image);
    const bool crcOk = imageAvailable == qint64(fh.ImageLength) && crc == fh.Crc;
    r.Line(u"CRC: stated "_s + hex(fh.Crc, 4) + u", computed "_s + hex(crc, 4) + u" over "_s
           + QString::number(image.size()) + u" bytes: "_s + (crcOk ? u"matches"_s : u"MISMATCH"_s));
    r.Json()[u"crc"_s] = QJsonObject{{u"stated"_s, hex(fh.Crc, 4)},
                                     {u"computed"_s, hex(crc, 4)},
                                     {u"matches"_s, crcOk}};
    if (!crcOk)
        r.Problem(u"the CRC does not match the image"_s);

    LfsImageHeader ih;
    if (!ih.FromBytes(image)) {
        r.Problem(u"the image is shorter than its 22-byte header"_s);
        return info;
    }
    r.Line(u"Image header:"_s);
    r.Line(u"  version        "_s + QString::number(ih.Version));
    r.Line(u"  header length  "_s + QString::number(ih.HeaderLength));
    r.Line(u"  flash size     "_s + QString::number(ih.FlashSize));
    r.Line(u"  date/time      "_s + hex(ih.DateTime, 8) + u" = "_s + decodedDate(ih.DateTime));
    r.Json()[u"imageHeader"_s] = QJsonObject{{u"version"_s, int(ih.Version)},
                                             {u"headerLength"_s, int(ih.HeaderLength)},
                                             {u"flashSize"_s, qint64(ih.FlashSize)},
                                             {u"dateTime"_s, dateJson(ih.DateTime)}};
    if (ih.Version != 4 || ih.HeaderLength != LfsImageHeader::Size)
        r.Problem(u"the image header's fixed values are wrong"_s);
    if (qint64(ih.FlashSize) + LfsImageHeader::Size != qint64(fh.ImageLength))
        r.Problem(u"the image header's flash size + 22 differs from the image length"_s);

    const bool isStatic = ih.FlashSize == quint32(LfsGenerator::StaticFlashSize);
    r.Json()[u"variant"_s] = isStatic ? u"static"_s : u"normal"_s;
    if (isStatic) {
        r.Line(u"Variant: static (logo only: template 1, the encoded logo, template 2; no parameter block)"_s);
        return info;
    }
    r.Line(u"Variant: normal"_s);
    decodeData(r, image);
    return info;
}
