// The main window's side of the page navigation and of the login: the page steps after a login,
// the login itself and the change of user, through the tree menu's and the login's logic.

#include "shell/tmainform.h"

#include "foundation/ui/storedtext.h"
#include "invoice/editor/ui/tinvoiceframe.h"

#include "shell/ledgoraapplication.h"
#include "shell/login/ui/tuserloginform.h"
#include "shell/login/usersession.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/navigation/menunavigation.h"
#include "shell/navigation/pagenavigation.h"
#include "shell/pages/pagewiring.h"
#include "shell/settings/ui/tsettingsframe.h"

#include "data/datamodule/documenttables.h"
#include "data/datamodule/tdataform.h"
#include "data/users/userlist.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tbaseframe.h"
#include "stock/tstockdataform.h"
#include "stock/wsstocktaking.h"
#include "webshop/wsdataform.h"

#include <QDebug>
#include <QHash>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

PageNavigation &menuFormOf(const TMainForm &mainForm)
{
    if (!mainForm.MenuForm)
        throw std::logic_error("the main window has no tree menu");
    return *mainForm.MenuForm;
}

// The main window as the login and the change of user use it.
class MainFormSession final : public UserSessionHost
{
public:
    MainFormSession(TMainForm &mainForm, LedgoraApplication &application)
        : m_mainForm(mainForm)
        , m_application(application)
    {}

    int showLoginDialog() override
    {
        // Without a parent: the main window may be minimised while the dialog shows.
        TUserLoginForm dialog(
            LoginServices{*m_application.UserServices(), *m_application.UserListServices(),
                          m_application.Dialogs(), m_application.LoginedUser, m_mainForm.fAppDir});
        dialog.OnCloseSplash = [this] { m_application.freeSplashForm(); };
        dialog.OnHelp = [this](const QString &topic) { m_mainForm.ShowHelpTopic(topic); };
        return dialog.exec();
    }
    void recreateConfig(int userId) override { m_mainForm.RecreateConfig(userId); }
    void reloadUserSettings(bool skipPageReload, bool styleTimer) override
    {
        m_mainForm.ReloadUserSettings(skipPageReload, styleTimer);
    }
    void refreshUserList() override
    {
        DataSet &users = m_application.UserListServices()->UserListT();
        if (users.isActive())
            users.refresh();
    }
    void showUserPanel(const QString &caption, const QString &hint) override
    {
        m_mainForm.PaUsername->setText(caption);
        m_mainForm.PaUsername->setToolTip(storedTextTip(hint));
        m_mainForm.PaUsername->show();
    }
    void showAdminTab() override { m_mainForm.ShowAdminTab(); }
    void hideAdminTab() override { m_mainForm.HideAdminTab(); }
    void setWebshopEnabled(bool enabled) override
    {
        m_application.WebshopEnabled = enabled;
        m_mainForm.WebshopGUIHandler(enabled);
    }
    void userTiltFunctionHandler() override { m_mainForm.UserTiltFunctionHandler(); }
    void reloadSettingsHosts() override
    {
        if (TSettingsFrame *settings = m_mainForm.SettingsHost) {
            settings->LoadInnerSettings();
            settings->ReLoadSettings();
        }
        if (TMaintenanceFrame *host = m_mainForm.MaintenanceHost())
            host->ReloadSettings();
    }
    void refreshReportingCredentials() override { m_mainForm.RefreshQuilmoCredentials(); }
    void openLastUsedTab() override { m_mainForm.OpenLastUsedTab(); }
    void showOpenDocumentPages() override { m_mainForm.ShowOpenDocumentPages(); }
    void minimizeMainWindow() override { m_mainForm.showMinimized(); }
    void restoreMainWindow() override
    {
        {
            const QScopedValueRollback guard(m_mainForm.AutoResizeSemafor, true);
            m_mainForm.RestoreWindowPosition();
        }
        if (m_mainForm.isMinimized())
            m_mainForm.showNormal();
    }
    void exitProgram(int exitType) override { m_mainForm.ExitProgram(exitType); }
    void closeUserDrafts() override { m_mainForm.CloseUserDrafts(); }
    void applyTaxMasks() override
    {
        if (TDataForm *data = m_application.DataForm())
            data->SetTaxMask();
    }
    void startAutomaticExport() override { m_mainForm.StartAutomaticProductExport(); }
    void makeStartPage() override { m_mainForm.makeStartPage(); }
    void completeStoredData() override
    {
        if (TDataForm *data = m_application.DataForm())
            data->storeMissingInvoiceGross();
        // The customers' sort keys the customer page's orders walk: all of them once after an
        // upgrade, else those of the customers added or changed elsewhere since.
        if (TWSDataForm *ws = m_application.WSDataForm())
            ws->fillCustomerSortKeys();
    }

private:
    TMainForm &m_mainForm;
    LedgoraApplication &m_application;
};

} // namespace

