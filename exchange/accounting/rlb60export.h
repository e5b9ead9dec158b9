#pragma once

#include "exchange/accounting/accountingframe.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The postings of the RLB 60 bookkeeping program: the dBASE tables of the single-entry
// ("kszamlak.dbf") and double-entry ("kszlaket.dbf") books and the double-entry text file.
namespace Rlb60 {

struct Options
{
    bool cashAccounting = false;   // no VAT date
    bool countryCode = false;      // the customer's country code
    bool paymentDatePrior = false; // the single-entry date of a paid invoice is its payment date
    bool ecSalesList = false;      // the EC sales list flags of the double-entry table
    bool foreignCurrency = false;  // the double-entry table with the currency data
    bool oldMethod = false;        // the double-entry posting in the single-entry layout
    int decimalSeparator = 0;      // 0 the program's, 1 ".", 2 ","
    QString programDecimal = QStringLiteral(",");
    bool versionField = false;
    QString version = QStringLiteral("V1.1");
    int accountingType = 2; // 0 cash desk, 1 bank, 2 customer, 3 supplier, 4 mixed
    QString debit = QStringLiteral("311");
    QString credit = QStringLiteral("913");
    QString vatAccount = QStringLiteral("467");
    QDate today;                                       // the tables' date of last update
    QString issuedCaption, customerCaption;            // the rejection lines' words
    QString dateFormat = QStringLiteral("yyyy.MM.dd"); // the rejection lines' dates
};

struct Result
{
    int count = 0;        // invoices written
    QStringList rejected; // invoices left out of a table (more than four VAT rates)
};

// The VAT code of a group's rate in the tables.
int tableVatCode(double rate);
// The payment mode code of the text file by the mode's name.
QString payModeCode(const QString &payModeName);
// The VAT code of the text file by the VAT key's rate and name.
QString textVatCode(double rate, const QString &vatName);

enum class Layout { Single, Double, DoubleWithCurrency };
// The table in the layout (Single also for the double-entry posting of the old method).
Result exportTable(Accounting::Source &source, DataSet &list, bool onlySelected,
                   Accounting::Progress *progress, const QString &fileName, Layout layout,
                   const Options &options);
// The double-entry text file.
Result exportText(Accounting::Source &source, DataSet &list, bool onlySelected,
                  Accounting::Progress *progress, const QString &fileName, const Options &options);

} // namespace Rlb60
