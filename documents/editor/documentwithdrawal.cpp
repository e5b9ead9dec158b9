/*
 * Takes a stored document back in one of two ways. The storno writes a closed copy with negated
 * quantities under a new number and marks the original; the removal writes no copy and only marks
 * the document. Both lock the head row, judge the state read under that lock, decide whether the
 * stock moves, write, log and commit once at the end. storno and remove are the entry points, and
 * their attempts keep what they learn in local values, so a repeated attempt starts afresh.
 */
#include "documentwithdrawal.h"

#include "documentnumbering.h"
#include "documenttransactionparts.h"

#include "data/users/userlog.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/tablecolumns.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

int columnOrZero(const Cursor &cursor, int column)
{
    return cursor.isNull(column) ? 0 : int(cursor.toInt(column));
}

} // namespace

DocumentAlreadyWithdrawn::DocumentAlreadyWithdrawn(State state, QString number, QString invoice)
    : std::runtime_error("The document has been cancelled, deleted or invoiced meanwhile. "
                         "Nothing was stored.")
    , state(state)
    , number(std::move(number))
    , invoice(std::move(invoice))
{}

DocumentWithdrawal::DocumentWithdrawal(Connection &db, const DocumentPageKind &kind)
    : m_db(db)
    , m_kind(kind)
{}

// Tells the observer, when one is set, which stage of the storno is done. The transaction is still
// open at each of these points, the last one included.
void DocumentWithdrawal::step(const QString &name)
{
    if (m_stepObserver)
        m_stepObserver(name);
}

int DocumentWithdrawal::newId()
{
    return DocumentTransactionParts::newId(m_db);
}

DocumentWithdrawal::Locked DocumentWithdrawal::lockDocument(int documentId)
{
    Locked doc;
    // The state is read under the row's lock: the list row the user chose may be stale.
    const auto lock = [&] {
        // The columns are read by position below: 0 the type, 1 the stock mark, 2 the book, 3 the
        // recording time, 4 to 6 the parts of the number, 7 the invoiced mark. A column put in
        // between shifts those after it.
        return m_db.openCursor(
            u"SELECT COALESCE(SZAMLATIP,0), COALESCE(MODKESZLET,0), %1, ROGZTIME, ELOTAG, "
            "SORSZAM, UTOTAG, COALESCE(INVOICEFROMTHIS,0) FROM %2 WHERE ID=? WITH LOCK"_s.arg(
                m_kind.bookColumn, m_kind.headTable),
            {documentId});
    };
    // Waited for, the document held is named; without a wait its conflict runs the whole again.
    Cursor head =
        m_wait ? holdingRow(WorkstationBusy::Held::Document, m_kind.headTable, documentId, lock)
               : lock();
    if (!head.next())
        throw DocumentAlreadyWithdrawn();
    // Built before the state is judged, because the refusal carries it. Prefix "A", serial 42 and
    // year 2024 give "A000042/2024".
    doc.fullNumber = DocumentNumbering::numberText(head.toString(4), columnOrZero(head, 5),
                                                   columnOrZero(head, 6));
    // Only type 0 can be withdrawn. Type 3 is a removed document; the others, such as 1 for a
    // storno's copy and 2 for its original, are reported as cancelled, so a copy cannot be
    // withdrawn in its turn.
    if (head.toInt(0) != 0)
        throw DocumentAlreadyWithdrawn(head.toInt(0) == 3
                                           ? DocumentAlreadyWithdrawn::State::Deleted
                                           : DocumentAlreadyWithdrawn::State::Cancelled,
                                       doc.fullNumber);
    doc.modifyStock = int(head.toInt(1));
    doc.bookId = columnOrZero(head, 2);
    doc.recorded = head.isNull(3) ? QDateTime() : head.toDateTime(3);
    // Only 1 counts as invoiced: a quotation marked 2, for a deposit made, is not held back by
    // this.
    doc.invoiced = head.toInt(7) == 1;
    return doc;
}

DocumentAlreadyWithdrawn DocumentWithdrawal::invoicedRefusal(int documentId, const Locked &doc)
{
    // The invoice closes keep which invoice consumed which note or quotation.
    const int kind = m_kind.headTable == u"SZLEVF"_s ? 1 : m_kind.headTable == u"AJANLF"_s ? 2 : 0;
    QString invoice;
    // Where several invoices name the document, the one with the highest id is reported. With no
    // row, the refusal goes out with an empty invoice number.
    Cursor row = m_db.openCursor(u"SELECT FIRST 1 F.ELOTAG, F.SORSZAM, F.UTOTAG FROM "
                                 "INVOICESOURCES S JOIN SZLAKIF F ON F.ID=S.INVOICEID WHERE "
                                 "S.SOURCEKIND=? AND S.SOURCEID=? ORDER BY S.INVOICEID DESC"_s,
                                 {kind, documentId});
    if (row.next())
        invoice = DocumentNumbering::numberText(row.toString(0), columnOrZero(row, 1),
                                                columnOrZero(row, 2));
    return DocumentAlreadyWithdrawn(DocumentAlreadyWithdrawn::State::Invoiced, doc.fullNumber,
                                    invoice);
}

