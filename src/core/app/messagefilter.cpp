// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/messagefilter.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

// The handler that was installed before the filter. Every message that is not dropped goes to it.
QtMessageHandler g_previous = nullptr;

void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only warnings are tested, so the same text at another level still passes.
    if (type == QtWarningMsg && IsSessionNote(message.toUtf8().constData()))
        return;
    if (g_previous) {
        g_previous(type, context, message);
        return;
    }
    // With no earlier handler, the message is formatted by Qt's message pattern and written to
    // stderr.
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

bool IsSessionNote(const char *message)
{
    // Matches the first 31 characters, the length of the quoted prefix. A null message is never a
    // note.
    return message && std::strncmp(message, "QStandardPaths: XDG_RUNTIME_DIR", 31) == 0;
}

void InstallSessionMessageFilter()
{
    QtMessageHandler previous = qInstallMessageHandler(filter);
    // Without this test, a second install would make the filter its own previous handler, and it
    // would call itself endlessly.
    if (previous != filter)
        g_previous = previous;
}
