// The fee items of an invoice draft line chosen in the fee picker.

#include "masterdata/products/envfeelines.h"
#include "productstesting.h"

using namespace Qt::StringLiterals;

// Checks the text round trip of the fee picker and the rewriting of a draft line's fee rows.
// pickerEntry packs a code, a name and an id into one string, and pickerText and pickerId take it
// apart again. rewriteLine then takes chosen fee ids, and lineFeeIds reads back what was stored
// for the line.
TEST(EnvFeeLines, PickerEntryCarriesTheId)
{
    const QString entry = EnvFeeLines::pickerEntry(u"12345678901234567"_s, u"Csomagolás"_s, 42);
    // The 17 characters of the code are cut to 13 and padded with 12 spaces, so the name starts
    // after a column of 25.
    const QString shown = u"1234567890123"_s + QString(12, u' ') + u" | Csomagolás"_s;
    EXPECT_TRUE(entry.startsWith(shown));
    EXPECT_EQ(EnvFeeLines::pickerId(entry), 42);
    EXPECT_EQ(EnvFeeLines::pickerText(entry), shown);
    // An id that is no number gives 0, the same as a text without the mark.
    EXPECT_EQ(EnvFeeLines::pickerId(u"x<ID>abc</ID>"_s), 0);
    EXPECT_EQ(EnvFeeLines::pickerId(u"nothing"_s), 0);
}

TEST_F(WebshopTest, FeePickerRewritesTheLineFees)
{
    Connection &db = data().DataBase;
    const int product = addProduct(u"Palack"_s);
    const int fee = data().GetNewID();
    db.execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT) "
               "VALUES (?, 'KT 1', 'Műanyag', 57, 1)"_s,
               {fee});
    db.execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, ?, 0.25)"_s,
               {product, fee});
    DataSet &header = data().SzlakifT_TMP;
    DataSet &line = data().SzlakitT_TMP;
    if (!header.isActive())
        header.open();
    if (!line.isActive())
        line.open();
    header.append();
    header.post();
    line.append();
    line.fieldByName(u"CIKKAZO"_s).setAsInteger(product);
    line.fieldByName(u"CIKKNEV"_s).setAsString(u"Palack"_s);
    line.post();
    const int lineId = int(line.fieldByName(u"ID"_s).asInteger());

    EXPECT_EQ(EnvFeeLines::productEntries(data(), product).size(), 1);
    EnvFeeLines::rewriteLine(data(), line, {fee});
    EXPECT_EQ(EnvFeeLines::lineFeeIds(data(), lineId), QList<int>{fee});
    // The 0.25 comes from the product's own PRODUCT_ENVFEE row, as the call passes only fee ids.
    EXPECT_EQ(value(u"SELECT QUANTITY FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {lineId})
                  .toDouble(),
              0.25);
    EXPECT_EQ(line.fieldByName(u"ENVFEEADDED"_s).asInteger(), 1);
    // An empty choice removes the stored rows and sets ENVFEEADDED back to 0.
    EnvFeeLines::rewriteLine(data(), line, {});
    EXPECT_TRUE(EnvFeeLines::lineFeeIds(data(), lineId).isEmpty());
    EXPECT_EQ(line.fieldByName(u"ENVFEEADDED"_s).asInteger(), 0);
}
