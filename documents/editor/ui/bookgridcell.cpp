/*
 * Paints one grid cell: the row's background, then the font and pen derived from the row's
 * ISDEFAULT and ISACTIVE values, then the text aligned by field. The page's callback is asked
 * after the two mark columns but before the number columns, so a page can take over a number
 * column but not a mark.
 */
#include "documents/editor/ui/bookgridcell.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

using namespace Qt::StringLiterals;

void drawBookGridCell(const TKvGridDrawCell &cell, bool boldOnlyWhenActive,
                      const BookOwnColumn &ownColumn)
{
    QPainter &painter = *cell.painter;
    const QPalette palette = QApplication::palette();
    painter.fillRect(cell.rect, cell.current ? palette.highlight() : palette.base());
    const bool isDefault = cell.value(u"ISDEFAULT"_s).toInt() == 1;
    const bool inactive = cell.value(u"ISACTIVE"_s).toInt() != 1;
    // Bold, italic and strike-out are set either way, because the painter's font may still carry
    // those of a cell drawn before.
    QFont font = painter.font();
    font.setBold(isDefault && !(boldOnlyWhenActive && inactive));
    font.setItalic(inactive);
    font.setStrikeOut(inactive);
    painter.setFont(font);
    painter.setPen(inactive ? QColor(Qt::lightGray)
                            : (cell.current ? palette.color(QPalette::HighlightedText)
                                            : palette.color(QPalette::Text)));
    const QString field = cell.field ? cell.field->name() : QString();
    QString shown = cell.text;
    int flags = Qt::AlignLeft;
    if (field == u"ISDEFAULT"_s) {
        shown = isDefault ? u"★"_s : QString();
        flags = Qt::AlignHCenter;
    } else if (field == u"BANKDATAID"_s) {
        shown = cell.value(u"BANKDATAID"_s).toInt() > 0 ? u"🏦"_s : QString();
    } else if (!(ownColumn && ownColumn(cell, field, shown, flags)) &&
               (field == u"FIRSTNUMBER"_s || field == u"NUMBER"_s || field == u"SUFFIX"_s ||
                field == u"COPIES"_s)) {
        // Reached when ownColumn is absent or returned false; a true from it keeps the alignment
        // it left in flags.
        flags = Qt::AlignRight;
    }
    painter.drawText(cell.rect.adjusted(2, 2, -2, 0), flags | Qt::AlignTop | Qt::TextSingleLine,
                     shown);
}
