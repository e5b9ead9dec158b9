/*
 * Tests the receivables panel through its widgets, against the invoices that the base fixture puts
 * into the database. A test builds the panel, clicks or types in it, then checks the grid rows,
 * the sum label, the stored settings or the balloon. After a click in the panel's grid the tests
 * read the current record from the fixture's own list().rows(), so they count on both working on
 * the same rows. The expected counts and sums follow from the base fixture's eight invoices, so a
 * change there changes the numbers here.
 */
#include "receivablestesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/register/ui/treceivablespanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QChar Nbsp(0x00A0);

// Keeps the panel of the running test and the invoice ids its preview and details hooks received,
// in call order, so a test can check which row was handed on.
class ReceivablesPanelTest : public ReceivablesTest
{
protected:
    void TearDown() override
    {
        // The balloon and the panel go first, because the base class then resets the lists the
        // panel was built on.
        ShellBalloon::close();
        m_panel.reset();
        ReceivablesTest::TearDown();
    }

    // Replaces the fixture's panel with a new one and shows it, which already fills the grid. Test
    // data that should be in that first listing must be inserted before the call. With withHooks
    // false the preview and details services stay unset, and the panel disables the buttons that
    // depend on them.
    TReceivablesPanel &panel(bool withHooks = true)
    {
        ReceivablesPanelServices services{form(),
                                          lists(),
                                          m_dialogs,
                                          rounding(),
                                          m_provider,
                                          [this] { return m_shell.config(); }};
        if (withHooks) {
            services.preview = [this](int id) {
                previewed.append(id);
                return id != 8; // the invoice list's filters hide invoice 8
            };
            services.details = [this](int id) {
                detailed.append(id);
                return true;
            };
        }
        m_panel = std::make_unique<TReceivablesPanel>(std::move(services));
        m_panel->resize(1100, 600);
        m_panel->show();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a reference. The clicks aimed with visualRect() need
        // the window laid out and on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
        return *m_panel;
    }
    int gridRows() { return m_panel->ui.DbgCredits->model()->rowCount(); }
    // Clicks the grid row of the invoice (the row must be on screen).
    void clickRowOf(int id)
    {
        TKvDBGridXE *grid = m_panel->ui.DbgCredits;
        DataSet &rows = list().rows();
        // The grid's order is not assumed: each row is clicked in turn until the dataset's current
        // record is the wanted invoice. The rows above it therefore become current for a moment,
        // and the wanted one stays current on return.
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(cell).center());
            if (rows.fieldByName(u"CERTID"_s).asInteger() == id)
                return;
        }
        // Not fatal: the calling test goes on with the last clicked row as the current one.
        ADD_FAILURE() << "no row of invoice " << id;
    }

    QList<int> previewed;
    QList<int> detailed;
    std::unique_ptr<TReceivablesPanel> m_panel;
};

