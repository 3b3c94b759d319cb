// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/userfont.h"

#include "util/win1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <vector>

namespace {

// The name line keeps at most 15 characters, the header is the name plus six integer lines, and
// each data line carries 8 bytes as 16 hex digits.
constexpr int kNameLength = 15;
constexpr int kHeaderLines = 7;
constexpr int kBytesPerLine = 8;

// Splits at CR LF, LF or CR into at most maxLines lines; a break at the very end
// starts no further line.
std::vector<QByteArray> splitLines(const QByteArray &data, size_t maxLines)
{
    std::vector<QByteArray> lines;
    const char *p = data.constData();
    const qsizetype n = data.size();
    qsizetype start = 0;
    // Collection stops once maxLines lines are held, so an oversized file never produces more
    // lines than the reader can use.
    for (qsizetype i = 0; i < n && lines.size() < maxLines; ++i) {
        if (p[i] == '\r' || p[i] == '\n') {
            lines.emplace_back(p + start, i - start);
            // CR LF counts as one break; without skipping the LF an empty line would appear after
            // every CR. For example, "a\r\nb\n" gives "a" and "b", and the final break leaves
            // start == n, so no empty third line follows.
            if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n && lines.size() < maxLines)
        lines.emplace_back(p + start, n - start);
    return lines;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts an optional sign and then an optional "$" for base 16, so "$1F" gives 31 while "1F"
// fails because F is not a decimal digit.
bool parseInt(const QByteArray &raw, int &out)
{
    const QByteArray s = raw.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    }
    // A string that is empty after the sign or prefix, such as "", "-" or "$", is not a number.
    if (i >= s.size())
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const int d = hexDigit(s[i]);
        if (d < 0 || d >= base)
            return false;
        v = v * base + d;
        // Stopping above 2^32 keeps the qint64 accumulator far from overflow; the int range check
        // below still applies, so "-$80000000" is accepted and "$80000000" is refused.
        if (v > qint64(1) << 32)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = int(v);
    return true;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("TUserFont", text);
}

QString lineError(const QString &name, int line, const QString &reason)
{
    return translated(QT_TRANSLATE_NOOP("TUserFont", "%1, Zeile %2: %3")).arg(name).arg(line).arg(reason);
}

} // namespace

TUserFont::TUserFont(const QString &fileName, QString *error)
{
    LoadFromFile(fileName, error);
}

void TUserFont::Clear()
{
    FontName.clear();
    GlyphWidth = 0;
    GlyphHeight = 0;
    Pitch = 0;
    BytesPerGlyph = 0;
    GlyphData.clear();
    FirstChar = 0;
    LastChar = 0;
}

bool TUserFont::LoadFromFile(const QString &fileName, QString *error)
{
    // Every field is reset first, so any early return leaves the font empty.
    Clear();
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile()) {
        if (error)
            *error = fileName + translated(QT_TRANSLATE_NOOP("TUserFont", " nicht vorhanden"));
        return false;
    }
    if (info.size() > kMaxFileSize) {
        if (error)
            *error = translated(QT_TRANSLATE_NOOP("TUserFont", "%1: Datei zu groß")).arg(fileName);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = translated(QT_TRANSLATE_NOOP("TUserFont", "%1 kann nicht gelesen werden: %2")).arg(fileName, file.errorString());
        return false;
    }
    // Reads at most one byte past the limit, which catches a file that grew after the size check.
    const QByteArray data = file.read(kMaxFileSize + 1);
    if (data.size() > kMaxFileSize) {
        if (error)
            *error = translated(QT_TRANSLATE_NOOP("TUserFont", "%1: Datei zu groß")).arg(fileName);
        return false;
    }
    return LoadFromData(data, fileName, error);
}

