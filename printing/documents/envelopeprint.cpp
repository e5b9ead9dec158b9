/*
 * Lays out a customer's envelope and prints it. prepare reads the layout first, since its
 * PrintInvoiceAddress flag decides which customer address is fetched, then hands both to build,
 * which places the texts in millimetres without touching the database or the settings. print runs
 * prepare inside printDocumentRun, so the envelope is built only after the printer has been
 * opened. Rows are read through one-off queries, and missing layout values fall back to the
 * defaults of TEnvelopeTemplate.
 */
#include "envelopeprint.h"
#include "documentprint.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/addressjoin.h"
#include "printing/engine/printers.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <QImageReader>
#include <QPageSize>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A one-off query on the data module's connection.
std::unique_ptr<DataSet> openQuery(TDataForm &data, const QString &sql)
{
    // The caller owns the returned data set; it is already open and may hold no rows.
    auto query = std::make_unique<DataSet>();
    query->setProvider(std::make_shared<QueryProvider>(data.DataBase, sql));
    query->open();
    return query;
}

ReportObject textObject(const QString &name, const QRectF &rect, const QString &text,
                        const QString &font, double size, bool bold)
{
    ReportObject object;
    object.name = name;
    object.rect = rect;
    object.text = text;
    object.fontFamily = font;
    object.fontSize = size;
    object.bold = bold;
    // Names and addresses are data, so they are printed literally and not evaluated as report
    // expressions.
    object.expressions = false;
    object.wordWrap = false;
    object.alignment = 0x0001 | 0x0080; // left, vertically centred
    return object;
}
} // namespace

EnvelopePrint::EnvelopePrint(TReportForm &form)
    : m_form(form)
{}

TEnvelopeTemplate EnvelopePrint::LoadEnvelopeTemplate(int templateId) const
{
    TEnvelopeTemplate layout;
    auto query = openQuery(m_form.data(), u"SELECT * FROM ENVELOPETEMPLATES WHERE ID=%1"_s.arg(
                                              SqlLiteral::integer(templateId)));
    // With the requested id gone, the full list is opened instead and its first row by name is
    // used.
    if (query->isEmpty())
        query = openQuery(m_form.data(),
                          u"SELECT * FROM ENVELOPETEMPLATES ORDER BY TEMPLATENAME"_s);
    if (query->isEmpty())
        return layout;
    const DataSet &row = *query;
    // Keeps the default for a NULL column: a row without PAPERSIZE leaves 27 in place, while a
    // stored 0 is taken as 0.
    auto number = [&row](const QString &column, int fallback) {
        return rowValue(row, column).isNull() ? fallback : rowInt(row, column);
    };
    layout.PaperSize = number(u"PAPERSIZE"_s, layout.PaperSize);
    layout.SenderLeft = number(u"SENDERLEFT"_s, layout.SenderLeft);
    layout.SenderTop = number(u"SENDERTOP"_s, layout.SenderTop);
    layout.SenderWidth = number(u"SENDERWIDTH"_s, layout.SenderWidth);
    layout.RecipientLeft = number(u"RECIPIENTLEFT"_s, layout.RecipientLeft);
    layout.RecipientTop = number(u"RECIPIENTTOP"_s, layout.RecipientTop);
    layout.RecipientWidth = number(u"RECIPIENTWIDTH"_s, layout.RecipientWidth);
    // A blank font name keeps the default font.
    if (!rowText(row, u"FONTNAME"_s).trimmed().isEmpty())
        layout.FontName = rowText(row, u"FONTNAME"_s);
    layout.FontSizeSender = number(u"FONTSIZE_SENDER"_s, layout.FontSizeSender);
    layout.FontSizeRecipient = number(u"FONTSIZE_RECIPIENT"_s, layout.FontSizeRecipient);
    // A flag is on only when its column is exactly 1.
    layout.ContactPerson = rowInt(row, u"CONTACTPERSON"_s) == 1;
    layout.PrintInvoiceAddress = rowInt(row, u"PRINTINVOICEADDRESS"_s) == 1;
    layout.PrintCountry = rowInt(row, u"PRINTCOUNTRY"_s) == 1;
    layout.RecipientInBorder = rowInt(row, u"RECIPIENTINBORDER"_s) == 1;
    // A NULL orientation counts as 1 and switches the long-edge feed off, whereas with no template
    // row at all the struct's default of true stays.
    layout.LongEdgeFeed = number(u"ORIENTATION"_s, 1) == 0;
    // build makes one page per copy, so a quantity of zero or less is raised to 1 to get a page at
    // all.
    layout.Quantity = qMax(1, number(u"QUANTITY"_s, 1));
    layout.SenderLogo = rowInt(row, u"SENDERLOGO"_s) == 1;
    layout.SenderLogoPath = rowText(row, u"SENDERLOGOPATH"_s);
    return layout;
}

