// The invoice print's item lines: the column captions, the product name, the note under the
// line, the prices with the fee added to them, and the line's environmental fee items.

#include "invoicefill.h"
#include "invoicefillhelpers.h"
#include "invoiceprinthelpers.h"
#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/texthelpers.h"
#include "printing/engine/printformatters.h"
#include "printing/engine/reportengine.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Produces the texts of one item line: captions, name, quantity, prices, note and fee block.
// fillLineObject picks by the object's name, and the getters read the current item row, so the
// caller has to position that dataset first. The environmental fee reaches the paper on two paths:
// feeAddedToItems decides whether feePerUnitNet goes into the printed prices, while
// SZLA_GetEnvFeeDataForItem lists the fee rows and their sums as a separate text. That listing
// moves the cursor of the shared fee dataset, so no other code may count on its position.
QString InvoiceFill::SZLA_GetCikknev() const
{
    const DataSet &item = m_data.Qprintszamla_tetel;
    QString text;
    const QString szj = rowText(item, u"SZJ"_s);
    if (!szj.isEmpty() && !config().GetHideProductClassNumberInCert()) {
        const QString kind =
            TDataForm::GetClassNumberNameByType(rowInt(item, u"CLASSNUMBERTYPE"_s));
        if (!kind.isEmpty())
            text += kind + u": "_s;
        text += szj + u", "_s;
    }
    // CIKKAZO -1 marks the deposit line, which prints the upper-case deposit caption in place of
    // CIKKNEV. A class number, if shown, still stands before it.
    if (rowInt(item, u"CIKKAZO"_s) == -1)
        text += (m_bilingual ? t(u"DepositCaption"_s) + u" / "_s + t2(u"DepositCaption"_s)
                             : t(u"DepositCaption"_s))
                    .toUpper();
    else
        text += rowText(item, u"CIKKNEV"_s);
    if (config().GetShowProductionNumber_In_Invoice() && !rowText(item, u"GYARTSZAM"_s).isEmpty())
        text += u", "_s + rowText(item, u"GYARTSZAM"_s);
    return text;
}

