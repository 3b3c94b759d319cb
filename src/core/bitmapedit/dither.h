// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

/// Reduction of a picture to lit and unlit pixels, with or without error diffusion.
namespace Dither {

/// In the order of the editor's list ("Dithering Methode:").
enum class Mode { Nearest, FloydSteinberg, Stucki, Sierra, JaJuNI, SteveArche, Burkes };

/// "Nearest", "FloydSteinberg", "Stucki", "Sierra", "JaJuNI", "SteveArche", "Burkes".
QStringList Names();
QString Name(Mode mode);
/// The mode of a name, compared without regard to case; nullopt for an unknown one.
std::optional<Mode> FromName(const QString &name);

/// Whether a pixel of these channel values (0..255) is lit: 77 R + 150 G + 29 B > 32512.
inline bool IsWhite(int r, int g, int b)
{
    return 77 * r + 150 * g + 29 * b > 32512;
}

/// The ground that (partly) transparent pixels are laid over: black ("dunkel", unlit)
/// or white ("leuchtend", lit).
enum class Background { Dark, Lit };

/// The picture as 8-bit opaque colour (Format_RGB32): deeper channels are reduced to
/// 8 bits and a (partly) transparent pixel is laid over \a background, so a fully
/// transparent one is black (white) whatever colour it hides. 32-bit pictures are
/// converted in place (pass an rvalue to avoid a copy); others need the new picture
/// beside the old one only while it is made.
QImage ToOpaque8(QImage picture, Background background = Background::Dark);

/// \a picture (any format; see ToOpaque8) reduced to 0x00FFFFFF (lit) and 0 (unlit),
/// Format_ARGB32. The diffusion methods spread the error of each channel separately
/// with their kernel; a pixel takes (sum of received errors + divisor / 2) / divisor,
/// truncated toward zero, limited to 0..255. Rows run left to right and right to left
/// in turn, starting left to right, the kernel mirrored on the reversed rows; errors
/// that fall outside the picture are dropped. An opaque 32-bit picture passed as an
/// rvalue is reduced in place, row by row, without a second copy.
QImage Reduce(QImage picture, Mode mode);

} // namespace Dither
