// The postal cheque of an invoice: the payable the invoice prints, the forint rule for other
// currencies, the amount's stars and words, the template's texts and corrections, and the
// cheque written to PDF and read back.

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "printing/engine/reportoutput.h"
#include "printing/labels/chequeprint.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Supplies the invoices of the cheque tests. The rows go straight into the database and
// ChequePrint then looks them up by invoice id through m_report, so a test has to insert its
// invoice before it asks for the cheque.
class ChequePrintTest : public InvoicePrintTest
{
protected:
    // Two lines of 10.50, one at 27 % and one at 5 %: the groups round to 11 + 3 and 11 + 1,
    // so the invoice comes to 26 (net and VAT rounded on their own would give 21 + 3 = 24).
    void twoRateInvoice(int id, int serial, const QVariantMap &more = {})
    {
        insertInvoice(id, serial, more);
        // Line ids are derived from the invoice id: invoice 10 takes 101 and 102, invoice 11 takes
        // 111 and 112. A test that adds lines of its own must keep clear of these.
        insertLine(id * 10 + 1, id, u"Alma"_s, 1, 10.5);
        insertLine(id * 10 + 2, id, u"Könyv"_s, 1, 10.5, {{u"AFA"_s, 5}, {u"AFAAZO"_s, 902}});
    }
    ChequePrint cheque() { return ChequePrint(*m_report); }
};
} // namespace

TEST_F(ChequePrintTest, TheAmountIsTheInvoicesPayableInForints)
{
    // Rates are stored as euros per forint, 1/400 = 0.0025, so turning euros into forints means
    // dividing by the rate.
    insertCurrency(900, u"Euró"_s, u"EUR"_s, 1.0 / 400, u"€"_s, QString());
    twoRateInvoice(10, 17);
    twoRateInvoice(11, 18, {{u"ROUNDTOFIVE"_s, 1}});
    const QVariantMap euro{{u"VALUTAID"_s, 900}, {u"EUROSZORZO"_s, 0.0025},
                           {u"HUFMULTIPLIER"_s, 1}};
    twoRateInvoice(12, 19, euro);
    QVariantMap noRate = euro;
    // Replaces the rate copied from the euro map. With 0 there is nothing to divide by, so even
    // Convert has to refuse the invoice.
    noRate.insert(u"EUROSZORZO"_s, 0);
    twoRateInvoice(13, 20, noRate);
    struct Case
    {
        int invoice;
        ChequePrint::ForeignCurrency foreign;
        int value; // -1: refused
    } cases[] = {
        {10, ChequePrint::ForeignCurrency::Refuse, 26},
        {11, ChequePrint::ForeignCurrency::Refuse, 25},
        {12, ChequePrint::ForeignCurrency::Refuse, -1},
        // 13,34 + 11,03 euro (cents kept) at 400 forints
        {12, ChequePrint::ForeignCurrency::Convert, 9748},
        {13, ChequePrint::ForeignCurrency::Convert, -1},
        {99, ChequePrint::ForeignCurrency::Convert, -1},
    };
    for (const Case &c : cases) {
        const ChequePrint::Result result = cheque().chequeData(c.invoice, c.foreign);
        if (c.value < 0) {
            EXPECT_FALSE(result.data.has_value()) << c.invoice;
            EXPECT_FALSE(result.refusal.isEmpty()) << c.invoice;
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the optional and must
            // not be reached when it is empty.
            ASSERT_TRUE(result.data.has_value()) << c.invoice;
            EXPECT_EQ(result.data->ChequeValue, c.value) << c.invoice;
        }
    }
    EXPECT_FALSE(cheque().foreignCurrency(10));
    EXPECT_TRUE(cheque().foreignCurrency(12));
    // The data is taken out by value: the Result is a temporary that ends with this statement, so
    // a reference into it would dangle.
    const TChequeData first = *cheque().chequeData(10, {}).data;
    EXPECT_EQ(first.VoucherNumber, u"SZ000017/2024"_s);
    EXPECT_EQ(first.CustomerName, u"Vevő Bt."_s);
    EXPECT_EQ(first.CustomerZip, u"6720"_s);
}

