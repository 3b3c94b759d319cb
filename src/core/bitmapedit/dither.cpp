// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/dither.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Tap
{
    int dx;
    int dy;
    int weight;
};

template <size_t N>
struct Kernel
{
    std::array<Tap, N> taps; ///< for a row scanned left to right
    int divisor;
    int rows;                ///< rows it reaches, the current one included
};

constexpr Kernel<4> kFloyd{{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}}, 16, 2};
constexpr Kernel<12> kStucki{{{{1, 0, 8}, {2, 0, 4},
                               {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
                               {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}}},
                             42, 3};
constexpr Kernel<10> kSierra{{{{1, 0, 5}, {2, 0, 3},
                               {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2},
                               {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}}},
                             32, 3};
constexpr Kernel<12> kJarvis{{{{1, 0, 7}, {2, 0, 5},
                               {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},
                               {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}}},
                             48, 3};
constexpr Kernel<12> kStevenson{{{{2, 0, 32},
                                  {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16},
                                  {-2, 2, 12}, {0, 2, 26}, {2, 2, 12},
                                  {-3, 3, 5}, {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}}},
                                200, 4};
constexpr Kernel<7> kBurkes{{{{1, 0, 8}, {2, 0, 4},
                              {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}},
                            32, 2};

/// Columns of padding on each side of an error row, so that no tap needs a bounds
/// check (the widest kernel reaches three columns).
constexpr int kPad = 3;

constexpr quint32 kWhite = 0x00FFFFFFu;

/// One row in the direction \a Step (+1 left to right, -1 right to left). \a rows
/// points at the error row of each of the kernel's rows, current row first.
template <size_t N, const Kernel<N> &k, int Step>
void diffuseRow(quint32 *line, int w, int *const *rows)
{
    // The kernel is a constant of the instance: the divisions become multiplications
    // and the taps unroll.
    constexpr int half = k.divisor / 2;
    int x = Step > 0 ? 0 : w - 1;
    for (int i = 0; i < w; ++i, x += Step) {
        const quint32 p = line[x];
        int *e = rows[0] + (x + kPad) * 3;
        // Integer division truncates toward zero, also for negative sums.
        const int r = std::clamp(int(qRed(p)) + (e[0] + half) / k.divisor, 0, 255);
        const int g = std::clamp(int(qGreen(p)) + (e[1] + half) / k.divisor, 0, 255);
        const int b = std::clamp(int(qBlue(p)) + (e[2] + half) / k.divisor, 0, 255);
        const bool white = Dither::IsWhite(r, g, b);
        line[x] = white ? kWhite : 0u;
        const int chosen = white ? 255 : 0;
        const int dr = r - chosen;
        const int dg = g - chosen;
        const int db = b - chosen;
        for (const Tap &t : k.taps) {
            int *ne = rows[t.dy] + (x + Step * t.dx + kPad) * 3;
            ne[0] += t.weight * dr;
            ne[1] += t.weight * dg;
            ne[2] += t.weight * db;
        }
    }
}

/// Error diffusion over the whole raster (Format_RGB32 in, lit/unlit values out).
/// Errors for columns outside the picture land in the padding and are dropped; errors
/// for rows below it land in ring rows no picture row reads.
template <size_t N, const Kernel<N> &k>
void diffuse(QImage &img)
{
    const int w = img.width();
    const int h = img.height();
    // Sums stay far inside int: at most 200 x 255 from each of a dozen neighbours.
    const size_t rowLen = size_t(w + 2 * kPad) * 3;
    std::vector<int> err(rowLen * size_t(k.rows), 0);
    int *rows[4] = {};
    for (int y = 0; y < h; ++y) {
        for (int d = 0; d < k.rows; ++d)
            rows[d] = err.data() + size_t((y + d) % k.rows) * rowLen;
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        if (y % 2 == 0)
            diffuseRow<N, k, 1>(line, w, rows);
        else
            diffuseRow<N, k, -1>(line, w, rows);
        // This row's slot becomes the one k.rows - 1 rows further down.
        std::fill(rows[0], rows[0] + rowLen, 0);
    }
}

} // namespace

namespace Dither {

QStringList Names()
{
    return {u"Nearest"_s, u"FloydSteinberg"_s, u"Stucki"_s, u"Sierra"_s,
            u"JaJuNI"_s, u"SteveArche"_s, u"Burkes"_s};
}

QString Name(Mode mode)
{
    return Names().value(int(mode));
}

std::optional<Mode> FromName(const QString &name)
{
    const QStringList names = Names();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return Mode(i);
    }
    return std::nullopt;
}

QImage ToOpaque8(QImage picture, Background background)
{
    if (picture.isNull())
        return QImage();
    const int ground = background == Background::Lit ? 255 : 0;
    if (picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_Mono
        || picture.format() == QImage::Format_MonoLSB) {
        // The few colours are laid over the ground, then the picture widens once.
        QList<QRgb> table = picture.colorTable();
        for (QRgb &c : table) {
            const QRgb p = qPremultiply(c);
            const int add = ground * (255 - qAlpha(c)) / 255;
            c = qRgb(qRed(p) + add, qGreen(p) + add, qBlue(p) + add);
        }
        picture.setColorTable(table);
        picture.convertTo(QImage::Format_RGB32);
        return picture;
    }
    if (picture.format() == QImage::Format_RGB32)
        return picture;
    if (!picture.hasAlphaChannel()) {
        picture.convertTo(QImage::Format_RGB32);
        return picture;
    }
    const bool premultiplied = picture.format() == QImage::Format_ARGB32_Premultiplied;
    if (!premultiplied)
        picture.convertTo(QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Premultiplied 8-bit is the colour laid over black; the ground adds its
            // share where the pixel lets it through.
            const QRgb p = premultiplied ? line[x] : qPremultiply(line[x]);
            const int add = ground * (255 - qAlpha(p)) / 255;
            line[x] = qRgb(qRed(p) + add, qGreen(p) + add, qBlue(p) + add);
        }
    }
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

QImage Reduce(QImage picture, Mode mode)
{
    QImage img = ToOpaque8(std::move(picture));
    if (img.isNull())
        return img;
    const int w = img.width();
    const int h = img.height();
    if (mode == Mode::Nearest) {
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = IsWhite(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) ? kWhite : 0u;
        }
        img.reinterpretAsFormat(QImage::Format_ARGB32);
        return img;
    }

    switch (mode) {
    case Mode::FloydSteinberg: diffuse<4, kFloyd>(img); break;
    case Mode::Stucki: diffuse<12, kStucki>(img); break;
    case Mode::Sierra: diffuse<10, kSierra>(img); break;
    case Mode::JaJuNI: diffuse<12, kJarvis>(img); break;
    case Mode::SteveArche: diffuse<12, kStevenson>(img); break;
    case Mode::Burkes: diffuse<7, kBurkes>(img); break;
    case Mode::Nearest: break;
    }
    img.reinterpretAsFormat(QImage::Format_ARGB32);
    return img;
}

} // namespace Dither
