// Print datasets: the queries the report templates read by column name before a document is
// printed, previewed or sent as an electronic invoice, and the small updates that record
// printing and remote printing.

#include "tdataform.h"
#include "fieldreaders.h"
#include "documentrounding.h"
#include "invoicesums.h"

#include "foundation/dataset/provider.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/datetimevalue.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

PrintDataTargets::~PrintDataTargets() = default;

namespace {

// The Hungarian tax number shown as 8-1-2 digits.
const QString TaxNumberMask = u"99999999-9-99;0;_"_s;

QString sqlId(int id)
{
    return SqlLiteral::integer(id);
}

// Closes the query, gives it the statement and opens it.
void openPrintQuery(DataSet &query, const QString &sql)
{
    // Drops the rows of the document printed before. The new statement takes effect with the open
    // at the end.
    if (query.isActive())
        query.close();
    // The cast gives null both for a query without a provider and for one with another kind of
    // provider. That is an error in how the query was set up, not in the data, hence a logic
    // error. The query is already closed when it is thrown.
    auto *provider = dynamic_cast<QueryProvider *>(query.provider());
    if (!provider)
        throw std::logic_error("The print query has no statement behind it.");
    provider->setCommandText(sql);
    query.open();
}

// Changes how the two numbers are displayed, not their values: 12345678242 shows as 12345678-2-42.
// A header without one of the columns is accepted and that column is passed over. Callers open the
// header first.
void maskTaxNumbers(DataSet &header)
{
    for (const QString &name : {u"SzallitoAdoszam"_s, u"VevoAdoszam"_s})
        if (Field *field = header.findField(name))
            field->setEditMask(TaxNumberMask);
}

// The header columns both invoice header statements share, after id, INVOICECAST and EINVOICE
// and up to FROMTMP.
const QString InvoiceHeaderColumns =
    u"ENVFEE_ENABLED, elotag, sorszam, utotag, SzallitoNev, SZALLITOORSZAG, "
    "SzallitoIrsz, SZALLITOVAROS, SzallitoCim, SzallitoAdoszam, PROVIDER_GROUPMEMBERTAXNUMBER, "
    "SzallitoKozAdoszam, VevoKozAdoszam, CUSTOMER_THIRDSTATETAXID, BankNev, SzallitoBankElotag, "
    "SzallitoBank, SZALLITOSWIFTCODE, VallIgSzam, VallIgSzamAzo, VevoNev, Vevoazo, VEVOORSZAG, "
    "VevoIrsz, VEVOVAROS, VevoCim, VevoAdoszam, TAXGROUPIDNR, VevoBankElotag, VevoBank, "
    "CONVERSEVATPAY,Kedvezmeny, Rendelesszam, Fizmod, Rogzdat, Fizhatido, ISFOREIGNADDR, "
    "CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, CUSTOMER_LOTNUMBER, CUSTOMER_DISTRICT, "
    "CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, CUSTOMER_FLOOR, CUSTOMER_DOORNR, "
    "PROVIDER_ADDRESSTYPE, PROVIDER_HOUSENR, PROVIDER_LOTNUMBER, PROVIDER_DISTRICT, "
    "PROVIDER_BUILDING, PROVIDER_STAIRWAYNR, PROVIDER_FLOOR, PROVIDER_DOORNR, TeljDat, "
    "AlapvalutaId, ValutaId, Euroszorzo, HUFMULTIPLIER, Egyebszoveg,Megjegyzes, SzamlaTip, "
    "ExportSzamla, Fizetve, Nyomtatva, Peldanyszam, Lezarva, ROUNDTOFIVE, DEFAULTLEFTSYMBOL, "
    "DEFAULTRIGHTSYMBOL, LEFTSYMBOL, RIGHTSYMBOL, "_s;

// The invoice statements after the header and the lines, over the stored or the draft tables.
struct InvoiceTables
{
    QString lines;   // SZLAKIT or SZLAKIT_TMP
    QString envFees; // SZLAKIT_ENVFEE or SZLAKIT_TMP_ENVFEE
};

// Opens the VAT, fee and deposit summaries of one invoice. The two table names must belong
// together, both stored or both draft, because fee rows point to their line through SZLAKITID.
void openInvoiceSummaries(TDataForm &f, const InvoiceTables &t, int id, bool negateFees)
{
    // The factor is placed right after the quantity in the fee summary, so MENNYISEG becomes
    // MENNYISEG*-1 and all three of its sums change sign. The other statements do not use it.
    const QString sign = negateFees ? u"*-1"_s : QString();
    // One row for each VAT key: a line of 2 at 1000 with 27 percent adds 2000 net, 540 VAT and
    // 2540 gross. The grouping goes by key, not by percentage, so two keys with the same rate stay
    // apart.
    openPrintQuery(
        f.Qprintszamla_afa,
        u"SELECT afaazo, (sum(mennyiseg*egysegar)) ossznetto, (sum(mennyiseg*egysegar*afa/100)) "
        "osszafa, (sum(mennyiseg*egysegar*(afa/100+1))) osszbrutto FROM %1 WHERE szamlaazo=%2 "
        "GROUP BY afaazo;"_s.arg(t.lines, sqlId(id)));
    // For each line the inner select adds up that line's fees, the result is multiplied by the
    // line's quantity, and the lines are then grouped by their VAT key. Three pieces with a fee of
    // 2 at 50 give 300 net. A line without fees gives null, which the outer sum leaves out.
    openPrintQuery(
        f.Qprintszamla_afa_EnvFee,
        u"SELECT afaazo, (sum((MENNYISEG%1*(SELECT SUM(QUANTITY*CHARGES) FROM %2 WHERE "
        "SZLAKITID=%3.ID)))) SUMNETTO, (sum((MENNYISEG%1*(SELECT SUM(QUANTITY*CHARGES*TAX/100) "
        "FROM %2 WHERE SZLAKITID=%3.ID)))) SUMAFA, (sum(mennyiseg%1*egysegar*(afa/100+1))) "
        "SUMBRUTTO FROM %3 WHERE szamlaazo=%4 GROUP BY afaazo;"_s.arg(sign, t.envFees, t.lines,
                                                                      sqlId(id)));
    // Lists the single fees, joined to their line for its quantity and article name. Sorting by
    // line first keeps the fees of one line together on the print.
    openPrintQuery(
        f.Qprintszamla_EnvFee,
        u"SELECT %1.SZLAKITID, %1.ENVFEECODE, %1.NAME, %1.TEXT, %1.QUANTITY, %2.MENNYISEG, "
        "%2.CIKKNEV, %1.CHARGES, %1.CUSTOMERDEBIT, %1.TAX AS TAX FROM  %1, %2 WHERE (SZLAKITID IN "
        "(SELECT ID FROM %2 WHERE SZAMLAAZO=%3)) AND (%1.SZLAKITID=%2.ID) ORDER BY %1.SZLAKITID, "
        "%1.ENVFEECODE;"_s.arg(t.envFees, t.lines, sqlId(id)));
    // The quantity is selected unsummed and so has to be in the grouping too. Lines of the same
    // kind with quantities 2 and 5 therefore give two rows, and two lines with quantity 2 are
    // added into one.
    openPrintQuery(
        f.Qprintszamla_DRS_Sum,
        u"SELECT DRSKIND, MENNYISEG, (SUM(MENNYISEG * EGYSEGAR)) OSSZNETTO_DRS,  (SUM(MENNYISEG * "
        "EGYSEGAR * AFA / 100)) OSSZAFA_DRS, (SUM(MENNYISEG * EGYSEGAR * (AFA / 100 + 1))) "
        "OSSZBRUTTO_DRS FROM %1 WHERE (%1.SZAMLAAZO = %2) AND (DRSKIND > 0) GROUP BY DRSKIND, "
        "MENNYISEG;"_s.arg(t.lines, sqlId(id)));
    // One text serves both queries below, with the condition on DEPOSITID as its third marker, so
    // the columns of the two summaries stay the same. A line whose DEPOSITID is null meets neither
    // condition.
    const QString depositSummary =
        u"SELECT afaazo,(sum(mennyiseg*egysegar)) ossznetto, (sum(mennyiseg*egysegar*(afa/100))) "
        "osszafa, (sum(mennyiseg*egysegar*(afa/100+1))) osszbrutto FROM  %1 WHERE (szamlaazo=%2) "
        "AND (%3) GROUP BY afaazo;"_s;
    openPrintQuery(f.Qprintszamla_afa_dep,
                   depositSummary.arg(t.lines, sqlId(id), u"DEPOSITID>0"_s));
    openPrintQuery(f.Qprintszamla_afa_norm,
                   depositSummary.arg(t.lines, sqlId(id), u"DEPOSITID=0"_s));
}

// The sums of a delivery note's or quotation's lines, for its header.
// The document's sums as columns of its header row: net, VAT, gross and the lines' discounts
// (whether the discount column prints), all read in one pass over the lines. Put before FROM,
// with documentSumsJoin after the header's table.
QString documentSums()
{
    // The text must keep its closing space and have no closing comma, since the callers write FROM
    // directly after it.
    return u"DOCUMENTSUMS.SumNetto, DOCUMENTSUMS.SumAfa, DOCUMENTSUMS.SumBrutto, "
           "DOCUMENTSUMS.SumKedvezmeny "_s;
}

// A sum without grouping gives exactly one row, even for a document with no lines, so the cross
// join neither repeats nor drops the header; the sums are then null. The closing space is needed
// because WHERE follows directly.
QString documentSumsJoin(const QString &lines, int id)
{
    return u"CROSS JOIN (select sum(mennyiseg*egysegar) SumNetto, "
           "sum(mennyiseg*egysegar*afa/100) SumAfa, sum(mennyiseg*egysegar*(afa/100+1)) SumBrutto, "
           "sum(kedvezmeny) SumKedvezmeny from %1 where SzamlaAzo=%2) DOCUMENTSUMS "_s
               .arg(lines, sqlId(id));
}

// Opens a document's lines: their columns, the three values of a line and the gross sum of the
// document's lines (SUMERTEK). The sum is the one the document's header row has just read
// (SUMBRUTTO, the same sum over the same lines), so the lines are not summed a second time
// before their first row; without a header row they are.
void openLineValues(DataSet &query, const QString &columns, const QString &lines, int id,
                    const DataSet &header)
{
    // Ends with a comma because the Sumertek column follows it in both statements; the columns
    // handed in by the caller have to end with one as well.
    const QString values = u"mennyiseg*egysegar nettoertek, mennyiseg*egysegar*afa/100 afaertek, "
                           "mennyiseg*egysegar*(afa/100+1) bruttoertek, "_s;
    // The header query must already be open for the same document: a header left from another one
    // would put the wrong sum on the lines.
    const Field *sum = header.isEmpty() ? nullptr : header.findField(u"SUMBRUTTO"_s);
    if (!sum) {
        openPrintQuery(query,
                       u"select %1%2DOCUMENTSUM.Sumertek from %3 CROSS JOIN (select "
                       "sum(mennyiseg*egysegar*(afa/100+1)) Sumertek from %3 where SzamlaAzo=%4) "
                       "DOCUMENTSUM where SzamlaAzo=%4 ORDER BY ID;"_s.arg(columns, values, lines,
                                                                        sqlId(id)));
        return;
    }
    // The value is set before the query is opened, since the statement runs at that point. A null
    // sum is passed on as null, which keeps a document without lines apart from one that adds up
    // to 0.
    if (auto *provider = dynamic_cast<QueryProvider *>(query.provider()))
        provider->setParam(u"SUMERTEK"_s, sum->isNull() ? QVariant() : QVariant(sum->asFloat()));
    // The cast gives the parameter a type: standing alone in a select list, it has no column from
    // which the engine could derive one.
    openPrintQuery(query, u"select %1%2CAST(:SUMERTEK AS DOUBLE PRECISION) Sumertek from %3 where "
                          "SzamlaAzo=%4 ORDER BY ID;"_s.arg(columns, values, lines, sqlId(id)));
}

} // namespace

