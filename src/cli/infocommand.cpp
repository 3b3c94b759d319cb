// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli info: a flash file read back and checked.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class InfoCommand final : public CliCommand
{
public:
    InfoCommand() : CliCommand(u"info"_s, true)
    {
        addOption(JsonOption());
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        return cli.Info(a.File, a.Parser.isSet(JsonOption()));
    }
};

} // namespace

std::unique_ptr<CliCommand> MakeInfoCommand()
{
    return std::make_unique<InfoCommand>();
}
