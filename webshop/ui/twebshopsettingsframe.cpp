/*
 * Builds the webshop settings page in code and connects it to the stored settings, the account
 * data in the webshop data form and the driver that runs the transfers. The constructor creates
 * the widgets, connects them, sets the texts and calls LoadFrame() last, so loading finds
 * everything in place. Options and login data go to the settings the moment they change; there is
 * no save step. After a transfer showAccount() copies the store name, URL and email from the data
 * form to the page. The account windows work through accountServices(), and registration chains
 * one of them with several transfers whose order matters.
 */
#include "webshop/ui/twebshopsettingsframe.h"
#include "webshop/ui/wsuiparts.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tballooninfo.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/ui/taccountforms.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

// The caption stays empty here, because ProviderNeedSet() fills in all texts from the translation
// provider.
QCheckBox *settingsCheck(QWidget *parent, const QString &name)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(name);
    return check;
}

} // namespace

// The services are taken by value and kept as long as the frame lives, but ws in them is a
// reference and dialogs a plain pointer, so both objects must outlive the frame.
TWebshopSettingsFrame::TWebshopSettingsFrame(Services services, QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"WebshopSettingsFrame"_s);
    auto *layout = new QVBoxLayout(this);
    m_information = new QLabel(this);
    m_information->setObjectName(u"LaInformation"_s);
    m_information->setWordWrap(true);
    layout->addWidget(m_information);

    m_loginGroup = new QGroupBox(this);
    m_loginGroup->setObjectName(u"GbLoginData"_s);
    auto *login = new QVBoxLayout(m_loginGroup);
    LoginFrame = new TLoginFrame(m_loginGroup);
    auto *loginRow = new QHBoxLayout;
    loginRow->addWidget(LoginFrame, 1);
    BiLogindata = namedWidget<TBalloonInfo>(m_loginGroup, u"BiLogindata"_s);
    BiLogindata->setIconType(1);
    loginRow->addWidget(BiLogindata, 0, Qt::AlignTop);
    login->addLayout(loginRow);
    auto *email = new QFormLayout;
    EdEmail = new QLineEdit(m_loginGroup);
    EdEmail->setObjectName(u"EdEmail"_s);
    // Display only: showAccount() fills it from the data form, and BuRegisterClick() reads it back
    // from here as the store owner's email.
    EdEmail->setEnabled(false);
    m_emailLabel = new QLabel(m_loginGroup);
    email->addRow(m_emailLabel, EdEmail);
    login->addLayout(email);
    auto *account = new QHBoxLayout;
    BuChangePassword = webshopButton(m_loginGroup, u"BuChangePassword"_s);
    BuLostPassword = webshopButton(m_loginGroup, u"BuLostPassword"_s);
    BuRefresh = webshopButton(m_loginGroup, u"BuRefresh"_s);
    account->addWidget(BuChangePassword);
    account->addWidget(BuLostPassword);
    account->addStretch(1);
    account->addWidget(BuRefresh);
    login->addLayout(account);
    layout->addWidget(m_loginGroup);

    LaStoreName = new QLabel(this);
    LaStoreName->setObjectName(u"LaStoreName"_s);
    // The name is data, not markup. With the label's default automatic format a name holding tags
    // could be rendered as rich text instead of being shown literally; the URL label is set the
    // same way.
    LaStoreName->setTextFormat(Qt::PlainText);
    LaURL = new QLabel(this);
    LaURL->setObjectName(u"LaURL"_s);
    LaURL->setTextFormat(Qt::PlainText);
    layout->addWidget(LaStoreName);
    layout->addWidget(LaURL);

    auto *store = new QHBoxLayout;
    BuRegister = webshopButton(this, u"BuRegister"_s);
    BuRefreshAll = webshopButton(this, u"BuRefreshAll"_s);
    BuWizard = webshopButton(this, u"BuWizard"_s);
    BuHelp = webshopButton(this, u"BuHelp"_s);
    store->addWidget(BuRegister);
    store->addWidget(BuRefreshAll);
    store->addWidget(BuWizard);
    store->addStretch(1);
    store->addWidget(BuHelp);
    layout->addLayout(store);

    auto *options = new QFormLayout;
    SpeFormDelay = new QSpinBox(this);
    SpeFormDelay->setObjectName(u"SpeFormDelay"_s);
    // The spin box clamps whatever it is given, so a stored delay of 90 is shown as 60.
    SpeFormDelay->setRange(0, 60);
    m_delayLabel = new QLabel(this);
    ChbShowCommunicationInformation = settingsCheck(this, u"ChbShowCommunicationInformation"_s);
    ChbProductRefreshWithImages = settingsCheck(this, u"ChbProductRefreshWithImages"_s);
    ChbPostalDataToInvoice = settingsCheck(this, u"ChbPostalDataToInvoice"_s);
    options->addRow(ChbShowCommunicationInformation);
    options->addRow(m_delayLabel, SpeFormDelay);
    options->addRow(ChbProductRefreshWithImages);
    options->addRow(ChbPostalDataToInvoice);
    layout->addLayout(options);
    layout->addStretch(1);

    // LoginFrame is a descendant of this frame and is destroyed with it, so the captured this
    // stays valid for as long as the callback can be called by it.
    LoginFrame->onChange = [this] { SaveLoginData(); };
    // Every button goes through runGuarded() by way of this helper. The work is captured by copy,
    // since the connection outlives the constructor, and this as the context object ends the
    // connection together with the frame.
    const auto clicked = [this](QPushButton *button, auto work) {
        connect(button, &QPushButton::clicked, this, [this, work] { runGuarded(this, work); });
    };
    // Without a driver the transfer is skipped, but the account is still redrawn from what the
    // data form already holds. The full refresh below behaves the same way.
    clicked(BuRefresh, [this] {
        if (WebshopRefreshDriver *driver = m_services.driver())
            driver->GetStoreData(true, false);
        showAccount();
    });
    clicked(BuRefreshAll, [this] {
        if (WebshopRefreshDriver *driver = m_services.driver())
            driver->Refresh();
        showAccount();
    });
    clicked(BuRegister, [this] { BuRegisterClick(); });
    clicked(BuChangePassword, [this] { BuChangePasswordClick(); });
    clicked(BuLostPassword, [this] { BuLostPasswordClick(); });
    clicked(BuWizard, [this] { m_services.showHelp(u"wizard.html"_s); });
    clicked(BuHelp, [this] { m_services.showHelp(u"settings.html#anchor_webshopsettings"_s); });
    // valueChanged is also emitted when Load() sets the value, hence the test for loading; without
    // it, showing a setting could write it back. A value of 90 clamped to 60 would then replace
    // the stored one.
    connect(SpeFormDelay, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (!FrameLoadingProgress() && m_services.config)
            m_services.config().SetShowCommunicationInformationDelay(seconds);
    });
    // The check boxes need no loading test: clicked is emitted for the user's click, not for the
    // setChecked() calls in Load().
    connect(ChbShowCommunicationInformation, &QCheckBox::clicked, this, [this](bool on) {
        if (m_services.config)
            m_services.config().SetShowCommunicationInformation(on);
    });
    connect(ChbProductRefreshWithImages, &QCheckBox::clicked, this, [this](bool on) {
        if (m_services.config)
            m_services.config().SetProductImagesRefresh(on);
    });
    connect(ChbPostalDataToInvoice, &QCheckBox::clicked, this, [this](bool on) {
        if (m_services.config)
            m_services.config().SetPostalDataFromOrderToInvoice(on);
    });
    // The provider asks for the texts through this callback; the direct call after it gives the
    // widgets their captions before the first load.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
    LoadFrame();
}

