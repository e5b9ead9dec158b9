// The reporting handler's invoice lists: the invoices to send, to send again and to ask about,
// taken in batches within the authority's limits, the open transactions, the older invoices
// possibly subject to reporting, and the counts the main window shows.

#include "reporting/quilmohandler.h"

#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

// The invoice statuses at which a transaction's invoice is final.
constexpr int FinalDone = 3;
constexpr int FinalAborted = 4;

} // namespace

// The type comes from the invoice's own row through a separate query, so a list of 50 invoices
// runs 50 of these on top of the query that found the ids. toInt() turns a null type into 0 before
// it is mapped to an operation.
TQuilmoInvoiceOperation TQuilmoHandler::invoiceOperation(int invoiceID)
{
    return QuilmoInvoiceOperationOfType(
        m_connection.scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID = ?"_s, {invoiceID}).toInt());
}

TQuilmoInvoices TQuilmoHandler::GetQuilmoInvoicesByID(int invoiceID)
{
    return {{invoiceID, invoiceOperation(invoiceID)}};
}

// A list that is not for upload takes the full request maximum, whatever the setting says. For an
// upload the setting counts only from 1 up to that maximum; 0, a negative or a larger number falls
// back to the maximum, so the result can be used as a batch size without another check.
int TQuilmoHandler::batchLimit(bool toUpload) const
{
    if (!toUpload)
        return QuilmoMaxInvoicesPerRequest;
    if (m_invoiceCountPerTransactions < 1 ||
        m_invoiceCountPerTransactions > QuilmoMaxInvoicesPerRequest)
        return QuilmoMaxInvoicesPerRequest;
    return m_invoiceCountPerTransactions;
}

TQuilmoInvoices TQuilmoHandler::takeBatch(const QString &sql, const QVariantList &params,
                                          bool &invoiceLimitOverflow, bool toUpload)
{
    const int limit = batchLimit(toUpload);
    // The ids are gathered first and the cursor's scope ends before invoiceOperation runs its own
    // queries on the same connection.
    QList<int> ids;
    {
        Cursor c = m_connection.openCursor(sql, params);
        // The size is tested before next(), so no row beyond the limit is fetched.
        while (ids.size() < limit && c.next())
            ids.append(int(c.toInt(0)));
    }
    TQuilmoInvoices result;
    for (int id : ids) {
        result.append({id, invoiceOperation(id)});
        CallProgress();
    }
    // True means the batch is full, not that more rows surely exist. With a limit of 20 and
    // exactly 20 matches it is true, and the next call, given the last id as afterID, returns an
    // empty batch and false.
    invoiceLimitOverflow = result.size() >= limit;
    return result;
}

TQuilmoInvoices TQuilmoHandler::GetQuilmoInvoicesByPending(bool &invoiceLimitOverflow,
                                                           bool toUpload, int afterID)
{
    return takeBatch(u"SELECT ID FROM SZLAKIF WHERE (QUILMOINNERSTATUS IN (1, 2)) AND "
                     "(QUILMOSTATUS IS NULL) AND (ID > ?) ORDER BY ID"_s,
                     {afterID}, invoiceLimitOverflow, toUpload);
}

TQuilmoInvoices TQuilmoHandler::GetQuilmoInvoicesByInterrupted(bool &invoiceLimitOverflow,
                                                               bool toUpload, int afterID)
{
    // The outer join with the null test keeps sent invoices that have no transaction row, which
    // are the ones whose answer was not stored. Both bounds are strict: an invoice recorded
    // exactly at midnight of the milestone date is left out, as is afterID itself.
    return takeBatch(u"SELECT SZLAKIF.ID FROM SZLAKIF LEFT JOIN INVOICESOFQUILMOTRANSACTION ON "
                     "SZLAKIF.ID = INVOICESOFQUILMOTRANSACTION.INVOICEID WHERE "
                     "(SZLAKIF.QUILMOINNERSTATUS = 3) AND "
                     "(INVOICESOFQUILMOTRANSACTION.INVOICEID IS NULL) AND (SZLAKIF.ROGZDAT > ?) "
                     "AND (SZLAKIF.ID > ?) ORDER BY SZLAKIF.ID"_s,
                     {QDateTime(QuilmoThirdMilestoneDate, QTime(0, 0)), afterID},
                     invoiceLimitOverflow, toUpload);
}

TQuilmoTransactions TQuilmoHandler::GetOpenTransactions()
{
    // One unfinished invoice is enough to keep a transaction open, and the subquery lists it once
    // however many of its invoices are unfinished.
    TQuilmoTransactions result;
    Cursor c = m_connection.openCursor(
        u"SELECT TRANSACTIONID FROM QUILMOTRANSACTIONS WHERE ID IN (SELECT TRANSACTIONID FROM "
        "INVOICESOFQUILMOTRANSACTION WHERE QUILMOSTATUS NOT IN (?, ?)) ORDER BY ID"_s,
        {FinalDone, FinalAborted});
    while (c.next())
        result.append({c.toString(0).trimmed()});
    return result;
}

TQuilmoInvoices TQuilmoHandler::GetQuilmoInvoicesFromOpenTransactions(
    const TQuilmoTransactions &open)
{
    TQuilmoInvoices result;
    for (const TQuilmoTransactionRecord &transaction : open) {
        const int rowID = GetTransactionRID(transaction.TransactionID);
        QList<int> ids;
        {
            // The final statuses are filtered again here, because an open transaction can also
            // hold finished invoices. With statuses 3, 4 and 1 in one transaction, only the third
            // invoice is listed.
            Cursor c = m_connection.openCursor(
                u"SELECT INVOICEID FROM INVOICESOFQUILMOTRANSACTION WHERE (TRANSACTIONID = ?) "
                "AND (QUILMOSTATUS NOT IN (?, ?))"_s,
                {rowID, FinalDone, FinalAborted});
            while (c.next())
                ids.append(int(c.toInt(0)));
        }
        for (int id : ids) {
            result.append({id, invoiceOperation(id)});
            CallProgress();
        }
    }
    return result;
}

TQuilmoInvoices TQuilmoHandler::CheckOldInvoicesWhichPossibleAffectedByQuilmo(const QDate &threshold)
{
    struct Row
    {
        int id;
        int customer;
        bool solved;
    };
    QList<Row> rows;
    {
        Cursor c = m_connection.openCursor(
            u"SELECT ID, VEVOAZO, QUILMOSOLVEDBYUSER FROM SZLAKIF WHERE ROGZDAT > ? ORDER BY ID"_s,
            {QDateTime(threshold, QTime(0, 0))});
        // A null customer is read as 0, and only a stored 1 counts as solved by the user.
        while (c.next())
            rows.append({int(c.toInt(0)), c.isNull(1) ? 0 : int(c.toInt(1)),
                         !c.isNull(2) && c.toInt(2) == 1});
    }
    TQuilmoInvoices result;
    for (const Row &row : rows) {
        if (!IsAffectedByQuilmo(row.id) && !row.solved) {
            // With no data provider the type is -1, which passes the test below, so the invoice is
            // listed rather than silently dropped. The operation given is a fixed 0 and is not
            // read from the invoice.
            const int type = m_data ? m_data->GetCustomerTaxPayerType(row.customer) : -1;
            if (type == -1 || type == 1)
                result.append({row.id, TQuilmoInvoiceOperation(0)});
        }
        CallProgress();
    }
    return result;
}
