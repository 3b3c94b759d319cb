// SPDX-License-Identifier: GPL-3.0-or-later
// The font lists on a machine where the font database names families with their
// foundry ("Name [Foundry]"): a fontconfig configuration of this test's own, read
// before the application (and with it the font database) starts.
#include "mainwindow/fontitemdelegate.h"
#include "mainwindow/fontlists.h"
#include "mainwindow/mainfrm.h"
#include "gui/programfolder.h"
#include "project/fontservices.h"
#include "project/projectfile.h"
#include "project/projectmodel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

/// The fonts of the configuration: copies of installed files. The Nimbus Sans and C059
/// faces come as OpenType (CFF) and as Type 1 from two foundries; one Liberation Sans
/// face gets another foundry while it is scanned.
const QStringList kFonts = {
    u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s,
    u"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"_s,
    u"/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf"_s,
    u"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"_s,
    u"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"_s,
    u"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"_s,
    u"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"_s,
    u"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"_s,
    u"/usr/share/fonts/opentype/urw-base35/C059-Roman.otf"_s,
    u"/usr/share/fonts/X11/Type1/C059-Roman.pfb"_s,
};

QString g_missingFonts;

/// Copies the fonts into \a root/fonts and writes \a root/fonts.conf; returns its path.
QString writeFontConfig(const QString &root)
{
    const QString fonts = root + u"/fonts"_s;
    QDir().mkpath(fonts);
    for (const QString &file : kFonts) {
        if (!QFile::copy(file, fonts + u'/' + QFileInfo(file).fileName()))
            g_missingFonts += file + u' ';
    }
    const auto xml = [](const QString &text) { return text.toHtmlEscaped(); };
    const QString config = u"<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig>\n"
                           "  <dir>%1</dir>\n"
                           "  <cachedir>%2</cachedir>\n"
                           "  <match target=\"scan\">\n"
                           "    <test name=\"file\"><string>%3</string></test>\n"
                           "    <edit name=\"foundry\" mode=\"assign\"><string>kvra</string></edit>\n"
                           "  </match>\n"
                           "</fontconfig>\n"_s.arg(xml(fonts), xml(root + u"/cache"_s),
                                                  xml(fonts + u"/LiberationSans-Bold.ttf"_s));
    const QString path = root + u"/fonts.conf"_s;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(config.toUtf8()) != config.toUtf8().size() || !f.flush())
        return QString();
    return path;
}

QStringList texts(const QListWidget &list)
{
    QStringList t;
    for (int i = 0; i < list.count(); ++i)
        t.append(list.item(i)->text());
    return t;
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush();
}

} // namespace

class TestFontNames : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    std::unique_ptr<TMainForm> m_form;
    QStringList m_messages;

    QString writeProject(const QString &name, const QByteArray &family)
    {
        ProjectRecord record;
        record.FloorFontName = family;
        record.FloorCount = 4;
        const QString path = m_tmp.filePath(name);
        QString error;
        if (!ProjectFile::write(path, record, FontSection(), &error))
            qWarning("%s", qPrintable(error));
        return path;
    }

    void openProject(const QString &path)
    {
        m_form->ChooseProjectFile = [path](bool, const QString &) { return path; };
        m_form->aOpen->trigger();
    }

    /// Saves under \a name with the fonts embedded and reads the file back.
    ProjectReadResult saveAndRead(const QString &name)
    {
        const QString path = m_tmp.filePath(name);
        m_form->CBSaveTT->setChecked(true);
        m_form->ChooseProjectFile = [path](bool, const QString &) { return path; };
        m_form->aSpeichernUnter->trigger();
        return ProjectFile::read(path);
    }

