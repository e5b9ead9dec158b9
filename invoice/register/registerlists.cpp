/*
 * Builds the SQL of three invoice lists as text, holds the rules for showing their rows, and
 * writes a list out as CSV. Each statement starts from fixed conditions, and the filters that are
 * switched on append their own AND parts, so the order of the pieces and the blanks at their ends
 * matter. The reporting list keeps its rows and its order apart, so that one text serves both
 * directions and the search for a single row. The fee list reads either kept totals or the fee
 * rows, and foldFeeTotals shortens those totals without changing their sums.
 */
#include "invoice/register/registerlists.h"

#include "data/lists/listorder.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/formats/tcsvparser.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace RegisterLists {

namespace {

// "column BETWEEN 'first 00:00:00' AND 'last 23:59:59'"; a reversed range means the same days.
QString between(const QString &column, const QDate &from, const QDate &to)
{
    // The two ends are put in order here, so callers need not check them: from the 9th to the 3rd
    // gives the 3rd at 00:00:00 up to the 9th at 23:59:59. The last day counts in full because its
    // end is a time, not the bare date.
    return u"%1 BETWEEN %2 AND %3"_s.arg(
        column, SqlLiteral::dateTime(QDateTime(std::min(from, to), QTime(0, 0))),
        SqlLiteral::dateTime(QDateTime(std::max(from, to), QTime(23, 59, 59))));
}

// Gives a further condition, not a first one: it begins with AND, so the statement must already
// have a WHERE with something in it. The blanks at both ends let it stand between any two pieces.
QString dayRange(const QString &column, const QDate &from, const QDate &to)
{
    return u" AND (%1) "_s.arg(between(column, from, to));
}

// A database NULL and an invalid variant both count as 0, which none of the state rules below
// treats as a state of its own.
int intOrZero(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? 0 : value.toInt();
}

} // namespace

namespace {

// The ID settles ties between invoices recorded at the same time, so each row has one definite
// place. The text serves both as ORDER BY terms and as a select list in reportingListPlace, so it
// must stay a plain list of columns.
const QString ReportingListOrder = u"F.ROGZTIME, F.ID"_s;

// The reporting list's rows without their order, with a WHERE.
QString reportingListRows(const RegisterLists::ReportingListFilter &filter)
{
    // The inner SELECT takes the transaction with the highest ID, so an invoice submitted several
    // times is still one row. The outer conditions are wrapped in one pair of brackets because
    // they hold an OR, and further AND parts are appended after them.
    QString sql =
        u"SELECT F.ID, F.SORSZAM, F.ELOTAG, F.UTOTAG, F.VEVONEV, F.ROGZDAT, F.QUILMOSTATUS, "
        "F.QUILMOINNERSTATUS, F.QUILMOSOLVEDBYUSER, (SELECT FIRST 1 KT.TRANSACTIONID FROM "
        "INVOICESOFQUILMOTRANSACTION IOT JOIN QUILMOTRANSACTIONS KT ON KT.ID = IOT.TRANSACTIONID "
        "WHERE IOT.INVOICEID = F.ID ORDER BY KT.ID DESC) TRANSACTIONID FROM SZLAKIF F WHERE "
        "(((F.QUILMOINNERSTATUS > 0) AND (F.QUILMOINNERSTATUS <> 27)) OR (F.QUILMOSTATUS > 0)) "_s;
    // Status 3 stays visible only together with inner status 4, the pair that reportingPicture
    // shows as IM_ksDONEW. NULL has to be named on its own, since IN never matches it.
    if (filter.hideDone)
        sql += u" AND ((F.QUILMOSTATUS IS NULL) OR (F.QUILMOSTATUS IN (1, 2, 5, 4)) OR "
               "((F.QUILMOSTATUS = 3) AND (F.QUILMOINNERSTATUS = 4))) "_s;
    // The NULL test is needed: in SQL, NULL <> 1 is not true, so without it invoices that were
    // never marked would vanish along with the solved ones.
    if (filter.hideSolved)
        sql += u" AND ((F.QUILMOSOLVEDBYUSER <> 1) OR (F.QUILMOSOLVEDBYUSER IS NULL)) "_s;
    if (filter.dateOn)
        sql += RegisterLists::dayRange(u"F.ROGZDAT"_s, filter.from, filter.to);
    return sql;
}

} // namespace

