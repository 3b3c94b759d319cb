// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/keyboardaccess.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/// The character a text marks with "&" (upper case), or a null character; "&&" is a
/// literal ampersand.
QChar markedChar(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return QChar();
}

/// \a text without its mnemonic marks ("&&" stays a literal ampersand).
QString unmarked(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            ++i;
            if (text.at(i) == u'&')
                out += u"&&";
            else
                out += text.at(i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

bool usable(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

/// How many letters \a text shows; symbols such as "B", "↑" or "..." count as no word.
int letterCount(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }));
}

/// The characters of \a plain that can mark it (upper case, each once): the starts of
/// words first, then the others in order; a text without letters or digits ("?")
/// offers its first character.
QList<QChar> candidates(const QString &plain)
{
    QList<QChar> starts;
    QList<QChar> rest;
    bool wordStart = true;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c == u'&' && i + 1 < plain.size() && plain.at(i + 1) == u'&') {
            ++i;
            wordStart = true;
            continue;
        }
        if (usable(c))
            (wordStart ? starts : rest).append(c.toUpper());
        wordStart = !c.isLetterOrNumber();
    }
    for (const QChar c : std::as_const(rest))
        if (!starts.contains(c))
            starts.append(c);
    QList<QChar> out;
    for (const QChar c : std::as_const(starts))
        if (!out.contains(c))
            out.append(c);
    if (out.isEmpty() && !plain.isEmpty() && !plain.at(0).isSpace() && plain.at(0) != u'&')
        out.append(plain.at(0).toUpper());
    return out;
}

/// \a plain with its first occurrence of \a c (either case) marked, a word's start
/// preferred.
QString markChar(const QString &plain, QChar c)
{
    qsizetype at = -1;
    bool wordStart = true;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar x = plain.at(i);
        if (x == u'&' && i + 1 < plain.size() && plain.at(i + 1) == u'&') {
            ++i;
            wordStart = true;
            continue;
        }
        if (x.toUpper() == c && (at < 0 || wordStart)) {
            if (at < 0 || wordStart)
                at = i;
            if (wordStart)
                break;
        }
        wordStart = !x.isLetterOrNumber();
    }
    if (at < 0)
        return plain;
    QString out = plain;
    out.insert(at, u'&');
    return out;
}

/// One text to mark: how to read and write it and the page chain it is shown on.
struct Item
{
    std::function<QString()> Get;
    std::function<void(const QString &)> Set;
    QList<const QWidget *> Pages; ///< the page-control pages around it, outermost first
};

/// The pages of page controls between \a w and \a window, outermost first.
QList<const QWidget *> pagesAround(const QWidget *w, const QWidget *window)
{
    QList<const QWidget *> pages;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        const QWidget *parent = p->parentWidget();
        if (parent && qobject_cast<const QStackedWidget *>(parent) && parent->parentWidget()
            && qobject_cast<const QTabWidget *>(parent->parentWidget()))
            pages.prepend(p);
    }
    return pages;
}

/// Two controls can be seen together when one's pages start with the other's.
bool seenTogether(const QList<const QWidget *> &a, const QList<const QWidget *> &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    return std::equal(a.cbegin(), a.cbegin() + n, b.cbegin());
}

bool wantsMnemonic(QWidget *w, QWidget *window)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->buddy() && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text())
            && letterCount(label->text()) >= 2;
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button || letterCount(button->text()) < 2)
        return false;
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        // Tool-bar buttons and buttons of an action show the action's text.
        if (tool->defaultAction())
            return false;
        for (QWidget *p = tool->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QToolBar *>(p))
                return false;
    }
    return true;
}

class ShowWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->isWindow()) {
                KeyboardAccess::NameFromBuddies(w);
                KeyboardAccess::NameOverflowButtons(w);
                KeyboardAccess::AssignMnemonics(w);
            }
        return false;
    }
};

/// Installed on the application: gives every message box its mnemonics as it is shown.
class MessageBoxWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                KeyboardAccess::AssignMnemonics(box);
        return false;
    }
};

} // namespace

