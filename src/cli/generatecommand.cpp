// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli generate: the flash file of a stored project.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

// Each run passes the project path, the -o value (empty when not given) and whether
// --allow-font-substitution was given on to OrvCli::Generate.
class GenerateCommand final : public CliCommand
{
public:
    GenerateCommand() : CliCommand(u"generate"_s, true)
    {
        addOption(m_allowFont);
        addOption(OutputOption());
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        return cli.Generate(a.File, a.Parser.value(OutputOption()), a.Parser.isSet(m_allowFont));
    }

private:
    // Without this flag, a floor font missing on this computer makes generate write no flash file
    // and end with status 1. With it, the file is written in the substituted font and a warning is
    // added.
    const QCommandLineOption m_allowFont{
        u"allow-font-substitution"_s,
        OrvCli::tr("generate: schreibt die Flash-Datei auch, wenn die Etagenschrift fehlt (eine andere Schrift wird "
                   "benutzt).")};
};

} // namespace

std::unique_ptr<CliCommand> MakeGenerateCommand()
{
    return std::make_unique<GenerateCommand>();
}
