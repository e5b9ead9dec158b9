// Withdrawing a closed delivery note: the storno's cancelling copy with its own number, negated
// lines and the stock given back, the deletion's mark with the stock given back once; nothing at
// all after a failure or for a note withdrawn or invoiced meanwhile; and two workstations
// working from the same list through a server.

#include "documents/editor/documentwithdrawal.h"
#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"

#include <QDate>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Draws the next value of the IDGEN generator; RDB$DATABASE holds exactly one row, so the select
// yields exactly one number. Every row the tests insert takes its id from here, so products,
// books, notes and lines never share one.
int freshId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

// Snapshot of what a withdrawal can change: note heads, line quantities, the number of log rows,
// book counters and product stock, one string for each. Taken before and after a refused or failed
// call, the two lists must be equal.
QStringList storedState(Connection &db)
{
    QStringList rows;
    // Joining with || gives NULL when any part is NULL, and LIST leaves such a row out, so a
    // column added to these queries has to be filled by the fixture's inserts.
    for (const QString &sql :
         {u"SELECT LIST(ID || ':' || SORSZAM || ':' || SZAMLATIP || ':' || MODKESZLET) FROM "
          "SZLEVF"_s,
          u"SELECT LIST(SZAMLAAZO || ':' || MENNYISEG) FROM SZLEVT"_s,
          u"SELECT COUNT(*) FROM USERLOG"_s, u"SELECT LIST(NUMBER) FROM DELIVERYBOOKS"_s,
          u"SELECT LIST(ID || ':' || QUANTITY) FROM PRODUCT"_s})
        rows.append(db.scalar(sql).toString());
    return rows;
}

class DocumentWithdrawalTest : public SchemaDatabaseTest
{
protected:
    // Every test starts with one active, non-default book of the current year and two products
    // with 10 pieces each.
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function; without this check the
        // inserts below would run without a prepared database.
        if (HasFatalFailure())
            return;
        m_year = QDate::currentDate().year();
        m_book = addBook(u"SZ"_s, m_year, 1, 0);
        for (int i = 0; i < 2; ++i) {
            const int id = freshId(db());
            db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 10, 0)"_s,
                         {id});
            m_products.append(id);
        }
    }

    // The year becomes the book's SUFFIX, and NUMBER always starts at 7. As addNote numbers its
    // note 5, a result of 6 shows that the number followed the last note, and 7 that it came from
    // the counter.
    int addBook(const QString &prefix, int year, int active, int isDefault)
    {
        const int id = freshId(db());
        db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                     "ISACTIVE, ISDEFAULT) VALUES (?, 'Könyv', ?, 7, ?, 3, ?, ?)"_s,
                     {id, prefix, year, active, isDefault});
        return id;
    }
    // A closed note numbered 5 in the book that took 2 and 3 of the two products (its stock
    // effect already on the products when moved).
    int addNote(int book, bool moved, const QDateTime &recorded = QDateTime::currentDateTime())
    {
        const int id = freshId(db());
        // Selecting from DELIVERYBOOKS gives the note its book's own prefix and suffix, so the two
        // agree. SZAMLATIP 0 is the state before any withdrawal, and MODKESZLET records whether
        // the note moved stock.
        db().execute(u"INSERT INTO SZLEVF (ID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                     "SZAMLATIP, MODKESZLET, VEVONEV, ROGZTIME, VALUTAID, ALAPVALUTAID) "
                     "SELECT ?, ID, PREFIX, 5, SUFFIX, 1, 0, ?, 'Vevő Kft.', ?, 1, 1 FROM "
                     "DELIVERYBOOKS WHERE ID=?"_s,
                     {id, moved ? 1 : 0, recorded, book});
        // Paired by index with m_products: 2 of the first, 3 of the second.
        const double quantities[] = {2, 3};
        for (int i = 0; i < 2; ++i) {
            db().execute(u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                         "EGYSEGAR) VALUES (?, ?, ?, 'Termék', ?, 100)"_s,
                         {freshId(db()), id, m_products[i], quantities[i]});
            // Brings the stock to where a moved note leaves it, 10 to 8 and 10 to 7. Without this,
            // giving it back would end at 12 and 13.
            if (moved)
                db().execute(u"UPDATE PRODUCT SET QUANTITY=QUANTITY-? WHERE ID=?"_s,
                             {quantities[i], m_products[i]});
        }
        return id;
    }
    // Reads m_default at the time of the call, so a test that needs a default book must set it
    // first.
    DocumentWithdrawalSetup setup()
    {
        DocumentWithdrawalSetup s;
        s.userId = 4;
        s.userName = u"béla"_s;
        s.logText = u"Szállítólevél érvénytelenítés ( SZ000005 )"_s;
        s.defaultBookId = m_default;
        s.keepStockAfterInventory = true;
        // Tells whether an inventory was recorded between the two times, both ends included. It
        // captures the fixture and queries its connection, so the setup is usable only while that
        // connection is open and only on the test's own thread.
        s.inventoryBetween = [this](const QDateTime &from, const QDateTime &to) {
            return db().scalar(u"SELECT COUNT(*) FROM LELTARF WHERE ROGZTIME BETWEEN ? AND ?"_s,
                               {from, to})
                       .toInt() > 0;
        };
        return s;
    }
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    double stock(int product)
    {
        return db().scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}).toDouble();
    }

    int m_year = 0;
    int m_book = 0;
    // Stays 0, meaning no default book, unless a test adds one.
    int m_default = 0;
    // The order matters: addNote takes 2 of the first and 3 of the second, and the expected stock
    // figures rely on it.
    QList<int> m_products;
};

