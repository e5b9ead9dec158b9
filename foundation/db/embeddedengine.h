#pragma once

#include <QString>

// The engine that opens a local database file inside this process. It keeps its lock files in a
// folder beside the database instead of the system's shared one, which may belong to the
// firebird user or to another desktop user: every process that opens the same file finds the
// same folder, so they see each other's locks.
namespace EmbeddedEngine {

// Whether the connection string names a database on a server ("host:path", "host/port:path");
// a one-letter prefix is a drive.
bool isRemote(const QString &database);

// The lock folder of a local database file: "firebird-lock" in the database's folder.
QString lockFolderFor(const QString &database);

// The providers the client is to try for a database on this machine, from those configured for
// it ("Remote, Engine12, Loopback"): all but the one for servers ("Remote"), which opens only a
// name with a server in it and, given a local file, fails by throwing inside the client before
// the next provider is tried, at every attach. Empty when that leaves the list as it was, or
// leaves nothing (the attach then fails as the configuration makes it).
QString localProviders(const QString &configured);

// Called before every attachment. The first time a local database is named in this process, and
// so before the engine is loaded, the engine is pointed at that database's lock folder, unless
// FIREBIRD_LOCK names a folder already (a parent process chose it for everyone it starts) or the
// database's folder cannot be written (the engine then keeps its default). The engine reads the
// folder once, at its load, so later calls change nothing.
void prepareFor(const QString &database);

} // namespace EmbeddedEngine
