// The main window's frame around its pages: the header's program picture, help and about
// buttons, the popup menu with the user's entries, the user panel that opens the user's data and
// the change of user, the style of the user's settings and the icon set that goes with it.

#include "shell/tmainform.h"

#include "shell/info/taboutform.h"
#include "shell/ledgoraapplication.h"
#include "shell/login/ui/tuserlogininformationform.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/hinttiming.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tservicedesignform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The program's own style, the fallback of a style that does not exist.
const QString ProgramStyleName = u"(01) Korvana"_s;

// The header's pictures, drawn in one colour: white on dark styles, black on light ones. Drawn
// rather than tinted from the style's icons, whose pictures are often opaque squares.
enum class HeaderPicture { Menu, Help, About };

// Draws on a transparent 16 x 16 pixmap, so only the strokes show on the button. Nothing is
// cached: a change of colour means drawing the icon again, as ChangeIcons does.
QIcon headerIcon(HeaderPicture kind, bool white)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = white ? Qt::white : Qt::black;
    if (kind == HeaderPicture::Menu) {
        // Three bars, each 12 wide and 2 high, cover rows 3-4, 7-8 and 11-12. Starting at x = 2
        // they end at x = 13, which leaves two free columns on either side.
        for (int y : {3, 7, 11})
            painter.fillRect(QRect(2, y, 12, 2), colour);
    } else {
        painter.setPen(QPen(colour, 1.5));
        // The circle runs from 1.5 to 14.5. The pen adds 0.75 on each side, so the outer edge lies
        // at 0.75 and 15.25 and is not cut off by the pixmap.
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
                         kind == HeaderPicture::Help ? u"?"_s : u"i"_s);
    }
    // The painter has to let go of the pixmap before the icon takes it.
    painter.end();
    return QIcon(pixmap);
}

// Calls back on a left click of the watched widget.
class ClickFilter final : public QObject
{
public:
    // The watched widget becomes the parent and deletes the filter with itself, so callers create
    // one with new and keep no pointer.
    ClickFilter(QWidget *watched, std::function<void(QMouseEvent &)> clicked)
        : QObject(watched)
        , m_clicked(std::move(clicked))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        // The cast relies on the type test above: a MouseButtonRelease event is a QMouseEvent.
        auto &mouse = static_cast<QMouseEvent &>(*event);
        if (mouse.button() != Qt::LeftButton)
            return false;
        m_clicked(mouse);
        // The release is consumed here and does not reach the widget's own handler. Other buttons
        // pass through, which leaves the right click to the context menu.
        return true;
    }

private:
    std::function<void(QMouseEvent &)> m_clicked;
};

} // namespace

