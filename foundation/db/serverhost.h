#pragma once

#include <QString>

#include <chrono>
#include <functional>

// Whether the host of a database on a server answers on the server's port at all. The client
// library's attempt to attach waits for the system's own time-outs (two minutes) when nothing
// answers, as on a cut network, and its connect time-out does not cover that wait; this question
// is given up when told, and a later one asks afresh instead of waiting for a retry that the
// network dropped.
namespace ServerHost {

// False when nothing answered before giveUp() said so (asked every tenth of a second). True when
// the host took or refused the connection, and for a database that is not reached over TCP or
// whose host cannot be looked up: the attempt to attach then says why.
bool answers(const QString &database, const std::function<bool()> &giveUp);
bool answersWithin(const QString &database, std::chrono::milliseconds limit);

} // namespace ServerHost
