// A quotation's deposit: the part invoice priced from the amount asked and its close marking the
// quotation; a deposit of nothing refused; the invoices made from a quotation already named
// before a conversion's question; a second deposit made at another workstation meanwhile asked
// about at the close.

#include "documentconversionstesting.h"

#include "invoice/editor/invoicedeposit.h"
#include "documents/editor/documentnumbering.h"
#include "tests/support/firebirdserver.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class QuotationDepositTest : public DocumentConversionsTest
{
protected:
    void SetUp() override
    {
        DocumentConversionsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems(
            m_language.Items() +
            QStringList{
                u"CreateDepositInvoiceConfirmation=Előlegszámlát készít?"_s,
                u"DepositAmountMissingWarning=Nulla előleg!"_s,
                u"DepositInvoiceCaption=Előlegszámla"_s,
                u"QuotationInvoicedWarning=Ebből az árajánlatból már készült számla!"_s,
                u"QuotationDepositedWarning=Ebből az árajánlatból már készült előlegszámla!"_s,
                u"QuotationInvoicesMadeWarning=Ebből az árajánlatból már készült számla: %1!"_s,
                u"QuotationDepositsMadeWarning=Ebből az árajánlatból már készült előlegszámla: %1!"_s,
                u"QuotationDepositVatRateInformation=Több kulcs (%1): %2."_s,
            });
        m_deposit = std::make_unique<InvoiceDeposit>(editor().environment(), editor().header(),
                                                     editor().totals(), editor().lifecycle());
        ConversionPages pages;
        pages.deposit = m_deposit.get();
        m_conversions = std::make_unique<DocumentConversions>(editor(), pages);
    }
    void TearDown() override
    {
        m_conversions.reset();
        m_deposit.reset();
        DocumentConversionsTest::TearDown();
    }
    // An issued invoice (cast 2: a deposit invoice) made from the quotation, as its close leaves
    // it: recorded with its source, the quotation marked. Its number.
    QString storeInvoiceOf(Connection &conn, int quotation, const QString &prefix, int serial,
                           int cast, bool cancelled = false)
    {
        const int id = conn.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
        conn.execute(u"INSERT INTO SZLAKIF (ID, INVOICECAST, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                     "SZAMLATIP, VEVONEV, VALUTAID, ALAPVALUTAID) VALUES (?, ?, ?, ?, ?, 1, ?, "
                     "'Vevő Kft.', ?, ?)"_s,
                     {id, cast, prefix, serial, thisYear(), cancelled ? 2 : 0, currency(),
                      currency()});
        conn.execute(u"INSERT INTO INVOICESOURCES (INVOICEID, SOURCEKIND, SOURCEID) VALUES "
                     "(?, 2, ?)"_s,
                     {id, quotation});
        conn.execute(u"UPDATE AJANLF SET INVOICEFROMTHIS=? WHERE ID=?"_s, {cast, quotation});
        return DocumentNumbering::numberText(prefix, serial, thisYear());
    }
    // The deposit invoices recorded as made from the quotation.
    int depositsOf(Connection &conn, int quotation)
    {
        return conn.scalar(u"SELECT COUNT(*) FROM INVOICESOURCES S JOIN SZLAKIF F ON "
                           "F.ID=S.INVOICEID WHERE S.SOURCEKIND=2 AND S.SOURCEID=? AND "
                           "F.INVOICECAST=2"_s,
                           {quotation})
            .toInt();
    }

    std::unique_ptr<InvoiceDeposit> m_deposit;
};

TEST_F(QuotationDepositTest, APartDepositIsPricedNetFromTheAmountAndItsCloseMarksTheQuotation)
{
    config().SetEgysegar_In_Brutto(false);
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 9);
    addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 200000, 27, u"két ütemben"_s);
    m_dialogs.confirmationAnswers = {crYes};

    ASSERT_TRUE(m_conversions->toDepositInvoice(quotation, 127000, false));

    const int draft = m_deposit->draftId();
    ASSERT_GT(draft, 0);
    Cursor line = db().openCursor(
        u"SELECT EGYSEGAR, MENNYISEG, MEGJEGYZES FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft});
    ASSERT_TRUE(line.next());
    EXPECT_NEAR(line.toDouble(0), 100000, 0.001);
    EXPECT_EQ(line.toDouble(1), 1);
    EXPECT_TRUE(line.toString(2).startsWith(
        u"A számlához tartozó árajánlat száma: AJ000009/%1\r\r"_s.arg(thisYear())));
    EXPECT_EQ(db().scalar(u"SELECT INVOICECAST FROM SZLAKIF_TMP WHERE ID=?"_s, {draft}).toInt(), 2);
    EXPECT_EQ(InvoiceDraftSources::of(config(), draft).ids, QList<int>{quotation});

    const DepositCloseResult closed = m_deposit->CloseDepositInvoice(draft, false);
    ASSERT_TRUE(closed.closed) << closed.error.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT FIZETVE || ':' || INVOICEFROMTHIS FROM AJANLF WHERE ID=?"_s,
                          {quotation})
                  .toString(),
              u"2:2"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=%1"_s.arg(quotation)), 1);
    EXPECT_TRUE(config().GetInvoiceDraftSources().isEmpty());
}

