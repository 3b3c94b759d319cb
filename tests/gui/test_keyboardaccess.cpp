// SPDX-License-Identifier: GPL-3.0-or-later
// The editor by keyboard and through a screen reader, in German and in English: every
// window, each page control's pages shown in turn, is walked through Qt's
// accessibility interface (every focusable control and every button has a name),
// its mnemonics (present and unique among what is shown together) and its tables
// (Tab leaves them); so is every kind of message and question box the windows show.
// Then the keys themselves: Tab out of the grids, the LED cursor
// of the bitmap editor, the glyph grid, the preview's context menu, the "Bitmaps"
// menu and the simulation's car panel.
#include "mainwindow/about.h"
#include "mainwindow/helpwindow.h"
#include "app/languagelibrary.h"
#include "app/qttranslations.h"
#include "mainwindow/mainfrm.h"
#include "mainwindow/newproject.h"
#include "bitmapeditor/bitmapdialog.h"
#include "bitmapeditor/copycut.h"
#include "bitmapeditor/bitmapsourcepages.h"
#include "editor/editorstate.h"
#include "gui/programfolder.h"
#include "ledmatrix/ledmatrix.h"
#include "generator/binaerform.h"
#include "pages/bitmapactions.h"
#include "pages/extendedpage.h"
#include "pages/floorgrid.h"
#include "pages/floortextpage.h"
#include "pages/simulationpage.h"
#include "transferwindow/zskuebertragung.h"
#include "widgets/tledmatrix.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString where(const QWidget *w)
{
    QStringList path;
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            path.prepend(p->objectName());
    return path.join(u'/') + u" ("_s + QString::fromLatin1(w->metaObject()->className()) + u')';
}

int letters(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }));
}

/// The letter \a text marks with "&" (upper case), or a null character.
QChar mnemonic(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toUpper();
        ++i;
    }
    return QChar();
}

/// A screen reader's name for \a w: a word, on one line, not a lone symbol.
QString nameProblem(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return u"no accessibility interface"_s;
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (letters(name) < 2)
        return u"name \""_s + name + u'"';
    if (name.contains(u'\n'))
        return u"name on two lines \""_s + name + u'"';
    // A combo box's name on this platform is its value; a screen reader names the
    // field by the label that points to it (its buddy), or by a name of its own.
    if (qobject_cast<QComboBox *>(w) && w->accessibleName().isEmpty()
        && iface->relations(QAccessible::Label).isEmpty())
        return u"no label names it, read as its value \""_s + name + u'"';
    return QString();
}

/// Whether \a w is a control that needs a mnemonic: a button, check box or radio
/// button with a word as caption (tool-bar buttons excepted: their actions are in the
/// menus), or a label with a buddy.
bool needsMnemonic(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->buddy() && !Qt::mightBeRichText(label->text()) && letters(label->text()) >= 2;
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button || letters(button->text()) < 2)
        return false;
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        if (tool->defaultAction())
            return false;
        for (QWidget *p = tool->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QToolBar *>(p))
                return false;
    }
    return true;
}

} // namespace

