#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QFontMetrics;
class QRect;
class QTableView;
class QWidget;

// A line with a capital that carries its accent above the letter ("Ö", "Á").
bool hasAccentedCapital(const QString &text);

// How far the ink of the line's tallest letters (the dots of an "Ö") stands above the top edge
// given (the control's or the cell's, which clips it), the line drawn one line high in the place
// and aligned in it as given: 0 when it stands within.
int inkAboveTop(const QFontMetrics &metrics, const QString &line, const QRect &place,
                Qt::Alignment alignment, int edge);

// The cells of the grid's first rows whose capitals' accents stand above the cell (the row above
// paints over them), as "object name: text accents cut at the top (pixels)".
QStringList accentsCutInCells(const QTableView &table);

// The cells of the grid's first rows in its text columns (those not aligned right) that are
// narrower than their text and show it elided, as "object name: text (pixels of pixels)": the
// text measured in the grid's own font, with the margins its delegate leaves.
QStringList textsCutInCells(const QTableView &table);

// The widest of the text's words (as a wrapped line needs room for it).
QString widestWord(const QString &text);

// The entries of the window's shown choices (not editable) wider than the place the chosen
// entry's text takes, as "object name: entry (width of needed pixels)".
QStringList cutChoices(const QWidget &window);
