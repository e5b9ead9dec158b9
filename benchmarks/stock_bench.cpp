// The stock pages over 100,000 products (each named in the default language) and 1,000,000
// stock movements (100,000 invoices of 10 lines that moved stock), on the stock module of the
// tests (compiled here from its sources) over a new installation's database:
//   stock list: TStockDataForm::CreateKeszletList (the stock page's refresh) until its dataset
//       is open on its first rows, in the name and the stock order, beside the same statement's
//       first 100 rows read by a cursor; and with the stock filter the page keeps, each kind
//       in each order (in name order the direct form counts the filter's products first, as the
//       list decides by that count how to read them);
//   movements: StockMovementList::Create for one product (the movement tab) beside the
//       product's kind and unit and its seven statements run by a cursor, every row read;
//   inventory close: closeInventoryCounts over an open inventory of 10,000 products (the
//       inventory page's close) beside the same statements run directly in one transaction,
//       prepared once.
// Interleaved runs, medians. docs/PERFORMANCE.md has the figures.
//   stock_bench [runs]   (default 5)

#include "stock/inventoryclose.h"
#include "stock/stocklist.h"
#include "stock/stockmovementlist.h"

#include "benchmarks/benchpairs.h"
#include "tests/stock/stocktesting.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 5;
constexpr int Products = 100000;
constexpr int Invoices = 100000;
constexpr int LinesPerInvoice = 10;
constexpr int Counted = 10000;

class StockBench : public StockTest
{
protected:
    // The products' stocks: as the lists meet them most often, or none in a webshop (a shop
    // without one), or a hundredth of the products in stock.
    enum class Fill { Usual, NoWebshop, HundredthInStock };
    Fill m_fill = Fill::Usual;

    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        Connection &db = database();
        const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        const int rows = Products;
        int id =
            db.scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(rows)).toInt() - rows + 1;
        TransactionScope scope(db);
        Statement product = db.prepare(
            u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, MINIMUMSTOCK, PRODUCTTYPE, "
            "ACTIVEITEM, STATUS, LISTPRICE, LASTINITIALCOST, CURRENCYID, TAX, TAXID, QU, "
            "WSPRODUCT, SZJ, ARTICLENR, BARCODE) VALUES (?, ?, ?, ?, 1, 1, 0, ?, ?, ?, 27, 0, "
            "'db', 0, ?, ?, ?)"_s);
        Statement name = db.prepare(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s);
        for (int p = 0; p < Products; ++p) {
            const int productId = id++;
            m_products.push_back(productId);
            // Every fiftieth with a minimum stock, every two-hundredth negative in the webshop;
            // or none in a webshop, or a hundredth in stock.
            const double stock = m_fill == Fill::HundredthInStock ? (productId % 100 == 0 ? 5 : 0)
                                                                  : (p * 37) % 500 - 20;
            const double webshop = m_fill == Fill::NoWebshop ? 0 : (productId % 200 == 0 ? -1 : 1);
            product.execute({productId, stock, webshop, productId % 50 == 0 ? 100 : 0,
                             100.0 + p % 900, 80.0 + p % 700, currency,
                             u"%1"_s.arg(1000 + p % 8000), u"A-%1"_s.arg(p, 6, 10, QChar(u'0')),
                             u"599%1"_s.arg(p, 10, 10, QChar(u'0'))});
            name.execute({productId, u"Termék %1 %2"_s.arg((p * 7919) % Products).arg(p % 13)});
        }
        scope.commit();
        BenchPairs::recomputeIndexStatistics(db, {u"PRODUCT"_s, u"PRODUCTDESCRIPTION"_s});
    }

    // The invoices that moved stock, for the movements and the inventory.
    void fillInvoices()
    {
        Connection &db = database();
        const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        const int rows = Invoices * (LinesPerInvoice + 1);
        int id =
            db.scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(rows)).toInt() - rows + 1;
        TransactionScope scope(db);
        Statement head = db.prepare(
            u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, MODKESZLET, "
            "STOCKID, VALUTAID, ALAPVALUTAID, LEFTSYMBOL, RIGHTSYMBOL, ROGZDAT, ROGZTIME) VALUES "
            "(?, 'SZ', ?, 2026, 1, 0, 1, 0, ?, ?, '', 'Ft', ?, ?)"_s);
        Statement line = db.prepare(
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
            "VALUES (?, ?, ?, 'Termék', ?, 1000, 27)"_s);
        const QDate start(2024, 1, 1);
        for (int i = 0; i < Invoices; ++i) {
            const int invoice = id++;
            const QDate day = start.addDays(i / 150);
            head.execute({invoice, i + 1, currency, currency, QDateTime(day, QTime(0, 0)),
                          QDateTime(day, QTime(8, 0).addSecs((i % 150) * 60))});
            for (int l = 0; l < LinesPerInvoice; ++l)
                line.execute(
                    {id++, invoice, m_products[size_t((i * 7 + l * 10007) % Products)], 1 + l % 3});
        }
        scope.commit();
        BenchPairs::recomputeIndexStatistics(db, {u"SZLAKIF"_s, u"SZLAKIT"_s});
    }

    // An open inventory counting the first products; its id.
    int openInventory()
    {
        Connection &db = database();
        const int inventory = data().GetNewID();
        TransactionScope scope(db);
        db.execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, ROGZTIME) "
                   "VALUES (?, ?, CURRENT_TIMESTAMP, 0, 0, CURRENT_TIMESTAMP)"_s,
                   {inventory, ++m_inventories});
        const int first =
            db.scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(Counted)).toInt() -
            Counted + 1;
        Statement line = db.prepare(
            u"INSERT INTO LELTART (ID, LELTARAZO, CIKKAZO, CIKKNEV, GEPIKESZLET, VALOSKESZLET, "
            "GEPIKESZLET_WS, VALOSKESZLET_WS) VALUES (?, ?, ?, 'Termék', 0, ?, 0, ?)"_s);
        for (int c = 0; c < Counted; ++c)
            line.execute({first + c, inventory, m_products[size_t(c * 10)],
                          double(m_inventories * 3 + c % 50), double(c % 7)});
        scope.commit();
        return inventory;
    }

    QString stockListSql(const StockListOptions &options);
    BenchPairs::Pair stockListPair(const StockListOptions &options);
    void stockListFirstRows();
    void stockListKeptFilters();
    void stockListCounted(int filter, const char *what);
    void oneProductsMovements();
    void closingAnInventory();

    std::vector<int> m_products;
    int m_inventories = 0;
};

