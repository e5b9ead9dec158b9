// Cancelling an issued invoice on a new installation's database: the cancelling copy, the
// stock, the counter-payment and the deposits in one transaction, the refusals, a failure at
// every step, and two workstations cancelling the same invoice through a Firebird server.

#include "invoice/register/invoicestornotransaction.h"

#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/lockwait.h"
#include "tests/support/schemadatabase.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Cancels issued invoices on a real database and checks what is stored afterwards, on success and
// on refusal or failure. Most tests write an issued invoice with writeSourceInvoice, run
// InvoiceStornoTransaction::cancel on it with stornoSetup as the base settings, and read the
// tables back by SQL. Where nothing may change, stornoFootprint is taken before and after and the
// two lists are compared. The step observer lets a test throw, wait or kill the process at a named
// step. The concurrent and killed cases close the fixture's database and work on a copy of it
// served by a Firebird server.
int nextId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

// What a cancellation writes, to compare before and after.
QStringList stornoFootprint(Connection &db)
{
    // Counts show added or removed rows, while the LIST queries show changes inside existing rows,
    // such as a book number going from 7 to 8 or a stock from 8 to 10. Everything is kept as text
    // so that two footprints compare with one ==.
    QStringList rows;
    for (const QString &sql :
         {u"SELECT COUNT(*) FROM SZLAKIF"_s, u"SELECT COUNT(*) FROM SZLAKIT"_s,
          u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE"_s, u"SELECT COUNT(*) FROM ENVFEETOTALS"_s,
          u"SELECT COUNT(*) FROM INSTALMENT_INVOICE"_s, u"SELECT COUNT(*) FROM USERLOG"_s,
          u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s, u"SELECT LIST(QUANTITY) FROM PRODUCT"_s,
          u"SELECT LIST(SZAMLATIP) FROM SZLAKIF"_s, u"SELECT LIST(ACTIVE_INVOICE) FROM SZLAKIF"_s})
        rows.append(db.scalar(sql).toString());
    return rows;
}

// An issued invoice of book 1 (prefix "SZ", 2026) numbered 7: two lines of 2 pieces on
// products whose stock went from 10 to 8, the first with a product-fee row, paid, its stock
// moved; a one-line customer address.
struct SourceInvoice
{
    // Stays 0 until writeSourceInvoice has drawn an id from the generator.
    int id = 0;
    // In line order: the first product belongs to the line that has the product-fee row.
    QList<int> products;
};

// kind goes into SZAMLATIP: 0 is a normal invoice and 4 a correcting one, both of which can be
// cancelled, while 1, 2 and 3 are refused. baseInvoiceId 0 means that the invoice has no base of
// its own.
SourceInvoice writeSourceInvoice(Connection &db, int kind = 0, int baseInvoiceId = 0)
{
    // Each call sets the book back to 7, so a test that writes several invoices gets them all
    // under number 7, and the next cancellation takes 8 again.
    db.execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', SUFFIX=2026, NUMBER=7 WHERE ID=1"_s);
    // The same currency is used for the invoice and as the base currency, with a rate of 1, so no
    // expected amount needs converting.
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    SourceInvoice source;
    source.id = nextId(db);
    db.execute(u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
               "FIZETVE, FIZETVEDATUM, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, SEPADDR, ROGZDAT, "
               "ROGZTIME, EUROSZORZO, SZAMLATIP, VALUTAID, ALAPVALUTAID, MODKESZLET, "
               "RENDELESSZAM, MEGJEGYZES, BASEINVOICEID, RETENTION_P_AMOUNT, EINVOICE, "
               "EINVOICEHASH, QUILMOSTATUS, NYOMTATVA, RP_ID, PELDANYSZAM) VALUES (?, 1, 'SZ', 7, "
               "2026, 1, 1, '2026-03-02', 'Vevő Kft.', '1111', 'Budapest', 'Fő utca 12.', 0, "
               "'2026-03-01', '2026-03-01 10:00:00', 1, ?, ?, ?, 1, 'ABC-1', 'x', ?, 150, 1, "
               "'HASH', 3, 1, 44, 1)"_s,
               {source.id, kind, currency, currency, baseInvoiceId});
    for (int i = 0; i < 2; ++i) {
        // Invoice, products, lines and payment draw from one generator, so no two rows written
        // here share an id.
        const int product = nextId(db);
        source.products.append(product);
        db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 8, 0)"_s,
                   {product});
        const int line = nextId(db);
        db.execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                   "AFA, ROWNR) VALUES (?, ?, ?, 'Termék', 2, 5000, 27, ?)"_s,
                   {line, source.id, product, i});
        if (i == 0)
            db.execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, NAME, "
                       "CHARGES) VALUES (?, 7, 2, 'Díj', 15)"_s,
                       {line});
    }
    // 12700 is the gross of one line only (2 x 5000 plus 27 %), not the 25400 of both. A
    // counter-payment worked out from the lines instead of taken from this row would therefore
    // show up as a different amount.
    db.execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE, PAYDATE, VOUCHERDATA) "
               "VALUES (?, ?, 12700, '2026-03-02', 'PB-1')"_s,
               {nextId(db), source.id});
    return source;
}

