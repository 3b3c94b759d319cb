// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mainwindow/messagesink.h"

#include <QString>

class AppContext;
class EditorState;
class Preview;
class ProjectDocument;
class ProjectModel;
struct ProgramSettings;
struct SimColorPair;

/// What the main window's pages work with, instead of the window itself: the project
/// document with its model and its view state, the previews that draw on the window's
/// LED matrices, the program settings and where messages go. The window owns it and
/// fills it in completely before it makes the pages.
struct PageContext
{
    ProjectDocument *Document = nullptr;
    ProjectModel *Model = nullptr;
    EditorState *State = nullptr;
    Preview *Previews = nullptr;
    ProgramSettings *Settings = nullptr;
    const AppContext *App = nullptr;
    MessageSink Messages;
    /// The command line of the external bitmap editor; the window writes it back at
    /// shut-down.
    QString *ExternalEditor = nullptr;
    /// The number of simulation colour pairs read from the settings.
    const int *ColorCount = nullptr;
    /// The simulation colour pairs 1..*ColorCount at indexes 0..; "Save Color" changes
    /// one.
    SimColorPair *ColorPairs = nullptr;
};
