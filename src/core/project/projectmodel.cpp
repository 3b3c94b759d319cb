// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectmodel.h"

#include "display/displayrect.h"
#include "text/winfontinfo.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Special states: name (translatable except "Custom") and default display text.
struct SpecialStateDefault
{
    // Looked up through tr() under the context "ProjectModel", which matches the QT_TRANSLATE_NOOP
    // entries below.
    const char *name;
    const char *text;
};

// One entry per special state, with row 1 at index 0; the last entry is never translated
// (SpecialStateName, DefaultSpecialText).
constexpr SpecialStateDefault kSpecialStates[ProjectModel::SpecialStateCount] = {
    {QT_TRANSLATE_NOOP("ProjectModel", "Überlast"), QT_TRANSLATE_NOOP("ProjectModel", "Ueberlast")},
    {QT_TRANSLATE_NOOP("ProjectModel", "Sonderfahrt"), QT_TRANSLATE_NOOP("ProjectModel", "Sonderfahrt")},
    {QT_TRANSLATE_NOOP("ProjectModel", "Ausser Betrieb"), QT_TRANSLATE_NOOP("ProjectModel", "Ausser Betrieb")},
    {QT_TRANSLATE_NOOP("ProjectModel", "Brandfall"), QT_TRANSLATE_NOOP("ProjectModel", "Brandfall")},
    {QT_TRANSLATE_NOOP("ProjectModel", "Feuerwehr"), QT_TRANSLATE_NOOP("ProjectModel", "Feuerwehr")},
    {QT_TRANSLATE_NOOP("ProjectModel", "Wartung"), QT_TRANSLATE_NOOP("ProjectModel", "Wartung")},
    {QT_TRANSLATE_NOOP("ProjectModel", "Volllast"), QT_TRANSLATE_NOOP("ProjectModel", "Volllast")},
    {QT_TRANSLATE_NOOP("ProjectModel", "Evakuierung"), QT_TRANSLATE_NOOP("ProjectModel", "Evakuierung")},
    {QT_TRANSLATE_NOOP("ProjectModel", "Beladung"), QT_TRANSLATE_NOOP("ProjectModel", "Beladung")},
    {"Custom", "Custom"},
};

// A null layout, a missing region or an empty slot all give nullptr.
const QImage *slotOf(const TDisplay *layout, const QString &region, int slot)
{
    if (!layout)
        return nullptr;
    const TDisplayRect *r = layout->FindRect(region);
    return r ? r->SlotBitmap(slot) : nullptr;
}

// A null layout or a missing region makes this a no-op without any report; the Set* methods that
// call it still emit their signals.
void setSlotOf(TDisplay *layout, const QString &region, int slot, const QImage &bitmap)
{
    if (!layout)
        return;
    if (TDisplayRect *r = layout->FindRect(region))
        r->SetSlotBitmap(slot, bitmap);
}

} // namespace

ProjectModel::ProjectModel(const TUserFont *font1, const TUserFont *font2, QObject *parent)
    : QObject(parent)
    , m_layouts(font1, font2)
{
    // WorkFont.Size starts at m_floorFontSize, the same value SetAutoSize copies into it later.
    WorkFont.Size = m_floorFontSize;
    WorkFont.Color = 0xFFFFFF;
    // The clock speaks the program's language from the start.
    MonthNames = LanguageMonthNames();
    // The clock gets its own copy of the month names; later edits to MonthNames reach it only
    // through TakeOverMonthNames.
    ClockFormat.MonthNames = MonthNames;
    for (int row = 1; row <= SpecialStateCount; ++row)
        m_specialTexts[size_t(row - 1)] = DefaultSpecialText(row);
    // Fills the labels of the initial floor count with their defaults, since every cell is still
    // empty.
    InitFloorTexts(false);
}

ProjectModel::~ProjectModel() = default;

// ---- Layouts -------------------------------------------------------------------------

