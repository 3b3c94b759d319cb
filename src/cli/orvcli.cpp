// SPDX-License-Identifier: GPL-3.0-or-later
#include "orvcli.h"

#include "app/layoutreport.h"
#include "app/version.h"
#include "display/display.h"
#include "display/displaymodels.h"
#include "display/layouts.h"
#include "bitmapedit/bitmapeditor.h"
#include "bitmapedit/dither.h"
#include "bitmapedit/imagefile.h"
#include "bitmapedit/pngwrite.h"
#include "document/bitmapslot.h"
#include "document/pathedit.h"
#include "document/projectdocument.h"
#include "editor/editorstate.h"
#include "ledmatrix/editcolors.h"
#include "ledmatrix/ledmatrix.h"
#include "lfs/displayglyphsource.h"
#include "lfs/lfsgenerator.h"
#include "lfs/lfsinfo.h"
#include "preview/preview.h"
#include "project/fontfiles.h"
#include "project/projectfile.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"
#include "settings/colortext.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "simulation/simulation.h"
#include "simulation/simulationtimer.h"
#include "text/userfont.h"
#include "util/atomicfile.h"
#include "util/win1252.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalBlocker>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Texts several commands share.
QString noSuchFile(const QString &path)
{
    return OrvCli::tr("%1: Datei nicht vorhanden").arg(path);
}
QString ledSizeRange()
{
    return OrvCli::tr("die LED-Größe muss 1..6 sein");
}
QString stateRange()
{
    return OrvCli::tr("der Sonderzustand muss 1..10 sein");
}
/// "Wrote FILE (W x H)".
QString wrote(const QString &file, QSize size)
{
    return OrvCli::tr("%1 geschrieben (%2 x %3)")
        .arg(QDir::toNativeSeparators(file), QString::number(size.width()), QString::number(size.height()));
}

/// The two bitmap fonts every layout needs (DisplayModels::BitmapFontFiles()).
struct BitmapFonts
{
    // Loaded from the first name in DisplayModels::BitmapFontFiles(); Font2 is loaded from the
    // second.
    TUserFont Font1;
    TUserFont Font2;
    bool Load(const AppContext &context, QString *error)
    {
        const QStringList files = DisplayModels::BitmapFontFiles();
        // Font2 is only loaded when Font1 succeeded, so error holds the first failure. A missing
        // list entry gives an empty name, which goes to LoadFromFile like any other name.
        return Font1.LoadFromFile(context.FilePath(files.value(0)), error)
            && Font2.LoadFromFile(context.FilePath(files.value(1)), error);
    }
    /// The bitmap font of the main and small-font layouts of a model.
    const TUserFont *ForModel(DisplayModel model) const
    {
        // Index 0 selects Font1; any other index selects Font2.
        return DisplayModels::BitmapFontIndex(model) == 0 ? &Font1 : &Font2;
    }
};

/// Loads the two bitmap fonts beside the program; false (reported on \a err) when one is unusable.
bool loadBitmapFonts(BitmapFonts &fonts, const AppContext &context, QTextStream &err)
{
    QString error;
    if (fonts.Load(context, &error))
        return true;
    err << "orvedit-cli: " << error << Qt::endl;
    return false;
}

} // namespace

// The settings are read once here and then serve every command of this run. The fonts folder is
// only given to m_programFonts here; no font is loaded until loadProgramFonts.
OrvCli::OrvCli(const AppContext &context, QTextStream &out, QTextStream &err)
    : m_context(context), m_settings(ProgramSettings::Read(IniFile(context.SettingsPath()))),
      m_programFonts(context.FontsFolder()), m_out(out), m_err(err)
{
}

int OrvCli::ModelFromName(const QString &name)
{
    // Callers treat any negative value as an unknown model name.
    const std::optional<DisplayModel> model = DisplayModels::FromCliName(name);
    return model ? int(*model) : -1;
}

bool OrvCli::loadProgramFonts()
{
    // The fonts carried by projects are kept in the fonts folder; the editor adds all
    // of them at start.
    m_programFonts.AddFolderFonts();
    // A font file in the folder that is not in the added list could not be loaded. Each such file
    // is reported, and the result is false, but the remaining fonts stay usable.
    const QStringList added = m_programFonts.AddedFontFiles();
    bool ok = true;
    const QStringList files = FontFiles::FontFilesIn({m_programFonts.Folder()}, false);
    for (const QString &f : files) {
        if (!added.contains(f)) {
            m_err << "orvedit-cli: " << tr("Schriftdatei %1 konnte nicht geladen werden").arg(f) << Qt::endl;
            ok = false;
        }
    }
    return ok;
}

