/*
 * Edits one user in a tabbed window: login data and rights on the first tab, online-reporting
 * credentials on the second. The widgets are a view over m_editor: prepare() loads the editor and
 * copies its state into them. A click on a right box goes into the editor's access points at once
 * and all boxes are then redrawn from there, while the text fields are read only when a button
 * needs them. OK validates a new user, stores everything and closes; a refusal at any step comes
 * back as a balloon and leaves the window open. prepare() has to run before the window is shown.
 */
#include "shell/users/ui/tusereditform.h"

#include "shell/login/ui/linklabel.h"

#include "data/users/reportingcredentials.h"
#include "data/users/userlist.h"

#include "foundation/dataset/dataset.h"
#include "foundation/text/texthelpers.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tdbviewcombo.h"
#include "foundation/ui/uienvironment.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// With QtWarningMsg as the threshold, debug and info messages of this category stay off unless
// logging rules enable them.
Q_LOGGING_CATEGORY(lcUserEditor, "ledgora.shell.usereditor", QtWarningMsg)

// The tax authority's online-invoice registration page.
const QUrl RegistrationPage(u"https://onlineszamla.nav.gov.hu/"_s);

// Creates a caption and its edit side by side and hands the caption back through label. The edit
// starts 6 pixels after the caption column: with x 12 and the default width of 190 it stands at
// 208, and a width of 220 takes it to 428, left of the right-hand column at 450.
QLineEdit *addEdit(QWidget *page, QLabel *&label, KeyedTexts &texts, const QString &key,
                   const QString &name, int x, int y, int width, int labelWidth = 190)
{
    label = new QLabel(page);
    // The lambda copies the pointer label holds now. That matters because label is a reference,
    // and buildQuilmoPage() passes the same variable for four captions; captured by reference,
    // they would all write to the last one.
    texts.text(label, key, [label](const QString &value) { label->setText(value + u':'); });
    label->setGeometry(x, y + 3, labelWidth, 20);
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setGeometry(x + labelWidth + 6, y, width, 24);
    return edit;
}

} // namespace

