// Every writer that takes a book waits for another workstation the same way: another attachment
// through a Firebird server on 127.0.0.1 holds the book (or a product) while the writer runs on
// this one; the waiting window names what is held from the first try on, the user is asked
// from time to time whether to wait on, and the writer stores once the holder commits. Given
// up (at the question or with Cancel), nothing is stored and the draft or document is whole.

#include "documents/editor/documentclosetransaction.h"
#include "documents/editor/documentnumbering.h"
#include "documents/editor/documentpagekind.h"
#include "documents/editor/documentwithdrawal.h"
#include "documents/editor/workstationwait.h"
#include "invoice/editor/invoiceclosetransaction.h"
#include "invoice/register/invoicestornotransaction.h"
#include "foundation/db/connection.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/support/closeworkload.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Named: the test programs are built from several test files at once.
namespace WorkstationWaitTesting {

int newId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

// The program's questions and windows as a test answers them: what was shown, in order.
class WaitDialogs : public ScriptedDialogs
{
public:
    // Answers the question of the given number (1, 2, ...).
    std::function<int(int asked)> answer = [](int) { return int(crYes); };
    QStringList events; // "window: <caption>" and "question: <text>"
    int asked = 0;

    void StartStaticProgress(const QString &caption, bool inWindow, bool modal) override
    {
        events.append(u"window: "_s + caption);
        ScriptedDialogs::StartStaticProgress(caption, inWindow, modal);
    }
    int Confirmation(const ConfirmationRequest &request) override
    {
        events.append(u"question: "_s + request.text);
        ScriptedDialogs::Confirmation(request);
        return answer(++asked);
    }
    using ScriptedDialogs::Confirmation;
};

// What one writer works on, made before the database is served.
struct Subject
{
    int id = 0;   // the draft or the stored document
    int book = 0; // the book it takes
};

// A writer that takes a book: the table of its book, what it works on, and its run with a wait.
struct BookWriter
{
    const char *name;
    QString bookTable;
    std::function<Subject(Connection &db)> prepare;
    std::function<void(Connection &db, WorkstationWait &wait, const Subject &subject)> run;
    // The draft or document as it was before the writer ran.
    std::function<bool(Connection &db, const Subject &subject)> untouched;
};

class WorkstationWaitTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!FirebirdServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
        m_installation = CloseWorkload::prepare(db(), 1, 1);
        db().execute(u"UPDATE INVOICEBOOKS SET NAME='Számlák', PREFIX='SZ' WHERE ID=?"_s,
                     {invoiceBook()});
        db().execute(u"UPDATE OR INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) "
                     "VALUES (?, 'hu', 'Alma') MATCHING (PRODUCTID, LOCALE)"_s,
                     {product()});
        m_deliveryBook = newId(db());
        db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                     "ISACTIVE) VALUES (?, 'Szállítók', 'SL', 1, ?, 1, 1)"_s,
                     {m_deliveryBook, QDate::currentDate().year()});
        m_provider.setKorvLanguage(&m_language);
    }

    int invoiceBook() const { return m_installation.books.constFirst(); }
    int product() const { return m_installation.products.constFirst(); }

    ConnectionParams serve()
    {
        db().close();
        if (!m_server.start())
            ADD_FAILURE() << m_server.error().toStdString();
        return m_server.serveInstallationCopy(params(), u"wait.fdb"_s);
    }

    // Everything a writer stores, to compare before and after one that gave up.
    static QStringList footprint(Connection &db)
    {
        QStringList rows;
        for (const QString &sql :
             {u"SELECT COUNT(*) FROM SZLAKIF"_s, u"SELECT COUNT(*) FROM SZLAKIT"_s,
              u"SELECT COUNT(*) FROM SZLEVF"_s, u"SELECT COUNT(*) FROM USERLOG"_s,
              u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s,
              u"SELECT LIST(NUMBER) FROM DELIVERYBOOKS"_s,
              u"SELECT LIST(ID || ':' || QUANTITY) FROM PRODUCT"_s,
              u"SELECT LIST(ID || ':' || COALESCE(SZAMLATIP,0)) FROM SZLAKIF"_s,
              u"SELECT LIST(ID || ':' || COALESCE(SZAMLATIP,0)) FROM SZLEVF"_s})
            rows.append(db.scalar(sql).toString());
        return rows;
    }

    CloseWorkload::Installation m_installation;
    int m_deliveryBook = 0;
    FirebirdServer m_server;
    TKorvLanguage m_language;
    TKorvProvider m_provider;
};

