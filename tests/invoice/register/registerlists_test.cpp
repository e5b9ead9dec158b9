// The register's side lists on a new installation's database: the reporting list shows every
// invoice with a reporting state once, the product-fee list counts only valid invoices by fee
// kind, the reverse-charge list states its tax base in forints, and the CSV export writes the
// file byte for byte or says that it could not.

#include "invoice/register/registerlists.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "tests/support/schemadatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace RegisterLists;

namespace {

class RegisterListsTest : public SchemaDatabaseTest
{
protected:
    // An issued invoice with its reporting state.
    void invoice(int id, const QVariant &inner, const QVariant &status, int solved = 0,
                 const QDate &issued = {2024, 5, 2}, int kind = 0)
    {
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVONEV, VALUTAID, "
                     "ALAPVALUTAID, SZAMLATIP, ROGZDAT, ROGZTIME, TELJDAT, QUILMOINNERSTATUS, "
                     "QUILMOSTATUS, QUILMOSOLVEDBYUSER, EUROSZORZO, LEZARVA) VALUES (?, ?, 'SZ', "
                     "2024, ?, 1, 1, ?, ?, ?, ?, ?, ?, ?, 1, 1)"_s,
                     {id, id, u"Vevő %1"_s.arg(id), kind, issued,
                      QDateTime(issued, QTime(8, 0)).addSecs(id), issued, inner, status, solved});
    }
    void transaction(int rowId, const QString &transactionId, int invoiceId, int status)
    {
        db().execute(u"INSERT INTO QUILMOTRANSACTIONS (ID, TRANSACTIONID) VALUES (?, ?)"_s,
                     {rowId, transactionId});
        db().execute(u"INSERT INTO INVOICESOFQUILMOTRANSACTION (TRANSACTIONID, INVOICEID, "
                     "QUILMOSTATUS, INVOICEINDEX) VALUES (?, ?, ?, 1)"_s,
                     {rowId, invoiceId, status});
    }
    // Every row of the statement, every column.
    static std::vector<QVariantList> rows(Connection &db, const QString &sql)
    {
        std::vector<QVariantList> result;
        Cursor cursor = db.openCursor(sql);
        while (cursor.next()) {
            QVariantList row;
            for (int c = 0; c < cursor.columnCount(); ++c)
                row.append(cursor.value(c));
            result.push_back(row);
        }
        return result;
    }
    // The fee list read from its kept sums equals the sum over every fee row, row by row and
    // column by column (sums to the last few bits: they are added in another order).
    static void expectSameFeeList(Connection &db, const FeeListFilter &filter)
    {
        const std::vector<QVariantList> kept = rows(db, feeListSql(filter));
        const std::vector<QVariantList> whole = rows(db, feeListFromFeeRowsSql(filter));
        ASSERT_EQ(kept.size(), whole.size());
        for (size_t r = 0; r < kept.size(); ++r) {
            ASSERT_EQ(kept[r].size(), whole[r].size());
            for (int c = 0; c < kept[r].size(); ++c) {
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
                ASSERT_EQ(kept[r][c].isNull(), whole[r][c].isNull());
                if (c >= 5 && !whole[r][c].isNull())
                    EXPECT_NEAR(kept[r][c].toDouble(), whole[r][c].toDouble(),
                                1e-9 * std::max(1.0, std::abs(whole[r][c].toDouble())));
                else
                    EXPECT_EQ(kept[r][c], whole[r][c]);
            }
        }
    }
    // Every order and fee kind, in two currencies, with and without a range of days.
    static void expectSameFeeLists(Connection &db)
    {
        for (int order = 0; order < 4; ++order)
            for (int kind = 0; kind < 3; ++kind)
                for (int variant = 0; variant < 3; ++variant) {
                    FeeListFilter filter;
                    filter.order = order;
                    filter.kind = kind;
                    filter.currencyId = variant == 2 ? 2 : 1;
                    filter.dateOn = variant == 1;
                    filter.from = QDate(2024, 5, 2);
                    filter.to = QDate(2024, 5, 3);
                    SCOPED_TRACE(testing::Message() << "order " << order << " kind " << kind
                                                    << " variant " << variant);
                    expectSameFeeList(db, filter);
                }
    }
    int keptRows() { return db().scalar(u"SELECT COUNT(*) FROM ENVFEETOTALS"_s).toInt(); }
    int keptGroups()
    {
        return db()
            .scalar(u"SELECT COUNT(*) FROM (SELECT DISTINCT ENVFEEID, ENVFEECODE, NAME, "
                    "VALUTAID, SZAMLATIP, TELJDAT FROM ENVFEETOTALS)"_s)
            .toInt();
    }
    // A line of an invoice with one fee row of the code.
    void feeLine(int lineId, int invoiceId, const QVariant &pieces, int code, const QString &name,
                 const QVariant &charges)
    {
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR) VALUES "
                     "(?, ?, 0, ?, 100)"_s,
                     {lineId, invoiceId, pieces});
        db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, NAME, "
                     "QUANTITY, CHARGES, TAX) VALUES (?, ?, ?, ?, 0.25, ?, 27)"_s,
                     {lineId, code, u"KT%1"_s.arg(code), name, charges});
    }

    // The values of a column of the statement's rows, joined by ";".
    QString column(const QString &sql, int index)
    {
        QStringList values;
        Cursor rows = db().openCursor(sql);
        while (rows.next())
            values.append(rows.isNull(index) ? u"-"_s : rows.toString(index));
        return values.join(u';');
    }
};

