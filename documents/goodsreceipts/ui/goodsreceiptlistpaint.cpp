/*
 * Decides how the cells of the goods-receipt list look and draws them. goodsReceiptListCellPaint
 * and goodsReceiptCellHint work on plain values only, while drawGoodsReceiptListCell reads those
 * values from the row and paints the result. Background and text drawing are separate helpers, and
 * the background has to come first because it fills the whole cell.
 */
#include "goodsreceiptlistpaint.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

// The pen stays invalid for a paid receipt, which leaves the colour to drawListCellText. Type 3 is
// tested before paid, so a deleted unpaid receipt is struck out and not bold; it still gets its
// stock and currency marks.
GoodsReceiptListCellPaint goodsReceiptListCellPaint(const QString &field, int type, int paid,
                                                    int stockMove, int foreign,
                                                    const QColor &unpaid)
{
    GoodsReceiptListCellPaint paint;
    if (type == 3) {
        paint.pen = toQColor(Colors::clSilver);
        paint.strikeOut = true;
    } else if (paid != 1) {
        paint.pen = unpaid;
        paint.bold = true;
    }
    const QString name = field.toUpper();
    if (name == u"MODKESZLET"_s) {
        // Hidden whatever the value, so a 0 leaves the cell blank instead of showing the raw
        // number.
        paint.textShown = false;
        if (stockMove == 1)
            paint.mark = u"\u25b2"_s, paint.markPen = QColor(0x00, 0xA0, 0x00);
        else if (stockMove == 2)
            paint.mark = u"\u21c5"_s, paint.markPen = QColor(0xD0, 0x60, 0x00);
    } else if (name == u"EXPORTSZAMLA"_s) {
        paint.textShown = false;
        if (foreign == 1)
            paint.mark = u"\u20ac"_s, paint.markPen = QColor(0xD0, 0x90, 0x00);
    }
    return paint;
}

void fillListCell(const TKvGridDrawCell &cell)
{
    const QPalette palette = QApplication::palette();
    cell.painter->fillRect(cell.rect,
                           cell.current || cell.selected ? palette.highlight() : palette.base());
}

void drawListCellText(const TKvGridDrawCell &cell, const ListCellText &text)
{
    QPainter &painter = *cell.painter;
    const QPalette palette = QApplication::palette();
    QFont font = painter.font();
    // Both styles are set on each call, because the painter's font may still carry those of the
    // cell drawn before.
    font.setBold(text.bold);
    font.setStrikeOut(text.strikeOut);
    painter.setFont(font);
    // A valid pen wins even on a selected row; only text without its own colour switches to the
    // highlighted one.
    painter.setPen(text.pen.isValid()                  ? text.pen
                   : cell.current || cell.selected ? palette.color(QPalette::HighlightedText)
                                                   : palette.color(QPalette::Text));
    painter.drawText(cell.rect.adjusted(2, 2, -2, 0),
                     text.alignment | Qt::AlignTop | Qt::TextSingleLine, cell.text);
}

void drawGoodsReceiptListCell(const TKvGridDrawCell &cell, const QColor &unpaid)
{
    if (!cell.painter || !cell.field)
        return;
    const QString field = cell.field->name();
    // The values come from the row, not from the drawn column, so each text cell of a receipt gets
    // the same style.
    const GoodsReceiptListCellPaint paint = goodsReceiptListCellPaint(
        field, cell.value(u"SZAMLATIP"_s).toInt(), cell.value(u"FIZETVE"_s).toInt(),
        cell.value(u"MODKESZLET"_s).toInt(), cell.value(u"EXPORTSZAMLA"_s).toInt(), unpaid);
    fillListCell(cell);
    if (!paint.mark.isEmpty()) {
        cell.painter->setPen(paint.markPen);
        cell.painter->drawText(cell.rect, Qt::AlignCenter, paint.mark);
    }
    if (paint.textShown)
        drawListCellText(cell, {paint.pen, paint.bold, paint.strikeOut,
                                field.compare(u"SUMBRUTTO"_s, Qt::CaseInsensitive) == 0
                                    ? Qt::AlignRight
                                    : Qt::AlignLeft});
}

// Gives a hint for just those cells that goodsReceiptListCellPaint marks. An EXPORTSZAMLA cell
// that isn't foreign falls through to the next test and returns nothing. The type matters only for
// stock given back (2).
std::optional<GoodsReceiptCellHint> goodsReceiptCellHint(const QString &field, int type,
                                                         int stockMove, int foreign)
{
    const QString name = field.toUpper();
    if (name == u"EXPORTSZAMLA"_s && foreign == 1)
        return GoodsReceiptCellHint{u"ForeignExchangeCertificateCaption"_s, QString()};
    if (name != u"MODKESZLET"_s)
        return std::nullopt;
    if (stockMove == 1)
        return GoodsReceiptCellHint{u"KeszletMozgasCaption"_s, u"IncomingCertStockUpHint"_s};
    if (stockMove == 2)
        return GoodsReceiptCellHint{u"KeszletMozgasCaption"_s,
                                    type == 3 ? u"IncomingCertDeletedStockBackHint"_s
                                              : u"IncomingCertStockBackHint"_s};
    return std::nullopt;
}
