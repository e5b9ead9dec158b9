// The top list, statistics and summary nodes of the Queries tab in the real main window,
// offscreen: a fixture year of invoices in January and March, the figures listed on their
// panels and shown in the chart window, the summary previewed with its filter caption.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"
#include "tests/printing/documents/pdftext.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "data/lists/listmarks.h"
#include "invoice/register/invoicelistprinting.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/tsalesfigurepanels.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/lists/ui/chartmodule.h"
#include "printing/lists/ui/tdiagramform.h"
#include "shell/core/programidentity.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"
#include "foundation/translation/tkorvprovider.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Drives the sales figure nodes of the invoice queries page through the started program, as a user
// would: a test selects a tree node, sets the controls on its panel, clicks the button, then reads
// the result table, the chart window or the print preview. The expected figures come from three
// invoices that SetUp writes into the test database before the program starts. Chart windows are
// modal, so code that inspects one is queued on a zero timer before the click that opens it.
// Message and confirmation boxes are read from the dialog recorder m_dialogs.
class SalesFigurePagesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked about here; otherwise the inserts below would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        // The chart window's module where the build put it, beside the program.
        setChartModuleFolder(QStringLiteral(LEDGORA_CHART_MODULE_FOLDER));
        const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        // Net values are 2 × 1000 = 2000, 1 × 500 = 500 and 3 × 100 = 300. That makes 2500 for
        // January and 300 for March, or 2300 for customer 9001 and 500 for 9002. February is left
        // empty on purpose for the monthly test, so changing a row here changes the expected
        // numbers of several tests.
        invoice(1, 9001, u"Kovács Kft."_s, {2024, 1, 10}, huf, 2, 1000);
        invoice(2, 9002, u"Abonyi Bt."_s, {2024, 1, 20}, huf, 1, 500);
        invoice(3, 9001, u"Kovács Kft."_s, {2024, 3, 5}, huf, 3, 100);
    }

    void invoice(int id, int customerId, const QString &customer, const QDate &issued, int currency,
                 double quantity, double price)
    {
        // The id doubles as the serial number, so with the fixed prefix and suffix invoice 1 is
        // printed as SZ000001/2024. The currency fills both currency columns with a rate of 1, and
        // the issue date fills both ROGZDAT and TELJDAT, so the choice between those dates cannot
        // move an invoice to another month. FIZHATIDO lies eight days later.
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                     u"TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, "
                     u"RIGHTSYMBOL) VALUES (?, ?, 'SZ', '2024', ?, ?, ?, ?, 0, 1, 1, ?, ?, ?, "
                     u"'Készpénz', 1, 0, 1, '', 'Ft')"_s,
                     {id, id, customerId, customer, currency, currency, issued, issued,
                      issued.addDays(8)});
        // One line per invoice, with an id derived from the invoice's, so distinct invoice ids are
        // enough to keep line ids distinct. The 27 in AFA makes gross differ from net, which is
        // why tests expecting the plain products untick the gross box first.
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                     u"EGYSEGAR, AFA) VALUES (?, ?, 0, 'Termék', ?, ?, 27)"_s,
                     {100 + id, id, quantity, price});
    }

    TInvoiceQueryPage &openQueries(LedgoraApplication &app)
    {
        return openInvoiceQueries(app);
    }

    // The search goes down through all descendants, so the page or a single panel can be passed.
    // Pass the panel for names that occur on more than one of them: DbgFigures is found on both
    // the statistics and the summary panel.
    template <typename T>
    static T *control(QWidget &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        // A fatal ASSERT can't be used in a function that returns a value, so a missing control is
        // reported here by its name.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Selecting the tree item makes the page switch its stack, and the panel then on top is
    // returned. Index 0 is the invoice list, 1 the top list, 2 the statistics and 3 the summary;
    // tests check the panel's object name where a shift in this order would mislead them.
    static QWidget &node(TInvoiceQueryPage &page, int index)
    {
        auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
        tree->setCurrentItem(tree->topLevelItem(index));
        return *control<QStackedWidget>(page, u"PaTreePanels"_s)->currentWidget();
    }

    // Presses the button and reads the chart window it opens, then closes it.
    static QList<ChartPoint> chartOf(QPushButton *create, QString *title = nullptr)
    {
        QList<ChartPoint> points;
        bool shown = false;
        // Queued before the click because click() does not return while the modal chart window is
        // open; the timer fires inside that window's own event loop. The captured locals are still
        // alive then, as this function is waiting in click().
        QTimer::singleShot(0, [&] {
            // No modal window, or one of another class, leaves shown false and the check after the
            // click fails.
            if (auto *chart = qobject_cast<TDiagramForm *>(QApplication::activeModalWidget())) {
                shown = true;
                points = chart->shownPoints();
                if (title)
                    *title = chart->titleText();
                // The axes write their numbers as the program's language does.
                auto *view = chart->findChild<QChartView *>(u"DBCdiagram"_s);
                EXPECT_TRUE(view && view->chart()->localizeNumbers());
                EXPECT_TRUE(view && view->chart()->locale() == QLocale());
                // Closing the window ends its modal loop and lets click() return; without this the
                // test would hang. The points and title are copied out before it.
                chart->accept();
            }
        });
        create->click();
        EXPECT_TRUE(shown);
        return points;
    }
};

} // namespace

