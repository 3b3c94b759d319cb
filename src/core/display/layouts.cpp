// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/layouts.h"

#include "text/winfontinfo.h"

#include <QCoreApplication>

namespace {

// Looks the text up under the context "TDisplay", the same context the QT_TRANSLATE_NOOP markers
// below use, so the translation tools collect each caption and it is resolved at run time.
QString translated(const char *text)
{
    return QCoreApplication::translate("TDisplay", text);
}

// The seven regions of a main layout, in the order mainLayout adds them. Coordinates are inclusive
// LED positions, as the full-matrix rectangle (0, 0, w - 1, h - 1) in sonderLayout shows.
struct MainGeometry
{
    TRect txt1, txt2, txt3, pfeil, stabmp, etabmp, uhr;
};

// Adds the regions in a fixed order: TXT1, TXT2, TXT3, PFEIL, STABMP, ETABMP, UHR. The last
// AddRect argument is true only for TXT1, TXT2 and PFEIL.
std::unique_ptr<TDisplay> mainLayout(const QString &name, int w, int h, const MainGeometry &g)
{
    auto d = std::make_unique<TDisplay>(name, w, h);
    d->AddRect(QStringLiteral("TXT1"), translated(QT_TRANSLATE_NOOP("TDisplay", "Etagentext (1)")), g.txt1, true);
    d->AddRect(QStringLiteral("TXT2"), translated(QT_TRANSLATE_NOOP("TDisplay", "Etagentext (2)")), g.txt2, true);
    d->AddRect(QStringLiteral("TXT3"), translated(QT_TRANSLATE_NOOP("TDisplay", "Etagentext (Einstellig)")), g.txt3, false);
    d->AddRect(QStringLiteral("PFEIL"), translated(QT_TRANSLATE_NOOP("TDisplay", "Pfeil-Bitmap")), g.pfeil, true);
    // This caption is not passed through translated, so it reads the same in every language.
    d->AddRect(QStringLiteral("STABMP"), QStringLiteral("Logo-Bitmap"), g.stabmp, false);
    d->AddRect(QStringLiteral("ETABMP"), translated(QT_TRANSLATE_NOOP("TDisplay", "Etagen-Bitmap")), g.etabmp, false);
    d->AddRect(QStringLiteral("UHR"), translated(QT_TRANSLATE_NOOP("TDisplay", "Datum/Uhrzeit")), g.uhr, false);
    return d;
}

std::unique_ptr<TDisplay> sonderLayout(const QString &name, int w, int h)
{
    auto d = std::make_unique<TDisplay>(name, w, h);
    // One region covering the whole matrix; for 128 x 64 that is TRect(0, 0, 127, 63).
    d->AddRect(QStringLiteral("SONDERZEICHEN"), translated(QT_TRANSLATE_NOOP("TDisplay", "Sonderzeichen")), TRect(0, 0, w - 1, h - 1),
               true);
    return d;
}

// The two large small-font layouts list TXT3 before PFEIL, the 128 x 64 one after it.
std::unique_ptr<TDisplay> kleinLayoutLarge(int w, int h)
{
    // Both large models get the same region coordinates and the same name; only the matrix size
    // differs, so the two are told apart by their position in m_layouts, not by name.
    auto d = std::make_unique<TDisplay>(QStringLiteral("Klein_VFD2"), w, h);
    d->AddRect(QStringLiteral("TXT1"), translated(QT_TRANSLATE_NOOP("TDisplay", "EtagenText (1)")), TRect(98, 82, 138, 125), true);
    d->AddRect(QStringLiteral("TXT2"), translated(QT_TRANSLATE_NOOP("TDisplay", "EtagenText (2)")), TRect(139, 82, 179, 125), true);
    d->AddRect(QStringLiteral("TXT3"), translated(QT_TRANSLATE_NOOP("TDisplay", "Etagentext (Einstellig)")), TRect(118, 82, 158, 125),
               false);
    d->AddRect(QStringLiteral("PFEIL"), translated(QT_TRANSLATE_NOOP("TDisplay", "Pfeil-Bitmap")), TRect(186, 82, 226, 125), true);
    return d;
}

} // namespace

