// SPDX-License-Identifier: GPL-3.0-or-later
#include "goldencases.h"

#include "display/display.h"
#include "display/displaymodels.h"
#include "display/regionedit.h"
#include "document/projectdocument.h"
#include "ledmatrix/ledmatrix.h"
#include "lfs/displayglyphsource.h"
#include "lfs/flashtemplates.h"
#include "lfs/lfsgenerator.h"
#include "preview/preview.h"
#include "project/bitmappacking.h"
#include "project/bz2stream.h"
#include "project/projectfile.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"
#include "text/userfont.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace GoldenCases {
namespace {

struct Case
{
    const char *Name;
    int Model;
    bool Upright;
    int Floors;
    /// Parameter block + data the flash file reserves (FLASHSIZE_DATA).
    qint32 FlashSizeData;
    // Applied to the model right after NewFromTemplate and before the previews are drawn, so its
    // changes reach both saved files.
    std::function<void(ProjectModel &)> Edit;
};

/// The flash templates: small stand-ins that fill the image behind the data.
constexpr int kFlash1Size = 96;
constexpr int kFlash2Size = 64;

// Bytes cycle through 23 values from first, so pattern('A', 25) is 'A' to 'W', then 'A', 'B'; each
// template gets its own first character so the files differ.
QByteArray pattern(char first, int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(first + i % 23);
    return b;
}

/// The static variant's templates: together 4097 bytes for the VFD 128x64 and 1281
/// for the LCD 240x128, as the 5143-byte image needs.
constexpr int kStatVfd1Size = 2049;
constexpr int kStatVfd2Size = 2048;
constexpr int kStatLcd1Size = 641;
constexpr int kStatLcd2Size = 640;

/// A picture of \a width x \a height with a stripe pattern.
QImage striped(int width, int height)
{
    // Rounds the bit count up to whole bytes: 128 x 64 needs 1024 bytes, 10 x 3 needs 4. Byte i is
    // i * 37 modulo 256, so byte 1 is 37 and byte 7 is 259 & 0xFF = 3.
    QByteArray packed((width * height + 7) / 8, '\0');
    for (int i = 0; i < packed.size(); ++i)
        packed[i] = char((i * 37) & 0xFF);
    return UnpackBitmap(width, height, packed);
}

/// A 16 x 8 checkered bitmap.
QImage checkered()
{
    // The 16 hex bytes give exactly the 128 bits of 16 x 8.
    return UnpackBitmap(16, 8, QByteArray::fromHex("aaaa5555aaaa5555aaaa5555aaaa5555"));
}

/// A drag of the floor-text cell "TXT1" of \a layout to \a rect, ended as the
/// editor ends it: committed, with "TXT2" and "TXT3" following.
void dragCell(TDisplay *layout, const TRect &rect)
{
    // StoreRect commits the moved rectangle before alignment reads TXT1 back through FindRect,
    // whose result is dereferenced, so the layout must contain a TXT1 cell.
    layout->SetRect(u"TXT1"_s, rect);
    layout->StoreRect(u"TXT1"_s);
    RegionEdit::AlignCharacterRegions(*layout, *layout->FindRect(u"TXT1"_s));
}

const QList<Case> &cases()
{
    // A function-local static, built once on first call and shared by Names and Build; fields run
    // Name, Model, Upright, Floors, FlashSizeData, Edit.
    static const QList<Case> list = {
        // The template as it comes, with the floor font set.
        {"vfd128", 0, false, 3, 11264,
         [](ProjectModel &p) {
             p.SetFloorFontName(u"DejaVu Sans"_s);
             p.CharsetChoice = 0;
         }},
        // Text lines, labels, special-state texts and month names.
        {"lcd240-texts", 1, false, 6, 6400,
         [](ProjectModel &p) {
             p.SetFloorFontName(u"DejaVu Sans"_s);
             p.CharsetChoice = 0;
             dragCell(p.MainDisplay(), TRect(2, 4, 25, 35));
             dragCell(p.KleinDisplay(), TRect(100, 90, 113, 109));
             p.SetTextLines(1, 3);
             const QStringList labels = {u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"EG"_s, u"U1"_s};
             for (int row = 1; row <= 6; ++row) {
                 p.SetFloorText(1, row, labels.at(row - 1));
                 p.SetFloorText(2, row, u"Etage %1 Zeile 1"_s.arg(row));
                 p.SetFloorText(3, row, u"Büro %1"_s.arg(row));
                 // Row 2 skips column 4, leaving that cell as the template gave it.
                 if (row != 2)
                     p.SetFloorText(4, row, u"Ausgang Süd → West"_s);
             }
             p.SetSpecialText(1, u"Überlast"_s);
             p.SetSpecialText(2, u"Feuerwehrfahrt aktiv!"_s); // 21 characters
             // An empty text for state 5, next to the filled states 1, 2 and 10.
             p.SetSpecialText(5, QString());
             p.SetSpecialText(10, u"Eigener Zustand äöü"_s);
             p.MonthNames = {u"Jän"_s, u"Feb"_s, u"Mär"_s, u"Apr"_s, u"Mai"_s, u"Jun"_s,
                             u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Okt"_s, u"Nov"_s, u"Dez"_s};
         }},
        // The large model, one floor character, bold, bottom-right, auto-size off.
        {"vfd256", 2, false, 4, 7680,
         [](ProjectModel &p) {
             p.SetFloorFontName(u"DejaVu Sans"_s);
             p.SetFloorFontBold(true);
             p.CharsetChoice = 0;
             p.SetFloorTextDigits(1);
             dragCell(p.MainDisplay(), TRect(10, 8, 41, 47));
             dragCell(p.KleinDisplay(), TRect(98, 82, 113, 101));
             p.SetAlignment(2);
             p.SetAutoSize(false);
             p.SetFloorFontSize(40);
             p.SetFloorTextOffsetX(2);
             p.SetFloorTextOffsetY(-3);
         }},
        // Mounted upright, with logo, floor and special-state bitmaps.
        {"vfd128-upright", 0, true, 5, 7424,
         [](ProjectModel &p) {
             p.SetFloorFontName(u"DejaVu Sans"_s);
             p.CharsetChoice = 0;
             p.SetShowLogo(true);
             p.SetShowFloorBitmaps(true);
             p.SetShowWhileMoving(true);
             const DisplayModel m = p.Model();
             p.SetLogo(m, checkered());
             p.SetFloorBitmap(m, 1, checkered());
             p.SetFloorBitmap(m, 4, checkered());
             p.SetSpecialBitmap(m, 3, checkered());
             p.SetSpecialText(3, u"Außer Betrieb"_s);
         }},
        // A logo filling the display: the static variant.
        {"vfd128-static", 0, false, 2, 8192,
         [](ProjectModel &p) {
             p.SetFloorFontName(u"DejaVu Sans"_s);
             p.SetShowLogo(true);
             // The logo region dragged over the whole display.
             p.MainDisplay()->SetRect(u"STABMP"_s, TRect(0, 0, 127, 63));
             p.MainDisplay()->StoreRect(u"STABMP"_s);
             p.SetLogo(p.Model(), striped(128, 64));
         }},
    };
    return list;
}

// Fails on open, a short write, flush, or an error reported by close, which catches data that
// fails only when the buffer is written out; error is the path plus the file's error string.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        *error = path + u": "_s + f.errorString();
        return false;
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        *error = path + u": "_s + f.errorString();
        return false;
    }
    return true;
}

bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + u": "_s + f.errorString();
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *error = path + u": "_s + f.errorString();
        return false;
    }
    return true;
}

} // namespace

// A constant time, handed to the generator's clock, so the flash files do not depend on when the
// tool runs.
QDateTime GenerationTime()
{
    return QDateTime(QDate(2026, 3, 7), QTime(14, 25));
}

// Reads at most 8 MiB of decompressed data; if the stream is not at its end after that, the
// project counts as too large and it fails, with content already holding the part read.
bool Decompress(const QString &path, QByteArray *content, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + u": "_s + f.errorString();
        return false;
    }
    Bz2Stream stream(&f, Bz2Stream::Mode::Decompress);
    // A project without fonts is one record; more than a few MiB is no project.
    *content = stream.read(qint64(8) * 1024 * 1024);
    if (stream.hasError() || !stream.atEnd()) {
        *error = path + u": "_s + (stream.hasError() ? stream.errorString() : u"too large"_s);
        return false;
    }
    return true;
}

QStringList Names()
{
    QStringList names;
    for (const Case &c : cases())
        names.append(QString::fromLatin1(c.Name));
    return names;
}

// Scans the whole list without stopping, so with duplicate names the last match wins; an unknown
// name fails with "no case".
bool Build(const QString &name, const QString &programFolder, const QString &workFolder, Output *out,
           QString *error)
{
    const Case *found = nullptr;
    for (const Case &c : cases())
        if (name == QLatin1String(c.Name))
            found = &c;
    if (!found) {
        *error = u"no case "_s + name;
        return false;
    }
    const Case &c = *found;
    const QDir program(programFolder);
    const QDir work(workFolder);
    const QString projectPath = work.filePath(name + u".orv"_s);
    const QString flashPath = work.filePath(name + u".lfs"_s);

    TUserFont font1;
    TUserFont font2;
    const QStringList fontFiles = DisplayModels::BitmapFontFiles();
    // Both bitmap fonts are needed by the document; either failing to load ends Build with the
    // loader's error.
    if (!font1.LoadFromFile(program.filePath(fontFiles.value(0)), error)
        || !font2.LoadFromFile(program.filePath(fontFiles.value(1)), error))
        return false;

    // A new project from the template, edited, then saved as the editor saves:
    // the previews are drawn first (auto-size stores the fitted text regions).
    {
        // This block ends before the files are read back, so the document, matrices and preview
        // are destroyed by then; the middle matrix is passed as nullptr.
        LedMatrix led2;
        LedMatrix led4;
        ProjectDocument document(&font1, &font2);
        ProjectModel &project = document.Model();
        const QString templatePath = program.filePath(ProjectDocument::TemplateFileName(c.Upright));
        const ProjectOpenResult opened = document.NewFromTemplate(templatePath, c.Floors, c.Model, c.Upright);
        if (!opened.Ok) {
            *error = opened.Error;
            return false;
        }
        c.Edit(project);
        {
            // Drawing the previews first lets auto-size store the fitted text regions that the
            // save then writes.
            Preview preview(project, document.State());
            preview.SetMatrices(&led2, nullptr, &led4);
            preview.PreviewOut();
            preview.PreviewKleinerFontOut();
        }
        if (!ProjectMapping::SaveProjectFile(project, projectPath, FontSection(), error))
            return false;
    }
    // ProjectFile keeps the compressed bytes as written, ProjectBytes the decompressed record.
    if (!readFile(projectPath, &out->ProjectFile, error) || !Decompress(projectPath, &out->ProjectBytes, error))
        return false;

    // The flash file, from the stored project as the generator reads it.
    const ProjectReadResult read = ProjectFile::read(projectPath);
    if (!read.ok()) {
        *error = read.Error;
        return false;
    }
    // The templates go into the work folder because ProgramFolder is set to workFolder below; any
    // failed write aborts.
    if (!writeFile(work.filePath(QString::fromLatin1(FlashTemplates::Flash1)), pattern('A', kFlash1Size), error)
        || !writeFile(work.filePath(QString::fromLatin1(FlashTemplates::Flash2)), pattern('a', kFlash2Size), error)
        || !writeFile(work.filePath(QString::fromLatin1(FlashTemplates::Flash2V)), pattern('0', kFlash2Size), error)
        || !writeFile(work.filePath(QString::fromLatin1(FlashTemplates::StatVfd1)), pattern('V', kStatVfd1Size), error)
        || !writeFile(work.filePath(QString::fromLatin1(FlashTemplates::StatVfd2)), pattern('v', kStatVfd2Size), error)
        || !writeFile(work.filePath(QString::fromLatin1(FlashTemplates::StatLcd1)), pattern('L', kStatLcd1Size), error)
        || !writeFile(work.filePath(QString::fromLatin1(FlashTemplates::StatLcd2)), pattern('l', kStatLcd2Size), error))
        return false;
    const ProjectRecord &record = read.Contents->Record;
    // Bitmap font index 0 of the clamped model selects font1, any other index font2, and the same
    // font fills both glyph slots.
    const TUserFont *userFont =
        DisplayModels::BitmapFontIndex(DisplayModels::Clamped(record.DisplayModel)) == 0 ? &font1 : &font2;
    DisplayGlyphSource glyphs;
    glyphs.SetUserFonts(userFont, userFont);
    LfsGenerator gen;
    gen.SetGlyphSource(&glyphs);
    gen.SetClock([] { return GenerationTime(); });
    gen.ProjectCopy = record;
    gen.ProgramFolder = workFolder;
    gen.OutputFileName = flashPath;
    gen.FlashSizeData = c.FlashSizeData;
    // For vfd128: 11264 + 96 + 64 = 11424 bytes.
    gen.FlashSize = c.FlashSizeData + kFlash1Size + kFlash2Size;
    const LfsGenerator::Outcome outcome = gen.Run();
    out->Report = gen.Report.Lines();
    out->BinfileSize = outcome.BinfileSize;
    // Taken from the generator after Run rather than from the case.
    out->FlashSizeData = gen.FlashSizeData;
    // Report and sizes are already set in out when this fails; the report lines are joined with "
    // | " into the error.
    if (!outcome.Success) {
        *error = name + u": the flash file was not generated: "_s + out->Report.join(u" | "_s);
        return false;
    }
    // The flash file is read only after a successful run.
    return readFile(flashPath, &out->FlashFile, error);
}

} // namespace GoldenCases