void ProjectModel::SetDisplayModel(DisplayModel model)
{
    // No check for an unchanged model: every call emits all three signals and asks for a full
    // preview.
    m_model = model;
    Q_EMIT optionChanged(Option::DisplayModel);
    Q_EMIT displayModelChanged(model);
    Q_EMIT previewRequested(true);
}

// The array order is the index order of the record's main and small region arrays, which
// FillRecord and ApplyRecord both use.
const std::array<QString, 6> &ProjectModel::MainRegionNames()
{
    static const std::array<QString, 6> names = {u"TXT1"_s, u"TXT2"_s,   u"PFEIL"_s,
                                                 u"STABMP"_s, u"ETABMP"_s, u"UHR"_s};
    return names;
}

const std::array<QString, 3> &ProjectModel::SmallRegionNames()
{
    static const std::array<QString, 3> names = {u"TXT1"_s, u"TXT2"_s, u"PFEIL"_s};
    return names;
}

// Any index other than 0 or 1, including a negative one, gives Lcd240.
DisplayModel ProjectModel::ModelInLayoutOrder(int index)
{
    switch (index) {
    case 0:
        return DisplayModel::Vfd128;
    case 1:
        return DisplayModel::Vfd256;
    default:
        return DisplayModel::Lcd240;
    }
}

int ProjectModel::LayoutOrderIndex(DisplayModel model)
{
    return DisplayLayouts::LayoutOrderIndex(model);
}

// ---- Floor font and placement ----------------------------------------------------------

void ProjectModel::SetFloorFontName(const QString &name)
{
    // An unchanged value returns early, so a call with the same name emits nothing; bold and
    // italic below work the same way.
    if (WorkFont.Name == name)
        return;
    WorkFont.Name = name;
    Q_EMIT optionChanged(Option::FloorFont);
    Q_EMIT previewRequested(false);
}

void ProjectModel::SetFloorFontBold(bool on)
{
    if (WorkFont.Bold == on)
        return;
    WorkFont.Bold = on;
    Q_EMIT optionChanged(Option::FloorFont);
    Q_EMIT previewRequested(false);
}

void ProjectModel::SetFloorFontItalic(bool on)
{
    if (WorkFont.Italic == on)
        return;
    WorkFont.Italic = on;
    Q_EMIT optionChanged(Option::FloorFont);
    Q_EMIT previewRequested(false);
}

void ProjectModel::SetFloorFontSize(int size)
{
    // Clamped to -300..300 before the comparison, so 500 is stored as 300.
    size = qBound(-300, size, 300);
    if (size == m_floorFontSize)
        return;
    m_floorFontSize = size;
    Q_EMIT optionChanged(Option::FloorFontSize);
    // While auto size is on, only m_floorFontSize changes and no preview is asked for; SetAutoSize
    // copies the value into WorkFont.Size when it is switched.
    if (!m_autoSize) {
        WorkFont.Size = size;
        Q_EMIT previewRequested(false);
    }
}

void ProjectModel::SetFloorTextOffsetX(int x)
{
    x = qBound(-200, x, 200);
    if (x == m_offsetX)
        return;
    m_offsetX = x;
    Q_EMIT optionChanged(Option::FloorTextOffset);
    Q_EMIT previewRequested(false);
}

void ProjectModel::SetFloorTextOffsetY(int y)
{
    y = qBound(-300, y, 300);
    if (y == m_offsetY)
        return;
    m_offsetY = y;
    Q_EMIT optionChanged(Option::FloorTextOffset);
    Q_EMIT previewRequested(false);
}

// ---- Options -----------------------------------------------------------------------------

void ProjectModel::setActiveInMainAndSmall(const QString &region, bool active)
{
    // Both the main and the small layouts of every model are changed; setActiveInMain below leaves
    // the small layouts alone.
    for (TDisplay *d : m_layouts.MainLayouts())
        d->SetRectActive(region, active);
    for (TDisplay *d : m_layouts.KleinLayouts())
        d->SetRectActive(region, active);
}

