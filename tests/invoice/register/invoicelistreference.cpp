/*
 * Builds two differently shaped SQL statements for the same list of closed invoices. One joins
 * headers to lines and groups by the header columns; the other sums the lines per invoice in a
 * derived table and joins the headers to that. Both take their conditions from joinedWhere and
 * their leading columns and order from InvoiceListQuery, and both give the sums in the same column
 * order. An invoice without a matching line appears in neither, since both use inner joins.
 */
#include "invoicelistreference.h"

using namespace Qt::StringLiterals;

namespace {

// The retentions stand outside SUM because they belong to the header; inside it they would count
// once per line. COALESCE keeps a null retention from making Payable null. An invoice without fees
// gets null fee sums, not 0, as SUM over no rows is null. The text ends in a comma because one
// more column follows.
const QString GroupedSums =
    u"SUM(MENNYISEG*EGYSEGAR) SumNetto, SUM(MENNYISEG*EGYSEGAR*AFA/100) SumAfa, "
    u"SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) AS SumBrutto, "
    u"SUM((SELECT SUM(QUANTITY*CHARGES*(SELECT MENNYISEG FROM SZLAKIT WHERE "
    u"ID=SZLAKIT_ENVFEE.SZLAKITID)) FROM SZLAKIT_ENVFEE WHERE SZLAKITID=SZLAKIT.ID)) AS "
    u"EnvFeeSum_netto, "
    u"SUM((SELECT SUM(QUANTITY*CHARGES*(SELECT MENNYISEG FROM SZLAKIT WHERE "
    u"ID=SZLAKIT_ENVFEE.SZLAKITID)*(TAX/100)) FROM SZLAKIT_ENVFEE WHERE SZLAKITID=SZLAKIT.ID)) "
    u"AS EnvFeeSum_afa, "
    u"(SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)))+COALESCE(SZLAKIF.RETENTION_W_AMOUNT,0)"
    u"+COALESCE(SZLAKIF.RETENTION_P_AMOUNT,0) Payable, "
    u"SUM(MENNYISEG*FELHASZNALHATO*(AFA/100+1)) SumFelhasznalhato, "_s;

// SZLAKIF.ID makes one group per invoice; the other columns are here because a column selected
// outside an aggregate has to be grouped by. A header column added to the select list therefore
// needs adding here too, while derivedListSql can do without.
const QString GroupBy =
    u"GROUP BY LEFTSYMBOL, RIGHTSYMBOL, VALUTAID, SZLAKIF.ID, INVOICEBOOKID, INVOICECAST, "
    u"EINVOICE, ACTIVE_INVOICE, MODKESZLET, ENVFEE_ENABLED, INVOICEFROMTHIS, "
    u"CONVERSEVATPAY, EXPORTSZAMLA, ELOTAG, SORSZAM,UTOTAG,VEVOAZO, VEVONEV, VEVOORSZAG, "
    u"VEVOVAROS, VEVOCIM, VEVOIRSZ, CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, "
    u"CUSTOMER_DISTRICT,CUSTOMER_ADDRESSTYPE,CUSTOMER_HOUSENR,CUSTOMER_LOTNUMBER,"
    u"CUSTOMER_BUILDING,CUSTOMER_STAIRWAYNR,CUSTOMER_FLOOR,CUSTOMER_DOORNR, "
    u"CUSTOMER_COUNTRYCODE, VEVOADOSZAM, TAXGROUPIDNR, VEVOKOZADOSZAM, VEVOBANKELOTAG, "
    u"VEVOBANK, VALLIGSZAM, RENDELESSZAM, FIZMOD, FIZMODID, ROGZDAT, ROGZTIME, FIZHATIDO, "
    u"TELJDAT, SZLAKIF.MEGJEGYZES, FIZETVE,PAYTYPE,FIZETVEDATUM, SZAMLATIP, REFERENCEID, "
    u"BASEINVOICEID, SZALLITONEV, SZALLITOORSZAG, SZALLITOIRSZ, SZALLITOVAROS, "
    u"SZALLITOCIM, PROVIDER_ADDRESSTYPE, PROVIDER_HOUSENR, PROVIDER_DISTRICT, "
    u"PROVIDER_BUILDING, PROVIDER_STAIRWAYNR, PROVIDER_FLOOR, PROVIDER_DOORNR, "
    u"SZALLITOBANKELOTAG, BANKNEV, CUSTOMER_DISTRICT, QUILMOSTATUS, QUILMOINNERSTATUS, "
    u"QUILMOSOLVEDBYUSER, SZALLITOBANK, SZALLITOADOSZAM, PROVIDER_GROUPMEMBERTAXNUMBER, "
    u"SZALLITOKOZADOSZAM, NYOMTATVA, PELDANYSZAM, EUROSZORZO, HUFMULTIPLIER, ROUNDTOFIVE, "
    u"LEZARVA ,DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL,ALAPVALUTAID, SENTIMPERATIVE, "
    u"ISFOREIGNADDR, RETENTIONDATE, RETENTION_W_AMOUNT, RETENTION_P_AMOUNT, RP_STATUS, "
    u"RP_COPIES, RP_DATE, RP_ID, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE, "
    u"SZLAKIF.EINVOICEUPLOADED "_s;

// The conditions on the headers and the lines that count, as the grouped join wrote them.
QString joinedWhere(const InvoiceListFilter &f)
{
    using Q = InvoiceListQuery;
    // The fragments are appended straight to the AND chain, so each must be empty or bring its own
    // leading AND. Where one restricts SZLAKIT, the sums cover only the lines left, not the whole
    // invoice.
    return u"WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID) AND (LEZARVA=1)"_s + Q::productFragment(f) +
           Q::bookFragment(f) + Q::dateFragment(f) + Q::paidFragment(f) + Q::payModeFragment(f) +
           Q::typeFragment(f) + Q::lineFragment(f) + Q::currencyFragment(f) +
           Q::customerFragment(f) + Q::categoryFragment(f) + Q::numberRangeFragment(f) +
           Q::ossFragment(f) + Q::printKindFragment(f) + Q::groupFragment(f);
}

} // namespace