// Holds no deposit or inventory callbacks; the tests that need them add them to their own copy.
// The user, captions and reason are fixed because the note and the log text are compared word for
// word.
InvoiceStornoSetup stornoSetup()
{
    InvoiceStornoSetup setup;
    setup.userId = 0;
    setup.userName = u"admin"_s;
    setup.logCaption = u"Cancel invoice"_s;
    setup.newCaption = u"New"_s;
    setup.reason = u"x"_s;
    setup.orderNumberCaption = u"Order number"_s;
    // Asks for the cancellation to be reported; a book with OSS set overrules it.
    setup.reported = true;
    return setup;
}

class InvoiceStornoCopy : public SchemaDatabaseTest
{
};

TEST_F(InvoiceStornoCopy, TheCopyReversesTheInvoiceUnderTheNextNumberOfItsBook)
{
    const SourceInvoice source = writeSourceInvoice(db());
    InvoiceStornoTransaction storno(db());
    const InvoiceStornoStored stored = storno.cancel(source.id, stornoSetup());

    EXPECT_EQ(stored.sourceNumber, u"SZ000007/2026"_s);
    EXPECT_EQ(stored.copyNumber, u"SZ000008/2026"_s);
    // The book's counter moves on together with the number given to the copy, from 7 to 8.
    EXPECT_EQ(db().scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=1"_s).toInt(), 8);
    // Most of these columns were given a telling value on the source (EINVOICE 1, a hash,
    // NYOMTATVA 1, RP_ID 44), so a column copied over by mistake differs from what is expected
    // here.
    Cursor copy = db().openCursor(
        u"SELECT SZAMLATIP, REFERENCEID, BASEINVOICEID, RENDELESSZAM, MEGJEGYZES, LEZARVA, "
        "EINVOICE, EINVOICEHASH, QUILMOSTATUS, QUILMOINNERSTATUS, NYOMTATVA, RP_ID, PELDANYSZAM, "
        "RETENTION_P_AMOUNT, MODKESZLET, SEPADDR, VEVOCIM, CUSTOMER_HOUSENR, SORSZAM, ELOTAG "
        "FROM SZLAKIF WHERE ID=?"_s,
        {stored.copyId});
    ASSERT_TRUE(copy.next());
    // Kind 1 marks the cancelling copy; the source itself turns to kind 2 further down.
    EXPECT_EQ(copy.toInt(0), 1);
    // REFERENCEID is the link from the copy to the invoice it cancels; the concurrent and killed
    // cases find the copy by it.
    EXPECT_EQ(copy.toInt(1), source.id);
    EXPECT_EQ(copy.toInt(2), source.id); // no base of its own: the source is the base
    EXPECT_EQ(copy.toString(3), u"SZ000007/2026"_s);
    // The copy's RENDELESSZAM holds the number of the cancelled invoice, so the customer's own
    // order number ABC-1 is kept in the note, on a line before the text.
    EXPECT_EQ(copy.toString(4), u"Order number: ABC-1\r\nx"_s);
    EXPECT_EQ(copy.toInt(5), 1);
    // The electronic invoice mark, its hash and the report status belong to the source's own issue
    // and start afresh on the copy.
    EXPECT_EQ(copy.toInt(6), 0);
    EXPECT_TRUE(copy.isNull(7));
    EXPECT_TRUE(copy.isNull(8));
    EXPECT_EQ(copy.toInt(9), 1); // waits for its report
    EXPECT_EQ(copy.toInt(10), 0);
    EXPECT_TRUE(copy.isNull(11)); // never delivered
    EXPECT_EQ(copy.toInt(12), 2); // the book's copies
    // The retained amount changes sign like the quantities do: 150 on the source, -150 here.
    EXPECT_EQ(copy.toDouble(13), -150);
    EXPECT_EQ(copy.toInt(14), 1);
    // The source had its address in one line with SEPADDR 0. The copy has it split: "Fő utca 12."
    // gives "Fő" as the street and "12." as the house number.
    EXPECT_EQ(copy.toInt(15), 1);
    EXPECT_EQ(copy.toString(16), u"Fő"_s);
    EXPECT_EQ(copy.toString(17), u"12."_s);
    EXPECT_EQ(copy.toInt(18), 8);

    // The source row stays and only changes kind. This is also what makes a second cancellation of
    // it refuse.
    EXPECT_EQ(db().scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID=?"_s, {source.id}).toInt(), 2);
    // Both lines are negated from 2 to -2. The text comparison includes the decimals with which
    // the database writes the column.
    EXPECT_EQ(
        db().scalar(u"SELECT LIST(MENNYISEG) FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {stored.copyId})
            .toString(),
        u"-2.000000000000000,-2.000000000000000"_s);
    // The product-fee row is copied to the new line and negated too; only the first line had one,
    // so a single value comes back.
    EXPECT_EQ(db().scalar(u"SELECT F.QUANTITY FROM SZLAKIT_ENVFEE F JOIN SZLAKIT T ON "
                          "T.ID=F.SZLAKITID WHERE T.SZAMLAAZO=?"_s,
                          {stored.copyId})
                  .toDouble(),
              -2);
    // The product-fee list counts neither the cancelled invoice nor its cancelling copy.
    EXPECT_EQ(db().scalar(u"SELECT LIST(SZAMLATIP || ':' || N) FROM (SELECT SZAMLATIP, "
                          "CAST(SUM(ROWSN) AS INTEGER) N FROM ENVFEETOTALS GROUP BY SZAMLATIP "
                          "HAVING SUM(ROWSN) <> 0 ORDER BY SZAMLATIP)"_s)
                  .toString(),
              u"1:1,2:1"_s);
    // The goods are back, the payment reversed as paid, the log row written.
    for (const int product : source.products)
        EXPECT_EQ(db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble(),
                  10);
    Cursor payment = db().openCursor(u"SELECT PAYVALUE, PAYDATE, VOUCHERDATA FROM "
                                     "INSTALMENT_INVOICE WHERE INVOICEID=?"_s,
                                     {stored.copyId});
    ASSERT_TRUE(payment.next());
    EXPECT_EQ(payment.toDouble(0), -12700);
    EXPECT_EQ(payment.toDateTime(1).date(), QDate(2026, 3, 2));
    EXPECT_EQ(payment.toString(2), u"PB-1"_s);
    // One payment on the source gives exactly one counter-payment on the copy.
    EXPECT_FALSE(payment.next());
    EXPECT_EQ(db().scalar(u"SELECT LOGTEXT FROM USERLOG"_s).toString(),
              u"Cancel invoice ( SZ000007/2026  |  New: SZ000008/2026 )"_s);
}

TEST_F(InvoiceStornoCopy, ThePaymentOfAnInvoiceMarkedPaidWithoutARowCountsItsFeesAndRetention)
{
    const SourceInvoice source = writeSourceInvoice(db());
    // The invoice still has FIZETVE=1 but no payment row to reverse, so the counter-payment has to
    // be worked out from the lines, the fees and the retention.
    db().execute(u"DELETE FROM INSTALMENT_INVOICE"_s);
    // Fees charged beside the prices: 2 x 2 x 15 net at the line's 27 %.
    db().execute(u"UPDATE SZLAKIF SET ENVFEE_ENABLED=1, ENVFEEFUNCTION=1, "
                 "ENVFEEINPRODUCTPRICE=0, RETENTION_P_AMOUNT=-1000 WHERE ID=?"_s,
                 {source.id});
    db().execute(u"UPDATE SZLAKIT_ENVFEE SET TAX=27"_s);
    const InvoiceStornoStored stored =
        InvoiceStornoTransaction(db()).cancel(source.id, stornoSetup());
    // 20000 net + 60 fee, 27 % VAT: 25476.2 gross rounded to 25476, less 1000 retained.
    EXPECT_EQ(stored.counterPayment, -24476);
    EXPECT_EQ(
        db().scalar(u"SELECT PAYVALUE FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s, {stored.copyId})
            .toDouble(),
        -24476);
}

TEST_F(InvoiceStornoCopy, TheBaseOfACorrectedChainIsKept)
{
    // A correcting invoice whose base is 5. No invoice with that id is written here; the test only
    // follows the number into the copy.
    const SourceInvoice source = writeSourceInvoice(db(), 4, 5);
    const InvoiceStornoStored stored =
        InvoiceStornoTransaction(db()).cancel(source.id, stornoSetup());
    // The copy takes over the base 5 of the chain, whereas a source with base 0 becomes the base
    // itself. REFERENCEID names the cancelled invoice in both cases.
    EXPECT_EQ(
        db().scalar(u"SELECT BASEINVOICEID FROM SZLAKIF WHERE ID=?"_s, {stored.copyId}).toInt(), 5);
    EXPECT_EQ(db().scalar(u"SELECT REFERENCEID FROM SZLAKIF WHERE ID=?"_s, {stored.copyId}).toInt(),
              source.id);
}

// Cancelled, a cancelling copy, deleted: refused, nothing written.
TEST_F(InvoiceStornoCopy, OnlyANormalOrCorrectingInvoiceIsCancelled)
{
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        const SourceInvoice source = writeSourceInvoice(db(), kind);
        // Taken after the source is written, since each round adds an invoice of its own and only
        // the refused call may not change anything.
        const QStringList before = stornoFootprint(db());
        EXPECT_THROW(InvoiceStornoTransaction(db()).cancel(source.id, stornoSetup()),
                     InvoiceAlreadyCancelled);
        EXPECT_EQ(stornoFootprint(db()), before);
    }
}

TEST_F(InvoiceStornoCopy, ACancellationOfTheCancellationIsRefused)
{
    const SourceInvoice source = writeSourceInvoice(db());
    const InvoiceStornoStored stored =
        InvoiceStornoTransaction(db()).cancel(source.id, stornoSetup());
    // Taken after the successful cancellation, so that it already contains the copy. Both the copy
    // (kind 1) and the source (kind 2) must then be refused without another change.
    const QStringList before = stornoFootprint(db());
    EXPECT_THROW(InvoiceStornoTransaction(db()).cancel(stored.copyId, stornoSetup()),
                 InvoiceAlreadyCancelled);
    EXPECT_THROW(InvoiceStornoTransaction(db()).cancel(source.id, stornoSetup()),
                 InvoiceAlreadyCancelled);
    EXPECT_EQ(stornoFootprint(db()), before);
}

TEST_F(InvoiceStornoCopy, ADepositInvoiceALaterInvoiceDeductedStays)
{
    const SourceInvoice deposit = writeSourceInvoice(db());
    // Turns the plain invoice into a deposit invoice that is still open for deduction.
    db().execute(u"UPDATE SZLAKIF SET INVOICECAST=2, ACTIVE_INVOICE=1 WHERE ID=?"_s, {deposit.id});
    const SourceInvoice later = writeSourceInvoice(db());
    // A deducting line of -1 x 1000 whose DEPOSITID names the deposit invoice. This link is what
    // blocks the cancellation of the deposit while the later invoice stands.
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, DEPOSITID) "
                 "VALUES (?, ?, -1, 1000, 27, ?)"_s,
                 {nextId(db()), later.id, deposit.id});
    const QStringList before = stornoFootprint(db());
    EXPECT_THROW(InvoiceStornoTransaction(db()).cancel(deposit.id, stornoSetup()),
                 DepositInvoiceUsed);
    EXPECT_EQ(stornoFootprint(db()), before);

    // Once the later invoice is cancelled, the deposit invoice may go too, and is used up.
    int restored = 0;
    InvoiceStornoSetup setup = stornoSetup();
    // Stands in for the restoring of deposits and only counts its calls. It must be called once,
    // with the id of the invoice being cancelled and not that of its copy.
    setup.restoreDeposits = [&](int sourceId, int, double factor) {
        EXPECT_EQ(sourceId, later.id);
        EXPECT_EQ(factor, 1);
        ++restored;
    };
    const InvoiceStornoStored laterStorno = InvoiceStornoTransaction(db()).cancel(later.id, setup);
    EXPECT_TRUE(laterStorno.depositsRestored);
    EXPECT_EQ(restored, 1);
    // The deducting invoice is now of kind 2 and no longer holds the deposit, so the call that
    // threw above goes through.
    const InvoiceStornoStored depositStorno =
        InvoiceStornoTransaction(db()).cancel(deposit.id, stornoSetup());
    // Neither the cancelled deposit invoice nor its copy may be offered for deduction again.
    EXPECT_EQ(db().scalar(u"SELECT LIST(ACTIVE_INVOICE) FROM SZLAKIF WHERE ID IN (?, ?)"_s,
                          {deposit.id, depositStorno.copyId})
                  .toString(),
              u"0,0"_s);
}

TEST_F(InvoiceStornoCopy, AnInventoryCountSinceTheInvoiceKeepsTheStockWhenSoSet)
{
    // Both rounds have an inventory after the invoice; only the setting differs. Each round writes
    // its own invoice and products, so the stock starts from 8 both times.
    for (const bool exception : {false, true}) {
        SCOPED_TRACE(exception);
        const SourceInvoice source = writeSourceInvoice(db());
        InvoiceStornoSetup setup = stornoSetup();
        setup.keepStockAfterInventory = exception;
        // Answers yes only when asked from the invoice's recorded time, 2026-03-01 10:00, to a
        // later moment. A question with any other start gets a no, and the round that expects the
        // stock to be kept fails.
        setup.inventoryBetween = [](const QDateTime &from, const QDateTime &to) {
            return from == QDateTime(QDate(2026, 3, 1), QTime(10, 0)) && to > from;
        };
        const InvoiceStornoStored stored = InvoiceStornoTransaction(db()).cancel(source.id, setup);
        EXPECT_EQ(stored.stockGivenBack, !exception);
        // MODKESZLET on the copy records whether the cancellation moved stock, so it must agree
        // with stockGivenBack.
        EXPECT_EQ(
            db().scalar(u"SELECT MODKESZLET FROM SZLAKIF WHERE ID=?"_s, {stored.copyId}).toInt(),
            exception ? 0 : 1);
        // With the setting on, the stock stays at the 8 left after the sale; otherwise the 2 sold
        // pieces return and make it 10.
        EXPECT_EQ(
            db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {source.products.first()})
                .toDouble(),
            exception ? 8 : 10);
    }
}

