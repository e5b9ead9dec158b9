/*
 * Shows the user list with the buttons that create, edit and delete users, change passwords and
 * open the log. Each button first asks m_page, which either returns a refusal, shown as a balloon,
 * or lets the matching window open. The grid, m_page and the editor share the data set of
 * userList, so its current row decides which user an action applies to. OpenReportingSheet() moves
 * that row itself and opens the editor without blocking, if necessary only after the main window
 * has appeared.
 */
#include "shell/users/ui/tusersettingsframe.h"

#include "shell/login/ui/tmodifyuserpasswordform.h"
#include "shell/users/ui/tusereditform.h"
#include "shell/users/ui/tuserloglistform.h"
#include "shell/users/ui/usergridcell.h"

#include "data/users/userlist.h"

#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Runs the step once the window is on the screen: a window opened over one that the window
// system has not shown yet would be put under it when it comes.
class WhenExposed : public QObject
{
public:
    // The window is the parent, so a window destroyed before it was ever exposed takes this object
    // and its pending step along.
    WhenExposed(QWindow *window, std::function<void()> step)
        : QObject(window)
        , m_step(std::move(step))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            // Expose events come repeatedly; with the filter removed at the first one, the step
            // runs only once.
            watched->removeEventFilter(this);
            // After the window has taken its own expose.
            QTimer::singleShot(0, this, [this] {
                // The object deletes itself after the step, so whoever creates it keeps no
                // pointer. Since it is also the timer's context, the step is dropped if the object
                // dies before the timer fires.
                m_step();
                deleteLater();
            });
        }
        // The event is only observed; returning true would keep it from the window.
        return false;
    }

private:
    std::function<void()> m_step;
};

// Indexed by column for titles and cells alike, so it has to keep the order of the columns in
// buildUi().
const QList<Qt::Alignment> ColumnAlignments = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
                                               Qt::AlignHCenter};

// The log-on picture of the logged-in user's row.
QPixmap logOnPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x9D, 0x3A));
    painter.drawEllipse(QRectF(5, 1, 6, 6));
    painter.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
    return pixmap;
}

// The context is the receiver of the connection, so the work is no longer called once the context
// has been destroyed.
void connectButton(QPushButton *button, QWidget *context, std::function<void()> work)
{
    QObject::connect(button, &QPushButton::clicked, context,
                     [context, work] { runGuarded(context, work); });
}

} // namespace

// Widgets come first, since both the captions and Load() write into them. Load() also opens the
// user list if it is not open yet.
TUserSettingsFrame::TUserSettingsFrame(const UserPageServices &services, QWidget *parent)
    : TBaseFrame(parent)
    , m_services(services)
    , m_page(services.userList, *Provider(), services.loginedUser)
{
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    // The page takes the program's language (its captions and buttons read from it).
    RegisterFrame();
    ProviderNeedSet();
    Load();
}

TUserSettingsFrame::~TUserSettingsFrame()
{
    // The data set belongs to the shared user list, not to this frame, so the grid is detached
    // from it before the grid goes.
    ui.DbgUsers->setDataSet(nullptr);
}

