/*
 * Builds the webshop account windows: activation, registration, password change and lost password,
 * plus the login fields that activation embeds. In each window, edits call SetButtons, which
 * enables the main button once the input suffices, and its click handler passes the input to the
 * refresh driver. A window closes with mrOk only after the driver reports success; otherwise it
 * stays open with the input kept. Registration ends by opening activation for the new account, and
 * activation can open the lost password window. The windows share one set of services, copied into
 * each, whose dialog service is a reference and must outlive them all.
 */
#include "webshop/ui/taccountforms.h"
#include "webshop/ui/wsuiparts.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/text/texthelpers.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tballooninfo.h"
#include "webshop/refresh/wsrefreshdriver.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The one driver result that counts as success here; any other value leaves the calling window
// open.
constexpr int Success = TCommonCommand::Success;

// The object name repeats the member's name, and password fields hide what is typed.
QLineEdit *accountEdit(QWidget *parent, const QString &name, bool password = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The rows of a window's form: label keys beside the edits, each caption followed by ":".
QList<QLabel *> addRows(QWidget *parent, QFormLayout *form, const QList<QWidget *> &fields)
{
    // The labels come back in the order of the fields and still without text. captionLabels relies
    // on that order when it pairs them with translation keys.
    QList<QLabel *> labels;
    for (QWidget *field : fields) {
        auto *label = new QLabel(parent);
        form->addRow(label, field);
        labels.append(label);
    }
    return labels;
}

// Pairs labels and keys by position, so a form's key list must follow the order of the fields
// given to addRows. The loop ends at the shorter list: surplus labels stay blank and surplus keys
// are ignored.
void captionLabels(TKorvProvider &provider, const QList<QLabel *> &labels, const QStringList &keys)
{
    for (qsizetype i = 0; i < labels.size() && i < keys.size(); ++i)
        labels.at(i)->setText(provider.GetValue(keys.at(i)) + u':');
}

// The leading stretch pushes the buttons to the right. A caller can insert a widget at index 0 to
// place it at the left edge, before the stretch. The row has no parent until the caller adds it to
// a layout.
QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

// The hourglass while a command runs.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope covers early returns and exceptions, and copying is deleted because a copy would
    // restore once too often.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// Login frame.

TLoginFrame::TLoginFrame(QWidget *parent)
    : TBaseFrame(parent)
{
    setObjectName(u"LoginFrame"_s);
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    EdUserName = accountEdit(this, u"EdUserName"_s);
    EdPassword = accountEdit(this, u"EdPassword"_s, true);
    m_userLabel = new QLabel(this);
    m_passwordLabel = new QLabel(this);
    form->addRow(m_userLabel, EdUserName);
    form->addRow(m_passwordLabel, EdPassword);
    connect(EdUserName, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(EdPassword, &QLineEdit::textChanged, this, [this] { changed(); });
    // The provider also gets setTexts as a callback, so the captions can be set again after
    // construction. The direct call below gives the first texts.
    Provider()->setOnNeedSet([this](QObject *) { setTexts(); });
    setTexts();
}

void TLoginFrame::setTexts()
{
    m_userLabel->setText(Provider()->GetValue(u"UsernameCaption"_s) + u':');
    m_passwordLabel->setText(Provider()->GetValue(u"PasswordCaption"_s) + u':');
}

QString TLoginFrame::GetUserName() const
{
    return EdUserName->text();
}

QString TLoginFrame::GetPassword() const
{
    return EdPassword->text();
}

// Does nothing while Reset is filling the fields or when no callback has been assigned. The
// callback runs through runGuarded, like the click handlers of the windows.
void TLoginFrame::changed()
{
    if (m_runOnChange && onChange)
        runGuarded(this, [this] { onChange(); });
}

void TLoginFrame::Reset(const QString &UserName, const QString &Password)
{
    // setText emits textChanged at once when the text differs, so two new values would report
    // twice, the first time with a new name and the old password. With the flag off neither
    // reports, and the closing call reports once, even if both values were already shown.
    m_runOnChange = false;
    EdUserName->setText(UserName);
    EdPassword->setText(Password);
    m_runOnChange = true;
    changed();
}

// Activation.

TActivationForm::TActivationForm(WebshopAccountServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"ActivationForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    LoginFrame = new TLoginFrame(PaMain());
    layout->addWidget(LoginFrame);
    BuRegister = webshopButton(PaMain(), u"BuRegister"_s);
    BuLostPassword = webshopButton(PaMain(), u"BuLostPassword"_s);
    BuOK = webshopButton(PaMain(), u"BuOK"_s);
    BuCancel = webshopButton(PaMain(), u"BuCancel"_s);
    // Starts disabled because both fields are empty; SetButtons decides from the first change or
    // the first show.
    BuOK->setEnabled(false);
    auto *row = buttonRow({BuOK, BuCancel});
    // Both go in at index 0, so the one inserted last comes first: register, lost password,
    // stretch, OK, cancel.
    row->insertWidget(0, BuLostPassword);
    row->insertWidget(0, BuRegister);
    layout->addLayout(row);
    LoginFrame->onChange = [this] { SetButtons(); };
    connect(BuOK, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { BuOKClick(); }); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // This window does not open registration itself. It closes with mrAbort, which lets the caller
    // tell a wish to register from a cancel.
    connect(BuRegister, &QPushButton::clicked, this, [this] { done(mrAbort); });
    connect(BuLostPassword, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            // Runs on top of this window with its own copy of the services. Its result is not
            // used: the user returns to the login fields as they were.
            TLostPasswordForm lost(m_services, this);
            lost.exec();
        });
    });
    setTexts();
}

