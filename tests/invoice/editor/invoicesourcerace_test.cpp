// Two workstations, each with its own attachment through a Firebird server on 127.0.0.1,
// released together at every round: the same delivery note invoiced by both, the same quotation
// invoiced by both, and one note cancelled by one while the other invoices it. Exactly one of
// the two happens each time; the refused close leaves its draft whole.

#include "invoice/editor/invoiceclosesteps.h"
#include "invoice/editor/invoiceclosetransaction.h"
#include "documents/editor/documentpagekind.h"
#include "documents/editor/documentwithdrawal.h"
#include "foundation/db/connection.h"
#include "tests/support/closeworkload.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/workstationrace.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each test writes one source and its drafts for every round through the fixture's own connection,
// then closes that connection and has a server serve a copy of the installation. Two steps run
// against the copy, and their outcomes come back indexed by workstation first and round second. A
// step turns the expected refusal into a Refused outcome, so the checks can demand one winner per
// round. A new connection opened after the race then compares the stored rows with those outcomes.
// Everything must be written before serving, because the fixture's connection is closed from then
// on.
constexpr int Rounds = 20;

// Steps the generator by one and returns the new value. RDB$DATABASE holds a single row, so the
// SELECT steps it once per call.
int newId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

using WorkstationRace::Outcome;

