// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <array>

/// The Telnet side of a serial line offered by a device server with the COM-PORT
/// option (RFC 2217): the client asks for binary transmission both ways and for
/// the COM-PORT option, sets speed and framing (8N1, no flow control) once the
/// server agrees, doubles 0xFF in the data it sends, and takes the server's
/// commands out of what it receives. Option requests of the server are answered:
/// binary, suppress-go-ahead and COM-PORT are accepted, everything else refused.
/// A machine fed with bytes; the caller moves the bytes.
class TelnetCodec
{
public:
    static constexpr quint8 kIac = 255;
    static constexpr quint8 kDont = 254;
    static constexpr quint8 kDo = 253;
    static constexpr quint8 kWont = 252;
    static constexpr quint8 kWill = 251;
    static constexpr quint8 kSb = 250;
    static constexpr quint8 kSe = 240;
    static constexpr quint8 kBinary = 0;
    static constexpr quint8 kSuppressGoAhead = 3;
    static constexpr quint8 kComPort = 44;
    /// COM-PORT commands of the client; the server answers with the code + 100.
    static constexpr quint8 kSetBaudRate = 1;
    static constexpr quint8 kSetDataSize = 2;
    static constexpr quint8 kSetParity = 3;
    static constexpr quint8 kSetStopSize = 4;
    static constexpr quint8 kSetControl = 5;
    static constexpr quint8 kServerOffset = 100;
    /// Longer subnegotiations are dropped whole (up to their IAC SE).
    static constexpr int kMaxSubnegotiation = 64;

    /// The line speed asked for once the server takes the COM-PORT option.
    explicit TelnetCodec(int baud);

    /// What the client says first: it will use COM-PORT, and binary both ways.
    QByteArray Start();
    /// Takes received bytes: the line's data are appended to \a data, answers for
    /// the server (option replies, the port settings) to \a reply.
    void Feed(const char *bytes, qsizetype size, QByteArray *data, QByteArray *reply);
    /// \a data as it goes to the server.
    QByteArray Escape(const QByteArray &data) const;

    /// The server agreed to the COM-PORT option / refused it.
    bool ComPortAccepted() const { return m_us[kComPort] == State::Yes; }
    bool ComPortRefused() const { return m_comPortRefused; }
    /// The speed the server reports after the client set it; -1 until it did.
    qint64 ConfirmedBaud() const { return m_confirmedBaud; }

private:
    enum class State : quint8 { No, Asked, Yes };
    enum class Read : quint8 { Data, Iac, Option, Sub, SubIac };

    bool accepted(quint8 option, bool ours) const;
    void command(quint8 verb, quint8 option, QByteArray *reply);
    void subByte(quint8 c);
    void subnegotiation();
    QByteArray settings() const;

    int m_baud;
    std::array<State, 256> m_us{};  ///< options this side performs (WILL)
    std::array<State, 256> m_him{}; ///< options the server performs
    bool m_comPortRefused = false;
    qint64 m_confirmedBaud = -1;
    Read m_read = Read::Data;
    quint8 m_verb = 0;
    bool m_afterCr = false; ///< a CR arrived while the server sends text (CR NUL is CR)
    QByteArray m_sub;
    bool m_subTooLong = false;
};
