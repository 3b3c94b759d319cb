// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built orvedit-cli in a temporary copy of its program folder.
#include "project/bitmappacking.h"
#include "project/projectfile.h"
#include "project/projectrecord.h"
#include "text/userfont.h"
#include "util/atomicfile.h"

#include "clicommand.h"
#include "clirun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <climits>


using namespace Qt::StringLiterals;

namespace {

using Run = CliRun;

// Tests the command-line tool as a separate process: each run goes through runCli or runInLocale,
// and the checks read its exit code, its stdout and stderr texts, the files it writes and, through
// ProjectFile, the projects it leaves behind. m_dir is made once in initTestCase and shared by
// every slot as program folder, working directory and scratch space. Projects made by one test are
// therefore reused by later ones: missingFloorFont generates from fonts.orv made in
// newCarriesTheFloorFont, and several tests make simulate.orv only if it is missing. Qt Test runs
// the slots in declaration order, which these tests rely on. Tests that need another language or
// locale copy the tool into a temporary folder of their own. cstr cuts a fixed-size record field
// at its first zero byte, or returns it whole when it has none, so names compare with plain
// strings.
QByteArray cstr(const QByteArray &field)
{
    const qsizetype zero = field.indexOf('\0');
    return zero < 0 ? field : field.left(zero);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots: it holds the copied tool with its .dat and .fnt files, the settings
    // file some tests write and remove, and every project and output the tests create.
    // QTemporaryDir deletes it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Set once in initTestCase; cli() and several direct runCli calls start the tool from this
    // copy, not from the build folder.
    QString m_program;

    /// Runs the tool; with \a addressSpace > 0 it may use at most that many bytes of
    /// address space (an allocation beyond it fails).
    Run cli(const QStringList &args, qint64 addressSpace = 0)
    {
        // The working directory is m_dir, so relative names such as "x.orv" or "flash1.dat"
        // resolve there; 180000 ms gives each run three minutes.
        return runCli(m_program, m_dir.path(), args, 180000, addressSpace);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    /// A new project, checked to be created.
    bool makeProject(const QString &model, bool upright, int floors, const QString &file)
    {
        // --floors is always passed, so the tool's own default is never relied on here; --upright
        // is added only when asked for.
        QStringList args{u"new"_s, u"--model"_s, model, u"--floors"_s, QString::number(floors), u"-o"_s, file};
        if (upright)
            args.append(u"--upright"_s);
        const Run r = cli(args);
        // The bool result loses the reason, so stderr is logged for a failing run.
        if (r.ExitCode != 0)
            qWarning() << r.Err;
        // Exit code 0 alone is not enough: the file named by -o must exist as well.
        return r.ExitCode == 0 && QFile::exists(file);
    }

    /// A program folder in \a dir with the tool, its runtime files and the English
    /// language library, and a settings file naming \a language.
    static bool makeLanguageFolder(const QTemporaryDir &dir, const QString &language)
    {
        const QDir bin(QStringLiteral(ORV_BIN_DIR));
        // Besides the tool and its runtime files, this copies orvedit.eng, the language library
        // that initTestCase leaves out; a failed copy returns false at once.
        for (const QString &f : bin.entryList({u"orvedit-cli"_s, u"*.dat"_s, u"*.fnt"_s, u"orvedit.eng"_s}, QDir::Files))
            if (!QFile::copy(bin.filePath(f), dir.filePath(f)))
                return false;
        QFile ini(dir.filePath(u"orvedit.ini"_s));
        // The setting goes into a [Settings] section with CRLF line ends; write() must report at
        // least one byte.
        return ini.open(QIODevice::WriteOnly) && ini.write("[Settings]\r\nLanguage=" + language.toLatin1() + "\r\n") > 0;
    }
    /// Runs the tool of such a folder with \a locale as the user's locale.
    static Run runInLocale(const QTemporaryDir &dir, const QString &locale, const QStringList &args)
    {
        QProcess p;
        // LC_ALL and LANG carry the locale, and LANGUAGE is removed from the inherited
        // environment, so the child sees only the locale given.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LC_ALL"_s, locale);
        env.insert(u"LANG"_s, locale);
        env.remove(u"LANGUAGE"_s);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(dir.filePath(u"orvedit-cli"_s), args);
        Run r;
        // After 120 s the process is killed and reaped, and the Run is returned
        // default-constructed, with no output read.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // A crash counts as exit code -1, so it can never pass as success or as one of the codes 1
        // and 2.
        r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = QString::fromUtf8(p.readAllStandardOutput());
        r.Err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase stops the whole run, since every slot needs this folder.
        QVERIFY(m_dir.isValid());
        // The program folder: the tool and its runtime files, nothing else. Without
        // the language library the tool speaks German, the program's own language.
        const QDir bin(QStringLiteral(ORV_BIN_DIR));
        const QStringList files = bin.entryList({u"orvedit-cli"_s, u"*.dat"_s, u"*.fnt"_s}, QDir::Files);
        for (const QString &f : files)
            QVERIFY2(QFile::copy(bin.filePath(f), m_dir.filePath(f)), qPrintable(f));
        m_program = m_dir.filePath(u"orvedit-cli"_s);
        // Checked here so that a missing build fails once with a clear message instead of in every
        // slot.
        QVERIFY2(QFileInfo(m_program).isExecutable(), "orvedit-cli is not built");
        // templatesAreFixed reads both project templates from the copied folder.
        QVERIFY(QFile::exists(m_dir.filePath(u"newproject.dat"_s)));
        QVERIFY(QFile::exists(m_dir.filePath(u"newvproject.dat"_s)));
    }

    /// "new" saves the way the editor saves: the floor font's files travel with the
    /// project while "SAVE_INCLUDE_TTF" is on (the default), and not when it is off.
    void newCarriesTheFloorFont_data()
    {
        QTest::addColumn<QString>("setting"); // empty: no settings file
        QTest::addColumn<bool>("embedded");
        QTest::newRow("default") << QString() << true;
        QTest::newRow("on") << u"1"_s << true;
        QTest::newRow("off") << u"0"_s << false;
    }
    void newCarriesTheFloorFont()
    {
        QFETCH(QString, setting);
        QFETCH(bool, embedded);
        const QString ini = path(u"orvedit.ini"_s);
        // Removed before the run, so a setting left by an earlier row cannot decide this one.
        QFile::remove(ini);
        if (!setting.isEmpty()) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[SETTINGS]\nSAVE_INCLUDE_TTF=" + setting.toLatin1() + "\n");
        }
        const QString file = path(u"fonts.orv"_s);
        // fonts.orv stays in m_dir; missingFloorFont later generates from it as the project whose
        // font is installed.
        const bool made = makeProject(u"lcd240"_s, false, 4, file);
        // Removed before QVERIFY, so a failing row leaves no settings file that would change later
        // tests.
        QFile::remove(ini);
        QVERIFY(made);
        const ProjectReadResult read = ProjectFile::read(file);
        QVERIFY2(read.ok(), qPrintable(read.Error));
        QCOMPARE(cstr(read.Contents->Record.FloorFontName), QByteArray("DejaVu Sans"));
        // Fonts are carried exactly when the setting is on or absent.
        QCOMPARE(!read.Contents->Fonts.isEmpty(), embedded);
        if (embedded) {
            const FontHeader &header = read.Contents->Fonts.Header;
            bool sans = false;
            // The loop is bounded by both Count and kMaxFiles, so a count above the FileNames
            // array cannot index past it; any carried file whose lower-cased name starts with
            // "dejavusans" passes.
            for (int i = 0; i < header.Count && i < FontHeader::kMaxFiles; ++i)
                sans = sans || header.FileNames[size_t(i)].toLower().startsWith("dejavusans");
            // On failure the first file name is printed.
            QVERIFY2(sans, header.FileNames[0].constData());
        }
    }

    // The templates are the same on every machine: fixed font and months, no labels.
    void templatesAreFixed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("upright");
        QTest::newRow("normal") << u"newproject.dat"_s << false;
        QTest::newRow("upright") << u"newvproject.dat"_s << true;
    }
    void templatesAreFixed()
    {
        QFETCH(QString, name);
        QFETCH(bool, upright);
        // The template files come straight from m_dir, where initTestCase copied them.
        const ProjectReadResult read = ProjectFile::read(path(name));
        QVERIFY2(read.ok(), qPrintable(read.Error));
        const ProjectRecord &rec = read.Contents->Record;
        QCOMPARE(cstr(rec.FloorFontName), QByteArray("DejaVu Sans"));
        // German abbreviations, the same on every machine whatever its locale.
        const QList<QByteArray> months{"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                       "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(cstr(rec.MonthNames[size_t(i)]), months.at(i));
        // The labels of the first text line are empty in the templates; a new project fills them,
        // as newGenerateInfo checks.
        for (const QByteArray &label : rec.FloorTexts[0])
            QVERIFY(cstr(label).isEmpty());
        QCOMPARE(bool(rec.VerticalMounting), upright);
        QVERIFY(read.Contents->Fonts.isEmpty());
        // Main regions inside the (turned) layout, also once turned back into the display's
        // own orientation for the flash file; none overlaps another; the cell gap is not negative.
        const QSize displays[] = {QSize(128, 64), QSize(240, 128), QSize(256, 128)}; // model order
        for (int m = 0; m < ProjectRecord::kModels; ++m) {
            const QSize display = displays[m];
            // An upright layout swaps width and height, e.g. 128 x 240 for the LCD.
            const QSize layout = upright ? display.transposed() : display;
            const auto &regions = rec.mainRegions(m);
            for (size_t i = 0; i < regions.size(); ++i) {
                // Rectangles are inclusive, so Right and Bottom must stay below the width and
                // height, with Left ≤ Right and Top ≤ Bottom.
                const TRect r = regions[i].Rect;
                QVERIFY2(r.Left >= 0 && r.Top >= 0 && r.Right < layout.width() && r.Bottom < layout.height()
                             && r.Left <= r.Right && r.Top <= r.Bottom,
                         qPrintable(QStringLiteral("model %1 region %2").arg(m).arg(i)));
                if (upright) {
                    const int h = display.height();
                    // Turning back maps (Left, Top, Right, Bottom) to (Top, h − Right, Bottom, h −
                    // Left). For the LCD, h = 128 and (5, 10, 20, 50) becomes (10, 108, 50, 123).
                    // Since t.Bottom = h − Left must stay below h, an upright region needs Left ≥
                    // 1.
                    const TRect t(r.Top, h - r.Right, r.Bottom, h - r.Left);
                    QVERIFY2(t.Left >= 0 && t.Top >= 0 && t.Right < display.width() && t.Bottom < display.height(),
                             qPrintable(QStringLiteral("turned: model %1 region %2").arg(m).arg(i)));
                }
                for (size_t j = i + 1; j < regions.size(); ++j) {
                    const TRect o = regions[j].Rect;
                    // Inclusive intervals overlap when the larger start is at most the smaller
                    // end: regions that only touch, such as Right 9 and Left 10, pass, while
                    // regions sharing column 9 fail.
                    const bool overlap = qMax(r.Left, o.Left) <= qMin(r.Right, o.Right)
                        && qMax(r.Top, o.Top) <= qMin(r.Bottom, o.Bottom);
                    QVERIFY2(!overlap, qPrintable(QStringLiteral("model %1 regions %2, %3").arg(m).arg(i).arg(j)));
                }
            }
            // Left − Right − 1 counts the empty columns between region 0 and region 1. For
            // example, Right 99 and Left 100 give 0; only columns shared by both make it negative.
            QVERIFY(regions[1].Rect.Left - regions[0].Rect.Right - 1 >= 0);
        }
        // Arrows in every model, sized to their regions.
        for (int m = 0; m < ProjectRecord::kModels; ++m) {
            for (int slot = 0; slot < 2; ++slot) {
                // Both slots of both arrow sets must hold a bitmap of nonzero width.
                QVERIFY(rec.arrows(m)[size_t(slot)].Width > 0);
                QVERIFY(rec.smallArrows(m)[size_t(slot)].Width > 0);
            }
            const RegionRecord &pfeil = rec.mainRegions(m)[2];
            // Arrow slot 0 is as wide and as tall as main region 2, counted inclusively as Right −
            // Left + 1.
            QCOMPARE(int(rec.arrows(m)[0].Width), pfeil.Rect.Right - pfeil.Rect.Left + 1);
            QCOMPARE(int(rec.arrows(m)[0].Height), pfeil.Rect.Bottom - pfeil.Rect.Top + 1);
        }
    }

    // Every model, upright or not: a new project generates a clean flash file that
    // info reads back with a matching CRC.
    void newGenerateInfo_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<int>("modelNumber");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("vfd128") << u"vfd128"_s << false << 0 << u"vfd_128x64_"_s;
        QTest::newRow("vfd128 upright") << u"vfd128"_s << true << 0 << u"vfd_128x64_"_s;
        QTest::newRow("lcd240") << u"lcd240"_s << false << 1 << u"lcd_240x128_"_s;
        QTest::newRow("lcd240 upright") << u"lcd240"_s << true << 1 << u"lcd_240x128_"_s;
        QTest::newRow("vfd256") << u"vfd256"_s << false << 2 << u"vfd_256x128_"_s;
        QTest::newRow("vfd256 upright") << u"vfd256"_s << true << 2 << u"vfd_256x128_"_s;
    }
    void newGenerateInfo()
    {
        QFETCH(QString, model);
        QFETCH(bool, upright);
        QFETCH(int, modelNumber);
        QFETCH(QString, prefix);
        // For example, "p_lcd240_up" for the upright LCD, so each row writes a project of its own.
        const QString base = u"p_"_s + model + (upright ? u"_up"_s : QString());
        const QString project = path(base + u".orv"_s);
        QVERIFY(makeProject(model, upright, 5, project));

        const ProjectReadResult read = ProjectFile::read(project);
        QVERIFY2(read.ok(), qPrintable(read.Error));
        const ProjectRecord &rec = read.Contents->Record;
        QCOMPARE(int(rec.DisplayModel), modelNumber);
        QCOMPARE(bool(rec.VerticalMounting), upright);
        QCOMPARE(int(rec.FloorCount), 5);
        // A new project shows each floor's default label.
        const QList<QByteArray> labels{" 3", " 2", " 1", "EG", "UG"};
        for (int row = 1; row <= 5; ++row)
            QCOMPARE(cstr(rec.FloorTexts[0][size_t(row - 1)]), labels.at(row - 1));

        // Without -o, the flash file's name is derived from the project, see lfs below.
        const Run gen = cli({u"generate"_s, project});
        QVERIFY2(gen.ExitCode == 0, qPrintable(gen.Out + gen.Err));
        // The only warnings: the build's templates are stand-ins.
        QVERIFY2(gen.Out.count(u"Warnung: "_s) == 2, qPrintable(gen.Out));
        QVERIFY2(gen.Out.count(u"ist ein Platzhalter, die Flash-Datei ist nur für den Simulator geeignet."_s) == 2,
                 qPrintable(gen.Out));
        QVERIFY2(!gen.Out.contains(u"FEHLER: "_s), qPrintable(gen.Out));
        QVERIFY(gen.Out.contains(u"Erfolg: Die Datei wurde erzeugt"_s));
        // The output lies beside the project, named by the model prefix and the project's base
        // name, e.g. "lcd_240x128_p_lcd240.lfs".
        const QString lfs = path(prefix + base + u".lfs"_s);
        QVERIFY(QFile::exists(lfs));
        // Every model and orientation gives a flash file of the same size.
        QCOMPARE(QFileInfo(lfs).size(), 131118);

        const Run info = cli({u"info"_s, lfs, u"--json"_s});
        QCOMPARE(info.ExitCode, 0);
        const QJsonObject j = QJsonDocument::fromJson(info.Out.toUtf8()).object();
        // toBool(true) as default makes a missing "damaged" key fail the check.
        QCOMPARE(j.value(u"damaged"_s).toBool(true), false);
        QCOMPARE(j.value(u"standInTemplates"_s).toArray(),
                 QJsonArray({u"flash1.dat"_s, upright ? u"flash2V.dat"_s : u"flash2.dat"_s}));
        QVERIFY(j.value(u"crc"_s).toObject().value(u"matches"_s).toBool());
        QCOMPARE(j.value(u"variant"_s).toString(), u"normal"_s);
        const QJsonObject params = j.value(u"params"_s).toObject();
        // ModelCode is 3 + model number, plus 3 when upright: the upright LCD gives 3 + 1 + 3 = 7,
        // and the plain VFD 128 gives 3.
        QCOMPARE(params.value(u"ModelCode"_s).toInt(), 3 + modelNumber + (upright ? 3 : 0));
        QCOMPARE(params.value(u"LargeArrowCount"_s).toInt(), 2);
        QVERIFY(params.value(u"LargeCellGap"_s).toInt() >= 0);
        QCOMPARE(j.value(u"textTable"_s).toArray().size(), 24); // empty, 10 states, 12 months, closing
    }

