/*
 * Shows a small tool-tip window with an icon, a title, a message and a close button, and paints
 * its rounded body and tail itself. The setters change the labels at once, and the layout sizes
 * the window from them. showAt measures the balloon, chooses the side of the point it stands on,
 * keeps it on the screen and starts the timer that hides it. The side chosen is shared state: the
 * layout margins leave room for the tail exactly where paintEvent draws it.
 */
#include "foundation/ui/balloonwidget.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int tailHeight = 10;
constexpr int radius = 6;
} // namespace

BalloonWidget::BalloonWidget(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_background(QColor(0xFF, 0xFF, 0xE1))
    , m_text(Qt::black)
{
    setObjectName(u"Balloon"_s);
    // paintEvent fills only the balloon's outline, so the corners and the strip beside the tail
    // must stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(u"BalloonIcon"_s);
    // The size of its picture whether the picture is made yet or not.
    m_iconLabel->setFixedSize(16, 16);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(u"BalloonTitle"_s);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(u"BalloonMessage"_s);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(u"BalloonClose"_s);
    m_closeButton->setText(u"×"_s);
    m_closeButton->setAutoRaise(true);
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::hide);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(10, 8 + tailHeight, 6, 8);
    layout->setHorizontalSpacing(6);
    layout->addWidget(m_iconLabel, 0, 0, Qt::AlignTop);
    layout->addWidget(m_titleLabel, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_closeButton, 0, 2, Qt::AlignTop);
    layout->addWidget(m_messageLabel, 1, 0, 1, 3);
    // The window follows the layout's size hint, so a new title or message resizes it without
    // further code.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(32767);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);

    // These calls come last because they use the labels made above; setMaxWidth also gives the
    // still empty message label its first size.
    setTitle(QString(), 0);
    setMaxWidth(m_maxWidth);
    applyColors();
}

BalloonWidget::~BalloonWidget() = default;

void BalloonWidget::setTitle(const QString &title, int icon)
{
    m_icon = icon;
    m_titleLabel->setText(title);
    m_titleLabel->setVisible(!title.isEmpty());
    m_iconLabel->setVisible(icon >= 1 && icon <= 3);
    // The picture is only marked as outdated here. A hidden balloon has it made in showEvent, so
    // the style is not asked for icons that are never shown.
    m_iconPictureMade = false;
    if (isVisible())
        makeIconPicture();
}

void BalloonWidget::makeIconPicture()
{
    if (m_iconPictureMade)
        return;
    m_iconPictureMade = true;
    // Icon 1 keeps this default; a number outside 1 to 3 ends in an empty pixmap below.
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    if (m_icon == 2)
        pixmap = QStyle::SP_MessageBoxWarning;
    else if (m_icon == 3)
        pixmap = QStyle::SP_MessageBoxCritical;
    m_iconLabel->setPixmap(m_icon >= 1 && m_icon <= 3 ? style()->standardIcon(pixmap).pixmap(16, 16)
                                                      : QPixmap());
}

void BalloonWidget::showEvent(QShowEvent *event)
{
    makeIconPicture();
    QWidget::showEvent(event);
}

QString BalloonWidget::title() const
{
    return m_titleLabel->text();
}

void BalloonWidget::setMessage(const QString &message)
{
    // The text is kept as given, so message() returns it with its carriage returns.
    m_message = message;
    // The program's messages break their lines with carriage returns.
    QString shown = message;
    // The pair must be replaced first: otherwise "a\r\nb" would become "a\n\nb" and show an empty
    // line.
    shown.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    m_messageLabel->setText(shown);
    fitMessage();
}

