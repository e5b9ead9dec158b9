/*
 * Runs a webshop stock-taking on two tables, WSINVENTORY with one row per document and
 * WSINVENTORYPRODUCT with one row per product in it. The open document's id is not kept in memory
 * but looked up by CLOSED: 0 allows moves and cancelling, 2 leaves only the sending, 1 is
 * finished. Moves change nothing but the document's own lines; the program stock and the webshop
 * follow at the close.
 */
#include "stock/wsstocktaking.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

WebshopStockTaking::WebshopStockTaking(TDataForm &data, std::function<StockCounters()> counters)
    : m_data(data)
    , m_counters(std::move(counters))
{}

// A pending document counts as open too, so it blocks a new one and the next close finds it again.
int WebshopStockTaking::openDocument()
{
    return m_data.DataBase
        .scalar(u"SELECT FIRST 1 ID FROM WSINVENTORY WHERE CLOSED IN (0, 2) ORDER BY ID"_s)
        .toInt();
}

bool WebshopStockTaking::sendingPending()
{
    return m_data.DataBase.scalar(u"SELECT COUNT(*) FROM WSINVENTORY WHERE CLOSED=2"_s).toInt() > 0;
}

int WebshopStockTaking::newDocument()
{
    if (openDocument() != 0)
        throw std::logic_error("A webshop stock-taking is open already.");
    Connection &db = m_data.DataBase;
    TransactionScope scope(db);
    const int id = m_data.GetNewID();
    // Numbers go one past the highest in the table: 1 when it is empty, 8 after 7. Cancelling the
    // highest frees its number.
    const int number = db.scalar(u"SELECT COALESCE(MAX(INVNUMBER),0)+1 FROM WSINVENTORY"_s).toInt();
    const QDateTime now = QDateTime::currentDateTime();
    // INVDATE is the day at midnight and INVTIME the full moment; the close overwrites INVTIME but
    // leaves INVDATE as the day of opening.
    db.execute(u"INSERT INTO WSINVENTORY (ID, INVNUMBER, INVTYPE, INVDATE, INVTIME, CLOSED, NOTE) "
               "VALUES (?, ?, 0, ?, ?, 0, '')"_s,
               {id, number, QDateTime(now.date(), QTime(0, 0)), now});
    // Both stocks are copied as they stand now. COALESCE matters because the moves add to these
    // columns, and NULL plus a number stays NULL in SQL. A view name cannot be a bound parameter,
    // so it goes in through SqlLiteral.
    db.execute(u"INSERT INTO WSINVENTORYPRODUCT (WSINVENTORYID, PRODUCTID, PRGQUANTITY, ADDED, "
               "WSQUANTITY) SELECT ?, ID, COALESCE(QUANTITY,0), 0, COALESCE(WSQUANTITY,0) FROM "_s +
                   SqlLiteral::identifier(m_data.productViewName()) +
                   u" WHERE (ACTIVEITEM=1) AND (ID>0) AND (PRODUCTTYPE<>2) AND (WSPRODUCT=1) "
                   "ORDER BY UPPER(NAME)"_s,
               {id});
    scope.commit();
    return id;
}

void WebshopStockTaking::cancel()
{
    Connection &db = m_data.DataBase;
    TransactionScope scope(db);
    // Looks for CLOSED 0 alone instead of calling openDocument(), which would also return a
    // pending document whose units have already left the program stock.
    const int id =
        db.scalar(u"SELECT FIRST 1 ID FROM WSINVENTORY WHERE CLOSED=0 ORDER BY ID"_s).toInt();
    if (id == 0)
        return;
    db.execute(u"DELETE FROM WSINVENTORYPRODUCT WHERE WSINVENTORYID=?"_s, {id});
    db.execute(u"DELETE FROM WSINVENTORY WHERE ID=?"_s, {id});
    scope.commit();
}

namespace {

QList<WebshopStockTaking::Line> documentLines(Connection &db, int documentId)
{
    QList<WebshopStockTaking::Line> result;
    Cursor rows = db.openCursor(
        u"SELECT PRODUCTID, PRGQUANTITY, ADDED, WSQUANTITY FROM WSINVENTORYPRODUCT WHERE "
        "WSINVENTORYID=? ORDER BY PRODUCTID"_s,
        {documentId});
    while (rows.next())
        result.append({int(rows.toInt(0)), rows.toDouble(1), rows.toDouble(2), rows.toDouble(3)});
    return result;
}

} // namespace

QList<WebshopStockTaking::Line> WebshopStockTaking::lines()
{
    return documentLines(m_data.DataBase, openDocument());
}

WebshopStockTaking::Document WebshopStockTaking::closedDocument(int number)
{
    Document document;
    Cursor header = m_data.DataBase.openCursor(
        u"SELECT FIRST 1 ID, INVDATE FROM WSINVENTORY WHERE CLOSED=1 AND INVNUMBER=?"_s, {number});
    if (!header.next())
        return document;
    document.number = number;
    document.date = header.toDate(1);
    document.lines = documentLines(m_data.DataBase, int(header.toInt(0)));
    return document;
}

