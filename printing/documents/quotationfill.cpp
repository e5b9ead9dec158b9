// The quotation and pro forma print: the objects of both templates in one or two languages.

#include "quotationfill.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/printformatters.h"
#include "printing/invoice/invoicefillhelpers.h"
#include "printing/invoice/invoicewords.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Quotation and pro forma read the same header and line datasets; the two flags alone decide which
// captions, totals and legal texts apply. They are fixed for the life of the filler.
QuotationFill::QuotationFill(TReportForm &form, bool proForma, bool bilingual)
    : DocumentFill(form, form.data().Qprintajanlat_fej, form.data().Qprintajanlat_tetel,
                   ctQuotation, bilingual)
    , m_proForma(proForma)
    , m_bilingual(bilingual)
{}

bool QuotationFill::exportDoc() const
{
    return readOnce(m_export, [this] { return rowNumber(u"EXPORTSZAMLA"_s) == 1; });
}

// Adds the two header flags, so either one alone, or both, makes the document one without VAT. The
// result is kept after the first read, like that of exportDoc.
bool QuotationFill::noVatDoc() const
{
    return readOnce(m_noVat, [this] {
        return rowNumber(u"EXPORTSZAMLA"_s) + rowNumber(u"CONVERSEVATPAY"_s) >= 1;
    });
}

bool QuotationFill::AJANL_CheckReduction() const
{
    return discountsOnLines();
}

// Answers the two names this document defines and passes the rest to the base class. The name is
// upper-cased first, so the literals here must stay in capitals or they can never match.
std::optional<QVariant> QuotationFill::getValue(const QString &name)
{
    const QString n = name.toUpper();
    if (n == u"SHOWDISCOUNTFIELD")
        return QVariant(AJANL_CheckReduction());
    if (n == u"MOREDATAEUNDERPRODUCT")
        return QVariant(m_conventions.config().GetReszletezesTetelAlatt());
    return DocumentFill::getValue(name);
}

void QuotationFill::startReport(ReportTemplate &report)
{
    m_conventions.startReport(report, m_conventions.backgroundColor(),
                              {u"ShpTitleBg"_s, u"ShpSummaryBg"_s});
    // Dereferencing the result without a check relies on getValue answering both of these names
    // itself; removing either branch there would leave an empty optional here.
    placeQuotationColumns(report, getValue(u"SHOWDISCOUNTFIELD"_s)->toBool());
    // With details under the product, the extra text band is hung below the line band and taken
    // off the summary chain. Both halves belong together: without the clearing, the same band
    // would hang in two places. A template that lacks one of these bands is left as it is at that
    // point.
    if (getValue(u"MOREDATAEUNDERPRODUCT"_s)->toBool()) {
        if (Band *detail = report.findBand(u"ChMd"_s))
            detail->child = u"ChildEgyebszoveg"_s;
        for (const QString &name : {u"ReportSummary1"_s, u"ChildAzaz"_s})
            if (Band *band = report.findBand(name); band && band->child == u"ChildEgyebszoveg")
                band->child.clear();
    }
}

// The base class decides first, and this step can only open the band, never close it. Placed
// before the base call, its result could be overwritten.
void QuotationFill::beforePrintBand(Band &band)
{
    DocumentFill::beforePrintBand(band);
    // The discount also opens the band under a line.
    if (band.name.compare(u"ChMd"_s, Qt::CaseInsensitive) == 0 &&
        rowFloat(m_lines, u"KEDVEZMENY"_s) != 0)
        band.visible = true;
}

// The public number is shown when the setting asks for it, and on an export pro forma whatever the
// setting says.
QStringList QuotationFill::AJANL_GetSzallitoAdat() const
{
    const bool publicNumber =
        m_conventions.config().GetVisibleKozadoszam() || (m_proForma && exportDoc());
    return supplierBlock({publicNumber, true});
}

