// The invoice page's Queries tab in the real main window, offscreen, on a new installation's
// database holding closed invoices, with the built-in administrator logged in.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/invoicelistsettings.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InvoiceQueryPageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        // id, customer name, paid, issued, type, kind
        invoice(1, u"Kovács Kft."_s, 1, {2024, 1, 10}, 0, 1, huf);
        invoice(2, u"Abonyi Bt."_s, 0, {2024, 1, 20}, 0, 1, huf);
        invoice(3, u"Zala Zrt."_s, 0, {2024, 2, 5}, 0, 2, huf);
        invoice(4, u"Balaton Kft."_s, 1, {2024, 3, 1}, 4, 1, huf);
        // Closed without lines: not listed.
        invoice(5, u"Üres Kft."_s, 0, {2024, 3, 2}, 0, 1, huf, false);
    }

    void invoice(int id, const QString &customer, int paid, const QDate &issued, int type, int kind,
                 int currency, bool withLine = true)
    {
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                     u"ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, "
                     u"LEFTSYMBOL, RIGHTSYMBOL, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE, VEVOIRSZ, "
                     u"VEVOVAROS, VEVOCIM) "
                     u"VALUES (?, ?, 'SZ', '2024', ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, 'Készpénz', "
                     u"1, ?, 1, '', 'Ft', 0, 0, '1111', 'Budapest', 'Fő utca 1.')"_s,
                     {id, id, 9000 + id, customer, currency, currency, type, kind, issued,
                      QDateTime(issued, QTime(9, 0)), issued, issued.addDays(8), paid});
        if (withLine)
            db().execute(
                u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                u"EGYSEGAR, AFA, FELHASZNALHATO) VALUES (?, ?, 0, 'Termék', 1, ?, 27, ?)"_s,
                {100 + id, id, 1000.0 * id, kind == 2 ? 1000.0 * id : 0.0});
    }
    // Invoices 6 to 400 in forints, one a day, every third one paid: more than the list reads
    // at once.
    void manyInvoices()
    {
        const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        for (int id = 6; id <= 400; ++id)
            invoice(id, u"Vevő %1"_s.arg(id), id % 3 == 0 ? 1 : 0, QDate(2024, 4, 1).addDays(id), 0,
                    1, huf);
    }

    TInvoiceFrame &invoicePage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The Queries tab brought forward, as the user's click on it does.
    TInvoiceQueryPage &openQueries(LedgoraApplication &app)
    {
        invoicePage(app);
        return openInvoiceQueries(app);
    }
    template <typename T>
    static T *control(QWidget &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The customers of the grid's rows, top to bottom.
    static QStringList customers(QWidget &page)
    {
        auto *grid = control<TKvDBGridXE>(page, u"DbgInvoiceList"_s);
        QStringList names;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names.append(grid->model()->index(row, 6).data().toString());
        return names;
    }
    static bool needsRefresh(QWidget &page)
    {
        return control<QPushButton>(page, u"BuRefreshInvoiceList"_s)
            ->property("NeedRefresh")
            .toBool();
    }
};