// Holds what the races share: the installation, the delivery book, the writers of sources and
// drafts, and the step that closes a draft.
class SourceRaceTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before the database is used.
        if (HasFatalFailure())
            return;
        // The skip also returns from SetUp, so without a server neither the preparation below nor
        // the test body runs.
        if (!FirebirdServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
        // Two books, so that the closes do not wait for each other at the book: only the
        // source's own lock keeps them apart.
        m_installation = CloseWorkload::prepare(db(), 2, 1);
        m_deliveryBook = newId(db());
        // Prefix SL and the current year as suffix match what storeSource writes into the notes,
        // so book and notes form one number series.
        db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                     "ISACTIVE) VALUES (?, 'Szállító', 'SL', 1, ?, 1, 1)"_s,
                     {m_deliveryBook, QDate::currentDate().year()});
    }

    // A closed note (or quotation) of 2 pieces of the product, its stock taken by a note.
    int storeSource(const QString &table, int serial)
    {
        // The table name goes in through arg() because an SQL parameter cannot stand for an
        // identifier; the values stay bound parameters. The header is written as already closed
        // (LEZARVA 1) and not yet invoiced (INVOICEFROMTHIS 0), the state from which a race
        // starts.
        const int id = newId(db());
        const int currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        db().execute(u"INSERT INTO %1 (ID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                     "MODKESZLET, INVOICEFROMTHIS, VEVONEV, ROGZTIME, VALUTAID, ALAPVALUTAID) "
                     "VALUES (?, 'SL', ?, ?, 1, 0, ?, 0, 'Vevő Kft.', 'NOW', ?, ?)"_s.arg(table),
                     {id, serial, QDate::currentDate().year(), table == u"SZLEVF"_s ? 1 : 0,
                      currency, currency});
        // Only a note gets a book, a line and a stock movement. A quotation ends with its header,
        // and its MODKESZLET is 0.
        if (table == u"SZLEVF"_s) {
            db().execute(u"UPDATE SZLEVF SET DELIVERYBOOKID=? WHERE ID=?"_s, {m_deliveryBook, id});
            db().execute(u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                         "EGYSEGAR) VALUES (?, ?, ?, 'Termék', 2, 1000)"_s,
                         {newId(db()), id, m_installation.products.constFirst()});
            // The note has already taken its 2 pieces, so a cancellation has something to give
            // back and an invoice made from the note must not take them again. The stock check of
            // the cancellation test counts on this.
            db().execute(u"UPDATE PRODUCT SET QUANTITY=QUANTITY-2 WHERE ID=?"_s,
                         {m_installation.products.constFirst()});
        }
        return id;
    }
    // A draft of the workstation in its own book.
    int draftOf(int workstation)
    {
        // The workstation number, 0 or 1, is also the index of its book, so the two drafts of a
        // round never share a book.
        return CloseWorkload::writeDraft(
            db(), {workstation, m_installation.books[workstation], m_installation.products});
    }

    // The installation served through a new server; every round, each workstation runs its
    // step for that round at the same moment as the other.
    using Step = WorkstationRace::Step;
    ConnectionParams serve(FirebirdServer &server)
    {
        // From here on db() is closed: sources and drafts must already be stored, and the tests
        // read the results through a connection of their own.
        db().close();
        // ADD_FAILURE rather than an ASSERT, because a fatal assertion cannot be used in a
        // function that returns a value. The test is marked failed but goes on.
        if (!server.start())
            ADD_FAILURE() << server.error().toStdString();
        return server.serveInstallationCopy(params(), u"race.fdb"_s);
    }
    // Result [0] belongs to the first step and [1] to the second, each with one outcome per round.
    std::vector<std::vector<Outcome>> race(const ConnectionParams &shared, const Step &first,
                                           const Step &second)
    {
        return WorkstationRace::race(shared, Rounds, first, second);
    }

    // A close of the workstation's draft that consumes the sources.
    static Outcome closeDraft(Connection &db, int workstation, int draft,
                              const InvoiceCloseTies &ties, int quotationId = 0)
    {
        // The same setup serves every kind of source: notes, imports and receipts arrive in ties,
        // while a quotation arrives by its id, with 0 standing for none.
        InvoiceCloseSetup setup;
        setup.userId = workstation;
        setup.userName = u"user%1"_s.arg(workstation);
        setup.logCaption = u"New invoice"_s;
        setup.quotationId = quotationId;
        setup.quotationText = u"Számla: "_s;
        setup.sources = ties.sources(quotationId);
        // The callback holds db and ties by reference. Both belong to the caller and outlive the
        // close call below, which is where the callback is needed.
        setup.linkDocuments = [&db, &ties](const InvoiceCloseStored &stored) {
            InvoiceCloseSteps::storeTies(db, stored, ties);
        };
        // Only CloseSourceChanged counts as a refusal. Any other exception leaves this function,
        // so an unrelated database error is not mistaken for losing the race.
        try {
            InvoiceCloseTransaction(db).close(draft, setup);
            return Outcome::Done;
        } catch (const CloseSourceChanged &e) {
            // The three reasons cover all the tests that share this step; which of them the loser
            // meets depends on the source and on what the other workstation did to it.
            EXPECT_TRUE(e.change == CloseSourceChange::Invoiced ||
                        e.change == CloseSourceChange::Cancelled ||
                        e.change == CloseSourceChange::StockMoved);
            return Outcome::Refused;
        }
    }

    // Reads any single integer, not only a COUNT: some checks use it to fetch a flag such as
    // INVOICEFROMTHIS.
    int count(Connection &db, const QString &sql, const QVariantList &values = {})
    {
        return db.scalar(sql, values).toInt();
    }

    // Its books are indexed by workstation; the first of its products is the one on the notes'
    // lines.
    CloseWorkload::Installation m_installation;
    // Set in SetUp; the notes are filed under it, and the cancellation receives it as its default
    // book.
    int m_deliveryBook = 0;
};

using WorkstationRace::done;

