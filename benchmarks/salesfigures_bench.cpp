// The sales figures over 100,000 invoices (two lines each, over three years), and a 10,000-row list
// printed to PDF, each beside its direct form, in one run, interleaved:
//   statistics: CreateStatistics (the statistics page's work: one statement giving each matching
//               invoice's date and value, summed per month in the program) beside the best single
//               statement for the same buckets: the lines joined to their invoices under the same
//               conditions, grouped by year and month in the engine;
//   list print: ColumnListReport (the lists' print: layout, rows, per-group sums, pages) written
//               by writeReportPdf, beside QPdfWriter drawing the same strings at the same places.
// Prints the median of each and the ratio. docs/PERFORMANCE.md has the figures.
//   salesfigures_bench [runs]   (default 5)

#include "benchmarks/benchratio.h"
#include "benchmarks/reportstrings.h"
#include "invoice/register/statistics/statistics.h"
#include "printing/engine/reportoutput.h"
#include "printing/engine/textmeasure.h"
#include "printing/lists/listreport.h"

#include "data/lists/queries.h"
#include "foundation/dataset/dataset.h"
#include "tests/data/lists/salesfixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using BenchRatio::median;
using BenchRatio::report;

// This count and the next also stand as plain text in the report labels below, so a change here
// needs the labels changed too.
constexpr int Invoices = 100000;
constexpr int ListRows = 10000;
// Not a constant, because main hands it to BenchRatio::run along with the command line.
int s_runs = 5;

class SalesFiguresBench : public SalesDatabaseTest
{
protected:
    // Fills the database before any timing starts. Two statements prepared once write 100,000
    // invoices and 200,000 lines in a single transaction, which avoids a commit per row. The ids
    // are fixed, so a second call on the same database would produce the same ids again.
    void addInvoices()
    {
        Connection &c = db();
        TransactionScope scope(c);
        Statement head = c.prepare(
            u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
            "ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, TELJDAT, FIZHATIDO, "
            "FIZMOD, INVOICEBOOKID, FIZETVE) "
            "VALUES (?, ?, 'SZ', 2024, ?, ?, ?, ?, 0, 1, 1, ?, ?, ?, 'Készpénz', 1, 0)"_s);
        Statement line = c.prepare(
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
            "VALUES (?, ?, ?, ?, ?, ?, 27)"_s);
        const QDateTime start({2022, 1, 1}, {9, 0});
        for (int i = 0; i < Invoices; ++i) {
            const int id = 100000 + i;
            // The step is a whole number of seconds: 94,608,000 / 100,000 gives 946. The last
            // invoice then falls on the morning of 31 December 2024, so the dates reach all 36
            // months that the test asks for.
            const QDateTime issued = start.addSecs(qint64(i) * (3 * 365 * 86400LL / Invoices));
            const int customer = 9201 + i % 2;
            head.execute({id, id, customer, u"Vevő %1"_s.arg(customer), hufId(), hufId(), issued,
                          issued, issued.addDays(8)});
            // Doubling the invoice id leaves room for two line ids: invoice 100000 gets 1200000
            // and 1200001, invoice 100001 starts at 1200002. Quantities run from 1 to 9 and prices
            // from 100 to 999, all whole numbers.
            for (int l = 0; l < 2; ++l)
                line.execute({2 * id + l + 1000000, id, 9301 + l, u"Termék %1"_s.arg(9301 + l),
                              1 + (i + l) % 9, 100.0 + (i * 7 + l) % 900});
        }
        scope.commit();
    }

    // The same buckets in one statement: the statistics statement's conditions on the invoices,
    // its value summed over their lines and grouped by month in the engine.
    QList<std::pair<QString, double>> direct(const QString &conditions)
    {
        // The conditions must start with their own "where" and use the names szlakif and szlakit,
        // since they are appended as text right after the join.
        QList<std::pair<QString, double>> rows;
        Cursor cursor = db().openCursor(
            u"select extract(year from szlakif.rogzdat), extract(month from szlakif.rogzdat), "
            "sum(szlakit.mennyiseg*szlakit.egysegar) from szlakif join szlakit on "
            "szlakit.szamlaazo=szlakif.id "_s +
            conditions + u" group by 1, 2 order by 1, 2"_s);
        // The label's month has no leading zero ("2022.1"). The test compares the number of
        // buckets and their total, not the labels, so the two forms may name a month differently.
        while (cursor.next())
            rows.append({u"%1.%2"_s.arg(cursor.toInt(0)).arg(cursor.toInt(1)), cursor.toDouble(2)});
        return rows;
    }
};

