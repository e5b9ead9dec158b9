/*
 * Stores and reads the payment mode linked to a webshop payment method, kept in PAYMENT.LOCALID.
 * SetLink checks and writes inside a transaction and then brings the caller's dataset up to date;
 * LinkOf asks the database directly and does not depend on that dataset.
 */
#include "webshop/wspaymentlinks.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace WebshopPaymentLinks {

bool SetLink(Connection &db, DataSet &payments, int paymentId, int localId)
{
    if (paymentId <= 0 || localId < 0)
        return false;
    {
        TransactionScope scope(db);
        if (localId > 0 &&
            db.scalar(u"SELECT COUNT(*) FROM FIZMOD WHERE ID=?"_s, {localId}).toInt() == 0)
            return false;
        if (db.execute(u"UPDATE PAYMENT SET LOCALID=? WHERE ID=?"_s, {localId, paymentId}) != 1)
            return false;
        scope.commit();
    }
    // Stands after the transaction's block so that the refresh reads the committed value.
    if (payments.isActive()) {
        payments.refresh();
        payments.locate(u"ID"_s, paymentId);
    }
    return true;
}

int LinkOf(Connection &db, int paymentId)
{
    const int local = db.scalar(u"SELECT LOCALID FROM PAYMENT WHERE ID=?"_s, {paymentId}).toInt();
    return local > 0 ? local : 0;
}

} // namespace WebshopPaymentLinks
