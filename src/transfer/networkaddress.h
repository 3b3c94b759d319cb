// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// A network line named by a URL.
struct NetworkAddress
{
    enum class Kind { None, RawTcp, Rfc2217 };
    Kind Type = Kind::None;
    QString Host;
    quint16 Port = 0;
    /// Empty when the name is a usable URL; else what is wrong with it.
    QString Error;

    /// `tcp://HOST:PORT` or `rfc2217://HOST:PORT` (IPv6 hosts in brackets); Kind::None
    /// for anything else (a device path). A URL without a usable port or host
    /// sets Error.
    static NetworkAddress Parse(const QString &name);
};