// The statement the list reads for the options: in name order under a filter that leaves few
// products, those products read by the filter's index and sorted.
QString StockBench::stockListSql(const StockListOptions &options)
{
    const QString probe = stockListFewProductsProbe(options);
    if (!probe.isEmpty() && database().scalar(probe).toInt() < StockListFewProducts)
        return stockListFewProductsStatement(options, data().productsFirstSource());
    return stockListStatement(options, data().productViewName(), data().productsByNameSource());
}

// The page's refresh of the stock list, beside the statement's first 100 rows by a cursor (after
// the count of the filter's products where the name order decides by it).
BenchPairs::Pair StockBench::stockListPair(const StockListOptions &options)
{
    const QString sql = stockListSql(options);
    const QString probe = stockListFewProductsProbe(options);
    BenchPairs::Pair pair;
    for (int run = 0; run < s_runs; ++run) {
        pair.program.push_back(BenchPairs::timed([&] {
            stock().KeszletlistaQ.close();
            stock().CreateKeszletList(options);
        }));
        pair.direct.push_back(BenchPairs::timed([&] {
            if (!probe.isEmpty())
                (void)database().scalar(probe);
            Cursor cursor = database().openCursor(sql);
            for (int r = 0; r < 100 && cursor.next(); ++r)
                for (int c = 0; c < cursor.columnCount(); ++c)
                    (void)cursor.value(c);
        }));
    }
    return pair;
}

