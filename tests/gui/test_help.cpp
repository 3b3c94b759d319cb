// SPDX-License-Identifier: GPL-3.0-or-later
// "Hilfe": the manual's page of the running language, opened at its table of
// contents in the desktop's browser, or in the program's own help window when the
// desktop cannot show it; a missing page is named.
#include "programfolder.h"

#include "mainwindow/helpwindow.h"
#include "app/languagelibrary.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

/// Takes the URLs the window hands to the desktop instead of starting a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Urls;

public Q_SLOTS:
    void openUrl(const QUrl &url) { Urls << url; }
};

class TestHelp : public QObject
{
    Q_OBJECT

private:
    UrlCatcher m_catcher;

private Q_SLOTS:
    void initTestCase()
    {
        QDesktopServices::setUrlHandler(u"file"_s, &m_catcher, "openUrl");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(u"file"_s);
    }

    /// Both pages come with the build, each with the anchor the window opens.
    void builtPagesHaveTheirContents_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("German") << u"orvedit_de.html"_s;
        QTest::newRow("English") << u"orvedit_en.html"_s;
    }

    void builtPagesHaveTheirContents()
    {
        QFETCH(QString, page);
        QFile f(QStringLiteral(ORV_BIN_DIR) + u"/manual/"_s + page);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray html = f.readAll();
        QVERIFY(html.contains("id=\"Inhalt\""));
        // Every picture the page shows is there.
        qsizetype at = 0;
        while ((at = html.indexOf("src=\"", at)) >= 0) {
            at += 5;
            const QString src = QString::fromUtf8(html.mid(at, html.indexOf('"', at) - at));
            QVERIFY2(QFileInfo::exists(QStringLiteral(ORV_BIN_DIR) + u"/manual/"_s + src), qPrintable(src));
        }
    }

    /// The page of the running language at "Inhalt"; without it, a message naming
    /// the file and no browser.
    void opensThePageOfTheLanguage_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("page");
        QTest::newRow("German") << false << true << u"orvedit_de.html"_s;
        QTest::newRow("English") << true << true << u"orvedit_en.html"_s;
        QTest::newRow("German missing") << false << false << u"orvedit_de.html"_s;
        QTest::newRow("English missing") << true << false << u"orvedit_en.html"_s;
    }

    void opensThePageOfTheLanguage()
    {
        QFETCH(bool, english);
        QFETCH(bool, present);
        QFETCH(QString, page);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(dir.path()));
        QVERIFY(QDir(dir.path()).mkdir(u"manual"_s));
        const QString pagePath = dir.filePath(u"manual/"_s + page);
        // The other language's page is always there: it must not be taken instead.
        const QString other = english ? u"orvedit_de.html"_s : u"orvedit_en.html"_s;
        QVERIFY(QFile::copy(QStringLiteral(ORV_BIN_DIR) + u"/manual/"_s + other, dir.filePath(u"manual/"_s + other)));
        if (present)
            QVERIFY(QFile::copy(QStringLiteral(ORV_BIN_DIR) + u"/manual/"_s + page, pagePath));

        LanguageLibrary library;
        if (english) {
            QString error;
            QVERIFY2(library.Load(QStringLiteral(ORV_BIN_DIR) + u"/orvedit.eng"_s, &error), qPrintable(error));
            QVERIFY(QCoreApplication::installTranslator(library.Translator()));
        }
        auto form = ProgramFolder::CreateMainForm(dir.path());
        QVERIFY(form);
        QStringList messages;
        QList<QMessageBox::Icon> icons;
        form->ShowMessage = [&](const QString &text, QMessageBox::Icon icon) {
            messages << text;
            icons << icon;
        };
        m_catcher.Urls.clear();
        form->Hilfe->trigger();
        if (english)
            QCoreApplication::removeTranslator(library.Translator());

        if (present) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(m_catcher.Urls.size(), 1);
            const QUrl url = m_catcher.Urls.first();
            QVERIFY(url.isLocalFile());
            QCOMPARE(QFileInfo(url.toLocalFile()).canonicalFilePath(), QFileInfo(pagePath).canonicalFilePath());
            QCOMPARE(url.fragment(), u"Inhalt"_s);
        } else {
            QVERIFY(m_catcher.Urls.isEmpty());
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().contains(pagePath), qPrintable(messages.first()));
            QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
        }
    }

    /// A desktop that cannot show the page (no browser): the manual opens in the help
    /// window at its contents; its links lead through the manual, back and forward
    /// return; a second F1 shows the same window at the contents again.
    void helpWindowWhenTheDesktopCannotShowThePage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(ProgramFolder::CopyBitmapFonts(dir.path()));
        QVERIFY(QDir(dir.path()).mkdir(u"manual"_s));
        const QString pagePath = dir.filePath(u"manual/orvedit_de.html"_s);
        QVERIFY(QFile::copy(QStringLiteral(ORV_BIN_DIR) + u"/manual/orvedit_de.html"_s, pagePath));
        auto form = ProgramFolder::CreateMainForm(dir.path());
        QVERIFY(form);
        QStringList messages;
        form->ShowMessage = [&](const QString &text) { messages << text; };
        QList<QUrl> offered;
        form->OpenInDesktop = [&](const QUrl &url) {
            offered << url;
            return false;
        };
        form->Hilfe->trigger();
        QVERIFY(messages.isEmpty());
        QCOMPARE(offered.size(), 1);
        HelpWindow *help = form->helpWindow;
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QTextBrowser *browser = help->Browser;
        QCOMPARE(QFileInfo(browser->source().toLocalFile()).canonicalFilePath(), QFileInfo(pagePath).canonicalFilePath());
        QCOMPARE(browser->source().fragment(), u"Inhalt"_s);
        QVERIFY(browser->toPlainText().contains(u"Inhalt"_s));
        QVERIFY(!help->BackButton->isEnabled());

        // A link of the contents, then back and forward.
        browser->setSource(QUrl(u"#projekt"_s));
        QCOMPARE(browser->source().fragment(), u"projekt"_s);
        QVERIFY(help->BackButton->isEnabled());
        help->BackButton->click();
        QCOMPARE(browser->source().fragment(), u"Inhalt"_s);
        QVERIFY(help->ForwardButton->isEnabled());
        help->ForwardButton->click();
        QCOMPARE(browser->source().fragment(), u"projekt"_s);

        help->close();
        form->Hilfe->trigger();
        QCOMPARE(form->helpWindow, help);
        QVERIFY(help->isVisible());
        QCOMPARE(browser->source().fragment(), u"Inhalt"_s);
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
