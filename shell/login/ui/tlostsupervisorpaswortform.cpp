/*
 * Dialog that sets a new password for the built-in administrator against a one-time security code.
 * The constructor builds the controls and fills in their texts, and IssueSecurityCode() must then
 * succeed before any typed code can be accepted. OK runs the checks that cost nothing first and
 * the code last, because checking the code uses up an attempt or the code itself. After a valid
 * code the password is set and tried out by a login check, and the dialog closes with mrOk only
 * when that check succeeds. Closing the dialog voids a code still open.
 */
#include "shell/login/ui/tlostsupervisorpaswortform.h"

#include "shell/login/passwordrules.h"

#include "data/users/builtinadministrator.h"
#include "data/users/users.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The code object gets no clock, so its expiry follows the system time. No code is made here;
// until one is issued, every check of a typed code answers Void.
TLostSupervisorPaswortForm::TLostSupervisorPaswortForm(Users &users, DialogService &dialogs,
                                                       const QString &programFolder,
                                                       QWidget *parent)
    : TBaseForm(parent)
    , m_users(users)
    , m_dialogs(dialogs)
    , m_code(programFolder)
{
    buildUi();
    // The callback fills in the texts again whenever the provider asks for it; the direct call
    // below fills them in for the first time, and needs the controls buildUi() has made.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

TLostSupervisorPaswortForm::~TLostSupervisorPaswortForm() = default;

void TLostSupervisorPaswortForm::buildUi()
{
    setObjectName(u"LostSupervisorPaswortForm"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setClientSize(420, 250);

    // Takes the pointers by reference, so the new label and edit field land in the ui members. The
    // label sits two pixels lower than its field to line up the text.
    const auto addRow = [this](QLabel *&label, QLineEdit *&edit, const QString &labelName,
                               const QString &editName, int y) {
        label = new QLabel(PaMain());
        label->setObjectName(labelName);
        label->setGeometry(20, y + 2, 150, 22);
        edit = new QLineEdit(PaMain());
        edit->setObjectName(editName);
        edit->setGeometry(180, y, 220, 24);
    };
    addRow(ui.LaSecureCode, ui.EdSecureCode, u"LaSecureCode"_s, u"EdSecureCode"_s, 20);
    addRow(ui.LaPassword1, ui.EdPassword1, u"LaPassword1"_s, u"EdPassword1"_s, 54);
    addRow(ui.LaPassword2, ui.EdPassword2, u"LaPassword2"_s, u"EdPassword2"_s, 88);
    ui.EdSecureCode->setMaxLength(SupervisorResetCode::CodeLength);
    ui.EdPassword1->setEchoMode(QLineEdit::Password);
    ui.EdPassword2->setEchoMode(QLineEdit::Password);
    // The code is compared with case, so typed letters are raised at once. textEdited comes only
    // from the user's editing, so the setText() here does not call this again; setText() moves the
    // cursor to the end, which is why its place is saved and put back.
    connect(ui.EdSecureCode, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const int cursor = ui.EdSecureCode->cursorPosition();
        ui.EdSecureCode->setText(typed.toUpper());
        ui.EdSecureCode->setCursorPosition(cursor);
    });

    ui.LaSecureCodeInformation = new QLabel(PaMain());
    ui.LaSecureCodeInformation->setObjectName(u"LaSecureCodeInformation"_s);
    ui.LaSecureCodeInformation->setGeometry(20, 122, 380, 64);
    ui.LaSecureCodeInformation->setWordWrap(true);

    ui.BuHelp = new QPushButton(u"?"_s, PaMain());
    ui.BuHelp->setObjectName(u"BuHelp"_s);
    ui.BuHelp->setGeometry(20, 204, 28, 26);
    // An auto-default button in a dialog becomes the default when it gets the focus, and Enter
    // would then press it instead of OK.
    ui.BuHelp->setAutoDefault(false);
    connect(ui.BuHelp, &QPushButton::clicked, this, [this] {
        // The help handler is optional; without one the button does nothing.
        if (OnHelp)
            runGuarded(this, [this] { OnHelp(u"settings.html#anchor_usersettings"_s); });
    });

    ui.BuOk = new QPushButton(PaMain());
    ui.BuOk->setObjectName(u"BuOk"_s);
    ui.BuOk->setGeometry(190, 204, 100, 26);
    ui.BuOk->setDefault(true);
    connect(ui.BuOk, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuOkClick(); }); });

    ui.BuCancel = new QPushButton(PaMain());
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(300, 204, 100, 26);
    ui.BuCancel->setAutoDefault(false);
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

QString TLostSupervisorPaswortForm::text(const QString &key, const QString &fallback) const
{
    // An empty value counts as a missing key, so a text left blank in the language file also gives
    // the fallback.
    const QString value = Provider()->GetValue(key);
    return value.isEmpty() ? fallback : value;
}

