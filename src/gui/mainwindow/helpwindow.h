// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

/// The program's own help window: the manual in a text browser with back, forward and
/// contents, for desktops that cannot show the page themselves. Links inside the manual
/// are followed here; links to other places go to the desktop.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    /// Shows \a page (a local file, with the fragment to scroll to) and raises the window.
    void ShowPage(const QUrl &page);

    QTextBrowser *Browser = nullptr;
    QToolButton *BackButton = nullptr;
    QToolButton *ForwardButton = nullptr;
    QToolButton *ContentsButton = nullptr;
};
