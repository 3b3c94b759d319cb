// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer's line machines with hostile input: the library's frame parser, the
// YMODEM receiver and the controller simulator around it. The input is a script of
// steps, so that well-formed blocks and frames (with their CRC) occur as often as
// raw noise:
//   0: raw bytes          1: a YMODEM block built from the input
//   2: a command frame    3: time passes       4: a YMODEM header block
#include "controllersim.h"
#include "wireprotocol.h"
#include "ymodemreceiver.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Input
{
    const uint8_t *data;
    size_t size;
    size_t at = 0;

    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, size - std::min(at, size));
        QByteArray b(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
        return b;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    Wire::FrameParser parser;
    YmodemReceiver receiver(50);
    ControllerSim::Options options;
    options.Speed = 1000;
    options.GapMs = 50;
    ControllerSim sim(options);
    qint64 now = 0;
    receiver.Start(now);
    qint64 total = 0;

    while (!in.empty()) {
        QByteArray chunk;
        switch (in.byte() % 5) {
        case 0:
            chunk = in.bytes(in.byte());
            break;
        case 1: {
            const quint8 number = in.byte();
            const int blockSize = (in.byte() & 1) ? Wire::kLongBlock : Wire::kShortBlock;
            chunk = Wire::MakeBlock(number, in.bytes(in.byte()), blockSize);
            break;
        }
        case 2: {
            Wire::Frame f;
            f.Seq = in.byte();
            f.Zsk = in.byte() & 7;
            static const quint8 types[] = {0x11, 0x36, 0x06, 0x42, 0x52};
            f.Type = types[in.byte() % 5];
            f.Payload = in.bytes(in.byte() % (Wire::kMaxPayload + 1));
            chunk = Wire::EncodeFrame(f);
            break;
        }
        case 3:
            now += in.byte() * 8;
            break;
        case 4: {
            QString name = QString::fromLatin1(in.bytes(in.byte() % 40));
            chunk = Wire::MakeHeaderBlock(name, qint64(in.byte()) << (in.byte() % 40));
            break;
        }
        }
        if (!chunk.isEmpty()) {
            parser.Feed(chunk, now);
            receiver.Feed(chunk, now);
            sim.Feed(chunk, now);
            total += chunk.size();
        }
        parser.Expire(now);
        for (const auto &item : parser.Take())
            if (item.IsFrame && item.Frame_.Payload.size() > Wire::kMaxPayload)
                __builtin_trap();
        receiver.Tick(now);
        sim.Tick(now);
        receiver.TakeOutput();
        sim.TakeOutput();
        sim.TakeLog();
        for (const auto &f : receiver.TakeFiles())
            if (f.Data.size() > total)
                __builtin_trap(); // more bytes than were ever sent
        for (const auto &r : sim.TakeFiles())
            if (r.File.Data.size() > total)
                __builtin_trap();
        if (!receiver.Active())
            receiver.Start(now);
    }
    return 0;
}
