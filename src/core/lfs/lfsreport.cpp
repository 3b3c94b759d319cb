// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/lfsreport.h"

#include <QCoreApplication>

namespace {
/// The texts of this file, under the context the language library lists them in.
struct Texts {
    // Gives Texts a static tr() that looks texts up under the context TBinaerForm, so every text
    // of this file is translated under that context.
    Q_DECLARE_TR_FUNCTIONS(TBinaerForm)
};
} // namespace

QString LfsReport::WarningPrefix()
{
    return Texts::tr("Warnung: ");
}

QString LfsReport::ErrorPrefix()
{
    return Texts::tr("FEHLER: ");
}

QString LfsReport::Dashes()
{
    return QString(62, QLatin1Char('-'));
}

QString LfsReport::SuccessLine()
{
    return Texts::tr("Erfolg: ") + Texts::tr("Die Datei wurde erzeugt");
}

QString LfsReport::FailureLine()
{
    return Texts::tr("Kein Erfolg: ") + Texts::tr("Es sind Fehler aufgetreten");
}

// The line listener m_lineAdded is kept, so lines added after a Clear still reach it.
void LfsReport::Clear()
{
    m_lines.clear();
    m_warnings = 0;
    m_errors = 0;
}

// Every line passes through here, prefixed or not, so the listener receives each line in the same
// order it is stored in m_lines.
void LfsReport::Add(const QString &line)
{
    m_lines.append(line);
    if (m_lineAdded)
        m_lineAdded(line);
}

void LfsReport::Warning(const QString &text)
{
    ++m_warnings;
    Add(WarningPrefix() + text);
}

// The error count rises before the line is stored, in the same way as Warning.
void LfsReport::Error(const QString &text)
{
    ++m_errors;
    Add(ErrorPrefix() + text);
}

// The outcome is whatever the caller passes; m_errors is not consulted. The line of 62 dashes
// separates the summary from the lines before it.
void LfsReport::Finish(bool success)
{
    Add(Dashes());
    Add(success ? SuccessLine() : FailureLine());
}