TEST_F(SourceRaceTest, OneNoteInvoicedByTwoWorkstationsAtOnceMakesOneInvoice)
{
    // notes[round] is the one source both workstations want, and drafts[w][round] is the draft
    // with which workstation w tries to take it.
    std::vector<int> notes;
    std::vector<std::vector<int>> drafts(2);
    for (int round = 0; round < Rounds; ++round) {
        notes.push_back(storeSource(u"SZLEVF"_s, round + 1));
        for (int w = 0; w < 2; ++w)
            drafts[w].push_back(draftOf(w));
    }
    FirebirdServer server;
    const ConnectionParams shared = serve(server);
    // Builds the step of one workstation. w is captured by value because it is a parameter that is
    // gone once the outer lambda returns; notes and drafts can be references since they live until
    // the end of the test.
    const auto invoice = [&](int w) {
        return [&, w](Connection &conn, int round) {
            InvoiceCloseTies ties;
            ties.deliveryIds = {notes[round]};
            return closeDraft(conn, w, drafts[w][round], ties);
        };
    };
    const auto outcomes = race(shared, invoice(0), invoice(1));

    // Opened after the race has returned, so it reads what both workstations left behind.
    Connection check;
    check.open(shared);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        // A sum of 0 would mean that both were refused, and 2 that the note was invoiced twice.
        EXPECT_EQ(done(outcomes[0][round]) + done(outcomes[1][round]), 1);
        EXPECT_EQ(count(check,
                        u"SELECT COUNT(*) FROM INVOICESOURCES WHERE SOURCEKIND=1 AND "
                        "SOURCEID=?"_s,
                        {notes[round]}),
                  1);
        EXPECT_EQ(count(check, u"SELECT INVOICEFROMTHIS FROM SZLEVF WHERE ID=?"_s, {notes[round]}),
                  1);
        // The refused workstation's draft is as it was written.
        const int refused =
            outcomes[0][round] == Outcome::Refused ? drafts[0][round] : drafts[1][round];
        // SORSZAM 0 with LEZARVA 0 shows that the refused close left neither a number nor a closed
        // mark on the draft.
        EXPECT_EQ(count(check,
                        u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=? AND LEZARVA=0 AND "
                        "SORSZAM=0"_s,
                        {refused}),
                  1);
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {refused}),
                  1);
    }
    // One invoice per round, spread over the two books in whatever proportion the race gave. In
    // each book the count must equal the highest number: 12 invoices numbered 1 to 12 pass, but if
    // a refused close had used up a number, the highest would be 13 against a count of 12.
    EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF"_s), Rounds);
    // Each book numbered without a gap.
    for (const int book : m_installation.books)
        EXPECT_EQ(
            count(check, u"SELECT COUNT(*) FROM SZLAKIF WHERE INVOICEBOOKID=?"_s, {book}),
            count(check, u"SELECT MAX(SORSZAM) FROM SZLAKIF WHERE INVOICEBOOKID=?"_s, {book}));
}

TEST_F(SourceRaceTest, OneQuotationInvoicedByTwoWorkstationsAtOnceGetsOneInstalment)
{
    // Same arrangement as for the notes, but the source is a bare AJANLF header without lines or
    // stock.
    std::vector<int> quotations;
    std::vector<std::vector<int>> drafts(2);
    for (int round = 0; round < Rounds; ++round) {
        quotations.push_back(storeSource(u"AJANLF"_s, round + 1));
        for (int w = 0; w < 2; ++w)
            drafts[w].push_back(draftOf(w));
    }
    FirebirdServer server;
    const ConnectionParams shared = serve(server);
    const auto invoice = [&](int w) {
        return [&, w](Connection &conn, int round) {
            // The ties are empty here; the quotation reaches the close only through its id.
            return closeDraft(conn, w, drafts[w][round], {}, quotations[round]);
        };
    };
    const auto outcomes = race(shared, invoice(0), invoice(1));

    Connection check;
    check.open(shared);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(done(outcomes[0][round]) + done(outcomes[1][round]), 1);
        // A second row would mean that both closes had linked an invoice to the quotation.
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=?"_s,
                        {quotations[round]}),
                  1);
    }
    EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF"_s), Rounds);
    // Two drafts per round were written, 40 in all. The 20 successful closes removed theirs and
    // the 20 refused ones remain.
    EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), Rounds);
}