void TMainForm::HideAdminTab()
{
    // The administration page's refresh stops with its hiding (TNetworkAdminPanel).
    tabSheetHandler(false, u"MTsAdmin"_s, false);
}

void TMainForm::UserTiltFunctionHandler()
{
    m_userRightsApplied = true;
    for (const WorkArea &area : workAreas()) {
        if (area.applyUserRights)
            area.applyUserRights(*this);
    }
}

void TMainForm::WebshopGUIHandler(bool EnableWebshop)
{
    m_webshopSwitched = EnableWebshop;
    for (const WorkArea &area : workAreas()) {
        if (area.switchWebshop)
            area.switchWebshop(*this, EnableWebshop);
    }
}

void TMainForm::OpenSettingsPosition(int position)
{
    tabSheetHandler(true, u"MTsSettings"_s, true);
    if (TSettingsFrame *settings = SettingsPage())
        settings->SetSelected(position);
}

void TMainForm::OpenLastUsedTab()
{
    menuFormOf(*this).Navigation().OpenLastUsedTab();
}

OpenDrafts TMainForm::OpenDocumentDrafts() const
{
    OpenDrafts drafts;
    TDataForm *data = m_application.DataForm();
    if (!data)
        return drafts;
    drafts.quotation = data->AjanlfT_TMP.isActive();
    drafts.delivery = data->SzlevfT_TMP.isActive();
    drafts.depositInvoice = data->Elo_SzlakifT_TMP.isActive();
    drafts.invoice = data->SzlakifT_TMP.isActive();
    if (TStockDataForm *stock = m_application.StockDataForm()) {
        drafts.incomingCert = stock->BebizfT_TMP.isActive();
        // The inventories are not a user's: open on any workstation, they are open for all.
        drafts.inventory = stock->GetOpenInventoryCount() > 0;
    }
    // The webshop stock-taking counts where the user works with the webshop.
    if (m_application.WebshopEnabled)
        drafts.webshopInventory = WebshopStockTaking(*data, {}).openDocument() > 0;
    return drafts;
}

void TMainForm::ShowOpenDocumentPages()
{
    // The user's leftover invoice draft opens in the invoice page first.
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(InvoiceFrame))
        invoice->FindOpenInvoices(false);
    for (const WorkArea &area : workAreas())
        if (area.findOpenDrafts)
            area.findOpenDrafts(*this);
    const OpenDraftPages pages =
        menuFormOf(*this).Navigation().ShowOpenDocumentPages(OpenDocumentDrafts());
    if (pages.balloon)
        ShowInformationBalloon(pages.balloon->title, pages.balloon->text, this, 0);
}

void TMainForm::CheckOpenedTabList()
{
    PageNavigation &menu = menuFormOf(*this);
    if (!menu.Navigation().openedTabListEmpty())
        return;
    m_application.Dialogs().Information(text(u"EmptyOpenedTablistWarning"_s), false, itWarning);
    BuTreeMenuClick();
    menu.SelectAllowedItems();
}

void TMainForm::BuTreeMenuClick()
{
    menuFormOf(*this).ShowOrHideMenu();
}

