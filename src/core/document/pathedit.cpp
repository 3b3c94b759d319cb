// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/pathedit.h"

#include "document/projectdocument.h"
#include "project/projectmodel.h"
#include "util/win1252.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <functional>

namespace {

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    // Gives the helpers a tr() whose translation context is "PathEdit".
    Q_DECLARE_TR_FUNCTIONS(PathEdit)
};

struct Value
{
    // Always the full text after the first '=', untrimmed.
    QString Raw;
    QJsonValue Json; ///< Undefined when Raw is no JSON scalar
};

// error must not be null. Returning false lets every check end with "return fail(...)".
bool fail(QString *error, const QString &key, const QString &message)
{
    *error = key + QStringLiteral(": ") + message;
    return false;
}

// A JSON string is used without its quotes; any other value, such as 12 or true, is taken
// literally as the raw text "12" or "true". The length counts UTF-16 units.
bool text(const Value &v, const QString &key, int maxChars, QString *out, QString *error)
{
    const QString s = v.Json.isString() ? v.Json.toString() : v.Raw;
    if (s.size() > maxChars)
        return fail(error, key, Texts::tr("%1 Zeichen, höchstens %2").arg(s.size()).arg(maxChars));
    for (QChar c : s) {
        // Characters are refused if they are C0 controls, DEL or in the C1 range, or if they do
        // not survive a round trip through Windows-1252 unchanged.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            || Win1252::toUnicode(Win1252::fromUnicode(c)) != c)
            return fail(error, key, Texts::tr("das Zeichen %1 kann nicht gespeichert werden")
                                        .arg(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()));
    }
    *out = s;
    return true;
}

bool number(const Value &v, const QString &key, int min, int max, int *out, QString *error)
{
    const double d = v.Json.toDouble();
    if (!v.Json.isDouble() || d != double(qint64(d)))
        return fail(error, key, Texts::tr("eine ganze Zahl erwartet"));
    if (d < min || d > max)
        return fail(error, key, Texts::tr("%1 liegt außerhalb von %2..%3").arg(v.Raw).arg(min).arg(max));
    *out = int(d);
    return true;
}

bool boolean(const Value &v, const QString &key, bool *out, QString *error)
{
    if (!v.Json.isBool())
        return fail(error, key, Texts::tr("true oder false erwartet"));
    *out = v.Json.toBool();
    return true;
}

} // namespace

