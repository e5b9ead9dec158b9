// Orders: the download and a status change against the stand-in webshop service, the
// notification text of a status template, the e-mail link, and the order watch's gating.

#include "refreshtesting.h"

#include "webshop/refresh/wsordercustomer.h"
#include "webshop/refresh/wsorders.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using Fault = WebshopTestService::Fault;

namespace {

// The postal and invoice addresses differ in every part, so a test can tell which of them a
// placeholder took. The uid is not zero, which is what gives the order a link.
OrderMailValues sampleOrder()
{
    OrderMailValues order;
    order.orderId = 812;
    order.uid = 44;
    order.contact = u"Kiss Ödön"_s;
    order.email = u"odon@example.hu"_s;
    order.postName = u"Kiss Ödön"_s;
    order.postZip = u"1111"_s;
    order.postCity = u"Budapest"_s;
    order.postAddress = u"Fő utca 1."_s;
    order.invoiceName = u"Kiss Kft."_s;
    order.invoiceZip = u"2000"_s;
    order.invoiceCity = u"Szentendre"_s;
    order.invoiceAddress = u"Duna sor 2."_s;
    order.orderDate = QDateTime(QDate(2026, 3, 4), QTime(10, 20));
    return order;
}

TEST(OrderMailTextTest, PlaceholdersAreReplacedInTheirOrder)
{
    // Passing a fixed locale and a fixed time makes the dates comparable on any machine: the
    // expected texts below are formatted with the same locale.
    const QLocale c = QLocale::c();
    const QDateTime now(QDate(2026, 12, 14), QTime(16, 0));
    const auto done = CompleteOrderMailText(
        u"#CONTACT|#ORDERDATE|#DATE|#ORDERID|#POSTADDRESS|#INVOICEADDRESS|#EMAIL|#URL"_s,
        sampleOrder(), u"bolt.example"_s, now, c);
    // No sample value contains the separator, so eight placeholders give eight parts and each can
    // be checked by its position.
    const QStringList parts = done.text.split(u'|');
    ASSERT_EQ(parts.size(), 8);
    EXPECT_EQ(parts[0], u"Kiss Ödön"_s);
    // #ORDERDATE keeps the order's date; #DATE is the time the text was built.
    EXPECT_EQ(parts[1], c.toString(sampleOrder().orderDate, QLocale::ShortFormat));
    EXPECT_EQ(parts[2], c.toString(now, QLocale::ShortFormat));
    EXPECT_EQ(parts[3], u"812"_s);
    EXPECT_EQ(parts[4], u"Kiss Ödön, 1111 Budapest, Fő utca 1."_s);
    EXPECT_EQ(parts[5], u"Kiss Kft., 2000 Szentendre, Duna sor 2."_s);
    EXPECT_EQ(parts[6], u"odon@example.hu"_s);
    EXPECT_EQ(parts[7], u"http://bolt.example/user/44/orders"_s);
    EXPECT_TRUE(done.unknownPlaceholders.isEmpty());
}

// With uid 0, #URL becomes an empty text, which the square brackets make visible. Unknown
// placeholders stay in the text as they were, and #NAME, though used twice, is listed once, in the
// order of first use.
TEST(OrderMailTextTest, GuestOrdersHaveNoLinkAndUnknownPlaceholdersAreNamed)
{
    OrderMailValues guest = sampleOrder();
    guest.uid = 0;
    guest.contact = u"#URL"_s; // a value is never read as a placeholder
    const auto done =
        CompleteOrderMailText(u"[#URL] #CONTACT #NAME #TRACKING #NAME"_s, guest,
                              u"https://bolt.example"_s, QDateTime::currentDateTime());
    EXPECT_EQ(done.text, u"[] #URL #NAME #TRACKING #NAME"_s);
    EXPECT_EQ(done.unknownPlaceholders, (QStringList{u"#NAME"_s, u"#TRACKING"_s}));
}

// Outer spaces are trimmed, then the apostrophe and the plus sign are percent-encoded while the @
// stays. An address with a query, a second recipient, a display name or no @ gives an empty link
// instead of a repaired one.
TEST(OrderMailtoTest, TheBuyersAddressCannotAddToTheLink)
{
    EXPECT_EQ(orderMailtoLink(u" odon@example.hu "_s), u"mailto:odon@example.hu"_s);
    EXPECT_EQ(orderMailtoLink(u"o'brien+x@example.hu"_s), u"mailto:o%27brien%2Bx@example.hu"_s);
    for (const QString &bad : {u"a@b.hu?attach=/etc/passwd"_s, u"a@b.hu,c@d.hu"_s,
                               u"\"x\" <a@b.hu>"_s, u""_s, u"nobody"_s, u"a@b.hu&cc=c@d.hu"_s})
        EXPECT_EQ(orderMailtoLink(bad), QString()) << bad.toStdString();
}

// Drives an OrderWatch from plain fields: a test sets the inputs, calls AutoRefresh and reads the
// counters. The hooks capture this, so a WatchRun must stay where it was made; a copy's hooks
// would still work on the original's fields.
struct WatchRun
{
    bool blocked = false;
    int orders = 3;
    int arriving = 0;
    bool right = true;
    bool downloadWorks = true;
    int refreshes = 0, balloons = 0, sounds = 0, asked = 0, shown = 0;

