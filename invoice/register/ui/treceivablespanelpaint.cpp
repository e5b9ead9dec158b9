// The receivables grid's cells: marked rows, overdue invoices, the reminder count, the customer
// group's colour and the retention mark.

#include "invoice/register/ui/treceivablespanel.h"
#include "invoice/register/ui/reminderpicture.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

// Paints the receivables grid's cells that need more than the grid's own drawing.
// DbgCreditsDrawColumnCell asks m_list.cellPaint for a description of one cell and leaves at once
// when nothing in it calls for painting. Otherwise it settles the two colours, fills the cell and
// draws one content over the fill: the reminder count, the group picture or the text, the last
// with a retention mark if asked for. The picture functions work straight on the painter they are
// given and go on from its current font.
void drawReminderCount(QPainter &painter, const QRect &rect, int count)
{
    painter.fillRect(rect, QColor(255, 214, 120));
    painter.setPen(QColor(200, 120, 0));
    // An outline reaches one pixel past its rectangle at the right and bottom, so 2 is taken off
    // there: in a cell 20 wide it runs from 1 to 18, one pixel inside on both sides.
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x5F, 0x5F, 0x5F));
    painter.drawText(rect.adjusted(2, 5, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::number(count));
}

namespace {

// The group picture: two heads over the group's colour.
void drawGroup(QPainter &painter, const QRect &rect, const QColor &colour)
{
    painter.fillRect(rect, colour);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    // A third of the shorter side, at least 3. A cell of 40 by 18 gives 6: heads of radius 3 that
    // lie 3 left and right of the centre and so touch.
    const int size = std::max(3, std::min(rect.width(), rect.height()) / 3);
    const QPoint centre = rect.center();
    painter.drawEllipse(QPoint(centre.x() - size / 2, centre.y() - size / 3), size / 2, size / 2);
    painter.drawEllipse(QPoint(centre.x() + size / 2, centre.y() - size / 3), size / 2, size / 2);
    painter.drawRoundedRect(QRect(rect.left() + 2, centre.y() + 1, rect.width() - 4, size), 2, 2);
}

// The retention picture: a small shield marked R.
void drawRetention(QPainter &painter, const QRect &rect)
{
    // Low rows shorten the shield to stay inside the cell: a height of 20 gives 14, a height of 12
    // gives 10.
    const QRect mark(rect.left() + 3, rect.top() + 1, 12, std::min(14, rect.height() - 2));
    QPainterPath shield;
    shield.moveTo(mark.topLeft());
    shield.lineTo(mark.topRight());
    shield.lineTo(mark.right(), mark.center().y());
    shield.lineTo(mark.center().x(), mark.bottom());
    shield.lineTo(mark.left(), mark.center().y());
    shield.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shield, QColor(40, 110, 190));
    QFont font = painter.font();
    font.setBold(true);
    // The size is fixed in pixels like the shield's width, so the letter does not grow with the
    // grid's font.
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(mark, Qt::AlignHCenter | Qt::AlignTop, u"R"_s);
}

} // namespace

void TReceivablesPanel::DbgCreditsDrawColumnCell(const TKvGridDrawCell &cell)
{
    if (!cell.painter || !cell.field)
        return;
    ReceivablesColours colours = m_colours;
    // Only this local copy gets the marked row's colour; m_colours stays as it was.
    colours.markedRow = markedRowColor();
    const ReceivablesCellPaint paint = m_list.cellPaint(
        cell.field->name(), [&cell](const QString &name) { return cell.value(name); }, colours,
        cell.current, !ui.DbgCredits->isColumnHidden(GroupColumn));
    const bool ownText = !paint.emptyText;
    // A reminder count or group colour is not tested here, so a cell with either is painted only
    // if another of these fields is set too.
    if (!paint.brush && !paint.font && !paint.bold && ownText && !paint.retentionPicture)
        return; // the grid's own drawing stands

    QPainter &painter = *cell.painter;
    const QPalette &palette = ui.DbgCredits->palette();
    // Later layers win: palette, then colour scheme, then the cell's own brush and font.
    QColor background = cell.current ? palette.color(QPalette::Highlight)
                                     : palette.color(QPalette::Base);
    QColor foreground = cell.current ? palette.color(QPalette::HighlightedText)
                                     : palette.color(QPalette::Text);
    if (const ColorScheme *scheme = ui.DbgCredits->ColorDesigner()) {
        KvGridCellState state;
        state.recNo = cell.recNo;
        state.selected = cell.current;
        state.focused = ui.DbgCredits->hasFocus();
        const KvGridCellColors colours = kvGridCellColors(*scheme, state);
        background = toQColor(colours.background);
        foreground = toQColor(colours.font);
    }
    if (paint.brush)
        background = toQColor(*paint.brush);
    if (paint.font)
        foreground = toQColor(*paint.font);

    painter.fillRect(cell.rect, background);
    if (paint.reminderCount > 0) {
        drawReminderCount(painter, cell.rect, paint.reminderCount);
        return;
    }
    if (paint.groupColor) {
        drawGroup(painter, cell.rect, toQColor(*paint.groupColor));
        return;
    }
    // An emptied cell ends as bare background, without a retention mark.
    if (!ownText)
        return;
    QFont font = painter.font();
    font.setBold(paint.bold);
    painter.setFont(font);
    painter.setPen(foreground);
    const QFontMetrics metrics(font);
    const Qt::Alignment alignment = cell.field->alignment() ? cell.field->alignment()
                                                            : Qt::Alignment(Qt::AlignLeft);
    // Amounts go to the right whatever the field says.
    const Qt::Alignment shown = cell.column == AmountColumn ? Qt::AlignRight : alignment;
    const int x = kvGridTextOffset(shown, cell.rect.width(), metrics.horizontalAdvance(cell.text),
                                   false);
    // The offset already contains the alignment, so the text starts at x and the width shrinks by
    // x to end at the cell's edge.
    painter.drawText(QRect(cell.rect.left() + x, cell.rect.top() + 2, cell.rect.width() - x,
                           cell.rect.height() - 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.text);
    if (paint.retentionPicture)
        drawRetention(painter, cell.rect);
}