InvoiceCloseSetup invoiceSetup(bool moveStock)
{
    InvoiceCloseSetup setup;
    setup.moveStock = moveStock;
    setup.userId = 0;
    setup.userName = u"admin"_s;
    setup.logCaption = u"New invoice"_s;
    return setup;
}

bool invoiceDraftWhole(Connection &db, const Subject &subject)
{
    return db.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=? AND COALESCE(LEZARVA,0)=0 AND "
                     "(SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=?)=1"_s,
                     {subject.id, subject.id})
               .toInt() == 1;
}

// A stored, closed invoice of one line of the product, in the book, as the list offers it for
// cancelling.
int storeInvoice(Connection &db, int book, int product)
{
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    const int id = newId(db);
    db.execute(u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
               "VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, VALUTAID, ALAPVALUTAID, "
               "MODKESZLET, INVOICECAST) VALUES (?, ?, 'SZ', ?, ?, 1, 'Vevő Kft.', 'TODAY', "
               "'NOW', 1, 0, ?, ?, 1, 1)"_s,
               {id, book, 500 + id % 1000, QDate::currentDate().year(), currency, currency});
    db.execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
               "ROWNR) VALUES (?, ?, ?, 'Alma', 1, 1000, 27, 1)"_s,
               {newId(db), id, product});
    return id;
}

// A delivery-note draft of one line of the product in the book; or, closed, a stored note.
int deliveryNote(Connection &db, int book, int product, bool stored)
{
    const QString head = stored ? u"SZLEVF"_s : u"SZLEVF_TMP"_s;
    const QString lines = stored ? u"SZLEVT"_s : u"SZLEVT_TMP"_s;
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    const int id = newId(db);
    db.execute(u"INSERT INTO %1 (ID, USERID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
               "VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, VALUTAID, ALAPVALUTAID, "
               "MODKESZLET, INVOICEFROMTHIS) VALUES (?, 0, ?, 'SL', ?, ?, ?, 'Vevő Kft.', 'TODAY', "
               "'NOW', 1, 0, ?, ?, ?, 0)"_s.arg(head),
               {id, book, stored ? 100 + id % 1000 : 1, QDate::currentDate().year(), stored ? 1 : 0,
                currency, currency, stored ? 1 : 0});
    db.execute(u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, AFA, "
               "AFAAZO) VALUES (?, ?, ?, 'Alma', 'db', 2, 100, 27, 1)"_s.arg(lines),
               {newId(db), id, product});
    return id;
}

