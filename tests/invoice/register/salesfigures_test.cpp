// The statistics, the top list and the invoice summary over a fixture year of invoices: the
// periods of the statistics, the sources and orders of the top list, the summary's orders and
// bounds, and the type box's entries, on a real database.
#include "invoice/register/statistics/invoicesummary.h"
#include "invoice/register/statistics/statistics.h"
#include "invoice/register/statistics/toplist.h"

#include "data/datamodule/invoicesums.h"
#include "data/lists/queries.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/dataset/dataset.h"
#include "tests/data/lists/salesfixture.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PeriodNames englishNames()
{
    return {QLocale(QLocale::English), u"Week"_s,
            [](const QDate &day) { return day.toString(u"yyyy.MM.dd"_s); }};
}

QList<std::pair<QDate, double>> dated(std::initializer_list<std::pair<QDate, double>> rows)
{
    return QList<std::pair<QDate, double>>(rows);
}

} // namespace

TEST(StatisticsPeriods, RowsPerPeriodWithTheirLabels)
{
    const PeriodNames names = englishNames();
    struct Case
    {
        const char *what;
        StatDivision division;
        QList<std::pair<QDate, double>> values;
        QList<FigureRow> rows;
    };
    const Case cases[] = {
        {"January and March by month",
         StatDivision::Month,
         dated({{{2024, 1, 10}, 80}, {{2024, 1, 31}, 600}, {{2024, 3, 1}, 60}}),
         {{u"2024. January"_s, 680}, {u"2024. March"_s, 60}}},
        {"15 January and 15 February by day",
         StatDivision::Day,
         dated({{{2024, 1, 15}, 1}, {{2024, 2, 15}, 2}}),
         {{u"2024.01.15"_s, 1}, {u"2024.02.15"_s, 2}}},
        // 30 December 2024 is a Monday of the first ISO week of 2025; 2 January 2025 lies in
        // the same week, 29 December 2024 (a Sunday) in week 52 of 2024.
        {"ISO weeks across the new year",
         StatDivision::Week,
         dated({{{2024, 12, 29}, 1}, {{2024, 12, 30}, 2}, {{2025, 1, 2}, 4}}),
         {{u"2024. 52. week"_s, 1}, {u"2025. 1. week"_s, 6}}},
        // 1 January 2021 (a Friday) belongs to week 53 of 2020, not to a week of 2021.
        {"a first of January in the last week of the year before",
         StatDivision::Week,
         dated({{{2020, 12, 31}, 1}, {{2021, 1, 1}, 2}, {{2021, 1, 4}, 4}}),
         {{u"2020. 53. week"_s, 3}, {u"2021. 1. week"_s, 4}}},
        {"years",
         StatDivision::Year,
         dated({{{2023, 12, 31}, 1}, {{2024, 1, 1}, 2}}),
         {{u"2023."_s, 1}, {u"2024."_s, 2}}},
        {"an empty year", StatDivision::Month, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sumByPeriod(c.values, c.division, names), c.rows) << c.what;
}

TEST(SalesTypeBox, EntriesGiveTheTypeFieldsOfEachFigure)
{
    struct Case
    {
        SalesFigure figure;
        int entry;
        int szamlaTip;
        bool castOn;
        DepositState deposit;
    };
    const Case cases[] = {
        {SalesFigure::Statistics, 0, 0, false, DepositState::Any},
        {SalesFigure::Statistics, 1, 5, true, DepositState::Any},
        {SalesFigure::Summary, 3, 2, false, DepositState::Any},
        {SalesFigure::Statistics, 5, -1, true, DepositState::Any},
        {SalesFigure::TopList, 5, 0, true, DepositState::Any},
        // The deposit entries keep their deposit invoices in every figure.
        {SalesFigure::Statistics, 6, 0, true, DepositState::Open},
        {SalesFigure::TopList, 7, 0, true, DepositState::Used},
    };
    for (const Case &c : cases) {
        const TypeChoice t = typeChoice(c.figure, true, c.entry);
        EXPECT_TRUE(t.szamlaTipOn) << c.entry;
        EXPECT_EQ(t.szamlaTip, c.szamlaTip) << c.entry;
        EXPECT_EQ(t.invoiceCastOn, c.castOn) << c.entry;
        if (c.castOn) {
            EXPECT_EQ(t.invoiceCast, 2) << c.entry;
        }
        EXPECT_EQ(t.deposit, c.deposit) << c.entry;
    }
    EXPECT_FALSE(typeChoice(SalesFigure::Summary, false, 3).szamlaTipOn);
}

TEST(InvoiceSummaryFields, EveryOrderEntryOrdersAndBoundsReadWithTheLocale)
{
    for (int entry = 0; entry <= 4; ++entry)
        EXPECT_FALSE(summaryOrderFields(entry).trimmed().isEmpty()) << entry;
    EXPECT_TRUE(summaryOrderFields(4).contains(u"Megjegyzes"_s));
    EXPECT_EQ(readBound(u"1000,5"_s), 1000.5);
    EXPECT_EQ(readBound(u" 1000.5 "_s), 1000.5);
    EXPECT_EQ(readBound(u"sok"_s), std::nullopt);
}

class SalesFigures : public SalesDatabaseTest
{
protected:
    TStatParams statParams() const
    {
        TStatParams p;
        TStatistics::InitParams(p);
        p.CurrencyID = hufId();
        p.Brutto = false;
        return p;
    }
};

TEST_F(SalesFigures, MonthlyStatisticsOfNormalInvoicesGiveJanuaryAndMarch)
{
    TStatParams p = statParams();
    SalesPanelFilter filter;
    filter.typeOn = true;
    filter.typeEntry = 0;
    const DepositState deposit = applySalesFilter(p, filter, SalesFigure::Statistics);
    const TStatType type = statisticsType(false, false, p);
    // 1004 (a deposit of 80) and 1001 (600) in January, 1005 (60) in March; 1002 is a storno.
    EXPECT_EQ(CreateStatistics(db(), type, p, deposit, StatDivision::Month, englishNames()),
              (QList<FigureRow>{{u"2024. January"_s, 680}, {u"2024. March"_s, 60}}));

    // Gross values of one product by quantity: quantities, never with VAT.
    p.Brutto = true;
    p.CikkID = 9301;
    p.ByVolumen = true;
    const TStatType byProduct = statisticsType(true, false, p);
    EXPECT_EQ(CreateStatistics(db(), byProduct, p, deposit, StatDivision::Year, englishNames()),
              (QList<FigureRow>{{u"2024."_s, 6 + 8 + 12}}));
    // A customer only: values, with VAT.
    p.VevoID = 9202;
    const TStatType byCustomer = statisticsType(false, true, p);
    EXPECT_FALSE(p.ByVolumen);
    const QList<FigureRow> rows =
        CreateStatistics(db(), byCustomer, p, deposit, StatDivision::Year, englishNames());
    ASSERT_EQ(rows.size(), 1);
    // Each invoice as it comes to itself: 80 + 21,6 is 102 (whole forints), 60 + 16,2 is 76.
    EXPECT_DOUBLE_EQ(rows[0].value, 102 + 76);
}

// The value of a day is the sum of its invoices' totals, each invoice's VAT groups rounded as the
// invoice rounds them, never the sum of the lines' unrounded values.
TEST_F(SalesFigures, TheStatisticsOfADayAreTheSumOfItsInvoices)
{
    const QDateTime day({2024, 4, 2}, {9, 0});
    insertInvoice(1010, hufId(), 9201, day);
    insertLine(1110, 1010, 9301, 2.5, 1234.5); // 3 086,25 + 833,29 VAT
    insertInvoice(1011, hufId(), 9201, day.addSecs(3600));
    insertLine(1111, 1011, 9301, 3, 0.45); // 1,35 + 0,36 VAT: 1 + 0 in whole forints
    TStatParams p = statParams();
    p._DateLimit = true;
    p.DateFrom = DateTimeValue::fromDate(day.date());
    p.DateTo = DateTimeValue::fromDate(day.date());
    for (const bool gross : {false, true}) {
        SCOPED_TRACE(gross ? "gross" : "net");
        p.Brutto = gross;
        double invoices = 0;
        for (const int id : {1010, 1011}) {
            const InvoiceSums sums = invoiceSums(db(), id, InvoiceRows::Stored);
            invoices += gross ? sums.gross : sums.net;
        }
        EXPECT_DOUBLE_EQ(invoices, gross ? 3919 + 1 : 3086 + 1);
        int decimals = -1;
        EXPECT_EQ(CreateStatistics(db(), sInvoice, p, DepositState::Any, StatDivision::Day,
                                   englishNames(), &decimals),
                  (QList<FigureRow>{{u"2024.04.02"_s, invoices}}));
        EXPECT_EQ(decimals, 0);
    }
}

TEST_F(SalesFigures, DepositEntriesKeepTheirDepositInvoicesAndNothingMatchesGivesNoRows)
{
    db().execute(u"UPDATE SZLAKIT SET FELHASZNALHATO=1 WHERE ID=1104"_s);
    TStatParams p = statParams();
    SalesPanelFilter filter;
    filter.typeOn = true;
    filter.typeEntry = 6; // deposits with a remainder: 1004 only
    DepositState deposit = applySalesFilter(p, filter, SalesFigure::Statistics);
    EXPECT_EQ(CreateStatistics(db(), sInvoice, p, deposit, StatDivision::Month, englishNames()),
              (QList<FigureRow>{{u"2024. January"_s, 80}}));
    filter.typeEntry = 7; // used up: none
    p = statParams();
    deposit = applySalesFilter(p, filter, SalesFigure::Statistics);
    EXPECT_TRUE(
        CreateStatistics(db(), sInvoice, p, deposit, StatDivision::Month, englishNames()).isEmpty());

    // A currency nobody invoiced in: an empty list, not an error.
    p = statParams();
    p.CurrencyID = 424242;
    EXPECT_TRUE(CreateStatistics(db(), sInvoice, p, DepositState::Any, StatDivision::Week,
                                 englishNames())
                    .isEmpty());
}

TEST_F(SalesFigures, TopListSourcesAndOrders)
{
    TTopListparams p;
    TTopList::InitParams(p);
    p.CurrencyID = hufId();
    p.ByVolumen = false;
    p.Brutto = false;
    // Products over all customers by value: 9302 (1000) before 9301 (600 + 80 + 60).
    EXPECT_EQ(CreateToplist(db(), TopListSource::ProductRanking, p, DepositState::Any, false),
              (QList<FigureRow>{{u"Termék 9302"_s, 1000}, {u"Termék 9301"_s, 740}}));
    // By name.
    EXPECT_EQ(CreateToplist(db(), TopListSource::ProductRanking, p, DepositState::Any, true),
              (QList<FigureRow>{{u"Termék 9301"_s, 740}, {u"Termék 9302"_s, 1000}}));
    // The customers of one product, by name ("VevoNev").
    p.CikkID = 9301;
    EXPECT_EQ(CreateToplist(db(), TopListSource::OneProduct, p, DepositState::Any, true),
              (QList<FigureRow>{{u"Vevő 9201"_s, 600}, {u"Vevő 9202"_s, 140}}));
    // Categories.
    EXPECT_EQ(CreateToplist(db(), TopListSource::CategoryRanking, p, DepositState::Any, false),
              (QList<FigureRow>{{u"Italok"_s, 740}}));
    // The customer ranking counts values even when quantities were asked for.
    p.ByVolumen = true;
    EXPECT_EQ(CreateToplist(db(), TopListSource::CustomerRanking, p, DepositState::Any, false),
              (QList<FigureRow>{{u"Vevő 9202"_s, 1140}, {u"Vevő 9201"_s, 600}}));
    // The deposit entry of the top list takes deposit invoices, not the normal ones.
    SalesPanelFilter filter;
    filter.typeOn = true;
    filter.typeEntry = 7;
    const DepositState deposit = applySalesFilter(p, filter, SalesFigure::TopList);
    EXPECT_EQ(CreateToplist(db(), TopListSource::CustomerRanking, p, deposit, false),
              (QList<FigureRow>{{u"Vevő 9202"_s, 80}}));
}

TEST_F(SalesFigures, SummaryListsAndTotalsInEveryOrder)
{
    TInvParams p;
    TInvoices::InitParams(p);
    p._CurrencyID = true;
    p.CurrencyID = hufId();
    db().execute(u"UPDATE SZLAKIF SET MEGJEGYZES='b' WHERE ID=1001"_s);
    db().execute(u"UPDATE SZLAKIF SET MEGJEGYZES='a' WHERE ID=1005"_s);
    const QList<QList<qint64>> expected = {
        {1004, 1001, 1002, 1005}, {1001, 1002, 1004, 1005}, {1001, 1004, 1002, 1005},
        {1004, 1001, 1002, 1005}, {1004, 1002, 1005, 1001}};
    for (int entry = 0; entry <= 4; ++entry) {
        SummaryQueries q = CreateOsszesites(db(), iInvoice, p, DepositState::Any, entry);
        q.list->open();
        QList<qint64> order;
        for (q.list->first(); !q.list->eof(); q.list->next())
            order.append(q.list->fieldByName(u"ID"_s).asInteger());
        EXPECT_EQ(order, expected[entry]) << entry;
    }
    // An amount bound of 599.5 net leaves 600 and 1000 in; the totals follow.
    p._MinPrice = true;
    p.MinPrice = 599.5;
    SummaryQueries q = CreateOsszesites(db(), iInvoice, p, DepositState::Any, 0);
    q.list->open();
    EXPECT_EQ(q.list->recordCount(), 2);
    q.totals->open();
    EXPECT_DOUBLE_EQ(q.totals->fieldByName(u"SUMNETTO"_s).asFloat(), 1600);
    // A filter that matches nothing: an empty list and empty totals.
    p.MinPrice = 1e9;
    q = CreateOsszesites(db(), iInvoice, p, DepositState::Any, 4);
    q.list->open();
    EXPECT_EQ(q.list->recordCount(), 0);
}
