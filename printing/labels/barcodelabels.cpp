/*
 * Turns products into barcode labels and draws them on report pages. The products are first
 * expanded into one entry per printed label, with those lacking a code set aside for a message;
 * the layout check then measures the symbol against its label. Building pairs the labels by index
 * with the cells placeLabels() gives and draws frame, product text, bars and digits in each cell.
 * Neither building nor printing repeats the checks, so the caller has to make them first. Sizes
 * are millimetres, with 3.7796 pixels to the millimetre where a measure comes from the screen.
 */
#include "printing/labels/barcodelabels.h"
#include "printing/labels/labelsheet.h"

#include "printing/documents/documentprint.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

using namespace Qt::StringLiterals;

namespace {
// The symbol's width: 103 report pixels at zoom 1, the zoom times that.
double barcodeWidth(const TBarcodeTemplate &l)
{
    // Zoom 1 gives 27.25 mm and zoom 2 gives 54.5 mm; a zoom of 0 counts as 1 and one of 9 as 5.
    // layoutProblem() and build() both use this width, so the size checked is the size drawn.
    return 103 / 3.7796 * qBound(1, l.Zoom, 5);
}
} // namespace

BarcodeLabels::BarcodeLabels(TReportForm &form)
    : m_form(form)
{}

QString BarcodeLabels::text(const QString &key, const QString &fallback) const
{
    return labelsText(m_form.environment(), key, fallback);
}

BarcodeLabels::Rows BarcodeLabels::rows(const QList<BarcodeLabel> &products, int copies,
                                        bool checksumEnabled) const
{
    Rows result;
    // Taken by value: the code is trimmed and perhaps shortened below, and the caller's list must
    // stay as it was.
    for (BarcodeLabel product : products) {
        product.Barcode = product.Barcode.trimmed();
        if (product.Barcode.isEmpty()) {
            result.skipped.append(product.ProductName);
            continue;
        }
        // Only the length is tested, after the trimming, so surrounding blanks do not hide a
        // 13-digit code: 5901234123457 becomes 590123412345.
        if (!checksumEnabled && product.Barcode.size() == 13)
            product.Barcode.chop(1);
        // A copy count of 0 or less still gives one label. The copies of a product follow one
        // another: A and B with two copies become A, A, B, B.
        for (int copy = 0; copy < qMax(1, copies); ++copy)
            result.labels.append(product);
    }
    return result;
}

QString BarcodeLabels::skippedMessage(const Rows &rows) const
{
    if (rows.skipped.isEmpty())
        return {};
    return text(u"BarcodeMissingWarning"_s,
                u"These products have no barcode, no label is printed for them:"_s) +
           u"\r"_s + rows.skipped.join(u"\r"_s);
}

QString BarcodeLabels::layoutProblem(const Rows &rows, const TBarcodeTemplate &l) const
{
    if (rows.labels.isEmpty())
        return text(u"NoBarcodeToPrintWarning"_s, u"There is no barcode label to print!"_s);
    // The same call as in build(), so the columns and rows tested here are those the labels will
    // get.
    const LabelPlacement placement = placeLabels(l.Sheet, int(rows.labels.size()));
    // A centred symbol needs only its own size; otherwise the correction that pushes it from the
    // label's corner counts as well.
    const double right = l.BarcodeCenter ? barcodeWidth(l) : l.LeftCorrection + barcodeWidth(l);
    const double bottom = l.BarcodeCenter ? l.BarcodeHeight : l.TopCorrection + l.BarcodeHeight;
    // Turned, the symbol's width runs down the label and its height across.
    const double across = l.RotateBarcode ? bottom : right;
    // With the defaults (height 25, zoom 1, label height 30) a turned symbol needs 25 mm across
    // and 27.25 mm down and passes the height test. At zoom 2 it needs 54.5 mm down and is
    // refused. A size equal to its room still fits.
    const double down = l.RotateBarcode ? right : bottom;
    if (placement.rowsPerPage < 1 || placement.columnWidth < across || l.Sheet.TicketHeight < down)
        return text(u"EtiquetteTooLargeWarning"_s,
                    u"The label does not fit the page! Check the sizes of the label and the "
                    "page."_s);
    return {};
}

double BarcodeLabels::centredBarcodeTop(double labelHeight, double barcodeHeight, bool withText)
{
    // Counted in whole screen pixels (96 per inch), as the label templates were drawn: half the
    // free height and a small gap, a larger one when the product text stands above the bars.
    constexpr double pixelsPerMm = 3.7796;
    // For a 30 mm label and a 25 mm barcode: 113 - 94 = 19 pixels free, halved as integers to 9.
    // With the gap of 2 that is 11 pixels or 2.91 mm, with the gap of 4 it is 13 pixels or 3.44
    // mm.
    const int free = qRound(labelHeight * pixelsPerMm) - qRound(barcodeHeight * pixelsPerMm);
    return (free / 2 + (withText ? 4 : 2)) / pixelsPerMm;
}

