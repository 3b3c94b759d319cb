// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/bitmapslot.h"

#include "bitmapedit/bitmapeditor.h"
#include "display/display.h"
#include "display/displayrect.h"
#include "display/regionedit.h"
#include "project/projectmodel.h"
#include "text/userfont.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/// The layout and region name a slot lives in.
struct Place
{
    // Null when the project has no such layout; placeOf then also leaves Region empty, and
    // regionOf reports no region.
    const TDisplay *Layout = nullptr;
    QString Region;
};

// Maps a slot kind to where its bitmap is drawn. Arrow, logo and floor slots share the main
// layout, and special states use the other layout. The region names are matched as they stand by
// the layouts' FindRect.
Place placeOf(const ProjectModel &project, BitmapSlot::Kind kind)
{
    switch (kind) {
    case BitmapSlot::Kind::Arrow:
        return {project.MainDisplay(), u"PFEIL"_s};
    case BitmapSlot::Kind::Logo:
        return {project.MainDisplay(), u"STABMP"_s};
    case BitmapSlot::Kind::Floor:
        return {project.MainDisplay(), u"ETABMP"_s};
    case BitmapSlot::Kind::State:
        return {project.SonderDisplay(), u"SONDERZEICHEN"_s};
    }
    return {};
}

// Null when the layout is missing or lacks the region. Exists tests this first, and TargetSize
// relies on that test before it dereferences the result.
const TDisplayRect *regionOf(const ProjectModel &project, BitmapSlot::Kind kind)
{
    const Place p = placeOf(project, kind);
    return p.Layout ? p.Layout->FindRect(p.Region) : nullptr;
}

/// \a source over w x h, each target pixel taking the source pixel under its centre.
QImage scaleCentres(const QImage &source, int w, int h)
{
    if (source.isNull() || w < 1 || h < 1)
        return QImage();
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    const qint64 sw = source.width();
    const qint64 sh = source.height();
    for (int y = 0; y < h; ++y) {
        // The source row under the centre of target row y is (2y+1)·sh/(2h). Enlarging sh=2 to h=4
        // picks rows 0,0,1,1. Reducing sh=5 to h=2 picks rows 1 and 3. The products are formed in
        // qint64 so large sizes cannot overflow int. Both images are read as 32-bit words, so the
        // source must hold 32 bits per pixel.
        const auto *in = reinterpret_cast<const quint32 *>(source.constScanLine(int((2 * y + 1) * sh / (2 * qint64(h)))));
        auto *line = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = in[(2 * x + 1) * sw / (2 * qint64(w))];
    }
    return out;
}

} // namespace

