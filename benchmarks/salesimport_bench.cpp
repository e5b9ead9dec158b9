// A cash register's sales answer of 10,000 sold items (2,000 receipts of five items, each item
// found by its barcode among 5,000 products, its quantity taken off the program stock) imported
// by SalesImport::importAnswer (what the till-receipts page runs for each answer), on the stock
// module of the tests over a new installation's database, beside the same inserts and counter
// updates run directly in one transaction: prepared once, the VAT key and the products'
// barcodes and names read once before the items. Interleaved runs (each with its own report
// number), medians. docs/PERFORMANCE.md has the figures.
//   salesimport_bench [runs]   (default 3)

#include "stock/registers/salesimport.h"

#include "benchmarks/benchpairs.h"
#include "tests/stock/stocktesting.h"
#include "tests/support/registersimulator.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 3;
constexpr int Products = 5000;
// With the five items per receipt this makes the 10,000 items named in the printed label.
constexpr int Receipts = 2000;
constexpr int ItemsPerReceipt = 5;

class SalesImportBench : public StockTest
{
protected:
    // Adds the products on top of the base fixture's database, outside the measured time. A fatal
    // failure in the base SetUp returns from that function alone, hence the check before going on.
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        assignRegisterTaxGroups(database());
        Connection &db = database();
        // Reserves a block of ids in one call. The generator returns the last id of the block: if
        // it stood at 1200 it returns 6200, and the products get 1201 to 6200.
        const int first =
            db.scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(Products)).toInt() -
            Products + 1;
        TransactionScope scope(db);
        Statement product = db.prepare(
            u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, MINIMUMSTOCK, PRODUCTTYPE, "
            "ACTIVEITEM, STATUS, LISTPRICE, CURRENCYID, TAX, TAXID, QU, WSPRODUCT, BARCODE) "
            "VALUES (?, 100000, 0, 0, 1, 1, 0, 100, 0, 27, (SELECT ID FROM TAX WHERE "
            "NAME='27%'), 'db', 0, ?)"_s);
        Statement name = db.prepare(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, ?, ?)"_s);
        const QString locale = data().GetDefaultLanguageLocale();
        for (int p = 0; p < Products; ++p) {
            // Product 20 gets the barcode 0599000000020. answer() and direct() build their
            // barcodes by the same pattern, so the three must change together.
            product.execute({first + p, u"0599%1"_s.arg(p, 9, 10, QChar(u'0'))});
            name.execute({first + p, locale, u"Termék %1"_s.arg(p)});
        }
        scope.commit();
    }

    // Builds the register's answer for one report number. Apart from that number the sales are the
    // same for each report, and direct() repeats their formulas.
    QStringList answer(int report) const
    {
        QList<SimulatedSale> sales;
        for (int r = 1; r <= Receipts; ++r)
            for (int i = 1; i <= ItemsPerReceipt; ++i) {
                SimulatedSale s;
                s.report = report;
                s.receipt = r;
                s.item = i;
                s.plu = i;
                // The five items of a receipt sell 2, 3, 1, 2 and 3 pieces, so one answer takes
                // 22,000 pieces off the stock.
                s.quantity = 1 + i % 3;
                // The price is the gross amount of the whole item: 127 a piece, which is 100 net
                // at 27% VAT.
                s.price = 127 * s.quantity;
                s.originalPrice = s.price;
                // Receipt 1, item 1 gives 7 + 13 = 20, so it sells product 20. The remainder keeps
                // the index below the product count, so the barcode is one that SetUp wrote.
                s.barcode = u"0599%1"_s.arg((r * 7 + i * 13) % Products, 9, 10, QChar(u'0'));
                sales.append(s);
            }
        return simulatedSalesAnswer(1, sales);
    }

    // The same rows and counter changes, written directly.
    void direct(int report)
    {
        Connection &db = database();
        TransactionScope scope(db);
        Statement id = db.prepare(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s);
        // Fetches one id per call, 12,000 in a run: one for each receipt and one for each item.
        // The cursor is local, so it is gone before the statement is opened again.
        const auto next = [&id] {
            Cursor row = id.openCursor();
            row.next();
            return int(row.toInt(0));
        };
        int taxId = 0;
        double rate = 0;
        {
            Cursor tax = db.openCursor(u"SELECT ID, TAXVALUE FROM TAX WHERE ECRID=1"_s);
            tax.next();
            taxId = int(tax.toInt(0));
            rate = tax.toDouble(1);
        }
        // Keyed by the barcode in upper case without leading zeros. Rows come with the highest id
        // first and insert() replaces an earlier entry, so of several products with one barcode
        // the lowest id stays.
        QHash<QString, std::pair<int, QString>> products;
        {
            Cursor rows = db.openCursor(
                u"SELECT P.ID, UPPER(TRIM(LEADING '0' FROM P.BARCODE)), D.NAME FROM PRODUCT P "
                "LEFT JOIN PRODUCTDESCRIPTION D ON D.PRODUCTID=P.ID AND D.LOCALE=? ORDER BY "
                "P.ID DESC"_s,
                {data().GetDefaultLanguageLocale()});
            while (rows.next())
                products.insert(rows.toString(1), {int(rows.toInt(0)), rows.toString(2)});
        }
        Statement receipt = db.prepare(
            u"INSERT INTO RECEIPT (ID, REPORTNUMBER, RECEIPTNUMBER, DATETIME, CLERKID, INVOICEID, "
            "STOCKHANDLED, INVOICENAME, DEVICEID, RECEIPTOK) VALUES (?, ?, ?, ?, ?, 0, 1, '', ?, "
            "1)"_s);
        Statement item = db.prepare(
            u"INSERT INTO RECEIPTITEM (ID, RECEIPTID, ITEMNUMBER, ARTICLENUMBER, PRODUCTID, "
            "PRODUCTNAME, BARCODE, QUANTITY, NETPRICE, ORIGINALNETPRICE, TAXID, TAXRATE) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        // The lock keeps other transactions from changing the quantity between this read and the
        // update, which writes a finished value rather than a difference.
        Statement lockStock = db.prepare(u"SELECT QUANTITY FROM PRODUCT WHERE ID=? WITH LOCK"_s);
        Statement writeStock = db.prepare(u"UPDATE PRODUCT SET QUANTITY=? WHERE ID=?"_s);
        const QDateTime when(QDate(2026, 3, 2), QTime(9, 30));
        for (int r = 1; r <= Receipts; ++r) {
            const int receiptId = next();
            receipt.execute({receiptId, report, r, when, 1, 1});
            for (int i = 1; i <= ItemsPerReceipt; ++i) {
                // The answer's barcode without its leading zero, as the import keeps it.
                const QString barcode =
                    u"599%1"_s.arg((r * 7 + i * 13) % Products, 9, 10, QChar(u'0'));
                const double quantity = 1 + i % 3;
                // An unknown barcode would give product id 0, which the test's count of items with
                // PRODUCTID above 0 would reveal.
                const auto found = products.value(barcode.toUpper());
                // Net price of one piece: for two pieces at 27%, 254 * 100 / 127 / 2 = 100.
                const double net = 127 * quantity * 100 / (rate + 100) / quantity;
                item.execute({next(), receiptId, i, i, found.first, found.second.left(160),
                              barcode, quantity, net, net, taxId, rate});
                // The stock is read afresh for each item, since a product can return within a run:
                // receipt 1, item 3 and receipt 719, item 1 both sell product 46. The second read
                // sees the first update, as both are in the same transaction.
                Cursor now = lockStock.openCursor({found.first});
                now.next();
                const double stock = now.toDouble(0);
                now.close();
                writeStock.execute({stock - quantity, found.first});
            }
        }
        scope.commit();
    }

    // Folder handed to the import for its files; it is deleted together with the fixture.
    QTemporaryDir m_buffers;
};

