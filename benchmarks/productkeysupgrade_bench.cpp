// The upgrade from 84 to 85 of a database holding many products (each with its default-language
// name, an item number and most with a barcode), and the products page's first openings after
// it: the page's list opened in name order, then in item-number and barcode order (an order's
// first opening writes the keys of that order still missing), then each once more (nothing left
// to write), and the page's first opening at the program's next start, then each order of the
// page's order box as the box opens it and its last rows. Each with its wall and the process's
// CPU time (the embedded engine runs in the process) and the machine's load, and the plans of
// the page's statement and of its reverse.
// docs/PERFORMANCE.md has the figures (the old form: the same program built without the upgrade
// step's @WriteProductSortKeys).
//   productkeysupgrade_bench [products]   (default 100000)

#include "benchmarks/benchpairs.h"
#include "benchmarks/productcatalogue.h"
#include "tests/data/upgrade/upgradetesting.h"
#include "tests/webshop/webshoptesting.h"

#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

int s_products = 100000;

void printSample(const char *what, const BenchPairs::Sample &sample)
{
    std::printf("%-58s %9.0f ms wall  %9.0f ms CPU   load %.1f\n", what, sample.wallMs,
                sample.cpuMs, BenchPairs::loadAverage());
    std::fflush(stdout);
}

// The plan of the page's statement as the list runs it.
void printPlan(TWSDataForm &ws)
{
    const auto *query = dynamic_cast<const QueryProvider *>(ws.FilteredProductQ().provider());
    if (!query)
        return;
    Connection &db = query->connection();
    const QString statements[] = {query->commandText(), query->reversedCommandText()};
    for (const QString &sql : statements) {
        if (sql.isEmpty())
            continue;
        std::printf(
            "  plan%s: %s\n", &sql == statements ? "" : " (last rows)",
            qPrintable(db.prepare(NamedParameters::translate(sql, nullptr)).plan().simplified()));
    }
    std::fflush(stdout);
}

// The data module and the webshop data module started over the database the test puts in the
// program folder.
class ProductKeysUpgradeBench : public DataModuleTest
{
protected:
    void TearDown() override
    {
        m_ws.reset();
        DataModuleTest::TearDown();
    }

    TWSDataForm &startWebshop()
    {
        // The upgraded database is its owner's, as the upgrade made it.
        writeConnectionFile(databaseFileName(), u"SYSDBA"_s, u"masterkey"_s);
        TDataForm &data = startedDataForm();
        m_dataNeighbours.db = &data.DataBase;
        data.setMasterDataNeighbours(&m_dataNeighbours);
        m_ws = std::make_unique<TWSDataForm>(data, m_shell, m_dialogs, m_provider);
        m_ws->setNeighbours(&m_wsNeighbours);
        data.setWebshopDataModule(m_ws.get());
        data.setProductEnvFeeRows(m_ws.get());
        m_ws->DataModuleCreate();
        return *m_ws;
    }

    FakeWebshopNeighbours m_wsNeighbours;
    FakeNeighbours m_dataNeighbours;
    std::unique_ptr<TWSDataForm> m_ws;
};

