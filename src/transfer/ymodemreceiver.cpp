// SPDX-License-Identifier: GPL-3.0-or-later
#include "ymodemreceiver.h"

#include "wireprotocol.h"

using namespace Qt::StringLiterals;

// A gap that is zero or negative falls back to 300 ms, so Tick() never gives up a block the moment
// its first byte arrives.
YmodemReceiver::YmodemReceiver(int gapMs) : m_gapMs(gapMs > 0 ? gapMs : 300) {}

// Every per-batch field is reset here, so Start() can also restart a failed or finished batch.
// Setting m_lastByteMs to now makes Tick() measure its waits from this call.
void YmodemReceiver::Start(qint64 nowMs)
{
    m_state = State::WaitHeader;
    m_block.clear();
    m_blockSize = 0;
    m_requests = 0;
    m_cans = 0;
    m_eots = 0;
    m_expected = 0;
    m_anyData = false;
    m_name.clear();
    m_size = -1;
    m_data.clear();
    m_error.clear();
    m_lastByteMs = nowMs;
    request(nowMs, false);
}

// The swap hands the buffered answers to the caller and leaves m_out empty, so each byte is sent
// only once.
QByteArray YmodemReceiver::TakeOutput()
{
    QByteArray out;
    out.swap(m_out);
    return out;
}

QList<YmodemReceiver::File> YmodemReceiver::TakeFiles()
{
    QList<File> files;
    files.swap(m_files);
    return files;
}

void YmodemReceiver::request(qint64 nowMs, bool nak)
{
    // m_requests counts requests that went unanswered by a good block; block() and finishFile()
    // set it back to 0. With kMaxRequests at 10, the eleventh request in a row fails the batch
    // instead of being sent.
    if (++m_requests > kMaxRequests) {
        fail(u"Keine Daten vom Sender"_s);
        return;
    }
    // Before a file the receiver asks with 'C' (CRC mode); inside one with NAK.
    Q_UNUSED(nak);
    m_out.append(char(m_state == State::WaitHeader ? Wire::kCrcRequest : Wire::kNak));
    m_lastRequestMs = nowMs;
}

void YmodemReceiver::fail(const QString &why)
{
    m_state = State::Failed;
    m_error = why;
    m_block.clear();
    // The state is set to Failed first, so Active() turns false and both Feed() and Tick() stop.
    // The five CAN bytes are more than the two in a row that cancel a transfer.
    m_out.append(QByteArray(5, char(Wire::kCan)));
}

void YmodemReceiver::Feed(const char *data, qsizetype size, qint64 nowMs)
{
    // Bytes left in the chunk after the batch finishes or fails are dropped.
    for (qsizetype i = 0; i < size && Active(); ++i) {
        const quint8 byte = quint8(data[i]);
        m_lastByteMs = nowMs;
        if (!m_block.isEmpty()) {
            m_block.append(char(byte));
            // A block is complete after start byte, number, complement, payload and two CRC bytes:
            // 133 bytes for SOH, 1029 for STX.
            if (m_block.size() == m_blockSize + 5) {
                block();
                m_block.clear();
                m_lastRequestMs = nowMs;
            }
            continue;
        }
        // Only a CAN between blocks is counted; inside a block it is kept as data. Any other byte
        // resets m_cans, so the two CANs must be consecutive.
        if (byte == Wire::kCan) {
            if (++m_cans >= 2)
                fail(u"Der Sender hat abgebrochen"_s);
            continue;
        }
        m_cans = 0;
        if (byte == Wire::kSoh || byte == Wire::kStx) {
            m_blockSize = byte == Wire::kStx ? Wire::kLongBlock : Wire::kShortBlock;
            m_block.append(char(byte));
        } else if (byte == Wire::kEot) {
            // In WaitHeader the previous file is already stored, so an EOT here only gets its ACK
            // again. Inside a file m_eots counts EOTs since the last data block.
            if (m_state == State::WaitHeader) {
                m_out.append(char(Wire::kAck)); // our acknowledgement of the end got lost
            } else if (++m_eots == 1) {
                m_out.append(char(Wire::kNak)); // the first EOT is confirmed by asking again
            } else {
                finishFile();
            }
            m_lastRequestMs = nowMs;
        }
        // Anything else between blocks is noise.
    }
}

