// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectrecord.h"

#include "display/displaymodels.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Every stored text field (floor-text cell, special-state text, month name) takes 22 bytes, and
// the offset helpers below step by this width.
constexpr int kTextField = 22;
constexpr int kMainBlockSize = ProjectRecord::kMainRegionCount * RegionRecord::kSize; // 102
constexpr int kSmallBlockSize = ProjectRecord::kSmallRegionCount * RegionRecord::kSize; // 51
constexpr int kFloorTextColumnSize = ProjectRecord::kFloorRows * kTextField; // 1408
// 262656 / 64 rows gives a BitmapRecord::kSize of 4104, which also gives 2 × 4104 = 8208 for the
// arrow block.
constexpr int kFloorBitmapBlockSize = ProjectRecord::kFloorRows * BitmapRecord::kSize; // 262656
constexpr int kSpecialBlockSize = ProjectRecord::kSpecialStates * SpecialStateRecord::kSize; // 41260
// Each special state is a 22-byte text plus a 4104-byte bitmap, 4126 bytes in all, so 41260 holds
// 10 states and the old 37134 holds 9.
constexpr int kOldSpecialBlockSize = ProjectRecord::kOldSpecialStates * SpecialStateRecord::kSize; // 37134
constexpr int kArrowBlockSize = 2 * BitmapRecord::kSize; // 8208

// These asserts chain every block end to the next block's start offset, so changing a count or a
// record size stops compilation instead of shifting the fields of every saved file.
static_assert(ProjectRecord::kOffMainRegions + 3 * kMainBlockSize == ProjectRecord::kOffSmallRegions);
static_assert(ProjectRecord::kOffSmallRegions + 3 * kSmallBlockSize == ProjectRecord::kOffShowDateTime);
static_assert(ProjectRecord::kOffFloorTexts + ProjectRecord::kFloorColumns * kFloorTextColumnSize
              == ProjectRecord::kOffFloorBitmaps);
static_assert(ProjectRecord::kOffFloorBitmaps + 3 * kFloorBitmapBlockSize == ProjectRecord::kOffSpecialStates);
static_assert(ProjectRecord::kOffSpecialStates + 3 * kSpecialBlockSize == ProjectRecord::kOffArrows);
static_assert(ProjectRecord::kOffArrows + 3 * kArrowBlockSize == ProjectRecord::kOffSmallArrows);
static_assert(ProjectRecord::kOffSmallArrows + 3 * kArrowBlockSize == ProjectRecord::kOffLogos);
static_assert(ProjectRecord::kOffLogos + 3 * BitmapRecord::kSize == ProjectRecord::kOffAutoSize);
static_assert(ProjectRecord::kOffMonthNames + ProjectRecord::kMonths * kTextField == ProjectRecord::kSize);
// Subtracting this from the assert above gives kOldShift = 3 × (41260 − 37134) = 12378: one fewer
// special state per model in the old record, and everything from the arrows on sits that much
// earlier.
static_assert(ProjectRecord::kOffSpecialStates + 3 * kOldSpecialBlockSize + ProjectRecord::kOldShift
              == ProjectRecord::kOffArrows);
static_assert(ProjectRecord::kSize - ProjectRecord::kOldShift == ProjectRecord::kOldSize);
// The font header is a 4-byte count, then kMaxFiles name fields, then kMaxFiles 4-byte sizes, with
// nothing between them.
static_assert(FontHeader::kSize == 4 + FontHeader::kMaxFiles * FontHeader::kNameField + FontHeader::kMaxFiles * 4);

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    // Gives this file a tr() under the ProjectRecord context, for the warnings sanitize writes.
    Q_DECLARE_TR_FUNCTIONS(ProjectRecord)
};

// One zero block shared by every empty BitmapRecord through QByteArray's implicit sharing, so the
// many unused slots do not each hold their own pixel buffer.
const QByteArray &zeroPixels()
{
    static const QByteArray zeros(BitmapRecord::kPixelBytes, '\0');
    return zeros;
}

