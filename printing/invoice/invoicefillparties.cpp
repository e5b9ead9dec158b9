// The invoice print's parties: the supplier's and the customer's blocks with their captions.

#include "invoicefill.h"
#include "invoicefillhelpers.h"
#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/texthelpers.h"
#include "printing/engine/printformatters.h"

#include <QFont>
#include <QFontMetricsF>

using namespace Qt::StringLiterals;

// Builds the supplier's and the customer's blocks as lists of lines from the current head row;
// fillPartyObject joins each list with carriage returns into a single report object. Most optional
// lines are added only when their field is filled, so a line has no fixed position and the order
// of the append calls is the printed order. The supplier's name and tax numbers come from the
// invoice or from the present issuer, while the customer's block has no such fallback.
QStringList InvoiceFill::SZLA_GetSzallitoadat() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    TConfig &c = config();
    auto r = [&](const QString &name) { return rowText(fej, name); };
    auto caption = [&](const QString &key) { return captionText(key, u": "_s); };
    // The supplier stored with the invoice is the one reported to the tax authority: it is
    // printed whenever there is one, also on the first print. Only an invoice without a stored
    // supplier (a draft) takes the issuer of now.
    const bool storedSupplier = !r(u"SZALLITONEV"_s).trimmed().isEmpty();
    QStringList lines;
    lines.append(storedSupplier ? r(u"SZALLITONEV"_s) : m_env.issuerName());
    lines.append(r(u"SZALLITOIRSZ"_s) + u" "_s + r(u"SZALLITOVAROS"_s) + u", "_s +
                 m_env.concateAddress(r(u"SZALLITOCIM"_s), r(u"PROVIDER_ADDRESSTYPE"_s),
                                      r(u"PROVIDER_HOUSENR"_s), r(u"PROVIDER_LOTNUMBER"_s),
                                      r(u"PROVIDER_DISTRICT"_s), r(u"PROVIDER_BUILDING"_s),
                                      r(u"PROVIDER_STAIRWAYNR"_s), r(u"PROVIDER_FLOOR"_s),
                                      r(u"PROVIDER_DOORNR"_s), c.GetHUNAddressAddition()));
    if (!r(u"SZALLITOORSZAG"_s).trimmed().isEmpty())
        lines.append(r(u"SZALLITOORSZAG"_s));
    // An empty entry is the blank line between the address and the tax data. The list must not be
    // cleaned of empty entries, as the item note's is.
    lines.append(QString());
    const bool masked = c.GetMaskedTaxNumber_Szallito();
    // The same flag as for the name decides here, so that the name and the tax numbers belong to
    // one issuer.
    const QString taxNumber = storedSupplier ? r(u"SZALLITOADOSZAM"_s) : m_env.issuerTaxNumber();
    const QString memberNumber =
        storedSupplier ? r(u"PROVIDER_GROUPMEMBERTAXNUMBER"_s) : m_env.issuerGroupMemberTaxNumber();
    // With a group member number the main tax number moves under the group caption and the member
    // number gets its own line. Without one a single line with the provider caption is enough.
    if (!memberNumber.trimmed().isEmpty()) {
        lines.append(caption(u"GroupNumberCaption"_s) + FormatAdoszam(masked, taxNumber));
        lines.append(caption(u"GroupMemberTaxNumberCaption"_s) +
                     FormatAdoszam(masked, memberNumber));
    } else {
        lines.append(caption(u"ProviderTaxNumberCaption"_s) + FormatAdoszam(masked, taxNumber));
    }
    // A filled number is printed on every export invoice; on others the setting decides.
    if (!r(u"SZALLITOKOZADOSZAM"_s).isEmpty() &&
        (rowInt(fej, u"EXPORTSZAMLA"_s) == 1 || c.GetVisibleKozadoszam()))
        lines.append(caption(u"KozAdoszamCaption"_s) + r(u"SZALLITOKOZADOSZAM"_s));
    const QString account = r(u"SZALLITOBANKELOTAG"_s) + u" "_s + r(u"SZALLITOBANK"_s);
    if (!r(u"BANKNEV"_s).isEmpty()) {
        // Measuring text needs a running QGuiApplication, and where Arial is not installed a
        // substitute font is measured, which can move the break.
        QFont sample(u"Arial"_s);
        sample.setPointSize(8);
        // The sample label's width at the screen's 96 pixels per inch.
        const double width = QFontMetricsF(sample).horizontalAdvance(
            r(u"BANKNEV"_s) + r(u"SZALLITOBANKELOTAG"_s) + r(u"SZALLITOBANK"_s) + u": "_s);
        // Up to a width of 309 the bank's name and the account share a line. Above that the break
        // goes inside the entry, so one list entry can print as two lines and the list's size is
        // not the number of printed lines.
        if (width > 309)
            lines.append(r(u"BANKNEV"_s) + u":"_s + LineBreak + account);
        else
            lines.append(r(u"BANKNEV"_s) + u": "_s + account);
    } else {
        lines.append((m_bilingual ? t(u"BankCaption"_s) : t(u"BankAccountCaption"_s)) + u": "_s +
                     account);
    }
    if (!r(u"SZALLITOSWIFTCODE"_s).isEmpty())
        lines.append(t(u"SwiftCodeCaption"_s) + u": "_s + r(u"SZALLITOSWIFTCODE"_s));
    m_conventions.appendIssuerLines(lines, fej, true);
    const int book = rowInt(fej, u"INVOICEBOOKID"_s);
    // Zero or a negative ID means that no invoice book belongs to the invoice, so no lookup is
    // made.
    if (book > 0) {
        const QString more = m_data.GetInvoiceBookDataByID(book).MoreInfo;
        // The stored text is cut at any kind of line break, so "a\r\nb" becomes two entries. Added
        // whole, its line feeds would get into a block that is joined by carriage returns alone.
        if (!more.isEmpty())
            lines.append(plainLines(more));
    }
    return lines;
}

