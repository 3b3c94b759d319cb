// SPDX-License-Identifier: GPL-3.0-or-later
#include "linedevice.h"

#include "telnetcodec.h"
#include "wireprotocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>

#include <grp.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
/// The texts of the library for the user, translated by the editor's language library.
struct Texts {
    // The context name KernelDll groups these texts in the translation catalogue; the other
    // transfer files declare their Texts with the same context, so one catalogue serves them all.
    Q_DECLARE_TR_FUNCTIONS(KernelDll)
};

/// Why \a device could not be opened, as the system sees it.
QString describeOpenError(const QString &device, QSerialPort::SerialPortError error, const QString &qtText)
{
    // encodeName gives the path in the local 8-bit file-name encoding that stat and access expect.
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    Wire::OpenFailure f;
    f.Device = device;
    // A stat that succeeds still counts as missing when the open itself reported
    // DeviceNotFoundError, so the open's verdict wins in that case.
    f.Exists = ::stat(path.constData(), &st) == 0 && error != QSerialPort::DeviceNotFoundError;
    // Read and write are both checked because the port is opened ReadWrite; a device that exists
    // but lacks either right is reported as not accessible.
    f.Accessible = f.Exists && ::access(path.constData(), R_OK | W_OK) == 0;
    if (f.Exists) {
        // Group and owner fall back to their numeric ids when no name is found, e.g. a gid of 20
        // without a group entry is shown as "20".
        const group *g = ::getgrgid(st.st_gid);
        f.Group = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
        const passwd *u = ::getpwuid(st.st_uid);
        f.Owner = u ? QString::fromLocal8Bit(u->pw_name) : QString::number(st.st_uid);
        f.Mode = st.st_mode;
    }
    // A PermissionError from the open is reported as the device being in use.
    f.InUse = error == QSerialPort::PermissionError;
    f.SystemText = qtText;
    return Wire::DescribeOpenFailure(f);
}

/// A local serial device (or pseudo-terminal).
class SerialLine final : public LineDevice
{
public:
    // Opens first and then sets speed and framing; if the port refuses any setting it is closed
    // again, so a false return leaves nothing open and \a why says which step failed.
    bool Open(const QString &device, int baud, QString *why)
    {
        m_port.setPortName(device);
        if (!m_port.open(QIODevice::ReadWrite)) {
            *why = describeOpenError(device, m_port.error(), m_port.errorString());
            return false;
        }
        if (!(m_port.setBaudRate(baud) && m_port.setDataBits(QSerialPort::Data8)
              && m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop)
              && m_port.setFlowControl(QSerialPort::NoFlowControl))) {
            *why = Texts::tr("%1: die Einstellungen (%2 Baud, 8N1) werden nicht angenommen: %3")
                       .arg(device)
                       .arg(baud)
                       .arg(m_port.errorString());
            m_port.close();
            return false;
        }
        // The input is kept: a receiver that was waiting already may have asked for
        // the file ('C') just before, and asks again only after a long pause.
        return true;
    }
    ~SerialLine() override
    {
        // No clear(): on a pseudo-terminal it would take back the cancel not yet read.
        m_port.close();
    }

    // The write counts only when every byte was queued; a partial queue is reported as a failure.
    bool Write(const QByteArray &bytes) override { return m_port.write(bytes) == bytes.size(); }
    qint64 BytesToWrite() override { return m_port.bytesToWrite(); }
    Wait WaitForBytesWritten(int ms) override
    {
        return m_port.waitForBytesWritten(ms) ? Wait::Ready : failedOrTimeout();
    }
    Wait WaitForReadyRead(int ms) override
    {
        // Data already buffered counts as ready at once; only otherwise does the call block for up
        // to \a ms.
        if (m_port.bytesAvailable() > 0 || m_port.waitForReadyRead(ms))
            return Wait::Ready;
        return failedOrTimeout();
    }
    qint64 BytesAvailable() override { return m_port.bytesAvailable(); }
    QByteArray ReadAll() override { return m_port.readAll(); }
    QByteArray ClearInput() override
    {
        // What the system holds is looked at before it is thrown away.
        while (m_port.waitForReadyRead(0))
            ;
        // The zero-length waits above end with a timeout error, cleared here so that the next wait
        // does not start from it.
        m_port.clearError();
        const QByteArray old = m_port.readAll();
        // Bytes the driver still holds after readAll are dropped; only what readAll got is
        // returned.
        m_port.clear(QSerialPort::Input);
        return old;
    }
    void ClearOutput() override { m_port.clear(QSerialPort::Output); }
    bool Closed() override
    {
        // Resource and not-found errors already mark a vanished device; otherwise a poll with zero
        // timeout asks the system whether the descriptor has hung up or failed.
        if (m_port.error() == QSerialPort::ResourceError || m_port.error() == QSerialPort::DeviceNotFoundError)
            return true;
        pollfd p {int(m_port.handle()), POLLIN, 0};
        // A negative handle, as on a port that is not open, counts as not closed.
        return p.fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    QString ErrorText() const override { return m_port.errorString(); }
    QString Name() const override { return m_port.portName(); }

private:
    // Any error other than a timeout is a failure; a timeout is cleared so that the next wait does
    // not see it as a failure.
    Wait failedOrTimeout()
    {
        const auto error = m_port.error();
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
            return Wait::Failed;
        m_port.clearError();
        return Wait::Timeout;
    }

    QSerialPort m_port;
};