// The current invoice's customer address under the list, however long, leaves the page within a
// screen of 1360 × 768: the totals beside it are shown whole, the address whole in its tip.
TEST_F(InvoiceQueryPageTest, ALongCustomerAddressKeepsTheTotalsOnAScreenOf1360)
{
    const QString address = u"Nagyszombati utca 125. B. épület, 3. lépcsőház, 4. emelet 12. ajtó, "
                            "Óbudai Ipari és Logisztikai Park, Kelet-Pesti Kereskedelmi Központ"_s;
    db().execute(u"UPDATE SZLAKIF SET VEVOCIM=? WHERE ID=4"_s, {address});
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    ASSERT_EQ(app.DataForm()->SzlalistQ.fieldByName(u"ID"_s).asInteger(), 4);
    QWidget &window = *app.MainForm();
    window.resize(1360, 768);
    window.show();
    QApplication::processEvents();
    EXPECT_LE(window.width(), 1360);
    auto *shown = control<QLabel>(page, u"Lvevocim_ertek_szlalist"_s);
    EXPECT_TRUE(shown->toolTip().contains(address)) << shown->toolTip().toStdString();
    for (const QString &name : {u"PaListSumNetto"_s, u"PaListSumAfa"_s, u"PaListSumBrutto"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto *sum = control<QLabel>(page, name);
        const int right = sum->mapTo(&window, QPoint(sum->width(), 0)).x();
        EXPECT_LE(right, window.width());
        EXPECT_GE(sum->width(), sum->fontMetrics().horizontalAdvance(sum->text()));
    }
    EXPECT_EQ(control<QLabel>(page, u"PaListSumBrutto"_s)->text().simplified(), u"5 080 Ft"_s);
}

TEST_F(InvoiceQueryPageTest, TheQueriesTabListsTheClosedInvoicesAndAFilterNarrowsThemOnRefresh)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
    ASSERT_EQ(tree->topLevelItemCount(), 11);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    // Opening the tab built the list: by issue date, the newest current.
    EXPECT_EQ(customers(page),
              (QStringList{u"Kovács Kft."_s, u"Abonyi Bt."_s, u"Zala Zrt."_s, u"Balaton Kft."_s}));
    EXPECT_FALSE(needsRefresh(page));
    EXPECT_EQ(app.DataForm()->SzlalistQ.fieldByName(u"ID"_s).asInteger(), 4);
    EXPECT_EQ(control<QLabel>(page, u"PaRecordCount"_s)->text(), u"# 4 / 4"_s);
    // The gross of the current invoice in the invoice rounding (whole forints), its symbol after.
    const QString gross = control<QLabel>(page, u"PaListSumBrutto"_s)->text();
    EXPECT_EQ(gross.simplified(), u"5 080 Ft"_s);
    EXPECT_TRUE(gross.endsWith(u"Ft "_s));
    EXPECT_TRUE(control<QLabel>(page, u"Lvevocim_ertek_szlalist"_s)
                    ->text()
                    .contains(u"1111 Budapest, Fő utca 1."_s));

    // Paid only: the list waits for the refresh button.
    control<QCheckBox>(page, u"CBfizetett_szlalista"_s)->click();
    control<QComboBox>(page, u"CoBfizetve_szlalist"_s)->setCurrentIndex(0);
    EXPECT_TRUE(needsRefresh(page));
    EXPECT_EQ(customers(page).size(), 4);
    control<QPushButton>(page, u"BuRefreshInvoiceList"_s)->click();
    EXPECT_EQ(customers(page), (QStringList{u"Kovács Kft."_s, u"Balaton Kft."_s}));
    EXPECT_FALSE(needsRefresh(page));

    // The usable-deposit columns show for the deposit entries of the type filter only.
    auto *grid = control<TKvDBGridXE>(page, u"DbgInvoiceList"_s);
    EXPECT_TRUE(grid->isColumnHidden(11));
    control<QCheckBox>(page, u"CBfizetett_szlalista"_s)->click();
    control<QCheckBox>(page, u"CBtype_szlalist"_s)->click();
    control<QComboBox>(page, u"CoBstorno_szlalist"_s)->setCurrentIndex(6);
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(customers(page), QStringList{u"Zala Zrt."_s});
    EXPECT_FALSE(grid->isColumnHidden(11));
    EXPECT_FALSE(grid->isColumnHidden(12));
}

TEST_F(InvoiceQueryPageTest, TheOrderRebuildsAtOnceAndTheQuickSearchMarksANameNotFound)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    control<QComboBox>(page, u"CobOrder_InvoiceList"_s)->setCurrentIndex(2);
    EXPECT_EQ(customers(page),
              (QStringList{u"Abonyi Bt."_s, u"Balaton Kft."_s, u"Kovács Kft."_s, u"Zala Zrt."_s}));
    // The row current before the rebuild stays current.
    EXPECT_EQ(app.DataForm()->SzlalistQ.fieldByName(u"ID"_s).asInteger(), 4);
    EXPECT_EQ(app.MainForm()->config()->GetOrderBy_On_Szlalist(), 2);
    auto *search = control<QLineEdit>(page, u"EdSearch_InvoiceList"_s);
    EXPECT_TRUE(search->isVisible());

    // The new search narrows to the names containing the text, in any case.
    QTest::keyClicks(search, u"kft"_s);
    EXPECT_EQ(app.DataForm()->SzlalistQ.recordCount(), 2);
    EXPECT_NE(search->palette().color(QPalette::Base), toQColor(TInvoiceQueryPage::NotFoundColor));
    search->clear();
    QTest::keyClicks(search, u"qwerty"_s);
    EXPECT_EQ(search->palette().color(QPalette::Base), toQColor(TInvoiceQueryPage::NotFoundColor));
    // A quote or a percent sign is a text like any other.
    search->setText(u"O'Br%"_s);
    EXPECT_EQ(search->palette().color(QPalette::Base), toQColor(TInvoiceQueryPage::NotFoundColor));
    search->clear();
    EXPECT_EQ(app.DataForm()->SzlalistQ.recordCount(), 4);

    // By issue date the date picker searches: the invoice of the picked day becomes current.
    control<QComboBox>(page, u"CobOrder_InvoiceList"_s)->setCurrentIndex(0);
    EXPECT_FALSE(search->isVisible());
    auto *day = control<QDateEdit>(page, u"DtpSearch_InvoiceList"_s);
    EXPECT_TRUE(day->isVisible());
    day->setDate({2024, 1, 20});
    EXPECT_EQ(app.DataForm()->SzlalistQ.fieldByName(u"ID"_s).asInteger(), 2);

    // The invoiced products of the same filters.
    page.CreateInvProductList(false);
    EXPECT_EQ(app.DataForm()->InvProdQ.recordCount(), 4);
}

