// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmapedit/dither.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

/// What reading a picture gives: the picture (Format_RGB32, 8-bit, opaque: see
/// Dither::ToOpaque8) or an Error naming the file and the reason, in the program's
/// language. Warnings: the picture was read, but not all of it ("Bild <file> ist
/// unvollständig": the file ends early; the rest of the picture is black).
struct ImageReadResult
{
    std::optional<QImage> Image;
    QString Error;
    QStringList Warnings;
    /// The format that read it ("png", "jpeg", "gif", "bmp", "tiff", "tga", "pcx", "psd").
    QByteArray Format;
    bool ok() const { return Image.has_value(); }
};

/// Picture files for the bitmap editor. The reader is chosen by the file's first bytes
/// and only when they name none by its extension: JPEG, GIF, BMP (also RLE-compressed,
/// the ".rle" files), TIFF and PNG through Qt's image readers; PCX, PSD (the composite
/// image) and TGA (Qt's reader takes only files with the version 2 footer) through the
/// strict readers here; PNG through libpng. A picture of more than MaxSide pixels a
/// side or MaxPixels pixels is refused before it is decoded.
///
/// Memory: the picture is decoded once at 8 bits a channel and made opaque in place;
/// a palette or grey picture is widened to 32 bits once, so a read needs at most
/// 5 bytes a pixel. Exceptions: 16-bit TIFF pictures (Qt decodes them at 16 bits a
/// channel) need up to 12; the strict readers hold the file besides the picture.
namespace ImageFile {

constexpr int MaxSide = 16384;
constexpr qint64 MaxPixels = qint64(64) << 20;
/// Larger files are not read at all (a raw 16-bit CMYK PSD at MaxPixels is 512 MB).
constexpr qint64 MaxFileBytes = qint64(512) << 20;

/// The name mask of the file list.
QStringList NameFilters();

/// The reader for these first bytes (at least 32 when the file has them), else for the
/// extension \a suffix (lower case, no dot); empty when neither names one.
QByteArray DetectFormat(const QByteArray &head, const QString &suffix);

/// \a background: what (partly) transparent pixels are laid over.
ImageReadResult Read(const QString &path, Dither::Background background = Dither::Background::Dark);
/// The same for bytes already in memory; \a name stands for the file in messages and
/// gives the extension.
ImageReadResult ReadBytes(const QByteArray &data, const QString &name,
                          Dither::Background background = Dither::Background::Dark);

/// The strict readers on their own (\a error gets the reason without the file name).
std::optional<QImage> ReadPcx(const QByteArray &data, QString *error);
std::optional<QImage> ReadPsd(const QByteArray &data, QString *error);
std::optional<QImage> ReadTga(const QByteArray &data, QString *error);
/// PNG at 8 bits a channel, Format_RGB32 or Format_ARGB32 (not premultiplied).
std::optional<QImage> ReadPng(QIODevice &device, QString *error);

/// Whether a BMP, JPEG, GIF or TIFF file ("bmp", "jpeg", "gif", "tiff") ends before
/// its picture does (the device is read at random places; its position is kept).
bool IsCutShort(QIODevice &device, const QByteArray &format);

/// The reason for a picture over the size limits.
QString TooLarge(qint64 w, qint64 h);

} // namespace ImageFile
