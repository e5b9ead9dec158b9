// The outputs of a built report: EAN-13 symbols, page images, PDF files reopened with qpdf, and
// export file names made of document numbers.

#include "tests/printing/engine/reporttesting.h"

#include "printing/engine/reportoutput.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks rendered pages, written files and plain string results against sizes and positions worked
// out by hand. One builder makes a single page holding a red fill, a picture whose file does not
// exist and a text, with the frame switched on by its argument; objects are placed in millimetres,
// and tests needing more pages append copies of the first. The image test samples pixels at those
// positions, so moving an object means moving its sample point. Files go into a temporary folder
// that is removed when the test ends.
PreparedReport shapesReport(bool pageFrame)
{
    PreparedReport report;
    report.name = u"Shapes"_s;
    report.margins = QMarginsF(10, 10, 10, 10);
    report.pageFrame = pageFrame;
    report.pageFrameWidth = 2;
    PreparedPage page;
    ReportObject fill;
    fill.name = u"ShpRed"_s;
    fill.kind = ObjectKind::Shape;
    fill.rect = QRectF(50, 50, 40, 20);
    fill.fillColor = Qt::red;
    page.objects.append(fill);
    ReportObject logo;
    logo.name = u"PicLogo"_s;
    logo.kind = ObjectKind::Picture;
    logo.rect = QRectF(100, 100, 40, 20);
    logo.text = u"/nowhere/logo.png"_s;
    page.objects.append(logo);
    ReportObject text;
    text.name = u"MText"_s;
    text.rect = QRectF(20, 150, 100, 10);
    text.text = u"Számla"_s;
    page.objects.append(text);
    report.pages.append(page);
    return report;
}

} // namespace

TEST(Ean13, ModulesCarryGuardsAndTheCheckDigit)
{
    // Twelve digits get their check digit computed: the weighted sum here is 89, so the digit is 1
    // and the thirteen-digit form below must give the same modules.
    const QString modules = ean13Modules(u"400638133393"_s);
    ASSERT_EQ(modules.size(), 95);
    EXPECT_TRUE(modules.startsWith(u"101"_s));
    // The 95 modules are 3 for the start guard, 42 for six digits, 5 for the centre guard, 42 and
    // 3, so the centre guard starts at 3 + 42 = 45.
    EXPECT_EQ(modules.mid(45, 5), u"01010"_s);
    EXPECT_TRUE(modules.endsWith(u"101"_s));
    EXPECT_EQ(ean13Modules(u"4006381333931"_s), modules);    // the right check digit
    EXPECT_TRUE(ean13Modules(u"4006381333932"_s).isEmpty()); // a wrong one
    EXPECT_TRUE(ean13Modules(u"40063813339A"_s).isEmpty());
    EXPECT_TRUE(ean13Modules(u"12345"_s).isEmpty());
}

TEST(ReportOutput, PageImageShowsFillsAndThePageFrameAndLeavesOutAMissingPicture)
{
    const double dpi = 50;
    const double k = dpi / 25.4;
    const QImage framed = renderReportPage(shapesReport(true), 0, dpi);
    EXPECT_EQ(framed.width(), qCeil(210 * k));
    // The fill covers x 50 to 90 and y 50 to 70, so its centre (70, 60) falls on pixel (137, 118).
    EXPECT_EQ(QColor(framed.pixel(int(70 * k), int(60 * k))), QColor(Qt::red));
    EXPECT_EQ(QColor(framed.pixel(int(120 * k), int(110 * k))), QColor(Qt::white)); // no logo
    EXPECT_LT(qGray(framed.pixel(int(10 * k), int(100 * k))), 128); // the frame's left side
    const QImage plain = renderReportPage(shapesReport(false), 0, dpi);
    // The same spot without a frame must be white, which shows that the dark pixel above came from
    // the frame and not from an object.
    EXPECT_EQ(QColor(plain.pixel(int(10 * k), int(100 * k))), QColor(Qt::white));
}

TEST(ReportOutput, PdfHasEveryPageAndTheTitleWhenReopened)
{
    PreparedReport report = shapesReport(true);
    report.pages.append(report.pages.first());
    report.pages.append(report.pages.first());
    QTemporaryDir dir;
    const QString file = dir.filePath(u"invoice.pdf"_s);
    writeReportPdf(report, file, u"Invoice export"_s, u"Korvana"_s);

    QPDF pdf;
    pdf.processFile(file.toLocal8Bit().constData());
    EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().size(), 3u);
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    ASSERT_TRUE(info.isDictionary());
    EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "Invoice export");
    // getAttribute also finds a box inherited from a parent node of the page tree. Items 2 and 3
    // are the upper right corner in points, about 595 by 842 for A4.
    QPDFObjectHandle box =
        QPDFPageDocumentHelper(pdf).getAllPages().at(0).getAttribute("/MediaBox", false);
    ASSERT_TRUE(box.isArray());
    EXPECT_NEAR(box.getArrayItem(2).getNumericValue(), 210 / 25.4 * 72, 1);
    EXPECT_NEAR(box.getArrayItem(3).getNumericValue(), 297 / 25.4 * 72, 1);
}

TEST(ReportOutput, ImagesAreNumberedWhenThereIsMoreThanOnePage)
{
    PreparedReport report = shapesReport(false);
    QTemporaryDir dir;
    EXPECT_EQ(writeReportImages(report, dir.filePath(u"one.png"_s), 30),
              QStringList{dir.filePath(u"one.png"_s)});
    report.pages.append(report.pages.first());
    const QStringList two = writeReportImages(report, dir.filePath(u"two.png"_s), 30);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(two, (QStringList{dir.filePath(u"two_1.png"_s), dir.filePath(u"two_2.png"_s)}));
    for (const QString &file : two)
        EXPECT_FALSE(QImage(file).isNull());
    EXPECT_THROW(writeReportImages(report, dir.filePath(u"missing/folder/x.png"_s), 30),
                 ReportError);
}

TEST(ReportOutput, ExportNameOfADocumentNumberNeverNamesAFolder)
{
    struct Row
    {
        QString number;
        QString stem;
    };
    const Row rows[] = {
        {u"SZ000012/2024"_s, u"SZ000012_2024"_s},
        {u"../../etc/passwd"_s, u"_.._etc_passwd"_s}, // leading dots dropped
        {u"A:\\B"_s, u"A__B"_s},
        {u"Számla 7"_s, u"Számla_7"_s},
        {u"/"_s, u"_"_s},
        {u""_s, u"document"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.number.toStdString());
        EXPECT_EQ(exportFileStem(row.number), row.stem);
        EXPECT_FALSE(exportFileStem(row.number).contains(u'/'));
    }
}
