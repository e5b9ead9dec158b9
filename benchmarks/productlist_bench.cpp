// The products page over 100,000 products (each with its default-language name), beside the direct
// form of the same work, in one run, interleaved:
//   filter change: the page's refresh after a filter changes (TWSDataForm::RefilterProductList,
//                  which the page's filter boxes and order combo run: the statement rebuilt from
//                  the settings, the list reopened and positioned) until its first row is
//                  current, in each of the page's orders, beside the same statement text run
//                  through a bare cursor reading its first 100 rows (what the list reads when it
//                  opens), and in name order also reading all of them;
//   refresh:       the page's refresh button with the current product far from the first rows
//                  (RefreshReturnsToAFarProduct), and the kept switches (KeptSwitches), each
//                  beside the statement's first 100 rows;
//   batch price:   ProductPriceBatch::apply (the batch price window's work) raising every product's
//                  list price by 10 %, beside one UPDATE PRODUCT SET LISTPRICE=LISTPRICE*1.1 over
//                  the same rows in one transaction.
// The filter alternates between all products and the goods only (PRODUCTTYPE=1, half of them),
// with the document editors' pick list open (a filter change leaves it as it is).
// Prints the median of each and the ratio. docs/PERFORMANCE.md has the figures.
//   productlist_bench [runs] [batch|list]   (default 5; "batch": the price change only, "list":
//   the filter change only)

#include "benchmarks/benchpairs.h"
#include "benchmarks/benchratio.h"
#include "benchmarks/productcatalogue.h"
#include "tests/webshop/webshoptesting.h"

#include "foundation/db/connection.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "masterdata/products/productpricebatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchRatio::median;
using BenchRatio::report;

constexpr int Products = 100000;
int s_runs = 5;
bool s_batchOnly = false;
bool s_listOnly = false;

class ProductListBench : public WebshopTest
{
protected:
    void SetUp() override
    {
        WebshopTest::SetUp();
        if (HasFailure())
            return;
        m_key = InstallationKey::openOrCreate(folder() + u"/installation.key"_s);
        m_config = std::make_unique<TConfig>(data().DataBase, 0, *m_key);
        m_shell.currentConfig = m_config.get();
        Connection &db = data().DataBase;
        writeProductCatalogue(db, Products, [this](int id) { m_ids.append(id); });
    }

