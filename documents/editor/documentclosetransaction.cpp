#include "documentclosetransaction.h"

#include "documentnumbering.h"
#include "documenttransactionparts.h"

#include "data/users/userlog.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/tablecolumns.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

// A statement that did not touch exactly the rows it must: the draft or the stored document
// changed under the close, so nothing is stored.
void expectRows(int touched, qsizetype expected)
{
    if (touched != expected)
        throw std::runtime_error("The draft has changed or is gone: it may have been closed or "
                                 "deleted at another workstation. Nothing was stored.");
}

int intOrZero(const Cursor &cursor, int column)
{
    return cursor.isNull(column) ? 0 : int(cursor.toInt(column));
}

} // namespace

DocumentBookBusy::DocumentBookBusy(Held held, QString table, int id)
    : WorkstationBusy(held, std::move(table), id,
                      "Another workstation is closing a document in the same book or works "
                      "on the same document. Nothing was stored: please try again.")
{}

DocumentCloseTransaction::DocumentCloseTransaction(Connection &db, const DocumentPageKind &kind)
    : m_db(db)
    , m_kind(kind)
{}

QStringList DocumentCloseTransaction::steps()
{
    return {u"number"_s, u"book"_s,  u"remove"_s, u"copy"_s,
            u"links"_s,  u"stock"_s, u"log"_s,    u"draft"_s};
}

void DocumentCloseTransaction::step(const QString &name)
{
    if (m_stepObserver)
        m_stepObserver(name);
}

int DocumentCloseTransaction::newId()
{
    return DocumentTransactionParts::newId(m_db);
}

int DocumentCloseTransaction::lockBook(DocumentCloseStored &stored)
{
    const DocumentTransactionParts::LockedBook book =
        DocumentTransactionParts::lockBook(m_db, m_kind, stored.bookId);
    stored.number.Elotag = book.number.Elotag;
    stored.number.Utotag = book.number.Utotag;
    stored.copies = book.copies;
    return book.counter;
}

QList<DocumentCloseTransaction::StockMove>
DocumentCloseTransaction::lockModified(DocumentCloseStored &stored)
{
    bool moved = false;
    StockCounter counter = StockCounter::Program;
    try {
        Cursor head = m_db.openCursor(
            u"SELECT ELOTAG, SORSZAM, UTOTAG, COALESCE(SZAMLATIP,0), COALESCE(MODKESZLET,0), "
            "%1, %2 FROM %3 WHERE ID=? WITH LOCK"_s.arg(
                m_kind.storesStockCounter ? u"COALESCE(STOCKID,0)"_s : u"0"_s, m_kind.bookColumn,
                m_kind.headTable),
            {stored.documentId});
        if (!head.next())
            throw std::runtime_error("The document being modified is no longer stored.");
        if (head.toInt(3) != 0)
            throw std::runtime_error("The document being modified has been cancelled or deleted "
                                     "meanwhile.");
        stored.number.Elotag = head.toString(0);
        stored.number.Sorszam = intOrZero(head, 1);
        stored.number.Utotag = intOrZero(head, 2);
        moved = head.toInt(4) == 1;
        counter = stockCounterOf(int(head.toInt(5)));
        stored.bookId = intOrZero(head, 6);
    } catch (const DbError &e) {
        if (e.isConflict())
            throw DocumentBookBusy(WorkstationBusy::Held::Document, m_kind.headTable,
                                   stored.documentId);
        throw;
    }
    QList<StockMove> lines;
    if (moved) {
        Cursor rows = m_db.openCursor(u"SELECT CIKKAZO, COALESCE(MENNYISEG,0) FROM %1 WHERE "
                                      "SZAMLAAZO=? AND CIKKAZO+0>0"_s.arg(m_kind.lineTable),
                                      {stored.documentId});
        while (rows.next())
            lines.append({int(rows.toInt(0)), counter, -m_kind.stockDirection * rows.toDouble(1)});
    }
    return lines;
}

void DocumentCloseTransaction::replaceHead(int draftId, int documentId)
{
    // Every column the draft brings but the marks other documents set on the stored one. The
    // stock counter, which only the stored head has, starts again from the program's as on a
    // new document (the stock step records the one the new lines move).
    QStringList skipped = m_kind.keptMarks + QStringList{u"ID"_s};
    if (m_kind.countsModifications)
        skipped.append(u"MODIFYCOUNT"_s);
    const QStringList brought =
        sharedColumns(m_db, m_kind.draftHeadTable, m_kind.headTable, skipped);
    QStringList assignments;
    for (const QString &column : brought)
        assignments.append(column + u"=D."_s + column);
    if (m_kind.storesStockCounter && !brought.contains(u"STOCKID"_s))
        assignments.append(u"STOCKID=%1"_s.arg(int(StockCounter::Program)));
    if (m_kind.countsModifications)
        assignments.append(u"MODIFYCOUNT=COALESCE(H.MODIFYCOUNT,0)+1"_s);
    expectRows(m_db.execute(u"MERGE INTO %1 H USING (SELECT * FROM %2 WHERE ID=?) D ON H.ID=? "
                            "WHEN MATCHED THEN UPDATE SET %3"_s.arg(m_kind.headTable,
                                                                    m_kind.draftHeadTable,
                                                                    assignments.join(u", "_s)),
                            {draftId, documentId}),
               1);
}

