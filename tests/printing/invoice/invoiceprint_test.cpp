// The invoice print's entry point: copies of a print run, a real PDF written and reopened, the
// export file name, the helpers other parts call, and the preview window opened for an invoice.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/engine/printers.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/invoicefill.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/invoiceprinthelpers.h"
#include "printing/invoice/ui/invoicepreview.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Runs three copies of an unprinted invoice and then one copy of the same invoice marked as
// printed. The wording therefore depends on two things: the place of the copy in the run and the
// printed state stored in the row.
TEST_F(InvoicePrintTest, PrintRunMarksOnlyTheFirstCopyOfAFirstPrint)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    InvoicePrint print(*m_report);
    const QList<PreparedReport> copies = print.printCopies(10, 3, false);
    ASSERT_EQ(copies.size(), 3);
    QStringList marks;
    QStringList lines;
    for (const PreparedReport &copy : copies) {
        marks.append(textOf(copy.pages[0], u"Meredeti"_s));
        lines.append(textOf(copy.pages[0], u"Mpeldanyszam"_s));
    }
    EXPECT_EQ(marks, (QStringList{u"Original"_s, u"Inappropriate for VAT reclaim"_s,
                                  u"Inappropriate for VAT reclaim"_s}));
    // The text gives the size of the run before the number of the copy, so the second of three
    // copies reads "3/2.".
    EXPECT_EQ(lines, (QStringList{u"instance: 3/1."_s, u"instance: 3/2."_s, u"instance: 3/3."_s}));
    // The run leaves the first-copy flag down, so a later print on the same report object does not
    // inherit it from this one.
    EXPECT_FALSE(m_report->SZLA_First);

    // insertInvoice stores NYOMTATVA as 0. Raising it here makes even the single copy of a new run
    // a reprint, with "(Copy)" added to the text.
    db().execute(u"UPDATE SZLAKIF SET NYOMTATVA=1 WHERE ID=10"_s);
    const QList<PreparedReport> reprint = print.printCopies(10, 1, false);
    EXPECT_EQ(textOf(reprint[0].pages[0], u"Meredeti"_s),
              u"Inappropriate for VAT reclaim (Copy)"_s);
}

TEST_F(InvoicePrintTest, PdfOfALongInvoiceIsWrittenAndReopens)
{
    insertInvoice(10, 12, {{u"ELOTAG"_s, u"SZ/"_s}});
    // A hundred lines push the invoice past one page; the assertion on two pages below keeps the
    // test from passing on a short document.
    for (int i = 1; i <= 100; ++i)
        insertLine(100 + i, 10, u"Termék %1"_s.arg(i), 1, 10);
    InvoicePrint print(*m_report);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"invoice.pdf"_s);
    print.writePdf(10, false, file, true);
    // No load call comes before this one: it lays out the data that writePdf has loaded for
    // invoice 10, so it has to stay after the export.
    const int expectedPages = int(m_report->PrepareInvoice(TReportForm::FRszamla).pages.size());
    ASSERT_GE(expectedPages, 2);

    QPDF pdf;
    // QPDF parses the file anew and throws on one it cannot read, so a damaged PDF fails the test
    // before the page count is compared.
    pdf.processFile(file.toLocal8Bit().constData());
    EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().size(), size_t(expectedPages));
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(),
              "Korvana Invoice PDF export");
    // The "/" of the number never becomes a folder of the export.
    EXPECT_EQ(print.documentNumber(), u"SZ/000012/2024"_s);
    // The prefix "SZ/", the serial 12 padded to six digits and the year 2024 make SZ/000012/2024.
    // Both slashes turn into underscores in the file name, while documentNumber keeps them.
    EXPECT_EQ(print.exportFileName(dir.path(), u"pdf"_s),
              QDir(dir.path()).filePath(u"SZ_000012_2024.pdf"_s));
    EXPECT_FALSE(m_report->SZLA_EInvoiceMark);
}

// The print run of an invoice written in place of the printer: every copy in one PDF, the first
// marked as the original, the others as copies, each page in the file.
TEST_F(InvoicePrintTest, PrintRunPdfHoldsEveryCopyOneAfterTheOther)
{
    insertInvoice(10, 7);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    InvoicePrint print(*m_report);
    const QList<PreparedReport> copies = print.printCopies(10, 3, false);
    // The expected page count is summed from the prepared copies instead of being written as 3, so
    // the test holds even if a copy takes more than one page.
    qsizetype pages = 0;
    for (const PreparedReport &copy : copies)
        pages += copy.pages.size();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"SZ000007.pdf"_s);
    // The invoice and the number of copies must match the printCopies call above, or the two page
    // totals could not be compared.
    print.writePrintRunPdf(10, 3, file, false);

    QPDF pdf;
    pdf.processFile(file.toLocal8Bit().constData());
    EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().size(), size_t(pages));
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(),
              "Korvana Invoice PDF export");
    EXPECT_FALSE(m_report->SZLA_First);
}