// The steps of the body depend on each other: ProviderNeedSet() writes into widgets and m_boxes,
// so buildUi() has to be complete before the callback is registered or called. The last call fills
// in the first captions, since most widgets are built without text.
TUserEditForm::TUserEditForm(const UserPageServices &services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(services)
    , m_editor(services.userList, services.users, services.db, *Provider(),
               services.installationKey, services.loginedUser)
{
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

TUserEditForm::~TUserEditForm()
{
    // The combo is a child widget, destroyed by the QWidget base after the members of this class.
    // Its data source lives inside m_editor, which is gone by then, so it is detached while both
    // still exist.
    ui.DBViewCombo1->setDataSource(nullptr);
}

void TUserEditForm::buildUi()
{
    setObjectName(u"UserEditForm"_s);
    setClientSize(800, 640);

    ui.PcUserData = new QTabWidget(PaMain());
    ui.PcUserData->setObjectName(u"PcUserData"_s);
    ui.PcUserData->setGeometry(8, 8, 784, 580);
    ui.TsBaseData = new QWidget;
    ui.TsBaseData->setObjectName(u"TsBaseData"_s);
    // The tab starts without a caption; m_texts sets it by its key when ProviderNeedSet() applies
    // the texts.
    ui.PcUserData->addTab(ui.TsBaseData, QString());
    m_texts.tab(ui.PcUserData, ui.TsBaseData, u"UserBaseDataAndRightsCaption"_s);
    ui.TsQUILMO = new QWidget;
    ui.TsQUILMO->setObjectName(u"TsQUILMO"_s);
    ui.PcUserData->addTab(ui.TsQUILMO, QString());
    m_texts.tab(ui.PcUserData, ui.TsQUILMO, u"NAVOnlineInvoiceCaption"_s);
    // Connected after both addTab() calls, so the signal for the first tab becoming current is not
    // received. ShQuilmo does not exist until buildQuilmoPage() has run, and the handler uses it
    // without a check: no code before that call may switch to the reporting tab.
    connect(ui.PcUserData, &QTabWidget::currentChanged, this, [this](int index) {
        if (ui.PcUserData->widget(index) == ui.TsQUILMO) {
            QPalette white = ui.ShQuilmo->palette();
            white.setColor(QPalette::Window, Qt::white);
            ui.ShQuilmo->setPalette(white);
        }
    });

    QWidget *page = ui.TsBaseData;
    ui.EdUsername =
        addEdit(page, ui.LaUsername, m_texts, u"UsernameCaption"_s, u"EdUsername"_s, 12, 12, 220);
    // QLineEdit applies this limit to setText() as well as to typing, so a longer name loaded by
    // prepare() would be cut.
    ui.EdUsername->setMaxLength(32);
    ui.EdPassword1 =
        addEdit(page, ui.LaPassword1, m_texts, u"PasswordCaption"_s, u"EdPassword1"_s, 12, 42, 220);
    ui.EdPassword1->setEchoMode(QLineEdit::Password);
    ui.EdPassword2 = addEdit(page, ui.LaPassword2, m_texts, u"PasswordAgainCaption"_s,
                             u"EdPassword2"_s, 12, 72, 220);
    ui.EdPassword2->setEchoMode(QLineEdit::Password);
    ui.EdFullname =
        addEdit(page, ui.LaFullname, m_texts, u"FullNameCaption"_s, u"EdFullname"_s, 12, 102, 220);
    ui.EdFullname->setMaxLength(32);

    ui.PaUsername = createCaptionPanel(page, u"PaUsername"_s, 3);
    ui.PaUsername->setGeometry(450, 12, 310, 26);
    QFont bold = ui.PaUsername->font();
    bold.setBold(true);
    ui.PaUsername->setFont(bold);

    ui.LaAdministrator = new QLabel(page);
    m_texts.caption(ui.LaAdministrator, u"AdministratorUserCaption"_s);
    ui.LaAdministrator->setObjectName(u"LaAdministrator"_s);
    // This label and PaInformation share the area of PaUserlist below: 46 to 130 vertically, at
    // the same x and width. prepare() sets the visibility of the three; anything moved here has to
    // be moved for both variants.
    ui.LaAdministrator->setGeometry(450, 46, 310, 20);
    ui.LaAdministrator->setFont(bold);
    ui.PaInformation = new QLabel(page);
    m_texts.caption(ui.PaInformation, u"AdministratorUserInformation"_s);
    ui.PaInformation->setObjectName(u"PaInformation"_s);
    ui.PaInformation->setGeometry(450, 70, 310, 60);
    ui.PaInformation->setWordWrap(true);
    ui.PaInformation->setFrameShape(QFrame::StyledPanel);

    ui.PaUserlist = createPanel(page, u"PaUserlist"_s, 3);
    ui.PaUserlist->setGeometry(450, 46, 310, 84);
    auto *copyCaption = m_texts.caption(new QLabel(ui.PaUserlist), u"CopyRightsFromCaption"_s);
    copyCaption->setGeometry(6, 4, 290, 20);
    ui.DBViewCombo1 = new TDBViewCombo(ui.PaUserlist);
    ui.DBViewCombo1->setObjectName(u"DBViewCombo1"_s);
    ui.DBViewCombo1->setGeometry(6, 28, 220, 24);
    ui.DBViewCombo1->setDataField(u"USERNAME"_s);
    // The combo works directly on the editor's data set, and ColorButton1Click() reads the ID from
    // that set's current row, not from the combo.
    ui.DBViewCombo1->setDataSource(&m_editor.copyList());
    ui.ColorButton1 = new QPushButton(ui.PaUserlist);
    m_texts.caption(ui.ColorButton1, u"CopyCaption"_s);
    ui.ColorButton1->setObjectName(u"ColorButton1"_s);
    ui.ColorButton1->setGeometry(232, 27, 72, 26);
    m_texts.hint(ui.ColorButton1, u"CopyRightsHint"_s);
    // In a QDialog push buttons are auto-default, so Enter pressed in an edit could trigger one.
    // Each push button of this window turns that off.
    ui.ColorButton1->setAutoDefault(false);
    connect(ui.ColorButton1, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { ColorButton1Click(); }); });

    ui.LaAccessPoints = new QLabel(page);
    m_texts.caption(ui.LaAccessPoints, u"AccessPointsCaption"_s);
    ui.LaAccessPoints->setObjectName(u"LaAccessPoints"_s);
    ui.LaAccessPoints->setGeometry(12, 138, 400, 20);
    ui.LaAccessPoints->setFont(bold);
    buildRightsBoxes(page);
    buildQuilmoPage(ui.TsQUILMO);

    ui.BuHelp = new QPushButton(u"?"_s, PaMain());
    ui.BuHelp->setObjectName(u"BuHelp"_s);
    ui.BuHelp->setGeometry(8, 600, 28, 28);
    ui.BuHelp->setAutoDefault(false);
    connect(ui.BuHelp, &QPushButton::clicked, this, [this] {
        // The help callback is optional; when it is empty the button does nothing.
        if (m_services.showHelp)
            m_services.showHelp(u"settings.html#anchor_usersettings"_s);
    });
    ui.BuOk = new QPushButton(u"OK"_s, PaMain());
    ui.BuOk->setObjectName(u"BuOk"_s);
    ui.BuOk->setGeometry(580, 600, 100, 28);
    ui.BuOk->setAutoDefault(false);
    connect(ui.BuOk, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuOkClick(); }); });
    ui.BuCancel = new QPushButton(PaMain());
    m_texts.caption(ui.BuCancel, u"CancelCaption"_s);
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(690, 600, 100, 28);
    ui.BuCancel->setAutoDefault(false);
    // Cancel only closes the window. It does not take back what the save-and-test or
    // copy-to-others button has done before.
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Places the right boxes column by column and enters each in m_boxes under its box number, which
// is how captions, state and clicks find it later. A group's own number is the key of its bold
// main box. In a column y starts at 164 and grows by 20 for each box, with 8 more after each
// group; the columns start at x 12, 204, 396 and 588.
void TUserEditForm::buildRightsBoxes(QWidget *page)
{
    // Columns of groups: invoices, delivery notes and quotations; receipts and stock; settings;
    // maintenance and the boxes outside the groups.
    const QList<QList<int>> columns = {{0, 1, 2}, {3, 5}, {6}, {7}};
    const int rowHeight = 20;
    int x = 12;
    for (const QList<int> &column : columns) {
        int y = 164;
        for (const int group : column) {
            auto *main = new QCheckBox(page);
            QFont bold = main->font();
            bold.setBold(true);
            main->setFont(bold);
            main->setGeometry(x, y, 186, rowHeight);
            m_boxes.insert(group, main);
            y += rowHeight;
            for (const int member : AccessPoints::membersOf(group)) {
                // A member that already has a box is passed over, so a right shared by two groups
                // appears under the one built first. A second insert would replace the pointer in
                // m_boxes and leave the earlier box on the page without updates. CustomersBox is
                // left for the last column, outside the groups.
                if (m_boxes.contains(member) || member == AccessPoints::CustomersBox)
                    continue;
                // "Felhasználók" stands before the settings group's last box, "Termékek".
                if (group == 6 && member == AccessPoints::ProductsSettingsBox) {
                    auto *users = new QCheckBox(page);
                    users->setGeometry(x + 16, y, 176, rowHeight);
                    m_boxes.insert(AccessPoints::UsersBox, users);
                    y += rowHeight;
                }
                // Nested boxes are indented 16 pixels more and are 16 narrower, so both kinds end
                // at x + 192, where the next column starts.
                const bool nested = member == 20 || member == 21 || member == 57 || member == 58;
                auto *box = new QCheckBox(page);
                box->setGeometry(x + (nested ? 32 : 16), y, nested ? 160 : 176, rowHeight);
                m_boxes.insert(member, box);
                y += rowHeight;
            }
            y += 8;
        }
        // The last column is recognised by its exact group list, so a change to that list in
        // columns has to be repeated here. Otherwise these four boxes would not be created, and
        // prepare() uses the WebshopBox entry without checking it for null.
        if (column == QList<int>{7}) {
            for (const int box : {AccessPoints::CustomersBox, AccessPoints::ProductsBox,
                                  AccessPoints::WebshopBox, AccessPoints::OrdersBox}) {
                auto *outside = new QCheckBox(page);
                outside->setGeometry(x, y, 186, rowHeight);
                m_boxes.insert(box, outside);
                y += rowHeight;
            }
        }
        // Four columns across the page, each as wide as the longest caption needs.
        x += 192;
    }
    // Names and connects the boxes in one pass after all are in the map. The clicked signal comes
    // only from the user, not from setChecked(), so syncBoxes() can update boxes from within this
    // handler without setting it off again.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const int box = it.key();
        it.value()->setObjectName(u"ChbRight"_s + QString::number(box));
        connect(it.value(), &QCheckBox::clicked, this, [this, box](bool checked) {
            runGuarded(this, [this, box, checked] {
                m_editor.accessPoints().setChecked(box, checked);
                // All boxes are refreshed, not just the clicked one, because the access points
                // also decide the checked and enabled state of the others.
                syncBoxes();
            });
        });
    }
}