TEST_F(RegisterListsTest, TheReportingListShowsWaitingAndFailedInvoicesAndEachInvoiceOnce)
{
    invoice(1, 1, {}); // waiting for its report, never sent
    invoice(2, 2, {}); // its report failed before a transaction
    invoice(3, 3, 3);  // reported, sent twice
    transaction(11, u"T-OLD"_s, 3, 4);
    transaction(12, u"T-NEW"_s, 3, 3);
    invoice(4, 4, 3);   // reported with messages
    invoice(5, 27, {}); // one-stop shop, though with a transaction row
    transaction(13, u"T-OSS"_s, 5, 3);
    invoice(6, {}, {});                // not reported at all
    invoice(7, 3, 4, 1, {2024, 5, 3}); // aborted, marked solved

    ReportingListFilter filter;
    EXPECT_EQ(column(reportingListSql(filter), 0), u"1;2;3;4;7"_s);
    EXPECT_EQ(column(reportingListSql(filter), 9), u"-;-;T-NEW;-;-"_s);
    filter.hideDone = true;
    EXPECT_EQ(column(reportingListSql(filter), 0), u"1;2;4;7"_s);
    filter.hideSolved = true;
    EXPECT_EQ(column(reportingListSql(filter), 0), u"1;2;4"_s);
    filter = {};
    filter.dateOn = true;
    filter.from = filter.to = QDate(2024, 5, 3);
    EXPECT_EQ(column(reportingListSql(filter), 0), u"7"_s);
}

// The reporting list walks the index of its order from either end (every invoice is reported,
// so the list is as long as the invoices): the reversed statement gives the same rows last first.
TEST_F(RegisterListsTest, TheReportingListWalksItsIndexFromEitherEnd)
{
    for (int id = 1; id <= 6; ++id)
        invoice(id, 3, 3, 0, QDate(2024, 5, 10 - id));
    const ReportingListFilter filter;
    EXPECT_EQ(column(reportingListSql(filter), 0), u"6;5;4;3;2;1"_s);
    EXPECT_EQ(column(reportingListSql(filter, true), 0), u"1;2;3;4;5;6"_s);
    const QString forward = db().prepare(reportingListSql(filter)).plan();
    const QString backward = db().prepare(reportingListSql(filter, true)).plan();
    EXPECT_TRUE(forward.contains(u"F ORDER SZLAKIF_RECORDORDER"_s)) << qPrintable(forward);
    EXPECT_TRUE(backward.contains(u"F ORDER SZLAKIF_RECORDORDER_DESC"_s)) << qPrintable(backward);
    // Only the transaction's look-up per row sorts (its few rows), never the invoices.
    EXPECT_FALSE(forward.contains(u"SORT (F "_s)) << qPrintable(forward);
    EXPECT_FALSE(backward.contains(u"SORT (F "_s)) << qPrintable(backward);
}

