// SPDX-License-Identifier: GPL-3.0-or-later
// zsksim: plays the elevator controller (ZSK) on a pseudo-terminal or a serial
// device, for tests, demonstrations and benchmarks of the transfer.
#include "simline.h"

#include "app/version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushing after each line lets a process reading stdout through a pipe see each log line at
    // once, including the first "PTY" line.
    std::fflush(stdout);
}

// Rates not listed here, 115200 among them, map to B115200.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B115200;
    }
}

bool makeRaw(int fd, int baud)
{
    // Zero-initialised so that fields tcgetattr leaves alone start as zero.
    termios t {};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver. Clearing CRTSCTS,
    // CSTOPB and PARENB leaves no hardware flow control, one stop bit and no parity.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB);
    // With VMIN and VTIME both 0, a read returns at once with whatever bytes are there, possibly
    // none.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetspeed(&t, speedOf(baud));
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

/// A name from a YMODEM header as a plain file name in the folder: no folders, no
/// control characters, never "." or "..".
QString safeName(const QString &sent)
{
    // Only the part after the last '/' and then the last '\\' is kept. For example,
    // "../a/b\\c.bin" becomes "c.bin", so a sent name cannot leave the folder.
    QString name = sent.section(u'/', -1).section(u'\\', -1);
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    name = name.left(200);
    // A name that is empty after the cuts, or is "." or "..", becomes "unnamed.bin".
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        name = u"unnamed.bin"_s;
    return name;
}

QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

/// Stores \a data as \a path so that the old file stays until the new one is
/// complete and on the disk: a temporary file beside it, written, synced and
/// renamed over it, then the folder synced. Empty on success, else the system's
/// reason.
QString store(const QString &path, const QByteArray &data)
{
    const QFileInfo info(path);
    // The temporary file is hidden and sits in the same folder, so the later rename stays within
    // one file system and replaces the target in one step. mkstemp replaces the XXXXXX with a
    // unique suffix.
    QByteArray temp = QFile::encodeName(info.absolutePath() + u"/."_s + info.fileName() + u".XXXXXX"_s);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return systemText(errno);
    int err = 0;
    // Partial writes advance done, and EINTR retries the same write. A return of 0 is treated as
    // EIO so the loop cannot spin forever.
    for (qsizetype done = 0; done < data.size() && err == 0;) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            err = errno;
        else if (n == 0)
            err = EIO;
    }
    // Syncing before the rename ensures the new contents are on disk before they replace the old
    // file.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    // rename is skipped once an error is set, so a failed write never replaces the existing file.
    if (err == 0 && ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return systemText(err);
    }
    // Syncing the folder makes the rename itself durable. A failure here is ignored, and the call
    // still reports success.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

/// A listening TCP socket for "[HOST:]PORT" (HOST in brackets for IPv6, loopback
/// when left out; port 0 picks a free one); -1 with \a why when it cannot be made.
/// \a where gets the address it listens at; \a usage tells a malformed \a address.
int listenAt(const QString &address, QString *where, QString *why, bool *usage)
{
    QString host = u"127.0.0.1"_s;
    QString port = address;
    // The last colon separates the port, so "[::1]:5000" gives host "[::1]" and then "::1" once
    // the brackets are stripped. Without a colon the whole text is the port and the host stays
    // loopback.
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon >= 0) {
        host = address.left(colon);
        port = address.mid(colon + 1);
        if (host.startsWith(u'[') && host.endsWith(u']'))
            host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const int number = port.toInt(&ok);
    *usage = !ok || number < 0 || number > 65535 || host.isEmpty();
    if (*usage) {
        *why = u"--listen needs [HOST:]PORT with a port from 0 to 65535: %1"_s.arg(address);
        return -1;
    }
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV tells getaddrinfo the service is a number, so no service lookup happens.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const int rc = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(number).constData(), &hints, &found);
    if (rc != 0) {
        *why = u"%1: %2"_s.arg(host, QString::fromLocal8Bit(::gai_strerror(rc)));
        return -1;
    }
    int fd = -1;
    int err = 0;
    // Each resolved address is tried in order until one socket binds and listens. err keeps the
    // errno of the last failure for the message.
    for (const addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        const int one = 1;
        // SO_REUSEADDR lets a restarted simulator bind the port while old connections are still in
        // TIME_WAIT. The backlog is 4.
        if (fd >= 0 && (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0
                        || ::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4) != 0)) {
            err = errno;
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        *why = u"--listen %1: %2"_s.arg(address, systemText(err ? err : errno));
        return -1;
    }
    sockaddr_storage bound {};
    socklen_t size = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &size);
    const quint16 actual = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&bound)->sin6_port
                                                               : reinterpret_cast<sockaddr_in *>(&bound)->sin_port);
    *where = (host.contains(u':') ? u"[%1]:%2"_s : u"%1:%2"_s).arg(host).arg(actual);
    return fd;
}