// Takes the rounding method of the document's book, adapts it to the decimals of its currency and
// stores it in the shared rounding object for this document type. It replaces the earlier setting,
// so later texts that read the rounding of that type, such as the payment lines, follow the
// document loaded last.
void TDataForm::setPrintingRounding(TMainCertificateType CertType, int BookID, int CurrencyID)
{
    TRoundingMethodData method;
    GetRoundingMethodDataByID(GetRoundingMethodIDByBookID(BookID, CertType), method);
    rounding().SetRounding(CertType,
                           methodInCurrency(method, currencyDecimals(DataBase, CurrencyID)));
}

// Passes on the base currency and the document's own currency. Both ids come from the header's
// current row, so the header has to be open first.
void TDataForm::setPrintingCurrencies(TMainCertificateType CertType, const DataSet &Header)
{
    TCurrencyData defaultCurrency;
    TCurrencyData currency;
    GetCurrencyDataByID(rowInt(Header, u"ALAPVALUTAID"_s), defaultCurrency);
    GetCurrencyDataByID(rowInt(Header, u"VALUTAID"_s), currency);
    // Without a receiver the data can still be loaded; just this notification is left out.
    if (m_printTargets)
        m_printTargets->SetCurrencies(CertType, defaultCurrency, currency);
}

// Loads a stored invoice for printing. The header is opened first because the steps after it read
// the invoice type, the book and the currency from its row.
void TDataForm::GetSzlaPrintData(int InvoiceID)
{
    const QString id = sqlId(InvoiceID);
    // The arg call binds to the last piece of text alone, before the pieces are joined, so a
    // marker placed in the first piece or in the shared column list would not be filled. The
    // constant in FROMTMP tells a stored invoice (0) from a draft (1).
    openPrintQuery(
        Qprintszamla_fej,
        u"SELECT id, INVOICECAST, EINVOICE, "_s + InvoiceHeaderColumns +
            u"0 FROMTMP , (SELECT COUNT(ENVFEEID) FROM SZLAKIT_ENVFEE WHERE SZLAKITID IN (SELECT "
            "ID FROM SZLAKIT WHERE SZAMLAAZO=SZLAKIF.ID)) AS EnvFeeCount, RETENTION_W_AMOUNT, "
            "RETENTION_P_AMOUNT, RETENTIONDATE, RP_COPIES, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE, "
            "INVOICEBOOKID, (SELECT sum(mennyiseg*egysegar) FROM szlakit WHERE SzamlaAzo=%1) "
            "SumNetto, (SELECT sum(mennyiseg*egysegar*afa/100) FROM szlakit WHERE SzamlaAzo=%1) "
            "SumAfa FROM szlakif WHERE id=%1;"_s.arg(id));
    maskTaxNumbers(Qprintszamla_fej);
    // Lines with the same ROWNR fall back to the order of their ids, so the order on paper does
    // not vary between prints. Three pieces at 200 with 27 percent give 600 net, 162 VAT and 762
    // gross.
    openPrintQuery(
        Qprintszamla_tetel,
        u"SELECT id, SzamlaAzo, Cikknev, CikkAzo, SZJ, GyartSzam, ME, UNITWEIGHT, MEDIATEDSERVICE, "
        "CLASSNUMBERTYPE, Mennyiseg, Egysegar, Kedvezmeny, Afa, AfaAzo, Megjegyzes, Cikkszam, "
        "Vonalkod, DATAERASINGCODEID, DRSITEM, DRSKIND, mennyiseg*egysegar nettoertek, "
        "mennyiseg*egysegar*afa/100 afaertek, mennyiseg*egysegar*(afa/100+1) bruttoertek FROM "
        "szlakit WHERE SzamlaAzo=%1 ORDER BY ROWNR, ID;"_s.arg(id));
    // A cancelling invoice shows its fees negated.
    const bool cancelling = rowInt(Qprintszamla_fej, u"SZAMLATIP"_s) == 1;
    // The lines belong to the stored tables here. The header has been read by now, which the
    // cancelling test needs.
    openInvoiceSummaries(*this, {u"SZLAKIT"_s, u"SZLAKIT_ENVFEE"_s}, InvoiceID, cancelling);
    setPrintingCurrencies(ctInvoice, Qprintszamla_fej);
    setPrintingRounding(ctInvoice, rowInt(Qprintszamla_fej, u"INVOICEBOOKID"_s),
                        rowInt(Qprintszamla_fej, u"VALUTAID"_s));
}

