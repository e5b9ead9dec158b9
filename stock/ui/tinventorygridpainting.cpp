// The inventory page's grids drawn by their rows: the count cells by whether the line was
// counted, the list's cancelled and cancelling inventories in grey italics.

#include "stock/ui/tinventoryframe.h"

#include "foundation/ui/tkvdbgridxe.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// The background of a counted line's count cell: a pale green.
const QColor CountedColor(0xB9, 0xE2, 0xB8);

void redrawText(const TKvGridDrawCell &cell, const QColor &background, const QColor &ink, bool bold,
                bool italic)
{
    QPainter &painter = *cell.painter;
    painter.fillRect(cell.rect, background);
    QFont font = painter.font();
    font.setBold(bold);
    font.setItalic(italic);
    painter.setFont(font);
    painter.setPen(ink);
    const Qt::Alignment align = cell.field && cell.field->alignment() != Qt::AlignLeft
                                    ? cell.field->alignment()
                                    : Qt::AlignLeft;
    painter.drawText(cell.rect.adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter), cell.text);
}

} // namespace

void TInventoryFrame::paintGrids()
{
    ui.DbgNewInventory->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        if (!cell.field)
            return;
        const QString name = cell.field->name().toUpper();
        if (name != u"VALOSKESZLET"_s && name != u"VALOSKESZLET_WS"_s)
            return;
        const bool counted = cell.value(u"USERID"_s).toInt() >= 0;
        const bool focused = cell.current && ui.DbgNewInventory->hasFocus() &&
                             ui.DbgNewInventory->currentIndex().column() == cell.column;
        if (counted) {
            redrawText(cell,
                       focused ? palette().color(QPalette::Disabled, QPalette::Button)
                               : CountedColor,
                       Qt::black, false, false);
        } else if (focused) {
            // The cell to count next stands out: bold in the emphasis colour between two lines.
            redrawText(cell, Qt::white, Qt::red, true, false);
            cell.painter->setPen(Qt::red);
            cell.painter->drawLine(cell.rect.topLeft(), cell.rect.topRight());
            cell.painter->drawLine(cell.rect.bottomLeft(), cell.rect.bottomRight());
        } else {
            redrawText(cell, Qt::white, Qt::black, false, false);
        }
    };
    ui.DbgInventoryList->OnDrawColumnCell = [](const TKvGridDrawCell &cell) {
        // The current row keeps the selection's colours.
        if (cell.value(u"LELTARTIP"_s).toInt() != 0 && !cell.current)
            redrawText(cell, Qt::white, Qt::gray, false, true);
    };
}
