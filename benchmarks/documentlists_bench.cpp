// The document lists over 100,000 closed documents (two lines each) on a new installation's
// database: the delivery-note, quotation and goods-receipt lists' datasets built by
// openDocumentList over documentListStatement (what a page's refresh runs: the dataset opens and
// goes to the last row), until their rows can be shown, in each ordering of the list (the
// goods receipts also grouped by currency, a setting of their page); beside it the same
// statement's first 100 rows and the reversed statement's first 100 rows (the list's last rows)
// read by a cursor. The cash-in and cash-out voucher lists over 100,000 vouchers: the list opened
// on its first rows beside the statement's first 100 rows, and opened again returning to the
// voucher shown last (one in the middle of the list and one among its newest) as the page's
// refresh does it, beside the look-up of the voucher's key and the 100 rows from it on and the
// 100 before it. The goods-receipt summary with its panel's kept switches, as its panel builds
// it, beside its rows' first 100 rows and its totals. Interleaved runs, medians.
// docs/PERFORMANCE.md has the figures.
//   documentlists_bench [runs]   (default 5)

#include "documents/cashvouchers/cashvoucherkind.h"
#include "documents/cashvouchers/cashvoucherlist.h"
#include "documents/editor/documentlist.h"
#include "documents/goodsreceipts/goodsreceiptlist.h"
#include "documents/goodsreceipts/goodsreceiptsummary.h"
#include "salesdocs/quotations/quotationlist.h"

#include "benchmarks/benchpairs.h"
#include "benchmarks/documentlistsfill.h"
#include "data/lists/listorder.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/numbers/numberformat.h"
#include "data/schema/schemainstaller.h"
#include "tests/support/schemadatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using DocumentListsLayout::DocumentLists;
using DocumentListsLayout::ListTables;

int s_runs = 5;
constexpr int Notes = 100000;
constexpr int LinesPerNote = 2;

class DocumentListsBench : public SchemaDatabaseTest
{
protected:
    int nextIds(int count) { return DocumentListsLayout::nextIds(db(), count); }

    // The documents of one list; the id of the first one (a document's lines follow its id).
    int fillDocuments(const ListTables &t)
    {
        return DocumentListsLayout::fillDocuments(db(), t, Notes, LinesPerNote);
    }

    // A list opened over the statement as a page's refresh opens it; the rows it read.
    int openedListRows(const DocumentListStatement &statement)
    {
        DataSet list;
        list.setProvider(std::make_shared<QueryProvider>(db(), QString()));
        openDocumentList(list, statement, 0);
        return list.fetchedRecordCount();
    }

    void lookUpAndAround(const DocumentListStatement &statement, int id)
    {
        DocumentListsLayout::lookUpAndAround(db(), statement, id);
    }

    // The list opened again on a row (a page's refresh returning to the row shown last, as the
    // page does it: openDocumentList), against the look-up and the rows around it.
    void returnToTheRow(const DocumentListStatement &statement, int id, const QString &what,
                        ListEnd otherwise = ListEnd::Last)
    {
        BenchPairs::Pair pair;
        bool found = true;
        int read = 0;
        for (int run = 0; run < s_runs; ++run) {
            pair.program.push_back(BenchPairs::timed([&] {
                DataSet list;
                auto provider = std::make_shared<QueryProvider>(db(), statement.sql);
                list.setProvider(provider);
                openDocumentList(list, statement, id, otherwise);
                found = found && list.fieldByName(u"ID"_s).asInteger() == id;
                read = list.fetchedRecordCount();
            }));
            pair.direct.push_back(BenchPairs::timed([&] { lookUpAndAround(statement, id); }));
        }
        ASSERT_TRUE(found);
        std::printf("(rows read: %d)\n", read);
        pair.print(qPrintable(what + u" (vs look-up + 2 x 100 rows)"_s));
    }

