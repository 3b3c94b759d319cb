// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fontitemdelegate.h"
#include "mainwindow/fontlists.h"
#include "mainwindow/mainfrm.h"
#include "gui/programfolder.h"
#include "project/fontembedding.h"
#include "project/fontfiles.h"
#include "project/projectfile.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kDejaVu = u"/usr/share/fonts/truetype/dejavu"_s;

// Returns an empty array when the file cannot be opened, so a missing source font shows up later
// as a failed comparison rather than as an error here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    // Parent folders are made first so tests can drop files into a fonts folder that does not
    // exist yet; the result of mkpath is ignored, so a failure surfaces only through open failing
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Succeeds only when the file opened and every byte was written; a short write counts as
    // failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Lists every file under root, hidden ones included, as sorted paths relative to root. Tests
// compare the whole tree of a temporary folder with this. Folders themselves never appear, so an
// empty fonts folder leaves no entry, while a plain file named "fonts" does.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Item texts in row order, so a whole list can be checked in one QCOMPARE.
QStringList texts(const QListWidget &list)
{
    QStringList t;
    for (int i = 0; i < list.count(); ++i)
        t.append(list.item(i)->text());
    return t;
}

/// A machine with the given families only: text can be drawn in them and in the
/// families of files added through these services (unless Offers is false).
class FakeServices : public FontServices
{
public:
    // Families this fake machine reports. The second value of each entry ends up in the list
    // item's FontItemDelegate::TrueTypeRole, as rebuildFontLists checks for "alpha" and "Beta
    // Bitmap".
    QList<Family> Installed;
    // Every family reported by AddFont so far, accumulated across calls and never cleared in this
    // class.
    QStringList AddedFamilies;
    // When false, added files still load but their families never count as available; the
    // "database does not offer it" row sets this.
    bool Offers = true;

    QList<Family> InstalledFamilies() const override { return Installed; }
    // The base class does the real loading; its families are recorded here and then handed on. The
    // caller's out pointer may be null, in which case only the record is kept.
    int AddFont(const QString &path, QStringList *families) override
    {
        QStringList brought;
        const int id = FontServices::AddFont(path, &brought);
        AddedFamilies += brought;
        if (families)
            *families = brought;
        return id;
    }
    // Installed families match without regard to case. Added families match the same way, but only
    // while Offers is true.
    bool IsAvailable(const QString &family) const override
    {
        for (const Family &f : Installed) {
            if (f.Name.compare(family, Qt::CaseInsensitive) == 0)
                return true;
        }
        return Offers && AddedFamilies.contains(family, Qt::CaseInsensitive);
    }
};

/// The two lists on their pages, the font lists on a fonts folder in a temporary
/// program folder, messages and clicks recorded.
struct Fixture
{
    // Root of the temporary program folder. The fonts folder is prog/fonts below it, and the
    // fixture does not create it, so tests can check that it is still absent.
    QTemporaryDir Tmp;
    FakeServices Services;
    QTabWidget Pages;
    // Once added as tabs, both lists belong to Pages. Lists is declared after Pages, so it is
    // destroyed before the pages and their lists.
    QListWidget *LBFont = new QListWidget;
    QListWidget *LBFont2 = new QListWidget;
    // Constructed from the fonts folder path and the fake services. Tmp and Services are declared
    // above it, so both already exist when this initializer runs.
    FontLists Lists;
    QStringList Messages;
    QList<QMessageBox::Icon> Icons; ///< the icon of each message
    int Clicks = 0;

    // Page 0 holds LBFont and page 1 holds LBFont2; the tests' page numbers rely on this order.
    Fixture() : Lists(Tmp.filePath(u"prog/fonts"_s), &Services)
    {
        Pages.addTab(LBFont, u"Windows-Fonts"_s);
        Pages.addTab(LBFont2, u"Sonstige Fonts"_s);
        Lists.SetWidgets(LBFont, LBFont2, &Pages, LBFont, LBFont2);
        // Icons are recorded next to the texts, so tests can tell a warning from good news.
        Lists.ShowMessage = [this](const QString &m, QMessageBox::Icon icon) {
            Messages.append(m);
            Icons.append(icon);
        };
        // Counts calls of the click handler, which the tests expect after each successful
        // selection and never after a failed one.
        Lists.LBFontClick = [this] { ++Clicks; };
        // The names are given in mixed case and unsorted, so the sort can be checked. DejaVu Serif
        // is also the family of files later copied into the fonts folder.
        Services.Installed = {{u"Zeta"_s, true}, {u"alpha"_s, true}, {u"Beta Bitmap"_s, false},
                              {u"DejaVu Serif"_s, true}};
    }
    QString FontsFolder() const { return Tmp.filePath(u"prog/fonts"_s); }
};