// Back to an invoice in the middle of a long reporting list: the list opens at it, reading from
// its place both ways in the list's order; an invoice the list does not show is not found.
TEST_F(RegisterListsTest, TheReportingListOpensAtAnInvoiceInItsMiddle)
{
    constexpr int count = 250;
    for (int id = 1; id <= count; ++id)
        invoice(id, 3, 3, 0, QDate(2024, 1, 1).addDays(id * 7 % count));
    invoice(count + 1, {}, {}); // not reported: not listed
    const ReportingListFilter filter;
    QList<int> expected;
    for (Cursor all = db().openCursor(reportingListSql(filter)); all.next();)
        expected.append(int(all.toInt(0)));
    ASSERT_EQ(expected.size(), count);
    DataSet list;
    auto provider = std::make_shared<QueryProvider>(db(), reportingListSql(filter));
    provider->setReversedCommandText(reportingListSql(filter, true));
    list.setProvider(provider);
    ASSERT_TRUE(openListAt(list, reportingListPlace(filter), expected[count / 2]));
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), expected[count / 2]);
    EXPECT_LT(list.fetchedRecordCount(), count);
    QList<int> listed;
    for (list.first(); !list.eof(); list.next())
        listed.append(int(list.fieldByName(u"ID"_s).asInteger()));
    EXPECT_EQ(listed, expected);
    list.close();
    EXPECT_FALSE(openListAt(list, reportingListPlace(filter), count + 1));
}

TEST(RegisterListRules, TheSolvedMarkAndTheStatePictures)
{
    const struct
    {
        QVariant status, inner;
        bool solvable;
        QString picture;
    } cases[] = {
        {{}, 1, false, u"IM_ksWAITING"_s},    {{}, 2, false, u"IM_ksERROR"_s},
        {{}, 3, false, u"IM_ksINPROGRESS"_s}, {1, 3, false, u"IM_ksINPROGRESS"_s},
        {3, 3, false, u"IM_ksDONE"_s},        {3, 4, true, u"IM_ksDONEW"_s},
        {4, 3, true, u"IM_ksABORTED"_s},      {{}, {}, false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        EXPECT_EQ(solvedMarkAllowed(c.status, c.inner), c.solvable);
        EXPECT_EQ(reportingPicture(c.status, c.inner), c.picture);
    }
}

TEST(RegisterListRules, TheRowFontFollowsTheDisplayStatus)
{
    const struct
    {
        int gui;
        bool solved;
        ReportingRowFont font;
    } cases[] = {{1, false, {true, true, false, false}},   {2, false, {true, true, false, false}},
                 {4, false, {true, false, false, false}},  {6, false, {false, false, true, false}},
                 {7, false, {false, false, false, false}}, {7, true, {false, false, true, true}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gui);
        const ReportingRowFont font = reportingRowFont(c.gui, c.solved);
        EXPECT_EQ(font.bold, c.font.bold);
        EXPECT_EQ(font.red, c.font.red);
        EXPECT_EQ(font.grey, c.font.grey);
        EXPECT_EQ(font.italic, c.font.italic);
    }
}

TEST_F(RegisterListsTest, TheFeeListCountsValidInvoicesByFeeKind)
{
    db().execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, CODEKIND) VALUES (501, "
                 "'Csomagolás', 'KT', 1)"_s);
    db().execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, CODEKIND) VALUES (502, "
                 "'EPR papír', 'EPR', 3)"_s);
    invoice(1, {}, {}, 0, {2024, 5, 2}, 0);
    invoice(2, {}, {}, 0, {2024, 5, 2}, 1); // a cancelling copy: not counted
    for (int id : {1, 2}) {
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR) VALUES "
                     "(?, ?, 0, 4, 100)"_s,
                     {100 + id, id});
        db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, NAME, "
                     "QUANTITY, CHARGES, TAX) VALUES (?, 501, 'KT1', 'Csomagolás', 0.5, 100, 27)"_s,
                     {100 + id});
        db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, NAME, "
                     "QUANTITY, CHARGES, TAX) VALUES (?, 502, 'EPR1', 'EPR papír', 1, 10, 27)"_s,
                     {100 + id});
    }
    FeeListFilter filter;
    filter.currencyId = 1;
    // 4 pieces, 2 kg, 200 net, 54 VAT, 254 gross of the product fee.
    EXPECT_EQ(column(feeListSql(filter), 1), u"EPR1;KT1"_s);
    EXPECT_EQ(column(feeListSql(filter), 7), u"40;200"_s);
    filter.kind = 1;
    EXPECT_EQ(column(feeListSql(filter), 1), u"KT1"_s);
    filter.kind = 2;
    EXPECT_EQ(column(feeListSql(filter), 1), u"EPR1"_s);
    filter.dateOn = true;
    filter.from = filter.to = QDate(2024, 5, 3);
    EXPECT_EQ(column(feeListSql(filter), 1), QString());
}