// A short message stays on one line; a long one wraps at the maximum width. The label is given
// the height of its wrapped text, so that no line is cut off at the balloon's edge.
void BalloonWidget::fitMessage()
{
    const QFontMetrics metrics = m_messageLabel->fontMetrics();
    int widest = 0;
    for (const QString &line : m_messageLabel->text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // With a maximum width of 300 the limit is 284: a widest line of 120 gives 121, one of 500
    // gives 284 and wraps. The limit itself never falls below 40.
    const int width = std::min(widest + 1, std::max(40, m_maxWidth - 16));
    m_messageLabel->setFixedWidth(width);
    m_messageLabel->setFixedHeight(
        std::max(metrics.height(), m_messageLabel->heightForWidth(width)));
}

QString BalloonWidget::message() const
{
    return m_message;
}

void BalloonWidget::setColors(const QColor &background, const QColor &text)
{
    m_background = background;
    m_text = text;
    applyColors();
    update();
}

void BalloonWidget::setMaxWidth(int width)
{
    m_maxWidth = width;
    m_titleLabel->setMaximumWidth(std::max(40, width - 60));
    fitMessage();
}

void BalloonWidget::setAutoHideDelay(int milliseconds)
{
    // If the balloon is already showing, Qt restarts the running timer with the new interval.
    m_hideTimer->setInterval(milliseconds);
}

void BalloonWidget::showAt(const QPoint &globalAnchor)
{
    showAt(globalAnchor, globalAnchor.y());
}

// aboveAt is where the balloon's bottom edge goes when it stands above, so it can clear an item
// whose lower edge is the anchor.
void BalloonWidget::showAt(const QPoint &globalAnchor, int aboveAt)
{
    const QScreen *screen = QApplication::screenAt(globalAnchor);
    if (!screen)
        screen = QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Below the point, unless the screen ends before the balloon does.
    setPointsDown(false);
    adjustSize();
    // QRect's bottom is the last row inside, hence the + 1. On an area of rows 0 to 1039, an
    // anchor at 1000 and a height of 80 reach 1080, past 1040; with aboveAt 980 the top would be
    // 900, so the balloon flips. If neither side has room it stays below and is clamped.
    if (!area.isEmpty() && globalAnchor.y() + height() > area.bottom() + 1 &&
        aboveAt - height() >= area.top())
        setPointsDown(true);
    // The tail's tip is drawn at x = 16, so this offset puts it on the anchor.
    QPoint topLeft(globalAnchor.x() - 16, m_pointsDown ? aboveAt - height() : globalAnchor.y());
    if (!area.isEmpty()) {
        // std::clamp needs a lower bound no greater than the upper one; the inner max ensures this
        // for a balloon larger than the screen, which then starts at the left or top edge.
        topLeft.setX(
            std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(),
                                std::max(area.top(), area.bottom() + 1 - height())));
    }
    move(topLeft);
    show();
    raise();
    // Starting a running timer begins its wait anew, so showing the balloon again gives it the
    // full delay.
    m_hideTimer->start();
}

void BalloonWidget::setPointsDown(bool down)
{
    if (down == m_pointsDown)
        return;
    m_pointsDown = down;
    layout()->setContentsMargins(10, down ? 8 : 8 + tailHeight, 6, down ? 8 + tailHeight : 8);
    // Applies the new margins now instead of at the next layout event, so that the labels are in
    // place before the balloon is shown.
    layout()->activate();
    update();
}

void BalloonWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tail above the body, or below it when the balloon stands above its point.
    const qreal top = m_pointsDown ? 0.5 : tailHeight + 0.5;
    const qreal bottom = m_pointsDown ? -tailHeight - 0.5 : -0.5;
    // The half pixels centre the one-pixel outline on whole pixels, which keeps it sharp and
    // inside the window.
    const QRectF body = QRectF(rect()).adjusted(0.5, top, -0.5, bottom);
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    QPainterPath tail;
    // The base reaches half a pixel into the body (11 against 10.5 with the tail on top), so the
    // union below is one outline with no line between body and tail.
    const qreal base = m_pointsDown ? height() - tailHeight - 1 : tailHeight + 1;
    const qreal tip = m_pointsDown ? height() - 0.5 : 0.5;
    tail.moveTo(12, base);
    tail.lineTo(16, tip);
    tail.lineTo(28, base);
    tail.closeSubpath();
    path = path.united(tail);
    painter.setBrush(m_background);
    painter.setPen(QPen(m_text, 1));
    painter.drawPath(path);
}

void BalloonWidget::applyColors()
{
    // Only the text colours go through palettes; the background is filled in paintEvent, and the
    // icon label shows no text.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, m_text);
    palette.setColor(QPalette::ButtonText, m_text);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_titleLabel), static_cast<QWidget *>(m_messageLabel),
          static_cast<QWidget *>(m_closeButton)})
        widget->setPalette(palette);
}

#include "moc_balloonwidget.cpp"