TEnvelopeData EnvelopePrint::GetEnvelopeDataByCustomer(int customerId,
                                                       bool useInvoiceAddress) const
{
    ReportEnvironment &env = m_form.environment();
    TConfig &c = env.config();
    TEnvelopeData d;
    auto query = openQuery(
        m_form.data(),
        u"SELECT NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, DISTRICT, BUILDING, "
        "STAIRWAYNR, FLOOR, DOORNR, COUNTRY, POSTNAME, POSTZIP, POSTCITY, POSTADDRESS, "
        "POSTCOUNTRY, CONTACT FROM CUSTOMER WHERE ID=%1"_s.arg(SqlLiteral::integer(customerId)));
    const DataSet &row = *query;
    auto r = [&row](const QString &column) { return rowText(row, column); };
    // The name is chosen apart from the address: a customer with POSTNAME but no POSTADDRESS gets
    // the postal name over the ordinary address.
    d.RecipientName = useInvoiceAddress || r(u"POSTNAME"_s).trimmed().isEmpty()
                          ? r(u"NAME"_s)
                          : r(u"POSTNAME"_s);
    // POSTADDRESS alone decides for the whole block, so postal city, zip and country are taken as
    // they are, even when empty, and the two addresses are never mixed.
    if (!useInvoiceAddress && !r(u"POSTADDRESS"_s).isEmpty()) {
        d.RecipientCity = r(u"POSTCITY"_s);
        d.RecipientAddress = r(u"POSTADDRESS"_s);
        d.RecipientZip = r(u"POSTZIP"_s);
        d.RecipientCountry = r(u"POSTCOUNTRY"_s);
    } else {
        // The district is joined to the city here, so its place in the concateAddress call below
        // stays empty; the sender's own address passes it there instead.
        d.RecipientCity = concateCity(r(u"CITY"_s), r(u"DISTRICT"_s));
        d.RecipientAddress = env.concateAddress(
            r(u"ADDRESS"_s), r(u"ADDRESSTYPE"_s), r(u"HOUSENR"_s), QString(), QString(),
            r(u"BUILDING"_s), r(u"STAIRWAYNR"_s), r(u"FLOOR"_s), r(u"DOORNR"_s),
            c.GetHUNAddressAddition());
        d.RecipientZip = r(u"ZIP"_s);
        d.RecipientCountry = r(u"COUNTRY"_s);
    }
    d.ContactName = r(u"CONTACT"_s);
    d.SenderName = env.issuerName();
    // The postal address counts only when zip, city and street are all filled; with one of them
    // missing, the seller's own address replaces the whole block.
    if (!c.GetSzallito_Posta_Irszam().isEmpty() && !c.GetSzallito_Posta_Varos().isEmpty() &&
        !c.GetSzallito_Posta_Cim().isEmpty()) {
        d.SenderZip = c.GetSzallito_Posta_Irszam();
        // The sender's city and street share one field, because build prints the sender's zip in
        // front of them on a single line; the recipient's city stays separate.
        d.SenderAddress = c.GetSzallito_Posta_Varos() + u", "_s + c.GetSzallito_Posta_Cim();
        d.SenderCountry = c.GetSzallito_Posta_Orszag();
    } else {
        d.SenderZip = c.GetSzallito_irszam();
        d.SenderAddress =
            c.GetSzallito_varos() + u", "_s +
            env.concateAddress(c.GetSzallito_cim(), c.GetSzallito_KozterJelleg(),
                               c.GetSzallito_Hazszam(), QString(), c.GetSzallito_Kerulet(),
                               c.GetSzallito_Epulet(), c.GetSzallito_Lepcsohaz(),
                               c.GetSzallito_Emelet(), c.GetSzallito_Ajto(),
                               c.GetHUNAddressAddition());
        d.SenderCountry = c.GetSzallito_Orszag();
    }
    return d;
}

