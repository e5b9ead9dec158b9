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
        const QString plan = db().prepare(feeListSql(filter)).plan();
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
