// SPDX-License-Identifier: GPL-3.0-or-later
#include "senderlink.h"

#include "linedevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QtEndian>

namespace {
/// The texts of the library for the user, translated by the editor's language library.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(KernelDll)
};
} // namespace

using namespace Qt::StringLiterals;

SenderLink::SenderLink(LineDevice &line, const std::atomic<bool> &stop, int baud)
    : m_line(line), m_stop(stop), m_baud(baud > 0 ? baud : 115200), m_roundTripMs(line.RoundTripMs()),
      m_device(line.Name())
{
    m_clock.start();
    m_seq = quint8(QRandomGenerator::global()->bounded(256));
}

qint64 SenderLink::lineMs(qsizetype bytes) const
{
    return qint64(bytes) * 10 * 1000 / m_baud + 1;
}

bool SenderLink::write(const QByteArray &bytes)
{
    if (!m_line.Write(bytes))
        return false;
    // The bytes leave at the line's speed; wait for them in slices.
    const qint64 deadline = m_clock.elapsed() + lineMs(bytes.size()) + 2000 + m_roundTripMs;
    while (m_line.BytesToWrite() > 0) {
        if (m_stop.load() || m_clock.elapsed() > deadline)
            return false;
        if (m_line.WaitForBytesWritten(kSliceMs) == LineDevice::Wait::Failed)
            return false;
    }
    return true;
}

SenderLink::Wait SenderLink::next(Wire::FrameParser::Item *item, qint64 timeoutMs)
{
    const qint64 deadline = m_clock.elapsed() + timeoutMs;
    for (;;) {
        if (!m_items.isEmpty()) {
            *item = m_items.takeFirst();
            return Wait::Item;
        }
        if (m_stop.load())
            return Wait::Stopped;
        if (m_line.BytesAvailable() > 0) {
            const QByteArray bytes = m_line.ReadAll();
            m_parser.Feed(bytes, m_clock.elapsed());
            m_items.append(m_parser.Take());
            continue;
        }
        m_parser.Expire(m_clock.elapsed());
        m_items.append(m_parser.Take());
        if (!m_items.isEmpty())
            continue;
        const qint64 left = deadline - m_clock.elapsed();
        if (left <= 0)
            return Wait::Timeout;
        if (m_line.WaitForReadyRead(int(std::min<qint64>(left, kSliceMs))) == LineDevice::Wait::Failed)
            return Wait::PortError;
    }
}

bool SenderLink::discardInput(bool *sawCrc)
{
    QByteArray old;
    for (const auto &item : std::as_const(m_items))
        if (!item.IsFrame)
            old.append(char(item.Byte));
    old.append(m_line.ClearInput());
    m_parser.Reset();
    m_items.clear();
    if (sawCrc)
        *sawCrc = old.contains(char(Wire::kCrcRequest));
    return old.contains(QByteArray(2, char(Wire::kCan)));
}

SenderLink::Outcome SenderLink::cancelled() const
{
    Outcome o;
    o.Status = Wire::StatusCancelled;
    o.Text = Texts::tr("Die Gegenstelle hat die Übertragung abgebrochen.");
    return o;
}

SenderLink::Outcome SenderLink::retriesFailure(quint8 number)
{
    Abort();
    Outcome o;
    o.Status = Wire::StatusRetries;
    o.Text = Texts::tr("%1: Block %2 nach %3 Versuchen nicht bestätigt.").arg(m_device).arg(number).arg(kBlockTries);
    return o;
}

SenderLink::Outcome SenderLink::failure(Wait why, const QString &what)
{
    Outcome o;
    switch (why) {
    case Wait::Stopped:
        o.Status = Wire::StatusStopped;
        o.Text = u"Abgebrochen"_s;
        break;
    case Wait::PortError:
        o.Status = Wire::StatusPort;
        // A vanished device (the other side of a pseudo-terminal closed, a USB adapter
        // pulled out, the connection to a device server lost) shows as a resource
        // error with a meaningless system text.
        o.Text = m_line.Closed() ? Texts::tr("Fehler an %1: die Leitung wurde geschlossen.").arg(m_device)
                                 : Texts::tr("Fehler an %1: %2").arg(m_device, m_line.ErrorText());
        break;
    case Wait::Timeout:
    case Wait::Item:
        o.Status = Wire::StatusNoAnswer;
        o.Text = what;
        break;
    }
    return o;
}

