#pragma once

#include "shell/login/supervisorresetcode.h"

#include "foundation/shared/balloonmessage.h"
#include "foundation/ui/tbaseform.h"

#include <functional>
#include <optional>

class DialogService;
class QLabel;
class QLineEdit;
class QPushButton;
class Users;

// The reset of the built-in administrator's password, unlocked by the one-time security code
// that the dialog writes to an owner-only file in the program folder.
class TLostSupervisorPaswortForm : public TBaseForm
{
    Q_OBJECT
public:
    TLostSupervisorPaswortForm(Users &users, DialogService &dialogs, const QString &programFolder,
                               QWidget *parent = nullptr);
    ~TLostSupervisorPaswortForm() override;

    // Makes the code for this dialog; false (after telling the user) when it cannot be written.
    bool IssueSecurityCode();
    SupervisorResetCode &ResetCode() { return m_code; }

    // The first failure of the boxes as a balloon; nothing when every box is right.
    std::optional<BalloonMessage> ValidateInput() const;
    SupervisorResetCode::Check IsSecurityCodeValid();

    std::function<void(const QString &topic)> OnHelp;

protected:
    void FormClose(TCloseAction &action) override;

private:
    void buildUi();
    void ProviderNeedSet();
    void BuOkClick();
    QString text(const QString &key, const QString &fallback) const;

    Users &m_users;
    DialogService &m_dialogs;
    SupervisorResetCode m_code;

    struct
    {
        QLabel *LaSecureCode = nullptr;
        QLabel *LaPassword1 = nullptr;
        QLabel *LaPassword2 = nullptr;
        QLabel *LaSecureCodeInformation = nullptr;
        QLineEdit *EdSecureCode = nullptr;
        QLineEdit *EdPassword1 = nullptr;
        QLineEdit *EdPassword2 = nullptr;
        QPushButton *BuOk = nullptr;
        QPushButton *BuCancel = nullptr;
        QPushButton *BuHelp = nullptr;
    } ui;
};
