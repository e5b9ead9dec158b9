// The reporting handler's status store: each invoice's inner, authority and shown status, the
// user's "solved" mark, and the transaction records with the invoices they carry.

#include "reporting/quilmohandler.h"

#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

// Writes the authority's status whatever was there before. Once the column is no longer NULL, the
// invoice drops out of GetMustSendInvoicesCount and claim can't take it, since both require
// QUILMOSTATUS IS NULL.
void TQuilmoHandler::SetInvoiceStatus(int invoiceID, int status)
{
    m_connection.execute(u"UPDATE SZLAKIF SET QUILMOSTATUS = ? WHERE ID = ?"_s,
                         {status, invoiceID});
}

// Overwrites unconditionally, unlike claim and MarkToBeReported, which test the current state in
// their WHERE clause.
void TQuilmoHandler::SetInnerStatus(int invoiceID, int status)
{
    m_connection.execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = ? WHERE ID = ?"_s,
                         {status, invoiceID});
}

// The test sits in the UPDATE itself, so a status that is already set stays, and 0 counts as set.
void TQuilmoHandler::SetInnerStatusIfNull(int invoiceID, int status)
{
    m_connection.execute(
        u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = ? WHERE (ID = ?) AND (QUILMOINNERSTATUS IS NULL)"_s,
        {status, invoiceID});
}

// One UPDATE per invoice; if one throws, the loop ends and the invoices after it keep their old
// status.
void TQuilmoHandler::SetInnerStatus(const TQuilmoInvoices &invoices, int status)
{
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : invoices) {
        CallProgress();
        SetInnerStatus(invoice.InvoiceIdentifier, status);
    }
}

// Returns 0 both for a missing invoice and for a failed query, so a caller cannot tell the two
// apart.
int TQuilmoHandler::GetInvoiceStatus(int invoiceID)
{
    try {
        const QVariant v = m_connection.scalar(u"SELECT QUILMOSTATUS FROM SZLAKIF WHERE ID = ?"_s,
                                               {invoiceID});
        if (!v.isValid())
            return 0;
        return int(QuilmoInvoiceStatusFromInt(v.toInt()));
    } catch (const std::exception &) {
        return 0;
    }
}

