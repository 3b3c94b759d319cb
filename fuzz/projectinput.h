// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the fuzz targets that read project files.
//
// An input is a few bytes of harness options (a fixed count per target, possibly
// none) followed by a project file: one bzip2 stream. The mutator below unpacks the
// stream, changes the decompressed content where the reader looks (options, regions,
// font and size fields, texts, bitmap sizes, the font section, the format mark and
// the length) and packs it again, so that the inputs reach the record and the font
// section through the real bzip2 reader. Now and then the packed bytes themselves are
// changed, which exercises the reader on damaged streams.
#pragma once

#include "project/projectrecord.h"
#include "text/userfont.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <bzlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace fuzzinput {

/// A check of a target failed: says which, then aborts (libFuzzer keeps the input).
[[noreturn]] inline void Fail(const char *file, int line)
{
    std::fprintf(stderr, "fuzz check failed at %s:%d\n", file, line);
    std::abort();
}
#define FUZZ_FAIL() fuzzinput::Fail(__FILE__, __LINE__)

/// Content beyond this is not unpacked by the mutator (the font files of the seeds
/// are tiny; the reader itself sees everything).
constexpr qsizetype kMaxContent = ProjectRecord::kSize + FontHeader::kSize + 256 * 1024;

/// The decompressed content of a bzip2 stream, at most \a cap bytes. False when the
/// stream is damaged or does not end within \a cap bytes.
inline bool Unpack(const char *data, size_t size, qsizetype cap, QByteArray *out)
{
    bz_stream s;
    std::memset(&s, 0, sizeof s);
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK)
        return false;
    out->resize(cap);
    s.next_in = const_cast<char *>(data);
    s.avail_in = unsigned(size);
    s.next_out = out->data();
    s.avail_out = unsigned(cap);
    int rc = BZ_OK;
    while (rc == BZ_OK && s.avail_out > 0) {
        const unsigned int in = s.avail_in, outLeft = s.avail_out;
        rc = BZ2_bzDecompress(&s);
        if (rc == BZ_OK && s.avail_in == in && s.avail_out == outLeft)
            break; // the input ended before the stream did
    }
    const qsizetype produced = cap - qsizetype(s.avail_out);
    BZ2_bzDecompressEnd(&s);
    out->resize(produced);
    return rc == BZ_STREAM_END;
}

/// \a content as one bzip2 stream (block size 400k, as the program writes).
inline QByteArray Pack(const QByteArray &content)
{
    QByteArray out(content.size() + content.size() / 100 + 1024, Qt::Uninitialized);
    unsigned int length = unsigned(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char *>(content.constData()),
                                 unsigned(content.size()), 4, 0, 0)
        != BZ_OK)
        return QByteArray();
    out.resize(length);
    return out;
}

/// Values that matter for coordinates, sizes and counts.
inline qint32 InterestingInt(std::minstd_rand &rng)
{
    static const qint32 values[] = {0, 1, -1, 2, 7, 8, 9, 10, 21, 22, 63, 64, 65, 127, 128, 239, 240, 255, 256,
                                    300, 301, -300, -301, 511, 512, -512, -513, 1023, 1024, 4096, 10001, 32768,
                                    65535, 65536, 0x7FFF, 0x8000, 0x10000 + 1, 0x3FFFFFFF, 0x7FFFFFFE,
                                    0x7FFFFFFF, qint32(0x80000000), qint32(0x80000001), -65536};
    const qint32 v = values[rng() % (sizeof values / sizeof values[0])];
    return rng() % 4 == 0 ? qint32(quint32(v) + quint32(rng() % 5) - 2u) : v; // wraps around
}

inline void PutInt(QByteArray &content, qsizetype at, qint32 value)
{
    if (at < 0 || at + 4 > content.size())
        return;
    const quint32 v = quint32(value);
    for (int i = 0; i < 4; ++i)
        content[at + i] = char((v >> (8 * i)) & 0xFF);
}

/// Where one of the bitmap records of a record starts (floor bitmaps, the bitmaps of
/// the special states, arrows, small arrows, logos).
inline qsizetype BitmapAt(std::minstd_rand &rng, bool current)
{
    using R = ProjectRecord;
    switch (rng() % 3) {
    case 0:
        return R::kOffFloorBitmaps + qsizetype(rng() % (R::kModels * R::kFloorRows)) * BitmapRecord::kSize;
    case 1: {
        const int states = current ? R::kSpecialStates : R::kOldSpecialStates;
        return R::kOffSpecialStates + qsizetype(rng() % (R::kModels * states)) * SpecialStateRecord::kSize + 22;
    }
    default: // arrows, small arrows, logos: 15 records in a row
        return R::kOffArrows - (current ? 0 : R::kOldShift) + qsizetype(rng() % 15) * BitmapRecord::kSize;
    }
}