QList<BookWriter> bookWriters(int invoiceBook, int deliveryBook, int product)
{
    const auto invoiceDraft = [invoiceBook, product](Connection &db) {
        return Subject{CloseWorkload::writeDraft(db, {0, invoiceBook, {product}}), invoiceBook};
    };
    const auto closeInvoice = [](Connection &db, WorkstationWait &wait, const Subject &subject) {
        InvoiceCloseTransaction close(db);
        close.setWait(&wait);
        close.close(subject.id, invoiceSetup(true));
    };
    return {
        {"invoice close", u"INVOICEBOOKS"_s, invoiceDraft, closeInvoice, invoiceDraftWhole},
        {"deposit close", u"INVOICEBOOKS"_s,
         [invoiceDraft](Connection &db) {
             const Subject subject = invoiceDraft(db);
             db.execute(u"UPDATE SZLAKIF_TMP SET INVOICECAST=2 WHERE ID=?"_s, {subject.id});
             return subject;
         },
         [](Connection &db, WorkstationWait &wait, const Subject &subject) {
             InvoiceCloseSetup setup = invoiceSetup(false);
             setup.beforeLog = [&db](const InvoiceCloseStored &stored) {
                 db.execute(u"UPDATE SZLAKIT SET FELHASZNALHATO=EGYSEGAR, DEPOSITID=0 WHERE "
                            "SZAMLAAZO=?"_s,
                            {stored.invoiceId});
             };
             InvoiceCloseTransaction close(db);
             close.setWait(&wait);
             close.close(subject.id, setup);
         },
         invoiceDraftWhole},
        {"invoice cancellation", u"INVOICEBOOKS"_s,
         [invoiceBook, product](Connection &db) {
             return Subject{storeInvoice(db, invoiceBook, product), invoiceBook};
         },
         [](Connection &db, WorkstationWait &wait, const Subject &subject) {
             InvoiceStornoSetup setup;
             setup.userId = 0;
             setup.userName = u"admin"_s;
             setup.logCaption = u"Cancel invoice"_s;
             setup.newCaption = u"New"_s;
             setup.reason = u"x"_s;
             setup.orderNumberCaption = u"Order number"_s;
             InvoiceStornoTransaction storno(db);
             storno.setWait(&wait);
             storno.cancel(subject.id, setup);
         },
         [](Connection &db, const Subject &subject) {
             return db.scalar(u"SELECT COALESCE(SZAMLATIP,0) FROM SZLAKIF WHERE ID=?"_s,
                              {subject.id})
                        .toInt() == 0;
         }},
        {"delivery-note close", u"DELIVERYBOOKS"_s,
         [deliveryBook, product](Connection &db) {
             return Subject{deliveryNote(db, deliveryBook, product, false), deliveryBook};
         },
         [](Connection &db, WorkstationWait &wait, const Subject &subject) {
             DocumentCloseSetup setup;
             setup.moveStock = true;
             setup.userId = 0;
             setup.userName = u"admin"_s;
             setup.logCaption = u"New delivery note"_s;
             DocumentCloseTransaction close(db, deliveryNoteKind());
             close.setWait(&wait);
             close.close(subject.id, setup);
         },
         [](Connection &db, const Subject &subject) {
             return db.scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE ID=? AND LEZARVA=0 AND "
                              "(SELECT COUNT(*) FROM SZLEVT_TMP WHERE SZAMLAAZO=?)=1"_s,
                              {subject.id, subject.id})
                        .toInt() == 1;
         }},
        {"delivery-note cancellation", u"DELIVERYBOOKS"_s,
         [deliveryBook, product](Connection &db) {
             return Subject{deliveryNote(db, deliveryBook, product, true), deliveryBook};
         },
         [](Connection &db, WorkstationWait &wait, const Subject &subject) {
             DocumentWithdrawalSetup setup;
             setup.userId = 0;
             setup.userName = u"admin"_s;
             setup.logText = u"Storno"_s;
             DocumentWithdrawal withdrawal(db, deliveryNoteKind());
             withdrawal.setWait(&wait);
             withdrawal.storno(subject.id, setup);
         },
         [](Connection &db, const Subject &subject) {
             return db.scalar(u"SELECT COALESCE(SZAMLATIP,0) FROM SZLEVF WHERE ID=?"_s,
                              {subject.id})
                        .toInt() == 0;
         }},
    };
}

