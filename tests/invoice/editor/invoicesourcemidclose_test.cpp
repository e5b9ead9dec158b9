// A second draft made from a source while another workstation's close of the same source is
// still inside its transaction (held there after it drew its invoice's id): once the first close
// commits, the second draft's close is refused naming the first one's invoice, and the draft
// stays whole. Two workstations, each with its own attachment through a Firebird server on
// 127.0.0.1; one row per kind of source a close consumes.

#include "invoice/editor/invoiceclosesteps.h"
#include "invoice/editor/invoiceclosetransaction.h"
#include "invoice/register/invoicestornotransaction.h"
#include "documents/editor/documentclosetransaction.h"
#include "documents/editor/documentnumbering.h"
#include "documents/editor/documentpagekind.h"
#include "foundation/db/connection.h"
#include "tests/support/closeworkload.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <QDate>

#include <latch>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

// Named: the test programs build their files together.
namespace sourcemidclose {

int newId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

int count(Connection &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values).toInt();
}

struct Row
{
    const char *name;
    CloseSource::Kind kind;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

// Holds a close at one of its steps until the test lets it go on.
struct Latch
{
    std::latch reached{1};
    std::latch release{1};

    std::function<void(const QString &)> at(const QString &held)
    {
        return [this, held](const QString &step) {
            if (step != held)
                return;
            reached.count_down();
            release.wait();
        };
    }
};

class SourceMidCloseTest : public SchemaDatabaseTest, public ::testing::WithParamInterface<Row>
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!FirebirdServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
        // Two books: the closes meet only at the source.
        m_installation = CloseWorkload::prepare(db(), 2, 1);
        m_currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    }

    // The source of the row's kind, as stored before either workstation acts.
    int storeSource(CloseSource::Kind kind)
    {
        const int id = newId(db());
        const int year = QDate::currentDate().year();
        switch (kind) {
        case CloseSource::DeliveryNote:
        case CloseSource::Quotation:
            db().execute(u"INSERT INTO %1 (ID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                         "INVOICEFROMTHIS, VEVONEV, ROGZTIME, VALUTAID, ALAPVALUTAID) VALUES "
                         "(?, 'N', 1, ?, 1, 0, 0, 'Vevő Kft.', 'NOW', ?, ?)"_s.arg(
                             kind == CloseSource::DeliveryNote ? u"SZLEVF"_s : u"AJANLF"_s),
                         {id, year, m_currency, m_currency});
            break;
        case CloseSource::WebshopOrder:
            db().execute(u"INSERT INTO ORDERS (ID, STATUS) VALUES (?, 1)"_s, {id});
            break;
        case CloseSource::TillReceipt:
            db().execute(u"INSERT INTO RECEIPT (ID, REPORTNUMBER, RECEIPTNUMBER, DATETIME, "
                         "STOCKHANDLED, RECEIPTOK) VALUES (?, 3, 1, '2026-03-01', 0, 0)"_s,
                         {id});
            break;
        case CloseSource::ImportedInvoice:
            for (int line = 0; line < 2; ++line)
                db().execute(u"INSERT INTO SZLAIMPORT (ID, INVOICEID, IMPORTED, CHECKOK) VALUES "
                             "(?, ?, 0, 0)"_s,
                             {newId(db()), id});
            break;
        case CloseSource::Invoice:
            db().execute(u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                         "LEZARVA, FIZETVE, VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, "
                         "VALUTAID, ALAPVALUTAID, MODKESZLET) VALUES (?, ?, 'I', 1, ?, 1, 0, "
                         "'Vevő Kft.', 'NOW', 'NOW', 1, 0, ?, ?, 0)"_s,
                         {id, m_installation.books[0], year, m_currency, m_currency});
            db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                         "EGYSEGAR, AFA, ROWNR) VALUES (?, ?, ?, 'Termék', 1, 1000, 27, 1)"_s,
                         {newId(db()), id, m_installation.products.constFirst()});
            break;
        default:
            ADD_FAILURE() << "no row for kind " << int(kind);
        }
        return id;
    }

    // The workstation's invoice draft made from the source: its draft, and what it saw of the
    // source recorded with it as the conversions record it.
    int invoiceDraft(Connection &conn, int workstation, const CloseSource &source)
    {
        const int draft = CloseWorkload::writeDraft(
            conn, {workstation, m_installation.books[workstation], m_installation.products});
        if (source.kind == CloseSource::WebshopOrder)
            conn.execute(u"UPDATE SZLAKIF_TMP SET ORDERID=? WHERE ID=?"_s, {source.id, draft});
        recordDraftSources(conn, draft, seeCloseSources(conn, {source}));
        return draft;
    }
    // A delivery-note draft made from the invoice.
    int deliveryDraft(Connection &conn, int invoiceId)
    {
        const int draft = newId(conn);
        conn.execute(u"INSERT INTO SZLEVF_TMP (ID, USERID, DELIVERYBOOKID, ELOTAG, SORSZAM, "
                     "UTOTAG, LEZARVA, VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, "
                     "VALUTAID, ALAPVALUTAID) VALUES (?, 1, ?, 'X', 0, 0, 0, 'Vevő Kft.', "
                     "'NOW', 'NOW', 1, 0, ?, ?)"_s,
                     {draft, m_deliveryBook, m_currency, m_currency});
        conn.execute(u"INSERT INTO SZLEVT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                     "EGYSEGAR, AFA, AFAAZO) VALUES (?, ?, ?, 'Termék', 'db', 1, 100, 27, 1)"_s,
                     {newId(conn), draft, m_installation.products.constFirst()});
        recordDraftSources(conn, draft, seeCloseSources(conn, {{CloseSource::Invoice, invoiceId}}));
        return draft;
    }

    // A close of the workstation's invoice draft that consumes the source, the step observer
    // set.
    static InvoiceCloseStored closeInvoice(Connection &conn, int workstation, int draft,
                                           const CloseSource &source,
                                           std::function<void(const QString &)> observer = {})
    {
        InvoiceCloseTies ties;
        int quotationId = 0;
        switch (source.kind) {
        case CloseSource::DeliveryNote:
            ties.deliveryIds = {source.id};
            break;
        case CloseSource::Quotation:
            quotationId = source.id;
            break;
        case CloseSource::WebshopOrder:
            ties.orderId = source.id;
            break;
        case CloseSource::TillReceipt:
            ties.receiptId = source.id;
            // As the close reads it when it begins.
            ties.receiptStockPending =
                count(conn, u"SELECT STOCKHANDLED FROM RECEIPT WHERE ID=?"_s, {source.id}) == 0;
            break;
        case CloseSource::ImportedInvoice:
            ties.importId = source.id;
            break;
        default:
            break;
        }
        InvoiceCloseSetup setup;
        setup.userId = workstation;
        setup.userName = u"user%1"_s.arg(workstation);
        setup.logCaption = u"New invoice"_s;
        setup.quotationId = quotationId;
        setup.quotationText = u"Számla: "_s;
        setup.sources = ties.sources(quotationId);
        setup.linkDocuments = [&conn, ties](const InvoiceCloseStored &stored) {
            InvoiceCloseSteps::storeTies(conn, stored, ties);
        };
        InvoiceCloseTransaction close(conn);
        close.setStepObserver(std::move(observer));
        return close.close(draft, setup);
    }

    // What A stored: its invoice (or its cancelling copy) and that one's number.
    struct Stored
    {
        int invoiceId = 0;
        QString number;
    };

    // Workstation A's close of its own draft (or, for an invoice, its cancellation), held at the
    // step after its invoice's id is drawn until released.
    Stored closeOnA(Connection &conn, const CloseSource &source, int draftA, Latch &latch)
    {
        if (source.kind == CloseSource::Invoice) {
            InvoiceStornoSetup setup;
            setup.userId = 0;
            setup.userName = u"admin"_s;
            setup.logCaption = u"Cancel invoice"_s;
            setup.newCaption = u"New"_s;
            setup.reason = u"x"_s;
            setup.orderNumberCaption = u"Order number"_s;
            setup.reported = true;
            InvoiceStornoTransaction storno(conn);
            storno.setStepObserver(latch.at(u"copy"_s));
            const InvoiceStornoStored stored = storno.cancel(source.id, setup);
            return {stored.copyId, stored.copyNumber};
        }
        const InvoiceCloseStored stored =
            closeInvoice(conn, 0, draftA, source, latch.at(u"copy"_s));
        return {stored.invoiceId,
                DocumentNumbering::numberText(stored.number.Elotag, stored.number.Sorszam,
                                              stored.number.Utotag)};
    }

    // B's close of its draft made while A's close was held: its refusal.
    std::optional<CloseSourceChanged> closeOnB(Connection &conn, const CloseSource &source,
                                               int draftB)
    {
        try {
            if (source.kind == CloseSource::Invoice) {
                DocumentCloseSetup setup;
                setup.userId = 1;
                setup.userName = u"user1"_s;
                setup.logCaption = u"Új szállítólevél"_s;
                setup.fromInvoiceId = source.id;
                DocumentCloseTransaction(conn, deliveryNoteKind()).close(draftB, setup);
            } else {
                closeInvoice(conn, 1, draftB, source);
            }
        } catch (const CloseSourceChanged &e) {
            return e;
        }
        return std::nullopt;
    }

    CloseWorkload::Installation m_installation;
    int m_currency = 0;
    int m_deliveryBook = 0;
};

