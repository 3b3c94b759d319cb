// SPDX-License-Identifier: GPL-3.0-or-later
// The editor in English: with the language library "orvedit.eng" of the build
// installed, every window and dialog shows no German text except stored names (fonts,
// files) and the fixed texts that stay untranslated. A small German detector (umlauts
// and sharp s, common German words of the program's texts) looks at every caption,
// label, button, menu entry, tool tip, header, list entry and message.
#include "mainwindow/about.h"
#include "app/languagelibrary.h"
#include "mainwindow/mainfrm.h"
#include "mainwindow/newproject.h"
#include "mainwindow/splashform.h"
#include "bitmapeditor/bitmapdialog.h"
#include "bitmapeditor/copycut.h"
#include "gui/programfolder.h"
#include "generator/binaerform.h"
#include "lfsbytes.h"
#include "pages/bitmapactions.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"
#include "transferwindow/zskuebertragung.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// Texts that stay as they are in every language: names the program and the display
/// rely on, and the fixed texts of the windows.
const QStringList kFixedTexts = {u"Custom"_s, u"ZSK->ORV Update"_s, u"Kelvra ORV-Editor"_s,
                                 u"Kelvra  ORV-Editor"_s};

/// Common German words of the program's texts, compared as whole words without regard
/// to case. Words that are English as well ("also", "was", "will", "links") are left out.
const QStringList kGermanWords = {
    u"und"_s,          u"oder"_s,       u"nicht"_s,       u"der"_s,          u"die"_s,
    u"das"_s,          u"mit"_s,        u"ist"_s,         u"wird"_s,         u"werden"_s,
    u"wurde"_s,        u"kein"_s,       u"keine"_s,       u"bitte"_s,        u"zur"_s,
    u"zum"_s,          u"von"_s,        u"vom"_s,         u"beim"_s,         u"auf"_s,
    u"Datei"_s,        u"Etage"_s,      u"Etagen"_s,      u"Etagentext"_s,   u"Schrift"_s,
    u"Fehler"_s,       u"Warnung"_s,    u"Abbruch"_s,     u"Abbrechen"_s,    u"Speichern"_s,
    u"Beenden"_s,      u"Hilfe"_s,      u"Bearbeiten"_s,  u"Einstellungen"_s, u"Neu"_s,
    u"Neues"_s,        u"Fett"_s,       u"Kursiv"_s,      u"Anzeige"_s,      u"Pfeil"_s,
    u"Bereich"_s,      u"Bereiche"_s,   u"Zeile"_s,       u"Vorlage"_s,      u"Schnittstelle"_s,
    u"Fertig"_s,       u"Zeichen"_s,    u"Sonderzeichen"_s, u"Zustand"_s,    u"Hoch"_s,
    u"Tief"_s,         u"Rechts"_s,     u"Oben"_s,        u"Unten"_s,        u"Mitte"_s,
    u"Farbe"_s,        u"Farben"_s,     u"Laden"_s,       u"Zwischenablage"_s, u"Kopieren"_s,
    u"Rahmen"_s,       u"Stift"_s,      u"Projekt"_s,     u"Datum"_s,        u"Uhrzeit"_s,
    u"Anzahl"_s,       u"Stellen"_s,    u"Optionen"_s,    u"Zeichensatz"_s,  u"Vorschau"_s,
    u"Beispiel"_s,     u"Grosse"_s,     u"Grosser"_s,     u"Kleiner"_s,      u"Erstelle"_s,
    u"Erfolg"_s,       u"Ueberlast"_s,  u"Sonderfahrt"_s, u"Ausser"_s,       u"Betrieb"_s,
    u"Brandfall"_s,    u"Feuerwehr"_s,  u"Feuerwehrfahrt"_s, u"Volllast"_s,  u"Evakuierung"_s,
    u"Beladung"_s,     u"Grafikeditor"_s, u"Externer"_s,  u"Hintergrund"_s,  u"Infrarot"_s,
    u"Übertragung"_s,  u"Uebertragung"_s, u"Grundeinstellungen"_s, u"Erweiterte"_s, u"Abgebrochen"_s,
    u"Bild"_s,         u"Bilder"_s,     u"Helligkeit"_s,  u"Kontrast"_s,     u"Schwarz"_s,
    u"Weiss"_s,        u"Schwelle"_s,   u"Schriftart"_s,  u"Grösse"_s,       u"Groesse"_s,
    u"Auswahl"_s,      u"Uebernehmen"_s, u"Importieren"_s, u"Dateien"_s,     u"Alle"_s,
    u"Ordner"_s,       u"Zeichnen"_s,   u"Drehen"_s,      u"Spiegeln"_s,     u"Breite"_s,
    u"Hoehe"_s,        u"Abstand"_s,    u"Ausgabe"_s,     u"Eingabe"_s,      u"Schliessen"_s,
    u"Oeffnen"_s,      u"Weiter"_s,     u"Nein"_s,        u"Fahrt"_s,        u"abspielen"_s,
};

