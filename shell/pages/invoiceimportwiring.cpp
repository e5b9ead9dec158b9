// The invoice import on the invoice page: its button and the requests of other programs open
// the import window under the "SZLAIMPORT" table lock; a ready staged invoice becomes the
// invoice page's new draft, whose close marks it done.

#include "shell/pages/pagewiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "exchange/import/importconversion.h"
#include "exchange/import/importdata.h"
#include "exchange/import/importdeposit.h"
#include "exchange/import/importquotation.h"
#include "exchange/import/importupdate.h"
#include "exchange/import/ui/tinvoiceimportform.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/settings/tconfig.h"
#include "webshop/wsdataform.h"

#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

class InvoiceImportHost
{
public:
    InvoiceImportHost(TMainForm &main, LedgoraApplication &app, TInvoiceFrame &page)
        : m_main(main)
        , m_app(app)
        , m_page(page)
        , m_data(app.DataForm()->DataBase)
    {
        m_data.setUser(app.LoginedUser);
    }

    // Importing makes invoices: it needs the right of making them.
    bool mayImport() const { return m_data.allows(AccessRight::NewInvoice); }

    bool windowOpen() const { return !m_window.isNull(); }
    void showOpenWindow()
    {
        if (m_window) {
            m_window->raise();
            m_window->activateWindow();
        }
    }

    // The window, with the file read first when one is named; one workstation at a time.
    void open(const QString &file)
    {
        if (!mayImport()) {
            m_app.Dialogs().Information(m_main.Provider()->GetValue(u"AccessDeniedInformation"_s),
                                        false, itWarning);
            return;
        }
        Users *users = m_app.UserServices();
        const QString owner = m_main.lockName();
        if (users && !users->LockHandler(u"SZLAIMPORT"_s, owner))
            return;
        const auto unlock = qScopeGuard([users, owner] {
            if (users)
                users->UnlockTable(u"SZLAIMPORT"_s, owner, false);
        });
        InvoiceImportServices services{m_data,
                                       m_app.Dialogs(),
                                       [this]() -> TConfig & { return *m_main.config(); },
                                       m_main.fAppDir,
                                       m_app.DataForm()->productViewName(),
                                       [this](qint64 invoiceId) { return toInvoice(invoiceId); }};
        services.toQuotation = [this](qint64 invoiceId) { return toQuotation(invoiceId); };
        if (m_page.DepositSheet())
            services.toDeposit = [this](qint64 invoiceId) { return toDeposit(invoiceId); };
        TInvoiceImportForm window(std::move(services), &m_main);
        m_window = &window;
        window.InitInvoiceImport();
        if (!file.isEmpty())
            window.InvoiceImport(file);
        window.exec();
    }

private:
    // Once the new draft is open: the paired customer and products brought up to date first
    // when the user asks for it, and the lists the draft copies them from read again.
    void updateMasterData(qint64 invoiceId)
    {
        const TConfig &config = *m_main.config();
        TWSDataForm *ws = m_app.WSDataForm();
        bool refused = false;
        if (config.GetUpdateCustomerDataFromImport()) {
            const int changed = ImportMasterUpdate::updateCustomer(m_data, invoiceId);
            refused = changed == ImportMasterUpdate::Refused;
            if (changed > 0 && ws && ws->CustomerT().isActive())
                ws->CustomerT().refresh();
        }
        if (config.GetUpdateProductDataFromImport()) {
            const int changed = ImportMasterUpdate::updateProducts(m_data, invoiceId);
            refused = refused || changed == ImportMasterUpdate::Refused;
            if (changed > 0 && ws) {
                for (DataSet *set : {&ws->ProductT(), &ws->ProductDescriptionT()})
                    if (set->isActive())
                        set->refresh();
            }
        }
        // The draft goes on with the master data as they are.
        if (refused)
            m_app.Dialogs().Information(m_main.Provider()->GetValue(u"AccessDeniedInformation"_s),
                                        false, itWarning);
    }

