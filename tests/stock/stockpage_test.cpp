// The stock page in the real main window (offscreen): the stock list with its filter, search and
// product editor, the stock correction's question, and a product's movement list.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/tproducteditform.h"
#include "shell/tmainform.h"
#include "stock/stockmovementlist.h"
#include "stock/tstockdataform.h"
#include "stock/ui/tstockframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StockPageTest : public ShellTest
{
protected:
    int addProduct(const QString &name, double quantity, double minimum = 0)
    {
        const int id = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
        db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, MINIMUMSTOCK, PRODUCTTYPE, "
                     "ACTIVEITEM, STATUS, LISTPRICE, LASTINITIALCOST, CURRENCYID, TAX, TAXID, QU, "
                     "WSPRODUCT) VALUES (?, ?, 0, ?, 1, 1, 0, 100, 50, 1, 27, 0, 'db', 0)"_s,
                     {id, quantity, minimum});
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', "
                     "?)"_s,
                     {id, name});
        return id;
    }

    TStockFrame &openStockPage(TMainForm &mainForm)
    {
        mainForm.tabSheetHandler(true, u"MTsStock"_s, true);
        QApplication::processEvents();
        auto *page = qobject_cast<TStockFrame *>(mainForm.StockFrame);
        EXPECT_NE(page, nullptr);
        return *page;
    }

    QStringList listedNames(TStockFrame &page)
    {
        QStringList names;
        TKvDBGridXE *grid = page.ui.DbgStockList;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names.append(grid->model()->index(row, 2).data().toString());
        return names;
    }
};

} // namespace

TEST_F(StockPageTest, TheStockListFiltersSearchesAndOpensTheProductEditor)
{
    const int screw = addProduct(u"Csavar"_s, 12, 5);
    addProduct(u"Anyacsavar"_s, 3, 5);
    addProduct(u"Alátét"_s, -2);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = openStockPage(mainForm);
    ASSERT_EQ(mainForm.PcMain->currentWidget(), mainForm.MTsStock);
    // Entering the page built the list: all three products.
    EXPECT_EQ(listedNames(page).size(), 3);

    // The negative filter: marked stale until the refresh button builds it.
    page.ui.ChB_MinkeszLista->click();
    page.ui.CoB_KeszletFilter->setCurrentIndex(3);
    EXPECT_TRUE(page.needRefresh());
    EXPECT_EQ(listedNames(page).size(), 3);
    page.ui.BuRefresh->click();
    EXPECT_FALSE(page.needRefresh());
    EXPECT_EQ(listedNames(page), (QStringList{u"Alátét"_s}));
    EXPECT_EQ(mainForm.config()->GetKeszletFilter(), 3);
    EXPECT_TRUE(mainForm.config()->GetUse_KeszletFilter_On_Keszlet());

    // Under the minimum: the missing amount shows for the current product.
    page.ui.CoB_KeszletFilter->setCurrentIndex(4);
    page.ui.BuRefresh->click();
    EXPECT_EQ(listedNames(page), (QStringList{u"Alátét"_s, u"Anyacsavar"_s}));
    page.ui.ChB_MinkeszLista->click();
    page.ui.BuRefresh->click();

    // The search box finds by the beginning of the name, case-insensitive, after its timer.
    page.ui.CoB_KeszletOrderBy->setCurrentIndex(1);
    EXPECT_EQ(mainForm.config()->GetOrderBy_On_Keszlet(), 1);
    page.ui.EdSearch_StockList->setText(u"csa"_s);
    page.searchList();
    DataSet &list = app.StockDataForm()->KeszletlistaQ;
    EXPECT_EQ(fieldInt(list, u"ID"_s), screw);
    EXPECT_TRUE(page.ui.EdSearch_StockList->styleSheet().isEmpty());
    EXPECT_EQ(page.ui.EdQuantity->text(), u"12"_s);
    EXPECT_FALSE(page.ui.EdDifference->isVisibleTo(&page));
    page.ui.EdSearch_StockList->setText(u"xyz"_s);
    page.searchList();
    EXPECT_FALSE(page.ui.EdSearch_StockList->styleSheet().isEmpty());

    // The product editor opens on the list's product; its Cancel leaves the list as it was.
    QString shownName;
    QTimer::singleShot(0, [&shownName] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TProductEditForm *>(window);
                editor && editor->isVisible()) {
                shownName = editor->ui.EdName->text();
                editor->reject();
            }
    });
    page.ui.BuStockItemView->click();
    EXPECT_EQ(shownName, u"Csavar"_s);

    // The stock correction asks first; a no opens nothing.
    m_dialogs.confirmationAnswers.push_back(crNo);
    const qsizetype asked = m_dialogs.requests.size();
    page.ui.BuStockCorrection->click();
    ASSERT_EQ(m_dialogs.requests.size(), asked + 1);
    EXPECT_EQ(m_dialogs.requests.last().text,
              mainForm.Provider()->GetValue(u"StockCorrectionHelpConfirm"_s));
}

TEST_F(StockPageTest, AProductsMovementsAreListedWithItsRunningStock)
{
    const int screw = addProduct(u"Csavar"_s, 7);
    const auto document = [this, screw](const QString &header, const QString &lines,
                                        double quantity, const QDateTime &time) {
        const int id = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
        db().execute(u"INSERT INTO "_s + header +
                         u" (ID, VALUTAID, ALAPVALUTAID, ROGZDAT, ROGZTIME, MODKESZLET, "
                         "SZAMLATIP, SORSZAM, UTOTAG, ELOTAG) VALUES (?, 1, 1, ?, ?, 1, 0, 4, "
                         "2026, 'B')"_s,
                     {id, time, time});
        db().execute(u"INSERT INTO "_s + lines +
                         u" (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (GEN_ID(IDGEN, 1), ?, ?, "
                         "?)"_s,
                     {id, screw, quantity});
    };
    const QDateTime day(QDate::currentDate().addDays(-3), QTime(9, 0));
    document(u"BEBIZF"_s, u"BEBIZT"_s, 10, day);
    document(u"SZLAKIF"_s, u"SZLAKIT"_s, 3, day.addDays(1));
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = openStockPage(mainForm);
    page.ui.PcStock->setCurrentWidget(page.ui.MTsStockMovement);

    // The query button without a product says so.
    page.ui.BuCreate_keszletmozgas->click();
    EXPECT_EQ(page.movements().keszletmozgasMT.isActive() &&
                  !page.movements().keszletmozgasMT.isEmpty(),
              false);

    page.setProductChooser([screw](const QString &) {
        return std::optional<ChosenStockProduct>({screw, 0, u"Csavar"_s});
    });
    page.ui.BuSelectProduct->click();
    EXPECT_EQ(page.ui.E_Termeknev_Keszletmozgas->text(), u"Csavar"_s);
    TKvDBGridXE *grid = page.ui.DbgStockMove;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(grid->model()->index(0, 1).data().toString().contains(u"(4/2026)"_s));
    EXPECT_EQ(grid->model()->index(1, 5).data().toString(), u"7"_s);

    // An opening stock typed before the query runs from there.
    page.ui.E_StartKeszlet->setText(u"2,5"_s);
    page.ui.BuCreate_keszletmozgas->click();
    EXPECT_EQ(grid->model()->index(1, 5).data().toString(), u"9,5"_s);
    EXPECT_TRUE(page.ui.PaFinalKeszlet->text().contains(u"9,5"_s));
    EXPECT_TRUE(page.ui.PaStartKeszlet->text().contains(u"2,5"_s));
}
