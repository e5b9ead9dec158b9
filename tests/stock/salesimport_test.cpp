// Till receipts from the registers' sales answers, on the database of a new installation.
#include "stock/registers/salesimport.h"
#include "tests/stock/stocktesting.h"
#include "tests/support/registersimulator.h"

#include "foundation/db/connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class SalesImportTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so this check
        // keeps the steps below from using a database that may not be there.
        if (HasFailure())
            return;
        // The five register tax slots: 27% is 1, 18% is 2, 5% is 3, AAM 4, TAM 5.
        assignRegisterTaxGroups(database());
        // The counters come through a function, so they are fetched from the stock when the import
        // asks for them and not once at this point.
        m_import = std::make_unique<SalesImport>(data(), ws(), [this] { return stock().counters(); },
                                                 m_folder.path());
    }
    void TearDown() override
    {
        // The import works on the data module and workspace of the base fixture, so it goes before
        // the base takes them down.
        m_import.reset();
        StockTest::TearDown();
    }

    // The product gets the 27% VAT key, which makes the sums in the tests easy to follow: 127
    // gross is 100 net.
    int productWithBarcode(const QString &name, const QString &barcode, double stock)
    {
        const int id = addProduct(name, stock);
        database().execute(u"UPDATE PRODUCT SET BARCODE=?, TAXID=(SELECT ID FROM TAX WHERE "
                           "NAME='27%') WHERE ID=?"_s,
                           {barcode, id});
        return id;
    }
    // The gross amount is that of the whole line, not of one piece: two pieces at 254 are passed
    // as 508. The report number is fixed at 3, so receipts differ by register and receipt number
    // alone.
    static SimulatedSale sale(int receipt, int item, const QString &barcode, double quantity,
                              double gross)
    {
        SimulatedSale s;
        s.report = 3;
        s.receipt = receipt;
        s.item = item;
        s.barcode = barcode;
        s.quantity = quantity;
        s.price = gross;
        s.originalPrice = gross;
        return s;
    }
    // Everything an import writes.
    QStringList footprint()
    {
        QStringList rows;
        for (const QString &sql :
             {u"SELECT LIST(DEVICEID || '/' || REPORTNUMBER || '/' || RECEIPTNUMBER || ':' || "
              "RECEIPTOK || ':' || STOCKHANDLED, ' ') FROM (SELECT * FROM RECEIPT ORDER BY ID)"_s,
              u"SELECT LIST(ITEMNUMBER || ':' || PRODUCTID || ':' || BARCODE || ':' || QUANTITY, "
              "' ') FROM (SELECT * FROM RECEIPTITEM ORDER BY ID)"_s,
              u"SELECT LIST(QUANTITY, ' ') FROM (SELECT QUANTITY FROM PRODUCT ORDER BY ID)"_s})
            rows.append(value(sql).toString());
        rows.append(QString::number(m_import->bufferFiles().size()));
        return rows;
    }
    int count(const QString &table) { return value(u"SELECT COUNT(*) FROM "_s + table).toInt(); }

    QTemporaryDir m_folder;
    std::unique_ptr<SalesImport> m_import;
};

} // namespace

TEST_F(SalesImportTest, AnAnswerImportedTwiceAddsNothingAndLowersTheStockOnce)
{
    const int bread = productWithBarcode(u"Kenyér"_s, u"5995"_s, 10);
    // The register sends the barcode padded with zeros while the product has 5995; both must meet,
    // and the receipt line stores the short form. The second line's 999 belongs to no product, yet
    // it is still kept as a line.
    const QStringList answer =
        simulatedSalesAnswer(1, {sale(1, 1, u"0005995"_s, 2, 508), sale(1, 2, u"999"_s, 1, 127)});
    EXPECT_TRUE(m_import->importAnswer(answer));
    EXPECT_TRUE(m_import->importAnswer(answer));
    EXPECT_EQ(count(u"RECEIPT"_s), 1);
    EXPECT_EQ(count(u"RECEIPTITEM"_s), 2);
    // The stock goes from 10 to 8 and not to 6, though the answer came twice.
    EXPECT_DOUBLE_EQ(quantity(bread), 8);
    Cursor item = database().openCursor(
        u"SELECT BARCODE, PRODUCTID, PRODUCTNAME, NETPRICE, TAXRATE FROM RECEIPTITEM "
        "ORDER BY ITEMNUMBER"_s);
    ASSERT_TRUE(item.next());
    EXPECT_EQ(item.toString(0), u"5995"_s);
    EXPECT_EQ(item.toInt(1), bread);
    EXPECT_EQ(item.toString(2), u"Kenyér"_s);
    EXPECT_NEAR(item.toDouble(3), 200, 1e-9); // 508 gross for two at 27%
    EXPECT_DOUBLE_EQ(item.toDouble(4), 27);
    ASSERT_TRUE(item.next());
    EXPECT_EQ(item.toInt(1), 0); // no product has the barcode
    EXPECT_EQ(item.toString(2), QString());
    EXPECT_EQ(value(u"SELECT RECEIPTOK FROM RECEIPT"_s).toInt(), 1);
    EXPECT_EQ(value(u"SELECT STOCKHANDLED FROM RECEIPT"_s).toInt(), 1);
}

