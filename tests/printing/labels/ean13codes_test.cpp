// The business's EAN-13 codes: the layout from the prefix, the check digit, the look-up, and
// the bulk generation running out of item numbers on a real database.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/labels/ean13codes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Twelve digits are put together from country, company and item, and the check digit is added as
// the thirteenth. The prefix length covers country and company, so length 10 leaves seven digits
// for the company and two for the item: 599, 0000001, 07 and check digit 5. Short parts are filled
// with leading zeros, and an unusable length gives an empty code.
TEST(Ean13CodesTest, TheCodeIsLaidOutFromThePrefix)
{
    struct Case
    {
        Ean13Parts parts;
        QString code;
    } cases[] = {
        {{10, 599, 1, 7}, u"5990000001075"_s},
        {{6, 599, 123, 456789}, u"5991234567894"_s}, // sum 136: check digit 4
        {{8, 599, 123456789, 42}, u"5991234500426"_s}, // company cut to its first five digits
        {{8, 40, 12, 1234567}, u"0400001212349"_s},    // item cut to its first four digits
        {{5, 599, 1, 7}, QString()},
        {{11, 599, 1, 7}, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Ean13Codes::compose(c.parts), c.code) << c.parts.PrefixLength;
    }
}

TEST(Ean13CodesTest, TheItemNumbersThePrefixLeaves)
{
    // The item gets the 12 - length digits left before the check digit, so length 8 leaves four
    // digits and 10000 numbers. Outside 6 to 10 the limit is 0.
    const std::pair<int, int> cases[] = {{5, 0},     {6, 1000000}, {7, 100000}, {8, 10000},
                                         {9, 1000},  {10, 100},    {11, 0},     {0, 0}};
    for (const auto &[length, limit] : cases)
        EXPECT_EQ(Ean13Codes::itemLimit(length), limit) << length;
}

namespace {
// Works on real PRODUCT rows: the tests fill up item numbers with addProduct, run a generator
// built from the settings, and read the barcode and its generated mark back from the database.
class Ean13GeneratorTest : public InvoicePrintTest
{
protected:
    int addProduct(const QString &barcode, int type = 1)
    {
        const int id = m_nextId++;
        QVariantMap values{{u"ID"_s, id}, {u"PRODUCTTYPE"_s, type}};
        // A null string leaves the column out of the insert, while an empty one is written as it
        // is. The bulk test needs both kinds of missing barcode.
        if (!barcode.isNull())
            values.insert(u"BARCODE"_s, barcode);
        insertRow(u"PRODUCT"_s, values);
        return id;
    }
    // Products of type 0 holding every item number of prefix 599 0000001 but the given ones.
    void takeAllItemsBut(const QList<int> &kept)
    {
        // Prefix length 10 leaves two item digits, so 0 to 99 covers them all. A shorter prefix
        // would need a longer loop.
        for (int item = 0; item < 100; ++item) {
            if (!kept.contains(item))
                addProduct(Ean13Codes::compose({10, 599, 1, item}), 0);
        }
    }
    QString barcodeOf(int id)
    {
        return db().scalar(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, {id}).toString();
    }
    int generatedMark(int id)
    {
        return db().scalar(u"SELECT GENERATEDBARCODE FROM PRODUCT WHERE ID=?"_s, {id}).toInt();
    }
    Ean13Generator generator(int prefixLength = 10)
    {
        // The settings must be written before fromSettings reads them. They stay changed in config
        // afterwards, so each call sets all three.
        config().SetEAN13_PrefixLength(prefixLength);
        config().SetEAN13_CountryId(599);
        config().SetEAN13_CompanyID(1);
        return Ean13Generator(db(), Ean13Parts::fromSettings(config()));
    }
    int m_nextId = 7000;
};
} // namespace

TEST_F(Ean13GeneratorTest, TheCheckAndTheLookUpAgreeOnCase)
{
    const int stored = addProduct(u"abc123"_s, 0);
    Ean13Generator codes = generator();
    EXPECT_EQ(codes.productIdByBarcode(u"ABC123"_s), stored);
    EXPECT_TRUE(codes.barcodeExists(u"ABC123"_s));
    EXPECT_TRUE(codes.barcodeExists(u"abc123"_s));
    // 0 stands for no product found, so it cannot serve as a product id.
    EXPECT_EQ(codes.productIdByBarcode(u"5990000001075"_s), 0);
    EXPECT_FALSE(codes.barcodeExists(u"5990000001075"_s));
}