/// Offsets of the 32-bit fields of a record (the older format shares everything
/// before the special states).
inline qsizetype IntField(std::minstd_rand &rng, bool current)
{
    using R = ProjectRecord;
    switch (rng() % 6) {
    case 0: {
        static const int fields[] = {R::kOffFloorFontSize, R::kOffFloorTextOffsetX, R::kOffFloorTextOffsetY,
                                     R::kOffFloorCount,    R::kOffCharsetChoice,    R::kOffFirstTextLine,
                                     R::kOffLastTextLine};
        return fields[rng() % (sizeof fields / sizeof fields[0])];
    }
    case 1:
    case 2:
    case 3: // a coordinate of a main or small-font region
        return R::kOffMainRegions + qsizetype(rng() % (R::kModels * (R::kMainRegionCount + R::kSmallRegionCount)))
            * RegionRecord::kSize + qsizetype(rng() % 4) * 4;
    default: // the width or height of a bitmap
        return BitmapAt(rng, current) + qsizetype(rng() % 2) * 4;
    }
}

/// Changes a window of \a content with libFuzzer's own mutations; the window keeps
/// its length unless \a grow.
inline void MutateWindow(QByteArray &content, qsizetype from, qsizetype length, bool grow)
{
    from = std::clamp<qsizetype>(from, 0, content.size());
    length = std::clamp<qsizetype>(length, 0, content.size() - from);
    const qsizetype room = grow ? length + 1024 : length;
    if (room == 0)
        return;
    QByteArray window = content.mid(from, length);
    window.resize(room);
    const size_t n = LLVMFuzzerMutate(reinterpret_cast<uint8_t *>(window.data()), size_t(length), size_t(room));
    window.resize(qsizetype(n));
    if (!grow)
        window.resize(length); // a shrunk window is padded with zeros, as unwritten fields are
    content.replace(from, length, window);
}

/// A font section with one entry when there is none, so that mutations reach it.
inline void EnsureFontSection(QByteArray &content, qsizetype recordSize, std::minstd_rand &rng)
{
    if (content.size() > recordSize)
        return;
    content.resize(recordSize, '\0');
    QByteArray header(FontHeader::kSize, '\0');
    const qint32 fileSize = qint32(rng() % 64);
    PutInt(header, 0, 1);
    std::memcpy(header.data() + 4, "a.ttf", 5);
    PutInt(header, 4 + FontHeader::kMaxFiles * FontHeader::kNameField, fileSize);
    content += header;
    content += QByteArray(fileSize, 'f');
}

/// One structural change of the decompressed content.
inline void MutateContent(QByteArray &content, std::minstd_rand &rng)
{
    using R = ProjectRecord;
    const bool current = content.size() > R::kOffFormatMark && content[R::kOffFormatMark] != 0;
    const qsizetype recordSize = current ? R::kSize : R::kOldSize;
    const qsizetype tail = current ? R::kOffAutoSize : R::kOffAutoSize - R::kOldShift;
    switch (rng() % 20) {
    case 0:
    case 1:
    case 2: // options, font, regions, text-line settings
        MutateWindow(content, 0, R::kOffFloorTexts, false);
        break;
    case 3:
    case 4:
    case 5:
    case 6: // one 32-bit field set to a value at a boundary
        PutInt(content, IntField(rng, current), InterestingInt(rng));
        break;
    case 7: // a few bytes somewhere in the first part
        MutateWindow(content, qsizetype(rng() % R::kOffFloorTexts), 1 + qsizetype(rng() % 16), false);
        break;
    case 8: // floor texts: a column of one row range
        MutateWindow(content, R::kOffFloorTexts + qsizetype(rng() % (R::kFloorColumns * R::kFloorRows)) * 22,
                     22 * (1 + qsizetype(rng() % 8)), false);
        break;
    case 9: // a bitmap record's size and first pixels
        MutateWindow(content, BitmapAt(rng, current), 8 + qsizetype(rng() % 64), false);
        break;
    case 10: // options after the bitmaps and month names
        MutateWindow(content, tail, recordSize - tail, false);
        break;
    case 11:
    case 12:
    case 13: // the font section: header and files, which may grow or shrink
        EnsureFontSection(content, recordSize, rng);
        MutateWindow(content, recordSize, content.size() - recordSize, true);
        break;
    case 14: // one field of the font header set to a value at a boundary
        EnsureFontSection(content, recordSize, rng);
        PutInt(content, recordSize + (rng() % 2 ? 0 : 4 + FontHeader::kMaxFiles * FontHeader::kNameField
                                                           + qsizetype(rng() % FontHeader::kMaxFiles) * 4),
               InterestingInt(rng));
        break;
    case 15: { // the other format: the record keeps its bytes, the length follows the mark
        if (content.size() <= R::kOffFormatMark)
            break;
        content[R::kOffFormatMark] = char(current ? 0 : 1);
        const QByteArray rest = content.mid(recordSize);
        content.resize(current ? R::kOldSize : R::kSize, '\0');
        content += rest;
        break;
    }
    case 16: // cut short: the stream ends inside the record or the font section
        content.resize(qsizetype(rng() % quint32(content.size() + 1)));
        break;
    case 17: // the format mark alone
        if (content.size() > R::kOffFormatMark)
            content[R::kOffFormatMark] = char(rng() % 3);
        break;
    default: // several fields at once
        for (int i = 0; i < 4; ++i)
            PutInt(content, IntField(rng, current), InterestingInt(rng));
        break;
    }
}

