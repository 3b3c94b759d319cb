// SPDX-License-Identifier: GPL-3.0-or-later
#include "wireprotocol.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>

namespace {
/// The texts of the library for the user, translated by the editor's language library.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(KernelDll)
};
} // namespace

namespace Wire {

// The XMODEM CRC-16, polynomial 0x1021, most significant bit first; passing a previous result as
// crc continues the sum over more data.
quint16 Crc16(const char *data, qsizetype size, quint16 crc)
{
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint16(quint8(data[i])) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QByteArray MakeBlock(quint8 number, const QByteArray &data, int blockSize, char pad)
{
    QByteArray block;
    block.reserve(blockSize + 5);
    // The block is start byte (STX for 1024 bytes, SOH otherwise), number, its complement, body
    // padded to blockSize, then the CRC high byte first: 1029 bytes for a long block, 133 for a
    // short one.
    block.append(char(blockSize == kLongBlock ? kStx : kSoh));
    block.append(char(number));
    block.append(char(quint8(~number)));
    // Data longer than blockSize is cut and shorter data padded with pad, so the body always has
    // exactly blockSize bytes.
    QByteArray body = data.left(blockSize);
    body.append(QByteArray(blockSize - body.size(), pad));
    block.append(body);
    // The CRC covers the body only, not the start byte or the block numbers.
    const quint16 crc = Crc16(body);
    block.append(char(crc >> 8));
    block.append(char(crc & 0xFF));
    return block;
}

// Block 0 carries the name, a zero and the size in decimal: "dir/b.bin" of 300 bytes gives
// "b.bin\0300", nine bytes, so a 128-byte block; an empty name gives an all-zero block, the YMODEM
// end of a batch.
QByteArray MakeHeaderBlock(const QString &name, qint64 size)
{
    QByteArray payload;
    if (!name.isEmpty()) {
        // Only the file's own name travels, never a folder.
        payload = name.section(QLatin1Char('/'), -1).toUtf8().left(kLongBlock - 24);
        payload.append('\0');
        payload.append(QByteArray::number(size));
    }
    // A payload of exactly kShortBlock bytes already takes a long block.
    const int blockSize = payload.size() < kShortBlock ? kShortBlock : kLongBlock;
    return MakeBlock(0, payload, blockSize, '\0');
}

bool ParseHeader(const QByteArray &payload, QString *name, qint64 *size)
{
    // Without a zero there is no name; name and size are then left untouched.
    const qsizetype end = payload.indexOf('\0');
    if (end < 0)
        return false;
    *name = QString::fromUtf8(payload.constData(), end);
    *size = -1;
    // The size is the decimal number after the name, ended by a space or a zero.
    const qsizetype from = end + 1;
    qsizetype to = from;
    // At most 12 digits are read and the first other byte ends the number: "b.bin\0300 1234" gives
    // 300, and no digits leave size at -1.
    while (to < payload.size() && to - from < 12 && payload.at(to) >= '0' && payload.at(to) <= '9')
        ++to;
    if (to > from) {
        bool ok = false;
        const qint64 value = payload.mid(from, to - from).toLongLong(&ok);
        if (ok)
            *size = value;
    }
    return true;
}

QByteArray EncodeFrame(const Frame &frame)
{
    // The payload is cut to kMaxPayload so its length fits the one length byte; the CRC covers
    // length, sequence, controller, type and payload, not the start byte.
    const QByteArray payload = frame.Payload.left(kMaxPayload);
    QByteArray bytes;
    bytes.reserve(kFrameOverhead + payload.size());
    bytes.append(char(kFrameStart));
    bytes.append(char(payload.size()));
    bytes.append(char(frame.Seq));
    bytes.append(char(frame.Zsk));
    bytes.append(char(frame.Type));
    bytes.append(payload);
    const quint16 crc = Crc16(bytes.constData() + 1, bytes.size() - 1);
    bytes.append(char(crc >> 8));
    bytes.append(char(crc & 0xFF));
    return bytes;
}

void FrameParser::Feed(const char *data, qsizetype size, qint64 nowMs)
{
    // A half-read frame whose bytes stopped longer than kGapMs ago is given up before new bytes
    // are read, so a lost byte cannot join two frames.
    Expire(nowMs);
    for (qsizetype i = 0; i < size; ++i)
        push(quint8(data[i]));
    m_lastByteMs = nowMs;
}

void FrameParser::Expire(qint64 nowMs)
{
    // resync() may leave a new candidate, and m_lastByteMs is unchanged, so the loop continues
    // until all pending bytes became plain ones.
    while (!m_pending.isEmpty() && nowMs - m_lastByteMs > kGapMs)
        resync();
}

QList<FrameParser::Item> FrameParser::Take()
{
    QList<Item> items;
    items.swap(m_items);
    return items;
}

void FrameParser::Reset()
{
    m_pending.clear();
    m_items.clear();
}

void FrameParser::push(quint8 byte)
{
    // Outside a frame each byte other than kFrameStart becomes a plain item, such as a receiver's
    // ACK or 'C'.
    if (m_pending.isEmpty()) {
        if (byte == kFrameStart) {
            m_pending.append(char(byte));
        } else {
            Item item;
            item.Byte = byte;
            m_items.append(item);
        }
        return;
    }
    m_pending.append(char(byte));
    const int length = quint8(m_pending.at(1));
    // A length above kMaxPayload cannot be valid, so the candidate is dropped at once instead of
    // waiting for its bytes.
    if (length > kMaxPayload) {
        resync();
        return;
    }
    if (m_pending.size() < kFrameOverhead + length)
        return;
    const qsizetype crcAt = m_pending.size() - 2;
    const quint16 crc = quint16(quint8(m_pending.at(crcAt)) << 8) | quint8(m_pending.at(crcAt + 1));
    if (crc != Crc16(m_pending.constData() + 1, crcAt - 1)) {
        resync();
        return;
    }
    Item item;
    item.IsFrame = true;
    item.Frame_.Seq = quint8(m_pending.at(2));
    item.Frame_.Zsk = quint8(m_pending.at(3));
    item.Frame_.Type = quint8(m_pending.at(4));
    item.Frame_.Payload = m_pending.mid(5, length);
    m_items.append(item);
    m_pending.clear();
}

void FrameParser::resync()
{
    // The candidate was no frame: its start byte is a plain byte, and the bytes
    // after it are read again (one of them may start the real frame).
    const QByteArray rest = m_pending.mid(1);
    Item item;
    item.Byte = quint8(m_pending.at(0));
    m_items.append(item);
    m_pending.clear();
    for (char c : rest)
        push(quint8(c));
}

QString DescribeOpenFailure(const OpenFailure &f)
{
    using namespace Qt::StringLiterals;
    if (!f.Exists)
        return Texts::tr("Gerät %1 nicht gefunden.").arg(f.Device);
    // Joining the owning group helps only when that group may read and write the
    // device; root is never a group to join.
    const bool groupReadWrite = (f.Mode & 060) == 060;
    const bool rootGroup = f.Group == u"root"_s || f.Group == u"0"_s;
    if (!f.Accessible && groupReadWrite && !rootGroup && !f.Group.isEmpty())
        return Texts::tr("Keine Berechtigung für %1: der Benutzer muss Mitglied der Gruppe »%2« sein, der das Gerät "
               "gehört (z. B. sudo usermod -aG %2 $USER, danach neu anmelden).")
            .arg(f.Device, f.Group);
    if (!f.Accessible)
        return Texts::tr("Keine Berechtigung für %1 (%2 %3 %4): die Rechte des Geräts müssen geändert werden, "
                         "z. B. mit einer udev-Regel, die es einer Gruppe des Benutzers mit Lese- und Schreibrecht "
                         "gibt (GROUP=\"dialout\", MODE=\"0660\").")
            .arg(f.Device, ModeText(f.Mode), f.Owner, f.Group);
    if (f.InUse)
        return Texts::tr("%1 wird von einem anderen Programm benutzt (%2).").arg(f.Device, f.SystemText);
    return Texts::tr("%1 lässt sich nicht öffnen: %2").arg(f.Device, f.SystemText);
}

QString ModeText(quint32 mode)
{
    QString text;
    // The file type bits give the first letter as ls shows it: c for a character device, b for a
    // block device.
    switch (mode & 0170000) {
    case 0020000: text += u'c'; break;
    case 0060000: text += u'b'; break;
    case 0040000: text += u'd'; break;
    case 0120000: text += u'l'; break;
    case 0010000: text += u'p'; break;
    case 0140000: text += u's'; break;
    default: text += u'-'; break;
    }
    const char *letters = "rwxrwxrwx";
    // 0400 >> bit walks from the owner's r to the others' x: mode 0660 gives "rw-rw----".
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400u >> bit)) ? QChar::fromLatin1(letters[bit]) : u'-';
    return text;
}

