// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectjson.h"

#include "display/displaymodels.h"
#include "project/bz2stream.h"
#include "util/win1252.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

/// The texts of this file, under the context the language library lists them in.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ProjectJson)
};

// Each entry's position is the index into `mainRegions(m)` used by both `Write` and `Read`. The
// small-region names must stay the first entries of this list, in the same order, because `Read`
// builds the small list by cutting this one down to `kSmallRegionCount` names.
constexpr const char *kMainRegionNames[ProjectRecord::kMainRegionCount] = {"TXT1",   "TXT2",   "PFEIL",
                                                                          "STABMP", "ETABMP", "UHR"};
constexpr const char *kSmallRegionNames[ProjectRecord::kSmallRegionCount] = {"TXT1", "TXT2", "PFEIL"};
// Index 0 is written as "down" and index 1 as "up", matching the two slots of an `ArrowBlock`.
constexpr const char *kArrowNames[2] = {"down", "up"};

/// The scalar fields of the record, in the order they are written.
struct Field
{
    // Only the member pointer that matches `Type` is set; the other three stay null and are never
    // dereferenced, because `Write` and `Read` both switch on `Type` first.
    enum class Kind { Bool, Int32, Byte, Text };
    const char *Key;
    Kind Type;
    bool ProjectRecord::*Flag = nullptr;
    qint32 ProjectRecord::*Int = nullptr;
    quint8 ProjectRecord::*Byte = nullptr;
    QByteArray ProjectRecord::*Text = nullptr;
    // Used only for Text fields: the most characters `Reader::text` accepts for that field.
    int Chars = 0;
};

// The four builders rely on the member order of `Field` in aggregate initialisation. Each passes
// nulls up to the pointer slot for its kind, so reordering `Field`'s members would silently fill
// the wrong pointer.
Field flag(const char *key, bool ProjectRecord::*m) { return {key, Field::Kind::Bool, m}; }
Field int32(const char *key, qint32 ProjectRecord::*m) { return {key, Field::Kind::Int32, nullptr, m}; }
Field byte(const char *key, quint8 ProjectRecord::*m) { return {key, Field::Kind::Byte, nullptr, nullptr, m}; }
Field text(const char *key, QByteArray ProjectRecord::*m, int chars)
{
    return {key, Field::Kind::Text, nullptr, nullptr, nullptr, m, chars};
}

// The table is built once, on the first call, and then shared. Its order fixes the key order in
// written JSON and in `topKeys()`. Because `Write`, `Read` and `topKeys` all walk it, one entry
// here adds a key to all three at once.
const std::vector<Field> &scalarFields()
{
    using R = ProjectRecord;
    static const std::vector<Field> fields = {
        byte("formatMark", &R::FormatMark),
        byte("displayModel", &R::DisplayModel),
        flag("verticalMounting", &R::VerticalMounting),
        int32("floorCount", &R::FloorCount),
        byte("floorTextDigits", &R::FloorTextDigits),
        int32("charsetChoice", &R::CharsetChoice),
        text("floorFontName", &R::FloorFontName, R::kFontNameChars),
        flag("floorFontBold", &R::FloorFontBold),
        flag("floorFontItalic", &R::FloorFontItalic),
        int32("floorFontSize", &R::FloorFontSize),
        int32("floorTextOffsetX", &R::FloorTextOffsetX),
        int32("floorTextOffsetY", &R::FloorTextOffsetY),
        flag("autoSize", &R::AutoSize),
        flag("alignTopLeft", &R::AlignTopLeft),
        flag("alignCentre", &R::AlignCentre),
        flag("alignBottomRight", &R::AlignBottomRight),
        text("autoSizeChars", &R::AutoSizeChars, R::kAutoSizeChars),
        flag("showWhileMoving", &R::ShowWhileMoving),
        flag("showDateTime", &R::ShowDateTime),
        flag("showArrows", &R::ShowArrows),
        flag("showLogo", &R::ShowLogo),
        flag("showFloorBitmaps", &R::ShowFloorBitmaps),
        flag("showTextLines", &R::ShowTextLines),
        int32("firstTextLine", &R::FirstTextLine),
        int32("lastTextLine", &R::LastTextLine),
        flag("specialBitmapsOnly", &R::SpecialBitmapsOnly),
        flag("infraredReceiver", &R::InfraredReceiver),
        int32("reserved1", &R::Reserved1),
        int32("reserved2", &R::Reserved2),
    };
    return fields;
}

// The model must lie in 0..`DisplayModels::Count`-1; every caller loops over exactly that range.
QString modelKey(int model) { return QLatin1String(DisplayModels::All()[size_t(model)].CliName); }

/// Whether the packed pixels are exactly what rows of '#' and '.' describe: a usable
/// size and no bit set after the last pixel.
bool fitsRows(const BitmapRecord &b)
{
    if (!b.HasValidSize() || b.PackedPixels.size() != BitmapRecord::kPixelBytes)
        return false;
    // Pixels are packed most significant bit first. Pixel i sits in byte i/8 under mask 0x80 >>
    // (i%8); for example, i = 10 is byte 1, mask 0x20.
    const qint64 bits = qint64(b.Width) * b.Height;
    const auto *p = reinterpret_cast<const uchar *>(b.PackedPixels.constData());
    // Every bit from Width*Height up to `kMaxPixels` must be clear. A 3 x 3 bitmap uses bits 0..8,
    // so one stray bit at 9 would vanish from a rows dump, and the writer falls back to "packed"
    // instead.
    for (qint64 i = bits; i < qint64(BitmapRecord::kMaxPixels); ++i) {
        if (p[i / 8] & (0x80 >> (i % 8)))
            return false;
    }
    return true;
}

