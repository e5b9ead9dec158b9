/*
 * Turns parameter records into the SQL text of the statistics, invoice, goods-receipt and top-list
 * queries and wraps it in a DataSet. SqlLines starts with a base select picked by the type, whose
 * WHERE is already open, appends condition lines beginning with AND, and closes with addTail's
 * grouping, order and semicolon, so this sequence must hold. CreateQuery joins the lines for a
 * QueryProvider. Values are written into the text without bound parameters, so the callers' free
 * texts pass idList, columnList or SqlLiteral first. Goods receipts reuse the invoice base line
 * with the table names swapped.
 */
#include "queries.h"

#include "data/datamodule/querytext.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/sqlliteral.h"

#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// True for a document when at least one of its lines holds a product of category %1. It refers to
// szlakif.id of the statement around it, so it fits only where szlakif is the header table. It
// picks whole documents: sums beside it still take in their other lines.
const QString Category = u"(%1 IN (SELECT CATEGORYID FROM PRODUCT_CATEGORY WHERE PRODUCTID IN "
                         u"(select cikkazo from szlakit where szlakif.id=szlakit.szamlaazo)))"_s;

// The text ends with a comma because the sums follow directly. Its opening "szlakif.id,
// INVOICECAST," is matched letter for letter by onGoodsReceipts, so a change of spacing or case
// here must be made there too.
const QString InvoiceColumns =
    u"select szlakif.id, INVOICECAST, Exportszamla, Elotag, sorszam, Utotag,VevoAzo, VevoNev, "
    u"VevoCim, VevoIrsz, VevoAdoszam, VevoKozAdoszam, VevoBankElotag, VevoBank, RendelesSzam, "
    u"Fizmod, RogzDat, Fizhatido, Teljdat, fizetve, SzamlaTip, ROUNDTOFIVE, szlakif.Megjegyzes, "
    u"SzallitoNev, SzallitoIrsz, SzallitoCim, SzallitoBankElotag, SzallitoBank, SzallitoAdoszam, "
    u"nyomtatva, Peldanyszam, EuroSzorzo, Lezarva,Fizetvedatum, LEFTSYMBOL, RIGHTSYMBOL, ValutaId, "
    u"DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, AlapValutaId, "_s;

// afa counts as a percentage: at 25 a line adds a quarter of its net value to SumAfa.
const QString LineSums = u"SUM(mennyiseg*egysegar) SumNetto, SUM(mennyiseg*egysegar*afa/100) "
                         u"SumAfa, SUM(mennyiseg*egysegar*(afa/100+1)) SumBrutto "_s;

// The same sums with each line divided by its document's Euroszorzo before adding up, so that
// documents with different factors can be summed together.
const QString ConvertedLineSums =
    u"SUM(mennyiseg*egysegar/Euroszorzo) SumNetto, SUM(mennyiseg*egysegar/Euroszorzo*afa/100) "
    u"SumAfa, SUM(mennyiseg*egysegar/Euroszorzo*(afa/100+1)) SumBrutto "_s;

// No header column stands beside these sums and no grouping follows, so the statement gives a
// single row, with null sums when nothing matches.
const QString TotalSums =
    u"select SUM(szlakit.mennyiseg*szlakit.egysegar/szlakif.Euroszorzo) SumNetto, "
    u"SUM(szlakit.mennyiseg*szlakit.egysegar/szlakif.Euroszorzo*afa/100) SumAfa, "
    u"SUM(szlakit.mennyiseg*szlakit.egysegar/szlakif.Euroszorzo*(afa/100+1)) SumBrutto "_s;

// An inner join: a document without lines gives no row. The WHERE it opens is what the later AND
// lines hang on.
const QString Join = u"FROM szlakif,szlakit WHERE (szlakit.szamlaazo=szlakif.id)"_s;
// Closes one bracket more than it opens: the text before it has to supply "(" and the product's
// id.
const QString ProductOfInvoice =
    u"in (select cikkazo from szlakit where szlakif.id=szlakit.szamlaazo))"_s;

QString num(qint64 value)
{
    return SqlLiteral::integer(value);
}

// The mode goes on to DateTimeToFBSQL unchanged; between gives 1 for the lower bound and 2 for the
// upper one.
QString dateBound(TDateTime value, int mode)
{
    return DateTimeToFBSQL(DateTimeValue::toDateTime(value), mode);
}

// Both ends belong to the range, and a start later than the end matches nothing. The quotes are
// added here, around the bare text of dateBound.
QString between(const QString &column, TDateTime from, TDateTime to)
{
    return u"AND("_s + column + u" BETWEEN '"_s + dateBound(from, 1) + u"' AND '"_s +
           dateBound(to, 2) + u"')"_s;
}

