#include "tests/shell/accentscan.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRect>
#include <QRegularExpression>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

bool hasAccentedCapital(const QString &text)
{
    static const QRegularExpression capital(u"[ÁÉÍÓÖŐÚÜŰÄ]"_s);
    return text.contains(capital);
}

int inkAboveTop(const QFontMetrics &metrics, const QString &line, const QRect &place,
                Qt::Alignment alignment, int edge)
{
    int lineTop = place.top();
    if (alignment & Qt::AlignVCenter)
        lineTop = place.top() + (place.height() - metrics.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        lineTop = place.bottom() + 1 - metrics.height();
    const int inkTop = lineTop + metrics.ascent() + metrics.tightBoundingRect(line).top();
    return std::max(0, edge - inkTop);
}

QStringList accentsCutInCells(const QTableView &table)
{
    QStringList found;
    const QAbstractItemModel *model = table.model();
    for (int row = 0; model && row < std::min(model->rowCount(), 30); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            const QRect cell = table.visualRect(index);
            if (table.isColumnHidden(column) || cell.isEmpty() || text.contains(u'\n') ||
                !hasAccentedCapital(text))
                continue;
            const int above =
                inkAboveTop(table.fontMetrics(), text, cell, Qt::AlignVCenter, cell.top());
            if (above > 0)
                found.append(table.objectName() + u": "_s + text +
                             u" accents cut at the top (%1 pixels)"_s.arg(above));
        }
    }
    return found;
}
