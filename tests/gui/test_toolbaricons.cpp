// SPDX-License-Identifier: GPL-3.0-or-later
// The tool-bar icons on scaled screens: every button's picture is drawn at the
// screen's device pixels, not a 1x picture stretched (run at scale 1 and 2).
#include "mainwindow/mainfrm.h"
#include "gui/programfolder.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

/// True when every 2 x 2 block of \a img has one colour: the picture is a
/// nearest-neighbour enlargement of one half its size.
bool blocksUniform(const QImage &img)
{
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb c = img.pixel(x, y);
            if (img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c)
                return false;
        }
    return true;
}

/// Neighbours across which the picture goes from fully transparent to fully opaque:
/// an outline on the pixel grid. A smooth enlargement blends every such edge over
/// the pixels between.
int hardEdges(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x + 1 < img.width(); ++x) {
            const int a = qAlpha(img.pixel(x, y));
            const int b = qAlpha(img.pixel(x + 1, y));
            n += (a == 0 && b == 255) || (a == 255 && b == 0);
        }
    return n;
}

} // namespace

class TestToolBarIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharpAtEveryScale_data();
    void sharpAtEveryScale();
};

void TestToolBarIcons::sharpAtEveryScale_data()
{
    QTest::addColumn<qreal>("dpr");
    const qreal screen = QGuiApplication::primaryScreen()->devicePixelRatio();
    QTest::newRow("screen") << screen;
    if (screen != 2.0)
        QTest::newRow("2x") << qreal(2.0);
}

void TestToolBarIcons::sharpAtEveryScale()
{
    QFETCH(qreal, dpr);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(ProgramFolder::CopyBitmapFonts(dir.path()));
    auto form = ProgramFolder::CreateMainForm(dir.path());
    QVERIFY(form);
    const QSize logical = form->ToolBar->iconSize();
    // The program's own pictures (undo and redo show the style's arrows).
    for (const QString &name : {u"aNew"_s, u"aOpen"_s, u"ASpeichern"_s, u"aCreateBinFile"_s,
                                u"aSerielleUebertragung"_s}) {
        const QAction *a = form->findChild<QAction *>(name);
        QVERIFY2(a && form->ToolBar->actions().contains(a), qPrintable(name));
        const QImage one = a->icon().pixmap(logical, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QPixmap pm = a->icon().pixmap(logical, dpr);
        QCOMPARE(pm.size(), logical * dpr);
        QCOMPARE(pm.devicePixelRatio(), dpr);
        const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        if (dpr == 2.0) {
            QVERIFY2(!blocksUniform(img), qPrintable(a->objectName()));
            QVERIFY2(img != one.scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                     qPrintable(a->objectName()));
        }
        // Outlines stay sharp at this scale, as many of them as at 1x (a smooth
        // enlargement of the 1x picture has none).
        QVERIFY2(hardEdges(img) >= hardEdges(one) && hardEdges(img) > 0,
                 qPrintable(u"%1: %2 hard edges at %3x, %4 at 1x"_s.arg(a->objectName())
                                .arg(hardEdges(img))
                                .arg(dpr)
                                .arg(hardEdges(one))));
    }
}

QTEST_MAIN(TestToolBarIcons)
#include "test_toolbaricons.moc"