// Loads a draft under the same column names, with constants where it differs: EINVOICE is 0,
// FROMTMP is 1, and ENVFEEINPRODUCTPRICE is 1 because the fee is added to the price in the
// statements. ENVFEEFUNCTION comes from fEnvFeeFunction, not from the row. Three pieces at 200
// with a fee of 15 give 645 net, and at 27 percent 174.15 VAT and 819.15 gross.
void TDataForm::GetSzlaPrintDataTMP(int InvoiceID)
{
    const QString id = sqlId(InvoiceID);
    openPrintQuery(
        Qprintszamla_fej,
        u"SELECT id, INVOICECAST, 0 EINVOICE, "_s + InvoiceHeaderColumns +
            u"1 FROMTMP , (SELECT COUNT(ENVFEEID) FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID IN "
            "(SELECT ID FROM SZLAKIT_TMP WHERE SZAMLAAZO=SZLAKIF_TMP.ID)) AS EnvFeeCount, "
            "RETENTION_W_AMOUNT, RETENTION_P_AMOUNT, RETENTIONDATE, %2 AS  ENVFEEFUNCTION, "
            "1 ENVFEEINPRODUCTPRICE, INVOICEBOOKID, (SELECT sum(mennyiseg*(egysegar+ENVFEEPRICE)) "
            "FROM SZLAKIT_TMP WHERE SzamlaAzo=%1) SumNetto, (SELECT "
            "sum(mennyiseg*(egysegar+ENVFEEPRICE)*afa/100) FROM SZLAKIT_TMP WHERE SzamlaAzo=%1) "
            "SumAfa FROM SZLAKIF_TMP WHERE id=%1;"_s.arg(id, sqlId(fEnvFeeFunction)));
    maskTaxNumbers(Qprintszamla_fej);
    // A draft's unit price does not hold the fee yet: it is added for printing.
    openPrintQuery(
        Qprintszamla_tetel,
        u"SELECT id, SzamlaAzo, Cikknev, Cikkazo, SZJ, GyartSzam, ME, UNITWEIGHT, MEDIATEDSERVICE, "
        "CLASSNUMBERTYPE, Mennyiseg, Kedvezmeny, Egysegar+ENVFEEPRICE AS Egysegar,Afa, AfaAzo, "
        "Megjegyzes, Cikkszam, Vonalkod, DATAERASINGCODEID, DRSITEM, DRSKIND, "
        "mennyiseg*(egysegar+ENVFEEPRICE) nettoertek,mennyiseg*(egysegar+ENVFEEPRICE)*afa/100 "
        "afaertek, mennyiseg*(egysegar+ENVFEEPRICE)*(afa/100+1) bruttoertek FROM SZLAKIT_TMP "
        "WHERE SzamlaAzo=%1 ORDER BY ROWNR, ID;"_s.arg(id));
    // The fees of a draft keep their sign whatever its type.
    openInvoiceSummaries(*this, {u"SZLAKIT_TMP"_s, u"SZLAKIT_TMP_ENVFEE"_s}, InvoiceID, false);
    setPrintingRounding(ctInvoice, rowInt(Qprintszamla_fej, u"INVOICEBOOKID"_s),
                        rowInt(Qprintszamla_fej, u"VALUTAID"_s));
    setPrintingCurrencies(ctInvoice, Qprintszamla_fej);
}

