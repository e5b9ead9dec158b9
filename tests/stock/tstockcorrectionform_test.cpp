// The stock correction window driven through its buttons, offscreen.

#include "stock/stockcorrection.h"
#include "stock/ui/tstockcorrectionform.h"

#include "tests/stock/stocktesting.h"

#include "foundation/db/connection.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Puts the correction logic and its window on top of the started stock modules, with the
// confirmations answered by the test.
class StockCorrectionWindow : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // The members made below take references to the modules, which do not exist if the base
        // set-up broke off.
        if (HasFatalFailure())
            return;
        m_language.setItems({u"CorrectionDateCaption=Korrekció dátuma"_s,
                             u"AdjustedStockCaption=Korrigált tételek"_s});
        m_correction = std::make_unique<StockCorrection>(stock(), data(), ws(), m_dialogs,
                                                         m_provider);
        m_window = std::make_unique<TStockCorrectionForm>(*m_correction, *m_shell.config(),
                                                          m_dialogs, m_provider);
    }
    void TearDown() override
    {
        // The window refers to the correction and the correction to the modules, so they are
        // released from the outside in.
        m_window.reset();
        m_correction.reset();
        StockTest::TearDown();
    }
    template <typename T>
    T *child(const QString &name)
    {
        return m_window->findChild<T *>(name);
    }

    std::unique_ptr<StockCorrection> m_correction;
    std::unique_ptr<TStockCorrectionForm> m_window;
};

// The product has 4 in stock but no document that accounts for it, so the correction brings it to
// 0 and the undo back to 4.
TEST_F(StockCorrectionWindow, BuildsTheListAppliesItAndOffersTheUndo)
{
    const int a = addProduct(u"Alma"_s, 4);
    m_window->ShowCorrectionState();
    EXPECT_FALSE(child<QGroupBox>(u"GbUndoCorrection"_s)->isEnabled());
    EXPECT_EQ(child<QLabel>(u"LaLastCorrectionStock"_s)->text(), u"Korrigált tételek: -"_s);
    auto *go = child<QPushButton>(u"BuGoCorrection"_s);
    EXPECT_FALSE(go->isEnabled());

    child<QPushButton>(u"BuGenerateList"_s)->click();
    EXPECT_TRUE(go->isEnabled());
    // The first press is answered with no, which must leave the stock at 4 and the built list
    // ready for the second press.
    m_dialogs.confirmationAnswers = {crNo};
    go->click();
    EXPECT_DOUBLE_EQ(quantity(a), 4);
    m_dialogs.confirmationAnswers = {crYes};
    go->click();
    EXPECT_DOUBLE_EQ(quantity(a), 0);
    EXPECT_EQ(m_window->result(), QDialog::Accepted);

    // The state is read again, as at the start; now there is a correction of one product to undo.
    m_window->ShowCorrectionState();
    EXPECT_TRUE(child<QGroupBox>(u"GbUndoCorrection"_s)->isEnabled());
    EXPECT_EQ(child<QLabel>(u"LaLastCorrectionStock"_s)->text(), u"Korrigált tételek: 1"_s);
    m_dialogs.confirmationAnswers = {crYes};
    child<QPushButton>(u"BuUndoLastCorrection"_s)->click();
    EXPECT_DOUBLE_EQ(quantity(a), 4);
}