// Unlike GetInvoiceStatus, this lets a database error through to the caller and reports a missing
// value as nullopt rather than 0.
std::optional<int> TQuilmoHandler::GetInnerStatus(int invoiceID)
{
    const QVariant v = m_connection.scalar(
        u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID = ?"_s, {invoiceID});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

int TQuilmoHandler::GetGUIStatus(int invoiceID)
{
    try {
        Cursor c = m_connection.openCursor(
            u"SELECT QUILMOINNERSTATUS, QUILMOSTATUS FROM SZLAKIF WHERE ID = ?"_s, {invoiceID});
        if (!c.next())
            return 0;
        // A NULL authority status stays distinct from a stored 0, while a NULL inner status is
        // simply read as 0.
        const std::optional<int> authority =
            c.isNull(1) ? std::nullopt : std::optional<int>(int(c.toInt(1)));
        return int(QuilmoGUIStatus(authority, c.isNull(0) ? 0 : int(c.toInt(0)), false));
    } catch (const std::exception &) {
        return 0;
    }
}

// For callers that already hold both column values: it runs no query, treats NULL as the other
// overload does, and passes true instead of false as the last argument of QuilmoGUIStatus.
int TQuilmoHandler::GetGUIStatus(const QVariant &innerStatus, const QVariant &authorityStatus)
{
    const std::optional<int> authority =
        authorityStatus.isNull() || !authorityStatus.isValid()
            ? std::nullopt
            : std::optional<int>(authorityStatus.toInt());
    const int inner = innerStatus.isNull() || !innerStatus.isValid() ? 0 : innerStatus.toInt();
    return int(QuilmoGUIStatus(authority, inner, true));
}

// The link is found by the transaction's row ID and the invoice's position in it, not by the
// invoice's own ID; positions start at 1.
void TQuilmoHandler::SetInvoiceOfTransactionStatus(int transactionRowID, int invoiceIndex,
                                                   int status)
{
    m_connection.execute(u"UPDATE INVOICESOFQUILMOTRANSACTION SET QUILMOSTATUS = ? WHERE "
                         "(TRANSACTIONID = ?) AND (INVOICEINDEX = ?)"_s,
                         {status, transactionRowID, invoiceIndex});
}

void TQuilmoHandler::SetSolvedByUser(int invoiceID, bool solved)
{
    m_connection.execute(u"UPDATE SZLAKIF SET QUILMOSOLVEDBYUSER = ? WHERE ID = ?"_s,
                         {solved ? 1 : 0, invoiceID});
}

// A missing invoice, an unset mark and a failed query all read as not solved.
bool TQuilmoHandler::GetSolvedByUser(int invoiceID)
{
    try {
        return m_connection
                   .scalar(u"SELECT QUILMOSOLVEDBYUSER FROM SZLAKIF WHERE ID = ?"_s, {invoiceID})
                   .toInt() != 0;
    } catch (const std::exception &) {
        return false;
    }
}

// Turns the authority's text id into the row ID used by the link table; 0 means that no such
// transaction is stored.
int TQuilmoHandler::GetTransactionRID(const QString &transactionID)
{
    return m_connection
        .scalar(u"SELECT ID FROM QUILMOTRANSACTIONS WHERE TRANSACTIONID = ?"_s, {transactionID})
        .toInt();
}

void TQuilmoHandler::CreateTransactionRecord(const QString &transactionID,
                                             const TQuilmoInvoices &invoices,
                                             const QDateTime &transactionTime)
{
    // A transaction that is already stored is left as it is: none of the given invoices is linked
    // to it here.
    if (GetTransactionRID(transactionID) > 0)
        return;
    const int rowID = m_data->GetNewID();
    m_connection.execute(
        u"INSERT INTO QUILMOTRANSACTIONS (ID, TRANSACTIONID, CREATED) VALUES (?, ?, ?)"_s,
        {rowID, transactionID, transactionTime});
    // The position is the place in the list counted from 1, so the invoice at p = 0 gets index 1.
    for (qsizetype p = 0; p < invoices.size(); ++p) {
        addInvoiceToTransaction(rowID, invoices.at(p).InvoiceIdentifier, int(p + 1));
        CallProgress();
    }
}

// Reuses the transaction row when the id is known, so storeAccepted can call this once per invoice
// and gather them all under one row; transactionTime is stored only when the row is new.
void TQuilmoHandler::CreateTransactionRecord(const QString &transactionID, int invoiceID,
                                             const QDateTime &transactionTime, int invoiceIndex)
{
    int rowID = GetTransactionRID(transactionID);
    if (rowID < 1) {
        rowID = m_data->GetNewID();
        m_connection.execute(
            u"INSERT INTO QUILMOTRANSACTIONS (ID, TRANSACTIONID, CREATED) VALUES (?, ?, ?)"_s,
            {rowID, transactionID, transactionTime});
    }
    addInvoiceToTransaction(rowID, invoiceID, invoiceIndex);
}

// Links an invoice to a transaction at most once: an existing pair keeps its status and index, and
// a new one starts with status 1. TRANSACTIONID in this table holds the row ID from
// QUILMOTRANSACTIONS, not the authority's text id.
void TQuilmoHandler::addInvoiceToTransaction(int transactionRowID, int invoiceID,
                                             int invoiceIndex)
{
    if (!m_connection
             .scalar(u"SELECT TRANSACTIONID FROM INVOICESOFQUILMOTRANSACTION WHERE "
                     "(TRANSACTIONID = ?) AND (INVOICEID = ?)"_s,
                     {transactionRowID, invoiceID})
             .isValid())
        m_connection.execute(u"INSERT INTO INVOICESOFQUILMOTRANSACTION (TRANSACTIONID, "
                             "INVOICEID, QUILMOSTATUS, INVOICEINDEX) VALUES (?, ?, 1, ?)"_s,
                             {transactionRowID, invoiceID, invoiceIndex});
}

void TQuilmoHandler::ModifyTransactionID(const QString &newTransactionID, int invoiceID)
{
    // The invoice's own links move to the transaction of the new id; the transaction row it
    // shared with other invoices stays theirs.
    const int index = GetInvoiceIndexFromTransaction(invoiceID);
    // The old index has to be read before this point, because the DELETE removes the links it
    // comes from. The removal and the new link are committed together.
    TransactionScope scope(m_connection);
    m_connection.execute(u"DELETE FROM INVOICESOFQUILMOTRANSACTION WHERE INVOICEID = ?"_s,
                         {invoiceID});
    // An invoice that had no link gives index 0, which becomes 1 here.
    CreateTransactionRecord(newTransactionID, invoiceID, QDateTime::currentDateTime(),
                            index > 0 ? index : 1);
    scope.commit();
}

// With several links, the transaction with the highest row ID wins; the result is empty when the
// invoice has none.
QString TQuilmoHandler::GetTransactionID(int invoiceID)
{
    return m_connection
        .scalar(u"SELECT FIRST 1 T.TRANSACTIONID FROM QUILMOTRANSACTIONS T, "
                "INVOICESOFQUILMOTRANSACTION IT WHERE T.ID = IT.TRANSACTIONID AND IT.INVOICEID = ? "
                "ORDER BY T.ID DESC"_s,
                {invoiceID})
        .toString()
        .trimmed();
}

// Ordering by the link's TRANSACTIONID, which is the transaction's row ID, picks the same
// transaction as GetTransactionID. Returns 0 when there is no link.
int TQuilmoHandler::GetInvoiceIndexFromTransaction(int invoiceID)
{
    return m_connection
        .scalar(u"SELECT FIRST 1 INVOICEINDEX FROM INVOICESOFQUILMOTRANSACTION WHERE INVOICEID = ? "
                "ORDER BY TRANSACTIONID DESC"_s,
                {invoiceID})
        .toInt();
}

QString TQuilmoHandler::GetInvoiceNumberByID(int invoiceID)
{
    Cursor c = m_connection.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF WHERE ID = ?"_s, {invoiceID});
    if (!c.next())
        return u"<UNKNOWN>"_s;
    // The number is padded to six digits: "A", 42 and "2021" give "A000042/2021". A longer number
    // is kept whole.
    return c.toString(0).trimmed() + QString::number(c.toInt(1)).rightJustified(6, u'0') + u"/"_s +
           c.toString(2).trimmed();
}

int TQuilmoHandler::countOf(const QString &sql, const QVariantList &params)
{
    return m_connection.scalar(sql, params).toInt();
}

// An invoice whose inner status is NULL is not counted, since NULL never matches the IN list.
int TQuilmoHandler::GetMustSendInvoicesCount()
{
    return countOf(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF WHERE (QUILMOINNERSTATUS IN (0, 1, 2)) "
                   "AND (QUILMOSTATUS IS NULL)"_s,
                   {});
}

int TQuilmoHandler::GetMustRefreshInvoicesCount()
{
    // NULL needs its own test because NOT IN is not true for it. For example, inner status 3
    // counts with authority status 2 or NULL, but not with 3 or 4.
    return countOf(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF WHERE (QUILMOINNERSTATUS >= 0) AND "
                   "(QUILMOINNERSTATUS <> 27) AND ((QUILMOSTATUS NOT IN (3, 4)) OR "
                   "(QUILMOSTATUS IS NULL))"_s,
                   {});
}

int TQuilmoHandler::GetAllPendingInvoicesCount()
{
    return GetMustSendInvoicesCount() + GetMustRefreshInvoicesCount();
}