/// The German words and marks found in \a text, after the stored names in \a allowed
/// (font families, file names) are taken out; empty when the text reads as English.
QStringList germanIn(QString text, const QStringList &allowed)
{
    text = text.trimmed();
    if (text.isEmpty() || kFixedTexts.contains(text) || allowed.contains(text))
        return {};
    for (const QString &name : allowed)
        if (name.size() > 2)
            text.replace(name, u" "_s);
    // File names and the characters a message names as unsupported.
    static const QRegularExpression fileName(u"[^\\s:\"']+\\.(fnt|dat|orv|lfs|bmp|ttf|otf|eng|ini|hlp)\\b"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    text.replace(fileName, u" "_s);
    text.replace(u"ÄÖÜäöüß"_s, u" "_s);
    for (const QString &fixed : kFixedTexts)
        text.replace(fixed, u" "_s);

    QStringList found;
    static const QRegularExpression marks(u"[ÄÖÜäöüß]"_s);
    if (text.contains(marks))
        found << u"umlaut or ß"_s;
    static const QRegularExpression word(u"[\\w]+"_s, QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        const bool listed = std::any_of(kGermanWords.cbegin(), kGermanWords.cend(), [&](const QString &g) {
            return g.compare(w, Qt::CaseInsensitive) == 0;
        });
        // Long capitalised words in "-ung" are German nouns (Wartung, Ausrichtung).
        static const QRegularExpression ungNoun(u"^[A-ZÄÖÜ][a-zäöüß]{3,}ung$"_s);
        if (listed || ungNoun.match(w).hasMatch())
            found << w;
    }
    return found;
}

QString plain(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

void addActionTexts(const QList<QAction *> &actions, const QString &where, QStringList *out, int depth = 0);

void addAction(const QAction *a, const QString &where, QStringList *out, int depth)
{
    if (a->isSeparator() || !a->isVisible())
        return;
    const QString name = where + u" > "_s + QString(a->text()).remove(u'&');
    for (const QString &t : {a->text(), a->toolTip(), a->statusTip(), a->whatsThis()})
        if (!t.isEmpty())
            out->append(name + u"\t"_s + QString(t).remove(u'&'));
    if (a->menu() && depth < 4)
        addActionTexts(a->menu()->actions(), name, out, depth + 1);
}

void addActionTexts(const QList<QAction *> &actions, const QString &where, QStringList *out, int depth)
{
    for (const QAction *a : actions)
        addAction(a, where, out, depth);
}

/// "where<TAB>text" for every text \a root shows: its title and, of every widget shown
/// with it, captions, tool tips, headers, list and combo entries and actions. The
/// contents of the project's grids and edits are the user's data and stay out.
QStringList visibleTexts(QWidget *root)
{
    QStringList out;
    auto add = [&](const QWidget *w, const QString &what, const QString &text) {
        if (!text.trimmed().isEmpty())
            out << (root->objectName() + u"/"_s + w->objectName() + u" "_s + what + u"\t"_s + plain(text));
    };
    add(root, u"title"_s, root->windowTitle());
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets)) {
        if (w != root && !w->isVisibleTo(root))
            continue;
        add(w, u"tool tip"_s, w->toolTip());
        add(w, u"status tip"_s, w->statusTip());
        if (auto *l = qobject_cast<QLabel *>(w))
            add(w, u"label"_s, l->text());
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            add(w, u"button"_s, QString(b->text()).remove(u'&'));
        if (auto *g = qobject_cast<QGroupBox *>(w))
            add(w, u"group"_s, g->title());
        if (auto *e = qobject_cast<QLineEdit *>(w))
            add(w, u"placeholder"_s, e->placeholderText());
        if (auto *t = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i) {
                add(w, u"tab"_s, t->tabText(i).remove(u'&'));
                add(w, u"tab tip"_s, t->tabToolTip(i));
            }
        if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable())
            for (int i = 0; i < c->count(); ++i)
                add(w, u"entry"_s, c->itemText(i));
        if (auto *h = qobject_cast<QHeaderView *>(w); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i))
                    add(w, u"header"_s, h->model()->headerData(i, h->orientation()).toString());
        if (auto *lw = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < lw->count(); ++i)
                add(w, u"line"_s, lw->item(i)->text());
        if (auto *tw = qobject_cast<QTreeWidget *>(w))
            for (int i = 0; i < tw->topLevelItemCount(); ++i)
                for (int c = 0; c < tw->columnCount(); ++c)
                    add(w, u"row"_s, tw->topLevelItem(i)->text(c));
        if (auto *m = qobject_cast<QMenuBar *>(w))
            addActionTexts(m->actions(), root->objectName() + u"/menu"_s, &out);
        else if (!qobject_cast<QMenu *>(w))
            addActionTexts(w->actions(), root->objectName() + u"/"_s + w->objectName(), &out);
    }
    return out;
}

