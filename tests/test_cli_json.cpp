// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli export and import as a user and git run them.
#include "clirun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// ORV_BIN_DIR and ORV_TEST_DATA are string-literal macros joined with the suffix at compile time,
// so the paths are fixed when the test is built.
QString cli() { return QStringLiteral(ORV_BIN_DIR "/orvedit-cli"); }
QString golden(const QString &name) { return QStringLiteral(ORV_TEST_DATA "/golden/") + name; }

// Each CLI call is given 120000 as its limit, twice the 60000 used for git and bzip2.
CliRun run(const QString &dir, const QStringList &args) { return runCli(cli(), dir, args, 120000); }

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails on an open error, a short write or a failed flush; WriteOnly truncates any existing file
// first.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush();
}

/// The decompressed record of a project file.
QByteArray record(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("bzip2"), {QStringLiteral("-dc"), path});
    p.waitForFinished(60000);
    return p.readAllStandardOutput().left(986889);
}

CliRun git(const QString &dir, const QStringList &args)
{
    return runCli(QStringLiteral("git"), dir, args, 60000);
}

} // namespace

// Each slot runs orvedit-cli as a child process and checks only its exit code, its output and the
// files it leaves behind.
class TestCliJson : public QObject
{
    Q_OBJECT

private slots:
    void exportImportRoundTrip();
    void refusedJsonWritesNothing();
    void usage_data();
    void usage();
    void gitDiffShowsOneLine();
    void setAllOrNothing();

private:
    // Shared by every slot of one test object and kept until the end, so each slot uses its own
    // file names; relative names in usage() resolve here too.
    QTemporaryDir m_dir;
};

void TestCliJson::exportImportRoundTrip()
{
    const QString json = m_dir.filePath(QStringLiteral("p.json"));
    const QString orv = m_dir.filePath(QStringLiteral("p.orv"));
    const CliRun ex = run(m_dir.path(), {QStringLiteral("export"), golden(QStringLiteral("lcd240-texts.orv")),
                                         QStringLiteral("-o"), json, QStringLiteral("--with-fonts")});
    QCOMPARE(ex.ExitCode, 0);
    // Without -o the JSON goes to the standard output, the same text.
    const CliRun toStdout = run(m_dir.path(), {QStringLiteral("export"), golden(QStringLiteral("lcd240-texts.orv")),
                                               QStringLiteral("--with-fonts")});
    QCOMPARE(toStdout.ExitCode, 0);
    // Export without -o must print exactly the bytes it writes with -o.
    QCOMPARE(toStdout.Out.toUtf8(), readFile(json));
    const CliRun im = run(m_dir.path(), {QStringLiteral("import"), json, QStringLiteral("-o"), orv});
    QVERIFY2(im.ExitCode == 0, qPrintable(im.Err));
    // Records are compared after decompression, so the check is on the project content rather than
    // the compressed bytes.
    QCOMPARE(record(orv), record(golden(QStringLiteral("lcd240-texts.orv"))));
    // The record must fill the whole 986889 bytes that record() keeps.
    QCOMPARE(record(orv).size(), 986889);
}

void TestCliJson::refusedJsonWritesNothing()
{
    const QString json = m_dir.filePath(QStringLiteral("bad.json"));
    const QString orv = m_dir.filePath(QStringLiteral("kept.orv"));
    QCOMPARE(run(m_dir.path(), {QStringLiteral("export"), golden(QStringLiteral("vfd128.orv")), QStringLiteral("-o"), json})
                 .ExitCode,
             0);
    QByteArray text = readFile(json);
    const int at = text.indexOf("\"bitmap\": {");
    QVERIFY(at > 0);
    // Adds an unknown key at the start of the object that holds "bitmap", which the CLI must
    // report as floors[0].colour.
    text.insert(at, "\"colour\": 1, ");
    QVERIFY(text.contains("\"floorFontSize\": 50,"));
    // A second, unrelated error: a number field is made a boolean, so one import has two faults.
    text.replace("\"floorFontSize\": 50,", "\"floorFontSize\": true,");
    QVERIFY(writeFile(json, text));
    QVERIFY(writeFile(orv, "old contents"));
    const CliRun im = run(m_dir.path(), {QStringLiteral("import"), json, QStringLiteral("-o"), orv});
    // Content the CLI refuses exits with 1, unlike the usage errors below, which exit with 2.
    QCOMPARE(im.ExitCode, 1);
    QVERIFY2(im.Err.contains(QStringLiteral("floors[0].colour: ")), qPrintable(im.Err));
    // Both errors must appear in one run, so the importer cannot stop at the first one.
    QVERIFY2(im.Err.contains(QStringLiteral("floorFontSize: ")), qPrintable(im.Err));
    // A refused import must leave the existing target untouched.
    QCOMPARE(readFile(orv), QByteArray("old contents"));
    // No temporary file matching *orvtmp* may be left beside the target after the refusal.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*orvtmp*")}), QStringList());
}

void TestCliJson::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // Every row expects 2: bad arguments, an unreadable input, a file that is not a project, or
    // two inputs.
    QTest::newRow("import without -o") << QStringList{QStringLiteral("import"), QStringLiteral("x.json")} << 2;
    QTest::newRow("missing json") << QStringList{QStringLiteral("import"), QStringLiteral("missing.json"),
                                                 QStringLiteral("-o"), QStringLiteral("x.orv")}
                                  << 2;
    QTest::newRow("missing project") << QStringList{QStringLiteral("export"), QStringLiteral("missing.orv")} << 2;
    QTest::newRow("not a project") << QStringList{QStringLiteral("export"), QStringLiteral(ORV_TEST_DATA "/golden/vfd128.lfs")}
                                   << 2;
    QTest::newRow("two files") << QStringList{QStringLiteral("export"), QStringLiteral("a.orv"), QStringLiteral("b.orv")}
                               << 2;
}