void TActivationForm::setTexts()
{
    setVisualCaption(Provider()->GetValue(u"ActivationFormCaption"_s));
    BuOK->setText(Provider()->GetValue(u"OKCaption"_s));
    BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
    BuRegister->setText(Provider()->GetValue(u"RegisterCaption"_s));
    BuLostPassword->setText(Provider()->GetValue(u"LostPasswordCaption"_s));
}

void TActivationForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // IsLogin is a plain field set after the constructor has run, so the buttons must be worked
    // out again when the window appears.
    SetButtons();
}

void TActivationForm::Reset(const QString &UserName, const QString &Password)
{
    LoginFrame->Reset(UserName, Password);
}

// After a registration (IsLogin) registering again is off and OK is on whatever the fields hold.
// Otherwise OK needs both a user name and a password.
void TActivationForm::SetButtons()
{
    BuRegister->setEnabled(!IsLogin);
    BuOK->setEnabled(IsLogin ||
                     (!LoginFrame->GetUserName().isEmpty() && !LoginFrame->GetPassword().isEmpty()));
}

// Checks the login with the service first and stores it only if it was accepted. Without a driver,
// or after a refused login, nothing is stored and the window stays open.
void TActivationForm::BuOKClick()
{
    WebshopRefreshDriver *driver = m_services.driver();
    if (!driver)
        return;
    // Read once, so that the pair handed to loginReset is the very pair that was checked.
    const QString user = LoginFrame->GetUserName();
    const QString password = LoginFrame->GetPassword();
    {
        // The block ends the hourglass before the confirmation below asks its question.
        const WaitCursor wait;
        if (driver->CheckLogin(user, password) != Success)
            return;
    }
    // Called without a test, as are the driver and config functions, so the caller must set these
    // three; calling an empty std::function throws. Only refreshAllAnswered may be left out.
    m_services.loginReset(user, password);
    // The question appears only while the configuration's GetLoginAll is false. Any answer other
    // than yes is passed on as false, and the login succeeds either way.
    if (!m_services.config().GetLoginAll()) {
        const bool all = m_services.dialogs.Confirmation(ConfirmationRequest{
                             Provider()->GetValue(u"AllDataRefreshMessage"_s)}) == crYes;
        if (m_services.refreshAllAnswered)
            m_services.refreshAllAnswered(all);
    }
    done(mrOk);
}

