// The documents an invoice close consumes, read again under their locks inside the close: a
// delivery note, quotation or webshop order invoiced, cancelled or deleted since the draft was
// made stops the close with a message naming it (or, when invoiced, a question whether to invoice
// it again), the draft left as it was; a deposit used up meanwhile is not deducted again; and a
// close waiting for another workstation's close in the same book waits on while the user says so.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoicedepositdeduction.h"
#include "invoice/editor/invoicedraftsources.h"
#include "foundation/db/connection.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

class CloseSourcesTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems({u"SzamlaCaption=Számla"_s, u"DepositInvoiceCaption=Előlegszámla"_s});
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', NUMBER=40"_s);
    }

    int bookId() { return scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }

    // A stored document of the head table (SZLEVF, AJANLF) numbered N-<serial>, in the state.
    int storeSource(const QString &table, int state = 0)
    {
        const int id = form().GetNewID();
        insertDocument(table, table == u"SZLEVF"_s ? u"DELIVERYBOOKID"_s : u"QUOTATIONBOOKID"_s, id,
                       0, u"N"_s, ++m_serial, thisYear(),
                       {{u"SZAMLATIP"_s, state},
                        {u"LEZARVA"_s, 1},
                        {u"INVOICEFROMTHIS"_s, 0},
                        {u"VALUTAID"_s, forintId()},
                        {u"ALAPVALUTAID"_s, forintId()}});
        return id;
    }
    QString numberOf(int serial) const
    {
        return u"N%1/%2"_s.arg(serial, 6, 10, QChar(u'0')).arg(thisYear());
    }

    // A draft of the administrator with one line, made from the documents as a conversion makes
    // it.
    int draftFrom(InvoiceDraftSources::Kind kind, const QList<int> &ids)
    {
        const int draft = form().GetNewID();
        insertRow(u"SZLAKIF_TMP"_s, {{u"ID"_s, draft},
                                     {u"USERID"_s, 0},
                                     {u"INVOICEBOOKID"_s, bookId()},
                                     {u"INVOICECAST"_s, 1},
                                     {u"SZAMLATIP"_s, 0},
                                     {u"VEVONEV"_s, u"Vevő Kft."_s},
                                     {u"VALUTAID"_s, forintId()},
                                     {u"ALAPVALUTAID"_s, forintId()},
                                     {u"EUROSZORZO"_s, 1},
                                     {u"FIZMOD"_s, u"Átutalás"_s},
                                     {u"ROGZDAT"_s, QDateTime::currentDateTime()}});
        insertDraftLine(draft, 2, 1000);
        if (kind != InvoiceDraftSources::None) {
            InvoiceDraftSources::set(config(), draft, kind, ids);
            QList<CloseSource> sources;
            for (const int id : ids)
                sources.append({kind == InvoiceDraftSources::Quotations ? CloseSource::Quotation
                                                                        : CloseSource::DeliveryNote,
                                id});
            recordDraftSources(form().DataBase, draft, seeCloseSources(form().DataBase, sources));
        }
        return draft;
    }
    InvoiceCloseResult close(int draft)
    {
        return editor().close().CloseInvoice(draft, InvoiceCloseChoice{});
    }
    // The draft as it was made: its header unnumbered and open, its line there.
    void expectDraftWhole(int draft)
    {
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1 AND LEZARVA=0 AND "
                         "COALESCE(SORSZAM,0)=0"_s.arg(draft)),
                  1);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(draft)), 1);
    }
    int invoices() { return scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s); }

    int m_serial = 0;
};