TEST_F(InvoiceQueryPageTest, TheFiltersComeBackInANewPage)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    control<QCheckBox>(page, u"CBtype_szlalist"_s)->click();
    control<QComboBox>(page, u"CoBstorno_szlalist"_s)->setCurrentIndex(4);
    control<QCheckBox>(page, u"ChbInvNumberFilter_InvoiceList"_s)->click();
    auto *from = control<QLineEdit>(page, u"EdInvNumberStart_InvoiceList"_s);
    // Letters are swallowed by the number boxes.
    QTest::keyClicks(from, u"1a2"_s);
    EXPECT_EQ(from->text(), u"12"_s);
    from->setText(u"2"_s);
    emit from->editingFinished();
    control<QLineEdit>(page, u"EdInvNumberEnd_InvoiceList"_s)->setText(u"4"_s);
    emit control<QLineEdit>(page, u"EdInvNumberEnd_InvoiceList"_s)->editingFinished();
    control<QComboBox>(page, u"CobOrder_InvoiceList"_s)->setCurrentIndex(1);
    EXPECT_EQ(customers(page), QStringList{u"Balaton Kft."_s});

    TInvoiceFrame &frame = invoicePage(app);
    InvoiceQueryPageServices services{*app.DataForm(), app.WSDataForm(), *frame.Provider(),
                                      [&app]() -> TConfig & { return *app.MainForm()->config(); }};
    TInvoiceQueryPage next(services);
    EXPECT_TRUE(control<QCheckBox>(next, u"CBtype_szlalist"_s)->isChecked());
    EXPECT_EQ(control<QComboBox>(next, u"CoBstorno_szlalist"_s)->currentIndex(), 4);
    EXPECT_TRUE(control<QCheckBox>(next, u"ChbInvNumberFilter_InvoiceList"_s)->isChecked());
    EXPECT_EQ(control<QLineEdit>(next, u"EdInvNumberStart_InvoiceList"_s)->text(), u"2"_s);
    EXPECT_EQ(control<QLineEdit>(next, u"EdInvNumberEnd_InvoiceList"_s)->text(), u"4"_s);
    EXPECT_EQ(control<QComboBox>(next, u"CobOrder_InvoiceList"_s)->currentIndex(), 1);
    EXPECT_FALSE(control<QCheckBox>(next, u"CBfizetett_szlalista"_s)->isChecked());
    next.ReleaseDataModule();
}

// The currency box shows the currency the list is filtered by. On a new installation no currency
// was ever chosen: ticked, the filter takes the currency the box then shows, and the list holds
// its invoices only (the box had shown the first currency while the filter named none, and the
// list held the invoices of every currency under "Forint"). A chosen currency comes back in a new
// page as the box's choice.
TEST_F(InvoiceQueryPageTest, TheCurrencyFilterListsTheCurrencyItsBoxShows)
{
    db().execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
                 u"VALUES (9100, '€', '', 'Euró', 'EUR', 400)"_s);
    invoice(6, u"Euró Első Kft."_s, 0, {2024, 3, 10}, 0, 1, 9100);
    invoice(7, u"Euró Második Kft."_s, 0, {2024, 3, 20}, 0, 1, 9100);
    const QStringList forints{u"Kovács Kft."_s, u"Abonyi Bt."_s, u"Zala Zrt."_s,
                              u"Balaton Kft."_s};
    const QStringList euros{u"Euró Első Kft."_s, u"Euró Második Kft."_s};
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    ASSERT_EQ(customers(page), forints + euros);
    auto *box = control<QComboBox>(page, u"CbCurrencyList_InvoiceList"_s);
    ASSERT_EQ(box->count(), 2);

    control<QCheckBox>(page, u"CBSzlaValuta"_s)->click();
    EXPECT_EQ(box->currentText(), u"Forint"_s);
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(customers(page), forints);

    box->setCurrentIndex(box->findText(u"Euró"_s));
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(customers(page), euros);

    TInvoiceFrame &frame = invoicePage(app);
    InvoiceQueryPageServices services{*app.DataForm(), app.WSDataForm(), *frame.Provider(),
                                      [&app]() -> TConfig & { return *app.MainForm()->config(); }};
    TInvoiceQueryPage next(services);
    EXPECT_TRUE(control<QCheckBox>(next, u"CBSzlaValuta"_s)->isChecked());
    EXPECT_EQ(control<QComboBox>(next, u"CbCurrencyList_InvoiceList"_s)->currentText(),
              u"Euró"_s);
    next.ReleaseDataModule();
}

