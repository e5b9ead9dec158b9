#pragma once

#include <QString>

#include <chrono>
#include <functional>

struct addrinfo;

// Whether the host of a database on a server answers on the server's port at all. The client
// library's attempt to attach waits for the system's own time-outs (two minutes) when nothing
// answers, as on a cut network, and its connect time-out does not cover that wait; this question
// is given up when told, and a later one asks afresh instead of waiting for a retry that the
// network dropped.
namespace ServerHost {

// False when nothing answered before giveUp() said so (asked every tenth of a second): neither
// the name server, when the host is named, nor the host. The name is looked up on a thread of
// its own, which a question given up leaves to end by itself. True when the host took or refused
// the connection, and for a database that is not reached over TCP or whose host's name does not
// exist: the attempt to attach then says why.
// reachedAs, when given, receives the database with its host named by the address that answered
// (the database as it is when none did): an attempt to attach made with it does not look the
// name up again, which would wait on a silent name server with no limit.
bool answers(const QString &database, const std::function<bool()> &giveUp,
             QString *reachedAs = nullptr);
bool answersWithin(const QString &database, std::chrono::milliseconds limit,
                   QString *reachedAs = nullptr);

// How a host's name is looked up: getaddrinfo, unless a test puts another in its place (one
// whose answers getaddrinfo could have given, freed by freeaddrinfo). Returns the one before.
using LookUp =
    std::function<int(const char *host, const char *port, const addrinfo *hints, addrinfo **found)>;
LookUp useLookUp(LookUp lookUp);

} // namespace ServerHost
