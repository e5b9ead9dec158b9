// The chart window's value display: the label and value of the point under the mouse, and the
// point's colour in the swatch beside it.
#include "printing/lists/ui/tdiagramform.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The line's and area's points lie at 0, 1, 2 …: a place between two is the first one's stretch.
int diagramValueLinePlace(double x, int count)
{
    if (count <= 0 || !std::isfinite(x))
        return -1;
    return qBound(0, int(std::floor(x)), count - 1);
}

int diagramValueLineCount(QAbstractSeries *series)
{
    if (auto *area = qobject_cast<QAreaSeries *>(series))
        return area->upperSeries()->count();
    if (auto *line = qobject_cast<QLineSeries *>(series))
        return line->count();
    return 0;
}

} // namespace

void TDiagramForm::connectPointHovers(QAbstractSeries *series)
{
    m_overLine = false;
    ShowValueUnderMouse(-1);
    const auto hover = [this](int place) { guarded([&] { ShowValueUnderMouse(place); }); };
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
        // Each bar is a set of its own, stacked: the place is the point's.
        connect(bars, &QAbstractBarSeries::hovered, this,
                [hover](bool over, int index, QBarSet *) { hover(over ? index : -1); });
    } else if (auto *pie = qobject_cast<QPieSeries *>(series)) {
        connect(pie, &QPieSeries::hovered, this, [hover, pie](QPieSlice *slice, bool over) {
            hover(over ? int(pie->slices().indexOf(slice)) : -1);
        });
    } else {
        // The line and the area tell only where the mouse came onto them; its moves over them
        // pick the stretch under it.
        const int count = diagramValueLineCount(series);
        const auto onto = [this, hover, count](const QPointF &point, bool over) {
            m_overLine = over;
            hover(over ? diagramValueLinePlace(point.x(), count) : -1);
        };
        if (auto *area = qobject_cast<QAreaSeries *>(series))
            connect(area, &QAreaSeries::hovered, this, onto);
        else if (auto *line = qobject_cast<QLineSeries *>(series))
            connect(line, &QXYSeries::hovered, this, onto);
    }
}

int TDiagramForm::linePlaceAt(const QPointF &viewPos) const
{
    QAbstractSeries *series = activeSeries();
    QChart *shown = chart();
    if (!series || !shown)
        return -1;
    const QPointF inChart = shown->mapFromScene(ui.DBCdiagram->mapToScene(viewPos.toPoint()));
    return diagramValueLinePlace(shown->mapToValue(inChart, series).x(),
                                 diagramValueLineCount(series));
}

void TDiagramForm::ShowValueUnderMouse(int place)
{
    const QList<ChartPoint> shown = m_type == dtPie ? m_points : pagePoints();
    if (place < 0 || place >= shown.size()) {
        ui.Lselectedseries->clear();
        ui.SHdisplay_color->setVisible(false);
        return;
    }
    const ChartPoint &point = shown.at(place);
    ui.Lselectedseries->setText(point.label + u":  "_s + valueText(point.value));
    qsizetype index = pageOffset() + place;
    if (m_type == dtLine || m_type == dtArea)
        index = qMin(index + 1, m_points.size() - 1);
    QPalette palette = ui.SHdisplay_color->palette();
    palette.setColor(QPalette::Window, pointColour(index));
    ui.SHdisplay_color->setPalette(palette);
    ui.SHdisplay_color->setVisible(true);
}
