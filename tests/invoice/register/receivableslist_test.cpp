/*
 * Builds the receivables list from a small set of known invoices and checks what it shows: rows
 * and order, the total in the default currency, marks, search, cell painting, retention text and
 * filters. build() reads the list from the database with a set of controls; the type filter,
 * order, marks and search then work on the rows already read. Marking, painting and the retention
 * text act on the current row, so tests go to a row with locate() first. Expected figures depend
 * on the base fixture's invoices, so changing those means working them out again here.
 */
#include "receivablestesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"

#include <QDate>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Formatted totals part the thousands with a no-break space; an ordinary blank in an expected text
// would not compare equal.
const QChar Nbsp(0x00A0);

// Type 2 lists overdue and not yet due invoices alike. The date range is only filled in here; a
// test that filters by it sets useDateFilter itself.
ReceivablesControls everything()
{
    ReceivablesControls controls;
    controls.creditType = 2;
    controls.startDate = QDate::currentDate().addDays(-30);
    controls.endDate = QDate::currentDate();
    return controls;
}

class ReceivablesListTest : public ReceivablesTest
{
protected:
    void build(const ReceivablesControls &controls = everything())
    {
        list().CreateCreditList(controls);
    }
    // Moves to the invoice as well as telling whether it is listed, so marked(),
    // SetCreditSelected() and the painting act on it afterwards.
    bool locate(int id) { return list().rows().locate(u"CERTID"_s, id); }
    bool marked() { return list().rows().fieldByName(u"SELECTED"_s).asBoolean(); }
    // Sees only the rows the type filter lets through, and returns to the row it started from so
    // that a test can check current() afterwards.
    QSet<int> markedIds()
    {
        QSet<int> ids;
        DataSet &rows = list().rows();
        const Bookmark position = rows.bookmark();
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.fieldByName(u"SELECTED"_s).asBoolean())
                ids.insert(int(rows.fieldByName(u"CERTID"_s).asInteger()));
        rows.gotoBookmark(position);
        return ids;
    }
    int current() { return list().currentInvoiceId(); }
};

TEST_F(ReceivablesListTest, ListsTheOpenDebtOfUnpaidInvoicesLatestFirst)
{
    build();
    const QList<int> ids = shownIds();
    // Days late, most first; the two not yet due last.
    ASSERT_EQ(ids.size(), 6);
    // The overdue invoices must come in exactly this order; the two not yet due are compared as a
    // set, as their order is left open.
    EXPECT_EQ(ids.mid(0, 4), (QList<int>{5, 6, 7, 2}));
    EXPECT_EQ(QSet<int>(ids.begin() + 4, ids.end()), (QSet<int>{1, 8}));

    // Invoice 2 is negative and lowers the totals; invoice 5 is 127 less the 27 already paid.
    const QMap<int, double> open = {{1, 127}, {2, -127}, {5, 100}, {6, 107}, {7, 127}, {8, 127}};
    DataSet &rows = list().rows();
    for (rows.first(); !rows.eof(); rows.next()) {
        const int id = int(rows.fieldByName(u"CERTID"_s).asInteger());
        SCOPED_TRACE(id);
        EXPECT_NEAR(rows.fieldByName(u"SUMBRUTTO"_s).asFloat(), open.value(id), 1e-9);
    }
    EXPECT_EQ(m_dialogs.progressCaptions.value(0), u"Refresh list..."_s);
    // 334 Ft and 127 € at 0.0025 € a forint: 50 800 Ft.
    EXPECT_EQ(list().DisplaySumCreditInDefaultCurrency(),
              u"51"_s + Nbsp + u"134,00 Ft "_s);
}

