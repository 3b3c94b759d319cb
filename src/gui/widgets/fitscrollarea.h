// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QFrame>
#include <QScrollArea>

/// The body of a window in a scroll area that asks for the body's whole size: where
/// the screen has room the window opens as large as its content wants and nothing
/// scrolls; on a screen smaller than the body's least size (a small laptop screen at
/// 150 % or 200 %) the window still fits and the body scrolls. Tab moves through the
/// body's controls and scrolls each into view; the area itself takes no focus. While
/// the body is hidden (the main window without a project) there is nothing to scroll
/// and no scroll bar shows.
class FitScrollArea : public QScrollArea
{
public:
    explicit FitScrollArea(QWidget *body, QWidget *parent = nullptr) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        setWidget(body);
        body->installEventFilter(this);
        followBody();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            followBody();
        return QScrollArea::eventFilter(watched, event);
    }

    QSize sizeHint() const override
    {
        const QWidget *body = widget();
        if (!body)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return body->sizeHint().expandedTo(body->minimumSizeHint()) + QSize(frame, frame);
    }

private:
    void followBody()
    {
        const Qt::ScrollBarPolicy policy = widget()->isHidden() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        setVerticalScrollBarPolicy(policy);
        setHorizontalScrollBarPolicy(policy);
    }
};
