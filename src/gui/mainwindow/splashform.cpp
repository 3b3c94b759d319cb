// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/splashform.h"

#include "mainwindow/windowplacement.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

TSplashForm::TSplashForm(const QString &picturePath, QWidget *parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The fixed size matches the area the picture is drawn into: paintEvent stretches the picture
    // to rect(), so a picture of another size is scaled rather than cropped.
    setFixedSize(401, 331);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    // Without a picture the version stays readable on a dark plain background.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x2c, 0x40));
    setPalette(pal);
    // Auto-fill has Qt paint the palette's Window colour before paintEvent runs, and that colour
    // is what stays visible when no picture was loaded.
    setAutoFillBackground(true);

    // Only an existing regular file is loaded. A failed load leaves m_picture null, so
    // HasPicture() stays false and paintEvent draws no picture.
    if (QFileInfo(picturePath).isFile())
        m_picture.load(picturePath);

    m_version = new QLabel(tr("Version 1.8.2"), this);
    m_version->setObjectName(QStringLiteral("LabelVersion"));
    // The label ends at x 264 + 129 = 393, eight pixels inside the 401-pixel width, so the
    // right-aligned text clears the bevel.
    m_version->setGeometry(264, 248, 129, 22);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(19);
    f.setBold(true);
    m_version->setFont(f);
    QPalette lp = m_version->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    m_version->setPalette(lp);

    // In the middle of the screen; on Wayland the compositor places it.
    if (const QScreen *screen = WindowPlacement::CanPlace() ? QGuiApplication::primaryScreen() : nullptr) {
        const QRect area = screen->geometry();
        // Subtracting half the size from the screen centre centres the frame: on a 1920 x 1080
        // screen at 0,0 the centre is (959,539), and minus (200,165) puts the top-left at
        // (759,374).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TSplashForm::paintEvent(QPaintEvent *event)
{
    if (!m_picture.isNull()) {
        QPainter p(this);
        p.drawPixmap(rect(), m_picture);
    }
    // The base class paints after the pixmap, so the raised bevel is drawn over the picture rather
    // than hidden by it.
    QFrame::paintEvent(event); // the bevel over the picture
}