// The fee list reads the fee rows and reaches each one's line and invoice by their IDs, under
// any filter; the reverse-charge list reads only the reverse-charge lines. Neither goes through
// the whole invoice or line table, nor through another index once per row.
TEST_F(RegisterListsTest, TheFeeAndReverseChargeListsReadOnlyTheirOwnRows)
{
    FeeListFilter all;
    all.dateOn = all.productOn = all.customerOn = true;
    all.from = QDate(2024, 1, 1);
    all.to = QDate(2024, 3, 31);
    all.kind = 1;
    all.order = 3;
    for (const FeeListFilter &filter : {FeeListFilter{}, all}) {
        const QString plan = db().prepare(feeListFromFeeRowsSql(filter)).plan();
        EXPECT_TRUE(plan.contains(u"T INDEX (SZLAKIT_ID)"_s)) << qPrintable(plan);
        EXPECT_TRUE(plan.contains(u"F INDEX (SZLAKIF_ID)"_s)) << qPrintable(plan);
        EXPECT_FALSE(plan.contains(u"T NATURAL"_s) || plan.contains(u"F NATURAL"_s))
            << qPrintable(plan);
    }
    ReverseChargeFilter dated;
    dated.dateOn = true;
    dated.from = QDate(2024, 1, 1);
    dated.to = QDate(2024, 3, 31);
    for (const ReverseChargeFilter &filter : {ReverseChargeFilter{}, dated}) {
        const QString plan = db().prepare(reverseChargeSql(filter)).plan();
        EXPECT_TRUE(plan.contains(u"JOIN (I INDEX (SZLAKIT_REVERSECHARGE), H INDEX (SZLAKIF_ID))"_s))
            << qPrintable(plan);
    }
    // A reading of one invoice's lines by their VAT key keeps to the invoice's lines.
    const QString oneInvoice =
        db().prepare(u"SELECT DISTINCT SZLAKIF.ID FROM SZLAKIF JOIN SZLAKIT ON (SZLAKIF.ID = "
                     "SZLAKIT.SZAMLAAZO) WHERE SZLAKIF.ID = 1 AND SZLAKIT.AFAAZO = -100"_s)
            .plan();
    EXPECT_TRUE(oneInvoice.contains(u"SZLAKIT INDEX (SZLAKIT_SZAMLAAZO)"_s))
        << qPrintable(oneInvoice);
}

// Without a product or a customer chosen the fee list reads the sums kept per fee code,
// currency, invoice kind and day, never the fee rows; with one it reads the fee rows.
TEST_F(RegisterListsTest, TheFeeListReadsItsKeptSumsUnlessAProductOrCustomerIsChosen)
{
    FeeListFilter dated;
    dated.dateOn = true;
    dated.from = QDate(2024, 1, 1);
    dated.to = QDate(2024, 3, 31);
    dated.kind = 2;
    dated.order = 3;
    for (const FeeListFilter &filter : {FeeListFilter{}, dated}) {
        const QString plan = db().prepare(feeListSql(filter)).plan();
        EXPECT_TRUE(plan.contains(u"SZ NATURAL"_s)) << qPrintable(plan);
        EXPECT_TRUE(plan.contains(u"C INDEX (ENVFEECODES_PK)"_s)) << qPrintable(plan);
        EXPECT_FALSE(plan.contains(u"SZLAKIT"_s)) << qPrintable(plan);
    }
    FeeListFilter product;
    product.productOn = true;
    product.productId = 7;
    EXPECT_EQ(feeListSql(product), feeListFromFeeRowsSql(product));
}

