// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectfile.h"
#include "project/projectjson.h"
#include "project/projectrecord.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <climits>
#include <functional>

namespace {

// Returns between 0 and maxChars bytes, each from 1 to 255, so a field can be empty, can be filled
// to its limit and never holds a zero byte. With maxChars 3, n is 0, 1, 2 or 3.
QByteArray randomText(QRandomGenerator &rng, int maxChars)
{
    QByteArray t;
    const int n = rng.bounded(maxChars + 1);
    for (int i = 0; i < n; ++i)
        t += char(rng.bounded(1, 256)); // every byte but zero, also the five without a character
    return t;
}

// Draws each value in four ways with equal odds. A quarter are small values near zero, a quarter
// are INT_MIN or INT_MAX, and half are any 32-bit pattern taken as signed, so the limits of qint32
// are hit often.
qint32 randomInt(QRandomGenerator &rng)
{
    switch (rng.bounded(4)) {
    // bounded's upper bound is exclusive, so this gives -3 through 79, which includes negatives
    // and zero.
    case 0: return qint32(rng.bounded(-3, 80));
    case 1: return rng.bounded(2) ? INT_MIN : INT_MAX;
    default: return qint32(rng.generate());
    }
}

// Gives an empty slot for two of six draws and a bitmap with sizes no layout can hold for one
// draw. The other three draws give a bitmap whose Width times Height fits kMaxPixels, with random
// pixels.
BitmapRecord randomBitmap(QRandomGenerator &rng)
{
    BitmapRecord b;
    switch (rng.bounded(6)) {
    case 0:
    case 1: return b; // empty slot
    case 2: { // impossible sizes, bytes kept as they are
        b.Width = randomInt(rng);
        // A zero height half the time makes Width times Height zero even when Width is negative or
        // huge.
        b.Height = rng.bounded(2) ? 0 : randomInt(rng);
        if (rng.bounded(2))
            b.PackedPixels[rng.bounded(BitmapRecord::kPixelBytes)] = char(rng.bounded(1, 256));
        return b;
    }
    default: {
        b.Width = rng.bounded(1, 257);
        // The upper bound of kMaxPixels / Width (rounded down) plus one keeps Width*Height at or
        // below kMaxPixels. For example, Width 3 allows at most kMaxPixels / 3 rows.
        b.Height = rng.bounded(1, BitmapRecord::kMaxPixels / b.Width + 1);
        const int bits = b.Width * b.Height;
        // Pixels are packed high bit first, eight to a byte. Pixel i sits in byte i/8 under mask
        // 0x80 >> (i%8), so pixel 10 is byte 1, mask 0x20. Each pixel is set with odds of one in
        // three.
        for (int i = 0; i < bits; ++i) {
            if (rng.bounded(3) == 0)
                b.PackedPixels[i / 8] = char(uchar(b.PackedPixels[i / 8]) | (0x80 >> (i % 8)));
        }
        // The stray bit lands in the low bit of the last byte, past the drawn pixels. The round
        // trip compares toBytes, so the JSON must carry such a bit unchanged too.
        if (rng.bounded(5) == 0 && bits < BitmapRecord::kMaxPixels) // a stray bit after the last pixel
            b.PackedPixels[BitmapRecord::kPixelBytes - 1] = char(uchar(b.PackedPixels[BitmapRecord::kPixelBytes - 1]) | 1);
        return b;
    }
    }
}

/// A record with every field drawn at random, also values the editor never stores.
ProjectRecord randomRecord(QRandomGenerator &rng)
{
    ProjectRecord r;
    // The full byte range, 0 to 255, is drawn, not only the models the writer has keys for.
    r.DisplayModel = quint8(rng.bounded(256));
    r.FloorFontName = randomText(rng, ProjectRecord::kFontNameChars);
    r.FloorFontBold = rng.bounded(2);
    r.FloorFontItalic = rng.bounded(2);
    r.FloorFontSize = randomInt(rng);
    r.FloorTextOffsetX = randomInt(rng);
    r.FloorTextOffsetY = randomInt(rng);
    r.AutoSizeChars = randomText(rng, ProjectRecord::kAutoSizeChars);
    r.Reserved1 = randomInt(rng);
    r.Reserved2 = randomInt(rng);
    r.FloorCount = randomInt(rng);
    r.FloorTextDigits = quint8(rng.bounded(256));
    r.FormatMark = quint8(rng.bounded(256));
    r.ShowWhileMoving = rng.bounded(2);
    r.VerticalMounting = rng.bounded(2);
    r.CharsetChoice = randomInt(rng);
    // The four corners are drawn on their own, so left can exceed right and negative or extreme
    // coordinates occur.
    for (auto &block : r.MainRegions)
        for (auto &region : block)
            region = {TRect(randomInt(rng), randomInt(rng), randomInt(rng), randomInt(rng)), bool(rng.bounded(2))};
    for (auto &block : r.SmallRegions)
        for (auto &region : block)
            region = {TRect(randomInt(rng), randomInt(rng), randomInt(rng), randomInt(rng)), bool(rng.bounded(2))};
    r.ShowDateTime = rng.bounded(2);
    r.ShowArrows = rng.bounded(2);
    r.ShowLogo = rng.bounded(2);
    r.ShowFloorBitmaps = rng.bounded(2);
    r.ShowTextLines = rng.bounded(2);
    r.FirstTextLine = randomInt(rng);
    r.LastTextLine = randomInt(rng);
    r.SpecialBitmapsOnly = rng.bounded(2);
    // Two draws in three leave a floor text empty, which matches how sparse real projects are.
    for (auto &column : r.FloorTexts)
        for (auto &t : column)
            t = rng.bounded(3) ? QByteArray() : randomText(rng, ProjectRecord::kShortTextChars);
    // Seven floor bitmaps in eight stay default-constructed, so only a few floors carry a picture.
    for (auto &block : r.FloorBitmaps)
        for (auto &b : block)
            b = rng.bounded(8) ? BitmapRecord() : randomBitmap(rng);
    // Half the records give each special state the same text in every block, and half give each
    // block its own text. Both shapes of specialStates[n].text are then written and read back.
    const bool sameStateTexts = rng.bounded(2);
    for (int n = 0; n < ProjectRecord::kSpecialStates; ++n) {
        // This is drawn even when sameStateTexts is false, so the stream of random numbers has the
        // same length either way.
        const QByteArray text = randomText(rng, ProjectRecord::kShortTextChars);
        for (auto &block : r.SpecialStates) {
            block[size_t(n)].Text = sameStateTexts ? text : randomText(rng, ProjectRecord::kShortTextChars);
            block[size_t(n)].Bitmap = randomBitmap(rng);
        }
    }
    // Arrows and SmallArrows have the same shape, so one loop over pointers to both fills each
    // bitmap.
    for (auto *blocks : {&r.Arrows, &r.SmallArrows})
        for (auto &block : *blocks)
            for (auto &b : block)
                b = randomBitmap(rng);
    for (auto &b : r.Logos)
        b = randomBitmap(rng);
    r.AutoSize = rng.bounded(2);
    r.AlignTopLeft = rng.bounded(2);
    r.AlignCentre = rng.bounded(2);
    r.AlignBottomRight = rng.bounded(2);
    r.InfraredReceiver = rng.bounded(2);
    for (auto &m : r.MonthNames)
        m = randomText(rng, ProjectRecord::kShortTextChars);
    return r;
}

// Picks 0 to kMaxFiles font files. Each file gets up to 2999 random bytes, zeros included, and a
// name one short of the name field.
FontSection randomFonts(QRandomGenerator &rng)
{
    FontSection s;
    const int count = rng.bounded(FontHeader::kMaxFiles + 1);
    for (int i = 0; i < count; ++i) {
        QByteArray data(rng.bounded(0, 3000), '\0');
        for (char &c : data)
            c = char(rng.bounded(256));
        s.Header.FileNames[size_t(i)] = randomText(rng, FontHeader::kNameField - 1);
        s.Files.append(data);
    }
    // Count is set after the loop so that it always equals Files.size().
    s.Header.Count = count;
    return s;
}

/// The value at a path such as "floors[3].bitmap.vfd128" replaced by \a value, or
/// removed when \a value is empty.
void setAt(QJsonObject &root, const QString &path, const QString &value)
{
    // Each dotted part is either a plain key or a key with an index, as in "text[1]".
    const QStringList parts = path.split(u'.');
    // QJsonObject and QJsonArray are value types. So walk edits a copy at each level and returns
    // it, and the caller writes that copy back into its parent.
    std::function<QJsonValue(const QJsonValue &, int)> walk = [&](const QJsonValue &node, int depth) -> QJsonValue {
        QString key = parts.at(depth);
        int index = -1;
        // A match splits "floors[3]" into the key "floors" and the index 3. A part with no
        // brackets keeps index -1.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(^(\w+)\[(\d+)\]$)")).match(key);
        if (m.hasMatch()) {
            key = m.captured(1);
            index = m.captured(2).toInt();
        }
        QJsonObject o = node.toObject();
        const bool last = depth == parts.size() - 1;
        if (index < 0) {
            if (last && value.isEmpty())
                o.remove(key);
            else if (last)
                o[key] = QJsonDocument::fromJson("[" + value.toUtf8() + "]").array().at(0);
            else
                o[key] = walk(o.value(key), depth + 1);
            return o;
        }
        // The array is copied out, changed, and stored back under its key below. Without that
        // store, the change would be lost.
        QJsonArray a = o.value(key).toArray();
        if (last)
            a[index] = QJsonDocument::fromJson("[" + value.toUtf8() + "]").array().at(0);
        else
            a[index] = walk(a.at(index), depth + 1);
        o[key] = a;
        return o;
    };
    root = walk(root, 0).toObject();
}

// Test files are looked up under the directory the build passes in as ORV_TEST_DATA.
QString dataFile(const QString &name) { return QStringLiteral(ORV_TEST_DATA "/") + name; }

} // namespace

