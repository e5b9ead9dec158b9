// The quotation, pro forma and goods receipt prints on a real database: their fills on small
// documents and a PDF of each read back.

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "printing/documents/documentprint.h"
#include "printing/engine/ui/tprintpreviewform.h"

#include <QLabel>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Small documents are written to the database, printed, and checked by the text, place and
// visibility of named objects on the finished pages. Quotations and pro formas share the AJANLF
// and AJANLT tables and the QuotationPrint class, with a setting choosing between them. Goods
// receipts come from BEBIZF and BEBIZT through two data sets that a callback refills for the
// requested id. The row helpers start from defaults, and a test passes just the fields it is
// about. Settings must be in place before the build that reads them.
class DocumentPrintsTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        // An assertion that fails in the base SetUp does not leave this function, so the failure
        // has to be asked for here.
        if (HasFatalFailure())
            return;
        insertBook(u"QUOTATIONBOOKS"_s, 701, u"Ajánlatok"_s, u"AJ"_s, 1, 2024);
        insertBook(u"INCOMINGCERTBOOKS"_s, 801, u"Bevételezések"_s, u"BB"_s, 1, 2024);
        // These join the second-language texts of the base fixture; the bilingual quotation
        // expects them after the slash.
        m_environment->secondTexts.insert({{u"AfaCaption"_s, u"MwSt"_s},
                                           {u"AjanlatCaption"_s, u"Angebot"_s}});
    }
    // Header fields that quotations and receipts have in common. PELDANYSZAM is 1, so a test that
    // needs several copies overrides it.
    QVariantMap parties() const
    {
        return {{u"SZALLITONEV"_s, u"Stored Supplier Kft."_s},
                {u"SZALLITOIRSZ"_s, u"1111"_s},
                {u"SZALLITOVAROS"_s, u"Budapest"_s},
                {u"SZALLITOCIM"_s, u"Fő utca 1."_s},
                {u"SZALLITOADOSZAM"_s, u"12345678242"_s},
                {u"VEVONEV"_s, u"Vevő Bt."_s},
                {u"VEVOIRSZ"_s, u"6720"_s},
                {u"VEVOVAROS"_s, u"Szeged"_s},
                {u"VEVOCIM"_s, u"Kárász utca 2."_s},
                {u"VEVOADOSZAM"_s, u"87654321"_s},
                {u"ROGZDAT"_s, QDate(2024, 3, 5)},
                {u"NYOMTATVA"_s, 0},
                {u"PELDANYSZAM"_s, 1},
                {u"RIGHTSYMBOL"_s, u"Ft"_s},
                {u"EUROSZORZO"_s, 1}};
    }
    // Values in more replace defaults with the same key. Book and serial are fixed, so the number
    // prints as AJ000003/2024 whatever the id.
    void insertQuotation(int id, const QVariantMap &more = {})
    {
        QVariantMap values = parties();
        values.insert(more);
        insertDocument(u"AJANLF"_s, u"QUOTATIONBOOKID"_s, id, 701, u"AJ"_s, 3, 2024, values);
    }
    // The rate and its AFAAZO belong together: the default is 27 with 901, and the tests that want
    // 0 % pass AFA 0 and AFAAZO 902 as a pair.
    void insertItem(const QString &table, int id, int documentId, double quantity, double price,
                    const QVariantMap &more = {})
    {
        QVariantMap values{{u"ID"_s, id},          {u"SZAMLAAZO"_s, documentId},
                           {u"CIKKNEV"_s, u"Alma"_s}, {u"MENNYISEG"_s, quantity},
                           {u"EGYSEGAR"_s, price}, {u"AFA"_s, 27},
                           {u"AFAAZO"_s, 901},     {u"ME"_s, u"db"_s}};
        values.insert(more);
        insertRow(table, values);
    }
    QString t(const QString &key) const { return m_environment->text(key); }
};