// Rows appear in the order they are appended. The group number and the third-state tax number
// belong to the pro forma only, while the bank row is always present, even with empty columns.
QStringList QuotationFill::AJANL_GetVevoAdat() const
{
    auto caption = [&](const QString &key) { return m_conventions.caption(key, u": "_s); };
    QStringList lines;
    lines.append(row(u"VEVONEV"_s));
    lines.append(row(u"VEVOIRSZ"_s) + u" "_s + row(u"VEVOVAROS"_s) + u", "_s + row(u"VEVOCIM"_s));
    if (!row(u"VEVOORSZAG"_s).trimmed().isEmpty())
        lines.append(row(u"VEVOORSZAG"_s));
    lines.append(QString());
    // An empty answer means the customer has no tax line to print, so no row is added.
    const QString tax = customerTaxLine();
    if (!tax.isEmpty())
        lines.append(tax);
    if (m_proForma && !row(u"TAXGROUPIDNR"_s).trimmed().isEmpty())
        lines.append(caption(u"GroupNumberCaption"_s) + row(u"TAXGROUPIDNR"_s));
    if (!row(u"VEVOKOZADOSZAM"_s).isEmpty())
        lines.append(caption(u"KozAdoszamCaption"_s) + row(u"VEVOKOZADOSZAM"_s));
    if (m_proForma && !row(u"CUSTOMER_THIRDSTATETAXID"_s).isEmpty())
        lines.append(caption(u"ThirdStateTaxIDCaption"_s) + row(u"CUSTOMER_THIRDSTATETAXID"_s));
    lines.append(caption(u"BankAccountCaption"_s) + row(u"VEVOBANKELOTAG"_s) + u" "_s +
                 row(u"VEVOBANK"_s));
    return lines;
}

// Up to three parts follow each other: identifiers on one line, the discount sentence, and the
// line's own remark. A break is added only when something already stands before it, so a missing
// part leaves no blank line. It reads the current row of the lines dataset.
QString QuotationFill::AJANL_GetMegjegyzes() const
{
    QStringList identifiers;
    if (!itemValue(u"VONALKOD"_s).isEmpty())
        identifiers.append(m_conventions.text(u"VonalkodCaption"_s) + u": "_s +
                           itemValue(u"VONALKOD"_s));
    if (!itemValue(u"CIKKSZAM"_s).isEmpty())
        identifiers.append(m_conventions.text(u"CikkszamCaption"_s) + u": "_s +
                           itemValue(u"CIKKSZAM"_s));
    QString note = identifiers.join(u", "_s);
    const double discount = rowFloat(m_lines, u"KEDVEZMENY"_s);
    // A discount of 100 is left out because the division below would be by zero; the original
    // price cannot be recovered from a free item.
    if (discount != 0 && discount != 100) {
        // Works back from the discounted price: 900 at 10 percent is 900 / 0.9 = 1000. The result
        // is rounded because the division seldom comes out even.
        const double original = KvRoundLongFrac(
            rowFloat(m_lines, u"EGYSEGAR"_s) / ((100 - discount) / 100), m_rounding.Sensitivity);
        const QString price = money(m_rounding.UnitPriceData, original);
        const QString percent = m_conventions.discountText(discount) + u"%"_s;
        // The text's two %s placeholders: the discount, then the original unit price.
        auto fill = [&](QString format) {
            // A text with fewer placeholders than two is accepted: without any it is returned
            // unchanged, and with one it shows only the percentage.
            const qsizetype first = format.indexOf(u"%s"_s);
            if (first >= 0)
                format.replace(first, 2, percent);
            // The search starts behind the inserted percentage, because that ends in a percent
            // sign: followed by a letter s in the text, it would otherwise be taken for the second
            // placeholder.
            const qsizetype second = format.indexOf(u"%s"_s, first < 0 ? 0 : first + percent.size());
            if (second >= 0)
                format.replace(second, 2, price);
            return format;
        };
        QString text = fill(m_conventions.text(u"InvoiceItemDiscountText"_s));
        if (m_bilingual)
            text += u" / "_s + fill(m_conventions.secondText(u"InvoiceItemDiscountText"_s));
        if (!note.isEmpty())
            note += LineBreak;
        note += text;
    }
    if (!itemValue(u"MEGJEGYZES"_s).isEmpty()) {
        if (!note.isEmpty())
            note += LineBreak;
        note += itemValue(u"MEGJEGYZES"_s);
    }
    return note;
}

