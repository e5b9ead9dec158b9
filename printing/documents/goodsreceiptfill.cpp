/*
 * Fills the objects of the goods receipt print from a header row and line rows. The constructor
 * hands both datasets to DocumentFill. startReport prepares the template, and fillDocument then
 * writes the text of one object per call, choosing it by object name; the supplier and customer
 * blocks reach the base class through the overrides in the header. Header flags decide whether VAT
 * is shown and whether the gross total is rounded to five. Later branches of fillDocument may
 * overwrite what the shared helpers wrote, so their order matters.
 */
#include "goodsreceiptfill.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/texthelpers.h"
#include "printing/engine/printformatters.h"
#include "printing/invoice/invoicefillhelpers.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

using namespace Qt::StringLiterals;

// The final false stands where QuotationFill passes its bilingual flag, so this document prints in
// one language.
GoodsReceiptFill::GoodsReceiptFill(TReportForm &form, DataSet &header, DataSet &lines)
    : DocumentFill(form, header, lines, ctIncomingCert, false)
{}

bool GoodsReceiptFill::exportVoucher() const
{
    // The flag is kept in m_export after the first read, so one filler must serve one document: a
    // later change of the header row would not be noticed.
    return readOnce(m_export, [this] { return rowNumber(u"EXPORTSZAMLA"_s) == 1; });
}

bool GoodsReceiptFill::BEBIZ_NeedRoundToFive() const
{
    return rowNumber(u"ROUNDTOFIVE"_s) == 1;
}

void GoodsReceiptFill::startReport(ReportTemplate &report)
{
    m_conventions.startReport(report, m_conventions.backgroundColor(),
                              {u"ShpTitleBg"_s, u"ShpSummaryBg"_s});
    // Every column always prints.
    placeColumns(report, true, true, false);
}

// Each list entry becomes a row of the supplier block, so the order of the appends is the printed
// order. The tax number and bank rows are added even when their columns are empty, leaving the
// caption alone; the country and the last identifier appear only when filled.
QStringList GoodsReceiptFill::BEBIZ_GetSzallitoAdat() const
{
    TConfig &c = m_conventions.config();
    QStringList lines;
    lines.append(row(u"SZALLITONEV"_s));
    lines.append(row(u"SZALLITOIRSZ"_s) + u" "_s + row(u"SZALLITOVAROS"_s) + u", "_s +
                 row(u"SZALLITOCIM"_s));
    // Trimmed first, so a country made up of blanks adds no empty row.
    if (!row(u"SZALLITOORSZAG"_s).trimmed().isEmpty())
        lines.append(row(u"SZALLITOORSZAG"_s));
    // The empty entry is a deliberate blank row between the address and the identifiers.
    lines.append(QString());
    lines.append(m_conventions.text(u"TaxNumberCaption"_s) + u": "_s +
                 FormatAdoszam(c.GetMaskedTaxNumber_Szallito(), row(u"SZALLITOADOSZAM"_s)));
    lines.append(m_conventions.text(u"BankAccountCaption"_s) + u": "_s +
                 row(u"SZALLITOBANKELOTAG"_s) + u" "_s + row(u"SZALLITOBANK"_s));
    if (!row(u"VALLIGSZAM"_s).isEmpty())
        lines.append(row(u"VALLIGSZAM"_s));
    return lines;
}

// Built like the supplier block, but with the customer's own tax number mask and caption.
// Telephone, fax and secondary data come from the settings and not from the header row, so they
// are the same on every receipt printed with those settings.
QStringList GoodsReceiptFill::BEBIZ_GetVevoAdat() const
{
    TConfig &c = m_conventions.config();
    QStringList lines;
    lines.append(row(u"VEVONEV"_s));
    lines.append(row(u"VEVOIRSZ"_s) + u" "_s + row(u"VEVOVAROS"_s) + u", "_s + row(u"VEVOCIM"_s));
    if (!row(u"VEVOORSZAG"_s).trimmed().isEmpty())
        lines.append(row(u"VEVOORSZAG"_s));
    lines.append(QString());
    lines.append(m_conventions.text(u"ProviderTaxNumberCaption"_s) + u": "_s +
                 FormatAdoszam(c.GetMaskedTaxNumber_Vevo(), row(u"VEVOADOSZAM"_s)));
    lines.append(m_conventions.text(u"BankAccountCaption"_s) + u": "_s + row(u"VEVOBANKELOTAG"_s) +
                 u" "_s + row(u"VEVOBANK"_s));
    if (!row(u"VEVOSWIFTCODE"_s).isEmpty())
        lines.append(m_conventions.text(u"SwiftCodeCaption"_s) + u": "_s + row(u"VEVOSWIFTCODE"_s));
    if (!c.GetSzallito_tel_fax().isEmpty())
        lines.append(m_conventions.text(u"TelFaxCaption"_s) + u" "_s + c.GetSzallito_tel_fax());
    if (!c.GetSzallito_fax().isEmpty())
        lines.append(c.GetSzallito_fax());
    // Both the switch and a non-empty text are needed, so switching the data off hides it without
    // having to erase it.
    if (c.GetNeed_Szallito_SecondaryData() && !c.GetSzallito_SecondaryData().isEmpty())
        lines.append(plainLines(IniStringToString(c.GetSzallito_SecondaryData())));
    return lines;
}

