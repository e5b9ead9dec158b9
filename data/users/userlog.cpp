/*
 * Inserts one log row, stamped with the current local time, through the caller's connection; names
 * are cut to 32 characters and texts to 255.
 */
#include "userlog.h"

#include "foundation/db/connection.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

void writeUserLog(Connection &db, int userId, const QString &userName, const QString &text)
{
    db.execute(u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES (?, ?, ?, ?)"_s,
               {userId, userName.left(UserLogColumns::UserNameLength), QDateTime::currentDateTime(),
                text.left(UserLogColumns::TextLength)});
}
