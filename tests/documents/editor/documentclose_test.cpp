// Closing a delivery-note draft: numbered and stored as a whole with its stock and log row, a
// modification under the same id and number with the stock netted, nothing at all after a
// failure at any step, and two workstations in one book through a server.

#include "documents/editor/closesources.h"
#include "documents/editor/documentclosetransaction.h"
#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each test writes drafts straight into the SZLEVF_TMP and SZLEVT_TMP tables, closes them through
// DocumentCloseTransaction and reads the result back with SQL. The fixture supplies one book with
// counter 10 and year 2024, and two products whose stock shows what a close took or gave back.
// Where a close must fail, footprint() is taken after the draft is written and again after the
// attempt, and both must be equal. The server test leaves the fixture's connection and gives each
// thread its own.
int newId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

// Two products with a stock of 10 each; their ids.
QList<int> addProducts(Connection &db)
{
    QList<int> ids;
    for (int i = 0; i < 2; ++i) {
        const int id = newId(db);
        db.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 10, 0)"_s, {id});
        ids.append(id);
    }
    return ids;
}

// A user's delivery-note draft in the book with one line per (product, quantity); its id.
int writeDraft(Connection &db, int userId, int bookId, const QList<QPair<int, double>> &lines)
{
    // One existing currency serves as both the document's currency and the base currency, which
    // fits the exchange rate of 1 written below.
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    const int draft = newId(db);
    // The draft carries the number parts 'X', 1 and 1, which differ from the book's SZ, 10 and
    // 2024, so a test can tell that the close assigned the stored number.
    db.execute(u"INSERT INTO SZLEVF_TMP (ID, USERID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, "
               "LEZARVA, VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, VALUTAID, "
               "ALAPVALUTAID) VALUES (?, ?, ?, 'X', 1, 1, 0, 'Vevő Kft.', '2024-03-01', "
               "'2024-03-01 10:00', 1, 0, ?, ?)"_s,
               {draft, userId, bookId, currency, currency});
    for (const auto &[product, quantity] : lines)
        db.execute(u"INSERT INTO SZLEVT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                   "EGYSEGAR, AFA, AFAAZO) VALUES (?, ?, ?, 'Termék', 'db', ?, 100, 27, 1)"_s,
                   {newId(db), draft, product, quantity});
    return draft;
}

// Everything a close writes, to compare before and after.
QStringList footprint(Connection &db)
{
    // The queries run in a fixed order, so two footprints compare entry by entry. A NULL in a
    // joined column makes the whole item NULL and LIST skips it; for notes, lines and drafts the
    // separate counts still notice such rows.
    QStringList rows;
    for (const QString &sql :
         {u"SELECT COUNT(*) FROM SZLEVF"_s, u"SELECT COUNT(*) FROM SZLEVT"_s,
          u"SELECT LIST(ID || ':' || SORSZAM || ':' || MODKESZLET) FROM SZLEVF"_s,
          u"SELECT LIST(SZAMLAAZO || ':' || MENNYISEG) FROM SZLEVT"_s,
          u"SELECT COUNT(*) FROM SZLEVF_TMP"_s, u"SELECT COUNT(*) FROM SZLEVT_TMP"_s,
          u"SELECT LIST(ELOTAG || SORSZAM || '/' || UTOTAG || ':' || LEZARVA) FROM SZLEVF_TMP"_s,
          u"SELECT COUNT(*) FROM USERLOG"_s, u"SELECT LIST(NUMBER) FROM DELIVERYBOOKS"_s,
          u"SELECT LIST(ID || ':' || QUANTITY) FROM PRODUCT"_s,
          u"SELECT LIST(INVOICEFROMTHIS) FROM SZLAKIF"_s})
        rows.append(db.scalar(sql).toString());
    return rows;
}

