// A local customer, pay mode or currency made from a staged invoice's values and paired with the
// sender's key in one step.

#include "exchange/import/importnewrecord.h"

#include "importtesting.h"

#include "data/users/accessrights.h"
#include "foundation/db/dberror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture for records made from staged data: two invoices are staged, then the lines of 501 are
// given customer fields with known values, so that the tests can compare each created column with
// what was staged.
class ImportNewRecordTest : public ImportTest
{
protected:
    void SetUp() override
    {
        // The staging has to come before the updates below: an UPDATE that matches no row is no
        // error, so the tests would run on unchanged lines.
        ImportTest::SetUp();
        stageTwoInvoices();
        // The first line of 501 carries the address; the second one another (ignored) zip.
        db().execute(u"UPDATE SZLAIMPORT SET CUSTOMERNAME='O''Brien és Társa', "
                     "CUSTOMERZIP='6720', CUSTOMERCITY='Szeged', CUSTOMERADDRESS='Kárász', "
                     "CUSTOMERADDRESSTYPE='utca', CUSTOMERHOUSENR='5', CUSTOMERTAXNUMBER="
                     "'12345676206', CUSTOMERDISCOUNT=7, CUSTOMERCOUNTRYCODE=' ' "
                     "WHERE INVOICEID=501 AND ARTICLEID=1001"_s);
        // Two lines of one invoice now disagree on the zip, 6720 against 9999, which shows which
        // line the customer is read from.
        db().execute(u"UPDATE SZLAIMPORT SET CUSTOMERZIP='9999' WHERE INVOICEID=501 AND "
                     "ARTICLEID=1002"_s);
    }
    int customers() { return count(u"SELECT COUNT(*) FROM CUSTOMER"_s); }
};

// Each kind of record needs its own right: without it nothing is made or paired and the window
// is told why.
TEST_F(ImportNewRecordTest, EachKindNeedsItsOwnRight)
{
    // The foreign keys are the sender's own keys as staged on invoice 501; the table is where a
    // wrongly made record would show up as a higher count.
    const struct
    {
        PairingKind kind;
        int right;
        qint64 foreignKey;
        const char *table;
    } rows[] = {
        {PairingKind::Customer, AccessRight::Customers, 71, "CUSTOMER"},
        {PairingKind::Product, AccessRight::Products, 1001, "PRODUCT"},
        {PairingKind::PayMode, AccessRight::PaymentModes, 3, "FIZMOD"},
        {PairingKind::Currency, AccessRight::Currencies, 9, "CURRENCY"},
    };
    m_user.Supervisor = false;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.table);
        // All rights are granted except the one under test, so a refusal can come only from that
        // right. The string is rebuilt in each round, or the rights cleared earlier would stay
        // cleared.
        m_user.Access = QString(64, u'1');
        m_user.Access[row.right] = u'0';
        const QString countSql = u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(row.table);
        const int before = count(countSql);
        QString refusal;
        EXPECT_EQ(createLocalFromStaged(data(), row.kind, 501, row.foreignKey, u"Új"_s, &refusal),
                  -1);
        EXPECT_EQ(refusal, u"AccessDeniedInformation"_s);
        EXPECT_EQ(count(countSql), before);
        // -1 means that the sender's key has no local pair, so the refusal left no pairing behind
        // either.
        EXPECT_EQ(data().getForeignKey(row.kind, row.foreignKey), -1);
    }
    // With the right the customer is made.
    m_user.Access = QString(64, u'0');
    // The reverse of the loop: this right alone is granted, which proves that making a customer
    // asks for none of the others.
    m_user.Access[AccessRight::Customers] = u'1';
    EXPECT_GT(createLocalFromStaged(data(), PairingKind::Customer, 501, 71, u"Új"_s), 0);
}