// The page passes the chosen books as "1,5,7"; anything but whole numbers is refused.
QString idList(const QString &ids)
{
    QStringList numbers;
    for (const QString &part : ids.split(u',')) {
        bool ok = false;
        // The number is written back rather than the caller's text, so " 05" becomes 5. An empty
        // part fails the conversion as well, so "1,,3" and an entirely empty list both throw.
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument("The book list holds something other than ids: " +
                                        ids.toStdString());
        numbers.append(num(id));
    }
    return numbers.join(u',');
}

// Group and order texts are column lists the pages put together ("rogzdat desc",
// "sum(szlakit.mennyiseg%s) desc"); a quote, a statement end or a comment would let the text
// change the statement, so such a text is refused.
QString columnList(const QString &text)
{
    // Single minus, slash and star signs are let through for arithmetic, which is why the
    // two-character comment openings need a test of their own below.
    static const QRegularExpression allowed(u"^[A-Za-z0-9_$.,()*/+\\-\\s]*$"_s);
    QString plain = text;
    // The percent sign is outside the allowed characters, so the placeholder is taken out for the
    // test only. Testing what remains also catches "-%s-", which turns into "--" once the
    // placeholder is replaced by nothing.
    plain.remove(u"%s"_s);
    if (!allowed.match(plain).hasMatch() || plain.contains(u"--"_s) || plain.contains(u"/*"_s))
        throw std::invalid_argument("Not a column list: " + text.toStdString());
    // The placeholder is still in the returned text; TTopList::SqlLines fills it in afterwards.
    return text;
}

// A set flag with a blank text counts as not given, so the caller falls back to its default order
// or grouping instead of writing an empty "order by".
bool given(bool flag, const QString &text)
{
    return flag && !text.trimmed().isEmpty();
}

// Both sides are put in upper case, so the payment method matches whatever case either was typed
// in.
QString upperFizmodLine(const QString &column, const QString &fizmod)
{
    return u"AND(UPPER("_s + column + u")="_s + SqlLiteral::text(fizmod.toUpper()) + u')';
}

QString customerGroupLine(int groupId)
{
    return u"AND (VEVOAZO IN (SELECT ID FROM CUSTOMER WHERE CUSTOMERGROUPID = "_s + num(groupId) +
           u"))"_s;
}

// Type 5 takes both casts whatever invoiceCast says; otherwise only 1 and 2 make a condition. For
// anything else the result is empty and addIf drops it. The callers pass szamlaTip even when their
// own _SzamlaTip flag is off, so a type of 5 counts here all the same.
QString invoiceCastLine(int szamlaTip, int invoiceCast)
{
    if (szamlaTip == 5)
        return u"AND(INVOICECAST in (1,2))"_s;
    if (invoiceCast == 1 || invoiceCast == 2)
        return u"AND(INVOICECAST="_s + num(invoiceCast) + u')';
    return {};
}

void addIf(QStringList &lines, const QString &line)
{
    if (!line.isEmpty())
        lines.append(line);
}

// The condition lines the statistics and the top lists share.
struct SalesFilter
{
    // Each flag decides whether the value after it is used. The record is filled by position in
    // both SqlLines calls, so a member moved here must be moved there too.
    bool _InvoiceBookIDs;
    // This and Fizmod are references into the caller's parameters, so the record must not outlive
    // them; it is built as a temporary for one call.
    const QString &InvoiceBookIDs;
    bool _CustomerGroupID;
    int CustomerGroupID;
    bool _DateLimit;
    TDateTime DateFrom, DateTo;
    bool _Fizmod;
    const QString &Fizmod;
    bool _Fizetve;
    int Fizetve;
    bool _SzamlaTip;
    int SzamlaTip;
    bool _InvoiceCast;
    int InvoiceCast;
    // Has no flag: addSalesConditions filters by it in every case.
    int CurrencyID;
};

