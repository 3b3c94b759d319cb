// SPDX-License-Identifier: GPL-3.0-or-later
// Line efficiency of the file job: a 131118-byte flash file sent to zsksim, which
// paces its side of the pseudo-terminal at the line speed. Reported is the stage's
// time as a share of the line's theoretical minimum (bytes x 10 bits / baud).
// With --tcp the file goes over raw TCP to zsksim --listen instead (the same pacing
// on the simulator's side, the network's delays on top).
// Usage: bench_transfer [--tcp] [baud ...]   (default 115200)
#include "transferharness.h"

#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> rates;
    bool tcp = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--tcp")
            tcp = true;
        else
            rates.append(QByteArray(argv[i]).toInt());
    }
    if (rates.isEmpty())
        rates = {115200};
    constexpr int kSize = 131118;
    const QByteArray bytes = RandomBytes(kSize, 131118);
    QTemporaryDir tmp, out;
    QFile f(tmp.filePath(QStringLiteral("orvdisa.lfs")));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != kSize)
        return 1;
    f.close();
    int failures = 0;
    for (int baud : rates) {
        if (baud <= 0)
            return 2;
        ZskSimProcess sim;
        QStringList args{QStringLiteral("--dir"), out.path(), QStringLiteral("--baud"), QString::number(baud)};
        if (tcp)
            args << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
        if (!sim.Start(args)) {
            std::fprintf(stderr, "zsksim did not start\n");
            return 1;
        }
        const QString port = tcp ? QStringLiteral("tcp://") + sim.Listen : sim.Pty;
        KnlReceiver receiver;
        knl_SetPortName(QFile::encodeName(port).constData());
        knl_SetBaudRate(baud);
        knl_SetTmpFilePath(QFile::encodeName(tmp.path()).constData());
        if (!knl_OpenKernel(0, &receiver, 0))
            return 1;
        QElapsedTimer t;
        t.start();
        knl_StartLMSJob(0, 0, KNL_JOB_SENDFILE, 0, nullptr, 0);
        const QByteArray r = receiver.Wait(kSize * 10 / baud * 4000 + 30000);
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        knl_CloseKernel();
        const bool ok = !r.isEmpty() && Wire::Record::U16(r, Wire::Record::kStatus) == 0;
        const double minimum = double(kSize) * 10.0 / baud;
        std::printf("bench_transfer: %s, %d bytes at %d baud: stage 1 %.3f s, line minimum %.3f s, efficiency %.1f %% %s\n",
                    tcp ? "raw TCP" : "pseudo-terminal", kSize, baud, seconds, minimum, 100.0 * minimum / seconds,
                    ok ? "(confirmed)" : "(FAILED)");
        failures += ok ? 0 : 1;
    }
    return failures ? 1 : 0;
}
