// The envelope the invoice close prints for its customer: the last used template, the postal
// or invoice address, the seller's postal address, the copies, and a printer that is not there.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/documents/envelopeprint.h"
#include "printing/engine/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Each test starts from the same three things: customer 40 with both of its addresses, envelope
// template 5, and a configuration that points at that template and gives the seller's postal
// address.
class EnvelopePrintTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so without this check
        // the rows below would be inserted into a setup that is half done.
        if (HasFatalFailure())
            return;
        // The postal and the invoice fields differ in name, zip and street, so an expected text
        // shows which address was taken. The city is Szeged in both and can't tell them apart.
        insertRow(u"CUSTOMER"_s, {{u"ID"_s, 40},
                                  {u"NAME"_s, u"Vevő Bt."_s},
                                  {u"ZIP"_s, u"6720"_s},
                                  {u"CITY"_s, u"Szeged"_s},
                                  {u"ADDRESS"_s, u"Kárász"_s},
                                  {u"POSTNAME"_s, u"Vevő Bt. levelezés"_s},
                                  {u"POSTZIP"_s, u"6701"_s},
                                  {u"POSTCITY"_s, u"Szeged"_s},
                                  {u"POSTADDRESS"_s, u"Pf. 12"_s},
                                  {u"CONTACT"_s, u"Tóth Éva"_s}});
        insertRow(u"ENVELOPETEMPLATES"_s, {{u"ID"_s, 5},
                                           {u"TEMPLATENAME"_s, u"Kicsi"_s},
                                           {u"PAPERSIZE"_s, 27},
                                           {u"RECIPIENTLEFT"_s, 100},
                                           {u"RECIPIENTTOP"_s, 50},
                                           {u"RECIPIENTWIDTH"_s, 90},
                                           {u"CONTACTPERSON"_s, 1},
                                           {u"QUANTITY"_s, 2},
                                           {u"PRINTINVOICEADDRESS"_s, 0}});
        config().SetLastEnvelopeTemplateId(5);
        config().SetSzallito_Posta_Irszam(u"1300"_s);
        config().SetSzallito_Posta_Varos(u"Budapest"_s);
        config().SetSzallito_Posta_Cim(u"Pf. 1"_s);
    }
};
} // namespace

TEST_F(EnvelopePrintTest, TheCustomersPostalAddressOnTheLastTemplate)
{
    // The fixture's template has PRINTINVOICEADDRESS 0, which selects the POST fields.
    // CONTACTPERSON 1 adds the contact after the name, joined by " - ".
    EnvelopePrint envelope(*m_report);
    const PreparedReport report = envelope.prepare(40);
    // QUANTITY 2 in the template gives two pages, one for each copy.
    ASSERT_EQ(report.pages.size(), 2);
    const PreparedPage &page = report.pages[0];
    EXPECT_EQ(textOf(page, u"MeRecipient_name"_s), u"Vevő Bt. levelezés - Tóth Éva"_s);
    EXPECT_EQ(textOf(page, u"MeRecipient_address"_s), u"Pf. 12"_s);
    EXPECT_EQ(textOf(page, u"MeRecipient_zip"_s), u"6701"_s);
    EXPECT_EQ(textOf(page, u"RiSender"_s), u"Issuer Now Kft.\r1300 Budapest, Pf. 1"_s);
    // RECIPIENTLEFT of the template, in millimetres from the left edge of the page.
    EXPECT_DOUBLE_EQ(page.find(u"MeRecipient_name"_s)->rect.left(), 100);
    // A DL envelope on its long side.
    EXPECT_NEAR(report.pageSize.width(), 220, 0.5);
    EXPECT_NEAR(report.pageSize.height(), 110, 0.5);

    // The invoice address when the template asks for it; a template gone: the first by name.
    db().execute(u"UPDATE ENVELOPETEMPLATES SET PRINTINVOICEADDRESS=1, ID=6"_s);
    // The configuration still asks for template 5 while the only row is now 6, so the fallback has
    // to find it. The same EnvelopePrint is used again, which also shows that prepare reads the
    // template anew on each call.
    const PreparedPage invoiceAddress = envelope.prepare(40).pages.at(0);
    EXPECT_EQ(textOf(invoiceAddress, u"MeRecipient_name"_s), u"Vevő Bt. - Tóth Éva"_s);
    EXPECT_EQ(textOf(invoiceAddress, u"MeRecipient_zip"_s), u"6720"_s);
}

TEST_F(EnvelopePrintTest, AMissingEnvelopePrinterPrintsNothing)
{
    // Customer and template are both valid here, so the printer name is the only reason left for
    // print to throw.
    config().SetEnvelopePrinter(u"Nincs ilyen nyomtató"_s);
    EXPECT_THROW(EnvelopePrint(*m_report).print(40), PrinterNotAvailable);
}
