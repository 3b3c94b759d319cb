// SPDX-License-Identifier: GPL-3.0-or-later
// The LED matrices as the window system gets them: a pixel read back from each
// window's own buffer is opaque. ctest runs this on the offscreen platform and,
// where weston is installed, on a headless weston (tests/wayland/run_on_weston.sh),
// where the buffers carry alpha and a see-through matrix would show the desktop.
#include "gui/programfolder.h"

#include "mainwindow/newproject.h"
#include "bitmapeditor/bitmapdialog.h"
#include "generator/binaerform.h"
#include "pages/bitmapactions.h"
#include "widgets/tledmatrix.h"

#include <QApplication>
#include <QBackingStore>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollArea>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestWindowPixels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void matricesOpaqueInEveryWindow();

private:
    QTemporaryDir m_dir;
};

namespace {

/// Alpha of the pixel in the middle of \a matrix, read from its window's buffer
/// after a fresh paint; -1 when the buffer cannot be read.
int shownAlpha(TLEDMATRIX *matrix)
{
    QWidget *window = matrix->window();
    // A window smaller than its content (a small screen) scrolls the matrix into view.
    for (QWidget *p = matrix->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(p))
            scroll->ensureWidgetVisible(matrix, 0, 0);
    QCoreApplication::processEvents();
    matrix->repaint();
    QCoreApplication::processEvents();
    QBackingStore *store = window->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return -1;
    const QImage *buffer = static_cast<const QImage *>(device);
    const qreal dpr = buffer->devicePixelRatio();
    const QPoint at = matrix->mapTo(window, matrix->rect().center());
    const QPoint px(int(at.x() * dpr), int(at.y() * dpr));
    if (!buffer->rect().contains(px))
        return -1;
    return qAlpha(buffer->pixel(px));
}

bool waitForModal(QWidget **found)
{
    return QTest::qWaitFor([found] {
        *found = QApplication::activeModalWidget();
        return *found && (*found)->isVisible() && QTest::qWaitForWindowExposed(*found);
    });
}

} // namespace

void TestWindowPixels::initTestCase()
{
    qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
    QVERIFY(m_dir.isValid());
    QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir.path()));
    QVERIFY(ProgramFolder::CopyTemplates(m_dir.path()));
}

void TestWindowPixels::matricesOpaqueInEveryWindow()
{
    auto form = ProgramFolder::CreateMainForm(m_dir.path());
    QVERIFY(form);
    form->ShowMessage = [](const QString &text) { qInfo("message: %s", qPrintable(text)); };
    form->ChooseProjectFile = [this](bool, const QString &) { return m_dir.filePath(u"pixels.orv"_s); };
    form->ChooseBinFile = [this](const QString &) { return m_dir.filePath(u"pixels.lfs"_s); };
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    // "Neues ORV-Projekt", as the user gets it.
    bool newProjectSeen = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = nullptr;
        QVERIFY(waitForModal(&modal));
        auto *dialog = qobject_cast<TNewProject *>(modal);
        QVERIFY(dialog);
        newProjectSeen = true;
        dialog->SetHardwareIndex(1);
        dialog->EtagenUpDown->setValue(5);
        dialog->BitBtn1->click();
    });
    form->aNew->trigger();
    QVERIFY(newProjectSeen);
    QVERIFY(form->IsProjectOpen());
    QTRY_VERIFY(form->LED2->isVisible());
    QCOMPARE(shownAlpha(form->LED2), 255);

    // The bitmap editor.
    int editorAlpha = -2;
    form->bitmapActions->Dialog()->AskDiscard = [] { return true; };
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = nullptr;
        QVERIFY(waitForModal(&modal));
        auto *dialog = qobject_cast<TBitmap_Dialog *>(modal);
        QVERIFY(dialog);
        editorAlpha = shownAlpha(dialog->LED);
        static_cast<QDialog *>(dialog)->reject();
    });
    form->bitmapActions->aPfeileLaden->trigger();
    QCOMPARE(editorAlpha, 255);
    QCOMPARE(shownAlpha(form->LED2), 255);

    // The generator (of the saved project), over the main window that stays shown.
    form->aSpeichernUnter->trigger();
    QVERIFY(QFile::exists(m_dir.filePath(u"pixels.orv"_s)));
    int generatorAlpha = -2;
    bool mainShown = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = nullptr;
        QVERIFY(waitForModal(&modal));
        auto *generator = qobject_cast<TBinaerForm *>(modal);
        QVERIFY(generator);
        mainShown = form->isVisible();
        QVERIFY(QTest::qWaitFor([generator] { return !generator->IsRunning() && generator->btnOK->isEnabled(); },
                                60000));
        generatorAlpha = shownAlpha(generator->LED2->isVisible() ? generator->LED2 : generator->LED1);
        generator->btnOK->click();
    });
    form->aCreateBinFile->trigger();
    QVERIFY(mainShown);
    QCOMPARE(generatorAlpha, 255);
    // The previews after the generator (they were see-through on Wayland).
    QCOMPARE(shownAlpha(form->LED2), 255);
}

QTEST_MAIN(TestWindowPixels)
#include "test_windowpixels.moc"