TEST_F(SourceRaceTest, ANoteCancelledWhileAnotherWorkstationInvoicesItIsOneOrTheOther)
{
    // Only workstation 1 needs drafts, because workstation 0 cancels.
    std::vector<int> notes;
    std::vector<int> drafts;
    for (int round = 0; round < Rounds; ++round) {
        notes.push_back(storeSource(u"SZLEVF"_s, round + 1));
        drafts.push_back(draftOf(1));
    }
    const int product = m_installation.products.constFirst();
    FirebirdServer server;
    const ConnectionParams shared = serve(server);
    // Workstation 0's step. DocumentAlreadyWithdrawn is its only accepted refusal, and the state
    // must be Invoiced, since nobody else cancels the note.
    const auto cancel = [&](Connection &conn, int round) {
        DocumentWithdrawalSetup setup;
        setup.userId = 0;
        setup.defaultBookId = m_deliveryBook;
        try {
            DocumentWithdrawal(conn, deliveryNoteKind()).storno(notes[round], setup);
            return Outcome::Done;
        } catch (const DocumentAlreadyWithdrawn &e) {
            EXPECT_EQ(e.state, DocumentAlreadyWithdrawn::State::Invoiced);
            EXPECT_FALSE(e.invoice.isEmpty()); // the message names the invoice
            return Outcome::Refused;
        }
    };
    // Workstation 1's step, which is refused when the cancellation came first.
    const auto invoice = [&](Connection &conn, int round) {
        InvoiceCloseTies ties;
        ties.deliveryIds = {notes[round]};
        return closeDraft(conn, 1, drafts[round], ties);
    };
    const auto outcomes = race(shared, cancel, invoice);

    Connection check;
    check.open(shared);
    int cancelled = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const bool stornoDone = outcomes[0][round] == Outcome::Done;
        // The two results must differ: equal ones would mean that both went through or that both
        // were refused.
        EXPECT_NE(stornoDone, outcomes[1][round] == Outcome::Done);
        Cursor note = check.openCursor(
            u"SELECT COALESCE(SZAMLATIP,0), COALESCE(INVOICEFROMTHIS,0) FROM SZLEVF WHERE ID=?"_s,
            {notes[round]});
        ASSERT_TRUE(note.next());
        // A cancelled note changes to SZAMLATIP 2 and stays uninvoiced; an invoiced one keeps type
        // 0 and gets its INVOICEFROMTHIS flag.
        EXPECT_EQ(note.toInt(0), stornoDone ? 2 : 0);
        EXPECT_EQ(note.toInt(1), stornoDone ? 0 : 1);
        // The note's printed number, with the serial padded to six digits: round 0 gives SL000001
        // followed by a slash and the year.
        const QString number =
            u"SL%1/%2"_s.arg(round + 1, 6, 10, QChar(u'0')).arg(QDate::currentDate().year());
        // A cancellation adds a counter note of type 1 that carries the original's number in
        // RENDELESSZAM. When the invoice won there must be none.
        EXPECT_EQ(count(check,
                        u"SELECT COUNT(*) FROM SZLEVF WHERE RENDELESSZAM=? AND "
                        "SZAMLATIP=1"_s,
                        {number}),
                  stornoDone ? 1 : 0);
        // The draft survives only if the cancellation won; a successful close removes it.
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=?"_s, {drafts[round]}),
                  stornoDone ? 1 : 0);
        cancelled += stornoDone ? 1 : 0;
    }
    // The split between cancellations and invoices varies from run to run, so the totals are
    // derived from it. With 7 cancelled, 13 invoices exist; the notes had taken 40 pieces, 14 came
    // back, and the stock is 26 below its initial value.
    EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF"_s), Rounds - cancelled);
    // Each cancelled note gave its 2 pieces back, an invoiced one none.
    EXPECT_DOUBLE_EQ(
        check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble(),
        CloseWorkload::InitialStock - 2 * (Rounds - cancelled));
}

