/*
 * Slides one child widget sideways beneath two edge panels that hold the scroll buttons. Pressing
 * a button records a direction and starts a timer, whose ticks move the control and switch the
 * button off at the end of the way; releasing it stops the timer. The control arrives through
 * setControl or by being parented here, which childEvent notices. While m_building is set,
 * childEvent adopts nothing and layout and button updates do nothing.
 */
#include "foundation/ui/tkvpagescroller.h"

#include "foundation/ui/colormath.h"

#include <QChildEvent>
#include <QFrame>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// m_building starts out true, so childEvent does not take the panels created here for the scrolled
// control; m_leftPanel and m_rightPanel are still null at that moment and could not rule them out.
TKvPageScroller::TKvPageScroller(QWidget *parent)
    : QWidget(parent)
    , m_mainColor(Colors::clBtnFace)
{
    m_scrollTimer = new QTimer(this);
    m_scrollTimer->setObjectName(u"ScrollTimer"_s);
    m_scrollTimer->setInterval(10);
    connect(m_scrollTimer, &QTimer::timeout, this, &TKvPageScroller::scrollTick);

    auto makeSide = [this](const QString &panelName, const QString &buttonName, Qt::ArrowType arrow,
                           const QString &hint) {
        auto *panel = new QFrame(this);
        panel->setObjectName(panelName);
        panel->setFrameShape(QFrame::NoFrame);
        panel->setAutoFillBackground(true);
        auto *button = new QToolButton(panel);
        button->setObjectName(buttonName);
        button->setArrowType(arrow);
        button->setToolTip(hint);
        return std::pair(panel, button);
    };
    m_leftHint = u"<-"_s;
    m_rightHint = u"->"_s;
    std::tie(m_leftPanel, m_leftButton) =
        makeSide(u"PaLeftScroll"_s, u"BuScrollLeft"_s, Qt::LeftArrow, m_leftHint);
    std::tie(m_rightPanel, m_rightButton) =
        makeSide(u"PaRightScroll"_s, u"BuScrollRight"_s, Qt::RightArrow, m_rightHint);
    connect(m_leftButton, &QToolButton::pressed, this, [this] { startScroll(sdLeft); });
    connect(m_leftButton, &QToolButton::released, this, &TKvPageScroller::stopScroll);
    connect(m_rightButton, &QToolButton::pressed, this, [this] { startScroll(sdRight); });
    connect(m_rightButton, &QToolButton::released, this, &TKvPageScroller::stopScroll);

    setAutoFillBackground(true);
    setButtonFlat(true);
    setMainColor(m_mainColor);
    resize(200, 60);
    // layoutParts returns early while the flag is set, so it has to be cleared before the first
    // layout.
    m_building = false;
    layoutParts();
}

TKvPageScroller::~TKvPageScroller() = default;

void TKvPageScroller::setControl(QWidget *control)
{
    if (control == m_control)
        return;
    // A control that has meanwhile been moved to another parent stays there.
    if (m_control && m_control->parentWidget() == this)
        m_control->setParent(parentWidget());
    m_control = control;
    if (m_control) {
        // setParent sends ChildAdded at once; the flag keeps childEvent from handling it as a new
        // control.
        m_building = true;
        if (m_control->parentWidget() != this)
            m_control->setParent(this);
        m_building = false;
        // The control lies under the panels so that they cover its edges. It has to be shown again
        // because Qt hides a widget whose parent changes.
        m_control->lower();
        m_control->show();
    }
    updateButtons();
}

void TKvPageScroller::setMainColor(TColor color)
{
    m_mainColor = color;
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_leftPanel),
                            static_cast<QWidget *>(m_rightPanel)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, toQColor(color));
        widget->setPalette(palette);
    }
}

void TKvPageScroller::setBorderSize(int size)
{
    m_borderSize = size;
    layoutParts();
}

void TKvPageScroller::setButtonWidth(int width)
{
    m_buttonWidth = width;
    layoutParts();
}

void TKvPageScroller::setButtonFlat(bool flat)
{
    m_buttonFlat = flat;
    m_leftButton->setAutoRaise(flat);
    m_rightButton->setAutoRaise(flat);
}