// Names match exactly and case-sensitively, so "Logo" or " logo" yields nothing. The up arrow is
// slot 1 and the down arrow is slot 0.
std::optional<BitmapSlot> BitmapSlot::Parse(const QString &text)
{
    if (text == u"arrow-up"_s)
        return ArrowSlot(1);
    if (text == u"arrow-down"_s)
        return ArrowSlot(0);
    if (text == u"logo"_s)
        return LogoSlot();
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString kind = text.left(colon);
    const QString number = text.mid(colon + 1);
    // Digits only: no sign, no blanks, no base prefix.
    if (number.isEmpty() || number.size() > 6
        || !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int n = number.toInt();
    if (kind == u"floor"_s)
        return FloorSlot(n);
    if (kind == u"state"_s)
        return StateSlot(n);
    return std::nullopt;
}

QString BitmapSlot::Name() const
{
    switch (What) {
    case Kind::Arrow:
        // Any index other than 1 is named arrow-down, so Name and Parse agree only for indices
        // that Exists accepts.
        return Index == 1 ? u"arrow-up"_s : u"arrow-down"_s;
    case Kind::Logo:
        return u"logo"_s;
    case Kind::Floor:
        return u"floor:"_s + QString::number(Index);
    case Kind::State:
        return u"state:"_s + QString::number(Index);
    }
    return QString();
}

// A slot whose region is absent from the selected model's layout does not exist, whatever its
// index.
bool BitmapSlot::Exists(const ProjectModel &project) const
{
    if (!regionOf(project, What))
        return false;
    switch (What) {
    case Kind::Arrow:
        return Index == 0 || Index == 1;
    case Kind::Logo:
        return Index == 0;
    case Kind::Floor:
        // The floor range follows the project's current floor count, so a slot can stop existing
        // after the count is lowered.
        return Index >= 1 && Index <= project.FloorCount();
    case Kind::State:
        return Index >= 1 && Index <= ProjectModel::SpecialStateCount;
    }
    return false;
}

QSize BitmapSlot::TargetSize(const ProjectModel &project) const
{
    if (!Exists(project))
        return QSize();
    const TDisplayRect *r = regionOf(project, What);
    int h = r->Height();
    if (What == Kind::State && !project.SpecialBitmapsOnly()) {
        const TUserFont *font = project.SonderDisplay()->UserFont;
        const int g = font ? font->GlyphHeight : 0;
        // For example, a 96-pixel region with a 16-pixel glyph mounted upright leaves 96−32=64
        // rows. Without a bitmap font, g is 0 and the full height remains.
        h -= project.VerticalMounting() ? 2 * g : g;
    }
    // A text line that takes the whole region leaves no bitmap, and then the size is empty.
    if (r->Width() < 1 || h < 1)
        return QSize();
    return QSize(r->Width(), h);
}

// This does not check Exists; the model's getters decide what an out-of-range index returns.
const QImage *BitmapSlot::Bitmap(const ProjectModel &project) const
{
    const DisplayModel model = project.Model();
    switch (What) {
    case Kind::Arrow:
        return project.Arrow(model, Index);
    case Kind::Logo:
        return project.Logo(model);
    case Kind::Floor:
        return project.FloorBitmap(model, Index);
    case Kind::State:
        return project.SpecialBitmap(model, Index);
    }
    return nullptr;
}

QImage SmallArrowFrom(const ProjectModel &project, const QImage &arrow)
{
    const TDisplay *small = project.KleinDisplay();
    const TDisplayRect *s = small ? small->FindRect(u"PFEIL"_s) : nullptr;
    if (!s)
        return QImage();
    // Width and height scale independently, so the arrow's aspect ratio follows the small region,
    // not the source.
    return RegionEdit::ScaleNearest(arrow, s->Width(), s->Height());
}

// The picture is taken by value so that an rvalue can be moved into Dither::Reduce without a copy.
QImage FitPictureToSlot(QImage picture, const QSize &size, bool stretch, Dither::Mode mode)
{
    // The whole picture is reduced first, so stretching samples the reduced pattern.
    const QImage mono = Dither::Reduce(std::move(picture), mode);
    if (mono.isNull() || size.isEmpty())
        return QImage();
    if (stretch)
        return scaleCentres(mono, size.width(), size.height());
    // The import rectangle at the picture's top-left corner, of the target's size but
    // at most the picture's; what lies under it is enlarged to the target.
    const QImage part = mono.copy(0, 0, qMin(size.width(), mono.width()), qMin(size.height(), mono.height()));
    return scaleCentres(part, size.width(), size.height());
}

QImage MonoExport(const QImage &bitmap)
{
    if (bitmap.isNull())
        return QImage();
    // Converting to ARGB32 lets each scan line be read as 32-bit words, whatever the input format.
    const QImage src = bitmap.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_Mono);
    if (out.isNull())
        return out;
    // The bits behind the last pixel of a row are written to the file too.
    out.fill(0);
    // Index 0 is black (unlit) and index 1 is white (lit). Alpha is masked away below, so a
    // transparent pixel with any colour bit set still counts as lit.
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < src.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            out.setPixel(x, y, (in[x] & 0x00FFFFFFu) ? 1 : 0);
    }
    return out;
}