/// The section saving embeds for DejaVu Sans.
FontSection dejaVuSansSection()
{
    // Searches only the DejaVu folder for DejaVu Sans files and packs them as saving would. Tests
    // use the result as carried files and as the expected section of a saved project.
    FontFiles finder;
    finder.SystemFolders = {kDejaVu};
    QStringList files;
    finder.FindFontFiles(u"DejaVu Sans"_s, files);
    return FontEmbedding::BuildFontSection(files);
}

// Writes each UTF-16 unit high byte first. For example 'A' (0x0041) becomes the bytes 0x00 0x41.
// mainWindowOpenInstalls uses this to find the big-endian copies of a family name inside a font
// file.
QByteArray utf16be(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

} // namespace

class TestFontLists : public QObject
{
    Q_OBJECT

private:
    // Messages shown by the main window; init clears them before each test function.
    QStringList m_messages;

    /// A created main window on \a folder whose messages are recorded and which never
    /// asks about unsaved changes.
    std::unique_ptr<TMainForm> newForm(const QString &folder)
    {
        // Yields null when no form can be created; callers check this with QVERIFY before use.
        auto form = ProgramFolder::CreateMainForm(folder);
        if (!form)
            return nullptr;
        form->ShowMessage = [this](const QString &text) { m_messages << text; };
        // Answering Discard keeps close() and opening from waiting on a dialog.
        form->AskSaveChanges = [] { return TMainForm::SaveAnswer::Discard; };
        return form;
    }

private slots:
    void init() { m_messages.clear(); }

    void initTestCase()
    {
        if (!QFileInfo::exists(kDejaVu + u"/DejaVuSans.ttf"_s))
            QSKIP("DejaVu fonts (fonts-dejavu-core) are not installed");
    }

    /// Installed families sorted without regard to case, minus those of the fonts
    /// folder; the folder's families in file order, TrueType; a file that adds no
    /// font is in no list; selected rows survive a rebuild when they still exist.
    void rebuildFontLists()
    {
        Fixture f;
        f.Lists.RebuildFontLists(); // no fonts folder yet
        // The sort ignores case, so "alpha" comes before "Beta Bitmap". Row 0 is TrueType and row
        // 1 is not, matching the fixture's flags.
        QCOMPARE(texts(*f.LBFont), (QStringList{u"alpha"_s, u"Beta Bitmap"_s, u"DejaVu Serif"_s, u"Zeta"_s}));
        QCOMPARE(f.LBFont2->count(), 0);
        QVERIFY(f.LBFont->item(0)->data(FontItemDelegate::TrueTypeRole).toBool());
        QVERIFY(!f.LBFont->item(1)->data(FontItemDelegate::TrueTypeRole).toBool());
        // Selects DejaVu Serif, the last of the four rows; the next rebuild drops it from this
        // list.
        f.LBFont->setCurrentRow(3);

        QVERIFY(writeAll(f.FontsFolder() + u"/serif.ttf"_s, readAll(kDejaVu + u"/DejaVuSerif.ttf"_s)));
        QVERIFY(writeAll(f.FontsFolder() + u"/mono.ttf"_s, readAll(kDejaVu + u"/DejaVuSansMono.ttf"_s)));
        QVERIFY(writeAll(f.FontsFolder() + u"/serif-bold.ttf"_s, readAll(kDejaVu + u"/DejaVuSerif-Bold.ttf"_s)));
        // These bytes are no font, so the file adds no family and stays out of AddedFontFiles.
        QVERIFY(writeAll(f.FontsFolder() + u"/broken.ttf"_s, "no font"));
        f.Lists.RebuildFontLists();
        // DejaVu Serif leaves the first list because the folder now provides it. The second list
        // holds it once, although serif.ttf and serif-bold.ttf both bring it. Mono comes first
        // because mono.ttf is the first file by name.
        QCOMPARE(texts(*f.LBFont), (QStringList{u"alpha"_s, u"Beta Bitmap"_s, u"Zeta"_s}));
        QCOMPARE(texts(*f.LBFont2), (QStringList{u"DejaVu Sans Mono"_s, u"DejaVu Serif"_s}));
        QVERIFY(f.LBFont2->item(1)->data(FontItemDelegate::TrueTypeRole).toBool());
        // File paths sorted by name; broken.ttf is absent because it added nothing.
        QCOMPARE(f.Lists.AddedFontFiles(),
                 (QStringList{f.FontsFolder() + u"/mono.ttf"_s, f.FontsFolder() + u"/serif-bold.ttf"_s,
                              f.FontsFolder() + u"/serif.ttf"_s}));
        QCOMPARE(f.LBFont->currentRow(), -1); // row 3 no longer exists
        QCOMPARE(f.LBFont2->currentRow(), 0);  // none selected counts as the first

        // Both rows still exist after the rebuild, so both selections must be kept.
        f.LBFont->setCurrentRow(2);
        f.LBFont2->setCurrentRow(1);
        f.Lists.RebuildFontLists();
        QCOMPARE(f.LBFont->currentRow(), 2);
        QCOMPARE(f.LBFont2->currentRow(), 1);
        QCOMPARE(f.Lists.AddedFontFiles().size(), 3);
        // A rebuild neither runs the click handler nor shows a message.
        QCOMPARE(f.Clicks, 0);
        QVERIFY(f.Messages.isEmpty());
        f.Lists.RemoveAddedFonts();
        QVERIFY(f.Lists.AddedFontFiles().isEmpty());
    }

