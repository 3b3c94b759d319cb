// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/displaymodels.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

constexpr ModelTemplates normalTemplates(const char *staticFirst, const char *staticSecond)
{
    // All models share the program and data templates; only the static pair differs, and two nulls
    // make HasStatic() false.
    return {FlashTemplates::Flash1, FlashTemplates::Flash2, FlashTemplates::Flash2V, staticFirst, staticSecond};
}

// One entry per model. The switch has no default: a new enumerator of DisplayModel
// does not compile until it is described here. The fields in the order of
// DisplayModelInfo: model, layout index, size, family, CLI name, the two captions and
// the radio button, file prefix, bitmap font, the three layout names, templates,
// enable key, flash model codes (flat, upright), text shifts (clock, special state),
// least LED sizes (normal, maximised).
constexpr DisplayModelInfo describe(DisplayModel model)
{
    switch (model) {
    case DisplayModel::Vfd128:
        return {model, 0, QSize(128, 64), "VFD", "vfd128",
                QT_TRANSLATE_NOOP("FloorTextPage", "ORV-VFD  (128 x 64 )"),
                QT_TRANSLATE_NOOP("TNewProject", "ORV-VFD  ( 128  x 64   )"), "RB_VFD1",
                "vfd_128x64_", "terminal1.fnt", "VFD1", "Sonderzeichen_VFD1", "Klein_VFD1",
                normalTemplates(FlashTemplates::StatVfd1, FlashTemplates::StatVfd2), nullptr,
                3, 6, -1, 0, 3, 4};
    case DisplayModel::Lcd240:
        // Layout index 2 but stored value 1: model order and layout order differ for this model
        // and VFD 256 x 128.
        return {model, 2, QSize(240, 128), "LCD", "lcd240",
                QT_TRANSLATE_NOOP("FloorTextPage", "ORV-LCD  (240 x 128)"),
                QT_TRANSLATE_NOOP("TNewProject", "ORV-LCD  ( 240  x 128 )"), "RB_LCD",
                "lcd_240x128_", "terminal2.fnt", "LCD1", "Sonderzeichen_LCD1", "Klein_VFD2",
                normalTemplates(FlashTemplates::StatLcd1, FlashTemplates::StatLcd2), nullptr,
                4, 7, 0, 1, 1, 2};
    case DisplayModel::Vfd256:
        return {model, 1, QSize(256, 128), "VFD", "vfd256",
                QT_TRANSLATE_NOOP("FloorTextPage", "ORV-VFD  (256 x 128 )"),
                QT_TRANSLATE_NOOP("TNewProject", "ORV-VFD  ( 256  x 128 )"), "RB_VFD2",
                "vfd_256x128_", "terminal2.fnt", "VFD2", "Sonderzeichen_VFD2", "Klein_VFD2",
                normalTemplates(nullptr, nullptr), "ENABLEVFD256",
                5, 8, -1, 0, 1, 2};
    }
    // Reached only for a value outside the enumerators; it yields a value-initialised entry.
    return {};
}

template <size_t... I>
constexpr std::array<DisplayModelInfo, sizeof...(I)> describeAll(std::index_sequence<I...>)
{
    // Expands to describe(0), describe(1), ..., so entry i describes the enumerator with value i,
    // built at compile time.
    return {describe(DisplayModel(int(I)))...};
}

constexpr std::array<DisplayModelInfo, DisplayModels::Count> kTable =
    describeAll(std::make_index_sequence<DisplayModels::Count>());

// FromStored and Clamped index kTable by the stored value, which holds only while entry i has
// Stored() == i.
constexpr bool storedInOrder()
{
    for (int i = 0; i < DisplayModels::Count; ++i)
        if (kTable[size_t(i)].Stored() != i)
            return false;
    return true;
}
static_assert(storedInOrder(), "every stored value 0..Count-1 needs its entry");

// InLayoutOrder dereferences its find_if result directly, so every layout index 0..Count-1 must
// occur exactly once.
constexpr bool layoutOrderIsPermutation()
{
    for (int l = 0; l < DisplayModels::Count; ++l) {
        int found = 0;
        for (const DisplayModelInfo &m : kTable)
            found += m.LayoutIndex == l ? 1 : 0;
        if (found != 1)
            return false;
    }
    return true;
}
static_assert(layoutOrderIsPermutation(), "each place of layout order belongs to one model");

} // namespace

QString DisplayModelInfo::Name() const
{
    return QStringLiteral("%1 %2 x %3").arg(QLatin1String(Family)).arg(Size.width()).arg(Size.height());
}

QString DisplayModelInfo::ProductName() const
{
    return QStringLiteral("ORV-%1 (%2 x %3)").arg(QLatin1String(Family)).arg(Size.width()).arg(Size.height());
}

QString DisplayModelInfo::TranslatedCaption() const
{
    // Caption was marked with QT_TRANSLATE_NOOP under this same context, so the lookup finds its
    // translation; without one the untranslated text comes back.
    return QCoreApplication::translate("FloorTextPage", Caption);
}

QString DisplayModelInfo::TranslatedNewProjectCaption() const
{
    return QCoreApplication::translate("TNewProject", NewProjectCaption);
}

namespace DisplayModels {

const std::array<DisplayModelInfo, Count> &All()
{
    return kTable;
}

const DisplayModelInfo &Info(DisplayModel model)
{
    // Going through Clamped keeps an out-of-range enum value inside the table.
    return kTable[size_t(Clamped(int(model)))];
}

const DisplayModelInfo &InLayoutOrder(int index)
{
    // E.g. index -1 gives layout 0 and index 7 gives layout 2.
    const int l = std::clamp(index, 0, Count - 1);
    return *std::find_if(kTable.begin(), kTable.end(), [l](const DisplayModelInfo &m) { return m.LayoutIndex == l; });
}

std::optional<DisplayModel> FromStored(int value)
{
    if (value < 0 || value >= Count)
        return std::nullopt;
    return kTable[size_t(value)].Model;
}

DisplayModel Clamped(int value)
{
    // E.g. -3 gives Vfd128 and 5 gives Vfd256, the entries at 0 and Count-1.
    return kTable[size_t(std::clamp(value, 0, Count - 1))].Model;
}

std::optional<DisplayModel> FromCliName(const QString &name)
{
    for (const DisplayModelInfo &m : kTable)
        if (name.compare(QLatin1String(m.CliName), Qt::CaseInsensitive) == 0)
            return m.Model;
    return std::nullopt;
}

QString CliNames(const QString &separator)
{
    QStringList names;
    for (const DisplayModelInfo &m : kTable)
        names << QLatin1String(m.CliName);
    return names.join(separator);
}

QStringList BitmapFontFiles()
{
    QStringList files;
    for (const DisplayModelInfo &m : kTable)
        if (!files.contains(QLatin1String(m.BitmapFont)))
            files << QString::fromLatin1(m.BitmapFont);
    return files;
}

int BitmapFontIndex(DisplayModel model)
{
    // The list is rebuilt on each call.
    return int(BitmapFontFiles().indexOf(QLatin1String(Info(model).BitmapFont)));
}

DisplayModel StartUp()
{
    return DisplayModel::Lcd240;
}

QSize LargestSize()
{
    QSize largest;
    // Component-wise maximum: 128 x 64, 240 x 128 and 256 x 128 give 256 x 128; a default QSize is
    // (-1, -1), so the first entry sets both sides.
    for (const DisplayModelInfo &m : kTable)
        largest = largest.expandedTo(m.Size);
    return largest;
}

} // namespace DisplayModels
