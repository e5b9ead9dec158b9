// The webshop's full refresh with the stand-in service on 127.0.0.1, its catalogue 10,000
// products (with descriptions) and 1,000 new orders (two lines each), beside the direct form, in
// one run, interleaved:
//   driver: WebshopRefreshDriver::Refresh (the menu's full refresh: store data, the code tables
//           and categories, the settings, every product, the shop data, under the log that marks
//           each step) then RefreshOrders (new orders, the status list, the incremental product
//           refresh);
//   direct: the same commands (TUserCommand, TCategoryCommand, the code-table commands,
//           TProductCommand, TOrderCommand) made and run back to back with the same account,
//           without the driver: no log, no stamps, no follow-up statements or list refreshes;
//           like the driver, the orders are followed by the incremental product download.
// Both store what they download. The orders are removed before each run, so each run takes them
// as new. Prints the median of each and the ratio. docs/PERFORMANCE.md has the figures.
//   webshoprefresh_bench [runs]   (default 5)

#include "benchmarks/benchratio.h"
#include "benchmarks/webshopcatalogue.h"
#include "tests/webshop/refresh/refreshtesting.h"

#include "foundation/db/connection.h"
#include "webshop/commands/wsaccount.h"
#include "webshop/commands/wscategorycommand.h"
#include "webshop/commands/wscodetablecommands.h"
#include "webshop/commands/wsordercommand.h"
#include "webshop/commands/wsproductcommand.h"
#include "webshop/commands/wsusercommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using Table = WebshopTestService::Table;

namespace {

using BenchRatio::median;
using BenchRatio::report;

constexpr int Products = 10000;
constexpr int Orders = 1000;
int s_runs = 5;

class WebshopRefreshBench : public RefreshTest
{
protected:
    void SetUp() override
    {
        RefreshTest::SetUp();
        if (HasFailure())
            return;
        linkTaxAndCurrency();
        service().setReplyParam(u"GET_USERINFO"_s, u"WEBSHOPNAME"_s, u"Bolt Kft."_s);
        setLargeWebshopCatalogue(service(), Products);
        Table orders({u"ID"_s, u"UID"_s, u"INVOICENAME"_s, u"INVOICECITY"_s, u"ORDERDATE"_s,
                      u"CURRENCYID"_s, u"STATUS"_s, u"EMAIL"_s, u"SHIPPINGPRICE"_s,
                      u"PAYMENTPRICE"_s, u"PAYMENTID"_s, u"SHIPPINGID"_s, u"PAYMENTSTATUS"_s,
                      u"COMMENT"_s});
        Table lines({u"ID"_s, u"ORDERID"_s, u"PRODUCTID"_s, u"QUANTITY"_s, u"PRICE"_s,
                     u"FINALPRICE"_s, u"TAXRATE"_s, u"PRODUCTNAME"_s, u"PRODUCTMODEL"_s});
        Table history({u"ID"_s, u"ORDERID"_s, u"ORDERSTATUSID"_s, u"CREATED"_s});
        for (int o = 1; o <= Orders; ++o) {
            const QString id = QString::number(5000 + o);
            orders.add({id, QString::number(7 + o % 50), u"Vevő %1"_s.arg(o % 50), u"Pécs"_s,
                        u"2026-12-01 10:30:00"_s, u"21"_s, u"1"_s,
                        u"vevo%1@example.hu"_s.arg(o % 50), u"1500"_s, u"0"_s, u"31"_s, u"41"_s,
                        u"0"_s, u"Délután"_s});
            for (int l = 0; l < 2; ++l) {
                const int product = 100001 + (o * 2 + l) % Products;
                lines.add({QString::number(o * 10 + l), id, QString::number(product), u"2"_s,
                           u"1000"_s, u"1000"_s, u"27"_s, u"Termék %1"_s.arg(product),
                           u"M-%1"_s.arg(product)});
            }
            history.add({QString::number(90000 + o), id, u"1"_s, u"1764581400"_s});
        }
        service().setFile(u"GET_ORDER"_s, u"order.xml"_s, orders);
        service().setFile(u"GET_ORDER"_s, u"orderproduct.xml"_s, lines);
        service().setFile(u"GET_ORDER"_s, u"orderproductoption.xml"_s,
                          Table({u"ORDERPRODUCTID"_s, u"PRODUCTOPTIONVALUEID"_s, u"OPERATOR"_s,
                                 u"PRICE"_s, u"OPTIONNAME"_s, u"OPTIONVALUENAME"_s}));
        service().setFile(u"GET_ORDER"_s, u"order_history.xml"_s, history);
    }