/// Writes fields into a zero-filled block.
class Writer
{
public:
    // The block starts as all zeros, so any field or padding that is not written is saved as zero.
    explicit Writer(int size) : m_bytes(size, '\0') {}

    void byte(int off, quint8 v) { m_bytes[off] = char(v); }
    void boolean(int off, bool v) { byte(off, v ? 1 : 0); }
    // Written little-endian whatever the host order; for example −2 becomes 0xFFFFFFFE and is
    // stored as FE FF FF FF.
    void int32(int off, qint32 v)
    {
        const quint32 u = quint32(v);
        for (int i = 0; i < 4; ++i)
            m_bytes[off + i] = char((u >> (8 * i)) & 0xFF);
    }
    /// \a maxChars bytes of \a text at most; the rest of the field stays zero.
    void text(int off, const QByteArray &text, int maxChars)
    {
        // The text stops at maxChars or at its first NUL, whichever comes first. The rest of the
        // field keeps its zeros, so a field wider than maxChars always ends in a zero byte.
        int n = int(std::min<qsizetype>(text.size(), maxChars));
        const int zero = int(text.indexOf('\0'));
        if (zero >= 0)
            n = std::min(n, zero);
        std::memcpy(m_bytes.data() + off, text.constData(), size_t(n));
    }
    // 16 bytes of coordinates plus the Active byte give the 17-byte region record (6 × 17 = 102
    // and 3 × 17 = 51 above).
    void region(int off, const RegionRecord &r)
    {
        int32(off, r.Rect.Left);
        int32(off + 4, r.Rect.Top);
        int32(off + 8, r.Rect.Right);
        int32(off + 12, r.Rect.Bottom);
        boolean(off + 16, r.Active);
    }
    // Width and height come first, then the packed pixels at +8. Pixel data longer than
    // kPixelBytes is cut off, and shorter data leaves the remainder zero.
    void bitmap(int off, const BitmapRecord &b)
    {
        int32(off, b.Width);
        int32(off + 4, b.Height);
        const int n = int(std::min<qsizetype>(b.PackedPixels.size(), BitmapRecord::kPixelBytes));
        std::memcpy(m_bytes.data() + off + 8, b.PackedPixels.constData(), size_t(n));
    }

    // Moves the bytes out, so this Writer holds nothing afterwards.
    QByteArray take() { return std::move(m_bytes); }
    // Raw access for convertOldRecord, which fills the block by whole-range copies rather than
    // field by field.
    char *data() { return m_bytes.data(); }

private:
    QByteArray m_bytes;
};

/// Reads fields; bytes beyond the end of the data read as zero.
class Reader
{
public:
    // Keeps a reference, so the byte array must outlive the Reader. In each use here, the Reader
    // is local to a function that has the array as a parameter.
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    // Any offset past the end reads as 0, so a truncated file gives zero values for its missing
    // fields instead of failing.
    quint8 byte(int off) const { return off < m_bytes.size() ? quint8(m_bytes[off]) : 0; }
    bool boolean(int off) const { return byte(off) != 0; }
    qint32 int32(int off) const
    {
        quint32 u = 0;
        for (int i = 0; i < 4; ++i)
            u |= quint32(byte(off + i)) << (8 * i);
        return qint32(u);
    }
    // Reads up to maxChars bytes and stops early at the first zero byte, so a full field that has
    // no terminator still yields maxChars characters.
    QByteArray text(int off, int maxChars) const
    {
        QByteArray t;
        for (int i = 0; i < maxChars; ++i) {
            const quint8 b = byte(off + i);
            if (b == 0)
                break;
            t.append(char(b));
        }
        return t;
    }
    RegionRecord region(int off) const
    {
        RegionRecord r;
        r.Rect = TRect(int32(off), int32(off + 4), int32(off + 8), int32(off + 12));
        r.Active = boolean(off + 16);
        return r;
    }
    // Pixels are copied only when some stored byte is non-zero. An all-zero or missing pixel area
    // keeps the shared zero block, and writing through data() gives the record its own copy before
    // the memcpy.
    BitmapRecord bitmap(int off) const
    {
        BitmapRecord b;
        b.Width = int32(off);
        b.Height = int32(off + 4);
        const int start = off + 8;
        // Pixel data starting past the end leaves the width and height as read, which may be zero
        // from the padding rule, together with zero pixels.
        if (start >= m_bytes.size())
            return b;
        // A file that ends inside the pixel area copies only what is there, and the rest of the
        // detached copy stays zero.
        const int n = int(std::min<qsizetype>(m_bytes.size() - start, BitmapRecord::kPixelBytes));
        const char *src = m_bytes.constData() + start;
        if (std::any_of(src, src + n, [](char c) { return c != 0; })) {
            char *dst = b.PackedPixels.data(); // detaches from the shared zero block
            std::memcpy(dst, m_bytes.constData() + start, size_t(n));
        }
        return b;
    }

private:
    const QByteArray &m_bytes;
};

