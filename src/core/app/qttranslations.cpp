// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qttranslations.h"

#include <QLibraryInfo>

using namespace Qt::StringLiterals;

QString QtTranslations::DefaultFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTranslations::Load(bool german, const QString &folder)
{
    // Short-circuits: without german the translator is never loaded and m_loaded stays false.
    m_loaded = german && m_translator.load(u"qtbase_de"_s, folder);
    // True when the translation loaded or when none was wanted.
    return m_loaded || !german;
}