// The deposit bills the VAT of the quotation it prepays, whether or not copies refresh their
// lines from the products: the key of most lines; of keys on as many lines, that of the larger net
// value; an inactive key passed over. A quotation of several keys says in the question which one
// the deposit takes.
TEST_F(QuotationDepositTest, ADepositBillsTheVatOfMostOfTheQuotationsLinesAndSaysItOfSeveral)
{
    struct Line
    {
        const char *key;
        double price;
    };
    struct Case
    {
        const char *name;
        QList<Line> lines;
        const char *taken;
        QString told; // before the question; empty: nothing
    };
    const QList<Case> cases{
        {"one key", {{"5%", 5000}, {"5%", 1000}}, "5%", {}},
        {"most lines",
         {{"27%", 9000}, {"5%", 100}, {"5%", 100}},
         "5%",
         u"Több kulcs (5%, 27%): 5%."_s},
        {"as many lines, the larger value",
         {{"27%", 100}, {"5%", 900}, {"18%", 50}},
         "5%",
         u"Több kulcs (5%, 27%, 18%): 5%."_s},
        {"an inactive key passed over",
         {{"inactive", 100}, {"inactive", 100}, {"18%", 100}},
         "18%",
         u"Több kulcs (18%, 12%): 18%."_s},
        // No active key on the quotation: the draft's default stays.
        {"no active key", {{"inactive", 100}}, "27%", {}},
    };
    const int inactive = form().GetNewID();
    insertRow(u"TAX"_s, {{u"ID"_s, inactive},
                         {u"NAME"_s, u"12%"_s},
                         {u"TAXVALUE"_s, 12},
                         {u"ISACTIVE"_s, 0},
                         {u"ISDEFAULT"_s, 0}});
    const int customer = addCustomer(u"Vevő Kft."_s);
    int serial = 30;
    for (const bool refresh : {true, false}) {
        config().SetProductDataRefreshOnCopy(refresh);
        for (const Case &row : cases) {
            SCOPED_TRACE(std::string(row.name) + (refresh ? ", refreshed" : ", not refreshed"));
            const int quotation = addDocument(u"AJANLF"_s, customer, ++serial);
            for (const Line &line : row.lines) {
                const QString key = QString::fromUtf8(line.key);
                const int keyId = key == u"inactive"_s
                                      ? inactive
                                      : scalar(u"SELECT ID FROM TAX WHERE NAME='%1'"_s.arg(key));
                insertRow(
                    u"AJANLT"_s,
                    {{u"ID"_s, form().GetNewID()},
                     {u"SZAMLAAZO"_s, quotation},
                     {u"CIKKAZO"_s, 0},
                     {u"CIKKNEV"_s, u"Tervezés"_s},
                     {u"MENNYISEG"_s, 1},
                     {u"EGYSEGAR"_s, line.price},
                     {u"AFAAZO"_s, keyId},
                     {u"AFA"_s, db().scalar(u"SELECT TAXVALUE FROM TAX WHERE ID=?"_s, {keyId})},
                     {u"ME"_s, u"db"_s}});
            }
            m_dialogs.requests.clear();
            m_dialogs.confirmationAnswers = {crYes};

            ASSERT_TRUE(m_conversions->toDepositInvoice(quotation, 1000, false));

            ASSERT_EQ(m_dialogs.requests.size(), 1);
            EXPECT_EQ(m_dialogs.requests.constFirst().text,
                      row.told.isEmpty() ? u"Előlegszámlát készít?"_s
                                         : row.told + u" Előlegszámlát készít?"_s);
            Cursor line = db().openCursor(
                u"SELECT T.AFA, K.NAME FROM SZLAKIT_TMP T JOIN TAX K ON K.ID=T.AFAAZO "
                "WHERE T.SZAMLAAZO=?"_s,
                {m_deposit->draftId()});
            ASSERT_TRUE(line.next());
            EXPECT_EQ(line.toString(1), QString::fromUtf8(row.taken));
            EXPECT_EQ(line.toDouble(0), QString::fromUtf8(row.taken).chopped(1).toDouble());
            line.close();
            m_deposit->getCancelDepositInvoice();
        }
    }
}

