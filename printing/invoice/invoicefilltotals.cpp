// The invoice print's totals: the sum captions and amounts, the cash rounding, the retentions,
// the amount in the base currency and VAT in forints, the fee and deposit-return sums, the VAT
// breakdown and the amount in words. The amounts come from sums() (invoicefillsums.cpp).

#include "invoicefill.h"
#include "invoicefillhelpers.h"
#include "invoiceprinthelpers.h"
#include "invoicewords.h"
#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/printformatters.h"

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

// Writes the texts of the invoice summary one report object at a time: fillTotalsObject matches
// the object's name and sets its text. Whole-invoice amounts come from sums(), which computes them
// on first use and keeps them, so the header row must be in place before that. The per-rate
// columns take another path: rateFigures reads a VAT summary dataset and adds the fees, and the
// list method turns the result into lines. Since rates are rounded one by one, the two paths can
// differ, which groupsRoundingNote reports. The methods are const but walk shared datasets, so
// each walk ends by putting the cursor on a known row.
bool InvoiceFill::SZLA_NeedRoundToFive() const
{
    return rowInt(m_data.Qprintszamla_fej, u"ROUNDTOFIVE"_s) == 1;
}

// Needs both a positive fee count and the enabled flag. It gates the fees added in rateFigures and
// the fee line in forints.
bool InvoiceFill::SZLA_NeedEnvFeeData() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    return rowInt(fej, u"ENVFEECOUNT"_s) > 0 && rowInt(fej, u"ENVFEE_ENABLED"_s) == 1;
}

namespace {

// Sums over every fee row of the invoice: |QUANTITY| x MENNYISEG x CHARGES x factor(TAX).
double feeSum(DataSet &fees, const std::function<double(double tax)> &factor)
{
    double sum = 0;
    if (!fees.isActive() || fees.isEmpty())
        return 0;
    // The loop moves the dataset's own cursor, so the bookmark returns it to the row where the
    // caller had it.
    const Bookmark mark = fees.bookmark();
    // Only QUANTITY loses its sign; MENNYISEG and CHARGES keep theirs. With QUANTITY -2, MENNYISEG
    // 3, CHARGES 10 and a factor of 1 the row adds 60.
    for (fees.first(); !fees.eof(); fees.next())
        sum += std::fabs(floatOrZero(fees, u"QUANTITY"_s)) * floatOrZero(fees, u"MENNYISEG"_s) *
               floatOrZero(fees, u"CHARGES"_s) * factor(floatOrZero(fees, u"TAX"_s));
    fees.gotoBookmark(mark);
    return sum;
}

} // namespace

// Sums the net fees, converted to forints when OriginalPriceInHUF is true. Unless DirectData is
// set, a fee function other than 1 gives 0 without reading the rows.
double InvoiceFill::SZLA_GetEnvFeeSumNetto(bool OriginalPriceInHUF, int EnvFeeFunction,
                                           bool DirectData) const
{
    if (!DirectData && EnvFeeFunction != 1)
        return 0;
    // A factor of 1 leaves the tax out, which makes the sum a net one.
    const double sum = feeSum(m_data.Qprintszamla_EnvFee, [](double) { return 1.0; });
    const DataSet &fej = m_data.Qprintszamla_fej;
    return OriginalPriceInHUF ? GetPriceInHuf(sum, rowFloat(fej, u"HUFMULTIPLIER"_s),
                                              rowFloat(fej, u"EUROSZORZO"_s))
                              : sum;
}