// For example, mainRegionOffset(1, 2) = kOffMainRegions + 102 + 34.
int mainRegionOffset(int model, int i) { return ProjectRecord::kOffMainRegions + model * kMainBlockSize + i * RegionRecord::kSize; }
int smallRegionOffset(int model, int i) { return ProjectRecord::kOffSmallRegions + model * kSmallBlockSize + i * RegionRecord::kSize; }
// Column-major: each column holds its 64 row cells one after another, so cell (c=1, r=3) lies at
// kOffFloorTexts + 1408 + 66.
int floorTextOffset(int c, int r) { return ProjectRecord::kOffFloorTexts + c * kFloorTextColumnSize + r * kTextField; }
int floorBitmapOffset(int l, int s) { return ProjectRecord::kOffFloorBitmaps + l * kFloorBitmapBlockSize + s * BitmapRecord::kSize; }
// Each special state starts with its 22-byte text, and its bitmap follows at +kTextField (see
// toBytes).
int specialOffset(int l, int n) { return ProjectRecord::kOffSpecialStates + l * kSpecialBlockSize + n * SpecialStateRecord::kSize; }
int arrowOffset(int l, int k) { return ProjectRecord::kOffArrows + l * kArrowBlockSize + k * BitmapRecord::kSize; }
int smallArrowOffset(int l, int k) { return ProjectRecord::kOffSmallArrows + l * kArrowBlockSize + k * BitmapRecord::kSize; }
int logoOffset(int l) { return ProjectRecord::kOffLogos + l * BitmapRecord::kSize; }
int monthOffset(int m) { return ProjectRecord::kOffMonthNames + m * kTextField; }

// The record holds one block of each kind per model: another model needs another format.
static_assert(ProjectRecord::kModels == DisplayModels::Count, "the record stores one block per display model");

int clampModel(int displayModel) { return int(DisplayModels::Clamped(displayModel)); }

/// Coordinates a stored region may have: a few display widths around the largest display.
constexpr int kMinCoordinate = -512;
constexpr int kMaxCoordinate = 1023;

/// A region read from a file is kept when its coordinates lie in the bounds above and it
/// fits the display in either orientation (an upright project keeps rectangles of its
/// turned layouts).
bool regionUsable(const TRect &r, QSize display)
{
    for (const int v : {r.Left, r.Top, r.Right, r.Bottom})
        if (v < kMinCoordinate || v > kMaxCoordinate)
            return false;
    const int w = r.Width();
    const int h = r.Height();
    return (w <= display.width() && h <= display.height()) || (w <= display.height() && h <= display.width());
}

} // namespace

// ---------------------------------------------------------------- BitmapRecord

BitmapRecord::BitmapRecord() : PackedPixels(zeroPixels()) {}

// The product is taken in 64 bits so that large sizes such as 65536 × 65536 cannot overflow before
// being compared with kMaxPixels.
bool BitmapRecord::HasValidSize() const
{
    return Width > 0 && Height > 0 && qint64(Width) * Height <= kMaxPixels;
}

// Goes back to the shared zero block instead of zeroing this record's own buffer.
void BitmapRecord::Clear()
{
    Width = 0;
    Height = 0;
    PackedPixels = zeroPixels();
}

// ---------------------------------------------------------------- FontHeader

