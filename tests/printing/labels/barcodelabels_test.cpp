// Barcode labels of products: the products without a code skipped and named, the check digit
// setting, the label's product text, the sheet, the chosen printer, and a sheet read back from
// its PDF.

#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "printing/engine/printers.h"
#include "printing/engine/reportoutput.h"
#include "printing/labels/barcodelabels.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Takes a fixed list of products through the steps of a label run: products become rows of
// printable codes plus the names of those skipped, the rows are checked against a layout, and the
// sheet is built from them. The built sheet is then measured, written to PDF and read back, or
// painted into an image whose pixels are examined. Only the rows' labels go on to building and
// printing; the skipped names serve the message to the user.
class BarcodeLabelsTest : public InvoicePrintTest
{
protected:
    BarcodeLabels labels() { return BarcodeLabels(*m_report); }
    // The first code has 13 digits with its check digit 5, and the third is the same number
    // without it. Körte has no code and Barack only blanks, which counts as none.
    const QList<BarcodeLabel> products{
        {u"5990000001075"_s, u"Alma"_s, u"Ft 100"_s},
        {QString(), u"Körte"_s, u"Ft 200"_s},
        {u"599000000107"_s, u"Szilva"_s, u"Ft 300"_s},
        {u"  "_s, u"Barack"_s, u"Ft 400"_s},
    };
};

// Collects the codes in label order, so repeated copies show up as neighbours.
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
    // With the check digit off, the 13-digit code is cut to its first twelve digits; the 12-digit
    // code stays as it is either way. Two copies put the same code twice in a row before the next
    // product.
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
        // A skipped product is named once, however many copies were asked for.
        EXPECT_EQ(rows.skipped, (QStringList{u"Körte"_s, u"Barack"_s}));
        const QString message = labels().skippedMessage(rows);
        EXPECT_TRUE(message.contains(u"Körte"_s) && message.contains(u"Barack"_s))
            << qPrintable(message);
        EXPECT_FALSE(message.contains(u"Alma"_s));
    }
    // With nothing skipped the message is empty, so there is nothing to tell.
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
    // The last argument chooses the wording of the price, gross for true and net for false; the
    // price text itself comes unchanged from the product.
    PreparedReport sheet = labels().build(rows.labels, layout, true);
    EXPECT_EQ(sheet.pageSize, QSizeF(210, 297));
    ASSERT_EQ(sheet.pages.size(), 1);
    EXPECT_EQ(textOf(sheet.pages[0], u"MeProductData"_s), u"Gross unit price: Ft 100"_s);
    EXPECT_EQ(sheet.pages[0].find(u"BarCode"_s)->text, u"5990000001075"_s);
    layout.PrintProductName = true;
    sheet = labels().build(rows.labels, layout, false);
    // The name stands above the price, separated by a carriage return.
    EXPECT_EQ(textOf(sheet.pages[0], u"MeProductData"_s), u"Alma\rNet unit price: Ft 100"_s);
    // Six columns of 34.67 mm: the second label stands below the first (column after column).
    const QList<const ReportObject *> bars = sheet.pages[0].findAll(u"BarCode"_s);
    // The two products without a code leave no gap: the third product takes the second place.
    ASSERT_EQ(bars.size(), 2);
    EXPECT_NEAR(bars[1]->rect.top() - bars[0]->rect.top(), 30, 0.001);
    EXPECT_NEAR(bars[1]->rect.left(), bars[0]->rect.left(), 0.001);

    // Label 30 mm (113 px), barcode 25 mm (94 px), upright, centred, with the product text:
    // the bars start ((113 - 94) div 2) + 4 = 13 px below the label's top; 11 px without text.
    EXPECT_NEAR(bars[0]->rect.top() - sheet.pages[0].findAll(u"ShpBorder"_s).value(0)->rect.top(),
                13 / 3.7796, 0.001);
    // Without the product text the same 9 px of halved difference get 2 px instead of 4, which
    // gives 11.
    EXPECT_NEAR(BarcodeLabels::centredBarcodeTop(30, 25, false), 11 / 3.7796, 1e-9);
    // 40 mm (151 px) and 20 mm (76 px): 75 div 2 + 4 = 41 px, whole pixels throughout.
    EXPECT_NEAR(BarcodeLabels::centredBarcodeTop(40, 20, true), 41 / 3.7796, 1e-9);

    TBarcodeTemplate tall;
    // A barcode of 35 mm is higher than the default label of 30 mm, so the layout is refused.
    tall.BarcodeHeight = 35;
    EXPECT_FALSE(labels().layoutProblem(rows, tall).isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath(u"barcodes.pdf"_s);
    writeReportPdf(sheet, file, sheet.name, u"Ledgora"_s);
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 1);
    for (const QString &expected : {u"5990000001075"_s, u"Alma"_s, u"Szilva"_s})
        EXPECT_TRUE(pages[0].contains(expected)) << qPrintable(pages[0]);
    // The last sheet built prints the names, so a skipped product would show up here if it had
    // been given a label.
    EXPECT_FALSE(pages[0].contains(u"Körte"_s));
}