// Returns one entry per row of the summary, in the dataset's order, so columns built from the same
// summary and the same withFees line up. An inactive or empty summary gives an empty list.
QList<InvoiceFill::RateFigures> InvoiceFill::rateFigures(DataSet &summary, bool withFees) const
{
    QList<RateFigures> rates;
    if (!summary.isActive() || summary.isEmpty())
        return rates;
    const DataSet &fej = m_data.Qprintszamla_fej;
    DataSet &feeSummary = m_data.Qprintszamla_afa_EnvFee;
    // Fees join the rates only under fee function 1, and not when the product price already holds
    // them, as they would count twice. For a draft the product price flag is not looked at.
    const bool fees = withFees && SZLA_NeedEnvFeeData() &&
                      (fromTmp() || rowInt(fej, u"ENVFEEINPRODUCTPRICE"_s) != 1) &&
                      rowInt(fej, u"ENVFEEFUNCTION"_s) == 1 &&
                      rowInt(fej, u"ENVFEE_ENABLED"_s) == 1;
    for (summary.first(); !summary.eof(); summary.next()) {
        RateFigures rate;
        rate.key = rowInt(summary, u"AFAAZO"_s);
        rate.net = rowFloat(summary, u"OSSZNETTO"_s);
        rate.vat = rowFloat(summary, u"OSSZAFA"_s);
        // locate puts the fee summary on the row of the same rate, and the two reads below depend
        // on that. A rate of 1000 net and 270 VAT with fees of 100 and 27 becomes 1100 and 297; a
        // rate without a fee row keeps its own figures.
        if (fees && feeSummary.isActive() && feeSummary.locate(u"AFAAZO"_s, rate.key)) {
            rate.net += rowFloat(feeSummary, u"SUMNETTO"_s);
            rate.vat += rowFloat(feeSummary, u"SUMAFA"_s);
        }
        rates.append(rate);
    }
    // Leaves the summary on its first row, not on the row where it stood before the call.
    summary.first();
    return rates;
}

// Builds one column of the VAT table, a line per rate: ListType 0 gives the rate names, 1 the net,
// 2 the VAT and any other value the gross.
QStringList InvoiceFill::SZLA_AfaLebontasListFeltolt(int ListType, DataSet &summary,
                                                     bool withFees) const
{
    QStringList lines;
    const TRoundData total = m_env.invoiceRounding().TotalData;
    for (const RateFigures &rate : rateFigures(summary, withFees)) {
        if (ListType == 0) {
            const QString name = m_data.GetAfaNevByAzo(rate.key);
            bool whole = false;
            // Only a name that is a whole number as it stands gets the percent sign: "27" becomes
            // "27 %", while a name in words stays as it is.
            name.trimmed().toLongLong(&whole);
            lines.append(whole ? name + u" %"_s : name);
            continue;
        }
        const double value = ListType == 1 ? rate.net
                             : ListType == 2
                                 ? rate.vat
                                 : GetBruttoByNettoAfa(total.FormatString, rate.net, rate.vat);
        // Amounts beyond 999999 in either direction drop their decimals: 1234567.89 prints as
        // 1234568 with grouping, while 999999 itself still follows the total's format.
        const QString number = std::fabs(value) > 999999
                                   ? KvFormatFloat(u"#,##0"_s, 0, value, m_env.numberFormat())
                                   : formatted(total, value);
        lines.append(money(number));
    }
    return lines;
}

// Adds up the gross of the deposit and normal groups, each rate rounded before it is added, as a
// reader would add the printed lines. With no decimals, 10.4 and 10.4 give 20, not 21. The fee
// flags must stay the same as those fillTotalsObject uses for the _dep and _norm columns.
double InvoiceFill::printedGroupsGross() const
{
    const TRoundData total = m_env.invoiceRounding().TotalData;
    double sum = 0;
    for (const auto &[summary, withFees] : {std::pair{&m_data.Qprintszamla_afa_dep, false},
                                            std::pair{&m_data.Qprintszamla_afa_norm, true}})
        for (const RateFigures &rate : rateFigures(*summary, withFees))
            sum += roundedToDecimals(GetBruttoByNettoAfa(total.FormatString, rate.net, rate.vat),
                                     total.Precision);
    return sum;
}

QString InvoiceFill::groupsRoundingNote() const
{
    // Only where the paper shows the groups, and only when they do not add up to its total.
    if (!m_data.Qprintszamla_afa_dep.isActive() || m_data.Qprintszamla_afa_dep.isEmpty())
        return {};
    const TRoundData total = m_env.invoiceRounding().TotalData;
    const double groups = roundedToDecimals(printedGroupsGross(), total.Precision);
    const double invoice = roundedToDecimals(sums().gross, total.Precision);
    // Both sums are already rounded, so a real difference is at least one unit of the last
    // decimal. Half a unit, 0.005 at two decimals, lets floating-point noise pass as equal.
    if (std::fabs(groups - invoice) < 0.5 * std::pow(10.0, -int(total.Precision)))
        return {};
    // The order matters: the first replacement uses up the first %s for the groups' sum, so the
    // second finds the one meant for the invoice total. The text has to carry both.
    const auto note = [&](const QString &text) {
        QString shown = text;
        shown.replace(shown.indexOf(u"%s"_s), 2, money(formatted(total, groups)));
        shown.replace(shown.indexOf(u"%s"_s), 2, money(formatted(total, invoice)));
        return shown;
    };
    const QString first = note(t(u"InvoiceGroupsRoundingNote"_s));
    const QString second = m_bilingual ? t2(u"InvoiceGroupsRoundingNote"_s) : QString();
    // The second language's line is added only when its text has exactly two placeholders;
    // otherwise the first language stands alone.
    return second.count(u"%s"_s) == 2 ? first + LineBreak + note(second) : first;
}

