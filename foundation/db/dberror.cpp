#include "dberror.h"

DbError::DbError(int gdsCode, int sqlCode, const QString &message, bool connectionLost)
    : std::runtime_error(message.toStdString())
    , m_gdsCode(gdsCode)
    , m_sqlCode(sqlCode)
    , m_message(message)
    , m_connectionLost(connectionLost)
{}

bool DbError::isConnectionLost(int gdsCode)
{
    switch (gdsCode) {
    case 335544648: // connection lost to pipe server
    case 335544721: // unable to complete network request to host
    case 335544722: // failed to establish a connection
    case 335544726: // error reading data from the connection
    case 335544727: // error writing data to the connection
    case 335544741: // connection lost to database
    case 335544856: // connection shutdown
        return true;
    default:
        return false;
    }
}

bool DbError::isConflict(int gdsCode)
{
    switch (gdsCode) {
    case 335544336: // deadlock / update conflicts with concurrent update
    case 335544345: // lock conflict on no wait transaction
    case 335544451: // update conflicts with concurrent update
    case 335544510: // lock time-out on wait transaction
    case 335544878: // concurrent transaction number is ...
        return true;
    default:
        return false;
    }
}
