// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/// The smallest file that reads as a TrueType font: the offset table, a directory
/// of one entry and a name table with \a family as the Microsoft family name;
/// \a padding zero bytes follow. \a nameLength replaces the directory's length of
/// the name table when not negative (to make a directory that does not fit).
inline QByteArray TinyFont(const QString &family, int padding = 0, qint64 nameLength = -1)
{
    const auto be16 = [](QByteArray &out, quint16 v) {
        out.append(char(v >> 8));
        out.append(char(v & 0xFF));
    };
    const auto be32 = [&be16](QByteArray &out, quint32 v) {
        be16(out, quint16(v >> 16));
        be16(out, quint16(v & 0xFFFF));
    };
    QByteArray text;
    for (QChar c : family)
        be16(text, c.unicode());
    QByteArray name;
    be16(name, 0);  // format
    be16(name, 1);  // record count
    be16(name, 18); // string storage after the one record
    for (quint16 v : {quint16(3), quint16(1), quint16(0x409), quint16(1), quint16(text.size()), quint16(0)})
        be16(name, v);
    name += text;

    QByteArray font;
    be32(font, 0x00010000);
    be16(font, 1);
    be16(font, 16);
    be16(font, 0);
    be16(font, 0);
    font += "name";
    be32(font, 0);
    be32(font, 12 + 16);
    be32(font, nameLength < 0 ? quint32(name.size()) : quint32(nameLength));
    return font + name + QByteArray(padding, '\0');
}