int DocumentCloseTransaction::copyDraft(int draftId, int documentId, bool modification)
{
    // The column lists are kept by the connection; the same texts at every close, so the
    // connection prepares each statement once and keeps it.
    if (modification) {
        replaceHead(draftId, documentId);
    } else {
        const QString headColumns =
            sharedColumns(m_db, m_kind.draftHeadTable, m_kind.headTable, {u"ID"_s})
                .join(u", "_s);
        expectRows(m_db.execute(u"INSERT INTO %1 (ID, %2) SELECT ?, %2 FROM %3 WHERE ID=?"_s.arg(
                                    m_kind.headTable, headColumns, m_kind.draftHeadTable),
                                {documentId, draftId}),
                   1);
    }
    QList<int> draftLines;
    {
        Cursor lines = m_db.openCursor(
            u"SELECT ID FROM %1 WHERE SZAMLAAZO=? ORDER BY ID"_s.arg(m_kind.draftLineTable),
            {draftId});
        while (lines.next())
            draftLines.append(int(lines.toInt(0)));
    }
    if (draftLines.isEmpty())
        return 0;
    const QString copyLine =
        u"INSERT INTO %1 (ID, SZAMLAAZO, %2) SELECT ?, ?, %2 FROM %3 WHERE ID=?"_s.arg(
            m_kind.lineTable,
            sharedColumns(m_db, m_kind.draftLineTable, m_kind.lineTable, {u"ID"_s, u"SZAMLAAZO"_s})
                .join(u", "_s),
            m_kind.draftLineTable);
    for (const int line : std::as_const(draftLines))
        expectRows(m_db.execute(copyLine, {newId(), documentId, line}), 1);
    return int(draftLines.size());
}

QList<DocumentCloseTransaction::StockMove>
DocumentCloseTransaction::moveStock(const QList<StockMove> &givenBack, int documentId,
                                    const DocumentCloseSetup &setup)
{
    // Per product and counter: what the old version moved goes back, the new one moves.
    QMap<QPair<int, int>, double> change;
    for (const StockMove &move : givenBack)
        change[{move.product, int(move.counter)}] += move.delta;
    if (setup.moveStock) {
        // CIKKAZO+0: found by the document's index alone; the product index's range would be
        // read over every stored line.
        Cursor lines = m_db.openCursor(u"SELECT CIKKAZO, COALESCE(MENNYISEG,0) FROM %1 WHERE "
                                       "SZAMLAAZO=? AND CIKKAZO+0>0"_s.arg(m_kind.lineTable),
                                       {documentId});
        while (lines.next())
            change[{int(lines.toInt(0)), int(setup.stockCounter)}] +=
                m_kind.stockDirection * lines.toDouble(1);
        if (m_kind.storesStockCounter)
            m_db.execute(u"UPDATE %1 SET STOCKID=? WHERE ID=?"_s.arg(m_kind.headTable),
                         {int(setup.stockCounter), documentId});
    }
    // In the order of product ids, so that two closes wait for each other, never in a circle.
    StockCounters stock(m_db, setup.stockRounding);
    QList<StockMove> moved;
    for (auto it = change.cbegin(); it != change.cend(); ++it) {
        if (it.value() == 0)
            continue;
        holdingRow(WorkstationBusy::Held::Product, u"PRODUCT"_s, it.key().first, [&] {
            return stock.add(it.key().first, StockCounter(it.key().second), it.value());
        });
        moved.append({it.key().first, StockCounter(it.key().second), it.value()});
    }
    return moved;
}