// Only sets texts and touches no entered data, so it may run again at any time while the page is
// in use.
void TWebshopSettingsFrame::ProviderNeedSet()
{
    const auto text = [this](const QString &key) { return Provider()->GetValue(key); };
    m_information->setText(text(u"WebshopSettingsInformation"_s));
    m_loginGroup->setTitle(text(u"UserLoginDataCaption"_s));
    BiLogindata->setTitleText(text(u"UserLoginDataCaption"_s));
    BiLogindata->setMessageText(text(u"WebshopUserDataHint"_s));
    m_emailLabel->setText(text(u"EmailCaption"_s) + u':');
    BuChangePassword->setText(text(u"ChangePasswordCaption"_s));
    BuLostPassword->setText(text(u"LostPasswordCaption"_s));
    BuRefresh->setText(text(u"RefreshCaption"_s));
    BuRegister->setText(text(u"RegisterNewWebshopCaption"_s));
    BuRefreshAll->setText(text(u"RefreshAllCaption"_s));
    BuWizard->setText(text(u"WizardCaption"_s));
    BuWizard->setToolTip(text(u"WebshopWizardHint"_s));
    BuHelp->setText(u"?"_s);
    BuHelp->setToolTip(text(u"HelpCaption"_s));
    m_delayLabel->setText(u" "_s + text(u"AutoCloseInformationCaption"_s) + u':');
    ChbShowCommunicationInformation->setText(text(u"ShowInformationAfterCommunicationCaption"_s) +
                                             u' ');
    ChbProductRefreshWithImages->setText(text(u"ProductRefreshWithImagesCaption"_s));
    ChbPostalDataToInvoice->setText(text(u"PostalDataFromOrderToInvoiceCaption"_s));
    SetAccessDeniedText();
}

// Reads the data form only and starts no transfer, so it has to be called after a transfer for the
// new values to appear.
void TWebshopSettingsFrame::showAccount()
{
    LaStoreName->setText(m_services.ws.GetStoreName());
    LaURL->setText(m_services.ws.GetURL());
    EdEmail->setText(m_services.ws.GetUserEmail());
}