// Loads a delivery note from the stored or the draft tables. NewDelivery has to choose the header
// and the lines together, since an id belongs to one pair of tables.
void TDataForm::GetSzlePrintData(int SzleId, bool NewDelivery)
{
    const QString id = sqlId(SzleId);
    const QString header = NewDelivery ? u"SZLEVF_TMP"_s : u"szlevf"_s;
    const QString lines = NewDelivery ? u"SZLEVT_TMP"_s : u"szlevt"_s;
    // The sums and the join bring their own closing spaces, which is why FROM and WHERE stand
    // directly after their markers. The sums become header columns, and SumBrutto among them is
    // used again for the lines.
    openPrintQuery(
        Qprintszlev_fej,
        u"SELECT id, elotag, sorszam, utotag, SzallitoNev, SZALLITOORSZAG, SzallitoIrsz, "
        "SZALLITOVAROS, SzallitoCim, SzallitoAdoszam, SzallitoBankElotag, SzallitoBank, "
        "SZALLITOSWIFTCODE,BankNev, VallIgSzam, VevoNev, VEVOORSZAG, VevoIrsz, VEVOVAROS, VevoCim, "
        "VevoAdoszam, VevoBankElotag, VevoBank, VEVOAZO, Rendelesszam, Fizmod, Rogzdat, "
        "Fizhatido, TeljDat, ALAPVALUTAID, VALUTAID, Megjegyzes, SzamlaTip, EXPORTSZAMLA, Fizetve, "
        "Nyomtatva, Peldanyszam, Lezarva, LEFTSYMBOL, RIGHTSYMBOL, DEFAULTLEFTSYMBOL, "
        "DEFAULTRIGHTSYMBOL, Euroszorzo, Egyebszoveg, %1 FROMTMP, DELIVERYBOOKID, %2FROM %3 %4"
        "WHERE Id=%5;"_s.arg(NewDelivery ? u"1"_s : u"0"_s, documentSums(), header,
                             documentSumsJoin(lines, SzleId), id));
    // Must come after the header, whose gross sum it reads; the column list ends with a comma
    // because the line values are joined to it.
    openLineValues(Qprintszlev_tetel,
                   u"id, SzamlaAzo, Cikknev, SZJ, GyartSzam, ME, Mennyiseg, Egysegar, Afa, AfaAzo, "
                   "KEDVEZMENY, UNITWEIGHT, Cikkszam, Vonalkod, Megjegyzes, "_s,
                   lines, SzleId, Qprintszlev_fej);
    if (!NewDelivery)
        maskTaxNumbers(Qprintszlev_fej);
    setPrintingRounding(ctDelivery, rowInt(Qprintszlev_fej, u"DELIVERYBOOKID"_s),
                        rowInt(Qprintszlev_fej, u"VALUTAID"_s));
    setPrintingCurrencies(ctDelivery, Qprintszlev_fej);
}

