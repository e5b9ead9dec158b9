/*
 * Runs the VAT rates' rules against a new installation's database: confirming an edit, locking the
 * code menu, presets, moving products from one rate to another, assigning cash register groups and
 * choosing a row. Confirming an edit leaves the record open, so the caller posts or cancels it. A
 * transfer makes the backup archive first and then changes rate and prices together, so a failure
 * in either step leaves the products as they were. The fixture's switches and counters show
 * whether the archive and the product reload took place.
 */
#include "codetabletesting.h"

#include "masterdata/codetables/taxrates.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TaxRatesTest : public CodeTableTest
{
protected:
    // The IDs of the installed rates are not fixed in the tests, so they are looked up by name.
    int taxId(const QString &name)
    {
        return database().scalar(u"SELECT ID FROM TAX WHERE NAME=?"_s, {name}).toInt();
    }
};

} // namespace

TEST_F(TaxRatesTest, OkRefusesMissingDuplicateAndOutOfRangeValues)
{
    struct Row
    {
        QString name;
        QString value;
        TaxEditProblem expected;
    };
    // Names are compared without regard to case, so "aam" clashes with an installed rate, but a
    // blank inside makes "27 %" differ from "27%". The upper limit is inclusive: 100 passes and
    // 100.5 does not.
    const Row rows[] = {
        {u"27 %"_s, u"27"_s, TaxEditProblem::None}, // a blank makes another name
        {u"aam"_s, u"0"_s, TaxEditProblem::DuplicateName},
        {u"  "_s, u"5"_s, TaxEditProblem::MissingName},
        {u"X1"_s, u" "_s, TaxEditProblem::MissingValue},
        {u"X2"_s, u"100"_s, TaxEditProblem::None},
        {u"X3"_s, u"100.5"_s, TaxEditProblem::ValueOutOfRange},
        {u"X4"_s, u"-1"_s, TaxEditProblem::ValueOutOfRange},
        {u"X'5\""_s, u"12,5"_s, TaxEditProblem::None}, // quotes change no statement
    };
    TaxRates rates(services());
    DataSet &taxT = data().TaxT;
    for (const Row &row : rows) {
        taxT.append();
        EXPECT_EQ(rates.confirmEdit(taxT, row.name, row.value, false), row.expected)
            << row.name.toStdString();
        // confirmEdit() does not finish the record. It has to be posted or cancelled here, or the
        // next append() would start with this one still open.
        if (row.expected == TaxEditProblem::None)
            taxT.post();
        else
            taxT.cancel();
    }
    // The quote is doubled for the SQL literal; the stored name is X'5", and "12,5" typed with a
    // comma is stored as 12.5.
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT TAXVALUE FROM TAX WHERE NAME='X''5\"'"_s), 12.5);
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM TAX WHERE NAME='27 %'"_s), 1);
    // The lock is released on every path.
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM LOCKTABLE"_s), 0);
}

TEST_F(TaxRatesTest, OkLeavesTheWebshopAndKeepsOneDefault)
{
    // The rate starts in the webshop and is not the default, so the checks below show both
    // properties changing.
    const int id = insertTax(u"EUE"_s, 0, 0, 1);
    DataSet &taxT = data().TaxT;
    ASSERT_TRUE(taxT.locate(u"ID"_s, id));
    TaxRates rates(services());
    ASSERT_EQ(rates.confirmEdit(taxT, u"EUE"_s, u"0"_s, true), TaxEditProblem::None);
    taxT.post();
    // The installation already has a default rate, so a count of 1 means its flag was cleared when
    // this one was set.
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM TAX WHERE ISDEFAULT=1"_s), 1);
    EXPECT_EQ(scalarInt(u"SELECT ISDEFAULT FROM TAX WHERE ID=%1"_s.arg(id)), 1);
    EXPECT_EQ(scalarInt(u"SELECT INWEBSHOP + WEBID + STATUS FROM TAX WHERE ID=%1"_s.arg(id)), 0);
}

