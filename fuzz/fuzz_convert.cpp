// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of older project files in place. Inputs are project files (the
// mutator of projectinput.h switches them between the formats). A file in the current
// format and a failed conversion leave the file as it was; a conversion writes the
// converted record, the font header and the files, and nothing else stays behind.
#include "projectinput.h"

#include "project/projectfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        FUZZ_FAIL();
    return f.readAll();
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    return fuzzinput::Mutate(data, size, maxSize, seed, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_convert";
    static char *argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QDir(fuzzinput::WorkFolder()).filePath(QStringLiteral("project.orv"));
    fuzzinput::WriteFile(path, data, size);
    const ConvertResult r = ProjectFile::ConvertOldProject(path);
    const QStringList left = QDir(fuzzinput::WorkFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (left != QStringList{QStringLiteral("project.orv")})
        FUZZ_FAIL();
    const QByteArray after = readAll(path);

    QByteArray content;
    const bool complete = fuzzinput::Unpack(input.constData(), size_t(input.size()), fuzzinput::kMaxContent, &content);
    switch (r.Result) {
    case ConvertResult::Status::CurrentFormat:
    case ConvertResult::Status::Failed:
        if (after != input || (r.Result == ConvertResult::Status::Failed && r.Error.isEmpty()))
            FUZZ_FAIL();
        break;
    case ConvertResult::Status::Converted: {
        // Only a readable older record is converted.
        if (content.size() < ProjectRecord::kOldSize || content[ProjectRecord::kFormatMarkOffset] != 0)
            FUZZ_FAIL();
        QByteArray converted;
        if (!fuzzinput::Unpack(after.constData(), size_t(after.size()), fuzzinput::kMaxContent, &converted))
            FUZZ_FAIL();
        // The record converted, the font header (zero-filled to its full length) and
        // the files the header names, as far as the old file held them.
        QByteArray expected = ProjectRecord::convertOldRecord(content.left(ProjectRecord::kOldSize));
        QByteArray header = content.mid(ProjectRecord::kOldSize, FontHeader::kSize);
        header.append(QByteArray(FontHeader::kSize - header.size(), '\0'));
        if (converted.left(expected.size()) != expected || converted.mid(expected.size(), FontHeader::kSize) != header
            || converted[ProjectRecord::kFormatMarkOffset] != 1)
            FUZZ_FAIL();
        if (complete && !content.mid(ProjectRecord::kOldSize + FontHeader::kSize)
                             .startsWith(converted.mid(ProjectRecord::kSize + FontHeader::kSize)))
            FUZZ_FAIL();
        // The converted file reads as a current-format project, and converting it again
        // leaves it alone.
        const ProjectReadResult read = ProjectFile::read(path);
        if (!read.ok() || read.Contents->Record.FormatMark != 1)
            FUZZ_FAIL();
        if (ProjectFile::ConvertOldProject(path).Result != ConvertResult::Status::CurrentFormat || readAll(path) != after)
            FUZZ_FAIL();
        break;
    }
    }
    fuzzinput::ClearWorkFolder();
    return 0;
}
