/*
 * Opens the window of due receivables and payables and supplies its print function. The start-up
 * entry puts two checks in front, the setting and a count of stored documents, then goes the same
 * way as a direct request. That way builds the window, gives it the print function and lets the
 * window's own check decide whether it stays.
 */
#include "shell/pages/duelistwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "documents/goodsreceipts/ui/tduelistwindow.h"

#include "data/datamodule/tdataform.h"
#include "printing/invoice/treportform.h"
#include "printing/invoice/ui/invoicepreview.h"
#include "printing/lists/registerreports.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

void showDueListAtStartUp(TMainForm &main)
{
    LedgoraApplication &app = main.Application();
    TDataForm *data = app.DataForm();
    if (!data || !main.config()->GetCreditDebitCheckOnStartUp())
        return;
    // RDB$DATABASE holds exactly one row, so the two counts come back as one number: 0 invoices
    // and 0 receipts give 0 and nothing opens, 0 and 3 give 3 and the check goes on.
    if (data->DataBase
            .scalar(u"SELECT (SELECT COUNT(*) FROM SZLAKIF) + (SELECT COUNT(*) FROM BEBIZF) "
                    "FROM RDB$DATABASE"_s)
            .toInt() == 0)
        return;
    showDueList(main);
}

void showDueList(TMainForm &main)
{
    LedgoraApplication &app = main.Application();
    TDataForm *data = app.DataForm();
    ListDataSets *lists = app.ListDataSetsOf();
    TConfig &config = *main.config();
    if (!data || !lists)
        return;
    TCreditListFilter filter;
    filter.CreditType = config.GetCreditListFilter_CreditType();
    auto *window = new TDueListWindow(*data, *lists, config, *main.Provider(), &main);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPrint(dueListPrint(app));
    // WA_DeleteOnClose works only through a close, so a window that is not wanted has to be
    // deleted here, or it would stay with its parent.
    if (!window->CheckUnpayedCert(1, true, filter))
        delete window;
}

std::function<void(bool receivables)> dueListPrint(LedgoraApplication &app)
{
    TDataForm *data = app.DataForm();
    if (!data || !app.ReportForm() || !app.PrintPreviewForm())
        return {};
    // The printed lists read the shared tables as they are filtered.
    return [&app, data](bool receivables) {
        ShowListReportPreview(*app.PrintPreviewForm(), *app.ReportForm(),
                              [data, receivables](TReportForm &form) {
                                  return receivables
                                             ? printReceivables(form, data->IncomingListT,
                                                                data->IncomingSumByCurrencyT)
                                             : printPayables(form, data->OutgoingListT,
                                                             data->OutgoingSumQ);
                              });
    };
}
