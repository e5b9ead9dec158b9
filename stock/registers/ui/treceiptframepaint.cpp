// The receipt list's cells: reversed receipts struck out, the mark of a receipt made into an
// invoice or delivery note.

#include "stock/registers/ui/treceiptframe.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {
// The RECEIPTOK value that the page's buttons also test, as a plain 2, to recognise a reversed
// receipt.
constexpr int ReceiptReversed = 2;
}

// Decides the look without painting, from plain values. For an INVOICEID cell the number is always
// dropped: id 15 gives the mark, id 0 an empty cell.
ReceiptCellLook receiptCellLook(const QString &column, const QString &text, int receiptOk,
                                int invoiceId)
{
    ReceiptCellLook look;
    look.text = text;
    look.struckOut = receiptOk == ReceiptReversed;
    if (column.compare(u"INVOICEID"_s, Qt::CaseInsensitive) == 0) {
        look.text.clear();
        look.documentMark = invoiceId > 0;
        look.plain = false;
    }
    if (look.struckOut)
        look.plain = false;
    return look;
}

// Cells with a plain look are left to the grid; the others are drawn in full here, background
// included.
void TReceiptFrame::paintCell(const TKvGridDrawCell &cell) const
{
    if (!cell.painter || !cell.field)
        return;
    const ReceiptCellLook look =
        receiptCellLook(cell.field->name(), cell.text, cell.value(u"RECEIPTOK"_s).toInt(),
                        cell.value(u"INVOICEID"_s).toInt());
    if (look.plain)
        return; // the grid's own drawing stands
    QPainter &painter = *cell.painter;
    // Font and pen are changed below, and without the save and restore the strike-out would carry
    // over to cells drawn later.
    painter.save();
    painter.fillRect(cell.rect, cell.current    ? painter.background().color()
                                : cell.selected ? QColor(200, 215, 240)
                                                : QColor(Qt::white));
    if (look.documentMark) {
        style()->standardIcon(QStyle::SP_FileIcon).paint(&painter, cell.rect);
    } else {
        QFont font = painter.font();
        font.setStrikeOut(look.struckOut);
        painter.setFont(font);
        painter.setPen(look.struckOut ? QColor(192, 192, 192) : QColor(Qt::black));
        // A field with no alignment of its own is drawn at the left.
        const Qt::Alignment alignment =
            cell.field->alignment() ? cell.field->alignment() : Qt::AlignLeft;
        painter.drawText(cell.rect.adjusted(2, 0, -2, 0), int(alignment | Qt::AlignVCenter),
                         look.text);
    }
    painter.restore();
}
