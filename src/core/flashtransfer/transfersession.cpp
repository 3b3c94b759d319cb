// SPDX-License-Identifier: GPL-3.0-or-later
#include "flashtransfer/transfersession.h"

#include "kerneldll.h"
#include "settings/programsettings.h"
#include "transferplan.h"
#include "wireprotocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

/// \a seconds as a timer interval, bounded to what a timer takes.
int intervalMs(qint64 seconds)
{
    return int(std::min<qint64>(seconds * 1000, INT_MAX));
}

} // namespace

TransferLine TransferLine::FromSettings(const ProgramSettings &settings, const QString &device)
{
    TransferLine line;
    line.ComPort = settings.ComPort;
    line.Device = TransferPlan::Device(device.isEmpty() ? settings.PortName : device, line.ComPort);
    line.Baud = settings.BaudRate;
    return line;
}

TransferSession::TransferSession(QObject *parent) : QObject(parent)
{
    static QElapsedTimer ticks;
    if (!ticks.isValid())
        ticks.start();
    TickCount = [] { return quint32(ticks.elapsed()); };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TransferSession::Timer1Timer);
    TimeoutTimer = new QTimer(this);
    TimeoutTimer->setObjectName(QStringLiteral("TimeoutTimer"));
    TimeoutTimer->setSingleShot(true);
    connect(TimeoutTimer, &QTimer::timeout, this, &TransferSession::TimeoutTimerTimer);
}

TransferSession::~TransferSession()
{
    if (m_stage != Stage::Idle && Kernel.CloseKernel)
        Kernel.CloseKernel(); // the library posts to this object: never leave it running
}

bool TransferSession::Start(const QString &file, const QString &folder, int zsk, const TransferLine &line)
{
    if (m_stage != Stage::Idle)
        return false;
    // A flash file from stand-in templates never goes to a display unasked.
    const TransferSource source = TransferCopy::Check(file);
    if (!source.StandIns.isEmpty() && !(ConfirmStandIn && ConfirmStandIn(source.StandIns)))
        return false;

    m_abandoned = false;
    m_zsk = zsk;
    m_folder = folder;
    m_device = line.Device;
    FileDone = UpdateDone = false;
    FileResult = UpdateResult = 0;
    // Every attempt starts its own count: the progress filter compares with it.
    ElapsedSeconds = 0;
    FileStatus = UpdateStatus = -1;
    FileError.clear();
    UpdateError.clear();
    Problem.clear();
    Details.clear();
    m_stage = Stage::File; // the library is closed from here on, whatever happens
    Q_EMIT started();

    // A damaged file never goes to the line.
    if (!source.ok()) {
        Problem = source.Error;
        Details = source.Details;
        finish(Outcome::Damaged);
        return true;
    }
    if (!QDir().mkpath(folder)) {
        finish(Outcome::NoFolder);
        return true;
    }
    if (!m_copy.Create(folder, source.Bytes, &Problem)) {
        finish(Outcome::CopyFailed);
        return true;
    }
    TransferSize = qint32(source.Bytes.size()); // a flash file is far below 2 GiB (LfsFile::MaxFileSize)

    Kernel.SetPort(line.Device, line.Baud);
    if (!Kernel.OpenKernel(this, line.ComPort)) {
        Problem = Kernel.LastError();
        finish(Outcome::NoPort);
        return true;
    }
    Kernel.SetTmpFilePath(folder);
    // The library sends this attempt's own copy of the file.
    if (Kernel.SetTransferFile)
        Kernel.SetTransferFile(m_copy.Path());
    Q_EMIT kernelOpened(Kernel.GetKernelVersion());

    FileDone = false;
    FileResult = 1;
    TimedOut = false;
    // The file stage ends when the library stops reporting progress.
    TimeoutTimer->setInterval(intervalMs(TransferPlan::FileStageTimeoutSeconds(TransferSize)));
    TimeoutTimer->start();
    Kernel.StartLMSJob(m_zsk, KNL_JOB_SENDFILE, QByteArray());
    return true;
}

