// Two workstations, each with its own attachment through a Firebird server on 127.0.0.1,
// released together at every round: a delivery note made from an invoice closed by one while
// the other cancels that invoice, and one till receipt's stock taken by the delivery notes of
// both. Whichever takes the document's lock first wins; the refused close leaves its draft
// whole and names the document.

#include "documents/editor/documentclosetransaction.h"
#include "foundation/db/connection.h"
#include "invoice/register/invoicestornotransaction.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/workstationrace.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

// Named: the test programs are built in unity batches beside other files' helpers.
namespace documentsourcerace {

constexpr int Rounds = 20;

int newId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

using WorkstationRace::done;
using WorkstationRace::Outcome;

class DocumentSourceRaceTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!FirebirdServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
        m_currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        // One book per workstation: only the source's own lock keeps the closes apart.
        for (int w = 0; w < 2; ++w) {
            m_books.append(newId(db()));
            db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                         "ISACTIVE) VALUES (?, 'Szállító', ?, 1, 2026, 1, 1)"_s,
                         {m_books[w], u"S%1"_s.arg(w)});
        }
        m_product = newId(db());
        db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 1000, 0)"_s,
                     {m_product});
        db().execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', SUFFIX=2026, NUMBER=100 WHERE ID=1"_s);
    }

    // A workstation's delivery-note draft of 2 pieces of the product, its customer named after
    // the round.
    int draftOf(int workstation, int round)
    {
        const int draft = newId(db());
        db().execute(u"INSERT INTO SZLEVF_TMP (ID, USERID, DELIVERYBOOKID, ELOTAG, SORSZAM, "
                     "UTOTAG, LEZARVA, VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, "
                     "VALUTAID, ALAPVALUTAID) VALUES (?, ?, ?, 'X', 1, 2026, 0, ?, "
                     "'2026-03-01', '2026-03-01 10:00', 1, 0, ?, ?)"_s,
                     {draft, workstation, m_books[workstation], customer(round), m_currency,
                      m_currency});
        db().execute(u"INSERT INTO SZLEVT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                     "EGYSEGAR, AFA, AFAAZO) VALUES (?, ?, ?, 'Termék', 'db', 2, 100, 27, 1)"_s,
                     {newId(db()), draft, m_product});
        return draft;
    }
    static QString customer(int round) { return u"Vevő %1"_s.arg(round); }
    // An issued invoice of book 1, nothing made from it yet.
    int storeInvoice(int serial)
    {
        const int id = newId(db());
        db().execute(u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, INVOICECAST, ELOTAG, SORSZAM, "
                     "UTOTAG, LEZARVA, VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, "
                     "VALUTAID, ALAPVALUTAID, MODKESZLET, INVOICEFROMTHIS) VALUES (?, 1, 1, 'SZ', "
                     "?, 2026, 1, 'Vevő Kft.', '2026-03-01', '2026-03-01 10:00', 1, 0, ?, ?, 0, "
                     "0)"_s,
                     {id, serial, m_currency, m_currency});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     "AFA, ROWNR) VALUES (?, ?, ?, 'Termék', 2, 100, 27, 0)"_s,
                     {newId(db()), id, m_product});
        return id;
    }
    // A till receipt whose stock no document has moved yet.
    int storeReceipt(int number)
    {
        const int id = newId(db());
        db().execute(u"INSERT INTO RECEIPT (ID, REPORTNUMBER, RECEIPTNUMBER, DATETIME, "
                     "STOCKHANDLED, RECEIPTOK) VALUES (?, 7, ?, '2026-03-01', 0, 0)"_s,
                     {id, number});
        return id;
    }

    static DocumentCloseSetup noteSetup(int workstation)
    {
        DocumentCloseSetup setup;
        setup.moveStock = true;
        setup.userId = workstation;
        setup.userName = u"user%1"_s.arg(workstation);
        setup.logCaption = u"Új szállítólevél"_s;
        return setup;
    }
    // The close of a note; a refusal must name the document and leave the draft whole.
    static Outcome closeNote(Connection &db, int draft, const DocumentCloseSetup &setup,
                             CloseSourceChange expected)
    {
        try {
            DocumentCloseTransaction(db, deliveryNoteKind()).close(draft, setup);
            return Outcome::Done;
        } catch (const CloseSourceChanged &e) {
            EXPECT_EQ(e.change, expected);
            EXPECT_FALSE(e.number.isEmpty());
            return Outcome::Refused;
        }
    }

    ConnectionParams serve(FirebirdServer &server)
    {
        db().close();
        if (!server.start())
            ADD_FAILURE() << server.error().toStdString();
        return server.serveInstallationCopy(params(), u"race.fdb"_s);
    }
    std::vector<std::vector<Outcome>> race(const ConnectionParams &shared,
                                           const WorkstationRace::Step &first,
                                           const WorkstationRace::Step &second)
    {
        return WorkstationRace::race(shared, Rounds, first, second);
    }

    static int count(Connection &db, const QString &sql, const QVariantList &values = {})
    {
        return db.scalar(sql, values).toInt();
    }

    int m_currency = 0;
    QList<int> m_books;
    int m_product = 0;
};

