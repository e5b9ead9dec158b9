// The order commands against the stand-in webshop service.

#include "wscommandtesting.h"

#include "foundation/text/codepage.h"
#include "webshop/commands/wsordercommand.h"

using namespace Qt::StringLiterals;
using Fault = WebshopTestService::Fault;
using Table = WebshopTestService::Table;

namespace {

using OrderCommandTest = WebshopCommandTest;

TEST_F(OrderCommandTest, OrdersArriveWithTheirDetailsAndOnlyOnce)
{
    auto orders = command<TOrderCommand>();
    // Order id 0 names no particular order; it goes to the service as it is, in ORDERID.
    ASSERT_EQ(orders->GetOrder(account(), 0), 0);
    EXPECT_EQ(service().last(u"GET_ORDER"_s)->params.value(u"ORDERID"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT INVOICENAME FROM ORDERS WHERE ID=901"_s).toString(), u"Kiss Anna"_s);
    EXPECT_EQ(value(u"SELECT COMMENT FROM ORDERS WHERE ID=901"_s).toString(), u"Délután"_s);
    EXPECT_EQ(value(u"SELECT ORDERDATE FROM ORDERS WHERE ID=901"_s).toDate(), QDate(2026, 12, 1));
    EXPECT_DOUBLE_EQ(value(u"SELECT FINALPRICE FROM ORDERPRODUCT WHERE ID=9011"_s).toDouble(), 800);
    EXPECT_EQ(
        value(u"SELECT OPTIONNAME FROM ORDERPRODUCTOPTION WHERE ORDERPRODUCTID=9011"_s).toString(),
        u"Szín"_s);
    // One history row comes with the sample order. The counts of 2 in later tests build on this.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDER_HISTORY WHERE ORDERID=901"_s), 1);

    // A line of an order that is nowhere is not kept.
    service().setFile(u"GET_ORDER"_s, u"orderproduct.xml"_s,
                      Table({u"ID"_s, u"ORDERID"_s, u"PRODUCTID"_s, u"QUANTITY"_s})
                          .add({u"9011"_s, u"901"_s, u"101"_s, u"3"_s})
                          .add({u"9999"_s, u"999"_s, u"101"_s, u"1"_s}));

    // The same order sent again is stored once.
    ASSERT_EQ(orders->GetOrder(account(), 0), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERS"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERPRODUCT"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERPRODUCTOPTION"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDER_HISTORY"_s), 1);
}

TEST_F(OrderCommandTest, ChangedOrdersTakeTheirColumnsAsValues)
{
    ASSERT_EQ(command<TOrderCommand>()->GetOrder(account(), 0), 0);
    // With only a header in order.xml, the reply brings no new order, and what changes in 901 can
    // come only from order_modified.xml. Its column names are in lower case here and must still be
    // matched.
    service().setFile(u"GET_ORDER"_s, u"order.xml"_s, Table({u"ID"_s}));
    service().setFile(u"GET_ORDER"_s, u"order_modified.xml"_s,
                      Table({u"id"_s, u"invoicename"_s, u"status"_s, u"paymentstatus"_s})
                          .add({u"901"_s, u"O'Neil Kft.', STATUS=9 --"_s, u"2"_s, u"1"_s}));
    // Two history rows are sent while one is already held. The count of 2 below means the held one
    // is not kept as a third.
    service().setFile(u"GET_ORDER"_s, u"order_history.xml"_s,
                      Table({u"ID"_s, u"ORDERID"_s, u"ORDERSTATUSID"_s, u"CREATED"_s})
                          .add({u"9501"_s, u"901"_s, u"1"_s, u"1764581400"_s})
                          .add({u"9502"_s, u"901"_s, u"2"_s, u"1764667800"_s}));
    ASSERT_EQ(command<TOrderCommand>()->GetOrder(account(), 901), 0);
    // The name has a quote, an assignment and a comment mark in it. Spliced into the statement it
    // would end the string early and set STATUS to 9; bound as a value it is stored letter for
    // letter, and STATUS gets the 2 of its own column.
    EXPECT_EQ(value(u"SELECT INVOICENAME FROM ORDERS WHERE ID=901"_s).toString(),
              u"O'Neil Kft.', STATUS=9 --"_s);
    EXPECT_EQ(value(u"SELECT STATUS FROM ORDERS WHERE ID=901"_s).toInt(), 2);
    EXPECT_EQ(value(u"SELECT PAYMENTSTATUS FROM ORDERS WHERE ID=901"_s).toInt(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERPRODUCT WHERE ORDERID=901"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDER_HISTORY WHERE ORDERID=901"_s), 2);

    // A status that is no number spoils the reply: nothing of it is stored.
    service().setFile(u"GET_ORDER"_s, u"order_modified.xml"_s,
                      Table({u"id"_s, u"status"_s}).add({u"901"_s, u"1 WHERE 1=1"_s}));
    // The text begins with a digit, so a lenient conversion would read it as 1. Result 5 and the
    // unchanged 2 show that the whole field has to be a number.
    EXPECT_EQ(command<TOrderCommand>()->GetOrder(account(), 901), 5);
    EXPECT_EQ(value(u"SELECT STATUS FROM ORDERS WHERE ID=901"_s).toInt(), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDER_HISTORY WHERE ORDERID=901"_s), 2);
}

TEST_F(OrderCommandTest, APartialOrderReplyStoresNothing)
{
    // Each round drops one file while the others stay readable. With orderproduct.xml gone, for
    // example, the order itself could be stored, but it would then be an order without lines, so
    // the reply counts only as a whole.
    for (const QString &file : {u"order.xml"_s, u"orderproduct.xml"_s, u"order_history.xml"_s}) {
        SCOPED_TRACE(file.toStdString());
        service().setFault(Fault::MissingFile, file);
        EXPECT_EQ(command<TOrderCommand>()->GetOrder(account(), 0), 5);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERS"_s), 0);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERPRODUCT"_s), 0);
    }
}

TEST_F(OrderCommandTest, StatusListIsReplacedAndAStatusChangeCarriesTheMail)
{
    // Status 7 is known only locally. If the download merged instead of replacing, this row would
    // survive and raise the count below.
    data().DataBase.execute(u"INSERT INTO ORDERSTATUS (ID, NOTIFY, NAME) VALUES (7, 0, 'Régi')"_s);
    ASSERT_EQ(command<TOrderCommand>()->GetOrderStatus(account()), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERSTATUS"_s), 2);
    EXPECT_EQ(value(u"SELECT ID FROM ORDERSTATUS WHERE ISINVOICED=1"_s).toInt(), 2);

    // The order has to be held locally before its status changes, because the history checked
    // below is that of order 901.
    ASSERT_EQ(command<TOrderCommand>()->GetOrder(account(), 0), 0);
    ASSERT_EQ(command<TOrderCommand>()->SetOrderStatus(account(), u"Kedves Anna!"_s, false, 2, 901),
              0);
    const auto sent = service().last(u"SET_ORDERSTATUS"_s);
    ASSERT_TRUE(sent);
    // The false argument becomes SENDMAIL 0, yet the mail text still travels as an entry of its
    // own, encoded in Windows-1250.
    EXPECT_EQ(sent->params.value(u"SENDMAIL"_s), u"0"_s);
    EXPECT_EQ(sent->params.value(u"STATUSID"_s), u"2"_s);
    ASSERT_NE(sent->entry(u"mailbody.txt"_s), nullptr);
    EXPECT_EQ(CodePage::fromWin1250(sent->entry(u"mailbody.txt"_s)->bytes), u"Kedves Anna!"_s);
    // One row came with the download and the status change brings the second.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDER_HISTORY WHERE ORDERID=901"_s), 2);

    // A history that cannot be read leaves the one held.
    service().setFault(Fault::GarbageXml, u"order_history.xml"_s);
    // The result is still 0: the service accepted the change, and only the history in its reply is
    // unreadable. An empty mail text is accepted too.
    EXPECT_EQ(command<TOrderCommand>()->SetOrderStatus(account(), {}, true, 1, 901), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDER_HISTORY WHERE ORDERID=901"_s), 2);
}

TEST_F(OrderCommandTest, DeletingAnOrderKeepsItsHistory)
{
    ASSERT_EQ(command<TOrderCommand>()->GetOrder(account(), 0), 0);
    // The service's own error code, 12, is handed through as the result. The local order may go
    // only after the service has agreed, otherwise the two sides would differ.
    service().setFault(Fault::ErrorCode, {}, 12);
    EXPECT_EQ(command<TOrderCommand>()->DeleteOrder(account(), 901), 12);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERS"_s), 1);

    service().setFault(Fault::None);
    ASSERT_EQ(command<TOrderCommand>()->DeleteOrder(account(), 901), 0);
    // The order's lines and their options go with it, while the history row outlives its order.
    // Code that reads ORDER_HISTORY can therefore meet an ORDERID without an order.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERS"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERPRODUCT"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERPRODUCTOPTION"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDER_HISTORY"_s), 1);
}

} // namespace
