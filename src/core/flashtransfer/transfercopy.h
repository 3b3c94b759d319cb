// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// A flash file read and checked before it goes to the controller.
struct TransferSource
{
    QByteArray Bytes;
    /// Why the file is not sent (empty when it may be): the file, then what is wrong.
    QString Error;
    /// The damage found in the file, one line each.
    QStringList Details;
    /// The stand-in templates the file was built from (a display cannot run it).
    QStringList StandIns;

    bool ok() const { return Error.isEmpty(); }
};

/// The transfer's own copy of the flash file in the working folder ("tmp"): a name
/// no other transfer uses, so two transfers at the same time never send each
/// other's file. The controller is told the name "orvdisa.lfs" all the same (the
/// transfer library's knl_SetTransferFile). The copy is removed when the object goes.
class TransferCopy
{
public:
    /// Reads the flash file at \a path and checks its headers and CRC. The editor's
    /// transfer window and "orvedit-cli send" refuse a file this refuses.
    static TransferSource Check(const QString &path);

    TransferCopy() = default;
    ~TransferCopy() { Remove(); }
    TransferCopy(const TransferCopy &) = delete;
    TransferCopy &operator=(const TransferCopy &) = delete;

    /// Writes \a bytes as a new file of a unique name in \a folder; false with
    /// \a error ("<path>: <the system's message>") when it cannot be written whole.
    bool Create(const QString &folder, const QByteArray &bytes, QString *error);
    /// The copy's path while it exists, else empty.
    QString Path() const { return m_path; }
    void Remove();

private:
    QString m_path;
};