QByteArray FontHeader::toBytes() const
{
    Writer w(kSize);
    w.int32(0, Count);
    for (int i = 0; i < kMaxFiles; ++i) {
        // kNameField − 1 keeps at least one zero byte at the end of each name field.
        w.text(4 + i * kNameField, FileNames[size_t(i)], kNameField - 1);
        w.int32(4 + kMaxFiles * kNameField + i * 4, FileSizes[size_t(i)]);
    }
    return w.take();
}

FontHeader FontHeader::fromBytes(const QByteArray &bytes)
{
    const Reader r(bytes);
    FontHeader h;
    h.Count = r.int32(0);
    for (int i = 0; i < kMaxFiles; ++i) {
        h.FileNames[size_t(i)] = r.text(4 + i * kNameField, kNameField - 1);
        h.FileSizes[size_t(i)] = r.int32(4 + kMaxFiles * kNameField + i * 4);
    }
    return h;
}

// ---------------------------------------------------------------- ProjectRecord

int ProjectRecord::layoutIndex(int displayModel)
{
    // Region blocks are stored in DisplayModel order, but bitmap, special-state, arrow and logo
    // blocks are stored in layout order; the accessors below pick the index that matches their
    // block.
    return DisplayModels::Info(DisplayModels::Clamped(displayModel)).LayoutIndex;
}

ProjectRecord::MainRegionBlock &ProjectRecord::mainRegions(int m) { return MainRegions[size_t(clampModel(m))]; }
const ProjectRecord::MainRegionBlock &ProjectRecord::mainRegions(int m) const { return MainRegions[size_t(clampModel(m))]; }
ProjectRecord::SmallRegionBlock &ProjectRecord::smallRegions(int m) { return SmallRegions[size_t(clampModel(m))]; }
const ProjectRecord::SmallRegionBlock &ProjectRecord::smallRegions(int m) const { return SmallRegions[size_t(clampModel(m))]; }
ProjectRecord::FloorBitmapBlock &ProjectRecord::floorBitmaps(int m) { return FloorBitmaps[size_t(layoutIndex(m))]; }
const ProjectRecord::FloorBitmapBlock &ProjectRecord::floorBitmaps(int m) const { return FloorBitmaps[size_t(layoutIndex(m))]; }
ProjectRecord::SpecialStateBlock &ProjectRecord::specialStates(int m) { return SpecialStates[size_t(layoutIndex(m))]; }
const ProjectRecord::SpecialStateBlock &ProjectRecord::specialStates(int m) const { return SpecialStates[size_t(layoutIndex(m))]; }
ProjectRecord::ArrowBlock &ProjectRecord::arrows(int m) { return Arrows[size_t(layoutIndex(m))]; }
const ProjectRecord::ArrowBlock &ProjectRecord::arrows(int m) const { return Arrows[size_t(layoutIndex(m))]; }
ProjectRecord::ArrowBlock &ProjectRecord::smallArrows(int m) { return SmallArrows[size_t(layoutIndex(m))]; }
const ProjectRecord::ArrowBlock &ProjectRecord::smallArrows(int m) const { return SmallArrows[size_t(layoutIndex(m))]; }
BitmapRecord &ProjectRecord::logo(int m) { return Logos[size_t(layoutIndex(m))]; }
const BitmapRecord &ProjectRecord::logo(int m) const { return Logos[size_t(layoutIndex(m))]; }

