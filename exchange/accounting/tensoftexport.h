#pragma once

#include "exchange/accounting/accountingframe.h"

#include <QString>

// The postings of the Ten-Soft single-entry journal: SZAMLA.TXT (an invoice line followed by its
// item lines) and VEVO.TXT (a line per customer), fixed-width, code page 852.
namespace TenSoft {

struct Options
{
    QString siteCode;          // one character given by the bookkeeper
    QString cashDesk;          // two digits
    bool priceInForint = true; // amounts of other currencies converted to forints
    QString destination;
};

// Writes both files into the destination (made when missing); answers the invoices written.
// Customers are numbered by their place in the customer list in id order; a value wider than
// its field is refused, never cut.
int exportFiles(Accounting::Source &source, DataSet &list, bool onlySelected,
                Accounting::Progress *progress, const Options &options);

// The bank account of VEVO.TXT: digits in three groups of eight joined by "-".
QString accountText(const QString &accountNumber);

} // namespace TenSoft