// Returns an empty string, without even the caption, when the setting is off. The language
// argument selects the caption and the language file together, so the caption and the words are
// always in the same language.
QString QuotationFill::AJANL_GetAzaz(bool secondLanguage) const
{
    TConfig &c = m_conventions.config();
    if (!c.GetAzazMegjelenites())
        return {};
    auto text = [&](const QString &key) {
        return secondLanguage ? m_conventions.secondText(key) : m_conventions.text(key);
    };
    const double amount = gross();
    const QString caption = text(u"AzazCaption"_s) + u":  "_s;
    // Zero has a text of its own and never reaches the conversion into words.
    if (amount == 0)
        return caption + text(u"NullaCaption"_s);
    // One rule for every language: the currency's code or title tells euro and dollar.
    return caption + amountInWords(amount, m_form.AJANL_CurrencyData,
                                   secondLanguage ? m_conventions.environment().secondLanguageFile()
                                                  : m_conventions.environment().languageFile());
}

// Walks the VAT dataset and returns one entry per rate. Each case appends exactly one entry per
// row, dashes included, so that the four columns, printed as separate objects, stay level with
// each other. An inactive dataset gives an empty list.
QStringList QuotationFill::AJANL_AfaLebontasListFeltolt(int ListType) const
{
    DataSet &vat = m_data.Qprintajanlat_afa;
    QStringList lines;
    if (!vat.isActive())
        return lines;
    const TRoundData &total = m_rounding.TotalData;
    // The second argument only decides the format: beyond 999999 in either direction the amount
    // loses its decimals. So 1234567.5 prints as a whole number, while 999999 itself still uses
    // the totals format.
    auto amountText = [&](double value, double test) {
        const QString number = std::fabs(test) > 999999
                                   ? KvFormatFloat(u"#,##0"_s, 0, value, m_env.numberFormat())
                                   : m_conventions.formatted(total, value);
        return ReportConventions::money(m_header, number);
    };
    for (vat.first(); !vat.eof(); vat.next()) {
        const double net = rowFloat(vat, u"OSSZNETTO"_s);
        const double tax = rowFloat(vat, u"OSSZAFA"_s);
        switch (ListType) {
        case 0: {
            // A rate name that is a whole number gets a percent sign, so "27" becomes "27 %"; a
            // name with letters prints as it is.
            QString name = m_data.GetAfaNevByAzo(rowInt(vat, u"AFAAZO"_s));
            bool whole = false;
            name.toInt(&whole);
            lines.append(whole ? name + u" %"_s : name);
            break;
        }
        case 1:
            lines.append(noVatDoc() ? u"-"_s : amountText(net, net));
            break;
        case 2:
            lines.append(noVatDoc() ? u"-"_s : amountText(tax, tax));
            break;
        default:
            // The gross is computed from this row's net and VAT, while the stored gross is used
            // only to choose the format.
            lines.append(noVatDoc() ? u"-"_s
                                    : amountText(GetBruttoByNettoAfa(total.FormatString, net, tax),
                                                 rowFloat(vat, u"OSSZBRUTTO"_s)));
        }
    }
    // Puts the cursor back on the first row, since the dataset is shared with totals and with the
    // calls for the other columns.
    vat.first();
    return lines;
}

