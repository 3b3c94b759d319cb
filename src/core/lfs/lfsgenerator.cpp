// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/lfsgenerator.h"

#include "lfs/crc16.h"
#include "lfs/flashtemplates.h"
#include "lfs/floortable.h"
#include "lfs/lfsglyphsource.h"
#include "lfs/lfsheaders.h"
#include "lfs/packdatetime.h"
#include "lfs/rasterencoding.h"
#include "lfs/specialslot.h"
#include "lfs/statetable.h"
#include "lfs/texttable.h"
#include "project/bitmappacking.h"
#include "util/atomicfile.h"
#include "util/win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(TBinaerForm)
};

// Region indexes in the stored blocks.
enum MainRegion { Txt1 = 0, Txt2 = 1, Pfeil = 2, StaBmp = 3, EtaBmp = 4 };
// Indexes into the small-font region block, as MainRegion indexes the main block.
enum SmallRegion { SmallTxt1 = 0, SmallTxt2 = 1, SmallPfeil = 2 };

constexpr int kParamsSize = LfsParams::Size;
// Glyph i of a character set is character code kFirstCode + i.
constexpr int kFirstCode = 32;
// Rendered in place of kDollar; see glyphLoop.
constexpr uchar kHalfSign = 0xBD;
constexpr int kDollar = 36;

// Edges are inclusive: rects with a.Right 10 and b.Left 10 share a column and overlap.
bool overlaps(const TRect &a, const TRect &b)
{
    return qMax(a.Left, b.Left) <= qMin(a.Right, b.Right) && qMax(a.Top, b.Top) <= qMin(a.Bottom, b.Bottom);
}

// Any non-zero size counts as stored. hasPositiveSize needs both sides above zero, so a negative
// width passes here but fails there.
bool hasSize(const BitmapRecord &r)
{
    return r.Width != 0 && r.Height != 0;
}

bool hasPositiveSize(const BitmapRecord &r)
{
    return r.Width > 0 && r.Height > 0;
}

/// The table entry of a stored model; a value outside the table as the nearest model
/// (the data section refuses it, see BuildData).
const DisplayModelInfo &modelOf(const ProjectRecord &p)
{
    // Clamped keeps the lookup inside the model table; BuildData checks the stored value on its
    // own first.
    return DisplayModels::Info(DisplayModels::Clamped(p.DisplayModel));
}

/// Writes slots one after another into the data section and reports how far it got.
class SlotWriter
{
public:
    using Written = std::function<void(qsizetype pos)>;

    // data is borrowed and must outlive the writer; written is called after every slot with the
    // position reached.
    SlotWriter(QByteArray &data, Written written) : m_data(data), m_written(std::move(written)) {}

    /// Encodes \a raster into the next slot of \a slotSize bytes; returns the
    /// length of the encoding.
    int Put(const QImage &raster, int slotSize)
    {
        // room is what remains of the buffer up to slotSize, never negative. The position moves by
        // the whole slot even when the encoding is shorter, so each next slot starts at its fixed
        // place. Callers compare the returned length with slotSize.
        const qsizetype room = qMax<qsizetype>(0, qMin<qsizetype>(slotSize, m_data.size() - m_pos));
        const int length = EncodeRaster(raster, m_data.data() + m_pos, room);
        m_pos += qMax(slotSize, 0);
        written();
        return length;
    }

    void PutBytes(const QByteArray &bytes)
    {
        // Copies only what fits, but the position still moves by the full length, so Pos shows how
        // far the data would reach.
        const qsizetype n = qMax<qsizetype>(0, qMin(bytes.size(), m_data.size() - m_pos));
        std::memcpy(m_data.data() + m_pos, bytes.constData(), size_t(n));
        m_pos += bytes.size();
        written();
    }

    qsizetype Pos() const { return m_pos; }

private:
    void written()
    {
        // Progress never goes beyond the buffer size.
        if (m_written)
            m_written(qMin(m_pos, m_data.size()));
    }

    QByteArray &m_data;
    Written m_written;
    qsizetype m_pos = 0;
};

QImage unpack(const BitmapRecord &r)
{
    return UnpackBitmap(r.Width, r.Height, r.PackedPixels);
}

} // namespace

LfsGenerator::LfsGenerator()
    : m_clock([] { return QDateTime::currentDateTime(); })
{
}

