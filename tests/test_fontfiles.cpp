// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appcontext.h"
#include "fontbytes.h"
#include "project/bz2stream.h"
#include "project/fontembedding.h"
#include "project/fontfamilies.h"
#include "project/fontfiles.h"
#include "project/fontservices.h"
#include "project/programfonts.h"
#include "project/projectfile.h"
#include "project/ttfcomp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Tests how font files are found for a family name, embedded in a project file's font section, and
// extracted and registered from it, using real fonts from the system folder named here. The
// helpers build temporary folder trees by copying those fonts, and FakeServices records every add
// and removal while passing the real work to FontServices. The tests chain the parts in the order
// the program uses them: FontFiles finds paths, FontEmbedding builds or extracts a FontSection,
// ProjectFile writes or decodes it, and ProgramFonts installs a decoded section into a fonts
// folder. The last test runs the built command-line tool as a child process against the same flow.
const QString kDejaVu = u"/usr/share/fonts/truetype/dejavu"_s;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so a missing file shows up as a
    // failed comparison rather than an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    // Creates the missing parent folders first, so callers can write to nested paths such as
    // "sys/b/c/DejaVuSans.ttf" in an empty temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Succeeds only when every byte was written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

bool copyFont(const QString &name, const QString &target)
{
    return writeAll(target, readAll(kDejaVu + u'/' + name));
}

/// Every file below \a root, relative to it, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    // Hidden files are included and subfolders are searched, so stray temporary or hidden files
    // left by extraction would appear in the result.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // Sorting makes the list independent of directory iteration order, so it can be compared with
    // a fixed expected list.
    files.sort();
    return files;
}

quint64 inodeOf(const QString &path)
{
    struct stat st{};
    // Returns 0 when stat fails, so the inode comparison that follows only has meaning when the
    // file exists.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

/// Font services that know only the families they were given and the ones added
/// through them; adding uses the real font database.
class FakeServices : public FontServices
{
public:
    // Families this machine reports as installed; empty by default, so a default instance behaves
    // as a machine with no fonts.
    QList<Family> Installed;
    // Paths that were accepted, in the order added; counts adds across repeated scans.
    QStringList Added;
    // Every id passed to RemoveFont, recorded before the real removal whatever its outcome.
    QList<int> Removed;
    // Names are compared with the file name only, so a file refused in one folder is refused under
    // that name anywhere.
    QStringList Refuse; ///< file names AddFont rejects
    // Families brought by successfully added files; IsAvailable consults this list alongside
    // Installed.
    QStringList AddedFamilies;

    QList<Family> InstalledFamilies() const override { return Installed; }
    int AddFont(const QString &path, QStringList *families) override
    {
        // A refused file returns -1 without reaching the base class, so it is neither added to the
        // database nor recorded in Added.
        if (Refuse.contains(QFileInfo(path).fileName()))
            return -1;
        QStringList brought;
        // The families are collected into a local list first, so they are recorded even when the
        // caller passes no list.
        const int id = FontServices::AddFont(path, &brought);
        if (id >= 0) {
            Added.append(path);
            AddedFamilies += brought;
        }
        // The caller's list is overwritten even on failure, when it receives whatever the base
        // call left in brought.
        if (families)
            *families = brought;
        return id;
    }
    // Availability is case-insensitive in both lists, so "dejavu sans" matches a family added as
    // "DejaVu Sans".
    bool IsAvailable(const QString &family) const override
    {
        for (const Family &f : Installed) {
            if (f.Name.compare(family, Qt::CaseInsensitive) == 0)
                return true;
        }
        return AddedFamilies.contains(family, Qt::CaseInsensitive);
    }
    bool RemoveFont(int id) override
    {
        Removed.append(id);
        return FontServices::RemoveFont(id);
    }
};

/// \a fontFile with every name record of \a from (UTF-16 and single-byte) renamed
/// to \a to of the same length: a family no machine has.
QByteArray renamedFont(const QString &fontFile, const QString &from, const QString &to)
{
    // Encodes each character as two bytes, high byte first; for example 'D' (0x44) becomes 0x00
    // 0x44.
    const auto utf16be = [](const QString &text) {
        QByteArray out;
        for (QChar c : text) {
            out.append(char(c.unicode() >> 8));
            out.append(char(c.unicode() & 0xFF));
        }
        return out;
    };
    QByteArray font = readAll(fontFile);
    // The UTF-16 form is replaced first, then the single-byte form; with names of equal length, as
    // "DejaVu Serif" and "Kelvra Serif" (12 characters each), the file keeps its size.
    font.replace(utf16be(from), utf16be(to));
    font.replace(from.toLatin1(), to.toLatin1());
    return font;
}

} // namespace

class TestFontFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips every test of the class, since all of them copy or search
        // these files.
        if (!QFileInfo::exists(kDejaVu + u"/DejaVuSans.ttf"_s))
            QSKIP("DejaVu fonts (fonts-dejavu-core) are not installed");
    }

    void familyKey_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("key");
        QTest::newRow("letters a-z") << u"DejaVu Sans"_s << u"DEJAVU SANS"_s;
        // Blanks and control characters are stripped only at the ends; " \t DejaVu Sans\r\n "
        // becomes "DEJAVU SANS".
        QTest::newRow("blanks and controls at the ends") << u" \t DejaVu Sans\r\n "_s << u"DEJAVU SANS"_s;
        QTest::newRow("inner blanks kept") << u"Deja  Vu"_s << u"DEJA  VU"_s;
        // Only the letters a to z are raised, so "ä", "ö", "ü" and "ß" stay as they are.
        QTest::newRow("only a-z changes") << u"äöü straße 1"_s << u"äöü STRAßE 1"_s;
        QTest::newRow("empty") << QString() << QString();
        // The control character 0x01 counts as a blank, so a string of blanks and controls gives
        // an empty key.
        QTest::newRow("blanks only") << u" \x01 "_s << QString();
    }

    void familyKey()
    {
        QFETCH(QString, family);
        QFETCH(QString, key);
        QCOMPARE(FontFiles::FamilyKey(family), key);
    }

    /// System folders first (recursive, each file once, sorted by path, "*.ttf" and
    /// "*.otf" in any case, no Type 1 files); the program folder only when the system
    /// folders hold none.
    void findFontFiles_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("expected");
        // "Sans.OTF" matches even though its file name lacks the family name, so the match comes
        // from the font's contents, not the file name.
        const QStringList sans{u"sys/a/DejaVuSans-Bold.TTF"_s, u"sys/a/DejaVuSans.otf"_s, u"sys/a/Sans.OTF"_s,
                               u"sys/b/c/DejaVuSans.ttf"_s};
        QTest::newRow("system folders win") << u"DejaVu Sans"_s << sans;
        // The key rules of familyKey apply to the search, so "  dejavu SANS " finds the same files
        // as "DejaVu Sans".
        QTest::newRow("case and blanks ignored") << u"  dejavu SANS "_s << sans;
        // The program folder's files appear only for a family found in no system folder; DejaVu
        // Sans Oblique lies there too but is never listed in the Sans row.
        QTest::newRow("only in the program folder") << u"DejaVu Serif"_s << QStringList{u"prog/DejaVuSerif.ttf"_s};
        QTest::newRow("other family") << u"DejaVu Sans Mono"_s << QStringList();
        // "DejaVu" is a prefix of every family present and must match none of them.
        QTest::newRow("prefix is not the family") << u"DejaVu"_s << QStringList();
        QTest::newRow("empty name matches no unreadable file") << QString() << QStringList();
    }

    void findFontFiles()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, expected);
        QTemporaryDir tmp;
        const QString root = tmp.path();
        QVERIFY(copyFont(u"DejaVuSans.ttf"_s, root + u"/sys/b/c/DejaVuSans.ttf"_s));
        QVERIFY(copyFont(u"DejaVuSans-Bold.ttf"_s, root + u"/sys/a/DejaVuSans-Bold.TTF"_s));
        // A TrueType file under an ".otf" name is still found, since the extension only decides
        // which files are looked at.
        QVERIFY(copyFont(u"DejaVuSans.ttf"_s, root + u"/sys/a/DejaVuSans.otf"_s)); // OpenType travels too
        QVERIFY(copyFont(u"DejaVuSans.ttf"_s, root + u"/sys/a/Sans.OTF"_s));
        // The ".pfb" file holds the same bytes as a found file but is skipped because of its
        // extension.
        QVERIFY(copyFont(u"DejaVuSans.ttf"_s, root + u"/sys/a/DejaVuSans.pfb"_s)); // not a carried kind
        QVERIFY(copyFont(u"DejaVuSans-Oblique.ttf"_s, root + u"/prog/DejaVuSans-Oblique.ttf"_s));
        QVERIFY(copyFont(u"DejaVuSerif.ttf"_s, root + u"/prog/DejaVuSerif.ttf"_s));
        // The program folder is not searched recursively, so this deeper copy of DejaVu Serif
        // never appears.
        QVERIFY(copyFont(u"DejaVuSerif.ttf"_s, root + u"/prog/sub/DejaVuSerif-Deep.ttf"_s)); // not recursive
        // An unreadable ".ttf" file must be skipped without stopping the search or matching the
        // empty name.
        QVERIFY(writeAll(root + u"/sys/broken.ttf"_s, "not a font"));
        // A link to a listed file and a folder listed inside another give no duplicates.
        QVERIFY(QFile::link(root + u"/sys/b/c/DejaVuSans.ttf"_s, root + u"/sys/b/link.ttf"_s));

        FontFiles finder;
        // The folders overlap (sys contains sys/b, which contains sys/b/c/ with a trailing slash)
        // and one does not exist; each file must still appear once and the missing folder must
        // cause no failure.
        finder.SystemFolders = {root + u"/sys"_s, root + u"/sys/b"_s, root + u"/sys/b/c/"_s, root + u"/missing"_s};
        finder.ProgramFontsFolder = root + u"/prog"_s;
        // The list starts with a stale entry to show that the search replaces its output instead
        // of appending to it.
        QStringList found{u"stale"_s};
        // The return value is true exactly when files were found.
        QCOMPARE(finder.FindFontFiles(family, found), !expected.isEmpty());
        QStringList relative;
        for (const QString &f : std::as_const(found))
            relative.append(QDir(root).relativeFilePath(f));
        QCOMPARE(relative, expected);
    }

    /// Without given folders the search uses fontconfig's, where DejaVu Sans lies.
    void systemFolders()
    {
        // The folder list must not be empty and, as the size comparison with a set shows, must
        // hold no duplicates.
        const QStringList folders = FontFiles::SystemFontFolders();
        QVERIFY(!folders.isEmpty());
        QCOMPARE(QSet<QString>(folders.begin(), folders.end()).size(), folders.size());
        // A finder with no given folders falls back to the system folder list.
        FontFiles finder;
        QStringList found;
        QVERIFY(finder.FindFontFiles(u"DejaVu Sans"_s, found));
        QVERIFY2(found.contains(kDejaVu + u"/DejaVuSans.ttf"_s), qPrintable(found.join(u", "_s)));
        // DejaVu Sans Mono shares the prefix "DejaVu Sans" but is another family and must not be
        // included.
        QVERIFY(!found.contains(kDejaVu + u"/DejaVuSansMono.ttf"_s));
        QStringList sorted = found;
        sorted.sort();
        QCOMPARE(found, sorted);

        // An explicitly empty list hides the system folders.
        finder.UseGivenSystemFolders = true;
        // With UseGivenSystemFolders set and SystemFolders empty, nothing is searched; the earlier
        // non-empty result in found must also be cleared.
        QVERIFY(!finder.FindFontFiles(u"DejaVu Sans"_s, found));
        QVERIFY(found.isEmpty());
    }

    /// The system's files are taken from fontconfig's list; for every installed family
    /// the files found are those a search of every file in fontconfig's folders finds,
    /// also for a name in other letter case with blanks around it.
    void listedFilesAreThoseOfTheFolders()
    {
        // Left at defaults, this finder takes the system's file list; the second finder is given
        // the folders explicitly and so scans every file in them.
        FontFiles listed;
        FontFiles scanned;
        scanned.SystemFolders = FontFiles::SystemFontFolders();
        QSet<QString> families;
        for (const FontPattern &face : FontFamilies::Patterns(FontFamilies::Sets::Installed))
            for (const QString &name : face.Families)
                families.insert(name);
        families.insert(u" dejavu sans "_s);
        families.insert(u"No Such Family"_s);
        // The two inserted names alone give a size of 2, so more than 3 shows that at least two
        // installed families were listed.
        QVERIFY(families.size() > 3);
        int withFiles = 0;
        for (const QString &family : std::as_const(families)) {
            QStringList a, b;
            QCOMPARE(listed.FindFontFiles(family, a), scanned.FindFontFiles(family, b));
            QVERIFY2(a == b, qPrintable(family + u": "_s + a.join(u", "_s) + u" / "_s + b.join(u", "_s)));
            withFiles += a.isEmpty() ? 0 : 1;
        }
        // At least one family must have files, or the equal results above could both be empty and
        // prove nothing.
        QVERIFY(withFiles > 0);
    }

    /// The section holds the first eight files with their names (cut to 30
    /// characters) and their sizes and bytes as on disk; unreadable files are left out.
    void buildFontSection()
    {
        QTemporaryDir tmp;
        QStringList files;
        for (int i = 0; i < 10; ++i) {
            // The long name is 39 characters, so the cut to 30 leaves
            // "ThisFontFileNameIsLongerThan30" and drops the extension.
            const QString name = i == 1 ? u"ThisFontFileNameIsLongerThan30Chars.ttf"_s
                                        : u"Font%1.ttf"_s.arg(i);
            files.append(tmp.filePath(name));
            // File i holds 100 + i copies of the letter 'a' + i, so every file has its own size
            // and contents to check.
            QVERIFY(writeAll(files.last(), QByteArray(100 + i, char('a' + i))));
        }
        // The missing file takes position 2 of 11; it is skipped with a warning and takes no slot,
        // so "Font2.ttf" follows the long name in slot 2.
        files.insert(2, tmp.filePath(u"missing.ttf"_s));
        QStringList warnings;
        const FontSection s = FontEmbedding::BuildFontSection(files, &warnings);
        // Of the ten readable files only the first eight are kept; Font8 and Font9 are dropped
        // without a warning, as the single warning shows.
        QCOMPARE(s.Header.Count, 8);
        QCOMPARE(s.Files.size(), 8);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].contains(u"missing.ttf"_s));
        QCOMPARE(s.Header.FileNames[0], QByteArray("Font0.ttf"));
        QCOMPARE(s.Header.FileNames[1], QByteArray("ThisFontFileNameIsLongerThan30"));
        QCOMPARE(s.Header.FileNames[2], QByteArray("Font2.ttf"));
        QCOMPARE(s.Header.FileNames[7], QByteArray("Font7.ttf"));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(s.Header.FileSizes[size_t(i)], 100 + i);
            QCOMPARE(s.Files[i], QByteArray(100 + i, char('a' + i)));
        }
        QVERIFY(FontEmbedding::CheckSection(s).isEmpty());
        // An empty list builds a section with count 0.
        QCOMPARE(FontEmbedding::BuildFontSection({}).Header.Count, 0);
    }

    void safeFileName_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QByteArray("DejaVuSans.ttf") << u"DejaVuSans.ttf"_s;
        QTest::newRow("upper-case extension") << QByteArray("ARIAL.TTF") << u"ARIAL.TTF"_s;
        // Folder parts, forward or backward slashes, are removed so only the last name part
        // remains.
        QTest::newRow("parent folder") << QByteArray("../x.ttf") << u"x.ttf"_s;
        QTest::newRow("absolute path") << QByteArray("/etc/x.ttf") << u"x.ttf"_s;
        QTest::newRow("windows folders") << QByteArray("..\\..\\win\\x.ttf") << u"x.ttf"_s;
        // The newline and the DEL byte 0x7F are dropped, not replaced.
        QTest::newRow("control characters") << QByteArray("a\nb\x7f.ttf") << u"ab.ttf"_s;
        // Index 3 is passed, so every unusable name falls back to "font4.ttf", one more than the
        // index.
        QTest::newRow("empty") << QByteArray() << u"font4.ttf"_s;
        QTest::newRow("dot dot") << QByteArray("..") << u"font4.ttf"_s;
        QTest::newRow("folder only") << QByteArray("fonts/") << u"font4.ttf"_s;
        QTest::newRow("extension only") << QByteArray(".ttf") << u"font4.ttf"_s;
        QTest::newRow("OpenType") << QByteArray("C059-Roman.otf") << u"C059-Roman.otf"_s;
        QTest::newRow("OpenType extension only") << QByteArray(".OTF") << u"font4.ttf"_s;
        // A name without a ".ttf" or ".otf" extension keeps its full text and gets ".ttf"
        // appended.
        QTest::newRow("Type 1") << QByteArray("C059-Roman.t1") << u"C059-Roman.t1.ttf"_s;
        QTest::newRow("extension lost by the cut") << QByteArray("ThisFontFileNameIsLongerThan30")
                                                   << u"ThisFontFileNameIsLongerThan30.ttf"_s;
        // The stored bytes are read as windows-1252, so the high byte in the name turns into the
        // letter shown in the expected name.
        QTest::newRow("windows-1252") << QByteArray("Schrift\xE4.ttf") << u"Schriftä.ttf"_s;
    }

    void safeFileName()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, name);
        QCOMPARE(FontEmbedding::SafeFileName(stored, 3), name);
    }

    /// Whatever the stored names are, files land in the fonts folder only; unusable
    /// sections write nothing at all.
    void extractHostile_data()
    {
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<int>("count");
        // An empty list means that not even the fonts folder may be created.
        QTest::addColumn<QStringList>("expected"); ///< files below the temporary root
        QTest::addColumn<QString>("error");
        QTest::newRow("hostile names")
            << QList<QByteArray>{"../x.ttf", "/etc/y.ttf", "a\nb.ttf", "", QByteArray(35, 'n')}
            << 5
            << QStringList{u"base/fonts/ab.ttf"_s, u"base/fonts/font4.ttf"_s,
                           u"base/fonts/"_s + QString(30, u'n') + u".ttf"_s, u"base/fonts/x.ttf"_s,
                           u"base/fonts/y.ttf"_s}
            << QString();
        // Nine entries exceed the header's capacity; the message carries the count.
        QTest::newRow("count 9") << QList<QByteArray>(9, "f.ttf") << 9 << QStringList() << u"Anzahl 9"_s;
        QTest::newRow("count disagrees") << QList<QByteArray>{"f.ttf"} << 12 << QStringList() << u"Anzahl 12"_s;
        // A negative count is refused too; only the word before the number is checked.
        QTest::newRow("negative count") << QList<QByteArray>{"f.ttf"} << -1 << QStringList() << u"Anzahl"_s;
    }

    void extractHostile()
    {
        QFETCH(QList<QByteArray>, names);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        FontSection section;
        section.Header.Count = count;
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray data = TinyFont(u"Font"_s + QString::number(i), i);
            // Beyond kMaxFiles the header has no slot, so the ninth name and size are not stored
            // while its bytes still go into Files.
            if (i < FontHeader::kMaxFiles) {
                section.Header.FileNames[size_t(i)] = names[i]; // names kept as given, not cut
                section.Header.FileSizes[size_t(i)] = qint32(data.size());
            }
            section.Files.append(data);
        }
        QStringList written;
        QString message;
        // The folder lies two levels below the temporary root, so any file escaping it through
        // "../" or an absolute path would show up in filesBelow.
        const QString folder = tmp.filePath(u"base/fonts"_s);
        // Extraction succeeds exactly when no error is expected; an empty error string is
        // contained in any message.
        QCOMPARE(FontEmbedding::ExtractFonts(section, folder, &written, &message), error.isEmpty());
        QVERIFY2(message.contains(error), qPrintable(message));
        QCOMPARE(filesBelow(tmp.path()), expected);
        QCOMPARE(written.size(), expected.size());
        if (!expected.isEmpty())
            QCOMPARE(readAll(folder + u"/ab.ttf"_s), TinyFont(u"Font2"_s, 2));
    }

    /// A size in the header that disagrees with the bytes, or a file above 64 MiB, is
    /// refused before anything is written.
    void extractRefusesSizes()
    {
        QTemporaryDir tmp;
        FontSection section;
        section.Header.Count = 1;
        section.Header.FileNames[0] = "a.ttf";
        // 0x7FFFFFFF is the largest qint32, far above the 10 bytes present, so the mismatch must
        // be found before any write.
        section.Header.FileSizes[0] = 0x7FFFFFFF;
        section.Files = {QByteArray(10, 'x')};
        QString message;
        QVERIFY(!FontEmbedding::ExtractFonts(section, tmp.filePath(u"fonts"_s), nullptr, &message));
        QVERIFY2(message.contains(u"Größe 10 statt 2147483647"_s), qPrintable(message));
        // One byte above kMaxFontFileSize is refused even when the header size and the bytes
        // agree; the message shows 67108865.
        section.Files = {QByteArray(ProjectFile::kMaxFontFileSize + 1, 'x')};
        section.Header.FileSizes[0] = ProjectFile::kMaxFontFileSize + 1;
        QVERIFY(!FontEmbedding::ExtractFonts(section, tmp.filePath(u"fonts"_s), nullptr, &message));
        QVERIFY2(message.contains(u"Größe 67108865"_s), qPrintable(message));
        // Neither refusal may leave a file or the fonts folder behind.
        QCOMPARE(filesBelow(tmp.path()), QStringList());

        // The reader refuses such sections in files and says why.
        FontHeader header;
        header.Count = 9;
        // A zero-filled project record with the format mark set to 1 stands for a minimal project,
        // followed directly by the font header.
        QByteArray content = QByteArray(ProjectRecord::kSize, '\0');
        content[ProjectRecord::kFormatMarkOffset] = 1;
        const ProjectReadResult r = ProjectFile::decodeContent(content + header.toBytes());
        // The project still reads successfully; only its font section is refused, with the reason
        // kept in Refused.
        QVERIFY(r.ok());
        QVERIFY(r.Contents->Fonts.isEmpty());
        QVERIFY2(r.Contents->Fonts.Refused.contains(u"Anzahl 9"_s), qPrintable(r.Contents->Fonts.Refused));
    }

    /// An existing font file is replaced by a new file, never rewritten in place: a
    /// reader that has it open keeps the old bytes.
    void extractReplacesByRename()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(u"fonts"_s);
        const QString target = folder + u"/f.ttf"_s;
        QVERIFY(writeAll(target, "old contents"));
        // The inode is taken before extraction; a different inode afterwards shows the file was
        // replaced rather than overwritten.
        const quint64 oldInode = inodeOf(target);
        QFile open(target);
        // The file stays open across extraction so the later read shows what an open reader still
        // sees.
        QVERIFY(open.open(QIODevice::ReadOnly));

        FontSection section;
        const QByteArray font = TinyFont(u"New"_s);
        section.Header.Count = 1;
        section.Header.FileNames[0] = "f.ttf";
        section.Header.FileSizes[0] = qint32(font.size());
        section.Files = {font};
        QString message;
        QVERIFY2(FontEmbedding::ExtractFonts(section, folder, nullptr, &message), qPrintable(message));
        QCOMPARE(readAll(target), font);
        QVERIFY(inodeOf(target) != oldInode);
        QCOMPARE(open.readAll(), QByteArray("old contents"));
        // Only f.ttf remains, so no temporary file used for the replacement is left behind.
        QCOMPARE(filesBelow(folder), QStringList{u"f.ttf"_s});

        // A folder that cannot be made is an error, not a silent success.
        QVERIFY(writeAll(tmp.filePath(u"plainfile"_s), "x"));
        // The parent path is a regular file, so the fonts folder cannot be created below it and
        // extraction must fail naming that path.
        QVERIFY(!FontEmbedding::ExtractFonts(section, tmp.filePath(u"plainfile/fonts"_s), nullptr, &message));
        QVERIFY(message.contains(u"plainfile"_s));
    }

    /// Hostile font sections through the reading path: the reader refuses what is
    /// too large before it reads (bounded memory), extraction writes only fonts,
    /// nothing at all when one entry is refused, and a repeated name once (the later
    /// entry).
    void fontBomb_data()
    {
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QList<qint32>>("sizes"); ///< header sizes where they differ from the files
        QTest::addColumn<QString>("refusedOnRead");
        QTest::addColumn<QString>("refusedOnExtract");
        QTest::addColumn<QStringList>("written");

        // 64 MiB is 67108864 bytes, the cap on all fonts together that appears in the messages
        // below.
        const qint32 mib64 = 64 * 1024 * 1024;
        const QByteArray real = TinyFont(u"Real"_s);
        // Eight declared sizes of 64 MiB add up to 536870912 bytes; no data follows, so the
        // refusal must come from the header alone.
        QTest::newRow("eight 64 MiB fonts declared")
            << QList<QByteArray>{"a.ttf", "b.ttf", "c.ttf", "d.ttf", "e.ttf", "f.ttf", "g.ttf", "h.ttf"}
            << QList<QByteArray>() << QList<qint32>(8, mib64) << u"zusammen 536870912 Bytes, mehr als 67108864"_s
            << QString() << QStringList();
        // 33554432 plus 33554433 is 67108865, one byte over the cap.
        QTest::newRow("together one byte above the cap")
            << QList<QByteArray>{"a.ttf", "b.ttf"} << QList<QByteArray>() << QList<qint32>{mib64 / 2, mib64 / 2 + 1}
            << u"zusammen 67108865 Bytes"_s << QString() << QStringList();
        // Exactly at the cap the total passes, so the refusal comes from the missing data; file
        // numbers in messages count from 1.
        QTest::newRow("together at the cap, data missing")
            << QList<QByteArray>{"a.ttf", "b.ttf"} << QList<QByteArray>() << QList<qint32>{mib64 / 2, mib64 / 2}
            << u"Datei 1 unvollständig"_s << QString() << QStringList();
        // One MiB of zeros reads fine but is refused at extraction as not a font.
        QTest::newRow("zeros") << QList<QByteArray>{"zero.ttf"} << QList<QByteArray>{QByteArray(1 << 20, '\0')}
                               << QList<qint32>() << QString()
                               << u"Datei 1 (zero.ttf): keine TrueType- oder OpenType-Schrift"_s << QStringList();
        // A valid font before the bad one is not written either, since a refused entry stops the
        // whole section.
        QTest::newRow("a font, then zeros")
            << QList<QByteArray>{"real.ttf", "zero.ttf"} << QList<QByteArray>{real, QByteArray(4096, '\0')}
            << QList<qint32>() << QString() << u"Datei 2 (zero.ttf): keine TrueType"_s << QStringList();
        QTest::newRow("table beyond the end")
            << QList<QByteArray>{"long.ttf"} << QList<QByteArray>{TinyFont(u"Long"_s, 0, 1 << 20)} << QList<qint32>()
            << QString() << u"Datei 1 (long.ttf): Tabelle 1 liegt außerhalb der Datei"_s << QStringList();
        // Twenty bytes hold the 12-byte sfnt header but not the full table directory that follows
        // it.
        QTest::newRow("directory cut off")
            << QList<QByteArray>{"cut.ttf"} << QList<QByteArray>{real.left(20)} << QList<qint32>() << QString()
            << u"Tabellenverzeichnis ist unvollständig"_s << QStringList();
        QByteArray noName = real;
        // Bytes 12 to 15 are the tag of the first table record after the 12-byte sfnt header;
        // renaming it leaves no readable name table.
        noName.replace(12, 4, "xxxx");
        QTest::newRow("no name table") << QList<QByteArray>{"anon.ttf"} << QList<QByteArray>{noName}
                                       << QList<qint32>() << QString() << u"keine lesbare Namenstabelle"_s
                                       << QStringList();
        // "same.ttf" appears twice, so the file must end up with the bytes of the third entry and
        // be written once.
        QTest::newRow("repeated name: the later entry")
            << QList<QByteArray>{"same.ttf", "other.ttf", "same.ttf"}
            << QList<QByteArray>{TinyFont(u"First"_s), real, TinyFont(u"Second"_s)} << QList<qint32>() << QString()
            << QString() << QStringList{u"other.ttf"_s, u"same.ttf"_s};
    }

    void fontBomb()
    {
        QFETCH(QList<QByteArray>, names);
        QFETCH(QList<QByteArray>, files);
        QFETCH(QList<qint32>, sizes);
        QFETCH(QString, refusedOnRead);
        QFETCH(QString, refusedOnExtract);
        QFETCH(QStringList, written);

        FontHeader header;
        header.Count = qint32(names.size());
        QByteArray content(ProjectRecord::kSize, '\0');
        content[ProjectRecord::kFormatMarkOffset] = 1;
        QByteArray data;
        for (int i = 0; i < names.size(); ++i) {
            header.FileNames[size_t(i)] = names[i];
            // With no sizes given each header size equals its file's length; otherwise the given
            // sizes may differ from the data.
            header.FileSizes[size_t(i)] = sizes.isEmpty() ? qint32(files[i].size()) : sizes[i];
            // Rows that declare sizes without data have no files, so only the header is packed.
            if (i < files.size())
                data += files[i];
        }
        QByteArray packed;
        // The content is compressed as a project file would be and decoded through the same path
        // as a file read from disk.
        QVERIFY(Bz2Stream::compress(content + header.toBytes() + data, &packed));
        const ProjectReadResult r = ProjectFile::decode(packed, u"bomb.orv"_s);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        const FontSection &fonts = r.Contents->Fonts;
        // A section refused on reading is empty, keeps its reason, and the reason is also passed
        // on as a warning of the read.
        if (!refusedOnRead.isEmpty()) {
            QVERIFY(fonts.isEmpty());
            QVERIFY2(fonts.Refused.contains(refusedOnRead), qPrintable(fonts.Refused));
            QVERIFY2(r.Warnings.join(u'\n').contains(refusedOnRead), qPrintable(r.Warnings.join(u'\n')));
            return;
        }
        QCOMPARE(fonts.Files, files);

        QTemporaryDir tmp;
        const QString folder = tmp.filePath(u"fonts"_s);
        // An older file of a name the section carries stays when the section is refused.
        QVERIFY(writeAll(folder + u"/zero.ttf"_s, "old"));
        FakeServices services;
        ProgramFonts program(folder, &services);
        QString error;
        // Installation succeeds exactly when no extraction error is expected; a refusal writes
        // nothing, so only the old file remains.
        QCOMPARE(program.InstallEmbedded(fonts, nullptr, &error), refusedOnExtract.isEmpty());
        QVERIFY2(error.contains(refusedOnExtract), qPrintable(error));
        QStringList expected = written;
        expected.append(u"zero.ttf"_s);
        expected.sort();
        QCOMPARE(filesBelow(folder), expected);
        QCOMPARE(readAll(folder + u"/zero.ttf"_s), QByteArray("old"));
        for (const QString &name : std::as_const(written)) {
            qsizetype last = -1;
            // The loop keeps the index of the last entry with the name, so the written file must
            // hold that entry's bytes.
            for (qsizetype i = 0; i < names.size(); ++i)
                last = names[i] == name.toLatin1() ? i : last;
            QCOMPARE(readAll(folder + u'/' + name), files[last]);
        }
    }

    /// Saving embeds no more than the cap of all fonts together; a file that would
    /// pass it is left out with a warning and is not even read.
    void saveCapsFontTotal()
    {
        QTemporaryDir tmp;
        QStringList paths;
        for (const auto &[name, size] : {std::pair{u"a.ttf"_s, 40 << 20}, std::pair{u"b.ttf"_s, 30 << 20},
                                         std::pair{u"c.ttf"_s, 20 << 20}}) {
            QFile f(tmp.filePath(name));
            // Resizing an empty file makes it sparse, so 90 MiB of test files take little disk
            // space and need no writing.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(size)); // sparse
            paths.append(f.fileName());
        }
        QStringList warnings;
        const FontSection s = FontEmbedding::BuildFontSection(paths, &warnings);
        // b is left out and c takes slot 1, so a file over the cap does not stop later files that
        // still fit.
        QCOMPARE(s.Header.Count, 2);
        QCOMPARE(s.Header.FileNames[1], QByteArray("c.ttf"));
        QCOMPARE(warnings.size(), 1);
        // The warning names the skipped file and the cap of 67108864 bytes.
        QVERIFY2(warnings[0].contains(u"b.ttf"_s) && warnings[0].contains(u"67108864"_s), qPrintable(warnings[0]));
    }

    /// Saving DejaVu Sans embeds its files as they are on disk; installing them on a
    /// machine without the family extracts and adds them so that it can be used.
    void embedAndInstall()
    {
        QTemporaryDir tmp;
        FontFiles finder;
        finder.SystemFolders = {kDejaVu};
        QStringList files;
        QVERIFY(finder.FindFontFiles(u"DejaVu Sans"_s, files));
        // The folder is expected to hold between four and eight DejaVu Sans files; more than eight
        // would not fit the header.
        QVERIFY(files.size() >= 4 && files.size() <= 8);
        const FontSection section = FontEmbedding::ForFamily(u"DejaVu Sans"_s, finder);
        QCOMPARE(section.Files.size(), files.size());
        QVERIFY(FontEmbedding::ForFamily(u"No Such Family"_s, finder).isEmpty());
        // The name is looked up as it is stored: 41 characters.
        QVERIFY(FontEmbedding::ForFamily(u"DejaVu Sans"_s + QString(40, u' ') + u'x', finder).Files.size() == files.size());

        ProjectRecord record;
        record.FloorFontName = "DejaVu Sans";
        record.FloorCount = 5;
        const QString project = tmp.filePath(u"p.orv"_s);
        QString error;
        QVERIFY2(ProjectFile::write(project, record, section, &error), qPrintable(error));
        const ProjectReadResult r = ProjectFile::read(project);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        // A section built from real files must read back with no warnings at all.
        QVERIFY2(r.Warnings.isEmpty(), qPrintable(r.Warnings.join(u'\n')));
        const FontSection &read = r.Contents->Fonts;
        QCOMPARE(read.Header.Count, int(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            const QFileInfo info(files[i]);
            QCOMPARE(QString::fromLatin1(read.Header.FileNames[size_t(i)]), info.fileName());
            // Header sizes are compared with the size on disk, showing the files were stored
            // whole.
            QCOMPARE(qint64(read.Header.FileSizes[size_t(i)]), info.size());
            QCOMPARE(read.Files[i], readAll(files[i]));
        }

        FakeServices services; // a machine without DejaVu Sans
        ProgramFonts fonts(tmp.filePath(u"prog/fonts"_s), &services);
        // The fonts folder does not exist yet; scanning it yields no families rather than an
        // error.
        QVERIFY(fonts.AddFolderFonts().Families.isEmpty()); // no folder yet
        // FakeServices starts with no installed families, so the family is missing until the
        // carried files are added.
        QVERIFY(!services.IsAvailable(u"DejaVu Sans"_s));
        ProgramFonts::ScanResult scan;
        QVERIFY2(fonts.InstallEmbedded(read, &scan, &error), qPrintable(error));
        // Each of the extracted files belongs to the same family, which is listed once.
        QCOMPARE(scan.Families, QStringList{u"DejaVu Sans"_s});
        QVERIFY(scan.DatabaseFamilies.contains(u"DejaVu Sans"_s));
        QCOMPARE(fonts.AddedFontFiles().size(), files.size());
        // The lower-case name proves availability is looked up case-insensitively after
        // installing.
        QVERIFY(services.IsAvailable(u"dejavu sans"_s));
        for (const QString &f : std::as_const(files))
            QCOMPARE(readAll(tmp.filePath(u"prog/fonts/"_s) + QFileInfo(f).fileName()), readAll(f));
        // Removal through ProgramFonts empties its list of added files.
        fonts.RemoveAddedFonts();
        QVERIFY(fonts.AddedFontFiles().isEmpty());
    }

    /// The folder's files are added again on every scan (removed first); files that
    /// add nothing are skipped; names are listed once, in file order; removal at the
    /// end goes through the list in order.
    void programFolderScan()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(u"fonts"_s);
        QVERIFY(copyFont(u"DejaVuSerif.ttf"_s, folder + u"/b.ttf"_s));
        QVERIFY(copyFont(u"DejaVuSerif-Bold.ttf"_s, folder + u"/c.TTF"_s));
        QVERIFY(copyFont(u"DejaVuSansMono.ttf"_s, folder + u"/a.ttf"_s));
        // This copy is refused by FakeServices by its file name, so it never reaches the font
        // database.
        QVERIFY(copyFont(u"DejaVuSans.ttf"_s, folder + u"/refused.ttf"_s));
        // Text under a ".ttf" name gives the font database nothing to add and must be skipped
        // quietly.
        QVERIFY(writeAll(folder + u"/garbage.ttf"_s, "no font"));
        // A file in a subfolder is never scanned, as its family DejaVu Sans is missing from the
        // results.
        QVERIFY(copyFont(u"DejaVuSans.ttf"_s, folder + u"/sub/deep.ttf"_s));

        FakeServices services;
        services.Refuse = {u"refused.ttf"_s};
        ProgramFonts fonts(folder, &services);
        const ProgramFonts::ScanResult first = fonts.AddFolderFonts();
        // Families follow file order a, b, c; c.TTF brings DejaVu Serif again, which is listed
        // only once.
        QCOMPARE(first.Families, (QStringList{u"DejaVu Sans Mono"_s, u"DejaVu Serif"_s}));
        // The added list is in sorted file name order, shows the upper-case extension is accepted,
        // and leaves out the refused and garbage files.
        const QStringList added{folder + u"/a.ttf"_s, folder + u"/b.ttf"_s, folder + u"/c.TTF"_s};
        QCOMPARE(fonts.AddedFontFiles(), added);
        QVERIFY(services.Removed.isEmpty());

        const ProgramFonts::ScanResult second = fonts.AddFolderFonts();
        QCOMPARE(second.Families, first.Families);
        QCOMPARE(fonts.AddedFontFiles(), added);
        // The second scan first removes the three fonts of the first, then adds them again, giving
        // six adds in all.
        QCOMPARE(services.Removed.size(), 3);
        QCOMPARE(services.Added.size(), 6);
        // The list is cleared so the next count shows only what RemoveAddedFonts removes.
        services.Removed.clear();
        fonts.RemoveAddedFonts();
        QCOMPARE(services.Removed.size(), 3);
        QVERIFY(fonts.AddedFontFiles().isEmpty());
    }

    void fontsFolder()
    {
        QTemporaryDir tmp;
        const QString prog = tmp.filePath(u"prog"_s);
        const QString user = tmp.filePath(u"user/fonts"_s);
        QVERIFY(QDir().mkpath(prog));
        // With a writable program folder the fonts folder is its "fonts" subfolder, even when a
        // user folder is offered.
        QCOMPARE(AppContext::ChooseFontsFolder(prog, user), prog + u"/fonts"_s);
        // A trailing slash on the program folder gives the same path without a doubled slash.
        QCOMPARE(AppContext::ChooseFontsFolder(prog + u'/', QString()), prog + u"/fonts"_s);
        QCOMPARE(AppContext(prog).FontsFolder(), prog + u"/fonts"_s);
        // "fonts" that is no folder cannot take files.
        QVERIFY(writeAll(prog + u"/fonts"_s, "x"));
        // Once "fonts" is a plain file the given user folder is chosen instead.
        QCOMPARE(AppContext::ChooseFontsFolder(prog, user), user);
        // The editor and the command-line tool fall back to one and the same folder.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const QString appName = QCoreApplication::applicationName();
        // The environment variable points at the temporary folder so the fallback path is known
        // and no real user folder is touched.
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath(u"share"_s)));
        QStringList chosen;
        for (const QString &name : {u"orvedit"_s, u"orvedit-cli"_s}) {
            QCoreApplication::setApplicationName(name);
            chosen.append(AppContext(prog).FontsFolder());
        }
        // Name and environment are restored before the comparison, so a failing QCOMPARE, which
        // returns at once, cannot leave them changed for later tests.
        QCoreApplication::setApplicationName(appName);
        if (dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome);
        // Both program names fall back to the same folder below the data home, so both tools share
        // extracted fonts.
        QCOMPARE(chosen, QStringList(2, tmp.filePath(u"share/orvedit/fonts"_s)));
        // Root ignores the missing write permission, so the locked-folder check only runs for
        // other users.
        if (::geteuid() != 0) {
            const QString locked = tmp.filePath(u"locked"_s);
            QVERIFY(QDir().mkpath(locked));
            QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
            QCOMPARE(AppContext::ChooseFontsFolder(locked, user), user);
            // Write permission is given back so QTemporaryDir can delete the folder afterwards.
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    /// orvedit-cli installs a missing family carried in the project into its fonts
    /// folder, so that render and generate give what the real family gives.
    void commandLineInstallsCarriedFont()
    {
        const QDir bin(QStringLiteral(ORV_BIN_DIR));
        // The test is skipped when the command-line tool was not built next to the tests.
        if (!QFileInfo(bin.filePath(u"orvedit-cli"_s)).isExecutable())
            QSKIP("orvedit-cli is not built");
        QTemporaryDir tmp;
        // The program folder: the tool, its templates, bitmap fonts and language
        // library (English messages: the locale is not German), no "fonts" yet.
        const QStringList files
            = bin.entryList({u"orvedit-cli"_s, u"*.dat"_s, u"*.fnt"_s, u"orvedit.eng"_s}, QDir::Files);
        for (const QString &f : files)
            QVERIFY2(QFile::copy(bin.filePath(f), tmp.filePath(f)), qPrintable(f));
        const auto run = [&tmp](const QStringList &args, QString *err = nullptr) {
            QProcess p;
            p.setWorkingDirectory(tmp.path());
            p.start(tmp.filePath(u"orvedit-cli"_s), args);
            // The process gets up to 180000 ms, three minutes, before it is killed.
            if (!p.waitForFinished(180000))
                p.kill();
            if (err)
                *err = QString::fromUtf8(p.readAllStandardError());
            // A crash or kill gives -1, so it can never match an expected exit code.
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QCOMPARE(run({u"new"_s, u"--model"_s, u"lcd240"_s, u"-o"_s, tmp.filePath(u"base.orv"_s)}), 0);
        const ProjectReadResult base = ProjectFile::read(tmp.filePath(u"base.orv"_s));
        QVERIFY2(base.ok(), qPrintable(base.Error));

        const QString family = u"Kelvra Serif"_s;
        // The renamed family appears on no machine, while its glyphs stay those of the original
        // family.
        const QByteArray font = renamedFont(kDejaVu + u"/DejaVuSerif.ttf"_s, u"DejaVu Serif"_s, family);
        FontSection carried;
        carried.Header.Count = 1;
        carried.Header.FileNames[0] = "KelvraSerif.ttf";
        carried.Header.FileSizes[0] = qint32(font.size());
        carried.Files = {font};
        const auto write = [&](const QString &name, const QByteArray &fontName, const FontSection &fonts) {
            ProjectRecord record = base.Contents->Record;
            record.FloorFontName = fontName;
            QString error;
            return ProjectFile::write(tmp.filePath(name), record, fonts, &error);
        };
        // Three projects differ only in floor font and carried files: the real family, the renamed
        // family with its file, and the renamed family without it.
        QVERIFY(write(u"real.orv"_s, "DejaVu Serif", FontSection()));
        QVERIFY(write(u"carried.orv"_s, family.toLatin1(), carried));
        QVERIFY(write(u"bare.orv"_s, family.toLatin1(), FontSection()));

        // Without the family and without its files the floor font falls back to another,
        // which generate does only when told to.
        QString err;
        const QString extracted = tmp.filePath(u"fonts/KelvraSerif.ttf"_s);
        // Without the family and without carried files, generate fails with exit code 1 and writes
        // no output file.
        QCOMPARE(run({u"generate"_s, tmp.filePath(u"bare.orv"_s), u"-o"_s, tmp.filePath(u"bare.lfs"_s)}), 1);
        QVERIFY(!QFile::exists(tmp.filePath(u"bare.lfs"_s)));
        QCOMPARE(run({u"generate"_s, tmp.filePath(u"bare.orv"_s), u"-o"_s, tmp.filePath(u"bare.lfs"_s),
                      u"--allow-font-substitution"_s}),
                 0);
        QCOMPARE(run({u"generate"_s, tmp.filePath(u"real.orv"_s), u"-o"_s, tmp.filePath(u"real.lfs"_s)}), 0);
        // Generating the carried project extracts the file into the fonts folder below the program
        // folder and reports this on standard error.
        QCOMPARE(run({u"generate"_s, tmp.filePath(u"carried.orv"_s), u"-o"_s, tmp.filePath(u"carried.lfs"_s)}, &err), 0);
        QVERIFY2(err.contains(u"installed"_s), qPrintable(err));
        QCOMPARE(readAll(extracted), font);
        // The carried renamed family must give the same output as the real family, while the bare
        // project's substitute gives different output.
        QCOMPARE(readAll(tmp.filePath(u"carried.lfs"_s)), readAll(tmp.filePath(u"real.lfs"_s)));
        QVERIFY(readAll(tmp.filePath(u"bare.lfs"_s)) != readAll(tmp.filePath(u"real.lfs"_s)));

        // Rendering installs it the same way; once it is there, nothing more is said.
        QVERIFY(QDir(tmp.filePath(u"fonts"_s)).removeRecursively());
        for (const QString &p : {u"bare"_s, u"real"_s, u"carried"_s})
            QCOMPARE(run({u"render"_s, tmp.filePath(p + u".orv"_s), u"-o"_s, tmp.filePath(p + u".png"_s)}), 0);
        QCOMPARE(readAll(extracted), font);
        QCOMPARE(run({u"render"_s, tmp.filePath(u"carried.orv"_s), u"-o"_s, tmp.filePath(u"again.png"_s)}, &err), 0);
        // The file is already in place, so this second render installs nothing and says nothing
        // about it.
        QVERIFY2(!err.contains(u"installed"_s), qPrintable(err));
        const QImage real(tmp.filePath(u"real.png"_s));
        QVERIFY(!real.isNull());
        QCOMPARE(QImage(tmp.filePath(u"carried.png"_s)), real);
        QCOMPARE(QImage(tmp.filePath(u"again.png"_s)), real);
        // The substituted font must render differently, or the equal images above would prove
        // nothing.
        QVERIFY(QImage(tmp.filePath(u"bare.png"_s)) != real);
    }
};

QTEST_MAIN(TestFontFiles)
#include "test_fontfiles.moc"