// Each of the other choice boxes shows the entry its kept filter lists by, in a new page and
// after a change of language (the page's texts made again, its boxes refilled), and the list
// holds the invoices of that entry: the box is never left on an entry the filter does not use.
TEST_F(InvoiceQueryPageTest, EachChoiceBoxShowsTheEntryItsKeptFilterListsBy)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    // Invoice 4 paid by the second payment mode, 3 an OSS invoice, 2 delivered remotely.
    const QString secondMode = control<QComboBox>(page, u"CobPaymodeFilter"_s)->itemText(1);
    ASSERT_FALSE(secondMode.isEmpty());
    ASSERT_NE(secondMode, u"Készpénz"_s);
    db().execute(u"UPDATE SZLAKIF SET FIZMOD=? WHERE ID=4"_s, {secondMode});
    db().execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS=? WHERE ID=3"_s,
                 {InvoiceListQuery::OssInnerStatus});
    db().execute(u"UPDATE SZLAKIF SET NYOMTATVA=2 WHERE ID=2"_s);

    struct Kept
    {
        const char *name;
        QString check, box;
        std::function<void(InvoiceListFilter &, int &payModeIndex)> keep;
        int entry;
        QStringList listed;
    };
    const Kept cases[] = {
        {"due date", u"CBdatumhatar_szlalista"_s, u"CobDateFilterType"_s,
         [](InvoiceListFilter &f, int &) {
             f.dateOn = true, f.dateKind = 2;
             f.dateFrom = {2024, 1, 15}, f.dateTo = {2024, 1, 31};
         },
         2, {u"Kovács Kft."_s, u"Abonyi Bt."_s}},
        {"unpaid", u"CBfizetett_szlalista"_s, u"CoBfizetve_szlalist"_s,
         [](InvoiceListFilter &f, int &) { f.paidOn = true, f.paidIndex = 1; }, 1,
         {u"Abonyi Bt."_s, u"Zala Zrt."_s}},
        {"second payment mode", u"ChbPaymodeFilter"_s, u"CobPaymodeFilter"_s,
         [](InvoiceListFilter &f, int &mode) { f.payModeOn = true, mode = 1; }, 1,
         {u"Balaton Kft."_s}},
        {"type 4", u"CBtype_szlalist"_s, u"CoBstorno_szlalist"_s,
         [](InvoiceListFilter &f, int &) { f.typeOn = true, f.typeIndex = 4; }, 4,
         {u"Balaton Kft."_s}},
        {"all but OSS", u"ChbOSSFilter_InvoiceList"_s, u"CbOSSFilter_InvoiceList"_s,
         [](InvoiceListFilter &f, int &) { f.ossOn = true, f.ossIndex = 1; }, 1,
         {u"Kovács Kft."_s, u"Abonyi Bt."_s, u"Balaton Kft."_s}},
        {"remote delivery", u"ChbPrintTypeFilter_InvoiceList"_s,
         u"CobPrintTypeFilter_InvoiceList"_s,
         [](InvoiceListFilter &f, int &) { f.printKindOn = true, f.printKindIndex = 1; }, 1,
         {u"Abonyi Bt."_s}},
    };
    TInvoiceFrame &frame = invoicePage(app);
    InvoiceQueryPageServices services{*app.DataForm(), app.WSDataForm(), *frame.Provider(),
                                      [&app]() -> TConfig & { return *app.MainForm()->config(); }};
    for (const Kept &kept : cases) {
        SCOPED_TRACE(kept.name);
        InvoiceListSettings settings;
        kept.keep(settings.filter, settings.payModeIndex);
        settings.save(*app.MainForm()->config());
        TInvoiceQueryPage next(services);
        auto *box = control<QComboBox>(next, kept.box);
        EXPECT_TRUE(control<QCheckBox>(next, kept.check)->isChecked());
        EXPECT_EQ(box->currentIndex(), kept.entry);
        next.applyTexts(); // as a change of language does
        EXPECT_EQ(box->currentIndex(), kept.entry);
        next.BuRefreshInvoiceListClick();
        EXPECT_EQ(customers(next), kept.listed);
        next.ReleaseDataModule();
    }
}

