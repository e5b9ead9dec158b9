// Closing the drafts of the document pages on a new installation's database: a 20-line delivery
// note (the stock moved out), a 50-line goods receipt (the stock moved in, the last purchase
// prices recorded) and a 20-line quotation (no stock), each by the class its page calls
// (DocumentCloseTransaction, GoodsReceiptStore::close), beside the same statements run directly
// in one transaction: prepared once before the runs, values as parameters, the shared column
// lists read once. The draft is written outside the timed part; each close commits. Runs are
// interleaved (program, direct, program, ...); medians are printed with their ratio.
// docs/PERFORMANCE.md has the figures.
//   documentclose_bench [runs]   (default 21)

#include "documents/editor/documentclosetransaction.h"
#include "documents/editor/documentpagekind.h"
#include "documents/goodsreceipts/goodsreceiptstore.h"
#include "foundation/db/tablecolumns.h"

#include "benchmarks/benchpairs.h"
#include "tests/support/schemadatabase.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 21;

class DocumentCloseBench : public SchemaDatabaseTest
{
protected:
    int newId() { return db().scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt(); }

    void prepare(const DocumentPageKind &kind, int lines)
    {
        m_book = newId();
        db().execute(u"INSERT INTO %1 (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, ISACTIVE) "
                     "VALUES (?, 'Könyv', 'B', 10, 2026, 1, 1)"_s.arg(kind.bookTable),
                     {m_book});
        m_currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        for (int i = 0; i < lines; ++i) {
            const int id = newId();
            db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, PRODUCTTYPE, STATUS, "
                         "CURRENCYID, LASTINITIALCOST) VALUES (?, 100000, 0, 0, 0, ?, 5)"_s,
                         {id, m_currency});
            m_products.push_back(id);
        }
    }

    int writeDraft(const DocumentPageKind &kind)
    {
        TransactionScope scope(db());
        const int draft = newId();
        db().execute(u"INSERT INTO %1 (ID, USERID, %2, ELOTAG, SORSZAM, UTOTAG, LEZARVA, VEVONEV, "
                     "ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, VALUTAID, ALAPVALUTAID) VALUES "
                     "(?, 5, ?, 'X', 1, 1, 0, 'Vevő Kft.', '2026-03-01', '2026-03-01 10:00', 1, 0, "
                     "?, ?)"_s.arg(kind.draftHeadTable, kind.bookColumn),
                     {draft, m_book, m_currency, m_currency});
        int row = 0;
        for (const int product : m_products)
            db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                         "EGYSEGAR, AFA, AFAAZO) VALUES (?, ?, ?, ?, 'db', ?, ?, 27, 1)"_s.arg(
                             kind.draftLineTable),
                         {newId(), draft, product, u"Termék %1"_s.arg(product), 1 + row % 3,
                          100.0 + row++});
        scope.commit();
        return draft;
    }

    DocumentCloseSetup setup(const DocumentPageKind &kind)
    {
        DocumentCloseSetup s;
        s.moveStock = &kind != &quotationKind();
        s.userId = 5;
        s.userName = u"anna"_s;
        s.logCaption = u"Új bizonylat"_s;
        if (&kind == &quotationKind())
            s.issueDate = QDateTime::currentDateTime();
        return s;
    }

    // The statements of the close, prepared once; run() closes one draft with them.
    struct Direct
    {
        Direct(Connection &db, const DocumentPageKind &kind)
            : kind(kind)
            , readDraft(db.prepare(u"SELECT %1 FROM %2 WHERE ID=?"_s.arg(kind.bookColumn,
                                                                         kind.draftHeadTable)))
            , lockBook(db.prepare(u"SELECT PREFIX, NUMBER, SUFFIX, COPIES FROM %1 WHERE ID=? "
                                  "WITH LOCK"_s.arg(kind.bookTable)))
            , highest(db.prepare(u"SELECT MAX(SORSZAM) FROM %1 WHERE ELOTAG=? AND UTOTAG=? AND "
                                 "%2=?"_s.arg(kind.headTable, kind.bookColumn)))
            , id(db.prepare(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s))
            , number(db.prepare(u"UPDATE %1 SET ELOTAG=?, SORSZAM=?, UTOTAG=?, LEZARVA=1, "
                                "MODKESZLET=?, PELDANYSZAM=?, %2=? WHERE ID=?"_s.arg(
                                    kind.draftHeadTable, kind.bookColumn)))
            , stamp(db.prepare(u"UPDATE %1 SET ROGZTIME=? WHERE ID=?"_s.arg(kind.draftHeadTable)))
            , issued(db.prepare(u"UPDATE %1 SET ROGZDAT=? WHERE ID=?"_s.arg(kind.draftHeadTable)))
            , counter(db.prepare(u"UPDATE %1 SET NUMBER=? WHERE ID=?"_s.arg(kind.bookTable)))
            , draftLines(db.prepare(
                  u"SELECT ID FROM %1 WHERE SZAMLAAZO=? ORDER BY ID"_s.arg(kind.draftLineTable)))
            , stockLines(db.prepare(u"SELECT CIKKAZO, COALESCE(MENNYISEG,0) FROM %1 WHERE "
                                    "SZAMLAAZO=? AND CIKKAZO+0>0"_s.arg(kind.lineTable)))
            , stockId(db.prepare(kind.storesStockCounter
                                   ? u"UPDATE %1 SET STOCKID=0 WHERE ID=?"_s.arg(kind.headTable)
                                   : u"SELECT 1 FROM RDB$DATABASE WHERE 0=?"_s))
            , lockStock(db.prepare(u"SELECT QUANTITY FROM PRODUCT WHERE ID=? WITH LOCK"_s))
            , writeStock(db.prepare(u"UPDATE PRODUCT SET QUANTITY=? WHERE ID=?"_s))
            , prices(db.prepare(u"SELECT T.CIKKAZO, COALESCE(T.EGYSEGAR,0) FROM BEBIZT T JOIN "
                                "PRODUCT P ON P.ID=T.CIKKAZO+0 WHERE T.SZAMLAAZO=? "
                                "AND T.CIKKAZO+0>0 ORDER BY T.ID"_s))
            , price(db.prepare(u"UPDATE PRODUCT SET LASTINITIALCOST=? WHERE ID=?"_s))
            , log(db.prepare(u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES "
                             "(?, ?, ?, ?)"_s))
            , dropLines(db.prepare(u"DELETE FROM %1 WHERE SZAMLAAZO=?"_s.arg(kind.draftLineTable)))
            , dropHead(db.prepare(u"DELETE FROM %1 WHERE ID=?"_s.arg(kind.draftHeadTable)))
            , copyHead(db.prepare(u"INSERT INTO %1 (ID, %2) SELECT ?, %2 FROM %3 WHERE ID=?"_s.arg(
                  kind.headTable,
                  sharedColumns(db, kind.draftHeadTable, kind.headTable, {u"ID"_s}).join(u", "_s),
                  kind.draftHeadTable)))
            , copyLine(db.prepare(
                  u"INSERT INTO %1 (ID, SZAMLAAZO, %2) SELECT ?, ?, %2 FROM %3 WHERE ID=?"_s.arg(
                      kind.lineTable,
                      sharedColumns(db, kind.draftLineTable, kind.lineTable,
                                    {u"ID"_s, u"SZAMLAAZO"_s})
                          .join(u", "_s),
                      kind.draftLineTable)))
        {}

        void run(Connection &db, int draft, bool moveStock, bool issueDate)
        {
            TransactionScope scope(db);
            const int book = BenchPairs::firstValue(readDraft, {draft}).toInt();
            QString prefix;
            int bookCounter = 0, year = 0, copies = 0;
            {
                Cursor row = lockBook.openCursor({book});
                row.next();
                prefix = row.toString(0);
                bookCounter = int(row.toInt(1));
                year = int(row.toInt(2));
                copies = int(row.toInt(3));
            }
            const int top = BenchPairs::firstValue(highest, {prefix, year, book}).toInt();
            const int serial = (top == 0 && bookCounter != 0) ? bookCounter : top + 1;
            const int document = BenchPairs::firstValue(id, {}).toInt();
            number.execute({prefix, serial, year, moveStock ? 1 : 0, copies, book, draft});
            stamp.execute({QDateTime::currentDateTime(), draft});
            if (issueDate)
                issued.execute({QDateTime::currentDateTime(), draft});
            counter.execute({serial, book});
            copyHead.execute({document, draft});
            std::vector<int> lines;
            {
                Cursor row = draftLines.openCursor({draft});
                while (row.next())
                    lines.push_back(int(row.toInt(0)));
            }
            for (const int line : lines)
                copyLine.execute({BenchPairs::firstValue(id, {}).toInt(), document, line});
            if (kind.storesStockCounter) {
                std::vector<std::pair<int, double>> bought;
                {
                    Cursor row = prices.openCursor({document});
                    while (row.next())
                        bought.emplace_back(int(row.toInt(0)), row.toDouble(1));
                }
                for (const auto &[product, cost] : bought)
                    if (cost > 0)
                        price.execute({cost, product});
            }
            if (moveStock) {
                std::map<int, double> change;
                {
                    Cursor row = stockLines.openCursor({document});
                    while (row.next())
                        change[int(row.toInt(0))] += kind.stockDirection * row.toDouble(1);
                }
                if (kind.storesStockCounter)
                    stockId.execute({document});
                for (const auto &[product, delta] : change) {
                    const double now = BenchPairs::firstValue(lockStock, {product}).toDouble();
                    writeStock.execute({now + delta, product});
                }
            }
            log.execute({5, u"anna"_s, QDateTime::currentDateTime(),
                         u"Új bizonylat ( %1/%2 )"_s.arg(serial).arg(year)});
            dropLines.execute({draft});
            dropHead.execute({draft});
            scope.commit();
        }

        const DocumentPageKind &kind;
        Statement readDraft, lockBook, highest, id, number, stamp, issued, counter, draftLines,
            stockLines, stockId, lockStock, writeStock, prices, price, log, dropLines, dropHead;
        Statement copyHead, copyLine;
    };

    void measure(const char *what, const DocumentPageKind &kind, int lines)
    {
        prepare(kind, lines);
        const DocumentCloseSetup closeSetup = setup(kind);
        const bool receipt = &kind == &goodsReceiptKind();
        Direct direct(db(), kind);
        BenchPairs::Pair pair;
        // One close of each before timing: the statements of both are prepared afterwards.
        for (int run = -1; run < s_runs; ++run) {
            int draft = writeDraft(kind);
            const BenchPairs::Sample program = BenchPairs::timed([&] {
                if (receipt) {
                    GoodsReceiptStore::CloseSetup receiptSetup;
                    receiptSetup.document = closeSetup;
                    receiptSetup.recordPrices = true;
                    GoodsReceiptStore(db()).close(draft, receiptSetup);
                } else {
                    DocumentCloseTransaction(db(), kind).close(draft, closeSetup);
                }
            });
            draft = writeDraft(kind);
            const BenchPairs::Sample plain = BenchPairs::timed(
                [&] { direct.run(db(), draft, closeSetup.moveStock, closeSetup.issueDate.isValid()); });
            if (run >= 0) {
                pair.program.push_back(program);
                pair.direct.push_back(plain);
            }
        }
        const int stored =
            db().scalar(u"SELECT COUNT(*) FROM %1"_s.arg(kind.lineTable)).toInt();
        ASSERT_EQ(stored, 2 * (s_runs + 1) * lines);
        ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM %1"_s.arg(kind.draftHeadTable)).toInt(), 0);
        pair.print(what);
    }

    int m_book = 0;
    int m_currency = 0;
    std::vector<int> m_products;
};

TEST_F(DocumentCloseBench, DeliveryNoteOfTwentyLines)
{
    measure("close: delivery note, 20 lines", deliveryNoteKind(), 20);
}

TEST_F(DocumentCloseBench, GoodsReceiptOfFiftyLines)
{
    measure("close: goods receipt, 50 lines", goodsReceiptKind(), 50);
}

TEST_F(DocumentCloseBench, QuotationOfTwentyLines)
{
    measure("close: quotation, 20 lines", quotationKind(), 20);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