// A program folder without the chart window's module still lists the figures; the chart button
// names the missing file in the error window and opens nothing.
TEST_F(SalesFigurePagesTest, WithoutTheChartModuleTheChartButtonSaysWhichFileIsMissing)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    QWidget &panel = node(page, 2);
    control<QComboBox>(panel, u"CoBstat_idoosztas"_s)->setCurrentIndex(2); // by month
    // A new temporary folder is empty, so it stands for a program folder that lacks the module.
    QTemporaryDir programFolder;
    setChartModuleFolder(programFolder.path());
    // Messages recorded during start-up are dropped, so the count of one below belongs to this
    // click alone.
    m_dialogs.shown.clear();
    bool windowOpened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *window = QApplication::activeModalWidget()) {
            windowOpened = true;
            window->close();
        }
    });
    control<QPushButton>(panel, u"BuCreateStatistics"_s)->click();
    QApplication::processEvents(); // the check above runs now, with no window to find
    EXPECT_FALSE(windowOpened);
    // January and March are listed although no chart could be drawn: the table does not depend on
    // the module.
    EXPECT_EQ(control<QTableWidget>(panel, u"DbgFigures"_s)->rowCount(), 2);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown.first().type, itError);
    EXPECT_TRUE(m_dialogs.shown.first().text.contains(
        QDir(programFolder.path()).filePath(u"libledgora_charts.so"_s)))
        << m_dialogs.shown.first().text.toStdString();
    // Put in place, the module serves the next chart.
    setChartModuleFolder(QStringLiteral(LEDGORA_CHART_MODULE_FOLDER));
    EXPECT_EQ(chartOf(control<QPushButton>(panel, u"BuCreateStatistics"_s)).size(), 2);
    page.ReleaseDataModule();
}

TEST_F(SalesFigurePagesTest, MonthlyStatisticsListAndChartJanuaryAndMarch)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    QWidget &panel = node(page, 2);
    // Stops here if index 2 is no longer the statistics node, instead of failing later on controls
    // that are not there.
    ASSERT_EQ(panel.objectName(), u"TREEPaStatistics"_s);
    control<QComboBox>(panel, u"CoBstat_idoosztas"_s)->setCurrentIndex(2);
    control<QCheckBox>(panel, u"CBBrutto"_s)->setChecked(false);
    QString title;
    const QList<ChartPoint> points =
        chartOf(control<QPushButton>(panel, u"BuCreateStatistics"_s), &title);
    const QLocale locale;
    // Month names are taken from the default locale, as the program's labels are, so the
    // expectation holds in whatever language the test runs.
    const QString january = u"2024. "_s + locale.standaloneMonthName(1);
    const QString march = u"2024. "_s + locale.standaloneMonthName(3);
    // January adds invoices 1 and 2, 2000 + 500; March has invoice 3 alone. February has no
    // invoices and gives no point, not a zero one.
    EXPECT_EQ(points, (QList<ChartPoint>{{january, 2500}, {march, 300}}));
    EXPECT_TRUE(title.endsWith(u"\n(HUF)"_s)) << title.toStdString();
    auto *list = control<QTableWidget>(panel, u"DbgFigures"_s);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 0)->text(), march);
    // The choice of division is kept.
    EXPECT_EQ(app.MainForm()->config()->GetIdoOsztas_On_Statistics(), 2);
    page.ReleaseDataModule();
}

