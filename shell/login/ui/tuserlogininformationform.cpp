/*
 * Shows the logged-in user's record in read-only boxes and offers the change of user. The boxes
 * are filled on activation rather than in the constructor, which sets up only the widgets and
 * their translated captions. The change itself is left to the OnChangeUser callback, and the
 * dialog closes once that returns.
 */
#include "shell/login/ui/tuserlogininformationform.h"

#include "data/users/users.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/dataset/displayformat.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The record is kept as a reference and has to outlive the form, while the computer name is
// copied.
TUserLoginInformationForm::TUserLoginInformationForm(const TLoginedUserData &loginedUser,
                                                     const QString &computerName, QWidget *parent)
    : TBaseForm(parent)
    , m_user(loginedUser)
    , m_computerName(computerName)
{
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

TUserLoginInformationForm::~TUserLoginInformationForm() = default;

void TUserLoginInformationForm::buildUi()
{
    setObjectName(u"UserLoginInformationForm"_s);
    setClientSize(400, 230);
    // Takes the ui pointers by reference, so each call fills two members with a new label and box.
    // The label sits two pixels below the top of its box, and the rows follow in steps of 30, from
    // 16 down to 136.
    const auto addRow = [this](QLabel *&label, QLineEdit *&edit, const QString &labelName,
                               const QString &editName, int y) {
        label = new QLabel(PaMain());
        label->setObjectName(labelName);
        label->setGeometry(20, y + 2, 130, 22);
        edit = new QLineEdit(PaMain());
        edit->setObjectName(editName);
        edit->setGeometry(160, y, 220, 24);
        edit->setReadOnly(true);
    };
    addRow(ui.LaUserName, ui.EdUserName, u"LaUserName"_s, u"EdUserName"_s, 16);
    addRow(ui.LaFullName, ui.EdFullName, u"LaFullName"_s, u"EdFullName"_s, 46);
    addRow(ui.LaLoginTime, ui.EdLoginTime, u"LaLoginTime"_s, u"EdLoginTime"_s, 76);
    addRow(ui.LaComputerName, ui.EdComputerName, u"LaComputerName"_s, u"EdComputerName"_s, 106);
    addRow(ui.LaAccountMode, ui.EdAccountMode, u"LaAccountMode"_s, u"EdAccountMode"_s, 136);

    ui.BuChangeUser = new QPushButton(PaMain());
    ui.BuChangeUser->setObjectName(u"BuChangeUser"_s);
    ui.BuChangeUser->setGeometry(160, 184, 106, 28);
    ui.BuChangeUser->setAutoDefault(false);
    connect(ui.BuChangeUser, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuChangeUserClick(); }); });
    ui.BuCancel = new QPushButton(PaMain());
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(274, 184, 106, 28);
    ui.BuCancel->setAutoDefault(false);
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TUserLoginInformationForm::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    SetVisualCaption(texts.GetValue(u"CurrentUserCaption"_s));
    ui.LaUserName->setText(texts.GetValue(u"UsernameCaption"_s) + u':');
    ui.LaFullName->setText(texts.GetValue(u"FullNameCaption"_s) + u':');
    ui.LaLoginTime->setText(texts.GetValue(u"LoginCaption"_s) + u':');
    ui.LaComputerName->setText(texts.GetValue(u"ComputerNameCaption"_s) + u':');
    ui.LaAccountMode->setText(texts.GetValue(u"AccountTypeCaption"_s) + u':');
    ui.BuChangeUser->setText(texts.GetValue(u"ChangeUserCaption"_s));
    ui.BuCancel->setText(texts.GetValue(u"CloseCaption"_s));
}

void TUserLoginInformationForm::FormActivate()
{
    TBaseForm::FormActivate();
    // Read again on each activation, so a record changed in the meantime appears with its present
    // values.
    ShowUserData();
}

void TUserLoginInformationForm::ShowUserData()
{
    ui.EdUserName->setText(u' ' + m_user.UserName);
    ui.EdFullName->setText(u' ' + m_user.FullName);
    // The date follows the program's screen format and the time is added in brackets: a login at
    // five past eight in the morning ends in "(08:05:00)".
    ui.EdLoginTime->setText(u' ' + m_user.LoginDate.toString(DisplayFormat::screenDateFormat()) +
                            u" ("_s + m_user.LoginDate.toString(u"HH:mm:ss"_s) + u')');
    ui.EdComputerName->setText(u' ' + m_computerName);
    const QString key = m_user.Supervisor ? u"SupervisorCaption"_s : u"UserCaption"_s;
    ui.EdAccountMode->setText(u' ' + Provider()->GetValue(key));
    // Starts from the palette of an ordinary box, not from that of the account box itself.
    // Otherwise the red of a supervisor would stay when the record later holds an ordinary user.
    QPalette accountPalette = ui.EdUserName->palette();
    if (m_user.Supervisor)
        accountPalette.setColor(QPalette::Text, Qt::red);
    ui.EdAccountMode->setPalette(accountPalette);
}

void TUserLoginInformationForm::BuChangeUserClick()
{
    // Made transparent instead of hidden: hiding a modal QDialog ends its exec loop, whereas this
    // one has to last until the callback returns.
    setWindowOpacity(0.0);
    if (OnChangeUser)
        OnChangeUser();
    // Closes in each case, with or without a callback and whatever the change of user led to.
    done(mrCancel);
}

#include "moc_tuserlogininformationform.cpp"