namespace Record {

QByteArray Make(int zsk, int job, quint16 code, quint32 bytes, quint16 tag, quint16 status, const QString &text)
{
    // The record starts zero-filled, so a text shorter than kTextMax stays ended by a zero; all
    // numbers are written little-endian.
    QByteArray r(kSize, '\0');
    auto *p = reinterpret_cast<uchar *>(r.data());
    qToLittleEndian<quint16>(quint16(kSize), p);
    p[kZsk] = uchar(zsk);
    qToLittleEndian<quint16>(quint16(job), p + kJob);
    qToLittleEndian<quint16>(code, p + kCode);
    qToLittleEndian<quint32>(bytes, p + kBytes);
    qToLittleEndian<quint16>(tag, p + kTag);
    qToLittleEndian<quint16>(status, p + kStatus);
    QByteArray t = text.toUtf8();
    if (t.size() > kTextMax) {
        // Cut at a character boundary.
        qsizetype n = kTextMax;
        // UTF-8 continuation bytes look like 10xxxxxx; stepping back to the lead byte drops a cut
        // character whole instead of leaving half of it.
        while (n > 0 && (quint8(t.at(n)) & 0xC0) == 0x80)
            --n;
        t.truncate(n);
    }
    std::copy(t.cbegin(), t.cend(), r.begin() + kText);
    return r;
}

quint16 U16(const QByteArray &record, int offset)
{
    // A field outside the record reads as 0 instead of failing.
    if (offset < 0 || offset + 2 > record.size())
        return 0;
    return qFromLittleEndian<quint16>(record.constData() + offset);
}

quint32 U32(const QByteArray &record, int offset)
{
    if (offset < 0 || offset + 4 > record.size())
        return 0;
    return qFromLittleEndian<quint32>(record.constData() + offset);
}

QString Text(const QByteArray &record)
{
    // A record too short for text gives an empty string; a text without a zero runs to the
    // record's end.
    if (record.size() <= kText)
        return {};
    const QByteArray tail = record.mid(kText);
    const qsizetype end = tail.indexOf('\0');
    return QString::fromUtf8(end < 0 ? tail : tail.left(end));
}

} // namespace Record

} // namespace Wire
