// The chart window's opening animation: the plot grows from the left as its right margin
// shrinks, then a short closing phase.
#include "printing/lists/ui/tdiagramform.h"

#include <QChart>
#include <QChartView>
#include <QTimer>

namespace {

// Where the right margin starts (percent of the chart's width), how far each tick takes it, and
// the last value the closing phase's counter counts on.
constexpr int DiagramAnimBarMargin = 90;
constexpr int DiagramAnimPieMargin = 70;
constexpr int DiagramAnimMarginStep = 5;
constexpr int DiagramAnimBarClosing = 16;
constexpr int DiagramAnimPieClosing = 10;

} // namespace

void TDiagramForm::StartBarAnimation()
{
    startAnimation(ui.Timer_animbegin_bar, DiagramAnimBarMargin);
}

void TDiagramForm::StartPieAnimation()
{
    startAnimation(ui.Timer_animbegin_pie, DiagramAnimPieMargin);
}

void TDiagramForm::startAnimation(QTimer *timer, int margin)
{
    stopAnimation();
    setRightMargin(2);
    m_margin = margin;
    m_d3Width = 1;
    timer->start();
}

void TDiagramForm::Timer_animbegin_barTimer()
{
    animationTick(ui.Timer_animbegin_bar, DiagramAnimBarClosing);
}

void TDiagramForm::Timer_animbegin_pieTimer()
{
    animationTick(ui.Timer_animbegin_pie, DiagramAnimPieClosing);
}

void TDiagramForm::animationTick(QTimer *timer, int closingLimit)
{
    if (m_margin >= 2) {
        setRightMargin(m_margin);
        m_margin -= DiagramAnimMarginStep;
    } else if (m_d3Width <= closingLimit) {
        m_d3Width += 2;
    } else {
        timer->stop();
    }
}

void TDiagramForm::stopAnimation()
{
    ui.Timer_animbegin_bar->stop();
    ui.Timer_animbegin_pie->stop();
}

bool TDiagramForm::animating() const
{
    return ui.Timer_animbegin_bar->isActive() || ui.Timer_animbegin_pie->isActive();
}

void TDiagramForm::setRightMargin(int percent)
{
    m_rightMargin = percent;
    QChart *shown = ui.DBCdiagram->chart();
    if (!shown)
        return;
    QMargins margins = shown->margins();
    margins.setRight(qRound(ui.DBCdiagram->width() * percent / 100.0));
    shown->setMargins(margins);
}