void TUserSettingsFrame::buildUi()
{
    setObjectName(u"UserSettingsFrame"_s);
    ui.PaContent = createPanel(this, u"PaContent"_s, 2);

    ui.ChbUserLoginEnabled = new QCheckBox(ui.PaContent);
    ui.ChbUserLoginEnabled->setObjectName(u"ChbUserLoginEnabled"_s);
    connect(ui.ChbUserLoginEnabled, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbUserLoginEnabledClick(); }); });
    ui.ChbUserFullnameToCerificate = new QCheckBox(ui.PaContent);
    ui.ChbUserFullnameToCerificate->setObjectName(u"ChbUserFullnameToCerificate"_s);
    connect(ui.ChbUserFullnameToCerificate, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbUserFullnameToCerificateClick(); }); });

    ui.DbgUsers = new TKvDBGridXE(ui.PaContent);
    ui.DbgUsers->setObjectName(u"DbgUsers"_s);
    ui.DbgUsers->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgUsers->setColumns(
        {GridColumn{u"Logined"_s, u" "_s}, GridColumn{u"USERNAME"_s}, GridColumn{u"FULLNAME"_s},
         GridColumn{u"SupervisorDisplay"_s, {}, 0, Qt::AlignHCenter | Qt::AlignVCenter}});
    // The kind of user as wide as "Rendszergazda" in bold needs.
    ui.DbgUsers->setColumnWidths({17, 354, 220, 130});
    ui.DbgUsers->setTitleAlignments(ColumnAlignments);
    ui.DbgUsers->setStrechedColumnIndex(1);
    ui.DbgUsers->setDataSet(&m_services.userList.UserListT());
    // The picture is drawn once, when the lambda is created, and then reused for every row.
    ui.DbgUsers->OnDrawColumnCell = [picture = logOnPicture()](const TKvGridDrawCell &cell) {
        const bool supervisor = cell.value(u"SUPERVISOR"_s).toInt() == 1;
        // The cell is painted first and the picture over it; the other way round the cell could
        // cover the picture.
        if (cell.column == 0) {
            drawUserGridCell(cell, supervisor, Qt::AlignLeft, false);
            if (cell.value(u"Logined"_s).toBool())
                cell.painter->drawPixmap(cell.rect, picture);
            return;
        }
        drawUserGridCell(cell, supervisor, ColumnAlignments.value(cell.column, Qt::AlignLeft));
    };
    // A double click takes the same path as the Modify button, including its refusals.
    connect(ui.DbgUsers, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { BuModifyClick(); }); });

    const auto button = [this](QPushButton *&member, const QString &name) {
        member = new QPushButton(ui.PaContent);
        member->setObjectName(name);
        member->setAutoDefault(false);
    };
    button(ui.BuNew, u"BuNew"_s);
    button(ui.BuModify, u"BuModify"_s);
    button(ui.BuDelete, u"BuDelete"_s);
    button(ui.BuModifyPassword, u"BuModifyPassword"_s);
    button(ui.BuEventLog, u"BuEventLog"_s);
    connectButton(ui.BuNew, this, [this] { BuNewClick(); });
    connectButton(ui.BuModify, this, [this] { BuModifyClick(); });
    connectButton(ui.BuDelete, this, [this] { BuDeleteClick(); });
    connectButton(ui.BuModifyPassword, this, [this] { BuModifyPasswordClick(); });
    connectButton(ui.BuEventLog, this, [this] { BuEventLogClick(); });

    ui.PaHider = createCaptionPanel(ui.PaContent, u"PaHider"_s, 3);
    ui.PaHider->hide();
    // Its parent is the frame and not PaContent, so it stays enabled and can cover the page while
    // UserTiltHandler() disables PaContent. PaHider lies inside PaContent and covers only the
    // grid.
    ui.IpFrame_Hider = createCaptionPanel(this, u"IpFrame_Hider"_s, 3);
    ui.IpFrame_Hider->hide();
    resize(800, 500);
}

void TUserSettingsFrame::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    ui.ChbUserLoginEnabled->setText(texts.GetValue(u"UserLoginEnabledCaption"_s));
    ui.ChbUserFullnameToCerificate->setText(texts.GetValue(u"UserFullnameToCertificateCaption"_s));
    ui.BuNew->setText(texts.GetValue(u"NewCaption"_s));
    ui.BuModify->setText(texts.GetValue(u"ModifyCaption"_s));
    ui.BuDelete->setText(texts.GetValue(u"DeleteCaption"_s));
    ui.BuModifyPassword->setText(texts.GetValue(u"ModifyPasswordCaption"_s));
    ui.BuEventLog->setText(texts.GetValue(u"UserLogCaption"_s));
    setPanelCaption(ui.PaHider, texts.GetValue(u"UserLoginDisabledInformation"_s));
    setPanelCaption(ui.IpFrame_Hider, texts.GetValue(u"AccessDeniedInformation"_s));
    // The list also supplies displayed texts, so it is told about the change after the captions
    // are set.
    m_services.userList.TextsChanged();
}

