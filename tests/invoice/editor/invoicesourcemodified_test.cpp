// A delivery note or quotation modified at one workstation while the other invoices it. Two
// workstations, each with its own attachment through a Firebird server on 127.0.0.1:
// - workstation 1 opens the document for modification, workstation 0 invoices it (or makes the
//   quotation's deposit invoice), then workstation 1 closes the modification: the marks the
//   invoice set (invoiced, paid, deposit) stay, and the modified lines are stored;
// - an invoice draft made before a modification was closed is refused, worded, with nothing
//   stored and the draft whole; one made from the modified document is invoiced.

#include "invoice/editor/invoiceclosesteps.h"
#include "invoice/editor/invoiceclosetransaction.h"
#include "documents/editor/documentclosetransaction.h"
#include "documents/editor/documentnumbering.h"
#include "documents/editor/documentpagekind.h"
#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/documents/editor/modificationdraft.h"
#include "tests/support/closeworkload.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <QDate>

#include <optional>

using namespace Qt::StringLiterals;

// Named: the test programs build their files together.
namespace sourcemodified {

int newId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

int count(Connection &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values).toInt();
}

// What workstation 0 makes of the document while it is under modification.
enum class Invoicing { Invoice, PaidInvoice, Deposit };

struct Row
{
    const char *name;
    CloseSource::Kind kind;
    Invoicing invoicing;
    // The marks the stored document must keep: INVOICEFROMTHIS, FIZETVE.
    int invoiced;
    int paid;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

const DocumentPageKind &pageKind(CloseSource::Kind kind)
{
    return kind == CloseSource::Quotation ? quotationKind() : deliveryNoteKind();
}

class SourceModifiedTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!FirebirdServer::unavailableReason().isEmpty())
            GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
        m_installation = CloseWorkload::prepare(db(), 2, 1);
        m_currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    }

    // The stored note or quotation, in a book of its own, with one line of quantity 1.
    int storeSource(CloseSource::Kind kind)
    {
        const DocumentPageKind &page = pageKind(kind);
        const int book = newId(db());
        db().execute(u"INSERT INTO %1 (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, ISACTIVE) "
                     "VALUES (?, 'Könyv', 'N', 1, ?, 1, 1)"_s.arg(page.bookTable),
                     {book, QDate::currentDate().year()});
        const int id = newId(db());
        db().execute(u"INSERT INTO %1 (ID, %2, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                     "INVOICEFROMTHIS, FIZETVE, VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, "
                     "VALUTAID, ALAPVALUTAID) VALUES (?, ?, 'N', 1, ?, 1, 0, 0, 0, 'Vevő Kft.', "
                     "'NOW', 'NOW', 1, ?, ?)"_s.arg(page.headTable, page.bookColumn),
                     {id, book, QDate::currentDate().year(), m_currency, m_currency});
        db().execute(
            u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, "
            "AFA, AFAAZO) VALUES (?, ?, ?, 'Termék', 'db', 1, 100, 27, 1)"_s.arg(page.lineTable),
            {newId(db()), id, m_installation.products.constFirst()});
        return id;
    }

    static DocumentCloseStored closeModification(Connection &conn, const DocumentPageKind &page,
                                                 int draft, int documentId)
    {
        DocumentCloseSetup setup;
        setup.modifiedId = documentId;
        setup.userId = 1;
        setup.userName = u"user1"_s;
        setup.logCaption = u"Módosítás"_s;
        return DocumentCloseTransaction(conn, page).close(draft, setup);
    }

    // Workstation 0's invoice draft made from the source, what it saw of it recorded with it.
    int invoiceDraft(Connection &conn, const CloseSource &source, bool paid = false)
    {
        const int draft =
            CloseWorkload::writeDraft(conn, {0, m_installation.books[0], m_installation.products});
        if (paid)
            conn.execute(u"UPDATE SZLAKIF_TMP SET FIZETVE=1 WHERE ID=?"_s, {draft});
        recordDraftSources(conn, draft, seeCloseSources(conn, {source}));
        return draft;
    }

    // The invoice (or the deposit invoice, with the marks the deposit close writes) of the
    // draft, consuming the source.
    static InvoiceCloseStored closeInvoice(Connection &conn, int draft, const CloseSource &source,
                                           Invoicing invoicing = Invoicing::Invoice)
    {
        InvoiceCloseTies ties;
        ties.quotationText = u"Számla: "_s;
        InvoiceCloseSetup setup;
        setup.userId = 0;
        setup.userName = u"user0"_s;
        setup.logCaption = u"New invoice"_s;
        if (invoicing == Invoicing::Deposit) {
            // As the deposit close writes them: an instalment, paid in part, a deposit made.
            setup.sources = {source};
            setup.beforeLog = [&conn, source](const InvoiceCloseStored &stored) {
                conn.execute(u"INSERT INTO INSTALMENT_QUOTATION (ID, QUOTATIONID, RECORDDATE, "
                             "PAYVALUE, CURRENCYID, VOUCHERDATA) SELECT gen_id(IDGEN,1), ?, "
                             "'NOW', 100, VALUTAID, 'Előlegszámla' FROM SZLAKIF WHERE ID=?"_s,
                             {source.id, stored.invoiceId});
                conn.execute(u"UPDATE AJANLF SET FIZETVE=2, INVOICEFROMTHIS=2 WHERE ID=?"_s,
                             {source.id});
            };
        } else {
            (source.kind == CloseSource::Quotation ? ties.quotationIds
                                                   : ties.deliveryIds) = {source.id};
            setup.sources = ties.sources();
        }
        setup.linkDocuments = [&conn, ties](const InvoiceCloseStored &stored) {
            InvoiceCloseSteps::storeTies(conn, stored, ties);
        };
        return InvoiceCloseTransaction(conn).close(draft, setup);
    }

    // The two workstations' attachments to the shared copy of the test's database.
    struct Workstations
    {
        FirebirdServer server;
        ConnectionParams shared;
        Connection a, b, check;
    };
    std::unique_ptr<Workstations> serve(const QString &file)
    {
        auto ws = std::make_unique<Workstations>();
        db().close();
        if (!ws->server.start()) {
            ADD_FAILURE() << ws->server.error().toStdString();
            return nullptr;
        }
        ws->shared = ws->server.serveInstallationCopy(params(), file);
        ws->a.open(ws->shared);
        ws->b.open(ws->shared);
        ws->check.open(ws->shared);
        return ws;
    }

    CloseWorkload::Installation m_installation;
    int m_currency = 0;
};