    // Vouchers of one kind; the id of the first one.
    int fillVouchers(const CashVoucherKind &kind)
    {
        Connection &data = db();
        const int first = nextIds(Notes);
        TransactionScope scope(data);
        Statement voucher = data.prepare(
            kind.incoming
                ? u"INSERT INTO BEPENZTARBIZ (ID, SORSZAM, UTOTAG, ELOTAG, BEFIZDATUM, "
                  "BEFIZETONEV, BEFIZOSSZEG, CERTTYPE, LEFTSYMBOL, RIGHTSYMBOL) "
                  "VALUES (?, ?, 2026, 'PB', ?, ?, ?, 0, '', 'Ft')"_s
                : u"INSERT INTO KIPENZTARBIZ (ID, SORSZAM, UTOTAG, ELOTAG, DATUM, ATVEVO, "
                  "OSSZEG, CERTTYPE, LEFTSYMBOL, RIGHTSYMBOL) "
                  "VALUES (?, ?, 2026, 'PK', ?, ?, ?, 0, '', 'Ft')"_s);
        const QDate start(2022, 1, 1);
        for (int n = 0; n < Notes; ++n)
            voucher.execute({first + n, n + 1, QDateTime(start.addDays(n / 70), QTime(0, 0)),
                             u"Partner %1"_s.arg(n % 400), 1000.0 + n % 50});
        scope.commit();
        BenchPairs::recomputeIndexStatistics(data, {kind.table});
        return first;
    }
};

TEST_F(DocumentListsBench, FirstRowsOfOneHundredThousandDocuments)
{
    for (const ListTables &t : DocumentLists) {
        // A document in the middle of the list (not a deleted one).
        const int middle = fillDocuments(t) + (Notes / 2 + 1) * (LinesPerNote + 1);
        const int orders = t.kind().orderColumns.isEmpty() ? 4 : int(t.kind().orderColumns.size());
        // The goods receipts also grouped by currency (a setting the page keeps).
        for (int ordering = 0; ordering < (t.kind().orderColumns.isEmpty() ? 1 : 2) * orders;
             ++ordering) {
            const int order = ordering % orders;
            const bool grouped = ordering >= orders;
            DocumentListFilter filter;
            filter.order = order;
            filter.currencyFirst = grouped;
            const DocumentListStatement statement = documentListStatement(t.kind(), filter);
            BenchPairs::Pair pair;
            int rows = 0, read = 0;
            for (int run = 0; run < s_runs; ++run) {
                pair.program.push_back(BenchPairs::timed([&] {
                    DataSet list;
                    list.setProvider(std::make_shared<QueryProvider>(db(), QString()));
                    openDocumentList(list, statement, 0);
                    rows = list.isEmpty() ? 0 : 1; // a count would read every row
                    read = list.fetchedRecordCount();
                }));
                pair.direct.push_back(BenchPairs::timed([&] {
                    // No filter is on: the statements have no parameters.
                    for (const QString &sql : {statement.sql, statement.reversedSql}) {
                        Cursor cursor = db().openCursor(sql);
                        for (int r = 0; r < 100 && cursor.next(); ++r)
                            for (int c = 0; c < cursor.columnCount(); ++c)
                                (void)cursor.value(c);
                    }
                }));
            }
            ASSERT_EQ(rows, 1);
            std::printf("(rows read: %d)\n", read);
            pair.print(qPrintable(
                u"%1, 100k, order %2%3 (vs 2 x 100 rows)"_s.arg(QString::fromLatin1(t.name))
                    .arg(order)
                    .arg(grouped ? u", by currency"_s : QString())));
            if (!statement.order.isEmpty())
                returnToTheRow(statement, middle,
                               u"%1, 100k, order %2%3, back to one in the middle"_s
                                   .arg(QString::fromLatin1(t.name))
                                   .arg(order)
                                   .arg(grouped ? u", by currency"_s : QString()));
        }
    }
}