void TUserEditForm::buildQuilmoPage(QWidget *page)
{
    ui.ShQuilmo = new QFrame(page);
    ui.ShQuilmo->setObjectName(u"ShQuilmo"_s);
    ui.ShQuilmo->setGeometry(8, 8, 762, 530);
    ui.ShQuilmo->setFrameShape(QFrame::StyledPanel);
    // Without this the frame would not paint its own background, and the white palette set on
    // switching to this tab would have no visible effect.
    ui.ShQuilmo->setAutoFillBackground(true);

    auto *title = m_texts.caption(new QLabel(ui.ShQuilmo), u"NAVOnlineInvoiceSettingsCaption"_s);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(16, 12, 500, 22);

    // The technical user's captions are long: a wider caption column.
    QLabel *label = nullptr;
    // label is only a place for addEdit() to return the caption; these captions are not kept in ui
    // and are reached through m_texts alone. With a caption column of 240 the edits run from 262
    // to 532, just short of the buttons at 540.
    ui.Ed_QUILMO_LOGIN = addEdit(ui.ShQuilmo, label, m_texts, u"TechnicalUserNameCaption"_s,
                                 u"Ed_QUILMO_LOGIN"_s, 16, 48, 270, 240);
    ui.Ed_QUILMO_PASSWORD = addEdit(ui.ShQuilmo, label, m_texts, u"TechnicalUserPasswordCaption"_s,
                                    u"Ed_QUILMO_PASSWORD"_s, 16, 80, 270, 240);
    ui.Ed_QUILMO_PASSWORD->setEchoMode(QLineEdit::Password);
    ui.Ed_QUILMO_SIGNATUREKEY = addEdit(ui.ShQuilmo, label, m_texts, u"XMLSignatureKeyCaption"_s,
                                        u"Ed_QUILMO_SIGNATUREKEY"_s, 16, 112, 270, 240);
    ui.Ed_QUILMO_EXCHANGEKEY = addEdit(ui.ShQuilmo, label, m_texts, u"XMLExchangeKeyCaption"_s,
                                       u"Ed_QUILMO_EXCHANGEKEY"_s, 16, 144, 270, 240);
    ui.Ed_QUILMO_SIGNATUREKEY->setEchoMode(QLineEdit::Password);
    ui.Ed_QUILMO_EXCHANGEKEY->setEchoMode(QLineEdit::Password);
    // The limit also cuts text set by setQuilmoFields(), and the cut text is what a later store
    // would read back. It must not be lowered below the length of values in use.
    for (QLineEdit *edit : {ui.Ed_QUILMO_LOGIN, ui.Ed_QUILMO_PASSWORD, ui.Ed_QUILMO_SIGNATUREKEY,
                            ui.Ed_QUILMO_EXCHANGEKEY})
        edit->setMaxLength(128);

    // Makes the small text buttons of this page. It needs ui.ShQuilmo as the parent, so it can be
    // used only after the frame has been created.
    const auto toolButton = [this](const QString &name, const QString &textKey,
                                   const QString &hintKey, int x, int y) {
        auto *button = new QToolButton(ui.ShQuilmo);
        button->setObjectName(name);
        m_texts.caption(button, textKey);
        m_texts.hint(button, hintKey);
        button->setAutoRaise(true);
        button->setGeometry(x, y, 72, 24);
        return button;
    };
    // The show and hide buttons lie on the same spot; showPassword() keeps exactly one of them
    // visible.
    ui.ImShowPWD = toolButton(u"ImShowPWD"_s, u"ShowCaption"_s, u"ShowHidePasswordHint"_s, 540, 80);
    ui.ImHidePWD = toolButton(u"ImHidePWD"_s, u"HideCaption"_s, u"ShowHidePasswordHint"_s, 540, 80);
    ui.ImHidePWD->hide();
    connect(ui.ImShowPWD, &QToolButton::clicked, this, [this] { showPassword(true); });
    connect(ui.ImHidePWD, &QToolButton::clicked, this, [this] { showPassword(false); });
    ui.ImUnlockQuilmo = toolButton(u"ImUnlockQuilmo"_s, u"UnLockCaption"_s,
                                   u"UnlockTechnicalUserCaption"_s, 600, 48);
    ui.ImUnlockQuilmo->setFixedWidth(72);
    connect(ui.ImUnlockQuilmo, &QToolButton::clicked, this,
            [this] { runGuarded(this, [this] { ImUnlockQuilmoClick(); }); });

    ui.LaQuilmoInfo = new QLabel(ui.ShQuilmo);
    m_texts.caption(ui.LaQuilmoInfo, u"NAVOnlineInvoiceRegistrationInformation"_s);
    ui.LaQuilmoInfo->setObjectName(u"LaQuilmoInfo"_s);
    ui.LaQuilmoInfo->setGeometry(16, 184, 720, 60);
    ui.LaQuilmoInfo->setWordWrap(true);

    ui.LaRegistration = new LinkLabel(ui.ShQuilmo);
    ui.LaRegistration->setObjectName(u"LaRegistration"_s);
    m_texts.text(ui.LaRegistration, u"NAVOnlineInvoiceRegistrationPageCaption"_s,
                 [link = ui.LaRegistration](const QString &value) { link->setText(value); });
    ui.LaRegistration->setGeometry(16, 250, 400, 20);
    connect(ui.LaRegistration, &LinkLabel::clicked, this, [] { openWebPage(RegistrationPage); });

    ui.BuTestQuilmoData = new QPushButton(ui.ShQuilmo);
    m_texts.caption(ui.BuTestQuilmoData, u"SaveAndTestTechnicalUserCaption"_s);
    ui.BuTestQuilmoData->setObjectName(u"BuTestQuilmoData"_s);
    ui.BuTestQuilmoData->setGeometry(16, 290, 300, 28);
    ui.BuTestQuilmoData->setAutoDefault(false);
    // Testing needs the reporting client; without one the button stays disabled, and its handler
    // returns early as well.
    ui.BuTestQuilmoData->setEnabled(m_services.reportingCredentials != nullptr);
    connect(ui.BuTestQuilmoData, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuTestQuilmoDataClick(); }); });

    ui.BuCopyNAVdata = new QPushButton(ui.ShQuilmo);
    m_texts.caption(ui.BuCopyNAVdata, u"CopyToOtherUsersCaption"_s);
    ui.BuCopyNAVdata->setObjectName(u"BuCopyNAVdata"_s);
    m_texts.hint(ui.BuCopyNAVdata, u"CopyToOtherUsersHint"_s);
    ui.BuCopyNAVdata->setGeometry(16, 330, 300, 28);
    ui.BuCopyNAVdata->setAutoDefault(false);
    connect(ui.BuCopyNAVdata, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuCopyNAVdataClick(); }); });
    ui.BuFillNAVdata = new QPushButton(ui.ShQuilmo);
    m_texts.caption(ui.BuFillNAVdata, u"CopyFromBaseSettingsCaption"_s);
    ui.BuFillNAVdata->setObjectName(u"BuFillNAVdata"_s);
    m_texts.hint(ui.BuFillNAVdata, u"CopyFromBaseSettingsHint"_s);
    ui.BuFillNAVdata->setGeometry(326, 330, 300, 28);
    ui.BuFillNAVdata->setAutoDefault(false);
    connect(ui.BuFillNAVdata, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuFillNAVdataClick(); }); });
}