// An empty array counts as all zero.
bool allZero(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- writing

/// A JSON value with its keys in the order they were added. Inline values are
/// written on one line.
struct Node
{
    // Only the fields that belong to `T` carry meaning: `B` for Bool, `N` for Number, `S` for
    // String, `Items` for Array and `Members` for Object.
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type T = Type::Null;
    bool B = false;
    qint64 N = 0;
    QString S;
    std::vector<Node> Items;
    // `Members` is a vector of pairs so that keys come out in insertion order, which `QJsonObject`
    // would not keep, since it orders keys by name.
    std::vector<std::pair<QString, Node>> Members;
    // An inline container is written on one line, with ", " between its entries, and its children
    // are not indented further.
    bool Inline = false;

    static Node null() { return {}; }
    static Node boolean(bool b)
    {
        Node n;
        n.T = Type::Bool;
        n.B = b;
        return n;
    }
    static Node number(qint64 v)
    {
        Node n;
        n.T = Type::Number;
        n.N = v;
        return n;
    }
    static Node string(const QString &s)
    {
        Node n;
        n.T = Type::String;
        n.S = s;
        return n;
    }
    static Node array(bool isInline = false)
    {
        Node n;
        n.T = Type::Array;
        n.Inline = isInline;
        return n;
    }
    static Node object(bool isInline = false)
    {
        Node n;
        n.T = Type::Object;
        n.Inline = isInline;
        return n;
    }
    // The returned reference points into `Members` and becomes invalid with the next `add` on the
    // same node, because the vector may reallocate. Fill a child fully before adding its next
    // sibling, as `Write` does.
    Node &add(const QString &key, Node value)
    {
        Members.emplace_back(key, std::move(value));
        return Members.back().second;
    }
    // As with `add`, the returned reference is only valid until the next `push` on this node.
    Node &push(Node value)
    {
        Items.push_back(std::move(value));
        return Items.back();
    }
};

// Produces a JSON string literal byte by byte instead of through `QJsonDocument`, so that the
// escaping and the surrounding layout are under this file's control.
void emitString(QByteArray &out, const QString &s)
{
    out += '"';
    for (QChar c : s) {
        const ushort u = c.unicode();
        // Printable ASCII other than the quote and the backslash is copied unchanged.
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
            out += char(u);
        } else if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        } else {
            // Every other character is written as its UTF-8 bytes.
            out += QString(c).toUtf8();
        }
    }
    out += '"';
}

// `indent` is the nesting depth of `n`. Each level adds two spaces, so members of a non-inline
// container at depth 1 start with four spaces.
void emitNode(QByteArray &out, const Node &n, int indent)
{
    switch (n.T) {
    // Scalars return at once; only arrays and objects fall through to the layout code below.
    case Node::Type::Null: out += "null"; return;
    case Node::Type::Bool: out += n.B ? "true" : "false"; return;
    case Node::Type::Number: out += QByteArray::number(n.N); return;
    case Node::Type::String: emitString(out, n.S); return;
    case Node::Type::Array:
    case Node::Type::Object: break;
    }
    const bool isObject = n.T == Node::Type::Object;
    const size_t count = isObject ? n.Members.size() : n.Items.size();
    out += isObject ? '{' : '[';
    // An empty container is written as {} or [] with no line break, even when it is not inline.
    if (count == 0) {
        out += isObject ? '}' : ']';
        return;
    }
    const QByteArray pad(2 * (indent + 1), ' ');
    for (size_t i = 0; i < count; ++i) {
        // Inline containers separate their entries with ", ". Block containers put a bare comma at
        // the end of the line and start each entry on a new, padded line.
        if (i > 0)
            out += n.Inline ? ", " : ",";
        if (!n.Inline)
            out += '\n' + pad;
        if (isObject) {
            emitString(out, n.Members[i].first);
            out += ": ";
        }
        // Children of an inline container keep the parent's depth, so a nested block inside an
        // inline container would be indented as if it were a sibling.
        emitNode(out, isObject ? n.Members[i].second : n.Items[i], n.Inline ? indent : indent + 1);
    }
    // The closing bracket of a block container goes on its own line, at the parent's indentation.
    if (!n.Inline)
        out += '\n' + QByteArray(2 * indent, ' ');
    out += isObject ? '}' : ']';
}

Node textNode(const QByteArray &bytes) { return Node::string(Win1252::toUnicode(bytes)); }

// Chooses among four shapes. A bitmap with no size and no set bytes becomes null, which
// `Reader::bitmap` turns back into a default `BitmapRecord`. A bitmap that `fitsRows` becomes
// "rows" strings. Otherwise any non-zero pixels become base64 "packed". A bitmap with a size but
// only zero bytes keeps just its width and height.
Node bitmapNode(const BitmapRecord &b)
{
    if (b.Width == 0 && b.Height == 0 && allZero(b.PackedPixels))
        return Node::null();
    Node n = Node::object();
    n.add(QStringLiteral("width"), Node::number(b.Width));
    n.add(QStringLiteral("height"), Node::number(b.Height));
    // Each row is Width characters: '#' where the bit is set, '.' where it is clear. A 4 x 2
    // bitmap whose first byte is 0x90 gives the rows "#..#" and "....".
    if (fitsRows(b)) {
        Node &rows = n.add(QStringLiteral("rows"), Node::array());
        const auto *p = reinterpret_cast<const uchar *>(b.PackedPixels.constData());
        for (int y = 0; y < b.Height; ++y) {
            QString row(b.Width, u'.');
            for (int x = 0; x < b.Width; ++x) {
                const qint64 i = qint64(y) * b.Width + x;
                if (p[i / 8] & (0x80 >> (i % 8)))
                    row[x] = u'#';
            }
            rows.push(Node::string(row));
        }
    } else if (!allZero(b.PackedPixels)) {
        // The base64 form keeps all `kPixelBytes` bytes, including bits past Width*Height, so
        // nothing is lost when the rows form cannot express the pixels.
        n.add(QStringLiteral("packed"), Node::string(QString::fromLatin1(b.PackedPixels.toBase64())));
    }
    return n;
}