// QtTest runs each private slot as a test. A slot named with _data fills the table of rows for the
// slot of the same name.
class TestProjectJson : public QObject
{
    Q_OBJECT

private slots:
    void randomRecordsRoundTrip();
    void filesRoundTrip_data();
    void filesRoundTrip();
    void layoutForReview();
    void errors_data();
    void errors();
    void hostileInput_data();
    void hostileInput();
};

void TestProjectJson::randomRecordsRoundTrip()
{
    // A fixed seed draws the same 320 records on every run, so a failing record number can be
    // reproduced.
    QRandomGenerator rng(20261213);
    for (int i = 0; i < 320; ++i) {
        const ProjectRecord record = randomRecord(rng);
        const FontSection fonts = randomFonts(rng);
        const QByteArray json = ProjectJson::Write(record, fonts, true);
        const ProjectJson::ReadResult back = ProjectJson::Read(json);
        QVERIFY2(back.ok(), qPrintable(QStringLiteral("record %1: %2").arg(i).arg(back.Errors.join(u'\n'))));
        // Comparing toBytes checks every field, reserved ones and stray bits included, not just
        // the ones that have JSON keys.
        QCOMPARE(back.Record.toBytes(), record.toBytes());
        QCOMPARE(back.HasFontData, !fonts.Files.isEmpty());
        // ProjectFile::content also covers the font section. Equal output shows that names, count
        // and file bytes came back intact.
        QCOMPARE(ProjectFile::content(back.Record, back.Fonts), ProjectFile::content(record, fonts));
        // The same text again: the form is fixed.
        QCOMPARE(ProjectJson::Write(back.Record, back.Fonts, true), json);
        // Without the font bytes the record is still complete.
        const ProjectJson::ReadResult lean = ProjectJson::Read(ProjectJson::Write(record, fonts, false));
        QVERIFY(lean.ok());
        QVERIFY(!lean.HasFontData);
        QCOMPARE(lean.Record.toBytes(), record.toBytes());
    }
}

