#include "invoice/register/invoicelistquery.h"

#include "data/lists/listorder.h"

#include <QStringList>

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

// The block that reads the headers of each statement in turn (each a SELECT of listHead()'s
// columns in its order) and returns every invoice with its sums; inputs: the declarations of
// the block's parameters (empty: none).
QString listBlock(const InvoiceListFilter &filter, const QStringList &selects,
                  const QStringList &inputs)
{
    QStringList returns;
    QStringList into;
    for (const char *name : BlockHeadColumns) {
        returns.append(headDeclaration(name));
        into.append(u":"_s + QLatin1StringView(name));
    }
    // The sums as listSums() names them: SUM of the double amounts is a DOUBLE PRECISION.
    for (const char *sum : {"SUMNETTO", "SUMAFA", "SUMBRUTTO", "ENVFEESUM_NETTO", "ENVFEESUM_AFA",
                            "PAYABLE", "SUMFELHASZNALHATO"})
        returns.append(QLatin1StringView(sum) + u" DOUBLE PRECISION"_s);
    returns.append(headDeclaration("EINVOICEUPLOADED"));
    into.append(u":EINVOICEUPLOADED"_s);

    // The lines that count, by the invoice's key; the same terms as listSums(), so the same
    // values. An invoice without such lines is not listed (listWhere's test for lines).
    const QString lines =
        u" WHERE (SZLAKIT.SZAMLAAZO=:ID)"_s + InvoiceListQuery::lineFragment(filter);
    const QString sums =
        u"SELECT COUNT(*), SUM(MENNYISEG*EGYSEGAR), SUM(MENNYISEG*EGYSEGAR*AFA/100), "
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
    QString loops;
    for (const QString &select : selects)
        loops += u"FOR "_s + select + u" INTO "_s + into.join(u", "_s) + u" DO BEGIN "_s + sums +
                 u" END "_s;
    return u"EXECUTE BLOCK "_s +
           (inputs.isEmpty() ? QString() : u"("_s + inputs.join(u", "_s) + u") "_s) +
           u"RETURNS ("_s + returns.join(u", "_s) +
           u") AS DECLARE LINECOUNT INTEGER; BEGIN "_s + loops + u"END"_s;
}

// The headers of the list, unordered, with a WHERE.
QString headerRows(const InvoiceListFilter &filter)
{
    return InvoiceListQuery::listHead() +
           u"SZLAKIF.EINVOICEUPLOADED FROM SZLAKIF WHERE (LEZARVA=1)"_s +
           InvoiceListQuery::headerFragments(filter);
}

} // namespace

QString InvoiceListQuery::listBlockSql(const InvoiceListFilter &filter, bool needValutaGroup,
                                       bool reversed)
{
    return listBlock(filter,
                     {headerRows(filter) + listOrder(filter.order, needValutaGroup, reversed)}, {});
}

QString InvoiceListQuery::listHoldsSql(const InvoiceListFilter &filter, bool needValutaGroup)
{
    return u"SELECT FIRST 1 SZLAKIF.ID, "_s +
           orderColumns(listOrderTerms(filter.order, needValutaGroup)) + u" FROM SZLAKIF "_s +
           listWhere(filter) + u" AND (SZLAKIF.ID=:LISTROWID)"_s;
}

ListAroundStatements InvoiceListQuery::listAroundBlocks(const InvoiceListFilter &filter,
                                                        bool needValutaGroup,
                                                        const QVariantList &key)
{
    const QString terms = listOrderTerms(filter.order, needValutaGroup);
    ListAroundStatements around = listAroundStatements(headerRows(filter), terms, key);
    // The row's values enter the block as its parameters, each of its column's type; a null
    // value is no parameter (its statements ask IS NULL).
    const QStringList columns = orderColumns(terms).split(u',');
    QStringList inputs;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString name = u"LISTKEY"_s + QString::number(i);
        if (around.params.contains(name))
            inputs.append(u"%1 TYPE OF COLUMN SZLAKIF.%2 = :%1"_s.arg(
                name, columns[i].trimmed().toUpper()));
    }
    // Each side is one block reading its ranges one after the other.
    if (!around.from.isEmpty())
        around.from = {listBlock(filter, around.from, inputs)};
    if (!around.before.isEmpty())
        around.before = {listBlock(filter, around.before, inputs)};
    return around;
}

ListRowPlace InvoiceListQuery::listRowPlace(const InvoiceListFilter &filter, bool needValutaGroup)
{
    const QString count = u"SELECT COUNT(*) FROM SZLAKIF "_s + listWhere(filter);
    const QString terms = listOrderTerms(filter.order, needValutaGroup);
    return {listHoldsSql(filter, needValutaGroup), {},
            [filter, needValutaGroup](const QVariantList &key) {
                return listAroundBlocks(filter, needValutaGroup, key);
            },
            count, [count, terms](const QVariantList &key) {
                return listCountBefore(count, terms, key);
            }};
}
