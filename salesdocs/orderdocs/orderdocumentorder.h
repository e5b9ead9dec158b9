#pragma once

#include "ordertodocument.h"

#include <QList>
#include <QString>

class Connection;

// The order as the conversion reads it: the header, its shipping and payment methods, and its
// lines in their order.
struct OrderToDocument::Order
{
    struct Line
    {
        int id = 0;
        int productWebId = 0;
        double quantity = 0;
        double price = 0;      // the list price (net)
        double finalPrice = 0; // what the buyer pays for one (net)
        double taxRate = 0;
    };

    int id = 0; // 0: no such order
    QString postName, postZip, postCity, postAddress, email, phone;
    int currencyId = 0;       // the webshop's currency
    double currencyValue = 1; // the webshop's base currency to the order's one
    int paymentId = 0;
    QString paymentName;     // the webshop payment method's name
    double paymentPrice = 0; // net
    int paymentTaxId = 0;    // the webshop's VAT key
    double paymentTaxRate = 0;
    bool shippingKnown = false; // the shipping method is in the webshop's shipping table
    QString shippingName;
    double shippingPrice = 0; // net
    int shippingTaxId = 0;    // the shipping method's webshop VAT key
    double shippingTaxRate = 0;
    bool stockHandled = false; // the webshop has moved the stock of the order
    double discount = 0;       // the buyer's loyalty discount in per cent
    QList<Line> lines;

    static Order read(Connection &db, int orderId);
};
