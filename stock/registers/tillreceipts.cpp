/*
 * Builds the list of till receipts, reads one receipt with its items, and reverses a receipt. A
 * ReceiptListOptions becomes a statement in receiptListStatement, which rebuild hands to the
 * dataset's provider before opening it. The other methods query the shared connection directly, so
 * they do not depend on the list being open. Reversal is the one operation here that writes: it
 * marks the receipt and returns its quantities to the program stock in a single transaction.
 */
#include "stock/registers/tillreceipts.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"

using namespace Qt::StringLiterals;

QString receiptListStatement(const ReceiptListOptions &options)
{
    // BETWEEN includes both ends, so the range runs from 00:00:00 of the first day to 23:59:59 of
    // the last; the same day in from and to covers that whole day.
    QString dates;
    if (options.limitDates)
        dates = u" AND (DATETIME BETWEEN %1 AND %2) "_s.arg(
            SqlLiteral::dateTime(QDateTime(options.from, QTime(0, 0, 0))),
            SqlLiteral::dateTime(QDateTime(options.to, QTime(23, 59, 59))));
    // The position in this list is the order number of the options, so entries must not be moved.
    // A number outside it, such as -1 or 4, falls back to the date order.
    static const QStringList orders{u"ORDER BY DATETIME"_s,
                                    u"ORDER BY REPORTNUMBER, RECEIPTNUMBER"_s,
                                    u"ORDER BY CLERKID, DATETIME"_s,
                                    u"ORDER BY INVOICENAME, DATETIME"_s};
    const QString order =
        options.order >= 0 && options.order < orders.size() ? orders[options.order] : orders[0];
    // The join leaves out a receipt without items. The total is summed per receipt: 2 pieces at
    // net 100 with a TAXRATE of 27.0 add 2*100*1.27 = 254. A further plain column must also go
    // into the GROUP BY, or the database refuses the statement.
    return u"SELECT RECEIPT.ID, RECEIPTNUMBER, REPORTNUMBER, REPORTNUMBER||'/'||RECEIPTNUMBER "
           "FULLNUMBER, DATETIME, DATETIME AS RDATE, DATETIME AS RTIME, CLERKID, INVOICEID, "
           "SUM(QUANTITY*NETPRICE*(TAXRATE/100+1)) SUMBRUTTO, "
           "SUM(QUANTITY*NETPRICE*(TAXRATE/100+1)) SUMBRUTTO_FT, 'Ft' AS CURRENCY, INVOICENAME, "
           "STOCKHANDLED, RECEIPTOK FROM RECEIPT, RECEIPTITEM WHERE "
           "RECEIPTITEM.RECEIPTID=RECEIPT.ID "_s +
           dates +
           u"GROUP BY RECEIPT.ID, RECEIPTNUMBER, REPORTNUMBER, DATETIME, CLERKID, INVOICEID, "
           "INVOICENAME, STOCKHANDLED, RECEIPTOK "_s +
           order;
}

TillReceipts::TillReceipts(TDataForm &data, std::function<StockCounters()> counters)
    : m_data(data)
    , m_counters(std::move(counters))
{
    ReceiptListQ.objectName = u"ReceiptListQ"_s;
    // The provider starts without a statement. rebuild casts it back to QueryProvider unchecked,
    // so it must stay of this type.
    ReceiptListQ.setProvider(std::make_shared<QueryProvider>(m_data.DataBase, QString()));
}

void TillReceipts::rebuild(const ReceiptListOptions &options)
{
    // The id has to be read while the old rows are still there, before the list is closed.
    const int current = rowInt(ReceiptListQ, u"ID"_s);
    if (ReceiptListQ.isActive())
        ReceiptListQ.close();
    static_cast<QueryProvider *>(ReceiptListQ.provider())
        ->setCommandText(receiptListStatement(options));
    ReceiptListQ.open();
    // With no earlier receipt, or one that the new dates leave out, the list stands on its last
    // row, which is the latest receipt in date order.
    if (current == 0 || !ReceiptListQ.locate(u"ID"_s, current))
        ReceiptListQ.last();
}