/// Copies \a names from the build's program folder into \a folder.
bool copyRuntimeFiles(const QString &folder, const QStringList &names)
{
    for (const QString &name : names)
        if (!QFile::copy(QStringLiteral(ORV_BIN_DIR) + u'/' + name, folder + u'/' + name))
            return false;
    return true;
}

} // namespace

class TestEnglishWindows : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    LanguageLibrary m_library;
    QStringList m_allowed; // stored names: the font families of this machine
    QStringList m_offences;
    QStringList m_seen;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    /// Records every German text of \a lines ("where<TAB>text").
    void check(const QStringList &lines)
    {
        for (const QString &line : lines) {
            const qsizetype tab = line.indexOf(u'\t');
            const QString text = line.mid(tab + 1);
            m_seen << line;
            const QStringList german = germanIn(text, m_allowed);
            if (!german.isEmpty())
                m_offences << line.left(tab) + u": \""_s + text + u"\"  ("_s + german.join(u", "_s) + u")"_s;
        }
    }

    /// With ORV_WINDOW_SHOTS naming a folder, \a w is also saved there as a picture (to
    /// look at the layouts); ORV_WINDOW_SHOTS_GERMAN=1 makes them without the library.
    static void shoot(QWidget *w, const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORV_WINDOW_SHOTS");
        if (folder.isEmpty())
            return;
        QCoreApplication::processEvents();
        const QString lang = german() ? u"de"_s : u"en"_s;
        w->grab().save(folder + u'/' + lang + u'_' + name + u".png"_s);
    }
    static bool german() { return qEnvironmentVariableIntValue("ORV_WINDOW_SHOTS_GERMAN") == 1; }

    void verifyEnglish(const char *window)
    {
        if (german()) {
            m_offences.clear();
            return;
        }
        QStringList offences = m_offences;
        m_offences.clear();
        offences.removeDuplicates();
        // The whole list: a failure message of Qt Test is cut short.
        for (const QString &o : std::as_const(offences))
            qWarning("German text: %s", qPrintable(o));
        QVERIFY2(offences.isEmpty(), qPrintable(QString::fromLatin1(window) + u" shows German text in "_s
                                                 + QString::number(offences.size())
                                                 + u" places (listed above as \"German text\")"_s));
    }

    /// Checks \a window with each page of each of its page controls shown in turn,
    /// inner page controls on each of their outer pages.
    void checkEveryPage(QWidget *window, const QString &name)
    {
        QCoreApplication::processEvents();
        shoot(window, name);
        check(visibleTexts(window));
        checkPagesBelow(window, nullptr, name);
    }

    /// The page controls of \a window whose nearest enclosing page control is \a outer.
    void checkPagesBelow(QWidget *window, QTabWidget *outer, const QString &name)
    {
        const QList<QTabWidget *> below = ProgramFolder::PageControlsBelow(window, outer);
        for (QTabWidget *tabs : below) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                const QString page = name + u'_' + tabs->objectName() + QString::number(i);
                shoot(window, page);
                check(visibleTexts(window));
                checkPagesBelow(window, tabs, page);
            }
        }
    }

    /// A main window on the program folder with a new 5-floor LCD project open; its
    /// messages go to \a messages.
    std::unique_ptr<TMainForm> newForm(QStringList *messages)
    {
        auto form = ProgramFolder::CreateMainForm(m_dir.path());
        if (!form)
            return nullptr;
        TMainForm *f = form.get();
        f->ShowMessage = [messages](const QString &text) { messages->append(u"message\t"_s + text); };
        f->RunNewProjectDialog = [f] {
            f->NewProject->SetHardwareIndex(1);
            f->NewProject->EtagenUpDown->setValue(5);
            return true;
        };
        f->ChooseProjectFile = [this](bool, const QString &) { return path(u"english.orv"_s); };
        return form;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_library.Load(QStringLiteral(ORV_BIN_DIR "/orvedit.eng")), "the build has no orvedit.eng");
        if (!german())
            QCoreApplication::installTranslator(m_library.Translator());
        QVERIFY(ProgramFolder::CopyBitmapFonts(m_dir.path()));
        QVERIFY(ProgramFolder::CopyTemplates(m_dir.path()));
        m_allowed = QFontDatabase::families();
    }

    // The detector itself: German texts of the program are found, their English
    // texts and the stored names are not.
    void detector_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("german");
        QTest::newRow("umlaut") << u"Rückgängig"_s << true;
        QTest::newRow("sharp s") << u"Schriftgröße"_s << true;
        QTest::newRow("word without umlaut") << u"Ueberlast"_s << true;
        QTest::newRow("word in a sentence") << u"Die Datei wurde erzeugt"_s << true;
        QTest::newRow("noun in -ung") << u"Wartung"_s << true;
        QTest::newRow("report line") << u"Erstelle /tmp/x.lfs"_s << true;
        QTest::newRow("menu") << u"Bearbeiten"_s << true;
        QTest::newRow("english") << u"The file has been created"_s << false;
        QTest::newRow("english with loading") << u"Loading"_s << false;
        QTest::newRow("fixed text") << u"Custom"_s << false;
        QTest::newRow("fixed stage") << u"ZSK->ORV Update"_s << false;
        QTest::newRow("file name") << u"Creating /tmp/Übung.lfs"_s << false;
        QTest::newRow("named characters") << u"The characters ÄÖÜäöüß are not supported."_s << false;
        QTest::newRow("model") << u"ORV-VFD  (128 x 64 )"_s << false;
    }

    void detector()
    {
        QFETCH(QString, text);
        QFETCH(bool, german);
        QCOMPARE(!germanIn(text, {}).isEmpty(), german);
    }

    // The main window with a project: menus, tool bar and the three pages, each page
    // shown in turn; the special-state names; the question before a new project.
    void mainWindow()
    {
        QStringList messages;
        auto form = newForm(&messages);
        QVERIFY(form);
        form->resize(1024, 768);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->aNew->trigger();
        QVERIFY(form->IsProjectOpen());
        check(visibleTexts(form.get()));
        checkEveryPage(form.get(), u"main"_s);
        // The state names of the special-state grid are program texts (column 0).
        for (QTableWidget *t : form->findChildren<QTableWidget *>(u"sgSonder"_s))
            for (int r = 0; r < t->rowCount(); ++r)
                if (t->item(r, 0))
                    check({u"sgSonder state name\t"_s + t->item(r, 0)->text()});
        // The question about unsaved changes, as the editor shows it.
        QStringList question;
        QTimer::singleShot(0, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                question = visibleTexts(box);
                shoot(box, u"question"_s);
                box->reject();
            }
        });
        // Any edit makes the project modified; a new project then asks first.
        form->Document->SetShowLogo(!form->Document->Model().ShowLogo());
        QVERIFY(form->IsModified());
        form->aNew->trigger();
        check(question);
        check(messages);
        verifyEnglish("The main window");
    }

    void newProjectAndAbout()
    {
        TNewProject newProject(true);
        newProject.show();
        shoot(&newProject, u"newproject"_s);
        check(visibleTexts(&newProject));
        TfrmAbout about;
        about.show();
        shoot(&about, u"about"_s);
        check(visibleTexts(&about));
        TSplashForm splash(path(u"splash.jpg"_s));
        splash.show();
        shoot(&splash, u"splash"_s);
        check(visibleTexts(&splash));
        verifyEnglish("The new-project dialog, the about box or the splash");
    }

    void bitmapEditor()
    {
        TBitmap_Dialog dialog;
        dialog.show();
        shoot(&dialog, u"bitmapdialog"_s);
        check(visibleTexts(&dialog));
        TfrmCopyCut question;
        question.show();
        shoot(&question, u"copycut"_s);
        check(visibleTexts(&question));
        verifyEnglish("The bitmap editor");
    }

    // The transfer window, then a start on a port that does not exist: the progress
    // The bitmap editor as the main window opens it for each kind of bitmap: its
    // caption names the bitmap; every page of the editor is shown.
    void bitmapEditorFromTheMainWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("arrow") << 0;
        QTest::newRow("logo") << 1;
        QTest::newRow("floor bitmap") << 2;
        QTest::newRow("special state") << 3;
    }

    void bitmapEditorFromTheMainWindow()
    {
        QFETCH(int, kind);
        QStringList messages;
        auto form = newForm(&messages);
        QVERIFY(form);
        form->show();
        form->aNew->trigger();
        QVERIFY(form->IsProjectOpen());
        BitmapActions *actions = form->bitmapActions;
        actions->AskTurnArrow = [] { return false; };
        TBitmap_Dialog *dialog = actions->Dialog();
        bool seen = false;
        QTimer::singleShot(0, dialog, [&] {
            QTRY_VERIFY(dialog->isVisible());
            QVERIFY(!dialog->windowTitle().isEmpty());
            checkEveryPage(dialog, u"bitmapeditor"_s + QString::number(kind));
            seen = true;
            dialog->BtnCancel->click();
        });
        switch (kind) {
        case 0: actions->aPfeileLadenExecute(); break;
        case 1: actions->aStatischeBitmapLadenExecute(); break;
        case 2: actions->aEtagenBitmapLadenExecute(); break;
        default: actions->ABitmapLadenExecute(); break;
        }
        QVERIFY(seen);
        check(messages);
        verifyEnglish("The bitmap editor opened from the main window");
    }

    // list and the message with the transfer library's reason.
    void transferWindow()
    {
        const AppContext context(m_dir.path());
        QVERIFY(IniFile(context.SettingsPath()).WriteString(Keys::kBinFile, Keys::kPortName,
                                                            m_dir.filePath(u"no-such-tty"_s)));
        TZskUebertragung window{context};
        QStringList messages;
        window.ShowMessage = [&](const QString &text, const QString &detail, QMessageBox::Icon, const QString &caption) {
            messages << u"message\t"_s + text << u"detail\t"_s + detail << u"caption\t"_s + caption;
        };
        window.show();
        shoot(&window, u"transfer"_s);
        check(visibleTexts(&window));
        {
            // A sound flash file: the window checks it before it opens the port.
            QFile lfs(path(u"transfer.lfs"_s));
            const QByteArray bytes = ValidLfsBytes(5000, 1);
            QVERIFY(lfs.open(QIODevice::WriteOnly) && lfs.write(bytes) == bytes.size());
        }
        window.lbFilename->setText(path(u"transfer.lfs"_s));
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        QTRY_VERIFY(!messages.isEmpty());
        shoot(&window, u"transfer_noport"_s);
        check(visibleTexts(&window));
        check(messages);
        QVERIFY2(messages.join(u' ').contains(u"no-such-tty"_s), qPrintable(messages.join(u'\n')));
        verifyEnglish("The transfer window");
    }

    // The generator window after a run: its captions and every report line; then a
    // run that fails on a missing template, with its message.
    void generatorWindow_data()
    {
        QTest::addColumn<bool>("withTemplates");
        QTest::newRow("success") << true;
        QTest::newRow("missing template") << false;
    }

    void generatorWindow()
    {
        QFETCH(bool, withTemplates);
        QStringList messages;
        {
            auto form = newForm(&messages);
            QVERIFY(form);
            form->aNew->trigger();
            QVERIFY(form->aSpeichernUnterExecute());
        }
        QTemporaryDir program;
        QVERIFY(program.isValid());
        if (withTemplates)
            QVERIFY(copyRuntimeFiles(program.path(), {u"flash1.dat"_s, u"flash2.dat"_s, u"flash2V.dat"_s}));
        TBinaerForm form;
        form.Generator.ProgramFolder = program.path();
        QString error;
        QVERIFY2(form.PrepareRun(path(u"english.orv"_s), path(u"english.lfs"_s), 118784, 131072, &error),
                 qPrintable(error));
        QSignalSpy finished(&form, &TBinaerForm::runFinished);
        form.show();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), withTemplates);
        QVERIFY(form.MemoOutput->count() > 2);
        // Message boxes at the end of a run close by themselves in tests.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                shoot(box, withTemplates ? u"generator_message"_s : u"generator_error"_s);
                check(visibleTexts(box));
                box->close();
            }
        shoot(&form, withTemplates ? u"generator"_s : u"generator_failed"_s);
        check(visibleTexts(&form));
        check(messages);
        verifyEnglish("The generator window");
    }

    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(m_library.Translator());
        // A run must have looked at something: the test proves nothing when empty.
        QVERIFY(m_seen.size() > 100);
    }
};

QTEST_MAIN(TestEnglishWindows)
#include "test_englishwindows.moc"
