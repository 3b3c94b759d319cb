// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

#include <functional>

/// Space and Enter on \a view run \a activate for its current index (a valid one only),
/// as a click on that entry would; the keys go no further (a list would otherwise jump
/// to an entry starting with a space, a table would open its editor).
inline void activateOnSpaceAndEnter(QAbstractItemView *view, std::function<void(const QModelIndex &)> activate)
{
    class Filter : public QObject
    {
    public:
        Filter(QAbstractItemView *view, std::function<void(const QModelIndex &)> activate)
            : QObject(view), m_view(view), m_activate(std::move(activate))
        {
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched != m_view || event->type() != QEvent::KeyPress)
                return false;
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return false;
            const QModelIndex index = m_view->currentIndex();
            if (!key->isAutoRepeat() && index.isValid())
                m_activate(index);
            return true;
        }

    private:
        QAbstractItemView *m_view;
        std::function<void(const QModelIndex &)> m_activate;
    };
    view->installEventFilter(new Filter(view, std::move(activate)));
}