bool DocumentWithdrawal::stockMayMove(const Locked &doc, const DocumentWithdrawalSetup &setup) const
{
    // Only a mark of 1 lets the counters move. The 2 that a removal leaves behind, a 0 and a null
    // (read as 0) do not.
    if (doc.modifyStock != 1)
        return false;
    // The flag and the function are both needed for this stop; without either, an inventory taken
    // since the recording is not looked at.
    if (setup.keepStockAfterInventory && setup.inventoryBetween &&
        setup.inventoryBetween(doc.recorded, QDateTime::currentDateTime()))
        return false;
    return true;
}

void DocumentWithdrawal::giveStockBack(int documentId, double sign,
                                       const DocumentWithdrawalSetup &setup)
{
    // Quantities are summed by product first, so a counter is written once however many lines name
    // it: lines of 3 and 2 with sign 1 make one change of 5. QMap hands the products out in rising
    // id order, so two transactions lock shared products in the same order and do not wait for
    // each other in a circle.
    QMap<int, double> change;
    // The +0 keeps Firebird from using an index on CIKKAZO for this test, so the search goes by
    // SZAMLAAZO. Lines whose product id is null or not above 0 are left out.
    Cursor lines = m_db.openCursor(u"SELECT CIKKAZO, COALESCE(MENNYISEG,0) FROM %1 WHERE "
                                   "SZAMLAAZO=? AND CIKKAZO+0>0"_s.arg(m_kind.lineTable),
                                   {documentId});
    while (lines.next())
        change[int(lines.toInt(0))] += sign * lines.toDouble(1);
    StockCounters stock(m_db, setup.stockRounding);
    for (auto it = change.cbegin(); it != change.cend(); ++it)
        if (it.value() != 0)
            holdingRow(WorkstationBusy::Held::Product, u"PRODUCT"_s, it.key(),
                       [&] { return stock.add(it.key(), StockCounter::Program, it.value()); });
}

void DocumentWithdrawal::log(const DocumentWithdrawalSetup &setup)
{
    // A user id of -1 means that no log entry is written.
    if (setup.userId == -1)
        return;
    writeUserLog(m_db, setup.userId, setup.userName, setup.logText);
}

