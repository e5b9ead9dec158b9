#include "shell/pages/goodsreceiptwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/pages/customerdocumentwiring.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "stock/tstockdataform.h"

using namespace Qt::StringLiterals;

std::function<bool(int supplierId)> goodsReceiptSupplierEditor(TMainForm &main,
                                                               LedgoraApplication &app)
{
    return [&main, &app](int supplierId) {
        TDataForm *data = app.DataForm();
        TStockDataForm *stock = app.StockDataForm();
        if (!data || !stock)
            return false;
        DataSet &header = stock->BebizfT_TMP;
        if (!header.isActive() || header.isEmpty())
            return false;
        if (!editCustomerIntoDraft(main, app, dtBebizonylat, supplierId, [&header](DataSet &rows) {
                fillCustomerFromDraft(rows, header, u"SZALLITO"_s);
            }))
            return false;
        // The customer editor writes into the data module's drafts only; the receipt's draft is
        // the stock module's, so the saved customer (the current customer row) goes in here.
        data->VevoBeir(header);
        return true;
    };
}