    void render_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        // Picture size is (LED size + 1) × LEDs + 1. With the default LED size 1, 240 x 128 gives
        // 481 x 257; --led-size 2 gives 721 x 385; the upright VFD 128 (64 x 128) gives 129 x 257.
        QTest::newRow("lcd floor 1") << u"lcd240"_s << false << QStringList() << QSize(481, 257);
        QTest::newRow("lcd row 3 down, led 2")
            << u"lcd240"_s << false << QStringList{u"--row"_s, u"3"_s, u"--arrow"_s, u"down"_s, u"--led-size"_s, u"2"_s}
            << QSize(721, 385);
        QTest::newRow("lcd state 4") << u"lcd240"_s << false << QStringList{u"--state"_s, u"4"_s} << QSize(481, 257);
        QTest::newRow("lcd small") << u"lcd240"_s << false << QStringList{u"--small"_s} << QSize(481, 257);
        QTest::newRow("vfd128 upright") << u"vfd128"_s << true << QStringList() << QSize(129, 257);
    }
    void render()
    {
        QFETCH(QString, model);
        QFETCH(bool, upright);
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        const QString project = path(u"render_"_s + model + u".orv"_s);
        QVERIFY(makeProject(model, upright, 5, project));
        const QString png = path(u"render.png"_s);
        QFile::remove(png);
        // Row options follow the output, so their position after -o is accepted too.
        const Run r = cli(QStringList{u"render"_s, project, u"-o"_s, png} + options);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        const QImage image(png);
        QCOMPARE(image.size(), size);
        // Something is lit besides the background: at least two colours.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        bool varied = false;
        for (int y = 0; y < rgb.height() && !varied; ++y)
            for (int x = 0; x < rgb.width() && !varied; ++x)
                varied = rgb.pixel(x, y) != rgb.pixel(0, 0);
        QVERIFY(varied);
    }

    /// A travel as pictures: one per second of the travel (n + 1 moving steps and the
    /// arrival), one more with a state; the up or down arrow in "PFEIL" exactly on the
    /// moving steps.
    void simulate_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bottom to top")
            << QStringList{u"--from"_s, u"5"_s, u"--to"_s, u"1"_s}
            << QStringList{u"row 5 arrow up"_s, u"row 4 arrow up"_s, u"row 3 arrow up"_s, u"row 2 arrow up"_s,
                           u"row 1 arrow up"_s, u"row 1 arrow none"_s}
            << QSize(481, 257);
        QTest::newRow("down with a state, LED 2, soft 2")
            << QStringList{u"--from"_s, u"2"_s, u"--to"_s, u"3"_s, u"--state"_s, u"4"_s, u"--led-size"_s, u"2"_s,
                           u"--soft"_s, u"2"_s}
            << QStringList{u"row 2 arrow down"_s, u"row 3 arrow down"_s, u"row 3 arrow none"_s, u"row 3 arrow none"_s}
            << QSize(721, 385);
        QTest::newRow("standing") << QStringList{u"--from"_s, u"4"_s, u"--to"_s, u"4"_s}
                                  << QStringList{u"row 4 arrow none"_s} << QSize(481, 257);
    }
    void simulate()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        QFETCH(QSize, size);
        const QString project = path(u"simulate.orv"_s);
        if (!QFile::exists(project))
            QVERIFY(makeProject(u"lcd240"_s, false, 5, project));
        const ProjectReadResult read = ProjectFile::read(project);
        QVERIFY(read.ok());
        // The arrow region of the LCD model (model order 1, third main region).
        const TRect arrow = read.Contents->Record.MainRegions[1][2].Rect;
        QTemporaryDir out;
        const QString dir = out.filePath(u"frames/travel"_s); // made by the tool
        const Run r = cli(QStringList{u"simulate"_s, project, u"-o"_s, dir} + options);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // One stdout line per picture, in the form "step-NN.png row R arrow A".
        const QStringList printed = r.Out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(printed.size(), lines.size());
        // The folder holds exactly one file per printed line.
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), lines.size());
        // The rows use only the widths 481 and 721, so the width tells the LED size.
        const int ledSize = size.width() == 481 ? 1 : 2;
        // One LED of ledSize pixels plus a one-pixel gap. The centre of LED column 10 at size 1
        // lies at 2·10 + 1 + 0 = 21; a red channel above 0x40 there counts as lit.
        const int pitch = ledSize + 1;
        for (int i = 0; i < lines.size(); ++i) {
            // Zero-padded to two digits: step-00.png, step-01.png, and so on.
            const QString name = u"step-%1.png"_s.arg(i, 2, 10, QChar(u'0'));
            QCOMPARE(printed.at(i), name + u' ' + lines.at(i));
            const QImage image = QImage(QDir(dir).filePath(name)).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(image.size(), size);
            if (options.contains(u"--state"_s) && i == lines.size() - 1)
                continue; // the state's picture may cover the arrow region
            // Lit LEDs in the arrow region: the colour pair's on colour (white) at the
            // centre of an LED, unless softened (then anything brighter than the off blue).
            bool lit = false;
            // The border LEDs are left out: softening spreads light from neighbours.
            for (int y = arrow.Top + 1; y < arrow.Bottom && !lit; ++y)
                for (int x = arrow.Left + 1; x < arrow.Right && !lit; ++x)
                    lit = qRed(image.pixel(pitch * x + 1 + ledSize / 2, pitch * y + 1 + ledSize / 2)) > 0x40;
            // The arrow must be lit exactly on the lines whose arrow is up or down.
            const bool moving = !lines.at(i).endsWith(u"none"_s);
            QVERIFY2(lit == moving, qPrintable(printed.at(i)));
        }
    }

    /// The folder holds the pictures of the last run only; a run that fails leaves none
    /// of its own, and files that are not step pictures stay.
    void simulateReplacesEarlierRun()
    {
        const QString project = path(u"simulate.orv"_s);
        if (!QFile::exists(project))
            QVERIFY(makeProject(u"lcd240"_s, false, 5, project));
        QTemporaryDir out;
        const QDir dir(out.path());
        QVERIFY(QFile(dir.filePath(u"notes.txt"_s)).open(QIODevice::WriteOnly));
        // Only step pictures, sorted by name, so notes.txt never counts.
        const auto steps = [&dir] { return dir.entryList({u"step-*.png"_s}, QDir::Files, QDir::Name); };
        Run r = cli({u"simulate"_s, project, u"--from"_s, u"5"_s, u"--to"_s, u"1"_s, u"-o"_s, out.path()});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // From row 5 to row 1: five moving pictures and the arrival.
        QCOMPARE(steps().size(), 6);
        r = cli({u"simulate"_s, project, u"--from"_s, u"2"_s, u"--to"_s, u"3"_s, u"-o"_s, out.path()});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // Three pictures for 2 → 3; step-03 to step-05 of the first run are gone.
        QCOMPARE(steps(), (QStringList{u"step-00.png"_s, u"step-01.png"_s, u"step-02.png"_s}));
        QVERIFY(QFile::exists(dir.filePath(u"notes.txt"_s)));
        // The second picture cannot be written (a folder holds its name): the run
        // fails and takes its first picture with it.
        QVERIFY(QFile::remove(dir.filePath(u"step-01.png"_s)));
        QVERIFY(dir.mkdir(u"step-01.png"_s));
        r = cli({u"simulate"_s, project, u"--from"_s, u"5"_s, u"--to"_s, u"1"_s, u"-o"_s, out.path()});
        // Exit 1: the run failed, not its arguments.
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Err.contains(u"step-01.png"_s), qPrintable(r.Err));
        // Neither the old step-00.png and step-02.png nor the new step-00 survives.
        QCOMPARE(dir.entryList({u"step-*.png"_s}, QDir::Files), QStringList());
        QVERIFY(QFile::exists(dir.filePath(u"notes.txt"_s)));
    }

    /// A floor font that is neither installed nor carried: render and generate say so
    /// in the editor's words; generate writes no flash file unless told to substitute.
    void missingFloorFont()
    {
        const QString project = path(u"nofont.orv"_s);
        QVERIFY(makeProject(u"lcd240"_s, false, 4, project));
        ProjectReadResult read = ProjectFile::read(project);
        QVERIFY(read.ok());
        ProjectRecord record = read.Contents->Record;
        // Written with an empty FontSection, so no font files travel with the project.
        record.FloorFontName = "Nirgends Sans";
        QString error;
        QVERIFY2(ProjectFile::write(project, record, FontSection(), &error), qPrintable(error));
        // The message is in German because initTestCase left out the language library.
        const QString message = u"Der Font: \"Nirgends Sans\" ist auf diesem PC nicht vorhanden ..."_s;

        // render only warns: it exits 0 with the message on stderr after its command prefix.
        const Run render = cli({u"render"_s, project, u"-o"_s, path(u"nofont.png"_s)});
        QVERIFY2(render.ExitCode == 0, qPrintable(render.Err));
        QVERIFY2(render.Err.contains(u"orvedit-cli render: "_s + message), qPrintable(render.Err));

        const QString lfs = path(u"nofont.lfs"_s);
        QFile::remove(lfs);
        // Without permission, generate stops with exit 1: the warning appears in the report on
        // stdout and the same message on stderr, with no success line and no file.
        const Run refused = cli({u"generate"_s, project, u"-o"_s, lfs});
        QCOMPARE(refused.ExitCode, 1);
        QVERIFY2(refused.Out.contains(u"Warnung: "_s + message), qPrintable(refused.Out));
        QVERIFY2(refused.Err.contains(u"orvedit-cli generate: "_s + message), qPrintable(refused.Err));
        QVERIFY(!refused.Out.contains(u"Erfolg: "_s));
        QVERIFY(!QFile::exists(lfs));

        // --allow-font-substitution lets it finish; the warning is then the report's second line
        // and still reaches stderr.
        const Run allowed = cli({u"generate"_s, project, u"-o"_s, lfs, u"--allow-font-substitution"_s});
        QVERIFY2(allowed.ExitCode == 0, qPrintable(allowed.Out + allowed.Err));
        const QStringList lines = allowed.Out.split(u'\n');
        QVERIFY2(lines.size() > 2 && lines.at(1) == u"Warnung: "_s + message, qPrintable(allowed.Out));
        QVERIFY(allowed.Err.contains(message));
        QVERIFY(QFile::exists(lfs));

        // The installed font: no word about it.
        const Run fine = cli({u"generate"_s, path(u"fonts.orv"_s), u"-o"_s, path(u"fonts.lfs"_s)});
        QVERIFY(!fine.Out.contains(u"nicht vorhanden"_s) && !fine.Err.contains(u"nicht vorhanden"_s));
    }

    void simulateBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no --to") << QStringList{u"--from"_s, u"1"_s};
        // Rows 1..5 are valid for this five-floor project; states 0 and 11, --soft 4 and LED size
        // 7 are out of range.
        QTest::newRow("row 0") << QStringList{u"--from"_s, u"0"_s, u"--to"_s, u"1"_s};
        QTest::newRow("row beyond the floors") << QStringList{u"--from"_s, u"1"_s, u"--to"_s, u"6"_s};
        QTest::newRow("state 11") << QStringList{u"--from"_s, u"1"_s, u"--to"_s, u"2"_s, u"--state"_s, u"11"_s};
        QTest::newRow("state 0") << QStringList{u"--from"_s, u"1"_s, u"--to"_s, u"2"_s, u"--state"_s, u"0"_s};
        QTest::newRow("soft 4") << QStringList{u"--from"_s, u"1"_s, u"--to"_s, u"2"_s, u"--soft"_s, u"4"_s};
        QTest::newRow("led size 7") << QStringList{u"--from"_s, u"1"_s, u"--to"_s, u"2"_s, u"--led-size"_s, u"7"_s};
    }
    void simulateBadArguments()
    {
        QFETCH(QStringList, args);
        const QString project = path(u"simulate.orv"_s);
        if (!QFile::exists(project))
            QVERIFY(makeProject(u"lcd240"_s, false, 5, project));
        QTemporaryDir out;
        const QString dir = out.filePath(u"frames"_s);
        const Run r = cli(QStringList{u"simulate"_s, project, u"-o"_s, dir} + args);
        // Exit 2 and no folder: the arguments are checked before the output folder is made.
        QCOMPARE(r.ExitCode, 2);
        QVERIFY(!QFileInfo::exists(dir));
    }

    void convertCurrentChangesNothing()
    {
        const QString project = path(u"convert.orv"_s);
        QVERIFY(makeProject(u"lcd240"_s, false, 4, project));
        QFile f(project);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file's bytes before the conversion, for the comparison afterwards.
        const QByteArray before = f.readAll();
        f.close();
        // The tool of a program folder with the English language library.
        QTemporaryDir english;
        QVERIFY(makeLanguageFolder(english, u"EN"_s));
        // The English library and the C locale make the report read "unchanged".
        const Run r = runInLocale(english, u"C.UTF-8"_s, {u"convert"_s, project});
        QCOMPARE(r.ExitCode, 0);
        QVERIFY(r.Out.contains(u"unchanged"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Byte for byte the same: a current project is left untouched.
        QCOMPARE(f.readAll(), before);
        // Hidden files are listed as well, so no temporary of an atomic write may remain beside
        // the project.
        for (const QString &name : QFileInfo(project).dir().entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!AtomicFile::IsTemporaryName(name, QFileInfo(project).fileName()), qPrintable(name));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no command") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << 2;
        QTest::newRow("new without model") << QStringList{u"new"_s, u"-o"_s, u"x.orv"_s} << 2;
        QTest::newRow("new unknown model") << QStringList{u"new"_s, u"--model"_s, u"oled"_s, u"-o"_s, u"x.orv"_s} << 2;
        // Floor counts outside 2..64 are usage errors: 1 and 65 are both refused.
        QTest::newRow("new one floor")
            << QStringList{u"new"_s, u"--model"_s, u"lcd240"_s, u"--floors"_s, u"1"_s, u"-o"_s, u"x.orv"_s} << 2;
        QTest::newRow("new 65 floors")
            << QStringList{u"new"_s, u"--model"_s, u"lcd240"_s, u"--floors"_s, u"65"_s, u"-o"_s, u"x.orv"_s} << 2;
        QTest::newRow("new without output") << QStringList{u"new"_s, u"--model"_s, u"lcd240"_s} << 2;
        QTest::newRow("generate missing file") << QStringList{u"generate"_s, u"missing.orv"_s} << 2;
        // flash1.dat exists in m_dir but is no project.
        QTest::newRow("generate not a project") << QStringList{u"generate"_s, u"flash1.dat"_s} << 2;
        QTest::newRow("info missing file") << QStringList{u"info"_s, u"missing.lfs"_s} << 2;
        QTest::newRow("convert missing file") << QStringList{u"convert"_s, u"missing.orv"_s} << 2;
        QTest::newRow("render without output") << QStringList{u"render"_s, u"newproject.dat"_s} << 2;
        QTest::newRow("render bad arrow")
            << QStringList{u"render"_s, u"newproject.dat"_s, u"--arrow"_s, u"left"_s, u"-o"_s, u"x.png"_s} << 2;
        QTest::newRow("render state 11")
            << QStringList{u"render"_s, u"newproject.dat"_s, u"--state"_s, u"11"_s, u"-o"_s, u"x.png"_s} << 2;
        QTest::newRow("render row beyond floors")
            << QStringList{u"render"_s, u"newproject.dat"_s, u"--row"_s, u"40"_s, u"-o"_s, u"x.png"_s} << 2;
        QTest::newRow("render led size 7")
            << QStringList{u"render"_s, u"newproject.dat"_s, u"--led-size"_s, u"7"_s, u"-o"_s, u"x.png"_s} << 2;
        QTest::newRow("generate extra argument") << QStringList{u"generate"_s, u"a.orv"_s, u"b.orv"_s} << 2;
        QTest::newRow("unknown option") << QStringList{u"info"_s, u"x.lfs"_s, u"--frobnicate"_s} << 2;
        // --model as the last argument lacks its value.
        QTest::newRow("option without its value") << QStringList{u"new"_s, u"--model"_s} << 2;
    }

    /// An option of another command is a usage error naming it, before anything runs
    /// (the project named is never opened, nothing is written).
    void foreignOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("option");
        const QString p = u"newproject.dat"_s;
        QTest::newRow("new --led-size")
            << QStringList{u"new"_s, u"--model"_s, u"lcd240"_s, u"-o"_s, u"x.orv"_s, u"--led-size"_s, u"3"_s}
            << u"--led-size"_s;
        QTest::newRow("convert --json") << QStringList{u"convert"_s, p, u"--json"_s} << u"--json"_s;
        QTest::newRow("render --from")
            << QStringList{u"render"_s, p, u"-o"_s, u"x.png"_s, u"--from"_s, u"1"_s} << u"--from"_s;
        QTest::newRow("simulate --small")
            << QStringList{u"simulate"_s, p, u"--from"_s, u"1"_s, u"--to"_s, u"2"_s, u"-o"_s, u"frames"_s,
                           u"--small"_s}
            << u"--small"_s;
        QTest::newRow("bitmap --model")
            << QStringList{u"bitmap"_s, p, u"--slot"_s, u"logo"_s, u"--export"_s, u"x.png"_s, u"--model"_s,
                           u"lcd240"_s}
            << u"--model"_s;
        QTest::newRow("export --json") << QStringList{u"export"_s, p, u"-o"_s, u"x.json"_s, u"--json"_s} << u"--json"_s;
        QTest::newRow("import --with-fonts")
            << QStringList{u"import"_s, u"x.json"_s, u"-o"_s, u"x.orv"_s, u"--with-fonts"_s} << u"--with-fonts"_s;
        QTest::newRow("set --model")
            << QStringList{u"set"_s, p, u"floorCount=5"_s, u"-o"_s, u"x.orv"_s, u"--model"_s, u"lcd240"_s}
            << u"--model"_s;
        // With two foreign options, the first one is the one named.
        QTest::newRow("generate --led-size --model")
            << QStringList{u"generate"_s, p, u"-o"_s, u"x.lfs"_s, u"--led-size"_s, u"99"_s, u"--model"_s,
                           u"lcd240"_s}
            << u"--led-size"_s;
        // The foreign option is reported even though no project is named at all.
        QTest::newRow("generate without file") << QStringList{u"generate"_s, u"--led-size"_s, u"3"_s} << u"--led-size"_s;
        QTest::newRow("info -o") << QStringList{u"info"_s, u"flash1.dat"_s, u"-o"_s, u"x.txt"_s} << u"-o"_s;
        QTest::newRow("info --output") << QStringList{u"info"_s, u"flash1.dat"_s, u"--output"_s, u"x.txt"_s}
                                       << u"--output"_s;
        QTest::newRow("send --slot") << QStringList{u"send"_s, u"x.lfs"_s, u"--slot"_s, u"logo"_s} << u"--slot"_s;
        QTest::newRow("layouts --json") << QStringList{u"layouts"_s, u"--json"_s} << u"--json"_s;
        QTest::newRow("demo --port") << QStringList{u"demo"_s, u"--port"_s, u"/dev/null"_s} << u"--port"_s;
    }
    void foreignOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, option);
        // The folder listing before the run, to show afterwards that nothing was written.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const Run r = runCli(m_program, m_dir.path(), args, 60000);
        QCOMPARE(r.ExitCode, 2);
        // Only the first stderr line is checked: it must name the option, followed by a space, and
        // the command given first.
        const QString firstLine = r.Err.section(u'\n', 0, 0);
        QVERIFY2(firstLine.contains(option + u' ') && firstLine.contains(args.constFirst()), qPrintable(r.Err));
        // Nothing on stdout: the command never started its work.
        QCOMPARE(r.Out, QString());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    /// The bash completion offers each command exactly its own options.
    void completionOffersOwnOptions()
    {
        // The completion script is read from the source tree, not from the build.
        QFile file(QStringLiteral(ORV_SOURCE_DIR "/resources/completion/orvedit-cli"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &command : CliCommand::All()) {
            QStringList expected;
            // One-letter names get a single dash and longer ones two: "o" gives "-o", "output"
            // gives "--output".
            for (const QCommandLineOption &o : command->Options())
                for (const QString &name : o.names())
                    expected.append((name.size() == 1 ? u"-"_s : u"--"_s) + name);
            // Matches a line such as `  generate) options="..."` and captures the quoted list.
            const QRegularExpression line(u"\\n\\s*"_s + command->Name() + u"\\) options=\"([^\"]*)\""_s);
            const QRegularExpressionMatch m = line.match(text);
            // A command with no matching line gets an empty list, which fails for any command that
            // has options.
            QStringList offered = m.hasMatch() ? m.captured(1).split(u' ', Qt::SkipEmptyParts) : QStringList();
            // Both lists are sorted, so the order in the script does not matter.
            expected.sort();
            offered.sort();
            QCOMPARE(offered, expected);
        }
    }

    /// Every command that reads a project says the same when it is missing or
    /// cannot be read.
    void missingProjectOneMessage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("convert") << QStringList{u"convert"_s};
        QTest::newRow("render") << QStringList{u"render"_s, u"-o"_s, u"x.png"_s};
        QTest::newRow("simulate") << QStringList{u"simulate"_s, u"--from"_s, u"1"_s, u"--to"_s, u"2"_s, u"-o"_s,
                                                 u"frames"_s};
        QTest::newRow("bitmap") << QStringList{u"bitmap"_s, u"--slot"_s, u"logo"_s, u"--export"_s, u"x.png"_s};
        QTest::newRow("generate") << QStringList{u"generate"_s, u"-o"_s, u"x.lfs"_s};
    }
    void missingProjectOneMessage()
    {
        QFETCH(QStringList, args);
        const auto run = [&](const QString &project) {
            QStringList a = args;
            // The project goes right after the command name, before the row's options.
            a.insert(1, project);
            return runCli(m_program, m_dir.path(), a, 60000);
        };
        const Run missing = run(u"missing.orv"_s);
        QCOMPARE(missing.ExitCode, 2);
        // The whole of stderr is compared, newline included, so nothing else may be printed.
        QCOMPARE(missing.Err, u"orvedit-cli %1: missing.orv: Datei nicht vorhanden\n"_s.arg(args.constFirst()));

        const QString locked = path(u"locked.orv"_s);
        QVERIFY(makeProject(u"vfd128"_s, false, 4, locked));
        QFile file(locked);
        // Only the owner's write permission is left, so opening the file for reading should fail.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        // Where the file still opens, as for a superuser, no unreadable file can be made, and the
        // test is skipped.
        if (file.open(QIODevice::ReadOnly))
            QSKIP("this user reads every file");
        const Run unreadable = run(locked);
        QCOMPARE(unreadable.ExitCode, 2);
        const QString expected = u"orvedit-cli %1: %2: Datei kann nicht gelesen werden ("_s;
        // Only the start is compared; the text inside the parentheses is left open.
        QVERIFY2(unreadable.Err.startsWith(expected.arg(args.constFirst(), locked)), qPrintable(unreadable.Err));
    }

    /// One exit scheme for the tool and the simulator: 0 success, 1 failed, 2 usage.
    void exitScheme_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("cli help") << u"orvedit-cli"_s << QStringList{u"--help"_s} << 0;
        QTest::newRow("cli version") << u"orvedit-cli"_s << QStringList{u"--version"_s} << 0;
        QTest::newRow("cli unknown option") << u"orvedit-cli"_s << QStringList{u"--frobnicate"_s} << 2;
        QTest::newRow("zsksim help") << u"zsksim"_s << QStringList{u"--help"_s} << 0;
        QTest::newRow("zsksim version") << u"zsksim"_s << QStringList{u"--version"_s} << 0;
        QTest::newRow("zsksim unknown option") << u"zsksim"_s << QStringList{u"--frobnicate"_s} << 2;
        QTest::newRow("zsksim extra argument") << u"zsksim"_s << QStringList{u"extra"_s} << 2;
        QTest::newRow("zsksim bad value") << u"zsksim"_s << QStringList{u"--baud"_s, u"12"_s} << 2;
        QTest::newRow("zsksim no such device")
            << u"zsksim"_s << QStringList{u"--device"_s, u"/nonexistent/tty"_s} << 1;
    }
    void exitScheme()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        // Both programs run from the build folder, with m_dir as the working directory.
        const Run r = runCli(QStringLiteral(ORV_BIN_DIR) + u'/' + program, m_dir.path(), args, 30000);
        QVERIFY2(r.ExitCode == exitCode, qPrintable(r.Out + r.Err));
        // Help and version output name the program; a failing run's stderr begins with the
        // program's name and a colon.
        if (exitCode == 0)
            QVERIFY(r.Out.contains(program));
        else
            QVERIFY(r.Err.startsWith(program + u": "_s));
        QVERIFY2(!r.Err.contains(u"XDG_RUNTIME_DIR"_s), qPrintable(r.Err));
    }

    /// The tool speaks the editor's language: the settings file's "Language", and
    /// for "AUTO" the locale's; the core's texts included.
    void followsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("english");
        // The settings file's language wins over the locale; AUTO follows the locale, and only the
        // German one gives German.
        QTest::newRow("EN") << u"EN"_s << u"de_DE.UTF-8"_s << true;
        QTest::newRow("DE") << u"DE"_s << u"C.UTF-8"_s << false;
        QTest::newRow("AUTO, German locale") << u"AUTO"_s << u"de_DE.UTF-8"_s << false;
        QTest::newRow("AUTO, other locale") << u"AUTO"_s << u"C.UTF-8"_s << true;
    }
    void followsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QFETCH(bool, english);
        QTemporaryDir dir;
        QVERIFY(makeLanguageFolder(dir, language));
        const auto run = [&](const QStringList &args) -> QString {
            const Run r = runInLocale(dir, locale, args);
            return r.Out + r.Err;
        };
        // generate runs on the template copied into this folder, so its report brings the core's
        // texts.
        const QString lfs = dir.filePath(u"x.lfs"_s);
        // The generator's report and the transfer library's messages (the core's
        // texts) as well as the tool's own.
        const QString generated = run({u"generate"_s, dir.filePath(u"newproject.dat"_s), u"-o"_s, lfs});
        // send to a port path that does not exist, so the transfer library's error texts appear in
        // the output.
        const QString sent = run({u"send"_s, lfs, u"--port"_s, dir.filePath(u"no-such-tty"_s), u"--allow-stand-in"_s});
        const QString out = generated + sent;
        const QStringList englishTexts{u"Creating "_s, u"is a stand-in"_s, u"No access to the COM port"_s,
                                       u"Device "_s};
        const QStringList germanTexts{u"Erstelle "_s, u"ist ein Platzhalter"_s, u"Kein Zugriff auf Com-Port möglich"_s,
                                      u"Gerät "_s};
        // Every text of the expected language must appear, and none of the other.
        for (const QString &t : english ? englishTexts : germanTexts)
            QVERIFY2(out.contains(t), qPrintable(t + u"\n"_s + out));
        for (const QString &t : english ? germanTexts : englishTexts)
            QVERIFY2(!out.contains(t), qPrintable(t + u"\n"_s + out));
    }
    /// The tool's own texts, from the help to its errors and reports, are German
    /// with "Language=DE" and English with "EN", whatever the locale.
    void ownTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        // The help's floor range 2..64 matches the limits badArguments checks.
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Anzahl der Etagen (2..64, Vorgabe 4)."_s
                              << u"Number of floors (2..64, default 4)."_s;
        QTest::newRow("help, commands") << QStringList{u"--help"_s} << 0
                                        << u"Rückgabewert: 0 erledigt, 1 Befehl fehlgeschlagen, 2 falscher Aufruf."_s
                                        << u"Exit status: 0 success, 1 the command failed, 2 wrong usage."_s;
        QTest::newRow("usage error") << QStringList{u"new"_s, u"-o"_s, u"x.orv"_s} << 2
                                     << u"orvedit-cli: new braucht --model"_s << u"orvedit-cli: new needs --model"_s;
        QTest::newRow("unknown command")
            << QStringList{u"frobnicate"_s} << 2 << u"unbekannter Befehl oder falsche Argumente: frobnicate"_s
            << u"unknown command or wrong arguments: frobnicate"_s;
        QTest::newRow("not a number") << QStringList{u"render"_s, u"x.orv"_s, u"--row"_s, u"two"_s} << 2
                                      << u"--row braucht eine Zahl"_s << u"--row needs a number"_s;
        QTest::newRow("value out of range")
            << QStringList{u"render"_s, u"x.orv"_s, u"--led-size"_s, u"9"_s, u"-o"_s, u"x.png"_s} << 2
            << u"orvedit-cli render: die LED-Größe muss 1..6 sein"_s << u"orvedit-cli render: the LED size must be 1..6"_s;
        QTest::newRow("missing file") << QStringList{u"convert"_s, u"missing.orv"_s} << 2
                                      << u"missing.orv: Datei nicht vorhanden"_s << u"missing.orv: no such file"_s;
        QTest::newRow("bad value") << QStringList{u"bitmap"_s, u"x.orv"_s, u"--slot"_s, u"logo"_s, u"--import"_s,
                                                  u"a.png"_s, u"--background"_s, u"grey"_s}
                                   << 2 << u"--background ist dark oder lit, nicht „grey“"_s
                                   << u"--background is dark or lit, not \"grey\""_s;
        QTest::newRow("send, bad controller")
            << QStringList{u"send"_s, u"x.lfs"_s, u"--zsk"_s, u"Q"_s} << 2
            << u"orvedit-cli send: --zsk ist einer der Buchstaben A..H"_s << u"orvedit-cli send: --zsk is one of A..H"_s;
        QTest::newRow("success") << QStringList{u"new"_s, u"--model"_s, u"vfd128"_s, u"-o"_s, u"x.orv"_s} << 0
                                 << u"x.orv erstellt (vfd128, 4 Etagen)"_s << u"Created x.orv (vfd128, 4 floors)"_s;
    }
    void ownTextsFollowTheLanguage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // A fresh folder per language, so the settings file of one run cannot reach the other.
        for (const QString &language : {u"DE"_s, u"EN"_s}) {
            QTemporaryDir dir;
            QVERIFY(makeLanguageFolder(dir, language));
            // The locale speaks the other language: the settings file decides.
            const Run r = runInLocale(dir, language == u"DE"_s ? u"C.UTF-8"_s : u"de_DE.UTF-8"_s, args);
            const QString out = r.Out + r.Err;
            QVERIFY2(r.ExitCode == exitCode, qPrintable(language + u": "_s + out));
            QVERIFY2(out.contains(language == u"DE"_s ? german : english), qPrintable(language + u": "_s + out));
            QVERIFY2(!out.contains(language == u"DE"_s ? english : german), qPrintable(language + u": "_s + out));
        }
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        // Only the exit code and a non-empty stderr are checked.
        const Run r = cli(args);
        QCOMPARE(r.ExitCode, exitCode);
        QVERIFY(!r.Err.trimmed().isEmpty());
    }

    // A damaged flash file is named damaged, with a non-zero exit code.
    void damagedLfs_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("cut short") << u"cut"_s << u"the header states"_s;
        QTest::newRow("byte flipped") << u"flip"_s << u"CRC"_s;
        QTest::newRow("header only") << u"header"_s << u"shorter than its 22-byte header"_s;
        QTest::newRow("ten bytes") << u"tiny"_s << u"shorter than the 24-byte file header"_s;
        QTest::newRow("glyph count beyond image") << u"glyphs"_s << u"runs beyond the image"_s;
    }
    void damagedLfs()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const QString project = path(u"damage.orv"_s);
        if (!QFile::exists(project))
            QVERIFY(makeProject(u"vfd128"_s, false, 4, project));
        const QString lfs = path(u"damage.lfs"_s);
        QFile::remove(lfs);
        QCOMPARE(cli({u"generate"_s, project, u"-o"_s, lfs}).ExitCode, 0);
        QFile f(lfs);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // cut removes the last 1000 bytes; flip toggles bit 4 of byte 5000; header keeps 30 bytes,
        // past the 24-byte file header but only 6 of the 22 that follow; tiny keeps 10 bytes, less
        // than the file header.
        if (damage == u"cut"_s)
            bytes.chop(1000);
        else if (damage == u"flip"_s)
            bytes[5000] = char(bytes[5000] ^ 0x10);
        else if (damage == u"header"_s)
            bytes.truncate(30);
        else if (damage == u"tiny"_s)
            bytes.truncate(10);
        else if (damage == u"glyphs"_s) {
            // LargeGlyphBytes (image offset 22 + 36, high byte first) made huge.
            bytes[24 + 22 + 36] = char(0xFF);
            // Both bytes of the big-endian count are set, for the largest value the field holds.
            bytes[24 + 22 + 37] = char(0xFF);
        }
        // The damaged bytes replace the generated file.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const Run r = cli({u"info"_s, lfs});
        // A damaged file gives exit 1, with DAMAGED and the row's reason on stdout.
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Out.contains(u"DAMAGED: "_s), qPrintable(r.Out));
        QVERIFY2(r.Out.contains(message), qPrintable(r.Out));
    }

    // A logo filling the display gives the static variant, which info recognises.
    void staticVariant()
    {
        const QString project = path(u"static.orv"_s);
        QVERIFY(makeProject(u"lcd240"_s, false, 4, project));
        ProjectReadResult read = ProjectFile::read(project);
        QVERIFY(read.ok());
        ProjectRecord rec = read.Contents->Record;
        // 240 x 128, the LCD display's own size; every even row is lit across the full width.
        QImage logo(240, 128, QImage::Format_ARGB32);
        logo.fill(0u);
        // Lit pixels are the word 0x00FFFFFF, white with zero alpha.
        for (int y = 0; y < 128; y += 2)
            for (int x = 0; x < 240; ++x)
                logo.setPixel(x, y, 0x00FFFFFFu);
        // Model index 1 is the LCD, so the logo fills lcd240's whole display.
        rec.logo(1) = BitmapRecordFromImage(logo);
        rec.ShowLogo = true;
        QString error;
        QVERIFY2(ProjectFile::write(project, rec, FontSection(), &error), qPrintable(error));

        const QString lfs = path(u"static.lfs"_s);
        const Run gen = cli({u"generate"_s, project, u"-o"_s, lfs});
        QVERIFY2(gen.ExitCode == 0, qPrintable(gen.Out + gen.Err));
        QCOMPARE(QFileInfo(lfs).size(), 5167);
        const Run info = cli({u"info"_s, lfs, u"--json"_s});
        QCOMPARE(info.ExitCode, 0);
        const QJsonObject j = QJsonDocument::fromJson(info.Out.toUtf8()).object();
        QCOMPARE(j.value(u"variant"_s).toString(), u"static"_s);
        QVERIFY(j.value(u"crc"_s).toObject().value(u"matches"_s).toBool());
        QCOMPARE(j.value(u"imageHeader"_s).toObject().value(u"flashSize"_s).toInt(), 5121);
    }

    // A run that fails (a template missing) exits 1 with the error line and leaves no file.
    void generateFailureExitsOne()
    {
        const QString project = path(u"fail.orv"_s);
        QVERIFY(makeProject(u"lcd240"_s, false, 4, project));
        const QString moved = path(u"flash1.dat.away"_s);
        // Moving flash1.dat away makes the template missing for this run only.
        QVERIFY(QFile::rename(path(u"flash1.dat"_s), moved));
        const Run r = cli({u"generate"_s, project, u"-o"_s, path(u"fail.lfs"_s)});
        // Restored before any check, so a failing comparison does not leave later tests without
        // the template.
        QVERIFY(QFile::rename(moved, path(u"flash1.dat"_s)));
        QCOMPARE(r.ExitCode, 1);
        QVERIFY(r.Out.contains(u"FEHLER: "_s));
        QVERIFY(r.Out.contains(u"Kein Erfolg: "_s));
        // The reason reaches stderr too, not only the report on stdout.
        QVERIFY2(r.Err.contains(u"orvedit-cli generate: Datei "_s + path(u"flash1.dat"_s) + u" existiert nicht !"_s),
                 qPrintable(r.Err));
        // No partial flash file is left behind.
        QVERIFY(!QFile::exists(path(u"fail.lfs"_s)));
    }

    /// Failures say on stderr what failed and why, with the exit code of their kind:
    /// 2 for input that cannot be read, 1 for a run that failed.
    void failuresSayWhy_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); ///< %1 stands for the test folder
        QTest::newRow("generate into a missing folder")
            << QStringList{u"generate"_s, u"why.orv"_s, u"-o"_s, u"%1/no/such/x.lfs"_s} << 1
            << u"orvedit-cli generate: Error: %1/no/such/x.lfs: No such file or directory"_s;
        QTest::newRow("render into a missing folder")
            << QStringList{u"render"_s, u"why.orv"_s, u"-o"_s, u"%1/no/such/x.png"_s} << 1
            << u"orvedit-cli render: Schreiben nicht möglich: %1/no/such/x.png: No such file or directory"_s;
        QTest::newRow("new below a plain file")
            << QStringList{u"new"_s, u"--model"_s, u"vfd128"_s, u"-o"_s, u"%1/plain/x.orv"_s} << 1
            << u"orvedit-cli new: Error: %1/plain/x.orv: Not a directory"_s;
        QTest::newRow("generate, not bzip2") << QStringList{u"generate"_s, u"%1/garbage.orv"_s} << 2
                                             << u"orvedit-cli generate: %1/garbage.orv: keine bzip2-komprimierte Datei"_s;
        QTest::newRow("render, cut off") << QStringList{u"render"_s, u"%1/cut.orv"_s, u"-o"_s, u"x.png"_s} << 2
                                         << u"orvedit-cli render: %1/cut.orv: die bzip2-Daten sind bei Byte 100 abgeschnitten"_s;
        QTest::newRow("convert, not bzip2") << QStringList{u"convert"_s, u"%1/garbage.orv"_s} << 2
                                            << u"orvedit-cli convert: %1/garbage.orv: keine bzip2-komprimierte Datei"_s;
        QTest::newRow("convert, empty") << QStringList{u"convert"_s, u"%1/empty.orv"_s} << 2
                                        << u"orvedit-cli convert: %1/empty.orv: die Datei ist leer"_s;
    }

    void failuresSayWhy()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // The fixtures are made once, on the first row. cut.orv holds the first 100 bytes of a
        // real project, garbage.orv five bytes of text and empty.orv nothing, and plain is a file
        // that "new" is asked to use as a folder.
        if (!QFile::exists(path(u"why.orv"_s))) {
            QVERIFY(makeProject(u"lcd240"_s, false, 4, path(u"why.orv"_s)));
            QFile project(path(u"why.orv"_s));
            QVERIFY(project.open(QIODevice::ReadOnly));
            QFile cut(path(u"cut.orv"_s));
            QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(project.read(100)) == 100);
            QFile garbage(path(u"garbage.orv"_s));
            QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write("hello") == 5);
            QFile empty(path(u"empty.orv"_s));
            QVERIFY(empty.open(QIODevice::WriteOnly));
            QFile plain(path(u"plain"_s));
            QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("x") == 1);
        }
        // %1 in the arguments becomes m_dir's path; the message gets the same path through arg().
        for (QString &a : args)
            a.replace(u"%1"_s, m_dir.path());
        const Run r = cli(args);
        QCOMPARE(r.ExitCode, exitCode);
        QVERIFY2(r.Err.contains(message.arg(m_dir.path())), qPrintable(r.Err));
    }

    /// A write removes the temporaries an interrupted run left beside its file (older
    /// than a minute); younger ones may be another run's and stay.
    void generateRemovesStaleTemporaries()
    {
        const QString project = path(u"stale.orv"_s);
        QVERIFY(makeProject(u"lcd240"_s, false, 4, project));
        // Temporaries carry the output's name, ".orvtmp-" and a suffix.
        const QString stale = path(u"stale.lfs.orvtmp-AbC123"_s);
        const QString young = path(u"stale.lfs.orvtmp-XyZ789"_s);
        for (const QString &f : {stale, young}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("partial") == 7);
        }
        {
            QFile file(stale);
            // QFileDevice::setFileTime works on an open file. The stale file is dated two minutes
            // back, while the young one keeps the current time.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
        }
        const Run r = cli({u"generate"_s, project, u"-o"_s, path(u"stale.lfs"_s)});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(!QFile::exists(stale));
        // The young temporary survives the run, so the test removes it itself.
        QVERIFY(QFile::exists(young));
        QVERIFY(QFile::remove(young));
    }

    /// The demonstration names the folder it cannot make and why.
    void demoSaysWhatFailed()
    {
        // In English: the language library beside the tool, the locale not German.
        QTemporaryDir prog;
        const QDir bin(QStringLiteral(ORV_BIN_DIR));
        for (const QString &f : bin.entryList({u"orvedit-cli"_s, u"*.dat"_s, u"*.fnt"_s, u"orvedit.eng"_s}, QDir::Files))
            QVERIFY2(QFile::copy(bin.filePath(f), prog.filePath(f)), qPrintable(f));
        // A plain file named project takes the name of the folder demo would create.
        QFile inTheWay(prog.filePath(u"project"_s));
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.close();
        QProcess p;
        p.start(prog.filePath(u"orvedit-cli"_s), {u"demo"_s});
        QVERIFY(p.waitForFinished(180000));
        // Exit 1: the demo failed, not its arguments.
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(u"orvedit-cli demo: cannot create the folder "_s + prog.filePath(u"project"_s)
                              + u": File exists"_s),
                 qPrintable(err));
    }

    // Hostile records through the reading path: each is made safe with the warning
    // named, and render and generate finish in bounded time and memory.
    void hostileProjects_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QString>("patches"); // "offset=int32;..."
        QTest::addColumn<QString>("warning"); // empty: read as stored, no warning
        // Main regions of model m, region i at 167 + 102 m + 17 i; small ones at 473 + 51 m + 17 i.
        QTest::newRow("floor text 10 x 10001") << u"lcd240"_s << false << u"269=0;273=0;277=9;281=10000"_s
                                               << u"Bereich TXT1 (LCD 240 x 128)"_s;
        // 371 = 167 + 102·2 + 17·0 is region 0 of model 2; its values at +0, +4, +8 and +12 set
        // Left 0, Top 0, Right 9 and Bottom 1499, i.e. 10 x 1500 cells.
        QTest::newRow("floor text 10 x 1500") << u"vfd256"_s << false << u"371=0;375=0;379=9;383=1499"_s
                                              << u"Bereich TXT1 (VFD 256 x 128)"_s;
        // 273 is the Top value of model 1's region 0, four bytes past its start.
        QTest::newRow("Top INT_MAX") << u"lcd240"_s << false << u"273=2147483647"_s
                                     << u"Bereich TXT1 (LCD 240 x 128)"_s;
        // 184 = 167 + 17 is region 1 of model 0; all four of its values are set to INT_MIN.
        QTest::newRow("TXT2 all INT_MIN") << u"vfd128"_s << false
                                          << u"184=-2147483648;188=-2147483648;192=-2147483648;196=-2147483648"_s
                                          << u"Bereich TXT2 (VFD 128 x 64)"_s;
        // 439 = 167 + 102·2 + 17·4 is region 4 of model 2, made 20000 x 20000 cells; 455 sets that
        // region's 17th byte.
        QTest::newRow("floor bitmap 20000 x 20000") << u"vfd256"_s << false << u"439=0;443=0;447=19999;451=19999;455=1"_s
                                                    << u"Bereich ETABMP (VFD 256 x 128)"_s;
        // 532 = 473 + 51·1 + 8 gives the Right and Bottom values of small region 0 of model 1.
        QTest::newRow("small TXT1 to INT_MAX") << u"lcd240"_s << false << u"532=2147483647;536=2147483647"_s
                                               << u"Bereich TXT1 (kleiner Font, LCD 240 x 128)"_s;
        QTest::newRow("font size INT_MIN") << u"lcd240"_s << false << u"44=-2147483648"_s << u"Schriftgröße"_s;
        QTest::newRow("font size INT_MAX") << u"lcd240"_s << false << u"44=2147483647"_s << u"Schriftgröße"_s;
        QTest::newRow("offset X INT_MAX") << u"vfd128"_s << false << u"48=2147483647"_s
                                          << u"Horizontaler Textversatz"_s;
        QTest::newRow("offset Y INT_MIN") << u"vfd128"_s << false << u"52=-2147483648"_s
                                          << u"Vertikaler Textversatz"_s;
        QTest::newRow("floor count INT_MIN") << u"lcd240"_s << false << u"155=-2147483648"_s << u"Etagenanzahl"_s;
        QTest::newRow("text line INT_MAX") << u"lcd240"_s << false << u"635=2147483647"_s
                                           << u"Letzte Etagentext-Zeile"_s;
        // Upright projects hold rectangles of the turned layouts: kept exactly.
        QTest::newRow("upright LCD 101 x 201") << u"lcd240"_s << true << u"269=0;273=0;277=100;281=200"_s << QString();
        // The upright VFD 256 layout is 128 x 256, so region 4 of model 2 set to 128 x 256 cells
        // fills it exactly.
        QTest::newRow("upright VFD2 128 x 256") << u"vfd256"_s << true << u"439=0;443=0;447=127;451=255"_s << QString();
        // 167 is region 0 of model 0; 40 x 100 cells fit inside the upright 64 x 128 layout.
        QTest::newRow("upright VFD1 TXT1 40 x 100") << u"vfd128"_s << true << u"167=10;171=20;175=49;179=119"_s
                                                    << QString();
    }
    void hostileProjects()
    {
        QFETCH(QString, model);
        QFETCH(bool, upright);
        QFETCH(QString, patches);
        QFETCH(QString, warning);
        const QString project = path(u"hostile.orv"_s);
        QVERIFY(makeProject(model, upright, 4, project));
        ProjectReadResult read = ProjectFile::read(project);
        QVERIFY(read.ok());
        QByteArray bytes = read.Contents->Record.toBytes();
        for (const QString &patch : patches.split(u';')) {
            // toLongLong, then the cast to qint32, lets "-2147483648" and "2147483647" pass
            // unchanged.
            const int offset = patch.section(u'=', 0, 0).toInt();
            const qint32 value = qint32(patch.section(u'=', 1, 1).toLongLong());
            // Writes the value's four bytes, in the host's byte order, over the record's bytes at
            // the offset.
            bytes.replace(offset, 4, QByteArray(reinterpret_cast<const char *>(&value), 4));
        }
        const ProjectRecord hostile = ProjectRecord::fromBytes(bytes);
        QString error;
        // Written through ProjectFile::write and read back, so the reading path meets the patched
        // values.
        QVERIFY2(ProjectFile::write(project, hostile, FontSection(), &error), qPrintable(error));

        const ProjectReadResult back = ProjectFile::read(project);
        QVERIFY(back.ok());
        if (warning.isEmpty()) {
            QCOMPARE(back.Warnings, QStringList());
            // Without a warning, the record must come back equal to the patched one.
            QCOMPARE(back.Contents->Record, hostile);
        } else {
            QCOMPARE(back.Warnings.size(), 1);
            // One warning, starting with the row's text, such as the region's name and model.
            QVERIFY2(back.Warnings.first().startsWith(warning), qPrintable(back.Warnings.first()));
        }

        // 2 GiB of address space for both runs.
        constexpr qint64 kAddressSpace = qint64(2) << 30;
        const QString png = path(u"hostile.png"_s);
        const Run render = cli({u"render"_s, project, u"-o"_s, png}, kAddressSpace);
        QVERIFY2(render.ExitCode == 0, qPrintable(render.Err));
        // render names a region only when a warning is expected.
        QVERIFY2(warning.isEmpty() ? !render.Err.contains(u"Bereich"_s) : render.Err.contains(warning),
                 qPrintable(render.Err));
        QVERIFY(!QImage(png).isNull());
        const QString lfs = path(u"hostile.lfs"_s);
        const Run gen = cli({u"generate"_s, project, u"-o"_s, lfs}, kAddressSpace);
        // Success depends on what the regions overlap; the run ends with its verdict.
        QVERIFY2(gen.ExitCode == 0 || gen.ExitCode == 1, qPrintable(gen.Out + gen.Err));
        // "Erfolg: " also matches "Kein Erfolg: ", so this only demands that the report ends with
        // a verdict either way.
        QVERIFY2(gen.Out.contains(u"Erfolg: "_s), qPrintable(gen.Out + gen.Err));
        QVERIFY2(warning.isEmpty() || gen.Err.contains(warning), qPrintable(gen.Err));
    }

    // The text table ends at the closing entry that follows what the floor table
    // references, however the floor lines read; texts are shown as stored.
    void infoTextTableEnd()
    {
        const QString project = path(u"lines.orv"_s);
        QVERIFY(makeProject(u"lcd240"_s, false, 3, project));
        ProjectReadResult read = ProjectFile::read(project);
        QVERIFY(read.ok());
        ProjectRecord rec = read.Contents->Record;
        rec.ShowTextLines = true;
        rec.FirstTextLine = 1;
        rec.LastTextLine = 2;
        rec.FloorTexts[1][0] = "Spielwaren"; // row 1, line 1: a toy shop
        rec.FloorTexts[2][0] = " 1. OG ";
        rec.FloorTexts[1][1] = "Spielwaren";
        QString error;
        QVERIFY2(ProjectFile::write(project, rec, FontSection(), &error), qPrintable(error));
        const QString lfs = path(u"lines.lfs"_s);
        const Run gen = cli({u"generate"_s, project, u"-o"_s, lfs});
        QVERIFY2(gen.ExitCode == 0, qPrintable(gen.Out + gen.Err));
        const Run info = cli({u"info"_s, lfs, u"--json"_s});
        QCOMPARE(info.ExitCode, 0);
        const QJsonObject j = QJsonDocument::fromJson(info.Out.toUtf8()).object();
        const QJsonArray texts = j.value(u"textTable"_s).toArray();
        // 23 fixed entries, 3 floors x 2 lines, the closing entry.
        QCOMPARE(texts.size(), 30);
        QCOMPARE(texts.at(23).toString(), u"Spielwaren"_s);
        QCOMPARE(texts.at(24).toString(), u" 1. OG "_s);
        QCOMPARE(texts.at(25).toString(), u"Spielwaren"_s);
        QCOMPARE(texts.at(29).toString(), u"Spielwaren"_s);
        const QJsonArray sections = j.value(u"dataSection"_s).toArray();
        // The text table is the last data section.
        const QJsonObject table = sections.last().toObject();
        QCOMPARE(table.value(u"name"_s).toString(), u"text table"_s);
        // 30 entries of 23 bytes each: dataEnd = offset + 690.
        QCOMPARE(j.value(u"dataEnd"_s).toInteger(),
                 table.value(u"offset"_s).toInteger() + 30 * 23);
        // The data end agrees with the size the generator reported (parameter block + data).
        QVERIFY2(gen.Out.contains(u"Byte: "_s + QString::number(j.value(u"dataEnd"_s).toInteger() - 22)),
                 qPrintable(gen.Out));
        const Run text = cli({u"info"_s, lfs});
        // The text output quotes each text, so the spaces of " 1. OG " stay visible.
        QVERIFY2(text.Out.contains(u"\" 1. OG \""_s), qPrintable(text.Out));
    }

    // info reads at most a flash file's largest size and says when a file is larger.
    void infoTooLarge_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        // /dev/zero never ends, so info can answer only by reading a bounded amount; it exits 2
        // here.
        QTest::newRow("/dev/zero") << u"/dev/zero"_s << 2;
        QTest::newRow("one byte too many") << u"big.lfs"_s << 2;
        // A file of exactly the largest size is read and examined; its zero bytes make it damaged,
        // hence exit 1.
        QTest::newRow("largest size: examined") << u"largest.lfs"_s << 1;
    }
    void infoTooLarge()
    {
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QString name = file;
        if (!file.startsWith(u'/')) {
            name = path(file);
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // resize makes a zero-filled file of 16 MiB + 46 = 16,777,262 bytes, or one byte more
            // for the too-large row.
            QVERIFY(f.resize(16 * 1024 * 1024 + 46 + (exitCode == 2 ? 1 : 0)));
        }
        // 1 GiB of address space for info.
        const Run r = cli({u"info"_s, name}, qint64(1) << 30);
        QCOMPARE(r.ExitCode, exitCode);
        // "too large" appears exactly in the exit-2 rows.
        QCOMPARE(r.Err.contains(u"too large"_s), exitCode == 2);
        if (!file.startsWith(u'/'))
            QFile::remove(name);
    }

    /// A 50 x 20 picture: a lit frame and a lit left half, so cuts and stretches show.
    QString bitmapPicture()
    {
        const QString file = path(u"picture.png"_s);
        // The picture is made once and reused by every caller.
        if (!QFile::exists(file)) {
            QImage img(50, 20, QImage::Format_RGB32);
            // Lit (white) for x < 25 and on the frame of rows 0 and 19 and column 49; dark
            // elsewhere.
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 50; ++x)
                    img.setPixel(x, y, x < 25 || y == 0 || y == 19 || x == 49 ? 0xFFFFFFFF : 0xFF000000);
            img.save(file);
        }
        return file;
    }

    void bitmapExitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("written"); // the file of -o or --export exists afterwards
        // Placeholders that bitmapExitCodes replaces with paths: the project, the picture, the
        // output project and the exported PNG.
        const QString P = u"{P}"_s, I = u"{I}"_s, O = u"{O}"_s, X = u"{X}"_s;
        const auto imp = [&](const QString &slot) { return QStringList{P, u"--slot"_s, slot, u"--import"_s, I, u"-o"_s, O}; };
        QTest::newRow("logo") << imp(u"logo"_s) << 0 << true;
        QTest::newRow("arrow-up") << imp(u"arrow-up"_s) << 0 << true;
        QTest::newRow("arrow-down, stretched") << imp(u"arrow-down"_s) + QStringList{u"--stretch"_s} << 0 << true;
        QTest::newRow("floor:5 (last row)") << imp(u"floor:5"_s) << 0 << true;
        QTest::newRow("state:10") << imp(u"state:10"_s) << 0 << true;
        QTest::newRow("dither Nearest") << imp(u"logo"_s) + QStringList{u"--dither"_s, u"nearest"_s} << 0 << true;
        // Dithering names are accepted in any case.
        for (const QString &name : {u"floydsteinberg"_s, u"Stucki"_s, u"SIERRA"_s, u"JaJuNI"_s, u"stevearche"_s,
                                    u"burkes"_s})
            QTest::newRow(qPrintable(u"dither "_s + name))
                << imp(u"logo"_s) + QStringList{u"--dither"_s, name} << 0 << true;
        // Picture formats from ORV_TEST_DATA, each imported with Floyd–Steinberg.
        for (const QString &file : {u"bars.jpg"_s, u"bars.gif"_s, u"bars.bmp"_s, u"bars.rle"_s, u"bars.tif"_s,
                                    u"bars.tga"_s, u"bars.pcx"_s, u"bars.psd"_s, u"logo-transparent.png"_s})
            QTest::newRow(qPrintable(u"import "_s + file))
                << QStringList{P, u"--slot"_s, u"logo"_s, u"--import"_s, QStringLiteral(ORV_TEST_DATA "/images/") + file,
                               u"--dither"_s, u"FloydSteinberg"_s, u"-o"_s, O}
                << 0 << true;
        QTest::newRow("background lit") << imp(u"logo"_s) + QStringList{u"--background"_s, u"lit"_s} << 0 << true;
        QTest::newRow("background DARK") << imp(u"logo"_s) + QStringList{u"--background"_s, u"DARK"_s} << 0 << true;
        // Only dark or lit are valid backgrounds, in any case.
        QTest::newRow("background grey") << imp(u"logo"_s) + QStringList{u"--background"_s, u"grey"_s} << 2 << false;
        QTest::newRow("export with --background")
            << QStringList{P, u"--slot"_s, u"logo"_s, u"--export"_s, X, u"--background"_s, u"lit"_s} << 2 << false;
        // Floors run 1..5 for this five-floor project; states run 1..10.
        QTest::newRow("floor:0") << imp(u"floor:0"_s) << 2 << false;
        QTest::newRow("floor beyond the floors") << imp(u"floor:6"_s) << 2 << false;
        QTest::newRow("state:11") << imp(u"state:11"_s) << 2 << false;
        QTest::newRow("state:0") << imp(u"state:0"_s) << 2 << false;
        QTest::newRow("state:-1") << imp(u"state:-1"_s) << 2 << false;
        QTest::newRow("unknown slot") << imp(u"clock"_s) << 2 << false;
        QTest::newRow("no slot") << QStringList{P, u"--import"_s, I, u"-o"_s, O} << 2 << false;
        QTest::newRow("unknown dithering")
            << imp(u"logo"_s) + QStringList{u"--dither"_s, u"Atkinson"_s} << 2 << false;
        QTest::newRow("unreadable picture")
            << QStringList{P, u"--slot"_s, u"logo"_s, u"--import"_s, u"{T}"_s, u"-o"_s, O} << 2 << false;
        QTest::newRow("picture too large (9000 x 9000)")
            << QStringList{P, u"--slot"_s, u"logo"_s, u"--import"_s, u"{H}"_s, u"-o"_s, O} << 2 << false;
        QTest::newRow("missing picture")
            << QStringList{P, u"--slot"_s, u"logo"_s, u"--import"_s, path(u"none.png"_s), u"-o"_s, O} << 2 << false;
        QTest::newRow("import and export") << imp(u"logo"_s) + QStringList{u"--export"_s, X} << 2 << false;
        QTest::newRow("neither import nor export") << QStringList{P, u"--slot"_s, u"logo"_s} << 2 << false;
        QTest::newRow("missing project")
            << QStringList{path(u"none.orv"_s), u"--slot"_s, u"logo"_s, u"--export"_s, X} << 2 << false;
        // A new project's logo slot is empty, so exporting it fails with exit 1.
        QTest::newRow("export of an empty slot") << QStringList{P, u"--slot"_s, u"logo"_s, u"--export"_s, X} << 1 << false;
        QTest::newRow("export with --stretch")
            << QStringList{P, u"--slot"_s, u"logo"_s, u"--export"_s, X, u"--stretch"_s} << 2 << false;
        // A folder that does not exist makes the write fail: exit 1.
        QTest::newRow("write fails")
            << QStringList{P, u"--slot"_s, u"logo"_s, u"--import"_s, I, u"-o"_s, path(u"no/such/dir/x.orv"_s)}
            << 1 << false;
    }
    void bitmapExitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(bool, written);
        const QString project = path(u"bitmap_codes.orv"_s);
        if (!QFile::exists(project))
            QVERIFY(makeProject(u"vfd128"_s, false, 5, project));
        // Text under a .png name: no picture.
        const QString text = path(u"not_a_picture.png"_s);
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no picture here");
        }
        // Only the header of a PNG: 9000 x 9000 pixels.
        const QString huge = path(u"huge.png"_s);
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x23\x28"
                               "\x00\x00\x23\x28\x08\x02\x00\x00\x00\xe2\xb7\xe5\xed", 33));
        }
        const QString out = path(u"bitmap_out.orv"_s);
        const QString png = path(u"bitmap_out.png"_s);
        QFile::remove(out);
        QFile::remove(png);
        for (QString &a : args) {
            // Placeholders become this test's paths; bitmapPicture() makes the picture only on its
            // first call.
            a.replace(u"{P}"_s, project).replace(u"{I}"_s, bitmapPicture()).replace(u"{O}"_s, out);
            a.replace(u"{X}"_s, png).replace(u"{T}"_s, text).replace(u"{H}"_s, huge);
        }
        // The project's bytes before the run.
        const QByteArray before = [&] {
            QFile f(project);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const Run r = cli(QStringList{u"bitmap"_s} + args);
        QVERIFY2(r.ExitCode == exitCode, qPrintable(r.Out + r.Err));
        // Exactly the rows marked written leave an output file.
        QCOMPARE(QFile::exists(out) || QFile::exists(png), written);
        if (exitCode != 0)
            QVERIFY(!r.Err.isEmpty());
        // With -o the project itself is left as it was.
        QFile f(project);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every row writes elsewhere or fails, so the project stays byte for byte the same.
        QCOMPARE(f.readAll(), before);
    }

    /// The sizes an import fits to and the picture that arrives there.
    void bitmapSlots_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("stretch");
        QTest::newRow("vfd128 arrow-up") << u"vfd128"_s << false << u"arrow-up"_s << false;
        QTest::newRow("vfd128 arrow-down stretched") << u"vfd128"_s << false << u"arrow-down"_s << true;
        QTest::newRow("vfd128 logo") << u"vfd128"_s << false << u"logo"_s << false;
        QTest::newRow("vfd128 floor:2") << u"vfd128"_s << false << u"floor:2"_s << false;
        QTest::newRow("vfd128 state:3") << u"vfd128"_s << false << u"state:3"_s << false;
        QTest::newRow("lcd240 state:1 stretched") << u"lcd240"_s << false << u"state:1"_s << true;
        QTest::newRow("vfd256 upright state:2") << u"vfd256"_s << true << u"state:2"_s << false;
    }
    void bitmapSlots()
    {
        QFETCH(QString, model);
        QFETCH(bool, upright);
        QFETCH(QString, slot);
        QFETCH(bool, stretch);
        const QString project = path(u"bitmap_"_s + model + (upright ? u"_up"_s : QString()) + u".orv"_s);
        QVERIFY(makeProject(model, upright, 5, project));
        const ProjectReadResult before = ProjectFile::read(project);
        QVERIFY(before.ok());
        // Without -o, the import is written into the project itself, which is read back below.
        QStringList args{u"bitmap"_s, project, u"--slot"_s, slot, u"--import"_s, bitmapPicture()};
        if (stretch)
            args.append(u"--stretch"_s);
        const Run r = cli(args);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Out + r.Err));

        const ProjectReadResult read = ProjectFile::read(project);
        QVERIFY2(read.ok(), qPrintable(read.Error));
        const ProjectRecord &rec = read.Contents->Record;
        const int m = rec.DisplayModel;
        QSize size;
        QImage stored;
        if (slot.startsWith(u"arrow"_s)) {
            // arrow-up is slot 1 and arrow-down slot 0.
            const int n = slot == u"arrow-up"_s ? 1 : 0;
            // Arrows take main region 2's size, the logo region 3's and floor pictures region 4's.
            const TRect rr = rec.mainRegions(m)[2].Rect;
            size = QSize(rr.Width(), rr.Height());
            stored = ImageFromBitmapRecord(rec.arrows(m)[size_t(n)]);
            // The small-font arrow is the arrow scaled over the small region.
            const TRect sr = rec.smallRegions(m)[2].Rect;
            const QImage small = ImageFromBitmapRecord(rec.smallArrows(m)[size_t(n)]);
            QCOMPARE(small.size(), QSize(sr.Width(), sr.Height()));
            // The other arrow stays as it was.
            QVERIFY(rec.arrows(m)[size_t(1 - n)] == before.Contents->Record.arrows(m)[size_t(1 - n)]);
            QVERIFY(rec.smallArrows(m)[size_t(1 - n)] == before.Contents->Record.smallArrows(m)[size_t(1 - n)]);
        } else if (slot == u"logo"_s) {
            const TRect rr = rec.mainRegions(m)[3].Rect;
            size = QSize(rr.Width(), rr.Height());
            stored = ImageFromBitmapRecord(rec.logo(m));
        } else if (slot.startsWith(u"floor"_s)) {
            const TRect rr = rec.mainRegions(m)[4].Rect;
            size = QSize(rr.Width(), rr.Height());
            // floor:2 lands in floorBitmaps index 1.
            stored = ImageFromBitmapRecord(rec.floorBitmaps(m)[1]);
        } else {
            // The number after "state:" selects specialStates index n − 1, e.g. index 2 for
            // "state:3".
            const int n = slot.mid(6).toInt();
            stored = ImageFromBitmapRecord(rec.specialStates(m)[size_t(n - 1)].Bitmap);
            // The special-state editor's size: the display less one text line (two upright).
            TUserFont font;
            QString error;
            // terminal1.fnt for the VFD 128, terminal2.fnt for the larger models.
            QVERIFY(font.LoadFromFile(path(model == u"vfd128"_s ? u"terminal1.fnt"_s : u"terminal2.fnt"_s), &error));
            QSize display = model == u"vfd128"_s ? QSize(128, 64) : model == u"lcd240"_s ? QSize(240, 128) : QSize(256, 128);
            if (upright)
                display.transpose();
            // For the VFD 128, 64 − GlyphHeight must give 56, as checked below; an upright display
            // loses two glyph heights instead of one.
            size = QSize(display.width(), display.height() - font.GlyphHeight * (upright ? 2 : 1));
            if (model == u"vfd128"_s)
                QCOMPARE(size, QSize(128, 56));
        }
        QCOMPARE(stored.size(), size);
        const QImage pic(bitmapPicture());
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                int sx, sy;
                if (stretch) {
                    // Stretching samples at pixel centres: over 128 columns, x = 0 reads column
                    // 50/256 = 0 and x = 127 reads 255·50/256 = 49.
                    sx = int((2 * x + 1) * 50LL / (2LL * size.width()));
                    sy = int((2 * y + 1) * 20LL / (2LL * size.height()));
                } else {
                    // Cut at the top-left corner; a smaller picture is enlarged.
                    const int w = qMin(50, size.width()), h = qMin(20, size.height());
                    // Without stretch, at most the slot's size is cut from the picture and scaled
                    // onto the slot. A 128 x 56 slot takes all 50 x 20 and enlarges it, while a
                    // slot 20 wide takes columns 0..19 one to one.
                    sx = int((2 * x + 1) * qint64(w) / (2LL * size.width()));
                    sy = int((2 * y + 1) * qint64(h) / (2LL * size.height()));
                }
                // Any nonzero RGB bit counts as lit.
                const bool lit = (stored.pixel(x, y) & 0xFFFFFF) != 0;
                QVERIFY2(lit == ((pic.pixel(sx, sy) & 0xFFFFFF) != 0), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
            }
        }
        // Export gives the stored bitmap back as a 1-bit PNG, white = lit.
        const QString png = path(u"bitmap_export.png"_s);
        const Run e = cli({u"bitmap"_s, project, u"--slot"_s, slot, u"--export"_s, png});
        QVERIFY2(e.ExitCode == 0, qPrintable(e.Err));
        const QImage exported(png);
        QCOMPARE(exported.size(), size);
        // Depth 1: a two-colour PNG.
        QCOMPARE(exported.depth(), 1);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(exported.pixel(x, y) == 0xFFFFFFFF, (stored.pixel(x, y) & 0xFFFFFF) != 0);
    }

    /// What transparent pixels become: --background dark (the default) or lit.
    void bitmapBackground_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("groundLit");
        QTest::newRow("default") << QStringList() << false;
        QTest::newRow("dark") << QStringList{u"--background"_s, u"dark"_s} << false;
        QTest::newRow("lit") << QStringList{u"--background"_s, u"lit"_s} << true;
    }
    void bitmapBackground()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, groundLit);
        const QString project = path(u"background.orv"_s);
        if (!QFile::exists(project))
            QVERIFY(makeProject(u"vfd128"_s, false, 4, project));
        // A dark logo (a black square) on a transparent ground.
        QImage logo(16, 16, QImage::Format_ARGB32);
        logo.fill(qRgba(0, 0, 0, 0));
        // An opaque black square over cells 4..11 in the middle; the corners stay transparent.
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                logo.setPixel(x, y, qRgba(0, 0, 0, 255));
        const QString picture = path(u"dark-logo.png"_s);
        QVERIFY(logo.save(picture));
        const QString out = path(u"background-out.orv"_s);
        // --stretch spreads the 16 x 16 picture over the logo region, and -o keeps background.orv
        // unchanged for the next row.
        const Run r = cli(QStringList{u"bitmap"_s, project, u"--slot"_s, u"logo"_s, u"--import"_s, picture,
                                      u"--stretch"_s, u"-o"_s, out} + options);
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        const QString png = path(u"background.png"_s);
        const Run e = cli({u"bitmap"_s, out, u"--slot"_s, u"logo"_s, u"--export"_s, png});
        QVERIFY2(e.ExitCode == 0, qPrintable(e.Err));
        const QImage stored(png);
        QVERIFY(!stored.isNull());
        const auto lit = [&stored](int x, int y) { return (stored.pixel(x, y) & 0xFFFFFF) != 0; };
        // The corner comes from the transparent ground, so it follows --background; the centre is
        // opaque black and stays dark in every row.
        QCOMPARE(lit(0, 0), groundLit);
        QCOMPARE(lit(stored.width() / 2, stored.height() / 2), false);
    }

    /// A picture file cut short is taken as far as it goes, with a warning.
    void bitmapCutShortPicture()
    {
        const QString project = path(u"cutshort.orv"_s);
        QVERIFY(makeProject(u"vfd128"_s, false, 4, project));
        const QString picture = QStringLiteral(ORV_TEST_DATA "/images/cut-rose.jpg");
        const Run r = cli({u"bitmap"_s, project, u"--slot"_s, u"logo"_s, u"--import"_s, picture});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // The exact warning line after the command prefix, newline included.
        QVERIFY2(r.Err.contains(u"orvedit-cli bitmap: Bild "_s + picture + u" ist unvollständig\n"_s), qPrintable(r.Err));
        // Qt's decoders say nothing of their own.
        QVERIFY(!r.Err.contains(u"JPEG"_s, Qt::CaseInsensitive));
        // A broken PNG: the reason in the program's words, nothing from libpng.
        const QString broken = QStringLiteral(ORV_TEST_DATA "/images/truncated.png");
        const Run b = cli({u"bitmap"_s, project, u"--slot"_s, u"logo"_s, u"--import"_s, broken});
        // A PNG that cannot be read is a usage error, exit 2.
        QCOMPARE(b.ExitCode, 2);
        QVERIFY2(!b.Err.contains(u"libpng"_s), qPrintable(b.Err));
        QVERIFY2(b.Err.contains(u"kann nicht als PNG gelesen werden"_s), qPrintable(b.Err));
    }

    /// The largest picture allowed (8192 x 8192) fits in 5 bytes a pixel and 64 MB:
    /// the import succeeds with the address space the tool needs for a tiny picture
    /// plus that much.
    void pictureMemoryBounded()
    {
        const QString project = path(u"memory.orv"_s);
        QVERIFY(makeProject(u"vfd128"_s, false, 4, project));
        // An RLE BMP of 8192 x 8192 pixels that ends at once (1,080 bytes).
        QByteArray bmp("BM", 2);
        const auto le32 = [](QByteArray &b, quint32 v) {
            for (int i = 0; i < 4; ++i)
                b += char((v >> (8 * i)) & 0xFF);
        };
        const auto le16 = [](QByteArray &b, quint16 v) {
            b += char(v & 0xFF);
            b += char(v >> 8);
        };
        // "BM" and three le32 values make the 14-byte file header; nine le32 and two le16 values
        // make the 40-byte info header; then come 256 × 4 palette bytes and 2 end bytes: 14 + 40 +
        // 1024 + 2 = 1080.
        le32(bmp, 1080);
        le32(bmp, 0);
        // The pixel data starts right after the palette, at 14 + 40 + 1024 = 1078.
        le32(bmp, 14 + 40 + 1024);
        le32(bmp, 40);
        le32(bmp, 8192);
        le32(bmp, 8192);
        le16(bmp, 1);
        le16(bmp, 8);
        le32(bmp, 1); // RLE8
        le32(bmp, 2);
        le32(bmp, 2835);
        le32(bmp, 2835);
        le32(bmp, 256);
        le32(bmp, 0);
        for (int i = 0; i < 256; ++i)
            bmp += QByteArray(4, char(i)); // a grey palette
        bmp += QByteArray("\0\x01", 2);   // end of bitmap
        QCOMPARE(bmp.size(), 1080);
        const QString big = path(u"big-rle.bmp"_s);
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bmp), qint64(bmp.size()));
        }
        const QString tiny = QStringLiteral(ORV_TEST_DATA "/images/bars.rle");
        // The smallest address space a tiny import runs in (to 16 MB).
        qint64 low = qint64(64) << 20, high = qint64(4) << 30;
        // Bisection between 64 MiB and 4 GiB until the window is at most 16 MiB wide: a run that
        // succeeds lowers high to mid, and a failure raises low to mid.
        while (high - low > (qint64(16) << 20)) {
            const qint64 mid = (low + high) / 2;
            const Run t = cli({u"bitmap"_s, project, u"--slot"_s, u"logo"_s, u"--import"_s, tiny, u"--dither"_s,
                               u"floydsteinberg"_s, u"-o"_s, path(u"memory-out.orv"_s)}, mid);
            (t.ExitCode == 0 ? high : low) = mid;
        }
        // 5·8192·8192 = 335,544,320 bytes (320 MiB) for the large picture, plus 64 MiB, on top of
        // what the tiny import needed.
        const qint64 budget = high + qint64(5) * 8192 * 8192 + (qint64(64) << 20);
        const Run r = cli({u"bitmap"_s, project, u"--slot"_s, u"logo"_s, u"--import"_s, big, u"--dither"_s,
                           u"floydsteinberg"_s, u"-o"_s, path(u"memory-out.orv"_s)}, budget);
        QVERIFY2(r.ExitCode == 0, qPrintable(u"%1 MB: %2"_s.arg(budget >> 20).arg(r.Err)));
    }

    void demoCreatesProjectAndFlashFile()
    {
        // demo writes into m_dir/project, relative to the working directory.
        const Run r = cli({u"demo"_s});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Out + r.Err));
        const QString project = path(u"project/demo.orv"_s);
        const QString lfs = path(u"project/lcd_240x128_demo.lfs"_s);
        QVERIFY(QFile::exists(project));
        QVERIFY(QFile::exists(lfs));
        // The report names the flash file with native separators.
        QVERIFY(r.Out.contains(QDir::toNativeSeparators(lfs)));
    }
};

// No GUI application object is created for these tests.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