// Builds one member per display model, keyed by the model's CLI name and in model order; `make` is
// called once per model.
Node perModel(const std::function<Node(int model)> &make)
{
    Node n = Node::object();
    for (int m = 0; m < DisplayModels::Count; ++m)
        n.add(modelKey(m), make(m));
    return n;
}

Node regionNode(const RegionRecord &r)
{
    // Regions are inline, so each one is written on a single line inside the larger block.
    Node n = Node::object(true);
    n.add(QStringLiteral("left"), Node::number(r.Rect.Left));
    n.add(QStringLiteral("top"), Node::number(r.Rect.Top));
    n.add(QStringLiteral("right"), Node::number(r.Rect.Right));
    n.add(QStringLiteral("bottom"), Node::number(r.Rect.Bottom));
    n.add(QStringLiteral("active"), Node::boolean(r.Active));
    return n;
}

// Writes the two arrow bitmaps of one block, keyed by `kArrowNames`.
Node arrowsNode(const ProjectRecord::ArrowBlock &a)
{
    Node n = Node::object();
    for (int i = 0; i < 2; ++i)
        n.add(QLatin1String(kArrowNames[i]), bitmapNode(a[size_t(i)]));
    return n;
}

// ---------------------------------------------------------------- reading

class Reader
{
public:
    // Holds "path: message" entries, for example "floors[2].bitmap.X: fehlt". No more than
    // `ProjectJson::kMaxErrors` are kept.
    QStringList Errors;

    // Once the cap is reached, further failures are dropped silently. The checking methods still
    // return false, so parsing behaves the same whether or not a message was stored.
    void fail(const QString &path, const QString &message)
    {
        if (Errors.size() < ProjectJson::kMaxErrors)
            Errors.append(path + QStringLiteral(": ") + message);
    }

    // An empty path marks the top level, so a root key appears as "format" rather than ".format".
    static QString at(const QString &path, const QString &key)
    {
        return path.isEmpty() ? key : path + u'.' + key;
    }
    // Array positions are appended as [index], for example "monthNames[3]".
    static QString at(const QString &path, int index) { return path + u'[' + QString::number(index) + u']'; }

    /// The object at \a path with exactly the keys \a required (and any of \a optional).
    bool object(const QJsonValue &v, const QString &path, const QStringList &required, QJsonObject *out,
                const QStringList &optional = {})
    {
        // On every failure here the caller stops reading this value. `*out` is filled even when
        // keys are wrong, but no caller uses it in that case.
        if (!v.isObject()) {
            fail(path, Texts::tr("ein Objekt erwartet"));
            return false;
        }
        *out = v.toObject();
        // Every unknown key and every missing required key gets its own message, so one object can
        // report several errors before this returns false.
        bool ok = true;
        for (auto it = out->begin(); it != out->end(); ++it) {
            if (!required.contains(it.key()) && !optional.contains(it.key())) {
                fail(at(path, it.key()), Texts::tr("unbekannter Schlüssel"));
                ok = false;
            }
        }
        // A key listed in `optional` may be absent; a key listed in `required` must be present.
        for (const QString &key : required) {
            if (!out->contains(key)) {
                fail(at(path, key), Texts::tr("fehlt"));
                ok = false;
            }
        }
        return ok;
    }

    // A `count` of -1 turns the length check off, for lists whose length is checked later or
    // bounded separately.
    bool array(const QJsonValue &v, const QString &path, int count, QJsonArray *out)
    {
        if (!v.isArray()) {
            fail(path, Texts::tr("eine Liste erwartet"));
            return false;
        }
        *out = v.toArray();
        if (count >= 0 && out->size() != count) {
            fail(path, Texts::tr("%1 Einträge, erwartet %2").arg(out->size()).arg(count));
            return false;
        }
        return true;
    }

    // JSON numbers arrive as doubles. The value must be a finite number with no fractional part:
    // 2.0 passes and is stored as 2, while 2.5, a string or null fails. It must then lie in
    // [`min`, `max`].
    bool integer(const QJsonValue &v, const QString &path, qint64 min, qint64 max, qint64 *out)
    {
        const double d = v.toDouble();
        if (!v.isDouble() || !std::isfinite(d) || std::floor(d) != d) {
            fail(path, Texts::tr("eine ganze Zahl erwartet"));
            return false;
        }
        // The range is checked on the double, before converting to `qint64`, so a huge value
        // cannot overflow the conversion.
        if (d < double(min) || d > double(max)) {
            fail(path, Texts::tr("%1 liegt außerhalb von %2..%3").arg(v.toVariant().toString()).arg(min).arg(max));
            return false;
        }
        *out = qint64(d);
        return true;
    }

    // On failure `*out` is left as it was, so the record keeps its default value and the error
    // list is the only sign of the problem.
    void int32(const QJsonValue &v, const QString &path, qint32 *out)
    {
        qint64 n = 0;
        if (integer(v, path, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n))
            *out = qint32(n);
    }

    // Accepts only JSON true or false, not 0 or 1. On failure `*out` is unchanged.
    void boolean(const QJsonValue &v, const QString &path, bool *out)
    {
        if (!v.isBool())
            fail(path, Texts::tr("true oder false erwartet"));
        else
            *out = v.toBool();
    }

