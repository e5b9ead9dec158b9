#include "data/datamodule/tdataform.h"

#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The main window with an invoice rounding of a chosen sensitivity.
class RoundingNeighbours : public FakeNeighbours
{
public:
    double invoiceSensitivity = 0.009;

    TRoundDataStorage InvoiceRoundData() const override
    {
        TRoundDataStorage data = FakeNeighbours::InvoiceRoundData();
        data.Sensitivity = invoiceSensitivity;
        return data;
    }
};

class DepositRemainderTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        m_form = &startedDataForm();
        // The deposit invoice 700 has 600 left on its line.
        db().execute(
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, FELHASZNALHATO) VALUES (701, 700, 600)"_s);
    }

    TDataForm &form() { return *m_form; }
    void setRoundToZero(bool on) { m_shell.config()->SetDepositRemainderRoundToZero(on); }

    RoundingNeighbours m_neighbours;

private:
    TDataForm *m_form = nullptr;
};

TEST_F(DepositRemainderTest, AmountUsesTheDepositUpWithinTheToleranceInForce)
{
    form().setMasterDataNeighbours(&m_neighbours);
    form().setDocumentRounding(&m_neighbours);
    struct Row
    {
        bool roundToZero;
        double sensitivity;
        int depositId;
        double amount;
        double usable;
        bool matches;
    };
    const Row rows[] = {
        {true, 0.009, 700, 599.5, 600, true},   {true, 0.009, 700, 600.99, 600, true},
        {true, 0.009, 700, 599, 600, false}, // a difference of exactly 1 is left over
        {true, 0.009, 700, 400, 600, false},    {false, 0.009, 700, 599.995, 600, true},
        {false, 0.009, 700, 599.5, 600, false}, {false, 0.5, 700, 599.6, 600, true},
        {false, 0, 700, 600, 600, false}, // no tolerance at all: nothing is "below" it
        {true, 0.009, 999, 0.5, 0, true}, // an invoice without a line has nothing left
        {false, 0.009, 999, 0, 0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString(u"%1 %2 %3 %4"_s)
                         .arg(row.roundToZero)
                         .arg(row.sensitivity)
                         .arg(row.depositId)
                         .arg(row.amount)
                         .toStdString());
        setRoundToZero(row.roundToZero);
        m_neighbours.invoiceSensitivity = row.sensitivity;

        const DepositRemainder remainder = form().depositRemainder(row.depositId, row.amount);

        EXPECT_DOUBLE_EQ(remainder.usable, row.usable);
        EXPECT_EQ(remainder.matchesAmount, row.matches);
    }
}

TEST_F(DepositRemainderTest, InvoiceRoundingIsAskedOfTheMainWindowOnlyWhenNeeded)
{
    form().setDocumentRounding(nullptr); // no main window
    setRoundToZero(true);
    EXPECT_TRUE(form().depositRemainder(700, 599.5).matchesAmount);

    // Without the main window the rounding cannot be known: an error, not a guess.
    setRoundToZero(false);
    EXPECT_THROW(form().depositRemainder(700, 599.5), std::logic_error);
}

} // namespace
