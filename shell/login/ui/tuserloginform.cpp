/*
 * Shows the login window and turns its buttons, links and keys into calls on UserLogin, which
 * makes the decisions and keeps the attempt counter. What comes back is either a balloon, which
 * leaves the window open, or an outcome that ends it with mrOk or mrCancel. The two links open
 * their own modal dialogs on top of this one and return here afterwards, so changing or resetting
 * a password is not a login by itself. Balloons refer to the controls by object name, so the names
 * set in buildUi and those used by UserLogin have to agree.
 */
#include "shell/login/ui/tuserloginform.h"

#include "shell/login/ui/linklabel.h"
#include "shell/login/ui/tlostsupervisorpaswortform.h"
#include "shell/login/ui/tmodifyuserpasswordform.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tballooninfo.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The keys of the help balloon's paragraphs: user name, password, forgotten password, password
// change, login and exit.
const char16_t *const LoginHelpKeys[] = {
    u"LoginHelpUserNameText",     u"LoginHelpPasswordText", u"LoginHelpForgottenPasswordText",
    u"LoginHelpPasswordChangeText", u"LoginHelpLoginText",  u"LoginHelpExitText",
};

} // namespace

// The base form is built before the members, which is why Provider() can be handed to m_login
// here. The services and m_login hold references, so the users, the user list, the dialogs and the
// logged-in user record have to outlive the form; only programFolder is held by value.
TUserLoginForm::TUserLoginForm(const LoginServices &services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(services)
    , m_login(services.users, services.dialogs, *Provider(), services.loginedUser)
{
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

TUserLoginForm::~TUserLoginForm() = default;

void TUserLoginForm::buildUi()
{
    setObjectName(u"UserLoginForm"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setKeyPreview(true);
    setClientSize(420, 214);

    // A strip two pixels high above the boxes. UserLogin names it as the place of the wrong name
    // or password balloon, which belongs to neither box alone.
    ui.PaBalloonBase = createPanel(PaMain(), u"PaBalloonBase"_s, 2);
    ui.PaBalloonBase->setGeometry(20, 16, 380, 2);

    ui.LaUsername = new QLabel(PaMain());
    ui.LaUsername->setObjectName(u"LaUsername"_s);
    ui.LaUsername->setGeometry(24, 32, 110, 22);
    ui.EdUsername = new QLineEdit(PaMain());
    ui.EdUsername->setObjectName(u"EdUsername"_s);
    ui.EdUsername->setGeometry(140, 30, 220, 24);

    ui.LaPassword = new QLabel(PaMain());
    ui.LaPassword->setObjectName(u"LaPassword"_s);
    ui.LaPassword->setGeometry(24, 66, 110, 22);
    ui.EdPassword = new QLineEdit(PaMain());
    ui.EdPassword->setObjectName(u"EdPassword"_s);
    ui.EdPassword->setGeometry(140, 64, 220, 24);
    ui.EdPassword->setEchoMode(QLineEdit::Password);

    ui.BiLogin = new TBalloonInfo(PaMain());
    ui.BiLogin->setObjectName(u"BiLogin"_s);
    ui.BiLogin->setGeometry(370, 32, 20, 20);
    ui.BiLogin->setBalloonMaxWidth(350);
    ui.BiLogin->setIconType(1);

    ui.LaModifyPassword = new LinkLabel(PaMain());
    ui.LaModifyPassword->setObjectName(u"LaModifyPassword"_s);
    ui.LaModifyPassword->setGeometry(140, 96, 110, 20);
    connect(ui.LaModifyPassword, &LinkLabel::clicked, this,
            [this] { runGuarded(this, [this] { LaModifyPasswordClick(); }); });
    ui.ForgottenPassword = new LinkLabel(PaMain());
    ui.ForgottenPassword->setObjectName(u"ForgottenPassword"_s);
    ui.ForgottenPassword->setGeometry(254, 96, 120, 20);
    connect(ui.ForgottenPassword, &LinkLabel::clicked, this,
            [this] { runGuarded(this, [this] { ForgottenPasswordClick(); }); });

    ui.BuHelp = new QPushButton(u"?"_s, PaMain());
    ui.BuHelp->setObjectName(u"BuHelp"_s);
    ui.BuHelp->setGeometry(24, 134, 28, 28);
    // No button of this form takes the default role: FormKeyDown gives Enter to the login and
    // Escape to the exit.
    ui.BuHelp->setAutoDefault(false);
    connect(ui.BuHelp, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuHelpClick(); }); });
    ui.BuLogin = new QPushButton(PaMain());
    ui.BuLogin->setObjectName(u"BuLogin"_s);
    ui.BuLogin->setGeometry(140, 134, 106, 28);
    ui.BuLogin->setAutoDefault(false);
    connect(ui.BuLogin, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuLoginClick(); }); });
    ui.BuExit = new QPushButton(PaMain());
    ui.BuExit->setObjectName(u"BuExit"_s);
    ui.BuExit->setGeometry(254, 134, 106, 28);
    ui.BuExit->setAutoDefault(false);
    connect(ui.BuExit, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExitClick(); }); });

    ui.LaAppName = new QLabel(PaMain());
    ui.LaAppName->setObjectName(u"LaAppName"_s);
    ui.LaAppName->setGeometry(24, 182, 372, 20);
    ui.LaAppName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.LaAppName->setEnabled(false);
}

