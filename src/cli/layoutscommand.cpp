// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli layouts: the nine display layouts with their regions.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class LayoutsCommand final : public CliCommand
{
public:
    LayoutsCommand() : CliCommand(u"layouts"_s, false)
    {
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        Q_UNUSED(a)
        return cli.Layouts();
    }
};

} // namespace

std::unique_ptr<CliCommand> MakeLayoutsCommand()
{
    return std::make_unique<LayoutsCommand>();
}