// The note's close and the invoice's cancellation both lock the invoice: the one that locks it
// second sees what the first did. A note closed first is what the cancelling copy was made from
// (the copy carries the mark and a higher id); a cancellation first refuses the note.
TEST_F(DocumentSourceRaceTest, ANoteMadeFromAnInvoiceAndTheInvoicesCancellationNeverCross)
{
    std::vector<int> invoices, drafts;
    for (int round = 0; round < Rounds; ++round) {
        invoices.push_back(storeInvoice(round + 1));
        drafts.push_back(draftOf(0, round));
    }
    FirebirdServer server;
    const ConnectionParams shared = serve(server);
    const auto note = [&](Connection &conn, int round) {
        DocumentCloseSetup setup = noteSetup(0);
        setup.fromInvoiceId = invoices[round];
        return closeNote(conn, drafts[round], setup, CloseSourceChange::Cancelled);
    };
    const auto cancel = [&](Connection &conn, int round) {
        InvoiceStornoSetup setup;
        setup.userId = 1;
        setup.userName = u"user1"_s;
        setup.logCaption = u"Sztornó"_s;
        InvoiceStornoTransaction(conn).cancel(invoices[round], setup);
        return Outcome::Done;
    };
    const auto outcomes = race(shared, note, cancel);

    Connection check;
    check.open(shared);
    int refused = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(outcomes[1][round], Outcome::Done);
        const int invoice = invoices[round];
        Cursor copy = check.openCursor(u"SELECT ID, INVOICEFROMTHIS FROM SZLAKIF WHERE "
                                       "REFERENCEID=? AND SZAMLATIP=1"_s,
                                       {invoice});
        ASSERT_TRUE(copy.next());
        const int copyId = copy.toInt(0);
        const int copyMark = copy.toInt(1);
        const QVariant note =
            check.scalar(u"SELECT ID FROM SZLEVF WHERE VEVONEV=?"_s, {customer(round)});
        if (outcomes[0][round] == Outcome::Done) {
            // The note came first: the cancellation copied the marked invoice after it.
            EXPECT_EQ(copyMark, 1);
            EXPECT_EQ(count(check, u"SELECT INVOICEFROMTHIS FROM SZLAKIF WHERE ID=?"_s, {invoice}),
                      1);
            EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE ID=?"_s,
                            {drafts[round]}),
                      0);
            ASSERT_TRUE(note.isValid());
            EXPECT_LT(note.toInt(), copyId);
        } else {
            ++refused;
            // The cancellation came first: nothing of the note, the invoice never marked.
            EXPECT_FALSE(note.isValid());
            EXPECT_EQ(copyMark, 0);
            EXPECT_EQ(count(check, u"SELECT INVOICEFROMTHIS FROM SZLAKIF WHERE ID=?"_s, {invoice}),
                      0);
            EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE ID=? AND LEZARVA=0"_s,
                            {drafts[round]}),
                      1);
            EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE SZAMLAAZO=?"_s,
                            {drafts[round]}),
                      1);
        }
    }
    // Every note stored is one the invoice's mark and the stock account for.
    const int stored = count(check, u"SELECT COUNT(*) FROM SZLEVF"_s);
    EXPECT_EQ(stored + refused, Rounds);
    EXPECT_EQ(count(check, u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {m_product}),
              1000 - 2 * stored);
}

// Both workstations make a note of one till receipt and move its stock: the receipt's stock
// moves once, the other close is refused with its draft whole.
TEST_F(DocumentSourceRaceTest, OneTillReceiptsStockIsMovedByOneNoteOnly)
{
    std::vector<int> receipts;
    std::vector<std::vector<int>> drafts(2);
    for (int round = 0; round < Rounds; ++round) {
        receipts.push_back(storeReceipt(round + 1));
        for (int w = 0; w < 2; ++w)
            drafts[w].push_back(draftOf(w, round));
    }
    FirebirdServer server;
    const ConnectionParams shared = serve(server);
    const auto note = [&](int w) {
        return [&, w](Connection &conn, int round) {
            DocumentCloseSetup setup = noteSetup(w);
            setup.stockReceiptId = receipts[round];
            return closeNote(conn, drafts[w][round], setup, CloseSourceChange::StockMoved);
        };
    };
    const auto outcomes = race(shared, note(0), note(1));

    Connection check;
    check.open(shared);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(done(outcomes[0][round]) + done(outcomes[1][round]), 1);
        EXPECT_EQ(count(check, u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {receipts[round]}),
                  2);
        const int loser = outcomes[0][round] == Outcome::Done ? 1 : 0;
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE SZAMLAAZO=?"_s,
                        {drafts[loser][round]}),
                  1);
    }
    EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLEVF"_s), Rounds);
    EXPECT_EQ(count(check, u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {m_product}),
              1000 - 2 * Rounds);
}

} // namespace documentsourcerace
