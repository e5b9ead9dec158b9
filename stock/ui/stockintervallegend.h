#pragma once

#include "stock/stocklist.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>

class ColorScheme;
class QFrame;
class QLabel;
class QPalette;

// The colours of the stock kinds ("+", "+>", "0", "-"), as the legend and the stock cells paint
// them: both positive kinds the scheme's border colour 20 per cent lighter, zero and negative
// its grid selection colour at brightness 220 and 210. Without a scheme the palette's matching
// roles stand for its colours.
std::array<QColor, 4> stockSegmentColours(const ColorScheme *scheme, const QPalette &palette);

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
    // The colour of a kind: the segment's and the stock cells' background.
    QColor colour(StockSegment kind) const { return m_colours[std::size_t(kind)]; }
    // The colours taken again from the program's colour scheme.
    void refreshColours();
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
    std::array<QColor, 4> m_colours{};
    StockSegment m_first = StockSegment::Positive;
    StockSegment m_last = StockSegment::Negative;
};
