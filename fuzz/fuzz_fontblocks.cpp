// SPDX-License-Identifier: GPL-3.0-or-later
// The compressed blocks of font files taken from earlier saves. The input lies both in
// the cache folder, as the entry of the font file saved, and in the place of the
// project file the save replaces. Whatever it holds, the save succeeds and writes
// exactly the content it would compress, and an entry the cache accepts holds the
// font's own blocks.
#include "projectinput.h"

#include "project/bz2blocks.h"
#include "project/bz2stream.h"
#include "project/fontblockcache.h"
#include "project/projectfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

/// The font file every save carries: two blocks, the second short.
const QByteArray &font()
{
    static const QByteArray data = [] {
        QByteArray d(Bz2Blocks::kChunk + 5000, Qt::Uninitialized);
        quint32 x = 1;
        for (qsizetype k = 0; k < d.size(); ++k) {
            x = x * 1103515245u + 12345u;
            d[k] = (k / 700) % 2 ? char(k % 13) : char(x >> 24);
        }
        return d;
    }();
    return data;
}

QByteArray unpacked(const QString &path, bool *ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        FUZZ_FAIL();
    Bz2Stream s(&f, Bz2Stream::Mode::Decompress);
    const QByteArray out = s.read(ProjectRecord::kSize + FontHeader::kSize + font().size() + 1);
    *ok = !s.hasError() && s.atEnd();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_fontblocks";
    static char *argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);

    const QString folder = QDir(fuzzinput::WorkFolder()).filePath(QStringLiteral("cache"));
    const FontBlockCache cache(folder);
    const QByteArray key = FontBlockCache::Key(font());
    QDir().mkpath(folder);
    fuzzinput::WriteFile(cache.EntryPath(key), data, size);
    const QString project = QDir(fuzzinput::WorkFolder()).filePath(QStringLiteral("project.orv"));
    fuzzinput::WriteFile(project, data, size);

    QList<Bz2Blocks::Block> blocks;
    if (cache.Find(key, Bz2Blocks::ChunkCrcs(font()), &blocks) && !Bz2Blocks::Verify(blocks, font()))
        FUZZ_FAIL();

    FontSection fonts;
    fonts.Header.FileNames[0] = "f.ttf";
    fonts.Files = {font()};
    ProjectRecord record;
    record.FloorCount = 4;
    ProjectFile::SetFontBlockCacheFolder(folder); // nothing kept from the run before
    QString error;
    if (!ProjectFile::write(project, record, fonts, &error))
        FUZZ_FAIL();
    bool ok = false;
    if (unpacked(project, &ok) != ProjectFile::content(record, fonts) || !ok)
        FUZZ_FAIL();
    fuzzinput::ClearWorkFolder();
    return 0;
}