void TUserSettingsFrame::resizeEvent(QResizeEvent *event)
{
    TBaseFrame::resizeEvent(event);
    layoutControls();
}

// Places everything from the current size. At 800 by 500 the grid is 776 by 390 and ends at 452,
// the buttons stand at 462, the first four at x 12, 150, 288 and 426, and the log button at 658,
// against the right margin.
void TUserSettingsFrame::layoutControls()
{
    const int w = width();
    const int h = height();
    ui.PaContent->setGeometry(0, 0, w, h);
    ui.IpFrame_Hider->setGeometry(0, 0, w, h);
    ui.ChbUserLoginEnabled->setGeometry(12, 8, w - 24, 22);
    ui.ChbUserFullnameToCerificate->setGeometry(12, 32, w - 24, 22);
    ui.DbgUsers->setGeometry(12, 62, w - 24, h - 62 - 48);
    ui.PaHider->setGeometry(ui.DbgUsers->geometry());
    int x = 12;
    for (QPushButton *button : {ui.BuNew, ui.BuModify, ui.BuDelete, ui.BuModifyPassword}) {
        button->setGeometry(x, h - 38, 130, 28);
        x += 138;
    }
    ui.BuEventLog->setGeometry(w - 12 - 130, h - 38, 130, 28);
}

void TUserSettingsFrame::Load()
{
    // While this flag is set, ChbUserFullnameToCerificateClick() does not write to the settings.
    // The scope guard resets it even if opening the list throws; otherwise the box would ignore
    // clicks from then on.
    FrameLoadingProgress = true;
    const auto done = qScopeGuard([this] { FrameLoadingProgress = false; });
    DataSet &users = m_services.userList.UserListT();
    if (!users.isActive())
        users.open();
    // User identification is always on.
    ui.ChbUserLoginEnabled->setChecked(true);
    ui.ChbUserLoginEnabled->setEnabled(false);
    // Without a settings object the box keeps its present state.
    if (TConfig *config = m_services.shell.config())
        ui.ChbUserFullnameToCerificate->setChecked(config->GetUserFullnameToCerificate());
    ui.ChbUserFullnameToCerificate->setEnabled(true);
    ui.DbgUsers->setEnabled(true);
    for (QPushButton *button :
         {ui.BuNew, ui.BuModify, ui.BuDelete, ui.BuModifyPassword, ui.BuEventLog})
        button->setEnabled(true);
    ui.PaHider->hide();
    // A hidden widget gets its resize event only when it is shown, so the controls are placed here
    // as well.
    layoutControls();
}

// The cover only hides the page from view and mouse; disabling PaContent is what also keeps the
// keyboard out. raise() puts the cover above its siblings.
void TUserSettingsFrame::UserTiltHandler()
{
    const bool allowed = m_page.pageAllowed();
    ui.IpFrame_Hider->setVisible(!allowed);
    if (!allowed)
        ui.IpFrame_Hider->raise();
    ui.PaContent->setEnabled(allowed);
}

void TUserSettingsFrame::showBalloon(const std::optional<BalloonMessage> &balloon)
{
    if (balloon)
        ShellBalloon::show(this, *balloon);
}

void TUserSettingsFrame::ChbUserLoginEnabledClick()
{
    // The box only shows that identification is on; it cannot be switched off.
    ui.ChbUserLoginEnabled->setChecked(true);
}

// The choice goes to the settings at once; there is no separate save step.
void TUserSettingsFrame::ChbUserFullnameToCerificateClick()
{
    if (FrameLoadingProgress)
        return;
    if (TConfig *config = m_services.shell.config())
        config->SetUserFullnameToCerificate(ui.ChbUserFullnameToCerificate->isChecked());
}