// Reversing changes the order terms only; the filter and the columns are the same in both
// directions, so both show the same set of rows.
QString reportingListSql(const ReportingListFilter &filter, bool reversed)
{
    return reportingListRows(filter) + u"ORDER BY "_s +
           (reversed ? reversedOrderTerms(ReportingListOrder) : ReportingListOrder);
}

ListRowPlace reportingListPlace(const ReportingListFilter &filter)
{
    // Everything before the outer FROM is cut off and replaced by the ID and the order columns,
    // while the filter's conditions stay. A row the filter hides is therefore not found. The text
    // searched for must match the one in reportingListRows to the letter; the inner SELECT reads
    // other tables, so the first match is the outer FROM.
    const QString rows = reportingListRows(filter);
    return {u"SELECT FIRST 1 F.ID, "_s + ReportingListOrder +
                rows.mid(rows.indexOf(u" FROM SZLAKIF F WHERE "_s)) + u" AND (F.ID=:LISTROWID)"_s,
            {},
            [rows](const QVariantList &key) {
                // The rows' text is captured by value because the function is called later, when
                // the local variable is gone. The key must hold its values in the sequence of
                // ReportingListOrder.
                return listAroundStatements(rows, ReportingListOrder, key);
            }};
}

// Either field being 4 is enough. Status 3 with inner status 4 may be marked, status 3 with inner
// status 0 may not, and two NULLs count as 0 and may not.
bool solvedMarkAllowed(const QVariant &status, const QVariant &innerStatus)
{
    return intOrZero(status) == 4 || intOrZero(innerStatus) == 4;
}

// The status decides first, and the inner status matters only for status 3 or when the status is
// none of 1 to 5. So status 2 with inner status 2 is in progress, while a NULL status with inner
// status 2 is an error.
QString reportingPicture(const QVariant &status, const QVariant &innerStatus)
{
    const int inner = intOrZero(innerStatus);
    switch (intOrZero(status)) {
    case 1:
    case 2:
    case 5:
        return u"IM_ksINPROGRESS"_s;
    case 3:
        return inner == 4 ? u"IM_ksDONEW"_s : u"IM_ksDONE"_s;
    case 4:
        return u"IM_ksABORTED"_s;
    default:
        break;
    }
    // Not yet at the authority: waiting, failed or sent without an answer.
    switch (inner) {
    case 1:
        return u"IM_ksWAITING"_s;
    case 2:
        return u"IM_ksERROR"_s;
    case 3:
        return u"IM_ksINPROGRESS"_s;
    default:
        return {};
    }
}

// The flags are set independently and do not exclude each other: status 1 on a solved row gives
// bold, red, grey and italic together. Whoever draws the row has to settle which colour wins.
ReportingRowFont reportingRowFont(int guiStatus, bool solved)
{
    ReportingRowFont font;
    font.bold = guiStatus >= 1 && guiStatus <= 5;
    font.red = guiStatus == 1 || guiStatus == 2;
    font.grey = guiStatus == 6 || solved;
    font.italic = solved;
    return font;
}

namespace {

// The product-fee list's order terms by the order chosen, ties by code, ID and name.
QString feeListOrder(int order, const QString &quantity, const QString &value)
{
    switch (order) {
    case 1:
        return u" ORDER BY SZ.NAME, SZ.ENVFEECODE, SZ.ENVFEEID"_s;
    case 2:
        return u" ORDER BY "_s + quantity + u", SZ.ENVFEECODE, SZ.ENVFEEID, SZ.NAME"_s;
    case 3:
        return u" ORDER BY "_s + value + u", SZ.ENVFEECODE, SZ.ENVFEEID, SZ.NAME"_s;
    default:
        return u" ORDER BY SZ.ENVFEECODE, SZ.ENVFEEID, SZ.NAME"_s;
    }
}

// The text starts with AND and no blank, so what stands before it must end with one. Kind 1 also
// leaves out codes whose CODEKIND is NULL, as NULL <> 3 is not true; kind 0 keeps them.
QString feeKindCondition(int kind)
{
    return kind == 1   ? u"AND (C.CODEKIND <> 3) "_s
           : kind == 2 ? u"AND (C.CODEKIND = 3) "_s
                       : QString();
}

// Both fee statements share this grouping so that they give the same rows. Each selected column
// that is not a sum must be listed here, or the engine refuses the statement.
const QString FeeListGroups =
    u"GROUP BY SZ.ENVFEEID, SZ.ENVFEECODE, SZ.NAME, C.CODEKIND, C.CODETYPE"_s;

} // namespace

