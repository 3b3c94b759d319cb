// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window in tests: a temporary program folder with what the window needs to
// start, and a window created on it.

#include "app/appcontext.h"
#include "mainwindow/mainfrm.h"
#include "project/fontservices.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <QTabWidget>

#include <memory>

namespace ProgramFolder {

/// Copies the two bitmap fonts from the build into \a folder.
inline bool CopyBitmapFonts(const QString &folder)
{
    for (const QString &name : {QStringLiteral("terminal1.fnt"), QStringLiteral("terminal2.fnt")}) {
        if (!QFile::copy(QStringLiteral(ORV_BIN_DIR) + u'/' + name, folder + u'/' + name))
            return false;
    }
    return true;
}

/// Copies the project templates and the flash templates from the build into \a folder.
inline bool CopyTemplates(const QString &folder)
{
    for (const QString &name : {QStringLiteral("newproject.dat"), QStringLiteral("newvproject.dat"),
                                QStringLiteral("flash1.dat"), QStringLiteral("flash2.dat"), QStringLiteral("flash2V.dat")}) {
        if (!QFile::copy(QStringLiteral(ORV_BIN_DIR) + u'/' + name, folder + u'/' + name))
            return false;
    }
    return true;
}

/// The first scalable family the font lists show, under its plain name (empty when
/// there is none).
inline QString FirstScalableFamily()
{
    const QList<FontServices::Family> families = FontServices::System().InstalledFamilies();
    for (const FontServices::Family &f : families)
        if (QFontDatabase::isScalable(f.Name))
            return f.Name;
    return QString();
}

/// A main window created on \a folder; null (with a warning naming the reason) when
/// its creation fails.
inline std::unique_ptr<TMainForm> CreateMainForm(const QString &folder)
{
    auto form = std::make_unique<TMainForm>(AppContext(folder));
    QString error;
    if (!form->Create(&error)) {
        qWarning("Create failed: %s", qPrintable(error));
        return nullptr;
    }
    return form;
}

/// The page controls of \a window whose nearest enclosing page control is \a outer
/// (null: the outermost ones) and that sit on \a outer's current page; a walk through
/// every page starts with null and recurses with each control it shows.
inline QList<QTabWidget *> PageControlsBelow(QWidget *window, QTabWidget *outer)
{
    QList<QTabWidget *> found;
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        QWidget *p = tabs->parentWidget();
        while (p && p != window && !qobject_cast<QTabWidget *>(p))
            p = p->parentWidget();
        if ((p == window ? nullptr : qobject_cast<QTabWidget *>(p)) == outer
            && (!outer || outer->currentWidget()->isAncestorOf(tabs)))
            found.append(tabs);
    }
    return found;
}

} // namespace ProgramFolder
