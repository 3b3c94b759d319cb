// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectmapping.h"

#include "display/displaymodels.h"
#include "display/displayrect.h"
#include "project/bitmappacking.h"
#include "project/projectmodel.h"
#include "util/win1252.h"

#include <QCoreApplication>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    // Gives Texts a static tr() under the context ProjectMapping, so the warnings below are looked
    // up there rather than under a class of their own.
    Q_DECLARE_TR_FUNCTIONS(ProjectMapping)
};

// The record stores texts as Windows-1252 bytes; this turns them back into Unicode.
QString text(const QByteArray &bytes)
{
    return Win1252::toUnicode(bytes);
}

// Cuts \a s to \a maxChars characters before encoding, so a longer model text is shortened rather
// than overflowing its record field.
QByteArray bytes(const QString &s, int maxChars)
{
    return Win1252::fromUnicode(s.left(maxChars));
}

/// Special-state texts are read without trailing spaces, control characters and zeros.
QString specialText(const QByteArray &stored)
{
    // Only the tail is stripped, and any byte up to 0x20 goes, which covers spaces, control
    // characters and zero padding: "AB \0\0" reads as "AB", while " AB" keeps its leading space.
    QByteArray t = stored;
    while (!t.isEmpty() && uchar(t.back()) <= 0x20)
        t.chop(1);
    return text(t);
}

// Empty records are passed through as well; the setters that receive the image decide what an
// empty or null image means.
QImage imageOf(const BitmapRecord &record)
{
    return ImageFromBitmapRecord(record);
}

/// A copy of \a src of exactly \a width x \a height, \a src at the top left; raw
/// pixel values are kept, uncovered pixels are 0.
QImage fitted(const QImage &src, int width, int height)
{
    // ARGB32 gives four bytes per pixel in both images, which the per-line memcpy relies on;
    // fill(0) leaves every uncovered pixel at 0.
    QImage out(width, height, QImage::Format_ARGB32);
    out.fill(0);
    const QImage in = src.format() == QImage::Format_ARGB32 ? src : src.convertToFormat(QImage::Format_ARGB32);
    // Only the overlap is copied: a 10 x 4 source fitted to 8 x 6 loses columns 8 and 9, and rows
    // 4 and 5 stay 0.
    const int w = qMin(width, in.width());
    const int h = qMin(height, in.height());
    for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(y), in.constScanLine(y), size_t(w) * 4);
    return out;
}

} // namespace

RegionRecord ProjectMapping::StoreRegion(const TDisplay *layout, const QString &name)
{
    // A null layout or a name the layout does not hold both give this default record.
    RegionRecord rec;
    if (const TDisplayRect *r = layout ? layout->FindRect(name) : nullptr) {
        rec.Rect = r->Rect;
        rec.Active = r->Active;
    }
    return rec;
}

BitmapRecord ProjectMapping::StoreBitmapRecord(TDisplayRect *region, int slot, QStringList *warnings)
{
    BitmapRecord rec;
    // A missing region, an empty slot or a null image all give an empty record.
    const QImage *bmp = region ? region->SlotBitmap(slot) : nullptr;
    if (!bmp || bmp->isNull())
        return rec;
    const int w = region->Width();
    const int h = region->Height();
    // A region with a zero or negative side, or more pixels than a record holds, is not used for
    // fitting.
    const bool regionFits = w > 0 && h > 0 && qint64(w) * h <= BitmapRecord::kMaxPixels;
    // Fitting replaces the bitmap in the model's own slot, so saving also changes the project in
    // memory.
    if (regionFits && (bmp->width() != w || bmp->height() != h)) {
        region->SetSlotBitmap(slot, fitted(*bmp, w, h));
        // Fetched again because SetSlotBitmap put a new image into the slot; the old pointer no
        // longer refers to what is stored.
        bmp = region->SlotBitmap(slot);
    } else if (!regionFits && warnings) {
        warnings->append(Texts::tr("Bereich %1 (%2 x %3) ist für eine Bitmap zu groß; die Bitmap wird "
                            "ungekürzt gespeichert")
                             .arg(region->Name)
                             .arg(w)
                             .arg(h));
    }
    if (!bmp)
        return rec;
    int bw = bmp->width();
    int bh = bmp->height();
    // The product is taken in qint64 so that two large sides cannot overflow int before the
    // comparison.
    if (qint64(bw) * bh > BitmapRecord::kMaxPixels) {
        // More than a record holds: keep whole rows from the top.
        bw = qMin(bw, BitmapRecord::kMaxPixels);
        // Keeps only whole rows: a width of 200 keeps kMaxPixels / 200 rows, rounded down. A width
        // above kMaxPixels is first cut to kMaxPixels, which leaves a single row.
        bh = BitmapRecord::kMaxPixels / bw;
        if (warnings)
            warnings->append(Texts::tr("Bitmap %1 x %2 in %3 ist zu groß und wird auf %4 x %5 gekürzt")
                                 .arg(bmp->width())
                                 .arg(bmp->height())
                                 .arg(region->Name)
                                 .arg(bw)
                                 .arg(bh));
    }
    rec.Width = bw;
    rec.Height = bh;
    // PackBitmap is given the cut size, so pixels to the right of bw and below bh are not stored.
    rec.PackedPixels = PackBitmap(*bmp, bw, bh);
    return rec;
}

