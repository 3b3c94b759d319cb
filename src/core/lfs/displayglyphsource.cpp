// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/displayglyphsource.h"

#include "display/display.h"
#include "ledmatrix/ledmatrix.h"
#include "project/projectrecord.h"
#include "text/winfontinfo.h"
#include "util/win1252.h"

#include <QCoreApplication>

namespace {

// Used both as the first two arguments of AddRect and as the key GetRect later finds that
// rectangle by.
const QString kTxt1 = QStringLiteral("TXT1");

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    // Gives Texts a tr() that looks its texts up under the context TBinaerForm rather than Texts.
    Q_DECLARE_TR_FUNCTIONS(TBinaerForm)
};

} // namespace

DisplayGlyphSource::DisplayGlyphSource() = default;

DisplayGlyphSource::~DisplayGlyphSource()
{
    // Releases the layouts and the cell rasters as Finish does.
    Finish();
}

// Only stored: the matrices reach the layouts at the next Prepare, through makeLayout.
void DisplayGlyphSource::SetMatrices(LedMatrix *large, LedMatrix *small)
{
    m_largeMatrix = large;
    m_smallMatrix = small;
}

// Only stored, like the matrices: the fonts are handed to the layouts at the next Prepare.
void DisplayGlyphSource::SetUserFonts(const TUserFont *large, const TUserFont *small)
{
    m_largeFont = large;
    m_smallFont = small;
}

std::unique_ptr<TDisplay> DisplayGlyphSource::makeLayout(const QString &name, QSize cell, const TUserFont *userFont,
                                                         LedMatrix *view)
{
    auto layout = std::make_unique<TDisplay>(name, cell.width(), cell.height(), userFont);
    // One rectangle spanning the whole cell, from 0,0 to width-1,height-1.
    layout->AddRect(kTxt1, kTxt1, TRect(0, 0, cell.width() - 1, cell.height() - 1), true);
    // Without a view the layout only feeds the raster cells; with one it also sizes the view to
    // the layout and asks for a repaint.
    if (view) {
        layout->Matrix = view;
        layout->ApplySize();
        view->Redraw();
    }
    return layout;
}

void DisplayGlyphSource::prepareFont(TDisplay &layout, bool nameFirst)
{
    layout.Clear();
    // A fresh cell of the layout's size filled with 0, the unlit value: slot 0 for the large
    // layout, slot 1 for any other.
    m_cells[&layout == m_large.get() ? 0 : 1] = TextRaster::newRaster(layout.Width, layout.Height, 0u);
    TWinFontInfo &fi = *layout.FontInfo;
    fi.SetFitRect(layout.GetRect(kTxt1));
    FontSpec font = fi.Font();
    // Both orders end with fi.Font().Size equal to m_fontSize; they differ in the size SetFont
    // sees: the previous one when the name comes first, m_fontSize otherwise.
    if (nameFirst) {
        font.Name = m_fontName;
        fi.SetFont(font);
        font.Size = m_fontSize;
        fi.Font().Size = m_fontSize;
    } else {
        font.Size = m_fontSize;
        fi.Font().Size = m_fontSize;
        font.Name = m_fontName;
        fi.SetFont(font);
    }
    fi.SetSampleChars(m_sampleChars);
    // Each flag overwrites both alignments, so when several are set bottom-right wins over centre
    // and centre over top-left.
    if (m_alignTopLeft) {
        fi.SetHorzAlign(0);
        fi.SetVertAlign(0);
    }
    if (m_alignCentre) {
        fi.SetHorzAlign(1);
        fi.SetVertAlign(1);
    }
    if (m_alignBottomRight) {
        fi.SetHorzAlign(2);
        fi.SetVertAlign(2);
    }
    if (m_bold)
        fi.SetBold(true);
    if (m_italic)
        fi.SetItalic(true);
}

bool DisplayGlyphSource::Prepare(const ProjectRecord &project, QSize largeCell, QSize smallCell, QString *error)
{
    // Finish first, so a failed Prepare leaves no layouts and Render returns a null image.
    Finish();
    if (largeCell.width() <= 0 || largeCell.height() <= 0 || smallCell.width() <= 0 || smallCell.height() <= 0) {
        if (error)
            *error = Texts::tr("Die Etagentext-Rechtecke haben keine Fläche.");
        return false;
    }
    m_fontName = Win1252::toUnicode(project.FloorFontName);
    m_sampleChars = Win1252::toUnicode(project.AutoSizeChars);
    m_fontSize = project.FloorFontSize;
    m_offsetX = project.FloorTextOffsetX;
    m_offsetY = project.FloorTextOffsetY;
    m_autoSize = project.AutoSize;
    m_alignTopLeft = project.AlignTopLeft;
    m_alignCentre = project.AlignCentre;
    m_alignBottomRight = project.AlignBottomRight;
    m_bold = project.FloorFontBold;
    m_italic = project.FloorFontItalic;

    m_large = makeLayout(QStringLiteral("Display1"), largeCell, m_largeFont, m_largeMatrix);
    m_small = makeLayout(QStringLiteral("Display2"), smallCell, m_smallFont, m_smallMatrix);
    // The large layout gets its size before the name, the small one the name first.
    prepareFont(*m_large, false);
    prepareFont(*m_small, true);
    return true;
}

QImage DisplayGlyphSource::Render(Font font, uchar code)
{
    TDisplay *layout = font == Font::Large ? m_large.get() : m_small.get();
    if (!layout)
        return QImage();
    // The glyph is drawn into the cell as the floor preview draws a floor character:
    // fitted, or at the fixed size and offsets; no matrix is needed for it.
    QImage &cell = m_cells[font == Font::Large ? 0 : 1];
    const TRect whole = layout->GetRect(kTxt1);
    const QString text(Win1252::toUnicode(code));
    FontSpec work = layout->FontInfo->Font();
    // The small font is always fitted to the cell; the large one only when AutoSize is set.
    if (font == Font::Small || m_autoSize) {
        TWinFontInfo &fi = *layout->FontInfo;
        fi.SetFont(work);
        // A code without a character leaves the cell as the last glyph left it.
        if (!text.isEmpty()) {
            cell.fill(0u);
            const QChar ch = text.at(0);
            // A space leaves the cell blank after the fill above.
            if (ch != u' ') {
                const int x = fi.CharXOffset(ch);
                const int y = fi.CharYOffset(ch);
                // Drawn at the fitted size and at the offsets computed for this character.
                work.Size = fi.FontSize();
                LedMatrix::DrawFontText(cell, whole, x, y, work, QString(ch));
            }
        }
    } else {
        // Fixed size and project offsets; the cell is cleared even when the code has no character.
        work.Size = m_fontSize;
        cell.fill(0u);
        LedMatrix::DrawFontText(cell, whole, m_offsetX, m_offsetY, work, text);
    }
    if (layout->Matrix) {
        // PutBitmap clears the alpha byte of the raster it is given, so the matrix gets a copy and
        // the kept cell stays as drawn.
        QImage shown = cell;
        layout->Matrix->PutBitmap(shown, whole, false);
        layout->Matrix->Redraw();
    }
    if (m_glyphShown)
        m_glyphShown();
    // A separate copy, so the next call can refill the kept cell without touching what the caller
    // holds.
    return cell.copy();
}

void DisplayGlyphSource::Finish()
{
    // Until the next Prepare, Render returns a null image.
    m_large.reset();
    m_small.reset();
    m_cells = {};
}