QDateTime LfsGenerator::now() const
{
    // An empty clock falls back to the current time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString LfsGenerator::templatePath(const char *name) const
{
    // ProgramFolder is searched last, so when no folder holds the file the path reported is the
    // one in ProgramFolder.
    return FlashTemplates::Find(TemplateFolders + QStringList{ProgramFolder}, QString::fromLatin1(name));
}

void LfsGenerator::warnStandIns(const QStringList &paths, const QList<QByteArray> &parts)
{
    // Paths and parts pair by index. Each template whose bytes begin with StandInMarker gets a
    // warning naming its path.
    for (qsizetype i = 0; i < paths.size() && i < parts.size(); ++i) {
        if (FlashTemplates::IsStandIn(parts.at(i)))
            Report.Warning(
                Texts::tr("Vorlage %1 ist ein Platzhalter, die Flash-Datei ist nur für den Simulator geeignet.")
                    .arg(paths.at(i)));
    }
}

int LfsGenerator::GlyphCount(int charsetChoice)
{
    // The three choices give codes 32..57, 32..90 and 32..122 (26, 59 and 91 glyphs from
    // kFirstCode). Any other choice gives no glyphs.
    switch (charsetChoice) {
    case 0:
        return 26;
    case 1:
        return 59;
    case 2:
        return 91;
    default:
        return 0;
    }
}

bool LfsGenerator::IsStaticLogo() const
{
    // A logo is static only when it is shown, the model is known, and it is exactly as large as
    // the display.
    const std::optional<DisplayModel> model = DisplayModels::FromStored(ProjectCopy.DisplayModel);
    if (!ProjectCopy.ShowLogo || !model)
        return false;
    const BitmapRecord &logo = ProjectCopy.logo(*model);
    return QSize(logo.Width, logo.Height) == DisplayModels::Info(*model).Size;
}

bool LfsGenerator::ValidateFlashSizes(QString *error) const
{
    QString e;
    // FlashSize must be 1..MaxFlashSize. FlashSizeData must hold at least the parameter block and
    // fit into FlashSize. error receives an empty text when both hold.
    if (FlashSize <= 0 || FlashSize > MaxFlashSize)
        e = Texts::tr("Einstellung FLASHSIZE=%1 ist ungültig, erlaubt sind 1 bis %2 Bytes.").arg(FlashSize).arg(MaxFlashSize);
    else if (FlashSizeData < kParamsSize || FlashSizeData > FlashSize)
        e = Texts::tr("Einstellung FLASHSIZE_DATA=%1 ist ungültig, erlaubt sind %2 bis %3 Bytes (FLASHSIZE).")
                .arg(FlashSizeData)
                .arg(kParamsSize)
                .arg(FlashSize);
    if (error)
        *error = e;
    return e.isEmpty();
}

LfsGenerator::Outcome LfsGenerator::Run()
{
    // Each run starts with an empty report and outcome, so nothing carries over from a previous
    // run.
    Report.Clear();
    m_outcome = Outcome();
    Report.Add(Texts::tr("Erstelle ") + OutputFileName);
    for (const QString &w : StartWarnings)
        Report.Warning(w);
    // A full-size logo takes the static path only when the model has static templates; otherwise
    // the normal file is built with a warning.
    if (IsStaticLogo() && !modelOf(ProjectCopy).Templates.HasStatic()) {
        // No template pair exists for this model: build the normal file.
        Report.Warning(Texts::tr("Für die %1 gibt es keine statische Variante, es wird die normale LFS-Datei erzeugt.")
                           .arg(modelOf(ProjectCopy).ProductName()));
        CreateBinFile();
    } else if (IsStaticLogo()) {
        m_outcome.Static = true;
        CreateBinFileStatic();
    } else {
        CreateBinFile();
    }
    return m_outcome;
}

void LfsGenerator::finishRun()
{
    // Reached on every exit of both builders. The note is added only when a failed run left an
    // older output file in place.
    if (!Success && !OutputFileName.isEmpty() && QFileInfo::exists(OutputFileName))
        Report.Add(Texts::tr("Die vorhandene Datei %1 wurde nicht ersetzt.").arg(OutputFileName));
    Report.Finish(Success);
    m_outcome.Success = Success;
    // The warning box is asked for only after success with more than three report entries.
    m_outcome.WarningBox = Success && Report.Count() > 3;
}

bool LfsGenerator::writeFile(const QByteArray &image)
{
    // The CRC covers the image only. The file header carries the image length, the time and that
    // CRC, and is put in front.
    const quint16 crc = Crc16::Arc(image);
    const LfsFileHeader header = LfsFileHeader::ForImage(quint32(image.size()), PackDateTime(now()), crc);
    QString error;
    if (!AtomicFile::WriteFile(OutputFileName, header.ToBytes() + image, &error)) {
        // The old file stays; the message names the file and the system's reason.
        Report.Error(error);
        m_outcome.MessageBox = QStringLiteral("Error: ") + error;
        return false;
    }
    return true;
}

bool LfsGenerator::CreateBinFile()
{
    // Every return path below calls finishRun first, so the report is always closed and the
    // outcome filled.
    Success = true;
    m_outcome.BinfileSize = -1;

    QString error;
    if (!ValidateFlashSizes(&error)) {
        Report.Error(error);
        Success = false;
        finishRun();
        return Success;
    }

    const ModelTemplates &templates = modelOf(ProjectCopy).Templates;
    const QString flash1 = templatePath(templates.Program);
    if (!QFileInfo::exists(flash1)) {
        const QString text = Texts::tr("Datei ") + flash1 + Texts::tr(" existiert nicht !");
        m_outcome.MessageBox = text;
        Report.Error(text);
        Success = false;
        finishRun();
        return Success;
    }
    const QString flash2 = templatePath(modelOf(ProjectCopy).DataTemplate(ProjectCopy.VerticalMounting));
    if (!QFileInfo::exists(flash2)) {
        const QString text = Texts::tr("Datei ") + flash2 + Texts::tr(" existiert nicht");
        m_outcome.MessageBox = text;
        Report.Error(text);
        Success = false;
        finishRun();
        return Success;
    }

    // The flash holds FlashSizeData bytes of parameters and data, then templateRoom bytes of
    // templates. FlashSize 1000 with FlashSizeData 600 leaves 400 bytes, and each template is read
    // only up to that.
    const qint64 templateRoom = qint64(FlashSize) - FlashSizeData;
    FlashTemplates::Part t1, t2;
    if (!FlashTemplates::Read(flash1, templateRoom, t1, &error)
        || !FlashTemplates::Read(flash2, templateRoom, t2, &error)) {
        Report.Error(error);
        Success = false;
        finishRun();
        return Success;
    }

    LfsImageHeader imageHeader;
    imageHeader.FlashSize = quint32(FlashSize);
    imageHeader.DateTime = PackDateTime(now());

    QByteArray data;
    // A failed build empties the data, so the size checks below run with n = 0. Success stays
    // false and no file is written.
    if (!BuildData(data)) {
        Success = false;
        data.clear();
    }
    const qint64 n = data.size();
    m_outcome.BinfileSize = n + kParamsSize;

    // The room left between data and templates. If parameters and data take 650 of 600 bytes,
    // spare is -50 and the report names 50 bytes over.
    const qint64 spare = qint64(FlashSizeData) - kParamsSize - n;
    if (spare < 0) {
        const QString over = Texts::tr("Flash-Speicher um %1 Bytes überschritten!").arg(-spare);
        m_outcome.MessageBox = Texts::tr("Datei konnte nicht erstellt werden.") + QStringLiteral("\r\n\r\n") + over;
        m_outcome.Overflow = true;
        Report.Error(Texts::tr("Datei konnte nicht erstellt werden."));
        Report.Add(QString());
        Report.Add(over);
        Success = false;
    }

    // Image layout: image header, parameters, data, zero padding up to FlashSizeData, then both
    // templates cut or padded to templateRoom. The sum is the header size plus FlashSize, as the
    // assertion checks.
    if (Success) {
        // Compares the full template file lengths with templateRoom, so templates that Read cut
        // short are reported as well.
        const QString lengthWarning = FlashTemplates::LengthWarning(
            {QString::fromLatin1(templates.Program), QFileInfo(flash2).fileName()},
            t1.FileLength + t2.FileLength, templateRoom);
        if (!lengthWarning.isEmpty())
            Report.Warning(lengthWarning);
        warnStandIns({flash1, flash2}, {t1.Bytes, t2.Bytes});

        QByteArray image;
        image.reserve(qsizetype(FlashSize) + LfsImageHeader::Size);
        image.append(imageHeader.ToBytes());
        image.append(Params.ToBytes());
        image.append(data);
        image.append(QByteArray(qsizetype(spare), '\0'));
        image.append(FlashTemplates::Fit({t1.Bytes, t2.Bytes}, templateRoom));
        Q_ASSERT(image.size() == qsizetype(FlashSize) + LfsImageHeader::Size);
        Success = writeFile(image);
    }

    finishRun();
    return Success;
}

bool LfsGenerator::BuildData(QByteArray &data)
{
    data.clear();
    // Params is reset on each call, so fields set only under a condition never keep a value from
    // an earlier build.
    Params = LfsParams();
    Params.Word0 = 125;

    const ProjectRecord &p = ProjectCopy;
    const int model = p.DisplayModel;
    // An unknown model is refused here, even though modelOf would clamp it.
    if (!DisplayModels::FromStored(model)) {
        Report.Error(Texts::tr("Unbekanntes Anzeigemodell %1").arg(model));
        return false;
    }
    const DisplayModelInfo &info = modelOf(p);

    // Working copies of the model's data; turned for a display mounted upright.
    ProjectRecord::MainRegionBlock main = p.mainRegions(model);
    // Copies, so turning them for upright mounting leaves the project untouched. The small-font
    // regions and small arrows are never turned.
    const ProjectRecord::SmallRegionBlock small = p.smallRegions(model);
    ProjectRecord::SpecialStateBlock states = p.specialStates(model);
    ProjectRecord::FloorBitmapBlock floors = p.floorBitmaps(model);
    ProjectRecord::ArrowBlock arrows = p.arrows(model);
    const ProjectRecord::ArrowBlock smallArrows = p.smallArrows(model);
    BitmapRecord logo = p.logo(model);

    const bool vertical = p.VerticalMounting;
    // The model code depends on the mounting.
    Params.ModelCode = info.LfsCodeFor(vertical);
    // The editor stores 0 when no digit button is pressed: another value gets the
    // rules of two characters.
    const int digits = p.FloorTextDigits <= 2 ? p.FloorTextDigits : 0;
    // Turned with the display height: main regions, state, floor and large arrow bitmaps, and the
    // logo.
    if (vertical) {
        const int h = info.Size.height();
        for (RegionRecord &r : main)
            r.Rect = TurnRect(r.Rect, h);
        for (SpecialStateRecord &s : states)
            TurnBitmapRecord(s);
        for (BitmapRecord &b : floors)
            TurnBitmapRecord(b);
        for (BitmapRecord &b : arrows)
            TurnBitmapRecord(b);
        TurnBitmapRecord(logo);
    }

    const TRect txt1 = main[Txt1].Rect;
    const TRect txt2 = main[Txt2].Rect;
    const TRect pfeil = main[Pfeil].Rect;
    const TRect staBmp = main[StaBmp].Rect;
    const TRect etaBmp = main[EtaBmp].Rect;
    const TRect smallTxt1 = small[SmallTxt1].Rect;
    const TRect smallTxt2 = small[SmallTxt2].Rect;
    const TRect smallPfeil = small[SmallPfeil].Rect;

    // Overlap checks.
    const auto hitsFloorText = [&](const TRect &x) {
        // With digits 0 both text cells count, with 1 only txt1, with 2 neither. Overlaps only
        // produce warnings.
        return (overlaps(x, txt2) && digits == 0) || (overlaps(x, txt1) && (digits == 0 || digits == 1));
    };
    if (p.ShowLogo && p.ShowArrows && overlaps(pfeil, staBmp))
        Report.Warning(Texts::tr("Pfeil und Logobitmap Überschneidung"));
    if (p.ShowFloorBitmaps && p.ShowArrows && overlaps(pfeil, etaBmp))
        Report.Warning(Texts::tr("Pfeil und Etagenbitmap Überschneidung"));
    if (p.ShowFloorBitmaps && p.ShowLogo && overlaps(staBmp, etaBmp))
        Report.Warning(Texts::tr("Etagen- und Logobitmap Überschneidung"));
    if (p.ShowArrows && hitsFloorText(pfeil))
        Report.Warning(Texts::tr("Pfeil und Etagentext Überschneidung"));
    if (p.ShowLogo && hitsFloorText(staBmp))
        Report.Warning(Texts::tr("Logobitmap und Etagentext Überschneidung"));
    if (p.ShowFloorBitmaps && hitsFloorText(etaBmp))
        Report.Warning(Texts::tr("Etagenbitmap und Etagentext Überschneidung"));

    // Slot sizes must fit their 16-bit fields; anything larger is a damaged record.
    const struct
    {
        const char *name;
        TRect rect;
        bool used;
    } sized[] = {
        {"TXT1", txt1, true},
        {"TXT1", smallTxt1, true},
        {"PFEIL", pfeil, p.ShowArrows},
        {"PFEIL", smallPfeil, p.ShowArrows},
        {"STABMP", staBmp, p.ShowLogo},
        {"ETABMP", etaBmp, p.ShowFloorBitmaps},
    };
    // Only used rects are checked, and TXT1 for both fonts always. Past this loop every region
    // size set below fits its 16-bit field.
    for (const auto &s : sized) {
        if (s.used && RegionBytes(s.rect) > 0xFFFF) {
            Report.Error(Texts::tr("Rechteck %1 ist zu gross (%2 x %3)")
                             .arg(QLatin1String(s.name))
                             .arg(s.rect.Width())
                             .arg(s.rect.Height()));
            return false;
        }
    }

    // Glyph cells (upright).
    const QSize largeCell = vertical ? QSize(txt1.Height(), txt1.Width()) : QSize(txt1.Width(), txt1.Height());
    // The large cell was turned with the regions for upright mounting, so its sides are swapped
    // back to render glyphs upright. They are rotated again when written.
    const QSize smallCell(smallTxt1.Width(), smallTxt1.Height());
    // Without a glyph source no glyph slot can be filled, so the data section is refused.
    if (!m_glyphs) {
        Report.Error(Texts::tr("Die Zeichen des Etagenfonts können nicht gezeichnet werden (keine Schriftausgabe)."));
        return false;
    }
    QString glyphError;
    // The guard below does not exist yet, so a failed Prepare calls Finish itself.
    if (!m_glyphs->Prepare(p, largeCell, smallCell, &glyphError)) {
        Report.Error(glyphError);
        m_glyphs->Finish();
        return false;
    }
    // Calls Finish on every return after a successful Prepare, the error returns below included.
    struct GlyphsDone
    {
        LfsGlyphSource *source;
        ~GlyphsDone() { source->Finish(); }
    } glyphsDone{m_glyphs};

    // Fields that depend only on the project.
    Params.Word6 = 421;
    Params.SetByte(15, 1);
    Params.SetByte(17, 32);
    Params.SetByte(33, 80);
    Params.SetByte(34, 80);
    Params.SetByte(35, p.InfraredReceiver ? 1 : 0);
    Params.LargeGlyphBytes = quint16(RegionBytes(txt1));
    Params.SmallGlyphBytes = quint16(RegionBytes(smallTxt1));
    if (p.ShowArrows) {
        Params.LargeArrowBytes = quint16(RegionBytes(pfeil));
        Params.SmallArrowBytes = quint16(RegionBytes(smallPfeil));
        Params.LargeArrowCount = 2;
        Params.SmallArrowCount = 2;
        Params.SetByte(72, 1);
        Params.SetByte(73, 1);
    }
    // Counts every stored floor bitmap for the size sum. The count in the parameters is later
    // replaced by the rows actually written.
    int storedFloorBitmaps = 0;
    for (const BitmapRecord &b : floors)
        if (hasSize(b))
            ++storedFloorBitmaps;
    if (p.ShowFloorBitmaps) {
        Params.SetByte(63, 1);
        Params.SetByte(70, 1);
        Params.SetByte(87, p.ShowWhileMoving ? 1 : 0);
        Params.FloorBitmapBytes = quint16(RegionBytes(etaBmp));
        Params.FloorBitmapCount = quint8(storedFloorBitmaps);
    }
    if (p.ShowLogo) {
        Params.SetByte(69, 1);
        Params.LogoBytes = quint16(RegionBytes(staBmp));
        Params.LogoCount = 1;
    }
    std::array<QSize, ProjectRecord::kSpecialStates> stateSizes{};
    for (int i = 0; i < ProjectRecord::kSpecialStates; ++i)
        stateSizes[size_t(i)] = QSize(states[size_t(i)].Bitmap.Width, states[size_t(i)].Bitmap.Height);
    // Picks one slot shape for all ten state bitmaps from their sizes. Bytes 0 means no state
    // bitmaps are written, and the reader then counts no bytes for them despite SpecialBitmapCount
    // 10.
    const SpecialSlot specialSlot = SpecialSlot::Choose(stateSizes, p.SpecialBitmapsOnly);
    Params.SpecialBitmapBytes = quint16(specialSlot.Bytes);
    Params.Word50 = 2;

    // Cell gaps, the large one first.
    const qint64 largeGap = vertical ? qint64(txt1.Top) - txt2.Bottom - 1 : qint64(txt2.Left) - txt1.Right - 1;
    // Gaps between the two text cells in pixels. Turned large cells stack vertically, so the large
    // gap runs from txt2's bottom to txt1's top. With txt1.Right 9 and txt2.Left 12 the gap is 2.
    // A negative gap is refused only for digits 0; otherwise its low byte is stored, so -1 becomes
    // 255.
    const qint64 smallGap = qint64(smallTxt2.Left) - smallTxt1.Right - 1;
    if (largeGap < 0 && digits == 0) {
        Report.Error(Texts::tr("Pixelabstand der Etagentext-Rechtecke (grosser Font)=") + QString::number(largeGap)
                     + Texts::tr(", muss aber >=0 sein!"));
        return false;
    }
    Params.LargeCellGap = quint8(largeGap & 0xFF);
    if (smallGap < 0 && digits == 0) {
        Report.Error(Texts::tr("Pixelabstand der Etagentext-Rechtecke (kleiner Font)=") + QString::number(smallGap)
                     + Texts::tr(", muss aber >=0 sein!"));
        return false;
    }
    Params.SmallCellGap = quint8(smallGap & 0xFF);

    // The remaining fields.
    const int glyphCount = GlyphCount(p.CharsetChoice);
    // With a choice outside 0..2 the glyph sections stay empty, but the file is still built.
    if (glyphCount == 0)
        Report.Warning(Texts::tr("Kein Zeichensatz ausgewählt, die Zeichentabellen bleiben leer."));
    Params.LargeGlyphCount = quint8(glyphCount);
    Params.SmallGlyphCount = quint8(glyphCount);
    Params.SpecialBitmapCount = 10;
    if (p.ShowDateTime) {
        Params.SetByte(64, quint8(p.Reserved2 & 0xFF));
        Params.SetByte(77, 1);
    }
    Params.SetByte(65, 1);
    Params.SetByte(66, 1);
    Params.SetByte(67, 1);
    Params.SetByte(82, 1);
    Params.SetByte(84, 6);
    Params.SetByte(85, digits == 1 ? 0 : 1);
    // Capped to MaxLinesPerFloor; the reader applies the same cap when it takes the count back
    // from byte 86.
    const int linesPerFloor = qMin(p.LastTextLine - p.FirstTextLine + 1, TextTable::MaxLinesPerFloor);
    if (p.ShowTextLines) {
        Params.SetByte(63, 1);
        Params.SetByte(70, 1);
        Params.SetByte(83, quint8((p.FirstTextLine - 1) & 0xFF));
        Params.SetByte(86, quint8(linesPerFloor & 0xFF));
    }
    // The large text box's extra argument is 0 only for digits 2.
    Params.Boxes[0] = LfsBox::FromRect(txt1, digits == 2 ? 0 : 1);
    Params.Boxes[1] = LfsBox::FromRect(smallTxt1);
    if (p.ShowLogo)
        Params.Boxes[3] = LfsBox::FromRect(staBmp);
    if (p.ShowFloorBitmaps)
        Params.Boxes[4] = LfsBox::FromRect(etaBmp);
    else if (p.ShowTextLines)
        Params.Boxes[4].Enabled = 1;
    if (specialSlot.Bytes > 0) {
        LfsBox &box = Params.Boxes[5];
        box.Enabled = 1;
        box.Width = quint8(specialSlot.Width & 0xFF);
        box.Height = quint8(specialSlot.Height & 0xFF);
    }
    if (p.ShowArrows) {
        Params.Boxes[7] = LfsBox::FromRect(pfeil);
        Params.Boxes[8] = LfsBox::FromRect(smallPfeil);
    }

    // The tables, built before the glyphs.
    FloorTable floorTable;
    TextTable textTable;
    // Entries 1..10 hold the state texts in flash order, mapped through ProjectStateOf to the
    // project's records. Month names follow from entry 11.
    for (int k = 1; k <= LfsStates::Count; ++k)
        textTable.SetFixedEntry(k, states[size_t(LfsStates::ProjectStateOf(k) - 1)].Text);
    for (int m = 0; m < ProjectRecord::kMonths; ++m)
        textTable.SetFixedEntry(11 + m, p.MonthNames[size_t(m)]);
    // The callback turns the 1-based col and row into indexes of FloorTexts.
    if (p.ShowTextLines)
        textTable.AddFloorLines(floorTable, p.FloorCount, linesPerFloor, [&p](int col, int row) {
            return p.FloorTexts[size_t(col - 1)][size_t(row - 1)];
        });
    // The text table's size is taken only after Finish, in the size sum below.
    textTable.Finish();

    // N: every element's full size; the floor bitmaps count all stored slots.
    qint64 n = qint64(glyphCount) * Params.LargeGlyphBytes + qint64(glyphCount) * Params.SmallGlyphBytes;
    // The sum follows the element order the reader rebuilds from the parameters. The buffer is
    // zero-filled, so any byte not written stays zero.
    if (p.ShowArrows)
        n += 2 * qint64(Params.LargeArrowBytes) + 2 * qint64(Params.SmallArrowBytes);
    if (p.ShowLogo)
        n += Params.LogoBytes;
    if (p.ShowFloorBitmaps)
        n += qint64(storedFloorBitmaps) * Params.FloorBitmapBytes;
    if (specialSlot.Bytes > 0)
        n += 10 * qint64(specialSlot.Bytes);
    n += 2 + FloorTable::Size + StateTable::Size + textTable.Bytes().size();
    QByteArray section(qsizetype(n), '\0');
    // Progress is given as the offset behind the parameter block.
    SlotWriter out(section, [this](qsizetype pos) {
        if (m_progress)
            m_progress(kParamsSize + qint64(pos));
    });

    // 1, 2: glyphs.
    const auto glyphLoop = [&](LfsGlyphSource::Font font, int slot, const QString &warning) {
        // Codes run from kFirstCode; kDollar is drawn with the glyph of kHalfSign instead.
        for (int i = 0; i < glyphCount; ++i) {
            const int c = kFirstCode + i;
            QImage raster = m_glyphs->Render(font, c == kDollar ? kHalfSign : uchar(c));
            // Only the large font is rotated, to match the turned large cell.
            if (font == LfsGlyphSource::Font::Large && vertical)
                Rotate90(raster);
            // A length other than the slot size is reported with the character concerned.
            if (out.Put(raster, slot) != slot)
                Report.Warning(warning + QChar(char16_t(c))
                               + Texts::tr(") musste aufgefüllt werden."));
        }
    };
    // Large glyphs come before small ones, the order readDataSection uses.
    glyphLoop(LfsGlyphSource::Font::Large, Params.LargeGlyphBytes, Texts::tr("Bitmap-Grösse (Grosser Font, Zeichen="));
    glyphLoop(LfsGlyphSource::Font::Small, Params.SmallGlyphBytes, Texts::tr("Bitmap-Grösse (Kleiner Font, Zeichen="));

    // 3: arrows.
    if (p.ShowArrows) {
        // For each size the upward arrow (index 1) is written before the downward one (index 0),
        // large before small.
        const struct
        {
            const BitmapRecord &record;
            int slot;
            const char *warning;
        } arrowSlots[] = {
            {arrows[1], Params.LargeArrowBytes, "Bitmap-Grösse (Grosser Pfeil aufwärts) musste aufgefüllt werden."},
            {arrows[0], Params.LargeArrowBytes, "Bitmap-Grösse (Grosser Pfeil abwärts) musste aufgefüllt werden."},
            {smallArrows[1], Params.SmallArrowBytes, "Bitmap-Grösse (Kleiner Pfeil aufwärts) musste aufgefüllt werden."},
            {smallArrows[0], Params.SmallArrowBytes, "Bitmap-Grösse (Kleiner Pfeil abwärts) musste aufgefüllt werden."},
        };
        // The warning texts are translated at run time from the table.
        for (const auto &a : arrowSlots)
            if (out.Put(unpack(a.record), a.slot) != a.slot)
                Report.Warning(Texts::tr(a.warning));
    }

    // 4: logo.
    if (p.ShowLogo && out.Put(unpack(logo), Params.LogoBytes) != Params.LogoBytes)
        Report.Warning(Texts::tr("Bitmap-Grösse Logo-Bitmap musste aufgefüllt werden."));

    // 5: floor bitmaps, top grid row first.
    if (p.ShowFloorBitmaps) {
        // Rows with a stored bitmap, in the order they are written. The slot number in the warning
        // comes from FloorTable::SlotOfRow.
        const QList<int> rows = floorTable.AssignBitmaps(
            p.FloorCount, [&floors](int row) { return hasSize(floors[size_t(row - 1)]); });
        for (int row : rows) {
            if (out.Put(unpack(floors[size_t(row - 1)]), Params.FloorBitmapBytes) != Params.FloorBitmapBytes)
                Report.Warning(Texts::tr("Bitmap-Grösse Etagenbitmap(")
                               + QString::number(FloorTable::SlotOfRow(p.FloorCount, row))
                               + Texts::tr(") musste aufgefüllt werden."));
        }
        // The parameters count only what was written, so the reader places the tables right behind
        // these slots.
        Params.FloorBitmapCount = quint8(rows.size());
    }

    // 6: special-state bitmaps in the flash order.
    std::array<bool, LfsStates::Count> stateHasBitmap{};
    // A slot is written for each state whenever the slot size is positive, even one without a
    // bitmap. stateHasBitmap marks only bitmaps with both sides positive.
    for (int k = 1; k <= LfsStates::Count; ++k) {
        const BitmapRecord &b = states[size_t(LfsStates::ProjectStateOf(k) - 1)].Bitmap;
        stateHasBitmap[size_t(k - 1)] = hasPositiveSize(b);
        if (specialSlot.Bytes > 0)
            out.Put(unpack(b), specialSlot.Bytes);
    }

    // 7..10: two zero bytes and the tables.
    out.PutBytes(QByteArray(2, '\0'));
    // The two zero bytes, floor table, state table and text table close the section, in the order
    // the reader expects.
    out.PutBytes(floorTable.Bytes());
    out.PutBytes(StateTable::Build(stateHasBitmap, p.SpecialBitmapsOnly));
    out.PutBytes(textTable.Bytes());

    // data gets the section only on success; every failure above leaves it empty.
    data = section;
    return true;
}

bool LfsGenerator::BuildStaticData(QByteArray &data)
{
    data.clear();
    // For an unknown model there is no picture and no report line here.
    if (!DisplayModels::FromStored(ProjectCopy.DisplayModel))
        return false;
    BitmapRecord logo = ProjectCopy.logo(ProjectCopy.DisplayModel);
    if (ProjectCopy.VerticalMounting)
        TurnBitmapRecord(logo);
    // The buffer has the padded size of the logo. An encoding of another length is noted, but the
    // picture is still used.
    const int b = PaddedSize(logo.Width, logo.Height);
    const QImage raster = unpack(logo);
    // A raster that cannot be unpacked fails the static build.
    if (raster.isNull()) {
        Report.Add(QStringLiteral("Bitmap-Size Static Bitmap mismatch"));
        return false;
    }
    data = QByteArray(b, '\0');
    if (EncodeRaster(raster, data.data(), data.size()) != b)
        Report.Add(QStringLiteral("Bitmap-Size Static Bitmap mismatch"));
    return true;
}

bool LfsGenerator::CreateBinFileStatic()
{
    Success = true;
    m_outcome.BinfileSize = -1;

    const ModelTemplates &templates = modelOf(ProjectCopy).Templates;
    // A model without static templates gets the normal file instead.
    if (!templates.HasStatic())
        return CreateBinFile(); // the model has no static variant

    // The static templates of every model must be there.
    QList<const char *> names;
    // The static templates of every model are checked, not just those of the current one.
    for (const DisplayModelInfo &m : DisplayModels::All())
        if (m.Templates.HasStatic())
            names << m.Templates.StaticFirst << m.Templates.StaticSecond;
    for (const char *name : std::as_const(names)) {
        const QString path = templatePath(name);
        if (!QFileInfo::exists(path)) {
            const QString text = Texts::tr("Datei ") + path + Texts::tr(" not found");
            m_outcome.MessageBox = text;
            Report.Error(text);
            Success = false;
            finishRun();
            return Success;
        }
    }

    const QString path1 = templatePath(templates.StaticFirst);
    const QString path2 = templatePath(templates.StaticSecond);
    FlashTemplates::Part t1, t2;
    QString error;
    // Each template is read up to StaticFlashSize; Fit trims the total afterwards.
    if (!FlashTemplates::Read(path1, StaticFlashSize, t1, &error)
        || !FlashTemplates::Read(path2, StaticFlashSize, t2, &error)) {
        Report.Error(error);
        Success = false;
        finishRun();
        return Success;
    }

    LfsImageHeader imageHeader;
    imageHeader.FlashSize = StaticFlashSize;
    imageHeader.DateTime = PackDateTime(now());

    QByteArray picture;
    if (!BuildStaticData(picture))
        Success = false;
    // For the static file the reported size is the picture alone.
    m_outcome.BinfileSize = picture.size();

    if (Success) {
        // The templates share StaticFlashSize with the picture, so the expected length is what the
        // picture leaves.
        const QString lengthWarning = FlashTemplates::LengthWarning(
            {QFileInfo(path1).fileName(), QFileInfo(path2).fileName()}, t1.FileLength + t2.FileLength,
            StaticFlashSize - picture.size());
        if (!lengthWarning.isEmpty())
            Report.Warning(lengthWarning);
        warnStandIns({path1, path2}, {t1.Bytes, t2.Bytes});
        QByteArray image = imageHeader.ToBytes();
        // The picture sits between the two templates, and Fit makes the whole exactly
        // StaticFlashSize bytes, the size readImageHeader takes as the static variant.
        image.append(FlashTemplates::Fit({t1.Bytes, picture, t2.Bytes}, StaticFlashSize));
        Success = writeFile(image);
    }

    finishRun();
    return Success;
}