void StockBench::stockListFirstRows()
{
    for (const int order : {1, 4}) {
        StockListOptions options;
        options.order = order;
        const BenchPairs::Pair pair = stockListPair(options);
        ASSERT_FALSE(stock().KeszletlistaQ.isEmpty());
        std::printf("(rows read at open: %d)\n", stock().KeszletlistaQ.fetchedRecordCount());
        pair.print(order == 1 ? "stock list, 100k products, by name (vs 100)"
                              : "stock list, 100k products, by stock (vs 100)");
    }
}

// The stock filter the page keeps (off, or on with its kind: in stock, at or below the minimum,
// none, negative, below the minimum, none or negative in the webshop), in each order, as the page's
// refresh opens the list, beside the statement's first 100 rows by a cursor.
void StockBench::stockListKeptFilters()
{
    for (int filter = -1; filter <= 6; ++filter) {
        for (int order = 0; order <= 4; ++order) {
            StockListOptions options;
            options.order = order;
            options.filterOn = filter >= 0; // -1: the filter off, in every order
            options.filter = filter;
            const BenchPairs::Pair pair = stockListPair(options);
            pair.print(
                qPrintable(u"stock list, filter %1, order %2 (vs 100)"_s.arg(filter).arg(order)));
            const QString walk = stockListStatement(options, data().productViewName(),
                                                    data().productsByNameSource());
            if (stockListSql(options) != walk) {
                // The walk of the names the list took before, once.
                const BenchPairs::Sample before = BenchPairs::timed([&] {
                    Cursor cursor = database().openCursor(walk);
                    for (int r = 0; r < 100 && cursor.next(); ++r)
                        (void)cursor.value(0);
                });
                std::printf("  read by the filter's index and sorted; the walk of the names: "
                            "%.2f ms (CPU %.2f)\n",
                            before.wallMs, before.cpuMs);
            }
            if (BenchPairs::Pair::medianOf(pair.program, &BenchPairs::Sample::wallMs) > 50)
                std::printf(
                    "  plan: %s\n",
                    qPrintable(database().prepare(stockListSql(options)).plan().simplified()));
        }
    }
}

// The name order with a filter whose products are counted first: the page's refresh beside the
// count and the statement's first 100 rows, then the count and the rows apart with their plans.
void StockBench::stockListCounted(int filter, const char *what)
{
    StockListOptions options;
    options.filterOn = true;
    options.filter = filter;
    stockListPair(options).print(what);
    const QString probe = stockListFewProductsProbe(options);
    const BenchPairs::Sample count = BenchPairs::timed([&] { (void)database().scalar(probe); });
    const BenchPairs::Sample rows = BenchPairs::timed([&] {
        Cursor cursor = database().openCursor(stockListSql(options));
        for (int r = 0; r < 100 && cursor.next(); ++r)
            (void)cursor.value(0);
    });
    std::printf("  the count %.2f ms (CPU %.2f), the rows %.2f ms (CPU %.2f)\n  plans: %s\n  %s\n",
                count.wallMs, count.cpuMs, rows.wallMs, rows.cpuMs,
                qPrintable(database().prepare(probe).plan().simplified()),
                qPrintable(database().prepare(stockListSql(options)).plan().simplified()));
}

