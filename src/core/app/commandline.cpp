// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

CommandLine CommandLine::Parse(const QStringList &parameters)
{
    CommandLine c;
    // Only the first two parameters are read. A later file parameter overwrites ProjectFile, and
    // empty parameters are skipped entirely.
    for (qsizetype i = 0; i < qMin<qsizetype>(2, parameters.size()); ++i) {
        const QString &p = parameters.at(i);
        // The flag test comes before the file test, so this text never becomes a project or a
        // missing file.
        if (p.compare(u"/NOSPLASH"_s, Qt::CaseInsensitive) == 0)
            c.NoSplash = true;
        else if (!p.isEmpty() && QFileInfo(p).isFile())
            c.ProjectFile = QFileInfo(p).absoluteFilePath();
        else if (!p.isEmpty())
            c.Missing.append(QFileInfo(p).absoluteFilePath());
    }
    return c;
}