// Sets every caption from the provider: once from the constructor, then each time the provider
// calls back. It may run repeatedly, so it only overwrites texts and leaves entered data alone.
void TUserEditForm::ProviderNeedSet()
{
    SetVisualCaption(Provider()->GetValue(u"UserEditFormCaption"_s));
    ui.BuHelp->setToolTip(Provider()->GetValue(u"HelpCaption"_s));
    m_texts.apply(*Provider());
    // The right boxes are not registered in m_texts; their caption keys are derived from the box
    // numbers in m_boxes.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(Provider()->GetValue(AccessPoints::captionKey(it.key())));
}

// Copies checked and enabled states one way, from the access points to the boxes. It has to follow
// every change made to the access points, or the page shows rights other than those that will be
// stored.
void TUserEditForm::syncBoxes()
{
    const AccessPoints &access = m_editor.accessPoints();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        it.value()->setChecked(access.isChecked(it.key()));
        it.value()->setEnabled(access.isEnabled(it.key()));
    }
}

void TUserEditForm::LoadAccessPoints(const TAccountPointArray &flags)
{
    m_editor.accessPoints().LoadAccessPoints(flags);
    syncBoxes();
}

// Reads the access points instead of the boxes. The two agree because each click is written to the
// access points at once.
TAccountPointArray TUserEditForm::SaveCheckedAccessPoints() const
{
    return m_editor.accessPoints().SaveCheckedAccessPoints();
}