// Passes on the gross rather than the payable, so retention and cash rounding stay out of this
// line.
QString InvoiceFill::baseCurrencyLine() const
{
    return m_conventions.baseCurrencyLine(
        m_data.Qprintszamla_fej, m_form.SZLA_CurrencyData, m_form.SZLA_DefaultCurrencyData,
        m_env.invoiceRounding().TotalData, sums().gross, ReportConventions::CurrencyLabel::Code);
}

// Gives a line per DRS kind with its count as a whole number and its net, VAT and gross in
// forints. Bilingual affects only the name of the kind; the captions stay in the first language.
// Empty without rows.
QString InvoiceFill::SZLA_GetDRSSum(bool Bilingual) const
{
    DataSet &drs = m_data.Qprintszamla_DRS_Sum;
    if (!drs.isActive() || drs.isEmpty())
        return {};
    const TRoundData subtotal = m_env.invoiceRounding().SubtotalData;
    QStringList lines;
    for (drs.first(); !drs.eof(); drs.next())
        lines.append(m_data.GetDRSKindTextByID(rowInt(drs, u"DRSKIND"_s), Bilingual) + u" ("_s +
                     QString::number(qint64(std::llround(rowFloat(drs, u"MENNYISEG"_s)))) +
                     u" db)     "_s + t(u"NettoCaption"_s) + u": <b>"_s +
                     formatted(subtotal, rowFloat(drs, u"OSSZNETTO_DRS"_s), true) +
                     u"</b> Ft     "_s + t(u"AfaCaption"_s) + u": <b>"_s +
                     formatted(subtotal, rowFloat(drs, u"OSSZAFA_DRS"_s), true) +
                     u"</b> Ft     "_s + t(u"BruttoCaption"_s) + u": <b>"_s +
                     formatted(subtotal, rowFloat(drs, u"OSSZBRUTTO_DRS"_s), true) + u"</b> Ft"_s);
    drs.first();
    return joined(lines);
}

QString InvoiceFill::SZLA_GetAzaz(bool secondLanguage) const
{
    if (!config().GetAzazMegjelenites())
        return {};
    // The payable in words: with fees, retention and cash rounding.
    const double amount = sums().payable;
    auto text = [&](const QString &key) { return secondLanguage ? t2(key) : t(key); };
    const QString caption = text(u"AzazCaption"_s) + u":  "_s;
    // Zero has its own text and does not go through amountInWords.
    if (amount == 0)
        return caption + text(u"NullaCaption"_s);
    // The words must be in the language of the caption before them, so the language file follows
    // the same switch.
    const QString languageFile = secondLanguage ? m_env.secondLanguageFile() : m_env.languageFile();
    return caption + amountInWords(amount, m_form.SZLA_CurrencyData, languageFile);
}

