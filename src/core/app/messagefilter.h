// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Keeps Qt's notes about the session's environment off stderr ("QStandardPaths:
/// XDG_RUNTIME_DIR not set, defaulting to ..." when a program runs without a login
/// session, from a service or cron); every other message goes on as before. The
/// programs print only their own messages. Call before the application object.
void InstallSessionMessageFilter();

/// Whether the filter drops \a message.
bool IsSessionNote(const char *message);
