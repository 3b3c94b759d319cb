// SPDX-License-Identifier: GPL-3.0-or-later
// The table of picture formats: every format is found again by its name, its
// extensions and its first bytes, is offered in the file list and read by the
// reader the table names.
#include "bitmapedit/imagefile.h"
#include "bitmapedit/imageformats.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kImages = QStringLiteral(ORV_TEST_DATA "/images/");

QByteArray head(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(32) : QByteArray();
}

} // namespace

class TestImageFormats : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void unknownNamesAndBytes();
};

void TestImageFormats::roundTrip_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sample");
    // A picture of every format in tests/data/images, by the format's name.
    const QHash<QByteArray, QString> samples{{"jpeg", u"bars.jpg"_s}, {"gif", u"bars.gif"_s}, {"bmp", u"bars.rle"_s},
                                             {"tiff", u"bars.tif"_s}, {"png", u"bars.png"_s}, {"pcx", u"bars.pcx"_s},
                                             {"tga", u"bars.tga"_s},  {"psd", u"bars.psd"_s}};
    QCOMPARE(int(samples.size()), ImageFormats::Count);
    for (int i = 0; i < ImageFormats::Count; ++i) {
        const ImageFormatInfo &f = ImageFormats::All()[size_t(i)];
        QVERIFY2(samples.contains(f.Name), f.Name);
        QTest::newRow(f.Name) << i << samples.value(f.Name);
    }
}

void TestImageFormats::roundTrip()
{
    QFETCH(int, index);
    QFETCH(QString, sample);
    const ImageFormatInfo &f = ImageFormats::All()[size_t(index)];
    const QByteArray name(f.Name);

    QCOMPARE(ImageFormats::ByName(name), &f);
    QCOMPARE(&ImageFormats::Info(f.Format), &f);
    QVERIFY(ImageFormats::Readable(f));
    if (f.Decoder == ImageDecoder::Qt)
        QVERIFY(QImageReader::supportedImageFormats().contains(name));

    // Every extension names the format and is in the file list.
    const QStringList filters = ImageFile::NameFilters();
    for (const char *e : f.Extensions) {
        if (!e)
            continue;
        const QString ext = QString::fromLatin1(e);
        QCOMPARE(ImageFormats::ByExtension(ext), &f);
        QCOMPARE(ImageFile::DetectFormat(QByteArray(), ext), name);
        QVERIFY2(filters.contains(u"*."_s + ext), e);
    }

    // The first bytes name the format, and no other (TGA has no signature).
    const QByteArray first = head(kImages + sample);
    QVERIFY(!first.isEmpty());
    for (const ImageFormatInfo &other : ImageFormats::All())
        QCOMPARE(ImageFormats::Matches(other.Format, first), &other == &f && f.Format != ImageFormat::Tga);
    QCOMPARE(ImageFormats::BySignature(first), f.Format == ImageFormat::Tga ? nullptr : &f);
    QCOMPARE(ImageFile::DetectFormat(first, u"txt"_s), f.Format == ImageFormat::Tga ? QByteArray() : name);

    // The reader the table names reads the picture, from a file and from memory.
    const ImageReadResult read = ImageFile::Read(kImages + sample);
    QVERIFY2(read.ok(), qPrintable(read.Error));
    QCOMPARE(read.Format, name);
    QFile file(kImages + sample);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ImageReadResult fromBytes = ImageFile::ReadBytes(file.readAll(), sample);
    QVERIFY2(fromBytes.ok(), qPrintable(fromBytes.Error));
    QCOMPARE(fromBytes.Format, name);
    QCOMPARE(fromBytes.Image->size(), read.Image->size());
}

void TestImageFormats::unknownNamesAndBytes()
{
    QVERIFY(!ImageFormats::ByName("jpg")); // an extension, not a format name
    QVERIFY(!ImageFormats::ByExtension(u"JPG"_s)); // extensions are given in lower case
    QVERIFY(!ImageFormats::ByExtension(QString()));
    QVERIFY(!ImageFormats::BySignature(QByteArray()));
    QVERIFY(!ImageFormats::BySignature("GIF8")); // cut inside the signature
    // Every extension appears once in the file list.
    const QStringList filters = ImageFile::NameFilters();
    QCOMPARE(int(filters.size()), int(QSet<QString>(filters.begin(), filters.end()).size()));
    QCOMPARE(int(filters.size()), 11);
}

QTEST_MAIN(TestImageFormats)
#include "test_imageformats.moc"
