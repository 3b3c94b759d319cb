// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/displayrect.h"
#include "document/projectdocument.h"
#include "project/bitmappacking.h"
#include "project/bz2stream.h"
#include "project/fontembedding.h"
#include "project/projectfile.h"
#include "project/projectmapping.h"
#include "project/projectmodel.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Encodes v as four little-endian bytes, the form in which the tests patch 32-bit fields into a
// record. A negative value goes through its two's-complement bits, so le32(-3) gives FD FF FF FF
// and le32(16) gives 10 00 00 00.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

// Compresses with the project's own bzip2 writer. The helper has no test result to report a
// failure to, so a failure stops the whole run through qFatal instead.
QByteArray compressed(const QByteArray &content)
{
    QByteArray out;
    QString error;
    if (!Bz2Stream::compress(content, &out, &error))
        qFatal("compress failed: %s", qPrintable(error));
    return out;
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same here. Comparisons against a known non-empty content still tell them apart from the
// expected bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // Truncate drops the bytes of an earlier test's longer file under the same name. A write that
    // stores fewer bytes than given counts as a failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

/// Files beside \a file whose names start with its name: what a writer left.
QStringList othersBeside(const QString &file)
{
    const QFileInfo info(file);
    // Hidden and System entries are listed too, so a leftover that is hidden or is not a regular
    // file still shows.
    QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Drops the file itself and every name that does not start with its full name. For "old.orv" a
    // leftover "old.orv.part" stays in the list, while "old.$$$" is never listed.
    names.removeIf([&info](const QString &n) { return !n.startsWith(info.fileName()) || n == info.fileName(); });
    return names;
}

/// Runs the bzip2 command on \a input; an empty result with ok = false when it fails.
QByteArray runBzip2(const QStringList &args, const QByteArray &input, bool *ok)
{
    QProcess p;
    // bzip2 is looked up on PATH. When it is missing, waitForStarted fails and ok stays false,
    // which callers turn into QSKIP.
    p.start(u"bzip2"_s, args);
    *ok = p.waitForStarted();
    if (!*ok)
        return QByteArray();
    p.write(input);
    // Closing the write channel tells bzip2 the input has ended, so it can finish and exit.
    p.closeWriteChannel();
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

/// A record that is valid for the editor, with something in every kind of field.
ProjectRecord sampleRecord()
{
    ProjectRecord r;
    r.DisplayModel = 1;
    r.FloorFontName = "DejaVu Sans";
    r.FloorFontBold = true;
    r.FloorFontSize = 90;
    r.AutoSizeChars = "EGUTDBAKP0123456789";
    r.FloorCount = 5;
    // Byte 160 of a saved record holds 1, the value written here, so the sample counts as the
    // current format when read.
    r.FormatMark = 1;
    r.CharsetChoice = 1;
    r.ShowDateTime = true;
    r.ShowArrows = true;
    r.AutoSize = true;
    r.AlignCentre = true;
    r.InfraredReceiver = true;
    // This region lies within the record's first 700 bytes; streamEndingInsideRecordIsNotAnError
    // reads it back from a stream cut there.
    r.mainRegions(1)[0] = RegionRecord{TRect(10, 20, 60, 100), true};
    r.FloorTexts[0][4] = "UG";
    r.FloorTexts[3][0] = "\x81\x8D\x8F\x90\x9D";
    r.specialStates(1)[0].Text = "Ueberlast";
    // A 3 × 3 logo for model index 2 with a single non-zero packed byte, so the slot is not empty.
    // It lies past byte 700, so a stream cut at 700 gives an empty logo in its place.
    r.logo(2).Width = 3;
    r.logo(2).Height = 3;
    r.logo(2).PackedPixels[0] = char(0x08);
    r.MonthNames[0] = "Jan";
    return r;
}

/// The decompressed content of an older-format file: a 974511-byte record and a
/// font section.
QByteArray oldContent(const FontHeader &header, const QList<QByteArray> &files)
{
    // All offsets below are positions in the older layout, whose record is kOldSize bytes long.
    QByteArray old(ProjectRecord::kOldSize, '\0');
    old[0] = 2;
    // Offset 155 is the floor count, the same field the absurd-value tests patch; conversion and
    // reading give 12 back.
    old[155] = 12;
    // This byte is 1 in the older record and is found as 0 after conversion.
    old[162] = 1;
    // Puts one letter at the start of the texts of states 0–8 for each of three models, 37134
    // bytes apart per model and 4126 per state. For example, m = 1 and n = 8 land at 801280 +
    // 37134 + 33008 = 871422 with 'A' + 17 = 'R'. convertOldFormat reads these letters back.
    for (int m = 0; m < 3; ++m)
        for (int n = 0; n < 9; ++n)
            old[801280 + m * 37134 + n * 4126] = char('A' + m * 9 + n);
    old.replace(912682, 8, QByteArray(le32(16) + le32(8))); // first arrow of the first model: 16 x 8
    // The first pixel byte follows the arrow's two 4-byte size fields, at 912682 + 8.
    old[912690] = char(0xA5);
    old[974242] = 1; // AutoSize
    old.replace(974247, 3, "Jan");
    // The header and files follow the record directly, so even a default header adds its bytes.
    // convertOldWithoutFontSection cuts the result back to kOldSize to get no font section at all.
    QByteArray content = old + header.toBytes();
    for (const QByteArray &f : files)
        content += f;
    return content;
}


QImage pattern(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, ((x * 7 + y * 3 + seed) % 5) == 0 ? 0x00FFFFFFu : 0u);
    return img;
}

TDisplayRect *regionOf(TDisplay *layout, const QString &name)
{
    // A null layout gives null, and callers dereference the result without checking it.
    return layout ? layout->FindRect(name) : nullptr;
}

/// A model with something different from the start-up state in every datum.
void fillModel(ProjectModel &m, DisplayModel model, bool vertical)
{
    m.SetFloorFontName(u"DejaVu Sans"_s);
    m.SetFloorFontBold(true);
    m.SetFloorFontItalic(true);
    m.SetAutoSize(false);
    // A negative font size is kept as given; the round trip expects -120 back.
    m.SetFloorFontSize(-120);
    m.SetFloorTextOffsetX(5);
    m.SetFloorTextOffsetY(-7);
    m.AutoSizeChars = u"0123456789EGU"_s;
    m.SetAlignment(2);
    m.SetFloorTextDigits(1);
    m.SetTextLines(3, 5);
    m.SetShowLogo(true);
    m.SetShowFloorBitmaps(true);
    m.SetShowWhileMoving(true);
    m.SetSpecialBitmapsOnly(true);
    m.SetShowArrows(false);
    m.SetShowDateTime(false);
    m.InfraredReceiver = false;
    m.CharsetChoice = 2;
    m.SetFloorCount(12);
    m.SetFloorText(2, 1, u"Zeile 3 \u00c4rzte"_s);
    m.SetFloorText(9, 64, u"hidden but stored"_s);
    m.SetFloorText(5, 7, u"\u20ac\u0081\u008d\u008f\u0090\u009d"_s);
    m.SetSpecialText(4, u"Brandfall"_s);
    m.SetSpecialText(10, u"Eigener Text"_s);
    QStringList months;
    for (int i = 1; i <= 12; ++i)
        months.append(u"M%1"_s.arg(i));
    m.MonthNames = months;

    DisplayLayouts &l = m.Layouts();
    // Regions: some moved, some flags against what the option setters chose.
    l.Main(DisplayModel::Lcd240)->LoadRect(u"TXT1"_s, TRect(3, 4, 80, 100), true);
    // Rectangle corners are inclusive: 59 − 10 + 1 = 50 wide and 39 − 10 + 1 = 30 high, the size
    // the VFD 128 logo is fitted to.
    l.Main(DisplayModel::Vfd128)->LoadRect(u"STABMP"_s, TRect(10, 10, 59, 39), false); // 50 x 30
    l.Main(DisplayModel::Vfd256)->LoadRect(u"UHR"_s, TRect(0, 100, 255, 127), true);
    // 111 − 92 + 1 = 20 wide by 63 − 40 + 1 = 24 high, the size the small arrow below is padded
    // to.
    l.Klein(DisplayModel::Vfd128)->LoadRect(u"PFEIL"_s, TRect(92, 40, 111, 63), true);
    // Runs on every main and Klein layout after all the LoadRect calls, so it works from the moved
    // regions.
    for (TDisplay *d : l.MainLayouts())
        d->DeriveSingleDigitRect();
    for (TDisplay *d : l.KleinLayouts())
        d->DeriveSingleDigitRect();

    // A 40 × 20 logo for the 50 × 30 region above, so saving must pad it.
    m.SetLogo(DisplayModel::Vfd128, pattern(40, 20, 1));
    // Larger than the region in both directions, so FillRecord cuts it to 65 × 22.
    m.SetFloorBitmap(DisplayModel::Lcd240, 64, pattern(70, 25, 2)); // region 65 x 22
    m.SetFloorBitmap(DisplayModel::Vfd256, 1, pattern(66, 22, 3)); // the region's own size
    // A 10 × 10 arrow, padded in the record to the 66 × 60 that fillRecordFitsBitmaps expects.
    m.SetArrow(DisplayModel::Vfd256, 0, pattern(10, 10, 4));
    m.SetSmallArrow(DisplayModel::Vfd128, 1, pattern(19, 21, 5));
    // Special-state bitmaps keep their own size of 100 × 50 and 128 × 64 instead of being fitted
    // to a region.
    m.SetSpecialBitmap(DisplayModel::Lcd240, 10, pattern(100, 50, 6));
    m.SetSpecialBitmap(DisplayModel::Vfd128, 1, pattern(128, 64, 7));

    // Model and mounting are set last; they are the only values the data rows vary.
    m.SetDisplayModel(model);
    m.SetVerticalMounting(vertical);
}

} // namespace

