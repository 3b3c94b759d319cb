// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ProjectDocument;

/// Scripted changes of a project by the paths of its JSON form
/// ("floors[0].text[0]=EG", "specialStates[2].text=\"AUSSER BETRIEB\"", "floorCount=12"),
/// made through the document's edit path with the editor's rules: texts no longer
/// than the editor's fields and of characters a project can store, numbers in the
/// ranges the editor offers, floor rows within the floor count.
namespace PathEdit {

/// Applies "KEY=VALUE" to \a document. VALUE is JSON (a quoted text, true, false,
/// a number) or, when it is no JSON, a plain text. False with \a error (starting
/// with the key) when the key is unknown or the value breaks a rule; the document
/// is then unchanged.
bool Apply(ProjectDocument &document, const QString &assignment, QString *error);

} // namespace PathEdit
