// The invoice print's closing texts: the signature captions, the legal notes (reverse charge,
// export, mediated service), the total weight, the accompanying and warning texts, the law and
// e-invoice lines, the copy number, the page count and the footer line.

#include "invoicefill.h"
#include "invoicefillhelpers.h"
#include "invoiceprinthelpers.h"
#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/printformatters.h"

using namespace Qt::StringLiterals;

// Fills one closing object of the invoice per call, picking the branch by the object's name; an
// object that none of the names match passes through unchanged. The values come from the current
// head row, the settings and the print form's flags, so the head dataset has to stand on the
// printed invoice. The total weight is the exception: it walks the shared item dataset and must
// put its position back.
void InvoiceFill::fillFooterObject(ReportObject &object)
{
    TConfig &c = config();
    const DataSet &fej = m_data.Qprintszamla_fej;
    auto sumCaption = [&](const QString &key) { return captionText(key, u":"_s); };

    if (is(object, {u"Mkiallito"}))
        object.text = sumCaption(u"KiallitoCaption"_s);
    if (is(object, {u"Matvevo"}))
        object.text = sumCaption(u"AtvevoCaption"_s);

    if (is(object, {u"MeLegalText"})) {
        const int id = rowInt(fej, u"ID"_s);
        const bool reverse = m_data.IsConverseVatPaidCertificate(ctInvoice, id, fromTmp());
        const bool exportInvoice = rowInt(fej, u"EXPORTSZAMLA"_s) == 1;
        // The two legal texts exclude each other. When an invoice is both reverse charge and
        // export, or neither, no branch runs and the object keeps the text it came with.
        if (reverse && !exportInvoice) {
            const QString setting = c.GetConverseVatPayText();
            // A setting of blanks alone counts as not set. The second language has no setting of
            // its own, so a bilingual print adds the standard text even after a customised one.
            QString text = setting.trimmed().isEmpty()
                               ? u"Fordított adózás. "_s + t(u"ConverseVatPayInformation"_s)
                               : setting;
            if (m_bilingual)
                text += u" / "_s + t2(u"ConverseVatPayInformation"_s);
            object.text = text;
        } else if (exportInvoice && !reverse) {
            TVatData vat;
            m_data.GetVatDataByID(m_data.GetExportVatKeyID(ctInvoice, fromTmp(), id), vat);
            object.text = vat.AdditionalText;
            if (m_bilingual)
                object.text += u" / "_s + t2(u"ForexInvoiceSecondLngLegalText"_s);
        }
    }
    if (is(object, {u"MeMediatedService"}))
        object.text = m_data.MediatedServiceOnInvoice(rowInt(fej, u"ID"_s), fromTmp())
                          ? inlinePair(u"MediatedServiceInfoText"_s)
                          : QString();
    if (is(object, {u"MeSumWeight"})) {
        object.text.clear();
        if (c.GetSumWeightCalculateEnabled()) {
            DataSet &items = m_data.Qprintszamla_tetel;
            double weight = 0;
            // The item lines are filled from this dataset's current row, so the walk to the end
            // must not be left visible. Quantities 3 and 2 with unit weights 0.5 and 1.25 sum to
            // 1.5 + 2.5 = 4 kg.
            const Bookmark mark = items.bookmark();
            for (items.first(); !items.eof(); items.next())
                weight += rowFloat(items, u"MENNYISEG"_s) * rowFloat(items, u"UNITWEIGHT"_s);
            items.gotoBookmark(mark);
            object.text = captionText(u"TotalWeightCaption"_s, u": "_s) +
                          KvFormatFloat(u"0.0"_s, 1, weight, m_env.numberFormat()) + u" kg"_s;
        }
    }
    if (is(object, {u"Mkiseroszoveg"}))
        object.text = m_conventions.shippedOrOwn(c.GetKiseroSzoveg(), u"Köszönjük a vásárlást"_s,
                                                 u"InvoiceCoveringDefaultText"_s);
    if (is(object, {u"Mfigyelmeztetoszoveg"}))
        object.text = c.GetFigyelmeztetoszoveg();
    if (is(object, {u"Mjogszabaly"})) {
        QStringList lines;
        if (c.GetEnableLawOnInvoice()) {
            QString law = t(u"Jogszabaly1Caption"_s) + u" "_s + t(u"Jogszabaly2Caption"_s);
            if (m_bilingual)
                law +=
                    u" / "_s + t2(u"Jogszabaly1Caption"_s) + u" "_s + t2(u"Jogszabaly2Caption"_s);
            lines.append(law);
        }
        if (m_form.SZLA_EInvoiceMark || rowInt(fej, u"EINVOICE"_s) == 1)
            lines.append(inlinePair(u"EInvoiceValidityInformation"_s));
        // With neither line due the list is empty, and the object's text becomes empty too.
        object.text = joined(lines);
    }
    // A remote print hands over 0 as the total number of copies, whatever the form holds.
    if (is(object, {u"Mpeldanyszam", u"Mpeldanyszam_Caption"}))
        object.text = m_conventions.copyCount(
            m_form.ALL_ActPeldanyszam, m_form.SZLA_RemotePrint ? 0 : m_form.ALL_OsszPeldanySzam);
    // The object's present text is the input here, so it must not be overwritten before this call.
    if (is(object, {u"Mpagecount"}))
        object.text = m_conventions.pageCount(object.text);
    if (is(object, {u"Mfooterlabel"}))
        object.text = m_conventions.footer(true);
}
