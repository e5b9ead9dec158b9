#pragma once

#include "shell/users/ui/userpageservices.h"
#include "shell/users/userspage.h"

#include "foundation/ui/tbaseframe.h"

class QCheckBox;
class QFrame;
class QPushButton;
class TKvDBGridXE;

// The users page of the settings tree: the user list with the logged-in user marked, new,
// modify, delete, password change and the user log, and whether documents carry the full name
// of the user who made them. Only supervisors manage users.
class TUserSettingsFrame : public TBaseFrame
{
    Q_OBJECT
public:
    explicit TUserSettingsFrame(const UserPageServices &services, QWidget *parent = nullptr);
    ~TUserSettingsFrame() override;

    UsersPage &Page() { return m_page; }

    // Shows the stored values; run at creation and after every change of user.
    void Load();
    // Covers the page with the no-right panel when the logged-in user lacks the users page.
    void UserTiltHandler();
    // Opens the user's record on its online-reporting tab, where the reporting login is
    // entered; a user who may not edit users is told so at the modify button.
    void OpenReportingSheet(int userId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void ProviderNeedSet();
    void layoutControls();
    void showBalloon(const std::optional<BalloonMessage> &balloon);

    void BuNewClick();
    void BuModifyClick();
    void BuDeleteClick();
    void BuModifyPasswordClick();
    void BuEventLogClick();
    void ChbUserLoginEnabledClick();
    void ChbUserFullnameToCerificateClick();

    UserPageServices m_services;
    UsersPage m_page;
    bool FrameLoadingProgress = false;

    struct
    {
        QFrame *PaContent = nullptr;
        QCheckBox *ChbUserLoginEnabled = nullptr;
        QCheckBox *ChbUserFullnameToCerificate = nullptr;
        TKvDBGridXE *DbgUsers = nullptr;
        QPushButton *BuNew = nullptr;
        QPushButton *BuModify = nullptr;
        QPushButton *BuDelete = nullptr;
        QPushButton *BuModifyPassword = nullptr;
        QPushButton *BuEventLog = nullptr;
        QFrame *PaHider = nullptr;
        QFrame *IpFrame_Hider = nullptr;
    } ui;
};
