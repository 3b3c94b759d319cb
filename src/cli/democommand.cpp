// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli demo: a new LCD project and its flash file.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class DemoCommand final : public CliCommand
{
public:
    DemoCommand() : CliCommand(u"demo"_s, false)
    {
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        Q_UNUSED(a)
        return cli.Demo();
    }
};

} // namespace

std::unique_ptr<CliCommand> MakeDemoCommand()
{
    return std::make_unique<DemoCommand>();
}
