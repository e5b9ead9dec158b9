/*
 * Fills one cell's background and, unless the caller wants no text, draws its text over it in
 * colours from the application palette.
 */
#include "shell/users/ui/usergridcell.h"

#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

void drawUserGridCell(const TKvGridDrawCell &cell, bool bold, Qt::Alignment alignment,
                      bool drawText)
{
    QPainter &painter = *cell.painter;
    const QPalette palette = QApplication::palette();
    painter.fillRect(cell.rect, cell.current ? palette.highlight() : palette.base());
    if (!drawText)
        return;
    // The weight is set for false too, so a bold font left on the painter does not carry over.
    QFont font = painter.font();
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(cell.current ? palette.color(QPalette::HighlightedText)
                                : palette.color(QPalette::Text));
    const QRect area = cell.rect.adjusted(2, 2, -2, 0);
    Qt::Alignment flags = Qt::AlignTop;
    // Right wins over centre, anything else becomes left, and the argument's vertical part is
    // ignored.
    if (alignment & Qt::AlignRight)
        flags |= Qt::AlignRight;
    else if (alignment & Qt::AlignHCenter)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    painter.drawText(area, int(flags) | Qt::TextSingleLine, cell.text);
}