// topList changes only the spacing of the type condition, not its meaning. The column names are
// unqualified although the top lists read a join, so a column of the same name added to szlakit
// would make them ambiguous there.
void addSalesConditions(QStringList &lines, const SalesFilter &f, bool topList)
{
    if (f._DateLimit)
        lines.append(between(u"rogzdat"_s, f.DateFrom, f.DateTo));
    if (f._Fizmod)
        lines.append(upperFizmodLine(u"fizmod"_s, f.Fizmod));
    if (f._InvoiceBookIDs)
        lines.append(u"AND(INVOICEBOOKID IN ("_s + idList(f.InvoiceBookIDs) + u"))"_s);
    if (f._CustomerGroupID)
        lines.append(customerGroupLine(f.CustomerGroupID));
    if (f._SzamlaTip) {
        switch (f.SzamlaTip) {
        case 0:
        case 1:
        case 2:
        case 4:
            if (topList)
                lines.append(u"AND (szamlatip="_s + num(f.SzamlaTip) + u')');
            else if (f.SzamlaTip == 4)
                lines.append(u"AND(szamlatip=4)"_s);
            else
                lines.append(u"AND(szamlatip ="_s + num(f.SzamlaTip) + u')');
            break;
        // Type 5 is no stored value but stands for the three types 0, 4 and 2 together.
        case 5:
            lines.append(u"AND (szamlatip in (0,4,2))"_s);
            break;
        // Other types, such as the preset -1, add no condition even with the flag set.
        default:
            break;
        }
    }
    if (f._InvoiceCast)
        addIf(lines, invoiceCastLine(f.SzamlaTip, f.InvoiceCast));
    if (f._Fizetve)
        lines.append(u"AND(fizetve="_s + num(f.Fizetve) + u')');
    lines.append(u"AND (VALUTAID="_s + num(f.CurrencyID) + u')');
}

// The price and quantity bounds of the invoice and goods-receipt queries, as sub-selects over
// the lines of each document.
struct Bounds
{
    // A limit of zero is a real limit, so whether one was set is told by the flags and not by the
    // numbers.
    bool hasMin;
    double min;
    bool hasMax;
    double max;
};

// Keeps the documents whose sum over their lines lies within the bounds, both ends included. The
// sum is a sub-select because a WHERE cannot test an aggregate of its own statement. A document
// without lines has a null sum and fails any bound.
void addBoundLines(QStringList &lines, const QString &sum, const QString &lineTable,
                   const QString &headerTable, const Bounds &b)
{
    // Inside the sub-select the line table's name means its own rows and not those of the outer
    // join, so the whole document is summed even where the outer row is a single line.
    const QString subSelect = u"(select "_s + sum + u" from "_s + lineTable + u" where ("_s +
                              lineTable + u".szamlaazo="_s + headerTable + u".id))"_s;
    // The branches differ only in how they write the comparison: a lower bound of 100 alone gives
    // "100<= (select ...)", with an upper one "(select ...) >=100".
    if (b.hasMin && b.hasMax) {
        lines.append(u"AND("_s + subSelect + u" >="_s + SqlLiteral::number(b.min) + u')');
        lines.append(u"AND("_s + subSelect + u" <="_s + SqlLiteral::number(b.max) + u')');
    } else if (b.hasMin) {
        lines.append(u"AND("_s + SqlLiteral::number(b.min) + u"<= "_s + subSelect + u')');
    } else if (b.hasMax) {
        lines.append(u"AND("_s + SqlLiteral::number(b.max) + u">= "_s + subSelect + u')');
    }
}

// Has to come last, since the semicolon ends the statement and no condition may follow the
// grouping. Both texts go through columnList, so a refused one throws std::invalid_argument out of
// SqlLines.
void addTail(QStringList &lines, bool groupGiven, const QString &group, bool orderGiven,
             const QString &order)
{
    if (groupGiven)
        lines.append(u"group by "_s + columnList(group));
    if (orderGiven)
        lines.append(u"order by "_s + columnList(order));
    lines.append(u";"_s);
}

// The line break between the lines also separates the words of neighbours that have no space at
// their ends.
std::unique_ptr<DataSet> queryOf(Connection &db, const QStringList &lines)
{
    auto query = std::make_unique<DataSet>();
    query->setProvider(std::make_shared<QueryProvider>(db, lines.join(u'\n')));
    return query;
}

// Relies on the order of TInvType: all the totals come from iSumOsszeg_Invoice on, and a list type
// added behind it would lose its grouping and order.
bool isInvoiceSumType(TInvType type)
{
    return type >= iSumOsszeg_Invoice;
}

// The types that ask for a product; the others ignore the quantity bounds.
bool hasQuantityLines(TInvType type)
{
    return type == iProduct || type == iProduct_Customer || type == iSumOsszeg_Product ||
           type == iSumOsszeg_Product_Customer;
}

