// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli export: a project as JSON text.
#include "clicommand.h"
#include "jsoncommands.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class ExportCommand final : public CliCommand
{
public:
    ExportCommand() : CliCommand(u"export"_s, true)
    {
        addOption(m_withFonts);
        addOption(OutputOption());
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        // The work is done by JsonCommands, built from the program's context and the two streams,
        // not by OrvCli. Without -o the output path is empty, and --with-fonts is a flag.
        return JsonCommands(cli.Context(), a.Out, a.Err)
            .Export(a.File, a.Parser.value(OutputOption()), a.Parser.isSet(m_withFonts));
    }

private:
    const QCommandLineOption m_withFonts{
        u"with-fonts"_s, OrvCli::tr("export: schreibt die mitgeführten Schriftdateien mit (Base64).")};
};

} // namespace

std::unique_ptr<CliCommand> MakeExportCommand()
{
    return std::make_unique<ExportCommand>();
}
