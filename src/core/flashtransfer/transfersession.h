// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flashtransfer/kernelcalls.h"
#include "flashtransfer/transfercopy.h"

#include <QObject>
#include <QStringList>

#include <functional>

struct ProgramSettings;
class QTimer;

/// The serial line of a transfer: the device, the port number the library is
/// opened with, and the speed.
struct TransferLine
{
    QString Device;
    int ComPort = 0;
    int Baud = 115200;

    /// The line of the settings ("PORTNAME", or /dev/ttyS<"COMPORT">; "BAUDRATE");
    /// \a device, when not empty, instead of the stored device.
    static TransferLine FromSettings(const ProgramSettings &settings, const QString &device = QString());
};

/// One transfer of a flash file to the display, in two stages carried out by the
/// transfer library: the file goes to the chosen controller (job 17, stage
/// "LFS-Dateiübertragung"), then the controller loads it into the display (job 54,
/// stage "ZSK->ORV Update"). The file is checked and copied to the working folder
/// first; each stage has its time-out, the second an estimate of its length. The
/// library reports to this object (it is the receiver given to OpenKernel); only a
/// response with the code of the running stage counts (7 for the file, 360 with
/// 120 at byte 14 for the update). Progress and the outcome are signals: the
/// transfer window and "orvedit-cli send" show them.
class TransferSession : public QObject
{
    Q_OBJECT
public:
    enum class Stage { Idle, File, Update };
    enum class Outcome {
        Done,           ///< both stages confirmed
        Damaged,        ///< the file cannot be read or is damaged (Problem, Details)
        NoFolder,       ///< the working folder cannot be made
        CopyFailed,     ///< the working copy cannot be written (Problem)
        NoPort,         ///< the library cannot open the line (Problem: the library's reason)
        FileFailed,     ///< the file stage failed, timed out or was abandoned
        UpdateTimedOut, ///< no response to the update within its time-out
        UpdateFailed,   ///< the update was refused or abandoned
    };
    Q_ENUM(Outcome)

    explicit TransferSession(QObject *parent = nullptr);
    ~TransferSession() override;

    KernelCalls Kernel;
    /// Milliseconds, wrapping at 2^32 like the system's tick count.
    std::function<quint32()> TickCount;
    /// Asked before a file built from stand-in templates (their names) is sent; a
    /// display cannot run it, the simulator can. True sends it anyway; unset refuses.
    std::function<bool(const QStringList &standIns)> ConfirmStandIn;

    /// Starts an attempt: checks \a file, copies it to \a folder, opens the library
    /// on \a line and starts the file stage for controller \a zsk (0..7). False when
    /// nothing began (a running attempt, or a stand-in file not confirmed); else
    /// `started` was emitted, and `finished` follows (at once when the attempt
    /// failed before the line was opened).
    bool Start(const QString &file, const QString &folder, int zsk, const TransferLine &line);
    /// Ends the running stage as failed (the library stops the job).
    void Abandon();

    Stage CurrentStage() const { return m_stage; }
    bool Abandoned() const { return m_abandoned; }
    /// The controller index of the attempt.
    int Zsk() const { return m_zsk; }
    /// The working folder and device of the attempt.
    QString Folder() const { return m_folder; }
    QString Device() const { return m_device; }

    // State of the attempt.
    qint32 TransferSize = 0;
    bool FileDone = false;
    /// 1 before the file stage; the value the code-7 response carries.
    qint32 FileResult = 0;
    bool UpdateDone = false;
    /// 0 before the update stage; the byte the code-360 response carries.
    qint32 UpdateResult = 0;
    bool TimedOut = false;
    /// Tick count at which the update stage is expected to end.
    quint32 EndTick = 0;
    /// The expected length of the update stage.
    qint32 EstimateSeconds = 0;
    qint32 ElapsedSeconds = 0;
    /// The status and error text of each stage's response (0 = success, -1 none).
    int FileStatus = -1;
    int UpdateStatus = -1;
    QString FileError;
    QString UpdateError;
    /// What went wrong before the line was opened (see Outcome), with the damage found.
    QString Problem;
    QStringList Details;

    /// The update stage's estimate, every second.
    QTimer *Timer1 = nullptr;
    /// The time-out of the running stage: the file stage counts from the last
    /// progress, the update stage from its start.
    QTimer *TimeoutTimer = nullptr;

    // The library's two messages, and the timers.
    /// \a record: the response record (Wire::Record::kSize bytes).
    void WMLMSResponse(const QByteArray &record);
    void WMLMSFileProgress(quintptr wParam, qintptr lParam);
    void Timer1Timer();
    void TimeoutTimerTimer();

Q_SIGNALS:
    /// The attempt began (the file is checked next).
    void started();
    /// The library is open; its version text.
    void kernelOpened(const QString &version);
    /// Per cent of the file sent, rising.
    void fileProgress(int percent);
    /// The file was confirmed; the update stage runs.
    void updateStarted();
    /// The update stage's estimate: per cent of it elapsed (-1 with an estimate of
    /// 0 s) and the seconds left.
    void updateProgress(int percent, quint32 secondsLeft);
    /// The attempt ended; the library is closed and the working copy removed.
    void finished(TransferSession::Outcome outcome);

protected:
    bool event(QEvent *e) override;

private:
    void fileStageEnded();
    void updateStageEnded();
    void finish(Outcome outcome);

    Stage m_stage = Stage::Idle;
    bool m_abandoned = false;
    int m_zsk = 0;
    QString m_folder;
    QString m_device;
    TransferCopy m_copy;
};
