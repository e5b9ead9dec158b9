#include "exchange/masterdatacsv/productcsv.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/codepage.h"
#include "tests/webshop/webshoptesting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class ProductCsvTest : public WebshopTest
{
protected:
    Connection &db() { return data().DataBase; }
    TConfig &config() { return *m_shell.config(); }
    QVariant column(const QString &name, int id)
    {
        return db().scalar(u"SELECT "_s + name + u" FROM PRODUCT WHERE ID=?"_s, {id});
    }
    QString description(int id)
    {
        return db()
            .scalar(
                u"SELECT DESCRIPTION FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND LOCALE='hu'"_s,
                {id})
            .toString();
    }
    StagedRead read(const QString &content)
    {
        const QString path = m_folder.filePath(u"in.csv"_s);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(CodePage::toWin1250(content));
        out.close();
        return ProductCsv::readFile(config(), path);
    }
    QTemporaryDir m_folder;
};

// A product with quotes in its name and a description over several lines goes out and comes
// back onto itself; the staging table the export used holds afterwards what it held before.
TEST_F(ProductCsvTest, TheExportReadsBackOntoTheSameProductsAndLeavesTheStagingTable)
{
    const int eur = addCurrency(u"EUR"_s, 400);
    const int id = addProduct(u"Csavar \"M6\"; horganyzott"_s, 12.5, eur);
    db().execute(u"UPDATE PRODUCTDESCRIPTION SET DESCRIPTION=? WHERE PRODUCTID=?"_s,
                 {u"első sor\r\nmásodik \"sor\""_s, id});
    db().execute(u"UPDATE PRODUCT SET NOTE='megjegyzés', BARCODE='5990000000017' WHERE ID=?"_s,
                 {id});
    db().execute(u"INSERT INTO PRODUCT_EXPORT (ID, NAME) VALUES (777, 'más felhasználóé')"_s);
    const QString path = m_folder.filePath(u"termekek.csv"_s);
    const ExportResult written = ProductCsv::exportProducts(data(), ws(), config(), path);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT LIST(ID) FROM PRODUCT_EXPORT"_s).toString(), u"777"_s);

    db().execute(u"UPDATE PRODUCT SET LISTPRICE=1, CURRENCYID=0 WHERE ID=?"_s, {id});
    db().execute(u"UPDATE PRODUCTDESCRIPTION SET DESCRIPTION='' WHERE PRODUCTID=?"_s, {id});
    const StagedRead staged = ProductCsv::readFile(config(), path);
    ASSERT_TRUE(staged.ok) << staged.error.toStdString() << staged.errorValue.toStdString();
    ASSERT_EQ(staged.rows.size(), 1);
    EXPECT_EQ(staged.rows.first().id, id);
    const auto result = ProductCsv::importProducts(data(), ws(), config(), staged.rows,
                                                   ProductCsv::Match::IdOrName, u"hu"_s, false);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.updated, 1);
    EXPECT_DOUBLE_EQ(column(u"LISTPRICE"_s, id).toDouble(), 12.5);
    EXPECT_EQ(column(u"CURRENCYID"_s, id).toInt(), eur);
    EXPECT_EQ(description(id), u"első sor\r\nmásodik \"sor\""_s);
}

// An empty or unknown currency code leaves the stored currency; an empty note leaves the stored
// note; a new product gets the default currency, and a unit the list lacks is added.
TEST_F(ProductCsvTest, EmptyOrUnknownValuesNeverOverwriteStoredOnes)
{
    const int eur = addCurrency(u"EUR"_s, 400);
    const int id = addProduct(u"Anya"_s, 10, eur);
    db().execute(u"UPDATE PRODUCT SET NOTE='megjegyzés' WHERE ID=?"_s, {id});
    const StagedRead staged =
        read(u"ID;NAME;TAX;QU;CURRENCYCODE;NOTE;LISTPRICE\r\n"_s + QString::number(id) +
             u";Anya;27;db;;;11\r\n"
             "0;Alátét;27;zsák;XYZ;;3\r\n"_s);
    ASSERT_TRUE(staged.ok);
    EXPECT_EQ(staged.rows.at(1).id, -2);
    const auto result = ProductCsv::importProducts(data(), ws(), config(), staged.rows,
                                                   ProductCsv::Match::IdOrName, u"hu"_s, false);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(column(u"CURRENCYID"_s, id).toInt(), eur);
    EXPECT_EQ(column(u"NOTE"_s, id).toString(), u"megjegyzés"_s);
    EXPECT_DOUBLE_EQ(column(u"LISTPRICE"_s, id).toDouble(), 11);
    const int added = ws().GetProductIDByName(u"Alátét"_s, u"hu"_s);
    ASSERT_GT(added, 0);
    TCurrencyData standard;
    data().GetDefaultCurrencyData(standard);
    EXPECT_EQ(column(u"CURRENCYID"_s, added).toInt(), standard.ID);
    EXPECT_TRUE(db().scalar(u"SELECT 1 FROM ME WHERE ME='zsák'"_s).isValid());
}