TEST_F(InvoiceStornoCopy, AOneStopShopBookIsNeverReported)
{
    const SourceInvoice source = writeSourceInvoice(db());
    // The setup still asks for reporting, so the refusal to report can only come from the book.
    db().execute(u"UPDATE INVOICEBOOKS SET OSS=1 WHERE ID=1"_s);
    const InvoiceStornoStored stored =
        InvoiceStornoTransaction(db()).cancel(source.id, stornoSetup());
    EXPECT_FALSE(stored.reported);
    // The copy gets a status other than the 1 of a copy that waits for its report.
    EXPECT_EQ(
        db().scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID=?"_s, {stored.copyId}).toInt(),
        27);
}

// A failure at any step leaves everything as it was: no half copy, no number, no stock.
TEST_F(InvoiceStornoCopy, AFailureAtAnyStepStoresNothing)
{
    const SourceInvoice source = writeSourceInvoice(db());
    db().execute(u"UPDATE SZLAKIT SET DEPOSITID=0"_s);
    const QStringList before = stornoFootprint(db());
    // The names come from the transaction itself, so a step added there is tried here as well. One
    // source serves every round because each failure must leave it as it was.
    for (const QString &failAt : InvoiceStornoTransaction::steps()) {
        SCOPED_TRACE(failAt.toStdString());
        InvoiceStornoTransaction storno(db());
        storno.setStepObserver([&](const QString &step) {
            if (step == failAt)
                throw std::runtime_error("failed here");
        });
        // Also proves that each listed step is really announced: for a name never passed to the
        // observer nothing would be thrown and this would fail.
        EXPECT_THROW(storno.cancel(source.id, stornoSetup()), std::runtime_error);
        EXPECT_EQ(stornoFootprint(db()), before);
        // The rollback must have ended the transaction before the exception gets out, or the next
        // round would start inside the old one.
        EXPECT_FALSE(db().inTransaction());
    }
}

