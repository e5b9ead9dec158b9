// The header's newsletter panel: a label that opens the subscription page and tells what the
// newsletter is about, a close picture that puts the panel away for good, and the newsletter
// button beside the help. The page's address is a setting of the program settings page, empty by
// default: without it neither the panel nor the button shows.

#include "shell/tmainform.h"

#include "shell/settings/programsettings.h"

#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The label's clicks and mouse moves.
class NewsletterLabelFilter final : public QObject
{
public:
    // The label is the filter's parent and deletes it with itself, so the bare new in
    // buildNewsletter leaks nothing. The form is held by reference only and has to outlive the
    // label.
    NewsletterLabelFilter(QLabel *label, TMainForm &mainForm)
        : QObject(label)
        , m_mainForm(mainForm)
    {
        // Without tracking, Qt reports moves only while a button is held down, and pointing at the
        // label would never bring up the balloon.
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            runGuarded(&m_mainForm, [this, at] { m_mainForm.LaNewsLetterMouseMove(at); });
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // The release counts as the click, and returning true keeps it from the label's own
            // handling. Moves, presses and the other buttons' releases fall through to false and
            // reach the label as usual.
            runGuarded(&m_mainForm, [this] { m_mainForm.BuNewsletterClick(); });
            return true;
        }
        return false;
    }

private:
    TMainForm &m_mainForm;
};

} // namespace

// BuAbout has to be in the header already: its index is read after the panel went in at 1, so an
// about button moved from 4 to 5 puts the newsletter button at 6. If it were missing, indexOf
// would give -1 and the button would land at 0, the far left.
void TMainForm::buildNewsletter(QHBoxLayout *header)
{
    PaNewsLetter = new QFrame(PaMain());
    PaNewsLetter->setObjectName(u"PaNewsLetter"_s);
    auto *panel = new QHBoxLayout(PaNewsLetter);
    panel->setContentsMargins(4, 0, 4, 0);
    auto *picture = new QLabel(PaNewsLetter);
    picture->setObjectName(u"ImNewsLetter"_s);
    panel->addWidget(picture);
    LaNewsLetter = new QLabel(PaNewsLetter);
    LaNewsLetter->setObjectName(u"LaNewsLetter"_s);
    LaNewsLetter->setCursor(Qt::PointingHandCursor);
    new NewsletterLabelFilter(LaNewsLetter, *this);
    panel->addWidget(LaNewsLetter);
    ImNewsLetterClick = new QToolButton(PaNewsLetter);
    ImNewsLetterClick->setObjectName(u"ImNewsLetterClick"_s);
    ImNewsLetterClick->setAutoRaise(true);
    connect(ImNewsLetterClick, &QToolButton::clicked, this,
            [this] { runGuarded(this, [this] { ImNewsLetterClickClick(); }); });
    panel->addWidget(ImNewsLetterClick);
    // Beside the program picture, at the header's left.
    header->insertWidget(1, PaNewsLetter);

    BuNewsletter = new QPushButton(PaMain());
    BuNewsletter->setObjectName(u"BuNewsletter"_s);
    BuNewsletter->setAutoDefault(false);
    connect(BuNewsletter, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuNewsletterClick(); }); });
    // The button row reads tree menu, help, about, newsletter; hidden, it takes no room.
    header->insertWidget(header->indexOf(BuAbout) + 1, BuNewsletter);
    // Both start hidden; ShowNewsletterPanel decides later, from the settings, whether they
    // appear.
    PaNewsLetter->hide();
    BuNewsletter->hide();
}

// Runs after buildNewsletter, since the members are used unchecked. The picture label has no
// member and is found by its object name, so the name must stay the same in both places.
void TMainForm::makeNewsletterPictures()
{
    if (auto *picture = PaNewsLetter->findChild<QLabel *>(u"ImNewsLetter"_s))
        picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    ImNewsLetterClick->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    BuNewsletter->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

QUrl TMainForm::NewsletterPage() const
{
    if (!Config)
        return {};
    return ProgramSettings::newsletterPage(
        Config->Config().GetString(ProgramSettings::NewsletterPageKey, QString(), true));
}

void TMainForm::ShowNewsletterPanel()
{
    if (!PaNewsLetter)
        return;
    // Config is tested first because the next call goes through it. The panel and the button share
    // this one result and so appear and vanish together.
    const bool shown = Config && Config->GetShowNewsletterButton() && !NewsletterPage().isEmpty();
    PaNewsLetter->setVisible(shown);
    BuNewsletter->setVisible(shown);
}

// Serves both the button and the label. The address is read again at each click, so one emptied
// since the panel was shown opens nothing.
void TMainForm::BuNewsletterClick()
{
    CloseInformationBalloon();
    const QUrl page = NewsletterPage();
    if (!page.isEmpty())
        openWebPage(page);
}

void TMainForm::ImNewsLetterClickClick()
{
    PaNewsLetter->hide();
    BuNewsletter->hide();
    // The stored flag is what ShowNewsletterPanel reads, so its next call keeps both hidden.
    if (Config)
        Config->SetShowNewsletterButton(false);
}

void TMainForm::LaNewsLetterMouseMove(const QPoint &globalPosition)
{
    // Moves come in a stream: the first shows the balloon and sets the semaphore, and those after
    // it stop here until it is cleared.
    if (GetBalloonHintSemafor())
        return;
    ShowInformationBalloonPos(text(u"NewsLetterInformationCaption"_s),
                              textOr(u"ShellNewsletterDescription"_s,
                                     u"Iratkozzon fel hírlevelünkre: elsőként értesül a program "
                                     "új funkcióiról, frissítéseiről és a számlázást érintő "
                                     "jogszabályi változásokról."_s)
                                  .split(u'\n'),
                              globalPosition.x(), globalPosition.y(), 0);
    SetBalloonHintSemafor();
}
