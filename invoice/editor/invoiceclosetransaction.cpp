#include "invoiceclosetransaction.h"

#include "invoicenumbering.h"

#include "data/datamodule/invoicesums.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/tablecolumns.h"
#include "stock/stockcounters.h"

#include <QDateTime>
#include <QList>
#include <QPair>

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A copy statement that did not touch exactly the rows it must: the draft changed under the
// close (closed or deleted at another workstation a moment before), so nothing is stored.
void expectRows(int touched, qsizetype expected)
{
    if (touched != expected)
        throw std::runtime_error("The invoice draft has changed or is gone: it may have been "
                                 "closed or deleted at another workstation. Nothing was stored.");
}

// Times are stored to the second, as the program has always written them.
QDateTime wholeSeconds(const QDateTime &value)
{
    if (!value.isValid())
        return value;
    const QTime time = value.time();
    return QDateTime(value.date(), QTime(time.hour(), time.minute(), time.second()));
}

} // namespace

InvoiceBookBusy::InvoiceBookBusy(int bookId)
    : WorkstationBusy(Held::Book, u"INVOICEBOOKS"_s, bookId,
                      "Another workstation is closing an invoice in the same invoice book. "
                      "Nothing was stored: please try again.")
{}

InvoiceCloseTransaction::InvoiceCloseTransaction(Connection &db)
    : m_db(db)
{}

InvoiceCloseTransaction::~InvoiceCloseTransaction() = default;

QStringList InvoiceCloseTransaction::steps()
{
    return {u"number"_s,  u"sources"_s,   u"book"_s,     u"copy"_s,  u"reporting"_s, u"stock"_s,
            u"payment"_s, u"quotation"_s, u"deposits"_s, u"links"_s, u"log"_s,       u"draft"_s};
}

void InvoiceCloseTransaction::step(const QString &name)
{
    m_lastStep = name;
    if (m_stepObserver)
        m_stepObserver(name);
}

int InvoiceCloseTransaction::newId()
{
    // The connection keeps the statement prepared from one close to the next.
    const qint64 id = m_db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toLongLong();
    if (id <= 0)
        throw DbError(0, 0,
                      u"The id generator IDGEN has run out of numbers (it gave %1)."_s.arg(id));
    return int(id);
}

const InvoiceCloseTransaction::CopyColumns &InvoiceCloseTransaction::copyColumns()
{
    // The tables do not change while the program runs: read once per connection's closer.
    if (!m_columns) {
        CopyColumns columns;
        columns.head = sharedColumns(m_db, u"SZLAKIF_TMP"_s, u"SZLAKIF"_s, {u"ID"_s});
        columns.lines =
            sharedColumns(m_db, u"SZLAKIT_TMP"_s, u"SZLAKIT"_s, {u"ID"_s, u"SZAMLAAZO"_s});
        columns.fees =
            sharedColumns(m_db, u"SZLAKIT_TMP_ENVFEE"_s, u"SZLAKIT_ENVFEE"_s, {u"SZLAKITID"_s});
        m_columns = std::move(columns);
    }
    return *m_columns;
}