// Returns the four fields exactly as they stand on the screen, without trimming;
// BuTestQuilmoDataClick() therefore cleans the fields themselves before it calls this.
TQuilmoAuthData TUserEditForm::quilmoFields() const
{
    TQuilmoAuthData quilmo;
    quilmo.Login = ui.Ed_QUILMO_LOGIN->text();
    quilmo.Password = ui.Ed_QUILMO_PASSWORD->text();
    quilmo.SignatureKey = ui.Ed_QUILMO_SIGNATUREKEY->text();
    quilmo.ExchangeKey = ui.Ed_QUILMO_EXCHANGEKEY->text();
    return quilmo;
}

// Works on locked fields too, since a disabled edit still accepts setText(). It does not
// re-evaluate the lock; a caller that wants this calls applyQuilmoLock() afterwards.
void TUserEditForm::setQuilmoFields(const TQuilmoAuthData &quilmo)
{
    ui.Ed_QUILMO_LOGIN->setText(quilmo.Login);
    ui.Ed_QUILMO_PASSWORD->setText(quilmo.Password);
    ui.Ed_QUILMO_SIGNATUREKEY->setText(quilmo.SignatureKey);
    ui.Ed_QUILMO_EXCHANGEKEY->setText(quilmo.ExchangeKey);
}