    // Every hundredth product discounted, every fiftieth inactive, every two-hundredth of the
    // second sub-type; the page's list and the editors' pick list open.
    void markSwitchedProducts()
    {
        data().DataBase.execute(
            u"UPDATE PRODUCT SET DISCOUNT=CASE WHEN MOD(ID,100)=0 THEN 10 ELSE 0 END, "
            "ACTIVEITEM=CASE WHEN MOD(ID,50)=1 THEN 0 ELSE 1 END, "
            "PRODUCTSUBTYPE=CASE WHEN MOD(ID,200)=3 THEN 1 ELSE 0 END WHERE ID>1000000"_s);
        ws().RefreshProductListQuery(true);
        if (!ws().ProductListQ.isActive())
            ws().RefreshProductListQ(0, 0, false);
        // The sort keys of every order written, then the old versions of the rows and their
        // index entries swept (each key index held an entry without a key for every product,
        // which the first walks over it read until the engine's cleanup removed them).
        for (const QString &order : {u"LISTPRICE"_s, u"ARTICLENR"_s, u"BARCODE"_s, u"QUANTITY"_s,
                                     u"PRODUCTDESCRIPTION.NAME"_s}) {
            ws().ProductListOrderField = order;
            ws().RefilterProductList(false);
        }
        data().DataBase.scalar(u"SELECT COUNT(*) FROM PRODUCT"_s);
        data().DataBase.scalar(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION"_s);
        // The engine's collector then removes those versions in the background for some
        // seconds (its CPU time counted as the process's, its turns taken on the same cores):
        // the figures are taken after it.
        std::printf("(the engine's background work after the changes: %.1f s)\n",
                    BenchPairs::waitForEngineBackgroundWork());
    }

    // The page's work timed until the list's current product is the one expected (any when 0),
    // then its statement's first 100 rows by a cursor, each with the process's CPU time.
    void timeBesideFirstRows(const std::function<void()> &work, int expected,
                             BenchPairs::Pair &pair)
    {
        DataSet &list = ws().FilteredProductQ();
        pair.program.push_back(BenchPairs::timed(work));
        const qint64 shown = list.fieldByName(u"ID"_s).asInteger();
        ASSERT_NE(shown, 0);
        if (expected != 0)
            ASSERT_EQ(shown, expected);
        const auto *query = dynamic_cast<const QueryProvider *>(list.provider());
        ASSERT_NE(query, nullptr);
        pair.direct.push_back(BenchPairs::timed([&] {
            Cursor cursor = data().DataBase.openCursor(query->commandText(), query->params());
            for (int row = 0; row < 100 && cursor.next(); ++row) {
            }
        }));
    }

    std::optional<InstallationKey> m_key;
    std::unique_ptr<TConfig> m_config;
    QList<int> m_ids;
};

TEST_F(ProductListBench, FilterChangeAndBatchPrice)
{
    Connection &db = data().DataBase;
    TWSDataForm &w = ws();
    DataSet &list = w.FilteredProductQ();
    // First open: the names' sort keys written, the statement prepared, caches warm.
    QElapsedTimer firstOpen;
    firstOpen.start();
    w.RefreshProductListQuery(true);
    std::printf("first opening (the names' sort keys written): %.0f ms\n",
                firstOpen.nsecsElapsed() / 1e6);
    std::vector<double> page, first, all, batch, update;
    std::vector<double> chunked, prepared;
    // The editors' pick list is open, as when a document is being written.
    if (!w.ProductListQ.isActive())
        w.RefreshProductListQ(0, 0, false);
    // Every order of the page: its first opening (the keys of the order written), then filter
    // changes, each beside the same statement through a bare cursor reading its first 100 rows.
    struct OrderFigures
    {
        const char *title;
        QString field;
        std::vector<double> page, first;
    };
    std::vector<OrderFigures> orders;
    if (!s_batchOnly) {
        orders = {{"name", u"PRODUCTDESCRIPTION.NAME"_s, {}, {}},
                  {"unit price", u"LISTPRICE"_s, {}, {}},
                  {"item number", u"ARTICLENR"_s, {}, {}},
                  {"barcode", u"BARCODE"_s, {}, {}},
                  {"stock", u"QUANTITY"_s, {}, {}}};
    }
    for (OrderFigures &order : orders) {
        w.ProductListOrderField = order.field;
        QElapsedTimer opening;
        opening.start();
        w.RefilterProductList(true);
        std::printf("%s order, first opening (keys written): %.0f ms\n", order.title,
                    opening.nsecsElapsed() / 1e6);
    }
    for (int run = 0; run < s_runs; ++run) {
        for (OrderFigures &order : orders) {
            // As the page's order combo: the list reopened at its first row.
            w.ProductListOrderField = order.field;
            w.RefilterProductList(false);
            for (int filter : {1, 0}) {
                m_config->SetProductListTypeFilter(filter);
                QElapsedTimer timer;
                timer.start();
                w.RefilterProductList(true); // what the page's filter boxes run
                const int shown = list.fieldByName(u"ID"_s).asInteger();
                const double ms = timer.nsecsElapsed() / 1e6;
                ASSERT_NE(shown, 0);
                ASSERT_TRUE(w.ProductListQ.isActive());
                const auto *query = dynamic_cast<const QueryProvider *>(list.provider());
                ASSERT_NE(query, nullptr);
                const QString sql = query->commandText();
                const QVariantMap params = query->params();
                timer.restart();
                {
                    Cursor cursor = db.openCursor(sql, params);
                    for (int row = 0; row < 100 && cursor.next(); ++row) {
                    }
                }
                const double direct = timer.nsecsElapsed() / 1e6;
                order.page.push_back(ms);
                order.first.push_back(direct);
                page.push_back(ms);
                first.push_back(direct);
                if (filter == 0 && order.field == u"PRODUCTDESCRIPTION.NAME"_s) {
                    timer.restart();
                    int rows = 0;
                    {
                        Cursor cursor = db.openCursor(sql, params);
                        while (cursor.next())
                            ++rows;
                    }
                    all.push_back(timer.nsecsElapsed() / 1e6);
                    ASSERT_GE(rows, Products);
                }
            }
        }
        if (s_listOnly)
            continue;
        QElapsedTimer timer;
        timer.start();
        PriceBatchChange change;
        change.percent = 10;
        const int changed = ProductPriceBatch::apply(db, m_ids, change);
        batch.push_back(timer.nsecsElapsed() / 1e6);
        ASSERT_EQ(changed, Products);
        timer.restart();
        {
            TransactionScope scope(db);
            const int direct =
                db.execute(u"UPDATE PRODUCT SET LISTPRICE=LISTPRICE*? WHERE ID>1000000"_s, {1.1});
            scope.commit();
            ASSERT_EQ(direct, Products);
        }
        update.push_back(timer.nsecsElapsed() / 1e6);
        db.execute(u"UPDATE PRODUCT SET LISTPRICE=100+MOD(ID,5000) WHERE ID>1000000"_s);

        // Where the batch's time goes: the same chunks of 500 ids as literal IN lists, the
        // UPDATE alone (a statement made per chunk, as the batch does), and the same through one
        // statement of 500 parameters prepared once.
        timer.restart();
        {
            TransactionScope scope(db);
            for (qsizetype from = 0; from < m_ids.size(); from += 500) {
                QStringList ids;
                for (qsizetype i = from; i < from + 500 && i < m_ids.size(); ++i)
                    ids.append(QString::number(m_ids.at(i)));
                db.execute(u"UPDATE PRODUCT SET LISTPRICE=LISTPRICE*? WHERE ID IN ("_s +
                               ids.join(u',') + u')',
                           {1.1});
            }
            scope.commit();
        }
        chunked.push_back(timer.nsecsElapsed() / 1e6);
        db.execute(u"UPDATE PRODUCT SET LISTPRICE=100+MOD(ID,5000) WHERE ID>1000000"_s);
        timer.restart();
        {
            TransactionScope scope(db);
            QStringList marks(500, u"?"_s);
            Statement update = db.prepare(u"UPDATE PRODUCT SET LISTPRICE=LISTPRICE*1.1 WHERE ID "
                                          "IN ("_s +
                                          marks.join(u',') + u')');
            for (qsizetype from = 0; from < m_ids.size(); from += 500) {
                QVariantList ids;
                for (qsizetype i = from; i < from + 500; ++i)
                    ids.append(m_ids.value(i, 0));
                update.execute(ids);
            }
            scope.commit();
        }
        prepared.push_back(timer.nsecsElapsed() / 1e6);
        db.execute(u"UPDATE PRODUCT SET LISTPRICE=100+MOD(ID,5000) WHERE ID>1000000"_s);
    }
    if (!s_batchOnly) {
        for (const OrderFigures &order : orders)
            report((std::string("filter change, ") + order.title + " order").c_str(), order.page,
                   order.first, "first 100 rows");
        report("filter change, every order", page, first, "first 100 rows");
        report("filter change, name order", orders.front().page, all, "all rows");
    }
    if (s_listOnly)
        return;
    report("batch price +10% of 100,000", batch, update, "one UPDATE");
    report("chunked UPDATEs alone", chunked, update, "one UPDATE");
    report("chunks prepared once (500 ?)", prepared, update, "one UPDATE");
}

// The page's kept switches besides the type: the sub-type, the discount and the inactive ones
// shown, each alone, in each order, on products of which every hundredth has a discount, every
// fiftieth is inactive and every two-hundredth is of the second sub-type: the page's refresh
// until its first row is current, beside the statement's first 100 rows by a cursor.
TEST_F(ProductListBench, KeptSwitches)
{
    markSwitchedProducts();
    TWSDataForm &w = ws();
    struct Switch
    {
        const char *name;
        int subType, discount;
        bool inactive;
    };
    const Switch switches[] = {{"discounted only", 0, 1, false},
                               {"without discount", 0, 2, false},
                               {"second sub-type only", 2, 0, false},
                               {"first sub-type only", 1, 0, false},
                               {"inactive ones shown", 0, 0, true}};
    const char *const orders[] = {"PRODUCTDESCRIPTION.NAME", "LISTPRICE", "ARTICLENR", "BARCODE",
                                  "QUANTITY"};
    const auto apply = [&](const Switch &kept, const char *order) {
        w.ProductListOrderField = QString::fromLatin1(order);
        m_config->SetProductListSubTypeFilter(kept.subType);
        m_config->SetProductListDiscountFilter(kept.discount);
        m_config->SetShowInactiveProducts(kept.inactive);
        w.RefilterProductList(true); // prepared and the sort keys written once
    };
    // Each switch in each order once before the figures: their first reads find the old
    // versions the changes left in the indexes they walk and hand them to the engine's
    // collector, which then works beside the reads for some seconds.
    for (const Switch &kept : switches)
        for (const char *order : orders)
            apply(kept, order);
    std::printf("(the engine's background work after the first reads: %.1f s)\n",
                BenchPairs::waitForEngineBackgroundWork());
    for (const Switch &kept : switches) {
        for (const char *order : orders) {
            apply(kept, order);
            BenchPairs::Pair pair;
            for (int run = 0; run < s_runs; ++run)
                timeBesideFirstRows([&w] { w.RefilterProductList(true); }, 0, pair);
            pair.print((std::string(kept.name) + ", " + order).c_str());
        }
    }
    m_config->SetProductListSubTypeFilter(0);
    m_config->SetProductListDiscountFilter(0);
    m_config->SetShowInactiveProducts(false);
}

// The page's refresh button (RefreshProductListQuery, the list reopened at its current product)
// with the current product far from the first rows, in each order, beside the statement's first
// 100 rows by a cursor; the products switched as in KeptSwitches.
TEST_F(ProductListBench, RefreshReturnsToAFarProduct)
{
    markSwitchedProducts();
    TWSDataForm &w = ws();
    DataSet &list = w.FilteredProductQ();
    struct Switch
    {
        const char *name;
        int discount, subType, far;
    };
    // The far product: in the middle of the ids, passing the switch.
    const Switch switches[] = {{"no switch", 0, 0, 1050002},
                               {"discounted only", 1, 0, 1050000},
                               {"second sub-type only", 0, 2, 1050003}};
    const char *const orders[] = {"PRODUCTDESCRIPTION.NAME", "LISTPRICE", "ARTICLENR", "BARCODE",
                                  "QUANTITY"};
    for (const Switch &kept : switches) {
        m_config->SetProductListDiscountFilter(kept.discount);
        m_config->SetProductListSubTypeFilter(kept.subType);
        for (const char *order : orders) {
            w.ProductListOrderField = QString::fromLatin1(order);
            // Once the way the page returned to it before: opened, then read on up to it.
            QElapsedTimer readOn;
            readOn.start();
            w.RefilterProductList(false);
            ASSERT_TRUE(list.locate(u"ID"_s, kept.far));
            std::printf("%s, %s: opened and read on up to the product: %.1f ms\n", kept.name, order,
                        readOn.nsecsElapsed() / 1e6);
            BenchPairs::Pair pair;
            for (int run = 0; run < s_runs; ++run)
                timeBesideFirstRows([&w] { w.RefreshProductListQuery(true); }, kept.far, pair);
            pair.print(
                (std::string("refresh at a far product, ") + kept.name + ", " + order).c_str());
        }
    }
    m_config->SetProductListSubTypeFilter(0);
    m_config->SetProductListDiscountFilter(0);
}

} // namespace

int main(int argc, char **argv)
{
    s_batchOnly = argc > 2 && QByteArray(argv[2]) == "batch";
    s_listOnly = argc > 2 && QByteArray(argv[2]) == "list";
    return BenchRatio::run<QCoreApplication>(argc, argv, s_runs);
}