// An object that matches none of the names keeps the text it already has.
void GoodsReceiptFill::fillDocument(ReportObject &object)
{
    const ReportConventions &c = m_conventions;
    TConfig &config = c.config();
    fillColumnCaptions(object, false);
    // Must run before the discount branch below, which replaces whatever this call put into that
    // cell. The production number setting is read once and kept, since this method runs for each
    // object.
    fillLineCells(object, exportVoucher(), readOnce(m_productionNumber, [&config] {
                      return config.GetShowProductionNumber_In_IncomingCert();
                  }));
    // The discount: the plain number when above zero.
    if (is(object, {u"Mkedvezmeny"})) {
        // Zero and negative discounts leave the cell empty.
        const double discount = rowFloat(m_lines, u"KEDVEZMENY"_s);
        object.text = discount > 0 ? generalFloatText(discount, m_env.numberFormat()) : QString();
    }

    if (is(object, {u"Mtitle"}))
        object.text = c.text(u"BejovoBizCaption"_s);
    // The captions that only need a colon added: object name first, text key second. A caption
    // with any other rule needs a branch of its own.
    const QList<std::pair<const char16_t *, QString>> fieldCaptions = {
        {u"Mmegrszam_caption", u"EredetiSzamlaCaption"_s},
        {u"Mfizmod_caption", u"FizmodCaption"_s},
        {u"Mteljdat_caption", u"TeljkeltCaption"_s},
        {u"Mszlakelt_caption", u"BizonylatKelteCaption"_s},
        {u"Mfizhat_caption", u"FizhatCaption"_s},
        {u"Megyebadat_caption", u"EgyebAdatCaption"_s},
        {u"Msumnetto_caption", u"SzamlaErtekCaption"_s},
        {u"Msumafa_caption", u"AfaCaption"_s},
        {u"Msumbrutto_caption", u"FizetendoCaption"_s},
        {u"Mkiallito", u"KiallitoCaption"_s},
        {u"Matvevo", u"AtvevoCaption"_s}};
    for (const auto &[name, key] : fieldCaptions)
        if (is(object, {name}))
            object.text = c.text(key) + u":"_s;
    if (is(object, {u"Mcikknev_caption", u"Mcikknev_caption1"}))
        object.text = config.GetHideProductClassNumberInCert()
                          ? c.text(u"DenominationCaption"_s)
                          : c.text(u"SZJCaption"_s) + u", "_s + c.text(u"DenominationCaption"_s);
    fillTitleBlock(object, exportVoucher());
    if (is(object, {u"Mmegrszam"}))
        object.text = row(u"RENDELESSZAM"_s);
    if (is(object, {u"Mfizmod"}))
        setPaymentMode(object, 20);
    // Without a valid date of its own the receipt prints the continuous-delivery text here, not an
    // empty field.
    if (is(object, {u"Mteljdat"})) {
        const QDate date = rowDate(m_header, u"TELJDAT"_s);
        object.text = date.isValid() ? c.shortDate(date) : c.text(u"FolyamatosCaption"_s);
    }
    if (is(object, {u"Mszlakelt"}))
        object.text = c.shortDate(rowDate(m_header, u"ROGZDAT"_s));
    if (is(object, {u"Mfizhat"}))
        object.text = c.shortDate(rowDate(m_header, u"FIZHATIDO"_s));
    if (is(object, {u"Megyebadatok"}))
        object.text = row(u"MEGJEGYZES"_s);

    const TRoundData &total = m_rounding.TotalData;
    if (is(object, {u"MSumnetto"}))
        object.text = money(total, amount(u"SUMNETTO"_s));
    // An export voucher prints a dash in place of the VAT total.
    if (is(object, {u"MSumafa"}))
        object.text = exportVoucher() ? u"-"_s : money(total, amount(u"SUMAFA"_s));
    // The gross total, the rounding caption and the rounding value are worked out together so that
    // they cannot disagree. RoundToFive returns the rounded total and writes the difference into
    // its first argument: a gross of 1003 becomes 1005, and the other two objects print because
    // the difference is not zero. For 1005, or with the flag off, the difference stays zero and
    // both remain empty.
    if (is(object, {u"MSumbrutto", u"MRoundValueCaption", u"MRoundValue"})) {
        const double grossTotal = gross();
        double difference = 0;
        const int rounded = BEBIZ_NeedRoundToFive() ? RoundToFive(difference, grossTotal) : 0;
        const bool showRounding = BEBIZ_NeedRoundToFive() && difference != 0;
        // A rounded total is a whole number and prints without decimals; otherwise the payable
        // amount's own rounding format applies.
        if (is(object, {u"MSumbrutto"}))
            object.text = BEBIZ_NeedRoundToFive()
                              ? ReportConventions::money(
                                    m_header, KvFormatFloat(u"#,##0"_s, 0, rounded,
                                                            m_env.numberFormat()))
                              : money(m_rounding.PayableData, grossTotal);
        if (is(object, {u"MRoundValueCaption"}))
            object.text = showRounding ? c.text(u"KerekitesCaption"_s) + u": "_s : QString();
        if (is(object, {u"MRoundValue"}))
            object.text = showRounding ? money(total, difference) : QString();
    }
    if (is(object, {u"Mpeldanyszam"}))
        object.text = c.copyCount(m_form.ALL_ActPeldanyszam, m_form.ALL_OsszPeldanySzam);
    if (is(object, {u"Mjogszabaly"}))
        object.text = config.GetEnableLawOnInvoice() ? c.text(u"Jogszabaly1Caption"_s) + u" "_s +
                                                           c.text(u"Jogszabaly2Caption"_s)
                                                     : QString();
    if (is(object, {u"Mfooterlabel"}))
        object.text = c.footer(true);
    // The object's present text is the input here, so nothing above may overwrite it for this
    // object.
    if (is(object, {u"Mpagecount"}))
        object.text = c.pageCount(object.text);
}