// Follows the same path as the delivery note: header with sums, lines, then rounding and
// currencies. The VAT summary is opened just when the pro forma setting is on. With the setting
// off, that query is neither opened nor closed here, so its state says nothing about this
// quotation.
void TDataForm::GetQuotationPrintData(int AjanlatId, bool NewQuotation)
{
    const QString id = sqlId(AjanlatId);
    const QString header = NewQuotation ? u"AJANLF_TMP"_s : u"ajanlf"_s;
    const QString lines = NewQuotation ? u"AJANLT_TMP"_s : u"ajanlt"_s;
    // The two forms differ in the order of two columns alone. The templates read by column name,
    // so the result is the same for them.
    const QString parties =
        NewQuotation ? u"SzallitoNev, SZALLITOORSZAG"_s : u"SZALLITOORSZAG, SzallitoNev"_s;
    openPrintQuery(
        Qprintajanlat_fej,
        u"SELECT id, elotag, sorszam, utotag, %1, SzallitoIrsz, SZALLITOVAROS, SzallitoCim, "
        "SzallitoAdoszam, SZALLITOKOZADOSZAM, BANKNEV, SzallitoBankElotag, SzallitoBank, "
        "SZALLITOSWIFTCODE, SzallitoTel, VallIgszam, VALLIGSZAMAZO, VevoNev, VEVOORSZAG, VevoIrsz, "
        "VEVOVAROS, VevoCim, VevoAdoszam, VEVOKOZADOSZAM, VevoBankElotag, VevoBank, VEVOAZO, "
        "PartnerTel, Rendelesszam, Fizmod, Rogzdat, Fizhatido, TeljDat, ALAPVALUTAID, VALUTAID, "
        "Megjegyzes, Egyebszoveg, SzamlaTip, EXPORTSZAMLA, CONVERSEVATPAY, "
        "CUSTOMER_THIRDSTATETAXID, TAXGROUPIDNR, Fizetve, Nyomtatva, Peldanyszam, Lezarva, "
        "LEFTSYMBOL, RIGHTSYMBOL, DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, Euroszorzo, %2 FROMTMP, "
        "QUOTATIONBOOKID, %3FROM %4 %5WHERE Id=%6;"_s.arg(
            parties, NewQuotation ? u"1"_s : u"0"_s, documentSums(), header,
            documentSumsJoin(lines, AjanlatId), id));
    openLineValues(Qprintajanlat_tetel,
                   u"id, SzamlaAzo, Cikknev, SZJ, GyartSzam, ME, Mennyiseg, Kedvezmeny, Egysegar, "
                   "Afa, AfaAzo, Megjegyzes, Cikkszam, Vonalkod, "_s,
                   lines, AjanlatId, Qprintajanlat_fej);
    // Quotations printed as pro forma invoices show a VAT summary.
    if (currentConfig().GetProForma_Quotation())
        openPrintQuery(Qprintajanlat_afa,
                       u" select afaazo,(sum(mennyiseg*egysegar)) ossznetto,  "
                       "(sum(mennyiseg*egysegar*afa/100)) osszafa,  "
                       "(sum(mennyiseg*egysegar*(afa/100+1))) osszbrutto  from %1 where "
                       "szamlaazo=%2 group by afaazo;"_s.arg(lines, id));
    // Reads the book and the currency from the header, so it has to follow the opening of that
    // query.
    setPrintingRounding(ctQuotation, rowInt(Qprintajanlat_fej, u"QUOTATIONBOOKID"_s),
                        rowInt(Qprintajanlat_fej, u"VALUTAID"_s));
    setPrintingCurrencies(ctQuotation, Qprintajanlat_fej);
}

