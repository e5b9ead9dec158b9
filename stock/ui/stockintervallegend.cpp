/*
 * Shows a bar of four coloured segments for the stock levels, with a thin mark and a caption over
 * the segments that the current filter covers. ShowFilterInterval() turns a filter number into a
 * first and a last segment, and placeIndicator() puts the mark and the caption over that span.
 * Sizes and colours are worked out in arrange(), which runs at construction, after a translation
 * and on a font or palette change. It ends with placeIndicator(), because the mark is measured
 * from the segments' geometry.
 */
#include "stock/ui/stockintervallegend.h"

#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pixels. arrange() and placeIndicator() both build the vertical layout from these: with a font
// height of 16 the mark starts at 17 and the bar at 22.
constexpr int IndicatorHeight = 4;
constexpr int Gap = 1;

} // namespace

// The colours come in segment order. The first two segments share one, while the last two are the
// selection colour at different brightness. A null scheme is allowed: the palette's colours then
// take its place.
std::array<QColor, 4> stockSegmentColours(const ColorScheme *scheme, const QPalette &palette)
{
    const TColor border =
        scheme ? scheme->BorderBackgroundColor() : fromQColor(palette.color(QPalette::Mid));
    const TColor selection =
        scheme ? scheme->GridSelectedColor() : fromQColor(palette.color(QPalette::Highlight));
    const QColor positive = toQColor(ColorToLight(border, 20));
    return {positive, positive, toQColor(ColorSetBright(selection, 220)),
            toQColor(ColorSetBright(selection, 210))};
}

StockIntervalLegend::StockIntervalLegend(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"P_Intervallum"_s);
    m_caption = new QLabel(this);
    m_caption->setObjectName(u"L_Intervallum"_s);
    m_caption->setAlignment(Qt::AlignCenter);
    m_indicator = new QFrame(this);
    m_indicator->setObjectName(u"Sh_Intervallum"_s);
    m_indicator->setAutoFillBackground(true);
    m_bar = new QFrame(this);
    m_bar->setObjectName(u"P_KeszletIntervallColor"_s);
    // The order is shared with the hints in translate(), the colours of stockSegmentColours() and
    // the span from stockFilterSegments(); a segment moved here must move there too.
    const std::pair<const char16_t *, const char16_t *> segments[] = {
        {u"P_Pozitivkeszlet", u"+"},
        {u"P_Minimumkeszlet", u"+>"},
        {u"P_Nullakeszlet", u"0"},
        {u"P_Negativkeszlet", u"-"},
    };
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        auto *label = new QLabel(QString::fromUtf16(segments[i].second), m_bar);
        label->setObjectName(QString::fromUtf16(segments[i].first));
        label->setAlignment(Qt::AlignCenter);
        // Without this the label would not paint the Window colour that refreshColours() gives it.
        label->setAutoFillBackground(true);
        label->setFrameShape(QFrame::Box);
        m_segments[i] = label;
    }
    // The caption is still empty here, so the "+>" text sets the width until translate() brings a
    // caption.
    arrange();
}

void StockIntervalLegend::translate(const std::function<QString(const QString &key)> &text)
{
    m_caption->setText(text(u"IntervalCaption"_s));
    const char16_t *hints[] = {u"PozitivKeszletCaption", u"PozitivMinAlattKeszletCaption",
                               u"NullaKeszletCaption", u"NegativKeszletCaption"};
    for (std::size_t i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setToolTip(text(QString::fromUtf16(hints[i])));
    arrange();
}

void StockIntervalLegend::ShowFilterInterval(int filter)
{
    // A filter without segments leaves the mark where it was.
    const auto span = stockFilterSegments(filter);
    if (!span)
        return;
    m_first = span->first;
    m_last = span->second;
    placeIndicator();
}

void StockIntervalLegend::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // arrange() sets palettes on child widgets only, so it does not bring itself back here.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        arrange();
}

void StockIntervalLegend::arrange()
{
    // Each segment is as wide as the caption needs, so that the caption over a single one is
    // whole.
    const QFontMetrics metrics = fontMetrics();
    // A caption 60 pixels wide and a "+>" of 14 give max(70, 26) = 70 per segment and a bar of
    // 280.
    const int segmentWidth = std::max(metrics.horizontalAdvance(m_caption->text()) + 10,
                                      metrics.horizontalAdvance(u"+>"_s) + 12);
    const int captionHeight = metrics.height();
    const int barHeight = metrics.height() + 4;
    const int top = captionHeight + Gap + IndicatorHeight + Gap;
    m_bar->setGeometry(0, top, segmentWidth * int(m_segments.size()), barHeight);
    for (std::size_t i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setGeometry(int(i) * segmentWidth, 0, segmentWidth, barHeight);
    setFixedSize(m_bar->width(), top + barHeight);

    refreshColours();
    QPalette mark = m_indicator->palette();
    mark.setColor(QPalette::Window, palette().color(QPalette::WindowText));
    m_indicator->setPalette(mark);
    placeIndicator();
}

void StockIntervalLegend::refreshColours()
{
    // The cast gives null when the registered scheme is missing or of another kind; the widget's
    // palette is used then.
    m_colours = stockSegmentColours(dynamic_cast<ColorScheme *>(ColorSchemeRegistry::instance()),
                                    palette());
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        QPalette shade = m_segments[i]->palette();
        shade.setColor(QPalette::Window, m_colours[i]);
        shade.setColor(QPalette::WindowText, Qt::black);
        m_segments[i]->setPalette(shade);
    }
}

void StockIntervalLegend::placeIndicator()
{
    const QRect first = m_segments[int(m_first)]->geometry();
    const QRect last = m_segments[int(m_last)]->geometry();
    // Segment positions are relative to the bar, while the mark and the caption are placed in the
    // legend, so the bar's offset is added.
    const int left = m_bar->x() + first.left();
    const int right = m_bar->x() + last.right();
    const int captionHeight = fontMetrics().height();
    // QRect::right() is the last pixel inside, hence the + 1: segments 1 to 2 at 70 pixels each
    // run from 70 to 209, which makes the mark 140 wide.
    m_indicator->setGeometry(left, captionHeight + Gap, right - left + 1, IndicatorHeight);
    // Capped at the legend's width so that the upper bound of the clamp below cannot fall under 0.
    const int captionWidth =
        std::min(width(), fontMetrics().horizontalAdvance(m_caption->text()) + 4);
    const int centre = left + (right - left + 1) / 2;
    m_caption->setGeometry(std::clamp(centre - captionWidth / 2, 0, width() - captionWidth), 0,
                           captionWidth, captionHeight);
}
