// The settings page and the supervisor's page of the main window, and what their pages need of
// the rest of the program.
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/userlist.h"
#include "data/users/users.h"
#include "masterdata/customers/ui/tuserdataeditform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "printing/engine/printers.h"
#include "shell/admin/ui/tadminframe.h"
#include "shell/ledgoraapplication.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/settingspageservices.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/users/ui/userpageservices.h"

#include <QApplication>
#include <QProcess>
#include <QStyle>

using namespace Qt::StringLiterals;

// Builds the settings page and the supervisor's page and hands them what they need as references
// and callbacks. Nearly all the callbacks capture the main window, so it must outlive the pages
// that call them. They read its state when called, not when the page is built, so open drafts,
// logged-in users and the invoice page are seen as they are at that moment. The new settings page
// is also kept in SettingsHost, through which OpenSettingsPosition moves it to a position; the
// supervisor's page reaches the users position the same way.
TBaseFrame *TMainForm::createSettingsFrame()
{
    // The data form must exist before this page is built; openDrafts below asks for it anew at
    // each call.
    TDataForm &data = *m_application.DataForm();
    SettingsPageServices services{data,
                                  *this,
                                  m_application.Dialogs(),
                                  m_application.LoginedUser,
                                  m_application.installationKey()};
    services.reportingCredentials = &m_reportingCredentials;
    services.loadLanguage = [this] { LoadLanguage(); };
    services.webshopEnabled = [this] { return m_application.WebshopEnabled; };
    services.openDrafts = [this] {
        OpenDrafts drafts;
        if (TDataForm *dataForm = m_application.DataForm()) {
            drafts.quotation = dataForm->AjanlfT_TMP.isActive();
            drafts.delivery = dataForm->SzlevfT_TMP.isActive();
            drafts.depositInvoice = dataForm->Elo_SzlakifT_TMP.isActive();
            drafts.invoice = dataForm->SzlakifT_TMP.isActive();
        }
        return drafts;
    };
    services.printerNames = [] { return installedPrinterNames(); };
    services.defaultPrinter = [] { return GetDefaultPrinter(); };
    services.printerChangedOnStart = [this] { fChangePrinterOnStart = true; };
    services.defaultRoundingChanged = [this](const TRoundingMethodData &method) {
        SetBaseRounding(method);
    };
    // The handler is tested at the call, so one set after the page was built still runs, and with
    // none set nothing happens.
    services.reloadMaintenance = [this] {
        if (OnMaintenanceOptionsChanged)
            OnMaintenanceOptionsChanged();
    };
    // The key must match one of the three names letter for letter, with NeedRefeshColor spelled as
    // here; an unknown key changes nothing.
    services.colorChanged = [this](const QString &key, int color) {
        if (key == u"DiscountColor"_s)
            DiscountColor = TColor(color);
        else if (key == u"NeedRefeshColor"_s)
            NeedRefeshColor = TColor(color);
        else if (key == u"ImageBackgroundColor"_s)
            ImageBackgroundColor = TColor(color);
    };
    services.applyStyle = [](const QString &styleName) {
        // A style this system does not have falls back to the plain one.
        if (!QApplication::setStyle(styleName))
            QApplication::setStyle(u"Windows"_s);
    };
    services.showBalloon = [this](const QString &title, const QString &text, QWidget *control,
                                  int icon) { ShowInformationBalloon(title, text, control, icon); };
    // The text is taken whole as the program, with no arguments split off, so a path with spaces
    // works.
    services.startProgram = [](const QString &program) {
        return QProcess::startDetached(program, {});
    };
    services.exitProgram = [this](int exitType) { ExitProgram(exitType); };
    services.frameEntered = [this] { ActualPage = pgSettings; };
    services.openSettingsPosition = [this](int position) { OpenSettingsPosition(position); };
    services.otherLoggedInUsers = [this] {
        QStringList users;
        if (Users *accounts = m_application.UserServices())
            accounts->CheckLoginedUsers(users, false);
        return users;
    };
    // The captured pointer aims at the data form itself, not at the local reference, so it stays
    // good after this function returns, for as long as that form lives.
    services.openIssuerData = [this, dataForm = &data] {
        TUserDataEditForm issuer(*dataForm, *this, m_application.Dialogs(), this);
        issuer.exec();
    };

    services.rounding = this;
    services.invoiceDisplaysChanged = [this] {
        // InvoiceFrame may be null or of another type: qobject_cast gives null for both, and the
        // change is then not passed on.
        if (auto *invoice = qobject_cast<TInvoiceFrame *>(InvoiceFrame))
            invoice->ApplyDisplaySettings();
    };
    services.onePageTwoChestChanged = [this](bool on) {
        if (auto *invoice = qobject_cast<TInvoiceFrame *>(InvoiceFrame))
            invoice->SetOnePageTwoChest(on);
    };

    // The values are matched by position, so their order must follow the fields of
    // UserPageServices. Both user services must exist by now, as they are dereferenced here.
    UserPageServices userServices{*m_application.UserListServices(),
                                  *m_application.UserServices(),
                                  data.DataBase,
                                  m_application.installationKey(),
                                  *this,
                                  m_application.Dialogs(),
                                  m_application.LoginedUser,
                                  [this] { return m_application.WebshopEnabled; }};
    userServices.reportingCredentials = &m_reportingCredentials;
    // Set before LoadSettings, so that a callback running during the load already finds the page.
    SettingsHost = new TSettingsFrame(services, userServices);
    SettingsHost->LoadSettings();
    return SettingsHost;
}

TBaseFrame *TMainForm::createAdminFrame()
{
    return new TAdminFrame(
        [this] { OpenSettingsPosition(SettingsTree::UsersPosition); });
}

void TMainForm::OpenSettingsPosition(int position)
{
    // The tab comes first because SettingsHost gets its value in createSettingsFrame; while it is
    // null, the position is dropped.
    tabSheetHandler(true, u"MTsSettings"_s, true);
    if (SettingsHost)
        SettingsHost->SetSelected(position);
}