// Registration.

TRegisterForm::TRegisterForm(WebshopAccountServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"RegisterForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    auto *form = new QFormLayout;
    EdUserName = accountEdit(PaMain(), u"EdUserName"_s);
    EdEmail = accountEdit(PaMain(), u"EdEmail"_s);
    EdWebshopName = accountEdit(PaMain(), u"EdWebshopName"_s);
    PaURL = new QLabel(PaMain());
    PaURL->setObjectName(u"PaURL"_s);
    PaURL->setTextFormat(Qt::PlainText);
    // Names that are also part of an address: Latin letters, digits and "-" only.
    const QRegularExpression allowed(u"[A-Za-z0-9-]*"_s);
    // The validator blocks other characters while typing. The e-mail field has none and is checked
    // when the register button is clicked.
    EdUserName->setValidator(new QRegularExpressionValidator(allowed, EdUserName));
    EdWebshopName->setValidator(new QRegularExpressionValidator(allowed, EdWebshopName));
    // The hints beside the webshop's name and its address.
    const auto withHint = [this](QWidget *field, TBalloonInfo *&hint, const QString &name) {
        // Puts the field and its hint into one row widget, since a form row takes a single field.
        // The field is moved from the main panel to that row, and the hint is stored through the
        // reference in the member given.
        auto *row = new QWidget(PaMain());
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        field->setParent(row);
        rowLayout->addWidget(field, 1);
        hint = namedWidget<TBalloonInfo>(row, name);
        hint->setIconType(1);
        rowLayout->addWidget(hint);
        return row;
    };
    QWidget *nameRow = withHint(EdWebshopName, BiWebshopName, u"BiWebshopName"_s);
    QWidget *urlRow = withHint(PaURL, BiURL, u"BiURL"_s);
    // The rows stand in for the name field and the address label, so there are four labels, in the
    // order setTexts lists its keys.
    m_labels = addRows(PaMain(), form, {EdUserName, EdEmail, nameRow, urlRow});
    layout->addLayout(form);
    BuHelp = webshopButton(PaMain(), u"BuHelp"_s);
    BuRegister = webshopButton(PaMain(), u"BuRegister"_s);
    BuCancel = webshopButton(PaMain(), u"BuCancel"_s);
    auto *row = buttonRow({BuRegister, BuCancel});
    row->insertWidget(0, BuHelp);
    layout->addLayout(row);
    connect(EdWebshopName, &QLineEdit::textChanged, this, [this](const QString &typed) {
        // Turns the webshop's name to lower case as it is typed: "MyShop" becomes "myshop".
        // setText emits textChanged again, but the text is then already lower case, so the nested
        // call stops there. setText also moves the cursor to the end, hence the saved position,
        // which stays valid because the letters allowed keep their length.
        if (typed != typed.toLower()) {
            const int at = EdWebshopName->cursorPosition();
            EdWebshopName->setText(typed.toLower());
            EdWebshopName->setCursorPosition(at);
        }
        SetButtons();
    });
    connect(EdUserName, &QLineEdit::textChanged, this, [this] { SetButtons(); });
    connect(EdEmail, &QLineEdit::textChanged, this, [this] { SetButtons(); });
    connect(BuRegister, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuRegisterClick(); }); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BuHelp, &QPushButton::clicked, this, [this] {
        m_services.showHelp(u"settings.html#anchor_webshopsettings"_s);
    });
    // Must come after all widgets exist, since setTexts writes to the labels, buttons and hints
    // without testing them.
    setTexts();
    SetButtons();
}