// The sums of each document's lines as sub-selects that read its lines by their key: one row
// per document, without grouping the header columns. EXISTS keeps documents without lines out,
// as the join does.
QString perDocumentSums(bool converted)
{
    // Divides first and lets the callers of sum multiply afterwards, which works without brackets
    // because the engine reads these operators from left to right.
    const QString value =
        converted ? u"mennyiseg*egysegar/szlakif.Euroszorzo"_s : u"mennyiseg*egysegar"_s;
    const auto sum = [](const QString &expression, const QString &name) {
        return u"(select SUM("_s + expression +
               u") from szlakit where szlakit.szamlaazo=szlakif.id) "_s + name;
    };
    // The closing space keeps the last column name apart from the FROM of PerDocumentFrom.
    return sum(value, u"SumNetto"_s) + u", "_s + sum(value + u"*afa/100"_s, u"SumAfa"_s) +
           u", "_s + sum(value + u"*(afa/100+1)"_s, u"SumBrutto"_s) + u' ';
}

// Ends in an open WHERE, as Join does, so the same AND lines can follow either.
const QString PerDocumentFrom =
    u"FROM szlakif WHERE EXISTS (select 1 from szlakit where szlakit.szamlaazo=szlakif.id)"_s;

// Whether the caller's group text makes one row per document: it names the header's id.
bool groupsPerDocument(const QString &group, const QString &headerTable)
{
    // The id has to be an item of its own: "szlakif.id, sorszam" matches, while "max(szlakif.id)"
    // and "szlakif.id2" do not. The table name goes into the pattern as it is, so it must be a
    // plain word.
    const QRegularExpression byId(u"(^|[\\s,])"_s + headerTable + u"\\.id\\s*(,|$)"_s,
                                  QRegularExpression::CaseInsensitiveOption);
    return byId.match(group).hasMatch();
}

// The base line of an invoice query; the goods-receipt queries take the same shapes. A list
// grouped per document reads each document's sums by its key instead of grouping the join.
QString invoiceBaseLine(TInvType type, int cikkId, int vevoId, int categoryId, bool perDocument)
{
    // An id of zero or less means no category; InitParams presets -1 and the goods receipts pass
    // 0.
    const bool category = categoryId > 0;
    const QString k = Category.arg(categoryId);
    // Brings a closing bracket along, so each case using it writes the opening one first.
    const QString productTest = num(cikkId) + ProductOfInvoice;
    // The choice reaches only the list types. The totals use Join, and SqlLines never asks for
    // them per document because it switches their grouping off.
    const QString listed = perDocument ? perDocumentSums(false) + PerDocumentFrom : LineSums + Join;
    const QString converted =
        perDocument ? perDocumentSums(true) + PerDocumentFrom + u' '
                    : ConvertedLineSums + u"From szlakif,szlakit where (szlakit.szamlaazo=szlakif.id) "_s;
    switch (type) {
    case iInvoice:
        return InvoiceColumns + listed + u' ' + (category ? u"AND "_s + k : QString());
    case iCustomer:
        // The bracket opened before vevoazo is closed in both arms of the choice below.
        return InvoiceColumns + listed + u" and (vevoazo="_s + num(vevoId) +
               (category ? u") AND "_s + k : u") "_s);
    case iProduct:
        return InvoiceColumns + listed + u" AND ("_s + num(cikkId) +
               u"in (select cikkazo from szlakit where szlakit.szamlaazo=szlakif.id)) "_s +
               (category ? u"AND "_s + k : QString());
    case iProduct_Customer:
        // The one list type whose sums are divided by Euroszorzo; the other lists show the prices
        // as stored.
        return InvoiceColumns + converted + u" and ("_s + productTest + u"AND(vevoazo="_s +
               num(vevoId) + (category ? u") AND "_s + k : u")"_s);
    case iSumOsszeg_Invoice:
        return TotalSums + Join;
    case iSumOsszeg_Customer:
        return TotalSums + Join + u" and (vevoazo="_s + num(vevoId) + u") "_s;
    case iSumOsszeg_Product:
        return TotalSums + u"From szlakif,szlakit where (szlakit.szamlaazo=szlakif.id) AND ("_s +
               productTest;
    case iSumOsszeg_Product_Customer:
        return TotalSums + u"From szlakif,szlakit where (szlakit.szamlaazo=szlakif.id) AND ("_s +
               productTest + u"AND(vevoazo="_s + num(vevoId) + u')';
    }
    // Reached only by a value outside the enumeration; the statement then has no select to stand
    // on.
    return {};
}

// The first replacement has to run before the second, which would rename szlakif.id and leave
// INVOICECAST in the column list. Replacing respects case, so the base line must spell both tables
// in lower case. "szlakit.szamlaazo=szlakif.id" becomes "Bebizt.szamlaazo=Bebizf.id".
QString onGoodsReceipts(QString line)
{
    line.replace(u"szlakif.id, INVOICECAST,"_s, u"Bebizf.id,"_s);
    line.replace(u"szlakif"_s, u"Bebizf"_s);
    line.replace(u"szlakit"_s, u"Bebizt"_s);
    return line;
}