// The kept sums follow every change of a fee row, a line or an invoice head, in any order of
// writing, and folding them changes no row of the list.
TEST_F(RegisterListsTest, TheKeptFeeSumsGiveTheSameListAsEveryFeeRowAfterEachChange)
{
    for (const auto &[id, kind] : {std::pair{501, 1}, {502, 3}, {503, 2}})
        db().execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, CODEKIND) VALUES (?, 'Díj', "
                     "'KT', ?)"_s,
                     {id, kind});
    // A fee row written before its line and its line before its invoice.
    db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, NAME, QUANTITY, "
                 "CHARGES, TAX) VALUES (101, 501, 'KT501', 'Doboz', 0.5, 100, 27)"_s);
    db().execute(
        u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (101, 1, 0, 4)"_s);
    invoice(1, {}, {}, 0, {2024, 5, 2}, 0);
    feeLine(102, 1, 3, 502, u"Papír"_s, 10);
    invoice(2, {}, {}, 0, {2024, 5, 3}, 4); // correcting
    feeLine(103, 2, -1, 501, u"Doboz"_s, 100);
    feeLine(104, 2, 2, 501, u"Fólia"_s, 80); // the same code under another name
    invoice(3, {}, {}, 0, {2024, 6, 1}, 0);
    feeLine(105, 3, 5, 503, u"Elem"_s, {});   // no charge: its money sums are empty
    feeLine(106, 3, {}, 502, u"Papír"_s, 10); // no quantity
    invoice(4, {}, {}, 0, {2024, 5, 2}, 1);   // a cancelling copy: not counted
    feeLine(107, 4, 4, 501, u"Doboz"_s, 100);
    invoice(5, {}, {}, 0, {2024, 5, 2}, 0);
    db().execute(u"UPDATE SZLAKIF SET VALUTAID=2, TELJDAT='2024.05.02 23:59:59' WHERE ID=5"_s);
    feeLine(108, 5, 6, 502, u"Papír"_s, 12);
    expectSameFeeLists(db());

    const std::pair<const char *, QString> changes[] = {
        {"a line's quantity", u"UPDATE SZLAKIT SET MENNYISEG=7 WHERE ID=103"_s},
        {"an invoice cancelled", u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=1"_s},
        {"a fulfilment day", u"UPDATE SZLAKIF SET TELJDAT='2024.05.03' WHERE ID=3"_s},
        {"an invoice's currency", u"UPDATE SZLAKIF SET VALUTAID=1 WHERE ID=5"_s},
        {"a fee's charge", u"UPDATE SZLAKIT_ENVFEE SET CHARGES=55 WHERE SZLAKITID=104"_s},
        {"a fee row moved", u"UPDATE SZLAKIT_ENVFEE SET SZLAKITID=102 WHERE SZLAKITID=105"_s},
        {"a fee row deleted", u"DELETE FROM SZLAKIT_ENVFEE WHERE SZLAKITID=108"_s},
        {"a line deleted", u"DELETE FROM SZLAKIT WHERE ID=106"_s},
        {"a head held twice", u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, SZAMLATIP, "
                              "TELJDAT) VALUES (2, 1, 1, 4, '2024.05.03')"_s},
        {"a head deleted", u"DELETE FROM SZLAKIF WHERE ID=3"_s},
        {"every fee of a code", u"DELETE FROM SZLAKIT_ENVFEE WHERE ENVFEEID=503"_s}};
    for (const auto &[what, sql] : changes) {
        SCOPED_TRACE(what);
        db().execute(sql);
        expectSameFeeLists(db());
        ASSERT_TRUE(foldFeeTotals(db()));
        EXPECT_EQ(keptRows(), keptGroups());
        expectSameFeeLists(db());
    }
    // A change of what the list does not read adds nothing to fold.
    const int kept = keptRows();
    db().execute(u"UPDATE SZLAKIF SET QUILMOSTATUS=3, VEVONEV='Más' WHERE ID IN (1, 2)"_s);
    db().execute(u"UPDATE SZLAKIT SET EGYSEGAR=5 WHERE ID=101"_s);
    EXPECT_EQ(keptRows(), kept);
}

// Keeping the sums reads no invoice head, line or fee row of other invoices: a database with
// many invoices writes a new invoice, its line and its fee row with index look-ups alone.
TEST_F(RegisterListsTest, KeepingTheFeeSumsReadsNoTableWhole)
{
    for (int id = 1; id <= 40; ++id) {
        invoice(id, {}, {}, 0, {2024, 5, 2}, 0);
        feeLine(100 + id, id, 2, 501, u"Doboz"_s, 100);
    }
    TransactionScope writing(db());
    invoice(41, {}, {}, 0, {2024, 5, 2}, 0);
    feeLine(141, 41, 3, 501, u"Doboz"_s, 100);
    Cursor stats = db().openCursor(
        u"SELECT TRIM(S.MON$TABLE_NAME), R.MON$RECORD_SEQ_READS FROM MON$TABLE_STATS S JOIN "
        "MON$RECORD_STATS R ON R.MON$STAT_ID = S.MON$RECORD_STAT_ID JOIN MON$TRANSACTIONS T ON "
        "T.MON$STAT_ID = S.MON$STAT_ID WHERE T.MON$TRANSACTION_ID = CURRENT_TRANSACTION AND "
        "S.MON$TABLE_NAME IN ('SZLAKIF', 'SZLAKIT', 'SZLAKIT_ENVFEE')"_s);
    int tables = 0;
    while (stats.next()) {
        ++tables;
        EXPECT_EQ(stats.value(1).toLongLong(), 0) << qPrintable(stats.toString(0));
    }
    EXPECT_EQ(tables, 3);
    EXPECT_EQ(db().scalar(u"SELECT SUM(ROWSN) FROM ENVFEETOTALS"_s).toInt(), 41);
}

// Writers only add rows to the kept sums: a fee row another workstation has not committed yet
// is not lost by a fold, and two folds at once leave the sums as they were.
TEST_F(RegisterListsTest, AFoldKeepsTheSumsOfAnotherWorkstationsOpenWork)
{
    db().execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, CODEKIND) VALUES (501, 'Díj', "
                 "'KT', 1)"_s);
    for (int id = 1; id <= 3; ++id) {
        invoice(id, {}, {}, 0, {2024, 5, 2}, 0);
        feeLine(100 + id, id, id, 501, u"Doboz"_s, 100);
    }
    std::unique_ptr<Connection> other = openSecondConnection();
    {
        TransactionScope open(*other);
        other->execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (110, 1, "
                       "0, 9)"_s);
        other->execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, NAME, "
                       "QUANTITY, CHARGES, TAX) VALUES (110, 501, 'KT501', 'Doboz', 0.25, 100, "
                       "27)"_s);
        ASSERT_TRUE(foldFeeTotals(db()));
        EXPECT_EQ(keptRows(), 1);
        open.commit();
    }
    EXPECT_EQ(keptRows(), 2);
    expectSameFeeLists(db());

    feeLine(111, 2, 1, 501, u"Doboz"_s, 100);
    {
        TransactionScope folding(*other);
        ASSERT_TRUE(foldFeeTotals(*other)); // joins the open transaction: not committed yet
        EXPECT_FALSE(foldFeeTotals(db()));  // meets the rows being folded: nothing happens
        folding.commit();
    }
    EXPECT_EQ(keptRows(), 1);
    expectSameFeeLists(db());
}

