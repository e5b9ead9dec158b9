#pragma once

#include "foundation/db/connection.h"

#include <QString>

#include <memory>

// Another workstation's program in which the user is logged in: an attachment of its own that
// carries the user's login mark as the program's login does. While it stays open the mark in
// USERLIST.LOGINTO is live; once it goes the mark is stale.
inline std::unique_ptr<Connection> liveLoginOf(const ConnectionParams &params, int userId)
{
    auto program = std::make_unique<Connection>();
    program->open(params);
    program->scalar(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'LEDGORA_LOGIN', "
                                   "CAST(? AS VARCHAR(20))) FROM RDB$DATABASE"),
                    {QString::number(userId)});
    return program;
}
