// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"
#include "orvcli.h"

#include "app/appcontext.h"
#include "app/languagelibrary.h"
#include "app/messagefilter.h"
#include "app/qttranslations.h"
#include "app/startup.h"
#include "app/version.h"
#include "project/projectfile.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

// Exit status 2 is returned for every usage error; otherwise the status is whatever the chosen
// command returns.
int main(int argc, char *argv[])
{
    // Fonts and rasters need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The filter is installed before the application object exists, so messages from its start-up
    // also pass through it.
    InstallSessionMessageFilter();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"orvedit-cli"_s);
    QGuiApplication::setApplicationVersion(ProgramVersion());

    // The language of the editor: the settings file's, "AUTO" by the locale. The
    // tool's own texts and the core's come from the language library, Qt's (the
    // parser's "Usage:", its errors) from Qt's translations; both before the help
    // text is made.
    const AppContext context = AppContext::FromApplication();
    // The font block cache folder is set before any project can be read.
    ProjectFile::SetFontBlockCacheFolder(context.CacheFolder());
    LanguageLibrary library;
    QtTranslations qtTexts;
    // The language library's translator is preferred; Qt's own translations are installed only
    // when that library did not load.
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
    // Every command's options, once each: the parser knows them all, so that the
    // help lists them; each command checks that it was given only its own.
    QStringList known;
    // Several commands share the same option objects, such as the output and JSON options. Only
    // the first name of each is recorded, so each option is added to the parser once, because
    // QCommandLineParser refuses a second option with a name it already has.
    for (const auto &command : CliCommand::All())
        for (const QCommandLineOption &option : command->Options())
            if (!known.contains(option.names().constFirst())) {
                known.append(option.names().constFirst());
                parser.addOption(option);
            }

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Wrong usage is exit status 2, as for every usage error below.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "orvedit-cli: " << parser.errorText() << Qt::endl
            << OrvCli::tr("Siehe orvedit-cli --help.") << Qt::endl;
        return OrvCli::ExitBadInput;
    }
    // showHelp and showVersion both end the process, so neither returns here when its option was
    // given.
    if (parser.isSet(helpOpt))
        parser.showHelp(OrvCli::ExitOk);
    if (parser.isSet(versionOpt))
        parser.showVersion();

    // Every usage error goes through this lambda: the message, then the full help text, then
    // status 2. Commands get it through CliArguments, so their own usage errors look the same.
    const auto usage = [&](const QString &message) {
        err << "orvedit-cli: " << message << Qt::endl << parser.helpText();
        return OrvCli::ExitBadInput;
    };
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(OrvCli::tr("kein Befehl"));
    // The first positional argument names the command; Find gives null for an unknown name.
    const CliCommand *command = CliCommand::Find(args.first());
    const auto wrongArguments = [&] {
        return usage(OrvCli::tr("unbekannter Befehl oder falsche Argumente: %1").arg(args.join(u' ')));
    };
    if (!command)
        return wrongArguments();
    // An option of another command is never silently ignored.
    for (const QString &name : parser.optionNames()) {
        if (!command->Takes(name))
            return usage(OrvCli::tr("%1 ist keine Option von %2")
                             .arg((name.size() == 1 ? u"-"_s : u"--"_s) + name, command->Name()));
    }
    // fixed counts the command name and, for commands that take a file, the file. For example,
    // "info a.lfs x" has 3 arguments, but info takes exactly 2, so it is a usage error. For a
    // command that takes more arguments, "set p.orv a=1 b=2" passes the size check (4 ≥ 2) and
    // hands ["a=1", "b=2"] on as the extra arguments.
    const int fixed = command->TakesFile() ? 2 : 1;
    if (command->TakesMoreArguments() ? args.size() < fixed : args.size() != fixed)
        return wrongArguments();
    // OrvCli is only built after all arguments have been checked; its constructor reads the
    // settings file.
    OrvCli cli(context, out, err);
    return command->Run(cli, CliArguments{parser, command->TakesFile() ? args.at(1) : QString(), args.mid(fixed),
                                          usage, out, err});
}
