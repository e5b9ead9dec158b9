#include "invoice/register/invoicelistquery.h"

#include "data/lists/listorder.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The list's header columns in the order of listHead(). Each is returned with the type of the
// header's column of its name, but the renamed ones and the joined texts below.
// clang-format off
const char *const BlockHeadColumns[] = {
    "ID", "INVOICEBOOKID", "INVOICECAST", "EINVOICE", "ACTIVE_INVOICE", "MODKESZLET",
    "ENVFEE_ENABLED", "INVOICEFROMTHIS", "CONVERSEVATPAY", "EXPORTSZAMLA", "ELOTAG", "SORSZAM",
    "UTOTAG", "VEVOAZO", "VEVONEV", "VEVOORSZAG", "VEVOVAROS", "VEVOCIM", "VEVOIRSZ",
    "VEVOADOSZAM", "TAXGROUPIDNR", "VEVOKOZADOSZAM", "VEVOBANKELOTAG", "VEVOBANK", "VALLIGSZAM",
    "RENDELESSZAM", "FIZMOD", "FIZMODID", "ROGZDAT", "ROGZTIME", "FIZHATIDO", "TELJDAT",
    "MEGJEGYZES", "FIZETVE", "PAYTYPE", "FIZETVEDATUM", "SZAMLATIP", "REFERENCEID",
    "BASEINVOICEID", "SZALLITONEV", "SZALLITOORSZAG", "SZALLITOIRSZ", "SZALLITOVAROS",
    "SZALLITOCIM", "SZALLITOBANKELOTAG", "BANKNEV", "SZALLITOBANK", "SZALLITOADOSZAM",
    "PROVIDER_GROUPMEMBERTAXNUMBER", "SZALLITOKOZADOSZAM", "NYOMTATVA", "PELDANYSZAM",
    "EUROSZORZO", "HUFMULTIPLIER", "ROUNDTOFIVE", "LEZARVA", "LEFTSYMBOL", "RIGHTSYMBOL",
    "VALUTAID", "DEFAULTLEFTSYMBOL", "DEFAULTRIGHTSYMBOL", "ALAPVALUTAID", "SENTIMPERATIVE",
    "ISFOREIGNADDR", "RETENTIONDATE", "RETENTION_W_AMOUNT", "RETENTION_P_AMOUNT", "RP_STATUS",
    "RP_COPIES", "RP_DATE", "RP_ID", "ENVFEEFUNCTION", "ENVFEEINPRODUCTPRICE", "SYMBOLDISPLAY",
    "VEVOFULLCIM", "VEVOFULLCIMTOEXPORT", "SZALLITOFULLCIM", "C_DIST", "C_ADDRTYPE", "C_HOUSENR",
    "C_LOTNUMBER", "C_BUILDING", "C_STAIRWAY", "C_FLOOR", "C_DOORNR", "C_COUNTRYCODE",
    "QUILMOSTATUS", "QUILMOINNERSTATUS", "QUILMOSOLVEDBYUSER",
};
// clang-format on

// The columns listHead() renames, with the header's column each is.
const std::pair<const char *, const char *> BlockRenamedColumns[] = {
    {"C_DIST", "CUSTOMER_DISTRICT"},
    {"C_ADDRTYPE", "CUSTOMER_ADDRESSTYPE"},
    {"C_HOUSENR", "CUSTOMER_HOUSENR"},
    {"C_LOTNUMBER", "CUSTOMER_LOTNUMBER"},
    {"C_BUILDING", "CUSTOMER_BUILDING"},
    {"C_STAIRWAY", "CUSTOMER_STAIRWAYNR"},
    {"C_FLOOR", "CUSTOMER_FLOOR"},
    {"C_DOORNR", "CUSTOMER_DOORNR"},
    {"C_COUNTRYCODE", "CUSTOMER_COUNTRYCODE"}};

// The joined texts of listHead() with the length the engine gives each joining (the sum of its
// parts').
const std::pair<const char *, int> BlockJoinedTexts[] = {{"SYMBOLDISPLAY", 8},
                                                         {"VEVOFULLCIM", 414},
                                                         {"VEVOFULLCIMTOEXPORT", 406},
                                                         {"SZALLITOFULLCIM", 395}};

