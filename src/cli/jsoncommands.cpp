// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsoncommands.h"

#include "project/fontembedding.h"
#include "project/fontfiles.h"
#include "project/projectjson.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "util/atomicfile.h"
#include "util/win1252.h"

#include <QFile>

namespace {
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
} // namespace

JsonCommands::JsonCommands(const AppContext &context, QTextStream &out, QTextStream &err)
    : m_context(context), m_out(out), m_err(err)
{
}

// Returns 2 when the project cannot be read and 1 when the JSON cannot be written. Read warnings
// are only reported and do not stop the export.
int JsonCommands::Export(const QString &project, const QString &output, bool withFonts)
{
    ProjectRecord record;
    FontSection fonts;
    QString error;
    QStringList warnings;
    if (!ProjectJson::ReadProjectFile(project, &record, &fonts, &error, &warnings)) {
        m_err << "orvedit-cli export: " << error << Qt::endl;
        return kExitBadInput;
    }
    for (const QString &w : warnings)
        m_err << "orvedit-cli export: " << project << ": " << w << Qt::endl;
    const QByteArray json = ProjectJson::Write(record, fonts, withFonts);
    // With no output file, m_out is flushed first so that text already buffered there comes before
    // the JSON. The bytes then go straight to stdout through a QFile opened on it. A short write
    // or a failed flush ends with status 1.
    if (output.isEmpty()) {
        m_out.flush();
        QFile stdOut;
        if (!stdOut.open(stdout, QIODevice::WriteOnly) || stdOut.write(json) != json.size() || !stdOut.flush()) {
            m_err << "orvedit-cli export: " << stdOut.errorString() << Qt::endl;
            return kExitFailed;
        }
        return kExitOk;
    }
    if (!AtomicFile::WriteFile(output, json, &error)) {
        m_err << "orvedit-cli export: " << error << Qt::endl;
        return kExitFailed;
    }
    return kExitOk;
}

int JsonCommands::Import(const QString &jsonPath, const QString &output)
{
    // The output is checked before the input file is opened, so a missing -o is status 2 even when
    // the JSON path is also wrong.
    if (output.isEmpty()) {
        m_err << "orvedit-cli import: " << tr("import braucht -o DATEI.orv") << Qt::endl;
        return kExitBadInput;
    }
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_err << "orvedit-cli import: " << jsonPath << ": " << file.errorString() << Qt::endl;
        return kExitBadInput;
    }
    // An oversized file is rejected from its size on disk. Reading at most kMaxInput + 1 bytes
    // still bounds the memory used if the file grows between the check and the read.
    if (file.size() > ProjectJson::kMaxInput) {
        m_err << "orvedit-cli import: " << jsonPath << ": "
              << tr("größer als %1 Bytes").arg(ProjectJson::kMaxInput) << Qt::endl;
        return kExitFailed;
    }
    const QByteArray json = file.read(ProjectJson::kMaxInput + 1);
    const ProjectJson::ReadResult read = ProjectJson::Read(json);
    // Every error of the JSON is reported, not only the first, and nothing is written when there
    // is any.
    if (!read.ok()) {
        for (const QString &e : read.Errors)
            m_err << "orvedit-cli import: " << jsonPath << ": " << e << Qt::endl;
        return kExitFailed;
    }
    FontSection fonts = read.Fonts;
    // The setting defaults to true when the settings file lacks it. Font warnings are reported,
    // but the import still goes on.
    if (!read.HasFontData) {
        // As a save: the floor font's files while "SAVE_INCLUDE_TTF" is on.
        const IniFile ini(m_context.SettingsPath());
        if (ini.ReadBool(Keys::kSettingsUpper, Keys::kSaveIncludeTtf, true)) {
            FontFiles finder;
            finder.ProgramFontsFolder = m_context.FontsFolder();
            QStringList warnings;
            fonts = FontEmbedding::ForFamily(Win1252::toUnicode(read.Record.FloorFontName), finder, &warnings);
            for (const QString &w : warnings)
                m_err << "orvedit-cli import: " << w << Qt::endl;
        }
    }
    QString error;
    if (!ProjectFile::write(output, read.Record, fonts, &error)) {
        m_err << "orvedit-cli import: " << error << Qt::endl;
        return kExitFailed;
    }
    return kExitOk;
}