/// A serial line behind a device server: raw TCP, or Telnet with the COM-PORT
/// option when a codec is given.
class TcpLine final : public LineDevice
{
public:
    // A codec is given only for rfc2217 lines; without one the bytes pass unchanged.
    TcpLine(const QString &name, std::optional<TelnetCodec> telnet) : m_name(name), m_telnet(std::move(telnet)) {}
    ~TcpLine() override
    {
        // What was written (the cancel at the end) still goes; then the connection ends.
        if (m_socket.state() == QAbstractSocket::ConnectedState) {
            // The wait of at most 300 ms lets queued bytes go before the socket is destroyed.
            m_socket.disconnectFromHost();
            if (m_socket.state() != QAbstractSocket::UnconnectedState)
                m_socket.waitForDisconnected(300);
        }
    }

    // Connects within kConnectMs and, for Telnet, negotiates within kNegotiateMs; the round trip
    // is measured from both and kept for RoundTripMs.
    bool Open(const NetworkAddress &address, int baud, QString *why)
    {
        const QString where = u"%1:%2"_s.arg(address.Host).arg(address.Port);
        QElapsedTimer clock;
        clock.start();
        m_socket.connectToHost(address.Host, address.Port);
        if (!m_socket.waitForConnected(kConnectMs)) {
            switch (m_socket.error()) {
            case QAbstractSocket::ConnectionRefusedError:
                *why = Texts::tr("%1: Verbindung abgelehnt (kein Dienst an Port %2 von %3).")
                           .arg(m_name)
                           .arg(address.Port)
                           .arg(address.Host);
                break;
            case QAbstractSocket::HostNotFoundError:
                *why = Texts::tr("%1: Rechner %2 nicht gefunden.").arg(m_name, address.Host);
                break;
            case QAbstractSocket::SocketTimeoutError:
                *why = Texts::tr("%1: keine Verbindung zu %2 nach %3 Sekunden.")
                           .arg(m_name, where)
                           .arg(kConnectMs / 1000);
                break;
            default:
                *why = Texts::tr("%1: keine Verbindung zu %2: %3").arg(m_name, where, m_socket.errorString());
                break;
            }
            return false;
        }
        // The connect time is the first estimate of the round trip, e.g. 40 ms for a connection
        // made in 40 ms.
        m_roundTripMs = int(clock.elapsed());
        // Every byte counts at once (the protocol waits for single acknowledgements),
        // and a line that dies unnoticed is found at last.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        if (!m_telnet)
            return true;

        clock.restart();
        // Replies to the negotiation are read through WaitForReadyRead, whose pump feeds them to
        // the codec and writes its answers back.
        m_socket.write(m_telnet->Start());
        int answeredMs = -1;
        // Waits until the option is accepted and a baud confirmed, or refused; it also stops when
        // the 2000 ms budget is used up or the line fails.
        while (!(m_telnet->ComPortAccepted() && m_telnet->ConfirmedBaud() >= 0) && !m_telnet->ComPortRefused()) {
            const qint64 left = kNegotiateMs - clock.elapsed();
            if (left <= 0 || WaitForReadyRead(int(left)) == Wait::Failed)
                break;
            // The time of the first accepting reply is kept as the round trip of one answer.
            if (answeredMs < 0 && m_telnet->ComPortAccepted())
                answeredMs = int(clock.elapsed());
        }
        if (m_telnet->ComPortRefused()) {
            *why = Texts::tr("%1: der Server nimmt die COM-PORT-Option (RFC 2217) nicht an.").arg(m_name);
            return false;
        }
        // Refusal is checked before closure and closure before silence, so a closed connection is
        // not reported as a missing answer.
        if (Closed()) {
            *why = Texts::tr("%1: die Verbindung wurde geschlossen.").arg(m_name);
            return false;
        }
        if (!m_telnet->ComPortAccepted() || m_telnet->ConfirmedBaud() < 0) {
            *why = Texts::tr("%1: keine Antwort auf die Telnet-Aushandlung (RFC 2217) nach %2 Sekunden.")
                       .arg(m_name)
                       .arg(kNegotiateMs / 1000);
            return false;
        }
        // A server that sets another speed than asked is refused, since the serial side would run
        // at a rate the sender does not time for.
        if (m_telnet->ConfirmedBaud() != baud) {
            *why = Texts::tr("%1: der Server stellt %2 statt %3 Baud ein.")
                       .arg(m_name)
                       .arg(m_telnet->ConfirmedBaud())
                       .arg(baud);
            return false;
        }
        // The larger measure wins: connect in 40 ms and acceptance after 120 ms gives 120; when
        // acceptance was never noted inside the loop, the whole negotiation time is used.
        m_roundTripMs = std::max(m_roundTripMs, answeredMs < 0 ? int(clock.elapsed()) : answeredMs);
        return true;
    }

