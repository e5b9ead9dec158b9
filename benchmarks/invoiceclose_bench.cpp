// Closing a 20-line and a 100-line invoice draft (each line with a fee row, paid, the stock moved)
// on an embedded database of a new installation: InvoiceCloseTransaction against the same SQL
// statements run directly in one transaction, prepared once, with the shared column lists read
// before timing. The draft is written outside the timed part. docs/PERFORMANCE.md has the
// figures.

#include "data/schema/schemainstaller.h"
#include "foundation/db/connection.h"
#include "invoice/editor/invoiceclosetransaction.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Times two ways of turning a draft in the SZLAKIF_TMP tables into a stored invoice. database()
// builds the database, its connection and the products on first use, and both benchmarks share
// them. In each iteration writeDraft() commits a fresh draft while the clock is paused, then the
// timed part closes it, either through InvoiceCloseTransaction or with the statements of
// BM_Close_DirectSql. A close leaves its invoice behind, so tables and invoice numbers grow from
// one iteration to the next. This constant is the number of products made, and so the upper limit
// for the line counts given to Arg().
constexpr int MostLines = 100;

// Set by the first database() call and kept for the whole process. writeDraft() reads the ids, so
// database() has to run before it.
QTemporaryDir *s_folder = nullptr;
Connection *s_db = nullptr;
int s_book = 0;
int s_currency = 0;
std::vector<int> s_products;

// Takes the next value of the IDGEN generator, the source of ids for products, drafts and lines
// here. A generator works outside transaction control, so a rolled back transaction leaves a gap
// and not a reused id.
int newId(Connection &db)
{
    return db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
}

Connection &database()
{
    if (!s_db) {
        s_folder = new QTemporaryDir;
        const QString path = s_folder->filePath(u"LEDGORA.FDB"_s);
        SchemaInstaller::createDatabase(path);
        s_db = new Connection;
        ConnectionParams params;
        params.database = path;
        params.user = SchemaInstaller::databaseOwner();
        s_db->open(params);
        s_book = s_db->scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        s_currency = s_db->scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        for (int i = 0; i < MostLines; ++i) {
            const int id = newId(*s_db);
            // With 2 pieces on a draft line, a run of 50 closes takes 100 from a product, far from
            // using up the 1000000.
            s_db->execute(
                u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 1000000, 0)"_s, {id});
            s_products.push_back(id);
        }
    }
    return *s_db;
}

// Writes the header, then a line row and a fee row for each of the lines, and returns the header's
// id. It commits in its own transaction, so the close starts from stored rows. lines must not
// exceed MostLines, because line i sells s_products[i].
int writeDraft(Connection &db, int lines)
{
    TransactionScope scope(db);
    const int draft = newId(db);
    // Prefix 'D', number 0 and LEZARVA 0 are what the direct close overwrites when it numbers the
    // draft. FIZETVE 1 and the voucher make it a paid one.
    db.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
               "LEZARVA, FIZMOD, FIZETVE, VOUCHERDATA, VEVONEV, ROGZDAT, EUROSZORZO, SZAMLATIP, "
               "ENVFEE_ENABLED, VALUTAID, ALAPVALUTAID) VALUES (?, 0, ?, 'D', 0, 0, 0, 'Készpénz', "
               "1, 'PV-1', 'Vevő Kft.', 'NOW', 1, 0, 1, ?, ?)"_s,
               {draft, s_book, s_currency, s_currency});
    for (int i = 0; i < lines; ++i) {
        const int line = newId(db);
        db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                   "EGYSEGAR, AFA, ROWNR, ENVFEEPRICE) VALUES (?, ?, ?, 'Termék', 2, 1000, 27, ?, "
                   "5)"_s,
                   {line, draft, s_products[size_t(i)], i + 1});
        db.execute(u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, NAME, "
                   "CHARGES) VALUES (?, 7, 2, 'Díj', 5)"_s,
                   {line});
    }
    scope.commit();
    return draft;
}

void BM_Close_InvoiceCloseTransaction(benchmark::State &state)
{
    // Called before the loop, so creating the database is not timed.
    Connection &db = database();
    InvoiceCloseSetup setup;
    setup.moveStock = true;
    setup.userId = 0;
    setup.userName = u"admin"_s;
    setup.logCaption = u"New invoice"_s;
    for (auto _ : state) {
        state.PauseTiming();
        const int draft = writeDraft(db, int(state.range(0)));
        state.ResumeTiming();
        // Constructed inside the timed part, so whatever the constructor does counts towards the
        // close.
        InvoiceCloseTransaction close(db);
        benchmark::DoNotOptimize(close.close(draft, setup).invoiceId);
    }
}
// The fixed count gives both benchmarks the same number of closes; otherwise the library would
// choose it from the speed, and the tables would grow differently.
BENCHMARK(BM_Close_InvoiceCloseTransaction)
    ->Unit(benchmark::kMillisecond)
    ->Arg(20)
    ->Arg(100)
    ->Iterations(50);