ProjectRecord ProjectMapping::FillRecord(ProjectModel &model, QStringList *warnings)
{
    ProjectRecord rec;
    DisplayLayouts &layouts = model.Layouts();

    // The enum is stored as one byte; ApplyRecord passes it back through DisplayModels::Clamped
    // when it is read.
    rec.DisplayModel = quint8(model.Model());
    rec.FloorFontName = bytes(model.FloorFontName(), ProjectRecord::kFontNameChars);
    rec.FloorFontBold = model.FloorFontBold();
    rec.FloorFontItalic = model.FloorFontItalic();
    rec.FloorFontSize = model.FloorFontSize();
    rec.FloorTextOffsetX = model.FloorTextOffsetX();
    rec.FloorTextOffsetY = model.FloorTextOffsetY();
    rec.AutoSizeChars = bytes(model.AutoSizeChars, ProjectRecord::kAutoSizeChars);
    // Values outside 0..2 are stored as NoCharset, the same rule ApplyRecord uses when it reads
    // the field.
    rec.CharsetChoice = model.CharsetChoice >= 0 && model.CharsetChoice <= 2 ? model.CharsetChoice
                                                                             : ProjectModel::NoCharset;

    // Regions are stored for every display model, not only the one selected, under the record
    // index that Stored() gives.
    for (const DisplayModelInfo &info : DisplayModels::All()) {
        const DisplayModel dm = info.Model;
        const int m = info.Stored();
        const auto &mainNames = ProjectModel::MainRegionNames();
        for (size_t i = 0; i < mainNames.size(); ++i)
            rec.mainRegions(m)[i] = StoreRegion(layouts.Main(dm), mainNames[i]);
        const auto &smallNames = ProjectModel::SmallRegionNames();
        for (size_t i = 0; i < smallNames.size(); ++i)
            rec.smallRegions(m)[i] = StoreRegion(layouts.Klein(dm), smallNames[i]);
    }

    rec.ShowWhileMoving = model.ShowWhileMoving();
    rec.VerticalMounting = model.VerticalMounting();
    rec.ShowDateTime = model.ShowDateTime();
    rec.ShowArrows = model.ShowArrows();
    rec.ShowLogo = model.ShowLogo();
    rec.ShowFloorBitmaps = model.ShowFloorBitmaps();
    rec.ShowTextLines = model.ShowTextLines();
    rec.FirstTextLine = model.FirstTextLine();
    rec.LastTextLine = model.LastTextLine();
    rec.SpecialBitmapsOnly = model.SpecialBitmapsOnly();
    rec.FloorCount = model.FloorCount();
    // The pressed digit button; 0 when none is.
    const int digits = model.FloorTextDigits();
    // The model keeps NoFloorTextDigits when no button is pressed; the record has no value for
    // that state and stores 0 instead.
    rec.FloorTextDigits = quint8(digits >= 0 && digits <= 2 ? digits : 0);

    // Columns and rows are 1-based in the model and 0-based in the record; all kFloorRows rows are
    // stored, also those beyond the floor count.
    for (int c = 1; c <= ProjectRecord::kFloorColumns; ++c)
        for (int r = 1; r <= ProjectRecord::kFloorRows; ++r)
            rec.FloorTexts[size_t(c - 1)][size_t(r - 1)] = bytes(model.FloorText(c, r), ProjectRecord::kShortTextChars);

    // Missing month names are stored as empty texts, so the record always has kMonths entries.
    for (int i = 0; i < ProjectRecord::kMonths; ++i)
        rec.MonthNames[size_t(i)] = i < model.MonthNames.size()
            ? bytes(model.MonthNames.at(i), ProjectRecord::kShortTextChars)
            : QByteArray();

    for (const DisplayModelInfo &info : DisplayModels::All()) {
        const DisplayModel dm = info.Model;
        const int m = info.Stored();
        // Special states: the shared text, and the model's own bitmap as it is.
        for (int row = 1; row <= ProjectRecord::kSpecialStates; ++row) {
            SpecialStateRecord &st = rec.specialStates(m)[size_t(row - 1)];
            // The same text is written into every model's block, because the model holds one text
            // per special state.
            st.Text = bytes(model.SpecialText(row), ProjectRecord::kShortTextChars);
            TDisplayRect *sonder = layouts.Sonder(dm) ? layouts.Sonder(dm)->FindRect(u"SONDERZEICHEN"_s) : nullptr;
            const QImage *b = sonder ? sonder->SlotBitmap(row) : nullptr;
            if (b && !b->isNull()) {
                // Fits the record: stored as it is, without fitting it to the region, unlike the
                // other bitmaps.
                if (qint64(b->width()) * b->height() <= BitmapRecord::kMaxPixels) {
                    st.Bitmap = BitmapRecordFromImage(*b);
                } else {
                    // Never produced by the editor; stored cut rather than unreadable.
                    const int bw = qMin(b->width(), BitmapRecord::kMaxPixels);
                    st.Bitmap.Width = bw;
                    st.Bitmap.Height = BitmapRecord::kMaxPixels / bw;
                    st.Bitmap.PackedPixels = PackBitmap(*b, st.Bitmap.Width, st.Bitmap.Height);
                    if (warnings)
                        warnings->append(Texts::tr("Sonderzeichen-Bitmap %1 (%2) ist zu groß und wird gekürzt")
                                             .arg(row)
                                             .arg(info.Name()));
                }
            }
        }
        TDisplay *main = layouts.Main(dm);
        TDisplay *klein = layouts.Klein(dm);
        TDisplayRect *eta = main ? main->FindRect(u"ETABMP"_s) : nullptr;
        // Floor bitmap slots run from 1 to kFloorRows; the arrow slots below are 0 and 1, and the
        // logo uses slot 0.
        for (int slot = 1; slot <= ProjectRecord::kFloorRows; ++slot)
            rec.floorBitmaps(m)[size_t(slot - 1)] = StoreBitmapRecord(eta, slot, warnings);
        TDisplayRect *pfeil = main ? main->FindRect(u"PFEIL"_s) : nullptr;
        TDisplayRect *smallPfeil = klein ? klein->FindRect(u"PFEIL"_s) : nullptr;
        for (int slot = 0; slot < 2; ++slot) {
            rec.arrows(m)[size_t(slot)] = StoreBitmapRecord(pfeil, slot, warnings);
            rec.smallArrows(m)[size_t(slot)] = StoreBitmapRecord(smallPfeil, slot, warnings);
        }
        rec.logo(m) = StoreBitmapRecord(main ? main->FindRect(u"STABMP"_s) : nullptr, 0, warnings);
    }

    rec.AutoSize = model.AutoSize();
    rec.AlignTopLeft = model.AlignTopLeft();
    rec.AlignCentre = model.AlignCentre();
    rec.AlignBottomRight = model.AlignBottomRight();
    rec.InfraredReceiver = model.InfraredReceiver;
    // Marks the record as the current layout; files of the older format are converted before they
    // are applied (OpenProjectFile).
    rec.FormatMark = 1;
    return rec;
}

