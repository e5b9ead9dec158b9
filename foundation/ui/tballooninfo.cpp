/*
 * Draws a small icon and keeps the texts, colours, icon number and width of a balloon whose
 * display it leaves to a TBalloonTip. The settings live in fields, so they can be set before a tip
 * exists; activation builds a new tip and copies them into it. While a tip exists, the balloon
 * setters pass their value on to it as well.
 */
#include "foundation/ui/tballooninfo.h"

#include "foundation/ui/tballoontip.h"

#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// The information picture: a blue disc with a white "i".
QPixmap infoPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x1A, 0x5F, 0xB4));
    painter.setBrush(QColor(0x2E, 0x7D, 0xE1));
    // The half-pixel inset leaves room for the outline: a one-pixel pen centred on edges at 0.5
    // and 15.5 covers 0 to 16, the whole pixmap.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6.8, 2.8, 2.4, 2.4));
    painter.drawRect(QRectF(6.9, 6.5, 2.2, 6.5));
    return pixmap;
}

} // namespace

TBalloonInfo::TBalloonInfo(QWidget *parent)
    : QWidget(parent)
    , m_titleText(u"Information"_s)
    , m_messageText(u"..."_s)
    , m_infoPicture(infoPicture())
{
    resize(16, 16);
}

TBalloonInfo::~TBalloonInfo()
{
    if (m_balloon)
        m_balloon->DeActivate();
    // Deleting the tip here also takes it out of the child list, so QObject's own cleanup does not
    // delete it a second time.
    delete m_balloon;
}

void TBalloonInfo::setActive(bool active)
{
    m_active = active;
    if (!active) {
        if (m_balloon)
            m_balloon->DeActivate();
        return;
    }
    delete m_balloon;
    m_balloon = new TBalloonTip(this);
    m_balloon->SetBackColor(m_backgroundColor);
    m_balloon->SetTextColor(m_fontColor);
    m_balloon->SetBalloonMaxWidth(m_balloonMaxWidth);
    m_balloon->SetTitle(m_titleText, m_iconType);
    m_balloon->SetMessage(m_messageText);
}

void TBalloonInfo::setTitleText(const QString &text)
{
    m_titleText = text;
    if (m_balloon)
        m_balloon->SetTitle(m_titleText, m_iconType);
}

void TBalloonInfo::setMessageText(const QString &text)
{
    m_messageText = text;
    if (m_balloon)
        m_balloon->SetMessage(m_messageText);
}

void TBalloonInfo::setBackgrountColor(TColor color)
{
    m_backgroundColor = color;
    if (m_balloon)
        m_balloon->SetBackColor(color);
}

void TBalloonInfo::setFontColor(TColor color)
{
    m_fontColor = color;
    if (m_balloon)
        m_balloon->SetTextColor(color);
}

void TBalloonInfo::setIconType(quint8 iconType)
{
    // The value 4 is stored as it is and becomes 0 only through the tip's modulo 4; 7 is stored as
    // 0 at once.
    m_iconType = iconType <= 4 ? iconType : 0;
    if (m_balloon)
        m_balloon->SetTitle(m_titleText, m_iconType);
}

void TBalloonInfo::setBalloonMaxWidth(int width)
{
    m_balloonMaxWidth = width;
    if (m_balloon)
        m_balloon->SetBalloonMaxWidth(width);
}

void TBalloonInfo::setInfoPicture(const QPixmap &picture)
{
    m_infoPicture = picture;
    update();
}

void TBalloonInfo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_infoPicture);
}

void TBalloonInfo::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A press that began on the icon but is released outside it does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}

#include "moc_tballooninfo.cpp"
