/*
 * Works out where labels stand on a sheet or roll, and supplies their frame and the texts with
 * fallbacks. Cells are filled column by column, page after page.
 */
#include "printing/labels/labelsheet.h"

#include "printing/invoice/reportenvironment.h"

using namespace Qt::StringLiterals;

LabelPlacement placeLabels(const LabelSheet &s, int count)
{
    LabelPlacement p;
    const int columns = qMax(1, s.ColumnPerPage);
    p.columnWidth = double(s.PageWidth - s.LeftMargin - s.RightMargin) / columns;
    // A roll gets enough rows for all labels on its one page: 5 labels in 2 columns need 3 rows.
    if (s.EndlessPageHeight)
        p.rowsPerPage = qMax(1, (count + columns - 1) / columns);
    else if (s.TicketHeight > 0)
        p.rowsPerPage = qMax(0, (s.PageHeight - s.TopMargin - s.BottomMargin) / s.TicketHeight);
    p.pageSize = s.EndlessPageHeight
                     ? QSizeF(s.PageWidth,
                              s.TopMargin + p.rowsPerPage * s.TicketHeight + s.BottomMargin)
                     : QSizeF(s.PageWidth, s.PageHeight);
    if (p.rowsPerPage < 1)
        return p;
    const int perPage = p.rowsPerPage * columns;
    for (int i = 0; i < count; ++i) {
        // With the default sheet, 9 rows of 30 mm fit into 295 mm and a column is 104 mm wide.
        // Label 9 (counted from 0) is therefore first in the second column, at x = 105, y = 1, and
        // label 18 opens page 1.
        const int onPage = i % perPage;
        p.cells.append({i / perPage,
                        QRectF(s.LeftMargin + (onPage / p.rowsPerPage) * p.columnWidth,
                               s.TopMargin + (onPage % p.rowsPerPage) * s.TicketHeight,
                               p.columnWidth, s.TicketHeight)});
    }
    return p;
}

ReportObject labelBorder(const QRectF &cell, bool visible)
{
    ReportObject border;
    border.name = u"ShpBorder"_s;
    border.kind = ObjectKind::Shape;
    border.rect = cell;
    border.frame = true;
    border.frameWidth = 0.5;
    border.frameColor = Qt::lightGray;
    border.cornerRadius = 2.6;
    border.visible = visible;
    return border;
}

QString labelsText(const ReportEnvironment &env, const QString &key, const QString &fallback)
{
    // A text equal to its key counts as missing.
    const QString value = env.text(key);
    return value.isEmpty() || value == key ? fallback : value;
}
