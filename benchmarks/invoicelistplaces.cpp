// The list pages' set-up and the direct form of a list's return to a row, and the timing of the
// two side by side, which the invoice list benchmarks share.

#include "benchmarks/invoicelistdatabase.h"
#include "benchmarks/benchpairs.h"
#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "invoice/register/invoicelistquery.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace InvoiceListBench {

// Leaves the list closed, so the caller chooses where to open it. The provider carries both
// directions and has to be set before the dataset is opened.
void setListQuery(DataSet &list, Connection &db, const QString &sql, const QString &reversed)
{
    auto provider = std::make_shared<QueryProvider>(db, sql);
    provider->setReversedCommandText(reversed);
    list.setProvider(provider);
}

// One loop serves both sides, but only the from side looks for the row; the before side just
// counts. When holdsSql gives no row for the ID, the result is false and no range is read.
bool readAroundDirectly(Connection &db, const ListRowPlace &place, int id, int rowsEachSide)
{
    Cursor holds = db.openCursor(place.holdsSql, QVariantMap{{u"LISTROWID"_s, id}});
    if (!holds.next())
        return false;
    const ListAroundStatements around = place.around(listRowKey(holds));
    bool landed = false;
    for (const QStringList *side : {&around.from, &around.before}) {
        const bool from = side == &around.from;
        int read = 0;
        for (const QString &range : *side) {
            Cursor cursor = db.openCursor(range, around.params);
            const int idColumn = cursor.indexOf(u"ID"_s);
            // The from side has no limit until the row is met, since any number of equal rows may
            // stand before it.
            for (; (read < rowsEachSide || (from && !landed)) && cursor.next(); ++read) {
                for (int c = 0; c < cursor.columnCount(); ++c)
                    benchmark::DoNotOptimize(cursor.value(c));
                if (from && !landed && cursor.value(idColumn).toLongLong() == id) {
                    landed = true;
                    // The loop's own ++read follows, so the row counts as the first: with
                    // rowsEachSide 100, it and 99 rows after it are read.
                    read = 0;
                }
            }
            if (read >= rowsEachSide && (!from || landed))
                break;
        }
    }
    return landed;
}

ListReturn timeListReturn(benchmark::State &state, BenchPairs::Pair &pair, Connection &db,
                          const InvoiceListFilter &plain, bool grouped, int id)
{
    // The direct form's place is weighed and built once, outside the timing; the program form does
    // both again in every run.
    InvoiceListFilter weighed = plain;
    InvoiceListQuery::weighFilters(db, weighed, grouped);
    const ListRowPlace directPlace = InvoiceListQuery::listRowPlace(weighed, grouped);
    ListReturn result;
    for (auto _ : state) {
        pair.program.push_back(BenchPairs::timed([&] {
            InvoiceListFilter filter = plain;
            InvoiceListQuery::weighFilters(db, filter, grouped);
            DataSet list;
            setListQuery(list, db, InvoiceListQuery::listBlockSql(filter, grouped),
                         InvoiceListQuery::listBlockSql(filter, grouped, true));
            // openListAt stands first in the condition so that the list is opened in every run,
            // even after an earlier miss.
            result.found =
                openListAt(list, InvoiceListQuery::listRowPlace(filter, grouped), id, true) &&
                result.found && list.fieldByName(u"ID"_s).asInteger() == id;
            result.read = list.fetchedRecordCount();
        }));
        pair.direct.push_back(BenchPairs::timed([&] {
            result.landed = readAroundDirectly(db, directPlace, id, 100) && result.landed;
        }));
    }
    return result;
}

} // namespace InvoiceListBench
