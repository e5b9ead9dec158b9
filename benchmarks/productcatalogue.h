#pragma once

#include "foundation/db/connection.h"

#include <QString>
#include <QVariant>

#include <functional>

using namespace Qt::StringLiterals;

// A catalogue of the given number of products (ids from 1,000,001) with Hungarian names in
// the default language, item numbers in two cases and every fourth barcode missing, written in
// one transaction; each id is handed to the caller after its product is written.
inline void writeProductCatalogue(Connection &db, int products,
                                  const std::function<void(int)> &written = {})
{
    TransactionScope scope(db);
    Statement product = db.prepare(
        u"INSERT INTO PRODUCT (ID, LISTPRICE, PRODUCTTYPE, ACTIVEITEM, CURRENCYID, DISCOUNT, "
        "STATUS, WSPRODUCT, ARTICLENR, BARCODE, QUANTITY) VALUES (?, ?, ?, 1, 0, 0, 0, 0, ?, "
        "?, ?)"_s);
    Statement name = db.prepare(
        u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s);
    for (int i = 1; i <= products; ++i) {
        const int id = 1000000 + i;
        const QVariant barcode =
            i % 4 == 0 ? QVariant()
                       : QVariant(QString::number(5990000000000LL + (i * 7919LL) % 99991));
        product.execute({id, 100.0 + i % 5000, 1 + i % 2, (i % 2 ? u"C-%1"_s : u"c-%1"_s).arg(i),
                         barcode, double(i % 300)});
        name.execute({id, u"Termék %1 %2"_s.arg((i * 7919) % products).arg(i)});
        if (written)
            written(id);
    }
    scope.commit();
}
