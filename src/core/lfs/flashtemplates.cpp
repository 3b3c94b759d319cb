// SPDX-License-Identifier: GPL-3.0-or-later
#include "lfs/flashtemplates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
/// The texts of this file, under the context the language library lists them in.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(TBinaerForm)
};
} // namespace

namespace FlashTemplates {

// Only the first bytes are compared, so a template read only in part (Read with a small maxBytes)
// is still recognised as long as it holds the whole marker.
bool IsStandIn(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArray(StandInMarker));
}

// Every occurrence of the marker plus a space is taken, and the search resumes one byte after each
// hit. The text up to the next ':' becomes the name when it is 1 to 64 letters, digits, '_' or
// '.', otherwise "?". For "<marker> ab_1.bin: ..." the name is "ab_1.bin". A name found twice is
// listed once, in order of first appearance.
QStringList StandInsIn(const QByteArray &flashFile)
{
    // A stand-in holds "<marker> <file name>: ..." at its start.
    QStringList names;
    const QByteArray marker = QByteArray(StandInMarker) + ' ';
    for (qsizetype at = flashFile.indexOf(marker); at >= 0; at = flashFile.indexOf(marker, at + 1)) {
        const qsizetype start = at + marker.size();
        const qsizetype end = flashFile.indexOf(':', start);
        const QByteArray name = end > start && end - start <= 64 ? flashFile.mid(start, end - start) : QByteArray();
        const bool plain = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
        });
        const QString text = plain ? QString::fromLatin1(name) : QStringLiteral("?");
        if (!names.contains(text))
            names.append(text);
    }
    return names;
}

// Empty folder entries are skipped. When no folder holds the file, the path built in the last
// non-empty folder is returned (empty if every entry is empty), so a message can still name a
// file.
QString Find(const QStringList &folders, const QString &name)
{
    QString path;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        path = QDir::toNativeSeparators(QDir(folder).filePath(name));
        if (QFileInfo::exists(path))
            return path;
    }
    return path;
}

// Asks for the smaller of the file's length and maxBytes, kept between 0 and 1 GiB, so a negative
// maxBytes reads nothing. FileLength always records the full size, so callers can compare it with
// their room even when the bytes were cut. Getting fewer bytes than asked is an error.
bool Read(const QString &path, qint64 maxBytes, Part &part, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    part.FileLength = file.size();
    const qint64 wanted = qBound<qint64>(0, qMin(part.FileLength, maxBytes), qint64(1) << 30);
    part.Bytes = file.read(wanted);
    if (part.Bytes.size() != wanted) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// Parts are joined in order until length bytes are reached. With parts of 3 and 5 bytes, length 6
// takes all of the first and 3 of the second. Length 10 takes all 8 and adds 2 zero bytes.
QByteArray Fit(const QList<QByteArray> &parts, qint64 length)
{
    QByteArray out;
    out.reserve(qsizetype(length));
    for (const QByteArray &p : parts) {
        if (out.size() >= length)
            break;
        out.append(p.left(qsizetype(length - out.size())));
    }
    if (out.size() < length)
        out.append(QByteArray(qsizetype(length - out.size()), '\0'));
    return out;
}

// Only the comparison of actual with expected picks the text. The names are joined with " + " in
// the order given.
QString LengthWarning(const QStringList &names, qint64 actual, qint64 expected)
{
    if (actual == expected)
        return QString();
    const QString what = names.join(QStringLiteral(" + "));
    if (actual > expected)
        return Texts::tr("Vorlagen %1 sind zusammen %2 statt %3 Bytes lang, der Überhang wurde abgeschnitten.")
            .arg(what)
            .arg(actual)
            .arg(expected);
    return Texts::tr("Vorlagen %1 sind zusammen %2 statt %3 Bytes lang, der Rest wurde mit Nullbytes aufgefüllt.")
        .arg(what)
        .arg(actual)
        .arg(expected);
}

} // namespace FlashTemplates