class DocumentCloseTest : public SchemaDatabaseTest
{
protected:
    // The base class has to run first because it provides db(). A fatal failure inside it only
    // returns from that function, hence the check before the connection is used.
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_book = newId(db());
        db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                     "ISACTIVE) VALUES (?, 'Szállítólevél', 'SZ', 10, 2024, 2, 1)"_s,
                     {m_book});
        m_products = addProducts(db());
    }

    // A NULL result comes out as 0, so an expected 0 does not tell a stored zero from NULL.
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    double stock(int product)
    {
        return db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble();
    }
    // Describes the close of a new note. Tests that modify a note or mark other documents set
    // modifiedId, fromInvoiceId or stockReceiptId afterwards. User 5 is also the owner the tests
    // give their drafts and the one they look up in USERLOG.
    DocumentCloseSetup setup(bool moveStock)
    {
        DocumentCloseSetup s;
        s.moveStock = moveStock;
        s.userId = 5;
        s.userName = u"anna"_s;
        s.logCaption = u"Új szállítólevél"_s;
        return s;
    }
    // Builds a new transaction object for each close, so nothing is carried from one close to the
    // next. Tests that need a step observer build the object themselves.
    DocumentCloseStored close(int draft, const DocumentCloseSetup &s)
    {
        DocumentCloseTransaction transaction(db(), deliveryNoteKind());
        return transaction.close(draft, s);
    }

    int m_book = 0;
    QList<int> m_products;
};

TEST_F(DocumentCloseTest, AnEmptyBookGivesItsCounterAndTheNoteIsStoredWithStockAndLog)
{
    const int draft = writeDraft(db(), 5, m_book, {{m_products[0], 2}, {m_products[1], 3}});
    const DocumentCloseStored stored = close(draft, setup(true));

    EXPECT_EQ(stored.number.Elotag, u"SZ"_s);
    EXPECT_EQ(stored.number.Sorszam, 10);
    EXPECT_EQ(stored.number.Utotag, 2024);
    EXPECT_EQ(stored.copies, 2);
    // The stored note gets an id of its own instead of taking over the draft's.
    EXPECT_NE(stored.documentId, draft);
    Cursor head = db().openCursor(u"SELECT ELOTAG, SORSZAM, UTOTAG, LEZARVA, PELDANYSZAM, "
                                  "MODKESZLET, VEVONEV, USERID FROM SZLEVF WHERE ID=?"_s,
                                  {stored.documentId});
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.toString(0), u"SZ"_s);
    EXPECT_EQ(head.toInt(1), 10);
    EXPECT_EQ(head.toInt(2), 2024);
    EXPECT_EQ(head.toInt(3), 1);
    EXPECT_EQ(head.toInt(4), 2);
    EXPECT_EQ(head.toInt(5), 1);
    EXPECT_EQ(head.toString(6), u"Vevő Kft."_s);
    EXPECT_EQ(head.toInt(7), 5);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT WHERE SZAMLAAZO=?"_s, {stored.documentId}), 2);
    // The counter holds the last number given, not the next free one. An empty book gives the
    // counter itself, so it is still 10 after the first note, and the next note gets 11.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM DELIVERYBOOKS WHERE ID=?"_s, {m_book}), 10);
    // The stock falls by the line quantities: 10 - 2 = 8 and 10 - 3 = 7.
    EXPECT_DOUBLE_EQ(stock(m_products[0]), 8);
    EXPECT_DOUBLE_EQ(stock(m_products[1]), 7);
    // The log text is the caption followed by the number padded to six digits and the year; the
    // book's prefix is not in it.
    EXPECT_EQ(db().scalar(u"SELECT LOGTEXT FROM USERLOG WHERE USERID=5"_s).toString(),
              u"Új szállítólevél ( 000010/2024 )"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 0);
}