// The goods receipt reads the stock module's print data; here two queries over the same tables.
class GoodsReceiptPrintTest : public DocumentPrintsTest
{
protected:
    void SetUp() override
    {
        DocumentPrintsTest::SetUp();
        // The providers get their SQL later, in open(), which relies on finding a QueryProvider in
        // both data sets.
        m_header.setProvider(std::make_shared<QueryProvider>(form().DataBase, QString()));
        m_lines.setProvider(std::make_shared<QueryProvider>(form().DataBase, QString()));
    }
    // Three layers of values, each replacing equal keys of the one before: the shared header, the
    // receipt's payment mode and order number, then the test's own fields.
    void insertReceipt(int id, const QVariantMap &more = {})
    {
        QVariantMap values = parties();
        values.insert({{u"FIZMOD"_s, u"Készpénz"_s}, {u"RENDELESSZAM"_s, u"SZ-99"_s}});
        values.insert(more);
        insertDocument(u"BEBIZF"_s, u"INCOMINGCERTBOOKID"_s, id, 801, u"BB"_s, 5, 2024, values);
    }
    // The callback refills both data sets for the id it is given, so one print object can serve
    // several receipts in turn. It captures the fixture and must not be used after the fixture is
    // gone.
    GoodsReceiptPrint print()
    {
        return GoodsReceiptPrint(*m_report, m_header, m_lines, [this](int id, bool) {
            const QString key = QString::number(id);
            // The inserted header carries no totals, so subqueries add them up from the lines. One
            // line of 1 × 1002 at 0 % gives SUMNETTO 1002 and SUMAFA 0.
            open(m_header,
                 u"SELECT F.*, (SELECT SUM(MENNYISEG*EGYSEGAR) FROM BEBIZT WHERE SZAMLAAZO=F.ID) "
                 "SUMNETTO, (SELECT SUM(MENNYISEG*EGYSEGAR*AFA/100) FROM BEBIZT WHERE "
                 "SZAMLAAZO=F.ID) SUMAFA FROM BEBIZF F WHERE F.ID="_s +
                     key);
            // The line amounts are computed here too: 1 × 1005 at 0 % gives net 1005, VAT 0 and
            // gross 1005. Ordering by ID fixes the sequence in which lines reach the page.
            open(m_lines, u"SELECT T.*, MENNYISEG*EGYSEGAR NETTOERTEK, MENNYISEG*EGYSEGAR*AFA/100 "
                          "AFAERTEK, MENNYISEG*EGYSEGAR*(AFA/100+1) BRUTTOERTEK FROM BEBIZT T "
                          "WHERE SZAMLAAZO="_s +
                              key + u" ORDER BY ID"_s);
        });
    }
    static void open(DataSet &query, const QString &sql)
    {
        // A data set still open from an earlier id is closed before its command changes, so the
        // next open runs the new query.
        if (query.isActive())
            query.close();
        // The cast is unchecked, so the data set must carry the provider that SetUp installed.
        static_cast<QueryProvider *>(query.provider())->setCommandText(sql);
        query.open();
    }
    // The data sets are members, not locals of print(), because the returned object's callback
    // still opens them after that function has ended.
    DataSet m_header;
    DataSet m_lines;
};
} // namespace

TEST_F(DocumentPrintsTest, QuotationInOneAndTwoLanguages)
{
    // A reverse-charge quotation without a validity date; one line with a 12.5 % discount.
    insertQuotation(10, {{u"CONVERSEVATPAY"_s, 1}, {u"MEGJEGYZES"_s, u"[not an expression]"_s}});
    // The stored price is already reduced: 87.5 / (1 - 0.125) = 100, the undiscounted price the
    // note must quote, while the net total is 2 × 87.5 = 175.
    insertItem(u"AJANLT"_s, 20, 10, 2, 87.5, {{u"KEDVEZMENY"_s, 12.5}, {u"CIKKSZAM"_s, u"A1"_s}});
    QuotationPrint print(*m_report);
    EXPECT_EQ(print.templateName(false), QuotationPrint::FRajanlat);
    const PreparedPage page = print.preview(10, false, false).pages.at(0);
    EXPECT_EQ(textOf(page, u"Mtitle"_s), t(u"AjanlatCaption"_s));
    EXPECT_EQ(textOf(page, u"Mszamlaszam"_s), t(u"OtherSorszamCaption"_s) + u": AJ000003/2024"_s);
    EXPECT_EQ(textOf(page, u"Mfizhat"_s), QString());
    // Brackets in a stored remark must reach the page unchanged, not be evaluated by the report.
    EXPECT_EQ(textOf(page, u"Megyebadatok"_s), u"[not an expression]"_s);
    EXPECT_EQ(textOf(page, u"Mafaertek"_s), u"-"_s);
    EXPECT_EQ(textOf(page, u"MSumafa"_s), u"-"_s);
    EXPECT_EQ(textOf(page, u"MSumnetto"_s), u"175 Ft"_s);
    // The note: the article number, then the discount sentence with the undiscounted price.
    const QString note = textOf(page, u"Mtetelnote"_s);
    // A carriage return separates the lines inside one text object, so the article number has to
    // fill the first line alone.
    EXPECT_TRUE(note.startsWith(t(u"CikkszamCaption"_s) + u": A1\r"_s)) << note.toStdString();
    EXPECT_TRUE(note.contains(u"12,5%"_s)) << note.toStdString();
    EXPECT_TRUE(note.contains(u"100,00 Ft"_s)) << note.toStdString();

    // The VAT is 27 % of 175, which is 47.25 and prints in whole units as 47 Ft.
    const PreparedPage both = print.preview(10, false, true).pages.at(0);
    EXPECT_EQ(textOf(both, u"Mtitle"_s), t(u"AjanlatCaption"_s) + u" / Angebot"_s);
    // In two languages a reverse-charge quotation prints its VAT.
    EXPECT_EQ(textOf(both, u"MSumafa"_s), u"47 Ft"_s);
    EXPECT_EQ(textOf(both, u"Msumafa_caption"_s), t(u"AfaCaption"_s) + u" / MwSt:"_s);
}