TEST_F(SalesImportTest, EqualReceiptNumbersOfTwoRegistersAreTwoReceipts)
{
    const int bread = productWithBarcode(u"Kenyér"_s, u"5995"_s, 10);
    // Both answers carry report 3, receipt 1, item 1; only the register's number separates them.
    // Without it in the key, the second would count as a repeat and the stock would stop at 9.
    EXPECT_TRUE(m_import->importAnswer(simulatedSalesAnswer(1, {sale(1, 1, u"5995"_s, 1, 127)})));
    EXPECT_TRUE(m_import->importAnswer(simulatedSalesAnswer(2, {sale(1, 1, u"5995"_s, 1, 127)})));
    EXPECT_EQ(count(u"RECEIPT"_s), 2);
    EXPECT_EQ(count(u"RECEIPTITEM"_s), 2);
    EXPECT_DOUBLE_EQ(quantity(bread), 8);
    EXPECT_NE(m_import->receiptId(1, 3, 1), m_import->receiptId(2, 3, 1));
}

TEST_F(SalesImportTest, AQuantityOfNothingKeepsTheLineTotalAndMovesNoStock)
{
    const int bread = productWithBarcode(u"Kenyér"_s, u"5995"_s, 10);
    // With a quantity of 0 there is no price per piece to divide out, so the line total itself is
    // taken off its VAT: 127 / 1.27 = 100.
    EXPECT_TRUE(m_import->importAnswer(simulatedSalesAnswer(1, {sale(1, 1, u"5995"_s, 0, 127)})));
    EXPECT_NEAR(value(u"SELECT NETPRICE FROM RECEIPTITEM"_s).toDouble(), 100, 1e-9);
    EXPECT_DOUBLE_EQ(quantity(bread), 10);
}

TEST_F(SalesImportTest, AnUnassignedTaxIdKeepsTheAnswerUntilTheKeyIsSet)
{
    const int bread = productWithBarcode(u"Kenyér"_s, u"5995"_s, 10);
    // No VAT key has the register id 9, so the import can get no further than the second line of
    // receipt 1.
    SimulatedSale unknown = sale(1, 2, u"5995"_s, 1, 127);
    unknown.taxId = 9;
    const QStringList answer =
        simulatedSalesAnswer(1, {sale(1, 1, u"5995"_s, 1, 127), unknown, sale(2, 1, u"5995"_s, 1, 127)});
    EXPECT_FALSE(m_import->importAnswer(answer));
    // What came before the unknown tax id stays: receipt 1 is there with its first line and marked
    // as not complete, and that line has already lowered the stock from 10 to 9. Receipt 2 was not
    // reached.
    EXPECT_EQ(count(u"RECEIPT"_s), 1);
    EXPECT_EQ(value(u"SELECT RECEIPTOK FROM RECEIPT"_s).toInt(), 0);
    EXPECT_DOUBLE_EQ(quantity(bread), 9);
    ASSERT_EQ(m_import->bufferFiles().size(), 1);
    EXPECT_TRUE(m_import->bufferFiles().first().startsWith(u"micra_"_s));
    // Refused again in the same second: the same answer stays in its one file, another answer
    // gets a file of its own beside it.
    EXPECT_FALSE(m_import->importAnswer(answer));
    QStringList other = answer;
    // Only the last line of the new answer is taken, so the sale of receipt 7 joins the lines of
    // the first answer under one opening line.
    other.append(simulatedSalesAnswer(1, {sale(7, 1, u"5995"_s, 1, 127)}).last());
    EXPECT_FALSE(m_import->importAnswer(other));
    EXPECT_EQ(m_import->bufferFiles().size(), 2);
    // Trying again while the id is still unassigned must not lose the files.
    EXPECT_FALSE(m_import->importBufferFiles());
    EXPECT_EQ(m_import->bufferFiles().size(), 2);

    // Once a VAT key carries the id 9, the kept answers can be read to their end.
    database().execute(u"UPDATE TAX SET ECRID=9 WHERE NAME='TAM'"_s);
    EXPECT_TRUE(m_import->importBufferFiles());
    EXPECT_TRUE(m_import->bufferFiles().isEmpty());
    // The two files share three sale lines, and one of those was booked before. Each counts once:
    // receipts 1, 2 and 7 with four lines in all, and a stock of 10 - 4 = 6.
    EXPECT_EQ(count(u"RECEIPT"_s), 3);
    EXPECT_EQ(count(u"RECEIPTITEM"_s), 4);
    EXPECT_EQ(value(u"SELECT MIN(RECEIPTOK) FROM RECEIPT"_s).toInt(), 1);
    EXPECT_DOUBLE_EQ(quantity(bread), 6);
}