TEST(InvoiceStornoTexts, GroundFloorWordsAreWrittenOneWay)
{
    // The match is exact: the lower-case spellings become "fszt.", while "Földszint" with a
    // capital, a floor number and an empty text come back unchanged.
    const struct
    {
        QString floor, stored;
    } cases[] = {
        {u"földszint"_s, u"fszt."_s},     {u"fsz"_s, u"fszt."_s}, {u"földsz."_s, u"fszt."_s},
        {u"Földszint"_s, u"Földszint"_s}, {u"2"_s, u"2"_s},       {u""_s, u""_s}};
    for (const auto &c : cases)
        EXPECT_EQ(InvoiceStornoTransaction::floorText(c.floor), c.stored) << c.floor.toStdString();
    // An order number of blanks counts as none, so the note is the bare text without a caption
    // line.
    EXPECT_EQ(InvoiceStornoTransaction::stornoNote(u"x"_s, u"  "_s, u"Order number"_s), u"x"_s);
}

// Two workstations cancel the same invoice at once through the server: the second waits for
// the first's lock, then finds the invoice cancelled. Exactly one copy is made.
TEST_F(InvoiceStornoCopy, TwoWorkstationsCancellingTheSameInvoiceMakeOneCopy)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    const SourceInvoice source = writeSourceInvoice(db());
    // From here on the work is done in the server's copy; the fixture's own connection is not used
    // again.
    db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams shared = server.serveInstallationCopy(params(), u"storno.fdb"_s);

    // Orders the two threads: b starts its cancellation only once a has reached its "log" step and
    // holds the lock on the invoice.
    std::atomic<bool> firstHolds{false};
    // Without this check the test could pass with the two cancellations simply running one after
    // the other.
    std::atomic<bool> secondWaited{false};
    QString firstError, secondError;
    InvoiceStornoStored first, second;
    std::thread a([&] {
        try {
            Connection conn;
            conn.open(shared);
            // The first workstation ran the same locking select itself, so its own attachment has
            // to be left out when looking for one that waits.
            const qint64 own = LockWait::attachmentId(conn);
            InvoiceStornoTransaction storno(conn);
            // Holds the source invoice's lock until the second workstation waits for it.
            storno.setStepObserver([&](const QString &step) {
                // By this step the source's row is locked and the transaction is still open, so
                // the second workstation cannot get past its own locking select.
                if (step != u"log"_s)
                    return;
                firstHolds = true;
                // Blocks inside the observer, and so keeps the transaction open, while it looks
                // for another attachment running a statement that contains both texts.
                secondWaited =
                    LockWait::othersRun(shared, {u"FROM SZLAKIF"_s, u"WITH LOCK"_s}, {own});
            });
            first = storno.cancel(source.id, stornoSetup());
        } catch (const std::exception &e) {
            // Errors are kept as text and checked after the join, because an exception leaving a
            // thread function would end the whole test program.
            firstError = QString::fromUtf8(e.what());
        }
        firstHolds = true; // failed before it held anything: the second goes all the same
    });
    std::thread b([&] {
        while (!firstHolds)
            std::this_thread::yield();
        try {
            Connection conn;
            conn.open(shared);
            InvoiceStornoTransaction storno(conn);
            second = storno.cancel(source.id, stornoSetup());
        } catch (const InvoiceAlreadyCancelled &) {
            // A fixed word sets the expected refusal apart from any other error, whose own text
            // would be stored instead.
            secondError = u"already"_s;
        } catch (const std::exception &e) {
            secondError = QString::fromUtf8(e.what());
        }
    });
    // The error texts and results are plain variables written by the threads, so they may be read
    // only after both joins.
    a.join();
    b.join();
    EXPECT_TRUE(firstError.isEmpty()) << firstError.toStdString();
    EXPECT_TRUE(secondWaited.load());
    EXPECT_EQ(secondError, u"already"_s);
    // The refused cancellation never assigned its result, which still has the initial id 0.
    EXPECT_EQ(second.copyId, 0);

    Connection check;
    check.open(shared);
    EXPECT_EQ(
        check.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE REFERENCEID=?"_s, {source.id}).toInt(),
        1);
    // A second copy would have taken number 9.
    EXPECT_EQ(check.scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=1"_s).toInt(), 8);
    // The original payment and one counter-payment.
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM INSTALMENT_INVOICE"_s).toInt(), 2);
    // The stock went from 8 to 10 once; giving it back twice would make it 12.
    EXPECT_EQ(
        check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {source.products[0]}).toDouble(),
        10);
}

} // namespace