QStringList InvoiceFill::SZLA_GetVevoAdat() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    TConfig &c = config();
    auto r = [&](const QString &name) { return rowText(fej, name); };
    auto caption = [&](const QString &key) { return captionText(key, u": "_s); };
    QStringList lines;
    lines.append(r(u"VEVONEV"_s));
    // A foreign address never gets the Hungarian address addition, even when the setting is on.
    lines.append(r(u"VEVOIRSZ"_s) + u" "_s + r(u"VEVOVAROS"_s) + u", "_s +
                 m_env.concateAddress(
                     r(u"VEVOCIM"_s), r(u"CUSTOMER_ADDRESSTYPE"_s), r(u"CUSTOMER_HOUSENR"_s),
                     r(u"CUSTOMER_LOTNUMBER"_s), r(u"CUSTOMER_DISTRICT"_s),
                     r(u"CUSTOMER_BUILDING"_s), r(u"CUSTOMER_STAIRWAYNR"_s), r(u"CUSTOMER_FLOOR"_s),
                     r(u"CUSTOMER_DOORNR"_s),
                     rowInt(fej, u"ISFOREIGNADDR"_s) != 1 && c.GetHUNAddressAddition()));
    if (!r(u"VEVOORSZAG"_s).trimmed().isEmpty())
        lines.append(r(u"VEVOORSZAG"_s));
    lines.append(QString());
    const QString taxNumber = FormatAdoszam(c.GetMaskedTaxNumber_Vevo(), r(u"VEVOADOSZAM"_s));
    // The kind of tax number is asked by the customer's ID and is not a field of the head row. A
    // type other than 0 or 1 prints no line for VEVOADOSZAM.
    const int type = m_env.customerTaxNumberType(rowInt(fej, u"VEVOAZO"_s));
    if (type == 0)
        lines.append(caption(u"TaxNumberCaption"_s) + taxNumber);
    else if (type == 1)
        lines.append(caption(u"TaxIdentificationNumberCaption"_s) + taxNumber);
    if (!r(u"TAXGROUPIDNR"_s).trimmed().isEmpty())
        lines.append(caption(u"GroupNumberCaption"_s) + r(u"TAXGROUPIDNR"_s));
    if (!r(u"VEVOKOZADOSZAM"_s).isEmpty())
        lines.append(caption(u"KozAdoszamCaption"_s) + r(u"VEVOKOZADOSZAM"_s));
    if (!r(u"CUSTOMER_THIRDSTATETAXID"_s).isEmpty())
        lines.append(caption(u"ThirdStateTaxIDCaption"_s) + r(u"CUSTOMER_THIRDSTATETAXID"_s));
    // Unlike the optional lines above, the bank account line is added without a test, so its
    // caption is printed for a customer without an account too.
    lines.append(caption(u"BankAccountCaption"_s) + r(u"VEVOBANKELOTAG"_s) + u" "_s +
                 r(u"VEVOBANK"_s));
    return lines;
}

void InvoiceFill::fillPartyObject(ReportObject &object)
{
    if (is(object, {u"Mszallitonev_caption"}))
        object.text = inlinePair(u"ProviderCaption"_s);
    if (is(object, {u"Mvevonev_caption"}))
        object.text = inlinePair(u"VevoCaption"_s);
    if (is(object, {u"Mszallitoadat"}))
        object.text = joined(SZLA_GetSzallitoadat());
    if (is(object, {u"Mvevoadat"}))
        object.text = joined(SZLA_GetVevoAdat());
}
