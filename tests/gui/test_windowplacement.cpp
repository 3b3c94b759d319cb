// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/windowplacement.h"
#include "bitmapeditor/bitmapdialog.h"
#include "settings/inifile.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks WindowPlacement in two ways. FitInto is tested as a plain function against a 1280 x 720
// screen with a 30-pixel panel on top. The Placer is installed as an application-wide event filter
// around a TBitmap_Dialog. With it, an editor too large for the screen must open inside the
// available area, a geometry stored under WINDOWS/BITMAP_DIALOG must come back, and a stored value
// the Placer cannot use must be ignored. The ini file sits in m_dir for the whole run, so the
// slots share it in the order they are declared.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitInto_data();
    void fitInto();
    void largeWindowFitsScreen();
    void rememberedGeometry();
    void brokenSettingIgnored();

private:
    QTemporaryDir m_dir;
    // One file for all tests: what rememberedGeometry stores is still there when
    // brokenSettingIgnored overwrites the same key.
    QString settings() const { return m_dir.filePath(u"orvedit.ini"_s); }
};

void TestWindowPlacement::fitInto_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    const QRect area(0, 30, 1280, 690); // a 1280 x 720 screen with a panel on top
    QTest::newRow("inside") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
    // Taller than the area: the top goes to 30 and the height to 690, while x and width stay.
    QTest::newRow("title above the screen") << QRect(200, -20, 835, 817) << QRect(200, 30, 835, 690);
    QTest::newRow("below the screen") << QRect(190, 100, 900, 820) << QRect(190, 30, 900, 690);
    // Moved left, not shrunk: 1280 - 300 = 980 puts the right edge on the area's right edge.
    QTest::newRow("right of the screen") << QRect(1200, 100, 300, 200) << QRect(980, 100, 300, 200);
    // Too wide: x goes to 0 and width to 1280; y 40 is already inside.
    QTest::newRow("wider than the screen") << QRect(-50, 40, 2000, 200) << QRect(0, 40, 1280, 200);
}

void TestWindowPlacement::fitInto()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement::FitInto(frame, QRect(0, 30, 1280, 690)), expected);
}

void TestWindowPlacement::largeWindowFitsScreen()
{
    WindowPlacement::Placer placer(settings());
    qApp->installEventFilter(&placer);
    TBitmap_Dialog dlg;
    const QRect area = dlg.screen()->availableGeometry();
    // Precondition: the containment check below only means something when the editor cannot fit as
    // it is.
    QVERIFY2(dlg.height() > area.height() || dlg.width() > area.width(), "the editor should be larger than the test screen");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY2(area.contains(dlg.frameGeometry()), qPrintable(u"%1,%2 %3x%4"_s.arg(dlg.x()).arg(dlg.y()).arg(dlg.width()).arg(dlg.height())));
    qApp->removeEventFilter(&placer);
}

void TestWindowPlacement::rememberedGeometry()
{
    WindowPlacement::Placer placer(settings());
    qApp->installEventFilter(&placer);
    QRect chosen;
    {
        TBitmap_Dialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Somewhere else, a little smaller (as far as the editor's smallest size allows).
        dlg.setGeometry(QRect(QPoint(7, 20), dlg.minimumSizeHint().expandedTo(dlg.minimumSize())));
        chosen = dlg.geometry();
        QVERIFY(chosen.topLeft() == QPoint(7, 20));
        dlg.hide();
    }
    // The first dialog's geometry has been written by the time it is hidden and destroyed.
    QVERIFY(!IniFile(settings()).ReadString(u"WINDOWS"_s, u"BITMAP_DIALOG"_s, QString()).isEmpty());
    TBitmap_Dialog again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), chosen);
    qApp->removeEventFilter(&placer);
}

void TestWindowPlacement::brokenSettingIgnored()
{
    // A value the Placer cannot turn into a geometry; the dialog must still land inside the
    // available area.
    QVERIFY(IniFile(settings()).WriteString(u"WINDOWS"_s, u"BITMAP_DIALOG"_s, u"AdnQywAD####"_s));
    WindowPlacement::Placer placer(settings());
    qApp->installEventFilter(&placer);
    TBitmap_Dialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.screen()->availableGeometry().contains(dlg.frameGeometry()));
    qApp->removeEventFilter(&placer);
}

QTEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