TEST(RegisterListRules, ExportFileNamesStayInTheirFolder)
{
    FeeListFilter filter;
    filter.kind = 2;
    filter.dateOn = true;
    filter.from = QDate(2024, 1, 1);
    filter.to = QDate(2024, 3, 31);
    filter.customerOn = true;
    EXPECT_EQ(feeExportFileName(filter, QString(), u"ABC Kft."_s, u"HUF"_s),
              u"EPRdij_2024.01.01-2024.03.31_ABC Kft._HUF.csv"_s);
    EXPECT_EQ(feeExportFileName(FeeListFilter{}, u"x"_s, u"y"_s, u"HUF"_s),
              u"Termekdij+EPRdij_HUF.csv"_s);
    filter = {};
    filter.productOn = true;
    const QString hostile = feeExportFileName(filter, u"../../etc/passwd"_s, QString(), u"HUF"_s);
    EXPECT_EQ(hostile, u"Termekdij+EPRdij_.._.._etc_passwd_HUF.csv"_s);
    EXPECT_EQ(QFileInfo(QDir(u"/tmp/x"_s).filePath(hostile)).absolutePath(), u"/tmp/x"_s);
    EXPECT_EQ(safeFileNamePart(u"..\\a:b*?\"<>|\x01"_s), u"_a_b_______"_s);
    EXPECT_EQ(safeFileNamePart(u".."_s), u"_"_s);
    EXPECT_EQ(reverseChargeExportFileName(QDate(2024, 1, 1), QDate(2024, 3, 31)),
              u"FORDITOTT_AFAS_LISTA_20240101_20240331.csv"_s);
}