// The unit, quantity and unit-price columns start at fixed places, further left when the
// discount column is shown, and the name column narrows by as much.
TEST_F(DocumentPrintsTest, QuotationColumnsStandWhereTheDiscountLeavesThem)
{
    struct Case
    {
        double discount;
        // Pixels: the first three are distances from the left edge of the name column, the last is
        // its width. Showing the discount takes 36 from each, for example 230 - 194 = 36 and 227 -
        // 191 = 36.
        int unit, quantity, price, nameWidth;
    };
    for (const Case &c : {Case{12.5, 194, 236, 284, 191}, Case{0, 230, 272, 320, 227}}) {
        SCOPED_TRACE(c.discount);
        // Clearing both tables lets the second case reuse ids 10 and 20. Lines go before the
        // headers they refer to.
        form().DataBase.execute(u"DELETE FROM AJANLT"_s);
        form().DataBase.execute(u"DELETE FROM AJANLF"_s);
        insertQuotation(10);
        insertItem(u"AJANLT"_s, 20, 10, 2, 87.5, {{u"KEDVEZMENY"_s, c.discount}});
        QuotationPrint print(*m_report);
        const PreparedPage page = print.preview(10, false, false).pages.at(0);
        // A missing object gives a null rectangle, so the comparison fails on its numbers and no
        // null pointer is followed.
        const auto objectRect = [&page](const QString &name) {
            const ReportObject *object = page.find(name);
            return object ? object->rect : QRectF();
        };
        // Report rectangles are in millimetres and the expected values in pixels: 191 pixels are
        // about 50.5 mm.
        const auto pixels = [](double mm) { return mm * 3.7796; };
        const QRectF name = objectRect(u"Mcikknev"_s);
        // The other columns are measured from this object's left edge, so nothing below means
        // anything without it.
        ASSERT_FALSE(name.isNull());
        EXPECT_NEAR(pixels(name.width()), c.nameWidth, 0.5);
        EXPECT_NEAR(pixels(objectRect(u"Mme"_s).left() - name.left()), c.unit, 0.5);
        EXPECT_NEAR(pixels(objectRect(u"Mmennyiseg"_s).left() - name.left()), c.quantity, 0.5);
        EXPECT_NEAR(pixels(objectRect(u"Megysegar"_s).left() - name.left()), c.price, 0.5);
        const ReportObject *discount = page.find(u"Mkedvezmeny"_s);
        // An object that is absent and one that is present but hidden both count as not shown.
        EXPECT_EQ(discount && discount->visible, c.discount > 0);
        // The columns after the unit price still end at the line's end, in order.
        const QRectF gross = objectRect(u"Mbruttoertek"_s);
        // The edge is 187.84 mm from the start of the name in both cases, so moving the earlier
        // columns must not shorten the line.
        EXPECT_NEAR(gross.right() - name.left(), 188.84 - 1, 0.05);
        EXPECT_LT(objectRect(u"Megysegar"_s).right(), objectRect(u"Mnetto"_s).left());
    }
}

