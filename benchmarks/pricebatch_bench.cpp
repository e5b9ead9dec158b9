// The products page's batch change of the list prices of 100,000 products (every product
// chosen, +10 %) by ProductPriceBatch::apply (what the page's batch window runs: the products
// there are read in id order, each run of chosen neighbours changed by one update with its range
// check) on a new installation's database, beside one UPDATE of the same products. Interleaved runs (up and down again in turn, so the
// prices stay near their start), medians. docs/PERFORMANCE.md has the figures.
//   pricebatch_bench [runs]   (default 5)

#include "masterdata/products/productpricebatch.h"

#include "benchmarks/benchpairs.h"
#include "tests/support/schemadatabase.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 5;
constexpr int Products = 100000;

class PriceBatchBench : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        Connection &db = this->db();
        const int first =
            db.scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(Products)).toInt() -
            Products + 1;
        TransactionScope scope(db);
        Statement product = db.prepare(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE, "
                                       "ACTIVEITEM, LISTPRICE, CURRENCYID) VALUES (?, 0, 1, 1, "
                                       "?, 0)"_s);
        for (int p = 0; p < Products; ++p) {
            product.execute({first + p, 100.0 + p % 1000});
            m_ids.append(first + p);
        }
        scope.commit();
    }
    QList<int> m_ids;
};

TEST_F(PriceBatchBench, TenPercentOnOneHundredThousandProducts)
{
    Connection &db = this->db();
    BenchPairs::Pair pair;
    for (int run = 0; run < s_runs; ++run) {
        PriceBatchChange change;
        change.percent = 10;
        change.increase = run % 2 == 0;
        pair.program.push_back(BenchPairs::timed(
            [&] { ASSERT_EQ(ProductPriceBatch::apply(db, m_ids, change), Products); }));
        const double factor = change.increase ? 1.1 : 0.9;
        pair.direct.push_back(BenchPairs::timed([&] {
            TransactionScope scope(db);
            ASSERT_EQ(db.execute(u"UPDATE PRODUCT SET LISTPRICE=LISTPRICE*? WHERE ID>0"_s,
                                 {factor}),
                      Products);
            scope.commit();
        }));
    }
    pair.print("batch price change, 100k products");
    if (qEnvironmentVariableIsSet("LEDGORA_PRICEBATCH_PER_ID")) {
        std::vector<BenchPairs::Sample> perId;
        Statement update = db.prepare(u"UPDATE PRODUCT SET LISTPRICE=LISTPRICE*? WHERE ID=?"_s);
        for (int run = 0; run < s_runs; ++run)
            perId.push_back(BenchPairs::timed([&] {
                TransactionScope scope(db);
                for (const int id : std::as_const(m_ids))
                    update.execute({run % 2 == 0 ? 1.1 : 0.9, id});
                scope.commit();
            }));
        BenchPairs::printSingle("one prepared update per id", perId);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
