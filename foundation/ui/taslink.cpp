/*
 * Paints a caption that acts as a link: it changes colour under the pointer, and a left click runs
 * OnClick and then opens the address made from the caption. Measuring shares drawShadowText with
 * the painting, so the size allows for the shadow. Changes to the caption, font, wrapping, shadow
 * size or accelerator display resize the widget through adjustBounds when auto-size is on.
 * updateShortcut ties the caption's accelerator to the focus control and has to run whenever one
 * of its conditions changes.
 */
#include "foundation/ui/taslink.h"

#include "foundation/ui/colormath.h"
#include "foundation/ui/uienvironment.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

using namespace Qt::StringLiterals;

TASLink::TASLink(QWidget *parent)
    : QWidget(parent)
    , m_shadowColor(Colors::clBtnHighlight)
    , m_color(Colors::clBtnFace)
    , m_fontColor(Colors::clWindowText)
    , m_linkColor(Colors::clBlue)
{
    resize(65, 17);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
}

TASLink::~TASLink() = default;

void TASLink::setCaption(const QString &caption)
{
    m_caption = caption;
    updateShortcut();
    adjustBounds();
    update();
}

void TASLink::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TASLink::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    adjustBounds();
}

void TASLink::setFocusControl(QWidget *control)
{
    // The filter leaves the old control first, or that control's focus events would keep arriving
    // here.
    if (m_focusControl)
        m_focusControl->removeEventFilter(this);
    m_focusControl = control;
    if (m_focusControl)
        m_focusControl->installEventFilter(this);
    updateShortcut();
}

void TASLink::setLayout(Qt::Alignment layout)
{
    m_layout = layout;
    update();
}

void TASLink::setShadowColor(TColor color)
{
    m_shadowColor = color;
    update();
}

void TASLink::setShadowSize(quint8 size)
{
    m_shadowSize = size;
    adjustBounds();
    update();
}

void TASLink::setShadowPos(TShadowPosition position)
{
    m_shadowPos = position;
    update();
}

void TASLink::setShowAccelChar(bool show)
{
    m_showAccelChar = show;
    updateShortcut();
    adjustBounds();
    update();
}

void TASLink::setTransparent(bool transparent)
{
    m_transparent = transparent;
    setAttribute(Qt::WA_TranslucentBackground, transparent);
    update();
}

void TASLink::setWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    adjustBounds();
    update();
}

void TASLink::setColor(TColor color)
{
    m_color = color;
    update();
}

void TASLink::setFontColor(TColor color)
{
    m_fontColor = color;
    update();
}

// False for an empty caption, a switched-off address or a target that openableLinkUrl turns down;
// otherwise the result of openWebPage.
bool TASLink::Execute()
{
    if (m_caption.isEmpty() || !m_urlEnabled)
        return false;
    const std::optional<QUrl> url = openableLinkUrl(linkTarget(m_caption, m_urlType, m_urlTypeAdd));
    if (!url)
        return false;
    return openWebPage(*url);
}

QSize TASLink::sizeHint() const
{
    // One pixel stays free at each side, hence the 2 taken off and added back. A width of 0 tells
    // measure not to limit the line.
    const QRect measured = measure(m_wordWrap ? width() - 2 : 0);
    return QSize(measured.width() + 2, measured.height() + 2);
}

void TASLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), toQColor(m_color));
    painter.setFont(font());
    QRect textRect = rect().adjusted(1, 0, -1, 0);
    const int flags = textFlags();
    if (m_layout & (Qt::AlignVCenter | Qt::AlignBottom)) {
        const QRect measured = measure(textRect.width());
        const int free = height() - measured.height();
        // The text is drawn top-aligned, so the rectangle itself moves: with height 40 and text 16
        // high, 24 pixels are free, and centred text moves down 12, bottom text 24.
        textRect.translate(0, m_layout & Qt::AlignBottom ? free : free / 2);
    }
    if (isEnabled()) {
        painter.setPen(toQColor(m_fontColor));
        drawShadowText(&painter, drawnText(), m_shadowColor, m_shadowSize, flags, textRect, false);
    } else {
        painter.setPen(toQColor(Colors::clGrayText));
        const bool noShadow = m_shadowSize == 0;
        QRect disabledRect = textRect;
        if (noShadow) {
            // A disabled link always shows its engraved look.
            const ShadowTextRects rects = shadowTextRects(textRect, spRightBottom, 1);
            // The highlight copy is drawn first so that the grey text lies over it; the offset is
            // fixed here, independent of m_shadowPos.
            painter.setPen(toQColor(Colors::clBtnHighlight));
            painter.drawText(rects.shadow, flags, drawnText());
            painter.setPen(toQColor(Colors::clGrayText));
            painter.drawText(rects.text, flags, drawnText());
        } else {
            drawShadowText(&painter, drawnText(), Colors::clBtnHighlight, m_shadowSize, flags,
                           disabledRect, false);
        }
    }
}