// Belongs inside the sum, so that each line is raised by its own rate; for net prices the empty
// text leaves the sum as it is.
QString priceFactor(bool brutto)
{
    return brutto ? u"*(1+Afa/100)"_s : QString();
}

} // namespace

// Resets the whole record, so it has to be called before the caller sets anything. CurrencyID
// needs a value afterwards, because the statement filters by it without a flag.
void TStatistics::InitParams(TStatParams &Params)
{
    Params = TStatParams{};
    // Not left empty, because idList throws on an empty list once the flag is set.
    Params.InvoiceBookIDs = u"0"_s;
    // Matches no case of the type switch, so setting the flag alone filters nothing.
    Params.SzamlaTip = -1;
    Params.InvoiceCast = 1;
    Params.CikkID = -1;
    Params.VevoID = -1;
    Params.CategoryID = -1;
    Params.Brutto = true;
}

// The statement reads header rows only; products and categories are tested through sub-selects, so
// a document with several matching lines still comes once.
QStringList TStatistics::SqlLines(TStatType Type, const TStatParams &Params)
{
    const TStatParams p = Params;
    const bool category = p.CategoryID > 0;
    const QString k = Category.arg(p.CategoryID);
    QStringList lines;
    switch (Type) {
    case sInvoice:
        // The condition that is always true opens the WHERE for the AND lines when there is
        // nothing else to test.
        lines.append(category ? u"select * from szlakif where "_s + k
                              : u"select * from szlakif where (1=1) "_s);
        break;
    case sProduct:
        lines.append(category ? u"select * from szlakif where ("_s + num(p.CikkID) +
                                    u" IN (select cikkazo from szlakit where "
                                    u"szlakif.id=szlakit.szamlaazo)) AND "_s +
                                    k
                              : u"select * from szlakif where ("_s + num(p.CikkID) +
                                    u"in (select cikkazo from szlakit where "
                                    u"szlakif.id=szlakit.szamlaazo))"_s);
        break;
    case sCustomer:
        lines.append(u"select * from szlakif where (vevoazo="_s + num(p.VevoID) + u')' +
                     (category ? u" AND "_s + k : QString()));
        break;
    case sProduct_Customer:
        lines.append(u"select * from szlakif where ("_s + num(p.CikkID) +
                     u" in (select cikkazo from szlakit WHERE szlakif.id=szlakit.szamlaazo)) AND "
                     u"(vevoazo="_s +
                     num(p.VevoID) + u')' + (category ? u" AND "_s + k : QString()));
        break;
    }
    addSalesConditions(lines,
                       {p._InvoiceBookIDs, p.InvoiceBookIDs, p._CustomerGroupID, p.CustomerGroupID,
                        p._DateLimit, p.DateFrom, p.DateTo, p._Fizmod, p.Fizmod, p._Fizetve,
                        p.Fizetve, p._SzamlaTip, p.SzamlaTip, p._InvoiceCast, p.InvoiceCast,
                        p.CurrencyID},
                       false);
    const bool orderGiven = given(p._OrderFields, p.OrderFields);
    const QString order =
        orderGiven ? p.OrderFields : (Type == sInvoice ? u"RogzDat"_s : u"rogzdat"_s);
    // The order is passed as given in either case, so the rows come by recording date when the
    // caller names no order.
    addTail(lines, given(p._GroupFields, p.GroupFields), p.GroupFields, true, order);
    return lines;
}

// The TShare argument is unnamed and has no effect on the query.
std::unique_ptr<DataSet> TStatistics::CreateQuery(TStatType Type, const TStatParams &Params,
                                                  TShare) const
{
    return queryOf(m_db, SqlLines(Type, Params));
}

void TInvoices::InitParams(TInvParams &Params)
{
    const int dateType = Params.DateType; // left as the caller set it
    Params = TInvParams{};
    Params.DateType = dateType;
    Params.InvoiceBookIDs = u"0"_s;
    // Neither of the type tests in SqlLines knows -1, so it stands for no choice.
    Params.SzamlaTip = -1;
    Params.InvoiceCast = 1;
    Params.CikkID = -1;
    Params.VevoID = -1;
    Params.CategoryID = -1;
}