DocumentWithdrawalStored DocumentWithdrawal::stornoOnce(int documentId,
                                                        const DocumentWithdrawalSetup &setup)
{
    TransactionScope scope(m_db, m_wait ? WorkstationWait::Slice : m_lockTimeout);
    DocumentWithdrawalStored stored;
    stored.documentId = documentId;
    const Locked doc = lockDocument(documentId);
    // An invoiced note stays: the invoice made from it stands.
    if (doc.invoiced)
        throw invoicedRefusal(documentId, doc);
    step(u"lock"_s);

    // The copy's book: the document's own while it is active and of this year.
    stored.bookId = doc.bookId;
    // A note from a 2023 book cancelled in 2024 fails the SUFFIX test, so its copy goes to the
    // default book and takes its number, year and copies from there.
    const bool usable =
        m_db.scalar(u"SELECT COUNT(*) FROM %1 WHERE ID=? AND ISACTIVE=1 AND SUFFIX=?"_s.arg(
                        m_kind.bookTable),
                    {doc.bookId, setup.today.year()})
            .toInt() > 0;
    if (!usable)
        stored.bookId = setup.defaultBookId;
    const DocumentTransactionParts::LockedBook book =
        DocumentTransactionParts::lockBook(m_db, m_kind, stored.bookId);
    stored.number = book.number;
    stored.copies = book.copies;
    stored.number.Sorszam = DocumentTransactionParts::nextSerial(m_db, m_kind, book, stored.bookId);
    step(u"number"_s);

    stored.stockGivenBack = stockMayMove(doc, setup);
    stored.copyId = newId();
    // The columns listed here get values of their own in the INSERT, and the other head columns
    // are copied as they stand. A column given a new value there has to be in this list too, or
    // the INSERT would name it twice. RENDELESSZAM of the copy takes the original's full number,
    // which ties the two together.
    const QStringList head =
        sharedColumns(m_db, m_kind.headTable, m_kind.headTable,
                      {u"ID"_s, u"SORSZAM"_s, u"ELOTAG"_s, u"UTOTAG"_s, u"RENDELESSZAM"_s,
                       u"SZAMLATIP"_s, u"NYOMTATVA"_s, u"PELDANYSZAM"_s, u"ROGZDAT"_s,
                       u"ROGZTIME"_s, u"LEZARVA"_s, u"MODKESZLET"_s, m_kind.bookColumn});
    // The copy is written whole, closed, inside this transaction.
    m_db.execute(u"INSERT INTO %1 (ID, SORSZAM, ELOTAG, UTOTAG, RENDELESSZAM, SZAMLATIP, "
                 "NYOMTATVA, PELDANYSZAM, ROGZDAT, ROGZTIME, LEZARVA, MODKESZLET, %2, %3) "
                 "SELECT ?, ?, ?, ?, ?, 1, 0, ?, ?, ?, 1, ?, ?, %3 FROM %1 WHERE ID=?"_s.arg(
                     m_kind.headTable, m_kind.bookColumn, head.join(u", "_s)),
                 {stored.copyId, stored.number.Sorszam, stored.number.Elotag, stored.number.Utotag,
                  doc.fullNumber, stored.copies, setup.today, QDateTime::currentDateTime(),
                  stored.stockGivenBack ? 1 : 0, stored.bookId, documentId});
    const QStringList line = sharedColumns(m_db, m_kind.lineTable, m_kind.lineTable,
                                           {u"ID"_s, u"SZAMLAAZO"_s, u"MENNYISEG"_s});
    // The ids are collected first, and the block ends the cursor before rows go into the same
    // table. Reading them in order while new ids rise keeps the lines of the copy in the
    // original's order.
    QList<int> lines;
    {
        Cursor rows = m_db.openCursor(
            u"SELECT ID FROM %1 WHERE SZAMLAAZO=? ORDER BY ID"_s.arg(m_kind.lineTable),
            {documentId});
        while (rows.next())
            lines.append(int(rows.toInt(0)));
    }
    // The line is found through the document's lines: the stored line tables have no index on
    // ID, so a look-up by ID alone reads every stored line.
    Statement copyLine = m_db.prepare(
        u"INSERT INTO %1 (ID, SZAMLAAZO, MENNYISEG, %2) SELECT ?, ?, -MENNYISEG, %2 FROM %1 "
        "WHERE ID=? AND SZAMLAAZO=?"_s.arg(m_kind.lineTable, line.join(u", "_s)));
    for (const int id : std::as_const(lines))
        copyLine.execute({newId(), stored.copyId, id, documentId});
    step(u"copy"_s);

    // The counter is written in the same transaction as the copy, so a storno that fails uses up
    // no serial.
    m_db.execute(u"UPDATE %1 SET NUMBER=? WHERE ID=?"_s.arg(m_kind.bookTable),
                 {stored.number.Sorszam, stored.bookId});
    // The copy's quantities are negative: taking them away gives the stock back.
    if (stored.stockGivenBack)
        giveStockBack(stored.copyId, -1, setup);
    step(u"stock"_s);

    // From the commit on, lockDocument refuses this document, so its stock cannot be given back a
    // second time.
    m_db.execute(u"UPDATE %1 SET SZAMLATIP=2 WHERE ID=?"_s.arg(m_kind.headTable), {documentId});
    log(setup);
    step(u"mark"_s);
    scope.commit();
    return stored;
}

DocumentWithdrawalStored DocumentWithdrawal::removeOnce(int documentId,
                                                        const DocumentWithdrawalSetup &setup)
{
    TransactionScope scope(m_db, m_wait ? WorkstationWait::Slice : m_lockTimeout);
    DocumentWithdrawalStored stored;
    stored.documentId = documentId;
    const Locked doc = lockDocument(documentId);
    // Unlike the storno, the removal refuses an invoiced document only when the setup asks for it.
    if (doc.invoiced && setup.keepInvoiced)
        throw invoicedRefusal(documentId, doc);
    stored.bookId = doc.bookId;
    stored.stockGivenBack = stockMayMove(doc, setup);
    if (stored.stockGivenBack) {
        // The document's own lines are read here, not negated copies, so the sign is 1: a line of
        // 3 adds 3 to its product's counter. The mark of 2 then records that the stock was given
        // back.
        giveStockBack(documentId, 1, setup);
        m_db.execute(u"UPDATE %1 SET MODKESZLET=2 WHERE ID=?"_s.arg(m_kind.headTable),
                     {documentId});
    }
    // The rows stay in the tables, so nextSerial still finds the serial and does not give it out
    // again.
    m_db.execute(u"UPDATE %1 SET SZAMLATIP=3 WHERE ID=?"_s.arg(m_kind.headTable), {documentId});
    log(setup);
    scope.commit();
    return stored;
}

DocumentWithdrawalStored DocumentWithdrawal::storno(int documentId,
                                                    const DocumentWithdrawalSetup &setup)
{
    // Each attempt is a whole stornoOnce with its own transaction. State, book and serial are read
    // again, since another workstation may have changed them between two attempts.
    return runWaiting(m_db, m_wait, Attempts, [&] { return stornoOnce(documentId, setup); });
}

DocumentWithdrawalStored DocumentWithdrawal::remove(int documentId,
                                                    const DocumentWithdrawalSetup &setup)
{
    return runWaiting(m_db, m_wait, Attempts, [&] { return removeOnce(documentId, setup); });
}
