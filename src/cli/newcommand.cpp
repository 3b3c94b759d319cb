// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli new: a new project from the template.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class NewCommand final : public CliCommand
{
public:
    NewCommand() : CliCommand(u"new"_s, false)
    {
        addOption(OutputOption());
        addOption(m_model);
        addOption(m_upright);
        addOption(m_floors);
    }

    // Only the presence of --model is checked here. OrvCli::New rejects an unknown model name and
    // a floor count outside 2..64 with status 2, and a floors value that is not a number is
    // reported through NeedsNumber.
    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        int floors = 0;
        if (!a.Parser.isSet(m_model))
            return a.Usage(OrvCli::tr("new braucht --model"));
        if (!a.Number(m_floors, &floors))
            return a.NeedsNumber(u"--floors"_s);
        return cli.New(a.Parser.value(m_model), a.Parser.isSet(m_upright), floors, a.Parser.value(OutputOption()));
    }

private:
    const QCommandLineOption m_model{u"model"_s, OrvCli::tr("Anzeigemodell: vfd128, lcd240 oder vfd256."),
                                     OrvCli::tr("modell")};
    const QCommandLineOption m_upright{u"upright"_s, OrvCli::tr("Vertikal (hochkant) montiert.")};
    // The fourth argument is the default value, so --floors left out reads as "4". The range in
    // the help text is enforced by newProject, not by the parser.
    const QCommandLineOption m_floors{u"floors"_s, OrvCli::tr("Anzahl der Etagen (2..64, Vorgabe 4)."), u"n"_s, u"4"_s};
};

} // namespace

std::unique_ptr<CliCommand> MakeNewCommand()
{
    return std::make_unique<NewCommand>();
}