    // Designated initializers have to follow the order in which Hooks declares its members, so a
    // new hook cannot be put in at just any place.
    OrderWatch watch{OrderWatch::Hooks{
        .blocked = [this] { return blocked; },
        .listedOrders = [this] { return orders; },
        .refresh =
            [this](bool) {
                // Counted before the outcome is decided, so refreshes holds the attempts, failed
                // ones included.
                ++refreshes;
                if (!downloadWorks)
                    return false;
                // The list grows by arriving at every successful download, not just once, until
                // the test sets it back to 0.
                orders += arriving;
                return true;
            },
        .webshopRight = [this] { return right; },
        .playSound = [this] { ++sounds; },
        .askToShowOrders =
            [this] {
                // The answer is always yes, so showOrders is expected after each question.
                ++asked;
                return true;
            },
        .showOrders = [this] { ++shown; },
        .balloon = [this] { ++balloons; },
    }};
};

TEST(OrderWatchTest, AlertsOnlyWhenTheOrderCountGrew)
{
    WatchRun run;
    run.watch.AutoRefresh(false); // a changed order alone
    EXPECT_EQ(run.refreshes, 1);
    EXPECT_EQ(run.asked, 0);
    run.arriving = 1;
    // The list grows from 3 to 4 during this call, and that difference raises the sound, the
    // question and the showing of the orders.
    run.watch.AutoRefresh(false);
    EXPECT_EQ(run.sounds, 1);
    EXPECT_EQ(run.asked, 1);
    EXPECT_EQ(run.shown, 1);
    run.right = false; // without the webshop right no alert
    // arriving is still 1, so the list grows again, from 4 to 5; the missing right alone keeps the
    // question from being asked.
    run.watch.AutoRefresh(false);
    EXPECT_EQ(run.asked, 1);
}

TEST(OrderWatchTest, AHeldBackDownloadWarnsOnceUntilADownloadSucceeds)
{
    WatchRun run;
    run.blocked = true; // e.g. an invoice draft is open
    // Three held-back calls in a row give one balloon, and none of them reaches the refresh hook.
    for (int i = 0; i < 3; ++i)
        run.watch.AutoRefresh(false);
    EXPECT_EQ(run.refreshes, 0);
    EXPECT_EQ(run.balloons, 1);
    run.blocked = false;
    run.downloadWorks = false;
    run.watch.AutoRefresh(false);
    run.blocked = true;
    run.watch.AutoRefresh(false);
    EXPECT_EQ(run.balloons, 1); // a failed download does not rearm the warning
    run.blocked = false;
    run.downloadWorks = true;
    // This download succeeds without bringing a new order; success alone rearms the warning, so
    // the next held-back call shows the second balloon.
    run.watch.AutoRefresh(false);
    run.blocked = true;
    run.watch.AutoRefresh(false);
    EXPECT_EQ(run.balloons, 2);
}

// Runs the real driver against the local service and the test database. stockRebuilt counts the
// stockMoved calls, which is how a test sees that a download had the stock rebuilt.
class OrderTransferTest : public RefreshTest
{
protected:
    void SetUp() override
    {
        RefreshTest::SetUp();
        if (HasFailure())
            return;
        WebshopRefreshHooks hooks;
        hooks.stockMoved = [this] { ++stockRebuilt; };
        m_driver = makeDriver(hooks);
    }

