// SPDX-License-Identifier: GPL-3.0-or-later
// The list of recent projects in the settings file: order, limit, repeated files,
// file names the settings file cannot hold verbatim, and hostile entries.
#include "settings/inifile.h"
#include "settings/recentprojects.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestRecentProjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void added_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("after");
        const auto files = [](int from, int to) {
            QStringList l;
            for (int i = from; i <= to; ++i)
                l << u"/p/%1.orv"_s.arg(i);
            return l;
        };
        QTest::newRow("empty") << QStringList() << u"/p/a.orv"_s << QStringList{u"/p/a.orv"_s};
        QTest::newRow("new in front") << files(1, 3) << u"/p/9.orv"_s << (QStringList{u"/p/9.orv"_s} + files(1, 3));
        QTest::newRow("repeated moves to front")
            << files(1, 4) << u"/p/3.orv"_s << QStringList{u"/p/3.orv"_s, u"/p/1.orv"_s, u"/p/2.orv"_s, u"/p/4.orv"_s};
        QTest::newRow("first stays first") << files(1, 3) << u"/p/1.orv"_s << files(1, 3);
        QTest::newRow("ninth drops the oldest") << files(1, 8) << u"/p/9.orv"_s << (QStringList{u"/p/9.orv"_s} + files(1, 7));
        QTest::newRow("same file, other spelling")
            << files(1, 2) << u"/p/x/../2.orv"_s << QStringList{u"/p/2.orv"_s, u"/p/1.orv"_s};
    }

    void added()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, path);
        QFETCH(QStringList, after);
        QCOMPARE(RecentProjects::Added(before, path), after);
        // Removing it again leaves the others in their order.
        QCOMPARE(RecentProjects::Removed(after, path), after.mid(1));
    }

    /// Names with blanks at the ends, quotes, "=", ";", "%", "&", characters outside
    /// Windows-1252 and a line break come back as they went in.
    void roundTrip()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(u"orvedit.ini"_s));
        const QStringList names{u"/home/u/Projekte/Aufzug 3.orv"_s,
                                u"/home/u/ \"quoted\" .orv"_s,
                                u"/home/u/a=b;c%41&d.orv"_s,
                                u"/home/u/Łódź/Żółw ĄĘ.orv"_s,
                                u"/home/u/line\nbreak.orv"_s,
                                u"/home/u/Größe €.orv"_s};
        QVERIFY(RecentProjects::Save(ini, names));
        QCOMPARE(RecentProjects::Load(ini), names);
        // Fewer entries empty the keys no longer used.
        QVERIFY(RecentProjects::Save(ini, names.mid(0, 2)));
        QCOMPARE(RecentProjects::Load(ini), names.mid(0, 2));
        QCOMPARE(ini.ReadString(u"recent"_s, u"file3"_s, u"x"_s), QString());
        QVERIFY(RecentProjects::Add(ini, u"/q/new.orv"_s));
        QVERIFY(RecentProjects::Remove(ini, names.at(0)));
        QCOMPARE(RecentProjects::Load(ini), (QStringList{u"/q/new.orv"_s, names.at(1)}));
    }

    void hostileEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"orvedit.ini"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Recent]\n"
                "File1=file:///ok/one.orv\n"
                "File2=relative/path.orv\n"
                "File3=http://example.invalid/x.orv\n"
                "File4=file://otherhost/share/x.orv\n"
                "File5=file:///ok/one.orv\n"
                "File6=file:///ok/nul%00name.orv\n"
                "File7=\xE4\xF6\xFC\n"
                "File8=file:///ok/%2e%2e/two.orv\n"
                "File9=file:///ok/nine.orv\n");
        f.close();
        const IniFile ini(path);
        // Only the two usable entries, cleaned; a ninth key is never read.
        QCOMPARE(RecentProjects::Load(ini), (QStringList{u"/ok/one.orv"_s, u"/two.orv"_s}));
    }

    void unwritableSettings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"orvedit.ini"_s);
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        IniFile ini(path);
        QString error;
        QVERIFY(!RecentProjects::Add(ini, u"/a.orv"_s, &error));
        QVERIFY(error.contains(path));
    }
};

QTEST_GUILESS_MAIN(TestRecentProjects)
#include "test_recentprojects.moc"
