// SPDX-License-Identifier: GPL-3.0-or-later
#include "networkaddress.h"

#include <QCoreApplication>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
/// The texts of the library for the user, translated by the editor's language library.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(KernelDll)
};
} // namespace

NetworkAddress NetworkAddress::Parse(const QString &name)
{
    NetworkAddress a;
    const QString text = name.trimmed();
    const qsizetype scheme = text.indexOf(u"://"_s);
    if (scheme < 0)
        return a;
    const QString kind = text.left(scheme).toLower();
    if (kind == u"tcp"_s)
        a.Type = Kind::RawTcp;
    else if (kind == u"rfc2217"_s)
        a.Type = Kind::Rfc2217;
    else
        return a; // not a line of ours; opened (and refused) as a device path
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.path() != QString() && url.path() != u"/"_s)
        || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        a.Error = Texts::tr("%1: keine Netzwerkadresse der Form %2://RECHNER:PORT.").arg(text, kind);
        return a;
    }
    const int port = url.port(-1);
    if (port < 1 || port > 65535) {
        a.Error = Texts::tr("%1: der Port fehlt oder liegt nicht zwischen 1 und 65535.").arg(text);
        return a;
    }
    a.Host = url.host();
    a.Port = quint16(port);
    return a;
}
