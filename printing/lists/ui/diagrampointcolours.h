#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

class QAbstractBarSeries;
class QBrush;
class QObject;
struct ChartPoint;

// The colours of a chart's points. Multicoloured, each point has its own colour from a fixed
// palette; otherwise every point shows the series' one colour. A colour the user chose for a
// point shows in both ways and is kept until other points are loaded or the chart is reset.
class DiagramPointColours
{
public:
    static QColor paletteColour(qsizetype index);
    // The one colour of the bars and the line when the chart is not multicoloured.
    static QColor seriesColour();

    // The colour of a point (its index among all points); single: the series' one colour.
    QColor colour(qsizetype index, bool multi, const QColor &single = seriesColour()) const;
    void choose(qsizetype index, const QColor &colour);
    void clear();

private:
    QHash<qsizetype, QColor> m_chosen;
};

// Bars over the points: one set per point (named by its label) that holds the point's value at
// the point's place and 0 elsewhere, stacked, so that every bar keeps its place and can carry
// a colour of its own.
QAbstractBarSeries *diagramBarSeries(bool vertical, const QList<ChartPoint> &points,
                                     QObject *parent);
// The value of the bar at a place of such series.
double diagramBarValue(const QAbstractBarSeries &bars, int index);

// The area's fill across its points: from each point's colour to the next one's.
QBrush diagramAreaFill(const QList<QColor> &colours);