TEST_F(TaxRatesTest, ARateOnAnInvoiceLocksTheCodeMenu)
{
    const int used = taxId(u"18%"_s);
    insertInvoiceLine(used);
    DataSet &taxT = data().TaxT;
    TaxRates rates(services());
    ASSERT_TRUE(taxT.locate(u"ID"_s, used));
    EXPECT_FALSE(rates.codeMenuEnabled(taxT));
    ASSERT_TRUE(taxT.locate(u"ID"_s, taxId(u"5%"_s)));
    EXPECT_TRUE(rates.codeMenuEnabled(taxT));
    // A new row cannot be on an invoice yet, so its code may still be chosen.
    taxT.append();
    EXPECT_TRUE(rates.codeMenuEnabled(taxT));
    taxT.cancel();
}

TEST_F(TaxRatesTest, PresetsFillTheRowAndManualEntryClearsIt)
{
    const TaxPreset *eam = nullptr;
    for (const TaxPreset &preset : taxPresets()) {
        if (preset.name == u"EAM"_s)
            eam = &preset;
    }
    // Stops the test if the preset is missing, as the pointer is dereferenced below.
    ASSERT_NE(eam, nullptr);
    EXPECT_EQ(taxPresets().size(), 20);
    DataSet &taxT = data().TaxT;
    taxT.append();
    TaxRates::applyPreset(taxT, *eam);
    EXPECT_EQ(taxT.fieldByName(u"ADDITIONALTEXT"_s).asString(),
              u"Áfa területi hatályán kívüli értékesítés."_s);
    EXPECT_EQ(taxT.fieldByName(u"INFOREIGNSALES"_s).asInteger(), 1);
    // Returns the row to its unfilled state, including the foreign sales flag, so nothing of the
    // preset stays behind in a rate typed by hand.
    TaxRates::clearForManualEntry(taxT);
    EXPECT_TRUE(taxT.fieldByName(u"NAME"_s).asString().isEmpty());
    EXPECT_EQ(taxT.fieldByName(u"INFOREIGNSALES"_s).asInteger(), 0);
    taxT.cancel();
}

TEST_F(TaxRatesTest, TransferKeepsTheGrossPriceWithTheNetOption)
{
    const TaxTransferEntry from{taxId(u"27%"_s), u"27%"_s, 27};
    const TaxTransferEntry to{taxId(u"5%"_s), u"5%"_s, 5};
    const int net = insertProduct(from.id, 27, 100, 50);
    TaxRates rates(services());
    ASSERT_EQ(rates.transfer(from, to, true), TaxTransferOutcome::Done);
    // The gross price stays at 100 * 1.27 = 127, so the net price becomes 127 / 1.05, about
    // 120.95. The special price goes from 50 to about 60.48 in the same way.
    EXPECT_NEAR(scalarDouble(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=%1"_s.arg(net)),
                100 * 1.27 / 1.05, 1e-9);
    EXPECT_NEAR(scalarDouble(u"SELECT SPECIALPRICE FROM PRODUCT WHERE ID=%1"_s.arg(net)),
                50 * 1.27 / 1.05, 1e-9);
    // The purchase cost is what was paid, whatever the sales rate.
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=%1"_s.arg(net)),
                     50);
    EXPECT_EQ(scalarInt(u"SELECT TAXID FROM PRODUCT WHERE ID=%1"_s.arg(net)), to.id);
    // With the webshop off the product's status stays 0; the next test has it on and expects 1.
    EXPECT_EQ(scalarInt(u"SELECT STATUS FROM PRODUCT WHERE ID=%1"_s.arg(net)), 0);
    EXPECT_EQ(archives, 1);
    EXPECT_EQ(productReloads, 1);
}

TEST_F(TaxRatesTest, TransferWithoutTheNetOptionKeepsTheNetPriceAndTakesDecimalRates)
{
    const int decimalRate = insertTax(u"5,5%"_s, 5.5);
    const TaxTransferEntry from{taxId(u"27%"_s), u"27%"_s, 27};
    const int product = insertProduct(from.id, 27, 100, 0);
    webshopOn = true;
    TaxRates rates(services());
    ASSERT_EQ(rates.transfer(from, {decimalRate, u"5,5%"_s, 5.5}, false),
              TaxTransferOutcome::Done);
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=%1"_s.arg(product)),
                     100);
    // The net price stays at 100, so the gross price falls from 127 to 105.5. The product's own
    // copy of the rate keeps the decimals.
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT TAX FROM PRODUCT WHERE ID=%1"_s.arg(product)), 5.5);
    EXPECT_EQ(scalarInt(u"SELECT STATUS FROM PRODUCT WHERE ID=%1"_s.arg(product)), 1);
}

