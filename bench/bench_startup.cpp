// SPDX-License-Identifier: GPL-3.0-or-later
// Costs that only a fresh process shows, each measured in child processes of this
// program:
// - the editor's start (without splash) until its main window is exposed, beside a
//   bare Qt Widgets main window started the same way (process start, QApplication,
//   show, first expose; both children end at once then);
// - the first change to each installed font family in a fresh editor (refit and
//   drawing of the floor preview), beside the same change once the family's glyph
//   images exist, and against the frame budget;
// - orvedit-cli generate and render of a project with its floor font embedded,
//   beside the same project without it.
//
// The machine is shared: CPU time (of the child, from the kernel) is the steadier
// figure; wall time includes waiting for a core.
#include "app/appcontext.h"
#include "mainwindow/appstartup.h"
#include "mainwindow/mainfrm.h"
#include "editor/editorstate.h"
#include "ledmatrix/ledmatrix.h"
#include "preview/preview.h"
#include "project/projectfile.h"
#include "project/projectmodel.h"
#include "text/userfont.h"
#include "text/winfontinfo.h"

#include "benchtimer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

/// Ends the process as soon as \a window is exposed.
class EndWhenExposed : public QObject
{
public:
    // Any event other than an exposing Expose returns false below, so the window handles every
    // event as usual; once the window is exposed, the process ends on the spot with _exit(0),
    // which skips destructors and atexit handlers, so the child's measured wall and CPU time end
    // at the first expose and never include the teardown.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            // The filter is only installed on a QWindow, but the cast and null check keep any
            // other watched object from ending the process.
            const auto *w = qobject_cast<QWindow *>(watched);
            // An Expose event is also sent when a window stops being visible, so isExposed() tells
            // the first real exposure apart from that case.
            if (w && w->isExposed()) {
                // _exit does not flush stdio buffers, so anything already printed would be lost
                // without this flush.
                std::fflush(stdout);
                _exit(0);
            }
        }
        return false;
    }
};

// One static filter serves every call and lives until the process ends; each child process opens
// just one window, so this runs once per process.
void endWhenExposed(QWidget *window)
{
    static EndWhenExposed filter;
    // windowHandle() stays null until a native window exists, so without this call the next line
    // would dereference null.
    window->winId(); // creates the native window the filter watches
    window->windowHandle()->installEventFilter(&filter);
}

// Exits with 1 when the editor's start-up fails, which runProgram reports as a failed child;
// otherwise the event loop runs until the filter ends the process at the main window's first
// expose.
int childEditor(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvedit"));
    AppStartup startup(AppContext(QStringLiteral(ORV_BIN_DIR)), {QStringLiteral("/NOSPLASH")});
    if (!startup.Start())
        return 1;
    endWhenExposed(startup.MainForm());
    return QApplication::exec();
}

// The baseline child: a main window with a menu, a toolbar, a label and a status bar, ended by the
// same filter, so the difference from the editor child is the editor's own start-up work.
int childBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Datei"));
    window.addToolBar(QStringLiteral("Werkzeuge"))->addAction(QStringLiteral("Öffnen"));
    window.setCentralWidget(new QLabel(QStringLiteral("Kelvra ORV-Editor")));
    window.statusBar()->showMessage(QStringLiteral("Bereit"));
    window.resize(1000, 700);
    // The filter is installed before show(), so it is already in place when the first Expose event
    // is delivered.
    endWhenExposed(&window);
    window.show();
    return QApplication::exec();
}