TEST_F(DocumentWithdrawalTest, AStornoRecordsANegatedNumberedCopyAndGivesTheStockBack)
{
    const int note = addNote(m_book, true);
    // Checks the starting point, 10 - 2 = 8; otherwise the 10 expected after the storno would
    // prove nothing.
    ASSERT_DOUBLE_EQ(stock(m_products[0]), 8);
    DocumentWithdrawal withdrawal(db(), deliveryNoteKind());
    const DocumentWithdrawalStored stored = withdrawal.storno(note, setup());

    // The book has a note (5): the number follows it, not the counter (7).
    EXPECT_EQ(stored.number.Sorszam, 6);
    EXPECT_EQ(stored.bookId, m_book);
    Cursor copy = db().openCursor(
        u"SELECT SZAMLATIP, MODKESZLET, LEZARVA, RENDELESSZAM, SORSZAM, PELDANYSZAM, VEVONEV, "
        "DELIVERYBOOKID FROM SZLEVF WHERE ID=?"_s,
        {stored.copyId});
    ASSERT_TRUE(copy.next());
    // SZAMLATIP tells the two notes apart afterwards: 1 on the cancelling copy, 2 on the cancelled
    // original. A deleted note gets 3.
    EXPECT_EQ(copy.toInt(0), 1);
    EXPECT_EQ(copy.toInt(1), 1);
    EXPECT_EQ(copy.toInt(2), 1);
    // The copy refers back to the original by its full number: prefix, the number padded to six
    // digits, a slash and the year.
    EXPECT_EQ(copy.toString(3), u"SZ000005/%1"_s.arg(m_year));
    EXPECT_EQ(copy.toInt(4), 6);
    // The 3 is the book's COPIES from addBook; addNote sets no PELDANYSZAM.
    EXPECT_EQ(copy.toInt(5), 3);
    EXPECT_EQ(copy.toString(6), u"Vevő Kft."_s);
    // The inner select puts the lines in the order of their ids before LIST joins them, and the
    // cast drops the decimals, so the text can be compared exactly.
    EXPECT_EQ(db().scalar(u"SELECT LIST(Q) FROM (SELECT CAST(MENNYISEG AS INTEGER) Q FROM SZLEVT WHERE "
                          "SZAMLAAZO=? ORDER BY ID)"_s,
                          {stored.copyId})
                  .toString(),
              u"-2,-3"_s);
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM SZLEVF WHERE ID=?"_s, {note}), 2);
    // The original keeps its 1 after a storno, whereas a deletion that gives the stock back
    // changes it to 2.
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLEVF WHERE ID=?"_s, {note}), 1);
    // The counter ends at the number just given, 6, even though it stood at 7 before.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM DELIVERYBOOKS WHERE ID=?"_s, {m_book}), 6);
    EXPECT_DOUBLE_EQ(stock(m_products[0]), 10);
    EXPECT_DOUBLE_EQ(stock(m_products[1]), 10);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM USERLOG WHERE USERID=4"_s), 1);

    // A second storno from the same stale list row stores nothing.
    const QStringList before = storedState(db());
    EXPECT_THROW(withdrawal.storno(note, setup()), DocumentAlreadyWithdrawn);
    // The cancelling copy can't be withdrawn either, although it is a closed note with a number of
    // its own.
    EXPECT_THROW(withdrawal.storno(stored.copyId, setup()), DocumentAlreadyWithdrawn);
    EXPECT_EQ(storedState(db()), before);
}

