// Settling an invoice on a new installation's database: what OK stores in one sum and by
// instalments, that nothing is stored without it or when a write fails, and that two
// workstations settling the same invoice lose no payment, nor settle one the other cancelled
// meanwhile unless told so (through a Firebird server).

#include "invoice/register/invoicesettlement.h"
#include "invoice/register/invoicestornotransaction.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/lockwait.h"
#include "tests/support/schemadatabase.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Invoice = 10;

std::function<int()> idsOf(Connection &db)
{
    return [&db] {
        return int(db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toLongLong());
    };
}

void addInvoice(Connection &db, int id, int payType = 0, int paid = 0)
{
    db.execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, VEVONEV, SZAMLATIP, INVOICECAST, "
               "ROGZDAT, PAYTYPE, FIZETVE, FIZETVEDATUM, VALUTAID, ALAPVALUTAID) VALUES (?, ?, 'SZ', "
               "'Vevő', 0, 1, ?, ?, ?, ?, 1, 1)"_s,
               {id, id, QDate(2024, 5, 2), payType, paid,
                paid ? QVariant(QDate(2024, 5, 20)) : QVariant()});
}

void addPayment(Connection &db, int id, double value, const QString &voucher)
{
    db.execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE, PAYDATE, VOUCHERDATA) "
               "VALUES (?, ?, ?, ?, ?)"_s,
               {id, Invoice, value, QDate(2024, 5, 10), voucher});
}

InvoicePayments storedPayments(Connection &db)
{
    InvoiceSettlement reader(db, {}, Invoice, 0);
    reader.load();
    return reader.stored();
}

class InvoiceSettlementTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        addInvoice(db(), Invoice, 2, 0);
        addPayment(db(), 501, 30, u"első"_s);
        addPayment(db(), 502, 25.5, u"második"_s);
    }
    InvoiceSettlement settlement(double payValue = 100)
    {
        InvoiceSettlement s(db(), idsOf(db()), Invoice, payValue);
        s.load();
        return s;
    }
};

} // namespace

TEST_F(InvoiceSettlementTest, OneSumReplacesEveryPaymentWithTheWholeAmountAndStoresThePaidDate)
{
    InvoiceSettlement s = settlement(1270.4);
    ASSERT_EQ(s.instalments().size(), 2);
    EXPECT_DOUBLE_EQ(s.remainder(), 1270.4 - 55.5);
    s.confirmOneSum(true, QDate(2024, 6, 3), u"OTP 'átutalás' 7"_s);

    const InvoicePayments stored = storedPayments(db());
    EXPECT_EQ(stored.payType, 1);
    EXPECT_TRUE(stored.paid);
    EXPECT_EQ(stored.paidDate, QDate(2024, 6, 3));
    ASSERT_EQ(stored.instalments.size(), 1);
    EXPECT_DOUBLE_EQ(stored.instalments[0].value, 1270.4);
    EXPECT_EQ(stored.instalments[0].date, QDate(2024, 6, 3));
    EXPECT_EQ(stored.instalments[0].voucherData, u"OTP 'átutalás' 7"_s);
    EXPECT_EQ(s.stored(), stored);
}

TEST_F(InvoiceSettlementTest, OneSumUntickedLeavesTheInvoiceUnsettledAndUnpaid)
{
    db().execute(u"UPDATE SZLAKIF SET FIZETVE=1, FIZETVEDATUM='2024-05-20' WHERE ID=?"_s,
                 {Invoice});
    settlement().confirmOneSum(false, QDate(2024, 6, 3), u"x"_s);
    const InvoicePayments stored = storedPayments(db());
    EXPECT_EQ(stored.payType, 0);
    EXPECT_FALSE(stored.paid);
    EXPECT_FALSE(stored.paidDate.isValid());
    EXPECT_TRUE(stored.instalments.isEmpty());
}