// The apostrophe in the name is deliberate: it has to reach both the customer row and the pairing
// unchanged, which a statement pasted together from text would not manage.
TEST_F(ImportNewRecordTest, ACustomerIsMadeFromTheInvoicesFirstLineAndPaired)
{
    const int before = customers();
    // 15 is all four bits set, one for each kind still unpaired. Pairing the customer takes away
    // bit 1, hence the 14 further down.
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
    // 6720 comes from the line of article 1001; 9999 here would mean that the second line was
    // read.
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

// Both records are made from nothing but the name passed in, and each is paired with its own
// sender key, 3 and 9.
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
    // 15 less the pay mode and currency bits (4 and 8) leaves 3: the customer (1) and the product
    // (2) are still unpaired.
    EXPECT_EQ(data().invoice(501).checkBits, 3);
    // No factor yet: the conversions refuse the invoice until the user sets one.
    EXPECT_EQ(data().exchangeFactor(501), 0);
}

// Making the record and pairing it stand or fall together: a failure in the second half must not
// leave a local record without its pair.
TEST_F(ImportNewRecordTest, NothingIsWrittenWhenThePairingFailsOrTheInvoiceIsGone)
{
    const int before = customers();
    // No invoice 999 is staged, so there are no values to build from and the answer is -1, with no
    // exception.
    EXPECT_EQ(createLocalFromStaged(data(), PairingKind::Product, 999, 1001, u"Csavar"_s), -1);
    EXPECT_EQ(createLocalFromStaged(data(), PairingKind::Customer, 999, 71, u"Nincs"_s), -1);
    EXPECT_EQ(customers(), before);

    // The trigger makes every insert into the pairing table VEVOSYNC fail, which breaks the step
    // after the customer's values were accepted. The exception is created first because the
    // trigger's body names it.
    db().execute(u"CREATE EXCEPTION E_NO_PAIRING 'no pairing'"_s);
    db().execute(u"CREATE TRIGGER T_NO_PAIRING FOR VEVOSYNC BEFORE INSERT AS BEGIN "
                 "EXCEPTION E_NO_PAIRING; END"_s);
    // A database error reaches the caller as DbError, unlike a refusal, which returns -1.
    EXPECT_THROW(
        createLocalFromStaged(data(), PairingKind::Customer, 501, 71, u"O'Brien és Társa"_s),
        DbError);
    // An unchanged count shows that the customer's insert was undone with the failed pairing; 15
    // below shows that the invoice still counts as unpaired.
    EXPECT_EQ(customers(), before);
    EXPECT_EQ(data().invoice(501).checkBits, 15);
}

