// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/helpwindow.h"

#include "widgets/keyboardaccess.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The caption doubles as the tool tip, the icon sits beside the text, and the button looks flat
// until the pointer is over it.
QToolButton *makeButton(const QString &name, const QString &text, const QIcon &icon)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The Qt::Window flag makes the help a window of its own, even though it has a parent.
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    KeyboardAccess::Watch(this);
    setObjectName(u"HelpWindow"_s);
    setWindowTitle(tr("Kelvra ORV-Editor - Hilfe"));
    Browser = new QTextBrowser;
    Browser->setAccessibleName(tr("Hilfe"));
    Browser->setObjectName(u"Browser"_s);
    // Pages of the manual open here, anything else on the desktop.
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(true);

    BackButton = makeButton(u"BackButton"_s, tr("Zurück"), style()->standardIcon(QStyle::SP_ArrowBack));
    BackButton->setShortcut(QKeySequence::Back);
    ForwardButton = makeButton(u"ForwardButton"_s, tr("Vorwärts"), style()->standardIcon(QStyle::SP_ArrowForward));
    ForwardButton->setShortcut(QKeySequence::Forward);
    ContentsButton = makeButton(u"ContentsButton"_s, tr("Inhalt"), style()->standardIcon(QStyle::SP_DirHomeIcon));
    // Both buttons start disabled; the browser's backwardAvailable and forwardAvailable signals
    // turn them on and off as the history changes.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(ContentsButton, &QToolButton::clicked, this, [this] {
        // Only the fragment of the current page is replaced by "Inhalt", so the contents of the
        // manual page already shown are reached.
        QUrl contents = Browser->source();
        contents.setFragment(u"Inhalt"_s);
        Browser->setSource(contents);
    });
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addWidget(ContentsButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Browser, 1);
    resize(880, 700);
}

void HelpWindow::ShowPage(const QUrl &page)
{
    // Another manual page (the language's) starts a history of its own.
    const bool otherPage = Browser->source().adjusted(QUrl::RemoveFragment) != page.adjusted(QUrl::RemoveFragment);
    Browser->setSource(page);
    if (otherPage)
        Browser->clearHistory();
    // Showing, raising and activating bring the window to the front even when it is already open
    // behind others.
    show();
    raise();
    activateWindow();
}