/// The custom mutator of a target whose inputs start with \a prefix option bytes.
inline size_t Mutate(uint8_t *data, size_t size, size_t maxSize, unsigned int seed, size_t prefix)
{
    std::minstd_rand rng(seed);
    const unsigned int choice = rng() % 16;
    if (size < prefix || choice == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    if (choice == 1 && prefix > 0) {
        LLVMFuzzerMutate(data, prefix, prefix);
        return size;
    }
    QByteArray content;
    if (!Unpack(reinterpret_cast<const char *>(data) + prefix, size - prefix, kMaxContent, &content))
        return LLVMFuzzerMutate(data, size, maxSize);
    const int rounds = 1 + int(rng() % 3);
    for (int i = 0; i < rounds; ++i)
        MutateContent(content, rng);
    const QByteArray packed = Pack(content);
    if (packed.isEmpty() || prefix + size_t(packed.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data + prefix, packed.constData(), size_t(packed.size()));
    return prefix + size_t(packed.size());
}

/// The application of a target that draws with outline fonts (offscreen).
inline void StartGuiApplication(const char *name)
{
    static int argc = 1;
    static char arg0[64];
    static char *argv[] = {arg0, nullptr};
    // The platform's runtime folder of its own, removed at exit (not one in /tmp).
    static const std::unique_ptr<QTemporaryDir> runtime = [] {
        auto d = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orv-fuzz-run-XXXXXX"));
        if (!d->isValid())
            std::abort();
        return d;
    }();
    static QGuiApplication *app = [name] {
        std::snprintf(arg0, sizeof arg0, "%s", name);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

/// The two bitmap fonts of the layouts, from the build's program folder.
struct BitmapFonts
{
    TUserFont Font1; ///< "terminal1.fnt", the 128 x 64 layouts
    TUserFont Font2; ///< "terminal2.fnt", the others
    BitmapFonts()
    {
        const QDir runtime(QStringLiteral(ORV_FUZZ_RUNTIME_DIR));
        if (!Font1.LoadFromFile(runtime.filePath(QStringLiteral("terminal1.fnt")))
            || !Font2.LoadFromFile(runtime.filePath(QStringLiteral("terminal2.fnt"))))
            std::abort();
    }
};

/// A folder of this process for the files a target writes, removed at exit. It lies in
/// the temporary folder (TMPDIR), which scripts/fuzz.sh points into the build folder.
inline const QString &WorkFolder()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orv-fuzz-XXXXXX"));
        if (!d->isValid())
            std::abort();
        return d;
    }();
    static const QString path = dir->path();
    return path;
}

/// Writes \a size bytes at \a data into the file \a path.
inline void WriteFile(const QString &path, const void *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(static_cast<const char *>(data), qint64(size)) != qint64(size)
        || !f.flush())
        FUZZ_FAIL();
}

/// Empties the work folder after one input.
inline void ClearWorkFolder()
{
    QDir dir(WorkFolder());
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace fuzzinput
