// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

/// PNG files of the program's pictures, written through libpng. A picture of at most
/// 256 colours (a matrix picture has fewer than eight) becomes an 8-bit palette PNG,
/// any other a 24-bit RGB one; alpha is dropped (the pictures are shown opaque). Rows
/// are filtered against the row above: a matrix picture repeats each pixel row of an
/// LED row, which then compresses to almost nothing.
namespace PngWrite {

/// The PNG file of \a image (any format; empty images are refused). Empty with
/// \a error set when libpng fails.
QByteArray Encode(const QImage &image, QString *error);

} // namespace PngWrite
