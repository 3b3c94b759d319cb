// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// Reference projects and their flash files, built from fixed inputs through the
/// same steps as a new project from the template, edited and saved, and its flash
/// file generated. tools/goldengen writes them into tests/data/golden/; the tests
/// build them again and compare the bytes.
///
/// Every display model, one mounted upright, one with text lines, special-state
/// texts and month names, one with a logo filling the display (the static flash file).
/// No fonts are embedded in the projects; the floor font is DejaVu Sans. The flash
/// files get small template stand-ins of their own and a fixed generation time, so
/// they depend on nothing but the program.
namespace GoldenCases {

/// The generation time stored in both flash headers.
QDateTime GenerationTime();

/// The names of the cases; each gives <name>.orv and <name>.lfs.
QStringList Names();

struct Output
{
    QByteArray ProjectFile;  ///< the saved .orv as written (bzip2)
    QByteArray ProjectBytes; ///< its decompressed content
    QByteArray FlashFile;    ///< the .lfs
    QStringList Report;      ///< the generator's report lines
    qint64 BinfileSize = -1; ///< parameter block + data used
    qint32 FlashSizeData = 0;
};

/// The decompressed content of the project file at \a path.
bool Decompress(const QString &path, QByteArray *content, QString *error);

/// Builds case \a name in \a workFolder (it writes <name>.orv, <name>.lfs and the
/// templates there). \a programFolder holds the bitmap fonts and the new-project
/// templates. False with \a error when a step fails.
bool Build(const QString &name, const QString &programFolder, const QString &workFolder, Output *out,
           QString *error);

} // namespace GoldenCases
