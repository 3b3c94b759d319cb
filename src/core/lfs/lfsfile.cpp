// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/lfsfile.h"

#include "lfs/flashtemplates.h"

#include "lfs/crc16.h"
#include "lfs/lfsgenerator.h"
#include "lfs/texttable.h"
#include "util/win1252.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/// The closing entry: the ten letters, then zero bytes only.
bool isClosingEntry(const char *entry)
{
    // Built once: "Spielwaren" padded with zero bytes to EntrySize and compared over exactly
    // EntrySize bytes, so any text after the word makes the entry no closing entry.
    static const QByteArray closing = QByteArray("Spielwaren").leftJustified(TextTable::EntrySize, '\0');
    return std::equal(closing.cbegin(), closing.cend(), entry);
}

// The caller must pass a pointer with EntrySize readable bytes.
bool isZeroEntry(const char *entry)
{
    return std::all_of(entry, entry + TextTable::EntrySize, [](char c) { return c == 0; });
}

// Keeps references to the result and to the input bytes, so both must outlive it. It only fills
// fields and appends problems, and each stage runs only when the stage before it could be read.
class Reader
{
public:
    Reader(LfsFile &file, const QByteArray &bytes) : m_file(file), m_bytes(bytes) {}

    void Read();

private:
    void problem(LfsFile::Section where, const QString &text) { m_file.Problems.append({where, text}); }
    bool readImageHeader();
    void readParams();
    bool readDataSection();
    void readTables(qint64 floorAt, qint64 stateAt, qint64 textAt);
    /// The image byte at \a offset; callers check it lies inside the image.
    quint8 at(qint64 offset) const { return quint8(m_image[qsizetype(offset)]); }

    LfsFile &m_file;
    const QByteArray &m_bytes;
    QByteArray m_image;
};

// Order matters: the file header gives the image length, the image header decides the variant, and
// only a normal image has a parameter block, whose sizes locate the tables.
void Reader::Read()
{
    m_file.FileSize = m_bytes.size();
    LfsFileHeader &fh = m_file.FileHeader;
    if (!fh.FromBytes(m_bytes)) {
        problem(LfsFile::Section::FileHeader, u"shorter than the 24-byte file header"_s);
        return;
    }
    m_file.HasFileHeader = true;
    // A wrong fixed value or length is only recorded as a problem; reading goes on so that as much
    // of a damaged file as possible is shown.
    if (fh.Magic != 0xCCCC || fh.Kind != 0xA501 || fh.Format != 0x1003 || fh.Trailer != 0xFFFE)
        problem(LfsFile::Section::FileHeader, u"the file header's fixed values are wrong (not an LFS file?)"_s);
    if (qint64(fh.FileLength) != m_bytes.size())
        problem(LfsFile::Section::FileHeader,
                QStringLiteral("the header states %1 bytes, the file has %2").arg(fh.FileLength).arg(m_bytes.size()));
    if (qint64(fh.ImageLength) + LfsFileHeader::Size != qint64(fh.FileLength))
        problem(LfsFile::Section::FileHeader, u"image length + 24 differs from the file length"_s);

    // The image: whatever of it the file holds, never beyond the file's end.
    m_file.ImageBytes = qMin<qint64>(fh.ImageLength, m_bytes.size() - LfsFileHeader::Size);
    m_image = m_bytes.mid(LfsFileHeader::Size, qsizetype(m_file.ImageBytes));
    m_file.ComputedCrc = Crc16::Arc(m_image);
    // A short image never matches, even when the CRC of the bytes present equals the stated one.
    m_file.CrcMatches = m_file.ImageBytes == qint64(fh.ImageLength) && m_file.ComputedCrc == fh.Crc;
    if (!m_file.CrcMatches)
        problem(LfsFile::Section::Crc, u"the CRC does not match the image"_s);

    if (!readImageHeader())
        return;
    // A static image holds only the logo between templates, so neither parameters nor tables are
    // read for it.
    if (m_file.ImageVariant == LfsFile::Variant::Normal)
        readParams();
}

bool Reader::readImageHeader()
{
    LfsImageHeader &ih = m_file.ImageHeader;
    if (!ih.FromBytes(m_image)) {
        problem(LfsFile::Section::ImageHeader, u"the image is shorter than its 22-byte header"_s);
        return false;
    }
    m_file.HasImageHeader = true;
    if (ih.Version != 4 || ih.HeaderLength != LfsImageHeader::Size)
        problem(LfsFile::Section::ImageHeader, u"the image header's fixed values are wrong"_s);
    if (qint64(ih.FlashSize) + LfsImageHeader::Size != qint64(m_file.FileHeader.ImageLength))
        problem(LfsFile::Section::ImageHeader, u"the image header's flash size + 22 differs from the image length"_s);
    // The variant rests only on the flash size: exactly StaticFlashSize means the layout the
    // generator writes for a full-size logo.
    m_file.ImageVariant = ih.FlashSize == quint32(LfsGenerator::StaticFlashSize) ? LfsFile::Variant::Static
                                                                                  : LfsFile::Variant::Normal;
    return true;
}