void ProjectModel::setActiveInMain(const QString &region, bool active)
{
    for (TDisplay *d : m_layouts.MainLayouts())
        d->SetRectActive(region, active);
}

void ProjectModel::SetShowDateTime(bool on)
{
    // No check for an unchanged value, and no region flag or preview request, unlike the other
    // Show setters.
    m_showDateTime = on;
    Q_EMIT optionChanged(Option::ShowDateTime);
}

void ProjectModel::SetShowArrows(bool on)
{
    if (on == m_showArrows)
        return;
    m_showArrows = on;
    // The Active flag changes only when the option itself changes value.
    setActiveInMainAndSmall(u"PFEIL"_s, on);
    Q_EMIT optionChanged(Option::ShowArrows);
    Q_EMIT previewRequested(true);
}

void ProjectModel::SetShowFloorBitmaps(bool on)
{
    if (on == m_showFloorBitmaps)
        return;
    m_showFloorBitmaps = on;
    setActiveInMain(u"ETABMP"_s, on);
    Q_EMIT optionChanged(Option::ShowFloorBitmaps);
    Q_EMIT previewRequested(true);
}

void ProjectModel::SetShowLogo(bool on)
{
    if (on == m_showLogo)
        return;
    m_showLogo = on;
    setActiveInMain(u"STABMP"_s, on);
    Q_EMIT optionChanged(Option::ShowLogo);
    Q_EMIT previewRequested(true);
}

void ProjectModel::SetShowWhileMoving(bool on)
{
    if (on == m_showWhileMoving)
        return;
    m_showWhileMoving = on;
    Q_EMIT optionChanged(Option::ShowWhileMoving);
}

void ProjectModel::SetSpecialBitmapsOnly(bool on)
{
    if (on == m_specialBitmapsOnly)
        return;
    m_specialBitmapsOnly = on;
    Q_EMIT optionChanged(Option::SpecialBitmapsOnly);
    // Only the preview of the selected special row is redrawn.
    Q_EMIT specialPreviewRequested(SelectedSpecialRow, true);
}

void ProjectModel::SetAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    Q_EMIT optionChanged(Option::AutoSize);
    WorkFont.Size = m_floorFontSize;
    Q_EMIT previewRequested(true);
}

void ProjectModel::SetAlignment(int mode)
{
    // Out-of-range and unchanged modes are ignored, so ApplyRecord can call this with several
    // flags and the last valid one wins.
    if (mode < 0 || mode > 2 || mode == m_align)
        return;
    m_align = mode;
    for (const auto &layouts : {m_layouts.MainLayouts(), m_layouts.KleinLayouts()}) {
        for (TDisplay *d : layouts) {
            // The same mode is used for horizontal and vertical alignment, on every main and small
            // layout.
            d->FontInfo->SetHorzAlign(mode);
            d->FontInfo->SetVertAlign(mode);
        }
    }
    Q_EMIT optionChanged(Option::Alignment);
    Q_EMIT previewRequested(false);
}

void ProjectModel::SetFloorTextDigits(int digits)
{
    // Anything outside 0..2 becomes NoFloorTextDigits.
    if (digits < 0 || digits > 2)
        digits = NoFloorTextDigits;
    if (digits == m_floorTextDigits)
        return;
    m_floorTextDigits = digits;
    // No button: the regions keep their flags.
    if (digits != NoFloorTextDigits) {
        // 0 switches TXT1 and TXT2 on; 1 switches TXT1 on and TXT2 off; 2 switches both off.
        setActiveInMainAndSmall(u"TXT1"_s, digits <= 1);
        setActiveInMainAndSmall(u"TXT2"_s, digits == 0);
    }
    Q_EMIT optionChanged(Option::FloorTextDigits);
    Q_EMIT previewRequested(false);
}