void TRegisterForm::setTexts()
{
    setVisualCaption(Provider()->GetValue(u"RegisterNewWebshopCaption"_s));
    captionLabels(*Provider(), m_labels,
                  {u"LoginNameCaption"_s, u"EmailCaption"_s, u"WebshopNameCaption"_s,
                   u"URLCaption"_s});
    BuRegister->setText(Provider()->GetValue(u"RegisterCaption"_s));
    BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
    BuHelp->setText(u"?"_s);
    BuHelp->setToolTip(Provider()->GetValue(u"HelpCaption"_s));
    BiWebshopName->setTitleText(Provider()->GetValue(u"WebshopNameHintCaption"_s));
    BiWebshopName->setMessageText(Provider()->GetValue(u"WebshopNameHint"_s));
    BiURL->setTitleText(Provider()->GetValue(u"WebshopURLHintCaption"_s));
    BiURL->setMessageText(Provider()->GetValue(u"WebshopURLHint"_s));
}

void TRegisterForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    BiWebshopName->setActive(true);
    BiURL->setActive(true);
    SetButtons();
}

void TRegisterForm::SetButtons()
{
    BuRegister->setEnabled(!EdUserName->text().isEmpty() && !EdEmail->text().isEmpty() &&
                           !EdWebshopName->text().isEmpty());
    const QString name = EdWebshopName->text().trimmed();
    const QString domain = QString::fromUtf16(WebshopMainDomain);
    PaURL->setText(name.isEmpty() ? u" https:// ... "_s + domain
                                  : u" https://"_s + name + u'.' + domain);
}

// Goes from the address check through the service call to the first login. Each step that fails
// returns early and leaves this window open with what was typed.
void TRegisterForm::BuRegisterClick()
{
    // Checked before the driver is asked for, so a malformed address never reaches the service.
    // The balloon points at the field to correct.
    if (!IsValidEmail(EdEmail->text())) {
        ShellBalloon::showAtControl(EdEmail,
                                    BalloonMessage{QString(),
                                                   Provider()->GetValue(u"WarningCaption"_s) + u'!',
                                                   Provider()->GetValue(u"WrongEmailInformation"_s),
                                                   BalloonIcon::Warning});
        return;
    }
    WebshopRefreshDriver *driver = m_services.driver();
    if (!driver)
        return;
    int result = -1;
    {
        m_services.dialogs.StartStaticProgress(
            Provider()->GetValue(u"WebshopRegistrationProgressCaption"_s));
        // Ends the progress display when the block is left, also if RegisterUser throws. The block
        // closes before the success message, so the two are never shown together.
        const auto stop = qScopeGuard([this] { m_services.dialogs.StopStaticprogress(); });
        result = driver->RegisterUser(EdUserName->text(), EdEmail->text(), EdWebshopName->text());
    }
    if (result != Success)
        return;
    m_services.dialogs.Information(Provider()->GetValue(u"RegistrationSuccess"_s));
    TActivationForm activation(m_services, this);
    // Makes activation treat this as the first login after a registration: its register button is
    // disabled and OK is available at once.
    activation.IsLogin = true;
    // The password stays empty because this window never asks for one; the user types it in the
    // activation window.
    activation.Reset(EdUserName->text(), QString());
    // This window closes with activation's result. Cancelling there gives mrCancel here too,
    // although the registration itself has already succeeded.
    done(activation.exec());
}

// Password change.

TPasswordChangeForm::TPasswordChangeForm(WebshopAccountServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"PasswordChangeForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    auto *form = new QFormLayout;
    EdOldPassword = accountEdit(PaMain(), u"EdOldPassword"_s, true);
    EdNewPassword = accountEdit(PaMain(), u"EdNewPassword"_s, true);
    EdConfirmPassword = accountEdit(PaMain(), u"EdConfirmPassword"_s, true);
    m_labels = addRows(PaMain(), form, {EdOldPassword, EdNewPassword, EdConfirmPassword});
    layout->addLayout(form);
    BuChange = webshopButton(PaMain(), u"BuChange"_s);
    BuCancel = webshopButton(PaMain(), u"BuCancel"_s);
    BuChange->setEnabled(false);
    layout->addLayout(buttonRow({BuChange, BuCancel}));
    // All three fields matter to the button, since a later change to the new password can break a
    // match with the confirmation.
    for (QLineEdit *edit : {EdOldPassword, EdNewPassword, EdConfirmPassword})
        connect(edit, &QLineEdit::textChanged, this, [this] { SetButtons(); });
    connect(BuChange, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuChangeClick(); }); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    setTexts();
}

