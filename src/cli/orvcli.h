// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/appcontext.h"
#include "flashtransfer/kernelcalls.h"
#include "project/programfonts.h"
#include "settings/programsettings.h"
#include "util/atomicfile.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <memory>

class ProjectDocument;
class TUserFont;

/// The commands of orvedit-cli; each returns the process exit code: 0 success,
/// 1 the command ran and failed (a failed generation, a damaged flash file),
/// 2 bad arguments or unreadable input. Output goes to \a out, errors to \a err.
class OrvCli
{
    // The tool's own texts, German in the sources; the language library has the
    // English ones (context "OrvCli", for main.cpp as well).
    Q_DECLARE_TR_FUNCTIONS(OrvCli)

public:
    static constexpr int ExitOk = 0;
    static constexpr int ExitFailed = 1;
    static constexpr int ExitBadInput = 2;

    OrvCli(const AppContext &context, QTextStream &out, QTextStream &err);

    const AppContext &Context() const { return m_context; }

    /// The nine layouts with their regions.
    int Layouts();
    /// The headless demonstration: a new LCD project in the "project" folder beside
    /// the program and its flash file.
    int Demo();

    /// A new project from the template, as the editor's new-project action makes it,
    /// saved to \a output. \a model is a CLI name of the display models (DisplayModels::CliNames).
    int New(const QString &model, bool upright, int floors, const QString &output);
    /// Converts an older-format project file in place.
    int Convert(const QString &path);

    struct RenderOptions
    {
        enum class Page { Floor, Special, Small };
        Page What = Page::Floor;
        int Row = 1;          ///< floor row or special state
        bool ArrowDown = false;
        int LedSize = 1;
    };
    /// The preview of a floor row, a special state or the small-font page as a PNG.
    int Render(const QString &project, const RenderOptions &options, const QString &output);
    struct SimulateOptions
    {
        int From = 1;     ///< floor row the car starts at
        int To = 1;       ///< floor row called
        int State = 0;    ///< special state drawn over the arrival (1..10), 0 none
        int LedSize = 1;  ///< 1..6
        int SoftLevel = 0; ///< 0..3
    };
    /// The pictures of a travel as the simulation page shows them, one PNG per step
    /// ("step-00.png", ...) in \a outputDir (created when missing), one line per picture.
    int Simulate(const QString &project, const SimulateOptions &options, const QString &outputDir);
    struct BitmapOptions
    {
        QString Slot;       ///< arrow-up, arrow-down, logo, floor:ROW, state:N
        QString Import;     ///< picture to put into the slot
        QString Export;     ///< PNG to write the slot's bitmap to
        bool Stretch = false;
        QString Dither;     ///< reduction method (Dither::Names, any case); Nearest when empty
        QString Background; ///< "dark" or "lit": what transparent pixels become; dark when empty
        QString Output;     ///< project to write after an import; empty for the project itself
    };
    /// Puts a picture into a bitmap slot of the selected display model (fitted to the
    /// size the editor opens the slot with, stored as the editor stores it) or writes
    /// the slot's bitmap as a 1-bit PNG. 1 for an empty slot on export.
    int Bitmap(const QString &project, const BitmapOptions &options);
    /// Changes a project by the paths of its JSON form ("floors[0].text[0]=EG") with the
    /// editor's rules and saves it to \a output (empty: the project itself). Nothing is
    /// written when one change is refused (1).
    int Set(const QString &project, const QStringList &assignments, const QString &output);
    /// Generates the flash file of a stored project; \a output empty for the proposed name.
    /// Without \a allowFontSubstitution a project whose floor font is neither installed
    /// nor carried is refused (1): its flash file would be drawn in another font.
    int Generate(const QString &project, const QString &output, bool allowFontSubstitution = false);
    /// Reads a flash file back and checks it.
    int Info(const QString &path, bool json);
    /// Sends a flash file to controller \a zsk ("A".."H", empty for A) over \a port
    /// (empty: the settings) and has it loaded into the display. 0 only when both
    /// stages were confirmed; 1 for a failed transfer or a damaged file, and for a
    /// file built from stand-in templates unless \a allowStandIn (a display cannot
    /// run it; the simulator takes it).
    int Send(const QString &path, const QString &port, const QString &zsk, bool allowStandIn = false);
    /// The same through \a kernel instead of the transfer library.
    int Send(const QString &path, const QString &port, const QString &zsk, bool allowStandIn,
             const KernelCalls &kernel);

    /// A CLI name of the display models as the stored model number; -1 for anything else.
    static int ModelFromName(const QString &name);

private:
    bool loadProgramFonts();
    /// Whether \a projectPath names a project file that can be read; else the one
    /// message of every command for a missing or unreadable project.
    bool projectReadable(const QString &command, const QString &projectPath);
    /// Opens a project as the editor opens it (program fonts, carried fonts, the
    /// clock pattern; the missing floor font named when \a warnMissingFont); null
    /// when it cannot be read (reported).
    std::unique_ptr<ProjectDocument> openLikeEditor(const QString &command, const QString &projectPath,
                                                    const TUserFont *font1, const TUserFont *font2,
                                                    bool warnMissingFont = true);
    /// Makes \a family available when it is missing and the project carries its
    /// files: they are extracted into the fonts folder and added, as the editor does.
    void provideProjectFont(const QString &command, const QString &family, const FontSection &fonts);
    /// The editor's message for a floor font that is not available here (after
    /// provideProjectFont), also written to stderr; empty when the font is there.
    QString missingFontMessage(const QString &command, const QString &family);
    int newProject(const QString &model, bool upright, int floors, const QString &output, bool quiet);
    int generate(const QString &project, const QString &output, QString *written, bool allowFontSubstitution);
    /// Saves as the editor does (text regions fitted as the previews fit them, font
    /// files by the setting).
    bool saveLikeEditor(ProjectDocument &document, const QString &output, const QString &command);
    /// Writes \a image as a PNG file completely or not at all.
    bool writePng(const QImage &image, const QString &output, const QString &command,
                  AtomicFile::Sync sync = AtomicFile::Sync::Now);

    AppContext m_context;
    /// The settings file as the editor reads it (nothing is written).
    const ProgramSettings m_settings;
    ProgramFonts m_programFonts;
    QTextStream &m_out;
    QTextStream &m_err;
};