QString feeListSql(const FeeListFilter &filter)
{
    // The kept totals are not divided by product or customer, so either of these filters needs the
    // fee rows themselves.
    if (filter.productOn || filter.customerOn)
        return feeListFromFeeRowsSql(filter);
    // The sums kept per fee code, currency, invoice kind and fulfilment date (ENVFEETOTALS): a
    // sum is NULL where every value it adds was, a fee code without fee rows is no row.
    QString sql = u"SELECT SZ.ENVFEEID, SZ.ENVFEECODE, SZ.NAME, C.CODEKIND, C.CODETYPE, "
                  "IIF(SUM(SZ.PIECESN) = 0, NULL, SUM(SZ.PIECES)) SUMPIECES, "
                  "IIF(SUM(SZ.QUANTITYN) = 0, NULL, SUM(SZ.QUANTITY)) SUMQUANTITY, "
                  "IIF(SUM(SZ.CHARGESN) = 0, NULL, SUM(SZ.CHARGES)) SUMCHARGES, "
                  "IIF(SUM(SZ.TAXN) = 0, NULL, SUM(SZ.CHARGESTAX)) SUMCHARGESTAX, "
                  "IIF(SUM(SZ.TAXN) = 0, NULL, SUM(SZ.BRUTTO)) SUMBRUTTOCHARGES "
                  "FROM ENVFEETOTALS SZ JOIN ENVFEECODES C ON C.ID=SZ.ENVFEEID "
                  "WHERE (SZ.VALUTAID = %1) AND (SZ.SZAMLATIP IN (0,4)) "_s.arg(
                      SqlLiteral::integer(filter.currencyId));
    if (filter.dateOn)
        sql += dayRange(u"SZ.TELJDAT"_s, filter.from, filter.to);
    // Row counts are added up over the group, and a group whose counts cancel out, say 2 and -2,
    // is not shown. The condition stands in HAVING because it tests a sum, which WHERE cannot do.
    return sql + feeKindCondition(filter.kind) + FeeListGroups + u" HAVING SUM(SZ.ROWSN) > 0"_s +
           feeListOrder(filter.order, u"SUMQUANTITY"_s, u"SUMBRUTTOCHARGES"_s);
}

QString feeListFromFeeRowsSql(const FeeListFilter &filter)
{
    // The list reads the fee rows and reaches each one's line and invoice by their IDs. The
    // conditions on the lines and invoices are written so that no index serves them ("+ 0"):
    // the engine would otherwise go through such an index once per fee row.
    QString conditions = u"WHERE (F.VALUTAID + 0 = %1) AND (F.SZAMLATIP + 0 IN (0,4)) "_s.arg(
        SqlLiteral::integer(filter.currencyId));
    if (filter.dateOn)
        conditions += dayRange(u"F.TELJDAT + 0"_s, filter.from, filter.to);
    // The product is tested on the line and the customer, below, on the invoice, so with both on
    // only that product's lines on that customer's invoices are summed.
    if (filter.productOn)
        conditions += u"AND (T.CIKKAZO + 0 = %1) "_s.arg(SqlLiteral::integer(filter.productId));
    if (filter.customerOn)
        conditions += u"AND (F.VEVOAZO + 0 = %1) "_s.arg(SqlLiteral::integer(filter.customerId));
    // QUANTITY is per piece, so it is multiplied by the line's MENNYISEG: 0.5 on a line of 10
    // pieces at a charge of 20 gives a quantity of 5 and charges of 100. TAX is used as a
    // percentage. The order terms repeat these sums in full and must change together with them.
    return u"SELECT SZ.ENVFEEID, SZ.ENVFEECODE, SZ.NAME, C.CODEKIND, C.CODETYPE, "
           "SUM(T.MENNYISEG) SUMPIECES, SUM(SZ.QUANTITY*T.MENNYISEG) SUMQUANTITY, "
           "SUM(SZ.QUANTITY*T.MENNYISEG*SZ.CHARGES) SUMCHARGES, "
           "SUM(SZ.QUANTITY*T.MENNYISEG*SZ.CHARGES*((SZ.TAX/100))) SUMCHARGESTAX, "
           "SUM(SZ.QUANTITY*T.MENNYISEG*SZ.CHARGES*((SZ.TAX/100)+1)) SUMBRUTTOCHARGES "
           "FROM SZLAKIT_ENVFEE SZ JOIN SZLAKIT T ON T.ID=SZ.SZLAKITID JOIN SZLAKIF F ON "
           "F.ID=T.SZAMLAAZO JOIN ENVFEECODES C ON C.ID=SZ.ENVFEEID "_s +
           conditions + feeKindCondition(filter.kind) + FeeListGroups +
           feeListOrder(filter.order, u"SUM(SZ.QUANTITY*T.MENNYISEG)"_s,
                        u"SUM(SZ.QUANTITY*T.MENNYISEG*SZ.CHARGES*((SZ.TAX/100)+1))"_s);
}