TEST_F(DocumentWithdrawalTest, AStornoOfAnEarlierYearsBookGoesIntoTheDefaultBook)
{
    // This book is active, so only its year, one before the current, keeps the copy out of it.
    const int old = addBook(u"RE"_s, m_year - 1, 1, 0);
    // Must come before setup(), which passes m_default on.
    m_default = addBook(u"DF"_s, m_year, 1, 1);
    const int note = addNote(old, false);
    DocumentWithdrawal withdrawal(db(), deliveryNoteKind());
    const DocumentWithdrawalStored stored = withdrawal.storno(note, setup());
    EXPECT_EQ(stored.bookId, m_default);
    // The default book has no note yet: its counter is the number.
    EXPECT_EQ(stored.number.Sorszam, 7);
    EXPECT_EQ(db().scalar(u"SELECT ELOTAG FROM SZLEVF WHERE ID=?"_s, {stored.copyId}).toString(),
              u"DF"_s);
    // The reference still carries the old book's prefix and year, though the copy itself is
    // numbered in the default book.
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLEVF WHERE ID=?"_s, {stored.copyId})
                  .toString(),
              u"RE000005/%1"_s.arg(m_year - 1));
    // A note that moved no stock gives nothing back; the copy says so.
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLEVF WHERE ID=?"_s, {stored.copyId}), 0);
    // Would be 12 if the storno gave back what the note never took.
    EXPECT_DOUBLE_EQ(stock(m_products[0]), 10);
}

TEST_F(DocumentWithdrawalTest, AnInvoicedNoteOrAFailureAtAnyStepStoresNothing)
{
    const int note = addNote(m_book, true);
    // One note serves all the rounds, because each failure has to leave it as withdrawable as
    // before.
    for (const QString &failing : {u"lock"_s, u"number"_s, u"copy"_s, u"stock"_s, u"mark"_s}) {
        SCOPED_TRACE(failing.toStdString());
        const QStringList before = storedState(db());
        DocumentWithdrawal withdrawal(db(), deliveryNoteKind());
        withdrawal.setStepObserver([&failing](const QString &step) {
            // Only the named step throws. If a step of that name were no longer reported, the
            // storno would succeed and EXPECT_THROW would fail, so a renamed step can't pass
            // unnoticed.
            if (step == failing)
                throw std::runtime_error("injected");
        });
        EXPECT_THROW(withdrawal.storno(note, setup()), std::runtime_error);
        EXPECT_EQ(storedState(db()), before);
    }
    // The mark alone is enough for the refusal: no INVOICESOURCES row exists here and keepInvoiced
    // is not set by setup().
    db().execute(u"UPDATE SZLEVF SET INVOICEFROMTHIS=1 WHERE ID=?"_s, {note});
    const QStringList before = storedState(db());
    DocumentWithdrawal withdrawal(db(), deliveryNoteKind());
    EXPECT_THROW(withdrawal.storno(note, setup()), DocumentAlreadyWithdrawn);
    EXPECT_EQ(storedState(db()), before);
}