// The goods-receipt list with the book its page keeps chosen: a book of every hundredth receipt
// and the book of the others, in each order, grouped by currency and not (the page's two stored
// switches together), the first rows as the page's refresh opens them.
TEST_F(DocumentListsBench, GoodsReceiptListWithItsStoredBook)
{
    const ListTables &t = DocumentLists[2];
    fillDocuments(t);
    const int book = db().scalar(u"SELECT MIN(ID) FROM INCOMINGCERTBOOKS"_s).toInt();
    const int rare = nextIds(1);
    db().execute(u"INSERT INTO INCOMINGCERTBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                 "ISACTIVE) VALUES (?, 'Ritka', 'RB', 0, 2026, 1, 1)"_s,
                 {rare});
    db().execute(u"UPDATE BEBIZF SET INCOMINGCERTBOOKID=? WHERE MOD(SORSZAM, 100)=0"_s, {rare});
    BenchPairs::recomputeIndexStatistics(db(), {t.head});
    const int orders = int(t.kind().orderColumns.size());
    for (const int chosen : {book, rare}) {
        for (int ordering = 0; ordering < 2 * orders; ++ordering) {
            DocumentListFilter filter;
            filter.order = ordering % orders;
            filter.currencyFirst = ordering >= orders;
            filter.bookIds = {chosen};
            const DocumentListStatement statement = documentListStatement(t.kind(), filter);
            BenchPairs::Pair pair;
            int read = 0;
            for (int run = 0; run < s_runs; ++run) {
                pair.program.push_back(
                    BenchPairs::timed([&] { read = openedListRows(statement); }));
                pair.direct.push_back(BenchPairs::timed([&] {
                    for (const QString &sql : {statement.sql, statement.reversedSql}) {
                        Cursor cursor = db().openCursor(sql, statement.params);
                        for (int r = 0; r < 100 && cursor.next(); ++r)
                            for (int c = 0; c < cursor.columnCount(); ++c)
                                (void)cursor.value(c);
                    }
                }));
            }
            std::printf("(rows read: %d)\n", read);
            pair.print(
                qPrintable(u"goods receipts, %1 book, order %2%3 (vs 2 x 100 rows)"_s
                               .arg(chosen == rare ? u"every hundredth receipt's"_s : u"an empty"_s)
                               .arg(filter.order)
                               .arg(filter.currencyFirst ? u", by currency"_s : QString())));
            if (BenchPairs::Pair::medianOf(pair.program, &BenchPairs::Sample::wallMs) > 50)
                std::printf("  plan: %s\n",
                            qPrintable(db().prepare(statement.reversedSql).plan().simplified()));
        }
    }
}

// The goods-receipt summary with the switches its panel keeps (date range of a kind, paid, pay
// mode, amount limits, order, book), as the panel's CreateSummary builds it before its print:
// the rows opened as a list and the totals' lines; beside it the rows statement's first 100 rows
// and the totals read by cursors. A sum over the range: every receipt of the range and its
// lines are read whatever is shown.
TEST_F(DocumentListsBench, GoodsReceiptSummaryWithItsKeptSwitches)
{
    fillDocuments(DocumentLists[2]);
    // The installation's book: the receipts are in one of their own.
    const int book = db().scalar(u"SELECT MIN(ID) FROM INCOMINGCERTBOOKS"_s).toInt();
    db().execute(u"UPDATE BEBIZF SET FIZMOD=CASE WHEN MOD(SORSZAM, 4)=0 THEN 'Készpénz' ELSE "
                 "'Átutalás' END, FIZETVE=CASE WHEN MOD(SORSZAM, 3)=0 THEN 0 ELSE 1 END"_s);
    BenchPairs::recomputeIndexStatistics(db(), {u"BEBIZF"_s});
    struct Case
    {
        const char *name;
        std::function<void(GoodsReceiptSummaryFilter &)> set;
    };
    // The receipts run from 2022 over about four years, 70 a day.
    const Case cases[] = {
        {"every receipt", [](GoodsReceiptSummaryFilter &) {}},
        {"one month by recording day",
         [](GoodsReceiptSummaryFilter &f) {
             f.dateFrom = QDate(2024, 3, 1);
             f.dateTo = QDate(2024, 3, 31);
         }},
        {"one year by due day",
         [](GoodsReceiptSummaryFilter &f) {
             f.dateKind = 2;
             f.dateFrom = QDate(2024, 1, 1);
             f.dateTo = QDate(2024, 12, 31);
         }},
        {"one year, unpaid, cash",
         [](GoodsReceiptSummaryFilter &f) {
             f.dateFrom = QDate(2024, 1, 1);
             f.dateTo = QDate(2024, 12, 31);
             f.paid = false;
             f.payMode = u"Készpénz"_s;
         }},
        {"one year, amounts 250 to 300",
         [](GoodsReceiptSummaryFilter &f) {
             f.dateFrom = QDate(2024, 1, 1);
             f.dateTo = QDate(2024, 12, 31);
             f.minAmount = 250;
             f.maxAmount = 300;
         }},
        {"a book without receipts", [book](GoodsReceiptSummaryFilter &f) { f.bookIds = {book}; }},
    };
    for (const Case &c : cases) {
        for (int order = 0; order < 4; ++order) {
            GoodsReceiptSummaryFilter filter;
            filter.order = order;
            c.set(filter);
            const SummaryQuery rows = goodsReceiptSummaryRows(filter);
            const SummaryQuery totals = goodsReceiptSummaryTotals(filter);
            BenchPairs::Pair pair;
            int read = 0;
            for (int run = 0; run < s_runs; ++run) {
                pair.program.push_back(BenchPairs::timed([&] {
                    read = openedListRows({rows.sql, rows.params});
                    (void)goodsReceiptSummaryTotalLines(
                        db(), filter, [](const QString &key) { return key; }, NumberFormat());
                }));
                pair.direct.push_back(BenchPairs::timed([&] {
                    Cursor cursor = db().openCursor(rows.sql, rows.params);
                    for (int r = 0; r < 100 && cursor.next(); ++r)
                        for (int col = 0; col < cursor.columnCount(); ++col)
                            (void)cursor.value(col);
                    cursor.close();
                    Cursor sums = db().openCursor(totals.sql, totals.params);
                    sums.next();
                    for (int col = 0; col < sums.columnCount(); ++col)
                        (void)sums.value(col);
                }));
            }
            std::printf("(rows read: %d)\n", read);
            pair.print(qPrintable(u"goods-receipt summary, %1, order %2 (vs 100 rows + totals)"_s
                                      .arg(QString::fromLatin1(c.name))
                                      .arg(order)));
        }
    }
}

