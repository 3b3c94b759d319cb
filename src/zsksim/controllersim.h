// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "wireprotocol.h"
#include "ymodemreceiver.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

/// The elevator controller as the transfer library meets it on the line: it takes
/// announced files by YMODEM and answers update jobs after a time proportional to
/// the file (bytes div 291 seconds, divided by the speed factor). A machine fed with
/// bytes and the time, like YmodemReceiver; zsksim puts it on a serial line.
class ControllerSim
{
public:
    struct Options
    {
        double Speed = 1.0;   ///< update time divided by this
        bool Refuse = false;  ///< answer update jobs with a failure
        bool Mute = false;    ///< never answer anything
        int GapMs = 300;      ///< inside a YMODEM block
    };
    static constexpr int kBusyMs = 1000;
    static constexpr int kResultRepeatMs = 500;
    static constexpr int kResultTries = 10;

    struct Received
    {
        int Zsk = 0;
        YmodemReceiver::File File;
    };

    explicit ControllerSim(const Options &options);

    void Feed(const char *data, qsizetype size, qint64 nowMs);
    void Feed(const QByteArray &data, qint64 nowMs) { Feed(data.constData(), data.size(), nowMs); }
    void Tick(qint64 nowMs);

    QByteArray TakeOutput();
    QList<Received> TakeFiles();
    /// What storing the last received file gave: empty when it is stored, else the
    /// system's reason. An update of a file that was not stored is refused with it.
    void FileStored(const QString &error);
    /// Lines for the log (stdout of zsksim).
    QStringList TakeLog();

    bool Receiving() const { return m_receiving; }
    bool Updating() const { return m_updating; }

private:
    void frame(const Wire::Frame &f, qint64 nowMs);
    void send(quint8 seq, quint8 zsk, Wire::FrameType type, const QByteArray &payload = {});
    void sendResult(quint8 zsk, quint8 status, const QString &text, qint64 nowMs);
    void collect(qint64 nowMs);

    Options m_options;
    Wire::FrameParser m_parser;
    YmodemReceiver m_ymodem;
    bool m_receiving = false;
    int m_fileZsk = 0;
    bool m_haveFile = false;
    qint64 m_fileSize = 0;
    QString m_storeError;

    bool m_updating = false;
    quint8 m_updateZsk = 0;
    /// The update request of the current job (since the last announcement), to
    /// recognise its repeats: the same number and the same bytes.
    quint8 m_updateSeq = 0;
    QByteArray m_updateRequest;
    bool m_anyUpdate = false;
    qint64 m_updateStartMs = 0;
    qint64 m_updateEndMs = 0;
    qint64 m_nextBusyMs = 0;

    bool m_resultPending = false;
    QByteArray m_resultBytes;
    quint8 m_resultSeq = 0;
    quint8 m_resultZsk = 0;
    int m_resultTries = 0;
    qint64 m_resultNextMs = 0;

    quint8 m_seq = 0x40;
    QByteArray m_out;
    QList<Received> m_files;
    QStringList m_log;
};
