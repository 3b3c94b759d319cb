// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

bool CliArguments::Number(const QCommandLineOption &option, int *value) const
{
    // toInt fails on an empty or non-numeric text, so an option that was not given also yields
    // false; *value is written either way, with 0 on failure.
    bool ok = false;
    *value = Parser.value(option).toInt(&ok);
    return ok;
}

int CliArguments::NeedsNumber(const QString &option) const
{
    // Returns whatever Usage returns, so a command can end with return a.NeedsNumber(...)
    // directly.
    return Usage(OrvCli::tr("%1 braucht eine Zahl").arg(option));
}

const std::vector<std::unique_ptr<CliCommand>> &CliCommand::All()
{
    // Built once, on the first call; the commands live as long as the program, so the pointers
    // Find returns never dangle.
    static const std::vector<std::unique_ptr<CliCommand>> commands = [] {
        // In this order the options shared by several commands come first where
        // the help lists them.
        std::vector<std::unique_ptr<CliCommand>> c;
        c.push_back(MakeNewCommand());
        c.push_back(MakeConvertCommand());
        c.push_back(MakeRenderCommand());
        c.push_back(MakeSimulateCommand());
        c.push_back(MakeInfoCommand());
        c.push_back(MakeBitmapCommand());
        c.push_back(MakeGenerateCommand());
        c.push_back(MakeExportCommand());
        c.push_back(MakeImportCommand());
        c.push_back(MakeSetCommand());
        c.push_back(MakeSendCommand());
        c.push_back(MakeLayoutsCommand());
        c.push_back(MakeDemoCommand());
        return c;
    }();
    return commands;
}

const CliCommand *CliCommand::Find(const QString &name)
{
    // Linear search by exact, case-sensitive name over the commands in All's order.
    for (const auto &c : All())
        if (c->Name() == name)
            return c.get();
    return nullptr;
}

bool CliCommand::Takes(const QString &name) const
{
    // Any of an option's names counts, so both o and output match the output option.
    for (const QCommandLineOption &o : m_options)
        if (o.names().contains(name))
            return true;
    return false;
}

QCommandLineOption CliCommand::OutputOption()
{
    return QCommandLineOption({u"o"_s, u"output"_s}, OrvCli::tr("Ausgabedatei."), OrvCli::tr("datei"));
}

QCommandLineOption CliCommand::StateOption()
{
    return QCommandLineOption(u"state"_s, OrvCli::tr("Sonderzustand, der gezeichnet wird (1..10)."), u"n"_s);
}

QCommandLineOption CliCommand::JsonOption()
{
    return QCommandLineOption(u"json"_s, OrvCli::tr("Ausgabe als JSON."));
}

// With the default "1" the parser reports 1 when --led-size is absent, so CliArguments::Number
// succeeds even without the option.
QCommandLineOption CliCommand::LedSizeOption()
{
    return QCommandLineOption(u"led-size"_s, OrvCli::tr("LED-Größe 1..6 (Vorgabe 1)."), u"s"_s, u"1"_s);
}