void TMainForm::PcMainChange()
{
    // The receipt page rebuilds its outdated list itself when it shows (TReceiptFrame).
    QWidget *page = PcMain->currentWidget();
    if (!page)
        return;
    // The page of a tab is made when the tab is first opened.
    if (!m_holdPages)
        PageOf(page->objectName());
    // Entering a page makes it the active one, whose drafts and editors the data module serves.
    static const QHash<QString, TPageType> pageTypes = {
        {u"MTsInvoice"_s, pgInvoice},        {u"MTsDelivery"_s, pgSzallitolevel},
        {u"MTsQuotation"_s, pgAjanlat},      {u"MTsIncomingCert"_s, pgBejovoBizonylat},
        {u"MTsProducts"_s, pgProduct},       {u"MTsStock"_s, pgStock},
        {u"MTsCustomer"_s, pgCustomer},      {u"MTsMaintenance"_s, pgService},
        {u"MTsSettings"_s, pgSettings}};
    if (const auto type = pageTypes.constFind(page->objectName()); type != pageTypes.cend())
        ActualPage = *type;
    if (page == MTsAdmin && AdminFrame) {
        if (auto *tree = AdminFrame->findChild<QWidget *>(u"TvAdmin"_s)) {
            tree->setFocus();
            return;
        }
    }
    page->setFocus();
}

UserSession &TMainForm::session()
{
    if (!m_session) {
        m_sessionHost = std::make_unique<MainFormSession>(*this, m_application);
        m_session = std::make_unique<UserSession>(
            *m_application.UserServices(), *this, m_application.Dialogs(), *Provider(),
            LoginedUser(), menuFormOf(*this).Navigation(), *m_sessionHost);
    }
    return *m_session;
}

bool TMainForm::Login()
{
    return session().Login();
}

void TMainForm::ChangeUser()
{
    {
        const QScopedValueRollback holdPages(m_holdPages, true);
        session().ChangeUser();
    }
    makeFrontPageAfterHold();
}

void TMainForm::CloseUserDrafts()
{
    TDataForm *data = m_application.DataForm();
    if (!data)
        return;
    const DocumentKind kinds[] = {{ctInvoice, false},
                                  {ctInvoice, true},
                                  {ctDelivery, false},
                                  {ctQuotation, false},
                                  {ctIncomingCert, false}};
    QList<DataSet *> drafts;
    for (const DocumentKind &kind : kinds) {
        const DraftDataSets sets = draftDataSets(*data, kind);
        drafts << sets.lines << sets.header;
    }
    drafts << &data->SzlakitT_TMP_EnvFee;
    for (DataSet *draft : std::as_const(drafts)) {
        if (!draft || !draft->isActive())
            continue;
        // What is being typed is kept with the draft, as at the exit.
        try {
            if (draft->state() == DataSetState::Edit || draft->state() == DataSetState::Insert)
                draft->post();
        } catch (const std::exception &e) {
            qWarning() << "A draft could not be posted at the change of user:" << e.what();
        }
        draft->close();
    }
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(InvoiceFrame))
        invoice->InitInvoiceEditor();
}

void TMainForm::ReloadUserSettings(bool Skip, bool StyleTimer)
{
    // The style's colours are applied again when the style timer started below applies the
    // user's style (StyleChangeTimerTimer).
    LoadLanguage();
    if (!Skip) {
        // The settings hosts reload their pages at the session's own step (reloadSettingsHosts);
        // the stock page reads its settings when it is made.
        const QScopedValueRollback guard(AutoResizeSemafor, true);
        RestoreWindowPosition();
    }
    ShowNewsletterPanel();
    LoadStartSettings();
    // The pages look for the user's unfinished drafts, and the pages the user finds open are
    // shown, at the login sequence's last step, once per login (UserSession:
    // OpenLastUsedTab, ShowOpenDocumentPages).
    setReportPrinter(Config->GetPrinterName());
    // The user's style is applied a moment later, once the window shows the user's pages.
    if (StyleTimer)
        StyleChangeTimer->start();
    else
        StyleChangeTimer->stop();
}