// Another workstation holds the book for three questions' worth of waiting while the user
// answers "wait": the writer stores once it commits. Answered "no" (or Cancel pressed): nothing
// is stored, the draft or document as it was.
TEST_F(WorkstationWaitTest, EveryBookWriterWaitsWhileTheUserSaysSoAndStoresNothingWhenGivenUp)
{
    struct Prepared
    {
        BookWriter writer;
        Subject waited, givenUp, cancelled;
    };
    QList<Prepared> prepared;
    for (const BookWriter &writer : bookWriters(invoiceBook(), m_deliveryBook, product()))
        prepared.append({writer, writer.prepare(db()), writer.prepare(db()), writer.prepare(db())});
    const ConnectionParams shared = serve();
    Connection workstation, other;
    workstation.open(shared);
    other.open(shared);

    for (const Prepared &row : std::as_const(prepared)) {
        SCOPED_TRACE(row.writer.name);
        const QString bookName =
            workstation
                .scalar(u"SELECT NAME FROM %1 WHERE ID=?"_s.arg(row.writer.bookTable),
                        {row.waited.book})
                .toString();
        const auto holdBook = [&] {
            auto holder = std::make_unique<TransactionScope>(other);
            other.execute(u"UPDATE %1 SET NUMBER=NUMBER WHERE ID=?"_s.arg(row.writer.bookTable),
                          {row.waited.book});
            return holder;
        };

        // Waited for: the third question's "yes" comes after the holder committed.
        {
            auto holder = holdBook();
            WaitDialogs dialogs;
            dialogs.answer = [&](int asked) {
                if (asked == 3)
                    holder->commit();
                return int(crYes);
            };
            WorkstationWait wait(workstation, dialogs, m_provider);
            wait.setQuestionEvery(WorkstationWait::Slice);
            const QStringList before = footprint(workstation);
            EXPECT_NO_THROW(row.writer.run(workstation, wait, row.waited));
            EXPECT_EQ(dialogs.asked, 3);
            EXPECT_FALSE(row.writer.untouched(workstation, row.waited));
            EXPECT_NE(footprint(workstation), before);
            // The window named the book before the first question.
            ASSERT_FALSE(dialogs.events.isEmpty());
            EXPECT_TRUE(dialogs.events.constFirst().startsWith(u"window: "_s));
            EXPECT_TRUE(dialogs.events.constFirst().contains(bookName))
                << dialogs.events.constFirst().toStdString();
            for (const QString &event : std::as_const(dialogs.events))
                EXPECT_FALSE(event.contains(u"deadlock"_s)) << event.toStdString();
        }
        EXPECT_FALSE(workstation.inTransaction());

        // Given up at the first question.
        {
            auto holder = holdBook();
            WaitDialogs dialogs;
            dialogs.answer = [](int) { return int(crNo); };
            WorkstationWait wait(workstation, dialogs, m_provider);
            wait.setQuestionEvery(WorkstationWait::Slice);
            const QStringList before = footprint(workstation);
            EXPECT_THROW(row.writer.run(workstation, wait, row.givenUp), WaitGivenUp);
            EXPECT_EQ(dialogs.asked, 1);
            EXPECT_EQ(footprint(workstation), before);
            EXPECT_TRUE(row.writer.untouched(workstation, row.givenUp));
            holder->rollback();
        }

        // Cancel in the waiting window, before any question.
        {
            auto holder = holdBook();
            WaitDialogs dialogs;
            dialogs.cancelWaiting = [] { return true; };
            WorkstationWait wait(workstation, dialogs, m_provider);
            const QStringList before = footprint(workstation);
            EXPECT_THROW(row.writer.run(workstation, wait, row.cancelled), WaitGivenUp);
            EXPECT_EQ(dialogs.asked, 0);
            EXPECT_EQ(dialogs.progressDepth, 1); // the window is up until the wait goes
            EXPECT_EQ(footprint(workstation), before);
            EXPECT_TRUE(row.writer.untouched(workstation, row.cancelled));
            holder->rollback();
        }
    }
}

// A product row held by another workstation's open transaction is waited for like the book:
// the window names the product, the question is asked, never the engine's text; the close
// stores once the holder commits, and given up it stores nothing.
TEST_F(WorkstationWaitTest, AHeldProductIsWaitedForLikeTheBook)
{
    const int waited = CloseWorkload::writeDraft(db(), {0, invoiceBook(), {product()}});
    const int givenUp = CloseWorkload::writeDraft(db(), {0, invoiceBook(), {product()}});
    const ConnectionParams shared = serve();
    Connection workstation, other;
    workstation.open(shared);
    other.open(shared);
    const auto holdProduct = [&] {
        auto holder = std::make_unique<TransactionScope>(other);
        other.execute(u"UPDATE PRODUCT SET QUANTITY=QUANTITY+5 WHERE ID=?"_s, {product()});
        return holder;
    };
    const auto close = [&](WorkstationWait &wait, int draft) {
        InvoiceCloseTransaction transaction(workstation);
        transaction.setWait(&wait);
        return transaction.close(draft, invoiceSetup(true));
    };
    const double stock =
        workstation.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product()}).toDouble();

    {
        auto holder = holdProduct();
        WaitDialogs dialogs;
        dialogs.answer = [&](int asked) {
            if (asked == 3)
                holder->commit();
            return int(crYes);
        };
        WorkstationWait wait(workstation, dialogs, m_provider);
        wait.setQuestionEvery(WorkstationWait::Slice);
        EXPECT_GT(close(wait, waited).invoiceId, 0);
        EXPECT_EQ(dialogs.asked, 3);
        ASSERT_FALSE(dialogs.events.isEmpty());
        EXPECT_TRUE(dialogs.events.constFirst().contains(u"Alma"_s))
            << dialogs.events.constFirst().toStdString();
        EXPECT_TRUE(dialogs.requests.constFirst().text.contains(u"Alma"_s))
            << dialogs.requests.constFirst().text.toStdString();
        for (const QString &event : std::as_const(dialogs.events))
            EXPECT_FALSE(event.contains(u"deadlock"_s)) << event.toStdString();
    }
    // The holder's 5 and the close's 1 out.
    EXPECT_DOUBLE_EQ(
        workstation.scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product()}).toDouble(),
        stock + 5 - 1);

    {
        auto holder = holdProduct();
        WaitDialogs dialogs;
        dialogs.answer = [](int) { return int(crNo); };
        WorkstationWait wait(workstation, dialogs, m_provider);
        wait.setQuestionEvery(WorkstationWait::Slice);
        const QStringList before = footprint(workstation);
        EXPECT_THROW(close(wait, givenUp), WaitGivenUp);
        EXPECT_EQ(footprint(workstation), before);
        EXPECT_TRUE(invoiceDraftWhole(workstation, {givenUp, invoiceBook()}));
        holder->rollback();
    }
}