TEST_F(InvoiceQueryPageTest, ButtonsFollowTheirHooksAndTheReceivablesNodeShowsItsPanel)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &frame = invoicePage(app);
    int detailsShown = 0;
    QList<bool> copies;
    InvoiceQueryPageServices services{*app.DataForm(), app.WSDataForm(), *frame.Provider(),
                                      [&app]() -> TConfig & { return *app.MainForm()->config(); }};
    services.details = [&detailsShown] { ++detailsShown; };
    services.copy = [&copies](bool correcting) { copies.append(correcting); };
    TInvoiceQueryPage page(services);
    page.BuRefreshInvoiceListClick();
    // The newest invoice is a correcting one, which is not corrected again: a normal one.
    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 2));
    page.SetListActionStates();
    EXPECT_TRUE(control<QPushButton>(page, u"CobPreview"_s)->isEnabled());
    control<QPushButton>(page, u"CobPreview"_s)->click();
    control<QPushButton>(page, u"BuHelyesbitoszamla"_s)->click();
    control<QPushButton>(page, u"BuInvoice2Invoice"_s)->click();
    EXPECT_EQ(detailsShown, 1);
    EXPECT_EQ(copies, (QList<bool>{true, false}));
    auto *print = control<QPushButton>(page, u"BuPrint"_s);
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(print->toolTip().isEmpty());
    // The cancellation is an action of the invoice page, not set here.
    auto *storno = control<QPushButton>(page, u"BuStorno"_s);
    EXPECT_FALSE(storno->isEnabled());
    EXPECT_FALSE(storno->toolTip().isEmpty());
    // An empty list enables nothing.
    control<QCheckBox>(page, u"ChbInvNumberFilter_InvoiceList"_s)->click();
    for (const QString &box :
         {u"EdInvNumberStart_InvoiceList"_s, u"EdInvNumberEnd_InvoiceList"_s}) {
        control<QLineEdit>(page, box)->setText(u"90"_s);
        emit control<QLineEdit>(page, box)->editingFinished();
    }
    page.BuRefreshInvoiceListClick();
    EXPECT_TRUE(app.DataForm()->SzlalistQ.isEmpty());
    EXPECT_FALSE(control<QPushButton>(page, u"CobPreview"_s)->isEnabled());
    EXPECT_EQ(control<QLabel>(page, u"PaRecordCount"_s)->text(), u"# 0 / 0"_s);

    auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
    auto *panels = control<QStackedWidget>(page, u"PaTreePanels"_s);
    tree->setCurrentItem(tree->topLevelItem(2));
    EXPECT_EQ(panels->currentWidget()->objectName(), u"TREEPaStatistics"_s);
    auto *receivables = new QLabel(u"Követelések panel"_s);
    page.setReceivablesPanel(receivables);
    tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReceivablesNode));
    EXPECT_EQ(panels->currentWidget(), receivables);
    page.ReleaseDataModule();
}

