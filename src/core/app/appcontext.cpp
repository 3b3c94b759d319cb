// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appcontext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The program folder is also the data folder, so the settings and "project" lie beside the
// program.
AppContext::AppContext(const QString &programFolder, const QString &baseName)
    : AppContext(programFolder, programFolder, baseName)
{
}

// The folders are cleaned so comparisons such as m_dataFolder == m_folder in DialogStartFolder
// work on the same spelling.
AppContext::AppContext(const QString &programFolder, const QString &dataFolder, const QString &baseName)
    : m_folder(QDir::cleanPath(programFolder)), m_dataFolder(QDir::cleanPath(dataFolder)), m_baseName(baseName)
{
}

AppContext AppContext::FromApplication()
{
    // The editor and the command-line tool share one settings file and one data folder.
    const QString program = QCoreApplication::applicationDirPath();
    const QString userData = UserDataFolder();
    const QString data = ChooseDataFolder(program, userData);
    // When the data folder is not the user's data folder, everything stays in that data folder and
    // no XDG folders are used.
    if (userData.isEmpty() || data != QDir::cleanPath(userData))
        return AppContext(program, data, u"orvedit"_s);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no cache location, the tmp folder stays empty, and TmpFolder() falls back to "tmp" in
    // the data folder.
    const QString tmp = cache.isEmpty() ? QString() : cache + u"/orvedit"_s;
    const AppContext context = InUserFolders(program, data, config.isEmpty() ? QString() : config + u"/orvedit"_s, tmp);
    // When the old file cannot be moved, it stays in use where it is (the next
    // start tries again).
    if (!MoveOldSettings(data + u"/orvedit.ini"_s, context.SettingsPath()))
        return InUserFolders(program, data, QString(), tmp);
    return context;
}

AppContext AppContext::InUserFolders(const QString &programFolder, const QString &dataFolder,
                                     const QString &settingsFolder, const QString &tmpFolder)
{
    AppContext c(programFolder, dataFolder, u"orvedit"_s);
    c.m_settingsFolder = settingsFolder.isEmpty() ? QString() : QDir::cleanPath(settingsFolder);
    c.m_tmpFolder = tmpFolder.isEmpty() ? QString() : QDir::cleanPath(tmpFolder);
    return c;
}

bool AppContext::MoveOldSettings(const QString &oldPath, const QString &newPath, QString *error)
{
    // There is nothing to do when both paths are the same, when there is no old file, or when a
    // new file exists already; in the last case the old one is left untouched.
    if (QDir::cleanPath(oldPath) == QDir::cleanPath(newPath) || !QFileInfo(oldPath).isFile()
        || QFileInfo::exists(newPath))
        return true;
    const QString folder = QFileInfo(newPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = folder + u": "_s + WhyNoFolder(folder);
        return false;
    }
    // rename() within one file system; across file systems a copy and a removal.
    if (QFile::rename(oldPath, newPath))
        return true;
    QFile old(oldPath);
    if (!old.copy(newPath)) {
        if (error)
            *error = newPath + u": "_s + old.errorString();
        return false;
    }
    // When the removal fails, both files exist. On the next start the new one exists, so this
    // returns true without touching either.
    if (!QFile::remove(oldPath)) {
        if (error)
            *error = oldPath + u": "_s + old.errorString();
        return false;
    }
    return true;
}

QString AppContext::ChooseDataFolder(const QString &programFolder, const QString &userDataFolder)
{
    // Made absolute so that a relative program path is compared against /usr/ as well.
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QFileInfo program(folder);
    // Nothing is written below /usr at run time, also when root could.
    const bool system = folder.startsWith(u"/usr/"_s);
    // Without a user data folder, the program folder is used whatever its permissions.
    if (userDataFolder.isEmpty() || (program.isDir() && program.isWritable() && !system))
        return QDir::cleanPath(programFolder);
    return QDir::cleanPath(userDataFolder);
}

QString AppContext::UserDataFolder()
{
    // Not the application-specific location: that one differs between the editor
    // and the command-line tool.
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return userData.isEmpty() ? QString() : userData + u"/orvedit"_s;
}

QString AppContext::FilePath(const QString &name) const
{
    return m_folder + u'/' + name;
}

QString AppContext::DataFilePath(const QString &name) const
{
    return m_dataFolder + u'/' + name;
}

QString AppContext::SettingsPath() const
{
    if (!m_settingsFolder.isEmpty())
        return m_settingsFolder + u'/' + m_baseName + u".ini"_s;
    return DataFilePath(m_baseName + u".ini"_s);
}

QString AppContext::LanguageLibraryPath() const
{
    return FilePath(u"orvedit.eng"_s);
}

QString AppContext::SplashPicturePath() const
{
    return FilePath(u"splash.jpg"_s);
}

QString AppContext::ManualPath(const QString &fileName) const
{
    return FilePath(u"manual/"_s + fileName);
}