TEST_F(ChequePrintTest, TheAmountInStarsAndInWords)
{
    struct Case
    {
        int value;
        // Counted without the two enclosing stars but with the hyphen after the thousands: 19999
        // gives 15 + 1 + 25 = 41 and just fits, while 29999 gives 42 and is broken.
        int width;
        QString words;
    } cases[] = {
        {0, 27, u"*NULLA*"_s},
        {1250, 41, u"*EGYEZERKETTŐSZÁZÖTVEN*"_s},
        {1250, 27, u"*EGYEZERKETTŐSZÁZÖTVEN*"_s},
        // Words of exactly the width stay on one line; one letter more breaks before the word
        // that crosses the width.
        {1139, 27, u"*EGYEZEREGYSZÁZHARMINCKILENC*"_s},
        {1189, 27, u"*EGYEZEREGYSZÁZNYOLCVAN-\rKILENC*"_s},
        {19999, 41, u"*TIZENKILENCEZER-KILENCSZÁZKILENCVENKILENC*"_s},
        {29999, 41, u"*HUSZONKILENCEZER-KILENCSZÁZKILENCVEN-\rKILENC*"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChequePrint::amountWords(c.value, c.width), c.words) << c.value;
    // Longer than the width: broken once, the first line ending in "-", within the width.
    const QString broken = ChequePrint::amountWords(987654, 27);
    // Drops the star at either end, then splits at the carriage return that marks the line break.
    const QStringList lines = broken.mid(1, broken.size() - 2).split(u'\r');
    ASSERT_EQ(lines.size(), 2) << qPrintable(broken);
    EXPECT_TRUE(lines[0].endsWith(u'-'));
    // The hyphen of the break comes on top of the width, hence 27 + 1.
    EXPECT_LE(lines[0].size(), 28);
    // Chopping takes off just the hyphen added by the break. The one that belongs to the number,
    // after EZER, must survive the joining.
    EXPECT_EQ(lines[0].chopped(1) + lines[1], u"KILENCSZÁZNYOLCVANHÉTEZER-HATSZÁZÖTVENNÉGY"_s);
}

TEST_F(ChequePrintTest, TheFormCarriesTheTemplatesTextsAtItsCorrections)
{
    twoRateInvoice(10, 17);
    db().execute(u"UPDATE CHEQUETEMPLATES SET TOPCORRECTION=5, LEFTCORRECTION=3, NEEDDUE=1, "
                 "DUE=?, NEEDINFORMATION=0, NEEDBANKDATA=1, BANKACCOUNTNUMBER='11111111-22222222', "
                 "BANKNAME='Bank Zrt.' WHERE ID=1"_s,
                 {u"Számla: #szla#"_s});
    // The UPDATE goes past this dataset, so it is closed to keep a row loaded earlier from being
    // used in place of the changed one.
    dataForm().ChequeTemplatesT.close();
    const TChequeData data = *cheque().chequeData(10, {}).data;
    const PreparedReport report = cheque().build(data, false);
    ASSERT_EQ(report.pages.size(), 1);
    const PreparedPage &page = report.pages[0];
    EXPECT_EQ(report.pageSize, QSizeF(210, 105));
    EXPECT_EQ(textOf(page, u"MeChequeValue1"_s), u"***26***"_s);
    EXPECT_EQ(textOf(page, u"MeChequeValue2"_s), u"***26***"_s);
    // The #szla# marker of the template is replaced by the voucher number of the cheque being
    // built, and the text around it is kept.
    EXPECT_EQ(textOf(page, u"MeDue"_s), u"Számla: SZ000017/2024"_s);
    EXPECT_EQ(textOf(page, u"MeInformation"_s), QString());
    EXPECT_EQ(textOf(page, u"MeBankData1"_s), u"11111111-22222222\rBank Zrt."_s);
    EXPECT_EQ(textOf(page, u"MeCustomerZip2"_s), u"6720"_s);
    // The corrections are added to the field's own position, left to 68.3 and top to 6.7. As they
    // differ, mixing up the two axes would fail here.
    EXPECT_NEAR(page.find(u"MeChequeValue2"_s)->rect.left(), 68.3 + 3, 0.001);
    EXPECT_NEAR(page.find(u"MeChequeValue2"_s)->rect.top(), 6.7 + 5, 0.001);
    // The strip stays on the page as a hidden object when the second argument of build is false,
    // so find still returns it.
    EXPECT_FALSE(page.find(u"LivPerforationStrip"_s)->visible);
    EXPECT_TRUE(cheque().build(data, true).pages[0].find(u"LivPerforationStrip"_s)->visible);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"cheque.pdf"_s);
    writeReportPdf(report, file, report.name, u"Ledgora"_s);
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 1);
    for (const QString &expected : {u"***26***"_s, u"Vevő Bt."_s, u"SZ000017/2024"_s})
        EXPECT_TRUE(pages[0].contains(expected)) << qPrintable(pages[0]);
}
