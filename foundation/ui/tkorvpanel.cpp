#include "foundation/ui/tkorvpanel.h"

#include "foundation/ui/colormath.h"
#include "foundation/ui/tkorvimage.h"

#include <QPainter>

#include <typeinfo>

namespace {

// A parent of exactly this class, not of a derived one.
TKorvPanel *parentPanel(const QWidget *panel)
{
    QWidget *parent = panel->parentWidget();
    return parent && typeid(*parent) == typeid(TKorvPanel) ? static_cast<TKorvPanel *>(parent)
                                                           : nullptr;
}

// A frame of the given width: top and left in one colour, bottom and right in the other;
// the rectangle shrinks by it.
void frame3D(QPainter &painter, QRect &rect, const QColor &topLeft, const QColor &bottomRight,
             int width)
{
    for (int i = 0; i < width; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
        painter.setPen(bottomRight);
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        rect.adjust(1, 1, -1, -1);
    }
}

} // namespace

TKorvPanel::TKorvPanel(QWidget *parent)
    : QWidget(parent)
    , m_color(Colors::clBtnFace)
{
    // The panel covers its whole area itself; nothing is erased before it paints.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TKorvPanel::~TKorvPanel() = default;

void TKorvPanel::setGetparent(bool value)
{
    fgetparent = value;
    if (value)
        takeParentProvider();
}

void TKorvPanel::takeParentProvider()
{
    if (TKorvPanel *parent = parentPanel(this))
        fkorvprovider = parent->KorvProvider();
}

void TKorvPanel::setKorvImage(TKorvImage *image)
{
    fkorvimage = image;
}

void TKorvPanel::setBevelInner(TBevelCut bevel)
{
    m_bevelInner = bevel;
    update();
}

void TKorvPanel::setBevelOuter(TBevelCut bevel)
{
    m_bevelOuter = bevel;
    update();
}

void TKorvPanel::setBevelWidth(int width)
{
    m_bevelWidth = width;
    update();
}

void TKorvPanel::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

void TKorvPanel::setSingleBorder(bool single)
{
    m_singleBorder = single;
    update();
}

void TKorvPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TKorvPanel::setColor(TColor color)
{
    m_color = color;
    update();
}

int TKorvPanel::bevelsize() const
{
    return korvBevelSize(m_bevelInner, m_bevelOuter, m_bevelWidth, m_borderWidth, m_singleBorder);
}

// Only a panel of exactly this class follows its provider's image list.
void TKorvPanel::korvImageChanged(TKorvProvider *provider)
{
    if (typeid(*this) == typeid(TKorvPanel) && provider && provider == fkorvprovider)
        setKorvImage(provider->Korvimage());
}

void TKorvPanel::korvImageRepaint(TKorvProvider *provider)
{
    if (typeid(*this) == typeid(TKorvPanel) && provider && provider == fkorvprovider)
        repaint();
}

bool TKorvPanel::hasBackground() const
{
    return fkorvimage && !fkorvimage->Image().isNull() && !fkorvimage->Empty();
}

void TKorvPanel::paintEvent(QPaintEvent *)
{
    if (fgetparent)
        takeParentProvider();
    QPainter painter(this);
    const bool background = hasBackground();
    if (background) {
        const QImage &image = fkorvimage->Image();
        const TKorvPanel *parent = parentPanel(this);
        if (parent && fgetparent) {
            shiftx = korvTileShift(parent->shiftX(), x(), image.width());
            shifty = korvTileShift(parent->shiftY(), y(), image.height());
        } else {
            shiftx = 0;
            shifty = 0;
        }
    }
    const QList<QPoint> origins =
        background && width() > 0 && height() > 0
            ? korvTileOrigins(size(), fkorvimage->Image().size(), shiftx, shifty)
            : QList<QPoint>();
    if (origins.isEmpty()) {
        painter.fillRect(rect(), toQColor(m_color));
    } else {
        const QImage &image = fkorvimage->Image();
        const QRect tile(0, 0, image.width() - 1, image.height() - 1);
        for (const QPoint &origin : origins)
            painter.drawImage(origin, image, tile);
    }
    bevelpaint(painter);
    if (m_caption.isEmpty())
        return;
    const int frame = bevelsize();
    const QRect textArea = rect().adjusted(frame, frame, -frame, -frame);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_caption);
    const int textHeight = metrics.height();
    const QPoint topLeft(textArea.left() + (textArea.width() - textWidth) / 2,
                         textArea.top() + (textArea.height() - textHeight) / 2);
    painter.setClipRect(textArea);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(QRect(topLeft, QSize(textWidth, textHeight)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}

QRect TKorvPanel::bevelpaint(QPainter &painter) const
{
    QRect area = rect();
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        QColor topLeft = toQColor(Colors::clBtnHighlight);
        QColor bottomRight = toQColor(Colors::clBtnShadow);
        if (cut == bvLowered)
            std::swap(topLeft, bottomRight);
        frame3D(painter, area, topLeft, bottomRight, m_bevelWidth);
    };
    bevel(m_bevelOuter);
    const QColor color = toQColor(m_color);
    frame3D(painter, area, color, color, m_borderWidth);
    bevel(m_bevelInner);
    return area;
}

#include "moc_tkorvpanel.cpp"