TEST_F(ReceivablesPanelTest, RefreshListsTheReceivablesAndTheTypeFilterFollowsWithoutRebuild)
{
    TReceivablesPanel &p = panel();
    EXPECT_EQ(p.ui.CobCreditFilter->currentIndex(), 2); // the stored default
    // Shown, the panel lists what the database holds without waiting for a refresh.
    EXPECT_FALSE(p.creditListNeedsRefresh());
    EXPECT_EQ(gridRows(), 6);
    QTest::mouseClick(p.ui.BuRefreshCreditList, Qt::LeftButton);
    EXPECT_FALSE(p.creditListNeedsRefresh());
    EXPECT_EQ(gridRows(), 6);
    // Five forint rows and one euro row. The forint invoices leave 127 - 127 + 100 + 107 + 127 =
    // 334, and 127 euro at a rate of 0.0025 make 50 800, together 51 134.
    EXPECT_EQ(p.ui.PaSumCredit->text(), u"51"_s + Nbsp + u"134,00 Ft "_s);
    EXPECT_EQ(p.ui.DbgIncomingPriceSum->model()->rowCount(), 2);

    // Being 30 days late, this invoice would pass the filter chosen next. A rebuild would give
    // five rows, so the four expected below show that the rows already read were filtered.
    addInvoice(9, -30, CustomerA, forint()); // after the build: not listed by the filter
    p.ui.CobCreditFilter->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    emit p.ui.CobCreditFilter->activated(1);
    // The late invoices 2, 5, 6 and 7 remain: -127 + 100 + 107 + 127 = 207. They are all in
    // forint, hence one row in the sums by currency.
    EXPECT_EQ(gridRows(), 4);
    EXPECT_EQ(p.ui.PaSumCredit->text(), u"207,00 Ft "_s);
    EXPECT_EQ(p.ui.DbgIncomingPriceSum->model()->rowCount(), 1);
    EXPECT_EQ(config().GetCreditListFilter_CreditType(), 1);
    EXPECT_FALSE(p.creditListNeedsRefresh());

    // The date-range box only marks the list; the stored state follows it.
    QTest::mouseClick(p.ui.ChbCreditsDateFilter, Qt::LeftButton);
    EXPECT_TRUE(config().GetCreditListFilter_DateEnabled());
    EXPECT_TRUE(p.ui.DbpCreditListStartDate->isEnabled());
    EXPECT_TRUE(p.creditListNeedsRefresh());
    EXPECT_EQ(gridRows(), 4);
}

// Shown again after another page, the panel lists what the database holds now: an invoice
// issued meanwhile is there without "Frissítés".
TEST_F(ReceivablesPanelTest, ShownAgainItReadsTheReceivablesAfresh)
{
    TReceivablesPanel &p = panel();
    ASSERT_EQ(gridRows(), 6);
    p.hide();
    addInvoice(9, 120, CustomerA, forint());
    p.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&p));
    EXPECT_EQ(gridRows(), 7);
    EXPECT_FALSE(p.creditListNeedsRefresh());
}

TEST_F(ReceivablesPanelTest, PreviewAndDetailsHandTheRowsInvoiceOn)
{
    TReceivablesPanel &p = panel();
    QTest::mouseClick(p.ui.BuRefreshCreditList, Qt::LeftButton);
    clickRowOf(6);
    QTest::mouseClick(p.ui.BuPrintPreview_Credits, Qt::LeftButton);
    EXPECT_EQ(previewed, (QList<int>{6}));
    EXPECT_FALSE(ShellBalloon::showing());
    // The current cell lies in the row of invoice 6, wherever the grid's order has put it.
    const QModelIndex first = p.ui.DbgCredits->currentIndex();
    QTest::mouseDClick(p.ui.DbgCredits->viewport(), Qt::LeftButton, {},
                       p.ui.DbgCredits->visualRect(first).center());
    EXPECT_EQ(detailed, (QList<int>{6}));

    // An invoice the invoice list does not hold: the warning at the button.
    clickRowOf(8);
    QTest::mouseClick(p.ui.BuPrintPreview_Credits, Qt::LeftButton);
    EXPECT_EQ(previewed, (QList<int>{6, 8}));
    ASSERT_TRUE(ShellBalloon::showing());
    EXPECT_EQ(ShellBalloon::showing()->message(),
              u"Can not find the invoice, check your invoice list filters!"_s);
}

