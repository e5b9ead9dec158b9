/*
 * Prepares the postal cheque of an invoice in two steps. The first reads the invoice and gives
 * either the cheque's data, with the amount in forints, or a text saying why there is no cheque;
 * the caller has to look at that refusal before using the data. The second lays the data out on a
 * single page of text boxes at fixed millimetre positions, with the amount and the customer
 * printed twice. Figures and words are both made from the same ChequeValue, so they agree.
 */
#include "printing/labels/chequeprint.h"
#include "printing/labels/labelsheet.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/printformatters.h"
#include "printing/invoice/invoiceprinthelpers.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// A text box with its place in millimetres and its letter size in pixels: 12 pixels become 9
// points, 15 become 11.25. The customer's name, city and address lines switch wrapping off.
ReportObject memo(const QString &name, double left, double top, double width, double height,
                  double pixels, const QString &text, bool centred = false, bool wrap = true)
{
    ReportObject object;
    object.name = name;
    object.rect = QRectF(left, top, width, height);
    object.text = text;
    object.fontFamily = u"Courier New"_s;
    object.fontSize = pixels * 0.75; // the form's sizes are screen pixels at 96 dpi
    object.expressions = false;
    object.wordWrap = wrap;
    object.alignment = 0x0001 | (centred ? 0x0080 : 0x0020);
    return object;
}
} // namespace

ChequePrint::ChequePrint(TReportForm &form)
    : m_form(form)
{}

QString ChequePrint::text(const QString &key, const QString &fallback) const
{
    return labelsText(m_form.environment(), key, fallback);
}

// An invoice that does not exist gives false, so false alone does not prove a forint invoice;
// chequeData() looks for the row before it asks.
bool ChequePrint::foreignCurrency(int invoiceId) const
{
    const QVariant currency = m_form.data().DataBase.scalar(
        u"SELECT VALUTAID FROM SZLAKIF WHERE ID=?"_s, {invoiceId});
    return currency.isValid() && !m_form.IsHUFCurrency(currency.toInt());
}

ChequePrint::Result ChequePrint::chequeData(int invoiceId, ForeignCurrency foreign) const
{
    TDataForm &data = m_form.data();
    Result result;
    Cursor header = data.DataBase.openCursor(
        u"SELECT HUFMULTIPLIER, EUROSZORZO FROM SZLAKIF WHERE ID=?"_s, {invoiceId});
    if (!header.next()) {
        result.refusal = text(u"ChequeNoInvoiceWarning"_s, u"There is no invoice to print."_s);
        return result;
    }
    // The payable the invoice prints, in the invoice's currency.
    const InvoiceSums sums = invoiceSums(data.DataBase, invoiceId, InvoiceRows::Stored);
    // Stays as it is for a forint invoice; for another currency it is replaced below or the cheque
    // is refused.
    double amount = sums.payable;
    if (foreignCurrency(invoiceId)) {
        const double hufMultiplier = header.toDouble(0);
        const double rate = header.toDouble(1);
        // Tested before the rate, so a caller that refuses other currencies gets this message even
        // when the rate is missing too.
        if (foreign == ForeignCurrency::Refuse) {
            result.refusal = text(u"ChequeForeignCurrencyWarning"_s,
                                  u"The invoice is not in forints; a postal cheque is paid in "
                                  "forints."_s);
            return result;
        }
        // Both factors are needed for the conversion: the multiplier has to be positive, the rate
        // only different from 0.
        if (hufMultiplier <= 0 || rate == 0) {
            result.refusal = text(u"ChequeNoRateWarning"_s,
                                  u"The invoice has no rate to forints; its cheque cannot be "
                                  "printed."_s);
            return result;
        }
        // The forint value of the amount before any cash rounding of the other currency.
        amount = GetPriceInHuf(sums.gross + sums.retention, hufMultiplier, rate);
    }
    // Opened on first use, before the cheque's data are fetched, and left open for later cheques.
    if (!data.ChequeTemplatesT.isActive())
        data.ChequeTemplatesT.open();
    result.data = data.GetChequeDataFromInvoice(invoiceId, amount);
    return result;
}

QString ChequePrint::amountWords(int value, int width)
{
    // Zero gets its word here and does not reach the conversion; the result is then *NULLA*. For
    // other values width is handed on to the conversion.
    const QString words = value == 0 ? u"nulla"_s : szam_to_betu_break(double(value), width);
    return u"*"_s + QLocale(QLocale::Hungarian).toUpper(words) + u"*"_s;
}