TEST_F(Ean13GeneratorTest, TheLastFreeItemNumberIsFoundAndThenNone)
{
    takeAllItemsBut({37});
    // A code of the prefix with a wrong check digit does not hold its item number.
    addProduct(u"5990000001370"_s, 0);
    Ean13Generator codes = generator();
    const QString code = codes.randomFreeCode();
    // The valid code of item 37 is 5990000001372: 17 + 3 * 17 = 68, which takes a check digit of
    // 2. The row ending in 0 therefore leaves the number free.
    EXPECT_EQ(code, Ean13Codes::compose({10, 599, 1, 37}));
    addProduct(code, 0);
    EXPECT_EQ(codes.randomFreeCode(), QString());
}

TEST_F(Ean13GeneratorTest, TheBulkRunStopsWhenTheItemNumbersRunOut)
{
    takeAllItemsBut({3, 80});
    const int first = addProduct(QString());
    // An empty barcode counts as missing just like a null one, so this product is served too.
    const int second = addProduct(u""_s);
    const int third = addProduct(QString());
    // Type 0 is passed over by the bulk run, which is why left is 1 and not 2.
    const int service = addProduct(QString(), 0);
    const Ean13Generator::BulkResult result = generator().generateForAllProducts();
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.left, 1);
    EXPECT_TRUE(result.ranOut);
    QStringList given{barcodeOf(first), barcodeOf(second)};
    // The free numbers are handed out at random, so either product may get either code. Sorting
    // makes the comparison independent of that.
    given.sort();
    EXPECT_EQ(given, (QStringList{Ean13Codes::compose({10, 599, 1, 3}),
                                  Ean13Codes::compose({10, 599, 1, 80})}));
    EXPECT_EQ(generatedMark(first), 1);
    EXPECT_EQ(generatedMark(second), 1);
    // The product left over keeps no code and is not marked generated.
    EXPECT_EQ(barcodeOf(third), QString());
    EXPECT_EQ(generatedMark(third), 0);
    EXPECT_EQ(barcodeOf(service), QString());
    // Returns the message key untranslated, so the check does not depend on any language's text.
    const auto key = [](const QString &k) { return k; };
    EXPECT_EQ(Ean13Generator::bulkMessage(result, key), u"Ean13RanOutWarning"_s);
}

TEST_F(Ean13GeneratorTest, AnUnusablePrefixLengthWritesNothing)
{
    // The nearest lengths on either side of the usable range 6 to 10.
    for (const int length : {5, 11}) {
        const int product = addProduct(QString());
        const Ean13Generator::BulkResult result = generator(length).generateForAllProducts();
        EXPECT_TRUE(result.badPrefix) << length;
        // Both flags are set here, and bulkMessage must let the prefix warning win over the one
        // for running out.
        EXPECT_TRUE(result.ranOut) << length;
        EXPECT_EQ(result.written, 0) << length;
        EXPECT_EQ(Ean13Generator::bulkMessage(result, [](const QString &k) { return k; }),
                  u"Ean13PrefixLengthWarning"_s);
        EXPECT_EQ(barcodeOf(product), QString()) << length;
        EXPECT_EQ(generatedMark(product), 0) << length;
        EXPECT_EQ(generator(length).randomFreeCode(), QString()) << length;
        // Removes the product still without a code, so the next length starts from the same state.
        db().execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {product});
    }
}

TEST_F(Ean13GeneratorTest, NothingToServeIsNoRunOut)
{
    // A product of the served type that already has its code: there is nothing to write, so no
    // number is missing and the message stays empty.
    addProduct(u"5990000001075"_s);
    const Ean13Generator::BulkResult result = generator().generateForAllProducts();
    EXPECT_EQ(result.written, 0);
    EXPECT_FALSE(result.ranOut);
    EXPECT_EQ(Ean13Generator::bulkMessage(result, [](const QString &k) { return k; }), QString());
}
