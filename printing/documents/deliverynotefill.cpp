/*
 * Fills the printed delivery note from its header row and its lines, and fits the template to the
 * settings and to the note itself. At the start of a report, startReport asks getValue for the
 * colour and the show switches, then places the columns and hides what is not wanted. The base
 * class's beforePrint hands text objects to fillDocument, which picks each text by the object's
 * name. Titles, sums and line cells come from DocumentFill, which calls back here for the supplier
 * and customer lines.
 */
#include "deliverynotefill.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/invoice/invoicefillhelpers.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

using namespace Qt::StringLiterals;

// ctDelivery makes the base class take the rounding of delivery notes. The bilingual flag goes to
// the base class for the texts and is kept here as well, for the layout and the title.
DeliveryNoteFill::DeliveryNoteFill(TReportForm &form, bool bilingual)
    : DocumentFill(form, form.data().Qprintszlev_fej, form.data().Qprintszlev_tetel, ctDelivery,
                   bilingual)
    , m_bilingual(bilingual)
{}

bool DeliveryNoteFill::exportNote() const
{
    // Kept in m_export because fillDocument asks for it again for each text object; the header row
    // has to be on the note before the first call.
    return readOnce(m_export, [this] { return rowNumber(u"EXPORTSZAMLA"_s) == 1; });
}

bool DeliveryNoteFill::SZLEV_CheckReduction() const
{
    // The print lines are the note's lines (the draft's or the stored ones).
    return discountsOnLines();
}

double DeliveryNoteFill::SZLEV_GetSumWeight() const
{
    // Two lines of 3 pieces at 2.5 kg and 2 pieces at 0.5 kg give 7.5 + 1 = 8.5. The lambda reads
    // whichever line the walk in sumOverLines stands on.
    return sumOverLines([this] {
        return rowFloat(m_lines, u"MENNYISEG"_s) * rowFloat(m_lines, u"UNITWEIGHT"_s);
    });
}

std::optional<QVariant> DeliveryNoteFill::getValue(const QString &name)
{
    // Upper-casing makes the names match in any letter case; the constants below must therefore
    // stay in capitals.
    const QString n = name.toUpper();
    TConfig &c = m_conventions.config();
    if (n == u"SHOWPRICES")
        return QVariant(c.GetSzallito_BruttoAr() == 1);
    // This answer depends on the note's own discounts, not on a setting, and says nothing about
    // prices; startReport combines the two.
    if (n == u"SHOWDISCOUNTFIELD")
        return QVariant(SZLEV_CheckReduction());
    if (n == u"SHOWFULFILLMENTDATE")
        return QVariant(c.GetShowDeliveryFulfillmentDate());
    // Either flag alone is enough for the configured print colour, since || binds tighter than the
    // conditional operator.
    if (n == u"BGCOLOR")
        return QVariant(m_form.SZLEV_First || m_form.SZLEV_Preview ? c.GetPrintColor()
                                                                  : m_conventions.backgroundColor());
    // Names not answered above go to the shared conventions, so a new variable of this note has to
    // be tested before this line.
    return DocumentFill::getValue(name);
}

void DeliveryNoteFill::startReport(ReportTemplate &report)
{
    // The optionals read in this method are dereferenced unchecked, which holds because getValue
    // has a branch with a value for each of these names.
    m_conventions.startReport(report, getValue(u"BGCOLOR"_s)->toInt(),
                              {u"ShpTitleBg"_s, u"ShpSummaryBg"_s});
    const bool prices = getValue(u"SHOWPRICES"_s)->toBool();
    // A discount column has no place without prices, and with prices off the discounts are not
    // looked up at all.
    const bool discount = prices && getValue(u"SHOWDISCOUNTFIELD"_s)->toBool();
    // Only the primary template widens the name column when there is no discount; the bilingual
    // one keeps it at 59 mm.
    placeColumns(report, prices, discount, !m_bilingual);
    for (const QString &name : {u"Msumnetto_caption"_s, u"MSumnetto"_s, u"Msumafa_caption"_s,
                                u"MSumafa"_s, u"Msumbrutto_caption"_s, u"MSumbrutto"_s,
                                u"Msumbrutto_alapvaluta"_s})
        if (ReportObject *object = report.findObject(name))
            object->visible = prices;
    // Without the fulfilment date the other data take its place.
    if (!m_bilingual && !getValue(u"SHOWFULFILLMENTDATE"_s)->toBool()) {
        // The room gained is the widest of the hidden objects, not their sum: widths of 25 and 30
        // free 30.
        double freed = 0;
        for (const QString &name : {u"MeTeljDate_caption"_s, u"MeTeljDate"_s, u"LiTeljDate"_s})
            if (ReportObject *object = report.findObject(name)) {
                object->visible = false;
                freed = qMax(freed, object->rect.width());
            }
        if (ReportObject *other = report.findObject(u"Megyebadatok"_s)) {
            // Moving only the left edge widens the field to the left while its right edge stays.
            // The caption below is moved as a whole and keeps its width.
            other->rect.setLeft(other->rect.left() - freed);
        }
        if (ReportObject *caption = report.findObject(u"Megyebadat_caption"_s))
            caption->rect.moveLeft(caption->rect.left() - freed);
    }
}

QString DeliveryNoteFill::SZLEV_GetTitle() const
{
    QString title = m_conventions.inlinePair(u"SzallitolevelCaption"_s);
    // Type 1 is a cancelling note and 2 a cancelled one; with other values the key stays empty and
    // the title gets no mark.
    const int kind = rowNumber(u"SZAMLATIP"_s);
    const QString key = kind == 1 ? u"StornoCaption"_s : kind == 2 ? u"SztornozottCaption"_s
                                                                   : QString();
    if (!key.isEmpty()) {
        // The bilingual title marks a cancelling or cancelled note in both languages.
        QString mark = m_conventions.text(key).toLower();
        if (m_bilingual)
            mark += u" / "_s + m_conventions.secondText(key).toLower();
        title += u" ("_s + mark + u")"_s;
    }
    return title;
}

