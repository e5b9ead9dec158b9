// The stock correction: recomputing the program stock from the documents, applying and undoing.

#include "stock/stockcorrection.h"

#include "tests/stock/stocktesting.h"

#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

// A small set of stored documents of products, each recorded at the given time.
class StockCorrectionTest : public StockTest
{
protected:
    // A fatal failure in the base SetUp only returns from that call, so it is tested here before
    // stock(), data() and ws() are used.
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        // The texts are given here so that a test can compare a shown message word for word, as
        // the one for no difference is.
        m_language.setItems({u"NoDifferenceInformation=No difference!"_s,
                             u"CorrectionDoneInformation=Correction done (%d item)!"_s,
                             u"UndoCorrectionInformation=Undo correction done (%d item)"_s});
        m_correction = std::make_unique<StockCorrection>(stock(), data(), ws(), m_dialogs,
                                                         m_provider);
    }
    StockCorrection &correction() { return *m_correction; }

    // Writes the stored stock directly, with no document behind it, so the product then disagrees
    // with its movements.
    void setQuantity(int product, double value)
    {
        database().execute(u"UPDATE PRODUCT SET QUANTITY=? WHERE ID=?"_s, {value, product});
    }

private:
    // Being a member of the derived fixture, it is destroyed before the base's m_dialogs and
    // m_provider, which it was built with.
    std::unique_ptr<StockCorrection> m_correction;
};

TEST_F(StockCorrectionTest, ListsAppliesAndUndoesTheDifferenceSinceTheLastInventory)
{
    const int a = addProduct(u"Alma"_s, 8);
    // The inventory sets the program stock to 10 and the later sale takes 3, so the movements give
    // 7. The stored 8 less 7 is a difference of 1: positive means too much is stored.
    inventory(a, 9, 10, 1, 4); // the webshop count does not set the program stock
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, a, 3, 2);

    ASSERT_TRUE(correction().CreateDifferenceList());
    DataSet &list = correction().DifferenceMT;
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_DOUBLE_EQ(list.fieldByName(u"STOCK"_s).asFloat(), 8);
    EXPECT_DOUBLE_EQ(list.fieldByName(u"STOCKMOVE"_s).asFloat(), 7);
    EXPECT_DOUBLE_EQ(list.fieldByName(u"DIFFERENCE"_s).asFloat(), 1);

    // Applying works from the list built above, so CreateDifferenceList has to come first. It
    // takes the difference off, 8 - 1 = 7, and the undo adds it back and leaves no correction to
    // undo.
    EXPECT_EQ(correction().ApplyCorrection(), 1);
    EXPECT_DOUBLE_EQ(quantity(a), 7);
    EXPECT_EQ(correction().LastCorrectionCount(), 1);
    EXPECT_EQ(m_shell.config()->GetLastStockCorrectionDate(), QDate::currentDate());
    EXPECT_EQ(correction().UndoLastCorrection(), 1);
    EXPECT_DOUBLE_EQ(quantity(a), 8);
    EXPECT_EQ(correction().LastCorrectionCount(), 0);
}

TEST_F(StockCorrectionTest, TheMovementsThatCountAndThoseThatDoNot)
{
    const int a = addProduct(u"Alma"_s);
    document(u"BEBIZF"_s, u"BEBIZT"_s, a, 20, 1);             // received
    document(u"BEBIZF"_s, u"BEBIZT"_s, a, 50, 2, 0);          // did not move stock
    document(u"BEBIZF"_s, u"BEBIZT"_s, a, 50, 2, 1, 0, 1);    // moved the webshop counter
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, a, 4, 3);            // sold
    // A sale is subtracted with its sign, so a quantity of -1 adds one piece.
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, a, -1, 4);           // its cancelling copy gives back
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, a, 5, 4, 1, 0, 1);   // sold from the webshop stock
    document(u"SZLEVF"_s, u"SZLEVT"_s, a, 2, 5);              // delivered
    document(u"SZLEVF"_s, u"SZLEVT"_s, a, 9, 5, 1, 3);        // a deleted delivery note
    receipt(a, 1, 6, 1);                                      // sold at the till
    receipt(a, 6, 6, 2);                                      // reversed: its stock came back
    // The sum is 14. Five of the ten rows count, and movements() holds one entry for each of those
    // after this call.
    EXPECT_DOUBLE_EQ(correction().GetStockByMovements(a, 0, 0), 20 - 4 + 1 - 2 - 1);
    EXPECT_EQ(correction().movements().size(), 5u);
}

TEST_F(StockCorrectionTest, AgreementToFourDecimalsIsNoDifference)
{
    // The stored stock is 0.00001 above the received 2, which vanishes at four decimals, so no
    // list is made and the message is shown instead.
    const int a = addProduct(u"Alma"_s, 2.00001);
    document(u"BEBIZF"_s, u"BEBIZT"_s, a, 2, 1);
    EXPECT_FALSE(correction().CreateDifferenceList());
    EXPECT_EQ(m_dialogs.shown.last().text, u"No difference!"_s);
}

TEST_F(StockCorrectionTest, AFractionalDifferenceComesBackWhole)
{
    const int a = addProduct(u"Alma"_s, 3.6);
    document(u"BEBIZF"_s, u"BEBIZT"_s, a, 3.5, 1);
    ASSERT_TRUE(correction().CreateDifferenceList());
    correction().ApplyCorrection();
    EXPECT_DOUBLE_EQ(quantity(a), 3.5);
    // Another workstation receives meanwhile; the undo adds the difference to that.
    openSecondConnection()->execute(u"UPDATE PRODUCT SET QUANTITY=QUANTITY+2 WHERE ID=?"_s, {a});
    // The undo adds the kept difference of 0.1 to the stock it finds, 3.5 + 2 + 0.1 = 5.6. Writing
    // back the old 3.6 would lose the 2 pieces received meanwhile.
    correction().UndoLastCorrection();
    EXPECT_DOUBLE_EQ(quantity(a), 5.6);
}

TEST_F(StockCorrectionTest, ANewCorrectionReplacesTheOneThatCouldBeUndone)
{
    const int a = addProduct(u"Alma"_s, 5);
    const int b = addProduct(u"Körte"_s, 0);
    // Neither product has a document, so the movements give 0 and the whole stored 5 is the
    // difference.
    ASSERT_TRUE(correction().CreateDifferenceList());
    correction().ApplyCorrection();
    EXPECT_DOUBLE_EQ(quantity(a), 0);
    setQuantity(b, 2);
    ASSERT_TRUE(correction().CreateDifferenceList());
    correction().ApplyCorrection();
    // The second list held only b, as a already agreed at 0. The undo therefore returns 1 and
    // gives b its 2 back, while the 5 of a stays corrected.
    EXPECT_EQ(correction().UndoLastCorrection(), 1);
    EXPECT_DOUBLE_EQ(quantity(a), 0);
    EXPECT_DOUBLE_EQ(quantity(b), 2);
}
