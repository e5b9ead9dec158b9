#pragma once

#include <QString>
#include <QStringList>

// What a new invoice draft checks before the user is asked to go on, read together
// (TDataForm::ReadInvoiceDraftChecks): each as its own read gives it.
struct InvoiceDraftChecks
{
    int defaultInvoiceBookId = 0;        // TDataForm::GetDefaultInvoiceBookID
    QStringList currenciesWithoutSymbol; // the titles TDataForm::CheckCurrencySymbols reports
    int userInvoiceDrafts = 0;           // the user's invoice and deposit drafts stored
    int openInventories = 0;             // inventories not closed (warnOpenInventory)
};

namespace InvoiceDraftCheckQueries {

// The currencies with neither a left nor a right symbol: a condition on CURRENCY.
inline QString currencyWithoutSymbol()
{
    return QStringLiteral("((LEFTSYMBOL IS NULL) OR (LEFTSYMBOL='')) AND "
                          "((RIGHTSYMBOL IS NULL) OR (RIGHTSYMBOL=''))");
}

// The number of the user's stored invoice drafts; its parameter is the user's id.
inline QString userInvoiceDraftCount()
{
    return QStringLiteral("SELECT COUNT(*) FROM SZLAKIF_TMP WHERE USERID=?");
}

// The number of inventories being counted (not closed).
inline QString openInventoryCount()
{
    return QStringLiteral("SELECT COUNT(ID) FROM LELTARF WHERE LEZARVA=0");
}

} // namespace InvoiceDraftCheckQueries
