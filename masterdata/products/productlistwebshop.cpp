// The products page's webshop marks: which products may go to the webshop, and the row states
// that the next upload acts on.

#include "masterdata/products/productlistactions.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"

using namespace Qt::StringLiterals;

QString ProductListActions::webshopReadiness(int productId)
{
    QStringList reasons;
    Connection &db = m_data.DataBase;
    // One category link is enough, so the query stops at the first.
    if (!db.scalar(u"SELECT FIRST 1 CATEGORYID FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s,
                   {productId})
             .isValid())
        reasons.append(text(u"MissingCategoryInformation"_s));
    Cursor row =
        db.openCursor(u"SELECT TAXID, CURRENCYID FROM PRODUCT WHERE ID=?"_s, {productId});
    const bool found = row.next();
    // The row is read only after found has been tested. An id of no product therefore gets both
    // the tax and the currency reason instead of reading a missing row.
    if (!found || !m_data.IsWSTax(row.toInt(0)))
        reasons.append(text(u"NotWebshopTaxInformation"_s));
    if (!found || !m_data.IsWSCurrency(row.toInt(1)))
        reasons.append(text(u"NotWebshopCurrencyInformation"_s));
    return reasons.join(u" ... "_s);
}

QStringList ProductListActions::assignToWebshop(const QList<int> &productIds)
{
    QStringList refused;
    Connection &db = m_data.DataBase;
    for (int productId : productIds) {
        m_dialogs.StepItProgress(QString()); // one step per product of the page's progress
        // Products already in the webshop are passed over silently and do not appear among the
        // refused lines.
        if (db.scalar(u"SELECT WSPRODUCT FROM PRODUCT WHERE ID=?"_s, {productId}).toInt() != 0)
            continue;
        const QString reasons = webshopReadiness(productId);
        if (!reasons.isEmpty()) {
            refused.append(u"["_s + productName(productId) + u"]  ->  "_s + reasons);
            continue;
        }
        // WEBID gets the negated product id, so product 57 has -57. StatusNew also matters to
        // deleteProduct, which removes a product in this state at once instead of marking it.
        db.execute(u"UPDATE PRODUCT SET STATUS=?, IMAGESTATUS=1, BIGIMAGESTATUS=1, "
                   "WEBID=(ID*-1), WSPRODUCT=1 WHERE ID=? AND WSPRODUCT=0"_s,
                   {int(StatusNew), productId});
    }
    return refused;
}

int ProductListActions::removeFromWebshop(const QList<int> &productIds)
{
    int marked = 0;
    for (int productId : productIds) {
        m_dialogs.StepItProgress(QString());
        // ISDELETE=0 sets this apart from the mark deleteProduct makes, which has the same STATUS
        // but ISDELETE=1. The WSPRODUCT condition makes products outside the webshop add 0 to the
        // count.
        marked += m_data.DataBase.execute(
            u"UPDATE PRODUCT SET STATUS=?, IMAGESTATUS=?, BIGIMAGESTATUS=?, ISDELETE=0 "
            "WHERE ID=? AND WSPRODUCT>0"_s,
            {int(StatusRemove), int(StatusRemove), int(StatusRemove), productId});
    }
    return marked;
}