// The conditions are separate ifs, not a chain: an object can pass through more than one, and one
// whose name matches none keeps its text.
void InvoiceFill::fillTotalsObject(ReportObject &object)
{
    TConfig &c = config();
    const DataSet &fej = m_data.Qprintszamla_fej;
    const TRoundDataStorage rounding = m_env.invoiceRounding();
    auto sumCaption = [&](const QString &key) { return captionText(key, u":"_s); };

    if (is(object, {u"Msumnetto_caption"}))
        object.text = sumCaption(u"SzamlaErtekCaption"_s);
    if (is(object, {u"Msumafa_caption"}))
        object.text = sumCaption(u"AfaCaption"_s);
    const double retentionW = rowFloat(fej, u"RETENTION_W_AMOUNT"_s);
    const double retentionP = rowFloat(fej, u"RETENTION_P_AMOUNT"_s);
    // Either retention brings out the gross caption and amount. Both use this flag, so they appear
    // and vanish together.
    const bool retention = retentionW != 0 || retentionP != 0;
    if (is(object, {u"MeSumBrutto_caption", u"Msumbrutto_caption"}))
        object.text = retention ? sumCaption(u"TotalBruttoCaption"_s) : QString();
    if (is(object, {u"MePayable_caption"}))
        object.text = sumCaption(u"FizetendoCaption"_s);
    if (is(object, {u"Mafakulcsok_caption_lb"}))
        object.text = columnCaption(u"AfaKulcsCaption"_s);
    if (is(object, {u"Madoalap_caption_lb"}))
        object.text = columnCaption(u"AdoAlapCaption"_s);
    if (is(object, {u"Mafa_caption2_lb"}))
        object.text = columnCaption(u"AfaCaption"_s);
    if (is(object, {u"Mbrutto_caption_lb"}))
        object.text = columnCaption(u"BruttoCaption"_s);
    // Has to come after the four captions above are set, since it fits the text the object holds
    // by then.
    if (is(object, {u"Mafakulcsok_caption_lb", u"Madoalap_caption_lb", u"Mafa_caption2_lb",
                    u"Mbrutto_caption_lb"}))
        fitWords(object);
    if (is(object, {u"MeDepositCaption"}))
        object.text = inlinePair(u"DepositsCaption"_s);
    if (is(object, {u"MeOtherCaption"}))
        object.text = inlinePair(u"OtherItemCaption"_s);
    if (is(object, {u"MeSumTaxCaption"}))
        object.text = inlinePair(u"InAllCaption"_s);

    // Summary: the invoice's totals with their fees (sums()).
    const int feeFunction = rowInt(fej, u"ENVFEEFUNCTION"_s);
    if (is(object, {u"MSumnetto"}))
        object.text = money(formatted(rounding.TotalData, sums().net));
    if (is(object, {u"MSumafa"}))
        object.text = money(formatted(rounding.TotalData, sums().vat));
    if (is(object, {u"MeSumBrutto", u"MSumbrutto"}))
        object.text = retention ? money(formatted(rounding.TotalData, sums().gross)) : QString();
    // With rounding to five the payable prints without decimals; otherwise it takes the payable's
    // own format, not the total's.
    if (is(object, {u"MePayable"}))
        object.text =
            SZLA_NeedRoundToFive()
                ? money(KvFormatFloat(u"#,##0"_s, 0, sums().payable, m_env.numberFormat()))
                : money(formatted(rounding.PayableData, sums().payable));
    if (is(object, {u"MRoundValueCaption", u"MRoundValue"})) {
        const double difference = sums().cashRounding;
        // Without a rounding difference both the caption and the amount are emptied, so no lone
        // caption is left.
        if (difference == 0)
            object.text.clear();
        else if (is(object, {u"MRoundValueCaption"}))
            object.text = captionText(u"KerekitesCaption"_s, u": "_s);
        else
            object.text = money(formatted(rounding.TotalData, difference));
    }
    // Captions and amounts are two objects printed side by side, so both list good performance
    // first and warranty second. The deadline exists only among the captions and comes last, where
    // it cannot shift an amount from its caption.
    if (is(object, {u"MeRetention_Caption", u"MeRetention"})) {
        QStringList lines;
        const bool captions = is(object, {u"MeRetention_Caption"});
        auto retentionCaption = [&](const QString &key) {
            return m_deposit && m_bilingual ? captionText(key, u":"_s) : t(key) + u":"_s;
        };
        if (retentionP != 0)
            lines.append(captions ? retentionCaption(u"RetentionGoodPerformanceCaption"_s)
                                  : money(formatted(rounding.TotalData, retentionP)));
        if (retentionW != 0) {
            if (captions) {
                lines.append(retentionCaption(u"RetentionWarrantyCaption"_s));
                lines.append((m_deposit && m_bilingual ? inlinePair(u"DeadlineCaption"_s)
                                                       : t(u"DeadlineCaption"_s)) +
                             u": "_s + m_env.shortDate(rowDate(fej, u"RETENTIONDATE"_s)));
            } else {
                lines.append(money(formatted(rounding.TotalData, retentionW)));
            }
        }
        object.text = joined(lines);
    }
    if (is(object, {u"Msumbrutto_alapvaluta"}))
        object.text = baseCurrencyLine();
    if (is(object, {u"MeVatInHuf"})) {
        // Cleared first, so the object stays empty unless all the conditions hold: the setting is
        // on, the invoice is no export, its currency is not the forint, and both rates are usable.
        object.text.clear();
        const double hufMultiplier = rowFloat(fej, u"HUFMULTIPLIER"_s);
        if (c.GetEnableVatInHufOnInvoice() && rowInt(fej, u"EXPORTSZAMLA"_s) != 1 &&
            !m_form.IsHUFCurrency(rowInt(fej, u"VALUTAID"_s)) && hufMultiplier > 0 &&
            rowFloat(fej, u"EUROSZORZO"_s) != 0) {
            const double huf =
                vatInForints(sums().vat, hufMultiplier, rowFloat(fej, u"EUROSZORZO"_s));
            object.text =
                captionText(u"VatInHufCaption"_s, u": "_s) +
                KvFormatFloat(GetFormatStringByPrecision(0), 0, huf, m_env.numberFormat()) +
                u" "_s + TDataForm::GetHUFName();
        }
    }
    // DirectData is true here, so the sum is taken whatever the fee function is, even where the
    // fees are not added to the rates.
    if (is(object, {u"MeEnvFeeInHUF"}))
        object.text = SZLA_NeedEnvFeeData()
                          ? t(u"EnvFeeShortCaption"_s) + u" ("_s + t(u"NettoCaption"_s).toLower() +
                                u"): "_s +
                                formatted(rounding.TotalData,
                                          SZLA_GetEnvFeeSumNetto(true, feeFunction, true)) +
                                u" "_s + TDataForm::GetHUFName()
                          : QString();
    if (is(object, {u"MeDRSSumL", u"MeDRSSum"}))
        object.text = SZLA_GetDRSSum(m_bilingual);
    if (is(object, {u"MeDRSSumCaption"}) && m_bilingual)
        object.text = inlinePair(u"DRSFullCaption"_s);
    if (is(object, {u"Mafakulcsok_lb", u"Madoalap_lb", u"Mafa_lb", u"Mbrutto_lb"})) {
        const int type = is(object, {u"Mafakulcsok_lb"}) ? 0
                         : is(object, {u"Madoalap_lb"})  ? 1
                         : is(object, {u"Mafa_lb"})      ? 2
                                                         : 3;
        object.text = joined(SZLA_AfaLebontasListFeltolt(type, m_data.Qprintszamla_afa, true));
    }
    if (is(object,
           {u"Mafakulcsok_lb_dep", u"Madoalap_lb_dep", u"Mafa_lb_dep", u"Mbrutto_lb_dep",
            u"Mafakulcsok_lb_norm", u"Madoalap_lb_norm", u"Mafa_lb_norm", u"Mbrutto_lb_norm"})) {
        const bool deposit = object.name.endsWith(u"_dep"_s, Qt::CaseInsensitive);
        // Cuts at the last underscore only, so "Mafa_lb_dep" becomes "Mafa_lb" and can be compared
        // with the plain column names.
        const QString stem = object.name.left(object.name.lastIndexOf(u'_'));
        const int type = stem.compare(u"Mafakulcsok_lb"_s, Qt::CaseInsensitive) == 0 ? 0
                         : stem.compare(u"Madoalap_lb"_s, Qt::CaseInsensitive) == 0  ? 1
                         : stem.compare(u"Mafa_lb"_s, Qt::CaseInsensitive) == 0      ? 2
                                                                                     : 3;
        // Deposit groups are listed without fees and normal groups with them.
        object.text = joined(SZLA_AfaLebontasListFeltolt(
            type, deposit ? m_data.Qprintszamla_afa_dep : m_data.Qprintszamla_afa_norm, !deposit));
    }
    if (is(object, {u"MeGroupsRoundingNote"}))
        object.text = groupsRoundingNote();
    if (is(object, {u"Mazaz"}))
        object.text = SZLA_GetAzaz(false);
    if (is(object, {u"Mazaz_SecondLng"}))
        object.text = SZLA_GetAzaz(true);
}