bool WebshopStockTaking::move(int productId, double quantity)
{
    Connection &db = m_data.DataBase;
    const int id =
        db.scalar(u"SELECT FIRST 1 ID FROM WSINVENTORY WHERE CLOSED=0 ORDER BY ID"_s).toInt();
    Cursor row = db.openCursor(u"SELECT PRGQUANTITY, WSQUANTITY FROM WSINVENTORYPRODUCT WHERE "
                               "WSINVENTORYID=? AND PRODUCTID=?"_s,
                               {id, productId});
    if (id == 0 || !row.next())
        return false;
    const double program = row.toDouble(0);
    const double webshop = row.toDouble(1);
    row.close();
    double q = quantity;
    // A quantity of 0 becomes 1 only with program stock above 0; with 0.5 on hand the 1 then fails
    // the next check and nothing moves.
    if (q == 0)
        q = program > 0 ? 1 : 0;
    if (q == 0 || (q > 0 && q > program) || (q < 0 && -q > webshop))
        return false;
    // PRGQUANTITY plus WSQUANTITY stays constant and ADDED is the net move. From 5, 0, 2 a move of
    // 3 gives 2, 3, 5; a move of -4 after it gives 6, -1, 1.
    db.execute(u"UPDATE WSINVENTORYPRODUCT SET PRGQUANTITY=PRGQUANTITY-?, ADDED=ADDED+?, "
               "WSQUANTITY=WSQUANTITY+? WHERE WSINVENTORYID=? AND PRODUCTID=?"_s,
               {q, q, q, id, productId});
    return true;
}

void WebshopStockTaking::moveAll(bool toWebshop)
{
    const int id =
        m_data.DataBase.scalar(u"SELECT FIRST 1 ID FROM WSINVENTORY WHERE CLOSED=0 ORDER BY ID"_s)
            .toInt();
    // The right-hand sides read the row as it was before the update, so clearing one side does not
    // lose its units: 5, 0, 2 becomes 0, 5, 7 one way and 7, -2, 0 the other.
    if (toWebshop)
        m_data.DataBase.execute(u"UPDATE WSINVENTORYPRODUCT SET WSQUANTITY=WSQUANTITY+PRGQUANTITY, "
                                "ADDED=ADDED+PRGQUANTITY, PRGQUANTITY=0 WHERE WSINVENTORYID=?"_s,
                                {id});
    else
        m_data.DataBase.execute(
            u"UPDATE WSINVENTORYPRODUCT SET PRGQUANTITY=PRGQUANTITY+WSQUANTITY, "
            "ADDED=ADDED-WSQUANTITY, WSQUANTITY=0 WHERE WSINVENTORYID=?"_s,
            {id});
}

WebshopStockTaking::CloseResult
WebshopStockTaking::close(const std::function<int(const QList<Moved> &)> &send)
{
    Connection &db = m_data.DataBase;
    const int id = openDocument();
    if (id == 0)
        return CloseResult::NothingOpen;
    // The program stock first, with the mark that it is taken, in one transaction.
    retryStockWrite([&] {
        TransactionScope scope(db);
        // This update is the guard: it changes a row only while CLOSED is 0, so closing a pending
        // document skips the counters and goes on to the sending.
        if (db.execute(u"UPDATE WSINVENTORY SET CLOSED=2, INVTIME=? WHERE ID=? AND CLOSED=0"_s,
                       {QDateTime::currentDateTime(), id}) == 0)
            return; // taken before: only the sending is left
        Cursor rows = db.openCursor(u"SELECT PRODUCTID, ADDED FROM WSINVENTORYPRODUCT WHERE "
                                    "WSINVENTORYID=? AND ADDED<>0"_s,
                                    {id});
        QList<std::pair<int, double>> moved;
        while (rows.next())
            moved.append({int(rows.toInt(0)), rows.toDouble(1)});
        rows.close();
        StockCounters counters = m_counters();
        for (const auto &[product, added] : moved)
            counters.add(product, StockCounter::Program, -added);
        scope.commit();
    });
    QList<Moved> moved;
    // Read from the table after the commit, not taken from the list above, so a close that finds
    // the document pending sends the same amounts. Lines with ADDED 0 are included.
    Cursor rows =
        db.openCursor(u"SELECT L.PRODUCTID, P.WEBID, L.ADDED FROM WSINVENTORYPRODUCT L JOIN "
                      "PRODUCT P ON (P.ID=L.PRODUCTID) WHERE L.WSINVENTORYID=? "
                      "ORDER BY L.PRODUCTID"_s,
                      {id});
    while (rows.next())
        moved.append({int(rows.toInt(0)), int(rows.toInt(1)), rows.toDouble(2)});
    rows.close();
    if (send(moved) != 0)
        return CloseResult::SendingFailed;
    db.execute(u"UPDATE WSINVENTORY SET CLOSED=1 WHERE ID=?"_s, {id});
    return CloseResult::Closed;
}