InvoiceCloseTransaction::CopiedDraft InvoiceCloseTransaction::copyDraft(int draftId,
                                                                        bool addFeeToPrice)
{
    const CopyColumns &columns = copyColumns();
    CopiedDraft copied;
    copied.invoiceId = newId();
    const int invoiceId = copied.invoiceId;
    expectRows(
        m_db.execute(u"INSERT INTO SZLAKIF (ID, %1) SELECT ?, %1 FROM SZLAKIF_TMP WHERE ID=?"_s.arg(
                         columns.head.join(u", "_s)),
                     {invoiceId, draftId}),
        1);

    QStringList lineValues = columns.lines;
    // The draft keeps its own price: a close that failed and runs again adds the fee once.
    if (addFeeToPrice && lineValues.contains(u"EGYSEGAR"_s))
        lineValues[lineValues.indexOf(u"EGYSEGAR"_s)] =
            u"COALESCE(EGYSEGAR,0)+COALESCE(ENVFEEPRICE,0)"_s;

    QList<int> draftLines;
    {
        Cursor lines = m_db.openCursor(
            u"SELECT ID FROM SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ROWNR, ID"_s, {draftId});
        while (lines.next())
            draftLines.append(int(lines.toInt(0)));
    }
    copied.lines = int(draftLines.size());
    if (draftLines.isEmpty())
        return copied;
    // The same texts at every close: the connection prepares each once and keeps it.
    const QString copyLine =
        u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, %1) SELECT ?, ?, %2 FROM SZLAKIT_TMP WHERE ID=?"_s
            .arg(columns.lines.join(u", "_s), lineValues.join(u", "_s));
    const QString copyFees =
        columns.fees.isEmpty()
            ? QString()
            : u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, %1) SELECT ?, %1 FROM "
              "SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s.arg(columns.fees.join(u", "_s));
    for (const int lineId : std::as_const(draftLines)) {
        const int storedLine = newId();
        expectRows(m_db.execute(copyLine, {storedLine, invoiceId, lineId}), 1);
        if (!copyFees.isEmpty())
            copied.fees += m_db.execute(copyFees, {storedLine, lineId});
    }
    return copied;
}

InvoiceBookNumber takeInvoiceBookNumber(Connection &db, int bookId)
{
    // The first row the transaction locks: while waiting here it holds nothing another writer
    // could wait for, so a wait that ends in an error is one that ran out.
    InvoiceBookNumber taken;
    int counter = 0;
    try {
        Cursor book = db.openCursor(
            u"SELECT PREFIX, NUMBER, SUFFIX, COPIES, OSS FROM INVOICEBOOKS WHERE ID=? WITH LOCK"_s,
            {bookId});
        if (!book.next())
            throw std::runtime_error("The invoice book is not there.");
        const auto number = [&book](int column) {
            return book.isNull(column) ? 0 : int(book.toInt(column));
        };
        taken.number.Elotag = book.toString(0);
        taken.number.Utotag = number(2);
        taken.copies = number(3);
        taken.oneStopShop = number(4) == 1;
        counter = number(1);
    } catch (const DbError &e) {
        if (e.isConflict())
            throw InvoiceBookBusy(bookId);
        throw;
    }
    // Read from the top of the book's number index, not from every invoice of the prefix.
    const int highest = db.scalar(u"SELECT MAX(SORSZAM) FROM SZLAKIF WHERE INVOICEBOOKID=? AND "
                                  "ELOTAG=? AND UTOTAG=?"_s,
                                  {bookId, taken.number.Elotag, taken.number.Utotag})
                            .toInt();
    taken.number.Sorszam = (highest == 0 && counter != 0) ? counter : highest + 1;
    return taken;
}

void moveInvoiceStock(Connection &db, int invoiceId, StockCounter counter,
                      const StockRounding &rounding)
{
    StockCounters stock(db, rounding);
    QList<QPair<int, double>> moves;
    {
        // CIKKAZO+0: found by the invoice's index alone; the product index's range would be read
        // over every stored line.
        Cursor lines = db.openCursor(
            u"SELECT CIKKAZO, COALESCE(MENNYISEG,0) FROM SZLAKIT WHERE SZAMLAAZO=? AND "
            "CIKKAZO+0>0 ORDER BY CIKKAZO, ID"_s,
            {invoiceId});
        while (lines.next())
            moves.append({int(lines.toInt(0)), lines.toDouble(1)});
    }
    // Every writer locks the products it moves in the same order (by id, a product of several
    // lines once its first line is reached), so two of them wait for each other, never in a
    // circle.
    for (const auto &[product, quantity] : std::as_const(moves))
        holdingRow(WorkstationBusy::Held::Product, u"PRODUCT"_s, product,
                   [&] { return stock.add(product, counter, -quantity); });
}