// The declaration of a returned header column.
QString headDeclaration(const char *name)
{
    for (const auto &[joined, length] : BlockJoinedTexts) {
        if (qstrcmp(joined, name) == 0)
            return u"%1 VARCHAR(%2) CHARACTER SET WIN1250"_s.arg(QLatin1StringView(name))
                .arg(length);
    }
    const char *column = name;
    for (const auto &[renamed, original] : BlockRenamedColumns) {
        if (qstrcmp(renamed, name) == 0)
            column = original;
    }
    return QLatin1StringView(name) + u" TYPE OF COLUMN SZLAKIF."_s + QLatin1StringView(column);
}

// The block's returned columns and the variables each header row is read into.
struct BlockColumns
{
    QStringList returns, into;
};

BlockColumns blockColumns()
{
    BlockColumns columns;
    for (const char *name : BlockHeadColumns) {
        columns.returns.append(headDeclaration(name));
        columns.into.append(u":"_s + QLatin1StringView(name));
    }
    // The sums as listSums() names them: SUM of the double amounts is a DOUBLE PRECISION.
    for (const char *sum : {"SUMNETTO", "SUMAFA", "SUMBRUTTO", "ENVFEESUM_NETTO", "ENVFEESUM_AFA",
                            "PAYABLE", "SUMFELHASZNALHATO"})
        columns.returns.append(QLatin1StringView(sum) + u" DOUBLE PRECISION"_s);
    columns.returns.append(headDeclaration("EINVOICEUPLOADED"));
    columns.into.append(u":EINVOICEUPLOADED"_s);
    return columns;
}

// What the block does with each header row read: its sums, and the row returned when it has
// lines that count.
QString blockRowSums(const InvoiceListFilter &filter)
{
    // The lines that count, by the invoice's key; the same terms as listSums(), so the same
    // values. An invoice without such lines is not listed (listWhere's test for lines).
    const QString lines =
        u" WHERE (SZLAKIT.SZAMLAAZO=:ID)"_s + InvoiceListQuery::lineFragment(filter);
    return u"SELECT COUNT(*), SUM(MENNYISEG*EGYSEGAR), SUM(MENNYISEG*EGYSEGAR*AFA/100), "
           u"SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)), SUM(MENNYISEG*FELHASZNALHATO*(AFA/100+1)) "
           u"FROM SZLAKIT"_s +
           lines +
           u" INTO :LINECOUNT, :SUMNETTO, :SUMAFA, :SUMBRUTTO, :SUMFELHASZNALHATO; "
           u"IF (LINECOUNT>0) THEN BEGIN "
           u"SELECT SUM(QUANTITY*CHARGES*MENNYISEG), SUM(QUANTITY*CHARGES*MENNYISEG*(TAX/100)) "
           u"FROM SZLAKIT JOIN SZLAKIT_ENVFEE ON SZLAKIT_ENVFEE.SZLAKITID=SZLAKIT.ID"_s +
           lines +
           u" INTO :ENVFEESUM_NETTO, :ENVFEESUM_AFA; "
           // The payable adds both retained amounts (stored negative), as listSums() does.
           u"PAYABLE=SUMBRUTTO+COALESCE(RETENTION_W_AMOUNT,0)+COALESCE(RETENTION_P_AMOUNT,0); "
           u"SUSPEND; END"_s;
}

QString blockOf(const QStringList &returns, const QStringList &inputs, const QString &declare,
                const QString &body)
{
    return u"EXECUTE BLOCK "_s +
           (inputs.isEmpty() ? QString() : u"("_s + inputs.join(u", "_s) + u") "_s) +
           u"RETURNS ("_s + returns.join(u", "_s) + u") AS DECLARE LINECOUNT INTEGER; "_s +
           declare + u"BEGIN "_s + body + u"END"_s;
}

// The statement (ending in its ORDER BY) with the walk of the order's index named to the engine.
QString walkedBy(QString statement, const QString &index)
{
    return statement.replace(statement.lastIndexOf(u" ORDER BY "_s), 10,
                             u" PLAN (SZLAKIF ORDER "_s + index + u") ORDER BY "_s);
}