TEST_F(DocumentListsBench, CashVoucherListsOfOneHundredThousandVouchers)
{
    const char *names[] = {"by party", "by number", "by date"};
    for (const CashVoucherKind *kind : {&cashInKind(), &cashOutKind()}) {
        const int first = fillVouchers(*kind);
        // The newest voucher but ten (the last rows by date and number), and one in the middle.
        const int newest = first + Notes - 10, middle = first + Notes / 2;
        for (int order = 0; order < 3; ++order) {
            CashVoucherList::Filter filter;
            filter.order = order;
            DocumentListStatement statement;
            statement.sql = CashVoucherList::sql(*kind, filter);
            statement.reversedSql = CashVoucherList::reversedSql(*kind, filter);
            statement.holdsSql = CashVoucherList::holdsSql(*kind, filter);
            statement.rowsSql = CashVoucherList::rowsSql(*kind, filter);
            statement.order = CashVoucherList::orderBy(*kind, filter);
            const auto open = [&](DataSet &list) {
                auto provider = std::make_shared<QueryProvider>(db(), statement.sql);
                provider->setReversedCommandText(statement.reversedSql);
                list.setProvider(provider);
                list.open();
            };
            BenchPairs::Pair shown;
            for (int run = 0; run < s_runs; ++run) {
                shown.program.push_back(BenchPairs::timed([&] {
                    DataSet list;
                    open(list);
                }));
                shown.direct.push_back(BenchPairs::timed([&] {
                    Cursor cursor = db().openCursor(statement.sql);
                    for (int r = 0; r < 100 && cursor.next(); ++r)
                        for (int c = 0; c < cursor.columnCount(); ++c)
                            (void)cursor.value(c);
                }));
            }
            const QString what =
                u"%1 list, 100k, %2"_s.arg(kind->table, QLatin1StringView(names[order]));
            shown.print(qPrintable(what + u" (vs 100 rows)"_s));
            // The page's refresh returning to the voucher shown last (TCashVoucherListPanel).
            returnToTheRow(statement, newest, what + u", back to the newest"_s, ListEnd::First);
            returnToTheRow(statement, middle, what + u", back to one in the middle"_s,
                           ListEnd::First);
        }
    }
}

// The walks of a list's heads in a plan (alias H or V), without the lines' look-ups.
QString headWalks(const QString &plan)
{
    static const QRegularExpression walk(u"\\b[HV] (ORDER \\w+|INDEX \\([^)]*\\)|NATURAL)"
                                         u"( INDEX \\([^)]*\\))?"_s);
    QStringList walks;
    for (auto it = walk.globalMatch(plan); it.hasNext();) {
        const QString found = it.next().captured(0);
        if (!walks.contains(found))
            walks.append(found);
    }
    return (plan.contains(u"SORT"_s) ? u"SORT "_s : QString()) + walks.join(u"; "_s);
}

