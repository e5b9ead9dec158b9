#pragma once

#include <QString>

#include <functional>

class TPrintPreviewForm;
class TReportForm;

// Opens the preview of an invoice: a stored one by its id, or the user's draft. The preview may
// print a stored invoice (through printInvoice, the invoice page's print) and export it once it
// has been printed; a draft may be neither printed nor exported. With showBilingual (and the
// second language switched on) the bilingual report is shown first.
void ShowInvoicePreview(TPrintPreviewForm &preview, TReportForm &form, int invoiceId, bool draft,
                        std::function<void()> printInvoice = {}, bool showBilingual = false);

class DataSet;

// Opens the preview of the printed invoice list over the list's rows, in the whole-page view;
// it may be printed and exported like any list.
void ShowInvoiceListPreview(TPrintPreviewForm &preview, TReportForm &form, DataSet &list,
                            const QString &filterCaption = {},
                            const QString &bookCaption = {});

struct PreparedReport;

// Opens the preview of a printed list that build prepares, in the whole-page view (or at 100 %
// when actualSize is set), under its print source; it may be printed and exported like any list.
void ShowListReportPreview(TPrintPreviewForm &preview, TReportForm &form,
                           std::function<PreparedReport(TReportForm &)> build, int source = 0,
                           bool actualSize = false);
