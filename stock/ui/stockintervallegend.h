#pragma once

#include "stock/stocklist.h"

#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;

// The legend bar of the stock list's kinds (P_KeszletIntervallColor: "+", "+>", "0", "-") with
// the indicator above it that spans the kinds the chosen filter lists, and the caption
// L_Intervallum centred over the indicator.
class StockIntervalLegend : public QWidget
{
public:
    explicit StockIntervalLegend(QWidget *parent = nullptr);

    QLabel *caption() const { return m_caption; }
    QFrame *indicator() const { return m_indicator; }
    QLabel *segment(StockSegment kind) const { return m_segments[int(kind)]; }
    // The indicator over the filter's kinds (-1: no filter, all four); the webshop's filters
    // leave it where it is.
    void ShowFilterInterval(int filter);
    // The caption and the segments' hints in the page's language.
    void translate(const std::function<QString(const QString &key)> &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Sizes and places the parts for the caption's width and the font.
    void arrange();
    void placeIndicator();

    QLabel *m_caption = nullptr;
    QFrame *m_indicator = nullptr;
    QFrame *m_bar = nullptr;
    std::array<QLabel *, 4> m_segments{};
    StockSegment m_first = StockSegment::Positive;
    StockSegment m_last = StockSegment::Negative;
};