TEST_F(DocumentCloseTest, TheNumberFollowsTheHighestOfTheBooksPrefixAndYearWhateverItsCounter)
{
    // Stored notes: 41 in the book, 90 under another prefix, 95 of another year.
    for (const auto &[prefix, number, year] :
         {std::tuple{u"SZ"_s, 41, 2024}, std::tuple{u"MM"_s, 90, 2024},
          std::tuple{u"SZ"_s, 95, 2023}})
        db().execute(u"INSERT INTO SZLEVF (ID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                     "VALUTAID, ALAPVALUTAID) VALUES (?, ?, ?, ?, ?, 1, 1, 1)"_s,
                     {newId(db()), m_book, prefix, number, year});
    // The counter is set below the stored notes on purpose. The highest SZ note of 2024 is 41, so
    // the new one must be 42, while counting on from 7 would give 8. The notes 90 and 95 must not
    // count.
    db().execute(u"UPDATE DELIVERYBOOKS SET NUMBER=7"_s);
    const DocumentCloseStored stored =
        close(writeDraft(db(), 5, m_book, {{m_products[0], 1}}), setup(false));
    EXPECT_EQ(stored.number.Sorszam, 42);
    // The close also brings the lagging counter up to the number it gave.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM DELIVERYBOOKS WHERE ID=?"_s, {m_book}), 42);
    // Without the stock decision nothing moves and the note says so.
    EXPECT_DOUBLE_EQ(stock(m_products[0]), 10);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLEVF WHERE ID=?"_s, {stored.documentId}), 0);
}

TEST_F(DocumentCloseTest, AModificationKeepsIdAndNumberNetsTheStockAndLeavesTheCounter)
{
    const DocumentCloseStored first =
        close(writeDraft(db(), 5, m_book, {{m_products[0], 2}, {m_products[1], 3}}), setup(true));
    const DocumentCloseStored second =
        close(writeDraft(db(), 5, m_book, {{m_products[0], 1}}), setup(true));
    // The checks below rest on the first note having 10 and the second 11, so the test stops here
    // if that does not hold.
    ASSERT_EQ(second.number.Sorszam, 11);

    // The first note again: product 1 now 5 instead of 2, product 2 gone.
    const int draft = writeDraft(db(), 5, m_book, {{m_products[0], 5}});
    DocumentCloseSetup s = setup(true);
    // Setting modifiedId is what turns the close into a modification; the draft itself is written
    // like one for a new note.
    s.modifiedId = first.documentId;
    const DocumentCloseStored modified = close(draft, s);

    EXPECT_TRUE(modified.modification);
    EXPECT_EQ(modified.documentId, first.documentId);
    EXPECT_EQ(modified.number.Sorszam, 10);
    EXPECT_EQ(scalar(u"SELECT SORSZAM FROM SZLEVF WHERE ID=?"_s, {first.documentId}), 10);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 2);
    // The old lines are replaced, not added to: the note had two lines and the new draft has one.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT WHERE SZAMLAAZO=?"_s, {first.documentId}), 1);
    // The counter stays at the last new note's number, not the modified one's.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM DELIVERYBOOKS WHERE ID=?"_s, {m_book}), 11);
    // 10 - 1 (second) - 5 (modified first); product 2 got its 3 back.
    EXPECT_DOUBLE_EQ(stock(m_products[0]), 4);
    EXPECT_DOUBLE_EQ(stock(m_products[1]), 10);
    // The zero padding lets MAX compare the texts by number. The highest is the second note's 11;
    // a modification that had drawn a new number would show up here as 12.
    EXPECT_EQ(db().scalar(u"SELECT MAX(LOGTEXT) FROM USERLOG WHERE USERID=5"_s).toString(),
              u"Új szállítólevél ( 000011/2024 )"_s);

    // A modification that does not move the stock only gives the old quantities back.
    s.moveStock = false;
    close(writeDraft(db(), 5, m_book, {{m_products[0], 5}}), s);
    // The modified note's 5 pieces come back and none are taken: 4 + 5 = 9, which is the initial
    // 10 less the second note's 1.
    EXPECT_DOUBLE_EQ(stock(m_products[0]), 9);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLEVF WHERE ID=?"_s, {first.documentId}), 0);
}