// Each field has a fixed offset, so the order of the writes does not matter. Bitmap loops run over
// the stored layout index l directly, because those arrays are already in layout order.
QByteArray ProjectRecord::toBytes() const
{
    Writer w(kSize);
    w.byte(kOffDisplayModel, DisplayModel);
    w.text(kOffFloorFontName, FloorFontName, kFontNameChars);
    w.boolean(kOffFloorFontBold, FloorFontBold);
    w.boolean(kOffFloorFontItalic, FloorFontItalic);
    w.int32(kOffFloorFontSize, FloorFontSize);
    w.int32(kOffFloorTextOffsetX, FloorTextOffsetX);
    w.int32(kOffFloorTextOffsetY, FloorTextOffsetY);
    w.text(kOffAutoSizeChars, AutoSizeChars, kAutoSizeChars);
    w.int32(kOffReserved1, Reserved1);
    w.int32(kOffReserved2, Reserved2);
    w.int32(kOffFloorCount, FloorCount);
    w.byte(kOffFloorTextDigits, FloorTextDigits);
    w.byte(kOffFormatMark, FormatMark);
    w.boolean(kOffShowWhileMoving, ShowWhileMoving);
    w.boolean(kOffVerticalMounting, VerticalMounting);
    w.int32(kOffCharsetChoice, CharsetChoice);
    for (int m = 0; m < kModels; ++m) {
        for (int i = 0; i < kMainRegionCount; ++i)
            w.region(mainRegionOffset(m, i), MainRegions[size_t(m)][size_t(i)]);
        for (int i = 0; i < kSmallRegionCount; ++i)
            w.region(smallRegionOffset(m, i), SmallRegions[size_t(m)][size_t(i)]);
    }
    w.boolean(kOffShowDateTime, ShowDateTime);
    w.boolean(kOffShowArrows, ShowArrows);
    w.boolean(kOffShowLogo, ShowLogo);
    w.boolean(kOffShowFloorBitmaps, ShowFloorBitmaps);
    w.boolean(kOffShowTextLines, ShowTextLines);
    w.int32(kOffFirstTextLine, FirstTextLine);
    w.int32(kOffLastTextLine, LastTextLine);
    w.boolean(kOffSpecialBitmapsOnly, SpecialBitmapsOnly);
    for (int c = 0; c < kFloorColumns; ++c)
        for (int r = 0; r < kFloorRows; ++r)
            w.text(floorTextOffset(c, r), FloorTexts[size_t(c)][size_t(r)], kShortTextChars);
    for (int l = 0; l < kModels; ++l) {
        for (int s = 0; s < kFloorRows; ++s)
            w.bitmap(floorBitmapOffset(l, s), FloorBitmaps[size_t(l)][size_t(s)]);
        for (int n = 0; n < kSpecialStates; ++n) {
            const SpecialStateRecord &st = SpecialStates[size_t(l)][size_t(n)];
            w.text(specialOffset(l, n), st.Text, kShortTextChars);
            w.bitmap(specialOffset(l, n) + kTextField, st.Bitmap);
        }
        for (int k = 0; k < 2; ++k) {
            w.bitmap(arrowOffset(l, k), Arrows[size_t(l)][size_t(k)]);
            w.bitmap(smallArrowOffset(l, k), SmallArrows[size_t(l)][size_t(k)]);
        }
        w.bitmap(logoOffset(l), Logos[size_t(l)]);
    }
    w.boolean(kOffAutoSize, AutoSize);
    // The alignment is stored as three separate flags, not as a single mode number.
    w.boolean(kOffAlignTopLeft, AlignTopLeft);
    w.boolean(kOffAlignCentre, AlignCentre);
    w.boolean(kOffAlignBottomRight, AlignBottomRight);
    w.boolean(kOffInfraredReceiver, InfraredReceiver);
    for (int m = 0; m < kMonths; ++m)
        w.text(monthOffset(m), MonthNames[size_t(m)], kShortTextChars);
    return w.take();
}