void TUserSettingsFrame::BuNewClick()
{
    if (const auto refusal = m_page.BuNewClick()) {
        showBalloon(refusal);
        return;
    }
    TUserEditForm editor(m_services, this);
    // The editor does not use the ID, so -1 is only a filler for a user who has none yet.
    editor.InitForm(UserEditor::NewUser, -1, false);
}

// The editor loads the list's current row, so that row must not move between the check by m_page
// and InitForm().
void TUserSettingsFrame::BuModifyClick()
{
    if (const auto refusal = m_page.BuModifyClick()) {
        showBalloon(refusal);
        return;
    }
    TUserEditForm editor(m_services, this);
    editor.InitForm(UserEditor::ModifyUser, m_page.selectedUserId(), m_page.selectedIsSupervisor());
}

void TUserSettingsFrame::OpenReportingSheet(int userId)
{
    DataSet &users = m_services.userList.UserListT();
    // locate() does more than test that the user exists: it makes that row current, and both
    // m_page and prepare() below rely on it.
    if (!users.isActive() || !users.locate(u"ID"_s, userId))
        return; // the page stays open on the list
    if (const auto refusal = m_page.BuModifyClick()) {
        showBalloon(refusal);
        return;
    }
    // Opened without waiting for it: the close or the login that asked goes on meanwhile. Its
    // owner is the main window, which it stays over.
    QWidget *owner = window();
    // Created on the heap because this method returns while the window is still open.
    // WA_DeleteOnClose frees it on closing, and the owner does so if it is destroyed earlier.
    auto *editor = new TUserEditForm(m_services, owner);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->startOnReportingTab();
    // Prepared now and not when shown, because the current row could have moved by the time a
    // delayed window appears.
    editor->prepare(UserEditor::ModifyUser, m_page.selectedIsSupervisor());
    // The step may run later, when the editor may already have been destroyed with its owner; the
    // QPointer is null then and nothing is opened.
    const auto show = [editor = QPointer<TUserEditForm>(editor)] {
        if (!editor)
            return;
        // Unlike exec(), open() returns at once, so the caller goes on while the window stays up.
        editor->open();
        editor->raise();
        editor->activateWindow();
    };
    // Asked for by the notice after the login, which comes before the main window is on the
    // screen: opened once it is there.
    QWindow *ownerWindow = owner->windowHandle();
    // Waits only when the owner is meant to be visible but its native window is not exposed yet.
    // With a hidden owner or one without a native window there may be no expose to wait for, so
    // the editor opens immediately.
    if (owner->isVisible() && ownerWindow && !ownerWindow->isExposed())
        new WhenExposed(ownerWindow, show);
    else
        show();
}

void TUserSettingsFrame::BuDeleteClick()
{
    // An empty result means there is nothing to report, and showBalloon() then does nothing.
    showBalloon(m_page.BuDeleteClick());
}

void TUserSettingsFrame::BuModifyPasswordClick()
{
    if (const auto refusal = m_page.BuModifyPasswordClick()) {
        showBalloon(refusal);
        return;
    }
    // The ID and name are taken from m_page after it has agreed, so they belong to the row it has
    // checked.
    TModifyUserPasswordForm dialog(m_services.userList, this);
    dialog.InitForm(m_page.selectedUserId(), m_page.selectedUserName());
}

void TUserSettingsFrame::BuEventLogClick()
{
    if (const auto refusal = m_page.BuEventLogClick()) {
        showBalloon(refusal);
        return;
    }
    // The event texts are read from the Language folder inside the program's folder. The log
    // window lives only for this call and is built anew each time.
    TUserLogListForm log(m_services.db, QDir(m_services.shell.appDir()).filePath(u"Language"_s),
                         this);
    log.exec();
}

#include "moc_tusersettingsframe.cpp"