DocumentCloseStored DocumentCloseTransaction::closeOnce(int draftId,
                                                        const DocumentCloseSetup &setup)
{
    DocumentCloseStored stored;
    stored.modification = setup.modifiedId > 0;
    TransactionScope scope(m_db, m_wait ? WorkstationWait::Slice : m_lockTimeout);

    {
        Cursor head = m_db.openCursor(
            u"SELECT %1 FROM %2 WHERE ID=?"_s.arg(m_kind.bookColumn, m_kind.draftHeadTable),
            {draftId});
        if (!head.next())
            throw std::runtime_error("The draft is not stored.");
        stored.bookId = intOrZero(head, 0);
    }

    QList<StockMove> givenBack;
    const int counter = lockBook(stored);
    if (stored.modification) {
        stored.documentId = setup.modifiedId;
        givenBack = lockModified(stored);
    }
    // Before anything is written: a document this close marks, taken or withdrawn meanwhile,
    // stops it here.
    QList<CloseSource> sources;
    if (setup.fromInvoiceId > 0)
        sources.append({CloseSource::Invoice, setup.fromInvoiceId});
    if (setup.stockReceiptId > 0)
        sources.append({CloseSource::ReceiptStock, setup.stockReceiptId});
    lockCloseSources(m_db, sources, draftId);
    if (!stored.modification) {
        DocumentTransactionParts::LockedBook book;
        book.number = stored.number;
        book.counter = counter;
        stored.number.Sorszam =
            DocumentTransactionParts::nextSerial(m_db, m_kind, book, stored.bookId);
        stored.documentId = newId();
    }
    step(u"number"_s);

    // A modification keeps its number and with it its book, whatever the editor showed.
    expectRows(m_db.execute(u"UPDATE %1 SET ELOTAG=?, SORSZAM=?, UTOTAG=?, LEZARVA=1, "
                            "MODKESZLET=?, PELDANYSZAM=?, %2=? WHERE ID=?"_s.arg(
                                m_kind.draftHeadTable, m_kind.bookColumn),
                            {stored.number.Elotag, stored.number.Sorszam, stored.number.Utotag,
                             setup.moveStock ? 1 : 0, stored.copies, stored.bookId, draftId}),
               1);
    if (!stored.modification)
        m_db.execute(u"UPDATE %1 SET ROGZTIME=? WHERE ID=?"_s.arg(m_kind.draftHeadTable),
                     {QDateTime::currentDateTime(), draftId});
    if (setup.issueDate.isValid())
        m_db.execute(u"UPDATE %1 SET ROGZDAT=? WHERE ID=?"_s.arg(m_kind.draftHeadTable),
                     {setup.issueDate, draftId});
    if (setup.fulfilmentDate.isValid())
        m_db.execute(u"UPDATE %1 SET TELJDAT=? WHERE ID=?"_s.arg(m_kind.draftHeadTable),
                     {setup.fulfilmentDate, draftId});
    if (setup.baseCurrencyId != 0)
        m_db.execute(
            u"UPDATE %1 SET ALAPVALUTAID=?, DEFAULTLEFTSYMBOL=?, DEFAULTRIGHTSYMBOL=? "
            "WHERE ID=?"_s.arg(m_kind.draftHeadTable),
            {setup.baseCurrencyId, setup.defaultLeftSymbol, setup.defaultRightSymbol, draftId});
    // A modification keeps its number: the book's counter never goes back for it.
    if (!stored.modification)
        m_db.execute(u"UPDATE %1 SET NUMBER=? WHERE ID=?"_s.arg(m_kind.bookTable),
                     {stored.number.Sorszam, stored.bookId});
    step(u"book"_s);

    // The stored lines go; the head stays and takes the draft's values (copy), so a writer of a
    // mark waiting for this close finds its row when it commits.
    if (stored.modification)
        m_db.execute(u"DELETE FROM %1 WHERE SZAMLAAZO=?"_s.arg(m_kind.lineTable),
                     {stored.documentId});
    step(u"remove"_s);

    const int lines = copyDraft(draftId, stored.documentId, stored.modification);
    step(u"copy"_s);

    if (setup.fromInvoiceId > 0)
        m_db.execute(u"UPDATE SZLAKIF SET INVOICEFROMTHIS=1 WHERE ID=?"_s, {setup.fromInvoiceId});
    // Its stock went with the document: a later document of the receipt moves it no more.
    if (setup.stockReceiptId > 0)
        expectRows(m_db.execute(u"UPDATE RECEIPT SET STOCKHANDLED=2 WHERE ID=? AND "
                                "STOCKHANDLED=0"_s,
                                {setup.stockReceiptId}),
                   1);
    if (setup.afterCopy)
        setup.afterCopy(stored.documentId);
    step(u"links"_s);

    stored.stockMoves = moveStock(givenBack, stored.documentId, setup);
    step(u"stock"_s);

    if (setup.userId != -1) {
        const QString logText =
            setup.logCaption + u" ( "_s +
            DocumentNumbering::numberText({}, stored.number.Sorszam, stored.number.Utotag) +
            u" )"_s;
        writeUserLog(m_db, setup.userId, setup.userName, logText);
    }
    step(u"log"_s);

    // The draft goes as it was copied: a line added or removed meanwhile fails the close.
    expectRows(
        m_db.execute(u"DELETE FROM %1 WHERE SZAMLAAZO=?"_s.arg(m_kind.draftLineTable), {draftId}),
        lines);
    expectRows(m_db.execute(u"DELETE FROM %1 WHERE ID=?"_s.arg(m_kind.draftHeadTable), {draftId}),
               1);
    step(u"draft"_s);

    scope.commit();
    return stored;
}

DocumentCloseStored DocumentCloseTransaction::close(int draftId, const DocumentCloseSetup &setup)
{
    return runWaiting(m_db, m_wait, Attempts, [&] { return closeOnce(draftId, setup); });
}