TEST_F(ReceivablesListTest, TypeFilterChangesRowsAndTotalsWithoutRebuilding)
{
    build();
    // An invoice issued after the build stays out until the next one.
    addInvoice(9, -30, CustomerA, forint(), 0, 0, 0, 0, 10);

    struct Case
    {
        int type;
        QList<int> ids;
        QString total;
        // Rows of sums(): one for each currency among the rows shown.
        int currencies;
    };
    // Overdue: 100 + 107 + 127 - 127 = 207 Ft. Not yet due: 127 Ft and the euro invoice's 50 800
    // Ft make 50 927. Both together give 51 134.
    const Case cases[] = {
        {1, {5, 6, 7, 2}, u"207,00 Ft "_s, 1},
        {0, {1, 8}, u"50"_s + Nbsp + u"927,00 Ft "_s, 2},
        {2, {5, 6, 7, 2, 1, 8}, u"51"_s + Nbsp + u"134,00 Ft "_s, 2},
    };
    // Nothing is built between the cases; a rebuild would bring in invoice 9 and break the overdue
    // case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        list().CobCreditFilterChange(c.type);
        QList<int> ids = shownIds();
        EXPECT_EQ(QSet<int>(ids.begin(), ids.end()), QSet<int>(c.ids.begin(), c.ids.end()));
        EXPECT_EQ(list().DisplaySumCreditInDefaultCurrency(), c.total);
        EXPECT_EQ(list().sums().recordCount(), c.currencies);
        EXPECT_EQ(config().GetCreditListFilter_CreditType(), c.type);
    }
    EXPECT_TRUE(m_dialogs.progressCaptions.contains(u"Összesítés újraszámolása..."_s));

    // The next build keeps the filter and takes the new invoice.
    list().CobCreditFilterChange(1);
    // The controls carry a type of their own, so it has to match the filter just chosen;
    // everything() alone would ask for type 2.
    ReceivablesControls controls = everything();
    controls.creditType = 1;
    build(controls);
    // Invoice 9 is the longest overdue, so it comes first, and its 1270 Ft raise the overdue 207
    // to 1477.
    EXPECT_EQ(shownIds().value(0), 9);
    EXPECT_EQ(list().DisplaySumCreditInDefaultCurrency(), u"1"_s + Nbsp + u"477,00 Ft "_s);
}

TEST_F(ReceivablesListTest, RebuildReturnsToTheRowShownAndClearsTheMarks)
{
    build();
    ASSERT_TRUE(locate(1));
    // The mark goes on the very row the rebuild must return to: the position survives, the mark
    // does not.
    list().SetCreditSelected(true);
    build();
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(markedIds().isEmpty());

    // The row shown was paid meanwhile: the list stays usable.
    db().execute(u"UPDATE SZLAKIF SET FIZETVE=1 WHERE ID=1"_s);
    build();
    EXPECT_FALSE(shownIds().contains(1));
    // current() gives 0 when there is no row, so a positive id shows that another row has become
    // the current one.
    EXPECT_GT(current(), 0);
}

TEST_F(ReceivablesListTest, MarksAllNoneInvertedAndTheCurrentRowStays)
{
    build();
    ASSERT_TRUE(locate(7));
    // '+' marks the rows shown, '-' clears them and '*' inverts them; each time the current row
    // must still be 7 afterwards.
    list().ChangeCreditListSelection(u'+');
    EXPECT_EQ(markedIds(), (QSet<int>{1, 2, 5, 6, 7, 8}));
    EXPECT_EQ(current(), 7);
    list().ChangeCreditListSelection(u'-');
    EXPECT_TRUE(markedIds().isEmpty());
    // With only 7 marked, inverting marks the other five and clears 7.
    list().SetCreditSelected(true);
    list().ChangeCreditListSelection(u'*');
    EXPECT_EQ(markedIds(), (QSet<int>{1, 2, 5, 6, 8}));
    EXPECT_EQ(current(), 7);
    list().ChangeCreditListSelection(u'x'); // no such command
    EXPECT_EQ(markedIds().size(), 5);

    // Marks only touch the rows the type filter shows.
    list().ChangeCreditListSelection(u'-');
    list().CobCreditFilterChange(0);
    list().ChangeCreditListSelection(u'+');
    // The filter is widened before the check because markedIds() reads only rows that show; a
    // hidden row marked by mistake would turn up here.
    list().CobCreditFilterChange(2);
    EXPECT_EQ(markedIds(), (QSet<int>{1, 8}));
}

TEST_F(ReceivablesListTest, InsertInvertsTheMarkAndMovesOnButStaysOnTheLastRow)
{
    build();
    DataSet &rows = list().rows();
    rows.first();
    // From the first row, 5, the mark is set and the list moves on to 6, the next in the days-late
    // order.
    list().toggleCurrentAndNext();
    EXPECT_EQ(markedIds(), (QSet<int>{5}));
    EXPECT_EQ(current(), 6);
    rows.last();
    // Taken from the list, since either of the two invoices not yet due may be last.
    const int last = current();
    list().toggleCurrentAndNext();
    EXPECT_EQ(current(), last);
    EXPECT_TRUE(marked());
    // With no row to move on to, a second call meets the same row again and takes its mark off.
    list().toggleCurrentAndNext();
    EXPECT_FALSE(marked());
}

