#pragma once

#include <QString>

class DbError;
class TKorvProvider;

// Why a database on a server cannot be used for a while, and the words that say so in the
// program's language: the running program and a start-up that finds the server away say it alike.
namespace DatabaseOutage {

enum class Kind {
    Unreachable, // the server cannot be reached (it stopped, hangs, or the network broke)
    ShutDown,    // the administrator shut the database down
    Refused,     // the server answered and turned the attachment away
};

Kind kindOf(const DbError &error);
// What happened, in a sentence: "Az adatbázis-szerver nem érhető el (…)."
QString reason(Kind kind, const DbError &error, const TKorvProvider &texts);
// The same for the window's title: "az adatbázis-szerver nem érhető el".
QString caption(Kind kind, const TKorvProvider &texts);

} // namespace DatabaseOutage
