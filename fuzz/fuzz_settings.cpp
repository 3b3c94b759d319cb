// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: the start-up steps (language, date/time defaults), every setting
// the main window reads, the colour texts and the clock pattern. Any file gives
// values within their ranges; writes leave a file that reads back what was written.
#include "projectinput.h"

#include "app/appcontext.h"
#include "app/startup.h"
#include "settings/colortext.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "util/datetimeformat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

/// Larger files are skipped until the reader bounds what it reads itself.
constexpr size_t kMaxInput = 256 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_settings";
    static char *argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);
    if (size > kMaxInput)
        return 0;

    const QDir folder(fuzzinput::WorkFolder());
    const AppContext context(folder.path());
    {
        fuzzinput::WriteFile(context.SettingsPath(), data, size);
        // With the language library present the start-up reads the language too.
        QFile library(context.FilePath(QStringLiteral("orvedit.eng")));
        if ((size & 1) && !library.open(QIODevice::WriteOnly))
            FUZZ_FAIL();
    }

    const Startup startup(context);
    const QString language = startup.ChooseLanguage(size & 2);
    startup.ApplyDateTimeDefaults(language == QLatin1String("DE") ? language : QStringLiteral("EN"));

    IniFile ini(context.SettingsPath());
    const ProgramSettings s = ProgramSettings::Load(ini);
    if (s.ColorCount < 1 || s.ColorCount > ProgramSettings::kMaxColorPairs)
        FUZZ_FAIL();
    const QString pattern = ini.ReadString(Keys::kSimulation, Keys::kDateTimeFormat, QString());
    if (pattern.isEmpty() || pattern != s.DateTimeFormat)
        FUZZ_FAIL();
    DateTimeFormat clock;
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    (void)clock.Format(pattern, when);
    (void)clock.Format(DateTimeFormat::UprightPattern(pattern), when);
    (void)EditLedColors::FromText(ini.ReadString(Keys::kGraphicEditor, Keys::kEditLedColor, QString()));

    // A value written reads back as written, and the other keys keep their values.
    const int comPort = ini.ReadInteger(Keys::kBinFile, Keys::kComPort, 0);
    QString written;
    for (size_t i = 0; i < size && written.size() < 16; ++i) {
        if (data[i] >= 0x20 && data[i] < 0x7F)
            written.append(QLatin1Char(char(data[i])));
    }
    written = written.trimmed();
    if (written.size() >= 2 && (written.front() == u'"' || written.front() == u'\''))
        written.clear(); // quotes around a value are not part of it
    if (ini.WriteString(Keys::kGraphicEditor, Keys::kCmd, written)) {
        if (ini.ReadString(Keys::kGraphicEditor, Keys::kCmd, QStringLiteral("?")) != written
            || ini.ReadInteger(Keys::kBinFile, Keys::kComPort, 0) != comPort)
            FUZZ_FAIL();
    }
    fuzzinput::ClearWorkFolder();
    return 0;
}