// Sets each text from scratch, so it can run again whenever the provider asks for it.
void TUserLoginForm::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    SetVisualCaption(texts.GetValue(u"UserIdentificationCaption"_s));
    ui.LaUsername->setText(texts.GetValue(u"UsernameCaption"_s) + u':');
    ui.LaPassword->setText(texts.GetValue(u"PasswordCaption"_s) + u':');
    ui.ForgottenPassword->setText(texts.GetValue(u"ForgottenPasswordCaption"_s));
    ui.LaModifyPassword->setText(texts.GetValue(u"ModifyPasswordCaption"_s));
    ui.BuLogin->setText(texts.GetValue(u"LoginCaption"_s));
    ui.BuExit->setText(texts.GetValue(u"ExitCaption"_s));
    ui.BuHelp->setToolTip(texts.GetValue(u"HelpCaption"_s));
    ui.LaAppName->setText(texts.GetValue(u"MainFormCaption"_s) + u' ' +
                          QStringLiteral(LEDGORA_VERSION));
    ui.BiLogin->setTitleText(texts.GetValue(u"UserIdentificationCaption"_s));
    // Built anew on each call, so repeated calls do not pile up paragraphs. The six keys give six
    // paragraphs in the order of the table, with a blank line between neighbours.
    QStringList help;
    for (const char16_t *key : LoginHelpKeys)
        help.append(texts.GetValue(QString::fromUtf16(key)));
    ui.BiLogin->setMessageText(help.join(u"\n\n"_s));
}

void TUserLoginForm::FormActivate()
{
    TBaseForm::FormActivate();
    // Runs on each activation, not just the first, so the callback has to bear being called again
    // when the start-up window is already gone.
    if (OnCloseSplash)
        OnCloseSplash();
    // With a name already in the box only the password is left to type; with an empty one the
    // focus stays where it was.
    if (!ui.EdUsername->text().isEmpty())
        ui.EdPassword->setFocus();
    ui.BiLogin->setActive(true);
}

// True marks the key as handled here. Both the main Enter key and the one on the keypad log in,
// and other keys go on with false.
bool TUserLoginForm::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BuLoginClick();
        return true;
    case Qt::Key_Escape:
        BuExitClick();
        return true;
    default:
        return false;
    }
}

// An empty optional shows nothing, so callers can pass a result on without testing it.
void TUserLoginForm::showBalloon(const std::optional<BalloonMessage> &balloon)
{
    if (balloon)
        ShellBalloon::show(this, *balloon);
}

void TUserLoginForm::BuLoginClick()
{
    const UserLogin::Result result =
        m_login.BuLoginClick(ui.EdUsername->text(), ui.EdPassword->text());
    switch (result.outcome) {
    case UserLogin::Outcome::Accepted:
        // The balloon of an earlier refusal may still be up, so it is closed before the window
        // goes.
        ShellBalloon::close();
        done(mrOk);
        return;
    case UserLogin::Outcome::AttemptsExhausted:
        // Done before the warning, because this window carries the stay-on-top flag and could
        // cover the message.
        lower();
        m_login.warnMaxAttempts();
        // Ends with mrCancel just as a chosen exit does, so the modal result alone does not tell
        // the two apart; AttemptCounter does.
        BuExitClick();
        return;
    case UserLogin::Outcome::Refused:
        showBalloon(result.balloon);
        return;
    }
}

void TUserLoginForm::BuExitClick()
{
    ShellBalloon::close();
    done(mrCancel);
}

// The name and the present password have to pass the account check before the new-password dialog
// opens. The dialog then works with the id from that check, while the typed name serves its
// caption.
void TUserLoginForm::LaModifyPasswordClick()
{
    const UserLogin::AccountCheck account =
        m_login.LaModifyPasswordClick(ui.EdUsername->text(), ui.EdPassword->text());
    if (account.refusal) {
        showBalloon(account.refusal);
        return;
    }
    TModifyUserPasswordForm dialog(m_services.userList, this);
    if (dialog.InitForm(account.userId, ui.EdUsername->text())) {
        // The box still holds the old password, which no longer fits the account. It is emptied
        // and focused so that the user logs in with the new one; after a cancelled change both
        // boxes stay as they were.
        ui.EdPassword->clear();
        ui.EdPassword->setFocus();
        showBalloon(m_login.passwordChangedBalloon());
    }
}

void TUserLoginForm::ForgottenPasswordClick()
{
    std::optional<BalloonMessage> refusal;
    // A false answer comes with the refusal filled in, so there is a balloon to show.
    if (!m_login.ForgottenPasswordClick(ui.EdUsername->text(), ui.EdPassword->text(), refusal)) {
        showBalloon(refusal);
        return;
    }
    TLostSupervisorPaswortForm dialog(m_services.users, m_services.dialogs,
                                      m_services.programFolder, this);
    // Handed over before exec, so that help works from the reset dialog too. It is a copy: a
    // callback set on this form later does not reach that dialog.
    dialog.OnHelp = OnHelp;
    // When the code cannot be written, the user has already been told and the reset stays closed.
    // The result of exec is not used, since the user comes back to the login window either way.
    if (dialog.IssueSecurityCode())
        dialog.exec();
}

void TUserLoginForm::BuHelpClick()
{
    if (OnHelp)
        OnHelp(u"settings.html#anchor_usersettings"_s);
}

#include "moc_tuserloginform.cpp"
