// SPDX-License-Identifier: GPL-3.0-or-later
#include "controllersim.h"

#include <QtEndian>

#include <cmath>

using namespace Qt::StringLiterals;

ControllerSim::ControllerSim(const Options &options) : m_options(options), m_ymodem(options.GapMs)
{
    // The negated comparison also catches NaN, which would pass a plain "Speed <= 0" test.
    if (!(m_options.Speed > 0.0) || !std::isfinite(m_options.Speed))
        m_options.Speed = 1.0;
}

QByteArray ControllerSim::TakeOutput()
{
    QByteArray out;
    out.swap(m_out);
    // When muted, answers are built but never handed out.
    if (m_options.Mute)
        out.clear();
    return out;
}

QList<ControllerSim::Received> ControllerSim::TakeFiles()
{
    QList<Received> files;
    files.swap(m_files);
    return files;
}

void ControllerSim::FileStored(const QString &error)
{
    // The error stays until the next file completes, because collect() clears it. While it is set,
    // each update is refused with status 3.
    m_storeError = error;
}

QStringList ControllerSim::TakeLog()
{
    QStringList log;
    log.swap(m_log);
    return log;
}

void ControllerSim::send(quint8 seq, quint8 zsk, Wire::FrameType type, const QByteArray &payload)
{
    Wire::Frame f;
    f.Seq = seq;
    f.Zsk = zsk;
    f.Type = quint8(type);
    f.Payload = payload;
    m_out.append(Wire::EncodeFrame(f));
}

// Result payload: job, status, file size as little-endian u32, then text. The text is cut so the
// payload stays within kMaxPayload: after 6 bytes, at most 90 bytes of text. The encoded frame is
// kept so that Tick() can resend it unchanged until an Ack with its sequence and controller
// arrives.
void ControllerSim::sendResult(quint8 zsk, quint8 status, const QString &text, qint64 nowMs)
{
    QByteArray payload;
    payload.append(char(Wire::kJobUpdate));
    payload.append(char(status));
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(quint32(m_fileSize), size.data());
    payload.append(size);
    payload.append(text.toUtf8().left(Wire::kMaxPayload - payload.size()));
    Wire::Frame f;
    // m_seq starts at 0x40 and wraps at 255 as a quint8.
    f.Seq = m_seq++;
    f.Zsk = zsk;
    f.Type = quint8(Wire::FrameType::Result);
    f.Payload = payload;
    m_resultBytes = Wire::EncodeFrame(f);
    m_resultSeq = f.Seq;
    m_resultZsk = zsk;
    m_resultPending = true;
    m_resultTries = 1;
    m_resultNextMs = nowMs + kResultRepeatMs;
    m_out.append(m_resultBytes);
}

void ControllerSim::Feed(const char *data, qsizetype size, qint64 nowMs)
{
    if (m_options.Mute || size <= 0)
        return;
    if (m_receiving) {
        // Before the header arrives, a repeated announcement (our acknowledgement
        // got lost) is recognised as well.
        if (m_ymodem.state() == YmodemReceiver::State::WaitHeader && m_ymodem.Received() == 0)
            m_parser.Feed(data, size, nowMs);
        m_ymodem.Feed(data, size, nowMs);
        // During reception only Announce frames are acted on; every other frame or byte the parser
        // yields is dropped.
        for (const auto &item : m_parser.Take())
            if (item.IsFrame && item.Frame_.Type == quint8(Wire::FrameType::Announce))
                frame(item.Frame_, nowMs);
        collect(nowMs);
        return;
    }
    m_parser.Feed(data, size, nowMs);
    for (const auto &item : m_parser.Take())
        if (item.IsFrame)
            frame(item.Frame_, nowMs);
}

