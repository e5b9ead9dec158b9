// The stock list's legend bar in the real main window (offscreen): the indicator above it
// follows the chosen stock filter.
#include "tests/stock/stockpagetesting.h"

#include "foundation/translation/tkorvprovider.h"
#include "stock/ui/stockintervallegend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

using namespace Qt::StringLiterals;
using StockPageTesting::StockPageTest;

// The indicator above the legend bar spans the kinds of stock the chosen filter lists, its
// caption centred over it and whole; the webshop's filters leave it where it was.
TEST_F(StockPageTest, TheIndicatorOverTheLegendSpansTheKindsOfTheChosenFilter)
{
    addProduct(u"Csavar"_s, 12, 5);
    LedgoraApplication &app = startedAsAdministrator();
    TStockFrame &page = openStockPage(*app.MainForm());
    StockIntervalLegend *legend = page.ui.P_Intervallum;
    ASSERT_NE(legend, nullptr);
    auto *indicator = legend->findChild<QFrame *>(u"Sh_Intervallum"_s);
    auto *caption = legend->findChild<QLabel *>(u"L_Intervallum"_s);
    auto *bar = legend->findChild<QFrame *>(u"P_KeszletIntervallColor"_s);
    ASSERT_TRUE(indicator && caption && bar);
    EXPECT_EQ(caption->text(), app.MainForm()->Provider()->GetValue(u"IntervalCaption"_s));
    const auto left = [legend](const char16_t *name) {
        auto *segment = legend->findChild<QLabel *>(QString::fromUtf16(name));
        return segment ? segment->mapTo(legend, QPoint(0, 0)).x() : -1;
    };
    const auto right = [legend](const char16_t *name) {
        auto *segment = legend->findChild<QLabel *>(QString::fromUtf16(name));
        return segment ? segment->mapTo(legend, QPoint(segment->width(), 0)).x() : -1;
    };
    const auto checkSpan = [&](const char16_t *first, const char16_t *last) {
        EXPECT_EQ(indicator->x(), left(first));
        EXPECT_EQ(indicator->x() + indicator->width(), right(last));
        const int centre = indicator->x() + indicator->width() / 2;
        EXPECT_LE(std::abs(caption->x() + caption->width() / 2 - centre), 1);
        EXPECT_GE(caption->x(), 0);
        EXPECT_LE(caption->x() + caption->width(), legend->width());
        EXPECT_GE(caption->width(), caption->sizeHint().width());
        // The caption above the indicator, the indicator above the bar.
        EXPECT_LE(caption->geometry().bottom(), indicator->y());
        EXPECT_LT(indicator->geometry().bottom(), bar->y());
    };

    struct Row
    {
        int filter; // -1: the filter box cleared
        const char16_t *first;
        const char16_t *last;
    };
    const Row rows[] = {
        {0, u"P_Pozitivkeszlet", u"P_Minimumkeszlet"},
        {1, u"P_Minimumkeszlet", u"P_Minimumkeszlet"},
        {2, u"P_Nullakeszlet", u"P_Nullakeszlet"},
        {3, u"P_Negativkeszlet", u"P_Negativkeszlet"},
        {4, u"P_Minimumkeszlet", u"P_Negativkeszlet"},
        {-1, u"P_Pozitivkeszlet", u"P_Negativkeszlet"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.filter);
        if (page.ui.ChB_MinkeszLista->isChecked() != (row.filter >= 0))
            page.ui.ChB_MinkeszLista->click();
        if (row.filter >= 0)
            page.ui.CoB_KeszletFilter->setCurrentIndex(row.filter);
        page.ui.BuRefresh->click();
        checkSpan(row.first, row.last);
    }

    // Choosing a filter moves it at once; a webshop filter leaves it over the zero stock.
    page.ui.ChB_MinkeszLista->click();
    page.ui.CoB_KeszletFilter->setCurrentIndex(2);
    checkSpan(u"P_Nullakeszlet", u"P_Nullakeszlet");
    for (int webshop : {5, 6}) {
        if (page.ui.CoB_KeszletFilter->count() > webshop) {
            page.ui.CoB_KeszletFilter->setCurrentIndex(webshop);
            page.ui.BuRefresh->click();
        } else {
            legend->ShowFilterInterval(webshop);
        }
        checkSpan(u"P_Nullakeszlet", u"P_Nullakeszlet");
    }
}