    bool Write(const QByteArray &bytes) override
    {
        // With Telnet the codec escapes the data; the size compared is that of the escaped bytes.
        const QByteArray wire = m_telnet ? m_telnet->Escape(bytes) : bytes;
        return m_socket.state() == QAbstractSocket::ConnectedState && m_socket.write(wire) == wire.size();
    }
    qint64 BytesToWrite() override { return m_socket.bytesToWrite(); }
    Wait WaitForBytesWritten(int ms) override
    {
        // Nothing queued counts as written without waiting.
        if (m_socket.bytesToWrite() == 0 || m_socket.waitForBytesWritten(ms))
            return Wait::Ready;
        return Closed() ? Wait::Failed : Wait::Timeout;
    }
    Wait WaitForReadyRead(int ms) override
    {
        // Pumping first makes bytes already in the socket count before any wait.
        pump();
        if (!m_input.isEmpty())
            return Wait::Ready;
        if (Closed())
            return Wait::Failed;
        // Only one wait is made: if just Telnet commands arrive, the input stays empty and Timeout
        // returns before \a ms have passed.
        if (m_socket.waitForReadyRead(ms))
            pump();
        if (!m_input.isEmpty())
            return Wait::Ready;
        return Closed() ? Wait::Failed : Wait::Timeout;
    }
    qint64 BytesAvailable() override
    {
        pump();
        return m_input.size();
    }
    QByteArray ReadAll() override
    {
        pump();
        // The input is handed over and left empty.
        return std::exchange(m_input, {});
    }
    // Everything waiting is pumped into the input by ReadAll, so returning it also drops it.
    QByteArray ClearInput() override { return ReadAll(); }
    void ClearOutput() override {} // what the system took is on its way
    bool Closed() override { return m_socket.state() != QAbstractSocket::ConnectedState; }
    QString ErrorText() const override { return m_socket.errorString(); }
    QString Name() const override { return m_name; }
    int RoundTripMs() const override { return m_roundTripMs; }

private:
    /// Moves what the system holds into the input; Telnet commands are answered.
    void pump()
    {
        // The do-while reads at least once and repeats while a zero-time wait finds more, so one
        // call drains what the system holds; continue jumps to that condition.
        do {
            const QByteArray raw = m_socket.readAll();
            if (raw.isEmpty())
                continue;
            if (!m_telnet) {
                m_input.append(raw);
                continue;
            }
            QByteArray reply;
            // Feed appends the data bytes to the input and collects the answers to Telnet
            // commands, written back at once.
            m_telnet->Feed(raw.constData(), raw.size(), &m_input, &reply);
            if (!reply.isEmpty())
                m_socket.write(reply);
        } while (m_socket.state() == QAbstractSocket::ConnectedState && m_socket.waitForReadyRead(0));
    }

    QString m_name;
    std::optional<TelnetCodec> m_telnet;
    QTcpSocket m_socket;
    QByteArray m_input;
    // Zero until Open measures it, which matches the base class's value for a local device.
    int m_roundTripMs = 0;
};

} // namespace

std::unique_ptr<LineDevice> LineDevice::Open(const QString &name, int baud, QString *why)
{
    const NetworkAddress address = NetworkAddress::Parse(name);
    if (!address.Error.isEmpty()) {
        *why = address.Error;
        return nullptr;
    }
    if (address.Type == NetworkAddress::Kind::None) {
        auto line = std::make_unique<SerialLine>();
        return line->Open(name, baud, why) ? std::move(line) : nullptr;
    }
    std::optional<TelnetCodec> telnet;
    if (address.Type == NetworkAddress::Kind::Rfc2217)
        telnet.emplace(baud);
    // The trimmed name is what Name() returns and what the messages show.
    auto line = std::make_unique<TcpLine>(name.trimmed(), std::move(telnet));
    return line->Open(address, baud, why) ? std::move(line) : nullptr;
}