TEST_F(InvoiceQueryPageTest, TheBookMenuTheSelectionWindowAndTheSlowListHint)
{
    db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, SUFFIX) VALUES "
                 u"(77, 'Export', 'EX', 2023)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &frame = invoicePage(app);
    QStringList balloons;
    InvoiceQueryPageServices services{*app.DataForm(), app.WSDataForm(), *frame.Provider(),
                                      [&app]() -> TConfig & { return *app.MainForm()->config(); }};
    services.balloon = [&balloons](const QString &, const QString &text, QWidget *control,
                                   TInformationType) {
        balloons.append(control->objectName() + u": "_s + text);
    };
    services.selectRecord = [](DataSet *, const QStringList &columns, const QString &) {
        // The customer window's columns; the customer of invoice 2 is picked.
        return columns.contains(u"TAXNR"_s) ? std::optional<SelectedRecord>({9002, u"Abonyi Bt."_s})
                                            : std::nullopt;
    };
    TInvoiceQueryPage page(services);
    page.show();
    page.BuRefreshInvoiceListClick();
    ASSERT_EQ(customers(page).size(), 4);

    // The customer box asks for the customer, then waits for the refresh.
    balloons.clear();
    control<QCheckBox>(page, u"CeBszlalist_vevo"_s)->click();
    EXPECT_EQ(control<QLineEdit>(page, u"EdSzlalist_vevo"_s)->text(), u"Abonyi Bt."_s);
    EXPECT_EQ(balloons, QStringList{u"BuRefreshInvoiceList: Need refresh!"_s});
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(customers(page), QStringList{u"Abonyi Bt."_s});
    // A cancelled product choice leaves its box off.
    control<QCheckBox>(page, u"CeBszlalist_cikk"_s)->click();
    EXPECT_FALSE(control<QCheckBox>(page, u"CeBszlalist_cikk"_s)->isChecked());
    control<QCheckBox>(page, u"CeBszlalist_vevo"_s)->click();

    // The book menu: every book, then the books by year, newest first.
    QMenu menu;
    page.FillInvoiceBookFilter(&menu);
    QStringList items;
    for (QAction *action : menu.actions())
        items.append(action->isSeparator()
                         ? u"-"_s
                         : action->text() + (action->isChecked() ? u" *"_s : u""_s));
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items.first(), u"All invoice book *"_s);
    EXPECT_EQ(items.at(1), u"-"_s);
    EXPECT_EQ(items.last(), u"Export     (EX.../2023)"_s);
    EXPECT_EQ(items.at(items.size() - 2), u"-"_s);
    // Choosing a book marks the list without a balloon and keeps the book.
    balloons.clear();
    menu.actions().last()->trigger();
    EXPECT_TRUE(needsRefresh(page));
    EXPECT_TRUE(balloons.isEmpty());
    EXPECT_EQ(app.MainForm()->config()->GetInvoiceBookFilter(), 77);
    page.BuRefreshInvoiceListClick();
    EXPECT_TRUE(customers(page).isEmpty());
    // The book deleted since: a new page shows every book.
    db().execute(u"DELETE FROM INVOICEBOOKS WHERE ID=77"_s);
    TInvoiceQueryPage next(services);
    next.BuRefreshInvoiceListClick();
    EXPECT_EQ(customers(next).size(), 4);
    next.ReleaseDataModule();

    // A build over ten seconds suggests the date filter, when its box is on screen.
    balloons.clear();
    page.ShowSlowListHint(TInvoiceQueryPage::SlowListMs);
    EXPECT_TRUE(balloons.isEmpty());
    page.ShowSlowListHint(TInvoiceQueryPage::SlowListMs + 1);
    ASSERT_EQ(balloons.size(), 1);
    EXPECT_TRUE(balloons.first().startsWith(u"CBdatumhatar_szlalista: "_s));
    control<QCheckBox>(page, u"CBdatumhatar_szlalista"_s)->hide();
    page.ShowSlowListHint(TInvoiceQueryPage::SlowListMs + 1);
    EXPECT_EQ(balloons.size(), 1);
    page.ReleaseDataModule();
}

TEST_F(InvoiceQueryPageTest, ThePaidChoiceMarksTheListOnlyWhenItChanges)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    auto *paid = control<QComboBox>(page, u"CoBfizetve_szlalist"_s);
    control<QCheckBox>(page, u"CBfizetett_szlalista"_s)->click();
    paid->setCurrentIndex(1);
    EXPECT_TRUE(needsRefresh(page));
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(customers(page), (QStringList{u"Abonyi Bt."_s, u"Zala Zrt."_s}));
    // The invoice page refills the box in the language: the same entry is no change.
    invoicePage(app).RefreshPaidFilterList();
    EXPECT_EQ(paid->currentIndex(), 1);
    EXPECT_FALSE(needsRefresh(page));
    EXPECT_EQ(app.MainForm()->config()->GetFizetveState_On_Szlalist(), 1);
}