// Adds what a product needs beyond the customer fixture: VAT, unit and article numbers on the
// staged lines, and a paired currency whose factor turns the sender's price into a local one.
class ImportNewProductTest : public ImportNewRecordTest
{
protected:
    void SetUp() override
    {
        ImportNewRecordTest::SetUp();
        // The line of 1001 as a sender writes it: its VAT key by name, a unit in other letters,
        // a price in the invoice's currency.
        db().execute(u"UPDATE SZLAIMPORT SET ARTICLESZJ='7318', ARTICLEVATCODE=' 5% ', "
                     "ARTICLEVAT=27, ARTICLEUNIT='DB', ARTICLENR='CS-6', ARTICLEPRODNR='P6', "
                     "ARTICLEBARCODE='5991234567895' WHERE ARTICLEID=1001"_s);
        // The opposite case to 1001: a rate that no local key has and a unit not yet known. The
        // condition is on the article alone, so the line of 1002 is changed in both invoices.
        db().execute(u"UPDATE SZLAIMPORT SET ARTICLEVAT=12, ARTICLEUNIT='tekercs' "
                     "WHERE ARTICLEID=1002"_s);
        m_euro = 90000;
        db().execute(u"INSERT INTO CURRENCY (ID, TITLE, ISDEFAULT, CVALUE) "
                     "VALUES (?, 'Euró', 0, 0.0025)"_s,
                     {m_euro});
        // Without this pairing there would be no factor to convert the prices with. At 0.0025 one
        // unit of this currency is worth 1 / 0.0025 = 400 local ones.
        data().createPairing(PairingKind::Currency, 9, u"Euró"_s, m_euro);
    }
    // The members stand in the column order of the SELECT in product(), which fills them by
    // position; change both together.
    struct Made
    {
        QString name, szj, unit, articleNr, productionNr, barcode;
        int taxId = 0, unitId = 0, active = 0;
        double tax = 0, price = 0, discount = 0;
    };
    // Reads a product back with its name in the default language. The check inside is an EXPECT
    // because gtest's ASSERT macros return without a value and so cannot be used in a function
    // that returns one.
    Made product(int id)
    {
        Made made;
        Cursor row = db().openCursor(
            u"SELECT d.NAME, p.SZJ, p.QU, p.ARTICLENR, p.PRODUCTIONNR, p.BARCODE, p.TAXID, "
            "p.QUID, p.ACTIVEITEM, p.TAX, p.LISTPRICE, p.DISCOUNT FROM PRODUCT p JOIN "
            "PRODUCTDESCRIPTION d ON d.PRODUCTID=p.ID AND d.LOCALE=(SELECT LOCALE FROM LANGUAGE "
            "WHERE ISDEFAULT=1) WHERE p.ID=?"_s,
            {id});
        EXPECT_TRUE(row.next());
        made = {row.toString(0), row.toString(1), row.toString(2), row.toString(3),
                row.toString(4), row.toString(5), int(row.toInt(6)), int(row.toInt(7)),
                int(row.toInt(8)), row.toDouble(9), row.toDouble(10), row.toDouble(11)};
        return made;
    }
    int products() { return count(u"SELECT COUNT(*) FROM PRODUCT"_s); }
    int m_euro = 0;
};

TEST_F(ImportNewProductTest, AProductIsMadeFromItsLineWithTheKeyNamedAndTheLocalPrice)
{
    // Counted beforehand, to show that a unit differing only in case is reused.
    const int units = count(u"SELECT COUNT(*) FROM ME"_s);
    const int id = createLocalFromStaged(data(), PairingKind::Product, 501, 1001, u"Csavar M6"_s);
    ASSERT_GT(id, 0);
    const Made made = product(id);
    EXPECT_EQ(made.name, u"Csavar M6"_s);
    // Here count() simply reads one integer from a query, in this case an id.
    EXPECT_EQ(made.szj, u"7318"_s);
    // The key named by the sender wins over the rate (27) of the same line.
    EXPECT_EQ(made.taxId, count(u"SELECT ID FROM TAX WHERE NAME='5%'"_s));
    // The stored rate belongs to the chosen key, so it is 5 and not the line's 27. The key was
    // found although the sender wrote it with spaces around it, " 5% ".
    EXPECT_DOUBLE_EQ(made.tax, 5);
    // "DB" is the local "db": no new unit.
    EXPECT_EQ(made.unit.toLower(), u"db"_s);
    EXPECT_EQ(made.unitId, count(u"SELECT ID FROM ME WHERE UPPER(ME)='DB'"_s));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ME"_s), units);
    // 1000 in the invoice's currency at the factor 0.0025.
    EXPECT_DOUBLE_EQ(made.price, 400000);
    // The discount is stored beside the list price and not taken off it: 1000 / 0.0025 = 400000,
    // where a reduced price would be 360000.
    EXPECT_DOUBLE_EQ(made.discount, 10);
    EXPECT_EQ(made.articleNr, u"CS-6"_s);
    EXPECT_EQ(made.productionNr, u"P6"_s);
    EXPECT_EQ(made.barcode, u"5991234567895"_s);
    EXPECT_EQ(made.active, 1);
    // Paired at once: the invoice's product bit stays only for the other line's key.
    EXPECT_EQ(data().getForeignKey(PairingKind::Product, 1001), id);
    EXPECT_EQ(count(u"SELECT BIN_AND(CHECKOK, 2) FROM SZLAIMPORT WHERE ARTICLEID=1001"_s), 0);
    // The bits are kept per staged line. Article 1002 is on one line in each invoice, so two lines
    // still wait for a product.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAIMPORT WHERE ARTICLEID=1002 AND "
                    "BIN_AND(CHECKOK, 2)=2"_s),
              2);
}

