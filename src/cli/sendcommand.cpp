// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli send: a flash file to the controller and into the display.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class SendCommand final : public CliCommand
{
public:
    SendCommand() : CliCommand(u"send"_s, true)
    {
        addOption(m_port);
        addOption(m_zsk);
        addOption(m_allowStandIn);
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        const QCommandLineParser &p = a.Parser;
        if (p.isSet(m_zsk) && p.value(m_zsk).trimmed().size() != 1)
            return a.Usage(OrvCli::tr("--zsk ist einer der Buchstaben A..H"));
        return cli.Send(a.File, p.value(m_port), p.value(m_zsk), p.isSet(m_allowStandIn));
    }

private:
    const QCommandLineOption m_port{u"port"_s, OrvCli::tr("Serielles Gerät für send (Vorgabe: die Einstellungen)."),
                                    OrvCli::tr("gerät")};
    const QCommandLineOption m_zsk{u"zsk"_s, OrvCli::tr("Steuerung (ZSK) für send: A..H (Vorgabe A)."), u"A..H"_s};
    const QCommandLineOption m_allowStandIn{
        u"allow-stand-in"_s, OrvCli::tr("Sendet auch eine Datei aus Platzhalter-Vorlagen (für den Simulator zsksim).")};
};

} // namespace

std::unique_ptr<CliCommand> MakeSendCommand()
{
    return std::make_unique<SendCommand>();
}