TEST_F(SalesFigurePagesTest, TopListRanksTheCustomersAndKeepsItsSource)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    QWidget &panel = node(page, 1);
    ASSERT_EQ(panel.objectName(), u"TREEPaToplist"_s);
    // click() is used because it also emits clicked, as a user's press does; setChecked() would
    // emit only toggled.
    control<QRadioButton>(panel, u"RBosszvevo"_s)->click();
    control<QCheckBox>(panel, u"CBtoplist_brutto"_s)->setChecked(false);
    // The customer ranking counts values: its measure box is off.
    EXPECT_FALSE(control<QComboBox>(panel, u"CoBtoplistaszempont"_s)->isEnabled());
    QString title;
    // Customer 9001 has two invoices, 2000 + 300, merged into one row, and the larger sum comes
    // first.
    EXPECT_EQ(chartOf(control<QPushButton>(panel, u"BuCreatetoplist"_s), &title),
              (QList<ChartPoint>{{u"Kovács Kft."_s, 2300}, {u"Abonyi Bt."_s, 500}}));
    EXPECT_TRUE(title.contains(u" - "_s));
    // The second order entry turns the two rows round; the sums themselves stay the same.
    control<QComboBox>(panel, u"CoBtoplist_order"_s)->setCurrentIndex(1);
    EXPECT_EQ(chartOf(control<QPushButton>(panel, u"BuCreatetoplist"_s)),
              (QList<ChartPoint>{{u"Abonyi Bt."_s, 500}, {u"Kovács Kft."_s, 2300}}));
    EXPECT_EQ(app.MainForm()->config()->GetSource_On_Toplist(), 1);
    EXPECT_EQ(app.MainForm()->config()->GetOrderBy_On_Toplist(), 1);
    page.ReleaseDataModule();
}