TEST_F(TaxRatesTest, TransferChangesNothingWithoutTheArchive)
{
    const TaxTransferEntry from{taxId(u"27%"_s), u"27%"_s, 27};
    const int product = insertProduct(from.id, 27, 100, 0);
    archiveSucceeds = false;
    TaxRates rates(services());
    // A failed archive is reported as an outcome, not as an exception, and comes before the first
    // change to a product.
    EXPECT_EQ(rates.transfer(from, {taxId(u"5%"_s), u"5%"_s, 5}, true),
              TaxTransferOutcome::ArchiveFailed);
    EXPECT_EQ(scalarInt(u"SELECT TAXID FROM PRODUCT WHERE ID=%1"_s.arg(product)), from.id);
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=%1"_s.arg(product)),
                     100);
}

TEST_F(TaxRatesTest, TransferFailingHalfwayLeavesEveryPriceAsBefore)
{
    const TaxTransferEntry from{taxId(u"27%"_s), u"27%"_s, 27};
    const int product = insertProduct(from.id, 27, 100, 0);
    database().execute(u"CREATE EXCEPTION E_NO_MOVE 'no move'"_s);
    // Refuses updates that change a product's rate and lets others through. A price written before
    // the refusal must therefore be rolled back.
    database().execute(u"CREATE TRIGGER PRODUCT_NO_MOVE FOR PRODUCT BEFORE UPDATE AS BEGIN "
                       "IF (NEW.TAXID <> OLD.TAXID) THEN EXCEPTION E_NO_MOVE; END"_s);
    TaxRates rates(services());
    EXPECT_THROW(rates.transfer(from, {taxId(u"5%"_s), u"5%"_s, 5}, true), DbError);
    EXPECT_DOUBLE_EQ(scalarDouble(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=%1"_s.arg(product)),
                     100);
}

TEST_F(TaxRatesTest, RegisterGroupsGoToTheOneUnassignedRateOfTheirValue)
{
    TaxRates rates(services());
    // A value's position in the list, counted from 1, is its group number: 27 is group 1, 18 is 2
    // and 5 is 3.
    rates.assignRegisterGroups({27, 18, 5, 0, 7});
    EXPECT_EQ(scalarInt(u"SELECT ECRID FROM TAX WHERE NAME='27%'"_s), 1);
    EXPECT_EQ(scalarInt(u"SELECT ECRID FROM TAX WHERE NAME='5%'"_s), 3);
    // three rates of 0 and none of 7: groups 4 and 5 stay unassigned
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM TAX WHERE ECRID IN (4, 5)"_s), 0);
    EXPECT_FALSE(rates.registerGroupsComplete());

    insertTax(u"27B"_s, 27);
    insertTax(u"27C"_s, 27);
    // Takes the group away from 27% again, so three rates of 27 are unassigned. With no single
    // candidate, group 1 is given to none of them.
    database().execute(u"UPDATE TAX SET ECRID=0 WHERE NAME='27%'"_s);
    rates.assignRegisterGroups({27});
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM TAX WHERE ECRID=1"_s), 0);
}

TEST_F(TaxRatesTest, SelectionFallsBackToTheDefaultRate)
{
    DataSet &taxT = data().TaxT;
    TaxRates::positionForSelection(taxT, u"tam"_s);
    EXPECT_EQ(taxT.fieldByName(u"NAME"_s).asString(), u"TAM"_s);
    // An empty name and an unknown one both lead to the default rate, which is 27% on a new
    // installation.
    for (const QString &name : {QString(), u"NINCS"_s}) {
        taxT.first();
        TaxRates::positionForSelection(taxT, name);
        EXPECT_EQ(taxT.fieldByName(u"NAME"_s).asString(), u"27%"_s);
    }
}