TEST_F(SalesImportTest, AnImportBrokenOffMidwayEndsAsOneCleanRunWhenRunAgain)
{
    const int bread = productWithBarcode(u"Kenyér"_s, u"5995"_s, 10);
    const int milk = productWithBarcode(u"Tej"_s, u"7"_s, 10);
    const QStringList answer = simulatedSalesAnswer(
        1, {sale(1, 1, u"5995"_s, 1, 127), sale(1, 2, u"7"_s, 2, 254), sale(2, 1, u"7"_s, 1, 127)});
    const QStringList before = footprint();
    int seen = 0;
    // The exception comes at the third record, when the two lines of receipt 1 have been passed
    // and receipt 2 begins, so there is already work to be undone.
    m_import->setRecordObserver([&](const SaleRecord &) {
        if (++seen == 3)
            throw std::runtime_error("the workstation stops");
    });
    EXPECT_THROW(m_import->importAnswer(answer), std::runtime_error);
    // An exception takes back the whole answer, completed receipts and stock included, and no
    // answer file is kept. An unassigned tax id is handled differently: it keeps what was done.
    EXPECT_EQ(footprint(), before);
    // An empty function takes the observer away, so the next run is not stopped.
    m_import->setRecordObserver({});
    EXPECT_TRUE(m_import->importAnswer(answer));
    const QStringList once = footprint();
    EXPECT_TRUE(m_import->importAnswer(answer));
    EXPECT_EQ(footprint(), once);
    // Bread sold one, milk two and one: 9 and 7 show that the broken run and the repeated one left
    // no trace in the stock.
    EXPECT_DOUBLE_EQ(quantity(bread), 9);
    EXPECT_DOUBLE_EQ(quantity(milk), 7);
}

TEST_F(SalesImportTest, ABrokenAnswerImportsNothing)
{
    productWithBarcode(u"Kenyér"_s, u"5995"_s, 10);
    QStringList answer = simulatedSalesAnswer(
        1, {sale(1, 1, u"5995"_s, 1, 127), sale(1, 2, u"5995"_s, 1, 127)});
    // The first sale line is whole and only the last is cut, yet not even the first may be
    // imported.
    answer.last() = answer.last().left(12);
    const QStringList before = footprint();
    EXPECT_THROW(m_import->importAnswer(answer), std::runtime_error);
    EXPECT_EQ(footprint(), before);
}

TEST_F(SalesImportTest, TheOpenPluSaleBufferIsImportedAndRemoved)
{
    const int bread = productWithBarcode(u"Kenyér"_s, u"5995"_s, 10);
    const QString path = QDir(m_folder.path()).filePath(u"BUFFER.TXT"_s);
    {
        // Opening for writing is enough to create an empty file. The block closes it before the
        // import reads and removes it, which matters on systems that do not delete open files.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    m_import->importSaleBuffer();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(count(u"RECEIPT"_s), 0);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(simulatedSalesAnswer(1, {sale(1, 1, u"5995"_s, 1, 127)}).join(u"\r\n"_s).toLatin1());
    }
    // The same object takes a second buffer under the same name, this time with a sale; the file
    // goes only after its line has lowered the stock to 9.
    m_import->importSaleBuffer();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_DOUBLE_EQ(quantity(bread), 9);
}

TEST_F(SalesImportTest, RegisterTaxesNeedFiveDistinctIds)
{
    EXPECT_TRUE(m_import->registerTaxesAssigned());
    // Two keys now share id 1 and slot 5 is empty.
    database().execute(u"UPDATE TAX SET ECRID=1 WHERE NAME='TAM'"_s);
    EXPECT_FALSE(m_import->registerTaxesAssigned());
    // Different ids alone are not enough: TAM moves to 6 and FA takes 5, so one key stands beyond
    // the five slots and the check still says no.
    database().execute(u"UPDATE TAX SET ECRID=6 WHERE NAME='TAM'"_s);
    database().execute(u"UPDATE TAX SET ECRID=5 WHERE NAME='FA'"_s);
    EXPECT_FALSE(m_import->registerTaxesAssigned());
}

