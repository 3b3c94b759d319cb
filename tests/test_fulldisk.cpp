// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer on a full file system: the old file keeps its bytes, no temporary
// file is left, and the failure names the file and the system's reason.
//
// The test runs in a mount namespace of its own (entered before anything else in
// main()), so the small tmpfs it mounts disappears with the process.
#include "fontbytes.h"
#include "lfs/lfsgenerator.h"
#include "project/bz2stream.h"
#include "project/fontembedding.h"
#include "project/projectfile.h"
#include "settings/inifile.h"
#include "util/atomicfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The reason every writer's error must quote after a colon; it is the C library's text for ENOSPC.
const QString kNoSpace = u"No space left on device"_s;

/// Why no private mount namespace could be entered; empty when one was.
QString g_noNamespace;

// Opens without O_CREAT or O_TRUNC and issues one write, reporting true only when that single call
// took the whole text, as the /proc id-map files need the full line at once.
bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

/// A mount namespace whose mounts nobody else sees: as root directly, otherwise
/// inside a user namespace (which needs a process without threads yet).
void enterPrivateMountNamespace()
{
    // Read before unshare, because once a new user namespace is entered and before its maps exist,
    // the process sees its ids as the overflow ids.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root already holds CAP_SYS_ADMIN and can split off the mount namespace alone; anyone else
    // first needs a user namespace in which it gains that capability.
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            g_noNamespace = u"unshare(CLONE_NEWNS): "_s + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            g_noNamespace = u"unshare(CLONE_NEWUSER | CLONE_NEWNS): "_s + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // The kernel refuses an unprivileged gid_map until setgroups is denied, so this write
        // comes first; its own result is not checked, and only the two maps decide success.
        writeProcFile("/proc/self/setgroups", "deny");
        // Maps the caller's effective uid and gid to 0 inside the namespace (one id each), so
        // mount() below runs as root there.
        if (!writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")) {
            g_noNamespace = u"the user namespace's id maps cannot be written"_s;
            return;
        }
    }
    // Marks every mount under / recursively private, so the tmpfs mounted later does not propagate
    // back into the parent namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        g_noNamespace = u"mount --make-rprivate /: "_s + QString::fromLocal8Bit(std::strerror(errno));
}

// An empty array on open failure, which never equals the non-empty old contents the test compares
// against.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the open, the full write and the flush all succeed.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
}