// Each group of three must follow LayoutOrderIndex, because Main, Sonder and Klein compute 0, 3 or
// 6 plus that index. For example, Lcd240 gives index 2, so its layouts sit at 2, 5 and 8.
DisplayLayouts::DisplayLayouts(const TUserFont *font1, const TUserFont *font2)
{
    // Created without fonts; SetUserFonts gives them.
    m_layouts[0] = mainLayout(QStringLiteral("VFD1"), 128, 64,
                              {TRect(0, 0, 44, 55), TRect(45, 0, 89, 55), TRect(22, 0, 66, 55),
                               TRect(90, 0, 127, 29), TRect(90, 30, 127, 46),
                               TRect(90, 47, 127, 55), TRect(0, 56, 127, 63)});
    // TXT3 lies midway between the two left edges, as AlignCharacterRegions would place it: 0 +
    // (90 - 0) / 2 = 45. The same rule gives 22 for VFD1 (0 + 45 / 2) and 42 for LCD1 (0 + 85 /
    // 2).
    m_layouts[1] = mainLayout(QStringLiteral("VFD2"), 256, 128,
                              {TRect(0, 0, 89, 111), TRect(90, 0, 179, 111),
                               TRect(45, 0, 134, 111), TRect(190, 0, 255, 59),
                               TRect(190, 60, 255, 89), TRect(190, 90, 255, 111),
                               TRect(0, 112, 255, 127)});
    m_layouts[2] = mainLayout(QStringLiteral("LCD1"), 240, 128,
                              {TRect(0, 0, 84, 111), TRect(85, 0, 169, 111),
                               TRect(42, 0, 126, 111), TRect(175, 0, 239, 69),
                               TRect(175, 70, 239, 89), TRect(175, 90, 239, 111),
                               TRect(0, 112, 239, 127)});
    m_layouts[3] = sonderLayout(QStringLiteral("Sonderzeichen_VFD1"), 128, 64);
    m_layouts[4] = sonderLayout(QStringLiteral("Sonderzeichen_VFD2"), 256, 128);
    m_layouts[5] = sonderLayout(QStringLiteral("Sonderzeichen_LCD1"), 240, 128);

    // Built inline because it has its own coordinates and adds PFEIL before TXT3. Its TXT3 left
    // edge is also midway: 51 + (71 - 51) / 2 = 61.
    auto klein = std::make_unique<TDisplay>(QStringLiteral("Klein_VFD1"), 128, 64);
    klein->AddRect(QStringLiteral("TXT1"), translated(QT_TRANSLATE_NOOP("TDisplay", "EtagenText (1)")), TRect(51, 42, 70, 62), true);
    klein->AddRect(QStringLiteral("TXT2"), translated(QT_TRANSLATE_NOOP("TDisplay", "EtagenText (2)")), TRect(71, 42, 90, 62), true);
    klein->AddRect(QStringLiteral("PFEIL"), translated(QT_TRANSLATE_NOOP("TDisplay", "Pfeil-Bitmap")), TRect(92, 42, 110, 62), true);
    klein->AddRect(QStringLiteral("TXT3"), translated(QT_TRANSLATE_NOOP("TDisplay", "Etagentext (Einstellig)")), TRect(61, 42, 80, 62),
                   false);
    m_layouts[6] = std::move(klein);
    m_layouts[7] = kleinLayoutLarge(256, 128);
    m_layouts[8] = kleinLayoutLarge(240, 128);

    SetUserFonts(font1, font2);
    // This loop dereferences FontInfo on each listed layout, so it runs only after all nine
    // layouts exist. The special-state layouts 3 to 5 keep their default alignment.
    for (int i : {0, 1, 2, 6, 7, 8}) {
        m_layouts[size_t(i)]->FontInfo->SetHorzAlign(1);
        m_layouts[size_t(i)]->FontInfo->SetVertAlign(1);
    }
}