PreparedReport EnvelopePrint::build(const TEnvelopeData &d, const TEnvelopeTemplate &layout)
{
    PreparedReport report;
    // printDocumentRun uses this name for the print job.
    report.name = d.RecipientName;
    // PaperSize is a Windows paper number. One that Qt does not know has no size, and DL, 110 by
    // 220 mm, takes its place: 110 wide when fed by the long edge, otherwise 220 wide.
    QSizeF size = QPageSize(QPageSize::id(layout.PaperSize)).size(QPageSize::Millimeter);
    if (size.isEmpty())
        size = QPageSize(QPageSize::EnvelopeDL).size(QPageSize::Millimeter);
    // Envelopes lie on their long side unless fed by the long edge.
    report.pageSize = layout.LongEdgeFeed ? QSizeF(qMin(size.width(), size.height()),
                                                   qMax(size.width(), size.height()))
                                          : QSizeF(qMax(size.width(), size.height()),
                                                   qMin(size.width(), size.height()));
    PreparedPage page;
    QStringList sender{d.SenderName, d.SenderZip + u" "_s + d.SenderAddress};
    if (layout.PrintCountry && !d.SenderCountry.isEmpty())
        sender.append(d.SenderCountry);
    // Half a millimetre of height per point and line: two lines in 9 points give 9 mm, and a
    // country line makes it 13.5 mm.
    ReportObject senderText =
        textObject(u"RiSender"_s,
                   QRectF(layout.SenderLeft, layout.SenderTop, layout.SenderWidth,
                          sender.size() * layout.FontSizeSender * 0.5),
                   sender.join(u'\r'), layout.FontName, layout.FontSizeSender, false);
    if (!layout.SenderLogo)
        page.objects.append(senderText);
    else if (const QSize picture = QImageReader(layout.SenderLogoPath).size();
             !layout.SenderLogoPath.isEmpty() && picture.isValid()) {
        // The picture in its own size (screen pixels at 96 dpi), not stretched.
        ReportObject logo;
        logo.name = u"PicSender"_s;
        logo.kind = ObjectKind::Picture;
        logo.text = layout.SenderLogoPath;
        logo.expressions = false;
        // 3.7796 pixels make a millimetre at 96 dpi, so a picture 378 pixels wide takes about 100
        // mm. The sender width of the layout does not limit it.
        logo.rect = QRectF(layout.SenderLeft, layout.SenderTop, picture.width() / 3.7796,
                           picture.height() / 3.7796);
        page.objects.append(logo);
    }
    // In the free layout the contact shares the name's line, and only with the ContactPerson flag
    // on.
    const bool contact = layout.ContactPerson && !d.ContactName.isEmpty() &&
                         !layout.RecipientInBorder;
    QList<std::pair<QString, QString>> recipient{
        {u"MeRecipient_name"_s, contact ? d.RecipientName + u" - "_s + d.ContactName
                                        : d.RecipientName}};
    // The postal layout gives the contact a line of its own whenever there is one, whatever the
    // ContactPerson flag says.
    if (layout.RecipientInBorder && !d.ContactName.trimmed().isEmpty())
        recipient.append({u"MeRecipient_contact"_s, d.ContactName});
    recipient.append({u"MeRecipient_city"_s, d.RecipientCity});
    recipient.append({u"MeRecipient_address"_s, d.RecipientAddress});
    recipient.append({u"MeRecipient_zip"_s, d.RecipientZip});
    // The postal layout never prints the recipient's country, which also leaves the zip as its
    // last entry.
    if (layout.PrintCountry && !layout.RecipientInBorder)
        recipient.append({u"MeRecipient_country"_s, d.RecipientCountry});
    // One line a field. The postal bands stand 31 report pixels apart (23 high) and the zip has
    // its own box 130 pixels below the name, with or without a contact band; the free layout
    // follows the font.
    constexpr double pixel = 1 / 3.7796;
    // The postal pitch is about 8.2 mm with boxes 6.1 mm high; in the free layout an 11 point font
    // gives 6.05 mm for both.
    const double pitch = layout.RecipientInBorder ? 31 * pixel : layout.FontSizeRecipient * 0.55;
    const double height = layout.RecipientInBorder ? 23 * pixel : pitch;
    double top = layout.RecipientTop;
    for (const auto &[name, text] : recipient) {
        const bool zipBox = layout.RecipientInBorder && name == u"MeRecipient_zip"_s;
        // 130 pixels are about 34.4 mm, so with RecipientTop at 60 the zip stands at 94.4.
        // Following the pitch it would land at 84.6 without a contact line and at 92.8 with one.
        const double at = zipBox ? layout.RecipientTop + 130 * pixel : top;
        page.objects.append(textObject(name,
                                       QRectF(layout.RecipientLeft, at, layout.RecipientWidth,
                                              height),
                                       text, layout.FontName, layout.FontSizeRecipient, true));
        top += pitch;
    }
    // The copies are identical pages of one report, so a quantity of 3 goes out as three pages of
    // a single run.
    for (int copy = 0; copy < layout.Quantity; ++copy)
        report.pages.append(page);
    return report;
}

PreparedReport EnvelopePrint::prepare(int customerId) const
{
    const TEnvelopeTemplate layout =
        LoadEnvelopeTemplate(m_form.environment().config().GetLastEnvelopeTemplateId());
    return build(GetEnvelopeDataByCustomer(customerId, layout.PrintInvoiceAddress), layout);
}

void EnvelopePrint::print(int customerId) const
{
    // The lambda runs before printDocumentRun returns, so capturing by reference is enough.
    printDocumentRun(m_form.environment().config().GetEnvelopePrinter(),
                     [&] { return QList<PreparedReport>{prepare(customerId)}; });
}
