#pragma once

#include "shell/users/ui/userpageservices.h"
#include "shell/users/usereditor.h"

#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tbaseform.h"

#include <QMap>

class LinkLabel;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBViewCombo;

// The user editor: login data, the rights as grouped check boxes, the copying of rights from
// another user, and the user's technical user for online invoice reporting. Stores the user
// itself on OK.
class TUserEditForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TUserEditForm(const UserPageServices &services, QWidget *parent = nullptr);
    ~TUserEditForm() override;

    UserEditor &Editor() { return m_editor; }

    // Prepares the editor for a new user (0) or the user list's current row (1) and shows it
    // modally; userId is not used.
    int InitForm(int FormKind, int userId, bool Supervisor);
    // The preparation of InitForm without showing the window.
    void prepare(int FormKind, bool Supervisor);
    // The window opens on the online-reporting tab instead of the login data.
    void startOnReportingTab() { m_reportingFirst = true; }
    void LoadAccessPoints(const TAccountPointArray &flags);
    TAccountPointArray SaveCheckedAccessPoints() const;
    std::optional<BalloonMessage> ValidateNewUser();

    QCheckBox *rightBox(int box) const { return m_boxes.value(box); }

protected:
    void FormActivate() override;

private:
    void buildUi();
    void buildRightsBoxes(QWidget *page);
    void buildQuilmoPage(QWidget *page);
    void ProviderNeedSet();
    void syncBoxes();
    TQuilmoAuthData quilmoFields() const;
    void setQuilmoFields(const TQuilmoAuthData &quilmo);
    void applyQuilmoLock();
    void showBalloon(const BalloonMessage &balloon);

    void BuOkClick();
    void ColorButton1Click();
    void ImUnlockQuilmoClick();
    void BuTestQuilmoDataClick();
    void BuCopyNAVdataClick();
    void BuFillNAVdataClick();
    void showPassword(bool show);

    UserPageServices m_services;
    UserEditor m_editor;
    QMap<int, QCheckBox *> m_boxes;
    KeyedTexts m_texts;
    bool m_reportingFirst = false;

    struct
    {
        QTabWidget *PcUserData = nullptr;
        QWidget *TsBaseData = nullptr;
        QWidget *TsQUILMO = nullptr;
        QLabel *LaUsername = nullptr;
        QLineEdit *EdUsername = nullptr;
        QFrame *PaUsername = nullptr;
        QLabel *LaPassword1 = nullptr;
        QLineEdit *EdPassword1 = nullptr;
        QLabel *LaPassword2 = nullptr;
        QLineEdit *EdPassword2 = nullptr;
        QLabel *LaFullname = nullptr;
        QLineEdit *EdFullname = nullptr;
        QLabel *LaAccessPoints = nullptr;
        QLabel *LaAdministrator = nullptr;
        QLabel *PaInformation = nullptr;
        QFrame *PaUserlist = nullptr;
        TDBViewCombo *DBViewCombo1 = nullptr;
        QPushButton *ColorButton1 = nullptr;

        QFrame *ShQuilmo = nullptr;
        QLineEdit *Ed_QUILMO_LOGIN = nullptr;
        QLineEdit *Ed_QUILMO_PASSWORD = nullptr;
        QLineEdit *Ed_QUILMO_SIGNATUREKEY = nullptr;
        QLineEdit *Ed_QUILMO_EXCHANGEKEY = nullptr;
        QToolButton *ImShowPWD = nullptr;
        QToolButton *ImHidePWD = nullptr;
        QToolButton *ImUnlockQuilmo = nullptr;
        QLabel *LaQuilmoInfo = nullptr;
        LinkLabel *LaRegistration = nullptr;
        QPushButton *BuTestQuilmoData = nullptr;
        QPushButton *BuCopyNAVdata = nullptr;
        QPushButton *BuFillNAVdata = nullptr;

        QPushButton *BuOk = nullptr;
        QPushButton *BuCancel = nullptr;
        QPushButton *BuHelp = nullptr;
    } ui;
};
