// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class IniFile;

/// The projects opened or saved last, newest first, kept in the settings file:
/// section "RECENT", keys "File1" (newest) to "File8". A path is stored as a file
/// URL ("file:///home/...", percent-encoded), so that every file name survives the
/// settings file's Windows-1252 text and its trimming of blanks and quotes.
namespace RecentProjects {

inline constexpr int kMaxCount = 8;
inline const QString kSection = QStringLiteral("RECENT");

/// The key of entry \a index (0-based): "File1" ... "File8".
QString Key(int index);

/// The list in the settings file. Entries that are empty, no local file URL, not an
/// absolute path, or repeated are left out.
QStringList Load(const IniFile &ini);
/// Writes \a list (at most kMaxCount entries; unused keys are emptied). False with
/// the settings file's error text when a write fails.
bool Save(IniFile &ini, const QStringList &list, QString *error = nullptr);

/// \a list with \a path (made absolute and clean) in front, an older entry of the
/// same file removed, cut to kMaxCount.
QStringList Added(const QStringList &list, const QString &path);
/// \a list without \a path.
QStringList Removed(const QStringList &list, const QString &path);

/// Adds \a path to the list in \a ini and writes it back.
bool Add(IniFile &ini, const QString &path, QString *error = nullptr);
/// Removes \a path from the list in \a ini and writes it back.
bool Remove(IniFile &ini, const QString &path, QString *error = nullptr);

} // namespace RecentProjects
