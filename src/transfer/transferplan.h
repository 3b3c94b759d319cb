// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the editor and orvedit-cli agree on when they drive the transfer library:
// the update request, the time-outs of the two stages and the serial device.

#include <QByteArray>
#include <QString>

namespace TransferPlan {

/// Job 54's request: 16-bit 347, four zero bytes, 16-bit 120, one zero byte.
inline QByteArray UpdateRequest()
{
    return QByteArray::fromHex("5b0100000000780000");
}

constexpr int kDefaultBaud = 115200;
constexpr int kMinTimeoutSeconds = 30;

/// The expected length of the update stage: the display loads 291 bytes a second.
constexpr qint64 EstimateSeconds(qint64 size) { return size / 291; }
/// The file stage ends when no progress arrived for this long.
constexpr qint64 FileStageTimeoutSeconds(qint64 size)
{
    return size / 1450 > kMinTimeoutSeconds ? size / 1450 : kMinTimeoutSeconds;
}
/// The update stage ends after this long without the controller's result.
constexpr qint64 UpdateStageTimeoutSeconds(qint64 size)
{
    return size / 182 > kMinTimeoutSeconds ? size / 182 : kMinTimeoutSeconds;
}

/// The device a transfer uses: \a portName when set, else /dev/ttyS<comPort>.
inline QString Device(const QString &portName, int comPort)
{
    return portName.trimmed().isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(comPort) : portName.trimmed();
}

} // namespace TransferPlan
