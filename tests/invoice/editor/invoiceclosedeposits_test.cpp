// Deposits deducted by an invoice are settled by its close: the remainder goes down inside the
// close's transaction, a deposit used up is no longer offered, and a close that fails leaves
// every deposit as it was.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclosetransaction.h"
#include "invoice/editor/invoicedepositdeduction.h"
#include "foundation/db/connection.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int SettledVatKey = 1;
constexpr int SettledEuroId = 9901;

class CloseDepositsTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems({u"DepositInvoiceCaption=Előlegszámla"_s});
        m_deduction =
            std::make_unique<InvoiceDepositDeduction>(editor().environment(), editor().totals());
        m_customer = form().GetNewID();
        insertRow(u"CUSTOMER"_s,
                  {{u"ID"_s, m_customer}, {u"NAME"_s, u"Vevő Kft."_s}, {u"ACTIVEITEM"_s, 1}});
        insertCurrency(SettledEuroId, u"Euró"_s, u"EUR"_s, 0.0025, {}, u"€"_s);
    }

    // A closed deposit invoice of the customer: one line of the net amount at 27 %, all of it
    // usable.
    int storeDeposit(double net, int currencyId, double factor)
    {
        const int id = form().GetNewID();
        insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, id, 0, u"E"_s, ++m_serial, thisYear(),
                       {{u"INVOICECAST"_s, 2},
                        {u"ACTIVE_INVOICE"_s, 1},
                        {u"VEVOAZO"_s, m_customer},
                        {u"VALUTAID"_s, currencyId},
                        {u"EUROSZORZO"_s, factor},
                        {u"LEZARVA"_s, 1}});
        insertRow(u"SZLAKIT"_s, {{u"ID"_s, form().GetNewID()},
                                 {u"SZAMLAAZO"_s, id},
                                 {u"CIKKAZO"_s, -1},
                                 {u"MENNYISEG"_s, 1},
                                 {u"EGYSEGAR"_s, net},
                                 {u"FELHASZNALHATO"_s, net},
                                 {u"AFA"_s, 27},
                                 {u"AFAAZO"_s, SettledVatKey}});
        return id;
    }

    // The customer's invoice draft with one line of 200 000 net at 27 %, open in the editor as
    // the deposit button finds it.
    int openDraft(int currencyId, double factor, int kind)
    {
        for (DataSet *set :
             {&form().SzlakitT_TMP_EnvFee, &form().SzlakitT_TMP, &form().SzlakifT_TMP})
            set->close();
        const int draft = form().GetNewID();
        insertRow(u"SZLAKIF_TMP"_s,
                  {{u"ID"_s, draft},
                   {u"USERID"_s, 0},
                   {u"INVOICEBOOKID"_s, scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s)},
                   {u"INVOICECAST"_s, 1},
                   {u"SZAMLATIP"_s, kind},
                   {u"VEVOAZO"_s, m_customer},
                   {u"VEVONEV"_s, u"Vevő Kft."_s},
                   {u"VALUTAID"_s, currencyId},
                   {u"ALAPVALUTAID"_s, forintId()},
                   {u"EUROSZORZO"_s, factor},
                   {u"FIZMOD"_s, u"Átutalás"_s},
                   {u"ROGZDAT"_s, QDateTime::currentDateTime()},
                   {u"EXPORTSZAMLA"_s, 0},
                   {u"CONVERSEVATPAY"_s, 0}});
        insertDraftLine(draft, 1, 200000);
        form().OpenEventualTables(ctInvoice);
        form().SzlakifT_TMP.open();
        form().SzlakifT_TMP.locate(u"ID"_s, draft);
        form().SzlakitT_TMP.open();
        return draft;
    }

    // What the deposit window offers the customer in the currency, by deposit id: the usable
    // gross amount.
    QMap<int, double> offered(int currencyId, int draftId = 0)
    {
        QMap<int, double> usable;
        for (const UsableDeposit &deposit :
             DepositRules::usableDeposits(form(), m_customer, currencyId, draftId))
            usable.insert(deposit.id, deposit.usableGross);
        return usable;
    }

    // The deposit deducted on the open draft by the gross amount, as the deposit window does.
    void deduct(int depositId, double gross, int currencyId, int draftId)
    {
        for (const UsableDeposit &deposit :
             DepositRules::usableDeposits(form(), m_customer, currencyId, draftId))
            if (deposit.id == depositId) {
                ASSERT_TRUE(m_deduction->addDeductionLine({deposit, gross}, 0));
                return;
            }
        FAIL() << "deposit " << depositId << " is not offered";
    }

    double usableNet(int depositId)
    {
        return form()
            .DataBase.scalar(u"SELECT FELHASZNALHATO FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {depositId})
            .toDouble();
    }
    int active(int depositId)
    {
        return scalar(u"SELECT ACTIVE_INVOICE FROM SZLAKIF WHERE ID=%1"_s.arg(depositId));
    }

    std::unique_ptr<InvoiceDepositDeduction> m_deduction;
    int m_customer = 0;
    int m_serial = 0;
};