/// The floor preview of a fresh editor with the default family drawn; then the
/// change to \a family (cold), back, and to it again (its glyph images exist).
int childFont(int argc, char **argv, const QString &family, bool prefetch)
{
    // A QGuiApplication is enough because no widgets are made; the prefetch setting is applied
    // before any font or preview object exists.
    QGuiApplication app(argc, argv);
    TWinFontInfo::SetPrefetchThread(prefetch);
    TUserFont font1{QStringLiteral(ORV_BIN_DIR "/terminal1.fnt")};
    TUserFont font2{QStringLiteral(ORV_BIN_DIR "/terminal2.fnt")};
    ProjectModel model(&font1, &font2);
    LedMatrix led2, led3, led4;
    EditorState state(model);
    Preview preview(model, state);
    model.WorkFont.Name = QStringLiteral("DejaVu Sans");
    preview.SetMatrices(&led2, &led3, &led4);
    preview.AttachMatrices();
    state.SetProjectOpen(true);
    model.SetShowDateTime(false);
    // The default family is drawn once, untimed, so the timed changes below do not include the
    // first use of DejaVu Sans.
    preview.PreviewOut();
    led2.Render();
    // Each timed change covers setting the family name, rebuilding the floor preview and rendering
    // its matrix, and stores the wall and CPU figures of benchtimer's Timer.
    const auto change = [&](const QString &name, double *wall, double *cpu) {
        benchtimer::Timer t;
        t.start();
        model.WorkFont.Name = name;
        preview.PreviewOut();
        led2.Render();
        t.stop();
        *wall = t.wall;
        *cpu = t.cpu;
    };
    double coldWall = 0, coldCpu = 0, warmWall = 0, warmCpu = 0, backWall = 0, backCpu = 0;
    change(family, &coldWall, &coldCpu);
    // Switching back makes the third call a real family change again; the figures from this switch
    // are measured but never printed.
    change(QStringLiteral("DejaVu Sans"), &backWall, &backCpu);
    change(family, &warmWall, &warmCpu);
    // coldChange parses exactly these four space-separated numbers, in this order.
    std::printf("%f %f %f %f\n", coldWall, coldCpu, warmWall, warmCpu);
    return 0;
}

// The outcome of one child run: wall and child CPU time in milliseconds, its captured stdout, and
// ok, which is true only for a run that finished in time, exited normally and returned 0.
struct Run
{
    double wall = 0;
    double cpu = 0;
    QByteArray out;
    bool ok = false;
};

// The kernel's total of user and system time for every child this process has waited for, so
// callers take the difference around one child: 1 s and 200000 µs of system time plus 400000 µs of
// user time give 1000 + 600 = 1600 ms.
double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// stderr goes straight through to this process while stdout is kept; the CPU figure is the growth
// of the children total across this one run, so it only holds while children run one after
// another, as every caller here does.
Run runProgram(const QString &program, const QStringList &args)
{
    Run r;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpu0 = childrenCpuMs();
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // A timeout after 120 s, a crash or a nonzero exit code each leave ok false.
    r.ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.wall = double(t.nsecsElapsed()) / 1e6;
    r.cpu = childrenCpuMs() - cpu0;
    r.out = p.readAllStandardOutput();
    return r;
}

// Starts this same executable again; main dispatches on the mode flag before anything else runs.
Run runChild(const QStringList &args)
{
    return runProgram(QCoreApplication::applicationFilePath(), args);
}

// The vector is taken by value so that sorting never touches the caller's data; for an even count
// the upper middle value is returned, so [1, 2, 3, 4] gives 3, and an empty vector gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The editor and bare children alternate within each round, so any drift in machine load falls on
// both alike; a single failed child stops the whole measurement after printing which child failed.
void startUp(int rounds)
{
    std::vector<double> editorWall, editorCpu, bareWall, bareCpu;
    for (int i = 0; i < rounds; ++i) {
        const Run e = runChild({QStringLiteral("--child-editor")});
        const Run b = runChild({QStringLiteral("--child-bare")});
        if (!e.ok || !b.ok) {
            std::printf("start-up: a child failed (editor %d, bare %d)\n", int(e.ok), int(b.ok));
            return;
        }
        editorWall.push_back(e.wall);
        editorCpu.push_back(e.cpu);
        bareWall.push_back(b.wall);
        bareCpu.push_back(b.cpu);
    }
    const double ew = median(editorWall), ec = median(editorCpu), bw = median(bareWall), bc = median(bareCpu);
    std::printf("%-44s wall %8.1f ms vs %8.1f ms bare window (ratio %.2f); cpu %8.1f ms vs %8.1f ms (ratio %.2f)"
                " [median of %d]\n",
                "start to main window exposed, no splash", ew, bw, ew / bw, ec, bc, ec / bc, rounds);
}