void TestProjectJson::filesRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    // Every golden .orv file becomes a row, and the two project files shipped in the binary
    // directory are added after them.
    const QStringList golden = QDir(dataFile(QStringLiteral("golden"))).entryList({QStringLiteral("*.orv")});
    // An empty directory would otherwise yield zero rows and the test would pass without checking
    // anything.
    QVERIFY(!golden.isEmpty());
    for (const QString &name : golden)
        QTest::newRow(qPrintable(name)) << dataFile(QStringLiteral("golden/") + name);
    for (const char *name : {"newproject.dat", "newvproject.dat"})
        QTest::newRow(name) << QStringLiteral(ORV_BIN_DIR "/") + QLatin1String(name);
}

void TestProjectJson::filesRoundTrip()
{
    QFETCH(QString, path);
    ProjectRecord record;
    FontSection fonts;
    QString error;
    // ReadProjectFile loads the binary file. The JSON round trip is then compared against what it
    // loaded.
    QVERIFY2(ProjectJson::ReadProjectFile(path, &record, &fonts, &error), qPrintable(error));
    const ProjectJson::ReadResult back = ProjectJson::Read(ProjectJson::Write(record, fonts, true));
    QVERIFY2(back.ok(), qPrintable(back.Errors.join(u'\n')));
    QCOMPARE(back.Record.toBytes(), record.toBytes());
    QCOMPARE(ProjectFile::content(back.Record, back.Fonts), ProjectFile::content(record, fonts));
}