// A statement of a side read in two parts (nearThenFar): the first NearInvoices invoices its
// walk meets, read by near (listHead()'s columns and PASSES, 1 for an invoice the filters pass)
// with the filters tested on each, then the rest by far, which enters the walk beyond the last
// invoice near read (:NEARDAY, :NEARID, the walk's date and id).
struct NearThenFar
{
    QString near, far;
};

// The block that reads the headers of each statement in turn (each a SELECT of listHead()'s
// columns in its order) and returns every invoice with its sums; inputs: the declarations of
// the block's parameters (empty: none); split: the statements read in two parts, by their
// place among selects, and the order's date column that parts them; guards: beside each
// statement, one that finds the first invoice of its range of the order's index whatever the
// filters (empty: none), the statement read only when there is one.
QString listBlock(const InvoiceListFilter &filter, const QStringList &selects,
                  const QStringList &inputs, const QMap<qsizetype, NearThenFar> &split = {},
                  const QString &dayColumn = {}, const QStringList &guards = {})
{
    const BlockColumns columns = blockColumns();
    const QString sums = blockRowSums(filter);
    const QString into = columns.into.join(u", "_s);
    QString loops;
    for (qsizetype i = 0; i < selects.size(); ++i) {
        const auto parts = split.constFind(i);
        if (parts == split.cend()) {
            const QString loop =
                u"FOR "_s + selects[i] + u" INTO "_s + into + u" DO BEGIN "_s + sums + u" END "_s;
            loops += guards.value(i).isEmpty() ? loop
                                               : u"FOUND = NULL; "_s + guards[i] +
                                                     u" INTO :FOUND; IF (FOUND IS NOT NULL) "
                                                     u"THEN "_s +
                                                     loop;
            continue;
        }
        loops += u"NEARREAD = 0; NEARID = NULL; FOR "_s + parts->near + u" INTO "_s + into +
                 u", :PASSES DO BEGIN IF (PASSES = 1) THEN BEGIN "_s + sums +
                 u" END NEARREAD = NEARREAD + 1; IF (NEARREAD >= "_s +
                 QString::number(InvoiceListQuery::NearInvoices) + u") THEN BEGIN NEARDAY = :"_s +
                 dayColumn + u"; NEARID = :ID; LEAVE; END END IF (NEARID IS NOT NULL) THEN FOR "_s +
                 parts->far + u" INTO "_s + into + u" DO BEGIN "_s + sums + u" END "_s;
    }
    return blockOf(columns.returns, inputs,
                   (guards.isEmpty() ? QString() : u"DECLARE FOUND SMALLINT; "_s) +
                       (split.isEmpty()
                            ? QString()
                            : u"DECLARE NEARREAD INTEGER; DECLARE NEARID INTEGER; DECLARE "
                              u"NEARDAY TYPE OF COLUMN SZLAKIF.%1; DECLARE PASSES SMALLINT; "_s.arg(
                                  dayColumn)),
                   loops);
}

// The headers of the list, unordered, with a WHERE.
QString headerRows(const InvoiceListFilter &filter)
{
    return InvoiceListQuery::listHead() +
           u"SZLAKIF.EINVOICEUPLOADED FROM SZLAKIF WHERE (LEZARVA+0=1)"_s +
           InvoiceListQuery::headerFragments(filter);
}