TEST_F(CloseSourcesTest, ANoteCancelledOrDeletedSinceTheDraftStopsTheCloseNamingIt)
{
    struct Row
    {
        const char *what;
        int state;        // SZAMLATIP after the draft was made; -1: the row is gone
        const char *said; // in the message
    };
    const Row rows[] = {
        {"cancelled", 2, "sztornózásra"},
        {"a cancelling copy", 1, "sztornózásra"},
        {"deleted", 3, "törlésre"},
        {"gone", -1, "törlésre"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const int note = storeSource(u"SZLEVF"_s);
        const int draft = draftFrom(InvoiceDraftSources::DeliveryNotes, {note});
        if (row.state < 0)
            form().DataBase.execute(u"DELETE FROM SZLEVF WHERE ID=?"_s, {note});
        else
            form().DataBase.execute(u"UPDATE SZLEVF SET SZAMLATIP=? WHERE ID=?"_s,
                                    {row.state, note});
        m_dialogs.shown.clear();

        const InvoiceCloseResult result = close(draft);

        EXPECT_FALSE(result.closed);
        EXPECT_EQ(invoices(), 0);
        expectDraftWhole(draft);
        EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(bookId())), 40);
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        const QString message = m_dialogs.shown.constFirst().text;
        // A note no longer stored is named by its id.
        const QString named = row.state < 0 ? QString::number(note) : numberOf(m_serial);
        EXPECT_TRUE(message.contains(named)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(row.said))) << message.toStdString();
        EXPECT_EQ(m_dialogs.requests.size(), 0); // nothing to ask: it cannot be invoiced
        form().DataBase.execute(u"DELETE FROM SZLAKIT_TMP"_s);
        form().DataBase.execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }
}

TEST_F(CloseSourcesTest, ANoteInvoicedSinceTheDraftIsInvoicedAgainOnlyWhenTheUserSaysSo)
{
    const int note = storeSource(u"SZLEVF"_s);
    // Both drafts are made before either close, as on two workstations.
    const int first = draftFrom(InvoiceDraftSources::DeliveryNotes, {note});
    ASSERT_TRUE(close(draftFrom(InvoiceDraftSources::DeliveryNotes, {note})).closed);
    const QString otherNumber = u"SZ000040/%1"_s.arg(thisYear());
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM SZLEVF WHERE ID=%1"_s.arg(note)), 1);

    InvoiceDraftSources::set(config(), first, InvoiceDraftSources::DeliveryNotes, {note});
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(close(first).closed);
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    const QString question = m_dialogs.requests.constFirst().text;
    EXPECT_TRUE(question.contains(numberOf(m_serial))) << question.toStdString();
    EXPECT_TRUE(question.contains(otherNumber)) << question.toStdString();
    EXPECT_EQ(invoices(), 1);
    expectDraftWhole(first);

    // Knowingly: the note then has two invoices, the second one recorded too.
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(close(first).closed);
    EXPECT_EQ(invoices(), 2);
    EXPECT_EQ(
        scalar(
            u"SELECT COUNT(*) FROM INVOICESOURCES WHERE SOURCEKIND=1 AND SOURCEID=%1"_s.arg(note)),
        2);
}

// A database's ids soon have seven or eight digits: a draft made from many notes names more
// than one setting's value holds. Every note is invoiced by the close, and a later draft's
// shorter link is read as it was written.
TEST_F(CloseSourcesTest, ADraftFromManyNotesWithLongIdsInvoicesEveryOne)
{
    form().DataBase.execute(u"ALTER SEQUENCE IDGEN RESTART WITH 12345678"_s);
    QList<int> notes;
    for (int n = 0; n < 60; ++n)
        notes.append(storeSource(u"SZLEVF"_s));
    const int draft = draftFrom(InvoiceDraftSources::DeliveryNotes, notes);
    const InvoiceDraftSources link{draft, InvoiceDraftSources::DeliveryNotes, notes};
    EXPECT_GT(link.text().size(), 2 * 255);
    EXPECT_EQ(InvoiceDraftSources::of(config(), draft).ids, notes);

    ASSERT_TRUE(close(draft).closed);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF WHERE INVOICEFROMTHIS=1"_s), 60);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INVOICESOURCES WHERE SOURCEKIND=1"_s), 60);

    const int note = storeSource(u"SZLEVF"_s);
    const int later = draftFrom(InvoiceDraftSources::DeliveryNotes, {note});
    EXPECT_EQ(InvoiceDraftSources::of(config(), later).ids, QList<int>{note});
    config().ClearCache();
    EXPECT_EQ(InvoiceDraftSources::of(config(), later).ids, QList<int>{note});
}

