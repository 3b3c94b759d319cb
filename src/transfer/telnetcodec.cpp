// SPDX-License-Identifier: GPL-3.0-or-later
#include "telnetcodec.h"

#include <QtEndian>

// A zero or negative speed falls back to 115200, so settings() never asks the server for a speed
// of 0.
TelnetCodec::TelnetCodec(int baud) : m_baud(baud > 0 ? baud : 115200) {}

QByteArray TelnetCodec::Start()
{
    QByteArray out;
    // Each option is marked Asked before its request goes out, so the server's agreeing DO or WILL
    // is taken by command() as the answer and not repeated back.
    for (const quint8 option : {kComPort, kBinary, kSuppressGoAhead}) {
        m_us[option] = State::Asked;
        out.append(char(kIac)).append(char(kWill)).append(char(option));
    }
    // COM-PORT is only offered with WILL, never asked for with DO: a server's WILL COM-PORT is
    // refused by accepted(option, false).
    for (const quint8 option : {kBinary, kSuppressGoAhead}) {
        m_him[option] = State::Asked;
        out.append(char(kIac)).append(char(kDo)).append(char(option));
    }
    return out;
}

QByteArray TelnetCodec::settings() const
{
    // Wraps one COM-PORT command as IAC SB COM-PORT command value IAC SE, doubling any 0xFF inside
    // the value so it cannot be read as IAC.
    const auto sub = [](quint8 command, const QByteArray &value) {
        QByteArray s;
        s.append(char(kIac)).append(char(kSb)).append(char(kComPort)).append(char(command));
        for (const char c : value) {
            s.append(c);
            if (quint8(c) == kIac)
                s.append(c);
        }
        return s.append(char(kIac)).append(char(kSe));
    };
    // The speed travels as four big-endian bytes: 115200 becomes 00 01 C2 00.
    QByteArray baud(4, '\0');
    qToBigEndian<quint32>(quint32(m_baud), baud.data());
    return sub(kSetBaudRate, baud) + sub(kSetDataSize, QByteArray(1, 8)) + sub(kSetParity, QByteArray(1, 1))
        + sub(kSetStopSize, QByteArray(1, 1)) + sub(kSetControl, QByteArray(1, 1));
}

bool TelnetCodec::accepted(quint8 option, bool ours) const
{
    return option == kBinary || option == kSuppressGoAhead || (ours && option == kComPort);
}

void TelnetCodec::command(quint8 verb, quint8 option, QByteArray *reply)
{
    const auto say = [reply, option](quint8 v) { reply->append(char(kIac)).append(char(v)).append(char(option)); };
    // Each side's state changes only on a request that changes it, and a reply is
    // sent only then: two sides answering each other never loop.
    switch (verb) {
    case kDo:
        // A DO for an option already active gets no reply at all, which keeps two sides from
        // confirming each other forever.
        if (m_us[option] == State::Yes)
            return;
        if (accepted(option, true)) {
            // In state Asked the DO answers our own WILL from Start(), so no second WILL is sent.
            if (m_us[option] == State::No)
                say(kWill);
            m_us[option] = State::Yes;
            // The port settings follow as soon as COM-PORT becomes active, after the WILL when one
            // was said.
            if (option == kComPort)
                reply->append(settings());
        } else {
            say(kWont);
        }
        return;
    case kDont:
        // A DONT counts as a refusal only when COM-PORT was asked for or active; a DONT for an
        // option in state No sets nothing.
        if (option == kComPort && m_us[option] != State::No)
            m_comPortRefused = true;
        if (m_us[option] == State::Yes)
            say(kWont);
        m_us[option] = State::No;
        return;
    case kWill:
        if (m_him[option] == State::Yes)
            return;
        if (accepted(option, false)) {
            if (m_him[option] == State::No)
                say(kDo);
            m_him[option] = State::Yes;
        } else {
            say(kDont);
        }
        return;
    case kWont:
        if (m_him[option] == State::Yes)
            say(kDont);
        m_him[option] = State::No;
        return;
    default:
        return;
    }
}

void TelnetCodec::subnegotiation()
{
    // A subnegotiation needs at least the option byte and the command byte; other options are
    // ignored.
    if (m_sub.size() < 2 || quint8(m_sub.at(0)) != kComPort)
        return;
    const quint8 what = quint8(m_sub.at(1));
    // The server answers SET-BAUDRATE with command 101 and the same four big-endian bytes, so six
    // bytes are needed before reading.
    if (what == kServerOffset + kSetBaudRate && m_sub.size() >= 6)
        m_confirmedBaud = qFromBigEndian<quint32>(m_sub.constData() + 2);
    // Line and modem state notices and the other answers change nothing here.
}

void TelnetCodec::subByte(quint8 c)
{
    // Bytes beyond the limit are dropped but the subnegotiation is still read up to its IAC SE,
    // where the flag makes Feed() skip it whole.
    if (m_sub.size() < kMaxSubnegotiation)
        m_sub.append(char(c));
    else
        m_subTooLong = true;
}

void TelnetCodec::Feed(const char *bytes, qsizetype size, QByteArray *data, QByteArray *reply)
{
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 c = quint8(bytes[i]);
        // The read state lives in members, so a command split over two Feed() calls is still taken
        // apart correctly.
        switch (m_read) {
        case Read::Data:
            if (c == kIac) {
                m_read = Read::Iac;
                break;
            }
            // A server that does not send binary sends a lone CR as CR NUL.
            if (!(c == 0 && m_afterCr))
                data->append(char(c));
            m_afterCr = c == '\r' && m_him[kBinary] != State::Yes;
            break;
        case Read::Iac:
            m_afterCr = false;
            if (c == kIac) {
                data->append(char(c));
                m_read = Read::Data;
            } else if (c == kSb) {
                m_sub.clear();
                m_subTooLong = false;
                m_read = Read::Sub;
            } else if (c >= kWill) {
                m_verb = c;
                m_read = Read::Option;
            } else {
                m_read = Read::Data; // NOP, go-ahead, break and the like
            }
            break;
        case Read::Option:
            command(m_verb, c, reply);
            m_read = Read::Data;
            break;
        case Read::Sub:
            if (c == kIac)
                m_read = Read::SubIac;
            else
                subByte(c);
            break;
        case Read::SubIac:
            if (c == kSe) {
                if (!m_subTooLong)
                    subnegotiation();
                m_read = Read::Data;
            } else {
                // IAC IAC inside is one 0xFF; anything else is taken as such too.
                subByte(c);
                m_read = Read::Sub;
            }
            break;
        }
    }
}

QByteArray TelnetCodec::Escape(const QByteArray &data) const
{
    // Without binary in our direction the server reads text, where a lone CR must be sent as CR
    // NUL.
    const bool text = m_us[kBinary] != State::Yes;
    QByteArray out;
    // The reserve guesses a few doubled bytes; more simply make the array grow.
    out.reserve(data.size() + data.size() / 64 + 8);
    for (const char c : data) {
        out.append(c);
        if (quint8(c) == kIac)
            out.append(c);
        else if (text && c == '\r')
            out.append('\0');
    }
    return out;
}