// 40 and 60 of 100 complete it; a further 0.01 would go over; amounts are compared in cents.
TEST_F(InvoiceSettlementTest, InstalmentsCompleteOrExceedTheAmountInCents)
{
    db().execute(u"DELETE FROM INSTALMENT_INVOICE"_s);
    InvoiceSettlement s = settlement(100);
    EXPECT_FALSE(s.wouldComplete(40));
    s.addInstalment(QDate(2024, 6, 1), 40, u"a"_s);
    EXPECT_TRUE(s.wouldComplete(60));
    EXPECT_FALSE(s.wouldExceed(60));
    s.addInstalment(QDate(2024, 6, 2), 59.7 + 0.3, u"b"_s);
    EXPECT_TRUE(s.wouldExceed(0.01));
    EXPECT_DOUBLE_EQ(s.remainder(), 0);

    InvoiceSettlement over = settlement(100);
    over.addInstalment(QDate(2024, 6, 1), 70, u"a"_s);
    EXPECT_TRUE(over.wouldExceed(50));
    EXPECT_FALSE(over.wouldComplete(50));
}

TEST_F(InvoiceSettlementTest, InstalmentsStoreAddedAndDeletedPaymentsWithTheWholeAmountMark)
{
    InvoiceSettlement s = settlement(100);
    s.deleteInstalment(0); // 30 "első"
    s.addInstalment(QDate(2024, 6, 5), 74.5, u"harmadik, ami hosszabb harminckét karakternél"_s);
    ASSERT_TRUE(s.confirmInstalments(true, QDate(2024, 6, 6)));

    const InvoicePayments stored = storedPayments(db());
    EXPECT_EQ(stored.payType, 2);
    EXPECT_TRUE(stored.paid);
    EXPECT_EQ(stored.paidDate, QDate(2024, 6, 6));
    ASSERT_EQ(stored.instalments.size(), 2);
    EXPECT_EQ(stored.instalments[0].id, 502);
    EXPECT_DOUBLE_EQ(stored.instalments[1].value, 74.5);
    EXPECT_EQ(stored.instalments[1].voucherData.size(), InvoiceSettlement::VoucherDataSize);
}

TEST_F(InvoiceSettlementTest, WithoutPaymentsNothingIsStoredAndDeletingTheLastUnsettlesIt)
{
    db().execute(u"DELETE FROM INSTALMENT_INVOICE"_s);
    const InvoicePayments before = storedPayments(db());
    EXPECT_FALSE(settlement().confirmInstalments(true, QDate(2024, 6, 6)));
    EXPECT_EQ(storedPayments(db()), before);

    addPayment(db(), 503, 100, u"egy"_s);
    db().execute(u"UPDATE SZLAKIF SET FIZETVE=1, FIZETVEDATUM='2024-05-20' WHERE ID=?"_s,
                 {Invoice});
    InvoiceSettlement s = settlement();
    s.deleteInstalment(0);
    EXPECT_TRUE(s.confirmInstalments(true, QDate(2024, 6, 6)));
    const InvoicePayments stored = storedPayments(db());
    EXPECT_EQ(stored.payType, 0);
    EXPECT_FALSE(stored.paid);
    EXPECT_FALSE(stored.paidDate.isValid());
    EXPECT_TRUE(stored.instalments.isEmpty());
}

// A settlement left without OK (the window cancelled) stores nothing of what was done in it.
TEST_F(InvoiceSettlementTest, ASettlementNotConfirmedLeavesTheStoredPaymentsAsTheyWere)
{
    const InvoicePayments before = storedPayments(db());
    {
        InvoiceSettlement s = settlement();
        s.addInstalment(QDate(2024, 6, 5), 44.5, u"új"_s);
        s.deleteInstalment(1);
        EXPECT_TRUE(s.changed());
    }
    EXPECT_EQ(storedPayments(db()), before);
}