// Moves the cursor of the VAT dataset, although the method is const: calling it from inside
// another loop over that dataset would upset the loop.
DocumentFill::Totals QuotationFill::totals() const
{
    DataSet &vat = m_data.Qprintajanlat_afa;
    // The quotation, and a pro forma whose breakdown is not open, use the base class totals.
    // Nothing is stored in that case, so a breakdown opened later is still picked up.
    if (!m_proForma || !vat.isActive())
        return DocumentFill::totals();
    // Computed once per filler; later calls return the stored sums and leave the cursor alone.
    if (!m_breakdownTotals) {
        // Rounded as the breakdown prints each rate; the sums once more to shed float noise.
        const QString &format = m_rounding.TotalData.FormatString;
        const auto rounded = [&format](double value) {
            return GetBruttoByNettoAfa(format, value, 0);
        };
        double net = 0;
        double tax = 0;
        // Rounding comes before adding. With a format of no decimals, two rates of 100.4 net give
        // 100 + 100 = 200, where adding first would give 200.8 and print 201, one more than the
        // printed rows add up to.
        for (vat.first(); !vat.eof(); vat.next()) {
            net += rounded(rowFloat(vat, u"OSSZNETTO"_s));
            tax += rounded(rowFloat(vat, u"OSSZAFA"_s));
        }
        vat.first();
        net = rounded(net);
        tax = rounded(tax);
        // The gross comes from the rounded net and VAT, not from the stored gross column, so the
        // three totals agree with each other.
        m_breakdownTotals = Totals{net, tax, rounded(net + tax)};
    }
    return *m_breakdownTotals;
}

QString QuotationFill::dateText(const QString &column) const
{
    return m_conventions.shortDate(rowDate(m_header, column));
}

// Picks one legal text or none. A quotation can only have the export text. A pro forma has the
// reverse-charge text or the export invoice text, and a header with both flags set gets neither.
QString QuotationFill::legalText() const
{
    TConfig &c = m_conventions.config();
    const bool exported = exportDoc();
    const bool reverse = rowNumber(u"CONVERSEVATPAY"_s) == 1;
    if (!m_proForma)
        return exported && c.GetExportQuotationLegalTextEnabled() ? c.GetExportQuotationLegalText()
                                                                  : QString();
    const QString second = m_conventions.secondText(u"ConverseVatPayInformation"_s);
    if (reverse && !exported) {
        // The firm's own wording takes the place of the built-in sentence, but only if it holds
        // more than blanks. On a bilingual print the second language follows after a slash in both
        // cases.
        const QString setting = c.GetConverseVatPayText();
        if (!setting.trimmed().isEmpty())
            return m_bilingual ? setting + u" / "_s + second : setting;
        QString text = u"Fordított adózás. "_s + m_conventions.text(u"ConverseVatPayInformation"_s);
        return m_bilingual ? text + u" / "_s + second : text;
    }
    if (exported && !reverse && c.GetExportInvoiceLegalTextEnabled()) {
        QString text = c.GetExportInvoiceLegalText();
        if (m_bilingual)
            text += u" / "_s + m_conventions.secondText(u"ForexInvoiceSecondLngLegalText"_s);
        // The addition goes last, behind the second-language text if there is one.
        if (c.GetExportInvoiceLegalTextAdditionEnabled())
            text += u" - "_s + c.GetExportInvoiceLegalTextAddition();
        return text;
    }
    return {};
}