// The lists' first rows on a database made once outside the run, of the layout above at 10,000,
// 100,000 or 1,000,000 documents: LEDGORA_RECEIPTS_DB names one holding goods receipts,
// LEDGORA_CASH_DB one holding vouchers of both kinds. The page's default filters (none; every
// book; deleted receipts hidden), every order, the goods receipts also grouped by currency:
// the list opened as the page opens it (the goods receipts on their last row, the vouchers on
// their first) beside the statements' 100 rows (both ends for the goods receipts) by a cursor;
// the plan of each statement printed.
TEST_F(DocumentListsBench, FirstRowsOnAKeptDatabase)
{
    const QString receipts = qEnvironmentVariable("LEDGORA_RECEIPTS_DB");
    const QString cash = qEnvironmentVariable("LEDGORA_CASH_DB");
    if (receipts.isEmpty() && cash.isEmpty())
        GTEST_SKIP() << "LEDGORA_RECEIPTS_DB or LEDGORA_CASH_DB names no database";
    const auto opened = [](const QString &path) {
        auto kept = std::make_unique<Connection>();
        ConnectionParams params;
        params.database = path;
        params.user = SchemaInstaller::databaseOwner();
        kept->open(params);
        return kept;
    };
    const auto cursorRows = [](Connection &kept, const QString &sql) {
        Cursor cursor = kept.openCursor(sql);
        for (int r = 0; r < 100 && cursor.next(); ++r)
            for (int c = 0; c < cursor.columnCount(); ++c)
                (void)cursor.value(c);
    };
    const auto measure = [&](Connection &kept, const DocumentListStatement &statement,
                             ListEnd end, const QString &what) {
        BenchPairs::Pair pair;
        int read = 0;
        for (int run = 0; run < s_runs; ++run) {
            pair.program.push_back(BenchPairs::timed([&] {
                DataSet list;
                list.setProvider(std::make_shared<QueryProvider>(kept, QString()));
                openDocumentList(list, statement, 0, end);
                read = list.fetchedRecordCount();
            }));
            pair.direct.push_back(BenchPairs::timed([&] {
                cursorRows(kept, statement.sql);
                if (end == ListEnd::Last)
                    cursorRows(kept, statement.reversedSql);
            }));
        }
        std::printf("(rows read: %d)\n", read);
        pair.print(qPrintable(what));
        std::printf("  plan: %s\n  reversed: %s\n",
                    qPrintable(headWalks(kept.prepare(statement.sql).plan())),
                    qPrintable(headWalks(kept.prepare(statement.reversedSql).plan())));
        std::fflush(stdout);
    };
    if (!receipts.isEmpty()) {
        const auto kept = opened(receipts);
        const int count = kept->scalar(u"SELECT COUNT(*) FROM BEBIZF"_s).toInt();
        const DocumentListKind &kind = goodsReceiptListKind();
        const int orders = int(kind.orderColumns.size());
        for (int ordering = 0; ordering < 2 * orders; ++ordering) {
            DocumentListFilter filter;
            filter.order = ordering % orders;
            filter.currencyFirst = ordering >= orders;
            measure(*kept, documentListStatement(kind, filter), ListEnd::Last,
                    u"goods-receipt list, %1, order %2%3 (vs 2 x 100 rows)"_s.arg(count)
                        .arg(filter.order)
                        .arg(filter.currencyFirst ? u", by currency"_s : QString()));
        }
    }
    if (!cash.isEmpty()) {
        const auto kept = opened(cash);
        for (const CashVoucherKind *kind : {&cashInKind(), &cashOutKind()}) {
            const int count =
                kept->scalar(u"SELECT COUNT(*) FROM %1"_s.arg(kind->table)).toInt();
            for (int order = 0; order < 3; ++order) {
                CashVoucherList::Filter filter;
                filter.order = order;
                DocumentListStatement statement;
                statement.sql = CashVoucherList::sql(*kind, filter);
                statement.reversedSql = CashVoucherList::reversedSql(*kind, filter);
                statement.holdsSql = CashVoucherList::holdsSql(*kind, filter);
                statement.rowsSql = CashVoucherList::rowsSql(*kind, filter);
                statement.order = CashVoucherList::orderBy(*kind, filter);
                measure(*kept, statement, ListEnd::First,
                        u"%1 list, %2, order %3 (vs 100 rows)"_s.arg(kind->table).arg(count).arg(
                            order));
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