bool ProjectModel::TextLineTicked(int line) const
{
    // A first line of 0 means that no line is ticked, whatever m_lastTextLine holds.
    return m_firstTextLine > 0 && line >= m_firstTextLine && line <= m_lastTextLine;
}

void ProjectModel::ToggleTextLine(int line)
{
    if (line < 1 || line > TextLineCount)
        return;
    // Index 0 is never used, so that the array indices match the 1-based line numbers.
    std::array<bool, TextLineCount + 1> ticks{};
    for (int i = 1; i <= TextLineCount; ++i)
        ticks[size_t(i)] = TextLineTicked(i);
    ticks[size_t(line)] = !ticks[size_t(line)];
    applyTextLineTicks(ticks);
}

void ProjectModel::SetTextLines(int first, int last)
{
    std::array<bool, TextLineCount + 1> ticks{};
    // A first line outside 1..TextLineCount ticks nothing, which gives first = last = 0.
    if (first >= 1 && first <= TextLineCount) {
        last = qBound(first, last, TextLineCount);
        for (int i = first; i <= last; ++i)
            ticks[size_t(i)] = true;
    }
    applyTextLineTicks(ticks);
}

void ProjectModel::applyTextLineTicks(std::array<bool, TextLineCount + 1> ticks)
{
    // The ticked lines form one run from the first ticked line: the first unticked line
    // after it ends the run and unticks everything behind it.
    bool inRun = false;
    bool ended = false;
    for (int i = 1; i <= TextLineCount; ++i) {
        bool &t = ticks[size_t(i)];
        if (ended)
            t = false;
        else if (t)
            inRun = true;
        else if (inRun)
            ended = true;
    }
    int first = 0;
    int last = 0;
    for (int i = 1; i <= TextLineCount; ++i) {
        if (ticks[size_t(i)]) {
            if (first == 0)
                first = i;
            last = i;
        }
    }
    m_firstTextLine = first;
    m_lastTextLine = last;
    // Runs on every call, even when the lines did not change, and always asks for a full preview.
    InitFloorTexts(false);
    Q_EMIT optionChanged(Option::TextLines);
    Q_EMIT previewRequested(true);
}

void ProjectModel::SetVerticalMounting(bool on)
{
    if (on == m_verticalMounting)
        return;
    m_verticalMounting = on;
    // Only the main and the Sonder layouts are turned; the small layouts are left as they are.
    for (const auto &layouts : {m_layouts.MainLayouts(), m_layouts.SonderLayouts()}) {
        for (TDisplay *d : layouts) {
            if (on)
                d->SetVertical();
            else
                d->SetHorizontal();
        }
    }
    Q_EMIT optionChanged(Option::VerticalMounting);
    Q_EMIT layoutsTurned();
    Q_EMIT previewRequested(false);
}

// ---- Floors ----------------------------------------------------------------------------

void ProjectModel::SetFloorCount(int count)
{
    // Clamped to MinFloorCount..MaxFloorCount before the comparison.
    count = qBound(MinFloorCount, count, MaxFloorCount);
    if (count == m_floorCount)
        return;
    m_floorCount = count;
    // Rows newly inside the count that have empty labels get their defaults; rows beyond the count
    // keep their texts.
    InitFloorTexts(false);
    Q_EMIT optionChanged(Option::FloorCount);
    Q_EMIT previewRequested(true);
}

QString ProjectModel::DefaultFloorLabel(int floorNumber)
{
    if (floorNumber == 0)
        return tr("UG");
    if (floorNumber == 1)
        return tr("EG");
    // Floor numbers 2 to 11 get a leading space: 5 gives " 4"; 12 gives "11" and -3 gives "-4".
    const int m = floorNumber - 1;
    if (m >= 0 && m <= 9)
        return u' ' + QString::number(m);
    return QString::number(m);
}