// Collects the note as parts, one printed line for each, in a fixed order that ends with the row's
// own MEGJEGYZES. Parts may be empty while they are collected; they are removed just before the
// join.
QString InvoiceFill::SZLA_GetMegjegyzes() const
{
    const DataSet &item = m_data.Qprintszamla_tetel;
    const DataSet &fej = m_data.Qprintszamla_fej;
    QStringList identification;
    if (!rowText(item, u"VONALKOD"_s).isEmpty())
        identification.append(t(u"VonalkodCaption"_s) + u": "_s + rowText(item, u"VONALKOD"_s));
    if (!rowText(item, u"CIKKSZAM"_s).isEmpty())
        identification.append(t(u"CikkszamCaption"_s) + u": "_s + rowText(item, u"CIKKSZAM"_s));
    QStringList parts{identification.join(u", "_s)};

    const double discount = rowFloat(item, u"KEDVEZMENY"_s);
    // Zero means there is no discount to tell, and 100 would make the divisor below zero, as the
    // original price cannot be worked back from a full discount.
    if (discount != 0 && discount != 100) {
        double feePerUnit = 0;
        if (rowInt(fej, u"ENVFEE_ENABLED"_s) == 1)
            feePerUnit = std::fabs(feePerUnitNet());
        // Works back the price before the discount. The fee is taken off first because it is not
        // discounted and the sentence names it separately: EGYSEGAR 190 with a fee of 10 and a
        // discount of 10 gives 180 / 0.9 = 200. Leaving the fee in would give 211.11.
        const double original =
            (rowFloat(item, u"EGYSEGAR"_s) - feePerUnit) / ((100 - discount) / 100);
        QString percent;
        // A fractional discount such as 12.5 is formatted with one decimal; a whole one such as 10
        // prints without decimals.
        if (discount != std::trunc(discount))
            percent = KvFormatFloat(u"#,##0.0"_s, 1, discount, m_env.numberFormat());
        else if (discount > 0)
            percent = QString::number(qint64(discount));
        const QString price =
            money(formatted(m_env.invoiceRounding().UnitPriceData, original, true));
        auto sentence = [&](const QString &templateText, const QString &feeCaption) {
            QString text = templateText;
            if (feePerUnit != 0)
                text += u" + "_s + feeCaption.toLower();
            // Both values go in with a single arg call, so the percent sign put in with the first
            // value cannot be taken for a placeholder of the second.
            return text.arg(percent + u"%"_s, price);
        };
        // The stored texts use %s, while QString::arg needs numbered places. Every %s first
        // becomes %1, then the second one found is renumbered: "%s of %s" turns into "%1 of %1"
        // and then "%1 of %2". The order of the values is therefore fixed, the percentage first
        // and the price second.
        auto qtTemplate = [](QString text) {
            text.replace(u"%s"_s, u"%1"_s);
            const qsizetype second = text.indexOf(u"%1"_s, text.indexOf(u"%1"_s) + 2);
            if (second >= 0)
                text.replace(second, 2, u"%2"_s);
            return text;
        };
        QString line =
            sentence(qtTemplate(t(u"InvoiceItemDiscountText"_s)), t(u"EnvFeeShortCaption"_s));
        if (m_bilingual)
            line += u" / "_s + sentence(qtTemplate(t2(u"InvoiceItemDiscountText"_s)),
                                        t2(u"EnvFeeShortCaption"_s));
        parts.append(line);
    }
    const double weight = rowFloat(item, u"UNITWEIGHT"_s);
    if (weight > 0)
        parts.append(
            captionText(u"TotalWeightCaption"_s, u": "_s) +
            generalFloatText(rowFloat(item, u"MENNYISEG"_s) * weight, m_env.numberFormat()) +
            u" kg"_s);
    const int erasingId = rowInt(item, u"DATAERASINGCODEID"_s);
    // An ID below 1 means that the line has no code, so nothing is looked up.
    if (erasingId >= 1) {
        QString code = m_data.GetDataErasingCodeByID(erasingId);
        if (config().GetDataErasingCodeUseMask())
            code = FormatDataErasingCode(code);
        parts.append(captionText(u"DataErasingCodeCaption"_s, u": "_s) + code);
    }
    if (rowInt(item, u"DRSITEM"_s) == 1)
        parts.append(m_data.GetDRSKindTextByID(rowInt(item, u"DRSKIND"_s), m_bilingual));
    parts.append(rowText(item, u"MEGJEGYZES"_s));
    // A null QString equals an empty one, so this also drops an empty identification part or
    // MEGJEGYZES. Without it they would print as blank lines.
    parts.removeAll(QString());
    return parts.join(LineBreak);
}

// The net fee of one unit of the current item row, looked up by the row's ID and VAT rate. The
// sign is not settled here: the callers take the absolute value before they use it.
double InvoiceFill::feePerUnitNet() const
{
    const DataSet &item = m_data.Qprintszamla_tetel;
    // The fee rows are read for the kind of document 1, the invoice.
    return m_data
        .GetEnvFeePriceFromItem(1, rowInt(item, u"ID"_s), rowFloat(item, u"AFA"_s), fromTmp())
        .SumNetto;
}

// Tells whether the printed prices still need the fee added. A price that already contains it must
// answer false before anything else, or the fee would be counted twice. Deposit and bilingual
// prints then add it regardless of the two head flags, which both have to be 1 for the others.
bool InvoiceFill::feeAddedToItems() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    if (rowInt(fej, u"ENVFEEINPRODUCTPRICE"_s) == 1)
        return false;
    if (m_deposit || m_bilingual)
        return true;
    return rowInt(fej, u"ENVFEE_ENABLED"_s) == 1 && rowInt(fej, u"ENVFEEFUNCTION"_s) == 1;
}

