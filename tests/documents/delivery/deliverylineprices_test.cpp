// The delivery-note page's line prices in the real main window (offscreen): the price a line
// shows (gross when unit prices are shown gross) after the draft is loaded again, a gross price
// typed into the grid stored net, and the foreign-currency box taking the lines' VAT off and
// giving it back.

#include "deliverypagetesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "shell/tmainform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DeliveryLinePricesTest : public DeliveryPageTest
{
protected:
    double value(const QString &sql) { return db().scalar(sql).toDouble(); }
    // A product under the 27 % VAT key.
    void addProduct27(LedgoraApplication &app, const QString &name, double price,
                      const QString &barcode)
    {
        const int id = addProduct(app, name, price, barcode);
        db().execute(u"UPDATE PRODUCT SET TAXID=(SELECT FIRST 1 ID FROM TAX WHERE NAME='27%') "
                     "WHERE ID=?"_s,
                     {id});
        if (app.WSDataForm()->ProductT().isActive())
            app.WSDataForm()->ProductT().refresh();
    }
    // The grid cell of the current line under the field, as the grid shows it; empty when the
    // grid does not show that field.
    static QString cell(TKvDBGridXE &grid, const QString &field)
    {
        auto *model = qobject_cast<DataSetModel *>(grid.model());
        if (!model)
            return {};
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->fieldAt(column) && model->fieldAt(column)->name() == field)
                return model->data(model->index(0, column), Qt::DisplayRole).toString();
        return {};
    }
    static bool typeCell(TKvDBGridXE &grid, const QString &field, const QString &text)
    {
        auto *model = qobject_cast<DataSetModel *>(grid.model());
        for (int column = 0; model && column < model->columnCount(); ++column)
            if (model->fieldAt(column) && model->fieldAt(column)->name() == field)
                return model->setData(model->index(0, column), text, Qt::EditRole);
        return false;
    }
    void scan(TDeliveryFrame &page, const QString &code)
    {
        auto *barcode = control<QLineEdit>(page, u"EdBarcodeInput"_s);
        QTest::keyClicks(barcode, code);
        QTest::keyClick(barcode, Qt::Key_Return);
    }
};

// 78.74 net at 27 % is 99.9998 gross: shown as 100, the stored price staying 78.74. A gross
// price typed into the line is stored net; loaded again, the draft shows the same prices.
TEST_F(DeliveryLinePricesTest, ALoadedDraftShowsItsPricesGrossOrNetAndATypedGrossPriceIsStoredNet)
{
    // The grid writes the price in the unit-price decimals of the book, whole forints, as the
    // paper does: 78,74 shows as 79.
    const struct
    {
        bool gross;
        double shown, typedShown, typedNet;
        QString cellShown;
    } cases[] = {{true, 100, 254, 200, u"100"_s}, {false, 78.74, 254, 254, u"79"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gross ? "gross" : "net");
        {
            LedgoraApplication &app = startedAsAdministrator();
            app.MainForm()->config()->SetEgysegar_In_Brutto(c.gross);
            app.DataForm()->fUnitPriceInBrutto = c.gross;
            addProduct27(app, u"Csavar M6"_s, 78.74, u"5990001"_s);
            TDeliveryFrame &page = deliveryPage(app);
            control<QPushButton>(page, u"BuNewDelivery"_s)->click();
            scan(page, u"5990001"_s);
            ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 1);
            EXPECT_DOUBLE_EQ(value(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s), 78.74);
            // The program ends with the draft open.
            m_application.reset();
        }
        LedgoraApplication &app = startedAsAdministrator();
        TDeliveryFrame &page = deliveryPage(app);
        ASSERT_TRUE(page.Editor().draftOpen());
        // The unit-price setting as the settings page leaves it, and the draft loaded again.
        app.DataForm()->fUnitPriceInBrutto = c.gross;
        ASSERT_TRUE(page.Editor().LoadOpenDelivery(page.Editor().draftId()));
        DataSet &lines = app.DataForm()->SzlevtT_TMP;
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"Egysegar_Calc"_s).asFloat(), c.shown);
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"Egysegar_Origin"_s).asFloat(), c.shown);
        auto *grid = control<TKvDBGridXE>(page, u"DbgDeliveryItem"_s);
        EXPECT_EQ(cell(*grid, u"Egysegar_Calc"_s), c.cellShown);

        // The price before the discount typed as shown: stored net.
        ASSERT_TRUE(typeCell(*grid, u"Egysegar_Origin"_s, u"254"_s));
        lines.post();
        EXPECT_NEAR(value(u"SELECT EGYSEGAR FROM SZLEVT_TMP"_s), c.typedNet, 1e-9);
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"Egysegar_Calc"_s).asFloat(), c.typedShown);
        control<QPushButton>(page, u"BuCancelDelivery"_s)->click();
        m_application.reset();
        db().execute(u"DELETE FROM SZLEVT_TMP"_s);
        db().execute(u"DELETE FROM SZLEVF_TMP"_s);
        db().execute(u"DELETE FROM PRODUCTDESCRIPTION"_s);
        db().execute(u"DELETE FROM PRODUCT"_s);
    }
}