TEST_F(DocumentCloseTest, AFailureAtAnyStepLeavesTheDraftAndTheStoredNoteAsTheyWere)
{
    const DocumentCloseStored first =
        close(writeDraft(db(), 5, m_book, {{m_products[0], 2}, {m_products[1], 3}}), setup(true));
    // With INVOICEFROMTHIS at 0, the footprint shows whether a failed close left its mark on the
    // invoice.
    const int invoice = newId(db());
    db().execute(u"INSERT INTO SZLAKIF (ID, INVOICEFROMTHIS, VALUTAID, ALAPVALUTAID) VALUES "
                 "(?, 0, 1, 1)"_s,
                 {invoice});
    for (const bool modification : {false, true}) {
        // The step names come from the transaction class, so a step added to that list is covered
        // here without changing the test.
        for (const QString &failing : DocumentCloseTransaction::steps()) {
            SCOPED_TRACE((failing + (modification ? u" (modification)"_s : u""_s)).toStdString());
            const int draft = writeDraft(db(), 5, m_book, {{m_products[0], 4}});
            // Taken after the draft is written, so equality afterwards means that the draft
            // survived as well as the stored note, stock, counter and log.
            const QStringList before = footprint(db());
            DocumentCloseSetup s = setup(true);
            s.fromInvoiceId = invoice;
            if (modification)
                s.modifiedId = first.documentId;
            DocumentCloseTransaction transaction(db(), deliveryNoteKind());
            // Throws as soon as the named step is reported. If a listed step were never reported,
            // the close would succeed and the EXPECT_THROW below would fail. The reference to the
            // loop variable stays valid because the transaction ends with the same pass.
            transaction.setStepObserver([&failing](const QString &step) {
                if (step == failing)
                    throw std::runtime_error("injected");
            });
            EXPECT_THROW(transaction.close(draft, s), std::runtime_error);
            EXPECT_EQ(footprint(db()), before);
            // The failed close leaves its draft behind, so it is removed before the next pass
            // writes a new one.
            db().execute(u"DELETE FROM SZLEVT_TMP"_s);
            db().execute(u"DELETE FROM SZLEVF_TMP"_s);
        }
    }
}

TEST_F(DocumentCloseTest, AModifiedNoteCancelledMeanwhileOrAMissingDraftClosesNothing)
{
    const DocumentCloseStored first =
        close(writeDraft(db(), 5, m_book, {{m_products[0], 2}}), setup(true));
    // Type 2 marks the stored note as cancelled, which the close must notice even though
    // modifiedId still points to an existing row.
    db().execute(u"UPDATE SZLEVF SET SZAMLATIP=2 WHERE ID=?"_s, {first.documentId});
    const int draft = writeDraft(db(), 5, m_book, {{m_products[0], 5}});
    const QStringList before = footprint(db());
    DocumentCloseSetup s = setup(true);
    s.modifiedId = first.documentId;
    EXPECT_THROW(close(draft, s), std::runtime_error);
    // No draft has this id. Both refused closes are checked against the one footprint taken before
    // them.
    EXPECT_THROW(close(draft + 1000, setup(true)), std::runtime_error);
    EXPECT_EQ(footprint(db()), before);
}

