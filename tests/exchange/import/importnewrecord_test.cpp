// A local customer, pay mode or currency made from a staged invoice's values and paired with the
// sender's key in one step.

#include "exchange/import/importnewrecord.h"

#include "importtesting.h"

#include "foundation/db/dberror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ImportNewRecordTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        stageTwoInvoices();
        // The first line of 501 carries the address; the second one another (ignored) zip.
        db().execute(u"UPDATE SZLAIMPORT SET CUSTOMERNAME='O''Brien és Társa', "
                     "CUSTOMERZIP='6720', CUSTOMERCITY='Szeged', CUSTOMERADDRESS='Kárász', "
                     "CUSTOMERADDRESSTYPE='utca', CUSTOMERHOUSENR='5', CUSTOMERTAXNUMBER="
                     "'12345676206', CUSTOMERDISCOUNT=7, CUSTOMERCOUNTRYCODE=' ' "
                     "WHERE INVOICEID=501 AND ARTICLEID=1001"_s);
        db().execute(u"UPDATE SZLAIMPORT SET CUSTOMERZIP='9999' WHERE INVOICEID=501 AND "
                     "ARTICLEID=1002"_s);
    }
    int customers() { return count(u"SELECT COUNT(*) FROM CUSTOMER"_s); }
};

TEST_F(ImportNewRecordTest, ACustomerIsMadeFromTheInvoicesFirstLineAndPaired)
{
    const int before = customers();
    EXPECT_EQ(data().invoice(501).checkBits, 15);
    const int id =
        createLocalFromStaged(data(), PairingKind::Customer, 501, 71, u"O'Brien és Társa"_s);
    ASSERT_GT(id, 0);
    EXPECT_EQ(customers(), before + 1);
    Cursor row = db().openCursor(
        u"SELECT NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, SEPADDR, TAXNR, DISCOUNT, "
        "ACTIVEITEM, COUNTRYCODE FROM CUSTOMER WHERE ID=?"_s,
        {id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toString(0), u"O'Brien és Társa"_s);
    EXPECT_EQ(row.toString(1), u"6720"_s);
    EXPECT_EQ(row.toString(2), u"Szeged"_s);
    EXPECT_EQ(row.toString(3), u"Kárász"_s);
    EXPECT_EQ(row.toString(4), u"utca"_s);
    EXPECT_EQ(row.toString(5), u"5"_s);
    EXPECT_EQ(row.toInt(6), 1);
    EXPECT_EQ(row.toString(7), u"12345676206"_s);
    EXPECT_DOUBLE_EQ(row.toDouble(8), 7);
    EXPECT_EQ(row.toInt(9), 1);
    EXPECT_TRUE(row.isNull(10)); // a blank country code is not taken
    // Paired at once, the name as the sender wrote it; the invoice's customer bit is cleared.
    EXPECT_EQ(data().getForeignKey(PairingKind::Customer, 71), id);
    EXPECT_EQ(data().pairings(PairingKind::Customer).at(0).foreignName, u"O'Brien és Társa"_s);
    EXPECT_EQ(data().invoice(501).checkBits, 14);
    EXPECT_EQ(data().invoice(502).checkBits, 15);
}

TEST_F(ImportNewRecordTest, PayModeAndCurrencyAreMadeByNameTheCurrencyWithoutAFactor)
{
    const int payMode = createLocalFromStaged(data(), PairingKind::PayMode, 501, 3, u"Csekk"_s);
    const int currency = createLocalFromStaged(data(), PairingKind::Currency, 501, 9, u"Dinár"_s);
    ASSERT_GT(payMode, 0);
    ASSERT_GT(currency, 0);
    EXPECT_EQ(db().scalar(u"SELECT FIZMOD FROM FIZMOD WHERE ID=?"_s, {payMode}).toString(),
              u"Csekk"_s);
    EXPECT_EQ(db().scalar(u"SELECT TITLE FROM CURRENCY WHERE ID=?"_s, {currency}).toString(),
              u"Dinár"_s);
    EXPECT_EQ(data().getForeignKey(PairingKind::PayMode, 3), payMode);
    EXPECT_EQ(data().getForeignKey(PairingKind::Currency, 9), currency);
    EXPECT_EQ(data().invoice(501).checkBits, 3);
    // No factor yet: the conversions refuse the invoice until the user sets one.
    EXPECT_EQ(data().exchangeFactor(501), 0);
}

TEST_F(ImportNewRecordTest, NothingIsWrittenWhenThePairingFailsOrTheInvoiceIsGone)
{
    const int before = customers();
    // A product is made through the product editor only.
    EXPECT_EQ(createLocalFromStaged(data(), PairingKind::Product, 501, 1001, u"Csavar"_s), -1);
    EXPECT_EQ(createLocalFromStaged(data(), PairingKind::Customer, 999, 71, u"Nincs"_s), -1);
    EXPECT_EQ(customers(), before);

    db().execute(u"CREATE EXCEPTION E_NO_PAIRING 'no pairing'"_s);
    db().execute(u"CREATE TRIGGER T_NO_PAIRING FOR VEVOSYNC BEFORE INSERT AS BEGIN "
                 "EXCEPTION E_NO_PAIRING; END"_s);
    EXPECT_THROW(
        createLocalFromStaged(data(), PairingKind::Customer, 501, 71, u"O'Brien és Társa"_s),
        DbError);
    EXPECT_EQ(customers(), before);
    EXPECT_EQ(data().invoice(501).checkBits, 15);
}

} // namespace
