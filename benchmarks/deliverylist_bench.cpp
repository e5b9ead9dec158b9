// The delivery-note list over 100,000 closed notes (two lines each) on a new installation's
// database: the page's list dataset built by openDocumentList over documentListStatement (what
// the delivery page's refresh runs: the dataset opens and goes to the last row), until its rows
// can be shown, in each ordering of the list; beside it the same statement's first 100 rows and
// the reversed statement's first 100 rows (the list's last rows) read by a cursor. Interleaved
// runs, medians. docs/PERFORMANCE.md has the figures.
//   deliverylist_bench [runs]   (default 5)

#include "documents/editor/documentlist.h"

#include "benchmarks/benchpairs.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "tests/support/schemadatabase.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 5;
constexpr int Notes = 100000;
constexpr int LinesPerNote = 2;

class DeliveryListBench : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        Connection &data = db();
        const int currency = data.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        const int book = data.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
        data.execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                     "ISACTIVE) VALUES (?, 'Szállítólevél', 'SZ', 0, 2026, 1, 1)"_s,
                     {book});
        const int first = data.scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(
                                          Notes * (LinesPerNote + 1)))
                              .toInt() -
                          Notes * (LinesPerNote + 1) + 1;
        TransactionScope scope(data);
        Statement head = data.prepare(
            u"INSERT INTO SZLEVF (ID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
            "VEVOAZO, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, ROGZDAT, ROGZTIME, TELJDAT, "
            "VALUTAID, ALAPVALUTAID, EUROSZORZO, MEGJEGYZES, LEFTSYMBOL, RIGHTSYMBOL, "
            "MODKESZLET, INVOICEFROMTHIS) VALUES (?, ?, 'SZ', ?, 2026, 1, ?, ?, ?, '6720', "
            "'Szeged', ?, ?, ?, ?, ?, ?, 1, ?, '', 'Ft', 1, ?)"_s);
        Statement line = data.prepare(
            u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, AFA, "
            "AFAAZO) VALUES (?, ?, ?, ?, 'db', ?, ?, 27, 1)"_s);
        int id = first;
        const QDate start(2022, 1, 1);
        for (int n = 0; n < Notes; ++n) {
            const int note = id++;
            const QDate day = start.addDays(n / 70);
            const QDateTime time(day, QTime(8, 0).addSecs((n % 70) * 300));
            head.execute({note, book, n + 1, n % 50 == 0 ? 3 : 0, 1000 + n % 400,
                          u"Vevő %1 Kft."_s.arg(n % 400), u"Kárász utca %1."_s.arg(n % 90),
                          QDateTime(day, QTime(0, 0)), time, QDateTime(day, QTime(0, 0)),
                          currency, currency, u"Megjegyzés %1"_s.arg(n % 1000), n % 3 == 0 ? 1 : 0});
            for (int l = 0; l < LinesPerNote; ++l)
                line.execute({id++, note, 5000 + (n + l) % 300, u"Termék %1"_s.arg((n + l) % 300),
                              1 + l, 100.0 + (n % 17)});
        }
        scope.commit();
        BenchPairs::recomputeIndexStatistics(data, {u"SZLEVF"_s, u"SZLEVT"_s});
    }
};

TEST_F(DeliveryListBench, FirstRowsOfOneHundredThousandNotes)
{
    const char *names[] = {"by date", "by number", "by customer", "by note"};
    for (int order = 0; order < 4; ++order) {
        DocumentListFilter filter;
        filter.order = order;
        const DocumentListStatement statement =
            documentListStatement(deliveryNoteListKind(), filter);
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
        pair.print(qPrintable(u"delivery list, 100k notes, %1 (vs 2 x 100 rows)"_s.arg(
            QString::fromLatin1(names[order]))));
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
