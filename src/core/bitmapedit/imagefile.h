// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

/// What reading a picture gives: the picture (Format_RGB32, 8-bit, opaque: see
/// Dither::ToOpaque8) or an Error naming the file and the reason.
struct ImageReadResult
{
    std::optional<QImage> Image;
    QString Error;
    /// The format that read it ("png", "jpeg", "gif", "bmp", "tiff", "tga", "pcx", "psd").
    QByteArray Format;
    bool ok() const { return Image.has_value(); }
};

/// Picture files for the bitmap editor. The reader is chosen by the file's first bytes
/// and only when they name none by its extension: JPEG, GIF, BMP (also RLE-compressed,
/// the ".rle" files), TIFF and PNG through Qt's image readers; PCX, PSD (the composite
/// image) and TGA (Qt's reader takes only files with the version 2 footer) through the
/// strict readers here. A picture of more than
/// MaxSide pixels a side or MaxPixels pixels is refused before it is decoded.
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

ImageReadResult Read(const QString &path);
/// The same for bytes already in memory; \a name stands for the file in messages and
/// gives the extension.
ImageReadResult ReadBytes(const QByteArray &data, const QString &name);

/// The strict readers on their own (\a error gets the reason without the file name).
std::optional<QImage> ReadPcx(const QByteArray &data, QString *error);
std::optional<QImage> ReadPsd(const QByteArray &data, QString *error);
std::optional<QImage> ReadTga(const QByteArray &data, QString *error);

} // namespace ImageFile