    /// A text of at most \a chars characters of Windows-1252, without zero characters.
    void text(const QJsonValue &v, const QString &path, int chars, QByteArray *out)
    {
        // On any failure here `*out` keeps its previous value.
        if (!v.isString()) {
            fail(path, Texts::tr("ein Text erwartet"));
            return;
        }
        const QString s = v.toString();
        // The limit is checked on UTF-16 units before encoding. One character then becomes one
        // byte in Windows-1252, so `chars` also bounds the stored bytes.
        if (s.size() > chars) {
            fail(path, Texts::tr("%1 Zeichen, höchstens %2").arg(s.size()).arg(chars));
            return;
        }
        // Encoding and then decoding again must reproduce the text exactly. Any character that
        // does not come back unchanged is rejected rather than stored in an altered form.
        const QByteArray bytes = Win1252::fromUnicode(s);
        if (s.contains(QChar(0)) || Win1252::toUnicode(bytes) != s) {
            fail(path, Texts::tr("enthält ein Zeichen, das nicht gespeichert werden kann"));
            return;
        }
        *out = bytes;
    }

    // The result is built in a local record and copied to `*out` only at the end, so a bitmap with
    // any error leaves the target untouched.
    void bitmap(const QJsonValue &v, const QString &path, BitmapRecord *out)
    {
        BitmapRecord b;
        // JSON null is the writer's form for an empty bitmap and yields a default record.
        if (v.isNull()) {
            *out = b;
            return;
        }
        QJsonObject o;
        // "rows" and "packed" are both optional at this stage; which of them is needed is decided
        // below.
        if (!object(v, path, {QStringLiteral("width"), QStringLiteral("height")}, &o,
                    {QStringLiteral("rows"), QStringLiteral("packed")}))
            return;
        // `int32` returns nothing, so a change in the error count is how failures of width or
        // height are detected. Pixels are not parsed when the size itself is bad.
        const int before = int(Errors.size());
        int32(o.value(QLatin1String("width")), at(path, QStringLiteral("width")), &b.Width);
        int32(o.value(QLatin1String("height")), at(path, QStringLiteral("height")), &b.Height);
        if (int(Errors.size()) != before)
            return;
        if (o.contains(QLatin1String("rows")) && o.contains(QLatin1String("packed"))) {
            fail(path, Texts::tr("\"rows\" und \"packed\" schließen einander aus"));
            return;
        }
        if (o.contains(QLatin1String("packed"))) {
            const QString p = at(path, QStringLiteral("packed"));
            const QJsonValue pv = o.value(QLatin1String("packed"));
            // Strings longer than twice `kPixelBytes` are rejected before decoding, because base64
            // needs only about four characters for every three bytes. This bounds the work spent
            // on an oversized value.
            if (!pv.isString() || pv.toString().size() > 2 * BitmapRecord::kPixelBytes) {
                fail(p, Texts::tr("%1 Bytes in Base64 erwartet").arg(BitmapRecord::kPixelBytes));
                return;
            }
            // Decoding stops on any character outside base64, and the result must be exactly
            // `kPixelBytes` bytes. The "packed" form does not check Width and Height against
            // `kMaxPixels`.
            const auto decoded = QByteArray::fromBase64Encoding(pv.toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || decoded.decoded.size() != BitmapRecord::kPixelBytes) {
                fail(p, Texts::tr("%1 Bytes in Base64 erwartet").arg(BitmapRecord::kPixelBytes));
                return;
            }
            b.PackedPixels = decoded.decoded;
        } else if (o.contains(QLatin1String("rows"))) {
            const QString p = at(path, QStringLiteral("rows"));
            // The rows form needs a size that fits; otherwise the pixel index computed below would
            // run past the packed buffer.
            if (!b.HasValidSize()) {
                fail(path, Texts::tr("%1 x %2 Pixel passen nicht in ein Bitmap (höchstens %3 Pixel)")
                               .arg(b.Width)
                               .arg(b.Height)
                               .arg(BitmapRecord::kMaxPixels));
                return;
            }
            QJsonArray rows;
            if (!array(o.value(QLatin1String("rows")), p, -1, &rows))
                return;
            // There must be exactly Height rows of exactly Width characters each. The first
            // mismatch ends the bitmap with a single error.
            if (rows.size() != b.Height) {
                fail(p, Texts::tr("%1 Zeilen, erwartet %2").arg(rows.size()).arg(b.Height));
                return;
            }
            // Only bits for '#' are set, using the same most-significant-bit-first order as
            // `bitmapNode`. For example, with Width 5, pixel (x 3, y 2) is i = 13, which sets mask
            // 0x04 in byte 1.
            auto *px = reinterpret_cast<uchar *>(b.PackedPixels.data());
            for (int y = 0; y < b.Height; ++y) {
                const QString rp = at(p, y);
                const QJsonValue rv = rows.at(y);
                if (!rv.isString()) {
                    fail(rp, Texts::tr("ein Text erwartet"));
                    return;
                }
                const QString row = rv.toString();
                if (row.size() != b.Width) {
                    fail(rp, Texts::tr("%1 Spalten, erwartet %2").arg(row.size()).arg(b.Width));
                    return;
                }
                for (int x = 0; x < b.Width; ++x) {
                    if (row[x] != u'#' && row[x] != u'.') {
                        fail(rp, Texts::tr("nur '#' (leuchtend) und '.' (dunkel) erlaubt"));
                        return;
                    }
                    const qint64 i = qint64(y) * b.Width + x;
                    if (row[x] == u'#')
                        px[i / 8] |= uchar(0x80 >> (i % 8));
                }
            }
        } else if (b.HasValidSize()) {
            // A bitmap with a usable size must carry its pixels. Without "rows" or "packed" it is
            // accepted only when its size is unusable, which matches the width-and-height-only
            // shape that `bitmapNode` writes.
            fail(at(path, QStringLiteral("rows")), Texts::tr("fehlt"));
            return;
        }
        *out = b;
    }