void TransferSession::fileStageEnded()
{
    TimeoutTimer->stop();
    if (!FileDone || FileStatus != Wire::StatusOk) {
        finish(Outcome::FileFailed);
        return;
    }
    UpdateDone = false;
    UpdateResult = 0;
    m_stage = Stage::Update;
    Kernel.StartLMSJob(m_zsk, KNL_JOB_UPDATE, TransferPlan::UpdateRequest());
    EstimateSeconds = qint32(TransferPlan::EstimateSeconds(TransferSize));
    EndTick = TickCount() + quint32(EstimateSeconds) * 1000u;
    ElapsedSeconds = 0;
    Timer1->start();
    TimedOut = false;
    TimeoutTimer->setInterval(intervalMs(TransferPlan::UpdateStageTimeoutSeconds(TransferSize)));
    TimeoutTimer->start();
    Q_EMIT updateStarted();
}

void TransferSession::updateStageEnded()
{
    TimeoutTimer->stop();
    Timer1->stop();
    if (TimedOut && !UpdateDone)
        finish(Outcome::UpdateTimedOut);
    else if (!UpdateDone || UpdateStatus != Wire::StatusOk)
        finish(Outcome::UpdateFailed);
    else
        finish(Outcome::Done);
}

void TransferSession::finish(Outcome outcome)
{
    m_stage = Stage::Idle;
    Kernel.CloseKernel();
    // Events the library posted before it stopped belong to the finished attempt.
    QCoreApplication::removePostedEvents(this, KnlMessage::Response);
    QCoreApplication::removePostedEvents(this, KnlMessage::FileProgress);
    Timer1->stop();
    TimeoutTimer->stop();
    m_copy.Remove();
    Q_EMIT finished(outcome);
}

void TransferSession::Abandon()
{
    if (m_stage == Stage::Idle)
        return;
    // The library stops the job, the stage reports its failure.
    m_abandoned = true;
    Kernel.CloseKernel();
    if (m_stage == Stage::File)
        fileStageEnded();
    else
        updateStageEnded();
}

void TransferSession::WMLMSResponse(const QByteArray &record)
{
    // Only the response of the running stage counts: code 7 for the file, code 360
    // with the request's 120 at byte 14 for the update. Any other changes nothing.
    const quint16 code = Wire::Record::U16(record, Wire::Record::kCode);
    if (code == Wire::Record::kCodeFile && m_stage == Stage::File) {
        FileDone = true;
        FileResult = qint32(Wire::Record::U32(record, 6));
        FileStatus = Wire::Record::U16(record, Wire::Record::kStatus);
        FileError = Wire::Record::Text(record);
        fileStageEnded();
    } else if (code == Wire::Record::kCodeUpdate && m_stage == Stage::Update
               && Wire::Record::U16(record, Wire::Record::kTag) == Wire::Record::kUpdateTag) {
        UpdateDone = true;
        UpdateResult = record.size() > 8 ? quint8(record.at(8)) : 0;
        UpdateStatus = Wire::Record::U16(record, Wire::Record::kStatus);
        UpdateError = Wire::Record::Text(record);
        updateStageEnded();
    }
}

void TransferSession::WMLMSFileProgress(quintptr wParam, qintptr lParam)
{
    if (lParam != 1)
        return;
    if (m_stage == Stage::File)
        TimeoutTimer->start(); // counted from the last progress
    if (wParam <= quintptr(std::max(ElapsedSeconds, 0)) || wParam > 100)
        return;
    Q_EMIT fileProgress(int(wParam));
}

void TransferSession::Timer1Timer()
{
    const quint32 r = (EndTick - TickCount()) / 1000u;
    if (qint64(EstimateSeconds) < qint64(r))
        return; // past the estimate: the count wrapped, the display stays
    ElapsedSeconds = EstimateSeconds - qint32(r);
    const int percent = EstimateSeconds > 0
        ? int(std::nearbyint(double(ElapsedSeconds) * 100.0 / EstimateSeconds))
        : -1;
    Q_EMIT updateProgress(percent, r);
}

void TransferSession::TimeoutTimerTimer()
{
    TimedOut = true;
    if (m_stage == Stage::File)
        fileStageEnded();
    else if (m_stage == Stage::Update)
        updateStageEnded();
}

bool TransferSession::event(QEvent *e)
{
    if (e->type() == KnlMessage::Response) {
        WMLMSResponse(static_cast<KnlMessage *>(e)->Record);
        return true;
    }
    if (e->type() == KnlMessage::FileProgress) {
        const auto *m = static_cast<KnlMessage *>(e);
        WMLMSFileProgress(m->WParam, m->LParam);
        return true;
    }
    return QObject::event(e);
}