void Reader::readParams()
{
    const qsizetype paramsAt = LfsImageHeader::Size;
    LfsParams &p = m_file.Params;
    // mid returns fewer bytes when the image ends early, and FromBytes then fails.
    if (!p.FromBytes(m_image.mid(paramsAt, LfsParams::Size))) {
        problem(LfsFile::Section::Params, u"the image ends inside the parameter block"_s);
        return;
    }
    m_file.HasParams = true;
    if (p.Word0 != 125 || p.Word6 != 421 || p.Word50 != 2)
        problem(LfsFile::Section::Params, u"the parameter block's fixed values are wrong"_s);
    readDataSection();
}

bool Reader::readDataSection()
{
    // The element sizes come from the parameter block: 16-bit sizes times 8-bit
    // counts, so every product and their sum stay far inside 64 bits.
    const LfsParams &p = m_file.Params;
    // The generator always stores a count of ten, even with a slot size of zero, so the size is
    // counted only when the bytes per bitmap are positive.
    const qint64 specialSize = p.SpecialBitmapBytes > 0 ? qint64(p.SpecialBitmapCount) * p.SpecialBitmapBytes : 0;
    // The elements in their order in the image; only sizes are set here, and the loop adds
    // offsets. Arrows count as two large and two small ones whenever LargeArrowCount is non-zero,
    // whatever its value.
    const LfsDataElement elements[] = {
        {u"large-font glyphs"_s, 0, qint64(p.LargeGlyphCount) * p.LargeGlyphBytes},
        {u"small-font glyphs"_s, 0, qint64(p.SmallGlyphCount) * p.SmallGlyphBytes},
        {u"arrows"_s, 0, p.LargeArrowCount > 0 ? 2 * qint64(p.LargeArrowBytes) + 2 * qint64(p.SmallArrowBytes) : 0},
        {u"logo"_s, 0, qint64(p.LogoCount) * p.LogoBytes},
        {u"floor bitmaps"_s, 0, qint64(p.FloorBitmapCount) * p.FloorBitmapBytes},
        {u"special-state bitmaps"_s, 0, specialSize},
        {u"two zero bytes"_s, 0, 2},
        {u"floor table"_s, 0, FloorTable::Size},
        {u"state table"_s, 0, StateTable::Size},
    };
    const qint64 sectionAt = LfsImageHeader::Size + LfsParams::Size;
    qint64 offset = sectionAt;
    // e is a copy, so its offset is set before it is appended. Each element starts where the
    // previous one ends, the first right behind the parameter block.
    for (LfsDataElement e : elements) {
        e.Offset = offset;
        offset += e.Size;
        m_file.DataSection.append(e);
    }
    // Checked before readTables, whose at() calls do no bounds checks of their own.
    if (offset > m_image.size()) {
        problem(LfsFile::Section::DataSection,
                QStringLiteral("the data section (%1 bytes by the parameter block) runs beyond the image")
                    .arg(offset - sectionAt));
        return false;
    }
    // The floor and state tables are the last two elements, so they end at offset, where the text
    // table begins.
    readTables(offset - FloorTable::Size - StateTable::Size, offset - StateTable::Size, offset);
    return true;
}