TEST_F(RegisterListsTest, TheReverseChargeTaxBaseIsInForints)
{
    invoice(1, {}, {}, 0, {2024, 3, 31}, 2); // cancelled: counted all the same
    db().execute(u"UPDATE SZLAKIF SET EUROSZORZO=0.0025, VEVOADOSZAM='12345678-2-42' WHERE ID=1"_s);
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKNEV, SZJ, MENNYISEG, EGYSEGAR, "
                 "UNITWEIGHT, AFAAZO) VALUES (101, 1, 'Acél', '7214', 3, 1000, 2.5, -100)"_s);
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKNEV, SZJ, MENNYISEG, EGYSEGAR, "
                 "UNITWEIGHT, AFAAZO) VALUES (102, 1, 'Fuvar', '', 1, 50, 0, 1)"_s);
    ReverseChargeFilter filter;
    // 3000 EUR at 400 Ft.
    EXPECT_EQ(column(reverseChargeSql(filter), 9), u"1200000"_s);
    EXPECT_EQ(column(reverseChargeSql(filter), 8), u"7.5"_s);
    filter.dateOn = true;
    filter.from = filter.to = QDate(2024, 4, 1);
    EXPECT_EQ(column(reverseChargeSql(filter), 6), QString());
}

TEST_F(RegisterListsTest, TheCsvExportWritesTheFileOrSaysItCouldNot)
{
    DataSet list;
    list.setProvider(std::make_shared<QueryProvider>(
        db(), u"SELECT CAST('Acél \"M\" 12' AS VARCHAR(40)) AS CIKKNEV, CAST(12.5 AS DOUBLE "
              "PRECISION) AS SUMWEIGHT, CAST('2024-03-31' AS DATE) AS TELJDAT, 7 AS N FROM "
              "RDB$DATABASE"_s));
    list.open();
    list.fieldByName(u"CIKKNEV"_s).setDisplayLabel(u"Termék"_s);
    list.fieldByName(u"SUMWEIGHT"_s).setDisplayLabel(u"Összsúly (kg)"_s);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"lista.csv"_s);
    QString error;
    ASSERT_TRUE(
        exportCsv(list, path, u',', {u"CIKKNEV"_s, u"SUMWEIGHT"_s, u"TELJDAT"_s, u"N"_s}, error))
        << error.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              QByteArray("\"Term\xe9k\",\"\xd6sszs\xfaly (kg)\",\"TELJDAT\",\"N\"\r\n"
                         "\"Ac\xe9l \"\"M\"\" 12\",\"12,5\",2024-03-31,7\r\n"));

    // A folder that is not there: a failure, and nothing made.
    const QString missing = folder.filePath(u"nincs/lista.csv"_s);
    EXPECT_FALSE(exportCsv(list, missing, u',', {u"CIKKNEV"_s}, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    // A field the list lacks: a failure, the earlier file as it was.
    EXPECT_FALSE(exportCsv(list, path, u',', {u"NINCS"_s}, error));
    EXPECT_EQ(QFileInfo(path).size(), written.size());
}

} // namespace