// Derives the lock from what the fields contain at this moment, not from stored data, so it has to
// run after setQuilmoFields(). The unlock button is visible only while the fields are locked.
void TUserEditForm::applyQuilmoLock()
{
    const bool locked = UserEditor::quilmoLocked(quilmoFields());
    for (QLineEdit *edit : {ui.Ed_QUILMO_LOGIN, ui.Ed_QUILMO_PASSWORD, ui.Ed_QUILMO_SIGNATUREKEY,
                            ui.Ed_QUILMO_EXCHANGEKEY})
        edit->setEnabled(!locked);
    ui.ImUnlockQuilmo->setVisible(locked);
}

// Brings every widget in line with the user to be edited. m_editor.InitForm() has to come first,
// because the names, rights and credentials below are all read from the editor. The password rows
// appear only for a new user, and the bold name panel only for an existing user who is not a
// supervisor.
void TUserEditForm::prepare(int FormKind, bool Supervisor)
{
    m_editor.InitForm(FormKind, Supervisor);
    const bool newUser = FormKind == UserEditor::NewUser;
    ui.PaUserlist->setVisible(m_editor.copyPanelVisible());
    for (QWidget *password :
         QList<QWidget *>{ui.LaPassword1, ui.EdPassword1, ui.LaPassword2, ui.EdPassword2})
        password->setVisible(newUser);
    ui.LaAdministrator->setVisible(Supervisor);
    ui.PaInformation->setVisible(Supervisor);
    ui.PaUsername->setVisible(!newUser && !Supervisor);
    setPanelCaption(ui.PaUsername, m_editor.userName());
    ui.EdUsername->setText(m_editor.userName());
    ui.EdFullname->setText(m_editor.fullName());
    // For an existing user these fields are hidden, yet BuOkClick() still passes the first one to
    // store(). Clearing them makes sure it passes an empty password then, not one left from an
    // earlier preparation.
    ui.EdPassword1->clear();
    ui.EdPassword2->clear();
    // Only supervisors reach the editor, so the names may always be edited.
    ui.EdUsername->setEnabled(true);
    ui.EdFullname->setEnabled(true);
    // An absent callback counts as a disabled webshop. Hiding the box does not clear its right:
    // the access points keep the value and it is stored as it was.
    const bool webshop = m_services.webshopEnabled && m_services.webshopEnabled();
    m_boxes.value(AccessPoints::WebshopBox)->setVisible(webshop);
    syncBoxes();
    setQuilmoFields(m_editor.quilmo());
    // A key sealed with another workstation's installation key shows empty; left so, it is kept.
    ui.Ed_QUILMO_SIGNATUREKEY->setPlaceholderText(
        m_editor.signatureKeyUnreadable() ? QuilmoSecrets::unreadableKeyHint() : QString());
    ui.Ed_QUILMO_EXCHANGEKEY->setPlaceholderText(
        m_editor.exchangeKeyUnreadable() ? QuilmoSecrets::unreadableKeyHint() : QString());
    // Each preparation starts with the password masked, whatever was shown before.
    showPassword(false);
    // Comes after setQuilmoFields() because the lock is judged by the field contents.
    applyQuilmoLock();
    ui.BuCopyNAVdata->setVisible(Supervisor);
    ui.BuFillNAVdata->setVisible(Supervisor);
}

