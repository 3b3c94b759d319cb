// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appcontext.h"
#include "mainwindow/appstartup.h"
#include "app/messagefilter.h"
#include "app/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>

namespace {

/// --help and --version print and end before any window or display is needed.
bool asksForHelpOrVersion(int argc, char *argv[])
{
    // The scan starts at 1 because argv[0] is the program name, and an argument must match an
    // option exactly to count.
    for (int i = 1; i < argc; ++i) {
        for (const char *o : {"--help", "-h", "--version", "-v", "--help-all"})
            if (std::strcmp(argv[i], o) == 0)
                return true;
    }
    return false;
}

int printHelpOrVersion(int argc, char *argv[])
{
    // A QCoreApplication is enough here because the help text needs no display, unlike the
    // QApplication used for a normal start.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvedit"));
    QCoreApplication::setApplicationVersion(ProgramVersion());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Kelvra ORV-Editor: designs the content of ORV dot-matrix floor indicators, makes their\n"
        "flash files and sends them to the elevator controller."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The positional arguments only appear in the help text; a normal start hands the raw
    // arguments to AppStartup.
    parser.addPositionalArgument(QStringLiteral("/NOSPLASH"), QStringLiteral("Start without the splash window."),
                                 QStringLiteral("[/NOSPLASH]"));
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("Project file (*.orv) to open."),
                                 QStringLiteral("[project.orv]"));
    parser.process(app); // prints and exits
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (asksForHelpOrVersion(argc, argv))
        return printHelpOrVersion(argc, argv);
    InstallSessionMessageFilter();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvedit"));
    QApplication::setApplicationVersion(ProgramVersion());
    // The application's argument list leaves out the options Qt handled itself, and mid(1) drops
    // the program name.
    AppStartup startup(AppContext::FromApplication(), QApplication::arguments().mid(1));
    // Run returns 1 when the start fails, otherwise the event loop's result.
    return startup.Run();
}