// The list grouped by currency, ordered by the date its filter ranges over: one walk of the
// grouped order's index would step over every invoice of the currencies before the range's days
// (or mark the range in a bitmap of the date's index first). Each currency's invoices are read
// instead by their own range of the index, bounded by the currency and the days, the engine
// told to walk it alone (it would add a bitmap of the currency's index, as many steps as the
// currency has invoices); the currencies come one after the other in the list's order, each
// found by one step of the currency's index (every invoice has one).
QString currencyWalkBlock(const InvoiceListFilter &filter, bool reversed)
{
    const BlockColumns columns = blockColumns();
    const QString sums = blockRowSums(filter);
    const QString order = InvoiceListQuery::listOrder(filter.order, true, reversed);
    const QString plan =
        u" PLAN (SZLAKIF ORDER "_s + InvoiceListQuery::orderIndex(filter.order, true, reversed) +
        u")"_s;
    const QString direction = reversed ? u" DESC"_s : QString();
    const QString next = reversed ? u"VALUTAID<=:CURRENCYROW-1"_s : u"VALUTAID>=:CURRENCYROW+1"_s;
    const QString currencies =
        u"CURRENCYROW=NULL; SELECT FIRST 1 VALUTAID FROM SZLAKIF ORDER BY VALUTAID"_s +
        direction + u" INTO :CURRENCYROW; WHILE (CURRENCYROW IS NOT NULL) DO BEGIN FOR "_s +
        headerRows(filter) + u" AND (VALUTAID=:CURRENCYROW)"_s + plan + order + u" INTO "_s +
        columns.into.join(u", "_s) + u" DO BEGIN "_s + sums +
        u" END NEXTCURRENCY=NULL; SELECT FIRST 1 VALUTAID FROM SZLAKIF WHERE "_s + next +
        u" ORDER BY VALUTAID"_s + direction +
        u" INTO :NEXTCURRENCY; CURRENCYROW=NEXTCURRENCY; END "_s;
    return blockOf(columns.returns, {},
                   u"DECLARE CURRENCYROW INTEGER; DECLARE NEXTCURRENCY INTEGER; "_s,
                   currencies);
}

// A filter that names its invoices through another table (a product's lines, the lines of a
// category's products, a customer group's customers): those invoices as a derived table
// PICKED (PICKEDID) read by that table's index, the head's column PICKEDID is, the statement
// counting that table's rows up to few, and the filter's fragment of the headers' WHERE. Each
// PICKED is DISTINCT, so that the engine reads it first: with a range of the order's columns
// (the list opened at an invoice) it would else read the range's invoices by the order's index
// and look their customers up.
struct Narrowing
{
    QString picked, headColumn, probe, fragment;
    int few;
};

// Below this many rows of the other table the invoices they name are read by its index and
// sorted (their ids and the order's columns only); from it on they are many enough for the walk
// of the order's index to meet the first rows soon. A product's lines are small rows; a group's
// rows are the invoice heads themselves, which both the count and the walk read.
constexpr int FewLines = 3000;
constexpr int FewHeads = 1000;

std::optional<Narrowing> narrowing(const InvoiceListFilter &filter)
{
    if (const QString fragment = InvoiceListQuery::productFragment(filter); !fragment.isEmpty()) {
        const QString rows = u"FROM SZLAKIT WHERE SZLAKIT.CIKKAZO=%1"_s.arg(filter.productId);
        return Narrowing{u"SELECT DISTINCT SZLAKIT.SZAMLAAZO AS PICKEDID "_s + rows, u"ID"_s,
                         countedUpToSql(rows, FewLines), fragment, FewLines};
    }
    if (const QString fragment = InvoiceListQuery::categoryFragment(filter); !fragment.isEmpty()) {
        const QString rows = u"FROM PRODUCT_CATEGORY JOIN SZLAKIT ON "
                             u"SZLAKIT.CIKKAZO=PRODUCT_CATEGORY.PRODUCTID WHERE "
                             u"PRODUCT_CATEGORY.CATEGORYID=%1"_s.arg(filter.categoryId);
        return Narrowing{u"SELECT DISTINCT SZLAKIT.SZAMLAAZO AS PICKEDID "_s + rows, u"ID"_s,
                         countedUpToSql(rows, FewLines), fragment, FewLines};
    }
    if (const QString fragment = InvoiceListQuery::groupFragment(filter); !fragment.isEmpty()) {
        const QString customers =
            u"FROM CUSTOMER WHERE CUSTOMER.CUSTOMERGROUPID=%1"_s.arg(filter.groupId);
        return Narrowing{
            u"SELECT DISTINCT CUSTOMER.ID AS PICKEDID "_s + customers, u"VEVOAZO"_s,
            countedUpToSql(u"FROM CUSTOMER JOIN SZLAKIF ON SZLAKIF.VEVOAZO=CUSTOMER.ID "
                           u"WHERE CUSTOMER.CUSTOMERGROUPID=%1"_s.arg(filter.groupId),
                           FewHeads),
            fragment, FewHeads};
    }
    return std::nullopt;
}

} // namespace