class TestKeyboardAccess : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    LanguageLibrary m_library;
    QtTranslations m_qtGerman; // Qt's own buttons ("&Ja", "&Nein") as the German program shows them
    QStringList m_offences;
    int m_viewsChecked = 0;

    /// Everything wrong with \a window as it is shown now.
    void checkView(QWidget *window, const QString &view)
    {
        ++m_viewsChecked;
        QCoreApplication::processEvents();
        QHash<QChar, QString> taken;
        const auto takeMnemonic = [&](const QString &text, const QString &what) {
            const QChar c = mnemonic(text);
            if (c.isNull()) {
                m_offences << view + u": no mnemonic: "_s + what + u" \""_s + text + u'"';
                return;
            }
            if (taken.contains(c))
                m_offences << view + u": mnemonic "_s + c + u" twice: "_s + taken.value(c) + u" and "_s + what;
            else
                taken.insert(c, what + u" \""_s + text + u'"');
        };
        if (auto *bar = window->findChild<QMenuBar *>(); bar && bar->isVisibleTo(window)) {
            for (QAction *menu : bar->actions()) {
                if (menu->isSeparator() || !menu->isVisible())
                    continue;
                takeMnemonic(menu->text(), u"menu"_s);
                if (QMenu *m = menu->menu()) {
                    Q_EMIT m->aboutToShow();
                    QSet<QChar> items;
                    for (QAction *a : m->actions()) {
                        const QChar c = mnemonic(a->text());
                        if (a->isSeparator() || c.isNull())
                            continue;
                        if (items.contains(c))
                            m_offences << view + u": mnemonic "_s + c + u" twice in menu "_s + menu->text();
                        items.insert(c);
                    }
                }
            }
        }
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (QWidget *w : std::as_const(widgets)) {
            if (w->window() != window || !w->isVisibleTo(window))
                continue;
            // A control that hands its focus on is named by the one it hands it to;
            // an inner part (a spin box's edit) by the control it belongs to.
            // A page control hands the focus to its tab bar, which names every page;
            // a button box to its buttons.
            const bool focusable = (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->focusProxy()
                && !qobject_cast<QTabWidget *>(w) && !qobject_cast<QDialogButtonBox *>(w);
            if (focusable || qobject_cast<QAbstractButton *>(w)) {
                QWidget *named = qobject_cast<QAbstractSpinBox *>(w->parentWidget()) ? w->parentWidget() : w;
                const QString problem = nameProblem(named);
                if (!problem.isEmpty())
                    m_offences << view + u": "_s + where(named) + u": "_s + problem;
            }
            if (auto *table = qobject_cast<QAbstractItemView *>(w); table && table->tabKeyNavigation())
                m_offences << view + u": Tab stays in "_s + where(w);
            if (needsMnemonic(w)) {
                const QString text = qobject_cast<QLabel *>(w) ? static_cast<QLabel *>(w)->text()
                                                               : static_cast<QAbstractButton *>(w)->text();
                takeMnemonic(text, where(w));
            }
        }
    }

    /// Checks \a window with each page of each of its page controls shown in turn.
    void checkEveryPage(QWidget *window, const QString &name)
    {
        checkView(window, name);
        checkPagesBelow(window, nullptr, name);
    }

    void checkPagesBelow(QWidget *window, QTabWidget *outer, const QString &name)
    {
        const QList<QTabWidget *> below = ProgramFolder::PageControlsBelow(window, outer);
        for (QTabWidget *tabs : below) {
            if (tabs->window() != window)
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                const QString page = name + u'/' + QString(tabs->tabText(i)).remove(u'&');
                checkView(window, page);
                checkPagesBelow(window, tabs, page);
            }
        }
    }

    void verifyClean(const char *what)
    {
        QStringList offences = m_offences;
        m_offences.clear();
        offences.removeDuplicates();
        for (const QString &o : std::as_const(offences))
            qWarning("%s", qPrintable(o));
        QVERIFY2(offences.isEmpty(), qPrintable(QString::fromLatin1(what) + u": "_s
                                                 + QString::number(offences.size())
                                                 + u" faults (listed above)"_s));
    }

    /// A main window with a new 5-floor LCD project open.
    std::unique_ptr<TMainForm> newForm()
    {
        auto form = ProgramFolder::CreateMainForm(m_dir.path());
        if (!form)
            return nullptr;
        TMainForm *f = form.get();
        f->ShowMessage = [](const QString &, QMessageBox::Icon) {};
        f->RunNewProjectDialog = [f] {
            f->NewProject->SetHardwareIndex(1);
            f->NewProject->EtagenUpDown->setValue(5);
            return true;
        };
        f->ChooseProjectFile = [this](bool, const QString &) { return m_dir.filePath(u"keys.orv"_s); };
        f->resize(1100, 900);
        f->show();
        f->aNew->trigger();
        return form;
    }

    /// Runs \a trigger, checks the message box it shows like a window (its buttons
    /// named, with mnemonics unique in the box) and closes the box by its escape button.
    void checkMessageBox(const QString &name, const std::function<void()> &trigger)
    {
        bool found = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box || !box->isVisible())
                    continue;
                poll.stop();
                found = true;
                checkView(box, name);
                if (QAbstractButton *escape = box->escapeButton())
                    escape->click();
                else
                    box->reject();
                return;
            }
        });
        poll.start();
        trigger();
        QTRY_VERIFY2(found, qPrintable(name + u": no message box was shown"_s));
    }

    /// Runs \a inside while the bitmap editor is open for the arrow, then cancels it.
    void withArrowEditor(TMainForm *form, const std::function<void(TBitmap_Dialog *)> &inside)
    {
        BitmapActions *actions = form->bitmapActions;
        actions->AskTurnArrow = [] { return false; };
        TBitmap_Dialog *dialog = actions->Dialog();
        dialog->AskDiscard = [] { return true; };
        bool ran = false;
        QTimer::singleShot(0, dialog, [&] {
            if (QTest::qWaitForWindowExposed(dialog))
                inside(dialog);
            ran = true;
            dialog->BtnCancel->click();
        });
        actions->aPfeileLadenExecute();
        QVERIFY(ran);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_library.Load(QStringLiteral(ORV_BIN_DIR "/orvedit.eng")), "the build has no orvedit.eng");
        if (!m_qtGerman.Load(true))
            qWarning("Qt's German translation is missing: Qt's buttons are checked in English only");
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir.path()));
        QVERIFY(ProgramFolder::CopyTemplates(m_dir.path()));
    }

    void initTestCase_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("German") << false;
        QTest::newRow("English") << true;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, english);
        QCoreApplication::removeTranslator(m_library.Translator());
        QCoreApplication::removeTranslator(m_qtGerman.Translator());
        if (english)
            QCoreApplication::installTranslator(m_library.Translator());
        else if (m_qtGerman.IsLoaded())
            QCoreApplication::installTranslator(m_qtGerman.Translator());
    }

    // ---- Every window -------------------------------------------------------------------------

    void mainWindow()
    {
        auto form = newForm();
        QVERIFY(form && form->IsProjectOpen());
        checkEveryPage(form.get(), u"main"_s);
        verifyClean("The main window");
    }

    void otherWindows()
    {
        TNewProject newProject(true);
        newProject.show();
        checkEveryPage(&newProject, u"new project"_s);
        TfrmAbout about;
        about.show();
        checkEveryPage(&about, u"about"_s);
        TfrmCopyCut copyCut;
        copyCut.show();
        checkEveryPage(&copyCut, u"copy/cut"_s);
        HelpWindow help;
        help.show();
        checkEveryPage(&help, u"help"_s);
        TZskUebertragung transfer{AppContext(m_dir.path())};
        transfer.show();
        checkEveryPage(&transfer, u"transfer"_s);
        TBinaerForm generator;
        generator.show();
        checkEveryPage(&generator, u"generator"_s);
        verifyClean("The dialogs");
    }

    void bitmapEditor()
    {
        auto form = newForm();
        QVERIFY(form);
        withArrowEditor(form.get(), [&](TBitmap_Dialog *dialog) { checkEveryPage(dialog, u"bitmap editor"_s); });
        verifyClean("The bitmap editor");
    }

    // The message and question boxes the windows show.
    void messageBoxes()
    {
        auto plain = ProgramFolder::CreateMainForm(m_dir.path());
        QVERIFY(plain);
        TMainForm *main = plain.get();
        checkMessageBox(u"message"_s, [main] { main->ShowMessage(u"Test"_s, QMessageBox::Critical); });
        checkMessageBox(u"save question"_s, [main] { main->AskSaveChanges(); });

        auto form = newForm();
        QVERIFY(form);
        BitmapActions *actions = form->bitmapActions;
        TBitmap_Dialog *dialog = actions->Dialog();
        // After the arrow was edited: make the opposite arrow too?
        actions->AskTurnArrow = nullptr;
        QTimer::singleShot(0, dialog, [dialog] {
            if (QTest::qWaitForWindowExposed(dialog))
                dialog->BtnOK->click();
        });
        checkMessageBox(u"turn the arrow"_s, [actions] { actions->aPfeileLadenExecute(); });
        // The editor's own: discard the changes? and a warning.
        actions->AskTurnArrow = [] { return false; };
        withArrowEditor(form.get(), [&](TBitmap_Dialog *editor) {
            editor->LED->setFocus();
            QTest::keyClick(editor->LED, Qt::Key_Space);
            editor->AskDiscard = nullptr;
            checkMessageBox(u"discard the changes"_s, [editor] { QTest::keyClick(editor, Qt::Key_Escape); });
            QVERIFY(editor->isVisible());
            editor->AskDiscard = [] { return true; };
            editor->ShowWarning = nullptr;
            checkMessageBox(u"bitmap warning"_s, [editor] { editor->PageControl1->ShowWarning(u"Test"_s); });
        });

        TZskUebertragung transfer{AppContext(m_dir.path())};
        transfer.show();
        checkMessageBox(u"transfer message"_s, [&transfer] {
            transfer.ShowMessage(u"Test"_s, u"Detail"_s, QMessageBox::Critical, QString());
        });
        checkMessageBox(u"transfer: abandon?"_s, [&transfer] { transfer.ConfirmAbandon(); });
        checkMessageBox(u"transfer: stand-in templates"_s, [&transfer] { transfer.ConfirmStandIn({u"flash1.dat"_s}); });

        TBinaerForm generator;
        checkMessageBox(u"generator"_s, [&generator, this] {
            generator.StartRun(m_dir.filePath(u"missing.orv"_s), m_dir.filePath(u"missing.lfs"_s), 0, 0);
        });
        verifyClean("The message boxes");
    }

    // A file dialog titled after a menu entry shows no mnemonic mark in its title.
    void fileDialogTitles_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save as") << true;
    }

    void fileDialogTitles()
    {
        QFETCH(bool, save);
        auto form = ProgramFolder::CreateMainForm(m_dir.path());
        QVERIFY(form);
        form->show();
        Q_EMIT form->MenuDatei->aboutToShow();
        QAction *action = save ? form->aSpeichernUnter : form->aOpen;
        QVERIFY(!mnemonic(action->text()).isNull());
        QString title;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                poll.stop();
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        poll.start();
        form->ChooseProjectFile(save, QString());
        QVERIFY(!title.isEmpty());
        QVERIFY2(!title.contains(u'&'), qPrintable(title));
        QCOMPARE(title, QString(action->text()).remove(u'&'));
    }

    // A run of the checks must have looked at something.
    void cleanupTestCase() { QVERIFY(m_viewsChecked > 20); }

    // ---- Keys ---------------------------------------------------------------------------------

    // Tab leaves each grid and keeps its current cell; arrows move inside.
    void tabLeavesTheGrids_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::newRow("floor texts") << u"sgET"_s;
        QTest::newRow("special states") << u"sgSonder"_s;
    }

    void tabLeavesTheGrids()
    {
        QFETCH(QString, grid);
        auto form = newForm();
        QVERIFY(form);
        auto *table = form->findChild<QTableWidget *>(grid);
        QVERIFY(table);
        if (grid == u"sgSonder"_s) {
            form->MainPageControl->setCurrentIndex(1);
            form->PageControlErweitert->setCurrentIndex(0);
        }
        QApplication::setActiveWindow(form.get());
        table->setFocus();
        table->setCurrentCell(1, 1);
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(table->currentRow(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != table);
        QCOMPARE(table->currentRow(), 2);
        QCOMPARE(table->currentColumn(), 1);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != table);
        QCOMPARE(table->currentRow(), 2);
    }

    // In the bitmap editor: the matrix takes the focus; arrows move the LED cursor,
    // Space toggles the LED with the pen, Shift+arrows draw a selection; the glyph grid
    // draws its glyph on Enter and Space, and Tab leaves it.
    void bitmapEditorKeys()
    {
        auto form = newForm();
        QVERIFY(form);
        withArrowEditor(form.get(), [&](TBitmap_Dialog *dialog) {
            TLEDMATRIX *led = dialog->LED;
            QVERIFY(led->focusPolicy() & Qt::TabFocus);
            led->setFocus();
            QVERIFY(led->hasFocus());
            LedMatrix &m = led->core();
            QTest::keyClick(led, Qt::Key_Right);
            QTest::keyClick(led, Qt::Key_Right);
            QTest::keyClick(led, Qt::Key_Down);
            QCOMPARE(led->KeyCell(), QPoint(2, 1));
            const quint32 before = m.contentPixel(2, 1) & 0xFFFFFFu;
            QTest::keyClick(led, Qt::Key_Space);
            QCOMPARE(dialog->Editor().CurrentTool(), BitmapEditor::Tool::Pen);
            QVERIFY((m.contentPixel(2, 1) & 0xFFFFFFu) != before);
            QTest::keyClick(led, Qt::Key_Space);
            QCOMPARE(m.contentPixel(2, 1) & 0xFFFFFFu, before);
            // The cursor never leaves the matrix.
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(led, Qt::Key_Up);
            QCOMPARE(led->KeyCell().y(), 0);
            QVERIFY(!led->accessibleDescription().isEmpty());

            // Shift+arrows: a selection from the cursor, finished when Shift goes up.
            dialog->Editor().AskCopyCut = [] { return true; };
            // (Shift held down through all four arrows: keyClick would let it go each time.)
            const auto shifted = [led](Qt::Key key) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
                QApplication::sendEvent(led, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::ShiftModifier);
                QApplication::sendEvent(led, &release);
            };
            for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down})
                shifted(key);
            QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
            QApplication::sendEvent(led, &shiftUp);
            QCOMPARE(dialog->Editor().CurrentTool(), BitmapEditor::Tool::Selection);
            const TRect sel = dialog->EditDisplay->FindRect(dialog->EditRectName)->Rect;
            QCOMPARE(sel.Left, 2);
            QCOMPARE(sel.Top, 0);
            QVERIFY2(sel.Right > 2 && sel.Bottom > 0, "no selection was drawn");

            // The glyph grid of the symbol fonts.
            BitmapSourcePages *pages = dialog->PageControl1;
            QTableWidget *grid = pages->StringGrid1;
            pages->OtherFontNames = [] { return QStringList{u"DejaVu Sans"_s}; };
            pages->FillListBoxWithSymbolFonts();
            pages->LBFont2->setCurrentRow(0);
            QVERIFY(grid->rowCount() > 0);
            pages->setCurrentWidget(pages->TabFont);
            const auto lit = [&m] {
                int n = 0;
                for (int y = 0; y < m.LEDCountY(); ++y)
                    for (int x = 0; x < m.LEDCountX(); ++x)
                        n += (m.contentPixel(x, y) & 0xFFFFFFu) != 0;
                return n;
            };
            dialog->ToolButtonPreviewRect->setChecked(false);
            int column = 0;
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
                dialog->Editor().ClearBitmap();
                QCOMPARE(lit(), 0);
                grid->setFocus();
                grid->setCurrentCell(0, column++);
                QTest::keyClick(grid, key);
                QVERIFY2(lit() > 0, "the glyph was not drawn");
            }
            QTest::keyClick(grid, Qt::Key_Tab);
            QVERIFY(!grid->hasFocus());
            QCOMPARE(grid->currentRow(), 0);
        });
    }

    // The floor-text preview takes the focus; the menu key and Shift+F10 open its
    // context menu; it describes what it shows.
    void previewContextMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    void previewContextMenu()
    {
        QFETCH_GLOBAL(bool, english);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto form = newForm();
        QVERIFY(form);
        TLEDMATRIX *led = form->FloorPage->LED2;
        QVERIFY(led->focusPolicy() & Qt::TabFocus);
        QSignalSpy requested(led, &QWidget::customContextMenuRequested);
        QApplication::setActiveWindow(form.get());
        led->setFocus();
        QTest::keyClick(led, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(requested.size(), 1);
        QTRY_VERIFY(form->FloorPage->PopupMenuLED2->isVisible());
        form->FloorPage->PopupMenuLED2->close();
        // "Etage <label of the current floor>" and the arrow the preview shows.
        const QString description = led->accessibleDescription();
        const QString floor = english ? u"Floor"_s : u"Etage"_s;
        QVERIFY2(description.startsWith(floor), qPrintable(description));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(led);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Description), description);
    }

    // The menu "Bitmaps" holds the bitmap actions of the pages, enabled with a project;
    // its arrow direction follows the preview's buttons both ways.
    void bitmapMenu()
    {
        auto form = newForm();
        QVERIFY(form);
        QMenu *menu = form->MenuBitmaps;
        QVERIFY(menu);
        QVERIFY(form->menuBar()->actions().contains(menu->menuAction()));
        QVERIFY(menu->menuAction()->isEnabled());
        const QList<QAction *> items = menu->actions();
        for (QAction *a : {form->FloorPage->aDatumUhrzeit, form->FloorPage->aPfeile, form->FloorPage->aStatischeBitmap,
                           form->FloorPage->aEtagenBitmap, form->bitmapActions->aPfeileLaden,
                           form->bitmapActions->aPfeileUmdrehen, form->bitmapActions->aStatischeBitmapLaden,
                           form->bitmapActions->aEtagenBitmapLaden, form->bitmapActions->ABitmapLaden,
                           form->ABitmapEntfernen})
            QVERIFY2(items.contains(a), qPrintable(a->objectName()));
        auto *down = form->findChild<QAction *>(u"mnuToolButtonArrowDown"_s);
        auto *up = form->findChild<QAction *>(u"mnuToolButtonArrowUp"_s);
        QVERIFY(down && up && items.contains(down) && items.contains(up));
        down->trigger();
        QVERIFY(form->FloorPage->ToolButtonArrowDown->isChecked());
        QVERIFY(form->State->ArrowDown());
        form->FloorPage->ToolButtonArrowUp->click();
        QVERIFY(up->isChecked());
        QVERIFY(!down->isChecked());
        // A lower floor chosen in the table shows the down arrow; the menu says so.
        QTableWidget *floors = form->FloorPage->sgET;
        floors->setCurrentCell(floors->rowCount() - 1, 1);
        QVERIFY(form->FloorPage->ToolButtonArrowDown->isChecked());
        Q_EMIT menu->aboutToShow();
        QVERIFY(down->isChecked());
        QVERIFY(!up->isChecked());
        // "Bitmap entfernen" follows the page's button when the menu opens.
        Q_EMIT menu->aboutToShow();
        QCOMPARE(form->ABitmapEntfernen->isEnabled(), form->extendedPage->BitBtn2->isEnabled());
        form->aSchliessen->trigger();
        QVERIFY(!menu->menuAction()->isEnabled());
    }

    // F10 opens the menu bar at its first menu.
    void f10OpensTheMenuBar()
    {
        auto form = newForm();
        QVERIFY(form);
        QApplication::setActiveWindow(form.get());
        form->FloorPage->sgET->setFocus();
        QTest::keyClick(form.get(), Qt::Key_F10);
        QTRY_COMPARE(form->menuBar()->activeAction(), form->menuBar()->actions().constFirst());
        QTRY_VERIFY(form->MenuDatei->isVisible());
        form->MenuDatei->close();
    }

    // Space and Enter on the car panel place the call of the focused floor.
    void carPanelKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void carPanelKeys()
    {
        QFETCH(int, key);
        auto form = newForm();
        QVERIFY(form);
        form->MainPageControl->setCurrentIndex(2);
        QListWidget *panel = form->simulationPage->CBAussenruf;
        QCOMPARE(panel->count(), 5);
        QApplication::setActiveWindow(form.get());
        panel->setFocus();
        panel->setCurrentRow(3);
        QTest::keyClick(panel, Qt::Key(key));
        QCOMPARE(panel->currentRow(), 3);
        QCOMPARE(form->simulationPage->CurrentCall(), 3);
        QCOMPARE(panel->item(3)->checkState(), Qt::Checked);
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboardaccess.moc"