// Mirrors toBytes field for field with no range checks: out-of-range values come through as
// stored, and sanitize must be run before they index anything.
ProjectRecord ProjectRecord::fromBytes(const QByteArray &bytes)
{
    const Reader r(bytes);
    ProjectRecord p;
    p.DisplayModel = r.byte(kOffDisplayModel);
    p.FloorFontName = r.text(kOffFloorFontName, kFontNameChars);
    p.FloorFontBold = r.boolean(kOffFloorFontBold);
    p.FloorFontItalic = r.boolean(kOffFloorFontItalic);
    p.FloorFontSize = r.int32(kOffFloorFontSize);
    p.FloorTextOffsetX = r.int32(kOffFloorTextOffsetX);
    p.FloorTextOffsetY = r.int32(kOffFloorTextOffsetY);
    p.AutoSizeChars = r.text(kOffAutoSizeChars, kAutoSizeChars);
    p.Reserved1 = r.int32(kOffReserved1);
    p.Reserved2 = r.int32(kOffReserved2);
    p.FloorCount = r.int32(kOffFloorCount);
    p.FloorTextDigits = r.byte(kOffFloorTextDigits);
    p.FormatMark = r.byte(kOffFormatMark);
    p.ShowWhileMoving = r.boolean(kOffShowWhileMoving);
    p.VerticalMounting = r.boolean(kOffVerticalMounting);
    p.CharsetChoice = r.int32(kOffCharsetChoice);
    for (int m = 0; m < kModels; ++m) {
        for (int i = 0; i < kMainRegionCount; ++i)
            p.MainRegions[size_t(m)][size_t(i)] = r.region(mainRegionOffset(m, i));
        for (int i = 0; i < kSmallRegionCount; ++i)
            p.SmallRegions[size_t(m)][size_t(i)] = r.region(smallRegionOffset(m, i));
    }
    p.ShowDateTime = r.boolean(kOffShowDateTime);
    p.ShowArrows = r.boolean(kOffShowArrows);
    p.ShowLogo = r.boolean(kOffShowLogo);
    p.ShowFloorBitmaps = r.boolean(kOffShowFloorBitmaps);
    p.ShowTextLines = r.boolean(kOffShowTextLines);
    p.FirstTextLine = r.int32(kOffFirstTextLine);
    p.LastTextLine = r.int32(kOffLastTextLine);
    p.SpecialBitmapsOnly = r.boolean(kOffSpecialBitmapsOnly);
    for (int c = 0; c < kFloorColumns; ++c)
        for (int row = 0; row < kFloorRows; ++row)
            p.FloorTexts[size_t(c)][size_t(row)] = r.text(floorTextOffset(c, row), kShortTextChars);
    for (int l = 0; l < kModels; ++l) {
        for (int s = 0; s < kFloorRows; ++s)
            p.FloorBitmaps[size_t(l)][size_t(s)] = r.bitmap(floorBitmapOffset(l, s));
        for (int n = 0; n < kSpecialStates; ++n) {
            SpecialStateRecord &st = p.SpecialStates[size_t(l)][size_t(n)];
            st.Text = r.text(specialOffset(l, n), kShortTextChars);
            st.Bitmap = r.bitmap(specialOffset(l, n) + kTextField);
        }
        for (int k = 0; k < 2; ++k) {
            p.Arrows[size_t(l)][size_t(k)] = r.bitmap(arrowOffset(l, k));
            p.SmallArrows[size_t(l)][size_t(k)] = r.bitmap(smallArrowOffset(l, k));
        }
        p.Logos[size_t(l)] = r.bitmap(logoOffset(l));
    }
    p.AutoSize = r.boolean(kOffAutoSize);
    p.AlignTopLeft = r.boolean(kOffAlignTopLeft);
    p.AlignCentre = r.boolean(kOffAlignCentre);
    p.AlignBottomRight = r.boolean(kOffAlignBottomRight);
    p.InfraredReceiver = r.boolean(kOffInfraredReceiver);
    for (int m = 0; m < kMonths; ++m)
        p.MonthNames[size_t(m)] = r.text(monthOffset(m), kShortTextChars);
    return p;
}

