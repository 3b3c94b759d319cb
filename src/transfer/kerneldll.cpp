// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer library: one line (serial port or device server), one thread, one job at a time.
#include "kerneldll.h"

#include "linedevice.h"
#include "senderlink.h"
#include "wireprotocol.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace {
/// The texts of the library for the user, translated by the editor's language library.
struct Texts {
    // Supplies tr() for the messages below, under the context KernelDll.
    Q_DECLARE_TR_FUNCTIONS(KernelDll)
};
} // namespace

using namespace Qt::StringLiterals;

namespace {

// Also used when knl_SetBaudRate gets a rate of 0 or below.
constexpr int kDefaultBaud = 115200;
/// Opening a network line may take its connection and negotiation time.
constexpr int kOpenWaitMs = LineDevice::kConnectMs + LineDevice::kNegotiateMs + 1000;
// knl_CloseKernel waits twice this for the thread.
constexpr int kCloseWaitMs = 900;
/// The name the controller is told for every file.
constexpr const char kAnnouncedName[] = "orvdisa.lfs";
constexpr const char kVersion[] = "kerneldll 1.0 Linux (YMODEM-1K, Frames v1)";

struct Job
{
    int Zsk = 0;
    int Code = 0;
    QByteArray Data;
};

// The one process-wide state. Mutex guards every field but Stop, which is atomic. Busy is set when
// a job is queued and cleared by the thread before the job's response is posted. OpenDone and
// OpenOk carry the open result from the thread to knl_OpenKernel.
struct Kernel
{
    std::mutex Mutex;
    std::condition_variable Wake;
    std::unique_ptr<QThread> Thread;
    std::atomic<bool> Stop{false};
    std::optional<Job> Pending;
    bool Busy = false;
    QObject *Receiver = nullptr;

    QString PortName;
    int Baud = kDefaultBaud;
    QString TmpPath;
    QString TransferFile;
    QString LastError;

    bool OpenDone = false;
    bool OpenOk = false;
};

Kernel &kernel()
{
    static Kernel k;
    return k;
}

void post(QObject *receiver, QEvent *event)
{
    // postEvent takes ownership; without a receiver the event is deleted here.
    if (receiver)
        QCoreApplication::postEvent(receiver, event);
    else
        delete event;
}

quint16 responseCode(int job)
{
    switch (job) {
    case KNL_JOB_SENDFILE:
        return Wire::Record::kCodeFile;
    case KNL_JOB_UPDATE:
        return Wire::Record::kCodeUpdate;
    default:
        // Any other job gets response code 0.
        return 0;
    }
}

QByteArray response(const Job &job, quint32 bytes, quint16 status, const QString &text)
{
    const quint16 code = responseCode(job.Code);
    // Only update responses carry the update tag.
    return Wire::Record::Make(job.Zsk, job.Code, code, bytes,
                              code == Wire::Record::kCodeUpdate ? Wire::Record::kUpdateTag : 0, status, text);
}

QString copyText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

void copyOut(const QByteArray &bytes, char *buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    qsizetype n = std::min<qsizetype>(bytes.size(), size - 1);
    // Steps back over UTF-8 continuation bytes. Example: "Größe" into a buffer of 4: n = 3 falls
    // on the second byte of "ö", so n = 2 and "Gr" is copied. A buffer of 1 gets an empty string.
    while (n > 0 && n < bytes.size() && (quint8(bytes.at(n)) & 0xC0) == 0x80)
        --n; // never cut a character in two
    std::memcpy(buffer, bytes.constData(), size_t(n));
    buffer[n] = '\0';
}

void runThread(const QString device, const int baud, QObject *receiver)
{
    Kernel &k = kernel();
    QString why;
    // The line is opened on the transfer thread; the opener waits for OpenDone below.
    std::unique_ptr<LineDevice> line = LineDevice::Open(device, baud, &why);
    const bool ok = line != nullptr;
    {
        std::lock_guard lock(k.Mutex);
        k.OpenDone = true;
        k.OpenOk = ok;
        k.LastError = why;
    }
    k.Wake.notify_all();
    if (!ok)
        return;

    SenderLink link(*line, k.Stop, baud);
    for (;;) {
        Job job;
        QString file;
        {
            std::unique_lock lock(k.Mutex);
            // Sleeps until a job is queued or Stop is set.
            k.Wake.wait(lock, [&] { return k.Stop.load() || k.Pending.has_value(); });
            if (k.Stop.load())
                break;
            job = *k.Pending;
            k.Pending.reset();
            // The file is chosen under the lock: the named transfer file, or the announced name
            // inside the temporary path.
            file = k.TransferFile.isEmpty() ? k.TmpPath + u"/"_s + QLatin1StringView(kAnnouncedName) : k.TransferFile;
        }
        SenderLink::Outcome outcome;
        if (job.Code == KNL_JOB_SENDFILE) {
            outcome = link.SendFile(job.Zsk, file, QLatin1StringView(kAnnouncedName), [receiver](int percent) {
                // Progress messages carry the percent, posted from this thread.
                post(receiver, new KnlMessage(KnlMessage::FileProgress, quintptr(percent), 1));
            });
        } else if (job.Code == KNL_JOB_UPDATE) {
            outcome = link.Update(job.Zsk, job.Data);
        } else {
            outcome.Status = Wire::StatusBadJob;
            outcome.Text = Texts::tr("Unbekannter Auftrag %1").arg(job.Code);
        }
        if (k.Stop.load())
            break; // closed during the job: nobody waits for its end any more
        {
            std::lock_guard lock(k.Mutex);
            // Busy is cleared before the response is posted, so a job started on its receipt is
            // not refused as busy.
            k.Busy = false;
        }
        post(receiver, new KnlMessage(response(job, outcome.Bytes, outcome.Status, outcome.Text)));
    }
    // Reached only through Stop; aborts the link.
    link.Abort();
}

} // namespace