// A delivery note the close consumes, held by another workstation (cancelling it, say): the
// window and the question name the note, and the close stores once the other commits.
TEST_F(WorkstationWaitTest, AHeldSourceDocumentIsNamedAndWaitedFor)
{
    const int note = deliveryNote(db(), m_deliveryBook, product(), true);
    Cursor head =
        db().openCursor(u"SELECT ELOTAG, SORSZAM, UTOTAG FROM SZLEVF WHERE ID=?"_s, {note});
    ASSERT_TRUE(head.next());
    const QString number =
        DocumentNumbering::numberText(head.toString(0), int(head.toInt(1)), int(head.toInt(2)));
    head.close();
    const int draft = CloseWorkload::writeDraft(db(), {0, invoiceBook(), {product()}});
    const ConnectionParams shared = serve();
    Connection workstation, other;
    workstation.open(shared);
    other.open(shared);

    auto holder = std::make_unique<TransactionScope>(other);
    other.execute(u"UPDATE SZLEVF SET SZAMLATIP=SZAMLATIP WHERE ID=?"_s, {note});
    WaitDialogs dialogs;
    dialogs.answer = [&](int asked) {
        if (asked == 2)
            holder->commit();
        return int(crYes);
    };
    WorkstationWait wait(workstation, dialogs, m_provider);
    wait.setQuestionEvery(WorkstationWait::Slice);
    InvoiceCloseSetup setup = invoiceSetup(false);
    setup.sources = {{CloseSource::DeliveryNote, note}};
    InvoiceCloseTransaction close(workstation);
    close.setWait(&wait);
    EXPECT_GT(close.close(draft, setup).invoiceId, 0);
    EXPECT_EQ(dialogs.asked, 2);
    ASSERT_FALSE(dialogs.events.isEmpty());
    EXPECT_TRUE(dialogs.events.constFirst().contains(number))
        << dialogs.events.constFirst().toStdString() << " / " << number.toStdString();
    EXPECT_TRUE(dialogs.requests.constFirst().text.contains(number))
        << dialogs.requests.constFirst().text.toStdString();
}

// The seconds the question names are the clock's since the first held try began: the tries,
// the pauses between them and the time a question stayed open all count, and the next question
// comes a whole interval after the last one was answered.
TEST(WorkstationWaitClock, TheQuestionNamesTheSecondsTheClockShows)
{
    using namespace std::chrono_literals;
    Connection unused; // a row not named is never read
    TKorvProvider texts;
    WaitDialogs dialogs;
    WorkstationWait wait(unused, dialogs, texts);
    const auto start = std::chrono::steady_clock::time_point{} + 1h;
    auto now = start;
    wait.setClock([&now] { return now; });
    QList<int> askedAt; // whole seconds since the start, when each question came
    dialogs.answer = [&](int) {
        askedAt.append(int(std::chrono::duration_cast<std::chrono::seconds>(now - start).count()));
        now += 30s; // the question stays open half a minute
        return int(crYes);
    };
    const WorkstationBusy held{WorkstationBusy::Held::Row, {}, 0};

    // Tries of a second each, half a second between them, until two questions were asked.
    for (int tries = 0; dialogs.asked < 2 && tries < 100; ++tries) {
        now += 1s;
        ASSERT_TRUE(wait.waitOn(held, 1s));
        now += 500ms;
    }

    // The first at 10 s (7 tries and 6 pauses), the next 10 s after the answer at 40 s.
    EXPECT_EQ(askedAt, (QList<int>{10, 50}));
    ASSERT_EQ(dialogs.requests.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(dialogs.requests[i].text.contains(u" %1 másodperce "_s.arg(askedAt[i])))
            << dialogs.requests[i].text.toStdString();
    EXPECT_EQ(wait.waitedSeconds(),
              int(std::chrono::duration_cast<std::chrono::seconds>(now - start).count()));
}

} // namespace WorkstationWaitTesting
