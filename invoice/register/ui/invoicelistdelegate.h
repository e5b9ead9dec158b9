#pragma once

#include "invoice/register/invoicelistrows.h"

#include <QPixmap>
#include <QPoint>
#include <QStyledItemDelegate>

class TKvDBGridXE;

// Paints the cells of the invoice list's grid: the scheme's row colours, then the colours,
// marks and icons of the row's payment, type, outputs and reporting state.
class InvoiceListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    InvoiceListDelegate(TKvDBGridXE *grid, const InvoiceListColours &colours);

    void setColours(const InvoiceListColours &colours) { m_colours = colours; }
    const InvoiceListColours &colours() const { return m_colours; }
    // The mark colour and the focused usable-deposit colour; 0 takes the grid scheme's.
    void setMarkColours(TColor mark, TColor usableFocus)
    {
        m_mark = mark;
        m_usableFocus = usableFocus;
    }
    // The top left of the last gross cell painted with the retention mark.
    QPoint retentionIconPoint() const { return m_retentionIconPoint; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The picture of an icon name of the grid; a null pixmap for an unknown name.
    static QPixmap icon(const QString &name);

private:
    InvoiceListRow rowAt(int row, bool current) const;

    TKvDBGridXE *m_grid;
    InvoiceListColours m_colours;
    TColor m_mark = 0;
    TColor m_usableFocus = 0;
    mutable QPoint m_retentionIconPoint;
};
