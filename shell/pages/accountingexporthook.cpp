// The invoice list's accounting exports, with what they need of the main window: the texts,
// messages, the issuer's and the user's names, the program's name and version and its folder.
#include "shell/pages/accountingexporthook.h"

#include "shell/core/programidentity.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "exchange/accounting/ui/accountingexportmenu.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"

#include <QLocale>

void hookAccountingExports(TInvoiceFrame *frame, TMainForm &main, LedgoraApplication &app)
{
    // The menu is the Queries tab's, made with it.
    frame->WhenQueryPageMade([&main, &app, frame](TInvoiceQueryPage &made) {
        TInvoiceQueryPage *page = &made;
        addAccountingExportMenu(page, [&main, &app, frame, page] {
            AccountingExportHost host{*app.DataForm(),
                                      app.Dialogs(),
                                      *frame->Provider(),
                                      ProgramIdentity::applicationTitle(),
                                      ProgramIdentity::version(),
                                      app.options().programFolder};
            host.companyName = [&main] { return main.config()->GetSzallito_nev(); };
            host.userName = [&app] { return app.LoginedUser.UserName; };
            host.ownSpecial = app.OwnSpecial;
            host.programDecimal = QLocale().decimalPoint();
            host.listChanged = [page] { page->BuRefreshInvoiceListClick(); };
            host.config = [&main]() -> TConfig & { return *main.config(); };
            return host;
        });
    });
}