namespace {

// Environment variable through which the parent test hands the child its task.
constexpr auto KilledStorno = "LEDGORA_TEST_KILLED_STORNO";
// Not one of the transaction's steps: it names the moment after cancel has returned, when the
// commit is done.
const QString AfterStornoCommit = u"after commit"_s;

// The child: cancels the invoice named in the environment through the server and kills itself
// at the named step.
TEST(InvoiceStornoKilledChild, CancelsUntilItKillsItself)
{
    // Five lines in a fixed order: database, user, password, invoice id and the point to die at.
    // In an ordinary run the variable is not set, the split gives a single empty part and the test
    // is skipped.
    const QStringList task = qEnvironmentVariable(KilledStorno).split(u'\n');
    if (task.size() != 5)
        GTEST_SKIP() << "runs only as the child of InvoiceStornoCopy.AKilledCancellation...";
    ConnectionParams params;
    params.database = task[0];
    params.user = task[1];
    params.password = task[2];
    Connection db;
    db.open(params);
    InvoiceStornoTransaction storno(db);
    const QString killAt = task[4];
    storno.setStepObserver([&](const QString &step) {
        // SIGKILL cannot be caught, so no destructor runs and no rollback is sent; undoing the
        // open transaction is left to the server.
        if (step == killAt)
            ::kill(::getpid(), SIGKILL);
    });
    storno.cancel(task[3].toInt(), stornoSetup());
    // The observer is not called with this name, so the child has to kill itself here, after the
    // cancellation is complete.
    if (killAt == AfterStornoCommit)
        ::kill(::getpid(), SIGKILL);
}

} // namespace

