// The master-data page of the main window: its tree host over the code-table pages, with what
// those pages work with.

#include "shell/tmainform.h"

#include "shell/ledgoraapplication.h"
#include "shell/maintenance/maintenancepages.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/placeholderpageframe.h"

#include "masterdata/customers/ui/tcustomergroupforms.h"
#include "masterdata/products/ui/tcategoryserviceframe.h"

#include "data/archive/databasearchive.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

TMaintenanceFrame *TMainForm::MaintenanceHost() const
{
    return qobject_cast<TMaintenanceFrame *>(MaintenanceFrame);
}

TBaseFrame *TMainForm::CreateMaintenanceFrame()
{
    TDataForm *data = m_application.DataForm();
    Users *users = m_application.UserServices();
    if (!data || !users)
        return new PlaceholderPageFrame(u"MaintenanceFrame"_s);

    auto services = std::make_shared<CodeTableServices>(
        CodeTableServices{*data, m_application.Dialogs(), *this, *users});
    services->webshopEnabled = [this] { return m_application.WebshopEnabled; };
    services->userHasRight = [this](int right) {
        return AllowedFunctionThisUser(right, m_application.LoginedUser);
    };
    services->archiveDatabase = [this, data] {
        DatabaseArchive archive(*data, *this, m_application.Dialogs(), *Provider());
        return archive.ArchiveDatabase(true);
    };
    services->productsChanged = [this] {
        TWSDataForm *webshop = m_application.WSDataForm();
        if (!webshop)
            return;
        for (DataSet *products :
             {&webshop->ProductT(), &webshop->FilteredProductQ(), &webshop->ProductViewT()}) {
            if (products->isActive())
                products->refresh();
        }
    };
    OtherMaintenancePages others;
    if (TWSDataForm *ws = m_application.WSDataForm()) {
        others.category = [this, data, ws](QWidget *parent) -> TBaseSettingsFrame * {
            CategoryPageHost host;
            host.webshopEnabled = [this] { return m_application.WebshopEnabled; };
            host.accessAllowed = [this] {
                return AllowedFunctionThisUser(AccessRight::Categories, m_application.LoginedUser);
            };
            host.programFolder = appDir();
            return new TCategoryServiceFrame(*data, *ws, m_application.Dialogs(), host, parent);
        };
        others.categoryWebshop = [](TBaseSettingsFrame *page, bool enableWebshop) {
            static_cast<TCategoryServiceFrame *>(page)->WebshopGUIHandler(enableWebshop);
        };
        others.customerGroup = [data, ws](QWidget *parent) -> TBaseSettingsFrame * {
            return new TCustomerGroupServiceFrame(*ws, *data, parent);
        };
    }
    auto *host = new TMaintenanceFrame(
        maintenancePages(*services, [this] { return config() && GetEnvFeeEnabled(); }, others),
        [this] { return m_application.WebshopEnabled; });
    host->keepAlive(services);
    host->LoadSettings();
    // The documents settings page switches the fee and data-erasing-code pages on and off.
    OnMaintenanceOptionsChanged = [this] {
        if (TMaintenanceFrame *maintenance = MaintenanceHost())
            maintenance->ReloadSettings();
    };
    return host;
}

void TMainForm::selectSettingsEntry(int index)
{
    if (TMaintenanceFrame *host = MaintenanceHost())
        host->SettingControllFrame()->SetSelected(index);
}

void TMainForm::FreeMaintenanceFrame()
{
    delete MaintenanceFrame;
    MaintenanceFrame = nullptr;
}