TEST_F(BarcodeLabelsTest, LabelsGoToTheChosenPrinterOnly)
{
    const BarcodeLabels::Rows rows = labels().rows(products, 1, true);
    // An unknown printer name throws instead of sending the labels to another printer.
    EXPECT_THROW(labels().print(rows.labels, {}, true, u"Nincs ilyen nyomtató"_s),
                 PrinterNotAvailable);
}

TEST_F(BarcodeLabelsTest, ATurnedBarcodeRunsItsBarsAcrossTheLabel)
{
    const BarcodeLabels::Rows rows = labels().rows(products.mid(0, 1), 1, true);
    TBarcodeTemplate layout;
    // The values go into the fields by position, so reordering those fields would change this
    // layout. The page is 50 mm wide, and margins of 1 mm on both sides leave 48 mm for the label.
    layout.Sheet = {50, 60, 1, 1, 1, 1, true, 40, 1};
    layout.BarcodeHeight = 20;
    layout.PrintBarcodeText = false;
    layout.RotateBarcode = true;
    EXPECT_TRUE(labels().layoutProblem(rows, layout).isEmpty());
    const PreparedReport sheet = labels().build(rows.labels, layout, false);
    const ReportObject *bars = sheet.pages[0].find(u"BarCode"_s);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->rotation, 90);
    // Turned: 20 mm across the label, the symbol's 27.25 mm down it, inside the 48 x 40 label.
    EXPECT_NEAR(bars->rect.width(), 20, 0.001);
    EXPECT_NEAR(bars->rect.height(), 103 / 3.7796, 0.001);
    EXPECT_GE(bars->rect.left(), 1);
    EXPECT_LE(bars->rect.right(), 49);

    // Drawn: along a line down the middle the bars alternate, across it they do not.
    constexpr double perMm = 10;
    QImage page(int(50 * perMm), int(sheet.pageSize.height() * perMm), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it needs a background before the bars are drawn and
    // counted.
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&page);
        paintReportPage(painter, sheet, 0, perMm);
    }
    const QPointF centre = bars->rect.center() * perMm;
    // Walks from a point in equal steps and counts how often the colour differs from the pixel
    // before; crossing one bar gives at least two changes.
    const auto changes = [&page](QPointF from, QPointF step, int count) {
        int found = 0;
        QRgb last = page.pixel(from.toPoint());
        for (int i = 1; i < count; ++i) {
            const QRgb here = page.pixel((from + step * i).toPoint());
            found += here != last ? 1 : 0;
            last = here;
        }
        return found;
    };
    // Half the symbol's length, about 136 pixels, less 5 to stay clear of its ends. The walk then
    // takes 262 samples, one pixel apart.
    const double half = bars->rect.height() * perMm / 2 - 5;
    EXPECT_GT(changes(centre - QPointF(0, half), QPointF(0, 1), int(2 * half)), 20);
    const double across = bars->rect.width() * perMm / 2 - 5;
    // Across the label the line follows a single bar or gap over 190 samples, so hardly any change
    // is allowed.
    EXPECT_LE(changes(centre - QPointF(across, 0), QPointF(1, 0), int(2 * across)), 2);
}
