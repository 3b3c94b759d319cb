// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the reference projects and flash files (see goldencases.h) into a folder.
// Usage: orv_goldengen PROGRAM_FOLDER OUTPUT_FOLDER
#include "goldencases.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // The offscreen platform is only a default: a QT_QPA_PLATFORM value already set in the
    // environment is kept, so the tool can run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        err << "usage: orv_goldengen PROGRAM_FOLDER OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    const QDir target(args.at(2));
    if (!target.mkpath(u"."_s)) {
        err << "orv_goldengen: cannot create " << args.at(2) << Qt::endl;
        return 1;
    }
    for (const QString &name : GoldenCases::Names()) {
        QTemporaryDir work;
        GoldenCases::Output built;
        QString error;
        // Each case is built in its own temporary folder, which is removed when work goes out of
        // scope at the end of the iteration. If the folder cannot be created, Build is never
        // called and error stays empty.
        if (!work.isValid() || !GoldenCases::Build(name, args.at(1), work.path(), &built, &error)) {
            err << "orv_goldengen: " << name << ": " << error << Qt::endl;
            return 1;
        }
        // Both files are named after the case. A short write or a failed flush stops the run with
        // exit code 1, and files written for earlier cases stay in place.
        for (const auto &[suffix, bytes] : {std::pair{u".orv"_s, built.ProjectFile}, {u".lfs"_s, built.FlashFile}}) {
            QFile f(target.filePath(name + suffix));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()
                || !f.flush()) {
                err << "orv_goldengen: " << f.fileName() << ": " << f.errorString() << Qt::endl;
                return 1;
            }
            f.close();
            out << f.fileName() << " (" << bytes.size() << " bytes)" << Qt::endl;
        }
        out << "  parameter block + data: " << built.BinfileSize << " of " << built.FlashSizeData << " bytes"
            << Qt::endl;
        // Only report lines beginning with "Warnung" are echoed, indented under the case.
        for (const QString &line : built.Report)
            if (line.startsWith(u"Warnung"_s))
                out << "  " << line << Qt::endl;
    }
    return 0;
}