void StockBench::oneProductsMovements()
{
    StockMovementList movements(stock(), data(), m_provider);
    const int product = m_products[size_t(Products / 2)];
    const QStringList statements = {
        u"SELECT F.ROGZDAT, F.ROGZTIME, F.ELOTAG, F.SORSZAM, F.UTOTAG, F.SZAMLATIP, T.CIKKNEV, "
        "T.MENNYISEG, F.MODKESZLET, F.STOCKID, F.VALUTAID, F.LEFTSYMBOL, F.RIGHTSYMBOL, "
        "(T.MENNYISEG*T.EGYSEGAR)*((T.AFA/100)+1) FROM SZLAKIT T, SZLAKIF F WHERE (T.CIKKAZO=?) "
        "AND (T.SZAMLAAZO=F.ID) AND (F.MODKESZLET=1) ORDER BY F.ID+0"_s,
        u"SELECT F.ROGZDAT, F.ROGZTIME, F.ELOTAG, F.SORSZAM, F.UTOTAG, F.SZAMLATIP, T.CIKKNEV, "
        "T.MENNYISEG, F.MODKESZLET, 0, 0, '', '', 0 FROM SZLEVT T, SZLEVF F WHERE (T.CIKKAZO=?) "
        "AND (T.SZAMLAAZO=F.ID) AND ((F.SZAMLATIP<>3) OR (F.SZAMLATIP IS NULL)) AND "
        "(F.MODKESZLET=1) ORDER BY F.ID+0"_s,
        u"SELECT F.ROGZDAT, F.ROGZTIME, F.ELOTAG, F.SORSZAM, F.UTOTAG, F.SZAMLATIP, T.CIKKNEV, "
        "T.MENNYISEG, F.MODKESZLET, F.STOCKID, 0, '', '', 0 FROM BEBIZT T, BEBIZF F WHERE "
        "(T.CIKKAZO=?) AND (T.SZAMLAAZO=F.ID) AND ((F.SZAMLATIP<>3) OR (F.SZAMLATIP IS NULL)) "
        "AND (F.MODKESZLET=1) ORDER BY F.ID+0"_s,
        u"SELECT F.DATUM, F.ROGZTIME, F.SORSZAM, T.CIKKNEV, T.VALOSKESZLET, T.GEPIKESZLET, "
        "T.VALOSKESZLET_WS FROM LELTART T, LELTARF F WHERE (T.CIKKAZO=?) AND "
        "(T.LELTARAZO=F.ID) AND (F.LELTARTIP=0) AND (F.LEZARVA=1) ORDER BY F.ID DESC"_s,
        u"SELECT W.INVNUMBER, W.INVDATE, W.INVTIME, P.ADDED, P.WSQUANTITY, P.PRGQUANTITY FROM "
        "WSINVENTORY W, WSINVENTORYPRODUCT P WHERE (P.PRODUCTID=?) AND (P.WSINVENTORYID=W.ID) "
        "AND (P.ADDED<>0)"_s,
        u"SELECT R.REPORTNUMBER||'/'||R.RECEIPTNUMBER, R.DATETIME, I.QUANTITY, R.STOCKHANDLED "
        "FROM RECEIPT R, RECEIPTITEM I WHERE (I.PRODUCTID=?) AND (I.RECEIPTID=R.ID) AND "
        "(R.STOCKHANDLED=1)"_s};
    BenchPairs::Pair pair;
    int listed = 0, read = 0;
    quint64 preparedAfterFirst = database().preparedStatements();
    for (int run = 0; run < s_runs; ++run) {
        if (run == 1)
            preparedAfterFirst = database().preparedStatements();
        pair.program.push_back(BenchPairs::timed([&] {
            StockMovementQuery query;
            query.productId = product;
            ASSERT_TRUE(movements.Create(query));
            listed = movements.keszletmozgasMT.recordCount();
        }));
        pair.direct.push_back(BenchPairs::timed([&] {
            read = 0;
            // The product's kind (a service lists nothing) and unit, as the list reads them.
            Cursor kind = database().openCursor(u"SELECT PRODUCTTYPE, QU FROM PRODUCT WHERE ID=?"_s,
                                                {product});
            if (!kind.next() || kind.toInt(0) == 2)
                return;
            (void)kind.toString(1);
            kind.close();
            for (const QString &sql : statements) {
                Cursor cursor = database().openCursor(sql, {product});
                while (cursor.next()) {
                    ++read;
                    for (int c = 0; c < cursor.columnCount(); ++c)
                        (void)cursor.value(c);
                }
            }
        }));
    }
    ASSERT_GT(read, 0);
    ASSERT_GE(listed, read);
    std::printf("(the product has %d movements; statements prepared after the first run: %llu)\n",
                read, (unsigned long long)(database().preparedStatements() - preparedAfterFirst));
    pair.print("movements of one product (1M movements)");
}

