#include "shell/pages/duelistwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "documents/goodsreceipts/ui/tduelistwindow.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

void showDueListAtStartUp(TMainForm &main)
{
    LedgoraApplication &app = main.Application();
    TDataForm *data = app.DataForm();
    ListDataSets *lists = app.ListDataSetsOf();
    TConfig &config = *main.config();
    if (!data || !lists || !config.GetCreditDebitCheckOnStartUp())
        return;
    if (data->DataBase
            .scalar(u"SELECT (SELECT COUNT(*) FROM SZLAKIF) + (SELECT COUNT(*) FROM BEBIZF) "
                    "FROM RDB$DATABASE"_s)
            .toInt() == 0)
        return;
    TCreditListFilter filter;
    filter.CreditType = config.GetCreditListFilter_CreditType();
    auto *window = new TDueListWindow(*data, *lists, config, *main.Provider(), &main);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->CheckUnpayedCert(1, true, filter))
        delete window;
}