class MarksKeptTest : public SourceModifiedTest, public ::testing::WithParamInterface<Row>
{
};

TEST_P(MarksKeptTest, AModificationClosedAfterTheOtherWorkstationInvoicedItKeepsTheMarks)
{
    const Row row = GetParam();
    const DocumentPageKind &page = pageKind(row.kind);
    const CloseSource source{row.kind, storeSource(row.kind)};
    std::unique_ptr<Workstations> ws = serve(u"marks.fdb"_s);
    ASSERT_TRUE(ws);

    // Workstation 1 opens the document for modification and changes its line.
    const int modification = beginModification(ws->b, page, source.id, 5);
    // Meanwhile workstation 0 invoices it.
    const int invoiceDraftId = invoiceDraft(ws->a, source, row.invoicing == Invoicing::PaidInvoice);
    const InvoiceCloseStored invoice = closeInvoice(ws->a, invoiceDraftId, source, row.invoicing);
    ASSERT_GT(invoice.invoiceId, 0);
    const int instalments = count(
        ws->check, u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=?"_s, {source.id});
    EXPECT_EQ(instalments, row.kind == CloseSource::Quotation ? 1 : 0);
    const QString takenBy =
        u"SELECT COUNT(*) FROM INVOICESOURCES WHERE SOURCEKIND=%1 AND SOURCEID=%2"_s
            .arg(int(row.kind))
            .arg(source.id);
    const int taken = count(ws->check, takenBy);

    // Then workstation 1 closes its modification.
    const DocumentCloseStored stored = closeModification(ws->b, page, modification, source.id);
    EXPECT_EQ(stored.documentId, source.id);

    Cursor head = ws->check.openCursor(
        u"SELECT COALESCE(INVOICEFROMTHIS,0), COALESCE(FIZETVE,0), COALESCE(SZAMLATIP,0), "
        "SORSZAM, MODIFYCOUNT FROM %1 WHERE ID=?"_s.arg(page.headTable),
        {source.id});
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.toInt(0), row.invoiced);
    EXPECT_EQ(head.toInt(1), row.paid);
    EXPECT_EQ(head.toInt(2), 0);
    EXPECT_EQ(head.toInt(3), 1);
    EXPECT_EQ(head.toInt(4), 1);
    // The user's change is stored; the invoice's instalment and its record stay.
    EXPECT_EQ(ws->check
                  .scalar(u"SELECT MENNYISEG FROM %1 WHERE SZAMLAAZO=?"_s.arg(page.lineTable),
                          {source.id})
                  .toDouble(),
              5);
    EXPECT_EQ(count(ws->check, u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=?"_s,
                    {source.id}),
              instalments);
    EXPECT_EQ(count(ws->check, takenBy), taken);
    EXPECT_EQ(count(ws->check, u"SELECT COUNT(*) FROM %1"_s.arg(page.draftHeadTable)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    NoteAndQuotation, MarksKeptTest,
    ::testing::Values(
        Row{"DeliveryNoteInvoiced", CloseSource::DeliveryNote, Invoicing::Invoice, 1, 0},
        Row{"QuotationInvoicedAndPaid", CloseSource::Quotation, Invoicing::PaidInvoice, 1, 1},
        Row{"QuotationWithADeposit", CloseSource::Quotation, Invoicing::Deposit, 2, 2}),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

class StaleDraftTest : public SourceModifiedTest,
                       public ::testing::WithParamInterface<CloseSource::Kind>
{
};

TEST_P(StaleDraftTest,
       AnInvoiceDraftMadeBeforeAModificationIsRefusedWordedAndOneMadeSinceIsInvoiced)
{
    const CloseSource::Kind kind = GetParam();
    const DocumentPageKind &page = pageKind(kind);
    const CloseSource source{kind, storeSource(kind)};
    std::unique_ptr<Workstations> ws = serve(u"stale.fdb"_s);
    ASSERT_TRUE(ws);

    // Workstation 0 makes an invoice draft of the document's one piece.
    const int stale = invoiceDraft(ws->a, source);
    // Workstation 1 modifies the document to five pieces, same number, same state.
    closeModification(ws->b, page, beginModification(ws->b, page, source.id, 5), source.id);

    std::optional<CloseSourceChanged> refusal;
    try {
        closeInvoice(ws->a, stale, source);
    } catch (const CloseSourceChanged &e) {
        refusal = e;
    }
    ASSERT_TRUE(refusal.has_value()) << "the draft with the old lines was invoiced";
    EXPECT_EQ(refusal->change, CloseSourceChange::Modified);
    EXPECT_FALSE(refusal->mayInvoiceAgain());
    EXPECT_EQ(refusal->number,
              DocumentNumbering::numberText(u"N"_s, 1, QDate::currentDate().year()));
    const TKorvProvider texts;
    const QString words = closeSourceChangedText(texts, *refusal);
    EXPECT_TRUE(words.contains(refusal->number)) << words.toStdString();
    EXPECT_TRUE(words.contains(u"időközben módosult"_s)) << words.toStdString();
    EXPECT_TRUE(words.contains(u"Semmi nem került tárolásra"_s)) << words.toStdString();
    // Nothing stored, the draft whole, the document not marked.
    EXPECT_EQ(count(ws->check, u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
    EXPECT_EQ(
        count(ws->check, u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=? AND LEZARVA=0"_s, {stale}),
        1);
    EXPECT_EQ(count(ws->check,
                    u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM %1 WHERE ID=?"_s.arg(page.headTable),
                    {source.id}),
              0);

    // A draft made from the modified document is invoiced.
    const int fresh = invoiceDraft(ws->a, source);
    EXPECT_GT(closeInvoice(ws->a, fresh, source).invoiceId, 0);
    EXPECT_EQ(count(ws->check,
                    u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM %1 WHERE ID=?"_s.arg(page.headTable),
                    {source.id}),
              1);
}

INSTANTIATE_TEST_SUITE_P(NoteAndQuotation, StaleDraftTest,
                         ::testing::Values(CloseSource::DeliveryNote, CloseSource::Quotation),
                         [](const ::testing::TestParamInfo<CloseSource::Kind> &info) {
                             return info.param == CloseSource::Quotation
                                        ? std::string("Quotation")
                                        : std::string("DeliveryNote");
                         });

} // namespace sourcemodified