TEST_F(ImportNewProductTest, WithoutAKeyNameTheRateChoosesAndAnUnknownUnitIsAdded)
{
    const int id = createLocalFromStaged(data(), PairingKind::Product, 502, 1002, u"Anya M6"_s);
    ASSERT_GT(id, 0);
    const Made made = product(id);
    // No local key of 12 %: the default key stays.
    EXPECT_EQ(made.taxId, count(u"SELECT ID FROM TAX WHERE ISDEFAULT=1"_s));
    EXPECT_EQ(made.unit, u"tekercs"_s);
    EXPECT_EQ(made.unitId, count(u"SELECT ID FROM ME WHERE ME='tekercs'"_s));
    // 20.5 / 0.0025 = 8200.
    EXPECT_DOUBLE_EQ(made.price, 20.5 / 0.0025);

    // Clears the way for making the same product again: a name still in use would be refused with
    // CikkExistsError. The description goes before the product it points to, and the unit is left
    // on purpose.
    db().execute(u"DELETE FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {id});
    db().execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {id});
    // Relies on the first product pairing in the list being the one just made.
    data().removePairing(PairingKind::Product,
                         data().pairings(PairingKind::Product).at(0).id);
    // 18 % does exist as a local key, so this time the rate decides instead of the default.
    db().execute(u"UPDATE SZLAIMPORT SET ARTICLEVAT=18 WHERE ARTICLEID=1002"_s);
    const int again = createLocalFromStaged(data(), PairingKind::Product, 502, 1002, u"Anya M6"_s);
    ASSERT_GT(again, 0);
    EXPECT_EQ(product(again).taxId, count(u"SELECT ID FROM TAX WHERE NAME='18%'"_s));
    EXPECT_DOUBLE_EQ(product(again).tax, 18);
    // The unit made the first time is found again.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ME WHERE ME='tekercs'"_s), 1);
}

// Both refusals return -1 with a reason and leave products, units and pairings as they were.
TEST_F(ImportNewProductTest, ATakenNameOrAFactorOfZeroWritesNothing)
{
    db().execute(u"INSERT INTO PRODUCT (ID, ACTIVEITEM) VALUES (90001, 1)"_s);
    // The name is kept here and not in PRODUCT, so the product row alone would not make "Csavar
    // M6" taken.
    db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) "
                 "VALUES (90001, 'en', 'Csavar M6')"_s);
    // Counted after the product above was inserted, so that it is part of the expected number.
    const int before = products();
    const int units = count(u"SELECT COUNT(*) FROM ME"_s);
    QString refusal;
    EXPECT_EQ(createLocalFromStaged(data(), PairingKind::Product, 501, 1001, u"Csavar M6"_s,
                                    &refusal),
              -1);
    EXPECT_EQ(refusal, u"CikkExistsError"_s);

    // The local price is the staged one divided by the factor, and 20.5 / 0 has no usable result.
    db().execute(u"UPDATE CURRENCY SET CVALUE=0 WHERE ID=?"_s, {m_euro});
    // Emptied so that the first refusal's text cannot be mistaken for the second's.
    refusal.clear();
    EXPECT_EQ(createLocalFromStaged(data(), PairingKind::Product, 502, 1002, u"Anya M6"_s,
                                    &refusal),
              -1);
    EXPECT_EQ(refusal, u"ImportZeroFactorWarning"_s);
    EXPECT_EQ(products(), before);
    // Article 1002 has the unknown unit "tekercs", so a unit added before the refusal and left
    // there would raise this count.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ME"_s), units);
    EXPECT_EQ(data().getForeignKey(PairingKind::Product, 1002), -1);
}

} // namespace
