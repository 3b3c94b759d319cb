// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "wireprotocol.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <functional>

class LineDevice;

/// The sending side of the line protocol on an open line, used by the library's
/// thread. Every wait has a time-out and looks at \a stop at least every
/// kSliceMs, so closing the library ends a job at once. On a network line every
/// wait for an answer is longer by the round trip measured at connect time.
class SenderLink
{
public:
    static constexpr int kSliceMs = 50;
    /// Command frames: attempts and the wait for their acknowledgement.
    static constexpr int kFrameTries = 10;
    static constexpr int kFrameAckMs = 500;
    /// The announcement of a file is repeated for at least this long: a plain YMODEM
    /// receiver asks for a file only every 10 seconds.
    static constexpr int kFirstWaitMs = 12000;
    /// YMODEM blocks: tries without any block acknowledged, and the wait after a
    /// block has left (plus its time on the line).
    static constexpr int kBlockTries = 10;
    static constexpr int kBlockAckMs = 1000;
    /// A 1024-byte block that failed this often makes the following blocks 128 bytes
    /// long, until this many of them went through at the first try.
    static constexpr int kLongBlockFailures = 2;
    static constexpr int kCleanShortBlocks = 16;
    /// Some receivers wait a second for a repeated EOT before they answer the first.
    static constexpr int kEotAckMs = 3000;
    /// The update job: the controller reports at least this often while it works.
    static constexpr int kUpdateIdleMs = 10000;
    /// The pause between a receiver's request for a file header and the header.
    static constexpr int kSettleMs = 60;
    /// Larger files are refused.
    static constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;

    struct Outcome
    {
        quint16 Status = Wire::StatusOk;
        QString Text;
        quint32 Bytes = 0;
    };

    SenderLink(LineDevice &line, const std::atomic<bool> &stop, int baud);

    /// Job 17: announces the file at \a path to controller \a zsk as \a name and
    /// sends it by YMODEM.
    Outcome SendFile(int zsk, const QString &path, const QString &name, const std::function<void(int)> &progress);
    /// Job 54: asks controller \a zsk to load the received file, waits for its result.
    Outcome Update(int zsk, const QByteArray &request);
    /// Tells a YMODEM receiver that the transfer is given up (CAN x 8), after a pause
    /// that ends a block it may be in the middle of.
    void Abort();

private:
    enum class Wait { Item, Timeout, Stopped, PortError };
    /// How one try of a YMODEM block ended.
    enum class Answer { Ack, Nak, Silence, Cancel, Failed };

    bool write(const QByteArray &bytes);
    Wait next(Wire::FrameParser::Item *item, qint64 timeoutMs);
    /// Empties the input; true when it held a cancel (CAN CAN). \a sawCrc, when
    /// given, tells whether it held a receiver's 'C'.
    bool discardInput(bool *sawCrc = nullptr);
    /// Sends \a frame until its acknowledgement arrives, at least kFrameTries times
    /// and for at least \a minWaitMs; with \a acceptCrc a 'C' (a plain YMODEM
    /// receiver asking for the file) counts as well. \a tries: the frames sent.
    Wait sendFrame(const Wire::Frame &frame, bool acceptCrc, bool *gotCrc, qint64 minWaitMs = 0, int *tries = nullptr);
    /// Sends a YMODEM block once and waits for its answer (\a failure is set for Failed).
    Answer tryBlock(const QByteArray &block, Outcome *failure);
    /// Sends a YMODEM block until it is acknowledged, at most kBlockTries times.
    Outcome sendBlock(const QByteArray &block);
    /// The data of the file from \a data, in 1024-byte blocks while the line lets them
    /// through, else in 128-byte ones.
    Outcome sendData(const QByteArray &data, const std::function<void(int)> &progress);
    Outcome retriesFailure(quint8 number);
    Outcome cancelled() const;
    /// Waits for the receiver's 'C' (or NAK) asking for the next block or file.
    Outcome awaitRequest(const QString &what);
    qint64 lineMs(qsizetype bytes) const;
    void settle();
    Outcome failure(Wait why, const QString &what);

    LineDevice &m_line;
    const std::atomic<bool> &m_stop;
    int m_baud;
    qint64 m_roundTripMs; ///< added to every wait for an answer
    Wire::FrameParser m_parser;
    QList<Wire::FrameParser::Item> m_items;
    QElapsedTimer m_clock;
    qint64 m_blockSentMs = 0; ///< when the last YMODEM block began to leave
    quint8 m_seq = 0;
    bool m_inYmodem = false;
    QString m_device;
};