TEST_F(ReceivablesListTest, SelectionTestWithAndWithoutOneCustomer)
{
    build();
    ASSERT_TRUE(locate(6));
    // With nothing marked the test fails either way: standing on a row does not count as a
    // selection.
    EXPECT_FALSE(list().CheckCreditListSelection(false));
    EXPECT_FALSE(list().CheckCreditListSelection(true));

    ASSERT_TRUE(locate(1));
    list().SetCreditSelected(true);
    ASSERT_TRUE(locate(7));
    list().SetCreditSelected(true); // both of customer A
    // Passing true also requires the marked invoices to belong to a single customer; 1 and 7 do.
    EXPECT_TRUE(list().CheckCreditListSelection(false));
    EXPECT_TRUE(list().CheckCreditListSelection(true));
    EXPECT_EQ(current(), 7);

    ASSERT_TRUE(locate(8));
    list().SetCreditSelected(true); // customer B
    // Invoice 8 brings in a second customer, so only the looser test still passes. The check must
    // again leave the current row where it was.
    EXPECT_TRUE(list().CheckCreditListSelection(false));
    EXPECT_FALSE(list().CheckCreditListSelection(true));
    EXPECT_EQ(current(), 8);
}

TEST_F(ReceivablesListTest, SearchFollowsTheOrderAndColoursTheBox)
{
    build();
    // The colour the box has by itself; searchBoxColor() gives it back unless the search failed.
    const TColor editBox = 0x00FFFFFF;
    struct Case
    {
        int order;
        QString typed;
        ReceivablesSearch result;
        int row; // the row found; 0: not checked
    };
    // Leading blanks and letter case do not matter for a name. In the amount order 107 finds
    // invoice 6, whose open debt is 107. Blanks alone count as Empty, which leaves the box
    // uncoloured, unlike NotFound.
    const Case cases[] = {
        {3, u"  béta"_s, ReceivablesSearch::Found, 0},
        {3, u"Gamma"_s, ReceivablesSearch::NotFound, 0},
        {0, u"8"_s, ReceivablesSearch::Found, 6},
        {0, u"abc"_s, ReceivablesSearch::NotFound, 0}, // letters for a number
        {2, u"7"_s, ReceivablesSearch::Found, 7},
        {4, u"107"_s, ReceivablesSearch::Found, 6},
        {1, u"2024"_s, ReceivablesSearch::NotFound, 0}, // the date order has no search
        {3, u"   "_s, ReceivablesSearch::Empty, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " order " + std::to_string(c.order));
        // The order is set before the search, as the box searches the field the list is sorted by.
        list().setOrder(c.order);
        EXPECT_EQ(list().rows().indexName(), ReceivablesList::orderIndexName(c.order));
        const ReceivablesSearch result = list().search(c.order, c.typed);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ReceivablesList::searchBoxColor(result, editBox),
                  c.result == ReceivablesSearch::NotFound ? TColor(0x758AFF) : editBox);
        if (c.row) {
            EXPECT_EQ(current(), c.row);
        }
    }
    // The cases only check that the name was found; here the row it stops on is checked too.
    list().setOrder(3);
    list().search(3, u"béta"_s);
    EXPECT_EQ(list().rows().fieldByName(u"NEV"_s).asString(), u"Béta Bt"_s);
    // Order 5, by due date, has no field to search, which is told by an empty name.
    EXPECT_TRUE(ReceivablesList::searchFieldName(5).isEmpty());
}

