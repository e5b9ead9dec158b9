// The delivery-note and quotation lists as their pages open them, with the pages' default
// filters (no date range, no deleted documents, no type, currency or book), in every order, on
// databases of the benchmark's layout (documentlistsfill.h) of any size: the growth at 10,000,
// 100,000 and 1,000,000 documents. Only when LEDGORA_DOCUMENTLISTS_DB names a folder: its
// delivery.fdb and quotation.fdb are opened, or made and filled with
// LEDGORA_DOCUMENTLISTS_DOCUMENTS documents (100,000 unless set) when missing. The delivery-note
// list also with its currency filter on (a filter the page does not keep), the currency every
// note has.
// - program: the page's refresh, openDocumentList on a query dataset until its last row can be
//   shown (the first rows read, then the last ones by the reversed statement); and the refresh
//   returning to the document shown last, one in the middle of the list;
// - direct: the statement's first 100 rows and the reversed statement's first 100 rows by
//   cursors; the look-up of the document's key and the 100 rows each side of it;
// - with the currency filter, the page's path weighs it first (weighDocumentListFilter), the
//   direct form reads the weighed statements, and "before" the statements unweighed.
// Interleaved runs (LEDGORA_DOCUMENTLISTS_RUNS, 5 unless set), medians; the engine's plan of
// each statement's walk of the heads.
//   LEDGORA_DOCUMENTLISTS_DB=/folder documentlists_bench --gtest_filter='*Growth*'

#include "benchmarks/benchpairs.h"
#include "benchmarks/documentlistsfill.h"

#include "data/schema/schemainstaller.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString plan(Connection &db, const QString &sql)
{
    QStringList names;
    return db.prepare(NamedParameters::translate(sql, &names)).plan();
}

void measureList(const DocumentListsLayout::ListTables &t, const QString &path, int runs,
                 bool currencyFilter)
{
    const bool made = QFileInfo::exists(path);
    if (!made)
        SchemaInstaller::createDatabase(path);
    Connection db;
    ConnectionParams params;
    params.database = path;
    params.user = SchemaInstaller::databaseOwner();
    db.open(params);
    if (!made) {
        const int count = qEnvironmentVariableIsSet("LEDGORA_DOCUMENTLISTS_DOCUMENTS")
                              ? qEnvironmentVariableIntValue("LEDGORA_DOCUMENTLISTS_DOCUMENTS")
                              : 100000;
        DocumentListsLayout::fillDocuments(db, t, count);
    }
    const int documents = db.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(t.head)).toInt();
    // The middle document of the fill (not a deleted one), as the 100,000 benchmark takes it.
    const int middle = db.scalar(u"SELECT MIN(ID) FROM %1"_s.arg(t.head)).toInt() +
                       (documents / 2 + 1) * 3;
    std::printf("%s: %d documents in %s\n", t.name, documents, qPrintable(path));
    const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
    for (int ordering = 0; ordering < (currencyFilter ? 8 : 4); ++ordering) {
        const int order = ordering % 4;
        DocumentListFilter filter;
        filter.order = order;
        // The currency filter on, the currency of every document: a filter the page does not
        // keep, on a column of its own index.
        filter.currencyOn = ordering >= 4;
        filter.currencyId = currency;
        const DocumentListStatement plain = documentListStatement(t.kind(), filter);
        // The page weighs the filter before each build (the delivery-note page's refresh).
        DocumentListFilter weighed = filter;
        weighDocumentListFilter(db, t.kind(), weighed);
        const DocumentListStatement statement = documentListStatement(t.kind(), weighed);
        std::printf("  order %d plan: %s / reversed: %s\n", order,
                    qPrintable(BenchPairs::planWalks(plan(db, statement.sql), u"H"_s)),
                    qPrintable(BenchPairs::planWalks(plan(db, statement.reversedSql), u"H"_s)));
        if (filter.currencyOn)
            std::printf("  order %d plan before: %s / reversed: %s\n", order,
                        qPrintable(BenchPairs::planWalks(plan(db, plain.sql), u"H"_s)),
                        qPrintable(BenchPairs::planWalks(plan(db, plain.reversedSql), u"H"_s)));
        BenchPairs::Pair shown, back;
        std::vector<BenchPairs::Sample> before;
        bool found = true;
        const auto built = [&] {
            DocumentListFilter page = filter;
            weighDocumentListFilter(db, t.kind(), page);
            return documentListStatement(t.kind(), page);
        };
        for (int run = 0; run < runs; ++run) {
            shown.program.push_back(BenchPairs::timed([&] {
                DataSet list;
                list.setProvider(std::make_shared<QueryProvider>(db, QString()));
                openDocumentList(list, built(), 0);
            }));
            shown.direct.push_back(
                BenchPairs::timed([&] { DocumentListsLayout::readBothEnds(db, statement); }));
            if (filter.currencyOn)
                before.push_back(
                    BenchPairs::timed([&] { DocumentListsLayout::readBothEnds(db, plain); }));
            back.program.push_back(BenchPairs::timed([&] {
                DataSet list;
                list.setProvider(std::make_shared<QueryProvider>(db, QString()));
                openDocumentList(list, built(), middle);
                found = found && list.fieldByName(u"ID"_s).asInteger() == middle;
            }));
            back.direct.push_back(BenchPairs::timed(
                [&] { DocumentListsLayout::lookUpAndAround(db, statement, middle); }));
        }
        EXPECT_TRUE(found);
        const QString what = u"%1, %2k, order %3%4"_s.arg(QString::fromLatin1(t.name))
                                 .arg(documents / 1000)
                                 .arg(order)
                                 .arg(filter.currencyOn ? u", one currency"_s : QString());
        shown.print(qPrintable(what + u" (vs 2 x 100 rows)"_s));
        if (!before.empty())
            BenchPairs::printSingle(qPrintable(what + u", before: 2 x 100 rows unweighed"_s),
                                    before);
        back.print(qPrintable(what + u", back to the middle"_s));
    }
}

TEST(DocumentListGrowth, DeliveryNoteAndQuotationListsInEveryOrder)
{
    const QString folder = qEnvironmentVariable("LEDGORA_DOCUMENTLISTS_DB");
    if (folder.isEmpty())
        GTEST_SKIP() << "LEDGORA_DOCUMENTLISTS_DB names no folder";
    int runs = 5;
    if (const int asked = qEnvironmentVariableIntValue("LEDGORA_DOCUMENTLISTS_RUNS"); asked > 0)
        runs = asked;
    ASSERT_TRUE(QDir().mkpath(folder));
    // Only the delivery-note page has the currency filter.
    measureList(DocumentListsLayout::DocumentLists[0], QDir(folder).filePath(u"delivery.fdb"_s),
                runs, true);
    measureList(DocumentListsLayout::DocumentLists[1], QDir(folder).filePath(u"quotation.fdb"_s),
                runs, false);
}

} // namespace