private slots:
    void initTestCase()
    {
        if (!g_missingFonts.isEmpty())
            QSKIP(qPrintable(u"fonts missing (scripts/deps.sh installs them): "_s + g_missingFonts));
        // The configuration must make the database name families with their foundry.
        const QStringList families = QFontDatabase::families();
        for (const QString &f : {u"Liberation Sans [kvra]"_s, u"Liberation Sans [1ASC]"_s, u"Nimbus Sans [UKWN]"_s,
                                 u"Nimbus Sans [urw]"_s, u"C059 [urw]"_s})
            QVERIFY2(families.contains(f), qPrintable(families.join(u", "_s)));

        QVERIFY(ProgramFolder::CopyBitmapFonts(m_tmp.path()));
        // A family of the program's own fonts folder, listed under "Sonstige Fonts".
        QFile serif(kFonts[5]);
        QVERIFY(serif.open(QIODevice::ReadOnly));
        QVERIFY(writeAll(m_tmp.filePath(u"fonts/serif.ttf"_s), serif.readAll()));
        m_form = ProgramFolder::CreateMainForm(m_tmp.path());
        QVERIFY(m_form);
        m_form->ShowMessage = [this](const QString &text) { m_messages << text; };
        m_form->AskSaveChanges = [] { return TMainForm::SaveAnswer::Discard; };
    }

    void cleanupTestCase()
    {
        if (m_form)
            m_form->close();
        m_form.reset();
    }

    void init() { m_messages.clear(); }

    /// "Windows-Fonts" lists plain names sorted without regard to case: each family
    /// once whatever its foundries, a second name of one file as an entry of its own,
    /// no name that would draw with other files (the light face's own name is drawn
    /// with the regular face), nothing of the fonts folder.
    void windowsFontsPlain()
    {
        QCOMPARE(texts(*m_form->LBFont), (QStringList{u"C059"_s, u"DejaVu Sans"_s, u"DejaVu Sans Condensed"_s,
                                                     u"Liberation Sans"_s, u"Nimbus Sans"_s}));
        QCOMPARE(texts(*m_form->LBFont2), QStringList{u"Liberation Serif"_s});
    }

    /// The mark follows the font format: TrueType files get it, OpenType with CFF
    /// outlines and Type 1 fonts do not.
    void trueTypeMark_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("trueType");
        QTest::newRow("OpenType CFF and Type 1 (.t1)") << u"Nimbus Sans"_s << false;
        QTest::newRow("OpenType CFF and Type 1 (.pfb)") << u"C059"_s << false;
        QTest::newRow("TrueType, two foundries") << u"Liberation Sans"_s << true;
        QTest::newRow("TrueType, second name") << u"DejaVu Sans Condensed"_s << true;
    }

    void trueTypeMark()
    {
        QFETCH(QString, family);
        QFETCH(bool, trueType);
        const int row = FontLists::FindFamily(m_form->LBFont, family);
        QVERIFY(row >= 0);
        QCOMPARE(m_form->LBFont->item(row)->data(FontItemDelegate::TrueTypeRole).toBool(), trueType);
    }

    /// A project naming a listed family (in any letter case) opens without a message,
    /// the entry selected; saving stores the plain name and embeds the family's
    /// TrueType and OpenType files (not its Type 1 files).
    void openProject_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("embedded");
        QTest::newRow("two foundries, OpenType") << QByteArray("Nimbus Sans") << u"Nimbus Sans"_s << 1;
        QTest::newRow("letter case") << QByteArray("c059") << u"C059"_s << 1;
        QTest::newRow("two foundries, TrueType") << QByteArray("Liberation Sans") << u"Liberation Sans"_s << 2;
        QTest::newRow("second name of one file") << QByteArray("DejaVu Sans Condensed")
                                                 << u"DejaVu Sans Condensed"_s << 1;
    }

    void openProject()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, selected);
        QFETCH(int, embedded);
        m_form->PageControlFont->setCurrentIndex(1);
        openProject(writeProject(u"open.orv"_s, stored));
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(m_form->PageControlFont->currentIndex(), 0);
        QCOMPARE(m_form->LBFont->currentItem()->text(), selected);
        QCOMPARE(m_form->Model->FloorFontName(), selected);

        const ProjectReadResult saved = saveAndRead(u"saved.orv"_s);
        QVERIFY2(saved.ok(), qPrintable(saved.Error));
        QCOMPARE(QString::fromLatin1(saved.Contents->Record.FloorFontName), selected);
        QCOMPARE(saved.Contents->Fonts.Header.Count, embedded);
        QCOMPARE(m_messages, QStringList());
    }

    /// Names that are no family of this machine still say so.
    void missingFont_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("unknown") << QByteArray("Kelvra Missing");
        QTest::newRow("drawn with another face") << QByteArray("DejaVu Sans Light");
    }

    void missingFont()
    {
        QFETCH(QByteArray, stored);
        openProject(writeProject(u"missing.orv"_s, stored));
        QCOMPARE(m_messages, QStringList{u"Der Font: \""_s + QString::fromLatin1(stored)
                                         + u"\" ist auf diesem PC nicht vorhanden ..."_s});
        QVERIFY(!FontServices::System().IsAvailable(QString::fromLatin1(stored)));
    }

    /// Choosing an entry with the mouse makes its plain name the project's font.
    void chooseEntry()
    {
        openProject(writeProject(u"choose.orv"_s, "DejaVu Sans"));
        QCOMPARE(m_messages, QStringList());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->PageControlFont->setCurrentIndex(0);
        QListWidget *list = m_form->LBFont;
        for (const QString &family : {u"Nimbus Sans"_s, u"C059"_s}) {
            QListWidgetItem *item = list->item(FontLists::FindFamily(list, family));
            QVERIFY(item);
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            QCOMPARE(m_form->Model->FloorFontName(), family);
            const ProjectReadResult saved = saveAndRead(u"chosen.orv"_s);
            QVERIFY2(saved.ok(), qPrintable(saved.Error));
            QCOMPARE(QString::fromLatin1(saved.Contents->Record.FloorFontName), family);
        }
        m_form->hide();
        QCOMPARE(m_messages, QStringList());
    }

    /// The font services know the plain names, not the database's bracketed ones.
    void available_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("available");
        QTest::newRow("plain") << u"Nimbus Sans"_s << true;
        QTest::newRow("letter case") << u"liberation sans"_s << true;
        QTest::newRow("second name") << u"DejaVu Sans Condensed"_s << true;
        QTest::newRow("fonts folder") << u"Liberation Serif"_s << true;
        QTest::newRow("with foundry") << u"Nimbus Sans [UKWN]"_s << false;
        QTest::newRow("drawn with another face") << u"DejaVu Sans Light"_s << false;
    }

    void available()
    {
        QFETCH(QString, family);
        QFETCH(bool, available);
        QCOMPARE(FontServices::System().IsAvailable(family), available);
    }
};

int main(int argc, char **argv)
{
    // The font database reads fontconfig's configuration once, when it starts.
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    const QString config = writeFontConfig(root.filePath(u"fonts-conf"_s));
    if (config.isEmpty()) {
        std::fprintf(stderr, "cannot write the fontconfig configuration\n");
        return 1;
    }
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    QApplication app(argc, argv);
    TestFontNames test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_fontnames.moc"
