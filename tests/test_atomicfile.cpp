// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

/// Sets the modification time \a seconds into the past.
bool age(const QString &path, int seconds)
{
    struct utimbuf t{};
    t.actime = t.modtime = std::time(nullptr) - seconds;
    return ::utime(QFile::encodeName(path).constData(), &t) == 0;
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<bool>("anyTarget"); ///< a temporary of this class for some file
        QTest::newRow("ours") << u"p.orv.orvtmp-aB3xY9"_s << u"p.orv"_s << true << true;
        QTest::newRow("another target") << u"q.orv.orvtmp-aB3xY9"_s << u"p.orv"_s << false << true;
        QTest::newRow("five characters") << u"p.orv.orvtmp-aB3xY"_s << u"p.orv"_s << false << false;
        QTest::newRow("seven characters") << u"p.orv.orvtmp-aB3xY9z"_s << u"p.orv"_s << false << false;
        QTest::newRow("not letters or digits") << u"p.orv.orvtmp-aB3x.9"_s << u"p.orv"_s << false << false;
        QTest::newRow("the older program's name") << u"p.$$$"_s << u"p.orv"_s << false << false;
        QTest::newRow("the file itself") << u"p.orv"_s << u"p.orv"_s << false << false;
        QTest::newRow("wildcards in the name") << u"[a]*.orv.orvtmp-000000"_s << u"[a]*.orv"_s << true << true;
        QTest::newRow("no name before") << u".orvtmp-000000"_s << u"p.orv"_s << false << false;
    }

    void temporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(bool, ours);
        QFETCH(bool, anyTarget);
        QCOMPARE(AtomicFile::IsTemporaryName(name, target), ours);
        QCOMPARE(AtomicFile::IsTemporaryName(name), anyTarget);
    }

    /// A write removes what an interrupted writer left in the folder, for this file or
    /// any other (older than a minute); a younger temporary may be another writer's and
    /// stays, and so does everything that is not of the pattern.
    void staleTemporariesRemoved()
    {
        QTemporaryDir tmp;
        const QString target = tmp.filePath(u"out.lfs"_s);
        const QStringList kept{u"out.lfs.$$$"_s, u"out.lfs.orvtmp-young1"_s, u"out.lfs.orvtmp-x"_s,
                               u"other.lfs.orvtmp-young2"_s, u".orvtmp-old000"_s};
        for (const QString &n : kept)
            QVERIFY(writeAll(tmp.filePath(n), "keep"));
        QVERIFY(age(tmp.filePath(u"out.lfs.orvtmp-x"_s), 3600));
        QVERIFY(age(tmp.filePath(u".orvtmp-old000"_s), 3600));
        for (const QString &n : {u"out.lfs.orvtmp-old000"_s, u"other.lfs.orvtmp-old000"_s, u"step-01.png.orvtmp-Ab1234"_s}) {
            QVERIFY(writeAll(tmp.filePath(n), "left over"));
            QVERIFY(age(tmp.filePath(n), 61));
        }
        QVERIFY(QDir(tmp.path()).mkdir(u"out.lfs.orvtmp-folder"_s));
        QVERIFY(age(tmp.filePath(u"out.lfs.orvtmp-folder"_s), 3600));

        QString error;
        QVERIFY2(AtomicFile::WriteFile(target, "new", &error), qPrintable(error));
        QCOMPARE(readAll(target), QByteArray("new"));
        QStringList expected = kept;
        expected.append(u"out.lfs"_s);
        expected.sort();
        QCOMPARE(filesIn(tmp.path()), expected);
        QVERIFY(QFileInfo(tmp.filePath(u"out.lfs.orvtmp-folder"_s)).isDir());
        for (const QString &n : kept)
            QCOMPARE(readAll(tmp.filePath(n)), QByteArray("keep"));
    }

    /// Two writers of one file at once: each writes its own temporary; the one that
    /// commits last wins, and nothing is left.
    void twoWritersAtOnce()
    {
        QTemporaryDir tmp;
        const QString target = tmp.filePath(u"p.orv"_s);
        AtomicFile first(target);
        AtomicFile second(target);
        QVERIFY(first.open());
        QVERIFY(second.open());
        QVERIFY(first.temporaryPath() != second.temporaryPath());
        QCOMPARE(first.write("first"), qint64(5));
        QCOMPARE(second.write("second"), qint64(6));
        QVERIFY(second.commit());
        QCOMPARE(readAll(target), QByteArray("second"));
        QVERIFY(first.commit());
        QCOMPARE(readAll(target), QByteArray("first"));
        QCOMPARE(filesIn(tmp.path()), QStringList{u"p.orv"_s});
    }

    /// A writer that does not commit leaves the old file and no temporary.
    void discardKeepsTheOldFile()
    {
        QTemporaryDir tmp;
        const QString target = tmp.filePath(u"p.orv"_s);
        QVERIFY(writeAll(target, "old"));
        {
            AtomicFile f(target);
            QVERIFY(f.open());
            QCOMPARE(f.write("partial"), qint64(7));
        }
        QCOMPARE(readAll(target), QByteArray("old"));
        QCOMPARE(filesIn(tmp.path()), QStringList{u"p.orv"_s});
    }

    /// Files written for a later sync are complete at once; one sync of the folder
    /// writes them out, a folder that is not there says so.
    void syncLater()
    {
        QTemporaryDir tmp;
        QString error;
        for (int i = 0; i < 3; ++i)
            QVERIFY2(AtomicFile::WriteFile(tmp.filePath(u"f%1.png"_s.arg(i)), QByteArray(i + 1, 'x'), &error,
                                           AtomicFile::Sync::Later),
                     qPrintable(error));
        QCOMPARE(filesIn(tmp.path()), (QStringList{u"f0.png"_s, u"f1.png"_s, u"f2.png"_s}));
        QCOMPARE(readAll(tmp.filePath(u"f2.png"_s)), QByteArray("xxx"));
        QVERIFY2(AtomicFile::SyncFolder(tmp.path(), &error), qPrintable(error));
        const QString missing = tmp.filePath(u"missing"_s);
        QVERIFY(!AtomicFile::SyncFolder(missing, &error));
        QCOMPARE(error, missing + u": No such file or directory"_s);
    }

    /// A link is followed and stays a link; permissions of the replaced file are kept;
    /// what is not a plain file is never replaced.
    void targets()
    {
        QTemporaryDir tmp;
        const QString real = tmp.filePath(u"real.ini"_s);
        const QString link = tmp.filePath(u"link.ini"_s);
        QVERIFY(writeAll(real, "old"));
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link(real, link));
        QString error;
        QVERIFY2(AtomicFile::WriteFile(link, "new", &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(real), QByteArray("new"));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0640);

        // A link to a file not there yet makes that file.
        const QString dangling = tmp.filePath(u"dangling.ini"_s);
        QVERIFY(QFile::link(tmp.filePath(u"made.ini"_s), dangling));
        QVERIFY2(AtomicFile::WriteFile(dangling, "made", &error), qPrintable(error));
        QCOMPARE(readAll(tmp.filePath(u"made.ini"_s)), QByteArray("made"));
        QVERIFY(QFileInfo(dangling).isSymLink());

        const QString device = tmp.filePath(u"zero.ini"_s);
        QVERIFY(QFile::link(u"/dev/zero"_s, device));
        QVERIFY(!AtomicFile::WriteFile(device, "x", &error));
        QCOMPARE(error, device + u": keine gewöhnliche Datei"_s);
        QVERIFY(QFileInfo(device).isSymLink());
        QVERIFY(!AtomicFile::WriteFile(tmp.path(), "x", &error));
        QCOMPARE(error, tmp.path() + u": Is a directory"_s);

        // A long name still gets a temporary of a valid length.
        const QString longName = tmp.filePath(QString(250, u'n'));
        QVERIFY2(AtomicFile::WriteFile(longName, "long", &error), qPrintable(error));
        QCOMPARE(readAll(longName), QByteArray("long"));
        QStringList expected{u"dangling.ini"_s, u"link.ini"_s, u"made.ini"_s, u"real.ini"_s, u"zero.ini"_s,
                             QString(250, u'n')};
        expected.sort();
        QCOMPARE(filesIn(tmp.path()), expected);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomicfile.moc"