// An invoiced note stays for the delivery-note page's storno and deletion alike; the refusal
// names the note and the invoice that consumed it.
TEST_F(DocumentWithdrawalTest, AnInvoicedNoteIsRefusedNamingItsInvoice)
{
    const int note = addNote(m_book, true);
    const int invoice = freshId(db());
    // The year is fixed at 2026, so the expected invoice number SZ000012/2026 doesn't depend on
    // the day the test runs, unlike the note's own number.
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID) "
                 "VALUES (?, 'SZ', 12, 2026, 1, 1)"_s,
                 {invoice});
    db().execute(u"INSERT INTO INVOICESOURCES (INVOICEID, SOURCEKIND, SOURCEID) VALUES (?, 1, ?)"_s,
                 {invoice, note});
    db().execute(u"UPDATE SZLEVF SET INVOICEFROMTHIS=1 WHERE ID=?"_s, {note});
    const QStringList before = storedState(db());
    DocumentWithdrawal withdrawal(db(), deliveryNoteKind());
    DocumentWithdrawalSetup keeping = setup();
    keeping.keepInvoiced = true;
    // Both ways are tried on the same note, which works because a refusal changes nothing.
    for (const bool storno : {true, false}) {
        SCOPED_TRACE(storno ? "storno" : "deletion");
        try {
            if (storno)
                withdrawal.storno(note, keeping);
            else
                withdrawal.remove(note, keeping);
            // Reached only when nothing was thrown; it records the failure and lets the snapshot
            // comparison still run.
            ADD_FAILURE() << "withdrawn";
        } catch (const DocumentAlreadyWithdrawn &e) {
            EXPECT_EQ(e.state, DocumentAlreadyWithdrawn::State::Invoiced);
            EXPECT_EQ(e.number, u"SZ000005/%1"_s.arg(m_year));
            EXPECT_EQ(e.invoice, u"SZ000012/2026"_s);
        }
        EXPECT_EQ(storedState(db()), before);
    }
}