SenderLink::Wait SenderLink::sendFrame(const Wire::Frame &frame, bool acceptCrc, bool *gotCrc, qint64 minWaitMs,
                                       int *tries)
{
    const QByteArray bytes = Wire::EncodeFrame(frame);
    const qint64 until = m_clock.elapsed() + minWaitMs;
    for (int attempt = 0; attempt < kFrameTries || m_clock.elapsed() < until; ++attempt) {
        if (tries)
            *tries = attempt + 1;
        if (!write(bytes))
            return m_stop.load() ? Wait::Stopped : Wait::PortError;
        const qint64 deadline = m_clock.elapsed() + kFrameAckMs + lineMs(bytes.size()) + m_roundTripMs;
        for (;;) {
            Wire::FrameParser::Item item;
            const Wait w = next(&item, std::max<qint64>(0, deadline - m_clock.elapsed()));
            if (w == Wait::Timeout)
                break;
            if (w != Wait::Item)
                return w;
            if (item.IsFrame && item.Frame_.Type == quint8(Wire::FrameType::Ack) && item.Frame_.Seq == frame.Seq
                && item.Frame_.Zsk == frame.Zsk)
                return Wait::Item;
            if (!item.IsFrame && acceptCrc && item.Byte == Wire::kCrcRequest) {
                *gotCrc = true;
                return Wait::Item;
            }
        }
    }
    return Wait::Timeout;
}

SenderLink::Answer SenderLink::tryBlock(const QByteArray &block, Outcome *failed)
{
    // An answer that came before the block cannot be about it: an acknowledgement
    // left over from a repeated block would otherwise skip this one.
    if (discardInput()) {
        *failed = cancelled();
        return Answer::Cancel;
    }
    m_blockSentMs = m_clock.elapsed();
    if (!write(block)) {
        *failed = failure(m_stop.load() ? Wait::Stopped : Wait::PortError, {});
        return Answer::Failed;
    }
    // The receiver asks for block 0 and the first data block with 'C'; asking again
    // means it did not take the block.
    const bool crcAsks = quint8(block.at(1)) <= 1;
    const qint64 deadline = m_clock.elapsed() + kBlockAckMs + lineMs(block.size()) + m_roundTripMs;
    int cans = 0;
    for (;;) {
        Wire::FrameParser::Item item;
        const Wait w = next(&item, std::max<qint64>(0, deadline - m_clock.elapsed()));
        if (w == Wait::Timeout)
            return Answer::Silence;
        if (w != Wait::Item) {
            *failed = failure(w, {});
            return Answer::Failed;
        }
        if (item.IsFrame)
            continue;
        switch (item.Byte) {
        case Wire::kAck:
            return Answer::Ack;
        case Wire::kNak:
            return Answer::Nak;
        case Wire::kCan:
            if (++cans >= 2) {
                *failed = cancelled();
                return Answer::Cancel;
            }
            continue;
        case Wire::kCrcRequest:
            if (crcAsks)
                return Answer::Silence; // asked again, but not a NAK of this very block
            break;
        default:
            break;
        }
        cans = 0;
    }
}

SenderLink::Outcome SenderLink::sendBlock(const QByteArray &block)
{
    for (int attempt = 0; attempt < kBlockTries; ++attempt) {
        Outcome failed;
        const Answer a = tryBlock(block, &failed);
        if (a == Answer::Ack)
            return {};
        if (a == Answer::Cancel || a == Answer::Failed)
            return failed;
    }
    return retriesFailure(quint8(block.at(1)));
}