TEST_F(SalesFigurePagesTest, SummaryListsTheInvoicesAndPreviewsThemWithTheirFilter)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    QWidget &panel = node(page, 3);
    ASSERT_EQ(panel.objectName(), u"TREEPaInvoiceSum"_s);
    // Ordered by the note, which every invoice leaves empty: still a valid order.
    control<QComboBox>(panel, u"CoBossz_rendezettseg"_s)->setCurrentIndex(4);
    control<QPushButton>(panel, u"BuCreateOsszesites"_s)->click();
    auto *list = control<QTableWidget>(panel, u"DbgFigures"_s);
    EXPECT_EQ(list->rowCount(), 3);
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(preview->Report().pages.isEmpty());
    const QString text = preview->Report().pageText(0);
    // Prefix SZ, serial number 1 padded to six digits, then the suffix after a slash.
    EXPECT_TRUE(text.contains(u"SZ000001/2024"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Abonyi Bt."_s));
    // The order's name is read from the box, so the check does not depend on the wording of its
    // entries. The caption prints items as name=value, hence the equals sign in front.
    const QString order = control<QComboBox>(panel, u"CoBossz_rendezettseg"_s)->currentText();
    EXPECT_TRUE(text.contains(u"="_s + order)) << text.toStdString();
    page.ReleaseDataModule();
}

TEST_F(SalesFigurePagesTest, TreeWidthListMenuAndOptionalColumns)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &frame = *app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    TConfig &config = *app.MainForm()->config();
    // Set before the page is built, since the page takes its starting splitter width from the
    // settings in its constructor.
    config.SetInvoiceQueryTreeWidth(30);
    // This page is built by hand, not taken from the main window, so the test decides which hooks
    // it gets. The lambda's explicit reference return type matters: without it the settings would
    // be returned by value, and what the page stores could not be read back from config.
    InvoiceQueryPageServices services{*app.DataForm(), app.WSDataForm(), *frame.Provider(),
                                      [&config]() -> TConfig & { return config; }};
    services.details = [] {};
    QList<QList<int>> envelopes;
    // Each call is stored as its own entry, so the test can tell the two envelope requests apart.
    services.envelopes = [&envelopes](const QList<int> &customers) { envelopes.append(customers); };
    TInvoiceQueryPage page(services);
    // A stored width below the least one starts collapsed; a move below it stores the least.
    EXPECT_EQ(control<QSplitter>(page, u"SplQuery"_s)->sizes().value(0), 0);
    page.SplQueryMoved(20);
    EXPECT_EQ(config.GetInvoiceQueryTreeWidth(), TInvoiceQueryPage::MinQueryTreeWidth);
    page.SplQueryMoved(180);
    EXPECT_EQ(config.GetInvoiceQueryTreeWidth(), 180);

    page.BuRefreshInvoiceListClick();
    page.SetListActionStates();
    page.InvoiceListPopup();
    QMenu *menu = page.InvoiceListMenu();
    const auto item = [menu](const QString &name) { return menu->findChild<QAction *>(name); };
    // The details item must follow the preview button, whichever state that is in.
    EXPECT_EQ(item(u"MiDetails"_s)->isEnabled(),
              control<QPushButton>(page, u"CobPreview"_s)->isEnabled());
    EXPECT_FALSE(item(u"MiPrint"_s)->isEnabled()); // no print hook
    // Without an export hook the item is disabled and its tooltip says so; in the running program,
    // tested further down, the same item is enabled.
    EXPECT_FALSE(item(u"MiDataExport"_s)->isEnabled());
    EXPECT_EQ(item(u"MiDataExport"_s)->toolTip(), u"Egy későbbi kiadásban"_s);
    EXPECT_TRUE(item(u"MiSelect"_s)->isEnabled());
    // Envelopes: the current invoice's customer, or those of the marks at the current row.
    DataSet &list = app.DataForm()->SzlalistQ;
    ASSERT_TRUE(list.locate(u"ID"_s, 2));
    // Nothing is marked yet, so the current row decides: invoice 2 belongs to customer 9002.
    item(u"MiPrintEnvelope"_s)->trigger();
    list.edit();
    list.fieldByName(u"SELECTED"_s).setValue(true);
    list.post();
    ASSERT_TRUE(list.locate(u"ID"_s, 3));
    list.edit();
    list.fieldByName(u"SELECTED"_s).setValue(true);
    list.post();
    // Invoices 2 and 3 are marked now and the current row is 3, so customers 9002 and 9001 are
    // both expected.
    item(u"MiPrintEnvelope"_s)->trigger();
    ASSERT_EQ(envelopes.size(), 2);
    EXPECT_EQ(envelopes[0], QList<int>{9002});
    // The order of the customers in a request is not part of the rule, so they are sorted before
    // comparing.
    std::sort(envelopes[1].begin(), envelopes[1].end());
    EXPECT_EQ(envelopes[1], (QList<int>{9001, 9002}));
    // Making the envelopes uses up the marks, so a later request starts from the current row
    // again.
    EXPECT_EQ(markedCount(list), 0);
    item(u"MiCredits"_s)->trigger();
    EXPECT_EQ(control<QTreeWidget>(page, u"TvQuery"_s)->currentItem(),
              control<QTreeWidget>(page, u"TvQuery"_s)->topLevelItem(
                  TInvoiceQueryPage::ReceivablesNode));

    // The net column: shown, kept, and shown by the next page too.
    auto *grid = control<QTableView>(page, u"DbgInvoiceList"_s);
    EXPECT_TRUE(grid->isColumnHidden(7));
    item(u"MiAdditionalColumn_INVOICELIST_NETSUMVALUE"_s)->trigger();
    EXPECT_FALSE(grid->isColumnHidden(7));
    EXPECT_TRUE(item(u"MiAdditionalColumn_INVOICELIST_NETSUMVALUE"_s)->isChecked());
    // Only the net column's setting has changed; the tax column, number 8, stays hidden here and
    // on the next page.
    EXPECT_TRUE(config.GetAC_INVOICELIST_NETSUMVALUE());
    EXPECT_FALSE(config.GetAC_INVOICELIST_TAXSUMVALUE());
    page.ReleaseDataModule();
    // Built on the same services and so the same settings, which is how the net column's choice
    // reaches it.
    TInvoiceQueryPage next(services);
    EXPECT_FALSE(control<QTableView>(next, u"DbgInvoiceList"_s)->isColumnHidden(7));
    EXPECT_TRUE(control<QTableView>(next, u"DbgInvoiceList"_s)->isColumnHidden(8));
    next.ReleaseDataModule();
}

TEST_F(SalesFigurePagesTest, TheReceivablesArePrintedFromTheirNode)
{
    // The fixture writes customers only as a number and name on the invoice; this test adds
    // matching CUSTOMER rows, and does so before the program starts.
    for (int customer : {9001, 9002})
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME) VALUES (?, ?)"_s,
                     {customer, customer == 9001 ? u"Kovács Kft."_s : u"Abonyi Bt."_s});
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    QWidget &panel = node(page, TInvoiceQueryPage::ReceivablesNode);
    control<QPushButton>(panel, u"BuRefreshCreditList"_s)->click();
    auto *print = control<QPushButton>(panel, u"BuPrintCreditList"_s);
    ASSERT_TRUE(print->isEnabled());
    print->click();
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_FALSE(preview->Report().pages.isEmpty());
    const QString text = preview->Report().pageText(0);
    EXPECT_TRUE(text.contains(u"Abonyi Bt."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"SZ000003/2024"_s) || text.contains(u"Kovács Kft."_s));
    page.ReleaseDataModule();
}

