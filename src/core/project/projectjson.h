// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/projectfile.h"
#include "project/projectrecord.h"

#include <QByteArray>
#include <QStringList>

/// The project as JSON text, for version control, review and scripted changes.
///
/// Every field of the record is written, also values the editor does not show
/// (the regions and bitmaps of the other models, stored values outside the ranges
/// the editor offers), so that reading the text back gives the same record bytes.
/// Keys come in a fixed order; a floor's texts stand on one line, a bitmap's
/// pixels as rows of '#' (lit) and '.' (dark). A bitmap that rows cannot hold (an
/// impossible size, bits after its last pixel) keeps its 4096 pixel bytes as
/// base64 under "packed". The carried font files are listed with name, size and
/// SHA-256, with their bytes (base64) only when asked for.
namespace ProjectJson {

inline constexpr int kFormat = 1;
/// Texts longer than this are not taken as project JSON.
inline constexpr qint64 kMaxInput = 128 * 1024 * 1024;
/// The reader reports at most this many errors.
inline constexpr int kMaxErrors = 50;

QByteArray Write(const ProjectRecord &record, const FontSection &fonts, bool withFontData);

struct ReadResult
{
    ProjectRecord Record;
    /// The carried font files when the text holds their bytes.
    FontSection Fonts;
    bool HasFontData = false;
    /// One line per error, each starting with the JSON path ("floors[3].bitmap.vfd128.rows[2]: ...").
    QStringList Errors;

    bool ok() const { return Errors.isEmpty(); }
};

/// Reads the project file at \a path for Write(): its record as stored (values the
/// editor would clamp are kept; a record of the older format is moved to the current
/// layout) and its font section with the files. False with \a error when the file is
/// no readable project. \a warnings names what the reader left out (a font section it
/// cannot use).
bool ReadProjectFile(const QString &path, ProjectRecord *record, FontSection *fonts, QString *error,
                     QStringList *warnings = nullptr);

/// Reads project JSON. Unknown or missing keys, wrong types, values that do not fit
/// their field and bitmaps whose rows disagree with their size are errors.
ReadResult Read(const QByteArray &json);

} // namespace ProjectJson
