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

struct Kernel
{
    std::vector<Tap> taps; ///< for a row scanned left to right
    int divisor = 1;
    int rows = 1;          ///< rows it reaches, the current one included
};

const Kernel &kernelOf(Dither::Mode mode)
{
    using M = Dither::Mode;
    static const Kernel floyd{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16, 2};
    static const Kernel stucki{{{1, 0, 8}, {2, 0, 4},
                                {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
                                {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}},
                               42, 3};
    static const Kernel sierra{{{1, 0, 5}, {2, 0, 3},
                                {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2},
                                {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}},
                               32, 3};
    static const Kernel jarvis{{{1, 0, 7}, {2, 0, 5},
                                {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},
                                {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}},
                               48, 3};
    static const Kernel stevenson{{{2, 0, 32},
                                   {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16},
                                   {-2, 2, 12}, {0, 2, 26}, {2, 2, 12},
                                   {-3, 3, 5}, {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}},
                                  200, 4};
    static const Kernel burkes{{{1, 0, 8}, {2, 0, 4},
                                {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}},
                               32, 2};
    switch (mode) {
    case M::Stucki: return stucki;
    case M::Sierra: return sierra;
    case M::JaJuNI: return jarvis;
    case M::SteveArche: return stevenson;
    case M::Burkes: return burkes;
    case M::FloydSteinberg:
    case M::Nearest: break;
    }
    return floyd;
}

constexpr quint32 kOn = 0x00FFFFFFu;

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

QImage ToOpaque8(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    // Premultiplied 8-bit is the colour laid over black; RGB32 then only sets alpha.
    QImage img = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return img;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    img.reinterpretAsFormat(QImage::Format_RGB32);
    return img;
}

QImage Reduce(const QImage &picture, Mode mode)
{
    QImage img = ToOpaque8(picture);
    if (img.isNull())
        return img;
    const int w = img.width();
    const int h = img.height();
    if (mode == Mode::Nearest) {
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = IsWhite(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) ? kOn : 0u;
        }
        img.reinterpretAsFormat(QImage::Format_ARGB32);
        return img;
    }

    const Kernel &k = kernelOf(mode);
    const int half = k.divisor / 2;
    // Received error sums: a ring of k.rows rows, three channels a pixel. A sum stays
    // far inside int: at most 200 x 255 from each of a dozen neighbours.
    const size_t rowLen = size_t(w) * 3;
    std::vector<int> err(rowLen * size_t(k.rows), 0);
    const auto rowOf = [&](int y) { return err.data() + size_t(y % k.rows) * rowLen; };

    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        int *cur = rowOf(y);
        const bool forward = (y % 2) == 0;
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            const quint32 p = line[x];
            int *e = cur + size_t(x) * 3;
            std::array<int, 3> v{qRed(p), qGreen(p), qBlue(p)};
            for (int c = 0; c < 3; ++c) {
                // Integer division truncates toward zero, also for negative sums.
                v[size_t(c)] = std::clamp(v[size_t(c)] + (e[c] + half) / k.divisor, 0, 255);
                e[c] = 0;
            }
            const bool white = IsWhite(v[0], v[1], v[2]);
            line[x] = white ? kOn : 0u;
            const int chosen = white ? 255 : 0;
            const std::array<int, 3> diff{v[0] - chosen, v[1] - chosen, v[2] - chosen};
            for (const Tap &t : k.taps) {
                const int nx = forward ? x + t.dx : x - t.dx;
                const int ny = y + t.dy;
                if (nx < 0 || nx >= w || ny >= h)
                    continue;
                int *ne = rowOf(ny) + size_t(nx) * 3;
                for (int c = 0; c < 3; ++c)
                    ne[c] += t.weight * diff[size_t(c)];
            }
        }
    }
    img.reinterpretAsFormat(QImage::Format_ARGB32);
    return img;
}

} // namespace Dither
