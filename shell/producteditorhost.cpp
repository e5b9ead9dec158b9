/*
 * Answers the product editor's questions from the main window and the application's services. Each
 * answer is read at the time of the call and nothing is kept here but the two references, which
 * must outlive the host. Services that are absent lead to a permissive or empty answer, not to an
 * error.
 */
#include "shell/producteditorhost.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/settings/tconfig.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"
#include "stock/tstockdataform.h"
#include "stock/wsstocktaking.h"

using namespace Qt::StringLiterals;

namespace {

// Locking and unlocking must name the same tables, so both take this one list.
const QString ProductTables = u"PRODUCT,PRODUCTDESCRIPTION"_s;

} // namespace

MainFormProductHost::MainFormProductHost(TMainForm &mainForm, LedgoraApplication &application)
    : m_mainForm(mainForm)
    , m_application(application)
{
}

TPageType MainFormProductHost::actualPage() const
{
    return m_mainForm.ActualPage;
}

bool MainFormProductHost::webshopEnabled() const
{
    return m_application.WebshopEnabled;
}

bool MainFormProductHost::lockProductTables()
{
    // Without user services there is nobody to lock against, and the lock counts as obtained.
    Users *users = m_application.UserServices();
    return !users || users->LockHandler(ProductTables, m_mainForm.GetLockName());
}

void MainFormProductHost::unlockProductTables()
{
    if (Users *users = m_application.UserServices())
        users->UnlockTable(ProductTables, m_mainForm.GetLockName(), false);
}

ProductEditorSettings MainFormProductHost::settings() const
{
    ProductEditorSettings settings;
    settings.sensitivity = m_mainForm.BaseRoundData().Sensitivity;
    settings.programFolder = m_mainForm.appDir();
    // Without settings these fields keep the defaults of ProductEditorSettings.
    if (TConfig *config = m_mainForm.config()) {
        settings.grossEntry = config->GetEgysegar_In_Brutto();
        settings.envFeeEnabled = config->GetEnvFeeHandleEnabled();
        settings.drsEnabled = config->GetDRSEnabled();
        settings.warnPriceTooSmall = config->GetWarningPriceIsTooSmall();
        settings.barcodeScanner = config->GetBarcodeScannerFlag();
    }
    return settings;
}

DataSet *MainFormProductHost::editedInventoryLine()
{
    TStockDataForm *stock = m_application.StockDataForm();
    if (m_mainForm.ActualPage != pgLeltar || !stock)
        return nullptr;
    // The line still belongs to the stock data module; null is returned when it is closed or
    // merely being browsed.
    DataSet &line = stock->LeltartT;
    const bool editing =
        line.isActive() &&
        (line.state() == DataSetState::Edit || line.state() == DataSetState::Insert);
    return editing ? &line : nullptr;
}

void MainFormProductHost::inventoryLineTaken()
{
    if (TStockDataForm *stock = m_application.StockDataForm())
        stock->NewLeltarTeletByUser = false;
}

bool MainFormProductHost::productsChangeable()
{
    TDataForm *data = m_application.DataForm();
    // The tests run from left to right, so the data module is known to exist before it is searched
    // for an open document. With the webshop off the search is skipped and no warning appears.
    if (!webshopEnabled() || !data || WebshopStockTaking(*data, {}).openDocument() == 0)
        return true;
    m_application.Dialogs().Information(
        m_mainForm.Provider()->GetValue(u"WSInventoryUnderEditWarning"_s), false, itWarning);
    return false;
}
