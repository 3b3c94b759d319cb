// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: Windows INI reading and writing rules, colour texts and the
// settings the main window reads.
#include "flashtransfer/transfersession.h"
#include "settings/colortext.h"
#include "settings/inifile.h"
#include "settings/programsettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Writes the given bytes and replaces anything already in the file, so each test starts from
// exactly the text it names.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
// contents.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

// Checks the settings file behaviour through IniFile, the colour text parsers, ProgramSettings and
// TransferLine, each against exact file bytes or exact values.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // One temporary folder lasts as long as the test object, so every test function uses the same
    // settings path.
    QTemporaryDir m_dir;
    QString iniPath() const { return m_dir.filePath(u"orvedit.ini"_s); }

private Q_SLOTS:
    // QtTest calls init() before each test function and before each data row, so no test sees a
    // file left behind by an earlier one.
    void init() { QFile::remove(iniPath()); }

    // Each row gives the file bytes, the section and key asked for, and the value expected. Names
    // match without regard to case, only the first matching section and key count, values are
    // trimmed, and one pair of matching outer quotes is removed.
    void readString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The default passed is always "<def>".
        QTest::newRow("plain") << QByteArray("[A]\nk=v\n") << u"A"_s << u"k"_s << u"v"_s;
        QTest::newRow("section case") << QByteArray("[Settings]\nLanguage=EN\n") << u"SETTINGS"_s
                                      << u"Language"_s << u"EN"_s;
        QTest::newRow("key case") << QByteArray("[SIMULATION]\nCOLOR1=123456\n") << u"simulation"_s
                                  << u"Color1"_s << u"123456"_s;
        QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nK=2\n") << u"A"_s << u"k"_s << u"1"_s;
        QTest::newRow("first section wins")
            << QByteArray("[A]\nk=1\n[B]\nk=3\n[a]\nk=2\n") << u"a"_s << u"k"_s << u"1"_s;
        // Only the first section named A, in any case, is searched, so a key that appears only in
        // a later section of that name is not found.
        QTest::newRow("key only in later duplicate section")
            << QByteArray("[A]\nx=1\n[a]\nk=2\n") << u"A"_s << u"k"_s << u"<def>"_s;
        QTest::newRow("key in other section") << QByteArray("[A]\nx=1\n[B]\nk=2\n") << u"A"_s << u"k"_s
                                              << u"<def>"_s;
        // Blanks around the section name, the key and the value are dropped, while the blank
        // inside "a b" stays.
        QTest::newRow("trimmed") << QByteArray("  [ A ]  \n   k   =   a b   \n") << u"A"_s << u"k"_s
                                 << u"a b"_s;
        // The quotes come off after trimming, so the blanks inside them are kept.
        QTest::newRow("double quotes") << QByteArray("[A]\nk= \" a b \" \n") << u"A"_s << u"k"_s
                                       << u" a b "_s;
        QTest::newRow("single quotes") << QByteArray("[A]\nk='x'\n") << u"A"_s << u"k"_s << u"x"_s;
        // A quote without its partner is not removed, and neither is a value that is only one
        // quote.
        QTest::newRow("unmatched quote kept") << QByteArray("[A]\nk=\"abc\n") << u"A"_s << u"k"_s
                                              << u"\"abc"_s;
        QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << u"A"_s << u"k"_s << u"\""_s;
        // An empty value counts as present and reads as an empty string rather than as the
        // default.
        QTest::newRow("empty value is not the default") << QByteArray("[A]\nk=\n") << u"A"_s << u"k"_s
                                                        << QString();
        QTest::newRow("value with equals sign") << QByteArray("[A]\nk=a=b\n") << u"A"_s << u"k"_s
                                                << u"a=b"_s;
        QTest::newRow("comment line") << QByteArray("[A]\n;k=1\nk=2\n") << u"A"_s << u"k"_s << u"2"_s;
        QTest::newRow("line without equals") << QByteArray("[A]\nk\nk=2\n") << u"A"_s << u"k"_s << u"2"_s;
        QTest::newRow("crlf") << QByteArray("[A]\r\nk=v\r\n") << u"A"_s << u"k"_s << u"v"_s;
        QTest::newRow("no final line end") << QByteArray("[A]\nk=v") << u"A"_s << u"k"_s << u"v"_s;
        // The bytes are decoded as Windows-1252, one character per byte, and this includes the
        // byte that stands for the euro sign.
        QTest::newRow("windows-1252 text") << QByteArray("[A]\nk=\xe4\x80\n") << u"A"_s << u"k"_s
                                           << u"\u00e4\u20ac"_s;
        QTest::newRow("missing key") << QByteArray("[A]\nx=1\n") << u"A"_s << u"k"_s << u"<def>"_s;
        // A line before the first section header belongs to no section, so it is never found.
        QTest::newRow("key before any section") << QByteArray("k=1\n[A]\n") << u"A"_s << u"k"_s << u"<def>"_s;
    }

    void readString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeFile(iniPath(), content);
        IniFile ini(iniPath());
        const QString value = ini.ReadString(section, key, u"<def>"_s);
        QCOMPARE(value, expected);
        // ValueExists must agree with ReadString. It is true exactly when the expected value
        // differs from the default, which means the empty-value row also counts as present.
        QCOMPARE(ini.ValueExists(section, key), expected != u"<def>"_s);
    }

    // For each reader a missing file gives the default passed in, and reading never creates the
    // file.
    void missingFileReadsDefaults()
    {
        IniFile ini(m_dir.filePath(u"absent.ini"_s));
        QCOMPARE(ini.ReadString(u"A"_s, u"k"_s, u"d"_s), u"d"_s);
        QCOMPARE(ini.ReadInteger(u"A"_s, u"k"_s, 7), 7);
        QCOMPARE(ini.ReadBool(u"A"_s, u"k"_s, true), true);
        QVERIFY(!QFile::exists(m_dir.filePath(u"absent.ini"_s)));
    }

    // "$" marks hexadecimal, so $1D000 is 1×65536 + 13×4096 = 118784. Eight hex digits fill 32
    // bits, so $FFFFFFFF reads as -1, and a ninth digit gives the default. Once blanks and quotes
    // are removed, any text that is not wholly a number gives the default, including true, false,
    // a 0x prefix and an overflow.
    void readInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // The default passed is always -99.
        QTest::newRow("decimal") << u"42"_s << 42;
        QTest::newRow("negative") << u"-7"_s << -7;
        QTest::newRow("plus sign") << u"+5"_s << 5;
        QTest::newRow("padded") << u"  12  "_s << 12;
        QTest::newRow("hex") << u"$1D000"_s << 118784;
        QTest::newRow("hex lower case") << u"$ff"_s << 255;
        QTest::newRow("hex all bits") << u"$FFFFFFFF"_s << -1;
        QTest::newRow("hex too long") << u"$1FFFFFFFF"_s << -99;
        QTest::newRow("dollar only") << u"$"_s << -99;
        QTest::newRow("hex with junk") << u"$1G"_s << -99;
        QTest::newRow("trailing junk") << u"12a"_s << -99;
        QTest::newRow("inner blank") << u"1 2"_s << -99;
        QTest::newRow("false") << u"false"_s << -99;
        QTest::newRow("true") << u"true"_s << -99;
        QTest::newRow("empty") << QString() << -99;
        QTest::newRow("sign only") << u"-"_s << -99;
        QTest::newRow("overflow") << u"99999999999"_s << -99;
        QTest::newRow("c hex") << u"0x10"_s << -99;
        QTest::newRow("quoted") << u"\"17\""_s << 17;
    }

    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // The section and key are written in upper case but read in lower case, so every row also
        // checks that name matching ignores case.
        writeFile(iniPath(), "[BINFILE]\nFLASHSIZE=" + text.toUtf8() + "\n");
        IniFile ini(iniPath());
        QCOMPARE(ini.ReadInteger(u"binfile"_s, u"flashsize"_s, -99), expected);
    }

    // A value that reads as an integer gives true unless it is zero. Text that is not an integer,
    // such as true or false, keeps the default.
    void readBool_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << u"1"_s << false << true;
        QTest::newRow("0") << u"0"_s << true << false;
        QTest::newRow("any other number") << u"2"_s << false << true;
        QTest::newRow("negative") << u"-1"_s << false << true;
        QTest::newRow("hex zero") << u"$0"_s << true << false;
        QTest::newRow("false keeps default true") << u"false"_s << true << true;
        QTest::newRow("false keeps default false") << u"false"_s << false << false;
        QTest::newRow("true keeps default false") << u"true"_s << false << false;
        QTest::newRow("empty keeps default") << QString() << true << true;
    }

    void readBool()
    {
        QFETCH(QString, text);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        writeFile(iniPath(), "[SETTINGS]\nENABLEVFD256=" + text.toUtf8() + "\n");
        IniFile ini(iniPath());
        QCOMPARE(ini.ReadBool(u"Settings"_s, u"EnableVFD256"_s, def), expected);
    }

    // Each row gives the bytes before the write (a null array means no file), the entry written
    // and the exact bytes expected afterwards. The file's spelling of names is kept, the first
    // matching key is changed, and a new key goes after the last entry of the first matching
    // section. A new section goes at the end, and line ends follow the file.
    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("new file") << QByteArray() << u"Settings"_s << u"Language"_s << u"AUTO"_s
                                  << QByteArray("[Settings]\nLanguage=AUTO\n");
        QTest::newRow("in place, spelling of the file kept")
            << QByteArray("; top\n[SIMULATION]\nColor1=1\nCOLOR2=2\nx=3\n") << u"simulation"_s << u"color2"_s
            << u"ABC"_s << QByteArray("; top\n[SIMULATION]\nColor1=1\nCOLOR2=ABC\nx=3\n");
        QTest::newRow("first of two equal keys")
            << QByteArray("[A]\nk=1\nk=2\n") << u"A"_s << u"K"_s << u"9"_s << QByteArray("[A]\nk=9\nk=2\n");
        // The new key goes straight after x=1 and before the blank line that separates the two
        // sections.
        QTest::newRow("append at end of section")
            << QByteArray("[A]\nx=1\n\n[B]\ny=2\n") << u"a"_s << u"k"_s << u"v"_s
            << QByteArray("[A]\nx=1\nk=v\n\n[B]\ny=2\n");
        QTest::newRow("append to empty section")
            << QByteArray("[A]\n[B]\ny=2\n") << u"A"_s << u"k"_s << u"v"_s << QByteArray("[A]\nk=v\n[B]\ny=2\n");
        QTest::newRow("append to first of duplicate sections")
            << QByteArray("[A]\nx=1\n[B]\n[A]\nz=1\n") << u"A"_s << u"k"_s << u"v"_s
            << QByteArray("[A]\nx=1\nk=v\n[B]\n[A]\nz=1\n");
        QTest::newRow("new section at end")
            << QByteArray("[A]\nx=1\n") << u"GraphicEditor"_s << u"CMD"_s << u"gimp"_s
            << QByteArray("[A]\nx=1\n[GraphicEditor]\nCMD=gimp\n");
        // When the file is rewritten, the missing final line end is added.
        QTest::newRow("file without final line end")
            << QByteArray("[A]\nx=1") << u"A"_s << u"x"_s << u"2"_s << QByteArray("[A]\nx=2\n");
        QTest::newRow("crlf kept") << QByteArray("[A]\r\nx=1\r\n") << u"A"_s << u"k"_s << u"v"_s
                                   << QByteArray("[A]\r\nx=1\r\nk=v\r\n");
        // Values are written exactly as given, with no quoting, even when they have blanks at the
        // ends or contain quotes.
        QTest::newRow("value written verbatim")
            << QByteArray() << u"A"_s << u"k"_s << u" \"q\" "_s << QByteArray("[A]\nk= \"q\" \n");
        QTest::newRow("windows-1252 bytes") << QByteArray() << u"A"_s << u"k"_s << u"\u00fc\u20ac"_s
                                            << QByteArray("[A]\nk=\xfc\x80\n");
        // Each CR and each LF in a value becomes a blank. So "a\r\n[B]\nx=1" is written as "a  [B]
        // x=1" on one line, and no section B is created.
        QTest::newRow("line break in value cannot add entries")
            << QByteArray("[A]\n") << u"A"_s << u"k"_s << u"a\r\n[B]\nx=1"_s
            << QByteArray("[A]\nk=a  [B] x=1\n");
    }

    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // Only a null before-array skips the write. The new-file row therefore starts without a
        // file, and every other row writes its bytes first.
        if (!before.isNull())
            writeFile(iniPath(), before);
        IniFile ini(iniPath());
        // When the write fails, ErrorString is printed with the failure.
        QVERIFY2(ini.WriteString(section, key, value), qPrintable(ini.ErrorString()));
        QCOMPARE(readFile(iniPath()), after);
    }

    void rewrittenOnlyWhenChanged_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("same value") << QByteArray("[SETTINGS]\r\nLANGUAGE=AUTO\r\n") << u"LANGUAGE"_s << u"AUTO"_s
                                    << false;
        QTest::newRow("same value, key spelt otherwise")
            << QByteArray("[Settings]\nLanguage=EN\n") << u"LANGUAGE"_s << u"EN"_s << false;
        QTest::newRow("other value") << QByteArray("[SETTINGS]\nLANGUAGE=EN\n") << u"LANGUAGE"_s << u"DE"_s << true;
        // "LANGUAGE = EN" reads as EN yet the file is still rewritten. The test therefore expects
        // the stored line text to be compared, not just the value read from it.
        QTest::newRow("value written otherwise")
            << QByteArray("[SETTINGS]\nLANGUAGE = EN\n") << u"LANGUAGE"_s << u"EN"_s << true;
        QTest::newRow("absent key") << QByteArray("[SETTINGS]\nX=1\n") << u"LANGUAGE"_s << u"EN"_s << true;
        QTest::newRow("absent file") << QByteArray() << u"LANGUAGE"_s << u"EN"_s << true;
    }

    // A write that changes nothing leaves the file alone (no rewrite and no sync at
    // every start); absent keys are still created.
    void rewrittenOnlyWhenChanged()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, rewritten);
        // The file's change time is moved three days back, so any rewrite during the test leaves a
        // time different from old.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        // With empty before-bytes no file exists, so the write has to create one, and its time
        // then differs from old.
        if (!before.isEmpty()) {
            writeFile(iniPath(), before);
            QFile f(iniPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        IniFile ini(iniPath());
        QVERIFY2(ini.WriteString(u"SETTINGS"_s, key, value), qPrintable(ini.ErrorString()));
        QCOMPARE(QFileInfo(iniPath()).lastModified() != old, rewritten);
        if (!rewritten)
            QCOMPARE(readFile(iniPath()), before);
        // Whether or not the file was rewritten, the value reads back as written.
        QCOMPARE(ini.ReadString(u"SETTINGS"_s, key, u"<none>"_s), value);
    }

    // Writing to a missing file creates it. Sections are added in the order they are written,
    // booleans are stored as 0 or 1, and integers are stored in decimal.
    void writeTypedValuesRoundTrip()
    {
        IniFile ini(iniPath());
        QVERIFY(ini.WriteInteger(u"BINFILE"_s, u"COMPORT"_s, -3));
        QVERIFY(ini.WriteBool(u"SETTINGS"_s, u"SAVE_INCLUDE_TTF"_s, false));
        QVERIFY(ini.WriteBool(u"SIMULATION"_s, u"EDITCOLORS"_s, true));
        QCOMPARE(readFile(iniPath()),
                 QByteArray("[BINFILE]\nCOMPORT=-3\n[SETTINGS]\nSAVE_INCLUDE_TTF=0\n[SIMULATION]\nEDITCOLORS=1\n"));
        QCOMPARE(ini.ReadInteger(u"BINFILE"_s, u"COMPORT"_s, 0), -3);
        QCOMPARE(ini.ReadBool(u"SETTINGS"_s, u"SAVE_INCLUDE_TTF"_s, true), false);
    }

    // A key containing "=", or an empty key, is refused before anything reaches the disk, so no
    // file appears. A path inside a folder that does not exist fails and leaves a message.
    void writeRefusesBadNamesAndReportsFailure()
    {
        IniFile bad(iniPath());
        QVERIFY(!bad.WriteString(u"A"_s, u"k=x"_s, u"v"_s));
        QVERIFY(!bad.WriteString(u"A"_s, QString(), u"v"_s));
        QVERIFY(!QFile::exists(iniPath()));

        IniFile unreachable(m_dir.filePath(u"no/such/folder/orvedit.ini"_s));
        QVERIFY(!unreachable.WriteString(u"A"_s, u"k"_s, u"v"_s));
        QVERIFY(!unreachable.ErrorString().isEmpty());
    }

    /// A settings file is small: what is larger (a link to an endless device, a huge
    /// file) reads as empty in bounded memory and is never rewritten.
    void oversizedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("usable");
        QTest::newRow("link to /dev/zero") << u"zero"_s << false;
        QTest::newRow("one byte above the cap") << u"above"_s << false;
        QTest::newRow("at the cap") << u"at"_s << true;
    }

    // The header "[SETTINGS]\nLanguage=EN\n" is 23 bytes. Padding with kMaxFileSize - 23 blanks
    // makes the file exactly the cap, and the "above" row adds one more blank.
    void oversizedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, usable);
        QByteArray bytes;
        if (kind == u"zero"_s) {
            QVERIFY(QFile::link(u"/dev/zero"_s, iniPath()));
        } else {
            bytes = "[SETTINGS]\nLanguage=EN\n";
            bytes += QByteArray(IniFile::kMaxFileSize - bytes.size() + (kind == u"above"_s ? 1 : 0), ' ');
            writeFile(iniPath(), bytes);
        }
        IniFile ini(iniPath());
        // A file over the cap reads as empty, so AUTO comes back, and the write then fails. A file
        // exactly at the cap still reads EN and can be written.
        QCOMPARE(ini.ReadString(u"SETTINGS"_s, u"Language"_s, u"AUTO"_s), usable ? u"EN"_s : u"AUTO"_s);
        QCOMPARE(ini.WriteString(u"SETTINGS"_s, u"DateTimeFormat"_s, u"AUTO"_s), usable);
        if (usable)
            return;
        // The message starts with the file path followed by ": ". The link stays a link, and the
        // oversized file keeps its bytes unchanged.
        QVERIFY2(ini.ErrorString().startsWith(iniPath() + u": "_s), qPrintable(ini.ErrorString()));
        if (kind == u"zero"_s)
            QVERIFY(QFileInfo(iniPath()).isSymLink());
        else
            QCOMPARE(readFile(iniPath()), bytes);
    }

    // Every read and every write goes back to the disk. Changes made between calls are seen, and a
    // file removed after a read gives the default again.
    void nothingIsCached()
    {
        writeFile(iniPath(), "[GraphicEditor]\nCMD=one\n");
        IniFile ini(iniPath());
        QCOMPARE(ini.ReadString(u"GraphicEditor"_s, u"CMD"_s, QString()), u"one"_s);
        writeFile(iniPath(), "[GraphicEditor]\nCMD=two\n");
        QCOMPARE(ini.ReadString(u"GraphicEditor"_s, u"CMD"_s, QString()), u"two"_s);
        // A write starts from what is on disk now, not from an earlier read.
        writeFile(iniPath(), "[GraphicEditor]\nCMD=two\nOther=1\n");
        QVERIFY(ini.WriteString(u"GraphicEditor"_s, u"CMD"_s, u"three"_s));
        QCOMPARE(readFile(iniPath()), QByteArray("[GraphicEditor]\nCMD=three\nOther=1\n"));
        QFile::remove(iniPath());
        QCOMPARE(ini.ReadString(u"GraphicEditor"_s, u"CMD"_s, u"gone"_s), u"gone"_s);
    }

    // The text is cut into six-digit hex groups in the order off, on, box off, box on. A group
    // that is not all hex digits gives 0, a short final group is read as it stands, and groups
    // after the fourth are ignored.
    void colorGroups_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("off");
        QTest::addColumn<uint>("on");
        QTest::addColumn<uint>("boxOff");
        QTest::addColumn<uint>("boxOn");
        QTest::newRow("default") << u"0000FFFFFFFF8080FFBFBFBF"_s << 0x0000FFu << 0xFFFFFFu << 0x8080FFu
                                 << 0xBFBFBFu;
        QTest::newRow("zz gives black") << u"zz"_s << 0u << 0u << 0u << 0u;
        QTest::newRow("empty") << QString() << 0u << 0u << 0u << 0u;
        QTest::newRow("one bad group") << u"0000FFGGGGGG8080FFBFBFBF"_s << 0x0000FFu << 0u << 0x8080FFu
                                       << 0xBFBFBFu;
        // The first group "-00001" contains a sign, so it gives 0, while "123456" still gives on.
        QTest::newRow("sign is no digit") << u"-00001123456"_s << 0u << 0x123456u << 0u << 0u;
        // "abcd" has only four digits and still reads as 0xABCD. The two missing box groups give
        // 0.
        QTest::newRow("short text") << u"123456abcd"_s << 0x123456u << 0xABCDu << 0u << 0u;
        QTest::newRow("longer text") << u"111111222222333333444444555555"_s << 0x111111u << 0x222222u
                                     << 0x333333u << 0x444444u;
    }

    void colorGroups()
    {
        QFETCH(QString, text);
        QFETCH(uint, off);
        QFETCH(uint, on);
        QFETCH(uint, boxOff);
        QFETCH(uint, boxOn);
        const EditLedColors c = EditLedColors::FromText(text);
        QCOMPARE(c.ColorOff, off);
        QCOMPARE(c.ColorOn, on);
        QCOMPARE(c.BoxColorOff, boxOff);
        QCOMPARE(c.BoxColorOn, boxOn);
        // SimColorPair reads the same text and must give the first two groups.
        const SimColorPair p = SimColorPair::FromText(text);
        QCOMPARE(p.Off, off);
        QCOMPARE(p.On, on);
    }

    void colorFormat()
    {
        // Only the low 24 bits are written, so 0xFF0000FF loses its top byte and formats as
        // 0000FF.
        const QRgb colors[] = {0x0000FF, 0xFFFFFF, 0xFF0000FF};
        QCOMPARE(ColorText::Format(colors, 3), u"0000FFFFFFFF0000FF"_s);
    }

    // COLORS is clamped to the range 1 to 50. Text that is not an integer, as in "abc", ends up as
    // 1.
    void colorCountLimited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("in range") << u"7"_s << 7;
        QTest::newRow("zero") << u"0"_s << 1;
        QTest::newRow("negative") << u"-3"_s << 1;
        QTest::newRow("too many") << u"51"_s << 50;
        QTest::newRow("huge hex") << u"$7FFFFFFF"_s << 50;
        QTest::newRow("unreadable") << u"abc"_s << 1;
    }

    void colorCountLimited()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        writeFile(iniPath(), "[SIMULATION]\nCOLORS=" + text.toUtf8() + "\n");
        IniFile ini(iniPath());
        // ReadColorCount and Load must give the same clamped count.
        QCOMPARE(ProgramSettings::ReadColorCount(ini), expected);
        const ProgramSettings s = ProgramSettings::Load(ini);
        QCOMPARE(s.ColorCount, expected);
        // Exactly the pairs up to the count are written, none beyond it.
        QVERIFY(ini.ValueExists(u"SIMULATION"_s, u"Color"_s + QString::number(expected)));
        QVERIFY(!ini.ValueExists(u"SIMULATION"_s, u"Color"_s + QString::number(expected + 1)));
    }

    // With no file every setting takes its default. FlashSizeData 118784 is $1D000, and FlashSize
    // 131072 is 0x20000.
    void loadDefaults()
    {
        IniFile ini(iniPath());
        const ProgramSettings s = ProgramSettings::Load(ini);
        QCOMPARE(s.EnableVfd256, true);
        QCOMPARE(s.SaveIncludeTtf, true);
        QCOMPARE(s.GraphicEditorCmd, ProgramSettings::kDefaultGraphicEditor);
        QCOMPARE(s.FlashSizeData, 118784);
        QCOMPARE(s.FlashSize, 131072);
        QCOMPARE(s.ComPort, 0);
        QCOMPARE(s.DateTimeFormat, u"dd.mmm.yyyy hh:nn"_s);
        QCOMPARE(s.LedColors, EditLedColors::FromText(u"0000FFFFFFFF8080FFBFBFBF"_s));
        QCOMPARE(s.ColorCount, 1);
        QCOMPARE(s.EditColors, true);
        QCOMPARE(s.ColorPairs[0], (SimColorPair{0x0000FF, 0xFFFFFF}));
        // Reading the settings writes only the missing colour pair.
        QCOMPARE(readFile(iniPath()), QByteArray("[SIMULATION]\nColor1=0000FFFFFFFF\n"));
    }

    // SAVE_INCLUDE_TTF=false is not an integer, so the default true stays. CMD loses its quotes,
    // and "zz" gives all-black colours equal to a default EditLedColors. FLASHSIZE=junk falls back
    // to 0x20000, and COLOR1 splits into FF0000 off and 00FF00 on.
    void loadValues()
    {
        writeFile(iniPath(),
                  "[SETTINGS]\nENABLEVFD256=0\nSAVE_INCLUDE_TTF=false\n"
                  "[GraphicEditor]\nCMD=\"gimp -n\"\nEditLEDColor=zz\n"
                  "[BINFILE]\nFLASHSIZE_DATA=$10000\nFLASHSIZE=junk\nCOMPORT=3\n"
                  "[SIMULATION]\nDateTimeFormat=hh:nn\nCOLORS=2\nCOLOR1=FF000000FF00\nColor2=\nEDITCOLORS=0\n");
        IniFile ini(iniPath());
        const ProgramSettings s = ProgramSettings::Load(ini);
        QCOMPARE(s.EnableVfd256, false);
        QCOMPARE(s.SaveIncludeTtf, true);
        QCOMPARE(s.GraphicEditorCmd, u"gimp -n"_s);
        QCOMPARE(s.LedColors, EditLedColors{});
        QCOMPARE(s.FlashSizeData, 0x10000);
        QCOMPARE(s.FlashSize, 0x20000);
        QCOMPARE(s.ComPort, 3);
        QCOMPARE(s.DateTimeFormat, u"hh:nn"_s);
        QCOMPARE(s.ColorCount, 2);
        QCOMPARE(s.EditColors, false);
        QCOMPARE(s.ColorPairs[0], (SimColorPair{0xFF0000, 0x00FF00}));
        // The empty pair 2 is replaced in place and used.
        QCOMPARE(s.ColorPairs[1], (SimColorPair{0x0000FF, 0xFFFFFF}));
        QCOMPARE(ini.ReadString(u"SIMULATION"_s, u"Color2"_s, QString()), u"0000FFFFFFFF"_s);
    }

    /// The reading without writing (orvedit-cli's) gives what the editor's reading
    /// gives, and leaves the file as it was; the transfer line comes from it.
    void readWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("values") << QByteArray("[SETTINGS]\nSAVE_INCLUDE_TTF=0\n[GraphicEditor]\nEditLEDColor=zz\n"
                                              "[BINFILE]\nFLASHSIZE_DATA=$10000\nCOMPORT=3\nBAUDRATE=9600\n"
                                              "[SIMULATION]\nDateTimeFormat=hh:nn\nCOLORS=3\nCOLOR1=FF000000FF00\n"
                                              "Color2=\n");
        QTest::newRow("device") << QByteArray("[BINFILE]\nPORTNAME= /dev/ttyUSB1 \nCOMPORT=2\n");
    }

    // Read works on a temporary IniFile and must leave the file byte for byte as it was. Load then
    // runs on a second IniFile, which may write missing pairs, and the two results are compared
    // field by field.
    void readWritesNothing()
    {
        QFETCH(QByteArray, text);
        writeFile(iniPath(), text);
        const ProgramSettings read = ProgramSettings::Read(IniFile(iniPath()));
        QCOMPARE(readFile(iniPath()), text);
        IniFile ini(iniPath());
        const ProgramSettings loaded = ProgramSettings::Load(ini);
        QCOMPARE(read.SaveIncludeTtf, loaded.SaveIncludeTtf);
        QCOMPARE(read.LedColors, loaded.LedColors);
        QCOMPARE(read.FlashSizeData, loaded.FlashSizeData);
        QCOMPARE(read.FlashSize, loaded.FlashSize);
        QCOMPARE(read.DateTimeFormat, loaded.DateTimeFormat);
        QCOMPARE(read.ColorCount, loaded.ColorCount);
        QVERIFY(read.ColorPairs == loaded.ColorPairs);
        // The device is PORTNAME with its blanks trimmed when that is not blank, and /dev/ttyS
        // followed by ComPort otherwise. In the device row this gives /dev/ttyUSB1 even though
        // COMPORT=2.
        const TransferLine line = TransferLine::FromSettings(read);
        QCOMPARE(line.Device, ini.ReadString(u"BINFILE"_s, u"PORTNAME"_s, QString()).trimmed().isEmpty()
                                  ? u"/dev/ttyS%1"_s.arg(read.ComPort)
                                  : u"/dev/ttyUSB1"_s);
        // Baud is 9600 only in the row that sets BAUDRATE=9600, and 115200 in the others.
        QCOMPARE(line.Baud, ini.ValueExists(u"BINFILE"_s, u"BAUDRATE"_s) ? 9600 : 115200);
        // A device passed in directly replaces the one taken from the settings.
        QCOMPARE(TransferLine::FromSettings(read, u"/dev/pts/7"_s).Device, u"/dev/pts/7"_s);
    }
};

// QTEST_GUILESS_MAIN runs all the test functions without creating a GUI application.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