QStringList TInvoices::SqlLines(TInvType Type, const TInvParams &Params)
{
    // A copy, because the totals switch flags off and the caller's record must stay as it was.
    TInvParams p = Params;
    // Has to come before groupGiven and orderGiven are worked out: a total is one row, with
    // nothing to group or sort.
    if (isInvoiceSumType(Type)) {
        p._GroupFields = false;
        p._OrderFields = false;
    }
    const bool groupGiven = given(p._GroupFields, p.GroupFields);
    const bool perDocument = groupGiven && groupsPerDocument(p.GroupFields, u"szlakif"_s);
    QStringList lines{invoiceBaseLine(Type, p.CikkID, p.VevoID, p.CategoryID, perDocument)};

    if (p._DateLimit) {
        static const QString columns[] = {u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s,
                                          u"FIZETVEDATUM"_s};
        // DateType is the index into the array, so it is checked first; a value outside 0 to 3
        // leaves the date limit out.
        if (p.DateType >= 0 && p.DateType <= 3)
            lines.append(between(columns[p.DateType], p.DateFrom, p.DateTo) + u' ');
    }
    if (p._Fizmod)
        lines.append(upperFizmodLine(u"Fizmod"_s, p.Fizmod));
    // Optional here, unlike in addSalesConditions.
    if (p._CurrencyID)
        lines.append(u"AND(UPPER(ValutaID)="_s + num(p.CurrencyID) + u')');
    if (p._InvoiceBookIDs)
        lines.append(u"AND(INVOICEBOOKID IN ("_s + idList(p.InvoiceBookIDs) + u"))"_s);
    if (p._CustomerGroupID)
        lines.append(customerGroupLine(p.CustomerGroupID));
    if (p._SzamlaTip) {
        if (p.SzamlaTip == 0 || p.SzamlaTip == 1 || p.SzamlaTip == 2 || p.SzamlaTip == 4)
            lines.append(u"AND(szamlatip="_s + num(p.SzamlaTip) + u')');
        else if (p.SzamlaTip == 5)
            lines.append(u"AND (szamlatip in (0,4,2))"_s);
    }
    // Without a chosen cast, type 0 gets both szamlatip=0 and INVOICECAST=1, while type 5 or any
    // other type is not limited by cast.
    if (p._InvoiceCast)
        addIf(lines, invoiceCastLine(p.SzamlaTip, p.InvoiceCast));
    else if (p._SzamlaTip && p.SzamlaTip == 0)
        lines.append(u"AND(INVOICECAST=1)"_s); // normal invoices leave out deposit invoices
    if (p._Fizetve) {
        lines.append(u"AND(fizetve="_s + num(p.Fizetve) + u')');
        // Asking for paid invoices brings in the payment dates without a flag of their own, so the
        // caller has to fill FizDateFrom and FizDateTo whenever Fizetve is 1.
        if (p.Fizetve == 1)
            lines.append(between(u"fizetvedatum"_s, p.FizDateFrom, p.FizDateTo));
    }

    const QString m = priceFactor(p.Brutto);
    // The bounds apply to the prices as stored, before any division by Euroszorzo.
    addBoundLines(lines, u"sum(mennyiseg*egysegar"_s + m + u')', u"szlakit"_s, u"szlakif"_s,
                  {p._MinPrice, p.MinPrice, p._MaxPrice, p.MaxPrice});
    if (hasQuantityLines(Type))
        addBoundLines(lines, u"sum(mennyiseg)"_s, u"szlakit"_s, u"szlakif"_s,
                      {p._MinQy, p.MinQy, p._MaxQy, p.MaxQy});

    const bool orderGiven = given(p._OrderFields, p.OrderFields);
    const bool sumType = isInvoiceSumType(Type);
    // A per-document statement has one row per header already and no aggregate outside its
    // sub-selects, so the caller's grouping is left out. Totals get no order, and lists without
    // one are sorted by rogzdat.
    addTail(lines, groupGiven && !perDocument, p.GroupFields, !sumType,
            orderGiven ? p.OrderFields : u"rogzdat"_s);
    return lines;
}

std::unique_ptr<DataSet> TInvoices::CreateQuery(TInvType Type, const TInvParams &Params,
                                                TShare) const
{
    return queryOf(m_db, SqlLines(Type, Params));
}