// The result is also true when no group had more than one row: the block then deletes nothing,
// misses nothing and the empty work is committed.
bool foldFeeTotals(Connection &db)
{
    // The rows of each group that has more than one, read sorted (so the block never meets the
    // rows it adds), each deleted by its key as it is added up. A row that a fold elsewhere took
    // meanwhile is a lock conflict or a row not found: the fold is then undone as a whole.
    static const QString Keys = u"ENVFEEID, ENVFEECODE, NAME, VALUTAID, SZAMLATIP, TELJDAT"_s;
    // These columns are simply added up when rows are folded. The ones ending in N let feeListSql
    // tell a sum of nothing from zero. The sequence must match the block's SELECT, its INTO list
    // and both VALUES lists, so a new column has to be added in all of them.
    static const QString Sums = u"ROWSN, PIECES, PIECESN, QUANTITY, QUANTITYN, CHARGES, "
                                "CHARGESN, CHARGESTAX, BRUTTO, TAXN"_s;
    // Rows arrive sorted by key, and a change of key writes out the group gathered so far; the
    // last group has no successor and is written after the loop. Rows with counts 3, 2 and -1
    // become one row with 4, and a group that adds up to 0 is not written back. IS NOT DISTINCT
    // FROM makes NULL keys equal, as GROUP BY does. A delete that hits no row adds 1 to MISSED,
    // one that succeeds adds 0.
    static const QString Fold =
        u"EXECUTE BLOCK RETURNS (MISSED INTEGER) AS "
        "DECLARE K CHAR(8) CHARACTER SET OCTETS; DECLARE STARTED INTEGER = 0; "
        "DECLARE ID INTEGER; DECLARE CODE VARCHAR(16); DECLARE NAME VARCHAR(128); "
        "DECLARE CUR INTEGER; DECLARE KIND INTEGER; DECLARE DY DATE; "
        "DECLARE ID0 INTEGER; DECLARE CODE0 VARCHAR(16); DECLARE NAME0 VARCHAR(128); "
        "DECLARE CUR0 INTEGER; DECLARE KIND0 INTEGER; DECLARE DY0 DATE; "
        "DECLARE R INTEGER; DECLARE P DOUBLE PRECISION; DECLARE PN INTEGER; "
        "DECLARE Q DOUBLE PRECISION; DECLARE QN INTEGER; DECLARE C DOUBLE PRECISION; "
        "DECLARE CN INTEGER; DECLARE T DOUBLE PRECISION; DECLARE B DOUBLE PRECISION; "
        "DECLARE TN INTEGER; "
        "DECLARE R0 INTEGER; DECLARE P0 DOUBLE PRECISION; DECLARE PN0 INTEGER; "
        "DECLARE Q0 DOUBLE PRECISION; DECLARE QN0 INTEGER; DECLARE C0 DOUBLE PRECISION; "
        "DECLARE CN0 INTEGER; DECLARE T0 DOUBLE PRECISION; DECLARE B0 DOUBLE PRECISION; "
        "DECLARE TN0 INTEGER; "
        "BEGIN MISSED = 0; "
        "FOR SELECT E.RDB$DB_KEY, E.ENVFEEID, E.ENVFEECODE, E.NAME, E.VALUTAID, E.SZAMLATIP, "
        "E.TELJDAT, E.ROWSN, E.PIECES, E.PIECESN, E.QUANTITY, E.QUANTITYN, E.CHARGES, "
        "E.CHARGESN, E.CHARGESTAX, E.BRUTTO, E.TAXN FROM ENVFEETOTALS E JOIN (SELECT %1 FROM "
        "ENVFEETOTALS GROUP BY %1 HAVING COUNT(*) > 1) G ON G.ENVFEEID IS NOT DISTINCT FROM "
        "E.ENVFEEID AND G.ENVFEECODE IS NOT DISTINCT FROM E.ENVFEECODE AND G.NAME IS NOT "
        "DISTINCT FROM E.NAME AND G.VALUTAID IS NOT DISTINCT FROM E.VALUTAID AND G.SZAMLATIP IS "
        "NOT DISTINCT FROM E.SZAMLATIP AND G.TELJDAT IS NOT DISTINCT FROM E.TELJDAT "
        "ORDER BY E.ENVFEEID, E.ENVFEECODE, E.NAME, E.VALUTAID, E.SZAMLATIP, E.TELJDAT "
        "INTO K, ID, CODE, NAME, CUR, KIND, DY, R, P, PN, Q, QN, C, CN, T, B, TN DO BEGIN "
        "IF (STARTED = 1 AND (ID IS DISTINCT FROM ID0 OR CODE IS DISTINCT FROM CODE0 OR NAME IS "
        "DISTINCT FROM NAME0 OR CUR IS DISTINCT FROM CUR0 OR KIND IS DISTINCT FROM KIND0 OR DY "
        "IS DISTINCT FROM DY0)) THEN BEGIN "
        "IF (R0 <> 0) THEN INSERT INTO ENVFEETOTALS (%1, %2) VALUES (:ID0, :CODE0, :NAME0, "
        ":CUR0, :KIND0, :DY0, :R0, :P0, :PN0, :Q0, :QN0, :C0, :CN0, :T0, :B0, :TN0); STARTED = 0; "
        "END "
        "IF (STARTED = 0) THEN BEGIN STARTED = 1; ID0 = ID; CODE0 = CODE; NAME0 = NAME; "
        "CUR0 = CUR; KIND0 = KIND; DY0 = DY; R0 = 0; P0 = 0; PN0 = 0; Q0 = 0; QN0 = 0; "
        "C0 = 0; CN0 = 0; T0 = 0; B0 = 0; TN0 = 0; END "
        "R0 = R0 + R; P0 = P0 + P; PN0 = PN0 + PN; Q0 = Q0 + Q; QN0 = QN0 + QN; C0 = C0 + C; "
        "CN0 = CN0 + CN; T0 = T0 + T; B0 = B0 + B; TN0 = TN0 + TN; "
        "DELETE FROM ENVFEETOTALS WHERE RDB$DB_KEY = :K; MISSED = MISSED + 1 - ROW_COUNT; END "
        "IF (STARTED = 1 AND R0 <> 0) THEN INSERT INTO ENVFEETOTALS (%1, %2) VALUES (:ID0, "
        ":CODE0, :NAME0, :CUR0, :KIND0, :DY0, :R0, :P0, :PN0, :Q0, :QN0, :C0, :CN0, :T0, :B0, "
        ":TN0); "
        "SUSPEND; END"_s.arg(Keys, Sums);
    try {
        // NoWait makes a row locked by someone else fail at once, so a fold never holds up the
        // user. Folding can simply be tried again later.
        TransactionScope transaction(db, LockResolution::NoWait);
        // A missed row was added to a new sum although another fold had already taken it, so
        // committing would count it twice.
        if (db.scalar(Fold).toInt() != 0)
            return false; // rolled back
        transaction.commit();
        return true;
    } catch (const DbError &) {
        return false; // the rows stay as they were: the sums read are the same
    }
}