// Without a config callback the login fields and options keep what they show, while the account
// and the access right are still brought up to date.
void TWebshopSettingsFrame::Load()
{
    if (m_services.config) {
        TConfig &config = m_services.config();
        LoginFrame->Reset(config.GetUserName(), config.GetPassword());
        SpeFormDelay->setValue(config.GetShowCommunicationInformationDelay());
        ChbShowCommunicationInformation->setChecked(config.GetShowCommunicationInformation());
        ChbProductRefreshWithImages->setChecked(config.GetProductImagesRefresh());
        ChbPostalDataToInvoice->setChecked(config.GetPostalDataFromOrderToInvoice());
    }
    showAccount();
    UserTiltHandler();
}

// A missing allowed callback counts as permission; otherwise its answer decides.
void TWebshopSettingsFrame::UserTiltHandler()
{
    SetAccessAllowed(!m_services.allowed || m_services.allowed());
    BiLogindata->setActive(true);
}

// Runs on each change LoginFrame reports and writes both values, even if only one of them was
// edited, so the stored pair matches the fields.
void TWebshopSettingsFrame::SaveLoginData()
{
    // Loading shows what the settings hold already.
    if (FrameLoadingProgress() || !m_services.config)
        return;
    TConfig &config = m_services.config();
    config.SetUserName(LoginFrame->GetUserName());
    config.SetPassword(LoginFrame->GetPassword());
}

// Reached from the account windows through the callback that accountServices() hands them.
void TWebshopSettingsFrame::LoginReset(const QString &UserName, const QString &Password)
{
    LoginFrame->Reset(UserName, Password);
}

// Callers must have checked dialogs, which is dereferenced here. The login callback captures this,
// so the result must not be used after the frame is gone; the windows opened below are local
// objects that end within their click methods.
WebshopAccountServices TWebshopSettingsFrame::accountServices()
{
    return WebshopAccountServices{
        *m_services.dialogs,
        m_services.driver,
        m_services.config,
        [this](const QString &user, const QString &password) { LoginReset(user, password); },
        m_services.setRefreshAllData,
        m_services.showHelp};
}

// After mrOk the fields are read again from the settings, so the page shows the account stored
// there. Any other result leaves the fields alone.
void TWebshopSettingsFrame::BuChangePasswordClick()
{
    if (!m_services.dialogs || !m_services.config)
        return;
    TPasswordChangeForm form(accountServices(), this);
    if (form.exec() == mrOk)
        LoginFrame->Reset(m_services.config().GetUserName(), m_services.config().GetPassword());
}

// The window's result is not needed: if it has a new login to show, it can pass it on through the
// LoginReset() callback.
void TWebshopSettingsFrame::BuLostPasswordClick()
{
    if (!m_services.dialogs || !m_services.config)
        return;
    TLostPasswordForm form(accountServices(), this);
    form.exec();
}

// Registers a webshop, fetches the new store, sends the owner's data and, if asked for, downloads
// everything. Leaving the window with anything but mrOk, or having no driver, ends the sequence at
// that point.
void TWebshopSettingsFrame::BuRegisterClick()
{
    if (!m_services.dialogs || !m_services.config)
        return;
    // Clears the answer of an earlier registration. The window can set it anew through its
    // services, and it is read further down; an old true would start a full refresh nobody asked
    // for.
    m_services.setRefreshAllData(false);
    {
        // The inner block destroys the window before the transfers begin.
        TRegisterForm form(accountServices(), this);
        if (form.exec() != mrOk)
            return;
    }
    WebshopRefreshDriver *driver = m_services.driver();
    if (!driver)
        return;
    // Must come before SetShopInfo(): showAccount() puts the fetched email into EdEmail, and the
    // owner's email is taken from that field.
    driver->GetStoreData(true, false);
    TConfig &config = m_services.config();
    LoginFrame->Reset(config.GetUserName(), config.GetPassword());
    showAccount();
    // The issuer's data become the store owner's data.
    driver->SetShopInfo(false, config.GetSzallito_nev(), EdEmail->text(),
                        config.GetSzallito_adoszam(), config.GetSzallito_irszam(),
                        config.GetSzallito_varos(), config.GetSzallito_cim());
    // A declined full download also skips the list of first steps below.
    if (!m_services.refreshAllData())
        return;
    driver->RegisterSync();
    driver->Refresh();
    QStringList lines;
    // Collects the texts WebshopFirstStepInfo1 to WebshopFirstStepInfo10, in that order, as the
    // lines of the message.
    for (int line = 1; line <= 10; ++line)
        lines.append(Provider()->GetValue(u"WebshopFirstStepInfo%1"_s.arg(line)));
    m_services.dialogs->ListInformation(Provider()->GetValue(u"WebShopFirstStepCaption"_s), lines,
                                        litInformation, false);
}

#include "moc_twebshopsettingsframe.cpp"
