// The register's article list from the products: marks, numbers from the pool, and the copy into
// the simulated register, which never leaves it empty.
#include "stock/registers/plutransfer.h"
#include "tests/stock/stocktesting.h"
#include "tests/support/registersimulator.h"

#include "foundation/db/connection.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Products carry a register number in PLUID and a mark in PLUSTATUS. As the tests show, 2 is newly
// added, 1 changed, 4 to be removed and 0 settled. The transfer sets the marks, and a successful
// copy clears them.
class PluTransferTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFailure())
            return;
        assignRegisterTaxGroups(database());
        ASSERT_TRUE(writeCommunicationConfig(QDir(m_program.path()).filePath(u"konfig.txt"_s),
                                             {1, u"COM1"_s, u"19200"_s, 1, 5, QString()}));
        m_pool = std::make_unique<PluIdPool>(database());
        m_transfer = std::make_unique<PluTransfer>(data(), *m_pool);
    }
    // An empty barcode is stored as NULL. Number and mark start at 0, so the product is outside
    // the register.
    int product(const QString &name, const QString &barcode, double listPrice,
                const QString &tax = u"27%"_s)
    {
        const int id = addProduct(name, 1);
        database().execute(u"UPDATE PRODUCT SET BARCODE=?, LISTPRICE=?, TAXID=(SELECT ID FROM "
                           "TAX WHERE NAME=?), PLUID=0, PLUSTATUS=0 WHERE ID=?"_s,
                           {barcode.isEmpty() ? QVariant() : QVariant(barcode), listPrice, tax, id});
        return id;
    }
    // Returns number and mark, with NULL read as 0.
    std::pair<int, int> plu(int id)
    {
        Cursor row = database().openCursor(
            u"SELECT COALESCE(PLUID,0), COALESCE(PLUSTATUS,0) FROM PRODUCT WHERE ID=?"_s, {id});
        row.next();
        return {int(row.toInt(0)), int(row.toInt(1))};
    }

    QTemporaryDir m_program;
    QTemporaryDir m_exchange;
    FileExchangeRegisterSimulator m_simulator;
    FileExchangeRegister m_register{m_simulator, m_program.path(), m_exchange.path()};
    std::unique_ptr<PluIdPool> m_pool;
    // Declared after the pool it refers to, so it is destroyed first.
    std::unique_ptr<PluTransfer> m_transfer;
};

} // namespace

TEST_F(PluTransferTest, OnlyProductsWithABarcodeAndARegisterTaxGroupTakeANumber)
{
    const int bread = product(u"Kenyér"_s, u"5995"_s, 100);
    const int noBarcode = product(u"Tej"_s, QString(), 100);
    database().execute(u"UPDATE TAX SET ECRID=0 WHERE NAME='FA'"_s);
    const int noGroup = product(u"Fordított"_s, u"77"_s, 100, u"FA"_s);
    // The result lists the refused products in the order given; they keep number 0 and mark 0.
    EXPECT_EQ(m_transfer->addToRegister({bread, noBarcode, noGroup}),
              (QList<int>{noBarcode, noGroup}));
    EXPECT_EQ(plu(bread), std::make_pair(1, 2));
    EXPECT_EQ(plu(noBarcode), std::make_pair(0, 0));
    // Again: the number stays, the product counts as changed.
    m_transfer->addToRegister({bread});
    EXPECT_EQ(plu(bread), std::make_pair(1, 1));
    // Out: without a number simply out, with one marked for removal.
    m_transfer->removeFromRegister({bread, noBarcode});
    // The number stays taken until a copy has removed the article, because the register still
    // knows the article by it.
    EXPECT_EQ(plu(bread), std::make_pair(1, 4));
    EXPECT_EQ(plu(noBarcode), std::make_pair(0, 0));
}