QString ProjectModel::FloorText(int column, int row) const
{
    // Rows are checked against MaxFloorCount, not the current floor count, so hidden rows can be
    // read and written.
    if (column < 1 || column > FloorTextColumns || row < 1 || row > MaxFloorCount)
        return QString();
    return m_floorTexts[size_t(column - 1)][size_t(row - 1)];
}

void ProjectModel::SetFloorText(int column, int row, const QString &text)
{
    if (column < 1 || column > FloorTextColumns || row < 1 || row > MaxFloorCount)
        return;
    m_floorTexts[size_t(column - 1)][size_t(row - 1)] = text;
}

void ProjectModel::InitFloorTexts(bool reset)
{
    // Only the first column, the floor labels, is initialised.
    auto &labels = m_floorTexts[0];
    // Rows beyond m_floorCount are left untouched.
    for (int row = m_floorCount; row >= 1; --row) {
        QString &cell = labels[size_t(row - 1)];
        if (reset || cell.trimmed().isEmpty())
            cell = DefaultFloorLabel(FloorNumber(row));
        // Truncated after the default is chosen, so default labels are also bound by
        // MaxLabelLength.
        cell.truncate(MaxLabelLength);
        // A label of a single space is cleared, and cleared labels are refilled with their default
        // on the next call.
        if (cell == u" ")
            cell.clear();
    }
    Q_EMIT floorTextsChanged();
}

void ProjectModel::CentreSingleCharLabels()
{
    auto &labels = m_floorTexts[0];
    for (int row = 1; row <= m_floorCount; ++row) {
        QString &cell = labels[size_t(row - 1)];
        const QString t = cell.trimmed();
        // A one-character label gets a trailing space: "5" becomes "5 ".
        if (t.size() == 1)
            cell = t + u' ';
    }
    Q_EMIT floorTextsChanged();
}

int ProjectModel::ShownFloorColumns() const
{
    return ShowTextLines() ? m_lastTextLine - m_firstTextLine + 3 : 2;
}

QString ProjectModel::FloorColumnHeader(int column) const
{
    if (column == 0)
        return tr("Etage");
    if (column == 1)
        return tr("Text");
    if (column >= 2 && column < ShownFloorColumns())
        return tr("Etagentext Zeile ") + QString::number(m_firstTextLine + column - 2);
    return QString();
}

// ---- Special states ----------------------------------------------------------------------

QString ProjectModel::SpecialStateName(int row)
{
    if (row < 1 || row > SpecialStateCount)
        return QString();
    // The last state's name is returned as it stands, without translation.
    if (row == SpecialStateCount)
        return QString::fromLatin1(kSpecialStates[row - 1].name);
    return tr(kSpecialStates[row - 1].name);
}

QString ProjectModel::DefaultSpecialText(int row)
{
    if (row < 1 || row > SpecialStateCount)
        return QString();
    if (row == SpecialStateCount)
        return QString::fromLatin1(kSpecialStates[row - 1].text);
    return tr(kSpecialStates[row - 1].text);
}

QString ProjectModel::SpecialText(int row) const
{
    if (row < 1 || row > SpecialStateCount)
        return QString();
    return m_specialTexts[size_t(row - 1)];
}

void ProjectModel::SetSpecialText(int row, const QString &text)
{
    if (row < 1 || row > SpecialStateCount)
        return;
    // No comparison with the old text: each call emits both signals.
    m_specialTexts[size_t(row - 1)] = text;
    Q_EMIT specialTextChanged(row);
    Q_EMIT specialPreviewRequested(row, true);
}

// ---- Bitmaps ---------------------------------------------------------------------------------

const QImage *ProjectModel::Arrow(DisplayModel model, int slot) const
{
    return slotOf(m_layouts.Main(model), u"PFEIL"_s, slot);
}

const QImage *ProjectModel::SmallArrow(DisplayModel model, int slot) const
{
    return slotOf(m_layouts.Klein(model), u"PFEIL"_s, slot);
}