// Every test writes into the one temporary folder made for the run. A reused name is truncated by
// writeAll or replaced by a save, so no test depends on an earlier test's file.
class TestProjectFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // If the folder could not be made, every later test would fail for that reason alone, so it is
    // checked once here.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void writtenFileIsPlainBzip2()
    {
        if (QStandardPaths::findExecutable(u"bzip2"_s).isEmpty())
            QSKIP("the bzip2 command is not installed");
        const QString file = path(u"new.orv"_s);
        ProjectRecord rec; // a new project without bitmaps or fonts
        rec.FormatMark = 0; // saving marks the current format itself
        QString error;
        QVERIFY2(ProjectFile::write(file, rec, FontSection(), &error), qPrintable(error));

        const QByteArray stored = readAll(file);
        // "BZh" followed by '4' is the bzip2 stream header for 400k blocks, the level at which the
        // project writes.
        QVERIFY(stored.startsWith("BZh4"));
        bool ok = false;
        // -dc decompresses to standard output, so the content is checked with a decoder other than
        // the project's own.
        const QByteArray plain = runBzip2({u"-dc"_s}, stored, &ok);
        QVERIFY(ok);
        // An empty font section adds no header, so the content is the 986889-byte record alone.
        QCOMPARE(plain.size(), 986889);
        // Byte 160 is the format mark; saving wrote 1 there although the record held 0.
        QCOMPARE(int(plain[160]), 1);
        // All the other bytes are zero, since a new record holds nothing else.
        QCOMPARE(plain.count('\0'), plain.size() - 1);
    }

    void fileFromBzip2CommandOpens()
    {
        bool ok = false;
        const ProjectRecord rec = sampleRecord();
        // -9 writes 900k blocks, not the project's own level, so the reader must follow whatever
        // block size the stream header names.
        const QByteArray packed = runBzip2({u"-c"_s, u"-9"_s}, rec.toBytes(), &ok);
        if (!ok)
            QSKIP("the bzip2 command is not available");
        const QString file = path(u"external.orv"_s);
        QVERIFY(writeAll(file, packed));
        const ProjectReadResult r = ProjectFile::read(file);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        QCOMPARE(r.Warnings, QStringList());
        QCOMPARE(r.Contents->Record, rec);
        QVERIFY(r.Contents->Fonts.isEmpty());
    }

    void roundTripWithFonts()
    {
        FontSection fonts;
        fonts.Header.FileNames[0] = "Family-Regular.ttf";
        // 35 bytes are given, but only 30 come back after the round trip.
        fonts.Header.FileNames[1] = QByteArray(35, 'b'); // stored as 30 characters
        fonts.Header.Count = 99; // taken from the files when writing
        fonts.Files = {QByteArray(100000, 'R'), QByteArray("bold")};
        const QString file = path(u"fonts.orv"_s);
        QString error;
        QVERIFY2(ProjectFile::write(file, sampleRecord(), fonts, &error), qPrintable(error));

        const ProjectReadResult r = ProjectFile::read(file);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        QCOMPARE(r.Warnings, QStringList());
        QCOMPARE(r.Contents->Record, sampleRecord());
        const FontHeader &h = r.Contents->Fonts.Header;
        // The count comes from the two files, not from the 99 set above.
        QCOMPARE(h.Count, 2);
        QCOMPARE(h.FileNames[0], QByteArray("Family-Regular.ttf"));
        QCOMPARE(h.FileNames[1], QByteArray(30, 'b'));
        QCOMPARE(h.FileSizes[0], 100000);
        QCOMPARE(h.FileSizes[1], 4);
        QCOMPARE(r.Contents->Fonts.Files, fonts.Files);

        // The same decompressed layout as the format: record, header, files.
        const QByteArray content = ProjectFile::content(sampleRecord(), fonts);
        // The 986889-byte record, the 284-byte header, then 100000 + 4 bytes of files with nothing
        // between them.
        QCOMPARE(content.size(), 986889 + 284 + 100004);
        // The header starts with the file count as a little-endian 32-bit value.
        QCOMPARE(content.mid(986889, 4), le32(2));
        QCOMPARE(content.right(4), QByteArray("bold"));
    }

    void savingReplacesAtomically()
    {
        const QString file = path(u"replace.orv"_s);
        QString error;
        ProjectRecord first = sampleRecord();
        QVERIFY(ProjectFile::write(file, first, FontSection(), &error));
        ProjectRecord second = sampleRecord();
        second.FloorCount = 40;
        QVERIFY(ProjectFile::write(file, second, FontSection(), &error));
        // Reading back the second record's floor count shows that the replacement took effect.
        QCOMPARE(ProjectFile::read(file).Contents->Record.FloorCount, 40);
        // Only the project file is left in the folder: no temporary file.
        const QStringList names = QDir(m_dir.path()).entryList({u"replace*"_s}, QDir::Files | QDir::Hidden);
        QCOMPARE(names, QStringList{u"replace.orv"_s});
    }

    void savingFails_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        // Missing parent folders are not created, so the save fails with the system's message.
        QTest::newRow("missing folder") << u"no/such/folder/x.orv"_s << u"No such file or directory"_s;
        QTest::newRow("target is a folder") << u"folder.orv"_s << u"Is a directory"_s;
        // device.orv is made a link to /dev/null, a character device and not a regular file.
        QTest::newRow("target is a device") << u"device.orv"_s << u"keine gewöhnliche Datei"_s;
    }

    /// "Error: ", the file, the system's message.
    void savingFails()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // Both run for every row: mkpath does nothing when the folder exists, and link fails
        // harmlessly once the link is there.
        QDir(m_dir.path()).mkpath(u"folder.orv"_s);
        QFile::link(u"/dev/null"_s, path(u"device.orv"_s));
        QString error;
        QVERIFY(!ProjectFile::write(path(target), sampleRecord(), FontSection(), &error));
        QCOMPARE(error, u"Error: "_s + path(target) + u": "_s + reason);
        // The link is still a link afterwards, so the failed save did not put a regular file in
        // its place.
        QVERIFY(QFileInfo(path(u"device.orv"_s)).isSymLink());
    }

    void malformedFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");

        const QByteArray good = compressed(sampleRecord().toBytes());
        // n is the length of what is left, which is the byte at which the data stop.
        const auto cutAt = [](qsizetype n) { return u"die bzip2-Daten sind bei Byte %1 abgeschnitten"_s.arg(n); };
        QTest::newRow("not bzip2") << QByteArray("PK\x03\x04 this is a zip file")
                                   << u"keine bzip2-komprimierte Datei"_s;
        QTest::newRow("empty file") << QByteArray() << u"die Datei ist leer"_s;
        // One row cuts the stream in half, the next keeps all but its last 4 bytes.
        QTest::newRow("cut off stream") << good.left(good.size() / 2) << cutAt(good.size() / 2);
        QTest::newRow("cut off before the end mark") << good.left(good.size() - 4) << cutAt(good.size() - 4);
        QByteArray damaged = good;
        // XOR with 0x5A on 20 bytes inside the first block's compressed data.
        for (int i = 40; i < 60; ++i)
            damaged[i] = char(damaged[i] ^ 0x5A);
        QTest::newRow("damaged block") << damaged << u"die bzip2-Daten sind beschädigt (erkannt bei Byte "_s;

        // The checksum of a block is checked after its last byte: damage is found
        // also when the content the format needs ends before it.
        const auto badChecksum = [](const QByteArray &content) {
            QByteArray stream = compressed(content);
            // The 4-byte stream header plus the 6-byte block mark put the block's 4-byte checksum
            // at byte 4 + 6 = 10. Flipping its low bit leaves the data decodable but failing the
            // check.
            stream[10] = char(stream[10] ^ 0x01); // the first block's checksum follows its 6-byte mark
            return stream;
        };
        FontHeader header;
        header.Count = 1;
        header.FileNames[0] = "f.ttf";
        header.FileSizes[0] = 10;
        // The header declares one 10-byte file; ten bytes follow, then 100 more that the format
        // does not need.
        QTest::newRow("bad checksum, more after the font files")
            << badChecksum(sampleRecord().toBytes() + header.toBytes() + QByteArray("0123456789") + QByteArray(100, 'x'))
            << u"die bzip2-Daten sind beschädigt (erkannt bei Byte "_s;
        QTest::newRow("bad checksum, older format with more after the header")
            << badChecksum(oldContent(FontHeader(), {}) + QByteArray(100, 'x')) << u"die bzip2-Daten sind beschädigt (erkannt bei Byte "_s;
    }

    void malformedFiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        const QString file = path(u"bad.orv"_s);
        // The same file name is reused for every row; writeAll truncates it first.
        QVERIFY(writeAll(file, data));

        // The message names the file, then what is wrong in words.
        const ProjectReadResult r = ProjectFile::read(file);
        QVERIFY(!r.ok());
        QVERIFY2(r.Error.startsWith(file + u": "_s) && r.Error.contains(error), qPrintable(r.Error));
        // Where also names the file, besides the message itself.
        QVERIFY2(r.Where.contains(file), qPrintable(r.Where));
        // Opening reads no further than the font header, yet finds the same damage
        // in the blocks that hold the record.
        const ProjectReadResult opened = ProjectFile::readRecord(file);
        QVERIFY(!opened.ok());
        QCOMPARE(opened.Error, r.Error);

        // The format check reads only as far as it must: when it meets the damage,
        // it says the same; either way it leaves the file alone.
        const ConvertResult c = ProjectFile::ConvertOldProject(file);
        // The format check may stop before it reaches the damage. Its result is then something
        // other than Failed, but the file must still be left as it was.
        QVERIFY(c.Result != ConvertResult::Status::Converted);
        if (c.Result == ConvertResult::Status::Failed) {
            QCOMPARE(c.Error, r.Error);
            QVERIFY(c.Unreadable);
        }
        QCOMPARE(readAll(file), data);
        // No temporary or backup file may be left beside the project file after a refused
        // conversion.
        QCOMPARE(othersBeside(file), QStringList());
    }

    void streamEndingInsideRecordIsNotAnError()
    {
        ProjectRecord rec = sampleRecord();
        const QByteArray full = rec.toBytes();
        // 700 bytes still hold byte 160, the format mark, so the stream is read as the current
        // format. The missing rest of the record becomes zero instead of an error.
        const ProjectReadResult r = ProjectFile::decode(compressed(full.left(700)), u"short"_s);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        QCOMPARE(r.Warnings, QStringList());
        // What was there is read, the rest is zero.
        ProjectRecord expected = ProjectRecord::fromBytes(full.left(700));
        QCOMPARE(r.Contents->Record, expected);
        QCOMPARE(r.Contents->Record.mainRegions(1)[0].Rect, TRect(10, 20, 60, 100));
        QCOMPARE(r.Contents->Record.logo(2), BitmapRecord());
        QVERIFY(r.Contents->Fonts.isEmpty());
    }

    void absurdValuesAreReportedAndMadeSafe()
    {
        QByteArray bytes = sampleRecord().toBytes();
        // 9 lies past the three models 0–2 and comes back as 2, the highest.
        bytes[0] = 9;                                   // DisplayModel
        // 1000 floors are cut to 64.
        bytes.replace(155, 4, le32(1000));              // FloorCount
        bytes.replace(631, 4, le32(-3));                // FirstTextLine
        // Floor-bitmap entries start at 13312; this is the first slot of model index 0, read back
        // as floorBitmaps(0)[0].
        bytes.replace(13312, 8, QByteArray(le32(300) + le32(200))); // oversize floor bitmap, VFD 128 x 64 slot 1
        bytes.replace(974308, 8, QByteArray(le32(-4) + le32(4)));   // negative logo, VFD 128 x 64
        const ProjectReadResult r = ProjectFile::decode(compressed(bytes), u"absurd"_s);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        // Five warnings, as many as there are patched values.
        QCOMPARE(r.Warnings.size(), 5);
        const ProjectRecord &rec = r.Contents->Record;
        QCOMPARE(int(rec.DisplayModel), 2);
        QCOMPARE(rec.FloorCount, 64);
        QCOMPARE(rec.FirstTextLine, 0);
        QVERIFY(rec.floorBitmaps(0)[0].IsEmpty());
        QVERIFY(rec.logo(0).IsEmpty());
        // Everything else is as stored.
        QCOMPARE(rec.logo(2), sampleRecord().logo(2));
        QCOMPARE(rec.FloorTexts, sampleRecord().FloorTexts);
    }

    void badFontSections_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("warning");

        // h declares one 10-byte file; each row below changes one thing about it.
        FontHeader h;
        h.Count = 1;
        h.FileNames[0] = "ok.ttf";
        h.FileSizes[0] = 10;
        // Only 100 of the header's 284 bytes are present.
        QTest::newRow("header cut short") << h.toBytes().left(100) << u"Kopf unvollständig"_s;
        // Only 4 of the 10 declared file bytes follow the header.
        QTest::newRow("file cut short") << h.toBytes() + QByteArray(4, 'x') << u"Datei 1 unvollständig"_s;
        FontHeader many = h;
        many.Count = 9;
        // The header has room for 8 file names, so a count of 9 is refused.
        QTest::newRow("count over 8") << many.toBytes() << u"Anzahl 9"_s;
        FontHeader negative = h;
        negative.FileSizes[0] = -1;
        QTest::newRow("negative size") << negative.toBytes() << u"Größe -1"_s;
        FontHeader huge = h;
        huge.FileSizes[0] = 0x7FFFFFFF;
        QTest::newRow("absurd size") << huge.toBytes() << u"Größe 2147483647"_s;
        FontHeader folder = h;
        folder.FileNames[0] = "../../.bashrc";
        // This row and the next three carry all 10 file bytes, so only the name is at fault.
        QTest::newRow("name with folder") << folder.toBytes() + QByteArray(10, 'x') << u"Ordner"_s;
        FontHeader dots = h;
        dots.FileNames[0] = "..";
        QTest::newRow("name dot dot") << dots.toBytes() + QByteArray(10, 'x') << u"ungültiger Dateiname"_s;
        FontHeader control = h;
        control.FileNames[0] = "a\nb.ttf";
        QTest::newRow("control character") << control.toBytes() + QByteArray(10, 'x') << u"Steuerzeichen"_s;
        FontHeader unnamed = h;
        unnamed.FileNames[0].clear();
        QTest::newRow("empty name") << unnamed.toBytes() + QByteArray(10, 'x') << u"leerer Dateiname"_s;
    }

    void badFontSections()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QString, warning);
        // The tail follows the record directly, where a font section starts.
        const ProjectReadResult r = ProjectFile::decode(compressed(sampleRecord().toBytes() + tail), u"fonts"_s);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        // A bad font section is a warning, not an error: the record still opens, and the whole
        // section is dropped with its count set to 0.
        QCOMPARE(r.Warnings.size(), 1);
        QVERIFY2(r.Warnings[0].contains(warning), qPrintable(r.Warnings[0]));
        QCOMPARE(r.Contents->Record, sampleRecord());
        QVERIFY(r.Contents->Fonts.isEmpty());
        QCOMPARE(r.Contents->Fonts.Header.Count, 0);
    }

    void convertOldFormat()
    {
        FontHeader header;
        header.Count = 1;
        header.FileNames[0] = "Old.ttf";
        header.FileSizes[0] = 5;
        // A header declaring one 5-byte file, followed by exactly those 5 bytes.
        const QByteArray old = oldContent(header, {QByteArray("12345")});
        const QString file = path(u"old.orv"_s);
        QVERIFY(writeAll(file, compressed(old)));

        const ConvertResult c = ProjectFile::ConvertOldProject(file);
        QCOMPARE(c.Result, ConvertResult::Status::Converted);
        QVERIFY2(c.Error.isEmpty(), qPrintable(c.Error));
        QCOMPARE(othersBeside(file), QStringList());

        const QByteArray stored = readAll(file);
        QVERIFY(stored.startsWith("BZh4"));
        QByteArray content;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Read in its own scope, so the file is closed before the later steps open it again.
            Bz2Stream s(&f, Bz2Stream::Mode::Decompress);
            // 1 << 22 = 4194304 bytes is more than the content, so one call returns all of it.
            content = s.read(1 << 22);
            QVERIFY(!s.hasError());
        }
        // The record grows from 974511 to 986889 bytes, and the header and the 5-byte file follow
        // it.
        QCOMPARE(content.size(), 986889 + 284 + 5);
        // The format mark at byte 160 is set, and byte 162, which was 1 in the older record, is 0.
        QCOMPARE(int(content[160]), 1);
        QCOMPARE(int(content[162]), 0);
        // Arrows, logos, option bytes and month names lie 12378 bytes later.
        QCOMPARE(content.mid(925060, 986889 - 925060), old.mid(912682, 974511 - 912682));
        // The font section is moved over byte for byte.
        QCOMPARE(content.mid(986889), old.mid(974511));

        const ProjectReadResult r = ProjectFile::read(file);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        QCOMPARE(r.Warnings, QStringList());
        const ProjectRecord &rec = r.Contents->Record;
        QCOMPARE(rec.FloorCount, 12);
        QVERIFY(!rec.VerticalMounting);
        QVERIFY(rec.AutoSize);
        QCOMPARE(rec.MonthNames[0], QByteArray("Jan"));
        // These values come from the arrow sizes and pixel byte that oldContent placed at 912682.
        QCOMPARE(rec.arrows(0)[0].Width, 16);
        QCOMPARE(rec.arrows(0)[0].PackedPixels.at(0), char(0xA5));
        // States 0–8 keep their letter from the older record. State 9 has no counterpart there and
        // stays an empty record.
        for (int l = 0; l < 3; ++l) {
            QCOMPARE(rec.SpecialStates[size_t(l)][8].Text, QByteArray(1, char('A' + l * 9 + 8)));
            QCOMPARE(rec.SpecialStates[size_t(l)][9], SpecialStateRecord());
        }
        QCOMPARE(r.Contents->Fonts.Files, QList<QByteArray>{QByteArray("12345")});

        // A second run finds the current format and writes nothing.
        const QDateTime modified = QFileInfo(file).lastModified();
        QCOMPARE(ProjectFile::ConvertOldProject(file).Result, ConvertResult::Status::CurrentFormat);
        QCOMPARE(readAll(file), stored);
        QCOMPARE(QFileInfo(file).lastModified(), modified);
    }

    void convertOldWithoutFontSection()
    {
        // The header is always written, with Count 0 when there was none.
        const QByteArray old = oldContent(FontHeader(), {}).left(ProjectRecord::kOldSize);
        // A .dat name is used to show that the conversion does not go by the file's extension.
        const QString file = path(u"nofonts.dat"_s);
        QVERIFY(writeAll(file, compressed(old)));
        QCOMPARE(ProjectFile::ConvertOldProject(file).Result, ConvertResult::Status::Converted);
        QCOMPARE(othersBeside(file), QStringList());
        bool ok = false;
        const QByteArray content = runBzip2({u"-dc"_s}, readAll(file), &ok);
        if (!ok)
            QSKIP("the bzip2 command is not available");
        QCOMPARE(content.size(), 986889 + 284);
        // 284 zero bytes: a count of 0 and no names or sizes.
        QCOMPARE(content.mid(986889), QByteArray(284, '\0'));
    }

    void shortOldRecordIsNotConverted_data()
    {
        QTest::addColumn<int>("length");
        // 850000 lies past 801280, where the special-state texts begin, and inside the record.
        QTest::newRow("inside the special states") << 850000;
        QTest::newRow("one byte short") << ProjectRecord::kOldSize - 1;
        // 100 bytes end before byte 160, the format mark.
        QTest::newRow("before the format mark") << 100;
    }

    void shortOldRecordIsNotConverted()
    {
        QFETCH(int, length);
        const QByteArray data = compressed(oldContent(FontHeader(), {}).left(length));
        const QString file = path(u"short.orv"_s);
        QVERIFY(writeAll(file, data));
        const ConvertResult c = ProjectFile::ConvertOldProject(file);
        QCOMPARE(c.Result, ConvertResult::Status::Failed);
        QVERIFY2(c.Error.contains(u"unvollständig"_s), qPrintable(c.Error));
        // A refused conversion leaves the bytes as they were and nothing beside them.
        QCOMPARE(readAll(file), data);
        QCOMPARE(othersBeside(file), QStringList());
        // Reading it is refused as well: its special states cannot be placed.
        const ProjectReadResult r = ProjectFile::read(file);
        QVERIFY(!r.ok());
        QVERIFY(r.Error.contains(u"unvollständig"_s));
    }

    /// The conversion writes under a name of its own: a user's file of the name the
    /// older program used (".$$$") is never touched.
    void convertLeavesOtherFilesAlone()
    {
        const QByteArray data = compressed(oldContent(FontHeader(), {}));
        const QString file = path(u"blocked.orv"_s);
        QVERIFY(writeAll(file, data));
        // A file named as the older program named its temporary file.
        QVERIFY(writeAll(path(u"blocked.$$$"_s), "a user's own file"));
        const ConvertResult c = ProjectFile::ConvertOldProject(file);
        QCOMPARE(c.Result, ConvertResult::Status::Converted);
        QCOMPARE(readAll(path(u"blocked.$$$"_s)), QByteArray("a user's own file"));
        // The user's file is removed here; its name does not start with "blocked.orv", so
        // othersBeside would not list it in any case.
        QVERIFY(QFile::remove(path(u"blocked.$$$"_s)));
        QCOMPARE(othersBeside(file), QStringList());
        const ProjectReadResult r = ProjectFile::read(file);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        QCOMPARE(r.Contents->Record.FloorCount, 12);
        QCOMPARE(r.Contents->Record.arrows(0)[0].Width, 16);
        QCOMPARE(r.Contents->Record.SpecialStates[0][9], SpecialStateRecord());
    }

    void convertOldWithBadFontSection()
    {
        FontHeader header;
        // The second file declares 50 bytes, but only the 5 bytes of "short" follow.
        header.Count = 2;
        header.FileNames[0] = "a.ttf";
        header.FileNames[1] = "b.ttf";
        header.FileSizes[0] = 3;
        header.FileSizes[1] = 50;
        const QByteArray data = compressed(oldContent(header, {QByteArray("abc"), QByteArray("short")}));
        const QString file = path(u"oldfonts.orv"_s);
        QVERIFY(writeAll(file, data));
        const ConvertResult c = ProjectFile::ConvertOldProject(file);
        // Unlike reading a current file, where a bad font section only warns, the conversion fails
        // and writes nothing.
        QCOMPARE(c.Result, ConvertResult::Status::Failed);
        QCOMPARE(readAll(file), data);
        QCOMPARE(othersBeside(file), QStringList());
    }

    void openingNeedsNoWriteAccess()
    {
        const QString folder = path(u"readonly"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + u"/project.orv"_s;
        QString error;
        QVERIFY(ProjectFile::write(file, sampleRecord(), FontSection(), &error));
        // The file becomes read-only for everyone.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // The folder is left with read and search rights for its owner only, so no file can be
        // created in it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray before = readAll(file);

        const ConvertResult c = ProjectFile::ConvertOldProject(file);
        const ProjectReadResult r = ProjectFile::read(file);
        // Write access is given back before any check. A failing QCOMPARE returns at once, and
        // QTemporaryDir must still be able to delete the folder.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(c.Result, ConvertResult::Status::CurrentFormat);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        QCOMPARE(r.Contents->Record, sampleRecord());
        QCOMPARE(readAll(file), before);
        // Only the project file is in the folder: neither the check nor the read left anything
        // beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"project.orv"_s});
    }

    // Between the project model and the file.

    void modelFileModelRoundTrip_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("vertical");
        // Model indexes 0, 1 and 2; only the LCD row is mounted upright.
        QTest::newRow("VFD 128 x 64") << 0 << false;
        QTest::newRow("LCD 240 x 128 upright") << 1 << true;
        QTest::newRow("VFD 256 x 128") << 2 << false;
    }

    void modelFileModelRoundTrip()
    {
        QFETCH(int, model);
        QFETCH(bool, vertical);
        ProjectModel src(nullptr, nullptr);
        fillModel(src, DisplayModel(model), vertical);
        // Trailing spaces that the format does not keep.
        src.SetSpecialText(3, u"Ausser Betrieb   "_s);
        // 25 characters, more than the format stores for a floor text.
        src.SetFloorText(3, 2, u"1234567890123456789012345"_s);

        const QString file = path(u"model%1.orv"_s.arg(model));
        QString error;
        QStringList warnings;
        QVERIFY2(ProjectMapping::SaveProjectFile(src, file, FontSection(), &error, &warnings), qPrintable(error));
        QCOMPARE(warnings, QStringList());

        ProjectModel dst(nullptr, nullptr);
        // A bitmap left from an earlier project in a slot that the file leaves empty.
        dst.SetFloorBitmap(DisplayModel::Vfd128, 5, pattern(8, 8, 0)); // from an earlier project
        const ProjectOpenResult r = ProjectMapping::OpenProjectFile(dst, file);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        QCOMPARE(r.Warnings, QStringList());

        // What the format changes on the way.
        QCOMPARE(dst.SpecialText(3), u"Ausser Betrieb"_s);
        // The 25 characters are cut to 21.
        QCOMPARE(dst.FloorText(3, 2), u"123456789012345678901"_s);
        // Opening cleared the slot instead of keeping the earlier project's bitmap.
        QCOMPARE(dst.FloorBitmap(DisplayModel::Vfd128, 5), nullptr);
        // The logo was fitted to its 50 x 30 region, in the saved model too.
        const QImage fittedLogo = *src.Logo(DisplayModel::Vfd128);
        QCOMPARE(fittedLogo.size(), QSize(50, 30));
        // The original 40 × 20 sits at the top left, and the 10-column strip to its right is all
        // zero pixels.
        QCOMPARE(fittedLogo.copy(0, 0, 40, 20), pattern(40, 20, 1));
        QImage unlit(10, 30, QImage::Format_ARGB32);
        unlit.fill(0);
        QCOMPARE(fittedLogo.copy(40, 0, 10, 30), unlit);
        QCOMPARE(*dst.Logo(DisplayModel::Vfd128), fittedLogo);
        // Special-state bitmaps keep their own size.
        QCOMPARE(*dst.SpecialBitmap(DisplayModel::Lcd240, 10), pattern(100, 50, 6));

        // Everything else comes back as it was.
        QCOMPARE(int(dst.Model()), model);
        QCOMPARE(dst.VerticalMounting(), vertical);
        QCOMPARE(dst.FloorFontName(), u"DejaVu Sans"_s);
        QCOMPARE(dst.FloorFontSize(), -120);
        QCOMPARE(dst.FloorTextOffsetY(), -7);
        QCOMPARE(dst.Alignment(), 2);
        QCOMPARE(dst.FirstTextLine(), 3);
        QCOMPARE(dst.LastTextLine(), 5);
        QCOMPARE(dst.FloorCount(), 12);
        QCOMPARE(dst.FloorText(9, 64), u"hidden but stored"_s);
        QCOMPARE(dst.FloorText(5, 7), src.FloorText(5, 7));
        QCOMPARE(dst.MonthNames, src.MonthNames);
        // The stored region flags won over the option setters.
        QVERIFY(dst.ShowLogo());
        // Each region comes back with the Active flag stored for it, whatever the option setters
        // had chosen.
        QVERIFY(!regionOf(dst.Layouts().Main(DisplayModel::Vfd128), u"STABMP"_s)->Active);
        QVERIFY(regionOf(dst.Layouts().Main(DisplayModel::Vfd256), u"UHR"_s)->Active);
        QVERIFY(regionOf(dst.Layouts().Klein(DisplayModel::Vfd128), u"PFEIL"_s)->Active);
        QVERIFY(!dst.ShowArrows());
        // TXT3 was never moved, so its rectangle must match the source's.
        QCOMPARE(regionOf(dst.Layouts().Main(DisplayModel::Lcd240), u"TXT3"_s)->Rect,
                 regionOf(src.Layouts().Main(DisplayModel::Lcd240), u"TXT3"_s)->Rect);

        // Saving the opened project stores the same record.
        src.SetSpecialText(3, u"Ausser Betrieb"_s);
        src.SetFloorText(3, 2, u"123456789012345678901"_s);
        const QByteArray expected = ProjectMapping::FillRecord(src).toBytes();
        const QByteArray actual = ProjectMapping::FillRecord(dst).toBytes();
        // Byte-by-byte comparison names the first differing offset instead of dumping two
        // 986889-byte arrays; both come from toBytes and have the same size.
        for (int i = 0; i < expected.size(); ++i)
            if (expected[i] != actual[i])
                QFAIL(qPrintable(u"stored again, byte %1 differs"_s.arg(i)));
    }

    void fillRecordFitsBitmaps()
    {
        ProjectModel m(nullptr, nullptr);
        fillModel(m, DisplayModel::Vfd128, false);
        const ProjectRecord rec = ProjectMapping::FillRecord(m);
        // FillRecord sets the format mark itself.
        QCOMPARE(int(rec.FormatMark), 1);
        // Larger than the region: cut; smaller: padded; equal: untouched.
        const BitmapRecord &cut = rec.floorBitmaps(1)[63]; // LCD ETABMP is 65 x 22
        QCOMPARE(cut.Width, 65);
        QCOMPARE(cut.Height, 22);
        QCOMPARE(ImageFromBitmapRecord(cut), pattern(70, 25, 2).copy(0, 0, 65, 22));
        // 66 × 22 equals the region, so it is stored just as BitmapRecordFromImage makes it.
        QCOMPARE(rec.floorBitmaps(2)[0], BitmapRecordFromImage(pattern(66, 22, 3)));
        // The 10 × 10 arrow is padded to 66 × 60.
        QCOMPARE(rec.arrows(2)[0].Width, 66);
        QCOMPARE(rec.arrows(2)[0].Height, 60);
        // The 19 × 21 small arrow is padded to the 20 × 24 of PFEIL, with the original at the top
        // left.
        QCOMPARE(rec.smallArrows(0)[1].Width, 20);
        QCOMPARE(rec.smallArrows(0)[1].Height, 24);
        QCOMPARE(ImageFromBitmapRecord(rec.smallArrows(0)[1]).copy(0, 0, 19, 21), pattern(19, 21, 5));
        // Special states: own size, texts shared by all three models.
        QCOMPARE(rec.specialStates(1)[9].Bitmap, BitmapRecordFromImage(pattern(100, 50, 6)));
        QCOMPARE(rec.specialStates(0)[0].Bitmap, BitmapRecordFromImage(pattern(128, 64, 7)));
        // SetSpecialText(4) fills entry 3 of each of the three models.
        for (int model = 0; model < 3; ++model)
            QCOMPARE(rec.specialStates(model)[3].Text, QByteArray("Brandfall"));
        // Empty slots are records of zero bytes.
        QCOMPARE(rec.logo(1), BitmapRecord());
        // Texts are stored one byte per character; Ä becomes byte C4 as in Latin-1.
        QCOMPARE(rec.FloorTexts[1][0], QByteArray("Zeile 3 \xC4rzte"));
    }

    void templateChoicesWin()
    {
        ProjectModel src(nullptr, nullptr);
        fillModel(src, DisplayModel::Vfd256, false);
        ProjectRecord rec = ProjectMapping::FillRecord(src);

        ProjectModel dst(nullptr, nullptr);
        ProjectApplyOptions opts;
        // With Template set, the floor count, model and mounting come from these options instead
        // of the record.
        opts.Template = true;
        opts.TemplateFloorCount = 12;
        opts.TemplateDisplayModel = 1;
        opts.TemplateVertical = true;
        QString selectedFont;
        // The record's font name is handed to this callback.
        opts.SelectFont = [&selectedFont](const QString &name) { selectedFont = name; };
        ProjectMapping::ApplyRecord(dst, rec, opts);
        QCOMPARE(dst.FloorCount(), 12);
        QCOMPARE(dst.Model(), DisplayModel::Lcd240);
        QVERIFY(dst.VerticalMounting());
        QCOMPARE(selectedFont, u"DejaVu Sans"_s);
        // Template options do not stop the texts being taken from the record.
        QCOMPARE(dst.FloorText(9, 64), u"hidden but stored"_s);
    }

    void failedOpenChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        const QByteArray good = compressed(sampleRecord().toBytes());
        QTest::newRow("not bzip2") << QByteArray("hello world") << u"keine bzip2-komprimierte Datei"_s;
        QTest::newRow("cut off") << good.left(good.size() - 10)
                                 << u"die bzip2-Daten sind bei Byte %1 abgeschnitten"_s.arg(good.size() - 10);
        // 5000 zero bytes have a format mark of 0 and are too short for the older layout. Only the
        // message's start with the file name is checked.
        QTest::newRow("short older format") << compressed(QByteArray(5000, '\0')) << QString();
    }

    void failedOpenChangesNothing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        ProjectDocument doc(nullptr, nullptr);
        ProjectModel &m = doc.Model();
        fillModel(m, DisplayModel::Lcd240, false);
        // A document with an open project and filled model is the state a failed open must leave
        // untouched.
        doc.State().SetProjectOpen(true);
        // Snapshot of the model as a record and of the state flags, for comparison after the
        // failed open.
        const QByteArray before = ProjectMapping::FillRecord(m).toBytes();
        const quint16 flags = doc.State().StateFlags;

        const QString file = path(u"broken.orv"_s);
        QVERIFY(writeAll(file, data));
        const ProjectOpenResult r = doc.Open(file);
        QVERIFY(!r.Ok);
        if (!error.isEmpty())
            QCOMPARE(r.Error, file + u": "_s + error);
        QVERIFY(r.Error.startsWith(file));
        // Neither the model nor the document state changed, and the file on disk is unchanged.
        QCOMPARE(ProjectMapping::FillRecord(m).toBytes(), before);
        QCOMPARE(doc.State().StateFlags, flags);
        QCOMPARE(readAll(file), data);
    }

    void absurdFileOpensClamped()
    {
        QByteArray bytes = sampleRecord().toBytes();
        bytes[0] = 9;
        // -20 floors opens as 2.
        bytes.replace(155, 4, le32(-20));
        bytes.replace(635, 4, le32(77));
        bytes.replace(631, 4, le32(2));
        // Entries are 4104 bytes apart: 13312 + 8208 = 21520 is slot 3 of model 0, with a width
        // but no height.
        bytes.replace(13312 + 4104 * 2, 8, QByteArray(le32(5) + le32(0)));   // 5 x 0: no bitmap
        // 13312 + 12312 = 25624 is slot 4, at 200 × 200.
        bytes.replace(13312 + 4104 * 3, 8, QByteArray(le32(200) + le32(200))); // too large
        const QString file = path(u"absurd.orv"_s);
        QVERIFY(writeAll(file, compressed(bytes)));

        ProjectModel m(nullptr, nullptr);
        // Bitmaps from before opening in the two slots the file leaves without a bitmap.
        m.SetFloorBitmap(DisplayModel::Vfd128, 3, pattern(8, 8, 1));
        m.SetFloorBitmap(DisplayModel::Vfd128, 4, pattern(8, 8, 2));
        const ProjectOpenResult r = ProjectMapping::OpenProjectFile(m, file);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        // Four warnings; which patched value each one comes from is not checked.
        QCOMPARE(r.Warnings.size(), 4);
        // 9 opens as Vfd256, as decode makes it.
        QCOMPARE(m.Model(), DisplayModel::Vfd256);
        QCOMPARE(m.FloorCount(), 2);
        QCOMPARE(m.FirstTextLine(), 2);
        QCOMPARE(m.LastTextLine(), 8);
        QCOMPARE(m.FloorBitmap(DisplayModel::Vfd128, 3), nullptr);
        QCOMPARE(m.FloorBitmap(DisplayModel::Vfd128, 4), nullptr);
    }

    // Values of no list entry and no digit button: opening selects nothing, saving
    // stores what the controls hold (-1, resp. 0).
    void outOfRangeChoicesRoundTrip_data()
    {
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("modelCharset");
        QTest::addColumn<int>("modelDigits");
        QTest::addColumn<int>("savedCharset");
        QTest::addColumn<int>("savedDigits");
        // 5 and 3 match no entry; the model shows -1, and saving writes -1 for the charset and 0
        // for the digits.
        QTest::newRow("charset 5, digits 3") << 5 << 3 << -1 << -1 << -1 << 0;
        QTest::newRow("charset -7, digits 255") << -7 << 255 << -1 << -1 << -1 << 0;
        // Only the charset is out of range; 2 digits is a valid choice and stays.
        QTest::newRow("charset INT_MIN, digits 2") << int(INT_MIN) << 2 << -1 << 2 << -1 << 2;
        QTest::newRow("in range stays") << 2 << 1 << 2 << 1 << 2 << 1;
    }

    void outOfRangeChoicesRoundTrip()
    {
        QFETCH(int, charset);
        QFETCH(int, digits);
        QFETCH(int, modelCharset);
        QFETCH(int, modelDigits);
        QFETCH(int, savedCharset);
        QFETCH(int, savedDigits);
        QByteArray bytes = sampleRecord().toBytes();
        // The charset is a 4-byte field at 163; the digits are one byte at 159, so 255 fits.
        bytes.replace(163, 4, le32(charset));
        bytes[159] = char(digits);
        const QString file = path(u"choices.orv"_s);
        QVERIFY(writeAll(file, compressed(bytes)));

        ProjectModel m(nullptr, nullptr);
        m.SetFloorTextDigits(2); // the stored regions win, whatever the button was
        const ProjectOpenResult r = ProjectMapping::OpenProjectFile(m, file);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        QCOMPARE(r.Warnings, QStringList());
        QCOMPARE(m.CharsetChoice, modelCharset);
        QCOMPARE(m.FloorTextDigits(), modelDigits);
        // TXT1 is active as stored in the file, whatever the digit button was.
        QVERIFY(m.Layouts().Main(DisplayModel::Lcd240)->FindRect(u"TXT1"_s)->Active);

        const QString saved = path(u"choices-saved.orv"_s);
        QString error;
        QVERIFY2(ProjectMapping::SaveProjectFile(m, saved, FontSection(), &error), qPrintable(error));
        const ProjectReadResult back = ProjectFile::read(saved);
        QVERIFY2(back.ok(), qPrintable(back.Error));
        QCOMPARE(back.Contents->Record.CharsetChoice, savedCharset);
        QCOMPARE(int(back.Contents->Record.FloorTextDigits), savedDigits);
    }

    void recordReadLeavesFontFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("wholeOk");
        QTest::addColumn<bool>("recordOk");

        // Font files of about three 400k blocks that do not compress: the record and
        // the start of the files share the first block, the rest lies in blocks of
        // their own.
        FontSection fonts;
        fonts.Header.FileNames[0] = "a.ttf";
        fonts.Header.FileNames[1] = "b.ttf";
        // 1.2 MB of noise from a linear congruential generator, one byte from the top 8 bits of
        // each state.
        QByteArray noise(1200000, Qt::Uninitialized);
        quint32 x = 12345;
        for (char &c : noise) {
            x = x * 1103515245u + 12345u;
            c = char(x >> 24);
        }
        // 700000 + 500000 bytes, so the files reach well past the first block.
        fonts.Files = {noise.left(700000), noise.mid(700000)};
        const QByteArray withFonts = compressed(ProjectFile::content(sampleRecord(), fonts));
        QByteArray lateDamage = withFonts;
        // 3000 bytes from the end lies in a later block than the record.
        lateDamage[lateDamage.size() - 3000] = char(lateDamage[lateDamage.size() - 3000] ^ 0x10);
        QByteArray earlyDamage = withFonts;
        // Byte 10 is the first byte of the first block's checksum.
        earlyDamage[10] = char(earlyDamage[10] ^ 0x01); // the first block's checksum

        QTest::newRow("no fonts") << compressed(sampleRecord().toBytes()) << true << true;
        QTest::newRow("fonts") << withFonts << true << true;
        QTest::newRow("fonts damaged in a later block") << lateDamage << false << true;
        QTest::newRow("damage in the record's block") << earlyDamage << false << false;
        // Cutting 5000 bytes loses part of the fonts but none of the record or header.
        QTest::newRow("fonts cut off") << withFonts.left(withFonts.size() - 5000) << false << true;
        QTest::newRow("older format") << compressed(oldContent(FontHeader(), {})) << true << true;
    }

    // Opening reads the record and the font header only; the files are read when they
    // are asked for, and damage among them is reported then.
    void recordReadLeavesFontFiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, wholeOk);
        QFETCH(bool, recordOk);
        const QString file = path(u"lazy.orv"_s);
        QVERIFY(writeAll(file, data));
        const ProjectReadResult whole = ProjectFile::read(file);
        const ProjectReadResult opened = ProjectFile::readRecord(file);
        QCOMPARE(whole.ok(), wholeOk);
        QCOMPARE(opened.ok(), recordOk);
        // decodeRecord on the same bytes agrees with readRecord.
        QCOMPARE(ProjectFile::decodeRecord(data, file).ok(), recordOk);
        // When the record itself is damaged, opening reports the same message as a whole read.
        if (!recordOk) {
            QCOMPARE(opened.Error, whole.Error);
            return;
        }
        // The older-format flag of an opening matches that of a successful whole read.
        QCOMPARE(opened.OlderFormat, whole.ok() && whole.OlderFormat);
        const FontSection &left = opened.Contents->Fonts;
        // loaded() reads the font files from the file on disk at the time of the call.
        const FontSection loaded = left.loaded();
        // Damage past the header is seen only when the files are loaded; loaded() then refuses
        // with the message a whole read gives.
        if (!wholeOk) {
            QVERIFY(!left.isEmpty());
            QVERIFY(loaded.Files.isEmpty());
            QCOMPARE(loaded.Refused, whole.Error);
            return;
        }
        QCOMPARE(opened.Contents->Record, whole.Contents->Record);
        QCOMPARE(opened.Warnings, whole.Warnings);
        QCOMPARE(left.isEmpty(), whole.Contents->Fonts.isEmpty());
        // For the current format, opening reads no file bytes.
        if (!opened.OlderFormat)
            QVERIFY(left.Files.isEmpty());
        QCOMPARE(left.Header, whole.Contents->Fonts.Header);
        QCOMPARE(loaded.Files, whole.Contents->Fonts.Files);
        QCOMPARE(loaded.Refused, QString());

        // A file replaced before the fonts are read is not taken for the one opened.
        if (!left.isEmpty() && !opened.OlderFormat) {
            FontSection other;
            other.Header.FileNames[0] = "c.ttf";
            other.Files = {QByteArray("other")};
            QString error;
            // The project file is overwritten with a different font section after it was opened.
            QVERIFY2(ProjectFile::write(file, sampleRecord(), other, &error), qPrintable(error));
            // Loading from the earlier opening refuses instead of returning the new file's bytes.
            const FontSection stale = left.loaded();
            QVERIFY(stale.Files.isEmpty());
            QVERIFY(!stale.Refused.isEmpty());
        }
    }

    /// A font section shorter than its header declares, in a sound stream: reading
    /// its files later calls the file damaged, never changed meanwhile.
    void shortFontSectionIsDamage()
    {
        FontSection fonts;
        fonts.Header.FileNames[0] = "a.ttf";
        fonts.Files = {QByteArray(3000, 'x')};
        const QByteArray content = ProjectFile::content(sampleRecord(), fonts);
        const QString file = path(u"short-fonts.orv"_s);
        // Cutting 1000 bytes leaves 2000 of the 3000 file bytes, yet the stream is compressed
        // whole and is sound.
        QVERIFY(writeAll(file, compressed(content.left(content.size() - 1000))));
        const ProjectReadResult opened = ProjectFile::readRecord(file);
        // Opening succeeds, since the record and header are complete.
        QVERIFY(opened.ok());
        const FontSection loaded = opened.Contents->Fonts.loaded();
        QVERIFY(loaded.Files.isEmpty());
        QVERIFY2(loaded.Refused.contains(u"beschädigt"_s) && loaded.Refused.contains(u"2000 von 3000"_s),
                 qPrintable(loaded.Refused));
    }

    void splicedStreamIsTheContent_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("changeBetweenSaves");
        QTest::newRow("no font files") << 0 << false;
        QTest::newRow("one file") << 1 << false;
        QTest::newRow("eight files") << 8 << false;
        QTest::newRow("one file changed on disk between two saves") << 1 << true;
        QTest::newRow("eight files, one changed between two saves") << 8 << true;
    }

    // The save is put together from blocks compressed apart, those of the font files
    // kept from the save before. The file is one ordinary bzip2 stream: the project's
    // reader and the bzip2 command both give exactly the content a plain save
    // compresses, also when a font file changed on disk (same size and time) since.
    void splicedStreamIsTheContent()
    {
        QFETCH(int, files);
        QFETCH(bool, changeBetweenSaves);
        bool haveBzip2 = false;
        // -t on a tiny stream only finds out whether the command runs at all.
        runBzip2({u"-t"_s}, compressed("x"), &haveBzip2);

        QTemporaryDir fontDir;
        QVERIFY(fontDir.isValid());
        QStringList paths;
        quint32 x = 7;
        for (int i = 0; i < files; ++i) {
            // Sizes around and above the block size, noise and runs mixed.
            QByteArray data(40000 + i * 130000, Qt::Uninitialized);
            for (qsizetype k = 0; k < data.size(); ++k) {
                x = x * 1103515245u + 12345u;
                // Every third 5000-byte run holds k % 7, which compresses; the rest is noise.
                data[k] = (k / 5000) % 3 == 0 ? char(k % 7) : char(x >> 24);
            }
            paths.append(fontDir.filePath(u"f%1.ttf"_s.arg(i)));
            QVERIFY(writeAll(paths.last(), data));
        }
        const QString file = path(u"spliced.orv"_s);
        // QVERIFY and QCOMPARE inside the lambda return only from the lambda, hence the
        // currentTestFailed checks after each call.
        const auto saveAndCheck = [&]() {
            // Built from the paths each time, so a changed file's new bytes are read.
            const FontSection fonts = FontEmbedding::BuildFontSection(paths);
            QCOMPARE(fonts.Files.size(), qsizetype(files));
            QString error;
            QVERIFY2(ProjectFile::write(file, sampleRecord(), fonts, &error), qPrintable(error));
            const QByteArray stored = readAll(file);
            const QByteArray expected = ProjectFile::content(sampleRecord(), fonts);
            QVERIFY(stored.startsWith("BZh4"));

            // The project's reader, whole and as opening reads it.
            QBuffer buffer;
            buffer.setData(stored);
            buffer.open(QIODevice::ReadOnly);
            Bz2Stream stream(&buffer, Bz2Stream::Mode::Decompress);
            // Asks for one byte more than the content; getting exactly the content with atEnd set
            // shows that nothing extra follows.
            const QByteArray unpacked = stream.read(expected.size() + 1);
            QVERIFY2(!stream.hasError(), qPrintable(stream.errorString()));
            QVERIFY(stream.atEnd());
            QVERIFY(unpacked == expected);
            const ProjectReadResult whole = ProjectFile::read(file);
            QVERIFY2(whole.ok(), qPrintable(whole.Error));
            QCOMPARE(whole.Contents->Fonts.Files, fonts.Files);
            const ProjectReadResult opened = ProjectFile::readRecord(file);
            QVERIFY2(opened.ok(), qPrintable(opened.Error));
            QCOMPARE(opened.Contents->Record, whole.Contents->Record);
            QCOMPARE(opened.Contents->Fonts.loaded().Files, fonts.Files);

            // The bzip2 command.
            if (haveBzip2) {
                bool ok = false;
                // -t checks the whole stream, checksums included.
                runBzip2({u"-t"_s}, stored, &ok);
                QVERIFY(ok);
                QVERIFY(runBzip2({u"-dc"_s}, stored, &ok) == expected);
                QVERIFY(ok);
            }
        };
        saveAndCheck();
        if (QTest::currentTestFailed())
            return;
        // Unchanged files: the second save takes their blocks from the first.
        saveAndCheck();
        if (QTest::currentTestFailed())
            return;
        if (changeBetweenSaves) {
            // Same size, same modification time, one byte different.
            const QString changed = paths.last();
            const QDateTime modified = QFileInfo(changed).lastModified();
            QByteArray data = readAll(changed);
            // Flips bit 6 of the middle byte, so the size stays the same.
            data[data.size() / 2] = char(data[data.size() / 2] ^ 0x40);
            QVERIFY(writeAll(changed, data));
            QFile f(changed);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Sets back the earlier modification time, so size and time match the previous save
            // and only the content shows the change.
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        saveAndCheck();
        // Skipped at the end, after every check with the project's reader has run.
        if (!haveBzip2)
            QSKIP("the bzip2 command is not available: checked with the project's reader only");
    }

    void streamDetails()
    {
        // Data after the end of the stream are not read as project data.
        const QByteArray content = sampleRecord().toBytes();
        // Bytes after the stream's end are ignored; the record alone is read and there are no
        // fonts.
        const ProjectReadResult r = ProjectFile::decode(compressed(content) + "garbage", u"x"_s);
        QVERIFY2(r.ok(), qPrintable(r.Error));
        QVERIFY(r.Contents->Fonts.isEmpty());

        // Content that is already decompressed reads the same.
        FontSection fonts;
        fonts.Header.FileNames[0] = "f.ttf";
        fonts.Files = {QByteArray("font")};
        const QByteArray withFonts = ProjectFile::content(sampleRecord(), fonts);
        // decodeContent takes content that is already decompressed.
        const ProjectReadResult plain = ProjectFile::decodeContent(withFonts, u"plain"_s);
        const ProjectReadResult packed2 = ProjectFile::decode(compressed(withFonts), u"packed"_s);
        QVERIFY(plain.ok() && packed2.ok());
        QCOMPARE(plain.Contents->Record, packed2.Contents->Record);
        QCOMPARE(plain.Contents->Fonts.Files, packed2.Contents->Fonts.Files);
        QCOMPARE(plain.Contents->Fonts.Header, packed2.Contents->Fonts.Header);

        // A stream that is read in small pieces gives the same bytes.
        const QByteArray packed = compressed(content);
        QBuffer buffer;
        buffer.setData(packed);
        buffer.open(QIODevice::ReadOnly);
        Bz2Stream s(&buffer, Bz2Stream::Mode::Decompress);
        QByteArray pieces;
        // 986889 = 777 × 1270 + 99, so the last read returns 99 bytes.
        char chunk[777];
        qint64 got = 0;
        // The loop ends on 0 at the end or a negative value on error; hasError then tells which
        // one happened.
        while ((got = s.read(chunk, sizeof chunk)) > 0)
            pieces.append(chunk, int(got));
        QVERIFY(s.atEnd());
        QVERIFY(!s.hasError());
        QCOMPARE(pieces, content);
        // totalOut counts the decompressed bytes handed out.
        QCOMPARE(s.totalOut(), qint64(content.size()));
    }
};

// Creates a QCoreApplication and runs each private slot as a test, with each _data function
// feeding its rows.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "test_projectfile.moc"
