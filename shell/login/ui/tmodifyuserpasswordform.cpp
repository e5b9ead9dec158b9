/*
 * Runs the new-password dialog of one account. InitForm or prepare names the account first,
 * because the id starts at -1 and both the caption and the OK step depend on it. OK then passes
 * the two boxes through the shared password rules, compares the result with the password in force
 * and stores it through the user list. Each refusal is a balloon that leaves the dialog open, so
 * mrOk is reached only after a successful store, and InitForm turns that into true.
 */
#include "shell/login/ui/tmodifyuserpasswordform.h"

#include "shell/login/passwordrules.h"
#include "shell/login/userlogin.h"

#include "data/users/userlist.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TModifyUserPasswordForm::TModifyUserPasswordForm(UserList &userList, QWidget *parent)
    : TBaseForm(parent)
    , m_userList(userList)
{
    buildUi();
    // ProviderNeedSet writes into the labels and buttons, so buildUi has to come first. The direct
    // call after this line fills the texts once without waiting for the callback.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

TModifyUserPasswordForm::~TModifyUserPasswordForm() = default;

void TModifyUserPasswordForm::buildUi()
{
    setObjectName(u"ModifyUserPasswordForm"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setClientSize(360, 150);

    ui.LaPassword1 = new QLabel(PaMain());
    ui.LaPassword1->setObjectName(u"LaPassword1"_s);
    ui.LaPassword1->setGeometry(14, 24, 142, 22);
    ui.EdPassword1 = new QLineEdit(PaMain());
    ui.EdPassword1->setObjectName(u"EdPassword1"_s);
    ui.EdPassword1->setGeometry(160, 22, 180, 24);
    ui.EdPassword1->setEchoMode(QLineEdit::Password);

    ui.LaPassword2 = new QLabel(PaMain());
    ui.LaPassword2->setObjectName(u"LaPassword2"_s);
    ui.LaPassword2->setGeometry(14, 58, 142, 22);
    ui.EdPassword2 = new QLineEdit(PaMain());
    ui.EdPassword2->setObjectName(u"EdPassword2"_s);
    ui.EdPassword2->setGeometry(160, 56, 180, 24);
    ui.EdPassword2->setEchoMode(QLineEdit::Password);

    ui.BuOk = new QPushButton(PaMain());
    ui.BuOk->setObjectName(u"BuOk"_s);
    ui.BuOk->setGeometry(130, 104, 100, 26);
    ui.BuOk->setDefault(true);
    connect(ui.BuOk, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuOkClick(); }); });

    ui.BuCancel = new QPushButton(PaMain());
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(240, 104, 100, 26);
    // Without auto-default, Cancel does not take the Enter key from OK when it gets the focus.
    ui.BuCancel->setAutoDefault(false);
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TModifyUserPasswordForm::ProviderNeedSet()
{
    ui.LaPassword1->setText(Provider()->GetValue(u"NewPasswordCaption"_s) + u':');
    ui.LaPassword2->setText(Provider()->GetValue(u"PasswordAgainCaption"_s) + u':');
    ui.BuOk->setText(Provider()->GetValue(u"OKCaption"_s));
    ui.BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
    // The constructor comes through here before an account is known, with the id still -1, so the
    // caption waits for prepare. From id 0 upwards it is the translated text, " - " and the user
    // name.
    if (fUserId >= 0)
        SetVisualCaption(Provider()->GetValue(u"ModifyPasswordCaption"_s) + u" - "_s + m_userName);
}

void TModifyUserPasswordForm::prepare(int UserID, const QString &UserName)
{
    fUserId = UserID;
    m_userName = UserName;
    // Comes after both fields are set, since the caption is built from them.
    ProviderNeedSet();
    // The dialog opens ready for typing the new password.
    ui.EdPassword1->setFocus();
}

bool TModifyUserPasswordForm::InitForm(int UserID, const QString &UserName)
{
    prepare(UserID, UserName);
    return exec() == mrOk;
}

void TModifyUserPasswordForm::BuOkClick()
{
    // The two names passed are the object names given in buildUi, and they tell the balloon which
    // box it belongs to. A box renamed there has to be renamed here too.
    const std::optional<BalloonMessage> refusal = PasswordRules::ValidateNewPassword(
        ui.EdPassword1->text(), ui.EdPassword2->text(), u"EdPassword1"_s, u"EdPassword2"_s,
        *Provider());
    if (refusal) {
        ShellBalloon::show(this, *refusal);
        return;
    }
    // Reached only by a password that passed the rules, so the comparison never sees a refused
    // entry.
    if (m_userList.IsCurrentPassword(fUserId, ui.EdPassword1->text())) {
        ShellBalloon::show(this, PasswordRules::samePasswordRefusal(u"EdPassword1"_s, *Provider()));
        return;
    }
    // Stored as typed: blanks around the password are part of it. An account deleted meanwhile
    // keeps the dialog open with the warning, as nothing was stored.
    if (!storeUserPassword(m_userList, fUserId, ui.EdPassword1->text())) {
        ShellBalloon::show(this, PasswordRules::warning(
                                     u"EdPassword1"_s,
                                     Provider()->GetValue(u"WrongUsernameInformation"_s),
                                     *Provider()));
        return;
    }
    done(mrOk);
}

#include "moc_tmodifyuserpasswordform.cpp"
