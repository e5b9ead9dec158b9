#pragma once

#include "data/lists/listlocate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;
class DataSet;

// The side lists of the invoice register: the online reporting list, the product-fee list and
// the reverse-charge list; their statements, rules and the CSV export they share.
namespace RegisterLists {

// The online reporting list: every invoice with a reporting state (waiting, failed, sent, done,
// aborted), one row each with the transaction id of its latest submission, none of a
// one-stop-shop book; in order of recording (reversed: the same rows last first, so that the
// list shows its last rows without reading the others).
struct ReportingListFilter
{
    bool hideDone = false;   // hides invoices reported without warning
    bool hideSolved = false; // hides invoices the user marked solved
    bool dateOn = false;
    QDate from, to; // issue dates, whole days
};
QString reportingListSql(const ReportingListFilter &filter, bool reversed = false);
// How the reporting list finds an invoice without reading the list up to it (openListAt).
ListRowPlace reportingListPlace(const ReportingListFilter &filter);
// The solved mark may be set on an aborted invoice or one reported with messages.
bool solvedMarkAllowed(const QVariant &status, const QVariant &innerStatus);
// The picture of a row's state (a name of the register's painted glyphs); empty: none.
QString reportingPicture(const QVariant &status, const QVariant &innerStatus);
// How a row's text is drawn by its display status: waiting and failed ones bold red, those on
// their way bold, the reported ones grey; a row marked solved grey and italic over that.
struct ReportingRowFont
{
    bool bold = false;
    bool red = false;
    bool grey = false;
    bool italic = false;
};
ReportingRowFont reportingRowFont(int guiStatus, bool solved);

// The product-fee list: the fees charged on the lines of normal and correcting invoices, summed
// per fee code.
struct FeeListFilter
{
    bool dateOn = false;
    QDate from, to; // fulfilment dates, whole days
    bool productOn = false;
    int productId = -1;
    bool customerOn = false;
    int customerId = -1;
    int currencyId = 0;
    int kind = 0;  // 0 product fee and EPR, 1 product fee only, 2 EPR only
    int order = 0; // 0 code, 1 name, 2 quantity, 3 value
};
// The list's statement: from the sums kept per fee code, currency, invoice kind and day
// (ENVFEETOTALS), or from the fee rows themselves where a product or a customer is chosen.
QString feeListSql(const FeeListFilter &filter);
// The same rows summed from every fee row of the filter, each with its line and invoice.
QString feeListFromFeeRowsSql(const FeeListFilter &filter);
// Folds the kept sums of each fee code, currency, invoice kind and day into one row, so that
// the list reads few rows. False when nothing was folded: another workstation was folding, or
// the database could not be written; the sums read stay the same either way.
bool foldFeeTotals(Connection &db);
// The proposed file name of the fee list's export.
QString feeExportFileName(const FeeListFilter &filter, const QString &productName,
                          const QString &customerName, const QString &currencyText);

// The reverse-charge list: the reverse-charge lines (VAT key -100) of invoices of every kind,
// summed per invoice, product and customs tariff number; the tax base in forints.
struct ReverseChargeFilter
{
    bool dateOn = false;
    QDate from, to;
    int order = 2; // 0 fulfilment, 1 customer, 2 product, 3 weight, 4 tax base
};
QString reverseChargeSql(const ReverseChargeFilter &filter);
QString reverseChargeExportFileName(const QDate &from, const QDate &to);

// A name given by the user's data made fit to stand in a file name in the proposed folder:
// path separators, characters a file name cannot hold and control characters become "_", and
// a leading dot goes, so the file stays in its folder and is not hidden.
QString safeFileNamePart(const QString &text);

// Writes the list as a CSV file (a header of the fields' display labels, one line per row in
// Windows-1250 with CR LF): the fields in their order, the delimiter given, dates
// "yyyy-mm-dd". False, with the reason, when the file could not be written; the file is then
// as it was before.
bool exportCsv(DataSet &list, const QString &fileName, QChar delimiter,
               const QStringList &fields, QString &error);

} // namespace RegisterLists