// Returns an empty text when there are no fee rows at all or none belongs to ItemID. Otherwise it
// lists the rows, adds the net, VAT and gross sums, and on request the unit price without the fee.
QString InvoiceFill::SZLA_GetEnvFeeDataForItem(int ItemID) const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    DataSet &fees = m_data.Qprintszamla_EnvFee;
    if (!fees.isActive() || fees.isEmpty())
        return {};
    const TRoundDataStorage rounding = m_env.invoiceRounding();
    const double hufMultiplier = rowFloat(fej, u"HUFMULTIPLIER"_s);
    const double multiplier = rowFloat(fej, u"EUROSZORZO"_s);
    const bool exportInvoice = rowInt(fej, u"EXPORTSZAMLA"_s) == 1;
    QString sign;
    // locate has to come first in the condition: it moves to the item's fee row, from which
    // MENNYISEG is then read. The amounts below are built from absolute quantities, so this sign
    // is what shows the minus, and it is set for type 4 only.
    if (fees.locate(u"SZLAKITID"_s, ItemID) && rowInt(fej, u"SZAMLATIP"_s) == 4 &&
        rowFloat(fees, u"MENNYISEG"_s) < 0)
        sign = u"-"_s;
    QString text;
    double net = 0;
    double vat = 0;
    double perUnit = 0;
    bool any = false;
    for (fees.first(); !fees.eof(); fees.next()) {
        // The dataset holds the fee rows of other items too, so each row is checked against
        // ItemID.
        if (rowInt(fees, u"SZLAKITID"_s) != ItemID)
            continue;
        any = true;
        const double charge =
            GetPriceInHuf(rowFloat(fees, u"CHARGES"_s), hufMultiplier, multiplier);
        const double quantity = rowFloat(fees, u"QUANTITY"_s);
        const double itemQuantity = rowFloat(fees, u"MENNYISEG"_s);
        if (!text.isEmpty())
            text += LineBreak;
        QString row = u"<b>"_s + rowText(fees, u"ENVFEECODE"_s) + u"</b>   <i>("_s +
                      generalFloatText(quantity * itemQuantity, m_env.numberFormat()) +
                      u" kg)</i>   "_s + rowText(fees, u"TEXT"_s);
        row.replace(u"[KTKODMEGNEVEZES]"_s, rowText(fees, u"NAME"_s));
        // The amount is for the whole line: 3 pieces with QUANTITY 0.2 and a charge of 50 show 0.6
        // kg and 30 Ft. The placeholders come from the row's TEXT, and a text without them prints
        // no amount.
        row.replace(u"[DIJTETEL]"_s,
                    u"<b>"_s + sign +
                        formatted(rounding.SubtotalData,
                                  std::fabs(itemQuantity) * quantity * charge, true) +
                        u" Ft</b>"_s);
        text += row;
        // A row with CUSTOMERDEBIT 1 is listed above but stays out of the sums and of the fee per
        // unit.
        if (rowInt(fees, u"CUSTOMERDEBIT"_s) != 1) {
            const double rowNet = charge * std::fabs(itemQuantity) * quantity;
            net += rowNet;
            // With a net of 30 and TAX 27 the VAT grows by 8.1; on an export invoice it stays zero
            // and a dash is printed for it below.
            vat += exportInvoice ? 0 : rowNet * rowFloat(fees, u"TAX"_s) / 100;
            // Left without the item quantity, as it is set against a unit price later: 50 * 0.2 =
            // 10.
            perUnit += charge * quantity;
        }
    }
    if (!any)
        return {};
    // The simplified display drops the listed rows but keeps the sums, so the loop has to run in
    // both cases.
    if (config().GetEnvFeeSimplifiedDisplay())
        text.clear();
    else
        text += LineBreak;
    auto amount = [&](double value) {
        return u"<b>"_s + sign + formatted(rounding.SubtotalData, value, true) + u" Ft</b>"_s;
    };
    text += config().GetEnvFeeSumPriceToItemCaption() + u":   "_s + t(u"NettoCaption"_s) + u": "_s +
            amount(net) + u"      "_s +
            (exportInvoice ? t(u"AfaCaption"_s) + u": -      "_s
                           : t(u"AfaCaption"_s) + u": "_s + amount(vat) + u"      "_s) +
            t(u"BruttoCaption"_s) + u": "_s + amount(net + vat);
    if (config().GetProductPriceWithoutEnvFeeInNote() && rowInt(fej, u"ENVFEEFUNCTION"_s) == 1) {
        // The price comes from the current item row, not from a search by ItemID, so the item
        // dataset must stand on that same item. fillLineObject ensures this by passing the current
        // row's ID.
        double unitPrice = GetPriceInHuf(rowFloat(m_data.Qprintszamla_tetel, u"EGYSEGAR"_s),
                                         hufMultiplier, multiplier);
        // The fee comes off only when EGYSEGAR contains it: 510 with a fee of 10 per unit prints
        // 500. Otherwise the price is already without it.
        if (rowInt(fej, u"ENVFEEINPRODUCTPRICE"_s) == 1)
            unitPrice -= std::fabs(perUnit);
        text += LineBreak + config().GetProductUnitPriceWithoutEnvFeeCaption() + u": <b>"_s +
                formatted(rounding.UnitPriceData, unitPrice, true) + u" Ft</b>"_s;
    }
    return text;
}