void OrvCli::provideProjectFont(const QString &command, const QString &family, const FontSection &fonts)
{
    // Nothing happens when the project carries no font files or the family is already available.
    if (fonts.isEmpty() || m_programFonts.Services().IsAvailable(family))
        return;
    const FontSection files = fonts.loaded();
    // A non-empty Refused text means the carried files were not accepted; it is reported and
    // nothing is installed. After a successful install, availability is checked again, because the
    // files may still not provide the family.
    QString error = files.Refused;
    if (!error.isEmpty() || !m_programFonts.InstallEmbedded(files, nullptr, &error))
        m_err << "orvedit-cli " << command << ": " << error << Qt::endl;
    else if (m_programFonts.Services().IsAvailable(family))
        m_err << "orvedit-cli " << command << ": "
              << tr("Schrift „%1“ in %2 installiert").arg(family, QDir::toNativeSeparators(m_programFonts.Folder()))
              << Qt::endl;
    else
        m_err << "orvedit-cli " << command << ": " << tr("Schrift „%1“ konnte nicht installiert werden").arg(family)
              << Qt::endl;
}

QString OrvCli::missingFontMessage(const QString &command, const QString &family)
{
    // An empty result means nothing is missing, either because no family was named or because it
    // is available. A non-empty result is the message, which has also been printed on stderr.
    if (family.isEmpty() || m_programFonts.Services().IsAvailable(family))
        return QString();
    // The editor's words when it opens such a project.
    const QString message = QCoreApplication::translate("FontLists", "Der Font: ") + u'"' + family + u'"'
        + QCoreApplication::translate("FontLists", " ist auf diesem PC nicht vorhanden ...");
    m_err << "orvedit-cli " << command << ": " << message << Qt::endl;
    return message;
}

int OrvCli::Layouts()
{
    BitmapFonts fonts;
    if (!loadBitmapFonts(fonts, m_context, m_err))
        return ExitFailed;
    QString error;
    const DisplayLayouts layouts(&fonts.Font1, &fonts.Font2);
    m_out << LayoutReport::Text(layouts);
    m_out.flush();
    return ExitOk;
}

// In order: create the folders, build a quiet five-floor lcd240 project named demo.orv in the
// project folder, then generate its flash file. The first step that fails ends the demo with that
// step's status.
int OrvCli::Demo()
{
    m_out << "Kelvra ORV-Editor " << ProgramVersion() << Qt::endl;
    m_out << tr("Programmordner: %1").arg(m_context.ProgramFolder()) << Qt::endl;
    if (m_context.DataFolder() != m_context.ProgramFolder())
        m_out << tr("Datenordner:    %1").arg(m_context.DataFolder()) << Qt::endl;
    QString error;
    QString reason;
    if (!m_context.CreateFolders(&error, &reason)) {
        m_err << "orvedit-cli demo: " << tr("Ordner %1 kann nicht angelegt werden: %2").arg(error, reason) << Qt::endl;
        return ExitFailed;
    }
    const QString project = QDir(m_context.ProjectFolder()).filePath(u"demo.orv"_s);
    m_out << tr("Neues Projekt LCD 240 x 128 wird aus der Vorlage erstellt ...") << Qt::endl;
    int rc = newProject(u"lcd240"_s, false, 5, project, true);
    if (rc != ExitOk) {
        m_err << "orvedit-cli demo: " << tr("das Demoprojekt %1 wurde nicht erstellt").arg(project) << Qt::endl;
        return rc;
    }
    m_out << tr("Projekt: %1").arg(QDir::toNativeSeparators(project)) << Qt::endl;
    m_out << tr("Flash-Datei wird erzeugt ...") << Qt::endl;
    QString lfs;
    // An empty output leaves the file name to the generator; generate returns the path it wrote in
    // lfs.
    rc = generate(project, QString(), &lfs, false);
    if (rc != ExitOk) {
        m_err << "orvedit-cli demo: " << tr("die Flash-Datei von %1 wurde nicht erzeugt").arg(project) << Qt::endl;
        return rc;
    }
    m_out << tr("Projektdatei: %1").arg(QDir::toNativeSeparators(project)) << Qt::endl;
    m_out << tr("Flash-Datei:  %1").arg(QDir::toNativeSeparators(lfs)) << Qt::endl;
    return ExitOk;
}

int OrvCli::New(const QString &model, bool upright, int floors, const QString &output)
{
    return newProject(model, upright, floors, output, false);
}

