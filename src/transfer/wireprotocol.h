// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The line protocol between the editor's transfer library and the elevator
// controller (ZSK): YMODEM for the flash file and small command frames for
// everything else. docs/transfer-protocol.md describes it for people.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace Wire {

// YMODEM control bytes.
constexpr quint8 kSoh = 0x01;  ///< block of 128 bytes follows
constexpr quint8 kStx = 0x02;  ///< block of 1024 bytes follows
constexpr quint8 kEot = 0x04;  ///< end of file
constexpr quint8 kAck = 0x06;
constexpr quint8 kNak = 0x15;
constexpr quint8 kCan = 0x18;  ///< two in a row cancel the transfer
constexpr quint8 kCrcRequest = 'C';
constexpr quint8 kPad = 0x1A;  ///< fills the last block

constexpr int kShortBlock = 128;
constexpr int kLongBlock = 1024;

/// CRC-16/XMODEM (polynomial 0x1021, start 0, no reflection), as YMODEM and the
/// command frames use it.
quint16 Crc16(const char *data, qsizetype size, quint16 crc = 0);
inline quint16 Crc16(const QByteArray &data) { return Crc16(data.constData(), data.size()); }

/// A YMODEM block: start byte, number, its complement, the data padded to 128 or
/// 1024 bytes, CRC high byte first.
QByteArray MakeBlock(quint8 number, const QByteArray &data, int blockSize, char pad = char(kPad));
/// Block 0 of a batch: "name\0size" (decimal), the rest zero. An empty name makes
/// the empty block that ends the batch.
QByteArray MakeHeaderBlock(const QString &name, qint64 size);
/// The file name and size of a block-0 payload. False when it is not one (no
/// terminated name); \a size is -1 when the header gives none or an unusable one.
bool ParseHeader(const QByteArray &payload, QString *name, qint64 *size);

// ---------------------------------------------------------------- command frames

constexpr quint8 kFrameStart = 0xA5;
constexpr int kMaxPayload = 96;
/// Start byte, length, sequence, controller, type, payload, CRC (2).
constexpr int kFrameOverhead = 7;

/// Job codes as they travel in frames.
constexpr quint8 kJobFile = 17;
constexpr quint8 kJobUpdate = 54;

enum class FrameType : quint8 {
    Announce = 0x11, ///< a file follows by YMODEM: u32 size, then its name
    Update = 0x36,   ///< load the received file into the display: the 9-byte request
    Ack = 0x06,      ///< the frame with this sequence number arrived
    Busy = 0x42,     ///< the controller is working on the update: u8 per cent
    Result = 0x52,   ///< end of a job: u8 job, u8 status (0 done), u32 file size, a text
};

struct Frame
{
    quint8 Seq = 0;
    quint8 Zsk = 0;
    quint8 Type = 0;
    QByteArray Payload;

    bool operator==(const Frame &o) const
    {
        return Seq == o.Seq && Zsk == o.Zsk && Type == o.Type && Payload == o.Payload;
    }
};

/// The bytes of \a frame on the line; the payload is cut to kMaxPayload.
QByteArray EncodeFrame(const Frame &frame);

/// Splits a received byte stream into command frames and the single bytes between
/// them (the YMODEM control bytes). A start byte begins a frame candidate; a bad
/// length or CRC, or a gap of more than kGapMs inside a candidate, gives its start
/// byte up as a plain byte and reads the bytes after it again.
class FrameParser
{
public:
    static constexpr qint64 kGapMs = 250;

    struct Item
    {
        bool IsFrame = false;
        quint8 Byte = 0;
        Frame Frame_;
    };

    void Feed(const char *data, qsizetype size, qint64 nowMs);
    void Feed(const QByteArray &data, qint64 nowMs) { Feed(data.constData(), data.size(), nowMs); }
    /// Gives up a frame candidate that has waited more than kGapMs.
    void Expire(qint64 nowMs);
    /// Everything parsed so far, oldest first; the list is emptied.
    QList<Item> Take();
    bool HasPending() const { return !m_pending.isEmpty(); }
    void Reset();

private:
    void push(quint8 byte);
    void resync();

    QByteArray m_pending; ///< bytes of the frame candidate, its start byte first
    qint64 m_lastByteMs = 0;
    QList<Item> m_items;
};

// ---------------------------------------------------------------- open failures

/// What is known about a serial device that could not be opened.
struct OpenFailure
{
    QString Device;
    bool Exists = false;
    bool Accessible = false; ///< this user may read and write it
    QString Owner;           ///< the user owning it
    QString Group;           ///< the group owning it
    quint32 Mode = 0;        ///< its type and permission bits (st_mode)
    bool InUse = false;      ///< the port reported a permission error though access is allowed
    QString SystemText;
};
/// The detail of "Kein Zugriff auf Com-Port möglich": the device tried, and for a
/// permission problem the group the user must belong to, but only a group that may
/// read and write the device and is not root; otherwise that the device's
/// permissions must be changed (udev rule), naming the device and its mode.
QString DescribeOpenFailure(const OpenFailure &f);
/// \a mode as ls shows it: "crw-rw----".
QString ModeText(quint32 mode);

// ---------------------------------------------------------------- response record

/// Status of a finished job in the response record.
enum Status : quint16 {
    StatusOk = 0,
    StatusNoAnswer = 1,    ///< the controller did not answer within the time-out
    StatusCancelled = 2,   ///< the receiver cancelled the YMODEM transfer
    StatusRetries = 3,     ///< a block or frame failed too often
    StatusRefused = 4,     ///< the controller refused the job
    StatusFile = 5,        ///< the file to send could not be read
    StatusPort = 6,        ///< the serial port failed
    StatusBusy = 7,        ///< a job was still running
    StatusBadJob = 8,      ///< unknown job code or bad request
    StatusStopped = 9,     ///< the library was closed during the job
};

/// The response record posted with every job's end (128 bytes, little-endian):
///   0  u16 record size (128)      2  u8 controller index    3  u8 0
///   4  u16 job code (17, 54)      6  u16 0
///   8  u16 response code (7 for job 17, 360 for job 54)
///   10 u32 bytes of the file sent (job 17) or announced (job 54)
///   14 u16 120 for code 360 (the request's value), else 0
///   16 u16 status (0 success, see Status)   18 u16 0
///   20 the error text, UTF-8, zero-terminated (at most 107 bytes), empty on success
namespace Record {
constexpr int kSize = 128;
constexpr int kZsk = 2;
constexpr int kJob = 4;
constexpr int kCode = 8;
constexpr int kBytes = 10;
constexpr int kTag = 14;
constexpr int kStatus = 16;
constexpr int kText = 20;
constexpr int kTextMax = kSize - kText - 1;

constexpr quint16 kCodeFile = 7;
constexpr quint16 kCodeUpdate = 360;
constexpr quint16 kUpdateTag = 120;

QByteArray Make(int zsk, int job, quint16 code, quint32 bytes, quint16 tag, quint16 status, const QString &text);
quint16 U16(const QByteArray &record, int offset);
quint32 U32(const QByteArray &record, int offset);
/// The text at kText up to its zero byte (or the record's end).
QString Text(const QByteArray &record);
} // namespace Record

} // namespace Wire
