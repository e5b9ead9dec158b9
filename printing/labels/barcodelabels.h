#pragma once

#include "printing/engine/reportengine.h"
#include "printing/labels/labelsheet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TReportForm;

// Shows a report the label windows build in the preview window (the shell sets it).
using LabelPreview = std::function<void(const std::function<PreparedReport()> &build)>;

// A sheet or roll of product barcode labels (millimetres). The frame, the name, price and
// alignment choices are not part of a stored template.
struct TBarcodeTemplate
{
    LabelSheet Sheet{210, 297, 1, 1, 1, 1, false, 30, 6};
    int BarcodeHeight = 25;
    int TopCorrection = 1, LeftCorrection = 1; // the barcode's place when not centred
    bool BarcodeCenter = true;
    bool PrintBarcodeText = true;
    int Zoom = 1;               // 1..5: the bars' width
    bool RotateBarcode = false; // the barcode turned by 90 degrees
    bool TicketBorder = false;
    bool PrintProductName = false, PrintProductPrice = false;
    int ProductNameAlign = 1; // 0 left, 1 centre, 2 right
};

// One label: the product's code, name and price text (with its currency's symbols).
struct BarcodeLabel
{
    QString Barcode, ProductName, ProductPrice;
};

// The barcode labels of products on the chosen label printer.
class BarcodeLabels
{
public:
    explicit BarcodeLabels(TReportForm &form);

    struct Rows
    {
        QList<BarcodeLabel> labels;
        QStringList skipped; // products without a code: no label, and told
    };
    // The labels of the products, copies each; without the check digit setting a 13-digit code
    // goes to the label as its first twelve digits.
    Rows rows(const QList<BarcodeLabel> &products, int copies, bool checksumEnabled) const;
    // The message naming the products skipped; empty when none was.
    QString skippedMessage(const Rows &rows) const;
    // What stops the run (no label, a barcode taller than its label, a label wider than its
    // column or no row on the page); empty when it may print.
    QString layoutProblem(const Rows &rows, const TBarcodeTemplate &layout) const;

    // The top of an upright centred barcode in its label (mm): the label and barcode heights
    // in whole pixels, half the difference and 4 pixels with the product text, 2 without.
    static double centredBarcodeTop(double labelHeight, double barcodeHeight, bool withText);
    // grossPrices: the price is captioned as a gross unit price, else as a net one.
    PreparedReport build(const QList<BarcodeLabel> &labels, const TBarcodeTemplate &layout,
                         bool grossPrices) const;
    // Prints on the printer chosen in the window (without the printer dialog); throws
    // PrinterNotAvailable when it cannot take the print, and nothing is printed.
    void print(const QList<BarcodeLabel> &labels, const TBarcodeTemplate &layout, bool grossPrices,
               const QString &printerName) const;

private:
    QString text(const QString &key, const QString &fallback) const;

    TReportForm &m_form;
};