struct FontFigures
{
    double coldWall = 0, coldCpu = 0, warmWall = 0, warmCpu = 0;
};

// The prefetch flag travels as "1" or "0", and main compares it with "1"; the result is true only
// when the child succeeded and all four numbers parsed.
bool coldChange(const QString &family, bool prefetch, FontFigures *f)
{
    const Run r = runChild({QStringLiteral("--child-font"), family, prefetch ? QStringLiteral("1") : QStringLiteral("0")});
    return r.ok
        && std::sscanf(r.out.constData(), "%lf %lf %lf %lf", &f->coldWall, &f->coldCpu, &f->warmWall, &f->warmCpu) == 4;
}

void fontChanges()
{
    // DejaVu Sans is dropped because the child starts on it, so changing to it would not change
    // the family.
    QStringList families = QFontDatabase::families();
    families.removeIf([](const QString &f) {
        return QFontDatabase::isPrivateFamily(f) || !QFontDatabase::isScalable(f) || f == QStringLiteral("DejaVu Sans");
    });
    std::printf("first change to a family in a fresh editor (floor preview refit and drawn), per family; with the\n"
                "prefetch thread %s (the default), beside the other way in the child run right after it:\n",
                TWinFontInfo::PrefetchThread() ? "on" : "off");
    // This process never changes the prefetch setting, so its value here is the default; each
    // child sets its own from its arguments.
    const bool usual = TWinFontInfo::PrefetchThread();
    double worstCold = 0, worstWarm = 0, sumCpu = 0, sumOtherCpu = 0, sumWall = 0, sumOtherWall = 0;
    for (const QString &family : std::as_const(families)) {
        FontFigures f, other;
        // Every family runs twice, with the default prefetch setting and with the opposite one; if
        // either run fails, the family is left out of the worst values and the sums.
        if (!coldChange(family, usual, &f) || !coldChange(family, !usual, &other)) {
            std::printf("  %-28s failed\n", qPrintable(family));
            continue;
        }
        worstCold = std::max(worstCold, f.coldCpu);
        worstWarm = std::max(worstWarm, f.warmCpu);
        sumCpu += f.coldCpu;
        sumOtherCpu += other.coldCpu;
        sumWall += f.coldWall;
        sumOtherWall += other.coldWall;
        std::printf("  %-28s cold wall %6.1f ms, cpu %6.1f ms (prefetch %s: %6.1f, %6.1f); glyph images there: "
                    "wall %5.1f ms, cpu %5.1f ms (cold/warm cpu %.1f)\n",
                    qPrintable(family), f.coldWall, f.coldCpu, usual ? "off" : "on", other.coldWall, other.coldCpu,
                    f.warmWall, f.warmCpu, f.warmCpu > 0 ? f.coldCpu / f.warmCpu : 0.0);
    }
    // The worst figures are CPU times only, measured against 50 ms for a cold change and 16 ms
    // once glyph images exist; a ratio above 1 means the budget is exceeded, so a worst cold
    // change of 75 ms prints 1.50.
    std::printf("worst cpu: cold %.1f ms (budget 50 ms, ratio %.2f), glyph images there %.1f ms (budget 16 ms, "
                "ratio %.2f)\n",
                worstCold, worstCold / 50.0, worstWarm, worstWarm / 16.0);
    std::printf("all families, cold: wall %.0f ms vs %.0f ms with the prefetch thread %s (ratio %.2f); cpu %.0f ms vs "
                "%.0f ms (ratio %.2f)\n",
                sumWall, sumOtherWall, usual ? "off" : "on", sumOtherWall > 0 ? sumWall / sumOtherWall : 0.0, sumCpu,
                sumOtherCpu, sumOtherCpu > 0 ? sumCpu / sumOtherCpu : 0.0);
}

