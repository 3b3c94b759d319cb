// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>

/// The picture formats the bitmap editor reads.
enum class ImageFormat { Jpeg, Gif, Bmp, Tiff, Png, Pcx, Tga, Psd };

/// Who decodes a format.
enum class ImageDecoder {
    Qt,     ///< QImageReader with the format's name; present when Qt lists it
    LibPng, ///< ImageFile::ReadPng
    Own,    ///< the strict readers of ImageFile (ReadPcx, ReadTga, ReadPsd)
};

/// One picture format: its name (ImageReadResult::Format, and QImageReader's for the
/// formats Qt decodes), its file extensions (lower case, no dot; the file list shows
/// these) and its decoder. How the first bytes name it: ImageFormats::Matches.
struct ImageFormatInfo
{
    ImageFormat Format;
    const char *Name;
    std::array<const char *, 2> Extensions; ///< the second may be null
    ImageDecoder Decoder;
};

namespace ImageFormats {

inline constexpr int Count = 8;

/// The table, in the order of the file list's name mask.
const std::array<ImageFormatInfo, Count> &All();
const ImageFormatInfo &Info(ImageFormat format);
/// The format of a name ("jpeg"); null for another name.
const ImageFormatInfo *ByName(QByteArrayView name);
/// The format of an extension (lower case, no dot); null when no format has it.
const ImageFormatInfo *ByExtension(const QString &suffix);
/// The format whose signature the first bytes \a head carry; null when none does
/// (TGA has no signature).
const ImageFormatInfo *BySignature(const QByteArray &head);
/// Whether \a head starts with the signature of \a format.
bool Matches(ImageFormat format, const QByteArray &head);
/// Whether this program can decode the format here: the own readers and libpng
/// always, Qt's only when QImageReader::supportedImageFormats() lists the name.
bool Readable(const ImageFormatInfo &format);
/// "*.jpg", "*.jpeg", ... of every readable format.
QStringList NameFilters();

} // namespace ImageFormats