    std::unique_ptr<WebshopRefreshDriver> m_driver;
    int stockRebuilt = 0;
};

TEST_F(OrderTransferTest, TheDownloadFetchesOrdersStatusesProductsAndRebuildsTheStock)
{
    ASSERT_TRUE(m_driver->RefreshOrders(false));
    EXPECT_GT(count(u"SELECT COUNT(*) FROM ORDERS"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM ORDERSTATUS"_s), 0);
    EXPECT_EQ(service().count(u"GET_PRODUCT"_s), 1);
    EXPECT_EQ(stockRebuilt, 1);
    EXPECT_EQ(service().last(u"GET_ORDER"_s)->params.value(u"ORDERID"_s).toInt(), 0);
}

TEST_F(OrderTransferTest, AStatusTheWebshopRefusedLeavesTheLocalStatus)
{
    ASSERT_TRUE(m_driver->RefreshOrders(false));
    const int order = value(u"SELECT MIN(ID) FROM ORDERS"_s).toInt();
    const int before = value(u"SELECT STATUS FROM ORDERS WHERE ID=?"_s, {order}).toInt();
    // MIN over no rows is NULL, which toInt turns into 0; the assertion below then stops the test
    // if the download brought only one status.
    const int other = value(u"SELECT MIN(ID) FROM ORDERSTATUS WHERE ID<>?"_s, {before}).toInt();
    ASSERT_NE(other, 0);
    // The fault stays set until it is cleared, so the same call can be made twice: refused, it
    // must leave the local row alone; accepted, it writes the new status there.
    service().setFault(Fault::ErrorCode);
    EXPECT_FALSE(m_driver->SaveOrderStatus(order, other, true, u"Kész"_s));
    EXPECT_EQ(value(u"SELECT STATUS FROM ORDERS WHERE ID=?"_s, {order}).toInt(), before);
    service().setFault(Fault::None);
    EXPECT_TRUE(m_driver->SaveOrderStatus(order, other, true, u"Kész"_s));
    EXPECT_EQ(value(u"SELECT STATUS FROM ORDERS WHERE ID=?"_s, {order}).toInt(), other);
    const auto sent = service().last(u"SET_ORDERSTATUS"_s);
    EXPECT_EQ(sent->params.value(u"STATUSID"_s).toInt(), other);
    EXPECT_EQ(sent->params.value(u"SENDMAIL"_s), u"1"_s);
}

TEST_F(OrderTransferTest, TheInvoicedStatusGoesUpWithItsTemplate)
{
    ASSERT_TRUE(m_driver->RefreshOrders(false));
    const int order = value(u"SELECT MIN(ID) FROM ORDERS"_s).toInt();
    // Clearing the flag on every status leaves none to choose, and it also ensures that the one
    // flagged further down is the only candidate.
    data().DataBase.execute(u"UPDATE ORDERSTATUS SET ISINVOICED=0"_s);
    EXPECT_FALSE(m_driver->SetInvoicedStatus(order)); // no such status: nothing sent
    EXPECT_EQ(service().count(u"SET_ORDERSTATUS"_s), 0);
    const int invoiced = value(u"SELECT MAX(ID) FROM ORDERSTATUS"_s).toInt();
    data().DataBase.execute(
        u"UPDATE ORDERSTATUS SET ISINVOICED=1, NOTIFY=1, DESCRIPTION='Rendelés #ORDERID' WHERE ID=?"_s,
        {invoiced});
    // NOTIFY=1 on the status turns into SENDMAIL 1, and the mail text travels as the entry
    // mailbody.txt. The local status follows once the service has accepted the request.
    ASSERT_TRUE(m_driver->SetInvoicedStatus(order));
    const auto sent = service().last(u"SET_ORDERSTATUS"_s);
    EXPECT_EQ(sent->params.value(u"STATUSID"_s).toInt(), invoiced);
    EXPECT_EQ(sent->params.value(u"SENDMAIL"_s), u"1"_s);
    const auto *body = sent->entry(u"mailbody.txt"_s);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(value(u"SELECT STATUS FROM ORDERS WHERE ID=?"_s, {order}).toInt(), invoiced);
}

TEST_F(OrderTransferTest, AnInvoicedStatusTheWebshopRefusedStaysPendingUntilARefreshSendsIt)
{
    ASSERT_TRUE(m_driver->RefreshOrders(false));
    const int order = value(u"SELECT MIN(ID) FROM ORDERS"_s).toInt();
    const int invoiced = value(u"SELECT MAX(ID) FROM ORDERSTATUS"_s).toInt();
    data().DataBase.execute(u"UPDATE ORDERSTATUS SET ISINVOICED=1, NAME='Számlázva' WHERE ID=?"_s,
                            {invoiced});
    // As an invoice's close leaves its order: invoiced here, waiting for the webshop.
    data().DataBase.execute(u"UPDATE ORDERS SET STATUS=?, PENDINGSTATUS=? WHERE ID=?"_s,
                            {invoiced, invoiced, order});

    service().setFault(Fault::ErrorCode);
    EXPECT_FALSE(m_driver->SetInvoicedStatus(order));
    service().setFault(Fault::None);
    // The refused request left PENDINGSTATUS in place, so the order is still listed, with the name
    // that was written to its status row above.
    const QList<WebshopRefreshDriver::PendingStatus> pending = m_driver->PendingStatuses();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.constFirst().orderId, order);
    EXPECT_EQ(pending.constFirst().statusName, u"Számlázva"_s);
    // The user sees what is still waiting.
    m_dialogs.shown.clear();
    m_driver->ShowPendingStatuses();
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown.constFirst().kind, u"ListInformation"_s);

    // The next refresh sends it before it downloads; taken, it is pending no more and the
    // download leaves the invoiced status.
    const int sent = service().count(u"SET_ORDERSTATUS"_s);
    ASSERT_TRUE(m_driver->RefreshOrders(false));
    // sent was read after the refused attempt, so the difference of one is the request made by
    // this refresh alone.
    EXPECT_EQ(service().count(u"SET_ORDERSTATUS"_s), sent + 1);
    const auto last = service().last(u"SET_ORDERSTATUS"_s);
    EXPECT_EQ(last->params.value(u"ORDERID"_s).toInt(), order);
    EXPECT_EQ(last->params.value(u"STATUSID"_s).toInt(), invoiced);
    EXPECT_TRUE(m_driver->PendingStatuses().isEmpty());
    EXPECT_EQ(value(u"SELECT STATUS FROM ORDERS WHERE ID=?"_s, {order}).toInt(), invoiced);
    // Emptied again so that the check below sees only what ShowPendingStatuses adds, which is
    // nothing when no order is waiting.
    m_dialogs.shown.clear();
    m_driver->ShowPendingStatuses();
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    ASSERT_TRUE(m_driver->RefreshOrders(false));
    EXPECT_EQ(service().count(u"SET_ORDERSTATUS"_s), sent + 1); // sent once
}

TEST_F(OrderTransferTest, TheBuyerBecomesOrUpdatesACustomerThroughParameters)
{
    ASSERT_TRUE(m_driver->RefreshOrders(false));
    // INVOICECITY is not overwritten, so the city checked later comes from the downloaded order.
    // The name holds an apostrophe and goes in as a parameter; the empty POSTNAME prepares the
    // update at the end.
    data().DataBase.execute(
        u"UPDATE ORDERS SET INVOICENAME=?, INVOICEZIP='7621', INVOICEADDRESS='Kossuth tér 1.', "
        "POSTNAME='', PHONE='+36 1', EMAIL='anna@example.hu' WHERE ID=901"_s,
        {u"O'Brien Anna"_s});
    OrderCustomer buyer(data().DataBase, 901);
    ASSERT_TRUE(buyer.orderFound());
    EXPECT_TRUE(buyer.sameNamed().isEmpty());

    // The generator gives a number that is not in use yet, so the first insert succeeds and only
    // its repetition meets a taken id.
    const int made = value(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
    buyer.insertFromOrder(made);
    EXPECT_EQ(value(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, {made}).toString(),
              u"O'Brien Anna"_s);
    EXPECT_EQ(value(u"SELECT CITY FROM CUSTOMER WHERE ID=?"_s, {made}).toString(), u"Pécs"_s);
    EXPECT_EQ(value(u"SELECT EMAIL FROM CUSTOMER WHERE ID=?"_s, {made}).toString(),
              u"anna@example.hu"_s);
    // A refused insert (the id is taken) throws: the caller cannot go on without a customer.
    EXPECT_ANY_THROW(buyer.insertFromOrder(made));

    // Two customers of the name (letter case aside): both are named for the user to choose.
    const int second = value(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
    // The doubled apostrophe is one apostrophe inside an SQL literal, so this name differs from
    // the order's in letter case only.
    data().DataBase.execute(u"INSERT INTO CUSTOMER (ID, ACTIVEITEM, NAME, POSTNAME) VALUES "
                            "(?, 1, 'O''BRIEN ANNA', 'Régi')"_s,
                            {second});
    // The same object found nobody before the inserts; it now finds the customer made from the
    // order and this second one.
    EXPECT_EQ(buyer.sameNamed().size(), 2);
    // Updating takes the values that are not empty; the empty postal name leaves the old one.
    buyer.updateFromOrder(second);
    // The update also replaces the upper-case spelling with the order's own.
    EXPECT_EQ(value(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, {second}).toString(),
              u"O'Brien Anna"_s);
    EXPECT_EQ(value(u"SELECT ZIP FROM CUSTOMER WHERE ID=?"_s, {second}).toString(), u"7621"_s);
    EXPECT_EQ(value(u"SELECT POSTNAME FROM CUSTOMER WHERE ID=?"_s, {second}).toString(), u"Régi"_s);
}

} // namespace