TEST_F(CloseSourcesTest, ANoteInvoicedBeforeTheDraftWasMadeIsNotAskedAgain)
{
    const int note = storeSource(u"SZLEVF"_s);
    ASSERT_TRUE(close(draftFrom(InvoiceDraftSources::DeliveryNotes, {note})).closed);
    // The conversion asked when this draft was made: the close does not ask again.
    const int again = draftFrom(InvoiceDraftSources::DeliveryNotes, {note});
    const qsizetype asked = m_dialogs.requests.size();
    EXPECT_TRUE(close(again).closed);
    EXPECT_EQ(m_dialogs.requests.size(), asked);
}

TEST_F(CloseSourcesTest, AQuotationInvoicedMeanwhileGetsNoSecondInstalment)
{
    const int quotation = storeSource(u"AJANLF"_s);
    const int first = draftFrom(InvoiceDraftSources::Quotations, {quotation});
    config().SetAjanlToSzlaID(quotation);
    const int second = draftFrom(InvoiceDraftSources::Quotations, {quotation});
    ASSERT_TRUE(close(second).closed);

    config().SetAjanlToSzlaID(quotation);
    InvoiceDraftSources::set(config(), first, InvoiceDraftSources::Quotations, {quotation});
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(close(first).closed);
    expectDraftWhole(first);
    EXPECT_EQ(
        scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=%1"_s.arg(quotation)),
        1);
}

TEST_F(CloseSourcesTest, AWebshopOrderInvoicedOrDeletedMeanwhileStopsTheClose)
{
    const int order = form().GetNewID();
    insertRow(u"ORDERS"_s, {{u"ID"_s, order}, {u"STATUS"_s, 1}});
    const auto orderDraft = [&] {
        const int draft = draftFrom(InvoiceDraftSources::None, {});
        form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET ORDERID=? WHERE ID=?"_s, {order, draft});
        return draft;
    };
    const int first = orderDraft();
    ASSERT_TRUE(close(orderDraft()).closed);

    m_dialogs.shown.clear();
    EXPECT_FALSE(close(first).closed);
    expectDraftWhole(first);
    EXPECT_EQ(m_dialogs.requests.size(), 0); // an order is not invoiced twice
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown.constFirst().text.contains(u"SZ000040/%1"_s.arg(thisYear())))
        << m_dialogs.shown.constFirst().text.toStdString();

    const int gone = orderDraft();
    form().DataBase.execute(u"DELETE FROM ORDERS WHERE ID=?"_s, {order});
    EXPECT_FALSE(close(gone).closed);
    expectDraftWhole(gone);
    EXPECT_EQ(invoices(), 1);
}

TEST_F(CloseSourcesTest, TheOrdersInvoicedStatusIsKeptPendingForTheWebshop)
{
    form().DataBase.execute(u"INSERT INTO ORDERSTATUS (ID, NAME, ISINVOICED) VALUES (5, "
                            "'Számlázva', 1)"_s);
    const int order = form().GetNewID();
    insertRow(u"ORDERS"_s, {{u"ID"_s, order}, {u"STATUS"_s, 1}});
    const int draft = draftFrom(InvoiceDraftSources::None, {});
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET ORDERID=? WHERE ID=?"_s, {order, draft});
    ASSERT_TRUE(close(draft).closed);
    // No webshop took it here: it stays pending for the next refresh.
    EXPECT_EQ(scalar(u"SELECT STATUS FROM ORDERS WHERE ID=%1"_s.arg(order)), 5);
    EXPECT_EQ(scalar(u"SELECT PENDINGSTATUS FROM ORDERS WHERE ID=%1"_s.arg(order)), 5);
}