PreparedReport BarcodeLabels::build(const QList<BarcodeLabel> &labels, const TBarcodeTemplate &l,
                                    bool grossPrices) const
{
    // True when at least one text line stands above the bars; it widens the gap of a centred
    // barcode and makes the product text visible.
    const bool memo = l.PrintProductName || l.PrintProductPrice;
    const QString caption = grossPrices ? text(u"GrossUnitPriceCaption"_s, u"Gross unit price"_s)
                                        : text(u"NetUnitPriceCaption"_s, u"Net unit price"_s);
    const LabelPlacement placement = placeLabels(l.Sheet, int(labels.size()));
    PreparedReport report;
    report.name = text(u"BarcodePrintCaption"_s, u"Barcode print"_s);
    report.pageSize = placement.pageSize;
    constexpr double memoHeight = 12 / 3.7796;
    const double width = barcodeWidth(l);
    for (qsizetype i = 0; i < placement.cells.size(); ++i) {
        const auto &[pageIndex, cell] = placement.cells[i];
        // A page is added when a cell names the next index. This counts on the cells coming in
        // page order without gaps, as the objects go to the last page.
        if (pageIndex == report.pages.size())
            report.pages.append(PreparedPage());
        const BarcodeLabel &label = labels[i];
        const ReportObject border = labelBorder(cell, l.TicketBorder);
        // The label's contents are laid out upright in frame; turned, frame is the label on
        // its side and the contents are turned back onto the label.
        const QSizeF frame = l.RotateBarcode ? cell.size().transposed() : cell.size();

        ReportObject barcode;
        barcode.name = u"BarCode"_s;
        barcode.kind = ObjectKind::Barcode;
        barcode.text = label.Barcode;
        // A turned symbol is centred by plain halves in both directions; only the upright one
        // takes its top from the pixel count.
        const QPointF at = l.BarcodeCenter
                               ? QPointF((frame.width() - width) / 2,
                                         l.RotateBarcode ? (frame.height() - l.BarcodeHeight) / 2
                                                         : centredBarcodeTop(l.Sheet.TicketHeight,
                                                                             l.BarcodeHeight, memo))
                               : QPointF(l.LeftCorrection, l.TopCorrection);
        barcode.rect = QRectF(at, QSizeF(width, l.BarcodeHeight));
        // The digits under the bars.
        ReportObject digits;
        digits.name = u"BarCodeText"_s;
        digits.text = label.Barcode;
        digits.fontSize = 9;
        digits.wordWrap = false;
        digits.expressions = false;
        digits.alignment = 0x0004 | 0x0020;
        digits.visible = l.PrintBarcodeText;
        constexpr double digitsHeight = 3.5;
        // The digits take their room from the bars: of a height of 25 mm, 21.5 go to the bars and
        // 3.5 to the digits, so the total stays what layoutProblem() checked. The bars keep at
        // least 1 mm.
        if (l.PrintBarcodeText)
            barcode.rect.setHeight(qMax(1.0, l.BarcodeHeight - digitsHeight));
        digits.rect = QRectF(barcode.rect.left(), barcode.rect.bottom(), width, digitsHeight);

        QStringList lines;
        if (l.PrintProductName)
            lines.append(label.ProductName);
        if (l.PrintProductPrice)
            lines.append(caption + u": "_s + label.ProductPrice);
        ReportObject product;
        product.name = u"MeProductData"_s;
        product.text = lines.join(u'\r');
        product.fontSize = 6;
        product.wordWrap = false;
        product.expressions = false;
        product.visible = memo;
        // 0 is left and 2 is right; any other value is centred.
        product.alignment = (l.ProductNameAlign == 0   ? 0x0001
                             : l.ProductNameAlign == 2 ? 0x0002
                                                       : 0x0004) |
                            0x0020;
        // The text grows upwards from the top of the bars, about 3.2 mm a line, with half a
        // millimetre kept free at both sides. With no lines the height is 0 and the object is
        // hidden.
        product.rect = QRectF(0.5, barcode.rect.top() - memoHeight * lines.size(),
                              frame.width() - 1, memoHeight * lines.size());
        for (ReportObject *object : {&product, &barcode, &digits}) {
            const QRectF r = object->rect;
            if (l.RotateBarcode) {
                object->rotation = 90;
                // The upright x axis runs up the label from its bottom edge and the y axis runs
                // from left to right. In a cell 34 wide and 60 high at 0,0, a rectangle at 10,5 of
                // 27 x 21 lands at 5,23 with the size 21 x 27.
                object->rect = QRectF(cell.left() + r.y(), cell.top() + frame.width() - r.right(),
                                      r.height(), r.width());
            } else {
                object->rect = r.translated(cell.topLeft());
            }
        }
        // The objects are copied into the page, so this has to follow the loop that sets their
        // final places. The frame was made from the cell itself and needs no move.
        report.pages.last().objects.append({border, product, barcode, digits});
    }
    return report;
}

void BarcodeLabels::print(const QList<BarcodeLabel> &labels, const TBarcodeTemplate &layout,
                          bool grossPrices, const QString &printerName) const
{
    // The lambda refers to the arguments of this call, so it must not be kept beyond it.
    printDocumentRun(printerName,
                     [&] { return QList<PreparedReport>{build(labels, layout, grossPrices)}; });
}