TEST_F(CloseDepositsTest, TheCloseSettlesTheDeductedDepositInTheInvoicesCurrency)
{
    struct Row
    {
        const char *what;
        bool euro;
        double net;      // of the deposit
        double deducted; // gross
        int kind;        // of the invoice
        double netLeft;
    };
    const Row rows[] = {
        {"all of it", false, 100000, 127000, 0, 0},
        {"part of it", false, 100000, 50800, 0, 60000},
        {"part of it on a correcting invoice", false, 100000, 50800, 4, 60000},
        {"part of it in euro", true, 100, 63.5, 0, 50},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const int currency = row.euro ? SettledEuroId : forintId();
        const double factor = row.euro ? 0.0025 : 1;
        const int deposit = storeDeposit(row.net, currency, factor);
        const int draft = openDraft(currency, factor, row.kind);
        deduct(deposit, row.deducted, currency, draft);

        const InvoiceCloseResult result = editor().close().CloseInvoice(draft, {});

        ASSERT_TRUE(result.closed) << result.error.toStdString();
        EXPECT_NEAR(usableNet(deposit), row.netLeft, 1e-6);
        EXPECT_EQ(active(deposit), row.netLeft > 0 ? 1 : 0);
        // The next invoice of the customer is offered what is left, and nothing of a deposit
        // used up.
        const int next = openDraft(currency, factor, 0);
        const QMap<int, double> left = offered(currency, next);
        EXPECT_EQ(left.contains(deposit), row.netLeft > 0);
        EXPECT_NEAR(left.value(deposit), row.netLeft * 1.27, 1e-6);
    }
}

TEST_F(CloseDepositsTest, WhatIsLeftOfADepositIsUsedUpByTheNextInvoice)
{
    const int deposit = storeDeposit(100000, forintId(), 1);
    int draft = openDraft(forintId(), 1, 0);
    deduct(deposit, 50800, forintId(), draft);
    ASSERT_TRUE(editor().close().CloseInvoice(draft, {}).closed);

    draft = openDraft(forintId(), 1, 0);
    ASSERT_NEAR(offered(forintId(), draft).value(deposit), 76200, 1e-6);
    deduct(deposit, 76200, forintId(), draft);
    ASSERT_TRUE(editor().close().CloseInvoice(draft, {}).closed);

    EXPECT_NEAR(usableNet(deposit), 0, 1e-6);
    EXPECT_EQ(active(deposit), 0);
    EXPECT_TRUE(offered(forintId(), openDraft(forintId(), 1, 0)).isEmpty());
}

TEST_F(CloseDepositsTest, AFailedCloseLeavesTheDepositAsItWas)
{
    const int deposit = storeDeposit(100000, forintId(), 1);
    const int draft = openDraft(forintId(), 1, 0);
    deduct(deposit, 127000, forintId(), draft);

    for (const QString &failing : InvoiceCloseTransaction::steps()) {
        SCOPED_TRACE(failing.toStdString());
        editor().close().setStepObserver([&failing](const QString &step) {
            if (step == failing)
                throw std::runtime_error("injected");
        });
        EXPECT_FALSE(editor().close().CloseInvoice(draft, {}).closed);
        EXPECT_DOUBLE_EQ(usableNet(deposit), 100000);
        EXPECT_EQ(active(deposit), 1);
    }
    editor().close().setStepObserver({});

    // The deposit's own row refuses the settlement: the close fails as a whole, the invoice is
    // not stored with a deposit that was never taken off.
    form().DataBase.execute(u"CREATE EXCEPTION DEPOSIT_HELD 'The deposit is held.'"_s);
    form().DataBase.execute(u"CREATE TRIGGER DEPOSIT_HELD FOR SZLAKIT BEFORE UPDATE AS BEGIN "
                            "IF (OLD.SZAMLAAZO = "_s +
                            QString::number(deposit) + u") THEN EXCEPTION DEPOSIT_HELD; END"_s);
    EXPECT_FALSE(editor().close().CloseInvoice(draft, {}).closed);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE COALESCE(INVOICECAST,0)<>2"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 1);
    EXPECT_DOUBLE_EQ(usableNet(deposit), 100000);
    EXPECT_EQ(offered(forintId()).keys(), QList<int>{deposit});

    // Once it may be settled the same draft closes and uses the deposit up.
    form().DataBase.execute(u"DROP TRIGGER DEPOSIT_HELD"_s);
    ASSERT_TRUE(editor().close().CloseInvoice(draft, {}).closed);
    EXPECT_EQ(active(deposit), 0);
    EXPECT_TRUE(offered(forintId()).isEmpty());
}

} // namespace
