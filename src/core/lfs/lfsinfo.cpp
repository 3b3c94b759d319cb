// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/lfsinfo.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// Writes v as uppercase hex after "0x", padded with zeros on the left to at least digits
// characters; a longer number keeps all its digits. For example, hex(0xAB, 4) gives "0x00AB".
QString hex(quint32 v, int digits)
{
    return u"0x"_s + QString::number(v, 16).toUpper().rightJustified(digits, u'0');
}

// Unpacks the packed date/time as "year-month-day hour:minute". The year is bits 20 and up, the
// month bits 16–19, the day bits 11–15, the hour bits 6–10 and the minute bits 0–5, each
// zero-padded. Fields 7, 2, 3, 4, 5 give "0007-02-03 04:05". No field is range-checked, so a
// damaged value prints as it is.
QString decodedDate(quint32 v)
{
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(v >> 20, 4, 10, QLatin1Char('0'))
        .arg((v >> 16) & 0xF, 2, 10, QLatin1Char('0'))
        .arg((v >> 11) & 0x1F, 2, 10, QLatin1Char('0'))
        .arg((v >> 6) & 0x1F, 2, 10, QLatin1Char('0'))
        .arg(v & 0x3F, 2, 10, QLatin1Char('0'));
}

// Keeps both the raw packed value and its decoded text, so a JSON reader can check the decoding.
QJsonObject dateJson(quint32 v)
{
    return QJsonObject{{u"packed"_s, hex(v, 8)}, {u"text"_s, decodedDate(v)}};
}

QJsonObject elementJson(const LfsDataElement &e)
{
    return QJsonObject{{u"name"_s, e.Name}, {u"size"_s, e.Size}, {u"offset"_s, e.Offset}};
}

/// Writes the report of one file: the lines, the JSON, and the problems of each
/// part right behind that part's lines.
class Writer
{
public:
    // Holds references only, so the file and the info must outlive the Writer; Describe uses it as
    // a temporary for one Write call.
    Writer(const LfsFile &file, LfsInfo &info) : m_file(file), m_info(info) {}

    void Write(const QString &name);

private:
    void line(const QString &text) { m_info.Lines.append(text); }
    // Each problem of a section goes to Problems and also into Lines with a "DAMAGED: " prefix.
    // Calling it right after a part's own lines keeps every problem next to the part it concerns.
    void problems(LfsFile::Section where)
    {
        for (const QString &text : m_file.ProblemsIn(where)) {
            m_info.Problems.append(text);
            m_info.Lines.append(u"DAMAGED: "_s + text);
        }
    }
    QJsonObject &json() { return m_info.Json; }

    void fileHeader();
    void crc();
    void imageHeader();
    void params();
    void dataSection();
    void tables();

    const LfsFile &m_file;
    LfsInfo &m_info;
};

// Describes the parts in file order, each followed by its problems. Each later part relies on the
// one before, so the report stops at the first part that is missing. That part's problems, which
// explain why it is missing, are still written.
void Writer::Write(const QString &name)
{
    json()[u"file"_s] = name;
    json()[u"size"_s] = m_file.FileSize;
    line(u"File: "_s + name + u" ("_s + QString::number(m_file.FileSize) + u" bytes)"_s);
    json()[u"standInTemplates"_s] = QJsonArray::fromStringList(m_file.StandIns);
    for (const QString &t : m_file.StandIns)
        line(u"WARNING: built from the stand-in template "_s + t + u", fit for the simulator only"_s);
    fileHeader();
    problems(LfsFile::Section::FileHeader);
    // Without a file header nothing further was read; the header's problems above are the whole
    // report.
    if (!m_file.HasFileHeader)
        return;
    crc();
    problems(LfsFile::Section::Crc);
    // The image header's problems are listed even when the header itself is missing, before the
    // return below.
    if (m_file.HasImageHeader)
        imageHeader();
    problems(LfsFile::Section::ImageHeader);
    if (!m_file.HasImageHeader)
        return;

    const bool isStatic = m_file.ImageVariant == LfsFile::Variant::Static;
    json()[u"variant"_s] = isStatic ? u"static"_s : u"normal"_s;
    // The static variant has no parameter block, data section or tables, so the report ends with
    // the variant line.
    if (isStatic) {
        line(u"Variant: static (logo only: template 1, the encoded logo, template 2; no parameter block)"_s);
        return;
    }
    line(u"Variant: normal"_s);
    if (m_file.HasParams)
        params();
    problems(LfsFile::Section::Params);
    if (!m_file.HasParams)
        return;
    dataSection();
    problems(LfsFile::Section::DataSection);
    if (m_file.HasTables)
        tables();
}