TEST_F(SalesImportBench, TenThousandSoldItems)
{
    SalesImport import(data(), ws(), [this] { return stock().counters(); }, m_buffers.path());
    BenchPairs::Pair pair;
    for (int run = 0; run < s_runs; ++run) {
        // The program's reports get even numbers (100, 102, 104) and the direct ones odd numbers
        // (101, 103, 105). This keeps them apart and lets the last check tell the two forms by MOD
        // 2. The answer is built before the timer starts.
        const QStringList sales = answer(100 + 2 * run);
        pair.program.push_back(
            BenchPairs::timed([&] { ASSERT_TRUE(import.importAnswer(sales)); }));
        pair.direct.push_back(BenchPairs::timed([&] { direct(101 + 2 * run); }));
    }
    const int items = Receipts * ItemsPerReceipt;
    // With three runs this expects 2 * 3 * 10,000 = 60,000 items with a product found, so an
    // import that left out items fails here.
    ASSERT_EQ(value(u"SELECT COUNT(*) FROM RECEIPTITEM WHERE PRODUCTID>0"_s).toInt(),
              2 * s_runs * items);
    // Both forms took the same quantities off the same products.
    ASSERT_EQ(value(u"SELECT COUNT(*) FROM (SELECT I.PRODUCTID, SUM(CASE WHEN MOD(R.REPORTNUMBER, "
                    "2)=0 THEN I.QUANTITY ELSE -I.QUANTITY END) S FROM RECEIPTITEM I JOIN RECEIPT "
                    "R ON R.ID=I.RECEIPTID GROUP BY I.PRODUCTID) WHERE S<>0"_s)
                  .toInt(),
              0);
    pair.print("till import, 10,000 items (5,000 products)");
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
