/*
 * Checks the CSV file of the products of chosen categories against its full expected text. The
 * test fills the webshop tables through the fixture, links products to categories, writes the file
 * for two of three categories and compares the content decoded from Windows-1250. The links must
 * exist before the export, because they decide which products are written and how many category
 * columns the header gets.
 */
#include "exchange/masterdatacsv/categorycsv.h"
#include "foundation/text/codepage.h"
#include "tests/webshop/webshoptesting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class CategoryCsvTest : public WebshopTest
{
protected:
    void link(int id, int product, int category)
    {
        data().DataBase.execute(
            u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) VALUES (?, ?, ?, 0)"_s,
            {id, product, category});
    }
};

// Each product once, at its first ticked category; every line as wide as the header, which
// grows to the most categories of a product; a quote in a name doubled.
TEST_F(CategoryCsvTest, ProductsOfTheTickedCategoriesAreWrittenOnceAndPadded)
{
    const int drinks = addCategory(u"Italok"_s, 0);
    const int beer = addCategory(u"Sör"_s, 0);
    const int gifts = addCategory(u"Ajándék"_s, 0);
    const int lager = addProduct(u"Világos \"Arany\""_s, 350.5);
    const int water = addProduct(u"Víz"_s, 120);
    // The lager is in three categories, so the header grows to Category3. The water has one and is
    // padded with two empty fields.
    link(1, lager, beer);
    link(2, lager, drinks);
    link(3, lager, gifts);
    link(4, water, drinks);
    data().DataBase.execute(u"UPDATE PRODUCT SET NOTE='hideg', QUANTITY=12.5 WHERE ID=?"_s,
                            {lager});
    QTemporaryDir folder;
    const QString path = folder.filePath(u"kategoria.csv"_s);
    // Beer is ticked before drinks, so the lager comes out once, under Sör. Ajándék is not ticked
    // but still appears among its categories.
    const ExportResult result = CategoryCsv::write(data(), {beer, drinks}, u"hu"_s, path);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.rows, 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(CodePage::fromWin1250(file.readAll()),
              u"Name;Manufacturer;Taxrate;Quantity;WSQuantity;QuantityUnit;Model;Description;"
              "PRICE;Category;Category2;Category3\r\n"
              "\"Világos \"\"Arany\"\"\";;27;12.5;0;\"db\";;\"hideg\";350.5;\"Sör\";\"Italok\";"
              "\"Ajándék\"\r\n"
              "\"Víz\";;27;0;0;\"db\";;\"\";120;\"Italok\";;\r\n"_s);
}
