// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's icon: a small dot-matrix floor indicator showing an up arrow
// and the floor "3". Writes orvedit.svg and orvedit-N.png for each size given.
//   orv_icongen OUTPUT_FOLDER SIZE...
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The LED pattern, 13 x 11 dots: '#' lit, '.' unlit.
constexpr int kCols = 13;
constexpr int kRows = 11;
// Every row must hold exactly kCols characters, because kPattern[r][c] is read for every c below
// kCols.
constexpr const char *kPattern[kRows] = {
    ".............",
    ".............",
    "...#...#####.",
    "..###......#.",
    ".#####....#..",
    "...#.....##..",
    "...#.......#.",
    "...#...#...#.",
    "...#....###..",
    ".............",
    ".............",
};

const QColor kPanel(0x1E, 0x22, 0x27);
const QColor kRim(0x5A, 0x63, 0x6E);
const QColor kLit(0xFF, 0xB3, 0x1A);
const QColor kUnlit(0x46, 0x3A, 0x24);

/// Panel rectangle and dot pitch in a square of side \a side.
struct Geometry
{
    double Pitch;
    double Left;
    double Top;
    double Margin;
};

// Example for side 256: pitch = 256/14 ≈ 18.29 and panel height ≈ 219.43. Top = (256 − 219.43)/2 +
// 9.14 ≈ 27.43, while Left and Margin are both ≈ 9.14. The panel starts at Top − Margin ≈ 18.29,
// so it is centred vertically.
Geometry geometry(double side)
{
    // The panel fills the width; the dots sit inside a rim of half a pitch.
    const double pitch = side / (kCols + 1.0);
    const double panelHeight = pitch * (kRows + 1.0);
    return {pitch, pitch / 2.0, (side - panelHeight) / 2.0 + pitch / 2.0, pitch / 2.0};
}

/// Small sizes: whole pixels per dot, no gaps, no rim, so the pattern stays sharp.
QImage drawSmallPng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Integer pitch: side 32 gives pitch 2, left (32−26)/2 = 3 and top (32−22)/2 = 5. Below side
    // 14 the pitch is held at 1; the 13 x 11 grid can then be larger than the image, and its edges
    // fall outside it.
    const int pitch = qMax(1, side / (kCols + 1));
    const int left = (side - kCols * pitch) / 2;
    const int top = (side - kRows * pitch) / 2;
    QPainter p(&image);
    // The panel reaches one pixel beyond the dots on every side, giving a thin dark border around
    // the grid.
    p.fillRect(QRect(left - 1, top - 1, kCols * pitch + 2, kRows * pitch + 2), kPanel);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            p.fillRect(QRect(left + c * pitch, top + r * pitch, pitch, pitch), kPattern[r][c] == '#' ? kLit : kUnlit);
    return image;
}

QImage drawPng(int side)
{
    // Sides below 48 take the whole-pixel path, and larger sides are antialiased with round dots.
    if (side < 48)
        return drawSmallPng(side);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const Geometry g = geometry(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(0, g.Top - g.Margin, side, g.Pitch * (kRows + 1.0));
    // The rim pen scales as side/64, so at 256 it is 4, the same as the SVG stroke-width.
    p.setPen(QPen(kRim, side / 64.0));
    p.setBrush(kPanel);
    p.drawRoundedRect(panel, side / 12.0, side / 12.0);
    p.setPen(Qt::NoPen);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            p.setBrush(kPattern[r][c] == '#' ? kLit : kUnlit);
            const QRectF dot(g.Left + c * g.Pitch, g.Top + r * g.Pitch, g.Pitch, g.Pitch);
            // Each dot is inset by a tenth of the pitch on every side, so its diameter is 0.8
            // pitch. This matches the SVG radius of 0.4 pitch.
            p.drawEllipse(dot.adjusted(g.Pitch * 0.1, g.Pitch * 0.1, -g.Pitch * 0.1, -g.Pitch * 0.1));
        }
    }
    return image;
}

QByteArray drawSvg()
{
    const double side = 256;
    const Geometry g = geometry(side);
    // Coordinates are written with two decimals, so 18.2857 becomes "18.29".
    const auto num = [](double v) { return QByteArray::number(v, 'f', 2); };
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    svg += "  <rect x=\"0\" y=\"" + num(g.Top - g.Margin) + "\" width=\"256\" height=\"" + num(g.Pitch * (kRows + 1.0))
           + "\" rx=\"" + num(side / 12.0) + "\" fill=\"" + kPanel.name().toLatin1() + "\" stroke=\""
           + kRim.name().toLatin1() + "\" stroke-width=\"4\"/>\n";
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const QColor colour = kPattern[r][c] == '#' ? kLit : kUnlit;
            // Circles are centred in their cells at (c + 0.5) and (r + 0.5) times the pitch from
            // Left and Top, so they match the PNG ellipses.
            svg += "  <circle cx=\"" + num(g.Left + (c + 0.5) * g.Pitch) + "\" cy=\"" + num(g.Top + (r + 0.5) * g.Pitch)
                   + "\" r=\"" + num(g.Pitch * 0.4) + "\" fill=\"" + colour.name().toLatin1() + "\"/>\n";
        }
    }
    svg += "</svg>\n";
    return svg;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit. A short write returns false before commit, so
    // an existing file keeps its old content.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: orv_icongen OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The SVG is written first, even when no sizes are given.
    if (!QDir().mkpath(out.path()) || !writeFile(out.filePath(u"orvedit.svg"_s), drawSvg())) {
        std::fprintf(stderr, "orv_icongen: cannot write %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        // toInt gives 0 for non-numeric text, which fails the range check below.
        const int side = QByteArray(argv[i]).toInt();
        // A bad size stops the run with exit code 2, and files already written stay in place.
        if (side < 8 || side > 1024) {
            std::fprintf(stderr, "orv_icongen: bad size %s\n", argv[i]);
            return 2;
        }
        const QString path = out.filePath(u"orvedit-%1.png"_s.arg(side));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !drawPng(side).save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "orv_icongen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
