// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <QTextStream>

#include <functional>
#include <memory>
#include <vector>

class OrvCli;
class QCommandLineParser;

/// What a command is called with: the parsed command line, its file argument and
/// the usage error (message and help on stderr, exit code 2).
struct CliArguments
{
    const QCommandLineParser &Parser;
    /// The argument after the command's name; empty for a command without one.
    QString File;
    /// The arguments after that, for a command that takes more.
    QStringList More;
    std::function<int(const QString &message)> Usage;
    QTextStream &Out;
    QTextStream &Err;

    /// The option's value as a number; false when it is none.
    bool Number(const QCommandLineOption &option, int *value) const;
    /// The usage error "<option> needs a number".
    int NeedsNumber(const QString &option) const;
};

/// One command of orvedit-cli: its name, the options it takes (registered by the
/// command itself) and the checks of its arguments before OrvCli does the work. An
/// option of another command is a usage error.
class CliCommand
{
public:
    virtual ~CliCommand() = default;

    /// The commands in the order their options appear in the help.
    static const std::vector<std::unique_ptr<CliCommand>> &All();
    /// The command called \a name, or null.
    static const CliCommand *Find(const QString &name);

    QString Name() const { return m_name; }
    /// Whether the command takes a file argument after its name.
    bool TakesFile() const { return m_takesFile; }
    /// Whether further arguments may follow the file (as `set`'s assignments do).
    bool TakesMoreArguments() const { return m_takesMore; }
    const QList<QCommandLineOption> &Options() const { return m_options; }
    /// Whether \a name (without dashes) is one of the command's options.
    bool Takes(const QString &name) const;

    virtual int Run(OrvCli &cli, const CliArguments &arguments) const = 0;

protected:
    CliCommand(const QString &name, bool takesFile) : m_name(name), m_takesFile(takesFile) {}
    void addOption(const QCommandLineOption &option) { m_options.append(option); }
    void takeMoreArguments() { m_takesMore = true; }

    // Options several commands take, alike in each.
    static QCommandLineOption OutputOption();
    static QCommandLineOption StateOption();
    static QCommandLineOption LedSizeOption();
    static QCommandLineOption JsonOption();

private:
    QString m_name;
    bool m_takesFile;
    bool m_takesMore = false;
    QList<QCommandLineOption> m_options;
};

// The commands, one class each (in a file of its name).
std::unique_ptr<CliCommand> MakeNewCommand();
std::unique_ptr<CliCommand> MakeConvertCommand();
std::unique_ptr<CliCommand> MakeRenderCommand();
std::unique_ptr<CliCommand> MakeSimulateCommand();
std::unique_ptr<CliCommand> MakeBitmapCommand();
std::unique_ptr<CliCommand> MakeGenerateCommand();
std::unique_ptr<CliCommand> MakeInfoCommand();
std::unique_ptr<CliCommand> MakeSendCommand();
std::unique_ptr<CliCommand> MakeExportCommand();
std::unique_ptr<CliCommand> MakeImportCommand();
std::unique_ptr<CliCommand> MakeSetCommand();
std::unique_ptr<CliCommand> MakeLayoutsCommand();
std::unique_ptr<CliCommand> MakeDemoCommand();