// The model, the floor count and the output are checked in this order, each with status 2, before
// any font or template is loaded. For example, "--floors 1" stops at the second check.
int OrvCli::newProject(const QString &modelName, bool upright, int floors, const QString &output, bool quiet)
{
    const int model = ModelFromName(modelName);
    if (model < 0) {
        m_err << "orvedit-cli new: " << tr("unbekanntes Modell „%1“ (vfd128, lcd240 oder vfd256)").arg(modelName)
              << Qt::endl;
        return ExitBadInput;
    }
    if (floors < ProjectModel::MinFloorCount || floors > ProjectModel::MaxFloorCount) {
        m_err << "orvedit-cli new: " << tr("die Anzahl der Etagen muss 2..64 sein") << Qt::endl;
        return ExitBadInput;
    }
    if (output.isEmpty()) {
        m_err << "orvedit-cli new: " << tr("keine Ausgabedatei (-o DATEI.orv)") << Qt::endl;
        return ExitBadInput;
    }
    BitmapFonts fonts;
    if (!loadBitmapFonts(fonts, m_context, m_err))
        return ExitFailed;
    // The program's fonts are loaded before the template is opened, so fonts kept in the fonts
    // folder are available to it; a font that fails to load is only reported.
    loadProgramFonts();

    ProjectDocument document(&fonts.Font1, &fonts.Font2);
    const QString templatePath = m_context.FilePath(ProjectDocument::TemplateFileName(upright));
    // A missing template is an installation problem rather than a bad argument, so it gives status
    // 1.
    if (!QFileInfo::exists(templatePath)) {
        m_err << "orvedit-cli new: " << tr("Vorlage %1 nicht gefunden").arg(templatePath) << Qt::endl;
        return ExitFailed;
    }
    const ProjectOpenResult opened = document.NewFromTemplate(templatePath, floors, model, upright);
    if (!opened.Ok) {
        m_err << "orvedit-cli new: " << opened.Error;
        if (!opened.Where.isEmpty())
            m_err << " (" << opened.Where << ")";
        m_err << Qt::endl;
        return ExitFailed;
    }
    for (const QString &w : opened.Warnings)
        m_err << "orvedit-cli new: " << templatePath << ": " << w << Qt::endl;

    // The new project is saved through the editor's save path, so text regions are fitted and
    // fonts are included as a saved project would have them.
    if (!saveLikeEditor(document, output, u"new"_s))
        return ExitFailed;
    if (!quiet)
        m_out << (upright ? tr("%1 erstellt (%2, vertikal, %3 Etagen)") : tr("%1 erstellt (%2, %3 Etagen)"))
                         .arg(QDir::toNativeSeparators(output), QLatin1String(DisplayModels::All()[size_t(model)].CliName),
                              QString::number(floors))
              << Qt::endl;
    return ExitOk;
}

bool OrvCli::saveLikeEditor(ProjectDocument &document, const QString &output, const QString &command)
{
    // The editor's save: the shown model's text regions are stored as the previews
    // fit them (with auto-size on, shrunk to the fitted glyph box) and the floor
    // font's files travel with the project while "SAVE_INCLUDE_TTF" is on.
    FontFiles fontSearch;
    fontSearch.ProgramFontsFolder = m_programFonts.Folder();
    ProjectDocument::SaveOptions saveOptions;
    saveOptions.FitTextRegions = true;
    // Whether font files travel with the project follows the settings read in the constructor.
    saveOptions.IncludeFontFiles = m_settings.SaveIncludeTtf;
    saveOptions.FontSearch = &fontSearch;
    QStringList warnings;
    QString error;
    const bool saved = document.Save(output, saveOptions, &error, &warnings);
    // Warnings are only reported after a successful save; on failure only the error is printed.
    if (!saved) {
        // "Error: " + the file + the system's message; the previous file stays.
        m_err << "orvedit-cli " << command << ": " << error << Qt::endl;
        return false;
    }
    for (const QString &w : warnings)
        m_err << "orvedit-cli " << command << ": " << w << Qt::endl;
    return true;
}

bool OrvCli::writePng(const QImage &image, const QString &output, const QString &command, AtomicFile::Sync sync)
{
    // A one-bit picture stays one: the rest (matrix pictures) through the program's
    // own writer, which makes palette pictures of them.
    QByteArray png;
    QString why;
    // Both one-bit formats are written through QImageWriter into an in-memory buffer. On failure
    // the buffer is cleared, so both branches signal failure the same way: an empty png with the
    // reason in why.
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        if (!writer.write(image)) {
            why = writer.errorString();
            png.clear();
        }
    } else {
        png = PngWrite::Encode(image, &why);
    }
    if (png.isEmpty()) {
        m_err << "orvedit-cli " << command << ": " << tr("%1 kann nicht geschrieben werden: %2").arg(output, why)
              << Qt::endl;
        return false;
    }
    // The picture replaces an existing file only when it was written completely.
    QString error;
    // sync is passed on unchanged; Simulate passes Sync::Later and syncs the whole folder once at
    // the end.
    if (!AtomicFile::WriteFile(output, png, &error, sync)) {
        m_err << "orvedit-cli " << command << ": " << tr("Schreiben nicht möglich: %1").arg(error) << Qt::endl;
        return false;
    }
    return true;
}