TEST_F(DocumentPrintsTest, ProFormaWithBreakdownWordsAndPdf)
{
    // This switches QuotationPrint to the pro forma templates; the row still comes from AJANLF and
    // keeps its AJ number.
    config().SetProForma_Quotation(true);
    insertQuotation(10, {{u"PELDANYSZAM"_s, 2}});
    insertItem(u"AJANLT"_s, 20, 10, 1, 1000);
    // A second rate gives the breakdown two rows: 1000 plus 27 % is 1270, and 500 at 0 % stays
    // 500, together 1770.
    insertItem(u"AJANLT"_s, 21, 10, 1, 500, {{u"AFA"_s, 0}, {u"AFAAZO"_s, 902}});
    QuotationPrint print(*m_report);
    EXPECT_EQ(print.templateName(true), QuotationPrint::FRepProForma_SecLng);
    const QList<PreparedReport> copies = print.printCopies(10, false);
    ASSERT_EQ(copies.size(), 2);
    // The second copy is checked because its label must read 2/2.
    const PreparedPage &page = copies[1].pages.at(0);
    EXPECT_EQ(textOf(page, u"Mtitle"_s), t(u"ProFormaInvoiceCaption"_s));
    // No due date prints nothing, never a zero date.
    EXPECT_EQ(textOf(page, u"Mfizhat"_s), QString());
    // The breakdown columns hold one row per rate in a single text object, and the 0 % line shows
    // AAM in place of a percentage.
    EXPECT_EQ(textOf(page, u"Mafakulcsok_lb"_s), u"27 %\rAAM"_s);
    // Thousands are grouped with a non-breaking space, so an ordinary space in the expected text
    // would not match.
    EXPECT_EQ(textOf(page, u"Mbrutto_lb"_s), u"1\u00A0270 Ft\r500 Ft"_s);
    EXPECT_EQ(textOf(page, u"MSumbrutto"_s), u"1\u00A0770 Ft"_s);
    EXPECT_TRUE(textOf(page, u"Mazaz"_s).startsWith(t(u"AzazCaption"_s) + u":  "_s));
    // Both spellings of the number are accepted, with and without the hyphen after the thousands.
    EXPECT_TRUE(textOf(page, u"Mazaz"_s).contains(u"egyezer-hétszázhetven"_s) ||
                textOf(page, u"Mazaz"_s).contains(u"egyezerhétszázhetven"_s))
        << textOf(page, u"Mazaz"_s).toStdString();
    EXPECT_EQ(textOf(page, u"Mpeldanyszam"_s), t(u"PeldanyCaption"_s) + u": 2/2."_s);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"proforma.pdf"_s);
    print.writePdf(10, false, file);
    const QStringList pages = pdfPageTexts(file);
    // Two copies of one page each go into the same PDF.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(u"AJ000003/2024"_s));
    EXPECT_TRUE(pages[1].contains(t(u"ProFormaInvoiceCaption"_s)));
}

