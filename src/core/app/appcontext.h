// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/// Where the program lives: the program folder holds the language library, the
/// bitmap fonts, the templates and the manual; the data folder holds the settings
/// file and the folders "project", "tmp" and "fonts". Both are the same folder
/// unless the program folder cannot be written (an installation owned by the
/// system): then the data live in the user's folders as the XDG conventions name
/// them, for the editor and the command-line tool alike: the settings file in
/// $XDG_CONFIG_HOME/orvedit (~/.config), the working folder "tmp" as
/// $XDG_CACHE_HOME/orvedit (~/.cache), the rest in $XDG_DATA_HOME/orvedit
/// (~/.local/share). Tests pass folders of their own.
class AppContext
{
public:
    /// \a programFolder without a trailing slash, which is the data folder as well;
    /// \a baseName names the settings file (baseName + ".ini").
    explicit AppContext(const QString &programFolder, const QString &baseName = QStringLiteral("orvedit"));
    /// Program files in \a programFolder, settings and folders in \a dataFolder.
    AppContext(const QString &programFolder, const QString &dataFolder, const QString &baseName);

    /// The folder of the running executable (needs a QCoreApplication); the data
    /// folder as ChooseDataFolder() chooses it, and in the user's folders the
    /// settings file and "tmp" where the XDG conventions put them. A settings file
    /// left in the user's data folder by an older version is moved to its new place
    /// (once: it is gone from the old one afterwards).
    static AppContext FromApplication();
    /// Program files in \a programFolder, the settings file in \a settingsFolder, the
    /// working folder "tmp" as \a tmpFolder, the rest in \a dataFolder.
    static AppContext InUserFolders(const QString &programFolder, const QString &dataFolder,
                                    const QString &settingsFolder, const QString &tmpFolder);
    /// Moves the settings file \a oldPath to \a newPath when only the old one exists
    /// (making the new folder). False with \a error when it cannot be moved.
    static bool MoveOldSettings(const QString &oldPath, const QString &newPath, QString *error = nullptr);
    /// The data folder for \a programFolder: the program folder itself when it is a
    /// folder that can be written and not below /usr, otherwise \a userDataFolder
    /// (the program folder when that is empty).
    static QString ChooseDataFolder(const QString &programFolder, const QString &userDataFolder);
    /// "orvedit" in the user's data folder (~/.local/share/orvedit), whatever the
    /// running program is called; empty when the system names none.
    static QString UserDataFolder();

    QString ProgramFolder() const { return m_folder; }
    QString DataFolder() const { return m_dataFolder; }
    /// A file in the program folder.
    QString FilePath(const QString &name) const;
    /// A file in the data folder.
    QString DataFilePath(const QString &name) const;
    QString SettingsPath() const;
    QString LanguageLibraryPath() const;
    QString SplashPicturePath() const;
    /// A page of the manual: \a fileName in the folder "manual" of the program folder.
    QString ManualPath(const QString &fileName) const;
    QString ProjectFolder() const;
    QString TmpFolder() const;
    /// What the programs keep only to be faster next time ("cache" in the working
    /// folder "tmp", i.e. $XDG_CACHE_HOME/orvedit/cache in the user's folders): the
    /// compressed blocks of the font files saved with projects.
    QString CacheFolder() const;
    /// The folder of the TrueType files taken from projects: "fonts" in the data
    /// folder, or, when that folder cannot be written (or made), "orvedit/fonts" in
    /// the user's data folder (~/.local/share/orvedit/fonts). The editor and the
    /// command-line tool both use it.
    QString FontsFolder() const;
    /// The choice FontsFolder() makes, for any program folder and user data folder.
    static QString ChooseFontsFolder(const QString &programFolder, const QString &userDataFolder);
    /// The working folder of a transfer to the controller: "tmp" in the data
    /// folder, or, as for the fonts, "orvedit/tmp" in the user's data folder when
    /// that one cannot be written (or made).
    QString TransferFolder() const;
    /// \a own when it is a writable folder or can be made, otherwise \a fallback
    /// (\a own as well when there is no fallback).
    static QString ChooseWritableFolder(const QString &own, const QString &fallback);

    /// The folders searched for the flash templates before the program folder: the
    /// user's ("templates" in the user's data folder, ~/.local/share/orvedit), then
    /// the system's (SystemTemplateFolder). Templates put there outlive updates and
    /// reinstalls of the package, which own the program folder.
    QStringList TemplateFolders() const;
    /// The templates every user gets: /etc/orvedit/templates for a program folder
    /// /usr/lib/orvedit, P/etc/orvedit/templates for P/lib/orvedit, empty for any
    /// other program folder (a build tree).
    static QString SystemTemplateFolder(const QString &programFolder);

    /// Where the file dialogs start: \a lastUsed when it is a folder; else the
    /// "project" folder while the data live beside the program; else the user's
    /// documents folder (XDG), never the hidden data folder.
    QString DialogStartFolder(const QString &lastUsed) const;

    /// Creates "project" and "tmp" (and missing parents). False with \a error (the
    /// folder) and \a reason (the system's message) when one of them cannot be made.
    bool CreateFolders(QString *error = nullptr, QString *reason = nullptr) const;
    /// Why \a folder cannot be made, in the system's words, naming the part of the
    /// path that stops it.
    static QString WhyNoFolder(const QString &folder);

private:
    QString m_folder;
    QString m_dataFolder;
    QString m_baseName;
    QString m_settingsFolder; ///< empty: the data folder
    QString m_tmpFolder;      ///< empty: "tmp" in the data folder
};
