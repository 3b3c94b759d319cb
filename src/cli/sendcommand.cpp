// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli send: a flash file to the controller and into the display.
#include "clicommand.h"
#include "fleetsend.h"
#include "orvcli.h"

#include <QCommandLineParser>
#include <QCoreApplication>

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
        addOption(m_portsFrom);
        addOption(m_jobs);
        addOption(JsonOption());
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        const QCommandLineParser &p = a.Parser;
        // Only the length is checked here. A single letter outside A..H, such as "Z", is refused
        // later by OrvCli::Send.
        if (p.isSet(m_zsk) && p.value(m_zsk).trimmed().size() != 1)
            return a.Usage(OrvCli::tr("--zsk ist einer der Buchstaben A..H"));
        // Several --port, --ports-from, --jobs or --json go through sendToMany. A single port or
        // none is sent by this process itself.
        if (p.values(m_port).size() > 1 || p.isSet(m_portsFrom) || p.isSet(m_jobs) || p.isSet(JsonOption()))
            return sendToMany(a);
        return cli.Send(a.File, p.value(m_port), p.value(m_zsk), p.isSet(m_allowStandIn));
    }

private:
    /// The file to several controllers, each by a send of its own with these options.
    int sendToMany(const CliArguments &a) const
    {
        const QCommandLineParser &p = a.Parser;
        int jobs = 0;
        // --jobs has a default, so Number succeeds without it. The count must be between 1 and
        // FleetSend::kMaxJobs.
        if (!a.Number(m_jobs, &jobs) || jobs < 1 || jobs > FleetSend::kMaxJobs)
            return a.Usage(OrvCli::tr("--jobs braucht eine Zahl von 1 bis %1").arg(FleetSend::kMaxJobs));
        QStringList ports;
        QString why;
        if (!FleetSend::CollectPorts(p.values(m_port), p.value(m_portsFrom), &ports, &why))
            return a.Usage(why);
        QStringList options;
        if (p.isSet(m_zsk))
            options << u"--zsk"_s << p.value(m_zsk);
        if (p.isSet(m_allowStandIn))
            options << u"--allow-stand-in"_s;
        const QString file = a.File;
        FleetSend fleet(a.Out, a.Err);
        // Each port gets a command line that runs this program again with one port. Example: --zsk
        // B gives [program, "send", file, "--port", port, "--zsk", "B"]. Such a child sees a
        // single port and none of --jobs, --ports-from or --json, so it sends by itself.
        return fleet.Run(file, ports, jobs, [&](const QString &port) {
            return QStringList{QCoreApplication::applicationFilePath(), u"send"_s, file, u"--port"_s, port} + options;
        }, p.isSet(JsonOption()));
    }

    const QCommandLineOption m_port{u"port"_s,
                                    OrvCli::tr("Serielles Gerät für send (Vorgabe: die Einstellungen), auch "
                                               "tcp://RECHNER:PORT oder rfc2217://RECHNER:PORT; mehrmals für "
                                               "mehrere Steuerungen."),
                                    OrvCli::tr("gerät")};
    // The value name "A..H" is what the help shows after --zsk.
    const QCommandLineOption m_zsk{u"zsk"_s, OrvCli::tr("Steuerung (ZSK) für send: A..H (Vorgabe A)."), u"A..H"_s};
    const QCommandLineOption m_allowStandIn{
        u"allow-stand-in"_s, OrvCli::tr("Sendet auch eine Datei aus Platzhalter-Vorlagen (für den Simulator zsksim).")};
    const QCommandLineOption m_portsFrom{
        u"ports-from"_s, OrvCli::tr("Datei mit den Ports für send, einer je Zeile (# leitet Kommentare ein)."),
        OrvCli::tr("datei")};
    const QCommandLineOption m_jobs{
        u"jobs"_s, OrvCli::tr("send an mehrere Ports: so viele Übertragungen gleichzeitig (Vorgabe 4)."), u"n"_s,
        QString::number(FleetSend::kDefaultJobs)};
};

} // namespace

std::unique_ptr<CliCommand> MakeSendCommand()
{
    return std::make_unique<SendCommand>();
}