// Both workstations invoice one till receipt whose stock no document has moved yet: the
// receipt is invoiced once and its stock goes with that invoice, the other close is refused
// with its draft whole.
// The same imported invoice made into an invoice at both workstations: one close marks its
// staged rows imported, the other is refused with its draft whole.
TEST_F(SourceRaceTest, OneImportedInvoiceIsInvoicedOnce)
{
    std::vector<int> imports;
    std::vector<std::vector<int>> drafts(2);
    for (int round = 0; round < Rounds; ++round) {
        // Both staged rows of a round share this INVOICEID, which is what the drafts refer to; the
        // rows' own ids come from the generator.
        imports.push_back(7000 + round);
        for (int line = 0; line < 2; ++line)
            db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, IMPORTED, CHECKOK) VALUES "
                         "(?, ?, 0, 0)"_s,
                         {newId(db()), imports.back()});
        for (int w = 0; w < 2; ++w)
            drafts[w].push_back(draftOf(w));
    }
    FirebirdServer server;
    const ConnectionParams shared = serve(server);
    const auto invoice = [&](int w) {
        return [&, w](Connection &conn, int round) {
            InvoiceCloseTies ties;
            // The import is the only source in these ties, so the two closes can collide on
            // nothing else.
            ties.importId = imports[round];
            return closeDraft(conn, w, drafts[w][round], ties);
        };
    };
    const auto outcomes = race(shared, invoice(0), invoice(1));

    Connection check;
    check.open(shared);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(done(outcomes[0][round]) + done(outcomes[1][round]), 1);
        // Two, because the winning close has to mark both staged rows of the import and not just
        // the first.
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAIMPORT WHERE INVOICEID=? AND IMPORTED=1"_s,
                        {imports[round]}),
                  2);
        // Exactly one close is done, so 1 - winner is the index of the refused workstation.
        const int winner = outcomes[0][round] == Outcome::Done ? 0 : 1;
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=? AND LEZARVA=0"_s,
                        {drafts[1 - winner][round]}),
                  1);
    }
}

TEST_F(SourceRaceTest, OneTillReceiptIsInvoicedOnceWithItsStock)
{
    std::vector<int> receipts;
    std::vector<std::vector<int>> drafts(2);
    for (int round = 0; round < Rounds; ++round) {
        receipts.push_back(newId(db()));
        // STOCKHANDLED 0 is the state in which no document has moved the receipt's stock yet.
        db().execute(u"INSERT INTO RECEIPT (ID, REPORTNUMBER, RECEIPTNUMBER, DATETIME, "
                     "STOCKHANDLED, RECEIPTOK) VALUES (?, 3, ?, '2026-03-01', 0, 0)"_s,
                     {receipts.back(), round + 1});
        for (int w = 0; w < 2; ++w)
            drafts[w].push_back(draftOf(w));
    }
    FirebirdServer server;
    const ConnectionParams shared = serve(server);
    const auto invoice = [&](int w) {
        return [&, w](Connection &conn, int round) {
            InvoiceCloseTies ties;
            ties.receiptId = receipts[round];
            // Both closes bring the same view of the receipt, which is out of date for the second
            // as soon as the first has finished.
            ties.receiptStockPending = true; // what the draft saw
            return closeDraft(conn, w, drafts[w][round], ties);
        };
    };
    const auto outcomes = race(shared, invoice(0), invoice(1));

    Connection check;
    check.open(shared);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(done(outcomes[0][round]) + done(outcomes[1][round]), 1);
        // This compares the flag's value, not a number of rows: it goes from 0 to 2 when the
        // receipt is invoiced.
        EXPECT_EQ(count(check, u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {receipts[round]}),
                  2);
        const int winner = outcomes[0][round] == Outcome::Done ? 0 : 1;
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=? AND LEZARVA=0"_s,
                        {drafts[1 - winner][round]}),
                  1);
        // Follows the receipt's INVOICEID to a stored invoice; an id left empty or pointing
        // nowhere would give 0.
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=(SELECT INVOICEID FROM "
                               "RECEIPT WHERE ID=?)"_s,
                        {receipts[round]}),
                  1);
    }
}

} // namespace