TEST_F(ReceivablesPanelTest, AClickOnTheAmountOfARowWithRetentionShowsTheRetention)
{
    TReceivablesPanel &p = panel();
    QTest::mouseClick(p.ui.BuRefreshCreditList, Qt::LeftButton);
    ShellBalloon::close();
    clickRowOf(6);
    TKvDBGridXE *grid = p.ui.DbgCredits;
    // Taken after clickRowOf(), since the row number of invoice 6 depends on the grid's order.
    const int row = grid->currentIndex().row();
    const auto click = [&](int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, column)).center());
    };
    click(TReceivablesPanel::NameColumn);
    EXPECT_FALSE(ShellBalloon::showing());
    click(TReceivablesPanel::AmountColumn);
    ASSERT_TRUE(ShellBalloon::showing());
    EXPECT_EQ(ShellBalloon::showing()->title(), u"Visszatartott összeg(ek)"_s);
    // Invoice 6 is 127 gross with 20 paid, which leaves 107; the 10 withheld is still part of that
    // amount.
    EXPECT_TRUE(ShellBalloon::showing()->message().contains(u"107,00 Ft"_s));

    clickRowOf(5); // no retention
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(grid->currentIndex().row(),
                                                            TReceivablesPanel::AmountColumn))
                          .center());
    EXPECT_FALSE(ShellBalloon::showing());
}

TEST_F(ReceivablesPanelTest, GroupBoxSwitchesThePagesFilterOnlyWhenTheUserTicksIt)
{
    QList<bool> switched;
    // Built here and not by panel(), because this test needs the groupFilterSwitched hook. The
    // panel is not shown either, so the box is worked with click(), which needs no window.
    ReceivablesPanelServices services{form(),      lists(),    m_dialogs,
                                      rounding(),  m_provider, [this] { return m_shell.config(); }};
    services.groupFilterSwitched = [&switched](bool on) { switched.append(on); };
    m_panel = std::make_unique<TReceivablesPanel>(std::move(services));
    TReceivablesPanel &p = *m_panel;
    // Starts from an unmarked list, so that a mark found later must come from the step just
    // tested.
    p.SetCreditListNeedRefresh(false);

    // The page tells the panel about its filter this way. The box follows without calling the hook
    // or marking the list; otherwise the two would answer each other.
    p.ShowGroupFilter(true, 5, u"Nagyker"_s, 0x00336699);
    EXPECT_TRUE(p.ui.ChbGroupFilter_Credits->isChecked());
    EXPECT_EQ(p.ui.LaGroupFilter_Credits->text(), u"Nagyker"_s);
    EXPECT_TRUE(switched.isEmpty());
    EXPECT_FALSE(p.creditListNeedsRefresh());

    p.ui.ChbGroupFilter_Credits->click();
    EXPECT_EQ(switched, (QList<bool>{false}));
    EXPECT_TRUE(p.creditListNeedsRefresh());
    p.ShowGroupFilter(false, 0, {}, 0);
    EXPECT_EQ(p.ui.LaGroupFilter_Credits->text(), u"-"_s);
    EXPECT_FALSE(p.ui.ImGroupFilterPopUp_Credits->isEnabled()); // no group menu given

    // With the box ticked the rebuild takes only the group's customers.
    config().SetCustomerGroupFilterID(5);
    // ShowGroupFilter(false, ...) left the box unticked, so this click ticks it again.
    p.ui.ChbGroupFilter_Credits->click();
    p.CreateCreditList();
    EXPECT_EQ(gridRows(), 3); // customer A's invoices 1, 2 and 7
}

TEST_F(ReceivablesPanelTest, ASlowBuildAdvisesTheDateFilterAndTheRefreshHintGoes)
{
    TReceivablesPanel &p = panel();
    qint64 now = 0;
    qint64 step = 10000;
    // Every reading moves the clock on by step, so two successive readings differ by exactly step.
    // That puts a build precisely on the limit of 10000 ms or one past it, without waiting.
    p.list().setClock([&] { return now += step; });
    emit p.ui.DbpCreditListEndDate->editingFinished(); // the end date left: the list is marked
    ASSERT_TRUE(p.creditListNeedsRefresh());
    ASSERT_TRUE(ShellBalloon::showing());
    EXPECT_EQ(ShellBalloon::showing()->message(), u"Need refresh!"_s);

    QTest::mouseClick(p.ui.BuRefreshCreditList, Qt::LeftButton); // 10 s: not slow
    EXPECT_FALSE(ShellBalloon::showing());
    step = 10001;
    QTest::mouseClick(p.ui.BuRefreshCreditList, Qt::LeftButton);
    ASSERT_TRUE(ShellBalloon::showing());
    EXPECT_EQ(ShellBalloon::showing()->message(),
              u"If the list is generating too slow then use the filter to date!"_s);
    EXPECT_FALSE(p.creditListNeedsRefresh());
}