void TestProjectJson::layoutForReview()
{
    ProjectRecord record;
    record.FloorTexts[0][3] = "EG";
    record.FloorTexts[1][3] = "Eingang";
    record.floorBitmaps(0)[3].Width = 3;
    record.floorBitmaps(0)[3].Height = 2;
    // With Width 3, pixel i is row i/3, column i%3. Pixels 0, 2 and 3 are set, so row 0 is pixels
    // 0..2 and row 1 is pixels 3..5.
    record.floorBitmaps(0)[3].PackedPixels[0] = char(0xB0); // #.# / #..
    const QByteArray json = ProjectJson::Write(record, FontSection(), false);
    // The text layout is fixed: two-space indent, with "format" as the first key.
    QVERIFY(json.startsWith("{\n  \"format\": 1,\n"));
    // A floor's texts on one line, a bitmap as rows.
    QVERIFY(json.contains("\"text\": [\"EG\", \"Eingang\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"],\n"));
    QVERIFY(json.contains("\"rows\": [\n            \"#.#\",\n            \"#..\"\n"));
    // When the fonts are not included and none exist, the "fonts" key is left out entirely.
    QVERIFY(!json.contains("\"fonts\""));
}

void TestProjectJson::errors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");  // JSON text; empty removes the key
    QTest::addColumn<QString>("error");  // the first error line must start with this

    QTest::newRow("unknown key") << "floors[2].colour" << "1" << "floors[2].colour: unbekannter Schlüssel";
    QTest::newRow("missing key") << "showLogo" << "" << "showLogo: fehlt";
    QTest::newRow("format") << "format" << "2" << "format: 2 liegt außerhalb von 1..1";
    QTest::newRow("bool as number") << "autoSize" << "1" << "autoSize: true oder false erwartet";
    QTest::newRow("int as text") << "floorCount" << "\"5\"" << "floorCount: eine ganze Zahl erwartet";
    QTest::newRow("fraction") << "floorCount" << "5.5" << "floorCount: eine ganze Zahl erwartet";
    QTest::newRow("int32 overflow") << "floorFontSize" << "2147483648"
                                    << "floorFontSize: 2147483648 liegt außerhalb von -2147483648..2147483647";
    // Only the path prefix is pinned, because the message for a value this far out of range is not
    // fixed here.
    QTest::newRow("huge number") << "floorTextOffsetX" << "1e300" << "floorTextOffsetX: ";
    QTest::newRow("byte range") << "displayModel" << "256" << "displayModel: 256 liegt außerhalb von 0..255";
    QTest::newRow("text too long") << "floors[0].text[1]" << "\"0123456789012345678901\""
                                   << "floors[0].text[1]: 22 Zeichen, höchstens 21";
    QTest::newRow("not Windows-1252") << "monthNames[0]" << "\"Jän€\\u4e00\""
                                      << "monthNames[0]: enthält ein Zeichen";
    QTest::newRow("zero character") << "autoSizeChars" << "\"A\\u0000B\"" << "autoSizeChars: enthält ein Zeichen";
    QTest::newRow("too few floors") << "floors" << "[]" << "floors: 0 Einträge, erwartet 64";
    QTest::newRow("floor texts") << "floors[5].text" << "[\"1\"]" << "floors[5].text: 1 Einträge, erwartet 9";
    QTest::newRow("row too wide") << "floors[3].bitmap.vfd128" << R"({"width": 38, "height": 2, "rows": [".", "."]})"
                                  << "floors[3].bitmap.vfd128.rows[0]: 1 Spalten, erwartet 38";
    QTest::newRow("row 39 columns") << "logos.lcd240"
                                    << QStringLiteral(R"({"width": 38, "height": 1, "rows": ["%1"]})")
                                           .arg(QString(39, u'#'))
                                    << "logos.lcd240.rows[0]: 39 Spalten, erwartet 38";
    QTest::newRow("row count") << "arrows.vfd256.up" << R"({"width": 2, "height": 3, "rows": ["##"]})"
                               << "arrows.vfd256.up.rows: 1 Zeilen, erwartet 3";
    QTest::newRow("pixel char") << "smallArrows.vfd128.down" << R"({"width": 2, "height": 1, "rows": ["#x"]})"
                                << "smallArrows.vfd128.down.rows[0]: nur '#'";
    QTest::newRow("too many pixels") << "logos.vfd128" << R"({"width": 300, "height": 200, "rows": []})"
                                     << "logos.vfd128: 300 x 200 Pixel passen nicht";
    QTest::newRow("rows missing") << "logos.vfd128" << R"({"width": 3, "height": 2})" << "logos.vfd128.rows: fehlt";
    // "AAAA" decodes to three bytes, far short of the 4096 expected for a packed bitmap.
    QTest::newRow("packed short") << "logos.vfd128" << R"({"width": 0, "height": 5, "packed": "AAAA"})"
                                  << "logos.vfd128.packed: 4096 Bytes in Base64 erwartet";
    QTest::newRow("rows and packed") << "logos.vfd128" << R"({"width": 1, "height": 1, "rows": ["#"], "packed": ""})"
                                     << "logos.vfd128: \"rows\" und \"packed\"";
    QTest::newRow("model key") << "regions.vfd512" << "{}" << "regions.vfd512: unbekannter Schlüssel";
    QTest::newRow("region field") << "regions.lcd240.main.UHR.left" << "\"0\""
                                  << "regions.lcd240.main.UHR.left: eine ganze Zahl erwartet";
    QTest::newRow("special text") << "specialStates[9].text" << "7" << "specialStates[9].text: ein Text erwartet";
    QTest::newRow("special per model") << "specialStates[1].text" << R"({"vfd128": "A"})"
                                       << "specialStates[1].text.lcd240: fehlt";
    // A sha256 of only two digits fails the format check before size or data are looked at.
    QTest::newRow("font size") << "fonts" << R"([{"name": "a.ttf", "size": 3, "sha256": "00", "data": "AAAA"}])"
                               << "fonts[0].sha256: 64 Hexadezimalziffern erwartet";
    // The size 2 disagrees with the three bytes that "AAAA" decodes to, so the length check fires
    // before the hash.
    QTest::newRow("font bytes") << "fonts"
                                << QStringLiteral(R"([{"name": "a.ttf", "size": 2, "sha256": "%1", "data": "AAAA"}])")
                                       .arg(QString(64, u'0'))
                                << "fonts[0].data: 3 Bytes, erwartet 2";
    // Size and data agree here, so the check reaches the hash, and the all-zero digest does not
    // match the data.
    QTest::newRow("font hash") << "fonts"
                               << QStringLiteral(R"([{"name": "a.ttf", "size": 3, "sha256": "%1", "data": "AAAA"}])")
                                      .arg(QString(64, u'0'))
                               << "fonts[0].data: SHA-256 stimmt nicht";
    QTest::newRow("font name") << "fonts"
                               << QStringLiteral(R"([{"name": "%1", "size": 0, "sha256": "%2"}])")
                                      .arg(QString(31, u'n'), QString(64, u'0'))
                               << "fonts[0].name: 31 Zeichen, höchstens 30";
    // Nine empty objects exceed the limit of eight, and the count is reported before any entry's
    // missing keys.
    QTest::newRow("too many fonts") << "fonts" << "[{}, {}, {}, {}, {}, {}, {}, {}, {}]"
                                    << "fonts: 9 Einträge, höchstens 8";
}

