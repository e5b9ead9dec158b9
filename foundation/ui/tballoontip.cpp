/*
 * Stands between an owner control and its balloon by filtering the owner's events. Being active
 * only arms the tip: the balloon appears when the owner next gets a tooltip event. Deactivating
 * hides it at once.
 */
#include "foundation/ui/tballoontip.h"

#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/colormath.h"

#include <QHelpEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

TBalloonTip::TBalloonTip(QWidget *owner)
    : QObject(owner)
    , OHndl(owner)
    , fText(u" "_s)
{
    m_balloon = new BalloonWidget(owner);
    m_balloon->setTitle(QString(), 1);
    m_balloon->setMaxWidth(350);
    m_balloon->setAutoHideDelay(32767);
    m_balloon->setMessage(fText);
    if (owner)
        owner->installEventFilter(this);
    activate(false);
}

TBalloonTip::~TBalloonTip()
{
    // OHndl is a QPointer, so it is null once the owner has gone and there is no filter left to
    // remove.
    if (OHndl)
        OHndl->removeEventFilter(this);
    delete m_balloon;
}

void TBalloonTip::Show()
{
    m_balloon->setMessage(fText);
    activate(true);
}

void TBalloonTip::DeActivate()
{
    if (factiv)
        activate(false);
}

void TBalloonTip::SetMessage(const QString &text)
{
    fText = text;
    m_balloon->setMessage(fText);
    activate(true);
}

void TBalloonTip::SetTitle(const QString &title, int icon)
{
    // The % operator keeps the sign, so 4 is added before the second modulo: -1 stays -1, then
    // becomes 3; 5 gives 1.
    m_balloon->setTitle(title, ((icon % 4) + 4) % 4);
    activate(true);
}

void TBalloonTip::SetBackColor(TColor color)
{
    // setColors takes both colours, so the present text colour is read back to keep it.
    m_balloon->setColors(toQColor(color), m_balloon->textColor());
    activate(true);
}

void TBalloonTip::SetTextColor(TColor color)
{
    m_balloon->setColors(m_balloon->backgroundColor(), toQColor(color));
    activate(true);
}

void TBalloonTip::SetBalloonMaxWidth(int width)
{
    m_balloon->setMaxWidth(width);
}

void TBalloonTip::activate(bool active)
{
    factiv = active;
    if (!active)
        m_balloon->hide();
}

bool TBalloonTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != OHndl)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip:
        if (factiv) {
            m_balloon->showAt(static_cast<QHelpEvent *>(event)->globalPos());
            // Returning true ends the event here, so the owner's own tooltip does not appear as
            // well.
            return true;
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        m_balloon->hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_tballoontip.cpp"
