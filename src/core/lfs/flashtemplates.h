// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "display/displaymodels.h" // the template names, and which model uses which

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The template files whose bytes close a flash image (the display's own program
/// and data). They are copied as opaque bytes.
namespace FlashTemplates {

/// How the stand-ins the build writes in place of the display maker's files begin
/// (tools/templategen). A maker's template is the display's program and data and
/// never starts with this text.
inline constexpr char StandInMarker[] = "ORV-Editor stand-in template";

/// True when \a bytes (a template, or its first bytes) are a stand-in.
bool IsStandIn(const QByteArray &bytes);

/// The names of the stand-in templates a flash file was built from, found by their
/// marker behind the data (empty for a file made from the maker's templates).
QStringList StandInsIn(const QByteArray &flashFile);

/// The path of template \a name: the first of \a folders that holds it, else the
/// path in the last folder (which names the file in messages).
QString Find(const QStringList &folders, const QString &name);

/// One template read: at most the bytes asked for, and the file's full length.
struct Part
{
    QByteArray Bytes;
    qint64 FileLength = 0;
};

/// Reads up to \a maxBytes from the start of \a path. False with \a error (file
/// name and reason) when the file cannot be opened or read.
bool Read(const QString &path, qint64 maxBytes, Part &part, QString *error);

/// Joins \a parts (the picture of a static file may sit between two templates)
/// and fits the result to exactly \a length bytes: what lies beyond is cut off,
/// a shortfall is filled with zero bytes.
QByteArray Fit(const QList<QByteArray> &parts, qint64 length);

/// The report text (without "Warnung: ") for templates \a names whose files
/// together are \a actual bytes long where \a expected bytes are needed; empty
/// when they fit.
QString LengthWarning(const QStringList &names, qint64 actual, qint64 expected);

} // namespace FlashTemplates
