// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleetsend.h"
#include "jsoncommands.h"
#include "orvcli.h"

#include "app/appcontext.h"
#include "app/languagelibrary.h"
#include "app/messagefilter.h"
#include "app/qttranslations.h"
#include "app/startup.h"
#include "app/version.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Fonts and rasters need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallSessionMessageFilter();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"orvedit-cli"_s);
    QGuiApplication::setApplicationVersion(ProgramVersion());

    // The language of the editor: the settings file's, "AUTO" by the locale. The
    // tool's own texts and the core's come from the language library, Qt's (the
    // parser's "Usage:", its errors) from Qt's translations; both before the help
    // text is made.
    const AppContext context = AppContext::FromApplication();
    LanguageLibrary library;
    QtTranslations qtTexts;
    Startup(context).SwitchLanguage(Startup(context).ReadLanguage(Startup::UserIsGerman()), library);
    if (library.IsLoaded())
        QCoreApplication::installTranslator(library.Translator());
    else if (qtTexts.Load(true) && qtTexts.IsLoaded())
        QCoreApplication::installTranslator(qtTexts.Translator());

    QCommandLineParser parser;
    parser.setApplicationDescription(OrvCli::tr(
        "Befehlszeilenprogramm des Kelvra ORV-Editors.\n\n"
        "Befehle:\n"
        "  new --model vfd128|lcd240|vfd256 [--upright] [--floors N] -o DATEI.orv\n"
        "  convert DATEI.orv\n"
        "  render DATEI.orv [--row R] [--arrow up|down] [--state N] [--small] [--led-size S] -o DATEI.png\n"
        "  simulate DATEI.orv --from ZEILE --to ZEILE [--state N] [--led-size S] [--soft L] -o ORDNER\n"
        "  bitmap DATEI.orv --slot arrow-up|arrow-down|logo|floor:ZEILE|state:N\n"
        "         (--import BILD [--stretch] [--dither METHODE] [--background dark|lit] [-o NEU.orv]\n"
        "          | --export NEU.png)\n"
        "  generate DATEI.orv [-o DATEI.lfs] [--allow-font-substitution]\n"
        "  info DATEI.lfs [--json]\n"
        "  export DATEI.orv [-o DATEI.json] [--with-fonts]   das Projekt als JSON-Text\n"
        "  import DATEI.json -o DATEI.orv   ein Projekt aus dem JSON-Text\n"
        "  set DATEI.orv SCHLÜSSEL=WERT ... [-o NEU.orv]   Änderungen nach den JSON-Pfaden\n"
        "  send DATEI.lfs [--port GERÄT] [--zsk A..H] [--allow-stand-in]\n"
        "           zur Steuerung (Rückgabewert 0 nur nach Bestätigung); GERÄT auch\n"
        "           tcp://RECHNER:PORT oder rfc2217://RECHNER:PORT\n"
        "  send DATEI.lfs --port A --port B ... | --ports-from LISTE [--jobs N] [--json]\n"
        "           an mehrere Steuerungen, N gleichzeitig (Rückgabewert 0 nur wenn alle bestätigten)\n"
        "  layouts  die neun Anzeige-Layouts mit ihren Bereichen\n"
        "  demo     ein neues LCD-Projekt und seine Flash-Datei (läuft ohne Bildschirm)\n\n"
        "Rückgabewert: 0 erledigt, 1 Befehl fehlgeschlagen, 2 falscher Aufruf."));
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    parser.addPositionalArgument(OrvCli::tr("befehl"),
                                 OrvCli::tr("new, convert, render, simulate, bitmap, generate, info, export, import, set, send, layouts "
                                            "oder demo"));
    const QString fileName = OrvCli::tr("datei");
    const QString rowName = OrvCli::tr("zeile");
    const QCommandLineOption outputOpt({u"o"_s, u"output"_s}, OrvCli::tr("Ausgabedatei."), fileName);
    const QCommandLineOption modelOpt(u"model"_s, OrvCli::tr("Anzeigemodell: vfd128, lcd240 oder vfd256."),
                                      OrvCli::tr("modell"));
    const QCommandLineOption uprightOpt(u"upright"_s, OrvCli::tr("Vertikal (hochkant) montiert."));
    const QCommandLineOption floorsOpt(u"floors"_s, OrvCli::tr("Anzahl der Etagen (2..64, Vorgabe 4)."), u"n"_s,
                                       u"4"_s);
    const QCommandLineOption rowOpt(u"row"_s, OrvCli::tr("Zeile der Etage, die gezeichnet wird (Vorgabe 1)."),
                                    u"r"_s, u"1"_s);
    const QCommandLineOption arrowOpt(u"arrow"_s, OrvCli::tr("Pfeilrichtung: up oder down (Vorgabe up)."),
                                      OrvCli::tr("richtung"), u"up"_s);
    const QCommandLineOption stateOpt(u"state"_s, OrvCli::tr("Sonderzustand, der gezeichnet wird (1..10)."), u"n"_s);
    const QCommandLineOption smallOpt(u"small"_s, OrvCli::tr("Zeichnet die Seite des kleinen Fonts."));
    const QCommandLineOption ledSizeOpt(u"led-size"_s, OrvCli::tr("LED-Größe 1..6 (Vorgabe 1)."), u"s"_s, u"1"_s);
    const QCommandLineOption fromOpt(u"from"_s, OrvCli::tr("Zeile der Etage, an der die simulierte Fahrt beginnt."),
                                     rowName);
    const QCommandLineOption toOpt(u"to"_s, OrvCli::tr("Zeile der Etage, zu der die simulierte Fahrt führt."),
                                   rowName);
    const QCommandLineOption softOpt(u"soft"_s, OrvCli::tr("Soft-Level 0..3 der Simulation (Vorgabe 0)."), u"l"_s,
                                     u"0"_s);
    const QCommandLineOption jsonOpt(u"json"_s, OrvCli::tr("Ausgabe als JSON."));
    const QCommandLineOption slotOpt(
        u"slot"_s, OrvCli::tr("Bitmap-Platz: arrow-up, arrow-down, logo, floor:ZEILE, state:N."), OrvCli::tr("platz"));
    const QCommandLineOption importOpt(u"import"_s, OrvCli::tr("Bild, das in den Bitmap-Platz übernommen wird."),
                                       OrvCli::tr("bild"));
    const QCommandLineOption exportOpt(u"export"_s, OrvCli::tr("Schreibt das Bitmap des Platzes als 1-Bit-PNG."),
                                       u"png"_s);
    const QCommandLineOption stretchOpt(u"stretch"_s,
                                        OrvCli::tr("Streckt das Bild auf die Größe des Bitmap-Platzes."));
    const QCommandLineOption ditherOpt(
        u"dither"_s,
        OrvCli::tr("Umwandlung in Schwarz-Weiß: nearest, floydsteinberg, stucki, sierra, jajuni, stevearche "
                   "oder burkes."),
        u"name"_s);
    const QCommandLineOption backgroundOpt(
        u"background"_s,
        OrvCli::tr("Was durchsichtige Pixel eines importierten Bildes werden: dark (dunkel, Vorgabe) oder lit "
                   "(leuchtend)."),
        u"dark|lit"_s);
    const QCommandLineOption allowFontOpt(
        u"allow-font-substitution"_s,
        OrvCli::tr("generate: schreibt die Flash-Datei auch, wenn die Etagenschrift fehlt (eine andere Schrift wird "
                   "benutzt)."));
    const QCommandLineOption portOpt(u"port"_s,
                                     OrvCli::tr("Serielles Gerät für send (Vorgabe: die Einstellungen), auch "
                                                "tcp://RECHNER:PORT oder rfc2217://RECHNER:PORT; mehrmals für "
                                                "mehrere Steuerungen."),
                                     OrvCli::tr("gerät"));
    const QCommandLineOption portsFromOpt(
        u"ports-from"_s, OrvCli::tr("Datei mit den Ports für send, einer je Zeile (# leitet Kommentare ein)."),
        fileName);
    const QCommandLineOption jobsOpt(
        u"jobs"_s, OrvCli::tr("send an mehrere Ports: so viele Übertragungen gleichzeitig (Vorgabe 4)."), u"n"_s,
        QString::number(FleetSend::kDefaultJobs));
    const QCommandLineOption zskOpt(u"zsk"_s, OrvCli::tr("Steuerung (ZSK) für send: A..H (Vorgabe A)."), u"A..H"_s);
    const QCommandLineOption allowStandInOpt(
        u"allow-stand-in"_s,
        OrvCli::tr("Sendet auch eine Datei aus Platzhalter-Vorlagen (für den Simulator zsksim)."));
    const QCommandLineOption withFontsOpt(u"with-fonts"_s,
                                          OrvCli::tr("export: schreibt die mitgeführten Schriftdateien mit (Base64)."));
    parser.addOption(withFontsOpt);
    parser.addOptions({outputOpt, modelOpt, uprightOpt, floorsOpt, rowOpt, arrowOpt, stateOpt, smallOpt,
                       ledSizeOpt, fromOpt, toOpt, softOpt, jsonOpt, slotOpt, importOpt, exportOpt, stretchOpt,
                       ditherOpt, backgroundOpt, allowFontOpt, portOpt, zskOpt, allowStandInOpt, portsFromOpt,
                       jobsOpt});

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Wrong usage is exit status 2, as for every usage error below.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "orvedit-cli: " << parser.errorText() << Qt::endl
            << OrvCli::tr("Siehe orvedit-cli --help.") << Qt::endl;
        return OrvCli::ExitBadInput;
    }
    if (parser.isSet(helpOpt))
        parser.showHelp(OrvCli::ExitOk);
    if (parser.isSet(versionOpt))
        parser.showVersion();

    const auto usage = [&](const QString &message) {
        err << "orvedit-cli: " << message << Qt::endl << parser.helpText();
        return OrvCli::ExitBadInput;
    };
    const auto needsNumber = [&](const QString &option) {
        return usage(OrvCli::tr("%1 braucht eine Zahl").arg(option));
    };
    const auto number = [&](const QCommandLineOption &opt, int *value) {
        bool ok = false;
        *value = parser.value(opt).toInt(&ok);
        return ok;
    };

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(OrvCli::tr("kein Befehl"));
    OrvCli cli(context, out, err);
    const QString command = args.first();
    const QString output = parser.value(outputOpt);

    if (command == u"layouts"_s && args.size() == 1)
        return cli.Layouts();
    if (command == u"demo"_s && args.size() == 1)
        return cli.Demo();
    if (command == u"new"_s && args.size() == 1) {
        int floors = 0;
        if (!parser.isSet(modelOpt))
            return usage(OrvCli::tr("new braucht --model"));
        if (!number(floorsOpt, &floors))
            return needsNumber(u"--floors"_s);
        return cli.New(parser.value(modelOpt), parser.isSet(uprightOpt), floors, output);
    }
    if (command == u"convert"_s && args.size() == 2)
        return cli.Convert(args.at(1));
    if (command == u"generate"_s && args.size() == 2)
        return cli.Generate(args.at(1), output, parser.isSet(allowFontOpt));
    if (command == u"export"_s && args.size() == 2)
        return JsonCommands(context, out, err).Export(args.at(1), output, parser.isSet(withFontsOpt));
    if (command == u"import"_s && args.size() == 2)
        return JsonCommands(context, out, err).Import(args.at(1), output);
    if (command == u"set"_s && args.size() >= 2)
        return cli.Set(args.at(1), args.mid(2), output);
    if (command == u"info"_s && args.size() == 2)
        return cli.Info(args.at(1), parser.isSet(jsonOpt));
    if (command == u"send"_s && args.size() == 2) {
        if (parser.isSet(zskOpt) && parser.value(zskOpt).trimmed().size() != 1)
            return usage(OrvCli::tr("--zsk ist einer der Buchstaben A..H"));
        if (parser.values(portOpt).size() > 1 || parser.isSet(portsFromOpt) || parser.isSet(jobsOpt)
            || parser.isSet(jsonOpt)) {
            int jobs = 0;
            if (!number(jobsOpt, &jobs) || jobs < 1 || jobs > FleetSend::kMaxJobs)
                return usage(OrvCli::tr("--jobs braucht eine Zahl von 1 bis %1").arg(FleetSend::kMaxJobs));
            QStringList ports;
            QString why;
            if (!FleetSend::CollectPorts(parser.values(portOpt), parser.value(portsFromOpt), &ports, &why))
                return usage(why);
            // Each controller gets a send of its own, with these options.
            QStringList options;
            if (parser.isSet(zskOpt))
                options << u"--zsk"_s << parser.value(zskOpt);
            if (parser.isSet(allowStandInOpt))
                options << u"--allow-stand-in"_s;
            const QString file = args.at(1);
            FleetSend fleet(out, err);
            return fleet.Run(file, ports, jobs, [&](const QString &port) {
                return QStringList{QCoreApplication::applicationFilePath(), u"send"_s, file, u"--port"_s, port}
                    + options;
            }, parser.isSet(jsonOpt));
        }
        return cli.Send(args.at(1), parser.value(portOpt), parser.value(zskOpt), parser.isSet(allowStandInOpt));
    }
    if (command == u"render"_s && args.size() == 2) {
        OrvCli::RenderOptions options;
        if (parser.isSet(stateOpt) && parser.isSet(smallOpt))
            return usage(OrvCli::tr("--state und --small schließen einander aus"));
        if (!number(ledSizeOpt, &options.LedSize))
            return needsNumber(u"--led-size"_s);
        const QString arrow = parser.value(arrowOpt);
        if (arrow != u"up"_s && arrow != u"down"_s)
            return usage(OrvCli::tr("--arrow ist up oder down"));
        options.ArrowDown = arrow == u"down"_s;
        if (parser.isSet(stateOpt)) {
            options.What = OrvCli::RenderOptions::Page::Special;
            if (!number(stateOpt, &options.Row))
                return needsNumber(u"--state"_s);
        } else if (parser.isSet(smallOpt)) {
            options.What = OrvCli::RenderOptions::Page::Small;
        } else if (!number(rowOpt, &options.Row)) {
            return needsNumber(u"--row"_s);
        }
        return cli.Render(args.at(1), options, output);
    }
    if (command == u"simulate"_s && args.size() == 2) {
        OrvCli::SimulateOptions options;
        if (!parser.isSet(fromOpt) || !parser.isSet(toOpt))
            return usage(OrvCli::tr("simulate braucht --from und --to"));
        if (parser.isSet(smallOpt) || parser.isSet(rowOpt) || parser.isSet(arrowOpt))
            return usage(OrvCli::tr("simulate nimmt kein --small, --row oder --arrow an"));
        if (!number(fromOpt, &options.From) || !number(toOpt, &options.To))
            return usage(OrvCli::tr("--from und --to brauchen die Zeile einer Etage"));
        if (parser.isSet(stateOpt) && !number(stateOpt, &options.State))
            return needsNumber(u"--state"_s);
        if (parser.isSet(stateOpt) && options.State < 1)
            return usage(OrvCli::tr("--state braucht eine Zahl von 1 bis 10"));
        if (!number(ledSizeOpt, &options.LedSize))
            return needsNumber(u"--led-size"_s);
        if (!number(softOpt, &options.SoftLevel))
            return needsNumber(u"--soft"_s);
        return cli.Simulate(args.at(1), options, output);
    }
    if (command == u"bitmap"_s && args.size() == 2) {
        if (!parser.isSet(slotOpt))
            return usage(OrvCli::tr("bitmap braucht --slot"));
        OrvCli::BitmapOptions options;
        options.Slot = parser.value(slotOpt);
        options.Import = parser.value(importOpt);
        options.Export = parser.value(exportOpt);
        options.Stretch = parser.isSet(stretchOpt);
        options.Dither = parser.value(ditherOpt);
        options.Background = parser.value(backgroundOpt);
        options.Output = output;
        return cli.Bitmap(args.at(1), options);
    }
    return usage(OrvCli::tr("unbekannter Befehl oder falsche Argumente: %1").arg(args.join(u' ')));
}
