// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// The receiving side of a YMODEM batch (1024- and 128-byte blocks, CRC-16), as a
/// machine fed with the received bytes and the time. It never waits: Feed() and
/// Tick() say what to send back through TakeOutput(). Everything it is sent is
/// untrusted: sizes are bounded by kMaxFileSize, names are returned as sent (the
/// caller makes them safe).
class YmodemReceiver
{
public:
    static constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;
    /// Asking for the file header again ('C') when nothing arrives.
    static constexpr int kRequestMs = 1000;
    /// Asking for a data block again (NAK) when nothing arrives: longer than the
    /// sender's own wait, so that the sender's repeat and ours do not cross.
    static constexpr int kDataRequestMs = 3000;
    static constexpr int kMaxRequests = 10;

    struct File
    {
        QString Name;
        QByteArray Data;
    };

    enum class State { WaitHeader, Data, Finished, Failed };

    /// \a gapMs: a block whose bytes stop for longer is given up and asked for again.
    explicit YmodemReceiver(int gapMs = 300);

    /// Starts (or restarts) a batch: asks for the header with 'C'.
    void Start(qint64 nowMs);
    void Feed(const char *data, qsizetype size, qint64 nowMs);
    void Feed(const QByteArray &data, qint64 nowMs) { Feed(data.constData(), data.size(), nowMs); }
    void Tick(qint64 nowMs);

    QByteArray TakeOutput();
    /// Files completed since the last call.
    QList<File> TakeFiles();

    State state() const { return m_state; }
    bool Active() const { return m_state == State::WaitHeader || m_state == State::Data; }
    QString Error() const { return m_error; }
    /// Bytes of the file now being received.
    qint64 Received() const { return m_data.size(); }

private:
    void block();
    void handleBlock(quint8 number, const QByteArray &payload);
    void request(qint64 nowMs, bool nak);
    void fail(const QString &why);
    void finishFile();

    int m_gapMs;
    State m_state = State::Finished;
    QByteArray m_block;    ///< bytes of the block being received, start byte first
    int m_blockSize = 0;
    qint64 m_lastByteMs = 0;
    qint64 m_lastRequestMs = 0;
    int m_requests = 0;
    int m_cans = 0;
    int m_eots = 0;
    quint8 m_expected = 0;  ///< next block number
    bool m_anyData = false; ///< a data block arrived for this file
    QString m_name;
    qint64 m_size = -1;
    QByteArray m_data;
    QByteArray m_lastBlock; ///< the payload of the last data block taken
    QByteArray m_out;
    QList<File> m_files;
    QString m_error;
};