// Blocks until the window closes and returns the code given to done(): mrOk after a successful
// store, mrCancel from the Cancel button.
int TUserEditForm::InitForm(int FormKind, int userId, bool Supervisor)
{
    Q_UNUSED(userId)
    prepare(FormKind, Supervisor);
    return exec();
}

// Chooses the tab on activation. The reporting tab wins when startOnReportingTab() was called and
// the tab is enabled; that flag is never cleared, so it holds for later activations of the same
// window too. Otherwise the login data come forward with the cursor in the user name.
void TUserEditForm::FormActivate()
{
    TBaseForm::FormActivate();
    if (m_reportingFirst && ui.PcUserData->isTabEnabled(ui.PcUserData->indexOf(ui.TsQUILMO))) {
        ui.PcUserData->setCurrentWidget(ui.TsQUILMO);
        return;
    }
    ui.PcUserData->setCurrentWidget(ui.TsBaseData);
    if (ui.EdUsername->isEnabled())
        ui.EdUsername->setFocus();
}

void TUserEditForm::showBalloon(const BalloonMessage &balloon)
{
    ShellBalloon::show(this, balloon);
}

// Returns the reason for refusal, or an empty optional when the name and the two passwords are
// accepted. Nothing is stored here.
std::optional<BalloonMessage> TUserEditForm::ValidateNewUser()
{
    return m_editor.ValidateNewUser(ui.EdUsername->text(), ui.EdPassword1->text(),
                                    ui.EdPassword2->text());
}

// Validates, stores, informs the reporting client and closes, in that order. Each refusal returns
// before done(), so the user keeps the typed data and can correct them.
void TUserEditForm::BuOkClick()
{
    if (m_editor.formKind() == UserEditor::NewUser) {
        if (const std::optional<BalloonMessage> refusal = ValidateNewUser()) {
            // The refused fields are on the first tab, which may not be the one in front when OK
            // is pressed.
            ui.PcUserData->setCurrentWidget(ui.TsBaseData);
            showBalloon(*refusal);
            return;
        }
    }
    if (const std::optional<BalloonMessage> refusal = m_editor.store(
            ui.EdUsername->text(), ui.EdPassword1->text(), ui.EdFullname->text(), quilmoFields())) {
        showBalloon(*refusal);
        return;
    }
    // The logged-in user's own may have changed: the running reporting client takes them now.
    if (m_services.reportingCredentials)
        m_services.reportingCredentials->credentialsStored();
    done(mrOk);
}

