// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// The version of this build: the release and, in a build from git, the date, the
/// number and the hash of its commit ("1.8.2+git20261213.312.1a2b3c4"). Every
/// program shows it (--version, the about box, the splash).
QString ProgramVersion();