// Reserved appears only in the JSON, not in the text lines. The two lengths are stored as qint64,
// so values above the int range keep their value.
void Writer::fileHeader()
{
    if (!m_file.HasFileHeader)
        return;
    const LfsFileHeader &fh = m_file.FileHeader;
    line(u"File header:"_s);
    line(u"  magic          "_s + hex(fh.Magic, 4));
    line(u"  kind           "_s + hex(fh.Kind, 4));
    line(u"  file length    "_s + QString::number(fh.FileLength));
    line(u"  image length   "_s + QString::number(fh.ImageLength));
    line(u"  format         "_s + hex(fh.Format, 4));
    line(u"  date/time      "_s + hex(fh.DateTime, 8) + u" = "_s + decodedDate(fh.DateTime));
    line(u"  CRC (stated)   "_s + hex(fh.Crc, 4));
    line(u"  trailer        "_s + hex(fh.Trailer, 4));
    json()[u"fileHeader"_s] = QJsonObject{
        {u"magic"_s, hex(fh.Magic, 4)},        {u"kind"_s, hex(fh.Kind, 4)},
        {u"fileLength"_s, qint64(fh.FileLength)}, {u"imageLength"_s, qint64(fh.ImageLength)},
        {u"format"_s, hex(fh.Format, 4)},      {u"reserved"_s, int(fh.Reserved)},
        {u"dateTime"_s, dateJson(fh.DateTime)}, {u"crc"_s, hex(fh.Crc, 4)},
        {u"trailer"_s, hex(fh.Trailer, 4)}};
}

void Writer::crc()
{
    const quint16 stated = m_file.FileHeader.Crc;
    // The text line shows the stated and computed CRC, the byte count it was computed over, and
    // the result as "matches" or "MISMATCH"; the JSON holds the same three values.
    line(u"CRC: stated "_s + hex(stated, 4) + u", computed "_s + hex(m_file.ComputedCrc, 4) + u" over "_s
         + QString::number(m_file.ImageBytes) + u" bytes: "_s + (m_file.CrcMatches ? u"matches"_s : u"MISMATCH"_s));
    json()[u"crc"_s] = QJsonObject{{u"stated"_s, hex(stated, 4)},
                                   {u"computed"_s, hex(m_file.ComputedCrc, 4)},
                                   {u"matches"_s, m_file.CrcMatches}};
}

void Writer::imageHeader()
{
    const LfsImageHeader &ih = m_file.ImageHeader;
    line(u"Image header:"_s);
    line(u"  version        "_s + QString::number(ih.Version));
    line(u"  header length  "_s + QString::number(ih.HeaderLength));
    line(u"  flash size     "_s + QString::number(ih.FlashSize));
    line(u"  date/time      "_s + hex(ih.DateTime, 8) + u" = "_s + decodedDate(ih.DateTime));
    json()[u"imageHeader"_s] = QJsonObject{{u"version"_s, int(ih.Version)},
                                           {u"headerLength"_s, int(ih.HeaderLength)},
                                           {u"flashSize"_s, qint64(ih.FlashSize)},
                                           {u"dateTime"_s, dateJson(ih.DateTime)}};
}