void Reader::readTables(qint64 floorAt, qint64 stateAt, qint64 textAt)
{
    // Both tables lie inside the image (checked by the caller).
    const LfsParams &p = m_file.Params;
    // The text table's length is not stored: the floor table and the state table say
    // how many entries there are at least, and the closing "Spielwaren" follows them
    // (a floor line may read "Spielwaren" too). Only zero fill lies behind it.
    const int linesPerFloor = std::min<int>(p.Byte(86), TextTable::MaxLinesPerFloor);
    // A floor with text needs its first line entry and the lines after it. Text 20 with 3 lines
    // uses entries 19, 20 and 21, so at least 22 entries. A floor with 0 lines still counts its
    // first entry.
    int minEntries = TextTable::FirstFloorEntry;
    for (int slot = 0; slot < FloorTable::Slots; ++slot) {
        LfsFloorEntry &f = m_file.Floors[size_t(slot)];
        f.Slot = slot;
        f.Bitmap = at(floorAt + 2 * slot);
        f.Text = at(floorAt + 2 * slot + 1);
        if (f.Text > 0)
            minEntries = std::max(minEntries, f.Text - 1 + std::max(linesPerFloor, 1));
    }
    // State k's text index is at stateAt + k and its bitmap kind Count + 1 bytes further on. The
    // state needs entries up to its text index.
    for (int k = 1; k <= LfsStates::Count; ++k) {
        LfsStateEntry &s = m_file.States[size_t(k - 1)];
        s.State = k;
        s.Text = at(stateAt + k);
        s.Bitmap = at(stateAt + 1 + LfsStates::Count + k);
        minEntries = std::max(minEntries, s.Text + 1);
    }
    m_file.HasTables = true;

    // At most MaxTextEntries entries are looked at, and never beyond the image.
    const qint64 available = (m_image.size() - textAt) / TextTable::EntrySize;
    const auto entry = [&](int i) { return m_image.constData() + textAt + qint64(i) * TextTable::EntrySize; };
    int closing = -1;
    // From the minimum on, each closing entry found is remembered and the scan goes on. A floor
    // line reading "Spielwaren" before the real closing entry is therefore passed over. The first
    // all-zero entry ends the scan.
    for (int i = minEntries; i < LfsFile::MaxTextEntries && i < available; ++i) {
        if (isClosingEntry(entry(i)))
            closing = i;
        else if (isZeroEntry(entry(i)))
            break;
    }
    // With a closing entry the table ends with it. Without one it holds as many entries as the
    // tables need, or fewer when the image ends first.
    const int count = closing >= 0 ? closing + 1 : int(std::min<qint64>(minEntries, available));
    m_file.TextEntries.reserve(count);
    for (int i = 0; i < count; ++i)
        m_file.TextEntries.append(QByteArray(entry(i), TextTable::EntrySize));
    m_file.ClosingEntry = closing;
    // DataEnd is an image offset; read() adds the 24-byte file header to reach the bytes behind
    // the data.
    const qint64 textEnd = textAt + qint64(count) * TextTable::EntrySize;
    m_file.DataSection.append({u"text table"_s, textAt, textEnd - textAt});
    m_file.DataEnd = textEnd;
    // There are two cases: the image is too short for the entries the tables refer to, or there
    // are enough entries but no closing one.
    if (closing < 0) {
        if (available < minEntries)
            problem(LfsFile::Section::TextTable,
                    QStringLiteral("the text table ends after %1 of at least %2 entries").arg(available).arg(minEntries));
        else
            problem(LfsFile::Section::TextTable, u"the text table has no closing entry"_s);
    }
}

} // namespace

QStringList LfsFile::ProblemsIn(Section where) const
{
    QStringList texts;
    for (const Problem &p : Problems)
        if (p.Where == where)
            texts.append(p.Text);
    return texts;
}

// An entry without any zero byte is converted whole; the bytes are Windows-1252.
QString LfsFile::EntryText(const QByteArray &entry)
{
    const qsizetype zero = entry.indexOf('\0');
    return Win1252::toUnicode(zero < 0 ? entry : entry.left(zero));
}

// Only the size limit makes reading fail; everything else becomes problems, copied as warnings.
LfsReadResult LfsFile::read(const QByteArray &bytes)
{
    LfsReadResult result;
    if (bytes.size() > MaxFileSize) {
        result.Error = QStringLiteral("the file is too large for a flash file (more than %1 bytes)").arg(MaxFileSize);
        return result;
    }
    LfsFile file;
    // Reader fills file stage by stage. Afterwards the marker search runs on the bytes behind the
    // data, or on all bytes when the tables could not be read.
    Reader(file, bytes).Read();
    // The templates lie behind the data (24 bytes of file header before the image).
    file.StandIns = FlashTemplates::StandInsIn(file.DataEnd >= 0 ? bytes.mid(24 + file.DataEnd) : bytes);
    for (const Problem &p : file.Problems)
        result.Warnings.append(p.Text);
    result.File = std::move(file);
    return result;
}

// Reads at most MaxFileSize + 1 bytes, so read(bytes) sees the excess and fails.
LfsReadResult LfsFile::read(const QString &path, QByteArray *bytesRead)
{
    LfsReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Error = path + u": "_s + file.errorString();
        return result;
    }
    // One byte more than a flash file can have tells a file that is too large, also
    // for devices and pipes that have no size.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    // An empty result is an error only when the device reports one. An empty file goes on to
    // read(bytes), which reports the missing header.
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
        result.Error = path + u": "_s + file.errorString();
        return result;
    }
    file.close();
    if (bytesRead)
        *bytesRead = bytes;
    result = read(bytes);
    // The size error from read(bytes) gets the path in front, as the open and read errors do.
    if (!result.ok())
        result.Error = path + u": "_s + result.Error;
    return result;
}