// A shortcut for the two plain states, with true stored as 1 and false as 0. SetPrintingStatus
// writes the same column and also accepts other numbers.
void TDataForm::SetNyomtatva(const QString &CertificateName, int CertificateID, bool Nyomtatva)
{
    SetPrintingStatus(CertificateName, CertificateID, Nyomtatva ? 1 : 0);
}

// CertificateName is the name of the table to update, so it is passed through the identifier
// helper and not quoted as a text. An id that is not in the table changes nothing.
void TDataForm::SetPrintingStatus(const QString &CertificateName, int CertificateID,
                                  int PrintingStatus)
{
    ExecuteSQL(u"UPDATE %1 SET NYOMTATVA=%2 WHERE ID=%3;"_s.arg(
                   SqlLiteral::identifier(CertificateName), SqlLiteral::integer(PrintingStatus),
                   sqlId(CertificateID)),
               false);
}

// Stores the remote id, date and status in one statement, so the three belong to the same remote
// print. The creation time is reduced to its date before it is written; the time of day is not
// kept.
void TDataForm::SetRemotePrintingData(const QString &CertificateName, int CertificateID,
                                      const TRemotePrintStoreData &RemotePrintStoreData)
{
    ExecuteSQL(u"UPDATE %1 SET RP_ID=%2,RP_DATE=%3,RP_STATUS=%4 WHERE ID=%5;"_s.arg(
                   SqlLiteral::identifier(CertificateName),
                   SqlLiteral::integer(RemotePrintStoreData.RemoteID),
                   SqlLiteral::date(DateTimeValue::toDate(RemotePrintStoreData.CreatedDate)),
                   SqlLiteral::integer(RemotePrintStoreData.Status), sqlId(CertificateID)),
               false);
}
