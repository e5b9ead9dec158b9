// The preview of an issued invoice as its next print looks, and the printed invoice list over
// the list's rows, built by the real report engine from the program's template.

#include "tests/printing/invoice/invoicetesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/invoicelistreport.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/ui/invoicepreview.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(InvoicePreviewPass, CopiesAndMarksOfThePreview)
{
    struct Case
    {
        const char *what;
        bool draft;
        int nyomtatva, bookCopies;
        int copies;
        bool copy, remote;
    };
    const Case cases[] = {
        {"not printed", false, 0, 3, 3, false, false},
        {"printed on paper", false, 1, 3, 1, true, false},
        {"delivered remotely", false, 2, 3, 3, false, true},
        {"a book without copies", false, 0, 0, 1, false, false},
        {"a draft", true, 1, 2, 2, false, false},
    };
    for (const Case &c : cases) {
        const InvoicePrint::PreviewPass pass =
            InvoicePrint::previewPass(c.draft, c.nyomtatva, c.bookCopies);
        EXPECT_EQ(pass.copies, c.copies) << c.what;
        EXPECT_EQ(pass.copy, c.copy) << c.what;
        EXPECT_EQ(pass.remote, c.remote) << c.what;
    }
}

TEST_F(InvoicePrintTest, PreviewOfAnIssuedInvoiceShowsTheCopiesOfItsNextPrint)
{
    insertInvoice(10, 1, {{u"PELDANYSZAM"_s, 3}});
    insertLine(20, 10, u"Alma"_s, 1, 100);
    insertInvoice(11, 2, {{u"PELDANYSZAM"_s, 3}, {u"NYOMTATVA"_s, 1}});
    insertLine(21, 11, u"Körte"_s, 1, 100);
    InvoicePrint print(*m_report);
    const PreparedReport unprinted = print.preview(10, false, false).primary;
    EXPECT_EQ(textOf(unprinted.pages[0], u"Mpeldanyszam"_s), u"instance: 3/1."_s);
    EXPECT_EQ(textOf(unprinted.pages[0], u"Meredeti"_s), u"Original"_s);
    const PreparedReport printed = print.preview(11, false, false).primary;
    EXPECT_EQ(textOf(printed.pages[0], u"Mpeldanyszam"_s), u"instance: 1/1."_s);
    EXPECT_TRUE(textOf(printed.pages[0], u"Meredeti"_s).endsWith(u"(Copy)"_s));
    // The flags of the pass do not outlive it.
    EXPECT_FALSE(m_report->SZLA_Masolat);
    EXPECT_FALSE(m_report->SZLA_Preview);
}

TEST_F(InvoicePrintTest, ListPreviewShowsTheBilingualReportFirstWhenAsked)
{
    config().SetEnableSecondLanguage(true);
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    TPrintPreviewForm preview;
    ShowInvoicePreview(preview, *m_report, 10, false, {}, true);
    EXPECT_TRUE(preview.Report().pageText(0).contains(u"Kunde"_s));
    ShowInvoicePreview(preview, *m_report, 10, false, {}, false);
    EXPECT_FALSE(preview.Report().pageText(0).contains(u"Kunde"_s));
}

TEST_F(InvoicePrintTest, PrintedListHasTheRowsInTheirOrderAndSumsPerCurrency)
{
    insertInvoice(10, 1, {{u"VEVONEV"_s, u"Első Kft."_s}});
    insertInvoice(11, 2, {{u"VEVONEV"_s, u"Második Bt."_s}, {u"RIGHTSYMBOL"_s, u"EUR"_s}});
    insertInvoice(12, 3, {{u"VEVONEV"_s, u"Harmadik Zrt."_s}});
    DataSet &list = form().SzlalistQ;
    dynamic_cast<QueryProvider *>(list.provider())
        ->setCommandText(u"SELECT ID, VEVONEV, RIGHTSYMBOL SYMBOLDISPLAY, ID*100.0 SUMNETTO, "
                         "ID*27.0 SUMAFA, ID*127.0 SUMBRUTTO FROM SZLAKIF ORDER BY ID DESC"_s);
    list.open();
    list.setRecNo(2);
    list.Tag = 0;

    InvoiceListReport report(*m_report, list);
    const PreparedReport built = report.prepare();
    QStringList customers;
    for (const PreparedPage &page : built.pages)
        for (const ReportObject *cell : page.findAll(u"F_VEVONEV"_s))
            customers.append(cell->text);
    EXPECT_EQ(customers, (QStringList{u"Harmadik Zrt."_s, u"Második Bt."_s, u"Első Kft."_s}));
    // The program's number format groups thousands with a non-breaking space.
    const auto spaced = [](QString text) { return text.replace(u'_', QChar(0xA0)); };
    EXPECT_EQ(
        report.sumLines(),
        (QStringList{spaced(u"Total net: 2_200 Ft   Total VAT: 594 Ft   Total brutto: 2_794 Ft"_s),
                     spaced(u"Total net: 1_100 EUR   Total VAT: 297 EUR   Total brutto: "
                            "1_397 EUR"_s)}));
    EXPECT_TRUE(built.pageText(built.pages.size() - 1).contains(spaced(u"2_794 Ft"_s)));
    // The list is where it was.
    EXPECT_EQ(list.recNo(), 2);
    EXPECT_EQ(list.Tag, 0);

    // The preview window shows it as a whole page, printable like any list.
    TPrintPreviewForm preview;
    ShowInvoiceListPreview(preview, *m_report, list);
    EXPECT_EQ(preview.InitialSource(), 0);
    ASSERT_FALSE(preview.Report().pages.isEmpty());
    EXPECT_TRUE(preview.Report().pageText(0).contains(u"Harmadik Zrt."_s));
    EXPECT_GT(preview.Report().pageSize.width(), preview.Report().pageSize.height());
    EXPECT_EQ(list.recNo(), 2);
    list.close();
}
