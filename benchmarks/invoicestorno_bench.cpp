// The invoice register's cancellation and product-fee list on a new installation's database
// holding 10,000 closed, paid invoices (three lines each, every line with one product-fee row),
// each beside its direct form in one run, interleaved:
//   storno: a paid 20-line invoice that moved stock cancelled by InvoiceStornoTransaction (the
//           class the list's storno button runs) against the same statements run directly in
//           one transaction, prepared once, the shared column lists read once;
//   fee list: the list's dataset opened over RegisterLists::feeListSql and written by
//           RegisterLists::exportCsv (what the fee-list panel's refresh and export run) against
//           one joined query read by a cursor and the same bytes written by plain code (both
//           files compared byte for byte).
// Medians and ratios are printed. docs/PERFORMANCE.md has the figures.
//   invoicestorno_bench [runs]   (default 11)

#include "invoice/register/invoicestornotransaction.h"
#include "invoice/register/registerlists.h"

#include "benchmarks/benchpairs.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/tablecolumns.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/text/codepage.h"
#include "tests/support/schemadatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Not a constant, because main hands it to runBenchmarks together with the command line; both
// tests read it when they start.
int s_runs = 11;
// With three lines each this makes 30,000 line rows and as many product-fee rows.
constexpr int Invoices = 10000;
constexpr int LinesPerInvoice = 3;
constexpr int Products = 200;
// The fee-list test expects one CSV row per code, so the invoices must use every code; consecutive
// serials and lines step through all twelve.
constexpr int FeeCodes = 12;
constexpr int StornoLines = 20;