// A workstation killed in the middle of a cancellation: the invoice stays uncancelled and no
// half cancelling invoice is left; killed after the commit, the whole cancellation is there.
TEST_F(InvoiceStornoCopy, AKilledCancellationLeavesTheInvoiceOrTheWholeCancellation)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    const SourceInvoice source = writeSourceInvoice(db());
    db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams shared = server.serveInstallationCopy(params(), u"killed.fdb"_s);
    // The point after the commit has to come last: the earlier kills leave the invoice open for
    // the next round, while this one leaves it cancelled.
    QStringList points = InvoiceStornoTransaction::steps();
    points.append(AfterStornoCommit);
    for (const QString &point : std::as_const(points)) {
        SCOPED_TRACE(point.toStdString());
        QStringList before;
        {
            // Lives only in this block, so the connection is closed before the child starts.
            Connection conn;
            conn.open(shared);
            before = stornoFootprint(conn);
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With the sharding variables inherited, the child could find its only test assigned to
        // another shard and run nothing; with GTEST_OUTPUT it could write over the parent's
        // report.
        for (const char *name :
             {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
            environment.remove(QString::fromLatin1(name));
        // The order of the parts must match the indexes that the child reads from its task.
        environment.insert(QString::fromLatin1(KilledStorno),
                           QStringList{shared.database, shared.user, shared.password,
                                       QString::number(source.id), point}
                               .join(u'\n'));
        child.setProcessEnvironment(environment);
        // Starts this same test program again, limited to the one test that plays the killed
        // workstation.
        child.start(QFile::symLinkTarget(u"/proc/self/exe"_s),
                    {u"--gtest_filter=InvoiceStornoKilledChild.*"_s});
        ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
        ASSERT_TRUE(child.waitForFinished(120000)) << child.errorString().toStdString();
        // A child that skipped, failed or never reached the named point would exit normally, so
        // this makes sure that the kill really took place.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

        Connection conn;
        conn.open(shared);
        if (point != AfterStornoCommit) {
            // Nothing of the unfinished transaction may be visible to a new connection: no copy,
            // no used number, no moved stock.
            EXPECT_EQ(stornoFootprint(conn), before);
            continue;
        }
        EXPECT_EQ(conn.scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID=?"_s, {source.id}).toInt(),
                  2);
        // The copy is complete with both of its lines, not just its head.
        EXPECT_EQ(conn.scalar(u"SELECT COUNT(*) FROM SZLAKIT T JOIN SZLAKIF F ON "
                              "F.ID=T.SZAMLAAZO WHERE F.REFERENCEID=?"_s,
                              {source.id})
                      .toInt(),
                  2);
        // Still 8 after all the killed attempts before it, since none of them used up a number.
        EXPECT_EQ(conn.scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=1"_s).toInt(), 8);
    }
}