SenderLink::Outcome SenderLink::sendData(const QByteArray &data, const std::function<void(int)> &progress)
{
    // On a noisy line a 1024-byte block seldom arrives whole: after it failed twice
    // the following blocks are 128 bytes long, and 1024 again after a run of clean
    // ones. A block is only ever repeated with its own bytes under its own number,
    // unless every try of it was refused with a NAK: then the receiver holds none
    // of it, and its data may go as 128-byte blocks of that number onwards.
    int lastPercent = 0;
    int triesWithoutProgress = 0;
    bool shortBlocks = false;
    int cleanShort = 0;
    quint8 number = 1;
    for (qsizetype at = 0; at < data.size(); ++number) {
        const qsizetype left = data.size() - at;
        int blockSize = left <= Wire::kShortBlock || shortBlocks ? Wire::kShortBlock : Wire::kLongBlock;
        qsizetype take = std::min<qsizetype>(left, blockSize);
        QByteArray block = Wire::MakeBlock(number, data.mid(at, take), blockSize);
        int failedTries = 0;
        bool onlyRefused = true;
        for (;;) {
            Outcome failed;
            const Answer a = tryBlock(block, &failed);
            if (a == Answer::Ack)
                break;
            if (a == Answer::Cancel || a == Answer::Failed)
                return failed;
            ++failedTries;
            onlyRefused = onlyRefused && a == Answer::Nak;
            if (blockSize == Wire::kLongBlock && onlyRefused && failedTries < kLongBlockFailures) {
                // A block whose start was lost makes the receiver answer pieces of it
                // with more NAKs, up to its gap time after the block: they must not
                // pass for the answer of the next try, which may decide the split.
                const qint64 quietAt =
                    m_blockSentMs + lineMs(block.size()) + std::max<qint64>(100, lineMs(200)) + 30 + m_roundTripMs;
                while (m_clock.elapsed() < quietAt && !m_stop.load())
                    QThread::msleep(10);
            }
            if (++triesWithoutProgress >= kBlockTries)
                return retriesFailure(number);
            if (blockSize == Wire::kLongBlock && failedTries >= kLongBlockFailures) {
                shortBlocks = true;
                if (onlyRefused) {
                    blockSize = Wire::kShortBlock;
                    take = Wire::kShortBlock;
                    block = Wire::MakeBlock(number, data.mid(at, take), blockSize);
                    failedTries = 0;
                }
            }
        }
        triesWithoutProgress = 0;
        if (blockSize == Wire::kShortBlock && shortBlocks) {
            cleanShort = failedTries == 0 ? cleanShort + 1 : 0;
            if (cleanShort >= kCleanShortBlocks) {
                shortBlocks = false;
                cleanShort = 0;
            }
        }
        at += take;
        const int percent = int(qint64(at) * 100 / data.size());
        if (percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    return {};
}

SenderLink::Outcome SenderLink::awaitRequest(const QString &what)
{
    const qint64 deadline = m_clock.elapsed() + qint64(kBlockTries) * kBlockAckMs + m_roundTripMs;
    for (;;) {
        Wire::FrameParser::Item item;
        const Wait w = next(&item, std::max<qint64>(0, deadline - m_clock.elapsed()));
        if (w != Wait::Item)
            return failure(w, what);
        if (!item.IsFrame && (item.Byte == Wire::kCrcRequest || item.Byte == Wire::kNak))
            return {};
    }
}

void SenderLink::settle()
{
    // Some receivers empty their input right after asking for a file header: a
    // header sent at once would be lost.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kSettleMs && !m_stop.load())
        QThread::msleep(10);
}

SenderLink::Outcome SenderLink::SendFile(int zsk, const QString &path, const QString &name,
                                         const std::function<void(int)> &progress)
{
    Outcome result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Status = Wire::StatusFile;
        result.Text = u"%1: %2"_s.arg(path, file.errorString());
        return result;
    }
    const QByteArray data = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || data.size() > kMaxFileSize) {
        result.Status = Wire::StatusFile;
        result.Text = data.size() > kMaxFileSize ? Texts::tr("%1: Datei zu groß").arg(path)
                                                 : u"%1: %2"_s.arg(path, file.errorString());
        return result;
    }
    progress(0);

    // Announce the file to the chosen controller; a plain YMODEM receiver answers
    // with its 'C' instead of an acknowledgement. One that was waiting already may
    // have asked just before, and asks again only after its own pause of 10 seconds:
    // its 'C' counts.
    bool askedBefore = false;
    discardInput(&askedBefore);
    Wire::Frame announce;
    announce.Seq = m_seq++;
    announce.Zsk = quint8(zsk);
    announce.Type = quint8(Wire::FrameType::Announce);
    announce.Payload.resize(4);
    qToLittleEndian<quint32>(quint32(data.size()), announce.Payload.data());
    announce.Payload.append(name.toUtf8().left(Wire::kMaxPayload - 4));
    bool gotCrc = askedBefore;
    int tries = 0;
    Wait w = askedBefore ? (write(Wire::EncodeFrame(announce)) ? Wait::Item : Wait::PortError)
                         : sendFrame(announce, true, &gotCrc, kFirstWaitMs, &tries);
    if (w != Wait::Item)
        return failure(w, Texts::tr("Keine Antwort der ZSK an %1 (Ankündigung %2-mal unbeantwortet).").arg(m_device).arg(
                              tries));
    m_inYmodem = true;
    if (!gotCrc) {
        result = awaitRequest(Texts::tr("Die ZSK fordert die Datei nicht an."));
        if (result.Status != Wire::StatusOk)
            return result;
    }

    settle();
    result = sendBlock(Wire::MakeHeaderBlock(name, data.size()));
    if (result.Status != Wire::StatusOk)
        return result;
    result = awaitRequest(Texts::tr("Die ZSK fordert nach dem Kopfblock keine Daten an."));
    if (result.Status != Wire::StatusOk)
        return result;

    result = sendData(data, progress);
    if (result.Status != Wire::StatusOk)
        return result;

    // End of file: EOT until it is acknowledged (a NAK asks for it again).
    bool confirmed = false;
    for (int attempt = 0; attempt < kBlockTries && !confirmed; ++attempt) {
        discardInput();
        if (!write(QByteArray(1, char(Wire::kEot))))
            return failure(m_stop.load() ? Wait::Stopped : Wait::PortError, {});
        const qint64 deadline = m_clock.elapsed() + kEotAckMs + m_roundTripMs;
        for (;;) {
            Wire::FrameParser::Item item;
            w = next(&item, std::max<qint64>(0, deadline - m_clock.elapsed()));
            if (w == Wait::Timeout)
                break;
            if (w != Wait::Item)
                return failure(w, {});
            if (!item.IsFrame && item.Byte == Wire::kAck) {
                confirmed = true;
                break;
            }
            if (!item.IsFrame && item.Byte == Wire::kNak)
                break;
        }
    }
    if (!confirmed) {
        Abort();
        result.Status = Wire::StatusRetries;
        result.Text = Texts::tr("%1: das Dateiende wurde nicht bestätigt.").arg(m_device);
        return result;
    }
    m_inYmodem = false;
    // The file is confirmed; the empty header ends the batch. A receiver that
    // leaves without acknowledging it still has the whole file.
    if (awaitRequest({}).Status == Wire::StatusOk) {
        settle();
        const QByteArray end = Wire::MakeHeaderBlock({}, 0);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!write(end))
                break;
            Wire::FrameParser::Item item;
            bool acked = false;
            const qint64 deadline = m_clock.elapsed() + kBlockAckMs + lineMs(end.size()) + m_roundTripMs;
            while (next(&item, std::max<qint64>(0, deadline - m_clock.elapsed())) == Wait::Item)
                if (!item.IsFrame && item.Byte == Wire::kAck) {
                    acked = true;
                    break;
                }
            if (acked || m_stop.load())
                break;
        }
    }
    if (m_stop.load())
        return failure(Wait::Stopped, {});
    if (data.isEmpty())
        progress(100);
    result = {};
    result.Bytes = quint32(data.size());
    return result;
}