int OrvCli::Convert(const QString &path)
{
    // A missing or unreadable file is reported as status 2 before any conversion is tried.
    if (!projectReadable(u"convert"_s, path))
        return ExitBadInput;
    const ConvertResult r = ProjectDocument::Convert(path);
    switch (r.Result) {
    case ConvertResult::Status::CurrentFormat:
        m_out << tr("%1: schon im aktuellen Format, unverändert").arg(path) << Qt::endl;
        return ExitOk;
    case ConvertResult::Status::Converted:
        m_out << tr("%1: ins aktuelle Format gebracht").arg(path) << Qt::endl;
        return ExitOk;
    // Failed leaves the switch, so only a failure reaches the error report below.
    case ConvertResult::Status::Failed:
        break;
    }
    m_err << "orvedit-cli convert: " << r.Error << Qt::endl;
    // Input that cannot be read is bad input, as for the other commands.
    return r.Unreadable ? ExitBadInput : ExitFailed;
}

// A directory counts as missing, since only a regular file passes isFile. The file is opened only
// to test that it can be read, and is closed again when it goes out of scope.
bool OrvCli::projectReadable(const QString &command, const QString &projectPath)
{
    QString problem;
    if (!QFileInfo(projectPath).isFile()) {
        problem = noSuchFile(projectPath);
    } else {
        QFile file(projectPath);
        if (!file.open(QIODevice::ReadOnly))
            problem = tr("%1: Datei kann nicht gelesen werden (%2)").arg(projectPath, file.errorString());
    }
    if (problem.isEmpty())
        return true;
    m_err << "orvedit-cli " << command << ": " << problem << Qt::endl;
    return false;
}

// Returns null after reporting the reason on stderr; every caller in this file turns that into
// status 2.
std::unique_ptr<ProjectDocument> OrvCli::openLikeEditor(const QString &command, const QString &projectPath,
                                                        const TUserFont *font1, const TUserFont *font2,
                                                        bool warnMissingFont)
{
    if (!projectReadable(command, projectPath))
        return nullptr;
    loadProgramFonts();
    auto document = std::make_unique<ProjectDocument>(font1, font2);
    ProjectModel &project = document->Model();
    // The date and time pattern comes from the settings before the project is opened, as in the
    // editor.
    project.DateTimePattern = m_settings.DateTimeFormat;
    // A missing floor font carried in the project is installed at its place in the
    // order, before anything is drawn with it.
    ProjectApplyOptions applyOptions;
    // Called while Open applies the project. The carried font is installed when needed, the
    // missing-font message is printed if asked for, and the floor font name is set in every case,
    // so the project keeps its chosen font even when it cannot be shown. project refers into
    // document, which outlives Open.
    applyOptions.SelectFloorFont = [this, &project, command, warnMissingFont](const QString &name,
                                                                             const FontSection &carried) {
        provideProjectFont(command, name, carried);
        if (warnMissingFont)
            missingFontMessage(command, name);
        project.SetFloorFontName(name);
    };
    // The document takes over the project's month names for the clock.
    const ProjectOpenResult opened = document->Open(projectPath, applyOptions);
    if (!opened.Ok) {
        m_err << "orvedit-cli " << command << ": " << opened.Error << Qt::endl;
        return nullptr;
    }
    for (const QString &w : opened.Warnings)
        m_err << "orvedit-cli " << command << ": " << projectPath << ": " << w << Qt::endl;
    return document;
}

// The output and the LED size (1..6) are checked before fonts are loaded or the project is opened,
// so argument errors cost nothing.
int OrvCli::Render(const QString &projectPath, const RenderOptions &options, const QString &output)
{
    if (output.isEmpty()) {
        m_err << "orvedit-cli render: " << tr("keine Ausgabedatei (-o DATEI.png)") << Qt::endl;
        return ExitBadInput;
    }
    if (options.LedSize < 1 || options.LedSize > 6) {
        m_err << "orvedit-cli render: " << ledSizeRange() << Qt::endl;
        return ExitBadInput;
    }
    BitmapFonts fonts;
    if (!loadBitmapFonts(fonts, m_context, m_err))
        return ExitFailed;

    LedMatrix matrix; // outlives the document's layouts, which refer to it
    const std::unique_ptr<ProjectDocument> opened = openLikeEditor(u"render"_s, projectPath, &fonts.Font1, &fonts.Font2);
    // Any failure to open the project, including a damaged file, gives status 2.
    if (!opened)
        return ExitBadInput;
    ProjectDocument &document = *opened;
    ProjectModel &project = document.Model();
    // The colours come from the settings; the size is set before updates are enabled.
    ApplyEditLedColors(matrix, m_settings.LedColors);
    matrix.SetLEDSize(options.LedSize);
    matrix.SetEnaUpdate(true);

    QImage image;
    switch (options.What) {
    case RenderOptions::Page::Special:
        // For this page, Row is a special state number, from 1 to SpecialStateCount.
        if (options.Row < 1 || options.Row > ProjectModel::SpecialStateCount) {
            m_err << "orvedit-cli render: " << stateRange() << Qt::endl;
            return ExitBadInput;
        }
        image = Preview::RenderSpecialState(project, document.State(), options.Row, matrix);
        break;
    // The small-font page has no row, so Row is not checked.
    case RenderOptions::Page::Small:
        image = Preview::RenderSmallFont(project, document.State(), matrix);
        break;
    case RenderOptions::Page::Floor: {
        // The floor row can only be checked after opening, because the upper bound is the
        // project's floor count. With 5 floors, row 6 gives status 2.
        if (options.Row < 1 || options.Row > project.FloorCount()) {
            m_err << "orvedit-cli render: " << tr("die Zeile der Etage muss 1..%1 sein").arg(project.FloorCount())
                  << Qt::endl;
            return ExitBadInput;
        }
        // The row as if selected, with the arrow asked for; region frames on as at start.
        image = Preview::RenderFloorRow(project, document.State(), options.Row, matrix,
                                       document.State().ShowRectsButton(), options.ArrowDown);
        break;
    }
    }
    // The screen raster's alpha means nothing: the view paints it opaque, and so does
    // the picture written.
    if (!writePng(image, output, u"render"_s))
        return ExitFailed;
    m_out << wrote(output, image.size()) << Qt::endl;
    return ExitOk;
}