// SetUp fills the database and keeps the insert statements, so that the storno test can go on
// adding invoices through stornoSource with the same writeInvoice. Each test then times a program
// form and a direct form in turn and checks that both left the same kind of result. The fixture is
// built anew for each test, so the cancellations of one never reach the other's fee list.
class InvoiceStornoBench : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        Connection &data = db();
        m_book = data.scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        m_currency = data.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        // All rows go in under one transaction, committed at the end of SetUp. Products and fee
        // codes come before the invoices because writeInvoice picks from m_products and m_codes.
        TransactionScope scope(data);
        // RDB$DATABASE holds a single row, so each opening of the cursor draws exactly one new ID
        // from the generator.
        Statement id = data.prepare(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s);
        const auto next = [&id] {
            Cursor row = id.openCursor();
            row.next();
            return int(row.toInt(0));
        };
        // Stock starts at 0 and writeInvoice does not touch it, so after the storno test the
        // products' quantities come from the cancellations alone.
        for (int p = 0; p < Products; ++p) {
            m_products.push_back(next());
            data.execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE) VALUES (?, 0, 0)"_s,
                         {m_products.back()});
        }
        // The names contain quotation marks so that the CSV writers have to double them. CODETYPE
        // is KT for codes 0, 3, 6 and 9; CODEKIND is 3 for codes 3, 7 and 11.
        for (int c = 0; c < FeeCodes; ++c) {
            m_codes.push_back(next());
            data.execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, FULLCODE, CHARGES, "
                         "CODEKIND) VALUES (?, ?, ?, ?, ?, ?)"_s,
                         {m_codes.back(), u"Díj \"%1\" csomagolás"_s.arg(c),
                          c % 3 == 0 ? u"KT"_s : u"CSK"_s, u"K%1"_s.arg(100 + c), 10.5 + c,
                          c % 4 == 3 ? 3 : 1});
        }
        // The fixed values make a closed, paid invoice of type 0 that is marked as having moved
        // stock (MODKESZLET 1). The six parameters are the ID, the book, the serial, the
        // customer's name and the currency twice.
        m_head.emplace(data.prepare(
            u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
            "INVOICECAST, FIZETVE, FIZETVEDATUM, MODKESZLET, SEPADDR, VEVONEV, VEVOIRSZ, "
            "VEVOVAROS, VEVOCIM, VALUTAID, ALAPVALUTAID, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
            "FIZMOD) VALUES (?, ?, 'SZ', ?, 2026, 1, 0, 1, 1, '2026-02-01', 1, 1, ?, '6720', "
            "'Szeged', 'Kárász utca 1.', ?, ?, 1, '2026-02-01', '2026-02-01 10:00', "
            "'2026-02-01', 'Készpénz')"_s));
        m_line.emplace(data.prepare(
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
            "ROWNR) VALUES (?, ?, ?, 'Termék', ?, 1000, 27, ?)"_s));
        m_fee.emplace(data.prepare(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, "
                             "QUANTITY, NAME, CHARGES, TAX) VALUES (?, ?, ?, ?, ?, ?, 27)"_s));
        m_payment.emplace(data.prepare(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYDATE, "
                                 "PAYVALUE, VOUCHERDATA) VALUES (?, ?, '2026-02-01', ?, 'PV-1')"_s));
        for (int invoice = 0; invoice < Invoices; ++invoice)
            writeInvoice(next, LinesPerInvoice);
        scope.commit();
    }

    // Needs an open transaction and the four statements of SetUp; the caller commits. The data
    // follow from m_serial alone, so every run of the benchmark stores the same pattern. Returns
    // the new invoice's ID.
    template <class Next>
    int writeInvoice(Next &next, int lines)
    {
        const int invoice = next();
        // The values in braces are evaluated from left to right, so the name already uses the
        // raised serial: the first invoice is number 1 of customer 1, and number 98 is customer 1
        // again (98 % 97).
        m_head->execute({invoice, m_book, ++m_serial, u"Vevő %1 Kft."_s.arg(m_serial % 97),
                        m_currency, m_currency});
        for (int l = 0; l < lines; ++l) {
            const int line = next();
            // Quantities run from 1 to 5: invoice 1 has 2, 3 and 4 on its three lines.
            const int quantity = 1 + (m_serial + l) % 5;
            // The lines of one invoice take neighbouring products: invoice 1 takes those at 7, 8
            // and 9. Twenty lines out of 200 products never repeat one, so a cancellation locks
            // twenty different stock rows.
            m_line->execute({line, invoice, m_products[size_t((m_serial * 7 + l) % Products)],
                            quantity, l + 1});
            // The code text, name and charge are built by the same formulas as the ENVFEECODES row
            // in SetUp. The fee list groups by code and name too, so a difference here would split
            // a code into several rows. Code 1 gives K101 and a charge of 11.5.
            const int code = (m_serial + l) % FeeCodes;
            m_fee->execute({line, m_codes[size_t(code)], u"K%1"_s.arg(100 + code), 0.5 * (1 + l),
                           u"Díj \"%1\" csomagolás"_s.arg(code), 10.5 + code});
        }
        // Each line adds 1270, which is 1000 and 27 % on it: 3810 for three lines, 25,400 for
        // twenty.
        m_payment->execute({next(), invoice, 1270.0 * lines});
        return invoice;
    }

    // A paid 20-line invoice that moved stock, committed.
    int stornoSource()
    {
        // Committed before the caller starts its timing, so the cost of making the invoice stays
        // out of the figures. The ID statement is prepared again because the one in SetUp was
        // local to it.
        TransactionScope scope(db());
        Statement id = db().prepare(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s);
        const auto next = [&id] {
            Cursor row = id.openCursor();
            row.next();
            return int(row.toInt(0));
        };
        const int invoice = writeInvoice(next, StornoLines);
        scope.commit();
        return invoice;
    }

    // The cancellation's statements, prepared once.
    struct DirectStorno
    {
        // Reading the shared column lists and preparing happen here, outside the timed part. The
        // head's copy leaves out only ID, which gets a new value; markCopy then overwrites what
        // must differ from the source. The rows read WITH LOCK stay locked until the transaction
        // ends.
        explicit DirectStorno(Connection &db)
            : lockSource(db.prepare(
                  u"SELECT COALESCE(SZAMLATIP,0), COALESCE(INVOICECAST,1), "
                  "COALESCE(INVOICEBOOKID,0), COALESCE(BASEINVOICEID,0), COALESCE(FIZETVE,0), "
                  "COALESCE(MODKESZLET,0), COALESCE(STOCKID,0), ROGZTIME, RENDELESSZAM, ELOTAG, "
                  "COALESCE(SORSZAM,0), COALESCE(UTOTAG,0), COALESCE(SEPADDR,0), VEVOIRSZ, "
                  "VEVOVAROS, VEVOCIM, COALESCE(VALUTAID,0), COALESCE(EUROSZORZO,0) FROM SZLAKIF "
                  "WHERE ID=? WITH LOCK"_s))
            , lockBook(db.prepare(u"SELECT PREFIX, NUMBER, SUFFIX, COPIES, OSS FROM INVOICEBOOKS "
                                  "WHERE ID=? WITH LOCK"_s))
            , highest(db.prepare(u"SELECT MAX(SORSZAM) FROM SZLAKIF WHERE INVOICEBOOKID=? AND "
                                 "ELOTAG=? AND UTOTAG=?"_s))
            , bookNumber(db.prepare(u"UPDATE INVOICEBOOKS SET NUMBER=? WHERE ID=?"_s))
            , id(db.prepare(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s))
            , copyHead(db.prepare(u"INSERT INTO SZLAKIF (ID, %1) SELECT ?, %1 FROM SZLAKIF WHERE "
                                  "ID=?"_s.arg(sharedColumns(db, u"SZLAKIF"_s, u"SZLAKIF"_s,
                                                             {u"ID"_s})
                                                   .join(u", "_s))))
            , markCopy(db.prepare(
                  u"UPDATE SZLAKIF SET LEZARVA=1, EINVOICE=0, EINVOICEUPLOADED=0, RP_COPIES=0, "
                  "RP_ID=NULL, RP_DATE=NULL, RP_STATUS=NULL, EINVOICEHASH=NULL, "
                  "QUILMOSTATUS=NULL, QUILMOSOLVEDBYUSER=NULL, QUILMOREQUESTID=NULL, "
                  "QUILMOREQUESTTIME=NULL, QUILMOINNERSTATUS=?, INVOICEBOOKID=?, SORSZAM=?, "
                  "ELOTAG=?, UTOTAG=?, MEGJEGYZES=?, RENDELESSZAM=?, BASEINVOICEID=?, "
                  "REFERENCEID=?, SZAMLATIP=1, NYOMTATVA=0, PELDANYSZAM=?, ROGZDAT=?, ROGZTIME=?, "
                  "SENTIMPERATIVE=0, RETENTION_P_AMOUNT=-RETENTION_P_AMOUNT, "
                  "RETENTION_W_AMOUNT=-RETENTION_W_AMOUNT, MODKESZLET=0 WHERE ID=?"_s))
            , sourceLines(db.prepare(
                  u"SELECT ID FROM SZLAKIT WHERE SZAMLAAZO=? ORDER BY ROWNR, ID"_s))
            , stockLines(db.prepare(u"SELECT CIKKAZO, COALESCE(MENNYISEG,0) FROM SZLAKIT WHERE "
                                    "SZAMLAAZO=? AND CIKKAZO>0 ORDER BY CIKKAZO, ID"_s))
            , lockStock(db.prepare(u"SELECT QUANTITY FROM PRODUCT WHERE ID=? WITH LOCK"_s))
            , writeStock(db.prepare(u"UPDATE PRODUCT SET QUANTITY=? WHERE ID=?"_s))
            , moved(db.prepare(u"UPDATE SZLAKIF SET MODKESZLET=1 WHERE ID=?"_s))
            , paidSum(db.prepare(
                  u"SELECT SUM(PAYVALUE) FROM INSTALMENT_INVOICE WHERE INVOICEID=?"_s))
            , voucher(db.prepare(u"SELECT FIRST 1 VOUCHERDATA FROM INSTALMENT_INVOICE WHERE "
                                 "INVOICEID=? ORDER BY PAYDATE, ID"_s))
            , payment(db.prepare(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYDATE, "
                                 "PAYVALUE, VOUCHERDATA) SELECT ?, ?, COALESCE(FIZETVEDATUM, ?), "
                                 "?, ? FROM SZLAKIF WHERE ID=?"_s))
            , deposits(db.prepare(
                  u"SELECT COUNT(*) FROM SZLAKIT WHERE SZAMLAAZO=? AND DEPOSITID>0"_s))
            , cancelled(db.prepare(u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=? AND "
                                   "COALESCE(SZAMLATIP,0) IN (0,4)"_s))
            , log(db.prepare(u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES "
                             "(?, ?, ?, ?)"_s))
        {
            // ID and SZAMLAAZO are left out because the copy gets its own values for them as the
            // first two parameters.
            QStringList lines = sharedColumns(db, u"SZLAKIT"_s, u"SZLAKIT"_s,
                                              {u"ID"_s, u"SZAMLAAZO"_s});
            QStringList lineValues = lines;
            // The value list keeps the order of the column list and differs in one place, so each
            // column receives its own value and the quantity arrives negated. The index is used
            // unchecked: MENNYISEG must be among the shared columns, as QUANTITY must be below.
            lineValues[lineValues.indexOf(u"MENNYISEG"_s)] = u"-MENNYISEG"_s;
            QStringList fees = sharedColumns(db, u"SZLAKIT_ENVFEE"_s, u"SZLAKIT_ENVFEE"_s,
                                             {u"SZLAKITID"_s});
            QStringList feeValues = fees;
            feeValues[feeValues.indexOf(u"QUANTITY"_s)] = u"-QUANTITY"_s;
            copyLine.emplace(db.prepare(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, %1) SELECT ?, ?, %2 "
                                        "FROM SZLAKIT WHERE ID=? AND SZAMLAAZO=?"_s.arg(
                                            lines.join(u", "_s), lineValues.join(u", "_s))));
            copyFees.emplace(db.prepare(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, %1) SELECT ?, %2 "
                                        "FROM SZLAKIT_ENVFEE WHERE SZLAKITID=?"_s.arg(
                                            fees.join(u", "_s), feeValues.join(u", "_s))));
        }

        // Cancels one stored invoice in a single transaction: lock the source and its book, take
        // the next serial, copy head, lines and fees with negated quantities, put the stock back,
        // reverse the payment, mark the source and log. The source must exist, since the first row
        // is read without a check.
        void run(Connection &db, int source)
        {
            TransactionScope scope(db);
            int book = 0, sourceSerial = 0, sourceYear = 0;
            QString sourcePrefix;
            {
                // The block closes the cursor before the next statement runs. The whole row is
                // selected, but only the book, prefix, serial and year (columns 2, 9, 10 and 11)
                // are used here.
                Cursor head = lockSource.openCursor({source});
                head.next();
                book = int(head.toInt(2));
                sourcePrefix = head.toString(9);
                sourceSerial = int(head.toInt(10));
                sourceYear = int(head.toInt(11));
            }
            QString prefix;
            int counter = 0, year = 0, copies = 0;
            {
                // The book is locked before the highest serial is read, so two cancellations in
                // the same book cannot both take the same next number.
                Cursor row = lockBook.openCursor({book});
                row.next();
                prefix = row.toString(0);
                counter = int(row.toInt(1));
                year = int(row.toInt(2));
                copies = int(row.toInt(3));
            }
            const int top = BenchPairs::firstValue(highest, {book, prefix, year}).toInt();
            // The book's own counter counts only while no invoice has its prefix and year: top 0
            // and counter 5 give 5, top 0 and counter 0 give 1, top 10,001 gives 10,002.
            const int serial = (top == 0 && counter != 0) ? counter : top + 1;
            bookNumber.execute({serial, book});
            const int copy = BenchPairs::firstValue(id, {}).toInt();
            // The copy starts out equal to the source in all shared columns, its type and stock
            // mark included, until markCopy sets them.
            copyHead.execute({copy, source});
            const QDateTime now = QDateTime::currentDateTime();
            // The serial is padded to six digits: prefix SZ, serial 42 and year 2026 give
            // SZ000042/2026.
            const QString sourceNumber =
                u"%1%2/%3"_s.arg(sourcePrefix).arg(sourceSerial, 6, 10, QChar(u'0')).arg(sourceYear);
            // The values follow the question marks of markCopy in order. The source's ID goes into
            // both BASEINVOICEID and REFERENCEID, and ROGZDAT gets today's midnight while ROGZTIME
            // gets the moment itself.
            markCopy.execute({QVariant(), book, serial, prefix, year, u"Hibás számla"_s,
                              sourceNumber.left(16), source, source, copies,
                              QDateTime(now.date(), QTime(0, 0)), now, copy});
            // The IDs are collected first, so that the cursor over SZLAKIT is closed before rows
            // are inserted into the same table.
            std::vector<int> lines;
            {
                Cursor row = sourceLines.openCursor({source});
                while (row.next())
                    lines.push_back(int(row.toInt(0)));
            }
            for (const int line : lines) {
                const int copied = BenchPairs::firstValue(id, {}).toInt();
                copyLine->execute({copied, copy, line, source});
                // The fees come after their line because they are stored under the line's new ID.
                copyFees->execute({copied, line});
            }
            // Read from the copy, so the quantities are already negative. They come in order of
            // product ID, which makes concurrent cancellations lock the products in the same order
            // and keeps them from deadlocking.
            std::vector<std::pair<int, double>> moves;
            {
                Cursor row = stockLines.openCursor({copy});
                while (row.next())
                    moves.emplace_back(int(row.toInt(0)), row.toDouble(1));
            }
            for (const auto &[product, quantity] : moves) {
                const double stock = BenchPairs::firstValue(lockStock, {product}).toDouble();
                // Subtracting the negative quantity raises the stock: 0 - (-3) gives 3. The row
                // was read WITH LOCK, so the value cannot change between reading and writing.
                writeStock.execute({stock - quantity, product});
            }
            // markCopy set MODKESZLET to 0; it becomes 1 only after the stock has been written.
            moved.execute({copy});
            // The copy's payment is the source's sum with its sign turned: 25,400 paid gives
            // -25,400, so the two cancel out.
            const double paid = -BenchPairs::firstValue(paidSum, {source}).toDouble();
            const QString voucherText = BenchPairs::firstValue(voucher, {source}).toString();
            // The payment date is the FIZETVEDATUM the copy took over from the source, and the
            // present time only if that is null.
            payment.execute({BenchPairs::firstValue(id, {}).toInt(), copy, now, paid, voucherText, copy});
            // The count is not used; the statement runs so that its cost is part of the direct
            // form.
            BenchPairs::firstValue(deposits, {source});
            // The source becomes type 2 only if it was 0 or 4, so an invoice already cancelled
            // stays as it is.
            cancelled.execute({source});
            log.execute({0, u"admin"_s, now,
                         u"Sztornó ( %1  |  Új: %2 )"_s.arg(sourceNumber).arg(serial)});
            scope.commit();
        }

        // Members are initialised in the order of this declaration, whatever the constructor's
        // list says; keep the two the same.
        Statement lockSource, lockBook, highest, bookNumber, id, copyHead, markCopy, sourceLines,
            stockLines, lockStock, writeStock, moved, paidSum, voucher, payment, deposits,
            cancelled, log;
        // Optional because their SQL needs the column lists, which are put together only in the
        // constructor's body.
        std::optional<Statement> copyLine, copyFees;
    };

    // The fee list's fields as the panel exports them.
    static QStringList feeFields()
    {
        // The order must match the columns of the query in feeListDirect, which writes these names
        // as its header and its values by position.
        return {u"ENVFEECODE"_s,  u"CODETYPE"_s,      u"NAME"_s,          u"SUMPIECES"_s,
                u"SUMQUANTITY"_s, u"SUMCHARGES"_s,    u"SUMCHARGESTAX"_s, u"SUMBRUTTOCHARGES"_s};
    }

    void feeListProgram(const QString &file)
    {
        RegisterLists::FeeListFilter filter;
        filter.currencyId = m_currency;
        DataSet list;
        list.setProvider(std::make_shared<QueryProvider>(db(), RegisterLists::feeListSql(filter)));
        list.open();
        // Goes to the end of the list before the export, so that fetching all its rows is part of
        // the timed work.
        list.last();
        QString error;
        ASSERT_TRUE(RegisterLists::exportCsv(list, file, u';', feeFields(), error)) << error.toStdString();
    }

    void feeListDirect(const QString &file)
    {
        // The +0 keeps Firebird from using an index on the currency or the type, so the invoices
        // are reached through the joins. Types 0 and 4 leave out cancelling copies (1) and
        // cancelled invoices (2). The sums are worked out by the engine, one row per fee code.
        Cursor rows = db().openCursor(
            u"SELECT SZ.ENVFEECODE, C.CODETYPE, SZ.NAME, SUM(T.MENNYISEG), "
            "SUM(SZ.QUANTITY*T.MENNYISEG), SUM(SZ.QUANTITY*T.MENNYISEG*SZ.CHARGES), "
            "SUM(SZ.QUANTITY*T.MENNYISEG*SZ.CHARGES*((SZ.TAX/100))), "
            "SUM(SZ.QUANTITY*T.MENNYISEG*SZ.CHARGES*((SZ.TAX/100)+1)) FROM SZLAKIT_ENVFEE SZ "
            "JOIN SZLAKIT T ON T.ID=SZ.SZLAKITID JOIN SZLAKIF F ON F.ID=T.SZAMLAAZO "
            "JOIN ENVFEECODES C ON C.ID=SZ.ENVFEEID WHERE F.VALUTAID+0=? AND F.SZAMLATIP+0 IN (0,4) "
            "GROUP BY SZ.ENVFEEID, SZ.ENVFEECODE, SZ.NAME, C.CODEKIND, C.CODETYPE "
            "ORDER BY SZ.ENVFEECODE"_s,
            {m_currency});
        // Doubles the inner quotation marks and puts the text between a pair: Díj "1" csomagolás
        // becomes "Díj ""1"" csomagolás".
        const auto quoted = [](const QString &text) {
            QString out = text;
            out.replace(u'"', u"\"\""_s);
            return u'"' + out + u'"';
        };
        QString text;
        QStringList header;
        for (const QString &field : feeFields())
            header.append(quoted(field));
        text += header.join(u';') + u"\r\n"_s;
        const NumberFormat format;
        while (rows.next()) {
            QStringList values;
            for (int c = 0; c < 3; ++c)
                values.append(quoted(rows.toString(c)));
            // Texts are always quoted, numbers only if they contain the separator; any other rule
            // would break the byte-for-byte comparison with the program's file.
            for (int c = 3; c < 8; ++c) {
                const QString number = generalFloatText(rows.toDouble(c), format);
                values.append(number.contains(u';') ? quoted(number) : number);
            }
            text += values.join(u';') + u"\r\n"_s;
        }
        // QSaveFile writes to a temporary file and replaces the target on commit, so without the
        // commit nothing would appear under the name.
        QSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(CodePage::toWin1250(text));
        ASSERT_TRUE(out.commit());
    }

    // A file that cannot be opened gives an empty array. Two such results would be equal, which is
    // why the test counts the lines before it compares.
    static QByteArray bytes(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    int m_book = 0;
    int m_currency = 0;
    int m_serial = 0;
    std::vector<int> m_products, m_codes;
    // Empty until SetUp fills them, as they can be prepared only when the database is open;
    // writeInvoice uses them without checking.
    std::optional<Statement> m_head, m_line, m_fee, m_payment;
};