SenderLink::Outcome SenderLink::Update(int zsk, const QByteArray &request)
{
    Outcome result;
    if (request.size() != 9) {
        result.Status = Wire::StatusBadJob;
        result.Text = Texts::tr("Die Anfrage hat %1 statt 9 Byte.").arg(request.size());
        return result;
    }
    discardInput();
    Wire::Frame frame;
    frame.Seq = m_seq++;
    frame.Zsk = quint8(zsk);
    frame.Type = quint8(Wire::FrameType::Update);
    frame.Payload = request;
    bool unused = false;
    Wait w = sendFrame(frame, false, &unused);
    if (w != Wait::Item)
        return failure(w, Texts::tr("Keine Antwort der ZSK an %1 (Auftrag %2-mal unbeantwortet).").arg(m_device).arg(
                              kFrameTries));
    for (;;) {
        Wire::FrameParser::Item item;
        w = next(&item, kUpdateIdleMs + m_roundTripMs);
        if (w != Wait::Item)
            return failure(w, Texts::tr("Keine Rückmeldung der ZSK an %1 seit %2 Sekunden.")
                                  .arg(m_device)
                                  .arg((kUpdateIdleMs + m_roundTripMs) / 1000));
        if (!item.IsFrame || item.Frame_.Zsk != quint8(zsk))
            continue;
        if (item.Frame_.Type != quint8(Wire::FrameType::Result))
            continue; // Busy: the controller is still working
        Wire::Frame ack;
        ack.Seq = item.Frame_.Seq;
        ack.Zsk = quint8(zsk);
        ack.Type = quint8(Wire::FrameType::Ack);
        write(Wire::EncodeFrame(ack));
        const QByteArray &p = item.Frame_.Payload;
        if (p.size() < 2 || quint8(p.at(0)) != Wire::kJobUpdate)
            continue;
        if (p.at(1) == 0) {
            result.Bytes = p.size() >= 6 ? qFromLittleEndian<quint32>(p.constData() + 2) : 0;
            return result;
        }
        result.Status = Wire::StatusRefused;
        const QString why = QString::fromUtf8(p.mid(6));
        result.Text = why.isEmpty() ? Texts::tr("Die ZSK hat das Update abgelehnt.")
                                    : Texts::tr("Die ZSK hat das Update abgelehnt: %1").arg(why);
        return result;
    }
}

void SenderLink::Abort()
{
    if (!m_inYmodem)
        return;
    m_inYmodem = false;
    // Inside a block a receiver takes CAN for data: what is left of the block is
    // dropped, and the pause lets the receiver give the cut block up first.
    m_line.ClearOutput();
    QThread::msleep(ulong(std::clamp<qint64>(lineMs(250), 150, 600)));
    QByteArray cancel(8, char(Wire::kCan));
    cancel.append(QByteArray(8, '\b'));
    if (m_line.Write(cancel))
        m_line.WaitForBytesWritten(int(lineMs(cancel.size()) + 100));
}
