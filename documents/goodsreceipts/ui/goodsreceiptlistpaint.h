#pragma once

#include <QColor>
#include <QString>

#include <optional>

class DataSet;
struct TKvGridDrawCell;

// How one cell of the goods-receipt list is drawn: an unpaid receipt bold in the unpaid colour,
// a deleted one silver and struck out (that wins); the stock column a mark of the stock moved
// up (1) or given back (2), the currency column a mark of a foreign-currency receipt.
struct GoodsReceiptListCellPaint
{
    QColor pen; // invalid: the grid's own text colour
    bool bold = false;
    bool strikeOut = false;
    QString mark;   // a sign instead of the text (empty: none)
    QColor markPen; // the sign's colour
    bool textShown = true;
};

GoodsReceiptListCellPaint goodsReceiptListCellPaint(const QString &field, int type, int paid,
                                                    int stockMove, int foreign,
                                                    const QColor &unpaid);

// The text of a list cell on the row's background: 2 pixels in from the edge it is aligned to,
// 2 below the top, in the pen given (invalid: the grid's own colour).
struct ListCellText
{
    QColor pen;
    bool bold = false;
    bool strikeOut = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};
void fillListCell(const TKvGridDrawCell &cell);
void drawListCellText(const TKvGridDrawCell &cell, const ListCellText &text);

// Draws a cell of the goods-receipt list grid by goodsReceiptListCellPaint.
void drawGoodsReceiptListCell(const TKvGridDrawCell &cell, const QColor &unpaid);

// The balloon of a clicked cell: the title's translation key and the text's (the currency
// column's text is the caller's, who knows the currency).
struct GoodsReceiptCellHint
{
    QString titleKey;
    QString textKey;
};
std::optional<GoodsReceiptCellHint> goodsReceiptCellHint(const QString &field, int type,
                                                         int stockMove, int foreign);