void InvoiceCloseTransaction::moveStock(const InvoiceCloseStored &stored,
                                        const InvoiceCloseSetup &setup)
{
    StockRounding rounding;
    rounding.sensitivity = setup.stockSensitivity;
    rounding.precisionLimit = setup.stockPrecisionLimit;
    moveInvoiceStock(m_db, stored.invoiceId,
                     setup.webshopStock ? StockCounter::Webshop : StockCounter::Program, rounding);
    if (setup.webshopStock)
        m_db.execute(u"UPDATE SZLAKIF SET STOCKID=1 WHERE ID=?"_s, {stored.invoiceId});
}

InvoiceCloseStored InvoiceCloseTransaction::closeOnce(int draftId, const InvoiceCloseSetup &setup)
{
    InvoiceCloseStored stored;
    TransactionScope scope(m_db, m_wait ? WorkstationWait::Slice : m_lockTimeout);

    bool paid = false;
    bool addFee = false;
    QString voucherData;
    QDateTime paidAt = QDateTime::currentDateTime();
    {
        Cursor head = m_db.openCursor(
            u"SELECT INVOICEBOOKID, COALESCE(FIZETVE,0), COALESCE(ENVFEE_ENABLED,0), VOUCHERDATA, "
            "FIZETVEDATUM, COALESCE(SZAMLATIP,0), COALESCE(REFERENCEID,0) FROM SZLAKIF_TMP "
            "WHERE ID=?"_s,
            {draftId});
        if (!head.next())
            throw std::runtime_error("The invoice draft is not stored.");
        stored.bookId = head.toInt(0);
        paid = head.toInt(1) == 1;
        addFee = head.toInt(2) == 1;
        voucherData = head.toString(3);
        if (!head.isNull(4))
            paidAt = head.toDateTime(4);
        stored.correcting = head.toInt(5) == 4;
        stored.referenceId = head.toInt(6);
    }

    const InvoiceBookNumber book = takeInvoiceBookNumber(m_db, stored.bookId);
    stored.number = book.number;
    stored.copies = book.copies;
    stored.oneStopShop = book.oneStopShop;
    step(u"number"_s);

    // Before anything is written: a source taken or withdrawn meanwhile stops the close here.
    lockCloseSources(m_db, setup.sources, draftId, setup.invoicedAgain);
    step(u"sources"_s);

    expectRows(m_db.execute(u"UPDATE SZLAKIF_TMP SET ELOTAG=?, SORSZAM=?, UTOTAG=?, LEZARVA=1, "
                            "ROGZTIME=?, MODKESZLET=?, PELDANYSZAM=? WHERE ID=?"_s,
                            {stored.number.Elotag, stored.number.Sorszam, stored.number.Utotag,
                             wholeSeconds(QDateTime::currentDateTime()), setup.moveStock ? 1 : 0,
                             stored.copies, draftId}),
               1);
    if (setup.baseCurrencyId != 0)
        m_db.execute(u"UPDATE SZLAKIF_TMP SET ALAPVALUTAID=?, DEFAULTLEFTSYMBOL=?, "
                     "DEFAULTRIGHTSYMBOL=?, HUFMULTIPLIER=? WHERE ID=?"_s,
                     {setup.baseCurrencyId, setup.defaultLeftSymbol, setup.defaultRightSymbol,
                      setup.hufMultiplier, draftId});
    if (setup.roundToFive >= 0)
        m_db.execute(u"UPDATE SZLAKIF_TMP SET ROUNDTOFIVE=? WHERE ID=?"_s,
                     {setup.roundToFive, draftId});
    m_db.execute(u"UPDATE INVOICEBOOKS SET NUMBER=? WHERE ID=?"_s,
                 {stored.number.Sorszam, stored.bookId});
    step(u"book"_s);

    const CopiedDraft copied = copyDraft(draftId, addFee);
    stored.invoiceId = copied.invoiceId;
    step(u"copy"_s);

    m_db.execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS=? WHERE ID=?"_s,
                 {stored.oneStopShop ? 27 : 1, stored.invoiceId});
    step(u"reporting"_s);

    if (setup.moveStock)
        moveStock(stored, setup);
    step(u"stock"_s);

    // The gross as the invoice is printed: by the rounding of its book and its currency. A paid
    // invoice is settled by what was paid for it: a cash invoice rounded to 5 forints by its
    // rounded amount, so that nothing is left of it and nothing overpaid.
    const InvoiceSums sums = invoiceSums(m_db, stored.invoiceId, InvoiceRows::Stored);
    stored.gross = sums.gross;
    // Kept on the head: the database computes what is due on the invoice from it.
    m_db.execute(u"UPDATE SZLAKIF SET GROSSTOTAL=? WHERE ID=?"_s, {stored.gross, stored.invoiceId});
    if (paid)
        m_db.execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYDATE, PAYVALUE, "
                     "VOUCHERDATA) VALUES (?, ?, ?, ?, ?)"_s,
                     {newId(), stored.invoiceId, wholeSeconds(paidAt),
                      // the amount as text: the engine takes its two decimals exactly
                      QString::number(sums.paidAtOnce(), 'f', 2),
                      voucherData.isEmpty() ? QVariant() : QVariant(voucherData.left(32))});
    step(u"payment"_s);

    if (setup.quotationId > 0) {
        m_db.execute(u"INSERT INTO INSTALMENT_QUOTATION (ID, QUOTATIONID, RECORDDATE, PAYVALUE, "
                     "CURRENCYID, VOUCHERDATA) SELECT ?, ?, ?, ?, VALUTAID, ? FROM SZLAKIF "
                     "WHERE ID=?"_s,
                     {newId(), setup.quotationId, QDateTime::currentDateTime(), stored.gross,
                      (setup.quotationText + InvoiceNumbering::numberText(stored.number)).left(32),
                      stored.invoiceId});
        if (paid)
            m_db.execute(u"UPDATE AJANLF SET FIZETVE=1 WHERE ID=?"_s, {setup.quotationId});
    }
    step(u"quotation"_s);

    if (setup.settleDeposits)
        setup.settleDeposits(stored);
    step(u"deposits"_s);

    if (setup.linkDocuments)
        setup.linkDocuments(stored);
    recordCloseSources(m_db, stored.invoiceId, setup.sources);
    step(u"links"_s);
    if (setup.beforeLog)
        setup.beforeLog(stored);

    if (setup.userId != -1) {
        const QString logText =
            setup.logCaption + u" ( "_s + InvoiceNumbering::numberText(stored.number) + u" )"_s;
        m_db.execute(u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES "
                     "(?, ?, ?, ?)"_s,
                     {setup.userId, setup.userName.left(32),
                      wholeSeconds(QDateTime::currentDateTime()), logText.left(255)});
    }
    step(u"log"_s);

    // The draft goes as it was copied: a line or fee row added or removed meanwhile fails the
    // close.
    expectRows(m_db.execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID IN (SELECT ID FROM "
                            "SZLAKIT_TMP WHERE SZAMLAAZO=?)"_s,
                            {draftId}),
               copied.fees);
    expectRows(m_db.execute(u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draftId}),
               copied.lines);
    expectRows(m_db.execute(u"DELETE FROM SZLAKIF_TMP WHERE ID=?"_s, {draftId}), 1);
    step(u"draft"_s);

    scope.commit();
    return stored;
}

InvoiceCloseStored InvoiceCloseTransaction::close(int draftId, const InvoiceCloseSetup &setup)
{
    return runWaiting(m_db, m_wait, Attempts, [&] {
        m_lastStep.clear();
        try {
            return closeOnce(draftId, setup);
        } catch (const DbError &e) {
            // Between the book and the sources' step: a document it consumes is held.
            if (m_wait && e.isConflict() && m_lastStep == u"number"_s)
                throw heldSource(setup.sources);
            throw;
        }
    });
}
