// SPDX-License-Identifier: GPL-3.0-or-later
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

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Command-line tool of the Kelvra ORV-Editor.\n\n"
        "Commands:\n"
        "  new --model vfd128|lcd240|vfd256 [--upright] [--floors N] -o FILE.orv\n"
        "  convert FILE.orv\n"
        "  render FILE.orv [--row R] [--arrow up|down] [--state N] [--small] [--led-size S] -o FILE.png\n"
        "  simulate FILE.orv --from ROW --to ROW [--state N] [--led-size S] [--soft L] -o DIR\n"
        "  bitmap FILE.orv --slot arrow-up|arrow-down|logo|floor:ROW|state:N\n"
        "         (--import IMAGE [--stretch] [--dither METHOD] [--background dark|lit] [-o OUT.orv]\n"
        "          | --export OUT.png)\n"
        "  generate FILE.orv [-o FILE.lfs] [--allow-font-substitution]\n"
        "  info FILE.lfs [--json]\n"
        "  send FILE.lfs [--port DEVICE] [--zsk A..H] [--allow-stand-in]\n"
        "           to the controller (exit 0 only when confirmed)\n"
        "  layouts  list the nine display layouts with their regions\n"
        "  demo     a new LCD project and its flash file (runs without a display)\n\n"
        "Exit status: 0 success, 1 the command failed, 2 wrong usage."));
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    parser.addPositionalArgument(u"command"_s, u"new, convert, render, simulate, bitmap, generate, info, send, layouts or demo"_s);
    const QCommandLineOption outputOpt({u"o"_s, u"output"_s}, u"Output file."_s, u"file"_s);
    const QCommandLineOption modelOpt(u"model"_s, u"Display model: vfd128, lcd240 or vfd256."_s, u"model"_s);
    const QCommandLineOption uprightOpt(u"upright"_s, u"Mounted upright."_s);
    const QCommandLineOption floorsOpt(u"floors"_s, u"Number of floors (2..64, default 4)."_s, u"n"_s, u"4"_s);
    const QCommandLineOption rowOpt(u"row"_s, u"Floor row to render (default 1)."_s, u"r"_s, u"1"_s);
    const QCommandLineOption arrowOpt(u"arrow"_s, u"Arrow direction: up or down (default up)."_s, u"dir"_s, u"up"_s);
    const QCommandLineOption stateOpt(u"state"_s, u"Special state to render (1..10)."_s, u"n"_s);
    const QCommandLineOption smallOpt(u"small"_s, u"Render the small-font page."_s);
    const QCommandLineOption ledSizeOpt(u"led-size"_s, u"LED size 1..6 (default 1)."_s, u"s"_s, u"1"_s);
    const QCommandLineOption fromOpt(u"from"_s, u"Floor row a simulated travel starts at."_s, u"row"_s);
    const QCommandLineOption toOpt(u"to"_s, u"Floor row a simulated travel goes to."_s, u"row"_s);
    const QCommandLineOption softOpt(u"soft"_s, u"Soft level 0..3 of the simulation (default 0)."_s, u"l"_s, u"0"_s);
    const QCommandLineOption jsonOpt(u"json"_s, u"Output as JSON."_s);
    const QCommandLineOption slotOpt(u"slot"_s, u"Bitmap slot: arrow-up, arrow-down, logo, floor:ROW, state:N."_s,
                                     u"slot"_s);
    const QCommandLineOption importOpt(u"import"_s, u"Picture to put into the slot."_s, u"image"_s);
    const QCommandLineOption exportOpt(u"export"_s, u"Write the slot's bitmap as a 1-bit PNG."_s, u"png"_s);
    const QCommandLineOption stretchOpt(u"stretch"_s, u"Stretch the picture to the slot's size."_s);
    const QCommandLineOption ditherOpt(u"dither"_s, u"Reduction to black and white: nearest, floydsteinberg, stucki, sierra, jajuni, stevearche or burkes."_s, u"name"_s);
    const QCommandLineOption backgroundOpt(
        u"background"_s, u"What transparent pixels of an imported picture become: dark (default) or lit."_s,
        u"dark|lit"_s);
    const QCommandLineOption allowFontOpt(
        u"allow-font-substitution"_s,
        u"generate: write the flash file even when the floor font is not available (another font is used)."_s);
    const QCommandLineOption portOpt(u"port"_s, u"Serial device for send (default: the settings)."_s, u"device"_s);
    const QCommandLineOption zskOpt(u"zsk"_s, u"Controller for send: A..H (default A)."_s, u"A..H"_s);
    const QCommandLineOption allowStandInOpt(
        u"allow-stand-in"_s, u"Send a file built from stand-in templates anyway (for the simulator zsksim)."_s);
    parser.addOptions({outputOpt, modelOpt, uprightOpt, floorsOpt, rowOpt, arrowOpt, stateOpt, smallOpt,
                       ledSizeOpt, fromOpt, toOpt, softOpt, jsonOpt, slotOpt, importOpt, exportOpt, stretchOpt,
                       ditherOpt, backgroundOpt, allowFontOpt, portOpt, zskOpt, allowStandInOpt});

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Wrong usage is exit status 2, as for every usage error below.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "orvedit-cli: " << parser.errorText() << Qt::endl << "Try orvedit-cli --help." << Qt::endl;
        return OrvCli::ExitBadInput;
    }
    if (parser.isSet(helpOpt))
        parser.showHelp(OrvCli::ExitOk);
    if (parser.isSet(versionOpt))
        parser.showVersion();

    // The language of the editor: the settings file's, "AUTO" by the locale; the
    // core's texts come from the language library, Qt's from its translations.
    const AppContext context = AppContext::FromApplication();
    LanguageLibrary library;
    QtTranslations qtTexts;
    Startup(context).SwitchLanguage(Startup(context).ReadLanguage(Startup::UserIsGerman()), library);
    if (library.IsLoaded())
        QCoreApplication::installTranslator(library.Translator());
    else if (qtTexts.Load(true) && qtTexts.IsLoaded())
        QCoreApplication::installTranslator(qtTexts.Translator());
    const auto usage = [&](const QString &message) {
        err << "orvedit-cli: " << message << Qt::endl << parser.helpText();
        return OrvCli::ExitBadInput;
    };
    const auto number = [&](const QCommandLineOption &opt, int *value) {
        bool ok = false;
        *value = parser.value(opt).toInt(&ok);
        return ok;
    };

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(u"no command"_s);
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
            return usage(u"new needs --model"_s);
        if (!number(floorsOpt, &floors))
            return usage(u"--floors needs a number"_s);
        return cli.New(parser.value(modelOpt), parser.isSet(uprightOpt), floors, output);
    }
    if (command == u"convert"_s && args.size() == 2)
        return cli.Convert(args.at(1));
    if (command == u"generate"_s && args.size() == 2)
        return cli.Generate(args.at(1), output, parser.isSet(allowFontOpt));
    if (command == u"info"_s && args.size() == 2)
        return cli.Info(args.at(1), parser.isSet(jsonOpt));
    if (command == u"send"_s && args.size() == 2) {
        if (parser.isSet(zskOpt) && parser.value(zskOpt).trimmed().size() != 1)
            return usage(u"--zsk is one of A..H"_s);
        return cli.Send(args.at(1), parser.value(portOpt), parser.value(zskOpt), parser.isSet(allowStandInOpt));
    }
    if (command == u"render"_s && args.size() == 2) {
        OrvCli::RenderOptions options;
        if (parser.isSet(stateOpt) && parser.isSet(smallOpt))
            return usage(u"--state and --small exclude each other"_s);
        if (!number(ledSizeOpt, &options.LedSize))
            return usage(u"--led-size needs a number"_s);
        const QString arrow = parser.value(arrowOpt);
        if (arrow != u"up"_s && arrow != u"down"_s)
            return usage(u"--arrow is up or down"_s);
        options.ArrowDown = arrow == u"down"_s;
        if (parser.isSet(stateOpt)) {
            options.What = OrvCli::RenderOptions::Page::Special;
            if (!number(stateOpt, &options.Row))
                return usage(u"--state needs a number"_s);
        } else if (parser.isSet(smallOpt)) {
            options.What = OrvCli::RenderOptions::Page::Small;
        } else if (!number(rowOpt, &options.Row)) {
            return usage(u"--row needs a number"_s);
        }
        return cli.Render(args.at(1), options, output);
    }
    if (command == u"simulate"_s && args.size() == 2) {
        OrvCli::SimulateOptions options;
        if (!parser.isSet(fromOpt) || !parser.isSet(toOpt))
            return usage(u"simulate needs --from and --to"_s);
        if (parser.isSet(smallOpt) || parser.isSet(rowOpt) || parser.isSet(arrowOpt))
            return usage(u"simulate takes no --small, --row or --arrow"_s);
        if (!number(fromOpt, &options.From) || !number(toOpt, &options.To))
            return usage(u"--from and --to need a floor row"_s);
        if (parser.isSet(stateOpt) && !number(stateOpt, &options.State))
            return usage(u"--state needs a number"_s);
        if (parser.isSet(stateOpt) && options.State < 1)
            return usage(u"--state needs a number from 1 to 10"_s);
        if (!number(ledSizeOpt, &options.LedSize))
            return usage(u"--led-size needs a number"_s);
        if (!number(softOpt, &options.SoftLevel))
            return usage(u"--soft needs a number"_s);
        return cli.Simulate(args.at(1), options, output);
    }
    if (command == u"bitmap"_s && args.size() == 2) {
        if (!parser.isSet(slotOpt))
            return usage(u"bitmap needs --slot"_s);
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
    return usage(u"unknown command or wrong arguments: "_s + args.join(u' '));
}
