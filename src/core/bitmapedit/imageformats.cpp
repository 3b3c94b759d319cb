// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapedit/imageformats.h"

#include <QImageReader>

#include <algorithm>

namespace {

// In the order of the file list's name mask; ".rle" files are RLE-compressed BMP.
constexpr std::array<ImageFormatInfo, ImageFormats::Count> kTable = {{
    {ImageFormat::Jpeg, "jpeg", {"jpg", "jpeg"}, ImageDecoder::Qt},
    {ImageFormat::Gif, "gif", {"gif", nullptr}, ImageDecoder::Qt},
    {ImageFormat::Bmp, "bmp", {"bmp", "rle"}, ImageDecoder::Qt},
    {ImageFormat::Tiff, "tiff", {"tif", "tiff"}, ImageDecoder::Qt},
    {ImageFormat::Png, "png", {"png", nullptr}, ImageDecoder::LibPng},
    {ImageFormat::Pcx, "pcx", {"pcx", nullptr}, ImageDecoder::Own},
    {ImageFormat::Tga, "tga", {"tga", nullptr}, ImageDecoder::Own},
    {ImageFormat::Psd, "psd", {"psd", nullptr}, ImageDecoder::Own},
}};

// Compares every pair of entries. The table has Count entries and the enum has as many
// enumerators, so no duplicate means each ImageFormat appears exactly once, which Info relies on.
constexpr bool everyFormatOnce()
{
    for (size_t i = 0; i < kTable.size(); ++i)
        for (size_t j = i + 1; j < kTable.size(); ++j)
            if (kTable[i].Format == kTable[j].Format)
                return false;
    return true;
}
static_assert(everyFormatOnce(), "one entry per ImageFormat");

bool startsWith(const QByteArray &head, QByteArrayView magic)
{
    return head.startsWith(magic);
}

} // namespace

namespace ImageFormats {

const std::array<ImageFormatInfo, Count> &All()
{
    return kTable;
}

const ImageFormatInfo &Info(ImageFormat format)
{
    // Dereferences the search result without a check; the static_assert above ensures every
    // declared enumerator has an entry, so the search finds one.
    return *std::find_if(kTable.begin(), kTable.end(), [format](const ImageFormatInfo &f) { return f.Format == format; });
}

// Exact, case-sensitive comparison with the table's names, so "JPEG" gives null.
const ImageFormatInfo *ByName(QByteArrayView name)
{
    for (const ImageFormatInfo &f : kTable)
        if (name == QByteArrayView(f.Name))
            return &f;
    return nullptr;
}

// The suffix must already be lower case and without a dot: "JPG" or ".jpg" gives null. Null second
// extensions are skipped, and the first matching entry wins.
const ImageFormatInfo *ByExtension(const QString &suffix)
{
    for (const ImageFormatInfo &f : kTable)
        for (const char *e : f.Extensions)
            if (e && suffix == QLatin1String(e))
                return &f;
    return nullptr;
}

bool Matches(ImageFormat format, const QByteArray &head)
{
    // No default: a new format does not compile until it says how it is recognised.
    switch (format) {
    case ImageFormat::Png:
        return startsWith(head, "\x89PNG\r\n\x1a\n");
    case ImageFormat::Jpeg:
        return startsWith(head, "\xFF\xD8\xFF");
    case ImageFormat::Gif:
        return startsWith(head, "GIF87a") || startsWith(head, "GIF89a");
    case ImageFormat::Bmp:
        return startsWith(head, "BM"); // also the RLE-compressed ".rle" files
    case ImageFormat::Tiff:
        return startsWith(head, QByteArrayView("II*\0", 4)) || startsWith(head, QByteArrayView("MM\0*", 4));
    case ImageFormat::Psd:
        return startsWith(head, "8BPS");
    case ImageFormat::Pcx:
        // PCX has no fixed signature, so four header bytes are checked against narrow ranges; a
        // head shorter than four bytes never matches.
        return head.size() >= 4 && uchar(head[0]) == 0x0A && uchar(head[1]) <= 5 && uchar(head[2]) <= 1
            && (uchar(head[3]) == 1 || uchar(head[3]) == 2 || uchar(head[3]) == 4 || uchar(head[3]) == 8);
    case ImageFormat::Tga:
        return false; // no signature: known by its extension only
    }
    // Reached only for a value outside the declared enumerators.
    return false;
}

const ImageFormatInfo *BySignature(const QByteArray &head)
{
    // Tried in table order, so the first matching format wins. TGA never matches, so a TGA file
    // can only be found by its extension.
    for (const ImageFormatInfo &f : kTable)
        if (Matches(f.Format, head))
            return &f;
    return nullptr;
}

bool Readable(const ImageFormatInfo &format)
{
    // The libpng and own decoders need nothing at run time. Qt's decoders depend on which image
    // formats Qt reports, and that list is queried anew on each call.
    if (format.Decoder != ImageDecoder::Qt)
        return true;
    return QImageReader::supportedImageFormats().contains(QByteArray(format.Name));
}

QStringList NameFilters()
{
    QStringList filters;
    // Keeps table order. A Qt format that Qt does not list drops all its extensions: without TIFF
    // support, neither "*.tif" nor "*.tiff" appears.
    for (const ImageFormatInfo &f : kTable) {
        if (!Readable(f))
            continue;
        for (const char *e : f.Extensions)
            if (e)
                filters << QStringLiteral("*.") + QLatin1String(e);
    }
    return filters;
}

} // namespace ImageFormats