// What the close marks is read again under its lock: the invoice the note was made from gone or
// cancelled after the draft, a till receipt reversed, gone or its stock moved meanwhile stop the
// close before anything is written; an invoice cancelled before the draft was made does not.
TEST_F(DocumentCloseTest, AMarkedDocumentChangedSinceTheDraftStopsTheCloseNamingIt)
{
    enum class Change { None, InvoiceCancelledBefore, InvoiceCancelledAfter, InvoiceGone,
                        ReceiptReversed, ReceiptStockMoved, ReceiptGone };
    struct Case
    {
        Change change;
        bool closes;
        // Read only when the close is refused, so the cases that go through leave it at its
        // default.
        CloseSourceChange refusal;
    };
    const Case cases[] = {
        {Change::None, true, {}},
        {Change::InvoiceCancelledBefore, true, {}},
        {Change::InvoiceCancelledAfter, false, CloseSourceChange::Cancelled},
        {Change::InvoiceGone, false, CloseSourceChange::Deleted},
        {Change::ReceiptReversed, false, CloseSourceChange::Cancelled},
        {Change::ReceiptStockMoved, false, CloseSourceChange::StockMoved},
        {Change::ReceiptGone, false, CloseSourceChange::Deleted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.change));
        // Each case gets its own invoice and receipt, so the marks left by a case that closed do
        // not affect the next one.
        const int invoice = newId(db());
        db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, SZAMLATIP, "
                     "INVOICEFROMTHIS, VALUTAID, ALAPVALUTAID) VALUES (?, 'SZ', 3, 2026, 0, 0, "
                     "1, 1)"_s,
                     {invoice});
        const int receipt = newId(db());
        db().execute(u"INSERT INTO RECEIPT (ID, REPORTNUMBER, RECEIPTNUMBER, STOCKHANDLED, "
                     "RECEIPTOK) VALUES (?, 4, 9, 0, 0)"_s,
                     {receipt});
        // A cancellation has two parts: the invoice changes to type 2, and a second invoice of
        // type 1 refers to it through REFERENCEID.
        const auto cancelInvoice = [&] {
            db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=?"_s, {invoice});
            db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, SZAMLATIP, "
                         "REFERENCEID, VALUTAID, ALAPVALUTAID) VALUES (?, 'SZ', 4, 2026, 1, ?, 1, "
                         "1)"_s,
                         {newId(db()), invoice});
        };
        // Cancelled at this point, the state is already part of what seeCloseSources() records for
        // the draft below, so the close finds nothing changed. The same cancellation made after
        // the recording is refused.
        if (c.change == Change::InvoiceCancelledBefore)
            cancelInvoice();
        const int draft = writeDraft(db(), 5, m_book, {{m_products[0], 1}});
        // What the note made from the invoice saw of it.
        recordDraftSources(db(), draft, seeCloseSources(db(), {{CloseSource::Invoice, invoice}}));
        switch (c.change) {
        case Change::InvoiceCancelledAfter:
            cancelInvoice();
            break;
        case Change::InvoiceGone:
            db().execute(u"DELETE FROM SZLAKIF WHERE ID=?"_s, {invoice});
            break;
        case Change::ReceiptReversed:
            db().execute(u"UPDATE RECEIPT SET RECEIPTOK=2 WHERE ID=?"_s, {receipt});
            break;
        case Change::ReceiptStockMoved:
            // This is the value that a successful close sets itself, so the receipt looks as if
            // its stock had already been dealt with.
            db().execute(u"UPDATE RECEIPT SET STOCKHANDLED=2 WHERE ID=?"_s, {receipt});
            break;
        case Change::ReceiptGone:
            db().execute(u"DELETE FROM RECEIPT WHERE ID=?"_s, {receipt});
            break;
        default:
            break;
        }
        DocumentCloseSetup s = setup(true);
        s.fromInvoiceId = invoice;
        s.stockReceiptId = receipt;
        // Taken after the case's change, so the test's own update or delete is not mistaken for
        // something the close wrote.
        const QStringList before = footprint(db());
        if (c.closes) {
            close(draft, s);
            // A close that goes through marks both sources: the invoice as having a note made from
            // it and the receipt's stock as handled.
            EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM SZLAKIF WHERE ID=?"_s, {invoice}), 1);
            EXPECT_EQ(scalar(u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {receipt}), 2);
            continue;
        }
        // A try block is used instead of EXPECT_THROW because the exception's fields are checked
        // too: the kind of change and a number that names the document.
        try {
            close(draft, s);
            ADD_FAILURE() << "the close went through";
        } catch (const CloseSourceChanged &e) {
            EXPECT_EQ(e.change, c.refusal);
            EXPECT_FALSE(e.number.isEmpty());
        }
        EXPECT_EQ(footprint(db()), before);
        // MAX over no rows is NULL, so COALESCE gives 0 for the deleted receipt. Only the case
        // that set 2 itself may show 2; in the others the refused close must not have marked the
        // receipt.
        EXPECT_EQ(scalar(u"SELECT COALESCE(MAX(STOCKHANDLED),0) FROM RECEIPT WHERE ID=?"_s,
                         {receipt}),
                  c.change == Change::ReceiptStockMoved ? 2 : 0);
        db().execute(u"DELETE FROM SZLEVT_TMP"_s);
        db().execute(u"DELETE FROM SZLEVF_TMP"_s);
    }
}

