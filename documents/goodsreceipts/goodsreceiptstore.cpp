/*
 * Closes goods-receipt drafts into stored receipts and deletes stored ones. Closing is handed to
 * DocumentCloseTransaction, with the recording of purchase prices hooked in after the copy.
 * Deletion runs here in one transaction: it locks the receipt, checks that it may go, takes its
 * stock back, marks it and logs it. The row itself stays in BEBIZF with SZAMLATIP 3. Both paths
 * share the connection, the lock timeout and the optional wait, so these are to be set before
 * close or remove is called.
 */
#include "goodsreceiptstore.h"

#include "data/users/userlog.h"
#include "documents/editor/documentnumbering.h"
#include "documents/editor/documentpagekind.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// The last reason leaves the switch for the final return, so a value outside the enum still yields
// a text.
const char *deleteReasonText(GoodsReceiptNotDeleted::Reason reason)
{
    switch (reason) {
    case GoodsReceiptNotDeleted::Reason::Missing:
        return "The goods receipt is no longer stored.";
    case GoodsReceiptNotDeleted::Reason::AlreadyDeleted:
        return "The goods receipt has already been deleted.";
    case GoodsReceiptNotDeleted::Reason::UnderModification:
        break;
    }
    return "The goods receipt is being modified.";
}

} // namespace

GoodsReceiptNotDeleted::GoodsReceiptNotDeleted(Reason reason, int userId)
    : std::runtime_error(deleteReasonText(reason))
    , m_reason(reason)
    , m_userId(userId)
{}

GoodsReceiptStore::GoodsReceiptStore(Connection &db)
    : m_db(db)
{}

// The lines are read to the end and the cursors closed before any product is updated. Updates
// follow the line ids, so the last usable price wins: a product at 100 on one line and 120 on a
// later one ends at 120. Lines whose product is gone drop out through the join.
void GoodsReceiptStore::recordPrices(int documentId, const PriceConverter &convert)
{
    QList<std::tuple<int, int, double>> lines; // product, its currency, the price
    int currency = 0;
    {
        Cursor head = m_db.openCursor(u"SELECT COALESCE(VALUTAID,0) FROM BEBIZF WHERE ID=?"_s,
                                      {documentId});
        if (head.next())
            currency = int(head.toInt(0));
        // CIKKAZO+0: the lines found by the receipt's index, each product by its key (not every
        // product, nor the product index's range over every stored line).
        Cursor rows = m_db.openCursor(
            u"SELECT T.CIKKAZO, COALESCE(P.CURRENCYID,0), COALESCE(T.EGYSEGAR,0) FROM BEBIZT T "
            "JOIN PRODUCT P ON P.ID=T.CIKKAZO+0 WHERE T.SZAMLAAZO=? AND T.CIKKAZO+0>0 "
            "ORDER BY T.ID"_s,
            {documentId});
        while (rows.next())
            lines.append({int(rows.toInt(0)), int(rows.toInt(1)), rows.toDouble(2)});
    }
    for (const auto &[product, productCurrency, price] : std::as_const(lines)) {
        const double converted = convert ? convert(currency, productCurrency, price) : price;
        // A price of zero or below after conversion leaves the product's former purchase price in
        // place.
        if (converted > 0)
            m_db.execute(u"UPDATE PRODUCT SET LASTINITIALCOST=? WHERE ID=?"_s,
                         {converted, product});
    }
}

DocumentCloseStored GoodsReceiptStore::close(int draftId, const CloseSetup &setup)
{
    // The setup is copied because the hook is set on it; the caller's own setup stays unchanged.
    // With recordPrices on, this hook replaces an afterCopy the caller may have given.
    DocumentCloseSetup document = setup.document;
    if (setup.recordPrices) {
        const PriceConverter convert = setup.convert;
        document.afterCopy = [this, convert](int documentId) { recordPrices(documentId, convert); };
    }
    DocumentCloseTransaction transaction(m_db, goodsReceiptKind());
    transaction.setLockTimeout(m_lockTimeout);
    transaction.setWait(m_wait);
    return transaction.close(draftId, document);
}

GoodsReceiptStore::Deleted GoodsReceiptStore::remove(int receiptId, const DeleteSetup &setup)
{
    // Without a wait a held row fails at once, as any conflict does.
    return runWaiting(m_db, m_wait, 1, [&] { return removeOnce(receiptId, setup); });
}