void Writer::params()
{
    const LfsParams &p = m_file.Params;
    QJsonObject pj;
    // Each field gives one text line and a JSON entry under the same name. The offset is
    // right-aligned to width 3 and the name left-aligned to width 20: field("Word0", 0, 5) gives "
    // 0 Word0" padded to the name's width, then " 5".
    const auto field = [&](const QString &name, int offset, qint64 value) {
        line(QStringLiteral("  %1 %2 %3").arg(offset, 3).arg(name, -20).arg(value));
        pj[name] = value;
    };
    line(u"Parameter block (image offset 22, 198 bytes):"_s);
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
    // The gaps are cast to qint8, so a stored byte such as 0xFF shows as -1.
    field(u"LargeCellGap"_s, 52, qint8(p.LargeCellGap));
    field(u"SmallCellGap"_s, 53, qint8(p.SmallCellGap));
    field(u"LargeGlyphCount"_s, 56, p.LargeGlyphCount);
    field(u"SmallGlyphCount"_s, 57, p.SmallGlyphCount);
    field(u"LargeArrowCount"_s, 58, p.LargeArrowCount);
    field(u"SmallArrowCount"_s, 59, p.SmallArrowCount);
    field(u"LogoCount"_s, 60, p.LogoCount);
    field(u"FloorBitmapCount"_s, 61, p.FloorBitmapCount);
    field(u"SpecialBitmapCount"_s, 62, p.SpecialBitmapCount);
    // Free bytes between 63 and the boxes are listed only when nonzero, so a normal file adds no
    // lines here.
    for (int off = 63; off < LfsParams::BoxesOffset; ++off)
        if (LfsParams::IsFreeByte(off) && p.Byte(off) != 0)
            field(u"Byte"_s + QString::number(off), off, p.Byte(off));
    QJsonArray boxes;
    // Each box takes 6 bytes from BoxesOffset on, so box 2 is listed at offset BoxesOffset + 12.
    for (int k = 0; k < LfsParams::BoxCount; ++k) {
        const LfsBox &b = p.Boxes[size_t(k)];
        line(QStringLiteral("  %1 Box%2 enabled %3 x %4 y %5 w %6 h %7")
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
    json()[u"params"_s] = pj;
}

void Writer::dataSection()
{
    // The text table, when read, is listed with the tables below.
    const qsizetype elements = m_file.DataSection.size() - (m_file.HasTables ? 1 : 0);
    QJsonArray ej;
    line(u"Data section (image offset 220):"_s);
    for (qsizetype i = 0; i < elements; ++i) {
        const LfsDataElement &e = m_file.DataSection.at(i);
        line(QStringLiteral("  %1 %2 bytes at image offset %3").arg(e.Name, -22).arg(e.Size, 7).arg(e.Offset));
        ej.append(elementJson(e));
    }
    // The text table is still the last JSON element of the data section, even though its text line
    // is written by tables().
    if (m_file.HasTables)
        ej.append(elementJson(m_file.DataSection.constLast()));
    json()[u"dataSection"_s] = ej;
}

void Writer::tables()
{
    const LfsDataElement &text = m_file.DataSection.constLast();
    // The parameter block starts right after the image header, so DataEnd minus that size is the
    // parameter block plus data. For example, a DataEnd of 5000 with a header size of 22 shows
    // 4978 bytes.
    const qint64 paramsAt = LfsImageHeader::Size;
    line(QStringLiteral("  %1 %2 bytes at image offset %3 (%4 entries)")
             .arg(u"text table"_s, -22)
             .arg(text.Size, 7)
             .arg(text.Offset)
             .arg(m_file.TextEntries.size()));
    line(QStringLiteral("  data ends at image offset %1 (parameter block + data: %2 bytes)")
             .arg(m_file.DataEnd)
             .arg(m_file.DataEnd - paramsAt));
    json()[u"dataEnd"_s] = m_file.DataEnd;
    // Text table problems follow the text table and data-end lines, before the floor table.
    problems(LfsFile::Section::TextTable);

    QJsonArray floors;
    line(u"Floor table (slot: bitmap, first text):"_s);
    for (const LfsFloorEntry &f : m_file.Floors) {
        // Slots whose bitmap and text are both 0 are left out of both the lines and the JSON. A
        // placeholder line appears below when every slot was skipped.
        if (!f.Bitmap && !f.Text)
            continue;
        line(QStringLiteral("    %1: %2, %3").arg(f.Slot, 3).arg(f.Bitmap).arg(f.Text));
        floors.append(QJsonObject{{u"slot"_s, f.Slot}, {u"bitmap"_s, f.Bitmap}, {u"text"_s, f.Text}});
    }
    if (floors.isEmpty())
        line(u"    (all slots empty)"_s);
    json()[u"floorTable"_s] = floors;

    QJsonArray states;
    line(u"State table (state: text entry, bitmap kind):"_s);
    for (const LfsStateEntry &s : m_file.States) {
        line(QStringLiteral("    %1: %2, %3").arg(s.State, 2).arg(s.Text).arg(s.Bitmap));
        states.append(QJsonObject{{u"state"_s, s.State}, {u"text"_s, s.Text}, {u"bitmap"_s, s.Bitmap}});
    }
    json()[u"stateTable"_s] = states;

    QJsonArray texts;
    line(u"Text table:"_s);
    // The index printed is the entry's position in TextEntries; the floor and state tables above
    // refer to entries by number.
    for (qsizetype i = 0; i < m_file.TextEntries.size(); ++i) {
        const QString t = LfsFile::EntryText(m_file.TextEntries.at(i));
        texts.append(t);
        line(QStringLiteral("    %1 \"%2\"").arg(i, 3).arg(t));
    }
    json()[u"textTable"_s] = texts;
}

} // namespace

// Ok is set even for a damaged file, since the file could be read; its damage is listed in
// Problems and in the "DAMAGED: " lines.
LfsInfo LfsInfo::Describe(const LfsFile &file, const QString &name)
{
    LfsInfo info;
    info.Ok = true;
    Writer(file, info).Write(name);
    return info;
}

LfsInfo LfsInfo::Decode(const QByteArray &bytes, const QString &name)
{
    // When the bytes cannot be read as a file, only Error is filled in and nothing is described.
    const LfsReadResult read = LfsFile::read(bytes);
    if (!read.ok()) {
        LfsInfo info;
        info.Error = read.Error;
        return info;
    }
    return Describe(*read.File, name);
}