// By barcode: a row without barcode, or with a new barcode and a name already used, stays; a
// new barcode and a new name make a product. By id: an id whose name belongs to another
// product stays.
TEST_F(ProductCsvTest, RowsThatConflictStayForCorrection)
{
    const int first = addProduct(u"Első"_s);
    addProduct(u"Második"_s);
    db().execute(u"UPDATE PRODUCT SET BARCODE='111' WHERE ID=?"_s, {first});
    StagedRead staged = read(u"NAME;TAX;QU;BARCODE\r\n"
                             "Harmadik;27;db;\r\n"
                             "Második;27;db;222\r\n"
                             "Negyedik;27;db;333\r\n"
                             "Első új néven;27;db;111\r\n"_s);
    ASSERT_TRUE(staged.ok);
    auto result = ProductCsv::importProducts(data(), ws(), config(), staged.rows,
                                             ProductCsv::Match::Barcode, u"hu"_s, false);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.updated, 1);
    ASSERT_EQ(result.left.size(), 2);
    EXPECT_EQ(ws().GetProductIDByName(u"Első új néven"_s, u"hu"_s), first);

    staged = read(u"ID;NAME;TAX;QU\r\n"_s + QString::number(first) + u";Második;27;db\r\n"_s);
    result = ProductCsv::importProducts(data(), ws(), config(), staged.rows,
                                        ProductCsv::Match::IdOrName, u"hu"_s, false);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.left.size(), 1);
    EXPECT_EQ(ws().GetProductIDByName(u"Első új néven"_s, u"hu"_s), first);
}

// A file of gross prices: each price is stored as the net of its own row's VAT key, matched by
// id or name and by barcode alike; without the setting the price is stored as it stands.
TEST_F(ProductCsvTest, GrossPricesAreStoredAsTheNetOfTheirRowsVat)
{
    struct Case
    {
        bool gross;
        ProductCsv::Match match;
        QString file;
        QString name;
        double listPrice;
    };
    const Case cases[] = {
        {true, ProductCsv::Match::IdOrName,
         u"NAME;TAX;TAXNAME;QU;LISTPRICE\r\nCsavar;27;27;db;127\r\n"_s, u"Csavar"_s, 100},
        {true, ProductCsv::Match::IdOrName,
         u"NAME;TAX;TAXNAME;QU;LISTPRICE\r\nKönyv;5;5;db;105\r\n"_s, u"Könyv"_s, 100},
        {true, ProductCsv::Match::Barcode,
         u"NAME;TAX;QU;BARCODE;LISTPRICE\r\nAnya;27;db;5990000000024;254\r\n"_s, u"Anya"_s, 200},
        {false, ProductCsv::Match::IdOrName,
         u"NAME;TAX;TAXNAME;QU;LISTPRICE\r\nAlátét;27;27;db;127\r\n"_s, u"Alátét"_s, 127},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        config().SetBruttoPriceOnProductImport(c.gross);
        const StagedRead staged = read(c.file);
        ASSERT_TRUE(staged.ok) << staged.error.toStdString();
        const auto result = ProductCsv::importProducts(data(), ws(), config(), staged.rows, c.match,
                                                       u"hu"_s, false);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.added, 1);
        const int id = ws().GetProductIDByName(c.name, u"hu"_s);
        ASSERT_GT(id, 0);
        EXPECT_NEAR(column(u"LISTPRICE"_s, id).toDouble(), c.listPrice, 1e-9);
    }
}