TEST_F(SalesFigurePagesTest, TheReportingListIsPrintedWithItsFilterLine)
{
    // Invoices 1 and 2 get the statuses that put them on the reporting list; the name looked for
    // below is the customer of invoice 2.
    db().execute(u"UPDATE SZLAKIF SET QUILMOSTATUS=3, QUILMOINNERSTATUS=3 WHERE ID IN (1, 2)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    QWidget &panel = node(page, TInvoiceQueryPage::ReportingListNode);
    control<QCheckBox>(panel, u"ChbQUILMOList_DateFilter"_s)->setChecked(true);
    control<QPushButton>(panel, u"BuQUILMOListPrint"_s)->click();
    const QString text = app.PrintPreviewForm()->Report().pageText(0);
    EXPECT_TRUE(text.contains(u"Abonyi Bt."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u" > "_s));
    page.ReleaseDataModule();
}

TEST(InvoiceListCaption, TheListsOwnFiltersInTheirOrder)
{
    // Returning the key itself as its text keeps the expected caption free of any translation.
    const auto key = [](const QString &k) { return k; };
    InvoiceListCaptionTexts f;
    f.productOn = true;
    f.product = u"Alma"_s;
    f.dateOn = true;
    f.from = u"2024.01.01"_s;
    f.to = u"2024.01.31"_s;
    f.customerOn = true; // an empty value still prints its item
    f.order = u"Dátum"_s;
    EXPECT_EQ(invoiceListFilterCaption(f, key),
              u"FilterConditionCaption: CikkCaption=Alma, DatumHatarCaption= 2024.01.01 » "
              u"2024.01.31, VevoCaption=, RendezettsegCaption=Dátum"_s);
    // A product box of blanks adds no product item.
    f.product = u"  "_s;
    // The product flag is still on, so it is the blank text that drops the item. The customer
    // above behaves differently: its empty value is printed.
    EXPECT_FALSE(invoiceListFilterCaption(f, key).contains(u"CikkCaption"_s));
}

TEST_F(SalesFigurePagesTest, ThePrintedListNamesItsOwnFiltersEvenAfterASummary)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    // A summary first, with a filter of its own.
    QWidget &summary = node(page, 3);
    control<QCheckBox>(summary, u"CBfizetve"_s)->setChecked(true);
    control<QPushButton>(summary, u"BuCreateOsszesites"_s)->click();
    // Then the invoice list, built and printed.
    node(page, 0);
    page.BuRefreshInvoiceListClick();
    control<QPushButton>(page, u"BuInvoiceList"_s)->click();
    const PreparedReport &report = app.PrintPreviewForm()->Report();
    ASSERT_FALSE(report.pages.isEmpty());
    const ReportObject *filter = report.pages[0].find(u"MFilter"_s);
    ASSERT_NE(filter, nullptr);
    // The printed filter line must be the caption the page gives for its own list, not the one
    // left by the summary printed just before.
    EXPECT_EQ(filter->text, page.listFilterCaption());
    EXPECT_FALSE(filter->text.contains(u"FizetveCaption"_s));
    page.ReleaseDataModule();
}