namespace PathEdit {

// Every check happens before the single setter call, so a failure leaves the document untouched.
bool Apply(ProjectDocument &document, const QString &assignment, QString *error)
{
    const int eq = assignment.indexOf(u'=');
    // Refuses both a missing '=' and an empty key such as "=5".
    if (eq <= 0)
        return fail(error, assignment, Texts::tr("SCHLÜSSEL=WERT erwartet"));
    const QString key = assignment.left(eq).trimmed();
    Value v;
    v.Raw = assignment.mid(eq + 1);
    // Wrapping the value in brackets lets a bare scalar parse, since QJsonDocument needs an array
    // or object at the top level. "12" becomes 12. "EG" is invalid, so Json stays undefined and
    // the text falls back to Raw. "1,2" yields two elements and is also treated as plain text.
    const QJsonDocument parsed = QJsonDocument::fromJson("[" + v.Raw.toUtf8() + "]");
    if (parsed.isArray() && parsed.array().size() == 1)
        v.Json = parsed.array().at(0);

    // A name with an optional index of up to three digits, then an optional ".member" with its own
    // optional index. \w also admits digits and underscores, so unknown names reach the final
    // failure instead of failing here.
    static const QRegularExpression pattern(QStringLiteral(R"(^(\w+)(?:\[(\d{1,3})\])?(?:\.(\w+)(?:\[(\d{1,3})\])?)?$)"));
    const QRegularExpressionMatch m = pattern.match(key);
    if (!m.hasMatch())
        return fail(error, key, Texts::tr("unbekannter Schlüssel"));
    const QString name = m.captured(1);
    const bool indexed = m.capturedLength(2) > 0;
    // An empty capture gives toInt 0, but the index is only used when indexed is true.
    const int index = m.captured(2).toInt();
    const QString member = m.captured(3);
    const bool memberIndexed = m.capturedLength(4) > 0;
    const int memberIndex = m.captured(4).toInt();
    ProjectModel &model = document.Model();
    QString s;
    int n = 0;
    bool b = false;

    // Path indices start at 0, and the document's rows and columns start at 1. Column 0 is the
    // floor label, which uses the shorter label limit. For example, floors[2].text[1] sets column
    // 2 of row 3.
    if (name == QLatin1String("floors") && indexed && member == QLatin1String("text") && memberIndexed) {
        if (index >= model.FloorCount())
            return fail(error, key, Texts::tr("das Projekt hat %1 Etagen").arg(model.FloorCount()));
        if (memberIndex >= ProjectModel::FloorTextColumns)
            return fail(error, key, Texts::tr("Spalte %1 gibt es nicht (0..%2)").arg(memberIndex).arg(ProjectModel::FloorTextColumns - 1));
        if (!text(v, key, memberIndex == 0 ? ProjectModel::MaxLabelLength : ProjectModel::MaxTextLength, &s, error))
            return false;
        document.SetFloorText(memberIndex + 1, index + 1, s);
        return true;
    }
    if (name == QLatin1String("specialStates") && indexed && member == QLatin1String("text") && !memberIndexed) {
        if (index >= ProjectModel::SpecialStateCount)
            return fail(error, key, Texts::tr("Sonderzustand %1 gibt es nicht (0..%2)").arg(index).arg(ProjectModel::SpecialStateCount - 1));
        if (!text(v, key, ProjectModel::MaxTextLength, &s, error))
            return false;
        document.SetSpecialText(index + 1, s);
        return true;
    }
    if (name == QLatin1String("monthNames") && indexed && member.isEmpty()) {
        if (index >= 12)
            return fail(error, key, Texts::tr("Monat %1 gibt es nicht (0..11)").arg(index));
        if (!text(v, key, ProjectModel::MaxTextLength, &s, error))
            return false;
        // An older project may store fewer than twelve names; padding first means names[index] is
        // always in range.
        QStringList names = model.MonthNames;
        while (names.size() < 12)
            names.append(QString());
        names[index] = s;
        document.SetMonthNames(names);
        return true;
    }
    // Any indexed or dotted key not handled above is unknown. Everything below takes plain names
    // only.
    if (indexed || !member.isEmpty())
        return fail(error, key, Texts::tr("unbekannter Schlüssel"));

    using IntSetter = std::function<void(int)>;
    struct IntKey { const char *Key; int Min; int Max; IntSetter Set; };
    // The ranges are the ones the editor offers. The first entry whose name matches decides, and a
    // failing value is not tried against other entries.
    const IntKey ints[] = {
        {"floorCount", ProjectModel::MinFloorCount, ProjectModel::MaxFloorCount, [&](int x) { document.SetFloorCount(x); }},
        {"floorFontSize", -300, 300, [&](int x) { document.SetFloorFontSize(x); }},
        {"floorTextOffsetX", -200, 200, [&](int x) { document.SetFloorTextOffsetX(x); }},
        {"floorTextOffsetY", -300, 300, [&](int x) { document.SetFloorTextOffsetY(x); }},
        {"floorTextDigits", 0, 2, [&](int x) { document.SetFloorTextDigits(x); }},
        {"charsetChoice", 0, 2, [&](int x) { document.SetCharsetChoice(x); }},
    };
    for (const IntKey &k : ints) {
        if (name == QLatin1String(k.Key)) {
            if (!number(v, key, k.Min, k.Max, &n, error))
                return false;
            k.Set(n);
            return true;
        }
    }
    using BoolSetter = std::function<void(bool)>;
    const std::pair<const char *, BoolSetter> bools[] = {
        {"floorFontBold", [&](bool x) { document.SetFloorFontBold(x); }},
        {"floorFontItalic", [&](bool x) { document.SetFloorFontItalic(x); }},
        {"autoSize", [&](bool x) { document.SetAutoSize(x); }},
        {"showDateTime", [&](bool x) { document.SetShowDateTime(x); }},
        {"showArrows", [&](bool x) { document.SetShowArrows(x); }},
        {"showLogo", [&](bool x) { document.SetShowLogo(x); }},
        {"showFloorBitmaps", [&](bool x) { document.SetShowFloorBitmaps(x); }},
        {"showWhileMoving", [&](bool x) { document.SetShowWhileMoving(x); }},
        {"specialBitmapsOnly", [&](bool x) { document.SetSpecialBitmapsOnly(x); }},
        {"infraredReceiver", [&](bool x) { document.SetInfraredReceiver(x); }},
        {"verticalMounting", [&](bool x) { document.SetVerticalMounting(x); }},
    };
    for (const auto &k : bools) {
        if (name == QLatin1String(k.first)) {
            if (!boolean(v, key, &b, error))
                return false;
            k.second(b);
            return true;
        }
    }
    if (name == QLatin1String("autoSizeChars")) {
        if (!text(v, key, ProjectModel::MaxAutoSizeCharsLength, &s, error))
            return false;
        document.SetAutoSizeChars(s);
        return true;
    }
    if (name == QLatin1String("floorFontName")) {
        // The check refuses a blank name but stores a valid one untrimmed, with its spaces.
        if (!text(v, key, 41, &s, error))
            return false;
        if (s.trimmed().isEmpty())
            return fail(error, key, Texts::tr("ein Schriftname erwartet"));
        document.SetFloorFontName(s);
        return true;
    }
    return fail(error, key, Texts::tr("unbekannter Schlüssel"));
}

} // namespace PathEdit
