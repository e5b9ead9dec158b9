// The paired customer and products brought up to date from a staged invoice.

#include "exchange/import/importupdate.h"

#include "importtesting.h"

#include "data/users/accessrights.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how ImportMasterUpdate carries a staged invoice's customer and product values into the
// local records they are paired with. The fixture stages two invoices and rewrites one line with
// known values. Each test then inserts local records holding old values, pairs them with the
// sender's keys, runs an update and reads the columns back. An update finds its target only
// through a pairing, so the pairing has to come first.
class ImportUpdateTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        stageTwoInvoices();
        // Only the line of product 1001 is rewritten. It mixes values that must arrive, such as
        // ZIP 6720, with an empty tax number and a discount of 0 that must not replace what the
        // customer has.
        db().execute(u"UPDATE SZLAIMPORT SET CUSTOMERZIP='6720', CUSTOMERCITY='Szeged', "
                     "CUSTOMERHOUSENR='5', CUSTOMERPHONE='+36 1 999', CUSTOMERDISCOUNT=0, "
                     "CUSTOMERTAXNUMBER='', ARTICLESZJ='1234', ARTICLEVAT=5, ARTICLENR='A-1' "
                     "WHERE INVOICEID=501 AND ARTICLEID=1001"_s);
    }
    // Every old value here differs from the staged one, so a column that was taken can be told
    // from one left alone. The split argument goes into SEPADDR, which decides whether the house
    // number is taken. COMMENT is not filled in.
    int addCustomer(int id, int split)
    {
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, HOUSENR, PHONE, TAXNR, "
                     "DISCOUNT, SEPADDR, ACTIVEITEM) VALUES (?, 'Régi név', '1111', 'Budapest', "
                     "'1', '+36 1 111', '11111111111', 4, ?, 1)"_s,
                     {id, split});
        return id;
    }
    QString text(const QString &sql, int id) { return db().scalar(sql, {id}).toString(); }
};

TEST_F(ImportUpdateTest, ThePairedCustomerTakesTheNonEmptyValuesOfTheFirstLine)
{
    const int split = addCustomer(90001, 1);
    const int whole = addCustomer(90002, 0);
    // Not paired yet: nothing to update.
    EXPECT_EQ(ImportMasterUpdate::updateCustomer(data(), 501), 0);
    EXPECT_EQ(text(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, split), u"Régi név"_s);

    // 71 and 72 are the customer keys of invoices 501 and 502. The pairing's own name, "Kovács",
    // differs from the staged name, so the check below shows which of the two is written.
    data().createPairing(PairingKind::Customer, 71, u"Kovács"_s, split);
    data().createPairing(PairingKind::Customer, 72, u"Nagy"_s, whole);
    EXPECT_EQ(ImportMasterUpdate::updateCustomer(data(), 501), 1);
    EXPECT_EQ(text(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, split), u"Kovács és Társa Kft."_s);
    EXPECT_EQ(text(u"SELECT ZIP FROM CUSTOMER WHERE ID=?"_s, split), u"6720"_s);
    EXPECT_EQ(text(u"SELECT CITY FROM CUSTOMER WHERE ID=?"_s, split), u"Szeged"_s);
    EXPECT_EQ(text(u"SELECT HOUSENR FROM CUSTOMER WHERE ID=?"_s, split), u"5"_s);
    // Empty values, a discount of 0 and the phone are not taken.
    EXPECT_EQ(text(u"SELECT TAXNR FROM CUSTOMER WHERE ID=?"_s, split), u"11111111111"_s);
    EXPECT_EQ(text(u"SELECT DISCOUNT FROM CUSTOMER WHERE ID=?"_s, split).toDouble(), 4);
    EXPECT_EQ(text(u"SELECT PHONE FROM CUSTOMER WHERE ID=?"_s, split), u"+36 1 111"_s);
    // Neither addCustomer nor SetUp writes this text, so it can only come from the imported file.
    EXPECT_EQ(text(u"SELECT COMMENT FROM CUSTOMER WHERE ID=?"_s, split), u"Sürgős"_s);

    // A customer that keeps its address whole keeps its address parts.
    db().execute(u"UPDATE SZLAIMPORT SET CUSTOMERHOUSENR='9', CUSTOMERDISCOUNT=12.5 "
                 "WHERE INVOICEID=502"_s);
    EXPECT_EQ(ImportMasterUpdate::updateCustomer(data(), 502), 1);
    EXPECT_EQ(text(u"SELECT NAME FROM CUSTOMER WHERE ID=?"_s, whole), u"Nagy Bt."_s);
    EXPECT_EQ(text(u"SELECT HOUSENR FROM CUSTOMER WHERE ID=?"_s, whole), u"1"_s);
    // The non-zero discount replaces the old 4, although the house number staged with it was held
    // back.
    EXPECT_EQ(text(u"SELECT DISCOUNT FROM CUSTOMER WHERE ID=?"_s, whole).toDouble(), 12.5);
}