const QImage *ProjectModel::Logo(DisplayModel model) const
{
    return slotOf(m_layouts.Main(model), u"STABMP"_s, 0);
}

const QImage *ProjectModel::FloorBitmap(DisplayModel model, int row) const
{
    // Rows outside 1..MaxFloorCount give nullptr without looking at the layout.
    return row >= 1 && row <= MaxFloorCount ? slotOf(m_layouts.Main(model), u"ETABMP"_s, row) : nullptr;
}

const QImage *ProjectModel::SpecialBitmap(DisplayModel model, int row) const
{
    return row >= 1 && row <= SpecialStateCount
        ? slotOf(m_layouts.Sonder(model), u"SONDERZEICHEN"_s, row)
        : nullptr;
}

void ProjectModel::SetArrow(DisplayModel model, int slot, const QImage &bitmap)
{
    // Only slots 0 and 1 are accepted; any other slot emits nothing.
    if (slot != 0 && slot != 1)
        return;
    setSlotOf(m_layouts.Main(model), u"PFEIL"_s, slot, bitmap);
    // Emitted even when the layout or the PFEIL region is missing and nothing was stored.
    Q_EMIT bitmapChanged(model, Bitmap::Arrow, slot);
}

void ProjectModel::SetSmallArrow(DisplayModel model, int slot, const QImage &bitmap)
{
    if (slot != 0 && slot != 1)
        return;
    setSlotOf(m_layouts.Klein(model), u"PFEIL"_s, slot, bitmap);
    Q_EMIT bitmapChanged(model, Bitmap::SmallArrow, slot);
}

void ProjectModel::SetLogo(DisplayModel model, const QImage &bitmap)
{
    setSlotOf(m_layouts.Main(model), u"STABMP"_s, 0, bitmap);
    Q_EMIT bitmapChanged(model, Bitmap::Logo, 0);
}

void ProjectModel::SetFloorBitmap(DisplayModel model, int row, const QImage &bitmap)
{
    if (row < 1 || row > MaxFloorCount)
        return;
    setSlotOf(m_layouts.Main(model), u"ETABMP"_s, row, bitmap);
    Q_EMIT bitmapChanged(model, Bitmap::Floor, row);
}

void ProjectModel::SetSpecialBitmap(DisplayModel model, int row, const QImage &bitmap)
{
    if (row < 1 || row > SpecialStateCount)
        return;
    setSlotOf(m_layouts.Sonder(model), u"SONDERZEICHEN"_s, row, bitmap);
    Q_EMIT bitmapChanged(model, Bitmap::Special, row);
}

// ---- Month names and clock -------------------------------------------------------------------

QStringList ProjectModel::LanguageMonthNames()
{
    // The language library gives the English abbreviations.
    return {tr("Jan"), tr("Feb"), tr("Mrz"), tr("Apr"), tr("Mai"), tr("Jun"),
            tr("Jul"), tr("Aug"), tr("Sep"), tr("Okt"), tr("Nov"), tr("Dez")};
}

void ProjectModel::TakeOverMonthNames()
{
    // Cut or padded with empty texts to exactly 12 names: 10 names give two empty months at the
    // end.
    QStringList names = MonthNames.mid(0, 12);
    while (names.size() < 12)
        names.append(QString());
    ClockFormat.MonthNames = names;
}

QString ProjectModel::ClockPattern() const
{
    // The pattern is converted for upright mounting only when it is returned; DateTimePattern
    // itself stays as it was set.
    return m_verticalMounting ? DateTimeFormat::UprightPattern(DateTimePattern) : DateTimePattern;
}

// ---- Redraws ----------------------------------------------------------------------------------

void ProjectModel::RequestPreviews()
{
    // Asks for a full redraw of both the floor preview and the preview of the selected special
    // row.
    Q_EMIT previewRequested(true);
    Q_EMIT specialPreviewRequested(SelectedSpecialRow, true);
}
