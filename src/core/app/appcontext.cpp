// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appcontext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

AppContext::AppContext(const QString &programFolder, const QString &baseName)
    : m_folder(QDir::cleanPath(programFolder)), m_baseName(baseName)
{
}

AppContext AppContext::FromApplication()
{
    // The editor and the command-line tool share one settings file.
    return AppContext(QCoreApplication::applicationDirPath(), u"orvedit"_s);
}

QString AppContext::FilePath(const QString &name) const
{
    return m_folder + u'/' + name;
}

QString AppContext::SettingsPath() const
{
    return FilePath(m_baseName + u".ini"_s);
}

QString AppContext::LanguageLibraryPath() const
{
    return FilePath(u"orvedit.eng"_s);
}

QString AppContext::SplashPicturePath() const
{
    return FilePath(u"splash.jpg"_s);
}

QString AppContext::ManualPath() const
{
    return FilePath(u"orvedit.html"_s);
}

QString AppContext::ProjectFolder() const
{
    return FilePath(u"project"_s);
}

QString AppContext::TmpFolder() const
{
    return FilePath(u"tmp"_s);
}

QString AppContext::FontsFolder() const
{
    // One folder for the editor and the command-line tool, whatever the running
    // program is called: the application-specific data folder would differ.
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ChooseFontsFolder(m_folder, userData.isEmpty() ? QString() : userData + u"/orvedit/fonts"_s);
}

QString AppContext::ChooseFontsFolder(const QString &programFolder, const QString &userDataFolder)
{
    return ChooseWritableFolder(QDir::cleanPath(programFolder) + u"/fonts"_s, userDataFolder);
}

QString AppContext::TransferFolder() const
{
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ChooseWritableFolder(TmpFolder(), userData.isEmpty() ? QString() : userData + u"/orvedit/tmp"_s);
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

bool AppContext::CreateFolders(QString *error, QString *reason) const
{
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
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).path()) {
        missing = existing;
        existing = QFileInfo(existing).path();
    }
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The part of the path that stops it, when that is not the folder itself.
    const auto because = [&target](int err, const QString &part) {
        const QString text = QString::fromLocal8Bit(std::strerror(err));
        return part == target ? text : text + u" ("_s + part + u')';
    };
    if (QFileInfo::exists(missing) && !QFileInfo(missing).isDir())
        return because(EEXIST, missing);
    if (!QFileInfo(existing).isDir())
        return because(ENOTDIR, existing);
    if (::mkdir(QFile::encodeName(missing).constData(), 0777) == 0) {
        // Made now after all: whatever stopped the first attempt is gone.
        ::rmdir(QFile::encodeName(missing).constData());
        return QString::fromLocal8Bit(std::strerror(EAGAIN));
    }
    return because(errno, missing);
}
