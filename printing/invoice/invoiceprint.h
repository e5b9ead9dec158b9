#pragma once

#include "printing/engine/reportengine.h"

#include <QList>
#include <QString>

#include <optional>

class TReportForm;

// What the invoice page calls to print, preview or save an invoice: a stored one by its id or
// the user's draft. Each call loads the invoice's print data into the data module, sets the
// report window's flags for the pass and builds the report.
class InvoicePrint
{
public:
    explicit InvoicePrint(TReportForm &form);

    // The invoice whose print data are loaded: "SZ000012/2024".
    QString documentNumber() const;
    // NYOMTATVA of the loaded invoice (0 never printed, 1 printed, 2 delivered).
    int printingStatus() const;

    // The preview's pair: the primary report and, when asked for, the bilingual one.
    struct PreviewReports
    {
        PreparedReport primary;
        std::optional<PreparedReport> bilingual;
    };
    // The invoice as its next print looks (see previewPass).
    PreviewReports preview(int invoiceId, bool draft, bool withSecondLanguage);

    // The copies a preview shows: a draft and an invoice not yet printed the book's copies
    // (at least one); an invoice printed on paper one copy marked as a copy; a remotely delivered
    // one carries the delivery mark.
    struct PreviewPass
    {
        int copies = 1;
        bool copy = false;
        bool remote = false;
    };
    static PreviewPass previewPass(bool draft, int nyomtatva, int bookCopies);

    // One report per copy of a print run: the first copy of a first print carries the
    // first-copy mark, the others the later-copy texts; a reprint (copy) marks every copy.
    QList<PreparedReport> printCopies(int invoiceId, int copies, bool secondLanguage);

    // Prints the copies of a stored invoice on the report window's printer without a dialog.
    // Recording the print (NYOMTATVA) stays with the caller. Throws PrinterNotAvailable, before
    // anything is prepared, when that printer cannot take the print.
    void print(int invoiceId, int copies, bool secondLanguage);
    // The same print run written into one PDF file in place of the printer: the copies one after
    // the other, the first of a first print carrying the first-copy mark. Recording stays with
    // the caller. Throws ReportError when the file cannot be written.
    void writePrintRunPdf(int invoiceId, int copies, const QString &fileName,
                          bool secondLanguage);

    // Writes the invoice as a PDF file; the electronic invoice form marks it as such and leaves
    // out the first-copy mark. Throws ReportError when the file cannot be written.
    void writePdf(int invoiceId, bool draft, const QString &fileName, bool electronicInvoice,
                  bool secondLanguage = false);
    // The file name an export proposes in the folder: the invoice number made safe.
    QString exportFileName(const QString &folder, const QString &suffix) const;

private:
    void load(int invoiceId, bool draft);

    TReportForm &m_form;
};
