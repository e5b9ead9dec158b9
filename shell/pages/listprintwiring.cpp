#include "shell/pages/listprintwiring.h"

#include "shell/ledgoraapplication.h"

#include "printing/invoice/treportform.h"
#include "printing/invoice/ui/invoicepreview.h"

std::function<void(const QString &)> listPrintPreview(LedgoraApplication &app, DataSet &rows,
                                                      ListPrint print)
{
    if (!app.ReportForm() || !app.PrintPreviewForm())
        return {};
    return [&app, &rows, print](const QString &filterCaption) {
        ShowListReportPreview(*app.PrintPreviewForm(), *app.ReportForm(),
                              [&rows, print, filterCaption](TReportForm &form) {
                                  return print(form, rows, filterCaption);
                              });
    };
}