TEST_F(GoodsReceiptPrintTest, CashRoundingExportAndPdf)
{
    // 1 002 Ft gross at 0 % rounds to 1 000; 1 005 needs no rounding.
    insertReceipt(10, {{u"ROUNDTOFIVE"_s, 1}, {u"PELDANYSZAM"_s, 2}});
    insertItem(u"BEBIZT"_s, 20, 10, 1, 1002, {{u"AFA"_s, 0}, {u"AFAAZO"_s, 902}});
    insertReceipt(11, {{u"ROUNDTOFIVE"_s, 1}, {u"EXPORTSZAMLA"_s, 1}});
    insertItem(u"BEBIZT"_s, 21, 11, 1, 1005, {{u"AFA"_s, 0}, {u"AFAAZO"_s, 902},
                                             {u"KEDVEZMENY"_s, 12.5}});
    // The same object prints receipt 10, previews 11 and then writes 10 again, so each build
    // depends on the callback having reloaded the data.
    GoodsReceiptPrint receipt = print();
    const QList<PreparedReport> copies = receipt.printCopies(10, false);
    ASSERT_EQ(copies.size(), 2);
    const PreparedPage &page = copies[1].pages.at(0);
    EXPECT_EQ(textOf(page, u"Mtitle"_s), t(u"BejovoBizCaption"_s));
    EXPECT_EQ(textOf(page, u"MSumbrutto"_s), u"1\u00A0000 Ft"_s);
    EXPECT_EQ(textOf(page, u"MRoundValueCaption"_s), t(u"KerekitesCaption"_s) + u": "_s);
    // The rounding is the rounded total less the exact one: 1000 - 1002 = -2.
    EXPECT_EQ(textOf(page, u"MRoundValue"_s), u"-2 Ft"_s);
    EXPECT_EQ(textOf(page, u"Mpeldanyszam"_s), t(u"PeldanyCaption"_s) + u": 2/2."_s);
    EXPECT_EQ(textOf(page, u"Mmegrszam"_s), u"SZ-99"_s);
    // No TELJDAT is stored for this receipt, and the field then prints a caption where a date
    // would stand.
    EXPECT_EQ(textOf(page, u"Mteljdat"_s), t(u"FolyamatosCaption"_s));

    const PreparedPage exported = receipt.preview(11, false, false).pages.at(0);
    EXPECT_EQ(textOf(exported, u"MSumbrutto"_s), u"1\u00A0005 Ft"_s);
    // 1005 is already a multiple of five, so the caption stays empty although ROUNDTOFIVE is set.
    EXPECT_EQ(textOf(exported, u"MRoundValueCaption"_s), QString());
    // On an export receipt a dash takes the place of the VAT fields, on the line and in the total
    // alike.
    for (const QString &name : {u"Mafa"_s, u"Mafaertek"_s, u"MSumafa"_s})
        EXPECT_EQ(textOf(exported, name), u"-"_s) << name.toStdString();
    EXPECT_EQ(textOf(exported, u"Mkedvezmeny"_s), u"12,5"_s);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"receipt.pdf"_s);
    receipt.writePdf(10, false, file);
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(u"BB000005/2024"_s));
}

TEST_F(GoodsReceiptPrintTest, OpensInThePreview)
{
    insertReceipt(10);
    insertItem(u"BEBIZT"_s, 20, 10, 1, 100);
    GoodsReceiptPrint receipt = print();
    TPrintPreviewForm preview;
    // The builder holds the print by reference. The print is declared before the window and
    // therefore destroyed after it.
    preview.InitialPreview(4, false, true,
                           [&receipt](bool, int) { return receipt.preview(10, false, false); },
                           false);
    preview.ShowReport(preview.Generate(false, 0));
    EXPECT_EQ(preview.MaxPageCount(), 1);
    EXPECT_FALSE(preview.findChild<QLabel *>(u"PageImage"_s)->pixmap().isNull());
    // The title is read from the report the window holds, not from a separate build.
    EXPECT_EQ(textOf(preview.Report().pages.at(0), u"Mtitle"_s), t(u"BejovoBizCaption"_s));
}

// A dollar document is worded in dollars whatever the language: the currency's code tells it,
// not the symbol printed after the amount.
TEST_F(DocumentPrintsTest, DollarWordsInEveryLanguage)
{
    config().SetProForma_Quotation(true);
    insertCurrency(960, u"Dollár"_s, u"USD"_s, 350, u"$"_s, QString());
    // The header carries its own symbols beside the currency id: the dollar sign stands before the
    // amount and nothing after it.
    insertQuotation(10, {{u"VALUTAID"_s, 960}, {u"LEFTSYMBOL"_s, u"$"_s}, {u"RIGHTSYMBOL"_s, QString()},
                         {u"EUROSZORZO"_s, 0.0029}});
    // At 0 % the total stays 12.5, exactly halfway, so the test also pins that a half rounds up in
    // the words.
    insertItem(u"AJANLT"_s, 20, 10, 1, 12.5, {{u"AFA"_s, 0}, {u"AFAAZO"_s, 902}});
    QuotationPrint print(*m_report);
    config().SetLanguage(u"KVI_hungarian.lng"_s);
    EXPECT_TRUE(textOf(print.preview(10, false, false).pages.at(0), u"Mazaz"_s)
                    .contains(u"Dollár"_s));
    // The language changes between two previews of one print object, so it has to be read anew for
    // each build.
    config().SetLanguage(u"KVI_english.lng"_s);
    const QString english = textOf(print.preview(10, false, false).pages.at(0), u"Mazaz"_s);
    // The total in the document's whole-unit rounding: 13.
    EXPECT_TRUE(english.contains(u"thirteen dollar"_s)) << english.toStdString();
}