QString AppContext::ProjectFolder() const
{
    return DataFilePath(u"project"_s);
}

QString AppContext::TmpFolder() const
{
    // An empty m_tmpFolder means "tmp" inside the data folder.
    return m_tmpFolder.isEmpty() ? DataFilePath(u"tmp"_s) : m_tmpFolder;
}

QString AppContext::CacheFolder() const
{
    return TmpFolder() + u"/cache"_s;
}

QString AppContext::FontsFolder() const
{
    const QString userData = UserDataFolder();
    // The data folder is passed as the first argument, so data/fonts is tried before the user's
    // fonts folder.
    return ChooseFontsFolder(m_dataFolder, userData.isEmpty() ? QString() : userData + u"/fonts"_s);
}

QString AppContext::ChooseFontsFolder(const QString &programFolder, const QString &userDataFolder)
{
    return ChooseWritableFolder(QDir::cleanPath(programFolder) + u"/fonts"_s, userDataFolder);
}

QString AppContext::TransferFolder() const
{
    const QString userData = UserDataFolder();
    // The fallback is built from UserDataFolder(), not from the data folder.
    return ChooseWritableFolder(TmpFolder(), userData.isEmpty() ? QString() : userData + u"/tmp"_s);
}

QString AppContext::ChooseWritableFolder(const QString &own, const QString &fallback)
{
    if (fallback.isEmpty())
        return own;
    const QFileInfo ownInfo(own);
    // An existing folder must take new files; a missing one must be creatable.
    const bool usable = ownInfo.exists() ? ownInfo.isDir() && ownInfo.isWritable()
                                         : QFileInfo(QFileInfo(own).absolutePath()).isWritable();
    return usable ? own : QDir::cleanPath(fallback);
}

QString AppContext::DialogStartFolder(const QString &lastUsed) const
{
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return QDir::cleanPath(lastUsed);
    // Data beside the program means the "project" folder. Otherwise the documents folder, or home
    // when the system names none that exists.
    if (m_dataFolder == m_folder)
        return ProjectFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QStringList AppContext::TemplateFolders() const
{
    QStringList folders;
    const QString userData = UserDataFolder();
    if (!userData.isEmpty())
        folders.append(userData + u"/templates"_s);
    const QString system = SystemTemplateFolder(m_folder);
    if (!system.isEmpty())
        folders.append(system);
    return folders;
}

QString AppContext::SystemTemplateFolder(const QString &programFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    // Example: /usr/lib/orvedit gives /etc/orvedit/templates; /opt/o/lib/orvedit gives
    // /opt/o/etc/orvedit/templates; a build folder gives an empty string.
    if (!folder.endsWith(u"/lib/orvedit"_s))
        return QString();
    const QString prefix = folder.chopped(int(qstrlen("/lib/orvedit")));
    return (prefix == u"/usr"_s ? QString() : prefix) + u"/etc/orvedit/templates"_s;
}

bool AppContext::CreateFolders(QString *error, QString *reason) const
{
    // "project" is made before "tmp", and the first failure stops the loop.
    for (const QString &folder : {ProjectFolder(), TmpFolder()}) {
        if (!QDir().mkpath(folder)) {
            if (error)
                *error = folder;
            if (reason)
                *reason = WhyNoFolder(folder);
            return false;
        }
    }
    return true;
}

QString AppContext::WhyNoFolder(const QString &folder)
{
    // The deepest part of the path that exists decides: a file in the way, or a
    // folder the next part cannot be made in.
    QString missing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString existing = QFileInfo(missing).path();
    // Walks up until an existing ancestor is found or the root is reached, whose parent is itself.
    // Example: /a/b/c with only /a present ends with missing /a/b and existing /a.
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).path()) {
        missing = existing;
        existing = QFileInfo(existing).path();
    }
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The part of the path that stops it, when that is not the folder itself.
    const auto because = [&target](int err, const QString &part) {
        const QString text = QString::fromLocal8Bit(std::strerror(err));
        // The part is named only when it differs from the requested folder.
        return part == target ? text : text + u" ("_s + part + u')';
    };
    // The first missing part exists now but is not a folder, so a file is in the way.
    if (QFileInfo::exists(missing) && !QFileInfo(missing).isDir())
        return because(EEXIST, missing);
    // The deepest existing part is a file, so nothing can be made below it.
    if (!QFileInfo(existing).isDir())
        return because(ENOTDIR, existing);
    // Tries the first missing part itself to get the system's errno. When that succeeds, the new
    // folder is removed again and EAGAIN is reported, because the earlier obstacle is gone.
    if (::mkdir(QFile::encodeName(missing).constData(), 0777) == 0) {
        // Made now after all: whatever stopped the first attempt is gone.
        ::rmdir(QFile::encodeName(missing).constData());
        return QString::fromLocal8Bit(std::strerror(EAGAIN));
    }
    // errno is read right after the failed mkdir, before any other call could change it.
    return because(errno, missing);
}