TEST_F(ImportUpdateTest, PairedProductsTakeNameInEveryLanguageAndTheirNumbers)
{
    // Two products with the same old values: 90011 gets paired, while 90012 stays unpaired for
    // comparison.
    for (int id : {90011, 90012}) {
        db().execute(u"INSERT INTO PRODUCT (ID, SZJ, TAX, TAXID, ARTICLENR, BARCODE) VALUES "
                     "(?, '9999', 27, 3, 'OLD', '5990000000001')"_s,
                     {id});
        for (const char16_t *locale : {u"hu", u"en"})
            db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                         "(?, ?, 'Régi')"_s,
                         {id, QString::fromUtf16(locale)});
    }
    data().createPairing(PairingKind::Product, 1001, u"Csavar"_s, 90011);
    // 1002 is unpaired: its product stays as it was.
    EXPECT_EQ(ImportMasterUpdate::updateProducts(data(), 501), 1);
    // Two rows, because the hu and the en description both take the staged name.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE PRODUCTID=90011 AND "
                    "NAME='Csavar M6'"_s),
              2);
    EXPECT_EQ(text(u"SELECT SZJ FROM PRODUCT WHERE ID=?"_s, 90011), u"1234"_s);
    EXPECT_EQ(text(u"SELECT ARTICLENR FROM PRODUCT WHERE ID=?"_s, 90011), u"A-1"_s);
    EXPECT_DOUBLE_EQ(text(u"SELECT TAX FROM PRODUCT WHERE ID=?"_s, 90011).toDouble(), 5);
    EXPECT_EQ(count(u"SELECT TAXID FROM PRODUCT WHERE ID=90011"_s), 3); // the VAT key stays
    EXPECT_EQ(text(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, 90011), u"5990000000001"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE PRODUCTID=90012 AND "
                    "NAME='Régi'"_s),
              2);
}

// A user without the Customers or the Products right changes neither: nothing is written and
// the caller is told it was refused.
TEST_F(ImportUpdateTest, AUserWithoutTheRightChangesNothing)
{
    const int customer = addCustomer(90001, 0);
    data().createPairing(PairingKind::Customer, 71, u"Kovács"_s, customer);
    db().execute(u"INSERT INTO PRODUCT (ID, SZJ, TAX, TAXID, ARTICLENR) VALUES "
                 "(90011, '9999', 27, 3, 'OLD')"_s);
    data().createPairing(PairingKind::Product, 1001, u"Csavar"_s, 90011);
    // data() has already handed m_user to ImportData during SetUp, so this test relies on later
    // changes to m_user being seen by the updates.
    m_user.Supervisor = false;
    // All other rights stay granted, so a refusal can come only from the two cleared here.
    m_user.Access = QString(64, u'1');
    m_user.Access[AccessRight::Customers] = u'0';
    m_user.Access[AccessRight::Products] = u'0';

    EXPECT_EQ(ImportMasterUpdate::updateCustomer(data(), 501), ImportMasterUpdate::Refused);
    EXPECT_EQ(ImportMasterUpdate::updateProducts(data(), 501), ImportMasterUpdate::Refused);
    EXPECT_EQ(text(u"SELECT ZIP FROM CUSTOMER WHERE ID=?"_s, customer), u"1111"_s);
    EXPECT_EQ(text(u"SELECT SZJ FROM PRODUCT WHERE ID=?"_s, 90011), u"9999"_s);

    // Products stays refused: the customer update needs only its own right, and the pairing made
    // earlier still serves.
    m_user.Access[AccessRight::Customers] = u'1';
    EXPECT_EQ(ImportMasterUpdate::updateCustomer(data(), 501), 1);
    // This customer was added with split 0, yet its ZIP is taken; in the first test it is the
    // house number that such a customer keeps.
    EXPECT_EQ(text(u"SELECT ZIP FROM CUSTOMER WHERE ID=?"_s, customer), u"6720"_s);
}

} // namespace