TEST_F(CloseSourcesTest, ACloseWaitsForTheBookWhileTheUserSaysSo)
{
    editor().close().setBookWait(std::chrono::seconds(1));
    const int draft = draftFrom(InvoiceDraftSources::None, {});

    // Another workstation holds the book in the middle of its close.
    Connection other;
    other.open(params());
    auto holding = std::make_unique<TransactionScope>(other);
    other.execute(u"UPDATE INVOICEBOOKS SET NUMBER=NUMBER WHERE ID=?"_s, {bookId()});

    // Given up: nothing stored, the draft as it was.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(close(draft).closed);
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_TRUE(m_dialogs.requests.constFirst().text.contains(u"1"_s));
    expectDraftWhole(draft);

    // Waited on until the other workstation ends its close, however long that takes: it ends
    // while the question is asked the second time.
    m_dialogs.requests.clear();
    m_dialogs.fallback = crYes;
    m_dialogs.whileNextConfirmationOpen = [&] {
        m_dialogs.whileNextConfirmationOpen = [&] { holding->commit(); };
    };
    const InvoiceCloseResult result = close(draft);
    EXPECT_TRUE(result.closed);
    EXPECT_GE(m_dialogs.requests.size(), 2);
    EXPECT_FALSE(m_dialogs.progressCaptions.isEmpty());
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

// Two invoices deduct the same deposit in full, both drafts made before either close.
class CloseDepositSourceTest : public CloseSourcesTest
{
};

TEST_F(CloseDepositSourceTest, ADepositUsedUpMeanwhileIsNotDeductedAgain)
{
    const int customer = form().GetNewID();
    insertRow(u"CUSTOMER"_s,
              {{u"ID"_s, customer}, {u"NAME"_s, u"Vevő Kft."_s}, {u"ACTIVEITEM"_s, 1}});
    const int deposit = form().GetNewID();
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, deposit, 0, u"E"_s, 1, thisYear(),
                   {{u"INVOICECAST"_s, 2},
                    {u"ACTIVE_INVOICE"_s, 1},
                    {u"VEVOAZO"_s, customer},
                    {u"VALUTAID"_s, forintId()},
                    {u"EUROSZORZO"_s, 1},
                    {u"LEZARVA"_s, 1}});
    insertRow(u"SZLAKIT"_s, {{u"ID"_s, form().GetNewID()},
                             {u"SZAMLAAZO"_s, deposit},
                             {u"CIKKAZO"_s, -1},
                             {u"MENNYISEG"_s, 1},
                             {u"EGYSEGAR"_s, 1000},
                             {u"FELHASZNALHATO"_s, 1000},
                             {u"AFA"_s, 27},
                             {u"AFAAZO"_s, 1}});
    // Each draft deducts the whole deposit, as the deposit window writes it.
    QList<int> drafts;
    for (int i = 0; i < 2; ++i) {
        const int draft = draftFrom(InvoiceDraftSources::None, {});
        form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET VEVOAZO=? WHERE ID=?"_s,
                                {customer, draft});
        insertRow(u"SZLAKIT_TMP"_s, {{u"ID"_s, form().GetNewID()},
                                     {u"SZAMLAAZO"_s, draft},
                                     {u"CIKKAZO"_s, -1},
                                     {u"MENNYISEG"_s, -1},
                                     {u"EGYSEGAR"_s, 1000},
                                     {u"AFA"_s, 27},
                                     {u"AFAAZO"_s, 1},
                                     {u"DEPOSITID"_s, deposit},
                                     {u"ROWNR"_s, 2}});
        drafts.append(draft);
    }
    ASSERT_TRUE(close(drafts[0]).closed);
    EXPECT_EQ(scalar(u"SELECT ACTIVE_INVOICE FROM SZLAKIF WHERE ID=%1"_s.arg(deposit)), 0);

    m_dialogs.shown.clear();
    EXPECT_FALSE(close(drafts[1]).closed);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(drafts[1])), 2);
    EXPECT_EQ(invoices(), 2); // the deposit and the one invoice that settled it
    EXPECT_EQ(
        form()
            .DataBase.scalar(u"SELECT FELHASZNALHATO FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {deposit})
            .toDouble(),
        0);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown.constFirst().text.contains(u"E000001/%1"_s.arg(thisYear())))
        << m_dialogs.shown.constFirst().text.toStdString();
    // Named with the invoice that used it up.
    EXPECT_TRUE(m_dialogs.shown.constFirst().text.contains(u"SZ000040/%1"_s.arg(thisYear())))
        << m_dialogs.shown.constFirst().text.toStdString();
}

} // namespace