TEST_F(ReceivablesPanelTest, PaintsTheGroupColourAndTheMarkedRows)
{
    TReceivablesPanel &p = panel();
    QTest::mouseClick(p.ui.BuRefreshCreditList, Qt::LeftButton);
    TKvDBGridXE *grid = p.ui.DbgCredits;
    DataSet &rows = list().rows();
    int rowOf7 = -1;
    int rowOf5 = -1;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        // valueAt() reads by row number and leaves the current record where it is.
        const int id = int(rows.valueAt(row, rows.fieldByName(u"CERTID"_s).index()).toInt());
        if (id == 7)
            rowOf7 = row;
        if (id == 5)
            rowOf5 = row;
    }
    ASSERT_GE(rowOf7, 0);
    ASSERT_GE(rowOf5, 0);
    clickRowOf(1);
    // SetCreditSelected() marks the current record, so the dataset is first moved to invoice 5.
    ASSERT_TRUE(rows.locate(u"CERTID"_s, 5));
    list().SetCreditSelected(true);
    clickRowOf(1); // invoice 5 marked, not current
    const QImage shown = grid->viewport()->grab().toImage();
    // Samples one pixel inside the cell's top left corner, away from the text. visualRect() and
    // the grabbed image both count from the viewport's corner, so the coordinates fit when one
    // image pixel is one widget pixel.
    const auto pixel = [&](int row, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        return QColor(shown.pixel(cell.left() + 1, cell.top() + 1));
    };
    // The group's stored colour 0x00336699 has red in its lowest byte: red 0x99, green 0x66, blue
    // 0x33. Invoice 7 belongs to customer A of that group, invoice 5 to customer B, who has no
    // group.
    EXPECT_EQ(pixel(rowOf7, TReceivablesPanel::GroupColumn), QColor(0x99, 0x66, 0x33));
    EXPECT_NE(pixel(rowOf5, TReceivablesPanel::GroupColumn), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(pixel(rowOf5, TReceivablesPanel::NameColumn), QColor(200, 220, 255));
    EXPECT_NE(pixel(rowOf7, TReceivablesPanel::NameColumn), QColor(200, 220, 255));
}

TEST_F(ReceivablesPanelTest, WithoutTheInvoiceListPreviewAndLaterActionsAreDisabled)
{
    TReceivablesPanel &p = panel(false);
    EXPECT_FALSE(p.ui.BuPrintPreview_Credits->isEnabled());
    EXPECT_FALSE(p.ui.BuInvoiceDetails_Credits->isEnabled());
    EXPECT_FALSE(p.ui.BuPrintPreview_Credits->toolTip().isEmpty());
    // Settling goes through the invoice list too.
    EXPECT_FALSE(p.ui.BuPayCredit->isEnabled());
    EXPECT_EQ(p.ui.BuPayCredit->toolTip(), p.ui.BuPrintPreview_Credits->toolTip());
    for (QPushButton *later : {p.ui.BuEnvelopeFromCredits, p.ui.BuPrintCreditList}) {
        EXPECT_FALSE(later->isEnabled());
        EXPECT_EQ(later->toolTip(), u"Egy későbbi kiadásban"_s);
    }
    // The letters go to the printer, with or without the invoice list.
    EXPECT_TRUE(p.ui.BuPrintImperativePmails->isEnabled());
}