void ControllerSim::frame(const Wire::Frame &f, qint64 nowMs)
{
    switch (Wire::FrameType(f.Type)) {
    case Wire::FrameType::Announce: {
        // An announcement shorter than its u32 size is ignored without an Ack.
        if (f.Payload.size() < 4)
            return;
        send(f.Seq, f.Zsk, Wire::FrameType::Ack);
        const quint32 size = qFromLittleEndian<quint32>(f.Payload.constData());
        m_log.append(u"ANNOUNCE zsk=%1 size=%2 name=%3"_s.arg(f.Zsk).arg(size).arg(
            QString::fromUtf8(f.Payload.mid(4))));
        m_fileZsk = f.Zsk;
        m_anyUpdate = false; // a new job: an update of an earlier one is never its repeat
        m_receiving = true;
        m_parser.Reset();
        // Start() resets the receiver, so a repeated announcement restarts the transfer from its
        // header request.
        m_ymodem.Start(nowMs);
        m_out.append(m_ymodem.TakeOutput());
        return;
    }
    case Wire::FrameType::Update: {
        // The Ack goes out before the length check, so a request that is not 9 bytes is
        // acknowledged and then ignored.
        send(f.Seq, f.Zsk, Wire::FrameType::Ack);
        if (f.Payload.size() != 9)
            return;
        if (m_anyUpdate && f.Seq == m_updateSeq && f.Payload == m_updateRequest)
            return; // a repeat: our acknowledgement got lost
        m_anyUpdate = true;
        m_updateSeq = f.Seq;
        m_updateRequest = f.Payload;
        if (!m_haveFile) {
            m_log.append(u"REFUSED zsk=%1 no file"_s.arg(f.Zsk));
            sendResult(f.Zsk, 2, u"Keine Datei empfangen"_s, nowMs);
            return;
        }
        if (!m_storeError.isEmpty()) {
            m_log.append(u"REFUSED zsk=%1 %2"_s.arg(f.Zsk).arg(m_storeError));
            sendResult(f.Zsk, 3, m_storeError, nowMs);
            return;
        }
        if (m_options.Refuse) {
            m_log.append(u"REFUSED zsk=%1"_s.arg(f.Zsk));
            sendResult(f.Zsk, 1, u"Anzeige meldet Fehler beim Laden"_s, nowMs);
            return;
        }
        m_updating = true;
        m_updateZsk = f.Zsk;
        m_updateStartMs = nowMs;
        // The integer division happens first. For example, 100000 bytes give 343 s, and at speed 2
        // that is 171500 ms. The cap keeps a tiny speed factor from overflowing qint64.
        const double ms = double(m_fileSize / 291) * 1000.0 / m_options.Speed;
        m_updateEndMs = nowMs + qint64(std::min(ms, 1e12));
        m_nextBusyMs = nowMs + kBusyMs;
        m_log.append(u"UPDATE zsk=%1 ms=%2"_s.arg(f.Zsk).arg(m_updateEndMs - nowMs));
        return;
    }
    case Wire::FrameType::Ack:
        if (m_resultPending && f.Seq == m_resultSeq && f.Zsk == m_resultZsk)
            m_resultPending = false;
        return;
    case Wire::FrameType::Busy:
    case Wire::FrameType::Result:
        return;
    }
}

void ControllerSim::collect(qint64 nowMs)
{
    m_out.append(m_ymodem.TakeOutput());
    for (auto &file : m_ymodem.TakeFiles()) {
        // Each completed file is tagged with the controller from its announcement. The previous
        // store error is cleared until FileStored() reports on this file.
        m_haveFile = true;
        m_fileSize = file.Data.size();
        m_storeError.clear();
        m_files.append({m_fileZsk, file});
    }
    if (!m_ymodem.Active()) {
        if (m_ymodem.state() == YmodemReceiver::State::Failed)
            m_log.append(u"YMODEM-FAILED %1"_s.arg(m_ymodem.Error()));
        m_receiving = false;
        // Once the receiver has finished or failed, input goes back to the frame parser. The reset
        // discards any half-read candidate.
        m_parser.Reset();
    }
    Q_UNUSED(nowMs);
}

void ControllerSim::Tick(qint64 nowMs)
{
    if (m_options.Mute)
        return;
    if (m_receiving) {
        m_ymodem.Tick(nowMs);
        m_parser.Expire(nowMs);
        // During reception, expired candidates are discarded unread.
        m_parser.Take();
        collect(nowMs);
    } else {
        m_parser.Expire(nowMs);
        for (const auto &item : m_parser.Take())
            if (item.IsFrame)
                frame(item.Frame_, nowMs);
    }
    if (m_updating) {
        if (nowMs >= m_updateEndMs) {
            m_updating = false;
            m_log.append(u"UPDATED zsk=%1"_s.arg(m_updateZsk));
            sendResult(m_updateZsk, 0, {}, nowMs);
        } else if (nowMs >= m_nextBusyMs) {
            // Progress is elapsed time over total time in per cent. For example, at 2.5 s of a 10
            // s job it sends 25. The minimum of 1 avoids dividing by zero when a file under 291
            // bytes gives a zero-length job.
            const qint64 total = std::max<qint64>(1, m_updateEndMs - m_updateStartMs);
            send(m_seq++, m_updateZsk, Wire::FrameType::Busy,
                 QByteArray(1, char(std::clamp<qint64>((nowMs - m_updateStartMs) * 100 / total, 0, 100))));
            m_nextBusyMs = nowMs + kBusyMs;
        }
    }
    if (m_resultPending && nowMs >= m_resultNextMs) {
        // The first send counts as try 1, so a result goes out at most kResultTries times, 500 ms
        // apart, and is then given up without a log line.
        if (m_resultTries >= kResultTries) {
            m_resultPending = false;
        } else {
            ++m_resultTries;
            m_resultNextMs = nowMs + kResultRepeatMs;
            m_out.append(m_resultBytes);
        }
    }
}