QStringList DeliveryNoteFill::SZLEV_GetSzallitoAdat() const
{
    return supplierBlock({});
}

QStringList DeliveryNoteFill::SZLEV_GetVevoAdat() const
{
    QStringList lines;
    lines.append(row(u"VEVONEV"_s));
    lines.append(row(u"VEVOIRSZ"_s) + u" "_s + row(u"VEVOVAROS"_s) + u", "_s + row(u"VEVOCIM"_s));
    if (!row(u"VEVOORSZAG"_s).trimmed().isEmpty())
        lines.append(row(u"VEVOORSZAG"_s));
    // Returning here keeps the separating blank line out of the block when the customer has no tax
    // number.
    if (row(u"VEVOADOSZAM"_s).trimmed().isEmpty())
        return lines;
    lines.append(QString());
    const QString tax = customerTaxLine();
    if (!tax.isEmpty())
        lines.append(tax);
    return lines;
}

// Each text object runs through the whole chain of name tests, and one that matches none keeps the
// text of the template. Where two steps match the same object, the later one wins, so the shared
// fillers come before the note's own texts.
void DeliveryNoteFill::fillDocument(ReportObject &object)
{
    const ReportConventions &c = m_conventions;
    TConfig &config = c.config();
    fillColumnCaptions(object, m_bilingual);
    // Both templates leave the VAT out of an export note.
    fillLineCells(object, exportNote(), readOnce(m_productionNumber, [&config] {
                      return config.GetShowProductionNumber_In_Delivery();
                  }));

    if (is(object, {u"Mtitle", u"Mtitle1"}))
        object.text = SZLEV_GetTitle();
    fillTitleBlock(object, exportNote());
    if (is(object, {u"Mszlakelt_caption"}))
        object.text = c.stackedOneColon(u"SzallitolevelKelteCaption"_s);
    if (is(object, {u"MeTeljDate_caption", u"MeTeljDat_caption"}))
        object.text = c.stackedOneColon(u"TeljkeltCaption"_s);
    if (is(object, {u"MeMegrszam_Caption"}))
        // A cancelling note names the number of the note it cancels, in both templates.
        object.text = c.stackedOneColon(rowNumber(u"SZAMLATIP"_s) == 1
                                            ? u"OriginalDocumentNumberCaption"_s
                                            : u"MegrSzamCaption"_s);
    if (is(object, {u"Megyebadat_caption"}))
        object.text = c.caption(u"EgyebAdatCaption"_s, u":"_s);
    if (is(object, {u"Mcikknev_caption", u"Mcikknev_caption1"}))
        object.text = c.twoLines(u"DenominationCaption"_s);
    if (is(object, {u"Mszlakelt"}))
        object.text = c.shortDate(rowDate(m_header, u"ROGZDAT"_s));
    if (is(object, {u"MeTeljDate", u"MeTeljDat"}))
        object.text = c.shortDate(rowDate(m_header, u"TELJDAT"_s));
    if (is(object, {u"MeMegrszam"}))
        object.text = row(u"RENDELESSZAM"_s);
    if (is(object, {u"Megyebadatok"}))
        object.text = row(u"MEGJEGYZES"_s);

    fillSums(object, exportNote(), m_form.SZLEV_CurrencyData, m_form.SZLEV_DefaultCurrencyData);
    // With the setting off the lines are not walked, and the object keeps its template text.
    if (is(object, {u"MeSumWeight"}) && config.GetSumWeightCalculateEnabled())
        object.text = c.caption(u"TotalWeightCaption"_s, u": "_s) +
                      KvFormatFloat(u"0.0"_s, 1, SZLEV_GetSumWeight(), m_env.numberFormat()) +
                      u" kg"_s;
    // Both the export flag and the setting are needed; otherwise the template's own text stays.
    if (is(object, {u"MeLegalText"}) && exportNote() && config.GetExportDeliveryLegalTextEnabled())
        object.text = config.GetExportDeliveryLegalText();
    if (is(object, {u"Megyebszoveg1"}))
        object.text = row(u"EGYEBSZOVEG"_s);
    if (is(object, {u"Mkiseroszoveg"}))
        object.text = config.GetKiseroSzoveg_Szlev();
    // The shipped closing is the quotation's words, in the print's language.
    if (is(object, {u"Mmegszolitas"}))
        object.text = c.shippedOrOwn(config.GetMegszolitas(), u"Tisztelettel,"_s,
                                     u"QuotationInvocationDefaultText"_s);
    // The place comes from the settings; if it is blank, placeAndDate takes the supplier's town
    // from the note.
    if (is(object, {u"Mdate"}))
        object.text =
            placeAndDate(config.GetHelyseg(), c.shortDate(rowDate(m_header, u"ROGZDAT"_s)));
    if (is(object, {u"Mszallitoalairas"}))
        object.text = row(u"SZALLITONEV"_s);
    if (is(object, {u"Mkiallito"}))
        object.text = c.caption(u"KiallitoCaption"_s, u":"_s);
    if (is(object, {u"Matvevo"}))
        object.text = c.caption(u"AtvevoCaption"_s, u":"_s);
    if (is(object, {u"Mfooterlabel"}))
        object.text = c.footer(true);
    // The object's present text is the input here, so nothing earlier in the chain may overwrite
    // it.
    if (is(object, {u"Mpagecount"}))
        object.text = c.pageCount(object.text);
}