void TASLink::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Saved before setFontColor overwrites m_fontColor; leaveEvent puts this colour back.
    m_normalColor = m_fontColor;
    setFontColor(m_linkColor);
}

void TASLink::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setFontColor(m_normalColor);
}

void TASLink::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Releasing the button outside the widget cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Runs before Execute, so a caption changed in the handler is the one that gets opened.
    if (OnClick)
        OnClick();
    Execute();
    update();
}

void TASLink::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustBounds();
    // The shortcut exists only while the link is enabled, so it is removed or made again here.
    if (event->type() == QEvent::EnabledChange)
        updateShortcut();
}

bool TASLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_focusControl &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        if (m_showFocus)
            update();
    }
    return QWidget::eventFilter(watched, event);
}

// An empty caption, or a lone accelerator mark, is measured as a blank.
QString TASLink::drawnText() const
{
    // The blank gives an empty link the height of a text line instead of none.
    if (m_caption.isEmpty() || (m_showAccelChar && m_caption == u"&"))
        return u" "_s;
    return m_caption;
}

int TASLink::textFlags() const
{
    int flags = Qt::TextExpandTabs;
    // Right wins if both right and centre are set; with neither, the text goes left.
    if (m_alignment & Qt::AlignRight)
        flags |= Qt::AlignRight;
    else if (m_alignment & Qt::AlignHCenter)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    flags |= Qt::AlignTop;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    // With this flag the ampersand is hidden and the next letter underlined; without it the
    // ampersand is drawn as text.
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

// Draws the shadow, then the text in the current pen; returns the union of both.
QRect TASLink::drawShadowText(QPainter *painter, const QString &text, TColor shadowColor, int size,
                              int flags, const QRect &rect, bool measureOnly) const
{
    const ShadowTextRects rects = shadowTextRects(rect, m_shadowPos, size);
    const QFontMetrics metrics(font());
    const QRect textBounds = metrics.boundingRect(rects.text, flags, text);
    const QRect shadowBounds = metrics.boundingRect(rects.shadow, flags, text);
    // measure passes a null painter, so the painter may be used only inside this branch.
    if (!measureOnly) {
        // The caller's pen is the text colour; it is kept while the shadow is drawn and set again
        // for the text.
        const QPen pen = painter->pen();
        if (size > 0) {
            painter->setPen(toQColor(shadowColor));
            painter->drawText(rects.shadow, flags, text);
        }
        painter->setPen(pen);
        painter->drawText(rects.text, flags, text);
    }
    return size > 0 ? textBounds.united(shadowBounds) : textBounds;
}

QRect TASLink::measure(int width) const
{
    const QRect area(0, 0, width > 0 ? width : 100000, 100000);
    // Right and centre alignment are masked out because they would push the text across the 100000
    // pixel area: a right-aligned caption 60 wide would measure about 100000 instead of 60.
    const QRect bounds =
        drawShadowText(nullptr, drawnText(), m_shadowColor, m_shadowSize,
                       textFlags() & ~int(Qt::AlignRight | Qt::AlignHCenter), area, true);
    // Measured from the origin, so an offset caused by the shadow counts too. QRect::right() is
    // the last pixel inside, so a text over pixels 0 to 59 needs the 1 added to give 60.
    return QRect(0, 0, bounds.right() + 1, bounds.bottom() + 1);
}

void TASLink::adjustBounds()
{
    if (!m_autoSize)
        return;
    const QRect measured = measure(m_wordWrap ? width() - 2 : 0);
    const int newWidth = measured.width() + 2;
    const int newHeight = measured.height() + 2;
    // A right-aligned link keeps its right edge when its size changes: at x 100 and width 65 the
    // edge is 165, so a new width of 85 moves x to 80.
    const int right = x() + width();
    if (m_alignment & Qt::AlignRight)
        setGeometry(right - newWidth, y(), newWidth, newHeight);
    else
        resize(newWidth, newHeight);
}

// The caption's accelerator focuses the focus control.
void TASLink::updateShortcut()
{
    // The old shortcut goes before the checks, so an early return leaves no outdated key behind.
    delete m_shortcut;
    m_shortcut = nullptr;
    if (!m_focusControl || !isEnabled() || !m_showAccelChar)
        return;
    // "&Name" gives Alt+N; a caption without a mark gives an empty sequence and so no shortcut.
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (key.isEmpty())
        return;
    m_shortcut = new QShortcut(key, this);
    connect(m_shortcut, &QShortcut::activated, this, [this] {
        // Checked at the key press, since the control can be hidden or disabled without
        // updateShortcut being called.
        if (m_focusControl && m_focusControl->isEnabled() && m_focusControl->isVisible() &&
            m_focusControl->focusPolicy() != Qt::NoFocus)
            m_focusControl->setFocus(Qt::ShortcutFocusReason);
    });
}

#include "moc_taslink.cpp"