TillReceipt TillReceipts::receipt(int id)
{
    Connection &db = m_data.DataBase;
    TillReceipt receipt;
    // NULL marks read as 1, and a missing invoice as 0. An unknown id gives back an empty receipt
    // whose id is 0.
    Cursor head = db.openCursor(u"SELECT ID, REPORTNUMBER||'/'||RECEIPTNUMBER, "
                                "COALESCE(STOCKHANDLED,1), COALESCE(RECEIPTOK,1), "
                                "COALESCE(INVOICEID,0) FROM RECEIPT WHERE ID=?"_s,
                                {id});
    if (!head.next())
        return receipt;
    receipt.id = int(head.toInt(0));
    receipt.fullNumber = head.toString(1);
    receipt.stockHandled = int(head.toInt(2));
    receipt.receiptOk = int(head.toInt(3));
    receipt.invoiceId = int(head.toInt(4));
    head.close();
    Cursor items = db.openCursor(u"SELECT COALESCE(PRODUCTID,0), QUANTITY, NETPRICE, TAXRATE "
                                 "FROM RECEIPTITEM WHERE RECEIPTID=? ORDER BY ITEMNUMBER, ID"_s,
                                 {id});
    while (items.next())
        receipt.items.append({int(items.toInt(0)), items.toDouble(1), items.toDouble(2),
                              items.toDouble(3)});
    return receipt;
}

bool TillReceipts::invoiceValid(int invoiceId)
{
    if (invoiceId <= 0)
        return false;
    try {
        // COALESCE turns a NULL type into 0, so an invalid value here means that no such invoice
        // exists.
        const QVariant kind =
            m_data.DataBase.scalar(u"SELECT COALESCE(SZAMLATIP,0) FROM SZLAKIF WHERE ID=?"_s,
                                   {invoiceId});
        return kind.isValid() && kind.toInt() != 2;
    } catch (const std::exception &) {
        // A query that fails counts as no valid invoice; the caller sees no exception.
        return false;
    }
}

bool TillReceipts::reverse(int receiptId)
{
    Connection &db = m_data.DataBase;
    bool reversed = false;
    // Everything the block needs is set anew inside it, so a repeated run starts from the database
    // and not from leftovers of the run before.
    retryStockWrite([&] {
        TransactionScope scope(db);
        // The mark first: under its row lock a second workstation's reversal waits and then
        // finds the receipt reversed.
        reversed = db.execute(u"UPDATE RECEIPT SET RECEIPTOK=2 WHERE ID=? AND "
                              "COALESCE(RECEIPTOK,1)<>2"_s,
                              {receiptId}) > 0;
        if (!reversed)
            return;
        // Only a receipt whose import took the stock (STOCKHANDLED 1) returns rows. With 0 or 2
        // the receipt is still marked reversed, but no quantity moves.
        Cursor items = db.openCursor(u"SELECT I.PRODUCTID, I.QUANTITY FROM RECEIPT R, "
                                     "RECEIPTITEM I WHERE R.ID=I.RECEIPTID AND R.ID=? AND "
                                     "R.STOCKHANDLED=1"_s,
                                     {receiptId});
        // The items are read to the end and the cursor closed before the counters are written. A
        // sold quantity of 3 is added back as 3.
        QList<std::pair<int, double>> back;
        while (items.next())
            back.append({int(items.toInt(0)), items.toDouble(1)});
        items.close();
        StockCounters counters = m_counters();
        for (const auto &[product, quantity] : back)
            counters.add(product, StockCounter::Program, quantity);
        scope.commit();
    });
    return reversed;
}

int TillReceipts::firstOfDay(const QDate &day)
{
    // The id decides between receipts of the same second. A day without receipts gives an empty
    // value, which toInt turns into 0.
    return m_data.DataBase
        .scalar(u"SELECT FIRST 1 ID FROM RECEIPT WHERE DATETIME BETWEEN ? AND ? ORDER BY "
                "DATETIME, ID"_s,
                {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59))})
        .toInt();
}

Connection &TillReceipts::connection()
{
    return m_data.DataBase;
}
