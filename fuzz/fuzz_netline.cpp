// SPDX-License-Identifier: GPL-3.0-or-later
// What comes from the network or a port list with hostile input: the Telnet side of
// an RFC 2217 line (fed in pieces, with the client's answers), network addresses,
// and the port list of a fleet send. The first byte chooses.
#include "fleetsend.h"
#include "networkaddress.h"
#include "telnetcodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        TelnetCodec codec(115200);
        codec.Start();
        QByteArray received, reply;
        // Pieces of the length the next byte gives, so that commands are cut anywhere.
        for (qsizetype at = 0; at < input.size();) {
            const qsizetype n = std::min<qsizetype>(1 + quint8(input.at(at)) % 17, input.size() - at);
            codec.Feed(input.constData() + at, n, &received, &reply);
            at += n;
        }
        if (received.size() > input.size())
            __builtin_trap(); // data never grows on the way in
        const QByteArray wire = codec.Escape(received);
        if (wire.size() < received.size())
            __builtin_trap();
        (void)codec.ConfirmedBaud();
        break;
    }
    case 1: {
        const NetworkAddress a = NetworkAddress::Parse(QString::fromUtf8(input));
        if (a.Error.isEmpty() && a.Type != NetworkAddress::Kind::None && (a.Port == 0 || a.Host.isEmpty()))
            __builtin_trap();
        break;
    }
    case 2: {
        QStringList ports;
        QString error;
        if (FleetSend::ParsePortList(input, &ports, &error) && ports.size() > FleetSend::kMaxPorts)
            __builtin_trap();
        break;
    }
    }
    return 0;
}