TEST_F(SalesImportTest, ArticleQuestionsFindAnyCaseAndConvertForeignPrices)
{
    const int tea = productWithBarcode(u"Árvíztűrő tükörfúrógép teája"_s, u"ABC1"_s, 1);
    database().execute(u"UPDATE PRODUCT SET LISTPRICE=100 WHERE ID=?"_s, {tea});
    ArticleData article;
    // The number is set by the caller before the question; the lookup fills in the other fields
    // and must leave it alone.
    article.pluNumber = 42;
    ASSERT_TRUE(m_import->articleByBarcode(u"abc1"_s, article));
    EXPECT_EQ(article.pluNumber, 42u);
    // The list price is net and the register gets the gross price: 100 * 1.27 = 127.
    EXPECT_EQ(article.price, 127u);
    EXPECT_EQ(article.taxRate, 1u);
    EXPECT_EQ(article.department, 1u);
    // The name is cut to 18 characters, one byte each, so it ends inside the second word.
    EXPECT_EQ(QByteArray(article.name), QByteArray("\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r"));
    // The article carries the barcode as it was asked for, not the ABC1 stored with the product.
    EXPECT_EQ(QByteArray(article.barcode), QByteArray("abc1"));

    const int euro = data().GetNewID();
    // CVALUE is the currency's worth of one forint, so the price is divided by it: 12.70 / 0.0025
    // = 5080.
    database().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE) VALUES (?, 'Euro', "
                       "'EUR', 0.0025)"_s,
                       {euro});
    database().execute(u"UPDATE PRODUCT SET CURRENCYID=?, LISTPRICE=10 WHERE ID=?"_s,
                       {euro, tea});
    ASSERT_TRUE(m_import->articleByBarcode(u"ABC1"_s, article));
    EXPECT_EQ(article.price, 5080u); // 12.70 EUR at 400 forints

    // A barcode that is not found must leave the caller's article as it was, shown here by the
    // price of 9.
    ArticleData untouched;
    untouched.price = 9;
    EXPECT_FALSE(m_import->articleByBarcode(u"nope"_s, untouched));
    EXPECT_EQ(untouched.price, 9u);
}

// The barcodes, names and VAT keys are read once per answer: the next answer finds what was
// added or changed meanwhile, and of two products sharing a barcode the lower id is taken.
TEST_F(SalesImportTest, EachAnswerFindsTheProductsAndVatKeysAsTheyAreThen)
{
    const int bread = productWithBarcode(u"Kenyér"_s, u"5995"_s, 10);
    // Without its leading zeros this barcode equals that of the first product, which has the lower
    // id.
    productWithBarcode(u"Kenyér másik"_s, u"005995"_s, 10);
    // No product has 7777 yet, so this line is stored with product 0 and no name.
    EXPECT_TRUE(m_import->importAnswer(
        simulatedSalesAnswer(1, {sale(1, 1, u"5995"_s, 1, 127), sale(1, 2, u"7777"_s, 1, 127)})));
    const int milk = productWithBarcode(u"Tej"_s, u"7777"_s, 10);
    database().execute(u"UPDATE PRODUCTDESCRIPTION SET NAME='Rozskenyér' WHERE PRODUCTID=?"_s,
                       {bread});
    // The blank after 7777 must not keep the product from being found. The receipt number is new,
    // since a repeat of receipt 1 would add nothing.
    EXPECT_TRUE(m_import->importAnswer(
        simulatedSalesAnswer(1, {sale(2, 1, u"5995"_s, 1, 127), sale(2, 2, u"7777 "_s, 1, 127)})));
    // Lines already stored keep the product and name of their time: the first stays Kenyér after
    // the renaming, and the second stays without a product. COALESCE is needed because a NULL name
    // would make its whole entry NULL and drop it from the list.
    EXPECT_EQ(value(u"SELECT LIST(PRODUCTID || ':' || COALESCE(PRODUCTNAME, ''), ' ') FROM "
                    "(SELECT * FROM RECEIPTITEM ORDER BY ID)"_s)
                  .toString(),
              u"%1:Kenyér 0: %1:Rozskenyér %2:Tej"_s.arg(bread).arg(milk));
    // Bread sold once in each answer, 10 - 2 = 8. Milk lost only the second sale, as the earlier
    // 7777 line is not booked afterwards.
    EXPECT_DOUBLE_EQ(quantity(bread), 8);
    EXPECT_DOUBLE_EQ(quantity(milk), 9);
}
