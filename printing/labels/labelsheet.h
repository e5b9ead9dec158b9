#pragma once

#include "printing/engine/reporttemplate.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

// A sheet or roll of labels (millimetres): the page, its margins, the label height and the
// columns. A4 is 210 x 297; a roll is as long as its labels.
struct LabelSheet
{
    int PageWidth = 210, PageHeight = 297;
    int TopMargin = 1, BottomMargin = 1, LeftMargin = 1, RightMargin = 1;
    bool EndlessPageHeight = false;
    int TicketHeight = 30;
    int ColumnPerPage = 2;
};

// Where count labels stand: column after column (down the first column, then the next), as
// many rows a page as the page's height takes; a roll has one page.
struct LabelPlacement
{
    QSizeF pageSize;
    double columnWidth = 0;
    int rowsPerPage = 0; // 0: not even one label fits the page
    QList<std::pair<int, QRectF>> cells; // page index and the label's box on the page
};
LabelPlacement placeLabels(const LabelSheet &sheet, int count);

// The rounded silver frame of a label's box, shown only when the frames are switched on.
ReportObject labelBorder(const QRectF &cell, bool visible);

class ReportEnvironment;
// The program language's text of a key; the fallback when the language has none.
QString labelsText(const ReportEnvironment &env, const QString &key, const QString &fallback);
