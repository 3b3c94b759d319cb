// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// One font face as fontconfig lists it: its family names with their languages
/// (parallel lists), its format ("TrueType", "CFF", "Type 1", ...) and its file.
struct FontPattern
{
    QStringList Families;
    QStringList Languages;
    QString Format;
    QString File;
};

/// A family name as the font lists show and projects store it: plain, without the
/// foundry the font database adds when two foundries share a family.
struct FontFamily
{
    QString Name;
    /// Some face of the family is a TrueType font (format "TrueType"; OpenType with
    /// CFF outlines and Type 1 fonts are not).
    bool TrueType = false;
};

/// The families of the fonts fontconfig knows, under the names text can be drawn with.
class FontFamilies
{
public:
    /// Which of fontconfig's font sets are read.
    enum class Sets {
        Installed, ///< the fonts installed on the system
        All,       ///< those and the fonts added for this program
    };

    /// The faces fontconfig lists in \a sets of its current configuration.
    static QList<FontPattern> Patterns(Sets sets);

    /// Given a family name, the plain name of the family the font database really
    /// draws it with; empty when it draws nothing.
    using Resolver = std::function<QString(const QString &name)>;

    /// Every English family name of the faces (a face may carry several, e.g. a
    /// family and its condensed sub-family; a face without an English name counts with
    /// its first one), once each without regard to letter case, sorted that way.
    /// A name is left out when it is empty, too long or holds control characters, and
    /// when \a resolve draws it with a family some of whose faces do not carry the
    /// name: such a name would silently draw with other files than its own.
    static QList<FontFamily> Families(const QList<FontPattern> &patterns, const Resolver &resolve);

    /// The resolver of the running program's font database (needs a QGuiApplication).
    static Resolver DatabaseResolver();

    /// \a databaseName without a trailing " [Foundry]".
    static QString PlainName(const QString &databaseName);

    /// The longest family name listed.
    static constexpr int kMaxNameLength = 255;
};
