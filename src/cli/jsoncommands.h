// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/appcontext.h"

#include <QCoreApplication>
#include <QString>
#include <QTextStream>

/// orvedit-cli export and import: a project as JSON text and back. Exit codes as
/// the other commands: 0 done, 1 failed (JSON with errors, a failed write), 2 bad
/// arguments or an unreadable input file.
class JsonCommands
{
    Q_DECLARE_TR_FUNCTIONS(OrvCli)

public:
    JsonCommands(const AppContext &context, QTextStream &out, QTextStream &err);

    /// Writes the project's JSON to \a output, or to the standard output when empty.
    int Export(const QString &project, const QString &output, bool withFonts);
    /// Makes the project \a output from the JSON file \a json. Nothing is written when
    /// the JSON has errors. Without font bytes in the JSON the floor font's files are
    /// taken from the system as a save does.
    int Import(const QString &json, const QString &output);

private:
    AppContext m_context;
    QTextStream &m_out;
    QTextStream &m_err;
};