// needValutaGroup affects only the order clause; the grouping is the same either way.
QString InvoiceListReference::groupedListSql(const InvoiceListFilter &filter, bool needValutaGroup)
{
    return InvoiceListQuery::listHead() + GroupedSums +
           u"SZLAKIF.EINVOICEUPLOADED FROM SZLAKIF, SZLAKIT "_s + joinedWhere(filter) + GroupBy +
           InvoiceListQuery::listOrder(filter.order, needValutaGroup) + u";"_s;
}

QString InvoiceListReference::derivedListSql(const InvoiceListFilter &filter, bool needValutaGroup)
{
    // Grouping by the invoice id alone is enough, as nothing else is selected outside a SUM. The
    // whole filter is applied in here, and the outer statement has no WHERE: the join to these
    // rows is what limits the headers.
    const QString sums =
        u"SELECT SZLAKIT.SZAMLAAZO, SUM(MENNYISEG*EGYSEGAR) SumNetto, "
        u"SUM(MENNYISEG*EGYSEGAR*AFA/100) SumAfa, SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) SumBrutto, "
        u"SUM((SELECT SUM(QUANTITY*CHARGES*(SELECT MENNYISEG FROM SZLAKIT WHERE "
        u"ID=SZLAKIT_ENVFEE.SZLAKITID)) FROM SZLAKIT_ENVFEE WHERE SZLAKITID=SZLAKIT.ID)) "
        u"EnvFeeSum_netto, SUM((SELECT SUM(QUANTITY*CHARGES*(SELECT MENNYISEG FROM SZLAKIT WHERE "
        u"ID=SZLAKIT_ENVFEE.SZLAKITID)*(TAX/100)) FROM SZLAKIT_ENVFEE WHERE "
        u"SZLAKITID=SZLAKIT.ID)) EnvFeeSum_afa, "
        u"SUM(MENNYISEG*FELHASZNALHATO*(AFA/100+1)) SumFelhasznalhato FROM SZLAKIF, SZLAKIT "_s +
        joinedWhere(filter) + u" GROUP BY SZLAKIT.SZAMLAAZO"_s;
    // The order's first column as an expression, so the engine sorts rather than walking its
    // index.
    QString order = InvoiceListQuery::listOrder(filter.order, needValutaGroup);
    // The match is on exact text, case and leading space included, so a pattern that listOrder
    // does not produce is skipped without notice. For example " RogzDat," becomes " RogzDat+0,",
    // while a RogzDat not followed by a comma stays as it is.
    for (const auto &[column, expression] :
         {std::pair{u" RogzDat,"_s, u" RogzDat+0,"_s}, std::pair{u" VevoNev,"_s, u" VevoNev||'',"_s},
          std::pair{u" TeljDat"_s, u" TeljDat+0"_s}, std::pair{u" FizhatIdo"_s, u" FizhatIdo+0"_s}})
        order.replace(column, expression);
    // LINES has one row per invoice, so the retentions are added once without grouping. The order
    // clause follows SZLAKIF.ID directly and so must begin with a space.
    return InvoiceListQuery::listHead() +
           u"LINES.SumNetto, LINES.SumAfa, LINES.SumBrutto, LINES.EnvFeeSum_netto, "
           u"LINES.EnvFeeSum_afa, LINES.SumBrutto+COALESCE(SZLAKIF.RETENTION_W_AMOUNT,0)"
           u"+COALESCE(SZLAKIF.RETENTION_P_AMOUNT,0) Payable, LINES.SumFelhasznalhato, "
           u"SZLAKIF.EINVOICEUPLOADED FROM SZLAKIF JOIN ("_s +
           sums + u") LINES ON LINES.SZAMLAAZO=SZLAKIF.ID"_s + order + u";"_s;
}