void TPasswordChangeForm::setTexts()
{
    setVisualCaption(Provider()->GetValue(u"PasswordChangeFormCaption"_s));
    captionLabels(*Provider(), m_labels,
                  {u"OldPasswordCaption"_s, u"NewPasswordCaption"_s,
                   u"ConfirmNewPasswordCaption"_s});
    BuChange->setText(Provider()->GetValue(u"ChangePasswordCaption"_s));
    BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
}

// Empties the fields on each show, so passwords typed earlier do not reappear when the same window
// object is used again. Clearing a filled field also runs SetButtons, which disables the change
// button.
void TPasswordChangeForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    EdOldPassword->clear();
    EdNewPassword->clear();
    EdConfirmPassword->clear();
    EdOldPassword->setFocus();
}

// The confirmation needs no empty test of its own, because it must equal a new password that is
// not empty. The comparison is exact: "Abc1" and "abc1" do not match.
void TPasswordChangeForm::SetButtons()
{
    BuChange->setEnabled(!EdOldPassword->text().isEmpty() && !EdNewPassword->text().isEmpty() &&
                         EdConfirmPassword->text() == EdNewPassword->text());
}

void TPasswordChangeForm::BuChangeClick()
{
    WebshopRefreshDriver *driver = m_services.driver();
    if (!driver)
        return;
    // Lives to the end of the function, so the hourglass covers the service call. When the change
    // is refused, the fields keep their content for another try.
    const WaitCursor wait;
    if (driver->ChangePassword(EdOldPassword->text(), EdNewPassword->text()) == Success)
        done(mrOk);
}

// Lost password.

TLostPasswordForm::TLostPasswordForm(WebshopAccountServices services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(std::move(services))
{
    setObjectName(u"LostPasswordForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    auto *form = new QFormLayout;
    EdEmail = accountEdit(PaMain(), u"EdEmail"_s);
    EdUserName = accountEdit(PaMain(), u"EdUserName"_s);
    m_labels = addRows(PaMain(), form, {EdEmail, EdUserName});
    layout->addLayout(form);
    BuGetPassword = webshopButton(PaMain(), u"BuGetPassword"_s);
    BuCancel = webshopButton(PaMain(), u"BuCancel"_s);
    BuGetPassword->setEnabled(false);
    layout->addLayout(buttonRow({BuGetPassword, BuCancel}));
    for (QLineEdit *edit : {EdEmail, EdUserName})
        connect(edit, &QLineEdit::textChanged, this, [this] { SetButtons(); });
    connect(BuGetPassword, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuGetPasswordClick(); }); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    setTexts();
}

void TLostPasswordForm::setTexts()
{
    setVisualCaption(Provider()->GetValue(u"GetPasswordFormCaption"_s));
    captionLabels(*Provider(), m_labels, {u"EmailCaption"_s, u"UsernameCaption"_s});
    BuGetPassword->setText(Provider()->GetValue(u"GetPasswordCaption"_s));
    BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
}

// One of the two fields is enough here, unlike in the other windows, where every field is needed.
void TLostPasswordForm::SetButtons()
{
    BuGetPassword->setEnabled(!EdEmail->text().isEmpty() || !EdUserName->text().isEmpty());
}

void TLostPasswordForm::BuGetPasswordClick()
{
    WebshopRefreshDriver *driver = m_services.driver();
    if (!driver)
        return;
    const WaitCursor wait;
    // The driver takes the user name first, the reverse of the order on the form. Either value may
    // be empty, but not both, as the button is then disabled.
    if (driver->LostPassword(EdUserName->text(), EdEmail->text()) == Success)
        done(mrOk);
}

#include "moc_taccountforms.cpp"