void TLostSupervisorPaswortForm::ProviderNeedSet()
{
    // These two texts have no built-in default; a language file may still name them.
    SetVisualCaption(text(u"NewSupervisorPasswordCaption"_s, u"Új rendszergazda jelszó"_s));
    ui.LaSecureCode->setText(Provider()->GetValue(u"SecurityCodeCaption"_s) + u':');
    ui.LaPassword1->setText(Provider()->GetValue(u"NewPasswordCaption"_s) + u':');
    ui.LaPassword2->setText(Provider()->GetValue(u"PasswordAgainCaption"_s) + u':');
    ui.BuOk->setText(Provider()->GetValue(u"OKCaption"_s));
    ui.BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
    ui.BuHelp->setToolTip(Provider()->GetValue(u"HelpCaption"_s));
    // The file's name, the minutes and the attempts in the places of the text's "%s" marks.
    QString information = Provider()->GetValue(u"SecurityCodeFileInformation"_s);
    // Each pass fills the first mark still there, so the order of the values is the order in the
    // text: "%s, %s, %s" becomes "AdminResetCode.txt, 15, 5". A translation with fewer marks drops
    // the last values, and one that needs another order cannot have it.
    for (const QString &value : {QString::fromUtf16(SupervisorResetCode::FileName),
                                 QString::number(SupervisorResetCode::ValidMinutes),
                                 QString::number(SupervisorResetCode::MaxAttempts)}) {
        const qsizetype at = information.indexOf(u"%s"_s);
        if (at >= 0)
            information.replace(at, 2, value);
    }
    ui.LaSecureCodeInformation->setText(information);
}

bool TLostSupervisorPaswortForm::IssueSecurityCode()
{
    if (m_code.issue())
        return true;
    // Names the full path, so the user can see which folder refuses the file. The caller learns
    // from the false result that the dialog has no usable code.
    m_dialogs.Information(Provider()->GetValue(u"SecurityCodeNotWrittenError"_s) + u' ' +
                              m_code.filePath(),
                          false, itError);
    return false;
}

std::optional<BalloonMessage> TLostSupervisorPaswortForm::ValidateInput() const
{
    // Only an empty code is refused here, which costs no attempt; whether it is the right one is
    // left to IsSecurityCodeValid().
    if (ui.EdSecureCode->text().trimmed().isEmpty()) {
        return PasswordRules::warning(u"EdSecureCode"_s,
                                      Provider()->GetValue(u"MissingDataInformation"_s),
                                      *Provider());
    }
    return PasswordRules::ValidateNewPassword(ui.EdPassword1->text(), ui.EdPassword2->text(),
                                              u"EdPassword1"_s, u"EdPassword2"_s, *Provider());
}

SupervisorResetCode::Check TLostSupervisorPaswortForm::IsSecurityCodeValid()
{
    return m_code.IsSecurityCodeValid(ui.EdSecureCode->text());
}

void TLostSupervisorPaswortForm::BuOkClick()
{
    // Must stay ahead of the code check: a slip in the passwords would otherwise use up an
    // attempt, or spend a correct code without a reset.
    if (const std::optional<BalloonMessage> refusal = ValidateInput()) {
        ShellBalloon::show(this, *refusal);
        return;
    }
    // Also ahead of the code check, so the user can choose another password and still use the same
    // code.
    if (m_users.IsSupervisorPassword(ui.EdPassword1->text())) {
        ShellBalloon::show(this, PasswordRules::samePasswordRefusal(u"EdPassword1"_s, *Provider()));
        return;
    }
    // To be called once per click, since the call itself changes the state of the code. Wrong
    // leaves the dialog open for another try; Valid and Void both end it.
    switch (IsSecurityCodeValid()) {
    case SupervisorResetCode::Check::Valid: {
        // Changing a window flag hides the window; it stays, but no longer above the message.
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        // Visibility had to be read before the flag was changed, as the change hides the window; a
        // dialog that was not on screen is not brought up.
        if (visible)
            show();
        const QString password = ui.EdPassword1->text();
        m_users.SetSupervisorPassword(password);
        // The store is best effort; the administrator must not be told of a change that failed.
        int userId = 0;
        QString loginTo;
        // Tries the new password as a login would: the result must be 0 and the user found must be
        // the built-in administrator, as a match with another account proves nothing.
        const bool stored =
            m_users.CheckUser(m_users.GetUserNameByUserId(BuiltInAdministrator::UserId),
                              password, userId, loginTo, false) == 0 &&
            userId == BuiltInAdministrator::UserId;
        if (!stored) {
            m_dialogs.Information(Provider()->GetValue(u"SupervisorPasswordNotChangedError"_s),
                                  false, itError);
            // The code was spent by the successful check, so a further try needs a new dialog with
            // a new code.
            done(mrCancel);
            return;
        }
        m_dialogs.Information(Provider()->GetValue(u"SupervisorPasswordChangedInformation"_s),
                              false, itInformation);
        done(mrOk);
        return;
    }
    case SupervisorResetCode::Check::Wrong:
        // Attempts are left, so the balloon points at the code box and what was typed stays.
        ShellBalloon::show(this, PasswordRules::warning(
                                     u"EdSecureCode"_s,
                                     text(u"WrongSecurityCodeInformation"_s,
                                          u"Hibás biztonsági kód!"_s),
                                     *Provider()));
        return;
    case SupervisorResetCode::Check::Void:
        m_dialogs.Information(Provider()->GetValue(u"SecurityCodeVoidWarning"_s), false,
                              itWarning);
        // No code can be accepted in this dialog any more, so it closes.
        done(mrCancel);
        return;
    }
}

void TLostSupervisorPaswortForm::FormClose(TCloseAction &action)
{
    // The destructor of m_code would discard it too, but only when the dialog object goes, which
    // may be later than its closing. After a successful reset the code is already void, and the
    // call below changes nothing.
    TBaseForm::FormClose(action);
    // A code not used by this dialog must not outlive it.
    m_code.discard();
}

#include "moc_tlostsupervisorpaswortform.cpp"