namespace {

// The narrowing's invoices under the other filters, by their ids: the narrowing's table read by
// its index, each invoice then read by its id; with a WHERE, without an order.
QString pickedRows(const InvoiceListFilter &filter, const Narrowing &narrow,
                   const QString &columns = u"SZLAKIF.ID"_s)
{
    QString others = InvoiceListQuery::headerFragments(filter);
    others.remove(narrow.fragment);
    return u"SELECT "_s + columns + u" FROM ("_s + narrow.picked +
           u") PICKED JOIN SZLAKIF ON SZLAKIF."_s + narrow.headColumn +
           u"=PICKED.PICKEDID WHERE (LEZARVA+0=1)"_s + others;
}

// The block that reads the list's rows through a narrowing, each statement of a side in turn:
// when the narrowing's table holds few rows, its invoices by fewSelects (each a SELECT of the
// invoices' ids in the list's order, pickedRows), each invoice then read by its id; else the
// headers by manySelects (each a SELECT of listHead()'s columns in the order, walking the
// order's index and testing the filter on each header).
QString narrowedBlock(const InvoiceListFilter &filter, const Narrowing &narrow,
                      const QStringList &fewSelects, const QStringList &manySelects,
                      const QStringList &inputs)
{
    const BlockColumns columns = blockColumns();
    const QString sums = blockRowSums(filter);
    QString few, many;
    for (const QString &select : fewSelects)
        few += u"FOR "_s + select + u" INTO :PICKEDROW DO BEGIN FOR "_s +
               InvoiceListQuery::listHead() +
               u"SZLAKIF.EINVOICEUPLOADED FROM SZLAKIF WHERE SZLAKIF.ID=:PICKEDROW INTO "_s +
               columns.into.join(u", "_s) + u" DO BEGIN "_s + sums + u" END END "_s;
    for (const QString &select : manySelects)
        many += u"FOR "_s + select + u" INTO "_s + columns.into.join(u", "_s) + u" DO BEGIN "_s +
                sums + u" END "_s;
    return blockOf(
        columns.returns, inputs, u"DECLARE PICKEDROWS INTEGER; DECLARE PICKEDROW INTEGER; "_s,
        narrow.probe + u" INTO :PICKEDROWS; IF (PICKEDROWS<"_s + QString::number(narrow.few) +
            u") THEN BEGIN "_s + few + u"END ELSE BEGIN "_s + many + u"END "_s);
}

// The declarations of a block's parameters: the row's values of the order's terms that around
// holds (a null value is no parameter: its statements ask IS NULL), each of its column's type.
QStringList keyInputs(const QString &terms, const QVariantMap &params)
{
    const QStringList columns = orderColumns(terms).split(u',');
    QStringList inputs;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString name = u"LISTKEY"_s + QString::number(i);
        if (params.contains(name))
            inputs.append(
                u"%1 TYPE OF COLUMN SZLAKIF.%2 = :%1"_s.arg(name, columns[i].trimmed().toUpper()));
    }
    return inputs;
}

// The statement counting the list's rows: through the narrowing its invoices are read by the
// index of its table whatever their number (the count reads every one of them either way).
QString countRows(const InvoiceListFilter &filter)
{
    const std::optional<Narrowing> narrow = narrowing(filter);
    if (!narrow)
        return u"SELECT COUNT(*) FROM SZLAKIF "_s + InvoiceListQuery::listWhere(filter);
    return pickedRows(filter, *narrow, u"COUNT(*)"_s) +
           u" AND EXISTS (SELECT 1 FROM SZLAKIT WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID)"_s +
           InvoiceListQuery::lineFragment(filter) + u")"_s;
}

