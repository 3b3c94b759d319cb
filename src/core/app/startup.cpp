// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/languagelibrary.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

Startup::Startup(const AppContext &context) : m_context(context) {}

QString Startup::ChooseLanguage(bool userIsGerman) const
{
    // Without the language library only German is possible, and the settings file is not read or
    // written.
    if (!QFileInfo(m_context.LanguageLibraryPath()).isFile())
        return u"DE"_s;
    IniFile ini(m_context.SettingsPath());
    const QString language = ini.ReadString(Keys::kSettings, Keys::kLanguage, u"AUTO"_s);
    // Writing the value back creates the key as "AUTO" on a first start. A failed write is only
    // recorded; the value read is still used.
    noteWrite(ini.WriteString(Keys::kSettings, Keys::kLanguage, language), ini.ErrorString());
    if (language == u"AUTO"_s)
        return userIsGerman ? u"DE"_s : u"EN"_s;
    // Any other stored value, including an unknown one, is returned unchanged.
    return language;
}

QString Startup::ReadLanguage(bool userIsGerman) const
{
    if (!QFileInfo(m_context.LanguageLibraryPath()).isFile())
        return u"DE"_s;
    // Resolves like ChooseLanguage(), but the settings file is only read.
    const QString language
        = IniFile(m_context.SettingsPath()).ReadString(Keys::kSettings, Keys::kLanguage, u"AUTO"_s);
    if (language == u"AUTO"_s)
        return userIsGerman ? u"DE"_s : u"EN"_s;
    return language;
}

void Startup::noteWrite(bool ok, const QString &error) const
{
    // Only the first failure is kept, so WriteError() names the earliest failed write of the run.
    if (!ok && m_writeError.isEmpty())
        m_writeError = error;
}

QString Startup::SwitchLanguage(const QString &language, LanguageLibrary &library) const
{
    // Only English needs the library. "DE" and any other value pass through unchanged.
    if (language != u"EN"_s)
        return language;
    return library.Load(m_context.LanguageLibraryPath()) ? language : u"DE"_s;
}

QString Startup::DefaultDateTimeFormat(const QString &language)
{
    return language == u"DE"_s ? u"dd.mmm.yyyy hh:nn"_s : u"mmm/dd/yyyy hh:nn ampm"_s;
}

void Startup::ApplyDateTimeDefaults(const QString &language) const
{
    IniFile ini(m_context.SettingsPath());
    const QString def = DefaultDateTimeFormat(language);
    // A missing or empty switch is created as "AUTO".
    if (ini.ReadString(Keys::kSettingsUpper, Keys::kDateTimeFormat, QString()).isEmpty())
        noteWrite(ini.WriteString(Keys::kSettingsUpper, Keys::kDateTimeFormat, u"AUTO"_s), ini.ErrorString());
    // "AUTO" gives the pattern the language's default at every start, but only while
    // it is one of the defaults the program writes: a pattern the user wrote stays.
    const QString pattern = ini.ReadString(Keys::kSimulation, Keys::kDateTimeFormat, QString());
    // True when the stored pattern is empty or is one of the two patterns the program itself
    // writes.
    const bool programs = pattern.isEmpty() || pattern == DefaultDateTimeFormat(u"DE"_s)
        || pattern == DefaultDateTimeFormat(u"EN"_s);
    // Example: the pattern "dd.mmm.yyyy hh:nn" with the switch "AUTO" and language "EN" becomes
    // "mmm/dd/yyyy hh:nn ampm". A pattern such as "yyyy-mm-dd" is kept. An empty pattern is always
    // filled, whatever the switch says.
    if (pattern.isEmpty()
        || (programs && ini.ReadString(Keys::kSettingsUpper, Keys::kDateTimeFormat, u"AUTO"_s) == u"AUTO"_s))
        noteWrite(ini.WriteString(Keys::kSimulation, Keys::kDateTimeFormat, def), ini.ErrorString());
}

bool Startup::UserIsGerman()
{
    return QLocale::system().language() == QLocale::German;
}

QString Startup::Run(bool userIsGerman, LanguageLibrary &library)
{
    // Cleared so each run reports only its own failed writes.
    m_writeError.clear();
    // The settings file's folder first: the first start of an installed program
    // has no data folder yet, and its writes must not be lost.
    QDir().mkpath(QFileInfo(m_context.SettingsPath()).absolutePath());
    // The order matters. The date/time default uses the language in use after the library load, so
    // a failed load of "EN" gives the German pattern.
    const QString language = SwitchLanguage(ChooseLanguage(userIsGerman), library);
    ApplyDateTimeDefaults(language);
    return language;
}