// Every byte is drawn anew from the global generator, so the content differs on each call and each
// run.
QByteArray randomBytes(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

/// Fills the file system of \a folder with one file, then frees \a freeBytes of it.
bool fill(const QString &folder, qint64 freeBytes)
{
    // Encoded with QFile::encodeName because the file is opened with raw ::open.
    const QByteArray filler = QFile::encodeName(QDir(folder).filePath(u"filler"_s));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray chunk(64 * 1024, 'f');
    qint64 size = 0;
    // Writes 64 KiB chunks until a write fails, then halves the chunk (32 KiB, 16 KiB … 1 byte)
    // and goes on, so even the last few free bytes are taken; the loop ends when part reaches 0
    // after 1.
    for (qint64 part = chunk.size(); part > 0; part /= 2) {
        for (;;) {
            const ssize_t n = ::write(fd, chunk.constData(), size_t(part));
            if (n <= 0)
                break;
            size += n;
        }
    }
    // Succeeds only if the last failing write reported ENOSPC; the data is synced so the space is
    // really taken, then the file is cut back by freeBytes, clamped at 0: freeBytes 0 leaves the
    // disk full, 8192 frees about 8 KiB.
    const bool ok = errno == ENOSPC && ::fsync(fd) == 0 && ::ftruncate(fd, qMax<qint64>(0, size - freeBytes)) == 0;
    ::close(fd);
    return ok;
}

/// A new LCD project through the command-line tool, saved to \a file.
struct Cli
{
    QString Program;
    // Waits up to 180000 ms (three minutes) and kills the process after that; a crash, a kill or a
    // failed start yields -1, otherwise the exit code; standard error goes to err when it is
    // given.
    int Run(const QStringList &args, QString *err = nullptr) const
    {
        QProcess p;
        p.start(Program, args);
        if (!p.waitForFinished(180000))
            p.kill();
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

} // namespace

// Each writer is aimed at a 1 MiB tmpfs filled to the brim; initTestCase mounts it, and every row
// leaves the file system holding nothing but the old target and the filler, then removes both.
class TestFullDisk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;  ///< inputs, the program folder
    QString m_full;       ///< the small file system
    Cli m_cli;

    // Paths in the temporary folder, which holds the inputs and the program folder.
    QString input(const QString &name) const { return m_dir.filePath(name); }
    // Paths inside the mounted tmpfs.
    QString full(const QString &name) const { return QDir(m_full).filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // QSKIP in initTestCase skips every row, so without a private namespace nothing is mounted
        // at all.
        if (!g_noNamespace.isEmpty())
            QSKIP(qPrintable(u"no private mount namespace, the full-disk writers are not tried: "_s + g_noNamespace));
        m_full = m_dir.filePath(u"full"_s);
        QVERIFY(QDir().mkpath(m_full));
        // size=1m keeps the file system small, so fill() needs only a few writes.
        if (::mount("tmpfs", QFile::encodeName(m_full).constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP(qPrintable(u"no tmpfs can be mounted here ("_s + QString::fromLocal8Bit(std::strerror(errno))
                             + u"), the full-disk writers are not tried"_s));

        // The program folder: the tool and its runtime files.
        const QDir bin(QStringLiteral(ORV_BIN_DIR));
        // The tool and its *.dat and *.fnt runtime files are copied, so it runs from a folder the
        // test controls; the static flash file row also writes its stat_*.dat files there.
        const QStringList files = bin.entryList({u"orvedit-cli"_s, u"*.dat"_s, u"*.fnt"_s}, QDir::Files);
        for (const QString &f : files)
            QVERIFY2(QFile::copy(bin.filePath(f), input(f)), qPrintable(f));
        m_cli.Program = input(u"orvedit-cli"_s);
        QVERIFY2(QFileInfo(m_cli.Program).isExecutable(), "orvedit-cli is not built");
        // Creates the p.orv that the generate and render rows read as input.
        QCOMPARE(m_cli.Run({u"new"_s, u"--model"_s, u"lcd240"_s, u"-o"_s, input(u"p.orv"_s)}), 0);
    }

    // MNT_DETACH unmounts lazily, even while something inside is still open.
    void cleanupTestCase()
    {
        if (!m_full.isEmpty())
            ::umount2(QFile::encodeName(m_full).constData(), MNT_DETACH);
    }

    // Every writer gets a row with no byte free; the three listed in the second loop also get a
    // row with 8 KiB free, so they fail part-way through a write rather than at the first byte.
    void writers_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("freeBytes");
        const QList<std::pair<QString, QString>> writers{
            {u"project save"_s, u"p.orv"_s},         {u"cli new"_s, u"p.orv"_s},
            {u"cli generate"_s, u"out.lfs"_s},       {u"cli render"_s, u"out.png"_s},
            {u"cli convert"_s, u"old.orv"_s},        {u"conversion"_s, u"old.orv"_s},
            {u"static flash file"_s, u"static.lfs"_s}, {u"settings file"_s, u"orvedit.ini"_s},
            {u"font extraction"_s, u"fonts/f.ttf"_s},
        };
        for (const auto &[writer, target] : writers)
            QTest::newRow(qPrintable(writer + u", no byte free"_s)) << writer << target << qint64(0);
        // Writes that get some way before the disk is full.
        for (const auto &[writer, target] : writers) {
            if (writer == u"project save"_s || writer == u"cli generate"_s || writer == u"font extraction"_s)
                QTest::newRow(qPrintable(writer + u", 8 KiB free"_s)) << writer << target << qint64(8192);
        }
    }

    void writers()
    {
        QFETCH(QString, writer);
        QFETCH(QString, target);
        QFETCH(qint64, freeBytes);
        const QString path = full(target);
        // Creates the target's parent folder, e.g. fonts/ for the font extraction row.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));

        // For the convert rows, compress() puts into old a bz2 stream of kOldSize zero bytes, and
        // that is what gets written and later compared.
        QByteArray old = "old contents of " + target.toUtf8();
        if (writer.contains(u"convert"_s) || writer == u"conversion"_s) {
            // A project of the older format: record mark 0, shorter record.
            QVERIFY(Bz2Stream::compress(QByteArray(ProjectRecord::kOldSize, '\0'), &old));
        }
        // The old file is written before the disk is filled, so its bytes are already on disk when
        // the writer runs.
        QVERIFY(writeAll(path, old));
        QVERIFY(fill(m_full, freeBytes));

        QString error;
        bool ok = true;
        // Every floor bitmap gets 128 x 64 random pixels, so the save has real data to write.
        if (writer == u"project save"_s) {
            ProjectRecord record;
            for (auto &bitmap : record.floorBitmaps(0)) {
                bitmap.Width = 128;
                bitmap.Height = 64;
                bitmap.PackedPixels = randomBytes(BitmapRecord::kPixelBytes);
            }
            ok = ProjectFile::write(path, record, FontSection(), &error);
            // The message must begin with "Error: ", the path and ": ".
            QVERIFY2(error.startsWith(u"Error: "_s + path + u": "_s), qPrintable(error));
        } else if (writer == u"conversion"_s) {
            const ConvertResult c = ProjectFile::ConvertOldProject(path);
            // Only Failed counts as failure; Unreadable must stay false because the old file
            // itself could be read.
            ok = c.Result != ConvertResult::Status::Failed;
            QVERIFY(!c.Unreadable);
            error = c.Error;
            // The file still opens: converted while it is read.
            const ProjectReadResult r = ProjectFile::read(path);
            QVERIFY2(r.ok(), qPrintable(r.Error));
        } else if (writer == u"static flash file"_s) {
            // Four 1000-byte station files in the program folder, which the generator reads.
            for (const char *name : {"stat_vfd1.dat", "stat_vfd2.dat", "stat_lcd1.dat", "stat_lcd2.dat"})
                QVERIFY(writeAll(input(QString::fromLatin1(name)), QByteArray(1000, 'S')));
            LfsGenerator gen;
            gen.ProgramFolder = m_dir.path();
            gen.OutputFileName = path;
            // Format mark 1, a visible 128 x 64 logo and an active full-size region 3 make
            // IsStaticLogo() true, so the static-logo output is what gets written.
            gen.ProjectCopy.FormatMark = 1;
            gen.ProjectCopy.ShowLogo = true;
            auto &logo = gen.ProjectCopy.logo(0);
            logo.Width = 128;
            logo.Height = 64;
            logo.PackedPixels = randomBytes(BitmapRecord::kPixelBytes);
            auto &stabmp = gen.ProjectCopy.mainRegions(0)[3];
            stabmp.Rect = TRect(0, 0, 127, 63);
            stabmp.Active = true;
            QVERIFY(gen.IsStaticLogo());
            const LfsGenerator::Outcome out = gen.Run();
            ok = out.Success;
            error = gen.Report.Lines().join(u'\n');
            QVERIFY2(out.MessageBox.startsWith(u"Error: "_s + path + u": "_s), qPrintable(out.MessageBox));
        } else if (writer == u"settings file"_s) {
            IniFile ini(path);
            ok = ini.WriteString(u"SETTINGS"_s, u"Language"_s, u"DE"_s);
            error = ini.ErrorString();
        } else if (writer == u"font extraction"_s) {
            // Two 6000-byte fonts; whether the first or the second reaches the limit, written must
            // stay empty and g.ttf must not exist afterwards.
            FontSection section;
            section.Header.Count = 2;
            const QList<QByteArray> fonts{TinyFont(u"Eff"_s, 6000), TinyFont(u"Gee"_s, 6000)};
            for (int i = 0; i < 2; ++i) {
                section.Header.FileNames[size_t(i)] = i == 0 ? "f.ttf" : "g.ttf";
                section.Header.FileSizes[size_t(i)] = qint32(fonts[i].size());
            }
            section.Files = fonts;
            QStringList written;
            ok = FontEmbedding::ExtractFonts(section, QFileInfo(path).path(), &written, &error);
            QCOMPARE(written, QStringList());
            QVERIFY(!QFile::exists(full(u"fonts/g.ttf"_s)));
        } else {
            QStringList args;
            if (writer == u"cli new"_s)
                args = {u"new"_s, u"--model"_s, u"vfd128"_s, u"-o"_s, path};
            else if (writer == u"cli generate"_s)
                args = {u"generate"_s, input(u"p.orv"_s), u"-o"_s, path};
            else if (writer == u"cli render"_s)
                args = {u"render"_s, input(u"p.orv"_s), u"--led-size"_s, u"6"_s, u"-o"_s, path};
            else
                args = {u"convert"_s, path};
            // The tool must exit with code 1; since the exit code carries the failure, ok is
            // forced false and error holds standard error.
            const int code = m_cli.Run(args, &error);
            QCOMPARE(code, 1);
            ok = false;
        }

        QVERIFY2(!ok, qPrintable(writer + u" reported success on a full disk"_s));
        // The file that could not be written, and the system's reason (of the fonts,
        // whichever reached the limit).
        const QString named = writer == u"font extraction"_s ? QString(QFileInfo(path).path() + u'/') : QString(path + u": "_s);
        QVERIFY2(error.contains(named) && error.contains(u": "_s + kNoSpace), qPrintable(error));
        QCOMPARE(readAll(path), old);
        // Nothing left beside the file: no temporary, only the filler.
        QStringList files;
        // Hidden and system files are listed as well, recursively, so a dot-named temporary or a
        // leftover inside fonts/ would show up.
        QDirIterator it(m_full, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(m_full).relativeFilePath(it.next()));
        files.sort();
        QStringList expected{target, u"filler"_s};
        expected.sort();
        QCOMPARE(files, expected);
        // Freeing the disk and removing the target lets the next row start from an empty file
        // system.
        QVERIFY(QFile::remove(full(u"filler"_s)));
        QVERIFY(QFile::remove(path));
    }
};

int main(int argc, char *argv[])
{
    // Before any thread exists (a user namespace needs a single-threaded process).
    enterPrivateMountNamespace();
    // The application object is built only after the namespace is entered, since the user
    // namespace needs a single-threaded process.
    QGuiApplication app(argc, argv);
    TestFullDisk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_fulldisk.moc"
