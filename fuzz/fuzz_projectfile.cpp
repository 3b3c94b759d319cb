// SPDX-License-Identifier: GPL-3.0-or-later
// Project file reader: the bzip2 stream, the record (also of the older format), the
// font section (read whole, or left in the stream until asked for) and the extraction
// of the carried fonts into a folder. Inputs are project files; the mutator changes
// their decompressed content (projectinput.h).
#include "projectinput.h"

#include "project/bitmappacking.h"
#include "project/fontembedding.h"
#include "project/projectfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

namespace {

/// Every stored name, also of sections the reader refuses, becomes a plain ".ttf" file
/// name inside the fonts folder.
void checkNames(const FontHeader &header)
{
    for (int i = 0; i < FontHeader::kMaxFiles; ++i) {
        const QString name = FontEmbedding::SafeFileName(header.FileNames[size_t(i)], i);
        if (name.isEmpty() || name.size() > FontEmbedding::kMaxNameChars + 4 || name.contains(u'/')
            || name.contains(u'\\') || name == QLatin1String("..") || name == QLatin1String(".")
            || !name.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive))
            FUZZ_FAIL();
        for (QChar c : name) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                FUZZ_FAIL();
        }
    }
}

void checkRecord(const ProjectRecord &rec)
{
    // Everything the reader let through must decode without surprises.
    for (int m = 0; m < ProjectRecord::kModels; ++m) {
        for (const BitmapRecord &b : rec.floorBitmaps(m))
            (void)ImageFromBitmapRecord(b);
        for (const SpecialStateRecord &s : rec.specialStates(m))
            (void)ImageFromBitmapRecord(s.Bitmap);
        (void)ImageFromBitmapRecord(rec.logo(m));
        for (const BitmapRecord &b : rec.arrows(m))
            (void)ImageFromBitmapRecord(b);
    }
    if (rec.DisplayModel > 2 || rec.FloorCount < 2 || rec.FloorCount > 64 || rec.FirstTextLine < 0
        || rec.FirstTextLine > 8 || rec.LastTextLine < 0 || rec.LastTextLine > 8 || rec.FormatMark == 0)
        FUZZ_FAIL();
    if (rec.toBytes().size() != ProjectRecord::kSize)
        FUZZ_FAIL();
}

/// The carried fonts are written into a folder of their own and nowhere else.
void checkExtraction(const FontSection &fonts)
{
    const QString folder = QDir(fuzzinput::WorkFolder()).filePath(QStringLiteral("fonts"));
    QStringList written;
    QString error;
    const bool ok = FontEmbedding::ExtractFonts(fonts, folder, &written, &error);
    if (!ok && error.isEmpty())
        FUZZ_FAIL();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const QString &path : written) {
        const QFileInfo info(path);
        if (!info.isFile() || info.canonicalPath() != canonical)
            FUZZ_FAIL();
    }
    // Nothing but the fonts folder appears in the work folder.
    const QStringList entries = QDir(fuzzinput::WorkFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (entries.size() > 1 || (entries.size() == 1 && entries[0] != QLatin1String("fonts")))
        FUZZ_FAIL();
    fuzzinput::ClearWorkFolder();
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    return fuzzinput::Mutate(data, size, maxSize, seed, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_projectfile";
    static char *argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ProjectReadResult r = ProjectFile::decode(input, QStringLiteral("fuzz"));

    // Opening reads the record and the font header only, the files when asked for:
    // it never fails where the whole read succeeds, agrees with it on the record, and
    // the files it reads later are the same or none at all.
    const ProjectReadResult opened = ProjectFile::decodeRecord(input, QStringLiteral("fuzz"));
    if (!opened.ok() && opened.Error.isEmpty())
        FUZZ_FAIL();
    if (r.ok() && (!opened.ok() || opened.Contents->Record.toBytes() != r.Contents->Record.toBytes()))
        FUZZ_FAIL();
    if (opened.ok()) {
        checkRecord(opened.Contents->Record);
        const FontSection later = opened.Contents->Fonts.loaded();
        if (r.ok() ? later.Files != r.Contents->Fonts.Files : !later.Files.isEmpty())
            FUZZ_FAIL();
    }

    // The same content handed over already unpacked gives the same result. Reading
    // it takes as long as the reading under test, so every fourth input only.
    const bool crossCheck = size % 4 == 0;
    QByteArray content;
    if (crossCheck && fuzzinput::Unpack(input.constData(), size_t(input.size()), fuzzinput::kMaxContent, &content)) {
        if (!r.ok() && r.Error.isEmpty())
            FUZZ_FAIL();
        const ProjectReadResult again = ProjectFile::decodeContent(content, QStringLiteral("fuzz"));
        if (again.ok() != r.ok() || again.Warnings != r.Warnings)
            FUZZ_FAIL();
        if (r.ok() && (again.Contents->Record.toBytes() != r.Contents->Record.toBytes()
                       || again.Contents->Fonts.Files != r.Contents->Fonts.Files))
            FUZZ_FAIL();
        const bool current = content.size() > ProjectRecord::kFormatMarkOffset && content[ProjectRecord::kFormatMarkOffset] != 0;
        const qsizetype recordSize = current ? ProjectRecord::kSize : ProjectRecord::kOldSize;
        if (content.size() > recordSize)
            checkNames(FontHeader::fromBytes(content.mid(recordSize, FontHeader::kSize)));
    }
    if (!r.ok())
        return 0;

    checkRecord(r.Contents->Record);
    const FontSection &fonts = r.Contents->Fonts;
    if (fonts.Files.size() != qsizetype(fonts.Header.Count < 0 ? 0 : fonts.Header.Count) && !fonts.isEmpty())
        FUZZ_FAIL();
    checkNames(fonts.Header);
    if (!fonts.isEmpty()) {
        // A section the reader accepted can be extracted.
        if (!FontEmbedding::CheckSection(fonts).isEmpty())
            FUZZ_FAIL();
        checkExtraction(fonts);
    }
    if (!crossCheck)
        return 0;
    // Written again (with the current format's mark) and read back, the project is the same.
    ProjectRecord saved = r.Contents->Record;
    saved.FormatMark = 1;
    const ProjectReadResult back = ProjectFile::decodeContent(ProjectFile::content(saved, fonts));
    if (!back.ok() || back.Contents->Record.toBytes() != saved.toBytes()
        || back.Contents->Fonts.Files != fonts.Files)
        FUZZ_FAIL();
    return 0;
}