QString feeExportFileName(const FeeListFilter &filter, const QString &productName,
                          const QString &customerName, const QString &currencyText)
{
    // Indexed by the filter's kind; a value outside 0 to 2 takes the first name instead of reading
    // past the array.
    static const char *const prefixes[] = {"Termekdij+EPRdij", "Termekdij", "EPRdij"};
    QString name =
        QString::fromLatin1(prefixes[filter.kind >= 0 && filter.kind < 3 ? filter.kind : 0]);
    if (filter.dateOn)
        name += u'_' + filter.from.toString(u"yyyy.MM.dd"_s) + u'-' +
                filter.to.toString(u"yyyy.MM.dd"_s);
    if (filter.productOn)
        name += u'_' + productName;
    if (filter.customerOn)
        name += u'_' + customerName;
    name += u'_' + currencyText;
    // The whole name is made fit at once, which covers the product, customer and currency texts
    // together. Kind 1 without dates, with product A/B and currency HUF, gives
    // Termekdij_A_B_HUF.csv.
    return safeFileNamePart(name) + u".csv"_s;
}

// NULL or 0 in either rate column counts as 1, which avoids a division by zero and a tax base
// wiped out by a missing rate: price 10, quantity 3, HUFMULTIPLIER 400 and EUROSZORZO 0 give
// 12000. The CASE in the WHERE yields NULL for lines with another VAT key, so they drop out.
QString reverseChargeSql(const ReverseChargeFilter &filter)
{
    static const char16_t *const orders[] = {u" ORDER BY H.TELJDAT", u" ORDER BY UPPER(H.VEVONEV)",
                                             u" ORDER BY I.CIKKNEV", u" ORDER BY SUMWEIGHT",
                                             u" ORDER BY TAXBASE"};
    // An order outside 0 to 4 falls back to the product, the filter's own default. The sequence of
    // the array is the meaning of the filter's numbers, so entries must not be moved.
    const int order = filter.order >= 0 && filter.order < 5 ? filter.order : 2;
    // The tax base is stated in forints: the invoice currency's value at the invoice's rate.
    // The reverse-charge lines are read by the index of them alone (SZLAKIT_REVERSECHARGE), each
    // one's invoice by its ID ("+ 0": no index serves the line's invoice or the date, else the
    // engine would read the invoices first and go through the lines' indexes once per invoice).
    QString sql =
        u"SELECT H.VEVONEV, H.VEVOADOSZAM, H.TELJDAT, H.ELOTAG, H.SORSZAM, H.UTOTAG, I.CIKKNEV, "
        "I.SZJ, SUM(I.UNITWEIGHT * I.MENNYISEG) SUMWEIGHT, SUM(I.EGYSEGAR * I.MENNYISEG * "
        "(CASE WHEN COALESCE(H.HUFMULTIPLIER, 0) = 0 THEN 1 ELSE H.HUFMULTIPLIER END) / "
        "(CASE WHEN COALESCE(H.EUROSZORZO, 0) = 0 THEN 1 ELSE H.EUROSZORZO END)) TAXBASE FROM "
        "SZLAKIF H JOIN SZLAKIT I ON (H.ID=I.SZAMLAAZO + 0) WHERE (CASE WHEN I.AFAAZO = -100 "
        "THEN 1 END) = 1"_s;
    if (filter.dateOn)
        sql += dayRange(u"H.TELJDAT + 0"_s, filter.from, filter.to);
    // Several lines of one invoice with the same product and tariff number become one row with
    // their weights and tax bases added.
    return sql +
           u" GROUP BY I.SZJ, H.TELJDAT, H.VEVOADOSZAM, H.VEVONEV, H.ELOTAG, H.SORSZAM, "
           "H.UTOTAG, I.CIKKNEV"_s +
           QString::fromUtf16(orders[order]);
}