// The list ordered by the date its filter ranges over, opened at an invoice: each side's
// statements that enter the order's index at the invoice's date (equal to it, or beyond it) are
// bounded on the near side by that date, so the range keeps only its far end there. Given both,
// the engine entered the index at the range's end instead and stepped over every invoice from
// the range's first day up to the invoice's (from the last day down to it, read backwards).
// The statements over the currencies beyond the invoice's keep the whole range.
// The bound of a walk by fulfilment or due date (InvoiceListFilter::walkFrom) likewise keeps
// only its far end there.
void foldTheDateRangeIntoTheKey(const InvoiceListFilter &filter, const QString &terms,
                                ListAroundStatements &around)
{
    const QString range = InvoiceListQuery::dateFragment(filter);
    const bool bounded = !InvoiceListQuery::walkBoundFragment(filter, false).isEmpty();
    if ((!InvoiceListQuery::dateBoundsTheWalk(filter) || range.isEmpty()) && !bounded)
        return;
    const QStringList columns = orderColumns(terms).split(u',');
    qsizetype date = 0;
    while (date < columns.size() &&
           columns[date].trimmed().compare(u"VALUTAID"_s, Qt::CaseInsensitive) == 0)
        ++date;
    if (date == columns.size())
        return;
    const QRegularExpression atTheKey(u"\\b%1 (=|>=?|<=?) (DATEADD\\(\\S+ MILLISECOND TO CAST\\()?:LISTKEY%2\\b"_s.arg(
                                          QRegularExpression::escape(columns[date].trimmed()))
                                          .arg(date),
                                      QRegularExpression::CaseInsensitiveOption);
    const auto fold = [&](QStringList &side, bool last) {
        for (QString &statement : side) {
            if (!statement.contains(atTheKey))
                continue;
            if (bounded)
                statement.remove(InvoiceListQuery::walkBoundFragment(filter, !last));
            else
                statement.replace(range, InvoiceListQuery::dateEndFragment(filter, last));
        }
    };
    fold(around.from, true);
    fold(around.before, false);
}

// The list ordered by fulfilment or due date, opened at an invoice: the statements reading the
// invoices of the invoice's own day (few, by the day's index and their ids) test the weighed
// filters on each of them. Left on their indexes, each such statement first marked every
// invoice a filter passes (a year of issue dates) in a bitmap, before its first row.
void testTheFiltersWithinTheDay(const InvoiceListFilter &filter, const QString &terms,
                                ListAroundStatements &around)
{
    if ((filter.order != 3 && filter.order != 4) || !filter.weighed)
        return;
    InvoiceListFilter tested = filter;
    tested.currencyBroad = tested.typeBroad = tested.paidBroad = true;
    tested.dateBroad = !InvoiceListQuery::dateBoundsTheWalk(filter);
    const QString fragments = InvoiceListQuery::headerFragments(filter);
    const QString testedFragments = InvoiceListQuery::headerFragments(tested);
    if (fragments == testedFragments)
        return;
    const QStringList columns = orderColumns(terms).split(u',');
    const qsizetype day = columns.size() - 2; // the day's term, before the id
    const QString theDay = columns[day].trimmed() + u" = :LISTKEY"_s + QString::number(day);
    for (QStringList *side : {&around.from, &around.before}) {
        for (QString &statement : *side) {
            if (statement.contains(theDay, Qt::CaseInsensitive))
                statement.replace(fragments, testedFragments);
        }
    }
}

// The list ordered by fulfilment or due date, opened at an invoice, with a filter left on its
// index (a year of issue dates, which fails at the ends of the whole walk where it was weighed):
// each side's statement that reads beyond the invoice's day first reads the NearInvoices
// invoices next to the day with the filters tested on each of them, and only then the rest
// with the filters on their indexes. The filters pass nearly every invoice around one in the
// list: the rows around it come from the near part, and the bitmap of the year's issue dates
// (500,000 entries at 1,000,000 invoices, before the first row) is built only by a side that
// reads past it (at the list's ends). The split statements by their place on each side.
struct SplitSides
{
    QMap<qsizetype, NearThenFar> from, before;
    QString dayColumn;
};

