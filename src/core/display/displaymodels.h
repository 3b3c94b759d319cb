// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display/layouts.h" // DisplayModel

#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

/// The template files whose bytes close a flash image (tools/templategen writes
/// stand-ins of them). lfs/flashtemplates.h adds reading and fitting.
namespace FlashTemplates {
inline constexpr char Flash1[] = "flash1.dat";
inline constexpr char Flash2[] = "flash2.dat";
inline constexpr char Flash2V[] = "flash2V.dat";
inline constexpr char StatVfd1[] = "stat_vfd1.dat";
inline constexpr char StatVfd2[] = "stat_vfd2.dat";
inline constexpr char StatLcd1[] = "stat_lcd1.dat";
inline constexpr char StatLcd2[] = "stat_lcd2.dat";
} // namespace FlashTemplates

/// The flash templates of one display model: program and data of a normal flash file
/// (the data differ for a display mounted upright) and the two parts around the
/// picture of the static variant.
struct ModelTemplates
{
    const char *Program = nullptr;
    const char *Data = nullptr;
    const char *DataUpright = nullptr;
    const char *StaticFirst = nullptr;  ///< null: the model has no static variant
    const char *StaticSecond = nullptr;

    constexpr bool HasStatic() const { return StaticFirst && StaticSecond; }
};

/// Everything the program knows about one display model. Code that depends on the
/// model asks this table instead of testing values or spelling names.
struct DisplayModelInfo
{
    DisplayModel Model;   ///< the value stored in projects (DisplayModel, "model order")
    int LayoutIndex;      ///< place in layout order: the layouts and the record's per-model bitmap blocks
    QSize Size;           ///< LED columns x rows, mounted flat
    const char *Family;   ///< "VFD" or "LCD"
    const char *CliName;  ///< orvedit-cli --model
    /// The radio button of the floor-text page (context "FloorTextPage") and the entry
    /// of the new-project dialog (context "TNewProject"), untranslated.
    const char *Caption;
    const char *NewProjectCaption;
    const char *RadioButton; ///< object name of that radio button
    const char *FilePrefix;  ///< the proposed flash file name: prefix + project name + ".lfs"
    const char *BitmapFont;  ///< the bitmap font file of the model's layouts, beside the program
    const char *MainLayout;  ///< names of the main, special-state and small-font layouts
    const char *SonderLayout;
    const char *KleinLayout;
    ModelTemplates Templates;
    const char *EnableKey;   ///< key in "SETTINGS" that can switch the model off; null: always offered
    quint8 LfsCode;          ///< model code in the flash file's parameter block, flat and upright
    quint8 LfsCodeUpright;
    /// Column shift of the bitmap-font lines: the clock line of the main layout and the
    /// special-state text.
    int ClockTextShift;
    int SpecialTextShift;
    /// The least LED size of the editing matrices, in a normal and a maximised window.
    int LeastLedSize;
    int LeastLedSizeMaximised;

    constexpr int Stored() const { return int(Model); }
    constexpr QSize UprightSize() const { return Size.transposed(); }
    const char *DataTemplate(bool upright) const { return upright ? Templates.DataUpright : Templates.Data; }
    quint8 LfsCodeFor(bool upright) const { return upright ? LfsCodeUpright : LfsCode; }
    /// "VFD 128 x 64" (messages about a project's data).
    QString Name() const;
    /// "ORV-VFD (128 x 64)".
    QString ProductName() const;
    /// The captions in the running language.
    QString TranslatedCaption() const;
    QString TranslatedNewProjectCaption() const;
};

namespace DisplayModels {

inline constexpr int Count = 3;

/// The table in model order (the stored values 0, 1, 2: VFD 128 x 64, LCD 240 x 128,
/// VFD 256 x 128).
const std::array<DisplayModelInfo, Count> &All();
const DisplayModelInfo &Info(DisplayModel model);
/// The model at \a index (0..Count-1) of layout order (VFD 128 x 64, VFD 256 x 128,
/// LCD 240 x 128).
const DisplayModelInfo &InLayoutOrder(int index);

/// The model of a stored value; none for a value outside the table.
std::optional<DisplayModel> FromStored(int value);
/// The model of a stored value, a value outside the table taken as the nearest one.
DisplayModel Clamped(int value);
/// The model of an orvedit-cli name (any case); none for another name.
std::optional<DisplayModel> FromCliName(const QString &name);
/// The CLI names joined by \a separator, in model order.
QString CliNames(const QString &separator);

/// The bitmap font files of the models, each once, in the order of first use in the
/// table ("terminal1.fnt", "terminal2.fnt"): the fonts the layouts are made with.
QStringList BitmapFontFiles();
/// The place of a model's bitmap font in BitmapFontFiles().
int BitmapFontIndex(DisplayModel model);

/// The model the editor shows at start-up.
DisplayModel StartUp();
/// The largest raster of all models, flat (the simulation's matrix).
QSize LargestSize();

} // namespace DisplayModels