// Gives the locale, the word for a week and the format of a day, for example 2024.03.05.
PeriodNames hungarianNames()
{
    return {QLocale(QLocale::Hungarian), u"hét"_s,
            [](const QDate &d) { return d.toString(u"yyyy.MM.dd"_s); }};
}

TEST_F(SalesFiguresBench, MonthlyStatistics)
{
    addInvoices();
    TStatParams p;
    // The defaults go in first; the currency and the net setting then replace them, before p is
    // used to choose the type and build the statement.
    TStatistics::InitParams(p);
    p.CurrencyID = hufId();
    p.Brutto = false; // net values: quantity times unit price
    const TStatType type = statisticsType(false, false, p);
    const QString sql = statisticsValueSql(type, p, DepositState::Any);
    std::printf("statistics statement:\n%s\n", qPrintable(sql));
    // Its conditions: everything from the first "where" of the outer statement on, before any
    // order.
    const qsizetype from = sql.indexOf(u"\nwhere"_s, 0, Qt::CaseInsensitive) >= 0
                               ? sql.indexOf(u"\nwhere"_s, 0, Qt::CaseInsensitive)
                               : sql.lastIndexOf(u"where"_s, -1, Qt::CaseInsensitive);
    // The cut keeps the word "where" itself, so the text can follow the join in direct()
    // unchanged.
    QString conditions = sql.mid(from);
    // A trailing order has to go because direct() adds its own grouping and order after the
    // conditions. Without one the index is -1 and the text stays whole.
    const qsizetype order = conditions.lastIndexOf(u"order by"_s, -1, Qt::CaseInsensitive);
    if (order >= 0)
        conditions.truncate(order);
    std::printf("direct conditions:\n%s\n", qPrintable(conditions));
    std::vector<double> program, single;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<FigureRow> rows =
            CreateStatistics(db(), type, p, DepositState::Any, StatDivision::Month,
                             hungarianNames());
        // Nanoseconds become milliseconds here. The time is taken before the sums and checks
        // below, so these count for neither side.
        program.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const auto buckets = direct(conditions);
        single.push_back(timer.nsecsElapsed() / 1e6);
        double a = 0, b = 0;
        for (const FigureRow &row : rows)
            a += row.value;
        for (const auto &bucket : buckets)
            b += bucket.second;
        // Equal sizes alone would also hold for two empty results; the lower limit of three years
        // times twelve months rules that out.
        ASSERT_GE(rows.size(), 36);
        ASSERT_EQ(rows.size(), buckets.size());
        // The tolerance is relative, one millionth of the program's total, to allow for sums added
        // up in a different order. A total of zero fails too, as the comparison is strict.
        ASSERT_LT(std::abs(a - b), 1e-6 * a);
    }
    report("monthly statistics, 100,000 inv.", program, single);
}

