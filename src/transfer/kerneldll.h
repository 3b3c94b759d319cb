// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The transfer library (libkerneldll.so): sends a flash file to the elevator
// controller (ZSK) over a serial line and asks it to load the file into the
// display. C calls; handles and data pointers are pointer-sized. Jobs run on the
// library's own thread; their progress and end arrive as events posted to the
// receiver given to knl_OpenKernel (see KnlMessage below).

#include <stdint.h>

#if defined(KERNELDLL_BUILD)
#define KNL_EXPORT __attribute__((visibility("default")))
#else
#define KNL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// Job codes.
enum { KNL_JOB_SENDFILE = 17, KNL_JOB_UPDATE = 54 };

/// Opens the serial port (or connects to the device server, within seconds) and
/// starts the library's thread. \a receiver is a QObject*
/// that receives the events; it must live until knl_CloseKernel returns. \a port n
/// names /dev/ttyS<n> unless knl_SetPortName named a device. Non-zero when the port
/// is open, 0 when it cannot be used (knl_GetLastError says why).
KNL_EXPORT intptr_t knl_OpenKernel(intptr_t reserved, void *receiver, int32_t port);
/// The folder holding "orvdisa.lfs" for job 17 (UTF-8, no trailing slash), unless
/// knl_SetTransferFile named the file.
KNL_EXPORT void knl_SetTmpFilePath(const char *path);
/// Writes the zero-terminated version text into \a buffer of \a size bytes.
KNL_EXPORT void knl_GetKernelVersion(char *buffer, int32_t size);
/// Starts job \a job for controller \a zsk (0..7) with \a length bytes of request
/// data. Its end is always reported by a response event, also when it cannot start.
KNL_EXPORT void knl_StartLMSJob(intptr_t reserved, int32_t zsk, int32_t job, intptr_t reserved2,
                                const void *data, int32_t length);
/// Stops a running job, ends the thread and closes the port (within a second).
/// Safe to call when nothing is open.
KNL_EXPORT void knl_CloseKernel(void);

// Additions of this library.

/// A device path (/dev/ttyUSB0, a pseudo-terminal), or a device server's line as
/// tcp://HOST:PORT (raw) or rfc2217://HOST:PORT (Telnet with the COM-PORT option),
/// used instead of the port number by the next knl_OpenKernel; empty or null for
/// /dev/ttyS<n>.
KNL_EXPORT void knl_SetPortName(const char *device);
/// Line speed for the next knl_OpenKernel (default 115200; 8 data bits, no parity,
/// one stop bit, no flow control).
KNL_EXPORT void knl_SetBaudRate(int32_t baud);
/// The file job 17 sends (UTF-8 path), announced to the controller as "orvdisa.lfs"
/// whatever its own name. Each transfer names its own copy, so that transfers of
/// several programs at once never send each other's file. Forgotten by
/// knl_CloseKernel; null or empty: "orvdisa.lfs" in the folder of knl_SetTmpFilePath.
KNL_EXPORT void knl_SetTransferFile(const char *path);
/// Why the last knl_OpenKernel failed (UTF-8, zero-terminated); returns its length.
KNL_EXPORT int32_t knl_GetLastError(char *buffer, int32_t size);

#ifdef __cplusplus
} // extern "C"

#include <QByteArray>
#include <QEvent>

/// The two messages of the library, posted to the receiver:
/// - KnlMessage::Response (0x8014): a job ended. LParam points to the 128-byte
///   response record (Record), laid out as Wire::Record describes: 16-bit code at
///   byte 8 (7 file sent, 360 update done), bytes at 10, 120 at byte 14 for code
///   360, status at 16 (0 = success) and the error text at 20. WParam is 0.
/// - KnlMessage::FileProgress (0x801A): WParam per cent of the file sent (0..100),
///   LParam 1 during the file job.
class KnlMessage : public QEvent
{
public:
    static constexpr QEvent::Type Response = QEvent::Type(0x8014);
    static constexpr QEvent::Type FileProgress = QEvent::Type(0x801A);

    KnlMessage(QEvent::Type type, quintptr wParam, qintptr lParam)
        : QEvent(type), WParam(wParam), LParam(lParam)
    {
    }
    /// A response carrying \a record; LParam points to it.
    explicit KnlMessage(const QByteArray &record)
        : QEvent(Response), WParam(0), Record(record)
    {
        Record.detach();
        LParam = reinterpret_cast<qintptr>(Record.constData());
    }

    const quintptr WParam;
    qintptr LParam = 0;
    QByteArray Record;
};
#endif
