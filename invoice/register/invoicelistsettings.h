#pragma once

#include "invoice/register/invoicelistquery.h"

class Connection;
class TConfig;

// The invoice list's filter panel as the user left it: the filters, the chosen rows' names, the
// payment mode's position in its box and the currency grouping. Kept in the user's settings and
// read back at the next start.
struct InvoiceListSettings
{
    InvoiceListFilter filter;
    int payModeIndex = 0;   // the payment-mode box's entry; the filter takes its text
    QString productName;    // the names shown beside the chosen product, customer, category
    QString customerName;
    QString categoryName;
    bool valutaGroup = false;

    static InvoiceListSettings load(const TConfig &config);
    // Writes the keys whose value differs from before (all of them when before is null).
    void save(TConfig &config, const InvoiceListSettings *before = nullptr) const;

    // A kept book filter naming a book that is gone shows every book.
    void dropMissingBook(Connection &db);
};
