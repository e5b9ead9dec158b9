/*
 * Draws each cell of the invoice grid in one pass, from background to overlay icon. paint first
 * settles the base colours from the grid's scheme or the option's palette, then has
 * invoiceListCellPaint decide on overrides, text and icons for the row's values, and finally
 * carries that decision out. The row's values are gathered anew for each cell, so reading them has
 * to stay cheap. The one thing painting leaves behind is the position of the last overlay icon.
 */
#include "invoice/register/ui/invoicelistdelegate.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/gridicons.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QPainter>

using namespace Qt::StringLiterals;

InvoiceListDelegate::InvoiceListDelegate(TKvDBGridXE *grid, const InvoiceListColours &colours)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
    , m_colours(colours)
{}

QPixmap InvoiceListDelegate::icon(const QString &name)
{
    return gridIcon(name);
}

InvoiceListRow InvoiceListDelegate::rowAt(int row, bool current) const
{
    const DataSet *list = m_grid->dataSet();
    // Without an open dataset the cell is judged by a default row instead of reading from nothing.
    if (!list || !list->isActive())
        return {};
    if (current)
        return InvoiceListRow::fromDataSet(*list);
    return InvoiceListRow::fromValues([list, row](const QString &name) {
        // The paint rules read stored values only: a calculated field would run the list's
        // calculation for every cell.
        const Field *field = list->findField(name);
        // A field that is missing or calculated is passed on as an invalid QVariant, so the paint
        // rules must cope with absent values.
        return field && field->kind() != FieldKind::Calculated ? list->valueAt(row, field->index())
                                                               : QVariant();
    });
}

void InvoiceListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const DataSetModel *model = m_grid->dataModel();
    const int rowIndex = index.row();
    const bool current = model && rowIndex == model->currentRow();
    const InvoiceListRow row = rowAt(rowIndex, current);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int column = index.column();

    InvoiceListCellState state;
    state.mark = m_mark;
    state.usableFocus = m_usableFocus;
    QColor background = option.palette.base().color();
    QColor font = option.palette.text().color();
    const bool selected = option.state & QStyle::State_Selected;
    if (const ColorScheme *scheme = m_grid->ColorDesigner()) {
        KvGridCellState cellState;
        // Record numbers start at 1 and model rows at 0, so row 0 is passed as record 1.
        cellState.recNo = rowIndex + 1;
        cellState.selected = selected;
        cellState.focused = (option.state & QStyle::State_HasFocus) && m_grid->hasFocus();
        const KvGridCellColors cell = kvGridCellColors(*scheme, cellState);
        background = toQColor(cell.background);
        font = toQColor(cell.font);
        // 0 means that no colour was set through setMarkColours, so the scheme fills in. Only the
        // local state changes, and a later scheme takes effect at the next paint.
        if (state.mark == 0)
            state.mark = scheme->GridSelectedItemColor();
        if (state.usableFocus == 0)
            state.usableFocus = ColorToLight(scheme->GridSelectedColor(), 10);
    } else if (selected) {
        background = option.palette.highlight().color();
        font = option.palette.highlightedText().color();
    }
    // This is the selection flag of the style option, not the dataset's current row, which was
    // used above just to choose how the values are read.
    state.current = selected;
    state.usableColumnShown = !m_grid->isColumnHidden(ilcUsable);
    const InvoiceListCellPaint decision = invoiceListCellPaint(row, column, m_colours, state);

    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, decision.brush ? toQColor(*decision.brush) : background);
    if (decision.outline) {
        painter->setPen(Qt::black);
        painter->setBrush(Qt::NoBrush);
        // A one pixel pen draws one pixel beyond the rectangle's width and height. A cell 100 wide
        // is outlined with width 99, which keeps the right edge inside the clip.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    QFont cellFont = option.font;
    cellFont.setBold(decision.bold);
    cellFont.setItalic(decision.italic);
    painter->setFont(cellFont);
    painter->setPen(decision.font ? toQColor(*decision.font) : font);

    if (decision.showText) {
        const QFontMetrics metrics(cellFont);
        const Qt::Alignment alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const int x = kvGridTextOffset(alignment, option.rect.width(),
                                       metrics.horizontalAdvance(text), false);
        // The rectangle is at least as wide as the text, and the clip does the cutting: with a
        // cell of 50, an offset of 2 and a text of 80 it is 80 wide, and what passes the cell's
        // edge is not drawn.
        painter->drawText(QRect(option.rect.left() + x, option.rect.top() + 2,
                                std::max(option.rect.width() - x, metrics.horizontalAdvance(text)),
                                option.rect.height() - 2),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    if (!decision.icon.isEmpty()) {
        const QPixmap picture = icon(decision.icon);
        if (decision.iconNaturalSize)
            painter->drawPixmap(option.rect.topLeft() + QPoint(2, 1), picture);
        else
            painter->drawPixmap(option.rect, picture);
    }
    if (!decision.overlayIcon.isEmpty()) {
        painter->drawPixmap(option.rect.topLeft() + QPoint(3, 1), icon(decision.overlayIcon));
        // Kept in a mutable member because paint is const. It is the cell's corner, without the
        // icon's offset of 3 and 1, and goes stale when the grid scrolls until such a cell is
        // painted again.
        m_retentionIconPoint = option.rect.topLeft();
    }
    painter->restore();
}

#include "moc_invoicelistdelegate.cpp"
