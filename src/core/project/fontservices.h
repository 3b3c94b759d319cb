// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/fontfamilies.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The font services of the system as the program uses them: the installed families,
/// adding a font file for the running program and removing it again. The default
/// implementation reads the families from fontconfig and checks them against
/// QFontDatabase (needs a QGuiApplication); tests replace it to act as a machine with
/// other fonts.
class FontServices
{
public:
    using Family = FontFamily;

    virtual ~FontServices() = default;

    /// Every family installed on the system under its plain names (FontFamilies), with
    /// its TrueType flag; the fonts added for the program are not among them.
    virtual QList<Family> InstalledFamilies() const;
    /// Adds the font file for this program; the families it brought in \a families.
    /// -1 when the file adds no font.
    virtual int AddFont(const QString &path, QStringList *families);
    /// Removes a font added by AddFont.
    virtual bool RemoveFont(int id);
    /// True when text can be drawn in \a family now, with the family's own files: it is
    /// one of the plain names of the installed fonts or those added for the program
    /// (letter case ignored).
    virtual bool IsAvailable(const QString &family) const;

    /// The services of this process (QFontDatabase).
    static FontServices &System();
};