double share(const QString &text, bool *ok)
{
    const double v = text.toDouble(ok);
    // The negated range test also rejects NaN.
    if (*ok && !(v >= 0.0 && v <= 1.0))
        *ok = false;
    return v;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"zsksim"_s);
    QCoreApplication::setApplicationVersion(ProgramVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Simulates the elevator controller (ZSK) for the editor's transfer: receives flash files by YMODEM "
        "and answers the update job.\nWithout --device it opens a pseudo-terminal and prints \"PTY <path>\" "
        "as its first line. With --listen it offers the same line as raw TCP too and prints \"LISTEN "
        "<host>:<port>\" next. It serves jobs until it is stopped. Log lines on stdout: ANNOUNCE, FILE <path> "
        "<bytes> zsk=<n>, UPDATE, UPDATED, REFUSED, YMODEM-FAILED, CONNECT/DISCONNECT <peer>."_s);
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    const QCommandLineOption deviceOpt(u"device"_s, u"Serial device to serve instead of a new pseudo-terminal."_s,
                                       u"DEV"_s);
    const QCommandLineOption dirOpt(u"dir"_s, u"Folder for the received files (default: the current folder)."_s,
                                    u"DIR"_s, u"."_s);
    const QCommandLineOption baudOpt(u"baud"_s,
                                     u"Line speed in baud; the simulator paces both directions at it "
                                     "(default 115200, 10 bits a byte)."_s,
                                     u"B"_s, u"115200"_s);
    const QCommandLineOption speedOpt(u"speed"_s,
                                      u"Speed factor of the update job: it takes (bytes div 291) / F seconds "
                                      "(default 1)."_s,
                                      u"F"_s, u"1"_s);
    const QCommandLineOption corruptOpt(u"corrupt"_s, u"Share of bytes damaged, both directions (e.g. 0.01)."_s,
                                        u"P"_s, u"0"_s);
    const QCommandLineOption dropOpt(u"drop"_s, u"Share of bytes lost, both directions."_s, u"P"_s, u"0"_s);
    const QCommandLineOption stallOpt(u"stall-after"_s,
                                      u"After N received bytes the line goes dead in both directions."_s, u"N"_s);
    const QCommandLineOption refuseOpt(u"refuse"_s, u"Answer update jobs with a failure."_s);
    const QCommandLineOption muteOpt(u"mute"_s, u"Never answer anything."_s);
    const QCommandLineOption listenOpt(u"listen"_s,
                                       u"Also offer the line as raw TCP at [HOST:]PORT (HOST 127.0.0.1 when left "
                                       "out, 0.0.0.0 for every interface; port 0 picks a free one), one client at "
                                       "a time: the next is taken when the first has gone."_s,
                                       u"[HOST:]PORT"_s);
    parser.addOptions(
        {deviceOpt, dirOpt, baudOpt, speedOpt, corruptOpt, dropOpt, stallOpt, refuseOpt, muteOpt, listenOpt});

    // Exit status: 0 success, 1 failed (device, folder, line), 2 wrong usage.
    const auto report = [](const QString &what, int code) {
        // Every error goes to stderr with a "zsksim: " prefix. Only the exit code tells usage
        // errors (2) from failures (1).
        std::fprintf(stderr, "zsksim: %s\n", what.toLocal8Bit().constData());
        return code;
    };
    const auto bad = [&](const QString &what) { return report(what, 2); };
    const auto failed = [&](const QString &what) { return report(what, 1); };
    if (!parser.parse(QCoreApplication::arguments()))
        return bad(parser.errorText() + u"\nTry zsksim --help."_s);
    // showHelp and showVersion end the process, so nothing after them runs when these options are
    // given.
    if (parser.isSet(helpOpt))
        parser.showHelp(0);
    if (parser.isSet(versionOpt))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return bad(u"takes no arguments besides its options: "_s + parser.positionalArguments().join(u' '));
    bool ok = false;
    const int baud = parser.value(baudOpt).toInt(&ok);
    if (!ok || baud < 300 || baud > 4000000)
        return bad(u"--baud needs a number from 300 to 4000000"_s);
    ControllerSim::Options options;
    options.Speed = parser.value(speedOpt).toDouble(&ok);
    // The negated test also rejects NaN.
    if (!ok || !(options.Speed > 0.0))
        return bad(u"--speed needs a number above 0"_s);
    const double corrupt = share(parser.value(corruptOpt), &ok);
    if (!ok)
        return bad(u"--corrupt needs a share from 0 to 1"_s);
    const double drop = share(parser.value(dropOpt), &ok);
    if (!ok)
        return bad(u"--drop needs a share from 0 to 1"_s);
    // stallAfter stays -1 when --stall-after is not given.
    qint64 stallAfter = -1;
    if (parser.isSet(stallOpt)) {
        stallAfter = parser.value(stallOpt).toLongLong(&ok);
        if (!ok || stallAfter < 0)
            return bad(u"--stall-after needs a count of bytes"_s);
    }
    options.Refuse = parser.isSet(refuseOpt);
    options.Mute = parser.isSet(muteOpt);
    // A lost byte shows as a gap inside a block: some byte times, at least 100 ms.
    options.GapMs = std::max(100, int(200LL * 10 * 1000 / baud));
    const QDir dir(parser.value(dirOpt));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        return failed(u"cannot make the folder %1"_s.arg(dir.path()));

    int fd = -1;
    int keepSlave = -1;
    if (parser.isSet(deviceOpt)) {
        // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK keeps open
        // and reads from waiting on the line.
        fd = ::open(QFile::encodeName(parser.value(deviceOpt)).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || !makeRaw(fd, baud))
            return failed(u"%1: %2"_s.arg(parser.value(deviceOpt), systemText(errno)));
    } else {
        fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        // grantpt and unlockpt must both succeed before the slave side can be opened by a client.
        if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0)
            return failed(u"no pseudo-terminal: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
        const char *slave = ::ptsname(fd);
        if (!slave)
            return failed(u"no pseudo-terminal name"_s);
        // Our own handle on the other side keeps it raw (no echo) and open between
        // clients.
        keepSlave = ::open(slave, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (keepSlave < 0 || !makeRaw(keepSlave, baud))
            return failed(u"%1: %2"_s.arg(QString::fromLocal8Bit(slave), QString::fromLocal8Bit(std::strerror(errno))));
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // This "PTY" line is printed first so that a test can read the path and connect to it.
        say(u"PTY "_s + QString::fromLocal8Bit(slave));
    }

    SimLine::Options lineOptions;
    if (parser.isSet(listenOpt)) {
        QString where, why;
        bool usage = false;
        lineOptions.ListenFd = listenAt(parser.value(listenOpt), &where, &why, &usage);
        // A malformed address exits with 2; a socket that cannot be made exits with 1.
        if (lineOptions.ListenFd < 0)
            return usage ? bad(why) : failed(why);
        say(u"LISTEN "_s + where);
    }
    lineOptions.Baud = baud;
    lineOptions.StallAfter = stallAfter;
    SimLine line(fd, lineOptions, options);
    line.Corrupt = corrupt;
    line.Drop = drop;
    // The flag is never set, so Run returns only on its own, when it fails.
    const std::atomic<bool> never{false};
    QString error;
    const bool served = line.Run(
        never, [](const QString &text) { say(text); },
        [&](const ControllerSim::Received &r) {
            const QString path = dir.filePath(safeName(r.File.Name));
            // Each received file is stored under its sanitised name in --dir. The text returned
            // from the callback is empty on success, else the system's reason.
            const QString failed = store(path, r.File.Data);
            say(failed.isEmpty() ? u"FILE %1 %2 zsk=%3"_s.arg(QFileInfo(path).absoluteFilePath())
                                       .arg(r.File.Data.size())
                                       .arg(r.Zsk)
                                 : u"WRITE-FAILED %1: %2"_s.arg(path, failed));
            return failed;
        },
        &error);
    // The kept slave handle and the listening socket are closed only after Run returns.
    if (keepSlave >= 0)
        ::close(keepSlave);
    if (lineOptions.ListenFd >= 0)
        ::close(lineOptions.ListenFd);
    return served ? 0 : failed(error);
}