TEST_F(ReceivablesListTest, PaintDecisionOfTheCells)
{
    // Three different colours, set before colours() reads them, so that a mix-up between the kinds
    // of invoice would show.
    config().SetInstalmentInvoiceColor(0x000011);
    config().SetRetentionInvoiceColor(0x000022);
    config().SetUnpayableInvoiceColor(0x000033);
    build();
    // The colour passed in is the one marked rows get as their brush; the others come from the
    // settings.
    const ReceivablesColours colours = list().colours(0x00ABCDEF);
    ASSERT_EQ(colours.unpayable, TColor(0x33));
    DataSet &rows = list().rows();
    // Goes to the invoice first, because the field reader handed to cellPaint() takes its values
    // from the current row.
    const auto paintOf = [&](int id, const QString &field, bool selectedOnly = false,
                             bool groupVisible = true) {
        EXPECT_TRUE(locate(id));
        return list().cellPaint(
            field, [&rows](const QString &name) { return rows.fieldByName(name).value(); },
            colours, selectedOnly, groupVisible);
    };

    struct Case
    {
        int id;
        std::optional<TColor> font;
        bool bold;
    };
    const Case cases[] = {
        {1, std::nullopt, false}, // not yet due
        {7, TColor(0x33), true},  // late, nothing paid
        {5, TColor(0x11), true},  // late, paid in part
        {6, TColor(0x22), true},  // late, paid in part, retention
    };
    // Invoice 6 has to stay the last case: the mark set after the loop falls on the row the loop
    // ends on.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const ReceivablesCellPaint paint = paintOf(c.id, u"NEV"_s);
        EXPECT_EQ(paint.font, c.font);
        EXPECT_EQ(paint.bold, c.bold);
        EXPECT_FALSE(paint.brush);
    }

    list().SetCreditSelected(true); // on invoice 6
    EXPECT_EQ(paintOf(6, u"NEV"_s).brush, TColor(0x00ABCDEF));
    EXPECT_FALSE(paintOf(6, u"NEV"_s, true).brush); // drawn as the grid's selected cell
    // Both invoices are paid in part, but only 6 has a retention, so only its amount cell gets the
    // picture.
    EXPECT_TRUE(paintOf(6, u"SUMBRUTTO"_s).retentionPicture);
    EXPECT_FALSE(paintOf(5, u"SUMBRUTTO"_s).retentionPicture);

    // Two reminders went out for invoice 7; the cell reports their number and asks for its text to
    // be left empty.
    EXPECT_EQ(paintOf(7, u"SENTIMPERATIVE"_s).reminderCount, 2);
    EXPECT_TRUE(paintOf(7, u"SENTIMPERATIVE"_s).emptyText);
    EXPECT_EQ(paintOf(5, u"SENTIMPERATIVE"_s).reminderCount, 0);

    EXPECT_EQ(paintOf(7, u"CUSTOMERGROUPID"_s).groupColor, TColor(0x00336699));
    EXPECT_TRUE(paintOf(7, u"CUSTOMERGROUPID"_s).groupPicture);
    // The group's colour is left out when groupVisible is false, even for an invoice that has a
    // group.
    EXPECT_FALSE(paintOf(7, u"CUSTOMERGROUPID"_s, false, false).groupColor);
    EXPECT_FALSE(paintOf(5, u"CUSTOMERGROUPID"_s).groupColor); // no group
}

TEST_F(ReceivablesListTest, RetentionTextOnlyForInvoicesWithRetention)
{
    build();
    ASSERT_TRUE(locate(5));
    // Invoice 5 is also late and paid in part, so the missing text comes from its having no
    // retention.
    EXPECT_FALSE(list().retentionBalloonText());
    ASSERT_TRUE(locate(6));
    const std::optional<QString> retention = list().retentionBalloonText();
    ASSERT_TRUE(retention);
    EXPECT_TRUE(retention->contains(u"Garanciális: 10,00 Ft"_s)) << retention->toStdString();
    // What remains is the same 107 that the list shows as the invoice's open debt.
    EXPECT_TRUE(retention->contains(u"Fennmaradó: 107,00 Ft"_s)) << retention->toStdString();
}