    void removeOrders()
    {
        Connection &db = data().DataBase;
        TransactionScope scope(db);
        for (const QString &table : {u"ORDERPRODUCTOPTION"_s, u"ORDERPRODUCT"_s,
                                     u"ORDER_HISTORY"_s, u"ORDERS"_s})
            db.execute(u"DELETE FROM "_s + table);
        scope.commit();
    }

    template <class Command>
    std::unique_ptr<Command> made()
    {
        auto c = std::make_unique<Command>(data(), ws());
        c->transport().SetCAFile(m_folder.filePath(u"ca.pem"_s));
        c->setImageFolder(imageFolder());
        return c;
    }

    void direct()
    {
        const WebshopAccount shop = webshopServiceAccount(*m_config);
        const WebshopAccount user = userServiceAccount(*m_config);
        const auto ok = [](int result, const char *what) {
            ASSERT_EQ(result, TCommonCommand::Success) << what;
        };
        ok(made<TUserCommand>()->GetUserInfo(user.url, user.userName, user.password), "user");
        ok(made<TCategoryCommand>()->GetCategory(shop, {}), "category");
        ok(made<TManufacturerCommand>()->GetManufacturer(shop), "manufacturer");
        ok(made<TCurrencyCommand>()->GetCurrency(shop), "currency");
        ok(made<TTaxCommand>()->GetTax(shop), "tax");
        ok(made<TShippingMethodCommand>()->GetShipping(shop), "shipping");
        ok(made<TPaymentMethodCommand>()->GetPayment(shop), "payment");
        ok(made<TLanguageCommand>()->GetLanguages(shop), "languages");
        ok(made<TProductOptionCommand>()->GetProductOption(shop), "options");
        ok(made<TUserCommand>()->GetUserInfo(user.url, user.userName, user.password), "user");
        {
            auto product = made<TProductCommand>();
            ok(product->GetProduct(shop, {}, true), "product");
            ok(product->GetDeliveryDeadline(shop), "deadline");
        }
        ok(made<TUserCommand>()->GetShopInfo(user.url, user.userName, user.password), "shop");
        auto order = made<TOrderCommand>();
        ok(order->GetOrder(shop, 0), "order");
        ok(order->GetOrderStatus(shop), "status");
        // The incremental product download that follows the orders (the stand-in answers it with
        // the whole catalogue, as it ignores the date).
        auto changed = made<TProductCommand>();
        ok(changed->GetProduct(shop, u"2026.12.01 00:00:00"_s, false), "changed products");
        ok(changed->GetDeliveryDeadline(shop), "deadline");
    }
};

TEST_F(WebshopRefreshBench, FullRefreshAndOrders)
{
    auto driver = makeDriver({});
    std::vector<double> program, bare;
    int ordersStored = 0;
    for (int run = 0; run < s_runs; ++run) {
        removeOrders();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(driver->Refresh());
        ASSERT_TRUE(driver->RefreshOrders(false));
        program.push_back(timer.nsecsElapsed() / 1e6);
        ordersStored = count(u"SELECT COUNT(*) FROM ORDERS"_s);

        removeOrders();
        timer.restart();
        direct();
        if (HasFatalFailure())
            return;
        bare.push_back(timer.nsecsElapsed() / 1e6);
        ASSERT_EQ(count(u"SELECT COUNT(*) FROM ORDERS"_s), ordersStored);
    }
    std::printf("products stored: %d, orders stored: %d\n",
                count(u"SELECT COUNT(*) FROM PRODUCT WHERE WEBID>0"_s), ordersStored);
    report("full refresh + 1,000 orders", program, bare);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchRatio::run<QCoreApplication>(argc, argv, s_runs);
}
