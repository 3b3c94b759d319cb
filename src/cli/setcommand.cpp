// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli set: values of a project changed by their JSON paths.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class SetCommand final : public CliCommand
{
public:
    SetCommand() : CliCommand(u"set"_s, true)
    {
        takeMoreArguments();
        addOption(OutputOption());
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        return cli.Set(a.File, a.More, a.Parser.value(OutputOption()));
    }
};

} // namespace

std::unique_ptr<CliCommand> MakeSetCommand()
{
    return std::make_unique<SetCommand>();
}