QString reverseChargeExportFileName(const QDate &from, const QDate &to)
{
    return u"FORDITOTT_AFAS_LISTA_"_s + from.toString(u"yyyyMMdd"_s) + u'_' +
           to.toString(u"yyyyMMdd"_s) + u".csv"_s;
}

QString safeFileNamePart(const QString &text)
{
    // Unfit characters are replaced one for one, then all leading dots are removed, not just the
    // first: "../a:b" becomes ".._a_b" and then "_a_b". A text that is empty or only dots ends as
    // "_", so a name is always left.
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const bool unfit =
            c.unicode() < 0x20 || c.unicode() == 0x7F || u"/\\:*?\"<>|"_s.contains(c);
        safe.append(unfit ? u'_' : c);
    }
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    return safe.isEmpty() ? u"_"_s : safe;
}

// The error text is set only when the result is false; on success it keeps whatever the caller had
// in it.
bool exportCsv(DataSet &list, const QString &fileName, QChar delimiter, const QStringList &fields,
               QString &error)
{
    if (fileName.isEmpty()) {
        error = u"No file was named."_s;
        return false;
    }
    // The writer says nothing of a file it cannot make: tried first, left untouched.
    {
        QSaveFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly)) {
            error = probe.errorString();
            return false;
        }
        // QSaveFile writes beside the target and replaces it only on commit, so cancelling leaves
        // an existing file as it was. The enclosing block ends the probe before the writer turns
        // to the same name.
        probe.cancelWriting();
    }
    TCSVParser writer;
    writer.FDelimiter = delimiter;
    writer.FStringMarker = u'"';
    writer.FDateFormat = u"yyyy-mm-dd"_s;
    writer.HeaderList = fields;
    writer.FNeutraliseFormulas = true;
    try {
        writer.GenerateCSVFile(fileName, list, false, true, false);
    } catch (const std::exception &e) {
        // An exception from the writer or from reading the list ends here as a reason for the
        // user, so callers have one way of learning about a failure.
        error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

} // namespace RegisterLists