// Stores the credentials first and then tests them, so a failed test does not keep them from being
// stored.
void TUserEditForm::BuTestQuilmoDataClick()
{
    if (!m_services.reportingCredentials)
        return;
    // The cleaned text is written back into the edits, so that what is stored and tested is also
    // what the user sees.
    for (QLineEdit *edit : {ui.Ed_QUILMO_LOGIN, ui.Ed_QUILMO_PASSWORD, ui.Ed_QUILMO_SIGNATUREKEY,
                            ui.Ed_QUILMO_EXCHANGEKEY})
        edit->setText(CleanText(edit->text()));
    // Filled by storeQuilmo() with the credentials to test; the test uses these and not the
    // fields.
    TQuilmoAuthData tested;
    if (const std::optional<BalloonMessage> refusal =
            m_editor.storeQuilmo(quilmoFields(), tested)) {
        showBalloon(*refusal);
        return;
    }
    // Only for an existing user are the fields reloaded from the editor; for a new user they keep
    // the cleaned input.
    if (m_editor.formKind() == UserEditor::ModifyUser)
        setQuilmoFields(m_editor.quilmo()); // as stored
    // The lock is re-evaluated only when the test returns true. After a failure the fields stay
    // editable for correction.
    if (TestReportingCredentials(*m_services.reportingCredentials, m_services.dialogs, tested,
                                 Provider()->GetValue(u"TechnicalUserTestFailedWarning"_s)))
        applyQuilmoLock();
}

void TUserEditForm::ColorButton1Click()
{
    DataSet &users = m_editor.copyList();
    // Without an open list or a row in it there is no ID to read, so the click is ignored.
    if (!users.isActive() || users.isEmpty())
        return;
    m_editor.copyRightsFrom(int(users.fieldByName(u"ID"_s).asInteger()));
    syncBoxes();
}

// Any answer other than crYes keeps the lock. Unlocking changes only the widgets: the next
// applyQuilmoLock() judges the contents again and may lock the fields once more.
void TUserEditForm::ImUnlockQuilmoClick()
{
    if (m_services.dialogs.Confirmation(Provider()->GetValue(u"UnlockTechnicalUserConfirm"_s),
                                        false) != crYes)
        return;
    for (QLineEdit *edit : {ui.Ed_QUILMO_LOGIN, ui.Ed_QUILMO_PASSWORD, ui.Ed_QUILMO_SIGNATUREKEY,
                            ui.Ed_QUILMO_EXCHANGEKEY})
        edit->setEnabled(true);
    ui.ImUnlockQuilmo->hide();
}

// Copies what the fields show now, even if it has not been stored for the edited user. The list is
// read again only at the end, once the copy is done and reported.
void TUserEditForm::BuCopyNAVdataClick()
{
    if (const std::optional<BalloonMessage> refusal =
            m_editor.copyQuilmoToOtherUsers(quilmoFields())) {
        showBalloon(*refusal);
        return;
    }
    m_services.dialogs.Information(
        Provider()->GetValue(u"TechnicalUserCopiedToOthersInformation"_s), false, itOK);
    // The logged-in user may be one of those filled.
    if (m_services.reportingCredentials)
        m_services.reportingCredentials->credentialsStored();
    // The list shows the copies at its next reading anyway; a failure here changes nothing.
    try {
        // A std::exception thrown here is logged and goes no further, so the user does not get an
        // error after the message that the copy succeeded.
        m_services.userList.UserListT().applyUpdates();
        m_services.userList.UserListT().refresh();
    } catch (const std::exception &error) {
        qCWarning(lcUserEditor, "The user list was not read again: %s", error.what());
    }
}

// Asks before overwriting only if a login name is present; one made of spaces counts as empty and
// is replaced without a question. Only the fields change here, so the data still have to be stored
// with OK or the test button.
void TUserEditForm::BuFillNAVdataClick()
{
    if (!ui.Ed_QUILMO_LOGIN->text().trimmed().isEmpty() &&
        m_services.dialogs.Confirmation(
            Provider()->GetValue(u"TechnicalUserOverwriteFromBaseConfirm"_s), false) != crYes)
        return;
    setQuilmoFields(m_editor.baseQuilmoData(quilmoFields()));
    m_services.dialogs.Information(
        Provider()->GetValue(u"TechnicalUserCopiedFromBaseInformation"_s), false, itOK);
}

// Switches the echo mode of the password alone; the signature and exchange keys stay masked. The
// text itself is not touched.
void TUserEditForm::showPassword(bool show)
{
    ui.Ed_QUILMO_PASSWORD->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    ui.ImShowPWD->setVisible(!show);
    ui.ImHidePWD->setVisible(show);
}

#include "moc_tusereditform.cpp"