void ProjectMapping::ApplyRecord(ProjectModel &model, const ProjectRecord &record, const ProjectApplyOptions &options)
{
    DisplayLayouts &layouts = model.Layouts();
    // A template takes its floor count from the dialog's options, not from the record.
    const int floorCount = options.Template ? options.TemplateFloorCount : record.FloorCount;

    // Option setters: they set region Active flags, which the stored regions below override.
    model.SetShowDateTime(record.ShowDateTime);
    model.SetShowArrows(record.ShowArrows);
    model.SetShowLogo(record.ShowLogo);
    model.SetShowFloorBitmaps(record.ShowFloorBitmaps);
    model.SetShowWhileMoving(record.ShowWhileMoving);
    model.SetTextLines(record.FirstTextLine, record.LastTextLine);
    model.SetAutoSize(record.AutoSize);
    // Each set alignment flag selects its alignment; with several the last one wins,
    // with none the alignment stays.
    if (record.AlignTopLeft)
        model.SetAlignment(0);
    if (record.AlignCentre)
        model.SetAlignment(1);
    if (record.AlignBottomRight)
        model.SetAlignment(2);
    // A plain field with no signal, unlike the setters around it.
    model.InfraredReceiver = record.InfraredReceiver;
    // Values outside 0..2 turn into NoFloorTextDigits, and then the TXT1 and TXT2 flags stay as
    // they are.
    model.SetFloorTextDigits(record.FloorTextDigits);

    // The count comes before the texts, so that InitFloorTexts below fills the empty labels of
    // exactly that many rows.
    model.SetFloorCount(floorCount);
    model.SetSpecialBitmapsOnly(record.SpecialBitmapsOnly);

    for (int c = 1; c <= ProjectRecord::kFloorColumns; ++c)
        for (int r = 1; r <= ProjectRecord::kFloorRows; ++r)
            model.SetFloorText(c, r, text(record.FloorTexts[size_t(c - 1)][size_t(r - 1)]));
    // With false, only labels that are empty or blank get their default; stored labels stay.
    model.InitFloorTexts(false);

    // The stored regions, after the setters.
    for (const DisplayModelInfo &info : DisplayModels::All()) {
        const int m = info.Stored();
        TDisplay *main = layouts.Main(info.Model);
        // A model without a main layout keeps its regions untouched; the same holds for the small
        // layouts below.
        if (!main)
            continue;
        const auto &names = ProjectModel::MainRegionNames();
        for (size_t i = 0; i < names.size(); ++i) {
            const RegionRecord &r = record.mainRegions(m)[i];
            main->LoadRect(names[i], r.Rect, r.Active);
        }
        // Called once, after all of the layout's regions have been loaded.
        main->DeriveSingleDigitRect();
    }
    for (const DisplayModelInfo &info : DisplayModels::All()) {
        const int m = info.Stored();
        TDisplay *klein = layouts.Klein(info.Model);
        if (!klein)
            continue;
        const auto &names = ProjectModel::SmallRegionNames();
        for (size_t i = 0; i < names.size(); ++i) {
            const RegionRecord &r = record.smallRegions(m)[i];
            klein->LoadRect(names[i], r.Rect, r.Active);
        }
        klein->DeriveSingleDigitRect();
    }

    const QString fontName = text(record.FloorFontName);
    // The chosen font is applied after the regions and before bold and italic, as
    // ProjectApplyOptions::SelectFont expects.
    if (options.SelectFont)
        options.SelectFont(fontName);
    else
        model.SetFloorFontName(fontName);
    model.SetFloorFontBold(record.FloorFontBold);
    model.SetFloorFontItalic(record.FloorFontItalic);

    // The setters clamp: size to -300..300, X offset to -200..200 and Y offset to -300..300, so
    // stored values outside these ranges are lost here.
    model.SetFloorFontSize(record.FloorFontSize);
    model.SetFloorTextOffsetX(record.FloorTextOffsetX);
    model.SetFloorTextOffsetY(record.FloorTextOffsetY);
    model.AutoSizeChars = text(record.AutoSizeChars);
    // Another value than 0..2 selects no entry of the list.
    model.CharsetChoice = record.CharsetChoice >= 0 && record.CharsetChoice <= 2 ? int(record.CharsetChoice)
                                                                                 : ProjectModel::NoCharset;

    // Special states: the texts are shared, so every model writes the same cell.
    for (int l = 0; l < ProjectRecord::kModels; ++l) {
        const DisplayModel dm = DisplayModels::InLayoutOrder(l).Model;
        const ProjectRecord::SpecialStateBlock &block = record.SpecialStates[size_t(l)];
        for (int row = 1; row <= ProjectRecord::kSpecialStates; ++row) {
            const SpecialStateRecord &st = block[size_t(row - 1)];
            model.SetSpecialText(row, specialText(st.Text));
            model.SetSpecialBitmap(dm, row, imageOf(st.Bitmap));
        }
    }

    // Every model in layout order receives its own bitmaps, whatever display model ends up
    // selected.
    for (int l = 0; l < ProjectRecord::kModels; ++l) {
        const DisplayModel dm = DisplayModels::InLayoutOrder(l).Model;
        for (int slot = 1; slot <= ProjectRecord::kFloorRows; ++slot)
            model.SetFloorBitmap(dm, slot, imageOf(record.FloorBitmaps[size_t(l)][size_t(slot - 1)]));
        for (int slot = 0; slot < 2; ++slot) {
            model.SetArrow(dm, slot, imageOf(record.Arrows[size_t(l)][size_t(slot)]));
            model.SetSmallArrow(dm, slot, imageOf(record.SmallArrows[size_t(l)][size_t(slot)]));
        }
        model.SetLogo(dm, imageOf(record.Logos[size_t(l)]));
    }

    // All kMonths stored names are taken, the empty ones as well.
    QStringList months;
    for (const QByteArray &m : record.MonthNames)
        months.append(text(m));
    model.MonthNames = months;

    // The display model and mounting come last; a template takes them from the dialog's options
    // instead of the record.
    if (options.Template) {
        model.SetDisplayModel(DisplayModels::Clamped(options.TemplateDisplayModel));
        model.SetVerticalMounting(options.TemplateVertical);
    } else {
        model.SetDisplayModel(DisplayModels::Clamped(record.DisplayModel));
        model.SetVerticalMounting(record.VerticalMounting);
    }
}

