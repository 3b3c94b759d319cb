// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli render: the preview of a floor row, a special state or the small font.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class RenderCommand final : public CliCommand
{
public:
    // Options are registered in this order. State, LED size and output are option objects shared
    // with other commands.
    RenderCommand() : CliCommand(u"render"_s, true)
    {
        addOption(m_row);
        addOption(m_arrow);
        addOption(StateOption());
        addOption(m_small);
        addOption(LedSizeOption());
        addOption(OutputOption());
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        // Order of checks: --state with --small, then --led-size, then --arrow, then what to draw.
        // The first failure ends the command.
        const QCommandLineParser &p = a.Parser;
        OrvCli::RenderOptions options;
        if (p.isSet(StateOption()) && p.isSet(m_small))
            return a.Usage(OrvCli::tr("--state und --small schließen einander aus"));
        if (!a.Number(LedSizeOption(), &options.LedSize))
            return a.NeedsNumber(u"--led-size"_s);
        // The default is "up". The comparison is exact, so "Up" or "DOWN" are rejected.
        const QString arrow = p.value(m_arrow);
        if (arrow != u"up"_s && arrow != u"down"_s)
            return a.Usage(OrvCli::tr("--arrow ist up oder down"));
        options.ArrowDown = arrow == u"down"_s;
        // --state draws the special page, and its number goes into Row. --small draws the small
        // font and reads no row. Otherwise Row comes from --row.
        if (p.isSet(StateOption())) {
            options.What = OrvCli::RenderOptions::Page::Special;
            if (!a.Number(StateOption(), &options.Row))
                return a.NeedsNumber(u"--state"_s);
        } else if (p.isSet(m_small)) {
            options.What = OrvCli::RenderOptions::Page::Small;
        } else if (!a.Number(m_row, &options.Row)) {
            return a.NeedsNumber(u"--row"_s);
        }
        return cli.Render(a.File, options, p.value(OutputOption()));
    }

private:
    // The default "1" lets Number succeed when --row is not given.
    const QCommandLineOption m_row{u"row"_s, OrvCli::tr("Zeile der Etage, die gezeichnet wird (Vorgabe 1)."), u"r"_s,
                                   u"1"_s};
    const QCommandLineOption m_arrow{u"arrow"_s, OrvCli::tr("Pfeilrichtung: up oder down (Vorgabe up)."),
                                     OrvCli::tr("richtung"), u"up"_s};
    const QCommandLineOption m_small{u"small"_s, OrvCli::tr("Zeichnet die Seite des kleinen Fonts.")};
};

} // namespace

std::unique_ptr<CliCommand> MakeRenderCommand()
{
    return std::make_unique<RenderCommand>();
}
