// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/bitmapsources.h"

#include "display/regionedit.h"
#include "util/win1252.h"

#include <QFont>
#include <QFontMetrics>

#include <cmath>

namespace {

quint16 be16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

QImage withoutAlpha(QImage img)
{
    // Clears the alpha byte of each pixel, reading every scanline as 32-bit words, so only the
    // colour bytes stay; the returned copy's pixels then compare as exactly lit (0x00FFFFFF) or
    // unlit (0).
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] &= 0x00FFFFFFu;
    }
    return img;
}

} // namespace

namespace BitmapSources {

// The table is built once, on the first call, and the same list is returned by reference every
// time after that.
const QList<UnicodeBlock> &UnicodeBlocks()
{
    static const QList<UnicodeBlock> blocks = {
        {0x0100, 0x017F, "Latin Extended-A"},
        {0x0180, 0x024F, "Latin Extended-B"},
        {0x0250, 0x02AF, "IPA Extensions"},
        {0x02B0, 0x02FF, "Spacing Modifier Letters"},
        {0x0300, 0x036F, "Combining Diacritical Marks"},
        {0x0370, 0x03FF, "Greek and Coptic"},
        {0x0400, 0x04FF, "Cyrillic"},
        {0x0500, 0x052F, "Cyrillic Supplement"},
        {0x0530, 0x058F, "Armenian"},
        {0x0590, 0x05FF, "Hebrew"},
        {0x0600, 0x06FF, "Arabic"},
        {0x0700, 0x074F, "Syriac"},
        {0x0750, 0x077F, "Arabic Supplement"},
        {0x0780, 0x07BF, "Thaana"},
        {0x07C0, 0x07FF, "NKo"},
        {0x0800, 0x083F, "Samaritan"},
        {0x0840, 0x085F, "Mandaic"},
        {0x0860, 0x086F, "Syriac Supplement"},
        {0x0870, 0x089F, "Arabic Extended-B"},
        {0x08A0, 0x08FF, "Arabic Extended-A"},
        {0x0900, 0x097F, "Devanagari"},
        {0x0980, 0x09FF, "Bengali"},
        {0x0A00, 0x0A7F, "Gurmukhi"},
        {0x0A80, 0x0AFF, "Gujarati"},
        {0x0B00, 0x0B7F, "Oriya"},
        {0x0B80, 0x0BFF, "Tamil"},
        {0x0C00, 0x0C7F, "Telugu"},
        {0x0C80, 0x0CFF, "Kannada"},
        {0x0D00, 0x0D7F, "Malayalam"},
        {0x0D80, 0x0DFF, "Sinhala"},
        {0x0E00, 0x0E7F, "Thai"},
        {0x0E80, 0x0EFF, "Lao"},
        {0x0F00, 0x0FFF, "Tibetan"},
        {0x1000, 0x109F, "Myanmar"},
        {0x10A0, 0x10FF, "Georgian"},
        {0x1100, 0x11FF, "Hangul Jamo"},
        {0x1200, 0x137F, "Ethiopic"},
        {0x1380, 0x139F, "Ethiopic Supplement"},
        {0x13A0, 0x13FF, "Cherokee"},
        {0x1400, 0x167F, "Unified Canadian Aboriginal Syllabics"},
        {0x1680, 0x169F, "Ogham"},
        {0x16A0, 0x16FF, "Runic"},
        {0x1700, 0x171F, "Tagalog"},
        {0x1720, 0x173F, "Hanunoo"},
        {0x1740, 0x175F, "Buhid"},
        {0x1760, 0x177F, "Tagbanwa"},
        {0x1780, 0x17FF, "Khmer"},
        {0x1800, 0x18AF, "Mongolian"},
        {0x18B0, 0x18FF, "Unified Canadian Aboriginal Syllabics Extended"},
        {0x1900, 0x194F, "Limbu"},
        {0x1950, 0x197F, "Tai Le"},
        {0x1980, 0x19DF, "New Tai Lue"},
        {0x19E0, 0x19FF, "Khmer Symbols"},
        {0x1A00, 0x1A1F, "Buginese"},
        {0x1A20, 0x1AAF, "Tai Tham"},
        {0x1AB0, 0x1AFF, "Combining Diacritical Marks Extended"},
        {0x1B00, 0x1B7F, "Balinese"},
        {0x1B80, 0x1BBF, "Sundanese"},
        {0x1BC0, 0x1BFF, "Batak"},
        {0x1C00, 0x1C4F, "Lepcha"},
        {0x1C50, 0x1C7F, "Ol Chiki"},
        {0x1C80, 0x1C8F, "Cyrillic Extended-C"},
        {0x1C90, 0x1CBF, "Georgian Extended"},
        {0x1CC0, 0x1CCF, "Sundanese Supplement"},
        {0x1CD0, 0x1CFF, "Vedic Extensions"},
        {0x1D00, 0x1D7F, "Phonetic Extensions"},
        {0x1D80, 0x1DBF, "Phonetic Extensions Supplement"},
        {0x1DC0, 0x1DFF, "Combining Diacritical Marks Supplement"},
        {0x1E00, 0x1EFF, "Latin Extended Additional"},
        {0x1F00, 0x1FFF, "Greek Extended"},
        {0x2000, 0x206F, "General Punctuation"},
        {0x2070, 0x209F, "Superscripts and Subscripts"},
        {0x20A0, 0x20CF, "Currency Symbols"},
        {0x20D0, 0x20FF, "Combining Diacritical Marks for Symbols"},
        {0x2100, 0x214F, "Letterlike Symbols"},
        {0x2150, 0x218F, "Number Forms"},
        {0x2190, 0x21FF, "Arrows"},
        {0x2200, 0x22FF, "Mathematical Operators"},
        {0x2300, 0x23FF, "Miscellaneous Technical"},
        {0x2400, 0x243F, "Control Pictures"},
        {0x2440, 0x245F, "Optical Character Recognition"},
        {0x2460, 0x24FF, "Enclosed Alphanumerics"},
        {0x2500, 0x257F, "Box Drawing"},
        {0x2580, 0x259F, "Block Elements"},
        {0x25A0, 0x25FF, "Geometric Shapes"},
        {0x2600, 0x26FF, "Miscellaneous Symbols"},
        {0x2700, 0x27BF, "Dingbats"},
        {0x27C0, 0x27EF, "Miscellaneous Mathematical Symbols-A"},
        {0x27F0, 0x27FF, "Supplemental Arrows-A"},
        {0x2800, 0x28FF, "Braille Patterns"},
        {0x2900, 0x297F, "Supplemental Arrows-B"},
        {0x2980, 0x29FF, "Miscellaneous Mathematical Symbols-B"},
        {0x2A00, 0x2AFF, "Supplemental Mathematical Operators"},
        {0x2B00, 0x2BFF, "Miscellaneous Symbols and Arrows"},
        {0x2C00, 0x2C5F, "Glagolitic"},
        {0x2C60, 0x2C7F, "Latin Extended-C"},
        {0x2C80, 0x2CFF, "Coptic"},
        {0x2D00, 0x2D2F, "Georgian Supplement"},
        {0x2D30, 0x2D7F, "Tifinagh"},
        {0x2D80, 0x2DDF, "Ethiopic Extended"},
        {0x2DE0, 0x2DFF, "Cyrillic Extended-A"},
        {0x2E00, 0x2E7F, "Supplemental Punctuation"},
        {0x2E80, 0x2EFF, "CJK Radicals Supplement"},
        {0x2F00, 0x2FDF, "Kangxi Radicals"},
        {0x2FF0, 0x2FFF, "Ideographic Description Characters"},
        {0x3000, 0x303F, "CJK Symbols and Punctuation"},
        {0x3040, 0x309F, "Hiragana"},
        {0x30A0, 0x30FF, "Katakana"},
        {0x3100, 0x312F, "Bopomofo"},
        {0x3130, 0x318F, "Hangul Compatibility Jamo"},
        {0x3190, 0x319F, "Kanbun"},
        {0x31A0, 0x31BF, "Bopomofo Extended"},
        {0x31C0, 0x31EF, "CJK Strokes"},
        {0x31F0, 0x31FF, "Katakana Phonetic Extensions"},
        {0x3200, 0x32FF, "Enclosed CJK Letters and Months"},
        {0x3300, 0x33FF, "CJK Compatibility"},
        {0x3400, 0x4DBF, "CJK Unified Ideographs Extension A"},
        {0x4DC0, 0x4DFF, "Yijing Hexagram Symbols"},
        {0x4E00, 0x9FFF, "CJK Unified Ideographs"},
        {0xA000, 0xA48F, "Yi Syllables"},
        {0xA490, 0xA4CF, "Yi Radicals"},
        {0xA4D0, 0xA4FF, "Lisu"},
        {0xA500, 0xA63F, "Vai"},
        {0xA640, 0xA69F, "Cyrillic Extended-B"},
        {0xA6A0, 0xA6FF, "Bamum"},
        {0xA700, 0xA71F, "Modifier Tone Letters"},
        {0xA720, 0xA7FF, "Latin Extended-D"},
        {0xA800, 0xA82F, "Syloti Nagri"},
        {0xA830, 0xA83F, "Common Indic Number Forms"},
        {0xA840, 0xA87F, "Phags-pa"},
        {0xA880, 0xA8DF, "Saurashtra"},
        {0xA8E0, 0xA8FF, "Devanagari Extended"},
        {0xA900, 0xA92F, "Kayah Li"},
        {0xA930, 0xA95F, "Rejang"},
        {0xA960, 0xA97F, "Hangul Jamo Extended-A"},
        {0xA980, 0xA9DF, "Javanese"},
        {0xA9E0, 0xA9FF, "Myanmar Extended-B"},
        {0xAA00, 0xAA5F, "Cham"},
        {0xAA60, 0xAA7F, "Myanmar Extended-A"},
        {0xAA80, 0xAADF, "Tai Viet"},
        {0xAAE0, 0xAAFF, "Meetei Mayek Extensions"},
        {0xAB00, 0xAB2F, "Ethiopic Extended-A"},
        {0xAB30, 0xAB6F, "Latin Extended-E"},
        {0xAB70, 0xABBF, "Cherokee Supplement"},
        {0xABC0, 0xABFF, "Meetei Mayek"},
        {0xAC00, 0xD7AF, "Hangul Syllables"},
        {0xD7B0, 0xD7FF, "Hangul Jamo Extended-B"},
        {0xE000, 0xF8FF, "Private Use Area"},
        {0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
        {0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
        {0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
        {0xFE00, 0xFE0F, "Variation Selectors"},
        {0xFE10, 0xFE1F, "Vertical Forms"},
        {0xFE20, 0xFE2F, "Combining Half Marks"},
        {0xFE30, 0xFE4F, "CJK Compatibility Forms"},
        {0xFE50, 0xFE6F, "Small Form Variants"},
        {0xFE70, 0xFEFF, "Arabic Presentation Forms-B"},
        {0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},

    };
    return blocks;
}

QFont GridFont(const QString &family, int pointSize)
{
    QFont font(family);
    font.setPointSize(pointSize);
    // NoFontMerging keeps Qt from drawing a missing character with another installed font, so the
    // grid shows only what this family really has.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

bool FontHas(const QRawFont &font, QChar ch)
{
    // A null character counts as missing, even in a valid font.
    return font.isValid() && !ch.isNull() && font.supportsCharacter(ch);
}

QList<UnicodeBlock> CoveredBlocks(const QRawFont &font, bool symbolMap)
{
    QList<UnicodeBlock> covered;
    if (!font.isValid())
        return covered;
    for (const UnicodeBlock &b : UnicodeBlocks()) {
        // With a symbol map, the private use area holds the codes of the first grid page, so
        // listing it as a block would show those characters twice.
        if (symbolMap && b.First == 0xE000)
            continue;
        // Stops at the first supported code point, so a block the font covers costs one lookup,
        // while a block it lacks scans every code point (for example all 20992 of the CJK Unified
        // Ideographs).
        for (int c = b.First; c <= b.Last; ++c) {
            if (font.supportsCharacter(QChar(char16_t(c)))) {
                covered << b;
                break;
            }
        }
    }
    return covered;
}

QRectF InitialImportRect(const QSize &picture, const QSize &target)
{
    // Example: a 50x10 picture for a 96x16 target gives (0, 0, 50, 10); a 300x200 picture gives
    // (0, 0, 96, 16).
    return QRectF(0, 0, qMin(target.width(), picture.width()), qMin(target.height(), picture.height()));
}

QImage CutOrStretch(const QImage &picture, const QRectF &importRect, const QSize &target, bool stretch)
{
    // An empty picture or target yields a null image, which callers take as "nothing to import".
    if (picture.isNull() || target.width() < 1 || target.height() < 1)
        return QImage();
    if (stretch)
        return withoutAlpha(RegionEdit::ScaleNearest(picture, target.width(), target.height()));
    // Each edge is rounded on its own, and right and bottom are x + width and y + height. Example:
    // (0.4, 0.6) with size 10.2 x 5 gives left 0, top 1, right 11, bottom 6, so the part copied is
    // 11 x 5.
    const double l = std::round(importRect.left());
    const double t = std::round(importRect.top());
    const double r = std::round(importRect.right());
    const double b = std::round(importRect.bottom());
    // The rounded rectangle must lie inside the picture and keep at least one pixel each way;
    // otherwise a null image, not a clipped part, is returned.
    if (!(l >= 0 && t >= 0 && r <= picture.width() && b <= picture.height() && r > l && b > t))
        return QImage();
    const QImage part = picture.copy(int(l), int(t), int(r - l), int(b - t));
    return withoutAlpha(RegionEdit::ScaleNearest(part, target.width(), target.height()));
}

QChar GridChar(int code, bool symbolMap)
{
    // Codes outside one byte have no grid character, and the result is a null QChar, which FontHas
    // rejects.
    if (code < 0 || code > 255)
        return QChar();
    // Example: code 65 becomes U+F041 in a symbol-mapped font. Otherwise the Windows-1252 table is
    // used, so codes 128 to 159 can map beyond Latin-1.
    return symbolMap ? QChar(char16_t(0xF000 + code)) : Win1252::toUnicode(uchar(code));
}

bool HasSymbolCmap(const std::function<QByteArray(qint64, qint64)> &read, int faceIndex)
{
    // Every read goes through this check: negative offsets or lengths and lengths above 1 MiB are
    // refused, and a read that returns fewer bytes than asked fails the whole test.
    const auto get = [&read](qint64 at, qint64 len, QByteArray &out) {
        if (at < 0 || len < 0 || len > (1 << 20))
            return false;
        out = read(at, len);
        return out.size() == len;
    };
    const auto u8 = [](const QByteArray &b) { return reinterpret_cast<const uchar *>(b.constData()); };
    QByteArray head;
    if (!get(0, 12, head))
        return false;
    qint64 face = 0;
    // A collection ("ttcf") lists one offset per face after its 12-byte header, and byte 8 holds
    // the face count, against which faceIndex is checked before its offset is read. The face's own
    // 12-byte header then replaces head.
    if (be32(u8(head)) == 0x74746366u) { // "ttcf"
        QByteArray off;
        if (faceIndex < 0 || quint32(faceIndex) >= be32(u8(head) + 8) || !get(12 + 4 * qint64(faceIndex), 4, off))
            return false;
        face = be32(u8(off));
        if (!get(face, 12, head))
            return false;
    }
    // The table count sits at byte 4 of the face header, and each directory record is 16 bytes
    // with the tag first and the table offset at byte 8.
    const qint64 tables = be16(u8(head) + 4);
    QByteArray dir;
    if (!get(face + 12, tables * 16, dir))
        return false;
    for (qint64 i = 0; i < tables; ++i) {
        const uchar *rec = u8(dir) + i * 16;
        if (be32(rec) != 0x636D6170u) // "cmap"
            continue;
        const qint64 at = be32(rec + 8);
        QByteArray cmapHead;
        QByteArray records;
        // The cmap header's second 16-bit field is its count of encoding records, each 8 bytes:
        // platform, encoding, then a 32-bit offset.
        if (!get(at, 4, cmapHead) || !get(at + 4, qint64(be16(u8(cmapHead) + 2)) * 8, records))
            return false;
        for (qint64 s = 0; s < records.size() / 8; ++s) {
            const uchar *enc = u8(records) + s * 8;
            // Platform 3 with encoding 0 is the symbol map, and any one such record answers true.
            if (be16(enc) == 3 && be16(enc + 2) == 0)
                return true;
        }
        // Only the first cmap record in the directory is examined; when it has no symbol encoding,
        // the answer is false without looking further.
        return false;
    }
    return false;
}

bool HasSymbolCmap(const QByteArray &fontFile, int faceIndex)
{
    return HasSymbolCmap([&fontFile](qint64 at, qint64 len) {
        // Offsets past the end give an empty array, and mid clips reads at the end, so a short
        // answer makes get fail instead of reading outside fontFile.
        return at > fontFile.size() ? QByteArray() : fontFile.mid(at, len);
    }, faceIndex);
}

QImage DrawTextLines(const QSize &target, const FontSpec &font, const QStringList &lines, int spacing)
{
    if (target.width() < 1 || target.height() < 1)
        return QImage();
    // Starts opaque black, and white text is drawn over it.
    QImage raster = TextRaster::newRaster(target.width(), target.height(), 0xFF000000u);
    QFont qfont;
    // When the font spec cannot be turned into a QFont, the all-black raster is still returned at
    // the target's size.
    if (!TextRaster::toQFont(font, qfont))
        return withoutAlpha(raster);
    // Every line advances by the same height, taken from the font's metrics and not from what each
    // line contains.
    const int lineHeight = QFontMetrics(qfont).height();
    FontSpec white = font;
    white.Color = 0xFFFFFF;
    // 64-bit so that many lines or a large spacing cannot overflow the running offset.
    qint64 y = 0;
    for (const QString &line : lines) {
        // With spacing of zero or more, y only grows, so the first line below the raster ends the
        // loop. Negative spacing can bring later lines back up, so every line is then visited.
        // Example: height 10 and spacing 2 place lines at 0, 12, 24; with a 16-pixel target the
        // third line stops the loop.
        if (y >= target.height() && spacing >= 0)
            break;
        // Lines starting more than four times TextRaster::kMaxPixelSize above the top, or at or
        // below the bottom, are skipped but still advance y.
        if (y > -qint64(TextRaster::kMaxPixelSize) * 4 && y < target.height())
            TextRaster::drawText(raster, 0, int(y), white, line);
        y += qint64(lineHeight) + spacing;
    }
    // Clearing alpha leaves each pixel exactly on or off, as the header promises.
    return withoutAlpha(raster);
}

} // namespace BitmapSources