SplitSides nearThenFar(const InvoiceListFilter &filter, const QString &terms,
                       const QVariantList &key, const ListAroundStatements &around)
{
    SplitSides split;
    if ((filter.order != 3 && filter.order != 4) || !filter.weighed || narrowing(filter))
        return split;
    InvoiceListFilter tested = filter;
    tested.currencyBroad = tested.typeBroad = tested.paidBroad = true;
    tested.dateBroad = !InvoiceListQuery::dateBoundsTheWalk(filter);
    const QString fragments = InvoiceListQuery::headerFragments(filter);
    if (fragments == InvoiceListQuery::headerFragments(tested))
        return split;
    const QStringList columns = orderColumns(terms).split(u',');
    const QString day = columns[columns.size() - 2].trimmed(); // the day's term, before the id
    split.dayColumn = day.toUpper();
    // The near part: every invoice of the walk, closed, with PASSES; the date range stays where
    // it bounds the walk.
    const QString nearRows =
        InvoiceListQuery::listHead() + u"SZLAKIF.EINVOICEUPLOADED, IIF(TRUE"_s + fragments +
        u", 1, 0) AS PASSES FROM SZLAKIF WHERE (LEZARVA+0=1)"_s +
        (InvoiceListQuery::dateBoundsTheWalk(filter) ? InvoiceListQuery::dateFragment(filter)
                                                     : QString());
    ListAroundStatements near = listAroundStatements(nearRows, terms, key);
    foldTheDateRangeIntoTheKey(filter, terms, near);
    const bool grouped = columns.first().trimmed().compare(u"VALUTAID"_s, Qt::CaseInsensitive) == 0;
    const auto side = [&](const QStringList &statements, const QStringList &nearStatements,
                          bool reversed, QMap<qsizetype, NearThenFar> &parts) {
        // The bound beyond the invoice's day, and the far part's bound beyond the near part.
        const QRegularExpression beyond(
            u"\\b%1 %2 DATEADD\\([^)]*\\)\\)"_s.arg(QRegularExpression::escape(day),
                                                    reversed ? u"<="_s : u">="_s),
            QRegularExpression::CaseInsensitiveOption);
        const QString farBound = u"%1 %2 :NEARDAY AND (%1+0 %3 :NEARDAY OR ID+0 %3 :NEARID)"_s.arg(
            day, reversed ? u"<="_s : u">="_s, reversed ? u"<"_s : u">"_s);
        const QString index = InvoiceListQuery::orderIndex(filter.order, grouped, reversed);
        for (qsizetype i = 0; i < statements.size() && i < nearStatements.size(); ++i) {
            if (statements[i].contains(beyond))
                parts.insert(i, {walkedBy(nearStatements[i], index),
                                 QString(statements[i]).replace(beyond, farBound)});
        }
    };
    side(around.from, near.from, false, split.from);
    side(around.before, near.before, true, split.before);
    return split;
}

// The list grouped by currency, opened at an invoice, every filter tested on each invoice: the
// statements reading the invoice's currency name the walk of the order's index. The engine else
// added to each a bitmap of the currency's index, whose condition the currency's equal value is
// too (900,000 entries for the forint at 1,000,000 invoices): back to the last invoice of a day
// or to one near the list's start, three or more of them before the rows came.
void walkTheCurrencyAlone(const InvoiceListFilter &filter, bool grouped,
                          ListAroundStatements &around)
{
    if (!grouped || !InvoiceListQuery::walkedAlone(filter))
        return;
    for (const bool reversed : {false, true}) {
        const QString index = InvoiceListQuery::orderIndex(filter.order, true, reversed);
        for (QString &statement : reversed ? around.before : around.from) {
            if (statement.contains(u"ValutaId = :LISTKEY0"_s, Qt::CaseInsensitive) &&
                !statement.contains(u" PLAN ("_s))
                statement = walkedBy(statement, index);
        }
    }
}

// Beside each statement of the list opened at an invoice, the one that finds the first invoice
// of its range of the order's index whatever the filters, by one step of that index. A range
// that holds no invoice (the currencies before the first one, the invoices without a date or
// a currency) is then not read: its statement built the bitmaps of the filters kept on their
// indexes (the year's issue dates: 500,000 entries at 1,000,000 invoices) to find nothing.
// None for a filter not weighed (the weighing finds the order's indexes).
QStringList rangeGuards(const InvoiceListFilter &filter, bool grouped, const QString &terms,
                        const QVariantList &key, bool reversed)
{
    if (!filter.weighed)
        return {};
    const ListAroundStatements ranges =
        listAroundStatements(u"SELECT FIRST 1 1 FROM SZLAKIF WHERE (1=1)"_s, terms, key);
    QStringList guards = reversed ? ranges.before : ranges.from;
    const QString index = InvoiceListQuery::orderIndex(filter.order, grouped, reversed);
    for (QString &guard : guards)
        guard = walkedBy(guard.remove(u" ROWS 2147483647"_s), index);
    return guards;
}

} // namespace

