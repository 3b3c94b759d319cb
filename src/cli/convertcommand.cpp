// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli convert: an older-format project brought to the current format.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class ConvertCommand final : public CliCommand
{
public:
    ConvertCommand() : CliCommand(u"convert"_s, true)
    {
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        return cli.Convert(a.File);
    }
};

} // namespace

std::unique_ptr<CliCommand> MakeConvertCommand()
{
    return std::make_unique<ConvertCommand>();
}