// orvedit-cli generate and render of a new 64-floor project, which carries its floor
// font, beside the same project without the font files.
void commandLine(int rounds)
{
    // fonts.orv comes from the command-line tool itself; plain.orv is the same record written with
    // an empty FontSection, and a project read back with no fonts stops the comparison, since both
    // files would then carry none.
    const QString cli = QStringLiteral(ORV_BIN_DIR "/orvedit-cli");
    // The temporary directory and every file made in it are removed when the function returns.
    QTemporaryDir dir;
    const QString fonts = dir.filePath(QStringLiteral("fonts.orv"));
    const QString plain = dir.filePath(QStringLiteral("plain.orv"));
    const Run made = runProgram(cli, {QStringLiteral("new"), QStringLiteral("--model"), QStringLiteral("lcd240"),
                                      QStringLiteral("--floors"), QStringLiteral("64"), QStringLiteral("-o"), fonts});
    const ProjectReadResult read = ProjectFile::read(fonts);
    QString error;
    if (!made.ok || !read.ok() || read.Contents->Fonts.isEmpty()
        || !ProjectFile::write(plain, read.Contents->Record, FontSection(), &error)) {
        std::printf("orvedit-cli: the projects could not be made\n");
        return;
    }
    // Each round runs the plain project and then the embedded-font one; output lands next to the
    // project as .png for render and .lfs for generate, and index 1 of wall and cpu holds the
    // embedded-font runs.
    for (const char *command : {"generate", "render"}) {
        const QString what = QString::fromLatin1(command);
        const QString ext = what == QStringLiteral("render") ? QStringLiteral(".png") : QStringLiteral(".lfs");
        std::vector<double> wall[2], cpu[2];
        for (int i = 0; i < rounds; ++i) {
            for (int withFonts = 0; withFonts < 2; ++withFonts) {
                const QString project = withFonts ? fonts : plain;
                const Run r = runProgram(cli, {what, project, QStringLiteral("-o"), project + ext});
                if (!r.ok) {
                    std::printf("orvedit-cli %s failed\n", command);
                    return;
                }
                wall[withFonts].push_back(r.wall);
                cpu[withFonts].push_back(r.cpu);
            }
        }
        const double fw = median(wall[1]), pw = median(wall[0]), fc = median(cpu[1]), pc = median(cpu[0]);
        std::printf("orvedit-cli %-9s 64 floors, font embedded: wall %6.1f ms vs %6.1f ms without (ratio %.2f); "
                    "cpu %6.1f ms vs %6.1f ms (ratio %.2f) [median of %d]\n",
                    command, fw, pw, fw / pw, fc, pc, fc / pc, rounds);
    }
}

} // namespace

// The offscreen platform is set only when none is chosen; QProcess passes this environment on to
// the children, and each child mode returns before the parent's application object is made.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::strcmp(argv[1], "--child-editor") == 0)
        return childEditor(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--child-font") == 0)
        return childFont(argc, argv, QString::fromUtf8(argv[2]), std::strcmp(argv[3], "1") == 0);

    // A GUI application for the font database's family list.
    QGuiApplication app(argc, argv);
    // Seven rounds by default; --rounds takes a count, and a value atoi reads as zero or less
    // still gives one round.
    int rounds = 7;
    if (argc >= 3 && std::strcmp(argv[1], "--rounds") == 0)
        rounds = std::max(1, std::atoi(argv[2]));
    startUp(rounds);
    commandLine(rounds);
    fontChanges();
    return 0;
}
