// The stock list's legend bar in the real main window (offscreen): the indicator above it
// follows the chosen stock filter, and the stock cells take its kinds' colours, which follow
// the style.
#include "tests/stock/stockpagetesting.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "stock/ui/stockintervallegend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>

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

// The stock cells are painted in the colour of their kind, the colours of the legend's
// segments: positive, positive under the minimum, zero and negative.
TEST_F(StockPageTest, TheStockCellsTakeTheColoursOfTheLegendsKinds)
{
    struct Row
    {
        const char16_t *name;
        double quantity;
        double minimum;
        StockSegment kind;
        const char16_t *segment;
    };
    const Row rows[] = {
        {u"Alma", 12, 5, StockSegment::Positive, u"P_Pozitivkeszlet"},
        {u"Barack", 5, 5, StockSegment::Positive, u"P_Pozitivkeszlet"}, // at the minimum
        {u"Citrom", 3, 5, StockSegment::UnderMinimum, u"P_Minimumkeszlet"},
        {u"Dinnye", 0, 5, StockSegment::Zero, u"P_Nullakeszlet"},
        {u"Eper", -2, 0, StockSegment::Negative, u"P_Negativkeszlet"},
    };
    for (const Row &row : rows)
        addProduct(QString::fromUtf16(row.name), row.quantity, row.minimum);
    LedgoraApplication &app = startedAsAdministrator();
    TStockFrame &page = openStockPage(*app.MainForm());
    page.ui.CoB_KeszletOrderBy->setCurrentIndex(1); // by name
    page.ui.BuRefresh->click();
    TKvDBGridXE *grid = page.ui.DbgStockList;
    grid->resize(900, 400);
    const QImage image = grid->viewport()->grab().toImage();
    const QStringList names = listedNames(page);
    ASSERT_EQ(names.size(), int(std::size(rows)));

    // The colour most of a cell's pixels have.
    const auto fill = [&image](const QRect &cell) {
        std::map<QRgb, int> counts;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            for (int x = cell.left() + 1; x < cell.right(); ++x)
                ++counts[image.pixel(x, y)];
        return QColor(std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) {
                          return a.second < b.second;
                      })->first);
    };
    const int quantityColumn = 3, nameColumn = 2;
    ASSERT_EQ(grid->columns().at(quantityColumn).fieldName, u"QUANTITY"_s);
    QSet<QRgb> kinds;
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.name).toStdString());
        const int at = int(names.indexOf(QString::fromUtf16(row.name)));
        ASSERT_GE(at, 0);
        auto *segment = page.ui.P_Intervallum->findChild<QLabel *>(QString::fromUtf16(row.segment));
        ASSERT_NE(segment, nullptr);
        const QColor legend = segment->palette().color(QPalette::Window);
        EXPECT_EQ(page.ui.P_Intervallum->colour(row.kind), legend);
        const QRect cell = grid->visualRect(grid->model()->index(at, quantityColumn));
        EXPECT_EQ(fill(cell), legend);
        // The other cells of the row keep the grid's colours.
        EXPECT_NE(fill(grid->visualRect(grid->model()->index(at, nameColumn))), legend);
        kinds.insert(legend.rgb());
    }
    // Zero and negative differ from each other and from the positive kinds.
    EXPECT_EQ(kinds.size(), 3);
}

// A style taken on the style page repaints the stock kinds: the legend, the minimum and
// difference boxes in its kinds' colours from the new colour scheme, the figures' captions in
// the style's border colour.
TEST_F(StockPageTest, TheStylePagesColoursReachTheStockKinds)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = openStockPage(mainForm);
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Button, QColor(40, 40, 40));
    dark.setColor(QPalette::Highlight, QColor(20, 110, 60));
    const QColor zeroBefore = page.ui.P_Intervallum->colour(StockSegment::Zero);
    const auto restore = takeCustomStyle(mainForm, dark);
    auto *style = qobject_cast<TStyleSettingsFrame *>(mainForm.SettingsHost->Page(u"Style"_s));
    ASSERT_NE(style, nullptr);

    auto *scheme = dynamic_cast<ColorScheme *>(ColorSchemeRegistry::instance());
    ASSERT_NE(scheme, nullptr);
    const auto expected = stockSegmentColours(scheme, dark);
    StockIntervalLegend &legend = *page.ui.P_Intervallum;
    const StockSegment kinds[] = {StockSegment::Positive, StockSegment::UnderMinimum,
                                  StockSegment::Zero, StockSegment::Negative};
    for (StockSegment kind : kinds) {
        EXPECT_EQ(legend.colour(kind), expected[std::size_t(kind)]);
        EXPECT_EQ(legend.segment(kind)->palette().color(QPalette::Window), legend.colour(kind));
    }
    EXPECT_NE(legend.colour(StockSegment::Zero), zeroBefore);
    EXPECT_EQ(legend.colour(StockSegment::Positive),
              toQColor(ColorToLight(scheme->BorderBackgroundColor(), 20)));
    EXPECT_EQ(legend.colour(StockSegment::Zero),
              toQColor(ColorSetBright(scheme->GridSelectedColor(), 220)));
    EXPECT_EQ(page.ui.EdMinStock->palette().color(QPalette::Base),
              legend.colour(StockSegment::UnderMinimum));
    EXPECT_EQ(page.ui.EdDifference->palette().color(QPalette::Base),
              legend.colour(StockSegment::Zero));
    EXPECT_EQ(page.ui.LaQuantity->palette().color(QPalette::Window),
              toQColor(style->StyleColors().KV_BorderBackgroundColor));
}

// On a 1360 × 768 screen the legend leaves the order's name and the search box their room: the
// chosen order reads whole and the search box's hint shows whole.
TEST_F(StockPageTest, TheOrderAndTheSearchBoxKeepTheirRoomBesideTheLegend)
{
    addProduct(u"Csavar"_s, 12, 5);
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    mainForm.setWindowState(Qt::WindowNoState);
    mainForm.resize(1360, 768);
    TStockFrame &page = openStockPage(mainForm);
    ASSERT_EQ(mainForm.width(), 1360);
    QApplication::processEvents();
    QComboBox *order = page.ui.CoB_KeszletOrderBy;
    QLineEdit *search = page.ui.EdSearch_StockList;
    for (int index = 0; index < order->count(); ++index) {
        order->setCurrentIndex(index);
        QApplication::processEvents();
        EXPECT_GE(order->width(), order->sizeHint().width()) << qPrintable(order->currentText());
    }
    ASSERT_FALSE(search->placeholderText().isEmpty());
    EXPECT_GE(search->width(), search->sizeHint().width());
    EXPECT_GT(search->width(),
              search->fontMetrics().horizontalAdvance(search->placeholderText()) + 8);
    EXPECT_LE(page.ui.BuStockList->mapTo(&mainForm, QPoint(page.ui.BuStockList->width(), 0)).x(),
              1360);
}