// Lists the columns that both tables have, in the order of `from`, less those in `without`, whose
// values the caller supplies. One list serves both sides of an INSERT ... SELECT, so values meet
// their columns by position. Table names must be spelled as the system tables store them, in upper
// case here.
QStringList readSharedColumns(Connection &db, const QString &from, const QString &to,
                              const QStringList &without)
{
    QStringList columns;
    Cursor cursor = db.openCursor(
        u"SELECT TRIM(A.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS A WHERE A.RDB$RELATION_NAME=? "
        "AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS B WHERE B.RDB$RELATION_NAME=? AND "
        "B.RDB$FIELD_NAME=A.RDB$FIELD_NAME) ORDER BY A.RDB$FIELD_POSITION"_s,
        {from, to});
    while (cursor.next())
        if (!without.contains(cursor.toString(0).trimmed()))
            columns.append(cursor.toString(0).trimmed());
    return columns;
}

void BM_Close_DirectSql(benchmark::State &state)
{
    Connection &db = database();
    const QStringList head = readSharedColumns(db, u"SZLAKIF_TMP"_s, u"SZLAKIF"_s, {u"ID"_s});
    const QStringList lines =
        readSharedColumns(db, u"SZLAKIT_TMP"_s, u"SZLAKIT"_s, {u"ID"_s, u"SZAMLAAZO"_s});
    QStringList lineValues = lines;
    // Only the value side changes, at the same position, so the column list still names EGYSEGAR.
    // The fee goes into the stored price: 1000 + 5 = 1005. EGYSEGAR has to be among the shared
    // columns for indexOf to find it.
    lineValues[lineValues.indexOf(u"EGYSEGAR"_s)] =
        u"COALESCE(EGYSEGAR,0)+COALESCE(ENVFEEPRICE,0)"_s;
    const QStringList fees =
        readSharedColumns(db, u"SZLAKIT_TMP_ENVFEE"_s, u"SZLAKIT_ENVFEE"_s, {u"SZLAKITID"_s});

    Statement readHead = db.prepare(
        u"SELECT INVOICEBOOKID, COALESCE(FIZETVE,0), COALESCE(ENVFEE_ENABLED,0), VOUCHERDATA, "
        "FIZETVEDATUM, COALESCE(SZAMLATIP,0), COALESCE(REFERENCEID,0) FROM SZLAKIF_TMP WHERE ID=?"_s);
    // Changes nothing, but the update holds the book's row until the transaction ends, so two
    // closes cannot take a number from the same book at once.
    Statement lockBook = db.prepare(u"UPDATE INVOICEBOOKS SET NUMBER=NUMBER WHERE ID=?"_s);
    Statement readBook =
        db.prepare(u"SELECT PREFIX, COALESCE(NUMBER,0), COALESCE(SUFFIX,0), COALESCE(COPIES,0), "
                   "COALESCE(OSS,0) FROM INVOICEBOOKS WHERE ID=?"_s);
    Statement highest = db.prepare(
        u"SELECT MAX(SORSZAM) FROM SZLAKIF WHERE ELOTAG=? AND UTOTAG=? AND INVOICEBOOKID=?"_s);
    Statement numberDraft =
        db.prepare(u"UPDATE SZLAKIF_TMP SET ELOTAG=?, SORSZAM=?, UTOTAG=?, LEZARVA=1, ROGZTIME=?, "
                   "MODKESZLET=?, PELDANYSZAM=? WHERE ID=?"_s);
    Statement bookNumber = db.prepare(u"UPDATE INVOICEBOOKS SET NUMBER=? WHERE ID=?"_s);
    Statement id = db.prepare(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s);
    Statement copyHead = db.prepare(u"INSERT INTO SZLAKIF (ID, %1) SELECT ?, %1 FROM SZLAKIF_TMP "
                                    "WHERE ID=?"_s.arg(head.join(u", "_s)));
    Statement draftLines =
        db.prepare(u"SELECT ID FROM SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ROWNR, ID"_s);
    Statement copyLine = db.prepare(
        u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, %1) SELECT ?, ?, %2 FROM SZLAKIT_TMP WHERE ID=?"_s
            .arg(lines.join(u", "_s), lineValues.join(u", "_s)));
    Statement copyFee =
        db.prepare(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, %1) SELECT ?, %1 FROM "
                   "SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s.arg(fees.join(u", "_s)));
    Statement status = db.prepare(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS=? WHERE ID=?"_s);
    // Lines with a null or zero CIKKAZO move no stock. The +0 makes the column an expression,
    // which keeps a plain index on CIKKAZO out of the plan.
    Statement stockLines = db.prepare(
        u"SELECT CIKKAZO, COALESCE(MENNYISEG,0) FROM SZLAKIT WHERE SZAMLAAZO=? AND CIKKAZO+0>0"_s);
    // WITH LOCK holds the product row from the read to the commit, so no other transaction can
    // change the quantity between this read and the write.
    Statement lockStock = db.prepare(u"SELECT QUANTITY FROM PRODUCT WHERE ID=? WITH LOCK"_s);
    Statement writeStock = db.prepare(u"UPDATE PRODUCT SET QUANTITY=? WHERE ID=?"_s);
    Statement gross = db.prepare(u"SELECT SUM(COALESCE(MENNYISEG,0)*COALESCE(EGYSEGAR,0)*"
                                 "(1+COALESCE(AFA,0)/100)) FROM SZLAKIT WHERE SZAMLAAZO=?"_s);
    Statement keepGross = db.prepare(u"UPDATE SZLAKIF SET GROSSTOTAL=? WHERE ID=?"_s);
    Statement payment = db.prepare(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYDATE, "
                                   "PAYVALUE, VOUCHERDATA) VALUES (?, ?, ?, ?, ?)"_s);
    Statement log = db.prepare(
        u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES (?, ?, ?, ?)"_s);
    Statement dropFees = db.prepare(u"DELETE FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID IN (SELECT ID "
                                    "FROM SZLAKIT_TMP WHERE SZAMLAAZO=?)"_s);
    Statement dropLines = db.prepare(u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s);
    Statement dropHead = db.prepare(u"DELETE FROM SZLAKIF_TMP WHERE ID=?"_s);
    // Gives the first column of the first row. The result of next() is not looked at, so the
    // statement must return a row: MAX, SUM and gen_id do so even on empty tables, and lockStock
    // needs an existing product.
    const auto single = [](Statement &statement, const QVariantList &params) {
        Cursor cursor = statement.openCursor(params);
        cursor.next();
        return cursor.value(0);
    };

    for (auto _ : state) {
        state.PauseTiming();
        const int draft = writeDraft(db, int(state.range(0)));
        state.ResumeTiming();

        TransactionScope scope(db);
        int book = 0;
        QString voucher;
        {
            Cursor row = readHead.openCursor({draft});
            row.next();
            book = int(row.toInt(0));
            voucher = row.toString(3);
        }
        // Has to come before the counter and the highest number are read, since both are only
        // reliable once the book is held.
        lockBook.execute({book});
        QString prefix;
        int counter = 0, year = 0, copies = 0;
        {
            Cursor row = readBook.openCursor({book});
            row.next();
            prefix = row.toString(0);
            counter = int(row.toInt(1));
            year = int(row.toInt(2));
            copies = int(row.toInt(3));
        }
        const int top = single(highest, {prefix, year, book}).toInt();
        // The book's counter is used only while no invoice has this prefix, year and book: counter
        // 500 gives 500, counter 0 gives 1. After that the highest number leads, so 41 gives 42
        // whatever the counter says.
        const int number = (top == 0 && counter != 0) ? counter : top + 1;
        // The draft is numbered before copyHead runs, because the stored header takes these values
        // from the draft row.
        numberDraft.execute({prefix, number, year, QDateTime::currentDateTime(), 1, copies, draft});
        bookNumber.execute({number, book});
        const int invoice = single(id, {}).toInt();
        copyHead.execute({invoice, draft});
        std::vector<int> lineIds;
        {
            Cursor row = draftLines.openCursor({draft});
            while (row.next())
                lineIds.push_back(int(row.toInt(0)));
        }
        // A stored line gets a new id, and its fee rows are copied under that id, not the draft
        // line's.
        for (const int line : lineIds) {
            const int stored = single(id, {}).toInt();
            copyLine.execute({stored, invoice, line});
            copyFee.execute({stored, line});
        }
        status.execute({1, invoice});
        // Read from the stored lines, so this must follow the copying. The moves are collected
        // first, and the cursor is gone before PRODUCT is updated.
        std::vector<std::pair<int, double>> moves;
        {
            Cursor row = stockLines.openCursor({invoice});
            while (row.next())
                moves.emplace_back(int(row.toInt(0)), row.toDouble(1));
        }
        for (const auto &[product, quantity] : moves) {
            const double now = single(lockStock, {product}).toDouble();
            writeStock.execute({now - quantity, product});
        }
        // Summed over the stored lines, whose price already includes the fee, and rounded to two
        // decimals.
        const double total = std::round(single(gross, {invoice}).toDouble() * 100) / 100;
        keepGross.execute({total, invoice});
        // Books the full total without a check, as writeDraft() marks its drafts as paid.
        payment.execute(
            {single(id, {}).toInt(), invoice, QDateTime::currentDateTime(), total, voucher});
        log.execute({0, u"admin"_s, QDateTime::currentDateTime(),
                     u"New invoice ( D%1/%2 )"_s.arg(number).arg(year)});
        // Fees go first: their DELETE finds them through SZLAKIT_TMP, so with the lines already
        // gone it would match nothing.
        dropFees.execute({draft});
        dropLines.execute({draft});
        dropHead.execute({draft});
        // The commit is inside the timed part, so its cost belongs to the figure.
        scope.commit();
        benchmark::DoNotOptimize(invoice);
    }
}
BENCHMARK(BM_Close_DirectSql)->Unit(benchmark::kMillisecond)->Arg(20)->Arg(100)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