TEST_P(SourceMidCloseTest, ADraftMadeWhileAnotherCloseIsInFlightIsRefusedNamingItsInvoice)
{
    const Row row = GetParam();
    const CloseSource source{row.kind, storeSource(row.kind)};
    int draftA = 0;
    if (row.kind == CloseSource::Invoice) {
        m_deliveryBook = newId(db());
        db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                     "ISACTIVE) VALUES (?, 'Szállító', 'SL', 1, 2026, 1, 1)"_s,
                     {m_deliveryBook});
    } else {
        draftA = invoiceDraft(db(), 0, source);
    }

    FirebirdServer server;
    db().close();
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams shared = server.serveInstallationCopy(params(), u"midclose.fdb"_s);
    Connection a;
    Connection b;
    a.open(shared);
    b.open(shared);

    // A closes and is held inside its transaction, its invoice's id drawn.
    Latch latch;
    Stored storedA;
    std::string failureA;
    std::thread workstationA([&] {
        try {
            storedA = closeOnA(a, source, draftA, latch);
        } catch (const std::exception &e) {
            failureA = e.what();
            latch.reached.count_down();
        }
    });
    latch.reached.wait();
    // Meanwhile B makes its draft from the same source; then A commits.
    const int draftB =
        row.kind == CloseSource::Invoice ? deliveryDraft(b, source.id) : invoiceDraft(b, 1, source);
    latch.release.count_down();
    workstationA.join();
    ASSERT_EQ(failureA, "");
    ASSERT_GT(storedA.invoiceId, 0);

    const std::optional<CloseSourceChanged> refusal = closeOnB(b, source, draftB);

    ASSERT_TRUE(refusal.has_value()) << "B's close was not refused";
    EXPECT_EQ(refusal->change, row.kind == CloseSource::Invoice ? CloseSourceChange::Cancelled
                                                                : CloseSourceChange::Invoiced);
    EXPECT_EQ(refusal->otherInvoiceId, storedA.invoiceId);
    EXPECT_EQ(refusal->otherInvoice, storedA.number);
    Connection check;
    check.open(shared);
    if (row.kind == CloseSource::Invoice) {
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLEVF"_s), 0);
        EXPECT_EQ(count(check,
                        u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE ID=? AND LEZARVA=0 AND "
                        "SORSZAM=0"_s,
                        {draftB}),
                  1);
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE SZAMLAAZO=?"_s, {draftB}),
                  1);
    } else {
        // Exactly one invoice, A's.
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIF"_s), 1);
        EXPECT_EQ(count(check,
                        u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=? AND LEZARVA=0 AND "
                        "SORSZAM=0"_s,
                        {draftB}),
                  1);
        EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draftB}),
                  int(m_installation.products.size()));
    }
    // What B's draft saw stays with it for its next close.
    EXPECT_GT(count(check, u"SELECT COUNT(*) FROM DRAFTSOURCES WHERE DRAFTID=?"_s, {draftB}), 0);
    // A's draft went with its close, and what it saw with it.
    EXPECT_EQ(count(check, u"SELECT COUNT(*) FROM DRAFTSOURCES WHERE DRAFTID=?"_s, {draftA}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EverySourceKind, SourceMidCloseTest,
    ::testing::Values(Row{"DeliveryNote", CloseSource::DeliveryNote},
                      Row{"Quotation", CloseSource::Quotation},
                      Row{"WebshopOrder", CloseSource::WebshopOrder},
                      Row{"TillReceipt", CloseSource::TillReceipt},
                      Row{"ImportedInvoice", CloseSource::ImportedInvoice},
                      Row{"InvoiceCancelledUnderItsNote", CloseSource::Invoice}),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

} // namespace sourcemidclose