    // All five keys are required. Each field is written straight into `*out` as it passes, so a
    // region with one bad value still takes the others.
    void region(const QJsonValue &v, const QString &path, RegionRecord *out)
    {
        QJsonObject o;
        if (!object(v, path,
                    {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom"),
                     QStringLiteral("active")},
                    &o))
            return;
        int32(o.value(QLatin1String("left")), at(path, QStringLiteral("left")), &out->Rect.Left);
        int32(o.value(QLatin1String("top")), at(path, QStringLiteral("top")), &out->Rect.Top);
        int32(o.value(QLatin1String("right")), at(path, QStringLiteral("right")), &out->Rect.Right);
        int32(o.value(QLatin1String("bottom")), at(path, QStringLiteral("bottom")), &out->Rect.Bottom);
        boolean(o.value(QLatin1String("active")), at(path, QStringLiteral("active")), &out->Active);
    }

    /// The object with one key per display model; \a each is called for those present.
    void perModel(const QJsonValue &v, const QString &path, const std::function<void(int, const QJsonValue &,
                                                                                     const QString &)> &each)
    {
        // `object` fails when any model key is missing or any extra key is present, so `each` runs
        // either for every model or for none.
        QStringList keys;
        for (int m = 0; m < DisplayModels::Count; ++m)
            keys << modelKey(m);
        QJsonObject o;
        // An invalid container skips every model, leaving all of them at their previous values.
        if (!object(v, path, keys, &o))
            return;
        for (int m = 0; m < DisplayModels::Count; ++m)
            each(m, o.value(modelKey(m)), at(path, modelKey(m)));
    }

    void arrows(const QJsonValue &v, const QString &path, ProjectRecord::ArrowBlock *out)
    {
        QJsonObject o;
        // Both "down" and "up" are required; each is then read like any other bitmap and may be
        // null.
        if (!object(v, path, {QLatin1String(kArrowNames[0]), QLatin1String(kArrowNames[1])}, &o))
            return;
        for (int i = 0; i < 2; ++i)
            bitmap(o.value(QLatin1String(kArrowNames[i])), at(path, QLatin1String(kArrowNames[i])), &(*out)[size_t(i)]);
    }

    // Reads the optional font list. Each entry needs a name, a size and a SHA-256, and may carry
    // base64 "data". Font bytes reach the result only when entries carry data, and then all
    // entries must. Size, the total size and the hash are each checked against the decoded bytes.
    void fonts(const QJsonValue &v, const QString &path, ProjectJson::ReadResult *result)
    {
        QJsonArray list;
        if (!array(v, path, -1, &list))
            return;
        // The number of entries is bounded before any entry is read, so the header slots indexed
        // by `i` below stay within `kMaxFiles`.
        if (list.size() > FontHeader::kMaxFiles) {
            fail(path, Texts::tr("%1 Einträge, höchstens %2").arg(list.size()).arg(FontHeader::kMaxFiles));
            return;
        }
        // `withData` counts the entries that have a "data" key, even those that fail later.
        // `total` adds up the sizes of decoded fonts to enforce `kMaxFontTotal`.
        int withData = 0;
        qint64 total = 0;
        FontSection section;
        for (int i = 0; i < list.size(); ++i) {
            const QString p = at(path, i);
            QJsonObject o;
            if (!object(list.at(i), p, {QStringLiteral("name"), QStringLiteral("size"), QStringLiteral("sha256")}, &o,
                        {QStringLiteral("data")}))
                continue;
            QByteArray name;
            // The name may use one byte fewer than the header field, matching the truncation
            // applied in `Write`.
            text(o.value(QLatin1String("name")), at(p, QStringLiteral("name")), FontHeader::kNameField - 1, &name);
            qint64 size = 0;
            if (!integer(o.value(QLatin1String("size")), at(p, QStringLiteral("size")), 0,
                         ProjectFile::kMaxFontFileSize, &size))
                continue;
            // Only the length is checked here. The digits are compared as lowercase text against
            // the computed hash further down, so upper-case hex digits are accepted.
            const QJsonValue sha = o.value(QLatin1String("sha256"));
            if (!sha.isString() || sha.toString().size() != 64) {
                fail(at(p, QStringLiteral("sha256")), Texts::tr("64 Hexadezimalziffern erwartet"));
                continue;
            }
            // An entry without data is validated but contributes no font; whether that is allowed
            // is decided after the loop.
            if (!o.contains(QLatin1String("data")))
                continue;
            ++withData;
            const QString dp = at(p, QStringLiteral("data"));
            const QJsonValue dv = o.value(QLatin1String("data"));
            const auto decoded = QByteArray::fromBase64Encoding(dv.toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!dv.isString() || !decoded) {
                fail(dp, Texts::tr("Base64 erwartet"));
                continue;
            }
            // The decoded length must match "size" exactly. For example, a size of 1000 with 999
            // decoded bytes is an error for that entry.
            if (decoded.decoded.size() != size) {
                fail(dp, Texts::tr("%1 Bytes, erwartet %2").arg(decoded.decoded.size()).arg(size));
                continue;
            }
            // This is the only check that stops the whole list. Once the running sum exceeds
            // `kMaxFontTotal`, no further entries are decoded.
            total += size;
            if (total > ProjectFile::kMaxFontTotal) {
                fail(dp, Texts::tr("die Schriftdateien sind zusammen größer als %1 Bytes")
                             .arg(ProjectFile::kMaxFontTotal));
                return;
            }
            const QByteArray hash = QCryptographicHash::hash(decoded.decoded, QCryptographicHash::Sha256).toHex();
            // The hash is taken over the decoded bytes, so it guards the data against editing or
            // truncation in the JSON.
            if (QString::fromLatin1(hash) != sha.toString().toLower()) {
                fail(dp, Texts::tr("SHA-256 stimmt nicht mit \"sha256\" überein"));
                continue;
            }
            section.Header.FileNames[size_t(i)] = name;
            section.Header.FileSizes[size_t(i)] = qint32(size);
            section.Files.append(decoded.decoded);
        }
        // A list that mixes entries with and without data is rejected as a whole, and no fonts are
        // stored.
        if (withData != 0 && withData != list.size()) {
            fail(path, Texts::tr("entweder alle Einträge mit \"data\" oder keiner"));
            return;
        }
        // `Count` is the number of accepted files. The result carries font data only when at least
        // one entry had data.
        if (withData > 0) {
            section.Header.Count = qint32(section.Files.size());
            result->Fonts = section;
            result->HasFontData = true;
        }
    }
};

