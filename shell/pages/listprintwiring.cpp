/*
 * Makes the callbacks that show a printed list in the preview window. Both functions return an
 * empty function when the report or preview window is absent, so a caller tests the result before
 * running it. A callback that was made asks the application for both windows again at each run.
 */
#include "shell/pages/listprintwiring.h"

#include "shell/ledgoraapplication.h"

#include "printing/invoice/treportform.h"
#include "printing/invoice/ui/invoicepreview.h"
#include "printing/lists/documentlistreports.h"

std::function<void(const QString &)> listPrintPreview(LedgoraApplication &app, DataSet &rows,
                                                      ListPrint print)
{
    if (!app.ReportForm() || !app.PrintPreviewForm())
        return {};
    return [&app, &rows, print](const QString &filterCaption) {
        // The rows are held by reference and must outlive the callback; the print function and the
        // caption are copied into the builder.
        ShowListReportPreview(*app.PrintPreviewForm(), *app.ReportForm(),
                              [&rows, print, filterCaption](TReportForm &form) {
                                  return print(form, rows, filterCaption);
                              });
    };
}

std::function<void(DataSet &, const QString &, const QStringList &)>
goodsReceiptSummaryPreview(LedgoraApplication &app)
{
    if (!app.ReportForm() || !app.PrintPreviewForm())
        return {};
    return [&app](DataSet &rows, const QString &filter, const QStringList &totals) {
        ShowListReportPreview(*app.PrintPreviewForm(), *app.ReportForm(),
                              [&rows, filter, totals](TReportForm &form) {
                                  return printGoodsReceiptSummary(form, rows, filter, totals);
                              });
    };
}