// A write that fails takes every other change of the settlement back with it, and says so.
TEST_F(InvoiceSettlementTest, AFailedWriteStoresNothingAndReachesTheCaller)
{
    const InvoicePayments before = storedPayments(db());
    // The id of another invoice's payment: the insert breaks the unique index after the delete.
    addInvoice(db(), Invoice + 1);
    db().execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) VALUES (900, ?, 1)"_s,
                 {Invoice + 1});
    InvoiceSettlement s(db(), [] { return 900; }, Invoice, 100);
    s.load();
    s.deleteInstalment(0);
    s.addInstalment(QDate(2024, 6, 5), 70, u"új"_s);
    EXPECT_THROW(s.confirmInstalments(true, QDate(2024, 6, 6)), DbError);
    EXPECT_EQ(storedPayments(db()), before);
    EXPECT_EQ(s.instalments().size(), 2); // still what the user entered
    EXPECT_THROW(s.confirmOneSum(true, QDate(2024, 6, 6), u"v"_s), DbError);
    EXPECT_EQ(storedPayments(db()), before);
}

// Another workstation stored a payment after this one read the invoice: nothing is stored, the
// other's payment is read in beside the one added here, and the next OK stores both.
TEST_F(InvoiceSettlementTest, APaymentStoredElsewhereMeanwhileIsKeptBesideTheOneAddedHere)
{
    std::unique_ptr<Connection> other = openSecondConnection();
    InvoiceSettlement here = settlement(100);
    InvoiceSettlement there(*other, idsOf(*other), Invoice, 100);
    there.load();

    there.addInstalment(QDate(2024, 6, 1), 20, u"ott"_s);
    ASSERT_TRUE(there.confirmInstalments(false, QDate(2024, 6, 1)));

    here.addInstalment(QDate(2024, 6, 2), 24.5, u"itt"_s);
    EXPECT_THROW(here.confirmInstalments(true, QDate(2024, 6, 2)), SettlementChanged);
    EXPECT_EQ(storedPayments(db()).instalments.size(), 3);
    ASSERT_EQ(here.instalments().size(), 4);
    EXPECT_EQ(here.instalments()[2].voucherData, u"ott"_s);
    EXPECT_EQ(here.instalments()[3].voucherData, u"itt"_s);
    EXPECT_DOUBLE_EQ(here.remainder(), 0);

    ASSERT_TRUE(here.confirmInstalments(true, QDate(2024, 6, 2)));
    const InvoicePayments stored = storedPayments(db());
    EXPECT_EQ(stored.instalments.size(), 4);
    EXPECT_TRUE(stored.paid);

    // A one-sum settlement over payments it has not seen is refused the same way.
    there.load();
    here.load();
    there.deleteInstalment(0);
    ASSERT_TRUE(there.confirmInstalments(true, QDate(2024, 6, 3)));
    EXPECT_THROW(here.confirmOneSum(true, QDate(2024, 6, 4), u"v"_s), SettlementChanged);
    EXPECT_EQ(storedPayments(db()).instalments.size(), 3);
}

class InvoiceSettlementRace : public SchemaDatabaseTest
{};

// Two workstations add payments to one invoice through a server at the same time, each with its
// own reads and OKs; every payment is stored once.
TEST_F(InvoiceSettlementRace, TwoWorkstationsSettlingOneInvoiceLoseNoPayment)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams params = server.serveInstallationCopy(this->params(), u"pay.fdb"_s);
    {
        Connection setup;
        setup.open(params);
        addInvoice(setup, Invoice);
        // The gross its close writes: what is due is kept from it on the head.
        setup.execute(u"UPDATE SZLAKIF SET GROSSTOTAL=1000 WHERE ID=?"_s, {Invoice});
    }
    constexpr int Workstations = 2;
    constexpr int PaymentsEach = 12;
    std::atomic<int> refused{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < Workstations; ++w) {
        workstations.emplace_back([&, w] {
            try {
                Connection db;
                db.open(params);
                for (int i = 0; i < PaymentsEach; ++i) {
                    InvoiceSettlement s(db, idsOf(db), Invoice, 1000);
                    s.load();
                    s.addInstalment(QDate(2024, 6, 1 + i), 1 + w, u"w%1 #%2"_s.arg(w).arg(i));
                    for (;;) {
                        try {
                            s.confirmInstalments(false, {});
                            break;
                        } catch (const SettlementChanged &) {
                            ++refused;
                        }
                    }
                }
            } catch (const std::exception &e) {
                ADD_FAILURE() << "workstation " << w << ": " << e.what();
            }
        });
    }
    for (std::thread &t : workstations)
        t.join();

    Connection check;
    check.open(params);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s,
                           {Invoice})
                  .toInt(),
              Workstations * PaymentsEach);
    EXPECT_DOUBLE_EQ(check.scalar(u"SELECT SUM(PAYVALUE) FROM INSTALMENT_INVOICE"_s).toDouble(),
                     PaymentsEach * (1 + 2));
    EXPECT_EQ(check.scalar(u"SELECT COUNT(DISTINCT VOUCHERDATA) FROM INSTALMENT_INVOICE"_s)
                  .toInt(),
              Workstations * PaymentsEach);
    EXPECT_EQ(check.scalar(u"SELECT PAYTYPE FROM SZLAKIF WHERE ID=?"_s, {Invoice}).toInt(), 2);
    // What is due on the head counts every payment of both.
    EXPECT_DOUBLE_EQ(
        check.scalar(u"SELECT DUEAMOUNT FROM SZLAKIF WHERE ID=?"_s, {Invoice}).toDouble(),
        1000 - PaymentsEach * (1 + 2));
}