void StockBench::closingAnInventory()
{
    StockRounding rounding;
    rounding.sensitivity = 0.01;
    Connection &db = database();
    Statement lockHead = db.prepare(u"SELECT LEZARVA FROM LELTARF WHERE ID=? WITH LOCK"_s);
    Statement closeHead =
        db.prepare(u"UPDATE LELTARF SET ROGZTIME=?, LEZARVA=1, LELTARTIP=0 WHERE ID=?"_s);
    Statement lines = db.prepare(u"SELECT CIKKAZO, VALOSKESZLET, VALOSKESZLET_WS FROM LELTART "
                                 "WHERE LELTARAZO=? ORDER BY CIKKAZO"_s);
    Statement lockProgram = db.prepare(u"SELECT QUANTITY FROM PRODUCT WHERE ID=? WITH LOCK"_s);
    Statement writeProgram = db.prepare(u"UPDATE PRODUCT SET QUANTITY=? WHERE ID=?"_s);
    Statement lockWebshop = db.prepare(u"SELECT WSQUANTITY FROM PRODUCT WHERE ID=? WITH LOCK"_s);
    Statement writeWebshop = db.prepare(u"UPDATE PRODUCT SET WSQUANTITY=? WHERE ID=?"_s);
    Statement markWebshop =
        db.prepare(u"UPDATE PRODUCT SET STATUS=1 WHERE (ID=?) AND (STATUS IS NULL OR STATUS<>2)"_s);
    BenchPairs::Pair pair;
    for (int run = 0; run < s_runs; ++run) {
        const int first = openInventory();
        pair.program.push_back(BenchPairs::timed([&] {
            ASSERT_EQ(closeInventoryCounts(db, rounding, first), InventoryCloseResult::Closed);
        }));
        const int second = openInventory();
        pair.direct.push_back(BenchPairs::timed([&] {
            TransactionScope scope(db);
            {
                Cursor head = lockHead.openCursor({second});
                head.next();
            }
            closeHead.execute({QDateTime::currentDateTime(), second});
            std::vector<std::tuple<int, double, double>> counted;
            {
                Cursor rows = lines.openCursor({second});
                while (rows.next())
                    counted.emplace_back(int(rows.toInt(0)), rows.toDouble(1), rows.toDouble(2));
            }
            for (const auto &[product, program, webshop] : counted) {
                Cursor now = lockProgram.openCursor({product});
                now.next();
                const double before = now.toDouble(0);
                now.close();
                (void)before;
                writeProgram.execute({program, product});
            }
            for (const auto &[product, program, webshop] : counted) {
                Cursor now = lockWebshop.openCursor({product});
                now.next();
                const double before = now.toDouble(0);
                now.close();
                writeWebshop.execute({webshop, product});
                if (before != webshop)
                    markWebshop.execute({product});
            }
            scope.commit();
        }));
    }
    ASSERT_EQ(value(u"SELECT COUNT(*) FROM LELTARF WHERE LEZARVA=1"_s).toInt(), 2 * s_runs);
    pair.print("closing an inventory of 10,000 products");
}

// The stock list over the products alone; the movements and the inventory close over the
// invoices too (the 1.1 million rows written once for both).
TEST_F(StockBench, StockList)
{
    stockListFirstRows();
    stockListKeptFilters();
    stockListCounted(1, "stock list, at or below the minimum, by name (vs 100)");
}

// Where the count decides against the read by the index: "none in the webshop" leaves every
// product of a shop without one.
class StockBenchNoWebshop : public StockBench
{
public:
    StockBenchNoWebshop() { m_fill = Fill::NoWebshop; }
};

TEST_F(StockBenchNoWebshop, StockListByName)
{
    stockListCounted(5, "stock list, none in a webshop's, by name (vs 100)");
}

// Where the count decides for it, counting the products in stock as it meets them.
class StockBenchHundredthInStock : public StockBench
{
public:
    StockBenchHundredthInStock() { m_fill = Fill::HundredthInStock; }
};

TEST_F(StockBenchHundredthInStock, StockListByName)
{
    stockListCounted(0, "stock list, a hundredth in stock, by name (vs 100)");
}

TEST_F(StockBench, MovementsAndInventoryClose)
{
    fillInvoices();
    oneProductsMovements();
    closingAnInventory();
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
