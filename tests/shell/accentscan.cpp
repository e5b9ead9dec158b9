/*
 * Looks for texts that would be drawn cut off, by comparing font metrics with the rectangle a text
 * is drawn in, so nothing is rendered. Two scans read a grid's cells through its model, the third
 * reads the entries of a window's combo boxes. Each returns one line per text that does not fit,
 * which makes an empty list the good result. The accent scan picks its cells with
 * hasAccentedCapital() and measures them with inkAboveTop().
 */
#include "tests/shell/accentscan.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRect>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

bool hasAccentedCapital(const QString &text)
{
    // Static, so the pattern is compiled once and reused for each cell. Small accented letters do
    // not match: they are lower than the capitals.
    static const QRegularExpression capital(u"[ÁÉÍÓÖŐÚÜŰÄ]"_s);
    return text.contains(capital);
}

int inkAboveTop(const QFontMetrics &metrics, const QString &line, const QRect &place,
                Qt::Alignment alignment, int edge)
{
    // Top alignment, or none given, keeps the line at the top of the place.
    int lineTop = place.top();
    if (alignment & Qt::AlignVCenter)
        lineTop = place.top() + (place.height() - metrics.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        lineTop = place.bottom() + 1 - metrics.height();
    // tightBoundingRect() measures from the baseline, so its top is negative for ink above it.
    // With a place at 10 that is 20 high, a font height of 16 and an ascent of 12, a centred line
    // starts at 12 and its baseline is at 24; ink reaching 15 above that stands at 9, one pixel
    // over an edge at 10.
    const int inkTop = lineTop + metrics.ascent() + metrics.tightBoundingRect(line).top();
    return std::max(0, edge - inkTop);
}

QStringList accentsCutInCells(const QTableView &table)
{
    QStringList found;
    const QAbstractItemModel *model = table.model();
    // A view without a model gives an empty list. The row limit keeps the scan short on long
    // tables.
    for (int row = 0; model && row < std::min(model->rowCount(), 30); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            const QRect cell = table.visualRect(index);
            if (table.isColumnHidden(column) || cell.isEmpty() || text.contains(u'\n') ||
                !hasAccentedCapital(text))
                continue;
            // The cell and its top edge are both in viewport coordinates, so scrolling does not
            // change the result. The text is taken as vertically centred, whatever alignment the
            // model gives.
            const int above =
                inkAboveTop(table.fontMetrics(), text, cell, Qt::AlignVCenter, cell.top());
            if (above > 0)
                found.append(table.objectName() + u": "_s + text +
                             u" accents cut at the top (%1 pixels)"_s.arg(above));
        }
    }
    return found;
}

QStringList textsCutInCells(const QTableView &table)
{
    QStringList found;
    const QAbstractItemModel *model = table.model();
    // Only a grid that elides is scanned. QTableView wraps words by default, so a grid must have
    // that switched off to be measured here.
    if (!model || table.textElideMode() == Qt::ElideNone || table.wordWrap())
        return found;
    // The delegate's margin on either side of the text.
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    for (int row = 0; row < std::min(model->rowCount(), 30); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            const QRect cell = table.visualRect(index);
            const QVariant aligned = index.data(Qt::TextAlignmentRole);
            // The role may hold a Qt::Alignment or a plain int. With no value toInt() gives 0,
            // which counts as not aligned right, so the cell is measured.
            const int alignment = aligned.metaType() == QMetaType::fromType<Qt::Alignment>()
                                      ? int(aligned.value<Qt::Alignment>())
                                      : aligned.toInt();
            // A yes/no field's cells are drawn as a mark or a picture, not as its text.
            if (text == u"True"_s || text == u"False"_s)
                continue;
            if (table.isColumnHidden(column) || cell.isEmpty() || text.trimmed().isEmpty() ||
                text.contains(u'\n') || (alignment & Qt::AlignRight) ||
                !index.data(Qt::DecorationRole).isNull() ||
                !index.data(Qt::CheckStateRole).isNull())
                continue;
            // A cell's own font, such as a bold one, takes precedence over the table's, as it
            // changes the width.
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isNull() ? table.font() : font.value<QFont>());
            // With a margin of 3, a text 50 wide needs 56: a cell of 56 passes and one of 55 is
            // reported as "55 of 56".
            const int needed = metrics.horizontalAdvance(text) + 2 * margin;
            if (needed > cell.width())
                found.append(table.objectName() + u": "_s + text +
                             u" (%1 of %2 pixels)"_s.arg(cell.width()).arg(needed));
        }
    }
    return found;
}

QString widestWord(const QString &text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // Words are compared by their number of characters, not by pixels, and the first of equally
    // long ones is returned. A text of nothing but spaces has no words and comes back unchanged.
    return words.isEmpty() ? text : *std::max_element(words.begin(), words.end(),
        [](const QString &a, const QString &b) { return a.size() < b.size(); });
}

QStringList cutChoices(const QWidget &window)
{
    QStringList found;
    for (const QComboBox *combo : window.findChildren<QComboBox *>()) {
        // isVisibleTo() asks whether the combo would show if the window did, so the window itself
        // need not be open; a combo on a hidden page is left out.
        if (!combo->isVisibleTo(&window) || combo->isEditable())
            continue;
        // Each entry whole in the place the chosen one's text takes.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, combo);
        for (int index = 0; index < combo->count(); ++index) {
            const QString text = combo->itemText(index);
            // An icon takes its width and four more pixels from the text's room: a text of 80 with
            // a 16 pixel icon needs 100.
            const int needed = combo->fontMetrics().horizontalAdvance(text) +
                               (combo->itemIcon(index).isNull() ? 0 : combo->iconSize().width() + 4);
            if (!text.trimmed().isEmpty() && needed > room.width())
                found.append(combo->objectName() + u": "_s + text +
                             u" (%1 of %2 pixels)"_s.arg(room.width()).arg(needed));
        }
    }
    return found;
}