TEST_F(ProductKeysUpgradeBench, UpgradeThenFirstOpenings)
{
    std::optional<OldDatabase> old;
    old.emplace(u"84"_s);
    {
        Connection &db = old->db();
        writeProductCatalogue(db, s_products);
    }
    std::printf("%d products at version 84\n", s_products);
    bool upgraded = false;
    printSample("upgrade 84 to 85", BenchPairs::timed([&] { upgraded = old->run(); }));
    ASSERT_TRUE(upgraded) << qPrintable(old->upgrade().failure());
    std::printf("keys missing after it: names %d, item numbers %d, barcodes %d\n",
                old->count(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE NAMEKEY IS NULL"_s),
                old->count(u"SELECT COUNT(*) FROM PRODUCT WHERE ARTICLENRKEY IS NULL"_s),
                old->count(u"SELECT COUNT(*) FROM PRODUCT WHERE BARCODEKEY IS NULL"_s));

    // The upgraded database becomes the program folder's.
    const QString upgradedPath = old->path();
    old->db().close();
    ASSERT_TRUE(QFile::remove(databasePath()));
    ASSERT_TRUE(QFile::copy(upgradedPath, databasePath()));
    old.reset();

    TWSDataForm &ws = startWebshop();
    ASSERT_FALSE(HasFailure());
    DataSet &list = ws.FilteredProductQ();
    const struct
    {
        const char *title;
        QString field;
    } orders[] = {{"name", u"PRODUCTDESCRIPTION.NAME"_s},
                  {"item number", u"ARTICLENR"_s},
                  {"barcode", u"BARCODE"_s}};
    // The page opens in name order; each other order's first choice writes its missing keys.
    bool pageOpen = false;
    for (const char *when : {"first opening", "again"}) {
        for (const auto &order : orders) {
            ws.ProductListOrderField = order.field;
            const QByteArray what = "products page, " + QByteArray(order.title) + " order, " + when;
            printSample(what.constData(), BenchPairs::timed([&] {
                            if (pageOpen)
                                ws.RefilterProductList(true);
                            else
                                ws.RefreshProductListQuery(true);
                        }));
            pageOpen = true;
            ASSERT_TRUE(list.isActive());
            printPlan(ws);
        }
    }
    // The program started again over the same database: the page's first opening as at any
    // later start, with every key in place.
    m_ws.reset();
    resetDataForm();
    TWSDataForm &again = startWebshop();
    ASSERT_FALSE(HasFailure());
    again.ProductListOrderField = orders[0].field;
    printSample("next start: products page, name order, first opening",
                BenchPairs::timed([&] { again.RefreshProductListQuery(true); }));
    ASSERT_TRUE(again.FilteredProductQ().isActive());
    printPlan(again);
    // Each order of the page's order box as the box opens it (at its first row), then its last
    // rows (read from the other end).
    const struct
    {
        const char *title;
        QString field;
    } boxOrders[] = {{"name", u"PRODUCTDESCRIPTION.NAME"_s},
                     {"unit price", u"LISTPRICE"_s},
                     {"item number", u"ARTICLENR"_s},
                     {"barcode", u"BARCODE"_s},
                     {"stock", u"QUANTITY"_s}};
    for (const auto &order : boxOrders) {
        again.ProductListOrderField = order.field;
        const QByteArray what = "next start: order box, " + QByteArray(order.title) + " order";
        printSample(what.constData(), BenchPairs::timed([&] { again.RefilterProductList(false); }));
        ASSERT_TRUE(again.FilteredProductQ().isActive());
        printSample("  its last rows", BenchPairs::timed([&] { again.FilteredProductQ().last(); }));
        printPlan(again);
    }
    // The refresh of the page in name order with the current product in the middle of the
    // names: the list opens at the product by the statements around its key.
    again.ProductListOrderField = boxOrders[0].field;
    again.RefilterProductList(false);
    const int middle = dataForm()
                           .DataBase
                           .scalar(u"SELECT FIRST 1 SKIP %1 PRODUCTID FROM PRODUCTDESCRIPTION "
                                   "WHERE LOCALE='hu' ORDER BY NAMEKEY"_s.arg(s_products / 2))
                           .toInt();
    ASSERT_TRUE(again.FilteredProductQ().locate(u"ID"_s, middle));
    printSample("next start: name order, refresh at the middle product",
                BenchPairs::timed([&] { again.RefilterProductList(true); }));
    EXPECT_EQ(again.FilteredProductQ().fieldByName(u"ID"_s).asInteger(), middle);
    EXPECT_EQ(
        dataForm()
            .DataBase.scalar(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE NAMEKEY IS NULL"_s)
            .toInt(),
        0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        s_products = std::max(1, std::atoi(argv[1]));
    return RUN_ALL_TESTS();
}