void YmodemReceiver::block()
{
    const quint8 number = quint8(m_block.at(1));
    const quint8 complement = quint8(m_block.at(2));
    const QByteArray payload = m_block.mid(3, m_blockSize);
    const quint16 crc = quint16(quint8(m_block.at(3 + m_blockSize)) << 8) | quint8(m_block.at(4 + m_blockSize));
    if (quint8(~number) != complement || crc != Wire::Crc16(payload)) {
        // A damaged block is asked for again without counting toward m_requests.
        m_out.append(char(m_state == State::WaitHeader ? Wire::kCrcRequest : Wire::kNak));
        return;
    }
    m_requests = 0;
    handleBlock(number, payload);
}

void YmodemReceiver::handleBlock(quint8 number, const QByteArray &payload)
{
    if (m_state == State::WaitHeader) {
        QString name;
        qint64 size = -1;
        // A header is accepted only as block 0 with a terminated name.
        if (number != 0 || !Wire::ParseHeader(payload, &name, &size)) {
            m_out.append(char(Wire::kNak));
            return;
        }
        m_out.append(char(Wire::kAck));
        if (name.isEmpty()) {
            m_state = State::Finished; // the empty header ends the batch
            return;
        }
        // A size of -1 (none given) passes this check.
        if (size > kMaxFileSize) {
            fail(u"Datei zu groß (%1 Byte)"_s.arg(size));
            return;
        }
        m_name = name;
        m_size = size;
        m_data.clear();
        m_expected = 1;
        m_eots = 0;
        m_anyData = false;
        m_state = State::Data;
        m_out.append(char(Wire::kCrcRequest));
        return;
    }
    // Data
    m_eots = 0;
    if (number == m_expected) {
        // The limit allows one long block of padding. For example, an announced 1000 bytes sent as
        // one 1024-byte block gives 1024 ≤ 2024. Without a size, kMaxFileSize bounds the file.
        const qint64 limit = m_size >= 0 ? m_size + Wire::kLongBlock : kMaxFileSize;
        if (m_data.size() + payload.size() > limit) {
            fail(u"Mehr Daten als angekündigt"_s);
            return;
        }
        m_data.append(payload);
        m_lastBlock = payload;
        ++m_expected;
        m_anyData = true;
        m_out.append(char(Wire::kAck));
    } else if (number == quint8(m_expected - 1) && (m_anyData || number == 0)) {
        // A repeat: our acknowledgement got lost. One with other bytes under the same
        // number means the sender lost count: taking it would misplace the rest.
        if (number != 0 && payload != m_lastBlock) {
            // A repeated block 0 is taken without comparison. It is the header resent because our
            // ACK and 'C' were lost, and it is answered with both again.
            fail(u"Block %1 wiederholt mit anderem Inhalt"_s.arg(number));
            return;
        }
        m_out.append(char(Wire::kAck));
        if (number == 0)
            m_out.append(char(Wire::kCrcRequest));
    } else {
        fail(u"Block %1 statt %2"_s.arg(number).arg(m_expected));
    }
}

void YmodemReceiver::finishFile()
{
    if (m_size >= 0) {
        if (m_data.size() < m_size) {
            fail(u"Datei unvollständig: %1 von %2 Byte"_s.arg(m_data.size()).arg(m_size));
            return;
        }
        // The truncation drops the padding of the last block: 1024 bytes received for a 1000-byte
        // header keep 1000. Without a size the padding stays.
        m_data.truncate(m_size);
    }
    m_out.append(char(Wire::kAck));
    m_files.append({m_name, m_data});
    m_data.clear();
    m_name.clear();
    m_size = -1;
    m_state = State::WaitHeader;
    m_expected = 0;
    m_requests = 0;
    m_out.append(char(Wire::kCrcRequest));
}

void YmodemReceiver::Tick(qint64 nowMs)
{
    if (!Active())
        return;
    if (!m_block.isEmpty()) {
        if (nowMs - m_lastByteMs > m_gapMs) {
            // The dropped partial block counts as a request, so a line that keeps losing bytes
            // ends in failure after kMaxRequests.
            m_block.clear(); // a byte got lost: ask for the block again
            request(nowMs, true);
        }
        return;
    }
    const int wait = m_state == State::WaitHeader ? kRequestMs : kDataRequestMs;
    // Every byte, noise included, updates m_lastByteMs, so traffic on the line delays the next
    // request.
    if (nowMs - std::max(m_lastByteMs, m_lastRequestMs) > wait)
        request(nowMs, false);
}
