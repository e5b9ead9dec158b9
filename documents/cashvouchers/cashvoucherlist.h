#pragma once

#include "cashvoucherkind.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The list of stored cash vouchers of one kind: what the filters and the order make of its
// query, and what the current row allows.
namespace CashVoucherList {

enum Order { ByParty = 0, ByNumber = 1, ByDate = 2 };

struct Filter
{
    bool dateRange = false;
    QDate from, to;
    // Cash-in only: the vouchers of the invoices of one customer group.
    bool group = false;
    int groupId = 0;
    int order = ByDate;
};

// The statement of the list: every column of the voucher, its symbols joined (SymbolDisplay)
// and its book's strict reckoning (STRICTRECONING); days from the start of the first to the end
// of the last. Values are literals of their type.
QString sql(const CashVoucherKind &kind, const Filter &filter);
// The same rows in the opposite order (the list's last rows read without the others), and the
// look-up telling whether the list holds the voucher :LISTROWID.
QString reversedSql(const CashVoucherKind &kind, const Filter &filter);
// (its ID, then its values of the order's columns).
QString holdsSql(const CashVoucherKind &kind, const Filter &filter);
// The statement without its ORDER BY, and the order's terms: the list opens on a voucher in its
// middle from them.
QString rowsSql(const CashVoucherKind &kind, const Filter &filter);
QString orderBy(const CashVoucherKind &kind, const Filter &filter);
// The column the quick search and the first order go by: the payer of a cash-in voucher, the
// recipient of a cash-out voucher.
QString partyColumn(const CashVoucherKind &kind);

struct RowActions
{
    bool edit = false;
    bool remove = false;
    bool storno = false;
};
// A normal voucher of a book under strict reckoning is only voided, any other normal voucher
// only edited or deleted; voided and cancelling vouchers nothing.
RowActions rowActions(int certType, bool strict);

} // namespace CashVoucherList