// One attempt at the deletion, which remove may run again, so it builds its result and reads the
// receipt afresh each time. Every check comes before the first write, and a throw leaves the scope
// without its commit.
GoodsReceiptStore::Deleted GoodsReceiptStore::removeOnce(int receiptId, const DeleteSetup &setup)
{
    Deleted deleted;
    // With a wait set, each attempt blocks for one slice at most, so that the wait gets its turn
    // between attempts.
    TransactionScope scope(m_db, m_wait ? WorkstationWait::Slice : m_lockTimeout);
    bool moved = false;
    QDateTime recorded;
    try {
        // WITH LOCK holds the row until the transaction ends, so two workstations cannot both find
        // the receipt undeleted and take its stock back twice.
        Cursor head = m_db.openCursor(
            u"SELECT COALESCE(SZAMLATIP,0), COALESCE(MODKESZLET,0), COALESCE(STOCKID,0), "
            "ELOTAG, SORSZAM, UTOTAG, ROGZTIME FROM BEBIZF WHERE ID=? WITH LOCK"_s,
            {receiptId});
        if (!head.next())
            throw GoodsReceiptNotDeleted(GoodsReceiptNotDeleted::Reason::Missing);
        if (head.toInt(0) == 3)
            throw GoodsReceiptNotDeleted(GoodsReceiptNotDeleted::Reason::AlreadyDeleted);
        moved = head.toInt(1) == 1;
        const int stockId = int(head.toInt(2));
        // Stock is taken back for STOCKID 0 or 1; a receipt with another id is still marked
        // deleted, but its quantities are left alone.
        moved = moved && (stockId == 0 || stockId == 1);
        if (moved)
            deleted.counter = stockCounterOf(stockId);
        deleted.number = DocumentNumbering::numberText(
            head.toString(3), head.isNull(4) ? 0 : int(head.toInt(4)),
            head.isNull(5) ? 0 : int(head.toInt(5)));
        if (!head.isNull(6))
            recorded = head.toDateTime(6);
    } catch (const DbError &e) {
        // A lock conflict becomes DocumentBookBusy naming the receipt; other database errors pass
        // unchanged.
        if (e.isConflict())
            throw DocumentBookBusy(WorkstationBusy::Held::Document, u"BEBIZF"_s, receiptId);
        throw;
    }
    if (setup.claimKeyId > 0) {
        // The claim is a DBCONFIG row whose KEYVALUE is the receipt id as text; its USERID goes
        // into the exception so the caller can tell who holds the receipt.
        const QVariant claimer = m_db.scalar(
            u"SELECT FIRST 1 USERID FROM DBCONFIG WHERE CONFIGKEYID=? AND KEYVALUE=?"_s,
            {setup.claimKeyId, QString::number(receiptId)});
        if (!claimer.isNull())
            throw GoodsReceiptNotDeleted(GoodsReceiptNotDeleted::Reason::UnderModification,
                                         claimer.toInt());
    }
    // A count recorded between the receipt's ROGZTIME and now switches the stock return off. The
    // receipt is still deleted, MODKESZLET stays 1 and stockTakenBack stays false. A receipt
    // without a recording time skips this test.
    if (moved && setup.keepStockAfterInventory && recorded.isValid() &&
        m_db.scalar(u"SELECT COUNT(*) FROM LELTARF WHERE ROGZTIME BETWEEN ? AND ?"_s,
                    {recorded, QDateTime::currentDateTime()})
                .toInt() > 0)
        moved = false;
    if (moved) {
        // Quantities are summed per product, so lines of 5 and 3 make one change of -8. The
        // ascending ids also make concurrent deletions take product rows in the same order, which
        // avoids deadlocks between them.
        QMap<int, double> quantities; // in the order of product ids
        {
            Cursor lines = m_db.openCursor(u"SELECT CIKKAZO, COALESCE(MENNYISEG,0) FROM BEBIZT "
                                           "WHERE SZAMLAAZO=? AND CIKKAZO+0>0"_s,
                                           {receiptId});
            while (lines.next())
                quantities[int(lines.toInt(0))] += lines.toDouble(1);
        }
        StockCounters stock(m_db, setup.stockRounding);
        for (auto it = quantities.cbegin(); it != quantities.cend(); ++it)
            if (it.value() != 0)
                holdingRow(WorkstationBusy::Held::Product, u"PRODUCT"_s, it.key(),
                           [&] { return stock.add(it.key(), deleted.counter, -it.value()); });
        // The value 2 no longer meets the MODKESZLET test above, which marks this stock as already
        // taken back.
        m_db.execute(u"UPDATE BEBIZF SET MODKESZLET=2 WHERE ID=?"_s, {receiptId});
        deleted.stockTakenBack = true;
    }
    m_db.execute(u"UPDATE BEBIZF SET SZAMLATIP=3 WHERE ID=?"_s, {receiptId});
    // The log row is written before the commit, so that it is kept or lost together with the
    // deletion.
    if (setup.userId != -1)
        writeUserLog(m_db, setup.userId, setup.userName,
                     setup.logCaption + u" ( "_s + deleted.number + u" )"_s);
    scope.commit();
    return deleted;
}
