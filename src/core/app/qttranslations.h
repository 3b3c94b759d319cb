// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTranslator>

/// Qt's own texts (standard buttons, file and colour dialogs, their questions) in
/// the program's language: Qt's German translation "qtbase_de" while the program
/// shows its German texts, none while it shows the English library's.
class QtTranslations
{
public:
    QtTranslations() = default;
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    /// Qt's folder of translations.
    static QString DefaultFolder();

    /// Loads "qtbase_de" from \a folder when \a german; nothing otherwise. False
    /// when the German translation cannot be loaded: Qt's texts then stay English.
    bool Load(bool german, const QString &folder = DefaultFolder());
    bool IsLoaded() const { return m_loaded; }
    /// The translator to install; it lives as long as this object.
    QTranslator *Translator() { return &m_translator; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};