void TestProjectJson::errors()
{
    QFETCH(QString, path);
    QFETCH(QString, value);
    QFETCH(QString, error);
    ProjectRecord record;
    // The edited document starts from a default record with FloorCount set to 5.
    record.FloorCount = 5;
    QJsonObject root = QJsonDocument::fromJson(ProjectJson::Write(record, FontSection(), false)).object();
    // The unedited text must read cleanly first, so that any later failure comes from the one
    // change setAt makes.
    QVERIFY(ProjectJson::Read(QJsonDocument(root).toJson()).ok());
    setAt(root, path, value);
    const ProjectJson::ReadResult result = ProjectJson::Read(QJsonDocument(root).toJson());
    QVERIFY(!result.ok());
    // Only the first error is compared; later lines may list follow-on problems.
    QVERIFY2(result.Errors.first().startsWith(error), qPrintable(result.Errors.join(u'\n')));
}

void TestProjectJson::hostileInput_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << "kein gültiges JSON";
    QTest::newRow("array") << QByteArray("[1]") << "ein JSON-Objekt erwartet";
    QTest::newRow("cut off") << QByteArray("{\"format\": 1, \"floors\": [") << "kein gültiges JSON";
    // One hundred thousand nested brackets must be rejected as invalid JSON rather than crash the
    // reader.
    QTest::newRow("deep") << QByteArray(100000, '[') << "kein gültiges JSON";
    // With only "format" present, the first missing key reported is formatMark, which shows the
    // order the reader checks keys in.
    QTest::newRow("everything missing") << QByteArray("{\"format\": 1}") << "formatMark: fehlt";
}

void TestProjectJson::hostileInput()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const ProjectJson::ReadResult result = ProjectJson::Read(json);
    QVERIFY(!result.ok());
    // Even when nearly every key is missing, the error list stays within kMaxErrors lines.
    QVERIFY(result.Errors.size() <= ProjectJson::kMaxErrors);
    QVERIFY2(result.Errors.first().startsWith(error), qPrintable(result.Errors.join(u'\n')));
}

// This runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestProjectJson)
#include "test_projectjson.moc"