// A printer that is not installed (none is, on a new user's desktop) refuses the print by its
// name; Qt would have turned the print into a PDF file of no name that cannot be written ("The
// report FRszamla cannot be written.").
TEST_F(InvoicePrintTest, PrintOnAPrinterThatIsNotInstalledIsRefusedByItsName)
{
    insertInvoice(10, 7);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    m_report->SetPrinter(u"Irodai nyomtató"_s);
    try {
        // FAIL is reached when print returns normally. An exception of another type is not caught
        // here, and GoogleTest reports it as a failure of the test.
        InvoicePrint(*m_report).print(10, 2, false);
        FAIL() << "printed";
    } catch (const PrinterNotAvailable &e) {
        EXPECT_EQ(e.printerName(), u"Irodai nyomtató"_s);
    }
}

TEST_F(InvoicePrintTest, ElectronicInvoicePdfCarriesTheMarkButNoFirstCopyText)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    struct Check : ReportHandlers
    {
    };
    // The flags are set by hand because prepare goes straight to the report and does not pass
    // through InvoicePrint.
    m_report->SZLA_EInvoiceMark = true;
    m_report->SZLA_RemotePrint = true;
    m_report->SZLA_First = true;
    const PreparedPage page = prepare(10).pages[0];
    EXPECT_EQ(textOf(page, u"Mtitle"_s), u"Electronic invoice"_s);
    EXPECT_TRUE(textOf(page, u"Mjogszabaly"_s).contains(u"electronic"_s, Qt::CaseInsensitive));
    // SZLA_First alone does not bring the "Original" text: with the electronic and remote flags
    // also up, the copy wording is printed.
    EXPECT_EQ(textOf(page, u"Meredeti"_s), u"Inappropriate for VAT reclaim (Copy)"_s);
}

TEST_F(InvoicePrintTest, TemplatesOfTheProgramLoadAndAMissingOneIsAnError)
{
    for (const QString &name : {TReportForm::FRszamla, TReportForm::FRszamla_Dep,
                                TReportForm::FRszamla_SecLng, TReportForm::FRszamla_Dep_SecLng}) {
        SCOPED_TRACE(name.toStdString());
        const ReportTemplate report = TReportForm::LoadReportTemplate(name);
        EXPECT_EQ(report.name, name);
        // InvoiceFill answers for LOGOPATH, so a template without this variable would have no
        // place to receive the logo.
        EXPECT_TRUE(report.variables.contains(u"LOGOPATH"_s));
    }
    EXPECT_THROW(TReportForm::LoadReportTemplate(u"FRnothing"_s), ReportError);
}

TEST_F(InvoicePrintTest, VariablesFollowTheSettingsAndThePass)
{
    insertInvoice(10, 1);
    insertLine(20, 10, u"Alma"_s, 1, 100);
    QTemporaryDir dir;
    const QString logo = dir.filePath(u"logo.png"_s);
    // A real image has to be on the disk, because the logo path is given out for an existing file
    // and comes back empty once the file is gone.
    QImage(10, 10, QImage::Format_RGB32).save(logo);
    config().SetLogoPath(logo);
    config().SetLogoOnFirstInv(true);
    config().SetColorPrint(false);
    form().GetSzlaPrintData(10);
    struct Case
    {
        const char *pass;
        bool first;
        bool masolat;
        QString logo;
        int color;
    };
    // The logo follows the first-copy flag and stays on a reprint. The colour differs: it takes
    // its first value when the copy is a first one and not a reprint, and the other value in both
    // remaining cases.
    const Case cases[] = {
        {"first copy", true, false, logo, 15530748},
        {"later copy", false, false, QString(), 16777215},
        {"reprint of a first copy", true, true, logo, 16777215},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pass);
        m_report->SZLA_First = c.first;
        m_report->SZLA_Masolat = c.masolat;
        InvoiceFill fill(*m_report, false, false);
        // The name is in lower case here and in capitals further down; both must find the same
        // variable.
        EXPECT_EQ(fill.getValue(u"logopath"_s)->toString(), c.logo);
        EXPECT_EQ(fill.getValue(u"BGCOLOR"_s)->toInt(), c.color);
    }
    InvoiceFill fill(*m_report, false, false);
    EXPECT_NEAR(fill.getValue(u"TOPMARGIN"_s)->toDouble(), 10.58, 0.01);
    EXPECT_NEAR(fill.getValue(u"BOTTOMMARGIN"_s)->toDouble(), 15.87, 0.01);
    // An unknown name gives no value at all, which a caller can tell apart from a known variable
    // whose value is empty.
    EXPECT_FALSE(fill.getValue(u"UNKNOWN"_s).has_value());
    // The fill was built while the logo still existed, yet it must answer with an empty path after
    // the removal. The file is thus checked when the value is asked for, not when the fill is
    // made.
    QFile::remove(logo);
    m_report->SZLA_First = true;
    EXPECT_EQ(fill.getValue(u"LOGOPATH"_s)->toString(), QString());
}