TEST_F(QuotationDepositTest, ADepositOfNothingIsRefusedBeforeAnyDraft)
{
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 9);
    m_dialogs.confirmationAnswers = {crYes};

    EXPECT_FALSE(m_conversions->toDepositInvoice(quotation, 0, false));

    EXPECT_EQ(lastMessage(), u"Nulla előleg!"_s);
    EXPECT_EQ(draftCount(), 0);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
}

// Before the question of a quotation's conversion, what was made from it already: the deposit
// and final invoices by number (a cancelled one left out), or, when none is recorded, the kind
// its mark names; never a delivery note's words. Answered no, no draft.
TEST_F(QuotationDepositTest, AConversionOfAQuotationInvoicedAlreadyNamesWhatWasMadeFromIt)
{
    struct Made
    {
        const char *prefix;
        int serial;
        int cast;
        bool cancelled;
    };
    struct Case
    {
        const char *name;
        bool deposit; // the deposit conversion, else the invoice conversion
        QList<Made> made;
        int markOnly; // the mark of a quotation whose invoices were not recorded
        QString warning;
    };
    const QString year = QString::number(thisYear());
    const QList<Case> cases{
        {"deposit after a deposit and the invoice", true,
         {{"E", 1, 2, false}, {"E", 2, 2, true}, {"SZ", 7, 1, false}}, 0,
         u"Ebből az árajánlatból már készült előlegszámla: E000001/%1! Ebből az árajánlatból "
         "már készült számla: SZ000007/%1!"_s.arg(year)},
        {"invoice after a deposit", false, {{"E", 3, 2, false}}, 0,
         u"Ebből az árajánlatból már készült előlegszámla: E000003/%1!"_s.arg(year)},
        {"deposit marked before the records", true, {}, 2,
         u"Ebből az árajánlatból már készült előlegszámla!"_s},
        {"invoice marked before the records", false, {}, 1,
         u"Ebből az árajánlatból már készült számla!"_s},
    };
    const int customer = addCustomer(u"Vevő Kft."_s);
    int serial = 20;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const int quotation =
            addDocument(u"AJANLF"_s, customer, ++serial, {{u"INVOICEFROMTHIS"_s, row.markOnly}});
        addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 1000);
        for (const Made &made : row.made)
            storeInvoiceOf(db(), quotation, QString::fromLatin1(made.prefix), made.serial,
                           made.cast, made.cancelled);
        m_dialogs.requests.clear();
        m_dialogs.confirmationAnswers = {crNo};

        EXPECT_FALSE(row.deposit
                         ? m_conversions->toDepositInvoice(quotation, 500, false)
                         : m_conversions->toInvoice(ConversionSource::Quotation, quotation));

        ASSERT_EQ(m_dialogs.requests.size(), 1);
        EXPECT_EQ(m_dialogs.requests.constFirst().text,
                  row.warning + u' ' +
                      (row.deposit ? u"Előlegszámlát készít?"_s
                                   : u"Számlát készít ebből az árajánlatból?"_s));
        EXPECT_EQ(draftCount(), 0);
    }
}