// Runs for one object at a time and writes only where the name matches. The shared helpers go
// first and the document's own rules afterwards, so that the latter win.
void QuotationFill::fillDocument(ReportObject &object)
{
    const ReportConventions &c = m_conventions;
    TConfig &config = c.config();
    const bool pf = m_proForma;
    fillColumnCaptions(object, m_bilingual);
    // The VAT amounts: "-" on an export or reverse-charge document; the bilingual quotation
    // prints them on a reverse-charge one.
    const bool dashVat = pf || !m_bilingual ? noVatDoc() : exportDoc();
    // Only an export turns the rate into a dash; a reverse-charge document keeps its rate text
    // even where the VAT amount is dashed.
    const QString rate = is(object, {u"Mafa"}) && exportDoc() ? u"-"_s : QString();
    fillLineCells(object, false, readOnce(m_productionNumber, [&config] {
                      return config.GetShowProductionNumber_In_Quotation();
                  }));
    // Applied after fillLineCells, which would otherwise write the ordinary rate over the dash.
    if (is(object, {u"Mafa"}) && !rate.isEmpty())
        object.text = rate;
    if (is(object, {u"Mafaertek"}) && dashVat)
        object.text = u"-"_s;
    if (is(object, {u"Mtetelnote"}))
        object.text = AJANL_GetMegjegyzes();

    // Field captions: stacked in two languages, one colon on the pro forma.
    auto field = [&](const QString &key) { return pf ? c.stackedOneColon(key) : c.stacked(key); };
    if (is(object, {u"Mtitle", u"Mtitle1"}))
        object.text = c.inlinePair(pf ? u"ProFormaInvoiceCaption"_s : u"AjanlatCaption"_s);
    fillTitleBlock(object, exportDoc());
    // On a quotation this object keeps what it held before, because the text applies to the pro
    // forma alone.
    if (is(object, {u"Meredeti"}) && pf)
        object.text = c.inlinePair(u"NotAccountingByFunctionsCaption"_s);
    if (is(object, {u"Mmegrszam_caption"}))
        object.text = field(u"MegrSzamCaption"_s);
    if (is(object, {u"Mmegrszam"}))
        object.text = row(u"RENDELESSZAM"_s);
    if (is(object, {u"Mfizmod_caption"}))
        object.text = field(u"FizmodCaption"_s);
    if (is(object, {u"Mfizmod"}))
        setPaymentMode(object, pf ? 20 : 25);
    if (is(object, {u"Majanlatkelt_caption"}))
        object.text = field(u"QuotationDateCaption"_s);
    if (is(object, {u"Majanlatkelt"}))
        object.text = dateText(u"ROGZDAT"_s);
    if (is(object, {u"Mteljdat_caption"}))
        object.text = field(u"TeljkeltCaption"_s);
    // A missing delivery date prints the continuous-delivery text, in the first language only.
    if (is(object, {u"Mteljdat"}))
        object.text = rowDate(m_header, u"TELJDAT"_s).isValid() ? dateText(u"TELJDAT"_s)
                                                                : c.text(u"FolyamatosCaption"_s);
    if (is(object, {u"Mszlakelt_caption"}))
        object.text = field(u"SzlakeltCaption"_s);
    if (is(object, {u"Mszlakelt"}))
        object.text = dateText(u"ROGZDAT"_s);
    // Both documents print the same date column in the object below; for the quotation it is the
    // end of validity, for the pro forma the payment deadline, and only the caption tells them
    // apart.
    if (is(object, {u"Mfizhat_caption"}))
        object.text = field(pf ? u"FizhatCaption"_s : u"QuotationValidityCaption"_s);
    if (is(object, {u"Mfizhat"}))
        // A missing date prints nothing, also on the pro forma (never a zero date).
        object.text = dateText(u"FIZHATIDO"_s);
    if (is(object, {u"Megyebadat_caption"}))
        object.text = c.stacked(u"EgyebAdatCaption"_s);
    if (is(object, {u"Megyebadatok"}))
        object.text = row(u"MEGJEGYZES"_s);
    // The classification number is named in the heading only on a pro forma, and only while the
    // setting does not hide it. Otherwise the heading is just the denomination.
    if (is(object, {u"Mcikknev_caption", u"Mcikknev_caption1"})) {
        if (!pf || config.GetHideProductClassNumberInCert())
            object.text = c.twoLines(u"DenominationCaption"_s);
        else {
            object.text =
                c.text(u"SZJCaption"_s) + u", "_s + c.text(u"DenominationCaption"_s);
            if (m_bilingual)
                object.text += LineBreak + c.secondText(u"SZJCaption"_s) + u", "_s +
                               c.secondText(u"DenominationCaption"_s);
        }
    }

    // Passes on the same dash decision as the line cells, so the sums and the lines treat VAT
    // alike.
    fillSums(object, dashVat, m_form.AJANL_CurrencyData, m_form.AJANL_DefaultCurrencyData);
    if (is(object, {u"MeLegalText"})) {
        // With no legal text to print, the object keeps the text it came with; it is not cleared.
        const QString legal = legalText();
        if (!legal.isEmpty())
            object.text = legal;
    }
    if (is(object, {u"Mazaz"}))
        object.text = AJANL_GetAzaz(false);
    if (is(object, {u"Mazaz_SecondLng"}))
        object.text = AJANL_GetAzaz(true);
    // These three lists run in parallel, and their index is also the ListType of
    // AJANL_AfaLebontasListFeltolt: 0 rate, 1 base, 2 VAT, 3 gross. Reordering one of them alone
    // would put amounts under the wrong heading.
    const QStringList breakdownCaptions = {u"AfaKulcsCaption"_s, u"AdoAlapCaption"_s,
                                           u"AfaCaption"_s, u"BruttoCaption"_s};
    const QList<const char16_t *> breakdownNames = {u"Mafakulcsok_caption_lb", u"Madoalap_caption_lb",
                                                    u"Mafa_caption2_lb", u"Mbrutto_caption_lb"};
    const QList<const char16_t *> breakdownLists = {u"Mafakulcsok_lb", u"Madoalap_lb", u"Mafa_lb",
                                                    u"Mbrutto_lb"};
    for (int i = 0; i < 4; ++i) {
        if (is(object, {breakdownNames[i]}))
            object.text = c.twoLines(breakdownCaptions[i]);
        if (is(object, {breakdownLists[i]}))
            object.text = joined(AJANL_AfaLebontasListFeltolt(i));
    }
    if (is(object, {u"Megyebszoveg1", u"Megyebszoveg"}))
        object.text = row(u"EGYEBSZOVEG"_s);
    if (is(object, {u"Mfigyelmeztetoszoveg"}))
        object.text = config.GetFigyelmeztetoszoveg();
    // A closing or covering text the firm left as the program gives it is the program's own
    // words: in the print's language, and in both languages on a bilingual quotation.
    if (is(object, {u"Mmegszolitas"}))
        object.text = c.shippedOrOwn(config.GetInvocation_Quotation(), u"Tisztelettel,"_s,
                                     u"QuotationInvocationDefaultText"_s);
    if (is(object, {u"Mdate"}))
        object.text = placeAndDate(config.GetLocality_Quotation(), dateText(u"ROGZDAT"_s));
    if (is(object, {u"Mszallitoalairas"}))
        object.text = row(u"SZALLITONEV"_s);
    // The two documents have separate covering texts in the settings. Each literal is the shipped
    // wording used to recognise an unchanged setting, so it must match that wording exactly.
    if (is(object, {u"Mkiseroszoveg"}))
        object.text = pf ? c.shippedOrOwn(config.GetKiseroSzoveg(), u"Köszönjük a vásárlást"_s,
                                          u"InvoiceCoveringDefaultText"_s)
                         : c.shippedOrOwn(config.GetKiseroSzoveg_Ajanlat(),
                                          u"Köszönjük az érdeklődést!"_s,
                                          u"QuotationCoveringDefaultText"_s);
    if (is(object, {u"Mkiallito"}))
        object.text = c.caption(u"KiallitoCaption"_s, u":"_s);
    if (is(object, {u"Matvevo"}))
        object.text = c.caption(u"AtvevoCaption"_s, u":"_s);
    if (is(object, {u"Mjogszabaly"}))
        object.text = config.GetEnableLawOnInvoice() ? c.text(u"Jogszabaly1Caption"_s) + u" "_s +
                                                           c.text(u"Jogszabaly2Caption"_s)
                                                     : QString();
    if (is(object, {u"Mpeldanyszam"}))
        object.text = c.copyCount(m_form.ALL_ActPeldanyszam, m_form.ALL_OsszPeldanySzam);
    if (is(object, {u"Mfooterlabel"}))
        object.text = c.footer(true);
    if (is(object, {u"Mpagecount"}))
        object.text = c.pageCount(object.text);
}