TEST_F(ReceivablesPanelTest, KeysAndMenuMarkRowsAndSearchColoursTheBox)
{
    TReceivablesPanel &p = panel();
    QTest::mouseClick(p.ui.BuRefreshCreditList, Qt::LeftButton);
    clickRowOf(5);
    // Insert marks the current row, keypad plus marks every row and keypad minus clears the marks.
    // With true the check also fails for rows of different customers; with false it still fails
    // when nothing is marked.
    QTest::keyClick(p.ui.DbgCredits, Qt::Key_Insert);
    EXPECT_TRUE(p.list().CheckCreditListSelection(true));
    QTest::keyClick(p.ui.DbgCredits, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(p.list().CheckCreditListSelection(true)); // two customers now
    QTest::keyClick(p.ui.DbgCredits, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(p.list().CheckCreditListSelection(false));
    // The actions are looked up by object name, so these strings must match the names in the
    // panel's menu. Inverting a full selection leaves nothing marked.
    p.ui.PmCreditList->findChild<QAction *>(u"MiSelectAll_Credit"_s)->trigger();
    p.ui.PmCreditList->findChild<QAction *>(u"MiInvertSelection_Credit"_s)->trigger();
    EXPECT_FALSE(p.list().CheckCreditListSelection(false));

    // The date order has no search; the customer order finds by the name's start.
    p.ui.CobOrder_CreditList->setCurrentIndex(1);
    EXPECT_FALSE(p.ui.EdSearch_CreditList->isEnabled());
    p.ui.CobOrder_CreditList->setCurrentIndex(3);
    ASSERT_TRUE(p.ui.EdSearch_CreditList->isEnabled());
    const QColor normal = p.ui.EdSearch_CreditList->palette().color(QPalette::Base);
    // No customer name starts with "xyz", so the box turns red; emptying it brings the normal
    // colour back.
    QTest::keyClicks(p.ui.EdSearch_CreditList, u"xyz"_s);
    EXPECT_EQ(p.ui.EdSearch_CreditList->palette().color(QPalette::Base), QColor(255, 138, 117));
    p.ui.EdSearch_CreditList->clear();
    EXPECT_EQ(p.ui.EdSearch_CreditList->palette().color(QPalette::Base), normal);
    // The lower case "b" finds "Béta Bt", so the search ignores case.
    QTest::keyClicks(p.ui.EdSearch_CreditList, u"b"_s);
    EXPECT_EQ(list().rows().fieldByName(u"NEV"_s).asString(), u"Béta Bt"_s);
    p.ui.CobOrder_CreditList->setCurrentIndex(0);
    EXPECT_TRUE(p.ui.EdSearch_CreditList->text().isEmpty()); // emptied by the order change
}

} // namespace

TEST_F(ReceivablesPanelTest, TheFirstRowsShowAtOnceAndTheSumsOnceTheRestIsRead)
{
    addManyInvoices();
    TReceivablesPanel &p = panel();
    // panel() runs the event loop while it waits for the window, so later parts may have been read
    // already. Building again returns the list to its first part before the checks.
    p.CreateCreditList();
    ASSERT_FALSE(p.list().complete());
    EXPECT_EQ(gridRows(), ReceivablesList::FirstRows);
    EXPECT_EQ(p.ui.PaSumCredit->text(), QString()); // no sum before every row is read
    EXPECT_EQ(p.ui.DbgIncomingPriceSum->model()->rowCount(), 0);
    EXPECT_FALSE(p.creditListNeedsRefresh());

    // The rest is read on later turns of the event loop, a part at each.
    for (int turn = 0; turn < 1000 && !p.list().complete(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(p.list().complete());
    EXPECT_GT(gridRows(), 240);
    EXPECT_EQ(p.ui.DbgIncomingPriceSum->model()->rowCount(), 2); // forint and euro
    // Checked apart from the comparison below, which two empty texts would also pass.
    EXPECT_FALSE(p.ui.PaSumCredit->text().isEmpty());
    EXPECT_EQ(p.ui.PaSumCredit->text(), p.list().DisplaySumCreditInDefaultCurrency());
}