// Clamps the values that index tables, replaces unusable regions with template rectangles and
// clears bitmaps of impossible size. Each fix appends one translated warning.
void ProjectRecord::sanitize(QStringList &warnings)
{
    // The lambda is generic because the fields are of different integer types; the clamped value
    // is cast back to the field's own type. Example: a stored FloorCount of 100 becomes 64, with a
    // warning.
    const auto clampInt = [&warnings](auto &value, int lo, int hi, const QString &what) {
        const int v = int(value);
        if (v < lo || v > hi) {
            const int fixed = std::clamp(v, lo, hi);
            warnings.append(Texts::tr("%1 %2 liegt außerhalb von %3..%4, %5 wird verwendet")
                                .arg(what).arg(v).arg(lo).arg(hi).arg(fixed));
            value = std::remove_reference_t<decltype(value)>(fixed);
        }
    };
    // Values that index the layouts and the floor table; FloorTextDigits and
    // CharsetChoice stay as read (any other value means no button, no character set).
    clampInt(DisplayModel, 0, DisplayModels::Count - 1, Texts::tr("Anzeigemodell"));
    clampInt(FloorCount, 2, kFloorRows, Texts::tr("Etagenanzahl"));
    clampInt(FirstTextLine, 0, kFloorColumns - 1, Texts::tr("Erste Etagentext-Zeile"));
    clampInt(LastTextLine, 0, kFloorColumns - 1, Texts::tr("Letzte Etagentext-Zeile"));
    // The ranges of the editor's size and offset fields.
    clampInt(FloorFontSize, -300, 300, Texts::tr("Schriftgröße"));
    clampInt(FloorTextOffsetX, -200, 200, Texts::tr("Horizontaler Textversatz"));
    clampInt(FloorTextOffsetY, -300, 300, Texts::tr("Vertikaler Textversatz"));

    // The small-font regions reuse the first kSmallRegionCount names, the same as the first three
    // entries here.
    static const char *const mainNames[kMainRegionCount] = {"TXT1", "TXT2", "PFEIL", "STABMP", "ETABMP", "UHR"};
    const bool upright = VerticalMounting;
    // Indexes DisplayModels::All() by model, matching MainRegions' model-order indexing. The
    // replacement rectangle is the template for this record's mounting, upright or not.
    const auto checkRegion = [&warnings, upright](RegionRecord &region, int model, bool small, const char *name) {
        const DisplayModelInfo &info = DisplayModels::All()[size_t(model)];
        if (regionUsable(region.Rect, info.Size))
            return;
        const TRect &r = region.Rect;
        const TRect fixed = DisplayLayouts::TemplateRect(info.Model, QLatin1String(name), small, upright);
        warnings.append(Texts::tr("Bereich %1 (%2%3) mit (%4, %5, %6, %7) passt nicht in die Anzeige, "
                           "das Rechteck der Vorlage (%8, %9, %10, %11) wird verwendet")
                            .arg(QLatin1String(name), small ? Texts::tr("kleiner Font, ") : QString(),
                                 info.Name())
                            .arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom)
                            .arg(fixed.Left).arg(fixed.Top).arg(fixed.Right).arg(fixed.Bottom));
        region.Rect = fixed;
    };
    for (int m = 0; m < kModels; ++m) {
        for (int i = 0; i < kMainRegionCount; ++i)
            checkRegion(MainRegions[size_t(m)][size_t(i)], m, false, mainNames[i]);
        for (int i = 0; i < kSmallRegionCount; ++i)
            checkRegion(SmallRegions[size_t(m)][size_t(i)], m, true, mainNames[i]);
    }

    const auto checkBitmap = [&warnings](BitmapRecord &b, const QString &where) {
        // A zero width or height marks an empty slot, which is kept. Only a slot that claims
        // pixels with an impossible size is cleared.
        if (b.Width == 0 || b.Height == 0 || b.HasValidSize())
            return;
        warnings.append(Texts::tr("%1: Bitmap mit ungültiger Größe %2 x %3 wird nicht geladen")
                            .arg(where).arg(b.Width).arg(b.Height));
        b.Clear();
    };
    for (int l = 0; l < kModels; ++l) {
        // Uses the layout-order name, because the bitmap arrays below are indexed by layout.
        const QString model = DisplayModels::InLayoutOrder(l).Name();
        for (int s = 0; s < kFloorRows; ++s)
            checkBitmap(FloorBitmaps[size_t(l)][size_t(s)], Texts::tr("Etagenbitmap %1 (%2)").arg(s + 1).arg(model));
        for (int n = 0; n < kSpecialStates; ++n)
            checkBitmap(SpecialStates[size_t(l)][size_t(n)].Bitmap,
                        Texts::tr("Sonderzeichen-Bitmap %1 (%2)").arg(n + 1).arg(model));
        for (int k = 0; k < 2; ++k) {
            checkBitmap(Arrows[size_t(l)][size_t(k)], Texts::tr("Pfeil %1 (%2)").arg(k).arg(model));
            checkBitmap(SmallArrows[size_t(l)][size_t(k)], Texts::tr("Kleiner Pfeil %1 (%2)").arg(k).arg(model));
        }
        checkBitmap(Logos[size_t(l)], Texts::tr("Logo (%1)").arg(model));
    }
}