void TestCliJson::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QCOMPARE(run(m_dir.path(), args).ExitCode, exitCode);
}

void TestCliJson::gitDiffShowsOneLine()
{
    QTemporaryDir repo;
    const QString path = repo.path();
    // A fresh repository; user.email and user.name are set only so that the commit below can run.
    QCOMPARE(git(path, {QStringLiteral("init"), QStringLiteral("-q")}).ExitCode, 0);
    git(path, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("t@example.invalid")});
    git(path, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("T")});
    // git runs "orvedit-cli export" on each side of a diff, so git diff compares JSON text instead
    // of binary project files.
    QCOMPARE(git(path, {QStringLiteral("config"), QStringLiteral("diff.orv.textconv"), cli() + QStringLiteral(" export")})
                 .ExitCode,
             0);
    // Routes every *.orv file through the orv textconv driver configured above.
    QVERIFY(writeFile(QDir(path).filePath(QStringLiteral(".gitattributes")), "*.orv diff=orv\n"));
    const QString json = QDir(path).filePath(QStringLiteral("p.json"));
    const QString orv = QDir(path).filePath(QStringLiteral("building.orv"));
    QCOMPARE(run(path, {QStringLiteral("export"), golden(QStringLiteral("vfd128.orv")), QStringLiteral("-o"), json}).ExitCode, 0);
    QCOMPARE(run(path, {QStringLiteral("import"), json, QStringLiteral("-o"), orv}).ExitCode, 0);
    QCOMPARE(git(path, {QStringLiteral("add"), QStringLiteral("building.orv"), QStringLiteral(".gitattributes")}).ExitCode, 0);
    QCOMPARE(git(path, {QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("first")}).ExitCode, 0);

    QByteArray text = readFile(json);
    const QByteArray before = "\"text\": [\"EG\", ";
    QVERIFY(text.contains(before));
    // Changes only the first entry of one text array, so exactly one JSON line should differ.
    text.replace(before, "\"text\": [\"E0\", ");
    QVERIFY(writeFile(json, text));
    QCOMPARE(run(path, {QStringLiteral("import"), json, QStringLiteral("-o"), orv}).ExitCode, 0);

    const CliRun diff = git(path, {QStringLiteral("diff"), QStringLiteral("--no-color"), QStringLiteral("building.orv")});
    QCOMPARE(diff.ExitCode, 0);
    QStringList changed;
    // Keeps removed and added lines but skips the "---" and "+++" file headers.
    for (const QString &line : diff.Out.split(u'\n')) {
        if ((line.startsWith(u'+') || line.startsWith(u'-')) && !line.startsWith(QStringLiteral("+++"))
            && !line.startsWith(QStringLiteral("---")))
            changed << line;
    }
    // One changed line gives one "-" and one "+" line; anything more means the export output is
    // not stable between the two files.
    QCOMPARE(changed.size(), 2);
    // The six leading spaces pin the indentation of the exported JSON as well as the changed
    // value.
    QVERIFY2(changed.at(0).startsWith(QStringLiteral("-      \"text\": [\"EG\", ")), qPrintable(diff.Out));
    QVERIFY2(changed.at(1).startsWith(QStringLiteral("+      \"text\": [\"E0\", ")), qPrintable(diff.Out));
}

void TestCliJson::setAllOrNothing()
{
    const QString orv = m_dir.filePath(QStringLiteral("set.orv"));
    QVERIFY(QFile::copy(golden(QStringLiteral("vfd128.orv")), orv));
    const QByteArray before = readFile(orv);
    // One refused change: nothing is written.
    const CliRun refused = run(m_dir.path(), {QStringLiteral("set"), orv, QStringLiteral("floors[0].text[0]=E0"),
                                              QStringLiteral("floors[0].text[1]=0123456789012345678901")});
    QCOMPARE(refused.ExitCode, 1);
    QVERIFY2(refused.Err.contains(QStringLiteral("floors[0].text[1]: ")), qPrintable(refused.Err));
    QCOMPARE(readFile(orv), before);
    const QString out = m_dir.filePath(QStringLiteral("set-out.orv"));
    // With -o the result goes to a new file and the source stays as it was; the quoted value
    // checks that a string with a space survives.
    const CliRun done = run(m_dir.path(), {QStringLiteral("set"), orv, QStringLiteral("floors[0].text[0]=E0"),
                                           QStringLiteral("specialStates[2].text=\"AUSSER BETRIEB\""),
                                           QStringLiteral("-o"), out});
    QVERIFY2(done.ExitCode == 0, qPrintable(done.Err));
    QCOMPARE(readFile(orv), before);
    const CliRun json = run(m_dir.path(), {QStringLiteral("export"), out});
    QVERIFY(json.Out.contains(QStringLiteral("\"text\": [\"E0\", ")));
    QVERIFY(json.Out.contains(QStringLiteral("\"text\": \"AUSSER BETRIEB\",")));
    // set with a file but no assignments is a usage error.
    QCOMPARE(run(m_dir.path(), {QStringLiteral("set"), orv}).ExitCode, 2);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCliJson)
#include "test_cli_json.moc"