PreparedReport ChequePrint::build(const TChequeData &cheque, bool perforation) const
{
    // Works on a copy because the placeholders are replaced in the texts; the caller's data keep
    // them. With the number A-12, "Invoice #szla#" becomes "Invoice A-12", at each place it
    // occurs.
    TChequeData c = cheque;
    c.Due.replace(u"#szla#"_s, c.VoucherNumber);
    c.Information.replace(u"#szla#"_s, c.VoucherNumber);
    const ReportEnvironment &env = m_form.environment();
    // An amount of 12500 is printed as ***12500***.
    const QString figures = u"***"_s + QString::number(c.ChequeValue) + u"***"_s;
    const QString address = env.concateAddress(
        c.CustomerAddress, c.CustomerAddressType, c.CustomerHouseNr, c.CustomerLotNumber,
        c.CustomerDistrict, c.CustomerBuilding, c.CustomerStairwayNr, c.CustomerFloor,
        c.CustomerDoorNr, env.config().GetHUNAddressAddition());
    // Account number on the first line, bank name on the second; empty when the bank data are not
    // wanted.
    const QString bank =
        c.NeedBankData ? c.BankAccountNumber + u"\r"_s + c.BankName : QString();

    PreparedPage page;
    // Boxes that are switched off stay in the list with an empty text, so the page has the same
    // objects for any cheque. The words are made twice, with widths 27 and 41, for boxes 50 and 75
    // mm wide.
    page.objects = {
        memo(u"MeChequeValue1"_s, 2.7, 6.7, 45, 7, 15, figures, true),
        memo(u"MeChequeValue2"_s, 68.3, 6.7, 45, 7, 15, figures, true),
        memo(u"MeValueInText1"_s, 5, 18, 50, 11, 12, amountWords(c.ChequeValue, 27)),
        memo(u"MeValueInText2"_s, 70.5, 18, 75, 11, 12, amountWords(c.ChequeValue, 41)),
        memo(u"MeDue"_s, 36.5, 33.3, 22.2, 17.6, 11, c.NeedDue ? c.Due : QString()),
        memo(u"MeInformation"_s, 155, 7.9, 46.6, 17.4, 11,
             c.NeedInformation ? c.Information : QString()),
        memo(u"MeCustomerName1"_s, 2.5, 54.5, 57.1, 4.3, 12, c.CustomerName, false, false),
        memo(u"MeCustomerCity1"_s, 2.5, 58.5, 57.1, 4.3, 12, c.CustomerCity, false, false),
        memo(u"MeCustomerAddress1"_s, 2.5, 62.7, 57.1, 4.3, 12, address, false, false),
        memo(u"MeCustomerName2"_s, 140.5, 54.5, 61.1, 4.3, 12, c.CustomerName, false, false),
        memo(u"MeCustomerCity2"_s, 140.5, 58.5, 61.1, 4.3, 12, c.CustomerCity, false, false),
        memo(u"MeCustomerAddress2"_s, 140.5, 62.7, 61.1, 4.3, 12, address, false, false),
        memo(u"MeCustomerZip1"_s, 5, 67.5, 20, 7, 15, c.CustomerZip, true),
        memo(u"MeCustomerZip2"_s, 140.5, 67.5, 20, 7, 15, c.CustomerZip, true),
        memo(u"MeBankData2"_s, 67.9, 54.7, 65.4, 22.1, 13, bank),
        memo(u"MeBankData1"_s, 2.5, 79.9, 54.8, 14.9, 11, bank),
    };
    ReportObject strip;
    strip.name = u"LivPerforationStrip"_s;
    strip.kind = ObjectKind::Line;
    // A vertical line: no width, 60 mm from the left, over the full page height of 105 mm.
    strip.rect = QRectF(60, 0, 0, 105);
    strip.frameColor = Qt::lightGray;
    strip.visible = perforation;
    // Added before the corrections are applied so that the line moves with the texts: corrections
    // of 2 left and -1 top take it from 60,0 to 62,-1.
    page.objects.append(strip);
    // The corrections move the whole print.
    for (ReportObject &object : page.objects)
        object.rect.translate(c.LeftCorrection, c.TopCorrection);

    // The page is copied into the report, so this follows the corrections. The page size itself is
    // not changed by them.
    PreparedReport report;
    report.name = c.VoucherNumber;
    report.pageSize = QSizeF(210, 105);
    report.pages.append(page);
    return report;
}
