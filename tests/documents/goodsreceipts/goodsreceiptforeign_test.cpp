// The goods receipt's foreign-currency box on the real page, offscreen: checked, every line
// loses its VAT and the VAT column goes; cleared, the lines take their products' VAT again (a
// line without a product the default VAT), the prices typed gross follow and the stored net
// prices stay. The footer follows a quantity changed in the line grid at once.

#include "tests/documents/goodsreceipts/goodsreceiptpagetesting.h"

#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <utility>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST_F(GoodsReceiptPageTest, TheForeignCurrencyBoxTakesTheLinesVatAwayAndBackFromTheProducts)
{
    db().execute(u"UPDATE TAX SET ISDEFAULT=0"_s);
    db().execute(u"INSERT INTO TAX (ID, TAXVALUE, ISDEFAULT, NAME, ISACTIVE) VALUES (9701, 18, 1, "
                 "'18%', 1)"_s);
    db().execute(u"INSERT INTO TAX (ID, TAXVALUE, ISDEFAULT, NAME, ISACTIVE) VALUES (9702, 5, 0, "
                 "'5%', 1)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->config()->SetBebizAr(true);
    const int bolt = addProduct(app, u"Csavar M6"_s);
    db().execute(u"UPDATE PRODUCT SET TAX=5, TAXID=9702 WHERE ID=?"_s, {bolt});
    if (app.WSDataForm()->ProductT().isActive())
        app.WSDataForm()->ProductT().refresh();
    TGoodsReceiptFrame &page = receiptPage(app);
    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    // Unit prices typed gross.
    app.DataForm()->fUnitPriceInBrutto = true;
    typeLine(app, page, u"csav"_s, u"2"_s, u"1050"_s);
    typeLine(app, page, u"Fuvar"_s, u"1"_s, u"118"_s);

    const auto vat = [this](const QString &name) {
        return std::pair{
            db().scalar(u"SELECT AFA FROM BEBIZT_TMP WHERE CIKKNEV=?"_s, {name}).toDouble(),
            scalar(u"SELECT AFAAZO FROM BEBIZT_TMP WHERE CIKKNEV=?"_s, {name})};
    };
    const auto netPrice = [this](const QString &name) {
        return db().scalar(u"SELECT EGYSEGAR FROM BEBIZT_TMP WHERE CIKKNEV=?"_s, {name}).toDouble();
    };
    DataSet &lines = app.StockDataForm()->BebiztT_TMP;
    const auto shownPrice = [&lines](const QString &name) {
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.fieldByName(u"CIKKNEV"_s).asString() == name)
                return lines.fieldByName(u"Egysegar_Calc"_s).asFloat();
        return -1.0;
    };
    auto *grid = control<TKvDBGridXE>(page, u"DbgIncomingCertItem"_s);
    const auto vatColumnShown = [grid] {
        for (const GridColumn &column : grid->columns())
            if (column.fieldName == u"AfaNev"_s)
                return column.visible;
        return false;
    };
    auto *net = control<QLabel>(page, u"LaNetto"_s);
    auto *gross = control<QLabel>(page, u"LaBrutto"_s);
    auto *foreign = control<QCheckBox>(page, u"DBChBexportszamla"_s);
    ASSERT_FALSE(foreign->isChecked());
    ASSERT_TRUE(vatColumnShown());
    ASSERT_EQ(vat(u"Csavar M6"_s), std::pair(5.0, 9702));
    ASSERT_NEAR(netPrice(u"Csavar M6"_s), 1000, 1e-6);
    ASSERT_NEAR(netPrice(u"Fuvar"_s), 100, 1e-6);

    // Checked: no VAT on any line, the VAT column hidden, the prices shown net. Cleared: the
    // product's VAT again, the default VAT on the line without a product, the prices shown gross.
    // The stored net prices stay.
    struct Case
    {
        bool foreign;
        std::pair<double, int> boltVat, freightVat;
        double boltShown, freightShown;
    };
    for (const Case &c : {Case{true, {0.0, 0}, {0.0, 0}, 1000, 100},
                          Case{false, {5.0, 9702}, {18.0, 9701}, 1050, 118}}) {
        SCOPED_TRACE(c.foreign ? "checked" : "cleared");
        foreign->click();
        EXPECT_EQ(foreign->isChecked(), c.foreign);
        EXPECT_EQ(scalar(u"SELECT EXPORTSZAMLA FROM BEBIZF_TMP"_s), c.foreign ? 1 : 0);
        EXPECT_EQ(vat(u"Csavar M6"_s), c.boltVat);
        EXPECT_EQ(vat(u"Fuvar"_s), c.freightVat);
        EXPECT_EQ(vatColumnShown(), !c.foreign);
        EXPECT_NEAR(netPrice(u"Csavar M6"_s), 1000, 1e-6);
        EXPECT_NEAR(shownPrice(u"Csavar M6"_s), c.boltShown, 1e-6);
        EXPECT_NEAR(shownPrice(u"Fuvar"_s), c.freightShown, 1e-6);
        EXPECT_EQ(gross->text() == net->text(), c.foreign);
    }

    // With the box on, a product taken into a new line comes without its VAT.
    foreign->click();
    control<QPushButton>(page, u"BuNewTetel"_s)->click();
    auto *input = control<QLineEdit>(page, u"EInputValue"_s);
    QTest::keyClicks(input, u"csav"_s);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT_TMP WHERE CIKKAZO=?"_s, {bolt}), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT_TMP WHERE AFA<>0 OR AFAAZO<>0"_s), 0);

    // Closed as a foreign-currency receipt, its lines are stored without VAT.
    typeSupplier(page);
    ASSERT_TRUE(page.Editor().CloseReceipt(true).has_value());
    EXPECT_EQ(scalar(u"SELECT EXPORTSZAMLA FROM BEBIZF"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BEBIZT WHERE AFA<>0 OR AFAAZO<>0"_s), 0);
    EXPECT_FALSE(foreign->isChecked());
}

// A quantity changed in the line grid (as its cell editor writes it) shows in the footer at once,
// without a click elsewhere.
TEST_F(GoodsReceiptPageTest, TheFooterFollowsAQuantityChangedInTheGrid)
{
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->config()->SetBebizAr(true);
    addProduct(app, u"Csavar M6"_s);
    TGoodsReceiptFrame &page = receiptPage(app);
    control<QPushButton>(page, u"BuNewIncomingCert"_s)->click();
    typeLine(app, page, u"csav"_s, u"5"_s, u"100"_s);
    auto *net = control<QLabel>(page, u"LaNetto"_s);
    ASSERT_TRUE(net->text().contains(u"500"_s)) << net->text().toStdString();

    auto *grid = control<TKvDBGridXE>(page, u"DbgIncomingCertItem"_s);
    DataSetModel *model = grid->dataModel();
    ASSERT_NE(model, nullptr);
    int quantityColumn = -1;
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->fieldAt(column) && model->fieldAt(column)->name() == u"MENNYISEG"_s)
            quantityColumn = column;
    ASSERT_GE(quantityColumn, 0);
    ASSERT_TRUE(model->setData(model->index(0, quantityColumn), u"12,5"_s, Qt::EditRole));
    QString digits = net->text();
    digits.removeIf([](QChar c) { return c.isSpace(); }); // the thousands separator
    EXPECT_TRUE(digits.contains(u"1250"_s)) << net->text().toStdString();
}

} // namespace
