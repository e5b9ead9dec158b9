#pragma once

// The stand-in webshop's catalogue for the benchmarks: products (ids from 100001) with a
// Hungarian description each, no categories or parameters.

#include "tests/support/webshoptestservice.h"

#include <QString>

inline void setLargeWebshopCatalogue(WebshopTestService &service, int count)
{
    using namespace Qt::StringLiterals;
    using Table = WebshopTestService::Table;
    Table products({u"ID"_s, u"MODEL"_s, u"IMAGE"_s, u"BIGIMAGE"_s, u"ISACTIVE"_s, u"PRICE"_s,
                    u"VAT"_s, u"CURRENCYID"_s, u"QUANTITY"_s, u"MANUFACTURERID"_s,
                    u"SHOWONFIRSTPAGE"_s, u"DELIVERYDEADLINEID"_s, u"WEIGHT"_s, u"SPECIALPRICE"_s,
                    u"SPECIALEXPIRE"_s});
    Table descriptions({u"PRODUCTID"_s, u"LOCALE"_s, u"NAME"_s, u"DESCRIPTION"_s});
    for (int i = 1; i <= count; ++i) {
        const QString id = QString::number(100000 + i);
        // The values repeat in cycles: product 40 costs 1040 and has quantity 0, product 500 costs
        // 1000 and has quantity 20.
        products.add({id, u"M-%1"_s.arg(i), u""_s, u""_s, u"1"_s, QString::number(1000 + i % 500),
                      u"11"_s, u"21"_s, QString::number(i % 40), u"0"_s, u"0"_s, u"0"_s,
                      u"0.5"_s, u"0"_s, u"0"_s});
        descriptions.add({id, u"hu"_s, u"Termék %1"_s.arg(i),
                          u"Leírás a(z) %1. termékhez: méret, anyag, szín, csomagolás."_s.arg(i)});
    }
    service.setFile(u"GET_PRODUCT"_s, u"product.xml"_s, products);
    service.setFile(u"GET_PRODUCT"_s, u"productdescription.xml"_s, descriptions);
    service.setFile(u"GET_PRODUCT"_s, u"productcategory.xml"_s,
                    Table({u"PRODUCTID"_s, u"CATEGORYID"_s}));
    service.setFile(u"GET_PRODUCT"_s, u"productparameter.xml"_s,
                    Table({u"PRODUCTID"_s, u"PRODUCTOPTIONVALUEID"_s, u"OPERATOR"_s, u"PRICE"_s}));
}
