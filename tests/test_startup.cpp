// SPDX-License-Identifier: GPL-3.0-or-later
// The program start before any window: language choice, date/time defaults,
// the settings a first start leaves behind, the command line and the folders.
// Everything runs against a temporary program folder.
#include "app/appcontext.h"
#include "app/commandline.h"
#include "app/languagelibrary.h"
#include "app/layoutreport.h"
#include "app/qttranslations.h"
#include "app/startup.h"
#include "display/layouts.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "text/userfont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Default date/time pattern that the start writes to SIMULATION/DateTimeFormat when the language
// comes out German. The rows below expect it for DE and for the German fallback.
const QString kGermanFormat = u"dd.mmm.yyyy hh:nn"_s;
// Default pattern for every language other than German. The rows expect it for EN, for FR and even
// for an empty language value.
const QString kEnglishFormat = u"mmm/dd/yyyy hh:nn ampm"_s;

// Returns an empty array when the file cannot be opened, so a missing file fails a content
// comparison instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Truncates any earlier content. Reports false on a failed open or a short write, so callers can
// wrap it in QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

/// The compiled English library the build puts beside the programs.
QString builtLanguageLibrary()
{
    // ORV_BIN_DIR comes from the build; the same folder also supplies the terminal fonts used by
    // layoutReport.
    return QStringLiteral(ORV_BIN_DIR) + u"/orvedit.eng"_s;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Recreated in init() before every test function and every data row, so no settings file or
    // folder leaks from one case to the next. reset() deletes the previous directory object, and
    // with it the old folder's contents.
    QScopedPointer<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->path(); }
    // A portable context, with program and data both in the temporary folder. A new value is built
    // on each call, so it carries no state between calls.
    AppContext context() const { return AppContext(folder()); }
    QString iniPath() const { return context().SettingsPath(); }

    // "none" and any other unknown kind install nothing, which the firstStart rows use for the
    // no-library case. A failed QVERIFY here returns from this helper only, but the failure is
    // still recorded for the running test.
    void installLibrary(const QString &kind)
    {
        if (kind == u"valid"_s)
            QVERIFY(QFile::copy(builtLanguageLibrary(), context().LanguageLibraryPath()));
        else if (kind == u"junk"_s)
            QVERIFY(writeFile(context().LanguageLibraryPath(), "this is no translation"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Checked once before all test functions, because the valid-library cases copy this file.
        QVERIFY2(QFileInfo::exists(builtLanguageLibrary()), "the build did not produce orvedit.eng");
    }

    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
    }

    void contextPaths()
    {
        // The trailing slash is passed on purpose: the expected paths show it is dropped rather
        // than doubled.
        const AppContext c(folder() + u"/"_s);
        QCOMPARE(c.SettingsPath(), folder() + u"/orvedit.ini"_s);
        QCOMPARE(c.LanguageLibraryPath(), folder() + u"/orvedit.eng"_s);
        QCOMPARE(c.FilePath(u"terminal1.fnt"_s), folder() + u"/terminal1.fnt"_s);
        QVERIFY(c.CreateFolders());
        QVERIFY(QFileInfo(folder() + u"/project"_s).isDir());
        QVERIFY(QFileInfo(folder() + u"/tmp"_s).isDir());
        // A second call over existing folders must still report success.
        QVERIFY(c.CreateFolders()); // existing folders are fine

        // Parents are created too: neither a nor a/b exists before this call.
        const AppContext nested(folder() + u"/a/b"_s);
        QVERIFY(nested.CreateFolders());
        QVERIFY(QFileInfo(folder() + u"/a/b/project"_s).isDir());

        // A plain file stands where the data folder should be, so creating project and tmp under
        // it fails and the error text is filled.
        QVERIFY(writeFile(folder() + u"/blocked"_s, "x"));
        QString error;
        QVERIFY(!AppContext(folder() + u"/blocked"_s).CreateFolders(&error));
        QVERIFY(!error.isEmpty());
    }

    /// The settings and the folders "project", "tmp" and "fonts" sit beside the
    /// program while it can write there, otherwise in the user's data folder.
    void dataFolder()
    {
        const QString user = folder() + u"/home/.local/share/orvedit"_s;
        const QString prog = folder() + u"/prog"_s;
        QVERIFY(QDir().mkpath(prog));
        // A writable, existing program folder wins over the user folder.
        QCOMPARE(AppContext::ChooseDataFolder(prog, user), prog);
        // A trailing slash is dropped, and an empty user folder is allowed while the program
        // folder is usable.
        QCOMPARE(AppContext::ChooseDataFolder(prog + u'/', QString()), prog);
        QVERIFY(writeFile(folder() + u"/file"_s, "x"));
        // A path that is a file, or that does not exist, can't hold the data, so the user folder
        // is chosen.
        QCOMPARE(AppContext::ChooseDataFolder(folder() + u"/file"_s, user), user);
        QCOMPARE(AppContext::ChooseDataFolder(folder() + u"/missing"_s, user), user);
        // A system installation, even for root.
        QCOMPARE(AppContext::ChooseDataFolder(u"/usr/lib"_s, user), user);
        // Root passes the write check even on a read-only folder, so this case holds only for
        // other users.
        if (::geteuid() != 0) { // root writes anywhere
            QVERIFY(QFile::setPermissions(prog, QFile::ReadOwner | QFile::ExeOwner));
            QCOMPARE(AppContext::ChooseDataFolder(prog, user), user);
            // Write permission is restored so QTemporaryDir can remove the folder afterwards.
            QFile::setPermissions(prog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }

        // Program files stay in the program folder, the rest moves.
        const AppContext c(prog, user, u"orvedit"_s);
        QCOMPARE(c.LanguageLibraryPath(), prog + u"/orvedit.eng"_s);
        QCOMPARE(c.FilePath(u"newproject.dat"_s), prog + u"/newproject.dat"_s);
        QCOMPARE(c.ManualPath(u"orvedit_de.html"_s), prog + u"/manual/orvedit_de.html"_s);
        QCOMPARE(c.SettingsPath(), user + u"/orvedit.ini"_s);
        QCOMPARE(c.ProjectFolder(), user + u"/project"_s);
        QCOMPARE(c.TmpFolder(), user + u"/tmp"_s);
        QVERIFY(c.CreateFolders());
        QVERIFY(QFileInfo(user + u"/project"_s).isDir());
        // The folders are made only under the user folder, never beside the program.
        QVERIFY(!QFileInfo::exists(prog + u"/project"_s));
        QCOMPARE(c.FontsFolder(), user + u"/fonts"_s);
        // With this constructor, tmp doubles as the transfer folder.
        QCOMPARE(c.TransferFolder(), user + u"/tmp"_s);

        // The start-up writes its settings there.
        LanguageLibrary lib;
        // No library lies in prog and the user is German, so the start gives DE. What matters here
        // is where the settings file appears.
        QCOMPARE(Startup(c).Run(true, lib), u"DE"_s);
        QVERIFY(IniFile(user + u"/orvedit.ini"_s).ValueExists(u"SIMULATION"_s, u"DateTimeFormat"_s));
        QVERIFY(!QFileInfo::exists(prog + u"/orvedit.ini"_s));
    }

    /// The first start of an installed program: the user's data folder does not
    /// exist yet. The start makes it and its settings are there; the second start
    /// finds the same settings (the English date pattern stays English).
    void firstStartWithoutDataFolder()
    {
        installLibrary(u"valid"_s);
        const QString user = folder() + u"/home/.config/orvedit"_s;
        // InUserFolders takes the program, data, config and cache folders in that order. None of
        // the home folders exists yet.
        const AppContext c = AppContext::InUserFolders(folder(), folder() + u"/home/.local/share/orvedit"_s, user,
                                                       folder() + u"/home/.cache/orvedit"_s);
        QCOMPARE(c.SettingsPath(), user + u"/orvedit.ini"_s);
        LanguageLibrary lib;
        Startup first(c);
        // The library sits in folder(), the program folder of this context, so a non-German user
        // gets English.
        QCOMPARE(first.Run(false, lib), u"EN"_s);
        // An empty write error shows that the missing config folder was created for the settings
        // file.
        QCOMPARE(first.WriteError(), QString());
        const IniFile ini(c.SettingsPath());
        QCOMPARE(ini.ReadString(u"SIMULATION"_s, u"DateTimeFormat"_s, QString()), kEnglishFormat);
        LanguageLibrary lib2;
        // A fresh library and Startup read the file the first start left behind. Had the pattern
        // been reset to the German default, this comparison would catch it.
        QCOMPARE(Startup(c).Run(false, lib2), u"EN"_s);
        QCOMPARE(ini.ReadString(u"SIMULATION"_s, u"DateTimeFormat"_s, QString()), kEnglishFormat);
    }

    /// A settings file that cannot be written: the start goes on in its language
    /// and keeps the first failure, naming the file, to report it once.
    void failedSettingsWrite()
    {
        installLibrary(u"valid"_s);
        QVERIFY(writeFile(folder() + u"/blocked"_s, "x")); // a file where the folder should be
        // The config folder lies under a plain file, so neither the folder nor the settings file
        // can be created.
        const AppContext c = AppContext::InUserFolders(folder(), folder(), folder() + u"/blocked/orvedit"_s, {});
        LanguageLibrary lib;
        Startup startup(c);
        QCOMPARE(startup.Run(false, lib), u"EN"_s);
        // The stored error begins with the settings path, and being a single line keeps it fit for
        // a one-time report.
        QVERIFY2(startup.WriteError().startsWith(c.SettingsPath()), qPrintable(startup.WriteError()));
        QVERIFY(!startup.WriteError().contains(u'\n'));
    }

    /// Outside the program folder the settings go to the config folder and "tmp"
    /// to the cache folder; an old settings file moves there once.
    void userFolders()
    {
        const QString data = folder() + u"/share/orvedit"_s;
        const QString config = folder() + u"/config/orvedit"_s;
        // Settings follow the config folder and project follows the data folder. The cache folder
        // itself serves as tmp, with no "tmp" appended.
        const AppContext c = AppContext::InUserFolders(folder() + u"/prog"_s, data, config,
                                                       folder() + u"/cache/orvedit"_s);
        QCOMPARE(c.SettingsPath(), config + u"/orvedit.ini"_s);
        QCOMPARE(c.TmpFolder(), folder() + u"/cache/orvedit"_s);
        QCOMPARE(c.ProjectFolder(), data + u"/project"_s);
        QVERIFY(c.CreateFolders());
        QVERIFY(QFileInfo(folder() + u"/cache/orvedit"_s).isDir());

        QVERIFY(QDir().mkpath(data));
        QVERIFY(writeFile(data + u"/orvedit.ini"_s, "[BINFILE]\nCOMPORT=3\n"));
        // The old file under the data folder is moved to the config folder and removed from its
        // old place.
        QVERIFY(AppContext::MoveOldSettings(data + u"/orvedit.ini"_s, c.SettingsPath()));
        QVERIFY(!QFileInfo::exists(data + u"/orvedit.ini"_s));
        QCOMPARE(readFile(c.SettingsPath()), QByteArray("[BINFILE]\nCOMPORT=3\n"));
        // A settings file at the new place wins; the old one is left alone.
        QVERIFY(writeFile(data + u"/orvedit.ini"_s, "[BINFILE]\nCOMPORT=5\n"));
        // With a file already at the new place, the call still reports success but moves nothing:
        // COMPORT stays 3, and the old file with 5 remains.
        QVERIFY(AppContext::MoveOldSettings(data + u"/orvedit.ini"_s, c.SettingsPath()));
        QCOMPARE(readFile(c.SettingsPath()), QByteArray("[BINFILE]\nCOMPORT=3\n"));
        QVERIFY(QFileInfo::exists(data + u"/orvedit.ini"_s));
    }

    void templateFolders_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("system");
        // An install under <prefix>/lib/orvedit maps to <prefix>/etc/orvedit/templates of the same
        // prefix. A build tree has no system template folder.
        QTest::newRow("package") << u"/usr/lib/orvedit"_s << u"/etc/orvedit/templates"_s;
        QTest::newRow("prefix") << u"/opt/orv/lib/orvedit"_s << u"/opt/orv/etc/orvedit/templates"_s;
        QTest::newRow("build tree") << u"/home/u/orv/build/bin"_s << QString();
    }

    void templateFolders()
    {
        QFETCH(QString, program);
        QFETCH(QString, system);
        QCOMPARE(AppContext::SystemTemplateFolder(program), system);
        // The user's template folder comes first; the system one is added only when
        // SystemTemplateFolder gives one.
        const QStringList folders = AppContext(program).TemplateFolders();
        QVERIFY(folders.size() >= 1);
        QVERIFY(folders.first().endsWith(u"/orvedit/templates"_s)); // the user's come first
        // For the build-tree row, the empty path must not appear in the list.
        QCOMPARE(folders.contains(system), !system.isEmpty());
    }

    /// The file dialogs start in the folder used last, else in "project" beside the
    /// program, else in the documents folder, never in the hidden data folder.
    void dialogStartFolder()
    {
        const AppContext portable(folder());
        // With no last folder, the dialog starts in project beside the program, although project
        // has not been created in this case.
        QCOMPARE(portable.DialogStartFolder(QString()), folder() + u"/project"_s);
        QCOMPARE(portable.DialogStartFolder(folder()), folder());
        // A remembered folder that no longer exists falls back as if none had been given.
        QCOMPARE(portable.DialogStartFolder(folder() + u"/gone"_s), folder() + u"/project"_s);
        const QString data = folder() + u"/.local/share/orvedit"_s;
        // Program folder, hidden data folder and name.
        const AppContext installed(folder() + u"/prog"_s, data, u"orvedit"_s);
        const QString start = installed.DialogStartFolder(QString());
        QVERIFY2(!start.startsWith(data), qPrintable(start));
        // Whatever fallback is picked, it must exist as a directory.
        QVERIFY(QFileInfo(start).isDir());
    }

    void firstStart_data()
    {
        QTest::addColumn<QString>("library"); // none, valid, junk
        QTest::addColumn<bool>("userIsGerman");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("settings");

        // Without a library, the Language key is not written at all, and the section is spelled
        // SETTINGS. The Color1 line comes from ProgramSettings::Load in firstStart.
        const QByteArray noLibGerman = "[SETTINGS]\nDateTimeFormat=AUTO\n"
                                       "[SIMULATION]\nDateTimeFormat=dd.mmm.yyyy hh:nn\nColor1=0000FFFFFFFF\n";
        QTest::newRow("no library, German user") << u"none"_s << true << u"DE"_s << noLibGerman;
        // Without a library, even a non-German user gets German texts and the German date pattern.
        QTest::newRow("no library, other user") << u"none"_s << false << u"DE"_s << noLibGerman;
        // With a library, Language=AUTO goes into a section spelled Settings, and
        // DateTimeFormat=AUTO lands in that same section. The no-library row writes that key under
        // SETTINGS, so section names evidently match without regard to case.
        QTest::newRow("library, German user")
            << u"valid"_s << true << u"DE"_s
            << QByteArray("[Settings]\nLanguage=AUTO\nDateTimeFormat=AUTO\n"
                          "[SIMULATION]\nDateTimeFormat=dd.mmm.yyyy hh:nn\nColor1=0000FFFFFFFF\n");
        QTest::newRow("library, other user")
            << u"valid"_s << false << u"EN"_s
            << QByteArray("[Settings]\nLanguage=AUTO\nDateTimeFormat=AUTO\n"
                          "[SIMULATION]\nDateTimeFormat=mmm/dd/yyyy hh:nn ampm\nColor1=0000FFFFFFFF\n");
        // A library file that does not load counts as no library for the language (DE, German
        // date), but the Language key is still written as it is with a valid library.
        QTest::newRow("unusable library falls back to German")
            << u"junk"_s << false << u"DE"_s
            << QByteArray("[Settings]\nLanguage=AUTO\nDateTimeFormat=AUTO\n"
                          "[SIMULATION]\nDateTimeFormat=dd.mmm.yyyy hh:nn\nColor1=0000FFFFFFFF\n");
    }

    void firstStart()
    {
        QFETCH(QString, library);
        QFETCH(bool, userIsGerman);
        QFETCH(QString, language);
        QFETCH(QByteArray, settings);
        installLibrary(library);

        LanguageLibrary lib;
        QCOMPARE(Startup(context()).Run(userIsGerman, lib), language);
        // Only English loads the library; German uses the built-in texts.
        QCOMPARE(lib.IsLoaded(), language == u"EN"_s);
        IniFile ini(iniPath());
        // The returned settings are not used. Load is called for what it writes back, such as the
        // default Color1 pair, which the byte comparison expects.
        ProgramSettings::Load(ini); // the main window's reading of the settings
        QCOMPARE(readFile(iniPath()), settings);
    }

    void englishLibraryTranslatesTheFrame()
    {
        installLibrary(u"valid"_s);
        LanguageLibrary lib;
        QVERIFY(lib.Load(context().LanguageLibraryPath()));
        // The library's context is TMainForm, and its source strings are the German texts.
        QCOMPARE(lib.Translator()->translate("TMainForm", "Beenden"), u"Exit"_s);
        QCOMPARE(lib.Translator()->translate("TMainForm", "Datei"), u"File"_s);
        // The library is read from exactly that file: a missing one is not looked for elsewhere.
        LanguageLibrary missing;
        QString error;
        // The path without ".eng" is not completed with the extension, and the error names the
        // file that was asked for.
        QVERIFY(!missing.Load(folder() + u"/orvedit"_s, &error));
        QVERIFY(error.contains(u"orvedit"_s));
    }

    void languageValue_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("userIsGerman");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("writtenBack");
        QTest::addColumn<QString>("dateTimeFormat");
        // A stored language other than DE, EN or AUTO is returned as it stands, without loading
        // the library. Texts therefore stay German while the date pattern is the English one.
        QTest::newRow("FR keeps German texts, English date")
            << QByteArray("FR") << true << u"FR"_s << u"FR"_s << kEnglishFormat;
        QTest::newRow("EN for a German user") << QByteArray("EN") << true << u"EN"_s << u"EN"_s << kEnglishFormat;
        QTest::newRow("DE for another user") << QByteArray("DE") << false << u"DE"_s << u"DE"_s << kGermanFormat;
        // AUTO is resolved by the user flag but written back unchanged.
        QTest::newRow("AUTO German") << QByteArray("AUTO") << true << u"DE"_s << u"AUTO"_s << kGermanFormat;
        // Surrounding spaces are trimmed, both for the choice and in the value written back.
        QTest::newRow("trimmed value written back") << QByteArray("  EN  ") << true << u"EN"_s << u"EN"_s
                                                    << kEnglishFormat;
        // An empty value is not treated as AUTO. The returned language and the written value stay
        // empty, and the date pattern is the English default.
        QTest::newRow("empty value is no AUTO") << QByteArray("") << false << QString() << QString()
                                                << kEnglishFormat;
    }

    void languageValue()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, userIsGerman);
        QFETCH(QString, language);
        QFETCH(QString, writtenBack);
        QFETCH(QString, dateTimeFormat);
        installLibrary(u"valid"_s);
        // Only Language is stored, so the start itself must fill SETTINGS/DateTimeFormat with
        // AUTO.
        QVERIFY(writeFile(iniPath(), "[Settings]\nLanguage=" + stored + "\n"));

        LanguageLibrary lib;
        const QString used = Startup(context()).Run(userIsGerman, lib);
        QCOMPARE(used, language);
        QCOMPARE(lib.IsLoaded(), language == u"EN"_s);
        IniFile ini(iniPath());
        QCOMPARE(ini.ReadString(u"Settings"_s, u"Language"_s, u"<none>"_s), writtenBack);
        QCOMPARE(ini.ReadString(u"SETTINGS"_s, u"DateTimeFormat"_s, QString()), u"AUTO"_s);
        QCOMPARE(ini.ReadString(u"SIMULATION"_s, u"DateTimeFormat"_s, QString()), dateTimeFormat);
    }

    void languageKeyUntouchedWithoutLibrary()
    {
        QVERIFY(writeFile(iniPath(), "[Settings]\nLanguage=  EN \n"));
        LanguageLibrary lib;
        // ChooseLanguage alone, with no library installed: the answer is DE, and the stored value
        // keeps its spaces because nothing is written back in this case.
        QCOMPARE(Startup(context()).ChooseLanguage(false), u"DE"_s);
        QCOMPARE(readFile(iniPath()), QByteArray("[Settings]\nLanguage=  EN \n"));
    }

    void dateTimeFormatAcrossStarts_data()
    {
        QTest::addColumn<QByteArray>("settingsSwitch"); // "SETTINGS"/"DateTimeFormat"
        QTest::addColumn<QByteArray>("simulation");      // "SIMULATION"/"DateTimeFormat"
        QTest::addColumn<QString>("expectedSwitch");
        QTest::addColumn<QString>("firstStart");  // the pattern after the first start
        QTest::addColumn<QString>("secondStart"); // after the user set "hh:nn" and a second start
        // The switch AUTO lets the start replace only the other language's default pattern; a
        // pattern of the user's own is kept.
        QTest::newRow("AUTO keeps the user's pattern")
            << QByteArray("AUTO") << QByteArray("hh:nn") << u"AUTO"_s << u"hh:nn"_s << u"hh:nn"_s;
        // The English default under a German start is swapped for the German one. On the second
        // start, the user's hh:nn stays.
        QTest::newRow("AUTO gives the language's default for the other one")
            << QByteArray("AUTO") << QByteArray("mmm/dd/yyyy hh:nn ampm") << u"AUTO"_s << kGermanFormat
            << u"hh:nn"_s;
        QTest::newRow("AUTO, empty pattern filled")
            << QByteArray("AUTO") << QByteArray("") << u"AUTO"_s << kGermanFormat << u"hh:nn"_s;
        // Any switch value other than AUTO keeps a non-empty pattern; an empty one is still filled
        // with the language's default.
        QTest::newRow("other value keeps it") << QByteArray("MANUAL") << QByteArray("hh:nn") << u"MANUAL"_s
                                              << u"hh:nn"_s << u"hh:nn"_s;
        QTest::newRow("other value, empty pattern filled")
            << QByteArray("MANUAL") << QByteArray("") << u"MANUAL"_s << kGermanFormat << u"hh:nn"_s;
        // An empty switch is written back as AUTO and treated like it.
        QTest::newRow("empty switch becomes AUTO") << QByteArray("") << QByteArray("dd.mmm.yyyy hh:nn")
                                                   << u"AUTO"_s << kGermanFormat << u"hh:nn"_s;
        // The comparison is case-sensitive: "auto" is kept as written and behaves like any other
        // non-AUTO value.
        QTest::newRow("lower-case auto is another value")
            << QByteArray("auto") << QByteArray("hh:nn") << u"auto"_s << u"hh:nn"_s << u"hh:nn"_s;
    }

    void dateTimeFormatAcrossStarts()
    {
        QFETCH(QByteArray, settingsSwitch);
        QFETCH(QByteArray, simulation);
        QFETCH(QString, expectedSwitch);
        QFETCH(QString, firstStart);
        QFETCH(QString, secondStart);
        QVERIFY(writeFile(iniPath(), "[SETTINGS]\nDateTimeFormat=" + settingsSwitch
                                         + "\n[SIMULATION]\nDateTimeFormat=" + simulation + "\n"));
        // One entry per start: the pattern expected after the first start, then the one expected
        // after the second.
        const QString expected[] = {firstStart, secondStart};
        for (const QString &pattern : expected) {
            // A new library and Startup per round stand for a new program start that shares only
            // the settings file.
            LanguageLibrary lib;
            QCOMPARE(Startup(context()).Run(true, lib), u"DE"_s);
            IniFile ini(iniPath());
            QCOMPARE(ini.ReadString(u"SETTINGS"_s, u"DateTimeFormat"_s, QString()), expectedSwitch);
            QCOMPARE(ini.ReadString(u"SIMULATION"_s, u"DateTimeFormat"_s, QString()), pattern);
            // The user edits the pattern between the starts.
            ini.WriteString(u"SIMULATION"_s, u"DateTimeFormat"_s, u"hh:nn"_s);
        }
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<bool>("noSplash");
        QTest::addColumn<QString>("project"); // file name inside the working folder, or empty
        QTest::addColumn<QStringList>("missing"); // names inside the working folder
        QTest::newRow("none") << QStringList() << false << QString() << QStringList();
        // The switch is matched without regard to case but needs its leading slash, as the last
        // row shows.
        QTest::newRow("/nosplash lower case") << QStringList{u"/nosplash"_s} << true << QString() << QStringList();
        QTest::newRow("project and /NOSPLASH")
            << QStringList{u"x.orv"_s, u"/NOSPLASH"_s} << true << u"x.orv"_s << QStringList();
        QTest::newRow("/NoSplash and project")
            << QStringList{u"/NoSplash"_s, u"a.orv"_s} << true << u"a.orv"_s << QStringList();
        // When both of the first two parameters name existing files, the later one becomes the
        // project.
        QTest::newRow("two projects, second wins")
            << QStringList{u"a.orv"_s, u"b.orv"_s} << false << u"b.orv"_s << QStringList();
        // A missing name is listed in Missing as an absolute path and does not replace the
        // existing first project.
        QTest::newRow("second missing")
            << QStringList{u"a.orv"_s, u"missing.orv"_s} << false << u"a.orv"_s << QStringList{u"missing.orv"_s};
        QTest::newRow("missing file only")
            << QStringList{u"missing.orv"_s} << false << QString() << QStringList{u"missing.orv"_s};
        QTest::newRow("missing file and /NOSPLASH")
            << QStringList{u"missing.orv"_s, u"/NOSPLASH"_s} << true << QString() << QStringList{u"missing.orv"_s};
        QTest::newRow("two missing files")
            << QStringList{u"m1.orv"_s, u"m2.orv"_s} << false << QString() << QStringList{u"m1.orv"_s, u"m2.orv"_s};
        // A folder is reported as missing, not taken as a project.
        QTest::newRow("folder is no project") << QStringList{u"sub"_s} << false << QString() << QStringList{u"sub"_s};
        // An empty parameter is skipped, with no entry in Missing.
        QTest::newRow("empty parameter") << QStringList{QString()} << false << QString() << QStringList();
        // Only the first two parameters are read, so a third one, whether a switch or a missing
        // file, has no effect.
        QTest::newRow("third parameter ignored")
            << QStringList{u"a.orv"_s, u"b.orv"_s, u"/NOSPLASH"_s} << false << u"b.orv"_s << QStringList();
        QTest::newRow("missing third parameter ignored")
            << QStringList{u"a.orv"_s, u"b.orv"_s, u"missing.orv"_s} << false << u"b.orv"_s << QStringList();
        QTest::newRow("switch without slash")
            << QStringList{u"NOSPLASH"_s} << false << QString() << QStringList{u"NOSPLASH"_s};
    }

    void commandLine()
    {
        QFETCH(QStringList, parameters);
        QFETCH(bool, noSplash);
        QFETCH(QString, project);
        QFETCH(QStringList, missing);
        // x.orv, a.orv and b.orv exist; every other name in the rows stays missing.
        for (const char *name : {"x.orv", "a.orv", "b.orv"})
            QVERIFY(writeFile(m_dir->filePath(QString::fromLatin1(name)), "orv"));
        QVERIFY(QDir(folder()).mkdir(u"sub"_s));
        const QString previous = QDir::currentPath();
        // Parse resolves relative names against the current directory, so it runs inside the
        // temporary folder.
        QVERIFY(QDir::setCurrent(folder()));
        const CommandLine c = CommandLine::Parse(parameters);
        // The old directory is restored before any comparison, so a failing check does not leave
        // the process inside a folder that is removed later.
        QDir::setCurrent(previous);
        QCOMPARE(c.NoSplash, noSplash);
        QCOMPARE(c.ProjectFile, project.isEmpty() ? QString() : QFileInfo(m_dir->filePath(project)).absoluteFilePath());
        QStringList missingPaths;
        for (const QString &name : std::as_const(missing))
            missingPaths << QFileInfo(m_dir->filePath(name)).absoluteFilePath();
        QCOMPARE(c.Missing, missingPaths);
    }

    void missingColorPairsWritten()
    {
        // COLORS=3 asks for three pairs while only Color1 is stored.
        QVERIFY(writeFile(iniPath(), "[SIMULATION]\nCOLORS=3\nColor1=FF0000FFFF00\n"));
        IniFile ini(iniPath());
        // Load fills the missing Color2 and Color3 with the default pair and writes them into the
        // file.
        const ProgramSettings s = ProgramSettings::Load(ini);
        QCOMPARE(s.ColorCount, 3);
        QCOMPARE(readFile(iniPath()), QByteArray("[SIMULATION]\nCOLORS=3\nColor1=FF0000FFFF00\n"
                                                 "Color2=0000FFFFFFFF\nColor3=0000FFFFFFFF\n"));
        // Each 12-digit value splits into two 6-digit colours: FF0000FFFF00 gives 0xFF0000 and
        // 0xFFFF00.
        QCOMPARE(s.ColorPairs[0], (SimColorPair{0xFF0000, 0xFFFF00}));
        QCOMPARE(s.ColorPairs[1], (SimColorPair{0x0000FF, 0xFFFFFF}));
        QCOMPARE(s.ColorPairs[2], (SimColorPair{0x0000FF, 0xFFFFFF}));
    }

    void qtTranslations_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("ownFolder"); // an empty folder instead of Qt's
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("cancel"); // Qt's text of the Cancel button
        // German with Qt's own folder loads, and Cancel becomes Abbrechen.
        QTest::newRow("german") << true << false << true << u"Abbrechen"_s;
        // For English nothing is loaded, yet Load reports success and the text stays Cancel.
        QTest::newRow("english: none") << false << false << true << u"Cancel"_s;
        // German from a folder without Qt's files fails, and the untranslated Cancel remains.
        QTest::newRow("german, missing") << true << true << false << u"Cancel"_s;
    }

    void qtTranslations()
    {
        QFETCH(bool, german);
        QFETCH(bool, ownFolder);
        QFETCH(bool, ok);
        QFETCH(QString, cancel);
        QtTranslations qt;
        QCOMPARE(qt.Load(german, ownFolder ? m_dir->path() : QtTranslations::DefaultFolder()), ok);
        // Loaded only when German was asked for and the files were found.
        QCOMPARE(qt.IsLoaded(), german && ok);
        const QString text = qt.Translator()->translate("QPlatformTheme", "Cancel");
        // An empty translation means there is no entry, so it is compared as the source text
        // Cancel.
        QCOMPARE(text.isEmpty() ? u"Cancel"_s : text, cancel);
    }

    void layoutReport()
    {
        // Both terminal fonts come from the build folder. DisplayLayouts takes their addresses, so
        // they must outlive layouts within this scope.
        TUserFont font1(QStringLiteral(ORV_BIN_DIR) + u"/terminal1.fnt"_s);
        TUserFont font2(QStringLiteral(ORV_BIN_DIR) + u"/terminal2.fnt"_s);
        const DisplayLayouts layouts(&font1, &font2);
        // Empty lines are skipped so the count covers only text lines: 9 layouts, 36 regions (3 ×
        // 7 + 3 × 1 + 3 × 4), the model header and 3 models make 49.
        const QStringList lines = LayoutReport::Text(layouts).split(u'\n', Qt::SkipEmptyParts);
        // Nine layouts with 7 + 7 + 7 + 1 + 1 + 1 + 4 + 4 + 4 regions, the model header and three models.
        QCOMPARE(lines.size(), 9 + 36 + 1 + 3);
        QVERIFY(lines.first().startsWith(u"Layout 0: VFD1, 128 x 64 LEDs"_s));
        // An exact region line, padding included. The size follows from the inclusive rectangle:
        // 239 − 0 + 1 = 240 wide and 127 − 112 + 1 = 16 high.
        QVERIFY(lines.contains(u"  UHR           \"Datum/Uhrzeit\"            (0, 112, 239, 127)   240 x 16  inactive"_s));
        // The last line is the third model.
        QVERIFY(lines.last().contains(u"main VFD2, special states Sonderzeichen_VFD2, small font Klein_VFD2 (256 x 128)"_s));
    }
};

// A main without GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