void InvoiceFill::fillLineObject(ReportObject &object)
{
    TConfig &c = config();
    const DataSet &fej = m_data.Qprintszamla_fej;
    const DataSet &item = m_data.Qprintszamla_tetel;
    const TRoundDataStorage rounding = m_env.invoiceRounding();

    if (is(object, {u"Mcikknev_caption", u"Mcikknev_caption1"})) {
        auto name = [&](bool second) {
            const QString szj = second ? t2(u"SZJCaption"_s) : t(u"SZJCaption"_s);
            const QString denomination =
                second ? t2(u"DenominationCaption"_s) : t(u"DenominationCaption"_s);
            // The class number's caption goes together with the number: when the setting hides the
            // number in SZLA_GetCikknev, the heading leaves it out as well.
            if (szj.isEmpty() || c.GetHideProductClassNumberInCert())
                return denomination;
            return szj + u", "_s + denomination;
        };
        object.text = m_bilingual ? name(false) + LineBreak + name(true) : name(false);
    }
    if (is(object, {u"Mme_caption", u"Mme_caption1"}))
        object.text = columnCaption(u"MEshortCaption"_s);
    if (is(object, {u"Mmennyiseg_caption", u"Mmennyiseg_caption1"}))
        object.text = columnCaption(u"MennyisegShortCaption"_s);
    if (is(object, {u"Megysegar_caption", u"Megysegar_caption1"})) {
        object.text = t(u"EgysegarCaption"_s) + LineBreak + t(u"AFANelkulCaption"_s);
        if (m_bilingual)
            object.text +=
                LineBreak + t2(u"EgysegarCaption"_s) + LineBreak + t2(u"AFANelkulCaption"_s);
    }
    if (is(object, {u"Mnetto_caption", u"Mnetto_caption1"}))
        object.text = columnCaption(u"NettoertekCaption"_s);
    if (is(object, {u"Mafa_caption", u"Mafa_caption1"}))
        object.text = columnCaption(u"AfaKulcsCaption"_s);
    if (is(object, {u"Mafaertek_caption", u"Mafaertek_caption1"}))
        object.text = columnCaption(u"AFAertekCaption"_s);
    if (is(object, {u"Mbruttoertek_caption", u"Mbruttoertek_caption1"}))
        object.text = columnCaption(u"BruttoErtekCaption"_s);
    // Runs after the caption branches so that it works on the final texts. It goes by the name's
    // ending, so it also reaches captions not set above, and unlike is() it minds the letter case.
    if (object.name.endsWith(u"_caption"_s) || object.name.endsWith(u"_caption1"_s))
        fitWords(object);

    // Items.
    if (is(object, {u"Mcikknev"}))
        object.text = SZLA_GetCikknev();
    if (is(object, {u"Mmennyiseg"})) {
        // The quantity as it will print (the template's expression put in), not the
        // expression's own text: only a long number shrinks.
        const QString shown = ReportConventions::shownText(object, item);
        // Up to 9 characters keep the template's size; 10 give 7, 11 give 6, 12 to 14 give 5, and
        // longer ones 4. Surrounding blanks are trimmed so that they do not shrink the number.
        if (const std::optional<double> size = quantityFontSize(shown.trimmed().size()))
            object.fontSize = *size;
    }
    if (is(object, {u"Megysegar", u"Mnetto", u"Mafaertek", u"Mbruttoertek"})) {
        const bool fee = feeAddedToItems();
        const double quantity = rowFloat(item, u"MENNYISEG"_s);
        // The lookup is skipped when no fee is to be added; the zero then leaves the stored
        // amounts as they are in the sums below.
        const double feeNet = fee ? feePerUnitNet() : 0;
        const double feeVat = feeNet * rowFloat(item, u"AFA"_s) / 100;
        if (is(object, {u"Megysegar"}))
            object.text = money(formatted(rounding.UnitPriceData,
                                          rowFloat(item, u"EGYSEGAR"_s) + std::fabs(feeNet), true));
        // The fee is taken as positive and the quantity keeps its sign, so the fee always moves
        // the amount in the quantity's direction: 1000 with 5 pieces and a fee of 10 gives 1050,
        // and -1000 with -5 pieces gives -1050.
        const double net = rowFloat(item, u"NETTOERTEK"_s) + quantity * std::fabs(feeNet);
        if (is(object, {u"Mnetto"}))
            object.text = money(formatted(rounding.SubtotalData, net, true));
        if (is(object, {u"Mafaertek"}))
            object.text = money(
                formatted(rounding.SubtotalData,
                          rowFloat(item, u"AFAERTEK"_s) + quantity * std::fabs(feeVat), true));
        if (is(object, {u"Mbruttoertek"})) {
            // On such a reverse charge line the gross equals the net, so the fee's VAT is left out
            // as well. In the other case the fee goes in with its VAT: 10 at 27 percent adds 12.7
            // per unit.
            if (rowInt(fej, u"CONVERSEVATPAY"_s) == 1 && rowInt(item, u"AFAAZO"_s) == -100)
                object.text = money(formatted(rounding.SubtotalData, net, true));
            else
                object.text = money(
                    formatted(rounding.SubtotalData, rowFloat(item, u"BRUTTOERTEK"_s) +
                                                         quantity * std::fabs(feeNet + feeVat)));
        }
    }
    if (is(object, {u"Mafa"}))
        m_conventions.setVatRate(object, m_data.GetAfaNevByAzo(rowInt(item, u"AFAAZO"_s)));
    if (is(object, {u"Mtetelnote"})) {
        object.text = SZLA_GetMegjegyzes();
        object.bold = c.GetMegjegyzes_Bold_On_Print();
    }
    if (is(object, {u"MeProductEnvFee"}))
        object.text =
            SZLA_NeedEnvFeeData() ? SZLA_GetEnvFeeDataForItem(rowInt(item, u"ID"_s)) : QString();
    // The DRS text is printed as a line of the note by SZLA_GetMegjegyzes, so this object is
    // emptied.
    if (is(object, {u"MeDRS"}))
        object.text.clear();
    if (is(object, {u"Mkedvezmeny"}))
        object.text = m_conventions.discountText(rowFloat(item, u"KEDVEZMENY"_s));
}