TEST_F(InvoicePrintTest, PreviewOfADraftRefusesExportAndOfAPrintedInvoiceAllowsIt)
{
    insertInvoice(10, 1, {{u"NYOMTATVA"_s, 1}});
    insertLine(20, 10, u"Alma"_s, 1, 100);
    insertInvoice(40, 0, {}, true);
    insertLine(41, 40, u"Körte"_s, 1, 10, {}, true);
    TPrintPreviewForm preview;
    QStringList messages;
    int asks = 0;
    // These two callbacks stand in for the message box and the file dialog, so the test can count
    // them and runs without a user.
    preview.showInformation = [&messages](const QString &m) { messages.append(m); };
    QTemporaryDir dir;
    preview.chooseFile = [&asks, &dir](const QString &) {
        ++asks;
        return dir.filePath(u"x.pdf"_s);
    };
    ShowInvoicePreview(preview, *m_report, 40, true);
    EXPECT_EQ(preview.InvoicePrintState, ipsInvoiceInProgress);
    EXPECT_EQ(preview.Report().pages[0].find(u"Mcikknev"_s)->text, u"Körte"_s);
    // The click on a draft ends in one message and never gets as far as asking for a file name.
    preview.findChild<QPushButton *>(u"BuPDFExport"_s)->click();
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(messages.size(), 1);

    // The same window is used again, so the state left by the draft must be replaced when the
    // stored invoice is shown.
    ShowInvoicePreview(preview, *m_report, 10, false);
    EXPECT_EQ(preview.InvoicePrintState, ipsEnableInvoicePrint);
    EXPECT_EQ(preview.InvoicePrintExportState, iesEnableInvoicePrintExport);
    preview.findChild<QPushButton *>(u"BuPDFExport"_s)->click();
    // The counter runs on from the draft, so 1 means that this click alone asked for a file.
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"x.pdf"_s)));
}

TEST(InvoicePrintHelpers, PageNumberTextByLanguage)
{
    const QString pages = u"[TotalPages#]/[Page#]"_s;
    // With the Hungarian language file the word follows the numbers after a dot; with another
    // file, or with no file name, it stands before them. The leading space in the second call is
    // dropped.
    EXPECT_EQ(GetOldalszam(pages, u"KVI_hungarian.lng"_s, u"oldal"_s),
              u"[TotalPages#]/[Page#].oldal"_s);
    EXPECT_EQ(GetOldalszam(u" "_s + pages, u"english.lng"_s, u"page"_s),
              u"page [TotalPages#]/[Page#]"_s);
    EXPECT_EQ(GetOldalszam(pages, QString(), u"page"_s), u"page [TotalPages#]/[Page#]"_s);
    EXPECT_EQ(GetOldalszam_SecondLng(pages, u"oldal"_s, u"Seite"_s),
              u"oldal / Seite: [TotalPages#]/[Page#]"_s);
}

TEST(InvoicePrintHelpers, ForintByTitleOrCodeAndAmountsInForint)
{
    struct Row
    {
        QString title;
        QString code;
        bool forint;
    };
    // Either field is enough: "Magyar" passes by its code and "Forint" by its title despite the
    // code XYZ. Letter case and surrounding spaces do not count, as "ft" and " HUF " show.
    const Row rows[] = {
        {u"Forint"_s, u"XYZ"_s, true}, {u"ft"_s, QString(), true},   {u" HUF "_s, QString(), true},
        {u"Magyar"_s, u"huf"_s, true}, {u"Euró"_s, u"EUR"_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        TCurrencyData currency;
        currency.Title = row.title;
        currency.Code = row.code;
        EXPECT_EQ(IsHUFCurrency(currency), row.forint);
    }
    // The amount is multiplied by the rate and the multiplier: 10 * 400 * 1 = 4000.
    EXPECT_DOUBLE_EQ(GetPriceInHuf(10, 400, 1), 4000);
    EXPECT_DOUBLE_EQ(GetPriceInHuf(10, 400, 0), 0); // no multiplier: no forint value
    // The first argument goes before the amount and the last one after it, with a space between;
    // an empty symbol adds no space.
    EXPECT_EQ(amountText(QString(), u"100"_s, u"Ft"_s), u"100 Ft"_s);
    EXPECT_EQ(amountText(u"€"_s, u"1,00"_s, QString()), u"€ 1,00"_s);
}
