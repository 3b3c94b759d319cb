// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli import: a project made from its JSON text.
#include "clicommand.h"
#include "jsoncommands.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class ImportCommand final : public CliCommand
{
public:
    ImportCommand() : CliCommand(u"import"_s, true)
    {
        addOption(OutputOption());
    }

    // The -o value may be empty here: Import checks it and reports a missing output as a usage
    // error (status 2) before it opens the JSON file.
    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        return JsonCommands(cli.Context(), a.Out, a.Err).Import(a.File, a.Parser.value(OutputOption()));
    }
};

} // namespace

std::unique_ptr<CliCommand> MakeImportCommand()
{
    return std::make_unique<ImportCommand>();
}
