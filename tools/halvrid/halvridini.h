#pragma once

#include <QString>
#include <QStringList>

// The connection-file tool's own part: the address of this machine that a network
// installation's connection string names. The file's format, and its writing, are
// data/connection's (ConnectionFile).
namespace HalvridIni {

// Every IPv4 address that this machine's host name resolves to, in dotted form and in the
// resolver's order; at most 10. Empty when the name cannot be taken or resolved.
QStringList GetLocalIPAddresses();
// The first address, or "127.0.0.1" when there is none.
QString hostOf(const QStringList &addresses);

} // namespace HalvridIni