// Needs no database: the rows are built in a DataSet in memory before the timer starts, so what is
// measured is layout, drawing and writing the file.
TEST(SalesListPrintBench, TenThousandRowsToPdf)
{
    DataSet rows;
    for (const char *name : {"FULLSORSZAM", "VEVONEV", "MEGJEGYZES", "VALUTA"})
        rows.addField(QString::fromLatin1(name), FieldType::String, 100);
    rows.addField(u"SUMBRUTTO"_s, FieldType::Float);
    rows.addField(u"ROGZDAT"_s, FieldType::DateTime);
    rows.open();
    for (int i = 0; i < ListRows; ++i) {
        rows.append();
        // The number is padded to six digits: the first row reads SZ000001/2024, the last
        // SZ010000/2024.
        rows.fieldByName(u"FULLSORSZAM"_s).setValue(u"SZ%1/2024"_s.arg(i + 1, 6, 10, QChar(u'0')));
        rows.fieldByName(u"VEVONEV"_s).setValue(u"Vevő %1 Kereskedelmi Kft."_s.arg(i % 700));
        rows.fieldByName(u"MEGJEGYZES"_s).setValue(u"Megjegyzés a(z) %1. bizonylathoz"_s.arg(i));
        rows.fieldByName(u"VALUTA"_s).setValue(u"HUF"_s);
        rows.fieldByName(u"SUMBRUTTO"_s).setValue(1000.0 + i % 977);
        // Days stop at 28, so the date is valid in February as well. The empty time means
        // midnight.
        rows.fieldByName(u"ROGZDAT"_s).setValue(QDateTime({2024, 1 + i % 12, 1 + i % 28}, {}));
        rows.post();
    }
    // Makes a column's text function from a field name. The name is captured by value because the
    // returned function outlives the parameter it came from.
    const auto text = [](const QString &field) {
        return [field](const DataSet &row) { return row.fieldByName(field).displayText(); };
    };
    ListLayout layout;
    layout.name = u"SalesList"_s;
    layout.title = u"Számlák listája"_s;
    layout.filter = u"Szűrés: 2024"_s;
    layout.headerLines = {u"Nyomtatva: 2024.12.14"_s};
    // The amount column alone has a second function, which returns the number itself instead of
    // its display text.
    layout.columns = {
        {u"FULLSORSZAM"_s, u"Sorszám"_s, 28, Qt::AlignLeft, text(u"FULLSORSZAM"_s)},
        {u"ROGZDAT"_s, u"Kelt"_s, 22, Qt::AlignLeft, text(u"ROGZDAT"_s)},
        {u"VEVONEV"_s, u"Vevő"_s, 50, Qt::AlignLeft, text(u"VEVONEV"_s)},
        {u"MEGJEGYZES"_s, u"Megjegyzés"_s, 50, Qt::AlignLeft, text(u"MEGJEGYZES"_s)},
        {u"SUMBRUTTO"_s, u"Bruttó"_s, 25, Qt::AlignRight, text(u"SUMBRUTTO"_s),
         [](const DataSet &row) { return row.fieldByName(u"SUMBRUTTO"_s).asFloat(); }}};
    // The currency is not among the printed columns. Every row holds HUF, so the rows form one
    // group, whose amounts add up to 14,794,095.
    layout.groupColumn = u"VALUTA"_s;
    layout.groupTitle = [](const DataSet &row) { return row.fieldByName(u"VALUTA"_s).asString(); };
    layout.sumCaption = u"Összesen"_s;
    layout.sumText = [](double value, const DataSet &) { return QString::number(value, 'f', 0); };
    layout.pageCaption = u"Oldal"_s;
    layout.footer = u"Ledgora"_s;

    QTemporaryDir dir;
    std::vector<double> program, direct;
    int pages = 0;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The prepared pages are kept after this side's timing, because the direct side draws its
        // strings from them. The direct time therefore contains no layout work.
        const PreparedReport prepared = ColumnListReport(rows, layout).prepare();
        writeReportPdf(prepared, dir.filePath(u"list.pdf"_s), u"List"_s, u"Ledgora"_s);
        program.push_back(timer.nsecsElapsed() / 1e6);
        pages = int(prepared.pages.size());

        timer.restart();
        QPdfWriter writer(dir.filePath(u"direct.pdf"_s));
        // Resolution and page size are set before the painter starts on the writer, so that they
        // apply from the first page.
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        {
            // The painter lives in a block of its own: its destructor ends the painting and
            // completes the PDF before the time is read below.
            QPainter painter(&writer);
            // Converts millimetres to dots, about 11.81 per millimetre at 300 dpi, and so must
            // match the resolution set above.
            const double k = 300 / 25.4;
            for (int page = 0; page < prepared.pages.size(); ++page) {
                // The writer already begins with a page, so a new one is started just between
                // pages; otherwise the file would open with a blank sheet.
                if (page > 0)
                    writer.newPage();
                drawReportStrings(painter, prepared.pages[page], k);
            }
        }
        direct.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("list of %d rows: %d pages\n", ListRows, pages);
    report("list report 10,000 rows to PDF", program, direct);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object is constructed, as Qt reads the platform then.
    // Offscreen lets the text be measured and drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return BenchRatio::run<QGuiApplication>(argc, argv, s_runs);
}