TEST_F(DocumentWithdrawalTest, ADeletionMarksTheNoteAndGivesTheStockBackOnce)
{
    struct Case
    {
        const char *name;
        bool moved;
        bool inventoryAfter;
        int modifyStock;   // the note's MODKESZLET afterwards
        double stockAfter; // of the first product
    };
    // Moved: 10 - 2 = 8, and the deletion gives 2 back, so 10 with mark 2. Not moved: the stock
    // stays 10 and the mark 0. Counted since: the inventory came after the note and
    // keepStockAfterInventory is on, so the stock stays 8 and the mark 1.
    for (const Case &c : {Case{"moved", true, false, 2, 10}, Case{"not moved", false, false, 0, 10},
                          Case{"counted since", true, true, 1, 8}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same stock and without an inventory, whatever the previous one
        // left.
        db().execute(u"UPDATE PRODUCT SET QUANTITY=10"_s);
        db().execute(u"DELETE FROM LELTARF"_s);
        // Recorded an hour ago, so that an inventory of a minute ago falls between the note and
        // now.
        const int note = addNote(m_book, c.moved, QDateTime::currentDateTime().addSecs(-3600));
        if (c.inventoryAfter)
            db().execute(u"INSERT INTO LELTARF (ID, ROGZTIME) VALUES (?, ?)"_s,
                         {freshId(db()), QDateTime::currentDateTime().addSecs(-60)});
        DocumentWithdrawal withdrawal(db(), deliveryNoteKind());
        withdrawal.remove(note, setup());
        EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM SZLEVF WHERE ID=?"_s, {note}), 3);
        EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLEVF WHERE ID=?"_s, {note}), c.modifyStock);
        EXPECT_DOUBLE_EQ(stock(m_products[0]), c.stockAfter);
        // From a stale list row again: refused, the stock untouched.
        EXPECT_THROW(withdrawal.remove(note, setup()), DocumentAlreadyWithdrawn);
        // A deleted note can't be cancelled either.
        EXPECT_THROW(withdrawal.storno(note, setup()), DocumentAlreadyWithdrawn);
        EXPECT_DOUBLE_EQ(stock(m_products[0]), c.stockAfter);
    }
}

// Two workstations from the same list at the same moment, through a server: one note is
// cancelled once, another deleted once, and the stock given back once each.
TEST_F(DocumentWithdrawalTest, TwoWorkstationsNeverWithdrawOneNoteTwice)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    constexpr int Rounds = 4;
    std::vector<int> stornos, deletions;
    for (int i = 0; i < Rounds; ++i) {
        stornos.push_back(addNote(m_book, true));
        deletions.push_back(addNote(m_book, true));
    }
    // 10 - 4 * 2 * 2 = -6 and 10 - 4 * 2 * 3 = -14.
    ASSERT_DOUBLE_EQ(stock(m_products[0]), -6);
    // From here on the test works through the server's copy; the fixture's connection is not used
    // again.
    db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The new variable hides the fixture's method of the same name even in its own initializer,
    // hence this->.
    const ConnectionParams params = server.serveInstallationCopy(this->params(), u"wd.fdb"_s);

    std::atomic<int> stored{0}, refused{0}, failures{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < 2; ++w) {
        // The workstation's number is captured by value because the loop goes on changing it. The
        // rest is shared by reference and outlives the threads, which are joined below.
        workstations.emplace_back([&, w] {
            try {
                // Each thread opens its own connection, as a separate workstation would.
                Connection db;
                db.open(params);
                DocumentWithdrawal withdrawal(db, deliveryNoteKind());
                // The fixture's setup() would not do here: its inventory check queries the
                // connection closed above.
                DocumentWithdrawalSetup s;
                s.userId = w;
                for (int i = 0; i < Rounds; ++i) {
                    // Both threads go through the notes in the same order, so they meet on the
                    // same note as often as possible.
                    for (const bool storno : {true, false}) {
                        try {
                            if (storno)
                                withdrawal.storno(stornos[i], s);
                            else
                                withdrawal.remove(deletions[i], s);
                            ++stored;
                        } catch (const DocumentAlreadyWithdrawn &) {
                            // Caught inside the loop, so a refusal is counted and the workstation
                            // goes on with the next note; any other exception ends its run.
                            ++refused;
                        }
                    }
                }
            } catch (const std::exception &e) {
                // An exception leaving a thread's function would terminate the whole test program,
                // so it is reported here instead.
                ADD_FAILURE() << "workstation " << w << ": " << e.what();
                ++failures;
            }
        });
    }
    for (std::thread &t : workstations)
        t.join();
    ASSERT_EQ(failures.load(), 0);
    // Each workstation makes 4 * 2 = 8 attempts, 16 together; for each of the 8 notes one attempt
    // is stored and the other refused.
    EXPECT_EQ(stored.load(), 2 * Rounds);
    EXPECT_EQ(refused.load(), 2 * Rounds);

    Connection check;
    check.open(params);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLEVF WHERE SZAMLATIP=1"_s).toInt(), Rounds);
    // The copies all went into one book, so as many distinct numbers as copies means no number was
    // given twice.
    EXPECT_EQ(check.scalar(u"SELECT COUNT(DISTINCT SORSZAM) FROM SZLEVF WHERE SZAMLATIP=1"_s)
                  .toInt(),
              Rounds);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLEVF WHERE SZAMLATIP=2"_s).toInt(), Rounds);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLEVF WHERE SZAMLATIP=3 AND MODKESZLET=2"_s)
                  .toInt(),
              Rounds);
    // Every note's stock came back exactly once.
    EXPECT_EQ(check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {m_products[0]}).toInt(),
              10);
    // -14 + 4 * 2 * 3 = 10.
    EXPECT_EQ(check.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {m_products[1]}).toInt(),
              10);
}

} // namespace