    /// A listed family is selected (letter case ignored), "Sonstige Fonts" winning
    /// when both lists hold it; a missing family without embedded files leaves the
    /// selection and says so.
    void selectListed_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("carried");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row1");
        QTest::addColumn<int>("row2");
        QTest::addColumn<QString>("message");
        // Columns: page shown, current rows of both lists, expected message. With "Other One"
        // added, the first list reads alpha, Beta Bitmap, DejaVu Serif, Other One, Zeta, so "ZETA"
        // selects row 4 and the second list keeps row 1.
        QTest::newRow("installed") << u"ZETA"_s << false << 0 << 4 << 1 << QString();
        // Carried files are ignored when the family is already listed: "alpha" simply selects row
        // 0.
        QTest::newRow("installed, files carried") << u"alpha"_s << true << 0 << 0 << 1 << QString();
        // "Other One" is row 3 of the first list and row 0 of the second. Page 1 is shown, and
        // both lists end up selecting it.
        QTest::newRow("in both lists") << u"other one"_s << false << 1 << 3 << 0 << QString();
        // A missing family with no carried files leaves page 0 and both rows at 1, and warns.
        QTest::newRow("missing") << u"Gone"_s << false << 0 << 1 << 1
                                 << u"Der Font: \"Gone\" ist auf diesem PC nicht vorhanden ..."_s;
    }

    void selectListed()
    {
        QFETCH(QString, family);
        QFETCH(bool, carried);
        QFETCH(int, page);
        QFETCH(int, row1);
        QFETCH(int, row2);
        QFETCH(QString, message);
        Fixture f;
        // An installed family that the test also puts into the second list, so one row can find it
        // in both lists.
        f.Services.Installed.append({u"Other One"_s, true});
        f.Lists.RebuildFontLists();
        // The second list as the folder would fill it, without touching the folder.
        f.LBFont2->addItems({u"Other One"_s, u"Second"_s});
        f.LBFont->setCurrentRow(1);
        f.LBFont2->setCurrentRow(1);
        // The carried row gets a real DejaVu Sans section. The family asked for is already listed,
        // so the files must never be written, which the last check confirms.
        const FontSection fonts = carried ? dejaVuSansSection() : FontSection();

        const FontLists::Selection s = f.Lists.SelectProjectFont(family, fonts);
        // An empty message marks rows that should come out Listed; any other row should come out
        // NotAvailable.
        QCOMPARE(s, message.isEmpty() ? FontLists::Selection::Listed : FontLists::Selection::NotAvailable);
        QCOMPARE(f.Pages.currentIndex(), page);
        QCOMPARE(f.LBFont->currentRow(), row1);
        QCOMPARE(f.LBFont2->currentRow(), row2);
        QCOMPARE(f.Clicks, message.isEmpty() ? 1 : 0);
        QCOMPARE(f.Messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(f.Icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY(!QFileInfo::exists(f.FontsFolder())); // embedded files stay unread
    }

    /// The whole way: a project saved with DejaVu Sans embedded, opened where the
    /// family is missing, installs it under "Sonstige Fonts" and says so; the second
    /// open finds it listed and says nothing.
    void openInstallsEmbeddedFont()
    {
        Fixture f;
        f.Lists.RebuildFontLists();
        const FontSection section = dejaVuSansSection();
        // The later file checks loop over Header.Count, so the section must carry several files.
        QVERIFY(section.Header.Count >= 4);
        ProjectRecord record;
        record.FloorFontName = "DejaVu Sans";
        record.FloorCount = 4;
        const QString project = f.Tmp.filePath(u"p.orv"_s);
        QString error;
        QVERIFY2(ProjectFile::write(project, record, section, &error), qPrintable(error));

        ProjectModel model(nullptr, nullptr);
        // Starts from another floor font, so the final check shows that the click handler switched
        // it to the installed family.
        model.SetFloorFontName(u"alpha"_s);
        ProjectApplyOptions options;
        FontLists::Selection selection = FontLists::Selection::NotAvailable;
        // OpenProjectFile hands the stored floor font name and the project's font section to this
        // hook. The result is kept for the checks that follow.
        options.SelectFloorFont = [&](const QString &name, const FontSection &fonts) {
            selection = f.Lists.SelectProjectFont(name, fonts);
        };
        // Replaces the fixture's counter: each click still counts and now also copies the second
        // list's current text into the model.
        f.Lists.LBFontClick = [&f, &model] {
            ++f.Clicks;
            model.SetFloorFontName(f.LBFont2->currentItem()->text());
        };

        ProjectOpenResult opened = ProjectMapping::OpenProjectFile(model, project, options);
        QVERIFY2(opened.Ok, qPrintable(opened.Error));
        // Installed, because DejaVu Sans is neither among the fake installed families nor in the
        // folder, which does not exist yet.
        QCOMPARE(selection, FontLists::Selection::Installed);
        QCOMPARE(f.Messages, QStringList{u"Der Font: \"DejaVu Sans\" wurde erfolgreich hinzugefügt."_s});
        // Good news, not a warning.
        QCOMPARE(f.Icons, QList<QMessageBox::Icon>{QMessageBox::Information});
        QCOMPARE(f.Pages.currentWidget(), f.LBFont2);
        QCOMPARE(f.LBFont2->currentItem()->text(), u"DejaVu Sans"_s);
        QCOMPARE(f.Clicks, 1);
        QCOMPARE(model.FloorFontName(), u"DejaVu Sans"_s);
        // Expected tree: each carried file under prog/fonts with the name from the header, plus
        // the project itself, and nothing else.
        QStringList expected;
        for (int i = 0; i < section.Header.Count; ++i)
            expected.append(u"prog/fonts/"_s + QString::fromLatin1(section.Header.FileNames[size_t(i)]));
        expected.append(u"p.orv"_s);
        expected.sort();
        QCOMPARE(filesBelow(f.Tmp.path()), expected);
        // The first carried file must be written byte for byte.
        QCOMPARE(readAll(f.FontsFolder() + u'/' + QString::fromLatin1(section.Header.FileNames[0])), section.Files[0]);
        QCOMPARE(f.Lists.AddedFontFiles().size(), section.Header.Count);

        f.Messages.clear();
        // Going back to page 0 shows that the second open switches to the second page by itself.
        f.Pages.setCurrentIndex(0);
        opened = ProjectMapping::OpenProjectFile(model, project, options);
        QVERIFY(opened.Ok);
        // The family now sits in the second list, so the second open reports Listed, shows no
        // message and clicks once more.
        QCOMPARE(selection, FontLists::Selection::Listed);
        QVERIFY(f.Messages.isEmpty());
        QCOMPARE(f.Pages.currentWidget(), f.LBFont2);
        QCOMPARE(f.Clicks, 2);
        f.Lists.RemoveAddedFonts();
    }

    /// Damage among the embedded files is found when they are needed: the project
    /// opens, and the family missing here is reported with the file's damage; nothing
    /// is installed.
    void damagedFontFilesReportedWhenNeeded()
    {
        Fixture f;
        f.Lists.RebuildFontLists();
        const FontSection section = dejaVuSansSection();
        ProjectRecord record;
        record.FloorFontName = "DejaVu Sans";
        record.FloorCount = 4;
        const QString project = f.Tmp.filePath(u"damaged.orv"_s);
        QString error;
        QVERIFY2(ProjectFile::write(project, record, section, &error), qPrintable(error));
        QByteArray bytes = readAll(project);
        // XOR with 0x20 changes exactly one bit, so the file keeps its length and only a check of
        // the content can notice the damage.
        bytes[bytes.size() - 2000] = char(bytes[bytes.size() - 2000] ^ 0x20); // in the last font block
        QFile out(project);
        // Truncate makes the damaged bytes replace the old file completely.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size());
        out.close();

        ProjectModel model(nullptr, nullptr);
        ProjectApplyOptions options;
        // Starts at Installed, so the comparison below proves that the hook ran and returned
        // NotAvailable.
        FontLists::Selection selection = FontLists::Selection::Installed;
        options.SelectFloorFont = [&](const QString &name, const FontSection &fonts) {
            selection = f.Lists.SelectProjectFont(name, fonts);
        };
        const ProjectOpenResult opened = ProjectMapping::OpenProjectFile(model, project, options);
        // The project still opens; the damage only matters once the embedded files are needed for
        // the missing family.
        QVERIFY2(opened.Ok, qPrintable(opened.Error));
        QCOMPARE(selection, FontLists::Selection::NotAvailable);
        QCOMPARE(f.Messages.size(), 1);
        // The missing-font message comes first, followed on the next line by the project path and
        // the damage found.
        QVERIFY2(f.Messages[0].startsWith(u"Der Font: \"DejaVu Sans\" ist auf diesem PC nicht vorhanden ...\n"
                                          "Eingebettete Fonts werden nicht verwendet: "_s + project + u": "_s),
                 qPrintable(f.Messages[0]));
        QVERIFY2(f.Messages[0].contains(u"beschädigt"_s), qPrintable(f.Messages[0]));
        QVERIFY(!QFileInfo::exists(f.FontsFolder()));
    }

    /// Files that do not make the family available, and sections that cannot be
    /// used, end with a message and leave the selection; nothing lands outside the
    /// fonts folder.
    void notInstalled_data()
    {
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("offers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("files");
        // "../DejaVuSans.ttf" is written as prog/fonts/DejaVuSans.ttf, because the folder part of
        // a carried name is dropped. With Offers false the file is written, but the family never
        // becomes available.
        QTest::newRow("database does not offer it")
            << QList<QByteArray>{"../DejaVuSans.ttf"} << 1 << false
            << u"Der Font: \"DejaVu Sans\" konnte nicht installiert werden"_s
            << QStringList{u"prog/fonts/DejaVuSans.ttf"_s};
        // notInstalled gives names starting with /etc the DejaVu Serif bytes. The file therefore
        // brings the wrong family, and its name is reduced to serif.ttf inside the fonts folder.
        QTest::newRow("other family carried")
            << QList<QByteArray>{"/etc/serif.ttf"} << 1 << true
            << u"Der Font: \"DejaVu Sans\" konnte nicht installiert werden"_s
            << QStringList{u"prog/fonts/serif.ttf"_s};
        // From the expected files: the newline is removed ("ab.ttf"), the empty second name
        // becomes font2.ttf, and the 35-character name is cut to 30 characters plus ".ttf". All
        // three carry DejaVu Sans, so the install succeeds.
        QTest::newRow("hostile names") << QList<QByteArray>{"a\nb.ttf", "", QByteArray(35, 'x')} << 3 << true
                                       << u"Der Font: \"DejaVu Sans\" wurde erfolgreich hinzugefügt."_s
                                       << QStringList{u"prog/fonts/ab.ttf"_s, u"prog/fonts/font2.ttf"_s,
                                                      u"prog/fonts/"_s + QString(30, u'x') + u".ttf"_s};
        // Nine files are one more than the range 0..8 in the message. The section is refused
        // before anything is written, so the temporary folder stays empty.
        QTest::newRow("count 9") << QList<QByteArray>(9, "f.ttf") << 9 << true
                                 << u"Der Font: \"DejaVu Sans\" konnte nicht installiert werden\n"
                                    "Eingebettete Fonts werden nicht verwendet: Anzahl 9 außerhalb von 0..8"_s
                                 << QStringList();
        // "fonts" exists as a plain file: the folder cannot be made.
        QTest::newRow("folder cannot be made") << QList<QByteArray>{"DejaVuSans.ttf"} << 1 << true
                                               << u"Der Font: \"DejaVu Sans\" konnte nicht installiert werden\n"
                                                  "Der Ordner %1 kann nicht angelegt werden"_s
                                               << QStringList{u"prog/fonts"_s};
    }

    void notInstalled()
    {
        QFETCH(QList<QByteArray>, names);
        QFETCH(int, count);
        QFETCH(bool, offers);
        QFETCH(QString, message);
        QFETCH(QStringList, files);
        Fixture f;
        f.Services.Offers = offers;
        // The single expected entry prog/fonts marks the row that needs a plain file where the
        // folder belongs. The file is written before the rebuild, and %1 receives its path.
        if (files == QStringList{u"prog/fonts"_s}) {
            QVERIFY(writeAll(f.FontsFolder(), "in the way"));
            message = message.arg(f.FontsFolder());
        }
        f.Lists.RebuildFontLists();
        // A selection that a failed install must leave untouched.
        f.LBFont->setCurrentRow(2);
        const QByteArray sans = readAll(kDejaVu + u"/DejaVuSans.ttf"_s);
        const QByteArray serif = readAll(kDejaVu + u"/DejaVuSerif.ttf"_s);
        FontSection section;
        // Count is set independently of the names, so a row can claim more files than the header
        // holds.
        section.Header.Count = count;
        for (int i = 0; i < names.size(); ++i) {
            // Names starting with /etc carry DejaVu Serif, all others DejaVu Sans. Only the first
            // FontHeader::kMaxFiles names and sizes fit into the header, while Files receives
            // every entry.
            const QByteArray &data = names[i].startsWith("/etc") ? serif : sans;
            if (i < FontHeader::kMaxFiles) {
                section.Header.FileNames[size_t(i)] = names[i];
                section.Header.FileSizes[size_t(i)] = qint32(data.size());
            }
            section.Files.append(data);
        }
        const FontLists::Selection s = f.Lists.SelectProjectFont(u"DejaVu Sans"_s, section);
        QCOMPARE(f.Messages, QStringList{message});
        const bool installed = message.contains(u"erfolgreich"_s);
        // Information for a successful install, Warning for everything else.
        QCOMPARE(f.Icons, QList<QMessageBox::Icon>{installed ? QMessageBox::Information : QMessageBox::Warning});
        // A failed install with carried files reports NotInstalled, unlike NotAvailable for a
        // missing family carrying none.
        QCOMPARE(s, installed ? FontLists::Selection::Installed : FontLists::Selection::NotInstalled);
        QCOMPARE(f.Clicks, installed ? 1 : 0);
        // Only a failed install must leave the page and the row as they were.
        if (!installed) {
            QCOMPARE(f.Pages.currentIndex(), 0);
            QCOMPARE(f.LBFont->currentRow(), 2);
        }
        QCOMPARE(filesBelow(f.Tmp.path()), files);
        f.Lists.RemoveAddedFonts();
    }

    /// A file whose font section the reader refused names the reason with the
    /// message about the missing font.
    void refusedSectionIsNamed()
    {
        Fixture f;
        f.Lists.RebuildFontLists();
        FontSection refused;
        // The reader's refusal text is set directly, and no files accompany it.
        refused.Refused = u"Datei 1: Größe 2147483647 ungültig"_s;
        QCOMPARE(f.Lists.SelectProjectFont(u"Gone"_s, refused), FontLists::Selection::NotAvailable);
        QCOMPARE(f.Messages, QStringList{u"Der Font: \"Gone\" ist auf diesem PC nicht vorhanden ...\n"
                                         "Eingebettete Fonts werden nicht verwendet: Datei 1: Größe 2147483647 ungültig"_s});
    }

    /// Entries 16 pixels high: background, the kind's 13-pixel symbol from x = 2, the
    /// name from x = 19.
    void delegatePaints()
    {
        QStandardItemModel model;
        // Two entries with the same text, only the first marked TrueType, so any difference in
        // painting must come from the symbol.
        auto *tt = new QStandardItem(u"Wide Name"_s);
        tt->setData(true, FontItemDelegate::TrueTypeRole);
        model.appendRow(tt);
        model.appendRow(new QStandardItem(u"Wide Name"_s));
        FontItemDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 16);
        // White base and black text make every non-white pixel ink.
        option.palette.setColor(QPalette::Base, Qt::white);
        option.palette.setColor(QPalette::Text, Qt::black);
        option.font = QFont(u"DejaVu Sans"_s);
        option.font.setPixelSize(11);
        option.fontMetrics = QFontMetrics(option.font);
        // With an 11-pixel font, an entry is still 16 pixels high.
        QCOMPARE(delegate.sizeHint(option, model.index(0, 0)).height(), 16);

        QList<QImage> images;
        for (int row = 0; row < 2; ++row) {
            QImage image(200, 16, QImage::Format_RGB32);
            // Red is not in the palette, so any red pixel left after painting means part of the
            // rectangle was not filled.
            image.fill(Qt::red);
            {
                QPainter p(&image);
                delegate.paint(&p, option, model.index(row, 0));
            }
            images.append(image);
            // minInk tracks the leftmost non-white column; maxSymbol tracks the rightmost
            // non-white column left of TextLeft, that is, within the symbol area.
            int minInk = 1000;
            int maxSymbol = -1;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 200; ++x) {
                    const QRgb c = image.pixel(x, y);
                    QVERIFY2(c != qRgb(255, 0, 0), "the whole rectangle is filled");
                    if (c == qRgb(255, 255, 255))
                        continue;
                    if (x < FontItemDelegate::TextLeft)
                        maxSymbol = qMax(maxSymbol, x);
                    minInk = qMin(minInk, x);
                }
            }
            // No ink may start before ImageLeft, and the symbol must end within ImageSize columns
            // after it.
            QVERIFY(minInk >= FontItemDelegate::ImageLeft);
            QVERIFY(maxSymbol >= FontItemDelegate::ImageLeft
                    && maxSymbol < FontItemDelegate::ImageLeft + FontItemDelegate::ImageSize);
        }
        // The symbols differ, the names are drawn the same.
        QVERIFY(images[0].copy(0, 0, 19, 16) != images[1].copy(0, 0, 19, 16));
        // Columns 19 onward hold the name, 181 = 200 - 19 of them, and they must match for both
        // kinds.
        QCOMPARE(images[0].copy(19, 0, 181, 16), images[1].copy(19, 0, 181, 16));
        QVERIFY(images[0].copy(19, 0, 181, 16) != QImage(181, 16, QImage::Format_RGB32));
    }

    /// The main window: the lists filled and their first entries selected at start,
    /// the fonts folder's families under "Sonstige Fonts", removed again on close.
    void mainWindowStartAndClose()
    {
        QTemporaryDir tmp;
        // Prepares the temporary program folder with the bitmap fonts, plus one DejaVu Serif file
        // in its fonts folder.
        QVERIFY(ProgramFolder::CopyBitmapFonts(tmp.path()));
        QVERIFY(writeAll(tmp.filePath(u"fonts/serif.ttf"_s), readAll(kDejaVu + u"/DejaVuSerif.ttf"_s)));
        auto form = newForm(tmp.path());
        QVERIFY(form);
        QVERIFY(form->LBFont->count() > 0);
        // The list's own texts, sorted without regard to case, must equal the list, so the real
        // installed families come already sorted.
        QStringList sorted = texts(*form->LBFont);
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(texts(*form->LBFont), sorted);
        QCOMPARE(form->LBFont->currentRow(), 0);
        QCOMPARE(texts(*form->LBFont2), QStringList{u"DejaVu Serif"_s});
        QCOMPARE(form->LBFont2->currentRow(), 0);
        // FindFamily returns -1 because DejaVu Serif appears only in the second list.
        QCOMPARE(FontLists::FindFamily(form->LBFont, u"DejaVu Serif"_s), -1);
        // At start, the floor font is the first entry of the first list.
        QCOMPARE(form->Model->FloorFontName(), form->LBFont->item(0)->text());
        QCOMPARE(form->fontLists->AddedFontFiles(), QStringList{tmp.filePath(u"fonts/serif.ttf"_s)});
        // Closing unloads the added file, but the file stays on disk.
        QVERIFY(form->close());
        QVERIFY(form->fontLists->AddedFontFiles().isEmpty());
        QVERIFY(QFileInfo::exists(tmp.filePath(u"fonts/serif.ttf"_s))); // found again at the next start
    }

    /// Saving embeds the floor font's files while the option is on, nothing otherwise.
    void mainWindowSaveEmbeds_data()
    {
        QTest::addColumn<bool>("include");
        QTest::newRow("option on") << true;
        QTest::newRow("option off") << false;
    }

    void mainWindowSaveEmbeds()
    {
        QFETCH(bool, include);
        QTemporaryDir tmp;
        QVERIFY(ProgramFolder::CopyBitmapFonts(tmp.path()));
        ProjectRecord record;
        record.FloorFontName = "DejaVu Sans";
        record.FloorCount = 4;
        const QString opened = tmp.filePath(u"opened.orv"_s);
        QString error;
        // The opened project carries no font section, so any embedded files in the saved one come
        // from saving itself.
        QVERIFY2(ProjectFile::write(opened, record, FontSection(), &error), qPrintable(error));

        auto form = newForm(tmp.path());
        QVERIFY(form);
        // Restricting the search to the DejaVu folder makes the saved section comparable with
        // dejaVuSansSection().
        form->FontSearch.SystemFolders = {kDejaVu};
        // Stands in for the file dialog; both arguments are ignored.
        form->ChooseProjectFile = [&opened](bool, const QString &) { return opened; };
        form->aOpen->trigger();
        QVERIFY(m_messages.isEmpty());
        // DejaVu Sans is expected in the first list on page 0, with no message.
        QCOMPARE(form->PageControlFont->currentIndex(), 0);
        QCOMPARE(form->LBFont->currentItem()->text(), u"DejaVu Sans"_s);
        QCOMPARE(form->Model->FloorFontName(), u"DejaVu Sans"_s);
        QVERIFY(form->CBSaveTT);
        form->CBSaveTT->setChecked(include);

        const QString file = tmp.filePath(u"saved.orv"_s);
        form->ChooseProjectFile = [&file](bool, const QString &) { return file; };
        form->aSpeichernUnter->trigger();
        QVERIFY(m_messages.isEmpty());
        const ProjectReadResult r = ProjectFile::read(file);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        const FontSection expected = dejaVuSansSection();
        // With the option off, the saved header equals a default FontHeader and no files are kept.
        QCOMPARE(r.Contents->Fonts.Header, include ? expected.Header : FontHeader());
        QCOMPARE(r.Contents->Fonts.Files, include ? expected.Files : QList<QByteArray>());

        // A failed save names the error once.
        const QString nowhere = tmp.filePath(u"missing/folder/x.orv"_s);
        form->ChooseProjectFile = [&nowhere](bool, const QString &) { return nowhere; };
        form->aSpeichernUnter->trigger();
        QCOMPARE(m_messages.size(), 1);
        // The text starts with "Error: " once; the error is not prefixed a second time.
        QVERIFY2(m_messages[0].startsWith(u"Error: "_s) && !m_messages[0].startsWith(u"Error: Error"_s),
                 qPrintable(m_messages[0]));
    }

    /// Opening a project that carries a family this machine really lacks installs it
    /// into the program's fonts folder, selects it under "Sonstige Fonts" and says so;
    /// the second open says nothing.
    void mainWindowOpenInstalls()
    {
        const QString family = u"Kelvra Serif"_s;
        // The name must really be missing here, otherwise nothing would be installed.
        QVERIFY(!FontServices::System().IsAvailable(family));
        QByteArray font = readAll(kDejaVu + u"/DejaVuSerif.ttf"_s);
        // Renames the family in a copy of DejaVu Serif, in both its big-endian UTF-16 and its
        // single-byte spellings, so the font reports the new name.
        font.replace(utf16be(u"DejaVu Serif"_s), utf16be(family));
        font.replace(QByteArray("DejaVu Serif"), family.toLatin1());

        QTemporaryDir tmp;
        QVERIFY(ProgramFolder::CopyBitmapFonts(tmp.path()));
        FontSection section;
        section.Header.Count = 1;
        section.Header.FileNames[0] = "KelvraSerif.ttf";
        section.Header.FileSizes[0] = qint32(font.size());
        section.Files = {font};
        ProjectRecord record;
        record.FloorFontName = family.toLatin1();
        record.FloorCount = 4;
        const QString project = tmp.filePath(u"kelvra.orv"_s);
        QString error;
        QVERIFY2(ProjectFile::write(project, record, section, &error), qPrintable(error));

        auto form = newForm(tmp.path());
        QVERIFY(form);
        const QString before = form->Model->FloorFontName();
        // Both opens start from page 0. The first installs the family and announces it, the second
        // finds it listed and stays silent, and both end on page 1 with the family as floor font.
        for (int open = 1; open <= 2; ++open) {
            m_messages.clear();
            form->PageControlFont->setCurrentIndex(0);
            form->ChooseProjectFile = [&project](bool, const QString &) { return project; };
            form->aOpen->trigger();
            QCOMPARE(m_messages, open == 1 ? QStringList{u"Der Font: \"Kelvra Serif\" wurde erfolgreich hinzugefügt."_s}
                                           : QStringList());
            QCOMPARE(form->PageControlFont->currentIndex(), 1);
            QCOMPARE(form->LBFont2->currentItem()->text(), family);
            QCOMPARE(form->Model->FloorFontName(), family);
        }
        QVERIFY(before != family);
        // While the form is open the real system sees the family; after close it no longer does.
        QVERIFY(FontServices::System().IsAvailable(family));
        // The carried file is written unchanged under its header name in the program's fonts
        // folder.
        QCOMPARE(readAll(tmp.filePath(u"fonts/KelvraSerif.ttf"_s)), font);
        QVERIFY(form->close());
        QVERIFY(!FontServices::System().IsAvailable(family));
    }
};

// Creates the application and runs every private slot of TestFontLists, with init before each test
// function and the _data slots feeding their tests.
QTEST_MAIN(TestFontLists)
#include "test_fontlists.moc"
