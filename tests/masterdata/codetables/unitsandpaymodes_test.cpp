/*
 * Saves units and payment modes through confirmEdit and checks both the answer it returns and what
 * then stands in the tables ME and FIZMOD. Each edit starts with an append on a dataset reached
 * through data(), since confirmEdit finishes a row that is already open. The stored result is
 * mostly read back with SQL, apart from the dataset. Where a table of cases runs in one loop, a
 * row left open has to be cancelled before the next append.
 */
#include "codetabletesting.h"

#include "masterdata/codetables/unitsandpaymodes.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using UnitsTest = CodeTableTest;
using PaymodesTest = CodeTableTest;

} // namespace

TEST_F(UnitsTest, UnitTextsAreUniqueAsTyped)
{
    insertUnit(u"tekercs"_s);
    QuantityUnits units(services());
    DataSet &meT = data().MeT;
    struct Row
    {
        QString unit;
        UnitEditProblem expected;
    };
    const Row rows[] = {
        {u"TEKERCS"_s, UnitEditProblem::None}, // another letter case is another unit
        {u" tekercs "_s, UnitEditProblem::DuplicateUnit},
        {u"  "_s, UnitEditProblem::MissingUnit},
        {u"o'ra"_s, UnitEditProblem::None},
    };
    for (const Row &row : rows) {
        meT.append();
        const UnitEditResult result = units.confirmEdit(meT, row.unit, 1, false);
        EXPECT_EQ(result.problem, row.expected) << row.unit.toStdString();
        // Drops a row that confirmEdit left open, so that the next case starts from Browse.
        if (meT.state() != DataSetState::Browse)
            meT.cancel();
    }
    // The row inserted first, 'TEKERCS' and the one with the apostrophe make 3; had the padded
    // duplicate been stored trimmed, it would be 4.
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM ME WHERE ME IN ('tekercs', 'TEKERCS', 'o''ra')"_s), 3);
}

TEST_F(UnitsTest, AUnitWithoutCodeIsSavedAndCounted)
{
    QuantityUnits units(services());
    const int before = units.unassignedCount();
    DataSet &meT = data().MeT;
    meT.append();
    // Code 0 raises a flag instead of a problem: the unit is saved all the same and
    // unassignedCount grows by one.
    const UnitEditResult result = units.confirmEdit(meT, u"rekesz"_s, 0, false);
    EXPECT_EQ(result.problem, UnitEditProblem::None);
    EXPECT_TRUE(result.withoutAuthorityCode);
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM ME WHERE ME='rekesz'"_s), 1);
    EXPECT_EQ(units.unassignedCount(), before + 1);
}

TEST_F(UnitsTest, SavedAsDefaultItIsTheOnlyDefault)
{
    QuantityUnits units(services());
    DataSet &meT = data().MeT;
    meT.append();
    ASSERT_EQ(units.confirmEdit(meT, u"pár"_s, 1, true).problem, UnitEditProblem::None);
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM ME WHERE ISDEFAULT=1"_s), 1);
    EXPECT_EQ(scalarInt(u"SELECT ISDEFAULT FROM ME WHERE ME='pár'"_s), 1);
    EXPECT_EQ(meT.fieldByName(u"ME"_s).asString(), u"pár"_s);
    // The save may have left the cursor on this unit, so it is moved first; the search for a name
    // this test never saved must then land on the default by itself.
    meT.first();
    QuantityUnits::positionForSelection(meT, u"ISMERETLEN"_s);
    EXPECT_EQ(meT.fieldByName(u"ME"_s).asString(), u"pár"_s);
}

TEST_F(PaymodesTest, NamesAreUniqueAsTypedAndTermsRequired)
{
    PaymentModes modes(services());
    DataSet &fizmodT = data().FizmodT;
    struct Row
    {
        PaymodeInput input;
        PaymodeEditProblem expected;
    };
    // 'Átutalás' is refused although this test never adds it: the case counts on the fixture's
    // table already holding that name.
    const Row rows[] = {
        {{u"készpénz"_s, u"0"_s}, PaymodeEditProblem::None}, // letter case differs
        {{u"Átutalás"_s, u"8"_s}, PaymodeEditProblem::DuplicateName},
        {{u""_s, u"8"_s}, PaymodeEditProblem::MissingName},
        {{u"Csekk"_s, u""_s}, PaymodeEditProblem::MissingTerm},
        {{u"Utánvét'"_s, u"3"_s, true, false, true, 2}, PaymodeEditProblem::None},
    };
    for (const Row &row : rows) {
        fizmodT.append();
        EXPECT_EQ(modes.confirmEdit(fizmodT, row.input), row.expected)
            << row.input.name.toStdString();
        if (fizmodT.state() != DataSetState::Browse)
            fizmodT.cancel();
    }
    EXPECT_EQ(scalarInt(u"SELECT FIZHAT FROM FIZMOD WHERE FIZMOD='készpénz'"_s), 0);
    // Two flags stored as 1 and the method id 2 add up to 4.
    EXPECT_EQ(scalarInt(u"SELECT FIZETVE + INSPECIE + NAVPAYMENTMETHODID FROM FIZMOD "
                        "WHERE FIZMOD='Utánvét'''"_s),
              4);
}

TEST_F(PaymodesTest, SavedAsDefaultItIsTheOnlyDefault)
{
    PaymentModes modes(services());
    const int before = modes.unassignedCount();
    DataSet &fizmodT = data().FizmodT;
    fizmodT.append();
    PaymodeInput input{u"Csekk"_s, u"15"_s};
    input.isDefault = true;
    ASSERT_EQ(modes.confirmEdit(fizmodT, input), PaymodeEditProblem::None);
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM FIZMOD WHERE ISDEFAULT=1"_s), 1);
    EXPECT_EQ(scalarInt(u"SELECT ISDEFAULT FROM FIZMOD WHERE FIZMOD='Csekk'"_s), 1);
    // The input names no method id, which makes the new mode one more unassigned.
    EXPECT_EQ(modes.unassignedCount(), before + 1);
}