// A deposit draft that its close refuses for good: a draft kept from before it recorded what it
// saw, of a quotation deposited already, is asked about and closed on yes; one whose quotation
// was cancelled says it can only be discarded, and stays.
TEST_F(QuotationDepositTest, ARefusedDepositDraftIsAskedAboutOrToldItCanOnlyBeDiscarded)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    // Made before the draft kept its sources: the deposit it was made over is unknown to it.
    {
        const int quotation = addDocument(u"AJANLF"_s, customer, 11);
        addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 1000);
        const QString earlier = storeInvoiceOf(db(), quotation, u"E"_s, 4, 2);
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(m_conversions->toDepositInvoice(quotation, 500, false));
        const int draft = m_deposit->draftId();
        db().execute(u"DELETE FROM DRAFTSOURCES WHERE DRAFTID=?"_s, {draft});
        m_dialogs.requests.clear();
        m_dialogs.confirmationAnswers = {crYes};

        const DepositCloseResult closed = m_deposit->CloseDepositInvoice(draft, false);

        EXPECT_TRUE(closed.closed) << closed.error.toStdString();
        ASSERT_EQ(m_dialogs.requests.size(), 1);
        EXPECT_TRUE(m_dialogs.requests.constFirst().text.contains(earlier))
            << m_dialogs.requests.constFirst().text.toStdString();
        EXPECT_EQ(depositsOf(db(), quotation), 2);
        form().Elo_SzlakitT_TMP.close();
        form().Elo_SzlakifT_TMP.close();
    }
    // The quotation cancelled after the draft was made.
    {
        const int quotation = addDocument(u"AJANLF"_s, customer, 12);
        addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 1000);
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(m_conversions->toDepositInvoice(quotation, 500, false));
        const int draft = m_deposit->draftId();
        db().execute(u"UPDATE AJANLF SET SZAMLATIP=2 WHERE ID=?"_s, {quotation});
        m_dialogs.requests.clear();

        EXPECT_FALSE(m_deposit->CloseDepositInvoice(draft, false).closed);

        EXPECT_TRUE(m_dialogs.requests.isEmpty());
        EXPECT_TRUE(lastMessage().contains(u"AJ000012/%1 árajánlat időközben sztornózásra "
                                           "került"_s.arg(thisYear())))
            << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().endsWith(u"Ez a piszkozat így nem zárható le, csak "
                                           "elvethető."_s))
            << lastMessage().toStdString();
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 1);
        EXPECT_EQ(depositsOf(db(), quotation), 0);
    }
}

// Two workstations through a Firebird server: while this one's deposit question is open, the
// other stores a deposit of the same quotation. This draft's close then names that deposit and
// asks whether to invoice again: no keeps the draft, yes closes it. The next deposit conversion
// names both deposits before it asks, and makes nothing when declined.
TEST_F(QuotationDepositTest, ADepositMadeAtAnotherWorkstationIsNamedAtTheCloseAndTheNextQuestion)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 9);
    addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 200000);
    // This workstation's data module moves onto a copy served on 127.0.0.1; the other attaches.
    const ConnectionParams owner = form().DataBase.params();
    form().CloseTables();
    m_ws->CloseTables();
    form().DataBase.close();
    SchemaDatabaseTest::db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams shared = server.serveInstallationCopy(owner, u"deposit.fdb"_s);
    form().DataBase.open(shared);
    Connection other;
    other.open(shared);

    QString othersDeposit;
    m_dialogs.whileNextConfirmationOpen = [&] {
        othersDeposit = storeInvoiceOf(other, quotation, u"E"_s, 1, 2);
    };
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toDepositInvoice(quotation, 127000, false));
    const int draft = m_deposit->draftId();
    ASSERT_GT(draft, 0);

    for (const int answer : {crNo, crYes}) {
        m_dialogs.requests.clear();
        m_dialogs.confirmationAnswers = {answer};
        const DepositCloseResult closed = m_deposit->CloseDepositInvoice(draft, false);
        ASSERT_EQ(m_dialogs.requests.size(), 1);
        EXPECT_TRUE(m_dialogs.requests.constFirst().text.contains(othersDeposit))
            << m_dialogs.requests.constFirst().text.toStdString();
        EXPECT_EQ(closed.closed, answer == crYes) << closed.error.toStdString();
        EXPECT_EQ(depositsOf(other, quotation), answer == crYes ? 2 : 1);
        EXPECT_EQ(other.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=?"_s, {draft}).toInt(),
                  answer == crYes ? 0 : 1);
    }
    // The deposit page lets its closed draft go.
    form().Elo_SzlakitT_TMP.close();
    form().Elo_SzlakifT_TMP.close();
    Cursor own = other.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF WHERE INVOICECAST=2 AND ELOTAG<>'E'"_s);
    ASSERT_TRUE(own.next());
    const QString ownDeposit = DocumentNumbering::numberText(own.toString(0), int(own.toInt(1)),
                                                             int(own.toInt(2)));
    own.close();

    m_dialogs.requests.clear();
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(m_conversions->toDepositInvoice(quotation, 1000, false));
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.constFirst().text,
              u"Ebből az árajánlatból már készült előlegszámla: %1, %2! Előlegszámlát készít?"_s
                  .arg(othersDeposit, ownDeposit));
    EXPECT_EQ(other.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);

    form().CloseTables();
    m_ws->CloseTables();
    form().DataBase.close();
}

} // namespace