QString InvoiceListQuery::listBlockSql(const InvoiceListFilter &filter, bool needValutaGroup,
                                       bool reversed)
{
    const QString order =
        listOrder(filter.order, groupsByCurrency(filter, needValutaGroup), reversed);
    const std::optional<Narrowing> narrow = narrowing(filter);
    if (!narrow && walkedAlone(filter)) {
        // Every condition tested on each invoice the walk meets: the walk named to the engine.
        const bool grouped = groupsByCurrency(filter, needValutaGroup);
        if (grouped && dateBoundsTheWalk(filter) && !dateFragment(filter).isEmpty())
            return currencyWalkBlock(filter, reversed);
        return listBlock(filter,
                         {headerRows(filter) + u" PLAN (SZLAKIF ORDER "_s +
                          orderIndex(filter.order, grouped, reversed) + u")"_s + order},
                         {});
    }
    if (!narrow)
        return listBlock(filter, {headerRows(filter) + order}, {});
    // A filter naming its invoices through another table is tested on each header the walk of
    // the order's index meets, so that the walk reads every header when the filter names few
    // invoices. When that table's rows are few, the invoices they name are read by its index
    // instead and sorted by their ids and the order's columns, and each is then read by its id.
    return narrowedBlock(filter, *narrow, {pickedRows(filter, *narrow) + order},
                         {headerRows(filter) + order}, {});
}

QString InvoiceListQuery::listHoldsSql(const InvoiceListFilter &filter, bool needValutaGroup)
{
    return u"SELECT FIRST 1 SZLAKIF.ID, "_s +
           orderColumns(listOrderTerms(filter.order, groupsByCurrency(filter, needValutaGroup))) +
           u" FROM SZLAKIF "_s + listWhere(filter) + u" AND (SZLAKIF.ID=:LISTROWID)"_s;
}

ListAroundStatements InvoiceListQuery::listAroundBlocks(const InvoiceListFilter &filter,
                                                        bool needValutaGroup,
                                                        const QVariantList &key)
{
    const QString terms = listOrderTerms(filter.order, groupsByCurrency(filter, needValutaGroup));
    ListAroundStatements around = listAroundStatements(headerRows(filter), terms, key);
    foldTheDateRangeIntoTheKey(filter, terms, around);
    testTheFiltersWithinTheDay(filter, terms, around);
    walkTheCurrencyAlone(filter, groupsByCurrency(filter, needValutaGroup), around);
    // The row's values enter the block as its parameters.
    const QStringList inputs = keyInputs(terms, around.params);
    // Each side is one block reading its ranges one after the other; through a narrowing of few
    // rows, the same ranges of the invoices it names, read by its table's index and sorted.
    const std::optional<Narrowing> narrow = narrowing(filter);
    if (narrow) {
        ListAroundStatements few = listAroundStatements(pickedRows(filter, *narrow), terms, key);
        foldTheDateRangeIntoTheKey(filter, terms, few);
        if (!around.from.isEmpty())
            around.from = {narrowedBlock(filter, *narrow, few.from, around.from, inputs)};
        if (!around.before.isEmpty())
            around.before = {narrowedBlock(filter, *narrow, few.before, around.before, inputs)};
        return around;
    }
    const SplitSides split = nearThenFar(filter, terms, key, around);
    const bool grouped = groupsByCurrency(filter, needValutaGroup);
    if (!around.from.isEmpty())
        around.from = {listBlock(filter, around.from, inputs, split.from, split.dayColumn,
                                 rangeGuards(filter, grouped, terms, key, false))};
    if (!around.before.isEmpty())
        around.before = {listBlock(filter, around.before, inputs, split.before, split.dayColumn,
                                   rangeGuards(filter, grouped, terms, key, true))};
    return around;
}

ListRowPlace InvoiceListQuery::listRowPlace(const InvoiceListFilter &filter, bool needValutaGroup)
{
    const QString count = countRows(filter);
    const QString terms = listOrderTerms(filter.order, groupsByCurrency(filter, needValutaGroup));
    return {listHoldsSql(filter, needValutaGroup),
            {},
            [filter, needValutaGroup](const QVariantList &key) {
                return listAroundBlocks(filter, needValutaGroup, key);
            },
            count,
            [count, terms](const QVariantList &key) { return listCountBefore(count, terms, key); }};
}