// The page as the invoice page wires it: the buttons follow the current row's state, the keys
// mark rows, the details open the invoice's view window and the receivables node shows the
// receivables.
TEST_F(InvoiceQueryPageTest, TheWiredPageOpensTheViewsMarksRowsAndShowsTheReceivables)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    DataSet &list = app.DataForm()->SzlalistQ;
    auto *grid = control<TKvDBGridXE>(page, u"DbgInvoiceList"_s);
    auto *correction = control<QPushButton>(page, u"BuHelyesbitoszamla"_s);
    auto *copy = control<QPushButton>(page, u"BuInvoice2Invoice"_s);
    // The newest row is the correcting invoice: copied, not corrected again.
    ASSERT_EQ(list.fieldByName(u"ID"_s).asInteger(), 4);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(correction->isEnabled());
    // The deposit invoice is neither copied nor corrected from the list.
    ASSERT_TRUE(list.locate(u"ID"_s, 3));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(correction->isEnabled());
    ASSERT_TRUE(list.locate(u"ID"_s, 2));
    EXPECT_TRUE(correction->isEnabled());

    // Insert marks the row and moves on; the numeric pad's "+" marks every row, "-" none.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 3);
    ASSERT_TRUE(list.locate(u"ID"_s, 2));
    EXPECT_TRUE(list.fieldByName(u"SELECTED"_s).asBoolean());
    QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
    int marked = 0;
    for (int row = 1; row <= list.recordCount(); ++row) {
        list.setRecNo(row);
        marked += list.fieldByName(u"SELECTED"_s).asBoolean() ? 1 : 0;
    }
    EXPECT_EQ(marked, 4);
    QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
    list.first();
    EXPECT_FALSE(list.fieldByName(u"SELECTED"_s).asBoolean());

    // The details of an ordinary invoice: its view window, on the row's invoice.
    ASSERT_TRUE(list.locate(u"ID"_s, 2));
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget *window = QApplication::activeModalWidget()) {
            shown = QString::fromLatin1(window->metaObject()->className());
            window->close();
        }
    });
    control<QPushButton>(page, u"CobPreview"_s)->click();
    EXPECT_EQ(shown, u"TInvoiceViewForm"_s);

    // The receivables node: the unpaid invoices of known customers, after its refresh.
    for (int customer : {9001, 9002})
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME) VALUES (?, ?)"_s,
                     {customer, customer == 9001 ? u"Kovács Kft."_s : u"Abonyi Bt."_s});
    auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
    tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReceivablesNode));
    auto *credits = control<TKvDBGridXE>(page, u"DbgCredits"_s);
    ASSERT_TRUE(credits->isVisibleTo(&page));
    control<QPushButton>(page, u"BuRefreshCreditList"_s)->click();
    QStringList names;
    for (int row = 0; row < credits->model()->rowCount(); ++row)
        names.append(credits->model()->index(row, 1).data().toString());
    EXPECT_TRUE(names.contains(u"Abonyi Bt."_s)) << names.join(u", "_s).toStdString();
    EXPECT_FALSE(names.contains(u"Kovács Kft."_s));
}

// A list of many invoices: after a build the list stands on its last row having read only its
// last rows, and the invoice current before a rebuild comes back, the list read from its place.
TEST_F(InvoiceQueryPageTest, TheListGoesToItsLastRowWithoutReadingTheRowsBefore)
{
    manyInvoices();
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    DataSet &list = app.DataForm()->SzlalistQ;
    const auto currentId = [&list] { return list.fieldByName(u"ID"_s).asInteger(); };
    EXPECT_EQ(currentId(), 400);
    EXPECT_EQ(list.fetchedRecordCount(), 100);
    EXPECT_EQ(control<QLabel>(page, u"PaRecordCount"_s)->text(), u"# 100+ / 100"_s);

    // Unpaid only: the current invoice (paid) is not listed, so the last row is current.
    list.moveBy(-40);
    ASSERT_EQ(currentId(), 360);
    control<QCheckBox>(page, u"CBfizetett_szlalista"_s)->click();
    control<QComboBox>(page, u"CoBfizetve_szlalist"_s)->setCurrentIndex(1);
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(currentId(), 400);
    EXPECT_EQ(list.fetchedRecordCount(), 100);

    // The current invoice near the end and the first one: the list opens at it, reading no more
    // than its first rows' worth each side of it.
    list.moveBy(-30);
    const qint64 nearEnd = currentId();
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(currentId(), nearEnd);
    EXPECT_LE(list.fetchedRecordCount(), 200);
    list.first();
    ASSERT_EQ(currentId(), 2);
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(currentId(), 2);
    EXPECT_LE(list.fetchedRecordCount(), 200);
    list.prior(); // invoice 1 is paid: 2 is the first unpaid one
    EXPECT_TRUE(list.bof());
    EXPECT_EQ(currentId(), 2);

    // One between them: the list reads from its place both ways, not the rows before it.
    list.last();
    list.moveBy(-130);
    const qint64 between = currentId();
    page.BuRefreshInvoiceListClick();
    EXPECT_EQ(currentId(), between);
    EXPECT_LT(list.fetchedRecordCount(), 2 + 263);
    // The unpaid invoices before and after it in issue order (every third one is paid).
    list.prior();
    EXPECT_EQ(currentId(), between % 3 == 1 ? between - 2 : between - 1);
    list.moveBy(2);
    EXPECT_EQ(currentId(), between % 3 == 2 ? between + 2 : between + 1);
}

