#include "dberror.h"

DbError::DbError(int gdsCode, int sqlCode, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_gdsCode(gdsCode)
    , m_sqlCode(sqlCode)
    , m_message(message)
{}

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