namespace KeyboardAccess {

void AssignMnemonics(QWidget *window)
{
    std::vector<Item> items;
    QMenuBar *bar = nullptr;
    if (auto *main = qobject_cast<QMainWindow *>(window))
        bar = main->menuWidget() ? qobject_cast<QMenuBar *>(main->menuWidget()) : nullptr;
    if (!bar)
        bar = window->findChild<QMenuBar *>();
    if (bar)
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && !a->text().trimmed().isEmpty())
                items.push_back({[a] { return a->text(); }, [a](const QString &t) { a->setText(t); }, {}});
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !wantsMnemonic(w, window))
            continue;
        Item item;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            item.Get = [label] { return label->text(); };
            item.Set = [label](const QString &t) { label->setText(t); };
        } else {
            auto *button = static_cast<QAbstractButton *>(w);
            item.Get = [button] { return button->text(); };
            item.Set = [button](const QString &t) { button->setText(t); };
        }
        item.Pages = pagesAround(w, window);
        items.push_back(std::move(item));
    }
    // The fixed part first, then the pages from the outside in: a letter of the fixed
    // part is never taken on a page.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item &a, const Item &b) { return a.Pages.size() < b.Pages.size(); });

    std::vector<QChar> letters(items.size());
    const auto usedBeside = [&](size_t index) {
        QString used;
        for (size_t j = 0; j < items.size(); ++j)
            if (j != index && !letters[j].isNull() && seenTogether(items[j].Pages, items[index].Pages))
                used += letters[j];
        return used;
    };
    // Letters the texts mark already stay where they are free, in order.
    for (size_t i = 0; i < items.size(); ++i) {
        const QChar c = markedChar(items[i].Get());
        if (!c.isNull() && !usedBeside(i).contains(c))
            letters[i] = c;
    }
    // Then, group by group of controls shown together (the fixed part first, then the
    // pages from the outside in), a matching of texts to free characters: every text
    // gets a character where one assignment exists, a word's start where possible.
    std::vector<bool> done(items.size(), false);
    for (size_t first = 0; first < items.size(); ++first) {
        if (done[first])
            continue;
        std::vector<size_t> group;
        for (size_t i = first; i < items.size(); ++i)
            if (!done[i] && items[i].Pages == items[first].Pages) {
                group.push_back(i);
                done[i] = true;
            }
        std::vector<size_t> open;
        QString taken; // characters of controls already marked that are seen with the group
        for (size_t j = 0; j < items.size(); ++j)
            if (!letters[j].isNull() && seenTogether(items[j].Pages, items[first].Pages))
                taken += letters[j];
        for (const size_t i : group)
            if (letters[i].isNull())
                open.push_back(i);
        std::vector<QList<QChar>> wishes(open.size());
        for (size_t k = 0; k < open.size(); ++k)
            for (const QChar c : candidates(unmarked(items[open[k]].Get())))
                if (!taken.contains(c))
                    wishes[k].append(c);
        // Kuhn's augmenting paths: owner of each character, by index into open.
        QHash<QChar, size_t> owner;
        std::function<bool(size_t, QSet<QChar> &)> place = [&](size_t k, QSet<QChar> &seen) {
            for (const QChar c : std::as_const(wishes[k])) {
                if (seen.contains(c))
                    continue;
                seen.insert(c);
                if (!owner.contains(c) || place(owner.value(c), seen)) {
                    owner.insert(c, k);
                    return true;
                }
            }
            return false;
        };
        for (size_t k = 0; k < open.size(); ++k) {
            QSet<QChar> seen;
            place(k, seen);
        }
        for (auto it = owner.cbegin(); it != owner.cend(); ++it) {
            const size_t i = open[it.value()];
            letters[i] = it.key();
            const QString text = markChar(unmarked(items[i].Get()), it.key());
            if (text != items[i].Get())
                items[i].Set(text);
        }
    }
    for (QMenu *menu : window->findChildren<QMenu *>())
        if (!menu->property("orvMnemonics").toBool()) {
            menu->setProperty("orvMnemonics", true);
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { AssignMenuMnemonics(menu); });
        }
}

void AssignMenuMnemonics(QMenu *menu)
{
    QString used;
    const QList<QAction *> actions = menu->actions();
    std::vector<bool> keep(size_t(actions.size()), false);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QChar c = markedChar(actions[i]->text());
        if (!c.isNull() && !used.contains(c)) {
            used += c;
            keep[size_t(i)] = true;
        }
    }
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction *a = actions[i];
        if (keep[size_t(i)] || a->isSeparator() || a->text().trimmed().isEmpty())
            continue;
        const QString plain = unmarked(a->text());
        for (const QChar c : candidates(plain))
            if (!used.contains(c)) {
                used += c;
                a->setText(markChar(plain, c));
                break;
            }
    }
}

QString Plain(const QString &text)
{
    return unmarked(text).replace(u"&&"_s, u"&"_s);
}

void NameFromBuddies(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (!buddy || !buddy->accessibleName().isEmpty() || Qt::mightBeRichText(label->text()))
            continue;
        QString name = Plain(label->text()).simplified();
        while (name.endsWith(u':') || name.endsWith(u' '))
            name.chop(1);
        buddy->setAccessibleName(name);
    }
}

void NameOverflowButtons(QWidget *window)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        for (QToolButton *button : bar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"),
                                                                    Qt::FindDirectChildrenOnly)) {
            button->setAccessibleName(QCoreApplication::translate("KeyboardAccess", "Weitere Werkzeuge"));
            button->setToolTip(button->accessibleName());
        }
}

void Watch(QWidget *window)
{
    window->installEventFilter(new ShowWatcher(window));
}

void WatchMessageBoxes()
{
    QCoreApplication *app = QCoreApplication::instance();
    static const char kWatched[] = "orvMessageBoxesWatched";
    if (!app || app->property(kWatched).toBool())
        return;
    app->setProperty(kWatched, true);
    app->installEventFilter(new MessageBoxWatcher(app));
}

} // namespace KeyboardAccess