TEST_F(PluTransferTest, AnEmptyPoolRefusesTheProductInsteadOfStoringAnInvalidNumber)
{
    // Takes up each number from 1 to 8179. The product IDs run from -1001 to -9179, clear of the
    // generated ones.
    database().execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 8179) DO "
                       "BEGIN INSERT INTO PRODUCT (ID, PLUID) VALUES (-:I - 1000, :I); "
                       "I = I + 1; END END"_s);
    // The pool was made in SetUp, before these rows existed, and has to read the numbers in use
    // again.
    m_pool->refresh();
    EXPECT_FALSE(m_pool->hasFreeId());
    EXPECT_EQ(m_pool->nextId(), 0);
    const int bread = product(u"Kenyér"_s, u"5995"_s, 100);
    EXPECT_EQ(m_transfer->addToRegister({bread}), QList<int>{bread});
    EXPECT_EQ(plu(bread), std::make_pair(0, 0));
}

TEST_F(PluTransferTest, TheCopySendsTheNewListBeforeTakingTheRemovedArticlesOut)
{
    const int bread = product(u"Kenyér"_s, u"5995"_s, 100);
    const int milk = product(u"Tej"_s, u"12"_s, 200);
    const int euro = data().GetNewID();
    database().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE) VALUES (?, 'Euro', "
                       "'EUR', 0.0025)"_s,
                       {euro});
    const int wine = product(u"Bor"_s, u"99"_s, 10);
    database().execute(u"UPDATE PRODUCT SET CURRENCYID=? WHERE ID=?"_s, {euro, wine});
    // Numbers are given in list order: bread 1, milk 2, wine 3. The checks below rely on it.
    m_transfer->addToRegister({bread, milk, wine});
    EXPECT_EQ(m_transfer->copyToRegister(m_register), 3);
    ASSERT_EQ(m_simulator.articles.size(), 3);
    // É is sent as the single byte 0x90. The R after it ends the escape; a letter from A to F
    // would be read as part of it.
    EXPECT_TRUE(m_simulator.articles.value(1).startsWith("$1\tKENY\x90R"));
    EXPECT_TRUE(m_simulator.articles.value(1).endsWith("\t1\t1\t5995\t127\t0\t0"));
    // 10 EUR with 27% tax is 12.70, and 12.70 / 0.0025 = 5080 in the base currency.
    EXPECT_TRUE(m_simulator.articles.value(3).contains("\t5080\t")); // 12.70 EUR at 400
    EXPECT_EQ(plu(bread), std::make_pair(1, 0));

    // Milk leaves the register; the send fails: the register keeps its old list, the marks stay.
    m_transfer->removeFromRegister({milk});
    m_simulator.failures.insert(2, 9);
    EXPECT_THROW(m_transfer->copyToRegister(m_register), RegisterError);
    EXPECT_EQ(m_simulator.articles.size(), 3);
    // Number and mark survive the failed send, so the next copy tries the removal again.
    EXPECT_EQ(plu(milk), std::make_pair(2, 4));
    EXPECT_FALSE(m_simulator.calls.contains(4)); // never emptied
    m_simulator.failures.clear();
    // Counts the articles sent, bread and wine, and not the one removed.
    EXPECT_EQ(m_transfer->copyToRegister(m_register), 2);
    EXPECT_EQ(m_simulator.articles.keys(), (QList<int>{1, 3}));
    EXPECT_EQ(plu(milk), std::make_pair(0, 0));
    // The freed number goes to the next product.
    const int cheese = product(u"Sajt"_s, u"13"_s, 300);
    m_transfer->addToRegister({cheese});
    // The gap left by milk is filled before number 4 is used.
    EXPECT_EQ(plu(cheese).first, 2);
}

TEST_F(PluTransferTest, NothingToSendLeavesTheRegisterAsItWasAndClearsTheMarks)
{
    m_simulator.articles.insert(5, "$5\tOLD");
    const int bread = product(u"Kenyér"_s, QString(), 100);
    // The mark is set by SQL, since addToRegister() would refuse a product without a barcode.
    database().execute(u"UPDATE PRODUCT SET PLUSTATUS=1 WHERE ID=?"_s, {bread});
    // An empty list is not sent, as that would wipe article 5; the mark is cleared even so.
    EXPECT_EQ(m_transfer->copyToRegister(m_register), 0);
    EXPECT_EQ(m_simulator.articles.size(), 1);
    EXPECT_EQ(plu(bread), std::make_pair(0, 0));
}