TEST_F(ReceivablesListTest, StoredControlsAndTheFilterHandedToTheDataModule)
{
    // The values before anything is stored: both types, no date filter, and a range ending today.
    ReceivablesControls stored = list().storedControls();
    EXPECT_EQ(stored.creditType, 2);
    EXPECT_FALSE(stored.useDateFilter);
    EXPECT_EQ(stored.endDate, QDate::currentDate());

    list().storeDateFilter(true);
    list().storeStartDate(QDate::currentDate().addDays(-15));
    // The type is stored through the settings and the dates through the list; storedControls() has
    // to gather both.
    config().SetCreditListFilter_CreditType(1);
    stored = list().storedControls();
    EXPECT_EQ(stored.creditType, 1);
    EXPECT_TRUE(stored.useDateFilter);
    EXPECT_EQ(stored.startDate, QDate::currentDate().addDays(-15));

    // Invoices 5 to 8 were issued from 15 to 12 days ago.
    stored.order = 2;
    const TCreditListFilter filter = ReceivablesList::GetCreditListFilter(stored);
    EXPECT_EQ(filter.OrderType, 2);
    EXPECT_EQ(DateTimeValue::toDate(filter.StartDate), stored.startDate);
    // Both ends of the range count: the start, 15 days ago, keeps 5, and the end, 13 days ago,
    // keeps 7 but drops 8.
    stored.endDate = QDate::currentDate().addDays(-13);
    // Back to all types, because 8 is not yet due: under the overdue filter it would be missing
    // whatever the end date did.
    stored.creditType = 2;
    build(stored);
    EXPECT_EQ(shownIds(), (QList<int>{5, 6, 7}));
    EXPECT_EQ(list().rows().indexName(), u"SORSZAM_IDX"_s);

    // The group filter: only customer A's invoices, of the group stored for the page.
    config().SetCustomerGroupFilterID(5);
    ReceivablesControls grouped = everything();
    // The controls only switch the filter on; which group it means comes from the settings.
    grouped.groupFilter = true;
    build(grouped);
    const QList<int> ids = shownIds();
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()), (QSet<int>{1, 2, 7}));
}

TEST_F(ReceivablesListTest, AReversedDateRangeOrNoInvoicesGiveAnEmptyListAndZeroTotal)
{
    ReceivablesControls reversed = everything();
    reversed.useDateFilter = true;
    // The start lies after the end, so no invoice can fall within the range.
    reversed.startDate = QDate::currentDate();
    reversed.endDate = QDate::currentDate().addDays(-30);
    build(reversed);
    EXPECT_TRUE(shownIds().isEmpty());
    EXPECT_EQ(list().DisplaySumCreditInDefaultCurrency(), u"0,00 Ft "_s);
    EXPECT_EQ(current(), 0);
    EXPECT_FALSE(list().CheckCreditListSelection(false));
    // These two calls have no row to work on; the test only needs them to return.
    list().ChangeCreditListSelection(u'*');
    list().toggleCurrentAndNext();
    // Text was typed, so an empty list answers NotFound and not Empty.
    EXPECT_EQ(list().search(3, u"a"_s), ReceivablesSearch::NotFound);

    // The lines, instalments and reminders go before the invoices they belong to.
    db().execute(u"DELETE FROM SZLAKIT"_s);
    db().execute(u"DELETE FROM INSTALMENT_INVOICE"_s);
    db().execute(u"DELETE FROM SENTIMPERATIVES"_s);
    db().execute(u"DELETE FROM SZLAKIF"_s);
    build();
    EXPECT_TRUE(shownIds().isEmpty());
    // Without rows there is no currency to sum, so not even a zero row is left.
    EXPECT_EQ(list().sums().recordCount(), 0);
}

TEST_F(ReceivablesListTest, FindsTheRowsInvoiceInTheInvoiceListOnlyWhenItHoldsIt)
{
    EXPECT_FALSE(list().findInInvoiceList(6)); // the invoice list is not open
    DataSet &invoices = form().SzlalistQ;
    // Stands in for the invoice list's own query; ID<8 keeps out invoice 8, which is among the
    // receivables all the same.
    dynamic_cast<QueryProvider *>(invoices.provider())
        ->setCommandText(u"SELECT ID, VEVONEV FROM SZLAKIF WHERE ID<8 ORDER BY ID"_s);
    invoices.open();
    EXPECT_TRUE(list().findInInvoiceList(6));
    // Success also means that the invoice list now stands on the invoice found.
    EXPECT_EQ(invoices.fieldByName(u"ID"_s).asInteger(), 6);
    EXPECT_FALSE(list().findInInvoiceList(8)); // hidden by the list's own filter
    // 0 is what currentInvoiceId() gives for an empty list, so it must not match anything.
    EXPECT_FALSE(list().findInInvoiceList(0));
}

} // namespace
