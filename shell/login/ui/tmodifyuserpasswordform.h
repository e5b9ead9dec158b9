#pragma once

#include "foundation/ui/tbaseform.h"

class QLabel;
class QLineEdit;
class QPushButton;
class UserList;

// The new-password dialog of one account: the password twice, stored as its digest on OK.
class TModifyUserPasswordForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TModifyUserPasswordForm(UserList &userList, QWidget *parent = nullptr);
    ~TModifyUserPasswordForm() override;

    // Sets the caption and shows the dialog modally; true when the new password was stored.
    bool InitForm(int UserID, const QString &UserName);
    // Prepares the dialog without showing it (InitForm shows it as well).
    void prepare(int UserID, const QString &UserName);

private:
    void buildUi();
    void ProviderNeedSet();
    void BuOkClick();

    UserList &m_userList;
    int fUserId = -1;
    QString m_userName;

    struct
    {
        QLabel *LaPassword1 = nullptr;
        QLabel *LaPassword2 = nullptr;
        QLineEdit *EdPassword1 = nullptr;
        QLineEdit *EdPassword2 = nullptr;
        QPushButton *BuOk = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};