TEST_F(SalesFigurePagesTest, TheListMenuStartsTheListAndAccountingExportsOfTheRunningProgram)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    // Every node of the tree has its own panel in the running program.
    auto *panels = control<QStackedWidget>(page, u"PaTreePanels"_s);
    for (int index = 0; index < panels->count(); ++index)
        EXPECT_FALSE(panels->widget(index)->objectName().startsWith(u"LaLaterNode"_s))
            << panels->widget(index)->objectName().toStdString();

    page.BuRefreshInvoiceListClick();
    page.InvoiceListPopup();
    QMenu *menu = page.InvoiceListMenu();
    QAction *listExport = menu->findChild<QAction *>(u"MiDataExport"_s);
    QAction *accounting = menu->findChild<QAction *>(u"MiAccountingExport"_s);
    ASSERT_NE(listExport, nullptr);
    ASSERT_NE(accounting, nullptr);
    EXPECT_TRUE(listExport->isEnabled());
    EXPECT_TRUE(accounting->isEnabled());
    EXPECT_TRUE(accounting->isVisible());
    // The accounting item carries the accounting button's programs; one of them opens its
    // window over the list.
    auto *button = control<QToolButton>(page, u"BuAccountingExport"_s);
    ASSERT_NE(accounting->menu<QMenu *>(), nullptr);
    // These are the very same action objects, not copies, so enabling or renaming one shows in
    // both places.
    EXPECT_EQ(accounting->menu<QMenu *>()->actions(), button->menu()->actions());
    // Shown twice, the item still offers each program once.
    page.InvoiceListPopup();
    // Filling the submenu a second time without emptying it would give eight entries.
    EXPECT_EQ(accounting->menu<QMenu *>()->actions().size(), 4);

    // The modal window a trigger opens (its class name), closed again.
    const auto opened = [](QAction *action) {
        QString shown;
        QTimer::singleShot(0, [&] {
            if (QWidget *window = QApplication::activeModalWidget()) {
                shown = QString::fromLatin1(window->metaObject()->className());
                window->close();
            }
        });
        action->trigger();
        // If the trigger opened no window, the timer is still waiting. Running it here keeps it
        // from firing after the local it writes to is gone, and the result stays an empty string.
        QApplication::processEvents();
        return shown;
    };
    QAction *ntax = nullptr;
    for (QAction *entry : accounting->menu<QMenu *>()->actions())
        if (entry->objectName() == u"MiAccExpNtaxCaption"_s)
            ntax = entry;
    ASSERT_NE(ntax, nullptr);
    EXPECT_EQ(opened(ntax), u"TAccountingExportForm"_s);

    // The list export: straight away on a fresh list; after a filter change only when the user
    // goes on.
    m_dialogs.requests.clear();
    EXPECT_EQ(opened(listExport), u"TInvoiceExportForm"_s);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    // Changing a filter after the list was built makes the list out of date, which is what brings
    // up the question before an export.
    control<QCheckBox>(page, u"CBdatumhatar_szlalista"_s)->click();
    ASSERT_TRUE(page.InvoiceListNeedRefresh());
    m_dialogs.confirmationAnswers = {crNo};
    // The user answers no: one question was asked and no window opened, so the result is empty.
    // With yes, further down, the export window opens over the same outdated list.
    EXPECT_EQ(opened(listExport), QString());
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests[0].text,
              app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s)
                  ->Provider()
                  ->GetValue(u"NeedRefreshBeforeDataExportConfirmation"_s));
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_EQ(opened(listExport), u"TInvoiceExportForm"_s);
    page.ReleaseDataModule();
}

// The chart window opened from the statistics prints the program's own footer line; a print
// that cannot be made is said in the program's message window.
TEST_F(SalesFigurePagesTest, ThePrintedChartCarriesTheProgramsFooterAndAFailedPrintIsSaid)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    QWidget &panel = node(page, 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"diagram.pdf"_s);
    // The starting value false of printed stops the test at its assertion if the chart window
    // never opened.
    bool printed = false, failed = true;
    QTimer::singleShot(0, [&] {
        if (auto *chart = qobject_cast<TDiagramForm *>(QApplication::activeModalWidget())) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // Both prints have to happen inside the timer, while the modal window still exists.
            printed = chart->printTo(printer);
            QPrinter nowhere(QPrinter::HighResolution);
            nowhere.setOutputFormat(QPrinter::PdfFormat);
            // The subfolder does not exist in the temporary folder, so the PDF file cannot be
            // created and the print fails.
            nowhere.setOutputFileName(dir.filePath(u"nincs/diagram.pdf"_s));
            failed = !chart->printTo(nowhere);
            chart->accept();
        }
    });
    control<QPushButton>(panel, u"BuCreateStatistics"_s)->click();
    ASSERT_TRUE(printed);
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString footer = ProgramIdentity::footerLine(app.installationKey().number());
    EXPECT_TRUE(pages.first().contains(footer)) << pages.first().toStdString();
    EXPECT_TRUE(failed);
    QStringList said;
    // The messages are joined and searched, so the warning is found wherever it stands among them.
    for (const auto &shown : m_dialogs.shown)
        said.append(shown.text);
    EXPECT_TRUE(said.join(u'\n').contains(app.MainForm()->Provider()->GetValue(u"ChartPrintFailedWarning"_s)))
        << said.join(u'\n').toStdString();
}