DisplayLayouts::~DisplayLayouts() = default;

// Only main regions in upright mode use the table below. Every other case reads the rectangles a
// freshly constructed set of layouts has, so edits made to any editor's layouts never show up
// here. For example, (Vfd256, "PFEIL", false, true) yields TRect(32, 120, 95, 183).
TRect DisplayLayouts::TemplateRect(DisplayModel model, const QString &name, bool small, bool upright)
{
    if (!small && upright) {
        struct Upright
        {
            DisplayModel Model;
            TRect Txt1, Txt2, Pfeil, Stabmp, Etabmp, Uhr;
        };
        // Upright layouts are 64 x 128, 128 x 256 and 128 x 240.
        static const Upright upright[] = {
            {DisplayModel::Vfd128, TRect(1, 0, 31, 59), TRect(32, 0, 62, 59), TRect(16, 62, 47, 93),
             TRect(1, 96, 31, 111), TRect(32, 96, 62, 111), TRect(1, 112, 62, 127)},
            {DisplayModel::Vfd256, TRect(1, 0, 63, 111), TRect(64, 0, 126, 111), TRect(32, 120, 95, 183),
             TRect(1, 190, 63, 239), TRect(64, 190, 126, 239), TRect(1, 240, 126, 255)},
            {DisplayModel::Lcd240, TRect(1, 0, 63, 111), TRect(64, 0, 126, 111), TRect(32, 116, 95, 179),
             TRect(1, 184, 63, 223), TRect(64, 184, 126, 223), TRect(1, 224, 126, 239)},
        };
        for (const Upright &u : upright) {
            if (u.Model != model)
                continue;
            // TXT3 is not in this list, so an upright TXT3 falls through to TRect().
            const std::pair<const char *, TRect> rects[] = {{"TXT1", u.Txt1},     {"TXT2", u.Txt2},
                                                            {"PFEIL", u.Pfeil},   {"STABMP", u.Stabmp},
                                                            {"ETABMP", u.Etabmp}, {"UHR", u.Uhr}};
            for (const auto &[n, r] : rects)
                if (name == QLatin1String(n))
                    return r;
        }
        // Reached for a model with no table row, or for a name not in the list.
        return TRect();
    }
    // Built once, on first use, without fonts; only its region rectangles are read.
    static const DisplayLayouts fresh(nullptr, nullptr);
    // The small flag picks the Klein layout, otherwise the Main one; the special-state layouts are
    // never consulted here.
    const TDisplay *d = small ? fresh.Klein(model) : fresh.Main(model);
    return d->GetRect(name);
}

// Maps the stored enum values (Vfd128 = 0, Lcd240 = 1, Vfd256 = 2) to layout order, where VFD 256
// comes before LCD 240. For example, Lcd240, whose value is 1, maps to 2.
int DisplayLayouts::LayoutOrderIndex(DisplayModel model)
{
    switch (model) {
    case DisplayModel::Vfd128:
        return 0;
    case DisplayModel::Vfd256:
        return 1;
    case DisplayModel::Lcd240:
        return 2;
    }
    // A value outside the named enumerators still yields an index within each group of three.
    return 2;
}

// Each group of three starts with its 128 x 64 layout, so i % 3 == 0 picks exactly indexes 0, 3
// and 6. For example, i = 4 gives 1 and takes font2.
void DisplayLayouts::SetUserFonts(const TUserFont *font1, const TUserFont *font2)
{
    // The 128 x 64 layouts take the small font.
    for (int i = 0; i < Count; ++i)
        m_layouts[size_t(i)]->SetUserFont(i % 3 == 0 ? font1 : font2);
}