ProjectOpenResult ProjectMapping::OpenProjectFile(ProjectModel &model, const QString &path,
                                                           const ProjectApplyOptions &options)
{
    ProjectOpenResult result;
    // One pass over the record tells the format; only a file of the older format is
    // converted on disk and read again, whole.
    ProjectReadResult read = ProjectFile::readRecord(path);
    // Preset for a current-format file, so that only a real conversion attempt can report Failed.
    ConvertResult converted;
    converted.Result = ConvertResult::Status::CurrentFormat;
    // Conversion rewrites the file on disk, and the whole file is then read again in the current
    // format.
    if (read.OlderFormat) {
        converted = ProjectFile::ConvertOldProject(path);
        read = ProjectFile::read(path);
    }
    // Returning here, before ApplyRecord, leaves the model unchanged on any read error.
    if (!read.ok()) {
        result.Error = read.Error;
        result.Where = read.Where;
        return result;
    }
    // A failed conversion is only a warning when the file could still be read.
    if (converted.Result == ConvertResult::Status::Failed)
        result.Warnings.append(converted.Error);
    result.Warnings += read.Warnings;
    ProjectApplyOptions applied = options;
    // SelectFloorFont is given a SelectFont wrapper, so ApplyRecord calls it at the same point in
    // its order as a plain SelectFont.
    if (options.SelectFloorFont) {
        const FontSection &fonts = read.Contents->Fonts;
        // The lambda holds references to options and to the file's font section; both must outlive
        // the ApplyRecord call, which is why the fonts are only moved out afterwards.
        applied.SelectFont = [&options, &fonts](const QString &name) { options.SelectFloorFont(name, fonts); };
    }
    ApplyRecord(model, read.Contents->Record, applied);
    // Moved only after ApplyRecord, since the lambda above still refers to these fonts while the
    // record is applied.
    result.Fonts = std::move(read.Contents->Fonts);
    result.Ok = true;
    return result;
}

bool ProjectMapping::SaveProjectFile(ProjectModel &model, const QString &path, const FontSection &fonts,
                                     QString *error, QStringList *warnings)
{
    // FillRecord may already have fitted bitmaps in the model before the write happens, and this
    // stays so even when the write fails.
    const ProjectRecord rec = FillRecord(model, warnings);
    return ProjectFile::write(path, rec, fonts, error);
}
