// SPDX-License-Identifier: GPL-3.0-or-later
// The file types the desktop learns from the installed MIME package: projects by
// name (a kind of bzip2 file, never every bzip2 file), flash files by name and by
// their header. The package is compiled into a scratch data folder and asked
// through Qt's MIME database, as a file manager would.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestMimeTypes : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(u"files/"_s + name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString tool = QStandardPaths::findExecutable(u"update-mime-database"_s);
        if (tool.isEmpty())
            QSKIP("update-mime-database is not installed (package shared-mime-info)");
        QVERIFY(QFileInfo::exists(u"/usr/share/mime/packages/freedesktop.org.xml"_s));
        const QString mime = m_dir.filePath(u"share/mime"_s);
        QVERIFY(QDir().mkpath(mime + u"/packages"_s));
        QVERIFY(QDir().mkpath(m_dir.filePath(u"files"_s)));
        QVERIFY(QDir().mkpath(m_dir.filePath(u"home"_s)));
        QVERIFY(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/resources/desktop/orvedit-mime.xml"),
                            mime + u"/packages/orvedit.xml"_s));
        QProcess p;
        p.start(tool, {mime});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
        // Our folder and the system's (for application/x-bzip2); nothing of the user's.
        // The database is made on first use, after this.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"home"_s)));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(u"share"_s)) + ":/usr/share");
    }

    void types_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        const QByteArray bz2 = QByteArray("BZh41AY&SY") + QByteArray(40, '\x5a');
        const QByteArray lfs = QByteArray("\xCC\xCC\x01\xA5", 4) + QByteArray(60, '\0');
        const QString project = u"application/x-orvedit-project"_s;
        const QString flash = u"application/x-orvedit-lfs"_s;
        QTest::newRow("project") << u"lift.orv"_s << bz2 << project;
        QTest::newRow("project, upper case") << u"LIFT.ORV"_s << bz2 << project;
        QTest::newRow("other bzip2 file") << u"data.bz2"_s << bz2 << u"application/x-bzip2"_s;
        QTest::newRow("bzip2 without a name") << u"data"_s << bz2 << u"application/x-bzip2"_s;
        QTest::newRow("flash file") << u"LCD_lift.lfs"_s << lfs << flash;
        QTest::newRow("flash file, other name") << u"download.bin"_s << lfs << flash;
        QTest::newRow("flash file, no name") << u"download"_s << lfs << flash;
        QTest::newRow("other magic") << u"download"_s << QByteArray("\xCC\xCC\x02\xA5 plain", 10)
                                     << u"application/octet-stream"_s;
    }

    void types()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        const QString path = write(name, bytes);
        QVERIFY(!path.isEmpty());
        const QMimeDatabase db;
        const QMimeType found = db.mimeTypeForFile(path);
        // The system may name bzip2 "application/x-bzip" with "application/x-bzip2" as an alias.
        QCOMPARE(found.name(), db.mimeTypeForName(type).name());
        if (type == u"application/x-orvedit-project"_s)
            QVERIFY(found.inherits(u"application/x-bzip2"_s));
        QFile::remove(path);
    }
};

QTEST_GUILESS_MAIN(TestMimeTypes)
#include "test_mimetypes.moc"
