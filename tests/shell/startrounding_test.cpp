// The rounding of the first start: the database's default rounding method is the base rounding
// as soon as the main window has started, and the lines typed on a new invoice round by it.

#include "shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int gridColumn(const TKvDBGridXE &grid, const QString &field)
{
    const DataSetModel *model = grid.dataModel();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->fieldAt(c)->name().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace

TEST_F(ShellTest, TheFirstStartRoundsTheLinesOfANewInvoiceByTheDefaultMethod)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();

    // The default method of a new installation: whole forints, within 0.009.
    const TRoundDataStorage base = mainForm.BaseRoundData();
    for (const TRoundData &data :
         {base.UnitPriceData, base.SubtotalData, base.TotalData, base.PayableData}) {
        EXPECT_EQ(data.Precision, 0);
        EXPECT_EQ(data.FormatString, GetFormatStringByPrecision(0));
    }
    EXPECT_DOUBLE_EQ(base.Sensitivity, 0.009);
    EXPECT_FALSE(base.RoundToFive);
    EXPECT_TRUE(base.RoundToFiveOnlyCash);

    // A product listed at 2000.012, typed on a new invoice, and half off typed in its line:
    // 1000.006, within the default method's sensitivity of 1000.
    TDataForm &data = *app.DataForm();
    const int productId = data.GetNewID();
    const int vatKey = db().scalar(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=27"_s).toInt();
    data.DataBase.execute(
        u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
        "QUANTITY, TAX, TAXID, QU) VALUES (?, 2000.012, 0, 0, 0, 1, 0, 27, ?, 'db')"_s,
        {productId, vatKey});
    data.DataBase.execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                          "(?, 'hu', 'Munkadíj')"_s,
                          {productId});
    if (app.WSDataForm()->ProductT().isActive())
        app.WSDataForm()->ProductT().refresh();
    auto *page = mainForm.findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    mainForm.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
    auto *items = page->findChild<TKvDBGridXE *>(u"DbgInvoiceItem"_s);
    auto *input = page->findChild<QLineEdit *>(u"Einput"_s);
    ASSERT_TRUE(items && input);
    QTest::keyClick(items, Qt::Key_M);
    QTest::keyClicks(input, u"unka"_s);
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(db().scalar(u"SELECT CIKKAZO FROM SZLAKIT_TMP"_s).toInt(), productId);

    const int discount = gridColumn(*items, u"KEDVEZMENY"_s);
    ASSERT_GE(discount, 0);
    items->setCurrentIndex(items->dataModel()->index(0, discount));
    QTest::keyClick(items, Qt::Key_5);
    auto *cell = items->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, u"50"_s);
    QTest::keyClick(cell, Qt::Key_Return);
    page->findChild<QPushButton *>(u"BuSaveTetel"_s)->click();

    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT KEDVEZMENY FROM SZLAKIT_TMP"_s).toDouble(), 50);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(), 1000);
}