    // A pay mode or currency the pairing window made is in the lists the drafts choose from.
    void refreshLists()
    {
        TDataForm &data = *m_app.DataForm();
        for (DataSet *set : {&data.FizmodT, &data.CurrencyT})
            if (set->isActive())
                set->refresh();
        m_page.RefreshPaymodeList();
        data.RefreshAllCurrencyList();
    }

    bool toInvoice(qint64 invoiceId)
    {
        refreshLists();
        m_main.ActualPage = pgInvoice;
        m_page.showTab(0);
        ImportToInvoice conversion(m_data, m_page.Editor());
        const ImportToInvoice::Result result = conversion.convert(
            invoiceId, {m_main.config()->GetInvoiceImport_DiscountInPrice()}, [this, invoiceId] {
                m_page.BuNewSzamlaClick();
                if (!m_page.Editor().header().draftOpen(0))
                    return false;
                updateMasterData(invoiceId);
                return true;
            });
        if (result != ImportToInvoice::Result::Converted)
            return false;
        m_main.ActImportSzamlaID = int(invoiceId);
        m_page.ShowDraftFromImport();
        return true;
    }

    // The deposit invoice draft's staged id lives here: its close marks the staged invoice.
    bool toDeposit(qint64 invoiceId)
    {
        refreshLists();
        TInvoiceDepositSheet &sheet = *m_page.DepositSheet();
        m_main.ActualPage = pgInvoice;
        InvoiceEditor &editor = m_page.Editor();
        ImportToDeposit conversion(m_data, editor.environment(), editor.header(), sheet.Deposit());
        const ImportToDeposit::Result result =
            conversion.convert(invoiceId, m_main.config()->GetInvoiceImport_DiscountInPrice(),
                               [this, &sheet, invoiceId] {
                                   sheet.BuNewDepositinvoiceClick();
                                   if (!sheet.Deposit().draftOpen())
                                       return false;
                                   updateMasterData(invoiceId);
                                   return true;
                               });
        if (result != ImportToDeposit::Result::Converted)
            return false;
        m_depositImportId = int(invoiceId);
        sheet.ShowDraft();
        return true;
    }

public:
    int m_depositImportId = 0;

private:
    // The quotation page is the active one while the products and the customer go into its
    // draft; the quotation close reads the staged id (ActImportQuotationID).
    bool toQuotation(qint64 invoiceId)
    {
        refreshLists();
        m_main.ActualPage = pgAjanlat;
        ImportToQuotation conversion(m_data, m_page.Editor().environment());
        if (conversion.convert(invoiceId, [this, invoiceId] { updateMasterData(invoiceId); }) !=
            ImportToQuotation::Result::Converted)
            return false;
        m_main.ActImportQuotationID = int(invoiceId);
        m_main.tabSheetHandler(true, u"MTsQuotation"_s, true);
        return true;
    }

    TMainForm &m_main;
    LedgoraApplication &m_app;
    TInvoiceFrame &m_page;
    ImportData m_data;
    QPointer<TInvoiceImportForm> m_window;
};

} // namespace

void wireInvoiceImport(PageWiring &wiring, TInvoiceFrame &page)
{
    TMainForm &main = wiring.mainForm();
    InvoiceImportHost &host =
        wiring.keep(std::make_unique<InvoiceImportHost>(main, wiring.application(), page));
    page.SetInvoiceImport([&host] { host.open(QString()); });
    InvoiceCloseLinks &links = page.Editor().environment().closeLinks;
    links.importedDepositId = [&host] { return host.m_depositImportId; };
    links.clearImportedDeposit = [&host] { host.m_depositImportId = 0; };
    main.InvoiceImport.windowOpen = [&host] { return host.windowOpen(); };
    main.InvoiceImport.showOpenWindow = [&host] { host.showOpenWindow(); };
    main.InvoiceImport.importFile = [&host](const QString &file) { host.open(file); };
    main.InvoiceImport.allowed = [&host] { return host.mayImport(); };
}