// The head of the record is identical in both formats, up to the special states. Each model's 9
// old states go to the start of its new 10-state block, leaving the 10th zero, and the tail is
// copied 12378 bytes later.
QByteArray ProjectRecord::convertOldRecord(const QByteArray &oldBytes)
{
    // Input longer than an old record is cut off, and shorter input is padded with zeros, so the
    // copies below never read past the buffer.
    QByteArray old = oldBytes.left(kOldSize);
    if (old.size() < kOldSize)
        old.append(QByteArray(kOldSize - old.size(), '\0'));

    Writer w(kSize);
    char *out = w.data();
    std::memcpy(out, old.constData(), size_t(kOffSpecialStates));
    // Marks the converted record and sets horizontal mounting, whatever the old data held at these
    // offsets.
    out[kOffFormatMark] = 1;
    out[kOffVerticalMounting] = 0;
    for (int l = 0; l < kModels; ++l)
        std::memcpy(out + kOffSpecialStates + l * kSpecialBlockSize,
                    old.constData() + kOffSpecialStates + l * kOldSpecialBlockSize,
                    size_t(kOldSpecialBlockSize));
    // Where the arrows begin in the old record; everything from there to the old end moves to
    // kOffArrows.
    const int oldTail = kOffArrows - kOldShift;
    std::memcpy(out + kOffArrows, old.constData() + oldTail, size_t(kOldSize - oldTail));
    return w.take();
}

// Compares field by field, so padding bytes play no part. A field added to ProjectRecord has to be
// added here as well, or records that differ only in that field compare equal.
bool operator==(const ProjectRecord &a, const ProjectRecord &b)
{
    return a.DisplayModel == b.DisplayModel && a.FloorFontName == b.FloorFontName
        && a.FloorFontBold == b.FloorFontBold && a.FloorFontItalic == b.FloorFontItalic
        && a.FloorFontSize == b.FloorFontSize && a.FloorTextOffsetX == b.FloorTextOffsetX
        && a.FloorTextOffsetY == b.FloorTextOffsetY && a.AutoSizeChars == b.AutoSizeChars
        && a.Reserved1 == b.Reserved1 && a.Reserved2 == b.Reserved2 && a.FloorCount == b.FloorCount
        && a.FloorTextDigits == b.FloorTextDigits && a.FormatMark == b.FormatMark
        && a.ShowWhileMoving == b.ShowWhileMoving && a.VerticalMounting == b.VerticalMounting
        && a.CharsetChoice == b.CharsetChoice && a.MainRegions == b.MainRegions
        && a.SmallRegions == b.SmallRegions && a.ShowDateTime == b.ShowDateTime
        && a.ShowArrows == b.ShowArrows && a.ShowLogo == b.ShowLogo
        && a.ShowFloorBitmaps == b.ShowFloorBitmaps && a.ShowTextLines == b.ShowTextLines
        && a.FirstTextLine == b.FirstTextLine && a.LastTextLine == b.LastTextLine
        && a.SpecialBitmapsOnly == b.SpecialBitmapsOnly && a.FloorTexts == b.FloorTexts
        && a.FloorBitmaps == b.FloorBitmaps && a.SpecialStates == b.SpecialStates
        && a.Arrows == b.Arrows && a.SmallArrows == b.SmallArrows && a.Logos == b.Logos
        && a.AutoSize == b.AutoSize && a.AlignTopLeft == b.AlignTopLeft
        && a.AlignCentre == b.AlignCentre && a.AlignBottomRight == b.AlignBottomRight
        && a.InfraredReceiver == b.InfraredReceiver && a.MonthNames == b.MonthNames;
}