TEST_F(InvoiceStornoBench, CancellingATwentyLineInvoice)
{
    InvoiceStornoSetup setup;
    setup.userId = 0;
    setup.userName = u"admin"_s;
    setup.logCaption = u"Sztornó"_s;
    setup.newCaption = u"Új"_s;
    setup.reason = u"Hibás számla"_s;
    setup.orderNumberCaption = u"Rendelésszám"_s;
    // Prepared before the first run, so the preparation is not in any sample.
    DirectStorno direct(db());
    BenchPairs::Pair pair;
    // Run -1 warms up both forms and is not recorded, but its invoices are stored too. Each form
    // cancels an invoice of its own, since a cancelled one is no longer of a type that can be
    // cancelled.
    for (int run = -1; run < s_runs; ++run) {
        const int first = stornoSource();
        const BenchPairs::Sample program = BenchPairs::timed([&] {
            // A failed assertion leaves only the lambda, so the loop goes on; the counts after it
            // are checked separately.
            ASSERT_GT(InvoiceStornoTransaction(db()).cancel(first, setup).copyId, 0);
        });
        const int second = stornoSource();
        const BenchPairs::Sample plain = BenchPairs::timed([&] { direct.run(db(), second); });
        if (run >= 0) {
            pair.program.push_back(program);
            pair.direct.push_back(plain);
        }
    }
    // Two cancellations per run, the warm-up included: 24 copies for 11 runs, and 480 lines below.
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE SZAMLATIP=1"_s).toInt(),
              2 * (s_runs + 1));
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT T JOIN SZLAKIF F ON F.ID=T.SZAMLAAZO "
                          "WHERE F.SZAMLATIP=1"_s)
                  .toInt(),
              2 * (s_runs + 1) * StornoLines);
    // Stock began at 0 and each copy gave its lines' quantities back, so the products' total must
    // equal the copies' negative total with its sign turned.
    ASSERT_EQ(db().scalar(u"SELECT SUM(QUANTITY) FROM PRODUCT"_s).toDouble(),
              db().scalar(u"SELECT -SUM(T.MENNYISEG) FROM SZLAKIT T JOIN SZLAKIF F ON "
                          "F.ID=T.SZAMLAAZO WHERE F.SZAMLATIP=1"_s)
                  .toDouble());
    pair.print("storno of a paid 20-line invoice (10k stored)");
}

TEST_F(InvoiceStornoBench, FeeListOfTenThousandInvoices)
{
    const QString program = folder() + u"/program.csv"_s;
    const QString direct = folder() + u"/direct.csv"_s;
    BenchPairs::Pair pair;
    // Each run overwrites both files, so the comparison after the loop looks at those of the last
    // run.
    for (int run = 0; run < s_runs; ++run) {
        pair.program.push_back(BenchPairs::timed([&] { feeListProgram(program); }));
        pair.direct.push_back(BenchPairs::timed([&] { feeListDirect(direct); }));
    }
    const QByteArray written = bytes(program);
    // One header line and one line per fee code, 13 in all. This also rules out that two empty
    // files pass as equal.
    ASSERT_EQ(written.count('\n'), FeeCodes + 1);
    ASSERT_EQ(written, bytes(direct));
    pair.print("fee list CSV over 10,000 invoices");
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
