// Barcode labels of products: the products without a code skipped and named, the check digit
// setting, the label's product text, the sheet, the chosen printer, and a sheet read back from
// its PDF.

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "printing/engine/printers.h"
#include "printing/engine/reportoutput.h"
#include "printing/labels/barcodelabels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
class BarcodeLabelsTest : public InvoicePrintTest
{
protected:
    BarcodeLabels labels() { return BarcodeLabels(*m_report); }
    const QList<BarcodeLabel> products{
        {u"5990000001075"_s, u"Alma"_s, u"Ft 100"_s},
        {QString(), u"Körte"_s, u"Ft 200"_s},
        {u"599000000107"_s, u"Szilva"_s, u"Ft 300"_s},
        {u"  "_s, u"Barack"_s, u"Ft 400"_s},
    };
};

QStringList codes(const QList<BarcodeLabel> &labels)
{
    QStringList result;
    for (const BarcodeLabel &label : labels)
        result.append(label.Barcode);
    return result;
}
} // namespace

TEST_F(BarcodeLabelsTest, ProductsWithoutACodeAreSkippedAndNamed)
{
    struct Case
    {
        bool checksum;
        int copies;
        QStringList codes;
    } cases[] = {
        {true, 1, {u"5990000001075"_s, u"599000000107"_s}},
        {false, 1, {u"599000000107"_s, u"599000000107"_s}},
        {true, 2, {u"5990000001075"_s, u"5990000001075"_s, u"599000000107"_s, u"599000000107"_s}},
    };
    for (const Case &c : cases) {
        const BarcodeLabels::Rows rows = labels().rows(products, c.copies, c.checksum);
        EXPECT_EQ(codes(rows.labels), c.codes) << c.checksum << c.copies;
        EXPECT_EQ(rows.skipped, (QStringList{u"Körte"_s, u"Barack"_s}));
        const QString message = labels().skippedMessage(rows);
        EXPECT_TRUE(message.contains(u"Körte"_s) && message.contains(u"Barack"_s))
            << qPrintable(message);
        EXPECT_FALSE(message.contains(u"Alma"_s));
    }
    EXPECT_TRUE(labels().skippedMessage(labels().rows({products[0]}, 1, true)).isEmpty());
    // Nothing left to print is told too.
    EXPECT_FALSE(labels().layoutProblem(labels().rows({products[1]}, 1, true), {}).isEmpty());
}

TEST_F(BarcodeLabelsTest, TheLabelCarriesTheCodeAndTheChosenProductText)
{
    const BarcodeLabels::Rows rows = labels().rows(products, 1, true);
    TBarcodeTemplate layout;
    EXPECT_TRUE(labels().layoutProblem(rows, layout).isEmpty());
    layout.PrintProductPrice = true;
    PreparedReport sheet = labels().build(rows.labels, layout, true);
    EXPECT_EQ(sheet.pageSize, QSizeF(210, 297));
    ASSERT_EQ(sheet.pages.size(), 1);
    EXPECT_EQ(textOf(sheet.pages[0], u"MeProductData"_s), u"Gross unit price: Ft 100"_s);
    EXPECT_EQ(sheet.pages[0].find(u"BarCode"_s)->text, u"5990000001075"_s);
    layout.PrintProductName = true;
    sheet = labels().build(rows.labels, layout, false);
    EXPECT_EQ(textOf(sheet.pages[0], u"MeProductData"_s), u"Alma\rNet unit price: Ft 100"_s);
    // Six columns of 34.67 mm: the second label stands below the first (column after column).
    const QList<const ReportObject *> bars = sheet.pages[0].findAll(u"BarCode"_s);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_NEAR(bars[1]->rect.top() - bars[0]->rect.top(), 30, 0.001);
    EXPECT_NEAR(bars[1]->rect.left(), bars[0]->rect.left(), 0.001);

    TBarcodeTemplate tall;
    tall.BarcodeHeight = 35;
    EXPECT_FALSE(labels().layoutProblem(rows, tall).isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath(u"barcodes.pdf"_s);
    writeReportPdf(sheet, file, sheet.name, u"Ledgora"_s);
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 1);
    for (const QString &expected : {u"5990000001075"_s, u"Alma"_s, u"Szilva"_s})
        EXPECT_TRUE(pages[0].contains(expected)) << qPrintable(pages[0]);
    EXPECT_FALSE(pages[0].contains(u"Körte"_s));
}

TEST_F(BarcodeLabelsTest, LabelsGoToTheChosenPrinterOnly)
{
    const BarcodeLabels::Rows rows = labels().rows(products, 1, true);
    EXPECT_THROW(labels().print(rows.labels, {}, true, u"Nincs ilyen nyomtató"_s),
                 PrinterNotAvailable);
}
