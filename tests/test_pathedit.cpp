// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted changes by JSON paths: what they change, and the editor's rules they keep.
#include "document/pathedit.h"
#include "document/projectdocument.h"
#include "project/projectmodel.h"
#include "text/userfont.h"

#include <QTest>

// Every test builds its own project from the template through newProject(), so no row can see
// another row's edits; the refused rows expect that project to have six floors, indices 0 to 5.
class TestPathEdit : public QObject
{
    Q_OBJECT

    TUserFont m_font1;
    // The two bitmap fonts are loaded once in initTestCase and their addresses go to every
    // document newProject() builds, so they must stay alive as long as any of those documents.
    TUserFont m_font2;

    // Returns null when the template cannot be opened, which is why every caller checks the result
    // with QVERIFY before using it.
    std::unique_ptr<ProjectDocument> newProject()
    {
        auto doc = std::make_unique<ProjectDocument>(&m_font1, &m_font2);
        const ProjectOpenResult r = doc->NewFromTemplate(
            QStringLiteral(ORV_BIN_DIR "/") + ProjectDocument::TemplateFileName(false), 6, 1, false);
        return r.Ok ? std::move(doc) : nullptr;
    }

    /// A few values of the model as one text, to see what an edit changed.
    static QString state(const ProjectModel &m)
    {
        // The fields are joined in a fixed order, and the place column of accepted_data is an
        // index into this list after splitting on '|'. The path floors[1].text[3] reads back as
        // FloorText(4, 2), and specialStates[2] reads back as SpecialText(3). monthNames[11] stays
        // MonthNames.value(11), and the flag shows as "0" or "1" through QString::number.
        return QStringList{m.FloorText(1, 1), m.FloorText(4, 2), m.SpecialText(3), m.MonthNames.value(11),
                           QString::number(m.FloorCount()), QString::number(m.FloorFontSize()),
                           QString::number(m.ShowDateTime()), m.AutoSizeChars}
            .join(u'|');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        // The load error, if any, becomes the failure message, so a missing font file names
        // itself.
        QVERIFY2(m_font1.LoadFromFile(QStringLiteral(ORV_BIN_DIR "/terminal1.fnt"), &error), qPrintable(error));
        QVERIFY2(m_font2.LoadFromFile(QStringLiteral(ORV_BIN_DIR "/terminal2.fnt"), &error), qPrintable(error));
    }

    void accepted_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<QString>("value"); // what state() shows in the changed place
        QTest::addColumn<int>("place");
        QTest::newRow("label plain") << "floors[0].text[0]=EG" << "EG" << 0;
        // The quotes let the value keep its trailing space, which an unquoted value would not show
        // as plainly.
        QTest::newRow("label quoted") << "floors[0].text[0]=\"E \"" << "E " << 0;
        QTest::newRow("text line") << "floors[1].text[3]=Eingang Süd" << "Eingang Süd" << 1;
        // A numeric value given to a text field is stored as the text "12", not as a number.
        QTest::newRow("number as text") << "floors[1].text[3]=12" << "12" << 1;
        QTest::newRow("special text") << "specialStates[2].text=\"AUSSER BETRIEB\"" << "AUSSER BETRIEB" << 2;
        QTest::newRow("month") << "monthNames[11]=Dez." << "Dez." << 3;
        QTest::newRow("floor count") << "floorCount=12" << "12" << 4;
        QTest::newRow("font size") << "floorFontSize=-300" << "-300" << 5;
        QTest::newRow("flag") << "showDateTime=false" << "0" << 6;
        QTest::newRow("auto-size chars") << "autoSizeChars=0123€" << "0123€" << 7;
    }
    void accepted()
    {
        QFETCH(QString, assignment);
        QFETCH(QString, value);
        QFETCH(int, place);
        // Each row starts from an untouched template, so the undo check below can compare against
        // a second fresh project.
        const auto doc = newProject();
        QVERIFY(doc);
        QString error;
        QVERIFY2(PathEdit::Apply(*doc, assignment, &error), qPrintable(error));
        QCOMPARE(state(doc->Model()).split(u'|').at(place), value);
        // Through the document's edit path: one undo step brings the old value back.
        QVERIFY(doc->IsModified());
        const auto fresh = newProject();
        doc->UndoStack().undo();
        // After one undo, all eight fields match the fresh project. This means the edit went
        // through the undo stack as one step and changed nothing else that state() shows.
        QCOMPARE(state(doc->Model()), state(fresh->Model()));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<QString>("error");
        // Each error starts with the path as written, then the reason: two characters for a floor
        // label and 21 for a text line.
        QTest::newRow("label too long") << "floors[0].text[0]=ABC" << "floors[0].text[0]: 3 Zeichen, höchstens 2";
        QTest::newRow("line too long") << "floors[0].text[1]=0123456789012345678901"
                                       << "floors[0].text[1]: 22 Zeichen, höchstens 21";
        QTest::newRow("row beyond count") << "floors[6].text[0]=X" << "floors[6].text[0]: das Projekt hat 6 Etagen";
        QTest::newRow("no such column") << "floors[0].text[9]=X" << "floors[0].text[9]: Spalte 9 gibt es nicht";
        QTest::newRow("character") << "specialStates[0].text=a✓" << "specialStates[0].text: das Zeichen U+2713";
        QTest::newRow("control") << "monthNames[0]=\"a\\tb\"" << "monthNames[0]: das Zeichen U+0009";
        QTest::newRow("no such state") << "specialStates[10].text=X" << "specialStates[10].text: Sonderzustand 10";
        QTest::newRow("no such month") << "monthNames[12]=X" << "monthNames[12]: Monat 12";
        QTest::newRow("count range") << "floorCount=65" << "floorCount: 65 liegt außerhalb von 2..64";
        QTest::newRow("count text") << "floorCount=zwölf" << "floorCount: eine ganze Zahl erwartet";
        QTest::newRow("fraction") << "floorFontSize=4.5" << "floorFontSize: eine ganze Zahl erwartet";
        QTest::newRow("offset range") << "floorTextOffsetX=201" << "floorTextOffsetX: 201 liegt außerhalb von -200..200";
        QTest::newRow("flag as number") << "showLogo=1" << "showLogo: true oder false erwartet";
        QTest::newRow("unknown") << "colour=1" << "colour: unbekannter Schlüssel";
        // An index on a plain key and a field that the path syntax does not expose are both
        // reported as an unknown key, not as a wrong index.
        QTest::newRow("index on scalar") << "floorCount[0]=1" << "floorCount[0]: unbekannter Schlüssel";
        QTest::newRow("record-only field") << "reserved1=1" << "reserved1: unbekannter Schlüssel";
        QTest::newRow("no value") << "floorCount" << "floorCount: SCHLÜSSEL=WERT erwartet";
        QTest::newRow("empty font") << "floorFontName=\" \"" << "floorFontName: ein Schriftname erwartet";
    }
    void refused()
    {
        QFETCH(QString, assignment);
        QFETCH(QString, error);
        const auto doc = newProject();
        QVERIFY(doc);
        const QString before = state(doc->Model());
        QString message;
        QVERIFY(!PathEdit::Apply(*doc, assignment, &message));
        // startsWith is used so the message may carry more text after the checked part.
        QVERIFY2(message.startsWith(error), qPrintable(message));
        // A refused assignment must leave the model as it was and the document unmodified, so
        // nothing half-applied reaches the undo stack.
        QCOMPARE(state(doc->Model()), before);
        QVERIFY(!doc->IsModified());
    }
};

QTEST_MAIN(TestPathEdit)
#include "test_pathedit.moc"