// Builds the header widgets, the popup menu and their connections. PaMain(), PcMain and PaUsername
// must exist before, as they serve as parents or get handlers here. Buttons and entries start
// without captions, which ProviderNeedSetFrame sets, and the three drawn header icons come from
// ChangeIcons.
void TMainForm::buildFrame(QHBoxLayout *header)
{
    ImMainForm = new QLabel(PaMain());
    ImMainForm->setObjectName(u"ImMainForm"_s);
    ImMainForm->setPixmap(windowIcon().pixmap(24, 24));
    // Index 0 puts the picture in front of whatever the header already holds; the buttons below
    // are appended at its end.
    header->insertWidget(0, ImMainForm);
    BuHelp = new QPushButton(PaMain());
    BuHelp->setObjectName(u"BuHelp"_s);
    BuHelp->setAutoDefault(false);
    connect(BuHelp, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuHelpClick(); }); });
    header->addWidget(BuHelp);
    BuAbout = new QPushButton(PaMain());
    BuAbout->setObjectName(u"BuAbout"_s);
    BuAbout->setAutoDefault(false);
    connect(BuAbout, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuAboutClick(); }); });
    header->addWidget(BuAbout);

    PmMain = new QMenu(this);
    PmMain->setObjectName(u"PmMain"_s);
    // Adds an entry with an empty text and runs its work through runGuarded, like the other slots
    // connected here. The object name is the entry's fixed identity, since the caption changes
    // with the language.
    const auto item = [this](const QString &name, auto work) {
        QAction *action = PmMain->addAction(QString());
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, work] { runGuarded(this, work); });
        return action;
    };
    MiTreeMenu = item(u"MiTreeMenu"_s, [this] { BuTreeMenuClick(); });
    // PmMainPopup finds this line by the name N1, so renaming it here alone would leave it showing
    // when the user entries are hidden.
    PmMain->addSeparator()->setObjectName(u"N1"_s);
    MiUserInfo = item(u"MiUserInfo"_s, [this] { PaUsernameClick(); });
    MiChangeUser = item(u"MiChangeUser"_s, [this] { MiChangeUserClick(); });
    QAction *aboutLine = PmMain->addSeparator();
    aboutLine->setObjectName(u"N2"_s);
    MiAbout = item(u"MiAbout"_s, [this] { BuAboutClick(); });
    MiSystemCheck = item(u"MiSystemCheck"_s, [this] { MiSystemCheckClick(); });
    MiDefaultPosition = item(u"MiDefaultPosition"_s, [this] { DefaultWindowPosition(); });
    PmMain->addSeparator()->setObjectName(u"N3"_s);
    MiHelp = item(u"MiHelp"_s, [this] { BuHelpClick(); });
    // The header's newsletter button, while it shows.
    MiNewsletter = item(u"MiNewsletter"_s, [this] { BuNewsletterClick(); });
    MiQuickTip = item(u"MiQuickTip"_s, [this] { MiQuickTipClick(); });
    MiQuickTip->setCheckable(true);
    PmMain->addSeparator()->setObjectName(u"N4"_s);
    MiClose = item(u"MiClose"_s, [this] { close(); });
    // The visible entries are worked out at each opening, so a change of user or of the newsletter
    // button needs no update of the menu.
    connect(PmMain, &QMenu::aboutToShow, this,
            [this] { runGuarded(this, [this] { PmMainPopup(); }); });

    // The menu opens on the header, the page control's tabs and the program picture.
    for (QWidget *owner : {static_cast<QWidget *>(PaMain()), static_cast<QWidget *>(ImMainForm),
                           static_cast<QWidget *>(PcMain->tabBar())}) {
        // With this policy the widget emits a signal instead of showing a menu of its own. The
        // position arrives in the widget's coordinates and has to be mapped to the screen for the
        // popup.
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this, [this, owner](const QPoint &at) {
            runGuarded(this, [this, owner, at] { ShowMainMenu(owner->mapToGlobal(at)); });
        });
    }
    new ClickFilter(ImMainForm, [this](QMouseEvent &mouse) {
        runGuarded(this, [this, &mouse] { ShowMainMenu(mouse.globalPosition().toPoint()); });
    });
    PaUsername->setCursor(Qt::PointingHandCursor);
    new ClickFilter(PaUsername,
                    [this](QMouseEvent &) { runGuarded(this, [this] { PaUsernameClick(); }); });

    StyleChangeTimer = new QTimer(this);
    StyleChangeTimer->setObjectName(u"StyleChangeTimer"_s);
    // The timer is only prepared here. Starting it again within the second begins the wait anew,
    // so several quick changes end in one run of StyleChangeTimerTimer.
    StyleChangeTimer->setInterval(1000);
    connect(StyleChangeTimer, &QTimer::timeout, this,
            [this] { runGuarded(this, [this] { StyleChangeTimerTimer(); }); });
    buildNewsletter(header);
    // The header's pictures are made once the login is over (makeHeaderPictures): the window is
    // not on the screen before it, and the first standard picture reads the desktop's icon theme.
    m_whiteIcons = IsDarkColor(fromQColor(palette().color(QPalette::Button)));
    watchSystemSleep();
    watchAttachment();
}

void TMainForm::makeHeaderPictures()
{
    // The flag is set inside ChangeIcons, so a second call ends here.
    if (m_headerPicturesMade)
        return;
    ChangeIcons(m_whiteIcons);
    makeNewsletterPictures();
}

