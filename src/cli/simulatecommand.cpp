// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli simulate: the pictures of a simulated travel.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class SimulateCommand final : public CliCommand
{
public:
    SimulateCommand() : CliCommand(u"simulate"_s, true)
    {
        addOption(m_from);
        addOption(m_to);
        addOption(StateOption());
        addOption(LedSizeOption());
        addOption(m_soft);
        addOption(OutputOption());
    }

    // --from and --to have no defaults, so they are checked for presence first and then for
    // numbers.
    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        const QCommandLineParser &p = a.Parser;
        OrvCli::SimulateOptions options;
        if (!p.isSet(m_from) || !p.isSet(m_to))
            return a.Usage(OrvCli::tr("simulate braucht --from und --to"));
        if (!a.Number(m_from, &options.From) || !a.Number(m_to, &options.To))
            return a.Usage(OrvCli::tr("--from und --to brauchen die Zeile einer Etage"));
        // --state is optional. When given, it must be a number of at least 1; no upper limit is
        // checked in this command.
        if (p.isSet(StateOption()) && !a.Number(StateOption(), &options.State))
            return a.NeedsNumber(u"--state"_s);
        if (p.isSet(StateOption()) && options.State < 1)
            return a.Usage(OrvCli::tr("--state braucht eine Zahl von 1 bis 10"));
        if (!a.Number(LedSizeOption(), &options.LedSize))
            return a.NeedsNumber(u"--led-size"_s);
        // --soft defaults to "0", so Number succeeds when it is not given.
        if (!a.Number(m_soft, &options.SoftLevel))
            return a.NeedsNumber(u"--soft"_s);
        return cli.Simulate(a.File, options, p.value(OutputOption()));
    }

private:
    const QCommandLineOption m_from{u"from"_s, OrvCli::tr("Zeile der Etage, an der die simulierte Fahrt beginnt."),
                                    OrvCli::tr("zeile")};
    const QCommandLineOption m_to{u"to"_s, OrvCli::tr("Zeile der Etage, zu der die simulierte Fahrt führt."),
                                  OrvCli::tr("zeile")};
    // The "l" is the value name shown in the help, not a short option.
    const QCommandLineOption m_soft{u"soft"_s, OrvCli::tr("Soft-Level 0..3 der Simulation (Vorgabe 0)."), u"l"_s,
                                    u"0"_s};
};

} // namespace

std::unique_ptr<CliCommand> MakeSimulateCommand()
{
    return std::make_unique<SimulateCommand>();
}