// Two workstations close drafts in the same book through a server at the same time: every
// number is taken once and none is skipped.
TEST_F(DocumentCloseTest, TwoWorkstationsInOneBookNeverShareANumber)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    constexpr int Workstations = 2;
    constexpr int ClosesEach = 8;
    std::vector<std::vector<int>> drafts(Workstations);
    // Workstation w gets eight drafts of its own user and product, one piece each. They are
    // written before the connection closes, so the copy that the server works on contains them.
    for (int w = 0; w < Workstations; ++w)
        for (int i = 0; i < ClosesEach; ++i)
            drafts[w].push_back(writeDraft(db(), w, m_book, {{m_products[w], 1}}));
    db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams params = server.serveInstallationCopy(this->params(), u"delivery.fdb"_s);

    std::atomic<int> failures{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < Workstations; ++w) {
        // The workstation number is captured by value because the loop changes it while the
        // threads run. The rest is captured by reference, which holds because the threads are
        // joined before those variables go out of scope.
        workstations.emplace_back([&, w] {
            try {
                // Each thread opens its own connection, so the two compete for the book in the
                // database as separate programs would.
                Connection db;
                db.open(params);
                DocumentCloseTransaction close(db, deliveryNoteKind());
                DocumentCloseSetup s;
                s.moveStock = true;
                s.userId = w;
                s.userName = u"user%1"_s.arg(w);
                for (const int draft : drafts[w])
                    close.close(draft, s);
            } catch (const std::exception &e) {
                // An exception leaving the thread function would end the whole test program. The
                // failure is also counted, so that the main thread can stop before checking the
                // numbers.
                ADD_FAILURE() << "workstation " << w << ": " << e.what();
                ++failures;
            }
        });
    }
    for (std::thread &t : workstations)
        t.join();
    ASSERT_EQ(failures.load(), 0);

    Connection check;
    check.open(params);
    constexpr int All = Workstations * ClosesEach;
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLEVF"_s).toInt(), All);
    // Sixteen notes with sixteen distinct numbers from 10 to 25 leave no room for a gap or a
    // repeat.
    EXPECT_EQ(check.scalar(u"SELECT COUNT(DISTINCT SORSZAM) FROM SZLEVF"_s).toInt(), All);
    EXPECT_EQ(check.scalar(u"SELECT MIN(SORSZAM) FROM SZLEVF"_s).toInt(), 10);
    EXPECT_EQ(check.scalar(u"SELECT MAX(SORSZAM) FROM SZLEVF"_s).toInt(), 10 + All - 1);
    EXPECT_EQ(check.scalar(u"SELECT NUMBER FROM DELIVERYBOOKS WHERE ID=?"_s, {m_book}).toInt(),
              10 + All - 1);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s).toInt(), 0);
    // Both products start at 10 and sixteen closes take one piece each, so 20 - 16 = 4 remain.
    EXPECT_EQ(check
                  .scalar(u"SELECT SUM(QUANTITY) FROM PRODUCT WHERE ID IN (?, ?)"_s,
                          {m_products[0], m_products[1]})
                  .toInt(),
              20 - All);
}

} // namespace
