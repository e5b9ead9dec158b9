/*
 * Declares the dialog that displays the logged-in user's record and passes a change of user on to
 * its owner through a callback.
 */
#pragma once

#include "foundation/ui/tbaseform.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
struct TLoginedUserData;

// The logged-in user's data, opened from the main window's user panel, with the change of user.
class TUserLoginInformationForm : public TBaseForm
{
    Q_OBJECT
public:
    TUserLoginInformationForm(const TLoginedUserData &loginedUser, const QString &computerName,
                              QWidget *parent = nullptr);
    ~TUserLoginInformationForm() override;

    // Fills the boxes from the record as it is at the time of the call. It can be called again
    // while the dialog is open.
    void ShowUserData();

    // Runs the main window's change of user.
    std::function<void()> OnChangeUser;

protected:
    void FormActivate() override;

private:
    void buildUi();
    void ProviderNeedSet();
    void BuChangeUserClick();

    // A reference, not a copy: the record has to outlive the form, and later changes to it appear
    // at the next ShowUserData.
    const TLoginedUserData &m_user;
    QString m_computerName;

    struct
    {
        QLabel *LaUserName = nullptr;
        QLabel *LaFullName = nullptr;
        QLabel *LaLoginTime = nullptr;
        QLabel *LaComputerName = nullptr;
        QLabel *LaAccountMode = nullptr;
        QLineEdit *EdUserName = nullptr;
        QLineEdit *EdFullName = nullptr;
        QLineEdit *EdLoginTime = nullptr;
        QLineEdit *EdComputerName = nullptr;
        QLineEdit *EdAccountMode = nullptr;
        QPushButton *BuChangeUser = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};