void TKvPageScroller::setButtonLeftGlyph(const QIcon &glyph)
{
    m_leftGlyph = glyph;
    // A tool button with an arrow type draws the arrow instead of its icon, so a null glyph brings
    // the arrow back.
    m_leftButton->setArrowType(glyph.isNull() ? Qt::LeftArrow : Qt::NoArrow);
    m_leftButton->setIcon(glyph);
}

void TKvPageScroller::setButtonRightGlyph(const QIcon &glyph)
{
    m_rightGlyph = glyph;
    m_rightButton->setArrowType(glyph.isNull() ? Qt::RightArrow : Qt::NoArrow);
    m_rightButton->setIcon(glyph);
}

void TKvPageScroller::setButtonsHint(const QString &hint)
{
    m_buttonsHint = hint;
    m_leftHint = hint;
    m_rightHint = hint;
    updateButtons();
}

// True while the control's left edge lies under the left panel: with the default panel width of 16
// + 2 * 3 = 22, at an x below 22.
bool TKvPageScroller::canScrollLeft() const
{
    return m_control && m_control->x() < panelWidth();
}

// True while the control's right edge reaches past the inner edge of the right panel. In a
// scroller 200 wide with panels of 22, a control 300 wide at x 22 gives 22 + 300 + 22 - 200 = 144
// pixels still to go.
bool TKvPageScroller::canScrollRight() const
{
    return m_control && panelWidth() + m_control->width() + m_control->x() - width() > 0;
}

void TKvPageScroller::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (m_building || event->type() != QEvent::ChildAdded)
        return;
    QWidget *widget = qobject_cast<QWidget *>(event->child());
    if (widget && widget != m_leftPanel && widget != m_rightPanel && !widget->isWindow())
        setControl(widget);
}

void TKvPageScroller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TKvPageScroller::layoutParts()
{
    if (m_building)
        return;
    const int side = panelWidth();
    m_leftPanel->setGeometry(0, 0, side, height());
    m_rightPanel->setGeometry(width() - side, 0, side, height());
    for (QToolButton *button : {m_leftButton, m_rightButton})
        button->setGeometry(m_borderSize, m_borderSize, m_buttonWidth, height() - 2 * m_borderSize);
    m_leftPanel->raise();
    m_rightPanel->raise();
    updateButtons();
}

void TKvPageScroller::updateButtons()
{
    if (m_building)
        return;
    // A control no wider than both panels together, 44 pixels by default, leaves both buttons off.
    if (m_control && 2 * panelWidth() < m_control->width()) {
        enableButton(m_leftButton, canScrollLeft());
        enableButton(m_rightButton, canScrollRight());
    } else {
        enableButton(m_leftButton, false);
        enableButton(m_rightButton, false);
    }
}

void TKvPageScroller::enableButton(QToolButton *button, bool enabled)
{
    button->setEnabled(enabled);
    button->setToolTip(enabled ? (button == m_leftButton ? m_leftHint : m_rightHint) : QString());
}

void TKvPageScroller::startScroll(TScrollDirection direction)
{
    m_direction = direction;
    if (direction == sdLeft)
        enableButton(m_rightButton, canScrollRight());
    else
        enableButton(m_leftButton, canScrollLeft());
    m_scrollTimer->start();
}

void TKvPageScroller::stopScroll()
{
    m_scrollTimer->stop();
    // m_direction still holds the last direction. The control has now moved away from the opposite
    // edge, so that side's button may have become usable.
    if (m_direction == sdLeft)
        enableButton(m_rightButton, canScrollRight());
    else if (m_direction == sdRight)
        enableButton(m_leftButton, canScrollLeft());
}

// Scrolling left moves the control to the right. From an odd x such as 21 it steps to 23, and the
// next tick sets it to 22 and disables the button. Scrolling right ends once x is no longer above
// width() - side - control width, for example 200 - 22 - 300 = -122.
void TKvPageScroller::scrollTick()
{
    if (!m_control)
        return;
    const int side = panelWidth();
    if (m_direction == sdLeft) {
        if (m_control->x() < side) {
            m_control->move(m_control->x() + 2, m_control->y());
        } else {
            m_control->move(side, m_control->y());
            enableButton(m_leftButton, false);
        }
    } else if (m_direction == sdRight) {
        if (width() - side - m_control->width() < m_control->x())
            m_control->move(m_control->x() - 2, m_control->y());
        else
            enableButton(m_rightButton, false);
    }
}

#include "moc_talignedit.cpp"

#include "moc_tkvpagescroller.cpp"