extern "C" {

KNL_EXPORT intptr_t knl_OpenKernel(intptr_t, void *receiver, int32_t port)
{
    Kernel &k = kernel();
    // Closing first stops any earlier thread before the state is reset.
    knl_CloseKernel(); // a second open replaces the first
    QString device;
    int baud = kDefaultBaud;
    bool badPort = false;
    {
        std::lock_guard lock(k.Mutex);
        badPort = port < 0 && k.PortName.isEmpty();
        // Without a set port name, the port number picks /dev/ttyS<n>.
        device = k.PortName.isEmpty() ? u"/dev/ttyS%1"_s.arg(port) : k.PortName;
        baud = k.Baud;
        k.Stop = false;
        k.Pending.reset();
        k.Busy = false;
        k.OpenDone = false;
        k.OpenOk = false;
        k.LastError.clear();
        k.Receiver = static_cast<QObject *>(receiver);
    }
    if (badPort) {
        std::lock_guard lock(k.Mutex);
        k.LastError = Texts::tr("Ungültige Port-Nummer %1.").arg(port);
        return 0;
    }
    QObject *target = static_cast<QObject *>(receiver);
    // The thread gets its own copies of device, baud and receiver.
    k.Thread.reset(QThread::create(runThread, device, baud, target));
    k.Thread->setObjectName(u"kerneldll"_s);
    k.Thread->start();
    bool ok = false;
    {
        std::unique_lock lock(k.Mutex);
        // On timeout OpenDone stays false, so ok is false even if the thread finishes later.
        if (!k.Wake.wait_for(lock, std::chrono::milliseconds(kOpenWaitMs), [&] { return k.OpenDone; }))
            k.LastError = Texts::tr("%1 antwortet beim Öffnen nicht.").arg(device);
        ok = k.OpenDone && k.OpenOk;
    }
    // On failure the thread is stopped and 0 returned, with the reason kept as the last error.
    if (!ok) {
        const QString why = k.LastError;
        knl_CloseKernel();
        std::lock_guard lock(k.Mutex);
        k.LastError = why;
        return 0;
    }
    return 1;
}

KNL_EXPORT void knl_SetTmpFilePath(const char *path)
{
    Kernel &k = kernel();
    std::lock_guard lock(k.Mutex);
    k.TmpPath = copyText(path);
}

KNL_EXPORT void knl_SetTransferFile(const char *path)
{
    Kernel &k = kernel();
    std::lock_guard lock(k.Mutex);
    k.TransferFile = copyText(path);
}

KNL_EXPORT void knl_GetKernelVersion(char *buffer, int32_t size)
{
    copyOut(QByteArray(kVersion), buffer, size);
}

KNL_EXPORT void knl_StartLMSJob(intptr_t, int32_t zsk, int32_t job, intptr_t, const void *data, int32_t length)
{
    Kernel &k = kernel();
    Job j;
    j.Zsk = zsk;
    j.Code = job;
    // Data outside the payload limit is not copied; the check below then refuses the job.
    if (data && length > 0 && length <= Wire::kMaxPayload)
        j.Data = QByteArray(static_cast<const char *>(data), length);
    std::unique_lock lock(k.Mutex);
    // Without an open kernel the job is dropped with no response.
    if (!k.Thread)
        return;
    QString refusal;
    quint16 status = Wire::StatusOk;
    // The first failing check decides the refusal, posted with 0 bytes.
    if (zsk < 0 || zsk > 7) {
        status = Wire::StatusBadJob;
        refusal = Texts::tr("Ungültige ZSK-Nummer %1.").arg(zsk);
    } else if (job != KNL_JOB_SENDFILE && job != KNL_JOB_UPDATE) {
        status = Wire::StatusBadJob;
        refusal = Texts::tr("Unbekannter Auftrag %1.").arg(job);
    } else if (length < 0 || length > Wire::kMaxPayload) {
        status = Wire::StatusBadJob;
        refusal = Texts::tr("Auftragsdaten zu lang (%1 Byte).").arg(length);
    } else if (k.Busy) {
        status = Wire::StatusBusy;
        refusal = Texts::tr("Ein Auftrag läuft noch.");
    }
    if (status != Wire::StatusOk) {
        post(k.Receiver, new KnlMessage(response(j, 0, status, refusal)));
        return;
    }
    k.Busy = true;
    k.Pending = j;
    // Unlocked before notifying, so the woken thread does not block on the mutex at once.
    lock.unlock();
    k.Wake.notify_all();
}

KNL_EXPORT void knl_CloseKernel(void)
{
    Kernel &k = kernel();
    std::unique_ptr<QThread> thread;
    {
        std::lock_guard lock(k.Mutex);
        k.Stop = true;
        // Taking the thread under the lock lets no other call see it while it stops.
        thread.swap(k.Thread);
    }
    k.Wake.notify_all();
    if (thread) {
        if (!thread->wait(kCloseWaitMs * 2)) {
            // Never free a running thread; it ends at its next look at Stop.
            qWarning("kerneldll: the transfer thread did not stop in time");
            (void)thread.release();
        }
    }
    std::lock_guard lock(k.Mutex);
    k.Pending.reset();
    k.Busy = false;
    k.Receiver = nullptr;
    k.TransferFile.clear(); // named anew for every transfer
}

KNL_EXPORT void knl_SetPortName(const char *device)
{
    Kernel &k = kernel();
    std::lock_guard lock(k.Mutex);
    k.PortName = copyText(device).trimmed();
}

KNL_EXPORT void knl_SetBaudRate(int32_t baud)
{
    Kernel &k = kernel();
    std::lock_guard lock(k.Mutex);
    k.Baud = baud > 0 ? baud : kDefaultBaud;
}

KNL_EXPORT int32_t knl_GetLastError(char *buffer, int32_t size)
{
    Kernel &k = kernel();
    QByteArray text;
    {
        std::lock_guard lock(k.Mutex);
        text = k.LastError.toUtf8();
    }
    copyOut(text, buffer, size);
    // Returns the full UTF-8 length even when the copy was cut, so a caller can retry with a
    // buffer of that size plus one.
    return int32_t(text.size());
}

} // extern "C"