// Sets the captions and tooltips from the current translation. It dereferences the widgets
// directly, so buildFrame must have run first.
void TMainForm::ProviderNeedSetFrame()
{
    MiTreeMenu->setText(text(u"MenuFormCaption"_s));
    MiUserInfo->setText(text(u"UserInfoMenuCaption"_s));
    MiChangeUser->setText(text(u"ChangeUserMenuCaption"_s));
    MiAbout->setText(text(u"AboutFormCaption"_s));
    // This caption and the window position's fall back to English when the translation has no
    // text, so that the entry is not blank.
    const QString systemCheck = text(u"SystemCheckCaption"_s);
    MiSystemCheck->setText(systemCheck.isEmpty() ? u"System check"_s : systemCheck);
    const QString position = text(u"DefaultWindowPositionCaption"_s);
    MiDefaultPosition->setText(position.isEmpty() ? u"Default window position"_s : position);
    MiHelp->setText(text(u"HelpCaption"_s));
    MiNewsletter->setText(text(u"NewsLetterCaption"_s));
    MiQuickTip->setText(text(u"QuickTipMenuCaption"_s));
    MiClose->setText(text(u"ExitButton"_s));
    BuHelp->setToolTip(text(u"HelpCaption"_s));
    BuAbout->setToolTip(text(u"AboutFormCaption"_s));
    BuNewsletter->setToolTip(text(u"NewsLetterCaption"_s));
    LaNewsLetter->setText(text(u"NewsLetterCaption"_s));
    ImNewsLetterClick->setToolTip(text(u"CloseCaption"_s));
}

void TMainForm::PmMainPopup()
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
    // whenever a parent is not on the screen.
    const bool user = !PaUsername->isHidden();
    MiUserInfo->setVisible(user);
    MiChangeUser->setVisible(user);
    // N1 stands before the user entries and N2 after them. With the entries gone, N2 alone
    // separates the tree menu from the entries below.
    if (QAction *line = PmMain->findChild<QAction *>(u"N1"_s))
        line->setVisible(user);
    MiNewsletter->setVisible(!BuNewsletter->isHidden());
}

void TMainForm::ShowMainMenu(const QPoint &globalPosition)
{
    // popup() returns at once, unlike exec(); the chosen entry runs later through its triggered
    // signal.
    PmMain->popup(globalPosition);
}

void TMainForm::BuAboutClick()
{
    const TLoginedUserData &user = m_application.LoginedUser;
    // A null user tells the window that nobody is logged in. The callback can run while exec() is
    // still waiting, which opens the user's data on top of this window.
    TAboutForm about(
        *Provider(), user.UserName.isEmpty() ? nullptr : &user, [this] { PaUsernameClick(); },
        AboutDeclaration(), this);
    about.exec();
}

void TMainForm::PaUsernameClick()
{
    // The id -1 stands for no logged-in user. The test sits here because the panel, the menu entry
    // and the about window all come through this method.
    if (LoginedUser().UserId == -1)
        return;
    TUserLoginInformationForm information(LoginedUser(), ComputerName, this);
    // Set before exec(), which blocks until the window closes.
    information.OnChangeUser = [this] { MiChangeUserClick(); };
    information.exec();
}

void TMainForm::MiChangeUserClick()
{
    ChangeUser();
}

void TMainForm::MiQuickTipClick()
{
    // While checked, hints appear at once; unchecked, after half a second.
    if (MiQuickTip->isChecked()) {
        // Override cursors form a stack: checking the entry pushes one and unchecking pops it, so
        // the two calls must stay paired.
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        HintTiming::setWakeUpDelay(0);
    } else {
        QApplication::restoreOverrideCursor();
        HintTiming::setWakeUpDelay(500);
    }
}

// The program's own style is a name Qt does not know and is mapped to Fusion. A name the style
// factory lacks returns false before anything is changed, which ApplyStyle uses to choose its
// fallback.
bool TMainForm::SetProgramStyle(const QString &name)
{
    const QString style = name == ProgramStyleName ? u"Fusion"_s : name;
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        return false;
    return HintTiming::setApplicationStyle(style);
}

