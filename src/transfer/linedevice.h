// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "networkaddress.h"

#include <QByteArray>
#include <QString>

#include <memory>

/// The line to the controller as the library's thread uses it: a local serial
/// device, or a serial line a device server offers on the network, as raw TCP
/// (`tcp://HOST:PORT`) or as Telnet with the COM-PORT option (`rfc2217://HOST:PORT`).
/// Blocking calls with time-outs, used by one thread.
class LineDevice
{
public:
    enum class Wait { Ready, Timeout, Failed };

    virtual ~LineDevice() = default;

    /// Queues \a bytes of data; false when the line failed.
    virtual bool Write(const QByteArray &bytes) = 0;
    /// Bytes queued and not yet handed to the system.
    virtual qint64 BytesToWrite() = 0;
    virtual Wait WaitForBytesWritten(int ms) = 0;
    /// Ready when data are available (BytesAvailable() > 0).
    virtual Wait WaitForReadyRead(int ms) = 0;
    virtual qint64 BytesAvailable() = 0;
    virtual QByteArray ReadAll() = 0;
    /// Throws away what has arrived, also what the system still holds, and
    /// returns it.
    virtual QByteArray ClearInput() = 0;
    /// Throws away what is still queued to go (as far as the line allows).
    virtual void ClearOutput() = 0;
    /// Whether the other side has gone: a hung-up pseudo-terminal, a removed
    /// device, a closed connection.
    virtual bool Closed() = 0;
    /// The system's text for the last failure.
    virtual QString ErrorText() const = 0;
    /// The line as the user named it (device path or URL).
    virtual QString Name() const = 0;
    /// The network's round trip measured when the line was opened (0 for a local
    /// device); every wait for an answer is that much longer.
    virtual int RoundTripMs() const { return 0; }

    /// Opens \a name at \a baud, 8N1, no flow control: a device path, or a
    /// `tcp://` or `rfc2217://` URL (connection and negotiation within
    /// kConnectMs + kNegotiateMs). Null with \a why (naming the device, or host
    /// and port) when it cannot be used.
    static std::unique_ptr<LineDevice> Open(const QString &name, int baud, QString *why);

    static constexpr int kConnectMs = 4000;
    static constexpr int kNegotiateMs = 2000;
};