// Sets the members one by one instead of resetting the record, so those not named here, such as
// DateType, the dates and Fizmod, keep what the caller had in them.
void TIncomingCerts::InitParams(TBebizParams &Params)
{
    Params._CertBookIDs = false;
    Params.CertBookIDs = u"0"_s;
    Params._DateLimit = false;
    Params._Fizmod = false;
    Params._Fizetve = false;
    Params.Fizetve = 0;
    Params._SzamlaTip = false;
    Params.SzamlaTip = -1;
    Params.CikkID = -1;
    Params.Brutto = false;
    Params._MinQy = Params._MaxQy = Params._MinPrice = Params._MaxPrice = false;
    Params.MinQy = Params.MaxQy = Params.MinPrice = Params.MaxPrice = 0;
    Params.VevoID = -1;
    Params._OrderFields = false;
    Params.OrderFields.clear();
    Params._GroupFields = false;
    Params.GroupFields.clear();
    Params.CurrencyID = 0;
    Params._CurrencyID = false;
}

QStringList TIncomingCerts::SqlLines(TBebizType Type, const TBebizParams &Params)
{
    TBebizParams p = Params;
    // The goods-receipt types mirror the invoice types one for one.
    const TInvType shape = TInvType(int(Type));
    // The cast above keeps only the number, so TBebizType must list its values in the same order
    // as TInvType for this test and the base line to be right.
    const bool sumType = isInvoiceSumType(shape);
    if (sumType) {
        p._GroupFields = false;
        p._OrderFields = false;
    }
    const bool groupGiven = given(p._GroupFields, p.GroupFields);
    const bool perDocument = groupGiven && groupsPerDocument(p.GroupFields, u"Bebizf"_s);
    // Only the base line is translated. The lines added below must name Bebizf and Bebizt
    // themselves or use bare column names.
    QStringList lines{
        onGoodsReceipts(invoiceBaseLine(shape, p.CikkID, p.VevoID, 0, perDocument))};

    if (p._CertBookIDs)
        lines.append(u"AND(INCOMINGCERTBOOKID IN ("_s + idList(p.CertBookIDs) + u"))"_s);
    if (p._DateLimit) {
        static const QString columns[] = {u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s};
        // Receipts know three date choices, not four: a DateType of 3 leaves the limit out.
        if (p.DateType >= 0 && p.DateType <= 2)
            lines.append(between(columns[p.DateType], p.DateFrom, p.DateTo) + u' ');
    }
    if (p._Fizmod)
        lines.append(upperFizmodLine(u"Fizmod"_s, p.Fizmod));
    if (p._CurrencyID)
        lines.append(u"AND(UPPER(ValutaID)="_s + num(p.CurrencyID) + u')');
    if (p._SzamlaTip) {
        if (p.SzamlaTip == 0)
            lines.append(u"AND(szamlatip=0)"_s);
        else if (p.SzamlaTip == 1 || p.SzamlaTip == 2)
            lines.append(u"AND(szamlatip in (1,2))"_s);
        else if (p.SzamlaTip == 4)
            lines.append(u"AND(szamlatip=4)"_s);
    }
    // Added whatever the parameters say. The null test is needed because a comparison with null is
    // not true, so receipts without a type would drop out along with type 3.
    lines.append(u"AND ((SzamlaTip Is Null) or (SzamlaTip<>3))"_s);
    if (p._Fizetve) {
        lines.append(u"AND(fizetve="_s + num(p.Fizetve) + u')');
        if (p.Fizetve == 1)
            lines.append(between(u"fizetvedatum"_s, p.FizDateFrom, p.FizDateTo));
    }

    const QString m = priceFactor(p.Brutto);
    addBoundLines(lines, u"sum(mennyiseg*egysegar"_s + m + u')', u"Bebizt"_s, u"Bebizf"_s,
                  {p._MinPrice, p.MinPrice, p._MaxPrice, p.MaxPrice});
    if (hasQuantityLines(shape))
        addBoundLines(lines, u"sum(mennyiseg)"_s, u"Bebizt"_s, u"Bebizf"_s,
                      {p._MinQy, p.MinQy, p._MaxQy, p.MaxQy});

    const bool orderGiven = given(p._OrderFields, p.OrderFields);
    // The same rule as for invoices: no grouping for per-document statements, no order for totals.
    addTail(lines, groupGiven && !perDocument, p.GroupFields, !sumType,
            orderGiven ? p.OrderFields : u"rogzdat"_s);
    return lines;
}

std::unique_ptr<DataSet> TIncomingCerts::CreateQuery(TBebizType Type, const TBebizParams &Params,
                                                     TShare) const
{
    return queryOf(m_db, SqlLines(Type, Params));
}

void TTopList::InitParams(TTopListparams &Params)
{
    Params = TTopListparams{};
    Params.InvoiceBookIDs = u"0"_s;
    Params.SzamlaTip = -1;
    Params.InvoiceCast = 1;
    Params.CikkID = -1;
    Params.VevoID = -1;
    // Ranks by quantity until told otherwise; while it is set, Brutto changes nothing.
    Params.ByVolumen = true;
}

