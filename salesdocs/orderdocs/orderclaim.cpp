#include "salesdocs/orderdocs/orderclaim.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

using namespace Qt::StringLiterals;

namespace orderclaim {

OrderTaken::OrderTaken(const QString &user)
    : std::runtime_error("the order is being made into a document by another user")
    , m_user(user)
{}

QString otherUsersDraft(Connection &db, int orderId, int userId)
{
    // Invoice and deposit drafts carry the order's id, pro forma drafts its number.
    const QString queries[] = {
        u"SELECT FIRST 1 D.USERID, U.USERNAME FROM SZLAKIF_TMP D LEFT JOIN USERLIST U ON "
        "U.ID=D.USERID WHERE D.ORDERID=? AND D.USERID<>?"_s,
        u"SELECT FIRST 1 D.USERID, U.USERNAME FROM AJANLF_TMP D LEFT JOIN USERLIST U ON "
        "U.ID=D.USERID WHERE D.RENDELESSZAM=? AND D.USERID<>?"_s};
    const QVariant keys[] = {orderId, QString::number(orderId)};
    for (int i = 0; i < 2; ++i) {
        Cursor row = db.openCursor(queries[i], {keys[i], userId});
        if (!row.next())
            continue;
        const QString name = row.toString(1).trimmed();
        return name.isEmpty() ? QString::number(row.toInt(0)) : name;
    }
    return {};
}

void claim(Connection &db, int orderId, int userId)
{
    try {
        // A row is locked as it is fetched.
        Cursor row = db.openCursor(u"SELECT ID FROM ORDERS WHERE ID=? WITH LOCK"_s, {orderId});
        row.next();
        row.close();
    } catch (const DbError &error) {
        // The other workstation's conversion held the row and has ended: its draft tells whose.
        if (!error.isConflict())
            throw;
        throw OrderTaken(QString());
    }
    if (const QString user = otherUsersDraft(db, orderId, userId); !user.isEmpty())
        throw OrderTaken(user);
}

} // namespace orderclaim