bool TUserFont::LoadFromData(const QByteArray &data, const QString &name, QString *error)
{
    Clear();
    // Reports the 1-based file line and the reason, clears the font and returns false, so `return
    // fail(...)` both reports and leaves.
    auto fail = [&](int line, const QString &reason) {
        Clear();
        if (error)
            *error = lineError(name, line, reason);
        return false;
    };

    // No font needs more lines than the header and the data of 256 glyphs of the largest size.
    constexpr size_t maxLines = kHeaderLines + 256 * size_t(kMaxBytesPerGlyph) / kBytesPerLine;
    // maxLines is 7 + 256 × 8192 / 8 = 262151, so the split never keeps more lines than any
    // accepted font can use.
    const std::vector<QByteArray> lines = splitLines(data, maxLines);
    const int lineCount = int(lines.size());
    if (lineCount < 1)
        return fail(1, translated(QT_TRANSLATE_NOOP("TUserFont", "Zeile fehlt")));

    // Header: name and six integers.
    int values[6] = {};
    for (int i = 0; i < 6; ++i) {
        const int line = i + 2;
        if (lineCount < line)
            return fail(line, translated(QT_TRANSLATE_NOOP("TUserFont", "Zeile fehlt")));
        if (!parseInt(lines[size_t(line - 1)], values[i]))
            return fail(line, translated(QT_TRANSLATE_NOOP("TUserFont", "keine gültige Zahl")));
    }
    const int width = values[0];
    const int height = values[1];
    const int pitch = values[2];
    // Only the low byte counts, so 321 (0x141) becomes 65; the order check below runs on these
    // bytes.
    const quint8 first = quint8(values[3] & 0xFF);
    const quint8 last = quint8(values[4] & 0xFF);
    const int bytesPerGlyph = values[5];

    const QString outOfRange = translated(QT_TRANSLATE_NOOP("TUserFont", "Wert außerhalb des zulässigen Bereichs"));
    if (width < 1 || width > kMaxGlyphSize)
        return fail(2, outOfRange);
    if (height < 1 || height > kMaxGlyphSize)
        return fail(3, outOfRange);
    if (pitch < 1 || pitch > kMaxGlyphSize)
        return fail(4, outOfRange);
    if (first > last)
        return fail(6, translated(QT_TRANSLATE_NOOP("TUserFont", "erstes Zeichen größer als letztes Zeichen")));
    if (bytesPerGlyph < 1 || bytesPerGlyph > kMaxBytesPerGlyph)
        return fail(7, outOfRange);
    // Example: width 8 with 16 bytes gives 2 bytes a row, allowing up to 8 rows; width 9 with 8
    // bytes gives 0 and is refused.
    const int rowBytes = bytesPerGlyph / width;
    if (rowBytes < 1 || qint64(rowBytes) * height > bytesPerGlyph)
        return fail(7, translated(QT_TRANSLATE_NOOP("TUserFont", "Glyphenzeilen passen nicht in die Bytes pro Zeichen")));

    // Example: characters 32 to 127 with 16 bytes each give 1536 bytes, read from 192 data lines.
    // A remainder below 8 bytes reads no line and stays zero.
    const qint64 size = qint64(last - first + 1) * bytesPerGlyph;
    const qint64 dataLines = size / kBytesPerLine;
    QByteArray glyphs(qsizetype(size), '\0');
    for (qint64 k = 0; k < dataLines; ++k) {
        const qint64 line = kHeaderLines + 1 + k;
        if (qint64(lineCount) < line)
            return fail(int(line), translated(QT_TRANSLATE_NOOP("TUserFont", "Zeile fehlt")));
        const QByteArray &text = lines[size_t(line - 1)];
        // Only the first 16 characters are read; anything after them on the line is ignored.
        if (text.size() < 2 * kBytesPerLine)
            return fail(int(line), translated(QT_TRANSLATE_NOOP("TUserFont", "weniger als 16 Hexadezimalziffern")));
        for (int j = 0; j < kBytesPerLine; ++j) {
            const int hi = hexDigit(text[2 * j]);
            const int lo = hexDigit(text[2 * j + 1]);
            if (hi < 0 || lo < 0)
                return fail(int(line), translated(QT_TRANSLATE_NOOP("TUserFont", "ungültige Hexadezimalziffer")));
            // The first digit is the high nibble, so "A5" gives 0xA5.
            glyphs[qsizetype(k * kBytesPerLine + j)] = char(hi << 4 | lo);
        }
    }

    // The fields are assigned only after every check has passed, and the name is decoded from
    // Windows-1252.
    FontName = Win1252::toUnicode(lines[0]).left(kNameLength);
    GlyphWidth = width;
    GlyphHeight = height;
    Pitch = pitch;
    FirstChar = first;
    LastChar = last;
    BytesPerGlyph = bytesPerGlyph;
    GlyphData = glyphs;
    if (error)
        error->clear();
    return true;
}

bool TUserFont::HasGlyph(int code) const
{
    // Empty data means no font is loaded, so even code 0 has no glyph although FirstChar and
    // LastChar are both 0.
    return !GlyphData.isEmpty() && code >= FirstChar && code <= LastChar;
}

quint8 TUserFont::GlyphByte(int code, int index) const
{
    if (!HasGlyph(code) || index < 0 || index >= BytesPerGlyph)
        return 0;
    // Example: code 66 with FirstChar 65, 16 bytes a glyph and index 3 gives position 19.
    const qint64 pos = qint64(code - FirstChar) * BytesPerGlyph + index;
    // The fields are public, so the position is checked again against the data actually held.
    if (pos >= GlyphData.size())
        return 0;
    return quint8(GlyphData[qsizetype(pos)]);
}