QStringList TTopList::SqlLines(TTopListType Type, const TTopListparams &Params)
{
    const TTopListparams p = Params;
    const bool ofOne = Type == tCustomer || Type == tProduct;
    // Both spellings are the same multiplier, which is empty for net prices. It is kept apart
    // because the order text may need it as well.
    const QString m =
        p.Brutto ? (ofOne ? u"*(1+Afa/100)"_s : u"*(1+szlakit.Afa/100)"_s) : QString();
    const QString v = p.ByVolumen
                          ? u"select sum(szlakit.mennyiseg) SUMMA,"_s
                          : u"select sum(szlakit.mennyiseg*szlakit.egysegar"_s + m + u") SUMMA,"_s;
    const QString join = u" from szlakif,szlakit where (szlakit.SzamlaAzo=szlakif.Id)"_s;
    QString defaultGroup;
    QStringList lines;
    switch (Type) {
    case tCustomer:
        // One customer's purchases listed by product; tProduct is the mirror image, one product's
        // buyers.
        lines.append(v + u"szlakit.CikkAzo,szlakit.CikkNev"_s + join + u"AND(szlakif.VevoAzo="_s +
                     num(p.VevoID) + u')');
        // Has to cover the selected columns that are not summed, or the engine refuses the
        // statement; a caller's own grouping must do the same.
        defaultGroup = u"CikkAzo, CikkNev"_s;
        break;
    case tProduct:
        lines.append(v + u"szlakif.VevoAzo,szlakif.VevoNev"_s + join + u"AND(szlakit.CikkAzo="_s +
                     num(p.CikkID) + u')');
        defaultGroup = u"VevoAzo, VevoNev"_s;
        break;
    case tAllCustomer:
        lines.append(v + u"szlakit.CikkAzo,szlakit.CikkNev"_s + join);
        defaultGroup = u"CikkAzo, CikkNev"_s;
        break;
    case tAllProduct:
        lines.append(v + u"szlakif.VevoAzo,szlakif.VevoNev"_s + join);
        defaultGroup = u"VevoAzo, VevoNev"_s;
        break;
    case tAllCategory:
        // CATEGORY is tied to the lines by the sub-select alone, so a product in two categories
        // counts fully in both and the rows may add up to more than the total sales.
        lines.append(
            (p.ByVolumen ? u"SELECT SUM(SZLAKIT.MENNYISEG) SUMMA"_s
                         : u"SELECT SUM(SZLAKIT.MENNYISEG*SZLAKIT.EGYSEGAR"_s + m + u") SUMMA"_s) +
            u", category.id, category.name FROM SZLAKIT, SZLAKIF, CATEGORY where "
            u"(szlakit.SzamlaAzo=szlakif.Id) AND (szlakit.CIKKAZO in (select productid from "
            u"product_category where categoryid=category.id)) "_s);
        defaultGroup = u"ID, NAME"_s;
        break;
    }
    addSalesConditions(lines,
                       {p._InvoiceBookIDs, p.InvoiceBookIDs, p._CustomerGroupID, p.CustomerGroupID,
                        p._DateLimit, p.DateFrom, p.DateTo, p._Fizmod, p.Fizmod, p._Fizetve,
                        p.Fizetve, p._SzamlaTip, p.SzamlaTip, p._InvoiceCast, p.InvoiceCast,
                        p.CurrencyID},
                       true);
    const bool groupGiven = given(p._GroupFields, p.GroupFields);
    const bool orderGiven = given(p._OrderFields, p.OrderFields);
    // The order text may hold "%s" where the gross multiplier belongs.
    QString order = p.OrderFields;
    // With gross prices "sum(szlakit.mennyiseg%s) desc" becomes
    // "sum(szlakit.mennyiseg*(1+szlakit.Afa/100)) desc"; by quantity or net the placeholder just
    // disappears. addTail checks the finished text again, so the multiplier may hold only
    // characters columnList allows.
    if (orderGiven)
        order = columnList(order).replace(u"%s"_s, p.ByVolumen ? QString() : m);
    // Grouping is always on, since a sum stands beside plain columns. Without an order text no
    // "order by" is written, and the rows come in no promised order.
    addTail(lines, true, groupGiven ? p.GroupFields : defaultGroup, orderGiven, order);
    return lines;
}

std::unique_ptr<DataSet> TTopList::CreateQuery(TTopListType Type, const TTopListparams &Params,
                                               TShare) const
{
    return queryOf(m_db, SqlLines(Type, Params));
}
