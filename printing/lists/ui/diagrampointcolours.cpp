/*
 * Decides the colour of a chart point and builds the bar series and the area gradient that can
 * show such colours. A lookup tries the user's choice first, then the palette or the series'
 * single colour.
 */
#include "printing/lists/ui/diagrampointcolours.h"

#include "printing/lists/ui/tdiagramform.h"

#include <QBarSet>
#include <QBrush>
#include <QHorizontalStackedBarSeries>
#include <QLinearGradient>
#include <QStackedBarSeries>

namespace {

// Distinct colours, repeated for longer series.
const QColor DiagramPalette[] = {
    QColor(0xE0, 0x40, 0x40), QColor(0x40, 0xA0, 0x40), QColor(0xF0, 0xC0, 0x30),
    QColor(0x30, 0x60, 0xD0), QColor(0xA0, 0xA0, 0xA0), QColor(0xD0, 0x40, 0xD0),
    QColor(0x00, 0x80, 0x80), QColor(0x20, 0x20, 0x80), QColor(0x80, 0x20, 0x20),
    QColor(0x80, 0xE0, 0x40), QColor(0x80, 0x80, 0x20), QColor(0x80, 0x30, 0x90),
    QColor(0x40, 0xD0, 0xE0), QColor(0xF0, 0x80, 0x30),
};

} // namespace

QColor DiagramPointColours::paletteColour(qsizetype index)
{
    // The palette has 14 colours, so index 14 starts again at the first one. The index must not be
    // negative, as the remainder would be negative too.
    return DiagramPalette[index % qsizetype(std::size(DiagramPalette))];
}

QColor DiagramPointColours::seriesColour()
{
    return QColor(0x30, 0x60, 0xD0);
}

QColor DiagramPointColours::colour(qsizetype index, bool multi, const QColor &single) const
{
    const auto chosen = m_chosen.constFind(index);
    if (chosen != m_chosen.constEnd())
        return *chosen;
    return multi ? paletteColour(index) : single;
}

void DiagramPointColours::choose(qsizetype index, const QColor &colour)
{
    m_chosen.insert(index, colour);
}

void DiagramPointColours::clear()
{
    m_chosen.clear();
}

QAbstractBarSeries *diagramBarSeries(bool vertical, const QList<ChartPoint> &points,
                                     QObject *parent)
{
    QAbstractBarSeries *bars = vertical
                                   ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries(parent))
                                   : new QHorizontalStackedBarSeries(parent);
    for (qsizetype i = 0; i < points.size(); ++i) {
        auto *set = new QBarSet(points.at(i).label);
        // Points 5, 7 and 9 give the sets (5,0,0), (0,7,0) and (0,0,9). The number of stored
        // values grows with the square of the points: 100 points make 10000.
        for (qsizetype place = 0; place < points.size(); ++place)
            set->append(place == i ? points.at(i).value : 0.0);
        bars->append(set);
    }
    return bars;
}

double diagramBarValue(const QAbstractBarSeries &bars, int index)
{
    const QList<QBarSet *> sets = bars.barSets();
    // The point's value lies on the diagonal, in set n at place n; a place outside the sets gives
    // 0.
    return index >= 0 && index < sets.size() ? sets.at(index)->at(index) : 0.0;
}

QBrush diagramAreaFill(const QList<QColor> &colours)
{
    if (colours.isEmpty())
        return QBrush();
    QLinearGradient fill(0, 0, 1, 0);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    // A single colour is handled apart because the division by size minus one below would divide
    // by zero.
    if (colours.size() == 1) {
        fill.setColorAt(0, colours.first());
        fill.setColorAt(1, colours.first());
        return QBrush(fill);
    }
    // The stops are spread evenly: three colours lie at 0, 0.5 and 1.
    for (qsizetype i = 0; i < colours.size(); ++i)
        fill.setColorAt(double(i) / double(colours.size() - 1), colours.at(i));
    return QBrush(fill);
}