// The record counter of a long list: once the database has counted in the background, the list's
// number of invoices and the current one's number in it, at the end, in the
// middle after a return (the rows read before it as the cursor moves up) and at the start,
// without the list being read for them; each as the whole list read afterwards gives it.
TEST_F(InvoiceQueryPageTest, TheRecordCounterShowsTheListsRowsAndTheCurrentRowsNumberInIt)
{
    manyInvoices();
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    DataSet &list = app.DataForm()->SzlalistQ;
    auto *counter = control<QLabel>(page, u"PaRecordCount"_s);
    const struct
    {
        const char *place;
        std::function<void()> go; // the list rebuilt and the cursor moved
        int readAtMost;
        bool counted = false; // counted before the cursor moved
    } cases[] = {
        {"the last row", [&] { page.BuRefreshInvoiceListClick(); }, 101},
        {"40 rows up from the last",
         [&] {
             page.BuRefreshInvoiceListClick();
             list.moveBy(-40);
         },
         101},
        {"back to one in the middle",
         [&] {
             list.last();
             list.moveBy(-200);
             page.BuRefreshInvoiceListClick();
         },
         200},
        {"above the rows read around the middle",
         [&] {
             list.last();
             list.moveBy(-200);
             page.BuRefreshInvoiceListClick();
             page.finishRowCount();
             list.moveBy(-130);
         },
         300, true},
        {"back to the first row",
         [&] {
             list.first();
             page.BuRefreshInvoiceListClick();
         },
         200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place);
        c.go();
        if (!c.counted)
            page.finishRowCount(); // counted in the background (taken now if not yet)
        const QString shown = counter->text();
        EXPECT_LE(list.fetchedRecordCount(), c.readAtMost);
        ASSERT_TRUE(list.canFetchMore());
        EXPECT_EQ(shown, u"# %1 / %2"_s.arg(list.recordCount()).arg(list.recNo()));
        EXPECT_EQ(counter->text(), shown); // read whole: the same numbers
    }
}

// On a screen of 1360 by 768 the query tree shows at its stored width once the tab is shown in
// the main window, however much room the list's filters and buttons would like; what the page
// cannot show of them scrolls sideways. The width pulled with the handle comes back at the next
// start.
TEST_F(InvoiceQueryPageTest, TheQueryTreeKeepsItsStoredWidthOnAScreenOf1360)
{
    const auto shownSplitter = [this](LedgoraApplication &app) {
        app.MainForm()->setWindowState(Qt::WindowNoState);
        app.MainForm()->resize(1360, 768);
        TInvoiceQueryPage &page = openQueries(app);
        QApplication::processEvents();
        EXPECT_EQ(app.MainForm()->width(), 1360);
        return control<QSplitter>(page, u"SplQuery"_s);
    };
    {
        LedgoraApplication &app = startedAsAdministrator();
        ASSERT_EQ(app.MainForm()->config()->GetInvoiceQueryTreeWidth(), 120);
        QSplitter *splitter = shownSplitter(app);
        EXPECT_EQ(splitter->sizes().value(0), 120);
        EXPECT_EQ(control<QTreeWidget>(*splitter, u"TvQuery"_s)->width(), 120);
        // The user pulls the handle 80 pixels to the right.
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(80, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(80, 0));
        ASSERT_EQ(splitter->sizes().value(0), 200);
        EXPECT_EQ(app.MainForm()->config()->GetInvoiceQueryTreeWidth(), 200);
        app.MainForm()->close();
        ASSERT_TRUE(app.terminated());
        m_application.reset();
    }
    LedgoraApplication &app = startedAsAdministrator();
    QSplitter *splitter = shownSplitter(app);
    EXPECT_EQ(splitter->sizes().value(0), 200);
    EXPECT_EQ(control<QTreeWidget>(*splitter, u"TvQuery"_s)->width(), 200);
    // The list's panel keeps the room it needs and is scrolled instead.
    auto *panels = control<QStackedWidget>(*splitter, u"PaTreePanels"_s);
    EXPECT_GE(panels->width(), panels->minimumSizeHint().width());
    auto *grid = control<TKvDBGridXE>(*splitter, u"DbgInvoiceList"_s);
    EXPECT_TRUE(grid->isVisible());
    // Every title of the list shows whole, the narrow marks' columns ("€", "[!]", "+/-") too.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        if (!grid->isColumnHidden(column)) {
            EXPECT_GE(grid->columnWidth(column), grid->horizontalHeader()->sectionSizeHint(column))
                << grid->model()->headerData(column, Qt::Horizontal).toString().toStdString();
        }
}

} // namespace