// Workstation A has the settle window of an unpaid invoice open while workstation B cancels it;
// A's OK meets the cancellation in flight, waits for it on the invoice's row and then refuses
// to settle the cancelled invoice until the user says so: nothing is stored before.
TEST_F(InvoiceSettlementRace, AnOkMeetingACancellationInFlightSettlesOnlyWhenAllowed)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams params = server.serveInstallationCopy(this->params(), u"cancel.fdb"_s);
    {
        Connection setup;
        setup.open(params);
        addInvoice(setup, Invoice);
        setup.execute(u"UPDATE SZLAKIF SET INVOICEBOOKID=(SELECT MIN(ID) FROM INVOICEBOOKS), "
                      "UTOTAG=2024, LEZARVA=1, GROSSTOTAL=1000 WHERE ID=?"_s,
                      {Invoice});
    }
    Connection a;
    a.open(params);
    InvoiceSettlement settlement(a, idsOf(a), Invoice, 1000);
    settlement.load();

    std::atomic<bool> inFlight{false};
    std::thread b([&] {
        try {
            Connection db;
            db.open(params);
            const qint64 own = LockWait::attachmentId(db);
            InvoiceStornoTransaction cancel(db);
            cancel.setStepObserver([&](const QString &step) {
                if (step != u"cancelled"_s)
                    return;
                inFlight = true;
                // Committed only once A's OK waits on the invoice's row.
                EXPECT_TRUE(LockWait::othersRun(params, {u"SZAMLATIP"_s, u"WITH LOCK"_s}, {own}));
            });
            cancel.cancel(Invoice, InvoiceStornoSetup());
        } catch (const std::exception &e) {
            ADD_FAILURE() << "workstation B: " << e.what();
        }
    });
    while (!inFlight)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_THROW(settlement.confirmOneSum(true, QDate(2024, 6, 3), u"bank"_s),
                 SettlementOfCancelledInvoice);
    b.join();

    Connection check;
    check.open(params);
    const auto paidRows = [&check] {
        return check.scalar(u"SELECT COUNT(*) FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s,
                            {Invoice})
            .toInt();
    };
    EXPECT_EQ(check.scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID=?"_s, {Invoice}).toInt(), 2);
    EXPECT_EQ(check.scalar(u"SELECT FIZETVE FROM SZLAKIF WHERE ID=?"_s, {Invoice}).toInt(), 0);
    EXPECT_EQ(paidRows(), 0);
    // The user said yes: the cancelled invoice is settled.
    settlement.allowCancelled();
    settlement.confirmOneSum(true, QDate(2024, 6, 3), u"bank"_s);
    EXPECT_EQ(check.scalar(u"SELECT FIZETVE FROM SZLAKIF WHERE ID=?"_s, {Invoice}).toInt(), 1);
    EXPECT_EQ(paidRows(), 1);
}
