// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/recentprojects.h"

#include "settings/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace RecentProjects {

namespace {

QString cleanPath(const QString &path)
{
    // Made absolute against the current directory and freed of "." and ".." parts, so the same
    // file given two ways compares equal in Added and Removed.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString encode(const QString &path)
{
    // The fully encoded URL is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QString decode(const QString &text)
{
    const QUrl url = QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return QString();
    const QString path = url.toLocalFile();
    // Relative paths and paths holding a NUL character are dropped, and the rest are cleaned the
    // same way as cleanPath.
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return QString();
    return QDir::cleanPath(path);
}

} // namespace

QString Key(int index)
{
    return u"File"_s + QString::number(index + 1);
}

QStringList Load(const IniFile &ini)
{
    QStringList list;
    for (int i = 0; i < kMaxCount; ++i) {
        const QString text = ini.ReadString(kSection, Key(i), QString());
        // Only printable ASCII can be an encoded URL.
        bool ascii = !text.isEmpty();
        for (const QChar c : text)
            ascii = ascii && c.unicode() > 0x20 && c.unicode() < 0x7F;
        const QString path = ascii ? decode(text) : QString();
        // Dropped entries leave no gap, so "File3" can become the second entry of the list.
        if (!path.isEmpty() && !list.contains(path))
            list.append(path);
    }
    return list;
}

bool Save(IniFile &ini, const QStringList &list, QString *error)
{
    for (int i = 0; i < kMaxCount; ++i) {
        // Indexes past the end of the list get an empty value, which clears entries left over from
        // a longer list.
        const QString value = i < list.size() ? encode(list.at(i)) : QString();
        // A key that is absent and would stay empty is not written at all.
        if (value.isEmpty() && !ini.ValueExists(kSection, Key(i)))
            continue;
        // Writing stops at the first failure. Keys written before it stay changed.
        if (!ini.WriteString(kSection, Key(i), value)) {
            if (error)
                *error = ini.ErrorString();
            return false;
        }
    }
    return true;
}

QStringList Added(const QStringList &list, const QString &path)
{
    const QString file = cleanPath(path);
    QStringList result{file};
    for (const QString &entry : list) {
        if (result.size() >= kMaxCount)
            break;
        if (entry != file)
            result.append(entry);
    }
    return result;
}

QStringList Removed(const QStringList &list, const QString &path)
{
    QStringList result = list;
    result.removeAll(cleanPath(path));
    return result;
}

bool Add(IniFile &ini, const QString &path, QString *error)
{
    // Each call reads the file anew, so entries written by someone else since the last read are
    // kept.
    return Save(ini, Added(Load(ini), path), error);
}

bool Remove(IniFile &ini, const QString &path, QString *error)
{
    return Save(ini, Removed(Load(ini), path), error);
}

} // namespace RecentProjects