void TMainForm::ApplyStyle()
{
    if (!Config || !Config->GetUseCustomStyle())
        return;
    // When the configured style does not exist, the fallback is also stored in Config, so that the
    // setting names the style really in use.
    if (!SetProgramStyle(Config->GetStyleName())) {
        Config->SetStyleName(ProgramStyleName);
        SetProgramStyle(ProgramStyleName);
    }
    // The palette is read after the style is set, because the new style may bring other button
    // colours. A dark button colour gives white icons.
    ChangeIcons(IsDarkColor(fromQColor(QApplication::palette().color(QPalette::Button))));
}

void TMainForm::ChangeIcons(bool darkBackground)
{
    m_whiteIcons = darkBackground;
    m_headerPicturesMade = true;
    BuTreeMenu->setIcon(headerIcon(HeaderPicture::Menu, darkBackground));
    BuHelp->setIcon(headerIcon(HeaderPicture::Help, darkBackground));
    BuAbout->setIcon(headerIcon(HeaderPicture::About, darkBackground));
}

void TMainForm::StyleChangeTimerTimer()
{
    // Stopping first makes the repeating timer fire once per start, whichever way the method is
    // left.
    StyleChangeTimer->stop();
    // The timer is already stopped here, so a change that arrives before activation is dropped and
    // not tried again.
    if (!fActivated)
        return;
    const QString caption = text(u"ApplyStyleProgressCaption"_s);
    // The progress must be a named variable: it lasts until the end of the method and so covers
    // the style change and the reload of the settings page.
    StaticProgressScope busy(m_application.Dialogs(),
                             caption.isEmpty() ? u"Applying the chosen style..."_s : caption);
    ApplyStyle();
    // The colour scheme follows the style now in use.
    if (SettingsHost) {
        // The cast gives null when the page is absent or of another type, and the refresh is then
        // skipped.
        if (auto *style = qobject_cast<TStyleSettingsFrame *>(SettingsHost->Page(u"Style"_s))) {
            style->SetColorByStyle();
            style->Load();
        }
    }
}

// Returns the active style in the spelling of the style factory, so that it can be matched with
// that list: an active "fusion" comes back as "Fusion". A name the factory does not list is
// returned unchanged.
QString TMainForm::activeStyleName() const
{
    const QString active = HintTiming::applicationStyleName();
    for (const QString &key : QStyleFactory::keys()) {
        if (key.compare(active, Qt::CaseInsensitive) == 0)
            return key;
    }
    return active;
}

void TMainForm::changeEvent(QEvent *event)
{
    TBaseForm::changeEvent(event);
    // Only a change of the desktop's theme is passed on; the base class has handled the event by
    // then.
    if (event->type() == QEvent::ThemeChange)
        runGuarded(this, [this] { SysColorChangeHandler(); });
}

void TMainForm::SysColorChangeHandler()
{
    // A custom style keeps its own colours, so only a program without one follows the desktop.
    if (!Config || Config->GetUseCustomStyle())
        return;
    // A failure here is only logged, as the program can go on with the old colours. Errors not
    // derived from std::exception still reach runGuarded in changeEvent.
    try {
        if (TServiceDesignForm *design = m_application.ServiceDesignForm())
            design->RefreshColorByWindows();
    } catch (const std::exception &e) {
        qWarning() << "The colour scheme could not follow the desktop's colours:" << e.what();
    }
}

// Returns the last tab that has the same caption as the given sheet, not necessarily the sheet's
// own. With the tabs "A", "B", "A", the sheet at 0 gives 2 and the sheet at 1 gives 1. A sheet
// that is not in the page control gives -1.
int TMainForm::GetPageIndexByCaption(const QWidget *sheet) const
{
    const int own = PcMain->indexOf(const_cast<QWidget *>(sheet));
    if (own < 0)
        return -1;
    const QString caption = PcMain->tabText(own);
    // Searching from the end makes the rightmost match win. The search meets the sheet's own tab
    // at the latest, so it finds a match for a sheet that got this far.
    for (int k = PcMain->count() - 1; k >= 0; --k) {
        if (PcMain->tabText(k) == caption)
            return k;
    }
    return -1;
}