// Lists the required top-level keys: "format", each scalar field in table order, then the grouped
// sections. "fonts" is not here because `Read` passes it as optional.
QStringList topKeys()
{
    QStringList keys{QStringLiteral("format")};
    for (const Field &f : scalarFields())
        keys << QLatin1String(f.Key);
    keys << QStringLiteral("monthNames") << QStringLiteral("floors") << QStringLiteral("specialStates")
         << QStringLiteral("regions") << QStringLiteral("arrows") << QStringLiteral("smallArrows")
         << QStringLiteral("logos");
    return keys;
}

} // namespace

namespace ProjectJson {

// Builds the whole document as ordered `Node`s, then emits it in one pass. Key order follows the
// schema that `Read` checks, and font bytes are included only when `withFontData` is set.
QByteArray Write(const ProjectRecord &rec, const FontSection &fonts, bool withFontData)
{
    Node root = Node::object();
    // The format number comes first; `Read` accepts only this exact value.
    root.add(QStringLiteral("format"), Node::number(kFormat));
    for (const Field &f : scalarFields()) {
        const QString key = QLatin1String(f.Key);
        switch (f.Type) {
        case Field::Kind::Bool: root.add(key, Node::boolean(rec.*f.Flag)); break;
        case Field::Kind::Int32: root.add(key, Node::number(rec.*f.Int)); break;
        case Field::Kind::Byte: root.add(key, Node::number(rec.*f.Byte)); break;
        case Field::Kind::Text: root.add(key, textNode(rec.*f.Text)); break;
        }
    }
    // `months` stays valid only until the next `root.add`, which is fine because it is filled
    // completely before that call.
    Node &months = root.add(QStringLiteral("monthNames"), Node::array());
    for (const QByteArray &m : rec.MonthNames)
        months.push(textNode(m));

    Node &floors = root.add(QStringLiteral("floors"), Node::array());
    // The record stores floor texts by column and then row. The JSON groups them by row, with one
    // inline array of `kFloorColumns` texts per floor.
    for (int r = 0; r < ProjectRecord::kFloorRows; ++r) {
        Node floor = Node::object();
        Node &texts = floor.add(QStringLiteral("text"), Node::array(true));
        for (int c = 0; c < ProjectRecord::kFloorColumns; ++c)
            texts.push(textNode(rec.FloorTexts[size_t(c)][size_t(r)]));
        floor.add(QStringLiteral("bitmap"), perModel([&](int m) { return bitmapNode(rec.floorBitmaps(m)[size_t(r)]); }));
        floors.push(std::move(floor));
    }

    Node &states = root.add(QStringLiteral("specialStates"), Node::array());
    for (int n = 0; n < ProjectRecord::kSpecialStates; ++n) {
        Node state = Node::object();
        // The three models' texts are the same unless another program wrote them.
        const QByteArray &first = rec.specialStates(0)[size_t(n)].Text;
        bool same = true;
        for (int m = 1; m < DisplayModels::Count; ++m)
            same = same && rec.specialStates(m)[size_t(n)].Text == first;
        state.add(QStringLiteral("text"), same ? textNode(first) : perModel([&](int m) {
            return textNode(rec.specialStates(m)[size_t(n)].Text);
        }));
        state.add(QStringLiteral("bitmap"),
                  perModel([&](int m) { return bitmapNode(rec.specialStates(m)[size_t(n)].Bitmap); }));
        states.push(std::move(state));
    }

    // Each model gets a "main" object keyed by `kMainRegionNames` and a "small" object keyed by
    // `kSmallRegionNames`, each region on one line.
    root.add(QStringLiteral("regions"), perModel([&](int m) {
        Node model = Node::object();
        Node &main = model.add(QStringLiteral("main"), Node::object());
        for (int i = 0; i < ProjectRecord::kMainRegionCount; ++i)
            main.add(QLatin1String(kMainRegionNames[i]), regionNode(rec.mainRegions(m)[size_t(i)]));
        Node &small = model.add(QStringLiteral("small"), Node::object());
        for (int i = 0; i < ProjectRecord::kSmallRegionCount; ++i)
            small.add(QLatin1String(kSmallRegionNames[i]), regionNode(rec.smallRegions(m)[size_t(i)]));
        return model;
    }));
    root.add(QStringLiteral("arrows"), perModel([&](int m) { return arrowsNode(rec.arrows(m)); }));
    root.add(QStringLiteral("smallArrows"), perModel([&](int m) { return arrowsNode(rec.smallArrows(m)); }));
    root.add(QStringLiteral("logos"), perModel([&](int m) { return bitmapNode(rec.logo(m)); }));

    // Only loaded font files are written; with none, the "fonts" key is left out, which `Read`
    // accepts.
    const FontSection loaded = fonts.loaded();
    if (!loaded.Files.isEmpty()) {
        Node &list = root.add(QStringLiteral("fonts"), Node::array());
        // At most `kMaxFiles` entries are written, the same limit `Reader::fonts` enforces.
        for (int i = 0; i < loaded.Files.size() && i < FontHeader::kMaxFiles; ++i) {
            const QByteArray &data = loaded.Files.at(i);
            Node entry = Node::object();
            // The name is cut to one byte fewer than the header field, the length `Reader::fonts`
            // allows.
            entry.add(QStringLiteral("name"), textNode(loaded.Header.FileNames[size_t(i)].left(FontHeader::kNameField - 1)));
            entry.add(QStringLiteral("size"), Node::number(data.size()));
            entry.add(QStringLiteral("sha256"),
                      Node::string(QString::fromLatin1(
                          QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex())));
            // Without data, the entries still record each font's name, size and hash, but `Read`
            // then returns no font bytes.
            if (withFontData)
                entry.add(QStringLiteral("data"), Node::string(QString::fromLatin1(data.toBase64())));
            list.push(std::move(entry));
        }
    }

    QByteArray out;
    emitNode(out, root, 0);
    // The output ends with a newline after the closing brace.
    out += '\n';
    return out;
}

// Loads a compressed project file from disk. `error` must be non-null, while `warnings` may be
// null.
bool ReadProjectFile(const QString &path, ProjectRecord *record, FontSection *fonts, QString *error,
                     QStringList *warnings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // The record, the font header and the largest font section a project may carry.
    constexpr qint64 limit = qint64(ProjectRecord::kSize) + FontHeader::kSize + ProjectFile::kMaxFontTotal;
    // `stream.read(limit)` caps how much decompressed data is read, so a file that expands beyond
    // the largest valid project is not read in full.
    QByteArray content;
    {
        Bz2Stream stream(&file, Bz2Stream::Mode::Decompress);
        content = stream.read(limit);
        if (stream.hasError()) {
            *error = path + QStringLiteral(": ") + stream.errorString();
            return false;
        }
    }
    // `decodeContent` validates the decompressed bytes and reports whether they are in the older
    // record format.
    const ProjectReadResult read = ProjectFile::decodeContent(content, path);
    if (!read.ok()) {
        *error = read.Error;
        return false;
    }
    *record = ProjectRecord::fromBytes(read.OlderFormat ? ProjectRecord::convertOldRecord(content.left(ProjectRecord::kOldSize))
                                                        : content);
    *fonts = read.Contents->Fonts.loaded();
    // Fonts that `loaded()` refused are reported as warnings; the call still succeeds.
    if (warnings && !fonts->Refused.isEmpty())
        warnings->append(fonts->Refused);
    return true;
}

// Validates the whole document and collects every error it finds instead of stopping at the first
// one. `Record` is filled as far as the values allow, so a caller must treat a non-empty `Errors`
// as failure.
ReadResult Read(const QByteArray &json)
{
    ReadResult result;
    Reader r;
    // Oversized input is rejected before it is parsed.
    if (json.size() > kMaxInput) {
        result.Errors << Texts::tr("der Text ist größer als %1 Bytes").arg(kMaxInput);
        return result;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // The offset reported is a byte position in the input.
    if (doc.isNull()) {
        result.Errors << Texts::tr("kein gültiges JSON an Byte %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return result;
    }
    QJsonObject root;
    // A non-object document is passed as an undefined value so that `object` reports it. Unknown
    // or missing top-level keys end reading before any field is taken.
    if (!r.object(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(), QString(), topKeys(), &root,
                  {QStringLiteral("fonts")})) {
        // This replaces the message `object` would give, which has an empty path and would start
        // with ": ".
        if (!doc.isObject())
            r.Errors = QStringList{Texts::tr("ein JSON-Objekt erwartet")};
        result.Errors = r.Errors;
        return result;
    }
    qint64 format = 0;
    // Minimum and maximum are both `kFormat`, so only that exact version is accepted.
    if (!r.integer(root.value(QLatin1String("format")), QStringLiteral("format"), kFormat, kFormat, &format)) {
        result.Errors = r.Errors;
        return result;
    }

    ProjectRecord &rec = result.Record;
    for (const Field &f : scalarFields()) {
        const QString key = QLatin1String(f.Key);
        const QJsonValue v = root.value(key);
        qint64 n = 0;
        switch (f.Type) {
        case Field::Kind::Bool: r.boolean(v, key, &(rec.*f.Flag)); break;
        case Field::Kind::Int32: r.int32(v, key, &(rec.*f.Int)); break;
        // Byte fields are read as integers in 0..255. On failure the field keeps its default.
        case Field::Kind::Byte:
            if (r.integer(v, key, 0, 255, &n))
                rec.*f.Byte = quint8(n);
            break;
        case Field::Kind::Text: r.text(v, key, f.Chars, &(rec.*f.Text)); break;
        }
    }

    // `list` is reused for each top-level array below, and each `array` call overwrites it before
    // use.
    QJsonArray list;
    if (r.array(root.value(QLatin1String("monthNames")), QStringLiteral("monthNames"), ProjectRecord::kMonths, &list)) {
        for (int m = 0; m < ProjectRecord::kMonths; ++m)
            r.text(list.at(m), Reader::at(QStringLiteral("monthNames"), m), ProjectRecord::kShortTextChars,
                   &rec.MonthNames[size_t(m)]);
    }

    // A floor that is not a valid object is skipped, but the remaining floors are still read.
    if (r.array(root.value(QLatin1String("floors")), QStringLiteral("floors"), ProjectRecord::kFloorRows, &list)) {
        for (int row = 0; row < ProjectRecord::kFloorRows; ++row) {
            const QString p = Reader::at(QStringLiteral("floors"), row);
            QJsonObject floor;
            if (!r.object(list.at(row), p, {QStringLiteral("text"), QStringLiteral("bitmap")}, &floor))
                continue;
            QJsonArray texts;
            const QString tp = Reader::at(p, QStringLiteral("text"));
            if (r.array(floor.value(QLatin1String("text")), tp, ProjectRecord::kFloorColumns, &texts)) {
                for (int c = 0; c < ProjectRecord::kFloorColumns; ++c)
                    r.text(texts.at(c), Reader::at(tp, c), ProjectRecord::kShortTextChars,
                           &rec.FloorTexts[size_t(c)][size_t(row)]);
            }
            r.perModel(floor.value(QLatin1String("bitmap")), Reader::at(p, QStringLiteral("bitmap")),
                       [&](int m, const QJsonValue &v, const QString &mp) {
                           r.bitmap(v, mp, &rec.floorBitmaps(m)[size_t(row)]);
                       });
        }
    }

    if (r.array(root.value(QLatin1String("specialStates")), QStringLiteral("specialStates"),
                ProjectRecord::kSpecialStates, &list)) {
        for (int n = 0; n < ProjectRecord::kSpecialStates; ++n) {
            const QString p = Reader::at(QStringLiteral("specialStates"), n);
            QJsonObject state;
            if (!r.object(list.at(n), p, {QStringLiteral("text"), QStringLiteral("bitmap")}, &state))
                continue;
            const QJsonValue text = state.value(QLatin1String("text"));
            const QString tp = Reader::at(p, QStringLiteral("text"));
            // This mirrors the writer: an object holds one text per model, and any other value is
            // read as one text shared by all models.
            if (text.isObject()) {
                r.perModel(text, tp, [&](int m, const QJsonValue &v, const QString &mp) {
                    r.text(v, mp, ProjectRecord::kShortTextChars, &rec.specialStates(m)[size_t(n)].Text);
                });
            } else {
                QByteArray bytes;
                r.text(text, tp, ProjectRecord::kShortTextChars, &bytes);
                // If that shared text fails to read, `bytes` stays empty and the empty text is
                // copied to every model.
                for (int m = 0; m < DisplayModels::Count; ++m)
                    rec.specialStates(m)[size_t(n)].Text = bytes;
            }
            r.perModel(state.value(QLatin1String("bitmap")), Reader::at(p, QStringLiteral("bitmap")),
                       [&](int m, const QJsonValue &v, const QString &mp) {
                           r.bitmap(v, mp, &rec.specialStates(m)[size_t(n)].Bitmap);
                       });
        }
    }

    r.perModel(root.value(QLatin1String("regions")), QStringLiteral("regions"),
               [&](int m, const QJsonValue &v, const QString &mp) {
                   QJsonObject model;
                   if (!r.object(v, mp, {QStringLiteral("main"), QStringLiteral("small")}, &model))
                       return;
                   // The main names are built from `kMainRegionNames` so that `names.at(i)` lines
                   // up with `mainRegions(m)[i]`.
                   QStringList names;
                   for (const char *name : kMainRegionNames)
                       names << QLatin1String(name);
                   QJsonObject o;
                   const QString mainPath = Reader::at(mp, QStringLiteral("main"));
                   if (r.object(model.value(QLatin1String("main")), mainPath, names, &o)) {
                       for (int i = 0; i < ProjectRecord::kMainRegionCount; ++i)
                           r.region(o.value(names.at(i)), Reader::at(mainPath, names.at(i)),
                                    &rec.mainRegions(m)[size_t(i)]);
                   }
                   // Cutting the list down works only because the small-region names are the first
                   // `kSmallRegionCount` main-region names, in the same order.
                   names = names.mid(0, ProjectRecord::kSmallRegionCount);
                   const QString smallPath = Reader::at(mp, QStringLiteral("small"));
                   if (r.object(model.value(QLatin1String("small")), smallPath, names, &o)) {
                       for (int i = 0; i < ProjectRecord::kSmallRegionCount; ++i)
                           r.region(o.value(names.at(i)), Reader::at(smallPath, names.at(i)),
                                    &rec.smallRegions(m)[size_t(i)]);
                   }
               });
    r.perModel(root.value(QLatin1String("arrows")), QStringLiteral("arrows"),
               [&](int m, const QJsonValue &v, const QString &mp) { r.arrows(v, mp, &rec.arrows(m)); });
    r.perModel(root.value(QLatin1String("smallArrows")), QStringLiteral("smallArrows"),
               [&](int m, const QJsonValue &v, const QString &mp) { r.arrows(v, mp, &rec.smallArrows(m)); });
    r.perModel(root.value(QLatin1String("logos")), QStringLiteral("logos"),
               [&](int m, const QJsonValue &v, const QString &mp) { r.bitmap(v, mp, &rec.logo(m)); });
    // "fonts" is optional; `ReadResult::HasFontData` stays false without it.
    if (root.contains(QLatin1String("fonts")))
        r.fonts(root.value(QLatin1String("fonts")), QStringLiteral("fonts"), &result);

    // Errors from every section are returned together, up to `kMaxErrors`.
    result.Errors = r.Errors;
    return result;
}

} // namespace ProjectJson