// The box takes the VAT off every line, also off a line added afterwards, and the shown gross
// price becomes the net one; cleared, each product's line gets its VAT back and a line typed
// without a product keeps its own.
TEST_F(DeliveryLinePricesTest, TheForeignCurrencyBoxTakesTheVatOffTheLinesAndClearingGivesItBack)
{
    LedgoraApplication &app = startedAsAdministrator();
    app.DataForm()->fUnitPriceInBrutto = true;
    addProduct27(app, u"Csavar M6"_s, 78.74, u"5990001"_s);
    addProduct27(app, u"Kábel"_s, 300, u"5990002"_s);
    TDeliveryFrame &page = deliveryPage(app);
    control<QPushButton>(page, u"BuNewDelivery"_s)->click();
    scan(page, u"5990001"_s);
    control<QPushButton>(page, u"BuNewTetel"_s)->click();
    auto *input = control<QLineEdit>(page, u"EInputValue"_s);
    type(page, u"EInputValue"_s, u"Kiszállítás"_s);
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 2);

    auto *foreign = control<QCheckBox>(page, u"DBChBexportszamla"_s);
    ASSERT_TRUE(foreign->isEnabled());
    foreign->click();
    EXPECT_EQ(scalar(u"SELECT EXPORTSZAMLA FROM SZLEVF_TMP"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE AFA<>0"_s), 0);
    scan(page, u"5990002"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP"_s), 3);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE AFA<>0"_s), 0);
    DataSet &lines = app.DataForm()->SzlevtT_TMP;
    ASSERT_TRUE(lines.locate(u"CIKKNEV"_s, u"Csavar M6"_s));
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"Egysegar_Calc"_s).asFloat(), 78.74);
    auto *grid = control<TKvDBGridXE>(page, u"DbgDeliveryItem"_s);
    EXPECT_TRUE(cell(*grid, u"AFA"_s).isEmpty()); // no VAT column on a foreign-currency note

    foreign->click();
    EXPECT_EQ(scalar(u"SELECT EXPORTSZAMLA FROM SZLEVF_TMP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE CIKKAZO>0 AND AFA=27"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE COALESCE(CIKKAZO, 0)=0 AND AFA=0"_s),
              1);
    ASSERT_TRUE(lines.locate(u"CIKKNEV"_s, u"Csavar M6"_s));
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"Egysegar_Calc"_s).asFloat(), 100);
    EXPECT_DOUBLE_EQ(value(u"SELECT EGYSEGAR FROM SZLEVT_TMP WHERE CIKKNEV='Csavar M6'"_s), 78.74);
}

} // namespace