// Before anything is loaded, the arguments are checked: output folder present, LED size 1..6, soft
// level 0..3, and State 0..SpecialStateCount, where 0 means no special state at the end of the
// run.
int OrvCli::Simulate(const QString &projectPath, const SimulateOptions &options, const QString &outputDir)
{
    if (outputDir.isEmpty()) {
        m_err << "orvedit-cli simulate: " << tr("kein Ausgabeordner (-o ORDNER)") << Qt::endl;
        return ExitBadInput;
    }
    if (options.LedSize < 1 || options.LedSize > 6) {
        m_err << "orvedit-cli simulate: " << ledSizeRange() << Qt::endl;
        return ExitBadInput;
    }
    if (options.SoftLevel < 0 || options.SoftLevel > 3) {
        m_err << "orvedit-cli simulate: " << tr("der Soft-Level muss 0..3 sein") << Qt::endl;
        return ExitBadInput;
    }
    if (options.State < 0 || options.State > ProjectModel::SpecialStateCount) {
        m_err << "orvedit-cli simulate: " << stateRange() << Qt::endl;
        return ExitBadInput;
    }
    BitmapFonts fonts;
    if (!loadBitmapFonts(fonts, m_context, m_err))
        return ExitFailed;

    LedMatrix matrix; // outlives the document's layouts, which refer to it
    const std::unique_ptr<ProjectDocument> document =
        openLikeEditor(u"simulate"_s, projectPath, &fonts.Font1, &fonts.Font2);
    if (!document)
        return ExitBadInput;
    ProjectModel &project = document->Model();
    // The start and end rows are checked after opening, against the project's floor count.
    for (const int row : {options.From, options.To}) {
        if (row < 1 || row > project.FloorCount()) {
            m_err << "orvedit-cli simulate: " << tr("die Zeilen der Etagen müssen 1..%1 sein").arg(project.FloorCount())
                  << Qt::endl;
            return ExitBadInput;
        }
    }
    if (!QDir().mkpath(outputDir)) {
        m_err << "orvedit-cli simulate: "
              << tr("%1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(outputDir)) << Qt::endl;
        return ExitFailed;
    }
    // The folder holds one run's pictures: those of an earlier run go first, and a run
    // that fails takes its own pictures with it.
    QDir dir(outputDir);
    // Deletes every step-*.png in the folder and reports each one it cannot delete. It returns
    // false if any remain, and is used both before the run and after a failed one.
    const auto removeSteps = [this, &dir] {
        bool removed = true;
        for (const QString &name : dir.entryList({u"step-*.png"_s}, QDir::Files)) {
            if (!dir.remove(name)) {
                m_err << "orvedit-cli simulate: "
                      << tr("%1 kann nicht entfernt werden").arg(QDir::toNativeSeparators(dir.filePath(name)))
                      << Qt::endl;
                removed = false;
            }
        }
        return removed;
    };
    if (!removeSteps())
        return ExitFailed;

    // The simulation's matrix: its colour pair 1 from the settings, without marks.
    matrix.SetFrameColor(0x000000);
    Simulation::ApplyColorPair(matrix, m_settings.ColorPairs[0]);
    Simulation::ApplyLook(matrix, options.LedSize, options.SoftLevel);
    matrix.SetEnaUpdate(true);

    EditorState &state = document->State();
    Preview preview(project, state);
    // timer is kept as a raw pointer while the simulation takes ownership; it stays valid for as
    // long as simulation exists, which covers every use below.
    auto *timer = new ManualSimulationTimer;
    Simulation simulation(project, state, preview, std::unique_ptr<SimulationTimer>(timer));
    simulation.SetMatrix(&matrix);
    {
        // The state's signals are blocked only while the start row is selected, so nothing
        // connected to the state reacts to this selection.
        const QSignalBlocker blocker(&state);
        state.SelectFloorRow(options.From);
    }
    simulation.Enter();

    int frame = 0;
    bool failed = false;
    // Each shown step becomes one picture and one stdout line. After the first failed write, the
    // simulation is stopped and any further steps are ignored, so failed also blocks the final
    // state below.
    QObject::connect(&simulation, &Simulation::stepShown, &simulation, [&](const SimulationStep &step) {
        if (failed)
            return;
        // The frame number is padded to at least two digits: 0 gives step-00.png and 100 gives
        // step-100.png.
        const QString name = u"step-%1.png"_s.arg(frame, 2, 10, QChar(u'0'));
        // The screen raster's alpha means nothing: the view paints it opaque.
        // The pictures reach the disk together, after the last one.
        if (!writePng(matrix.Paint(), dir.filePath(name), u"simulate"_s, AtomicFile::Sync::Later)) {
            failed = true;
            simulation.Stop();
            return;
        }
        ++frame;
        const char *arrow = step.Direction == SimulationStep::Arrow::Up     ? "up"
                            : step.Direction == SimulationStep::Arrow::Down ? "down"
                                                                            : "none";
        m_out << name << " row " << step.Row << " arrow " << arrow << Qt::endl;
    });
    simulation.Travel(options.From, options.To);
    // The steps follow each other without waiting: the timer's time is moved on.
    const int bound = 4 * (ProjectModel::MaxFloorCount + 2);
    for (int i = 0; i < bound && timer->FireNext(); ++i) {
    }
    if (options.State > 0 && !failed)
        simulation.SetState(options.State, true);
    simulation.Leave();
    QString error;
    // The pictures were written without syncing each one, so the folder is synced once here; a
    // failed sync counts as a failed run.
    if (!failed && !AtomicFile::SyncFolder(dir.absolutePath(), &error)) {
        m_err << "orvedit-cli simulate: " << tr("Schreiben nicht möglich: %1").arg(error) << Qt::endl;
        failed = true;
    }
    // A failed run removes the pictures it wrote, so the folder never holds part of a run.
    if (failed) {
        removeSteps();
        return ExitFailed;
    }
    return ExitOk;
}

int OrvCli::Bitmap(const QString &projectPath, const BitmapOptions &options)
{
    // Every argument error below is reported with the bitmap prefix and gives status 2.
    const auto bad = [this](const QString &what) {
        m_err << "orvedit-cli bitmap: " << what << Qt::endl;
        return ExitBadInput;
    };
    const std::optional<BitmapSlot> slot = BitmapSlot::Parse(options.Slot);
    if (!slot)
        return bad(tr("--slot ist arrow-up, arrow-down, logo, floor:ZEILE oder state:N, nicht „%1“").arg(options.Slot));
    // Exactly one of --import and --export is required: when both are empty or both are set, the
    // check matches and the call is rejected.
    if (options.Import.isEmpty() == options.Export.isEmpty())
        return bad(tr("entweder --import BILD oder --export DATEI.png angeben"));
    if (!options.Export.isEmpty()
        && (options.Stretch || !options.Dither.isEmpty() || !options.Background.isEmpty() || !options.Output.isEmpty()))
        return bad(tr("--stretch, --dither, --background und -o gehören zu --import"));
    const QString background = options.Background.toLower();
    if (!background.isEmpty() && background != u"dark"_s && background != u"lit"_s)
        return bad(tr("--background ist dark oder lit, nicht „%1“").arg(options.Background));
    // Without --dither the nearest-colour mode is used; an unknown name gives no value and is
    // rejected with the list of known names.
    const std::optional<Dither::Mode> dither
        = options.Dither.isEmpty() ? Dither::Mode::Nearest : Dither::FromName(options.Dither);
    if (!dither)
        return bad(tr("unbekannte Dithering-Methode „%1“ (%2)").arg(options.Dither, Dither::Names().join(u", "_s)));
    if (!projectReadable(u"bitmap"_s, projectPath))
        return ExitBadInput;

    QImage picture;
    // The picture is read before the fonts and the project, so an unusable image is rejected
    // first. --background lit selects Lit; anything else, including no value, selects Dark.
    if (!options.Import.isEmpty()) {
        ImageReadResult read = ImageFile::Read(
            options.Import, background == u"lit"_s ? Dither::Background::Lit : Dither::Background::Dark);
        if (!read.ok())
            return bad(read.Error);
        for (const QString &w : read.Warnings)
            m_err << "orvedit-cli bitmap: " << w << Qt::endl;
        picture = std::move(*read.Image);
    }

    BitmapFonts fonts;
    if (!loadBitmapFonts(fonts, m_context, m_err))
        return ExitFailed;
    // The clock is not drawn and no text: a missing floor font changes nothing here.
    const std::unique_ptr<ProjectDocument> opened =
        openLikeEditor(u"bitmap"_s, projectPath, &fonts.Font1, &fonts.Font2, false);
    if (!opened)
        return ExitBadInput;
    ProjectDocument &document = *opened;
    ProjectModel &project = document.Model();
    // A slot can be valid by its name but still absent from this project, for example a floor row
    // beyond the floor count.
    if (!slot->Exists(project))
        return bad(tr("den Bitmap-Platz %1 gibt es in diesem Projekt nicht").arg(slot->Name()));

    if (!options.Export.isEmpty()) {
        const QImage *bitmap = slot->Bitmap(project);
        // Exporting a slot without a bitmap is status 1 and writes no file.
        if (!bitmap || bitmap->isNull()) {
            m_err << "orvedit-cli bitmap: " << tr("der Bitmap-Platz %1 ist leer; nichts geschrieben").arg(slot->Name())
                  << Qt::endl;
            return ExitFailed;
        }
        if (!writePng(MonoExport(*bitmap), options.Export, u"bitmap"_s))
            return ExitFailed;
        m_out << wrote(options.Export, bitmap->size()) << Qt::endl;
        return ExitOk;
    }

    // The target size comes from the project. A null result from fitting means the slot has no
    // room, which is reported as status 2.
    const QSize size = slot->TargetSize(project);
    // The picture is reduced in place: it is not needed afterwards.
    const QImage fitted = FitPictureToSlot(std::move(picture), size, options.Stretch, *dither);
    if (fitted.isNull())
        return bad(tr("der Bitmap-Platz %1 hat keinen Raum für ein Bitmap").arg(slot->Name()));
    document.SetSlotBitmap(*slot, fitted);
    // Without -o, the project file itself is overwritten through the editor's save.
    const QString output = options.Output.isEmpty() ? projectPath : options.Output;
    if (!saveLikeEditor(document, output, u"bitmap"_s))
        return ExitFailed;
    m_out << tr("%1 x %2 in %3 von %4 gespeichert")
                 .arg(QString::number(size.width()), QString::number(size.height()), slot->Name(),
                      QDir::toNativeSeparators(output))
          << Qt::endl;
    return ExitOk;
}

int OrvCli::Generate(const QString &project, const QString &output, bool allowFontSubstitution)
{
    QString written;
    return generate(project, output, &written, allowFontSubstitution);
}

// Returns 2 when the project cannot be read or prepared, and 1 when fonts are unusable, the floor
// font is missing without permission, or the generator fails. On success, the written path is
// stored in written.
int OrvCli::generate(const QString &projectPath, const QString &output, QString *written, bool allowFontSubstitution)
{
    if (!projectReadable(u"generate"_s, projectPath))
        return ExitBadInput;
    // The stored record is the generator's only input: nothing is saved or fitted first.
    ProjectDocument::GenerateOptions generateOptions;
    generateOptions.OutputFileName = output;
    generateOptions.FlashSizeData = m_settings.FlashSizeData;
    generateOptions.FlashSize = m_settings.FlashSize;
    LfsGenerator gen;
    const ProjectReadResult read = ProjectDocument::PrepareGeneration(projectPath, generateOptions, gen);
    if (!read.ok()) {
        m_err << "orvedit-cli generate: " << read.Error;
        if (!read.Where.isEmpty())
            m_err << " (" << read.Where << ")";
        m_err << Qt::endl;
        return ExitBadInput;
    }
    for (const QString &w : read.Warnings)
        m_err << "orvedit-cli generate: " << projectPath << ": " << w << Qt::endl;

    BitmapFonts fonts;
    if (!loadBitmapFonts(fonts, m_context, m_err))
        return ExitFailed;
    QString error;
    // The program's fonts are loaded before the project's carried floor font is installed, so a
    // font already in the folder is not installed again.
    loadProgramFonts();
    const QString family = Win1252::toUnicode(read.Contents->Record.FloorFontName);
    provideProjectFont(u"generate"_s, family, read.Contents->Fonts);
    // A flash file drawn in a font the user did not choose must not look like success.
    const QString missingFont = missingFontMessage(u"generate"_s, family);
    // A missing floor font stops generation unless substitution was allowed. In that case the
    // message is added to the generator's start warnings, so it appears in the report.
    if (!missingFont.isEmpty()) {
        if (!allowFontSubstitution) {
            // The warning goes to stdout with the report's warning prefix, so it shows among the
            // report lines, while the reason for stopping goes to stderr.
            m_out << LfsReport::WarningPrefix() << missingFont << Qt::endl;
            m_err << "orvedit-cli generate: "
                  << tr("keine Flash-Datei geschrieben (--allow-font-substitution schreibt sie mit der ersatzweise "
                        "benutzten Schrift)")
                  << Qt::endl;
            return ExitFailed;
        }
        gen.StartWarnings << missingFont;
    }

    // The stored model is clamped first, then one bitmap font serves both glyph slots of the
    // source.
    const DisplayModel model = DisplayModels::Clamped(read.Contents->Record.DisplayModel);
    DisplayGlyphSource glyphs;
    glyphs.SetUserFonts(fonts.ForModel(model), fonts.ForModel(model));
    gen.SetGlyphSource(&glyphs);
    gen.ProgramFolder = m_context.ProgramFolder();
    gen.TemplateFolders = m_context.TemplateFolders();
    // Each report line is printed on stdout as soon as the generator adds it.
    gen.Report.SetLineAdded([this](const QString &line) { m_out << line << Qt::endl; });
    const LfsGenerator::Outcome outcome = gen.Run();
    m_out << tr("Grösse ORV-Daten  in Byte: %1")
                 .arg(outcome.BinfileSize < 0 ? u"??"_s : QString::number(outcome.BinfileSize))
          << Qt::endl;
    m_out << tr("Grösse ORV-Flash (für Daten) in Byte: %1").arg(gen.FlashSizeData) << Qt::endl;
    if (!outcome.Success) {
        // The reason on stderr as well: the message the editor shows in a box, else
        // the report's error lines.
        int reasons = 0;
        if (!outcome.MessageBox.isEmpty()) {
            QString box = outcome.MessageBox;
            // Paragraph breaks are replaced before single line breaks, so "A\r\n\r\nB" becomes "A
            // B" rather than "A  B".
            m_err << "orvedit-cli generate: " << box.replace(u"\r\n\r\n"_s, u" "_s).replace(u"\r\n"_s, u" "_s)
                  << Qt::endl;
            ++reasons;
        } else {
            // With no message box, each report line that begins with the error prefix is a reason.
            // If there is none, a general message is printed, so a failure always gives at least
            // one line on stderr.
            for (const QString &line : gen.Report.Lines()) {
                if (line.startsWith(LfsReport::ErrorPrefix())) {
                    m_err << "orvedit-cli generate: " << line << Qt::endl;
                    ++reasons;
                }
            }
        }
        if (reasons == 0)
            m_err << "orvedit-cli generate: " << tr("die Flash-Datei wurde nicht erzeugt") << Qt::endl;
        return ExitFailed;
    }
    // Warnings are only counted on stderr; the status stays 0.
    if (outcome.WarningBox)
        m_err << "orvedit-cli generate: " << tr("%1 Warnung(en)").arg(gen.Report.WarningCount()) << Qt::endl;
    *written = gen.OutputFileName;
    return ExitOk;
}

int OrvCli::Info(const QString &path, bool json)
{
    // A file that cannot be read as a flash file gives status 2; a readable but damaged one gives
    // status 1, in both output modes.
    const LfsReadResult read = LfsFile::read(path);
    if (!read.ok()) {
        m_err << "orvedit-cli info: " << read.Error << Qt::endl;
        return ExitBadInput;
    }
    const LfsInfo info = LfsInfo::Describe(*read.File, path);
    if (json) {
        // The JSON adds the damaged flag and the problems to the description. In JSON mode no
        // separate damage message goes to stderr.
        QJsonObject j = info.Json;
        j[u"damaged"_s] = info.Damaged();
        j[u"problems"_s] = QJsonArray::fromStringList(info.Problems);
        m_out << QString::fromUtf8(QJsonDocument(j).toJson(QJsonDocument::Indented));
    } else {
        for (const QString &l : info.Lines)
            m_out << l << Qt::endl;
        if (info.Damaged())
            m_err << "orvedit-cli info: " << tr("%1 ist beschädigt").arg(path) << Qt::endl;
    }
    return info.Damaged() ? ExitFailed : ExitOk;
}

int OrvCli::Set(const QString &projectPath, const QStringList &assignments, const QString &output)
{
    // With no assignments, the call is rejected before anything is loaded.
    if (assignments.isEmpty()) {
        m_err << "orvedit-cli set: " << tr("keine Änderung (SCHLÜSSEL=WERT)") << Qt::endl;
        return ExitBadInput;
    }
    BitmapFonts fonts;
    if (!loadBitmapFonts(fonts, m_context, m_err))
        return ExitFailed;
    const std::unique_ptr<ProjectDocument> document = openLikeEditor(u"set"_s, projectPath, &fonts.Font1, &fonts.Font2);
    if (!document)
        return ExitBadInput;
    // All changes or none: the file is written only when every one was accepted.
    bool ok = true;
    // Every assignment is applied even after one fails, so all errors are reported in one run; any
    // failure then prevents the save.
    for (const QString &assignment : assignments) {
        QString error;
        if (!PathEdit::Apply(*document, assignment, &error)) {
            m_err << "orvedit-cli set: " << error << Qt::endl;
            ok = false;
        }
    }
    if (!ok)
        return ExitFailed;
    // Without -o, the project file itself is overwritten.
    return saveLikeEditor(*document, output.isEmpty() ? projectPath : output, u"set"_s) ? ExitOk : ExitFailed;
}
