/*
 * Paints the cells of two quotation grids by hand. For the stored quotations, one function turns
 * the row's values into a small description (pen, strike-out, icon, text shown or not) and a
 * second one carries it out with the painter; the receivables grid is decided and drawn in a
 * single pass. Both draw functions return at once without a painter or a field, read the row
 * through the cell, and share one helper that centres a picture.
 */
#include "quotationlistpaint.h"

#include "foundation/ui/colormath.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/register/ui/invoicelistdelegate.h"
#include "invoice/register/ui/reminderpicture.h"

#include <QApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

// Works on plain values, so it can be called without a grid or painter. Type 3 wins over the paid
// state: a row of type 3 with paid 2 stays silver in the FIZETVEDISPLAY column too.
QuotationListCellPaint quotationListCellPaint(const QString &field, int type, int paid,
                                              int invoiceFrom, int foreign,
                                              const QColor &instalment)
{
    QuotationListCellPaint paint;
    const QString name = field.toUpper();
    if (type == 3) {
        paint.pen = toQColor(Colors::clSilver);
        paint.strikeOut = true;
    } else if (name == u"FIZETVEDISPLAY"_s && paid == 2) {
        paint.pen = instalment;
    }
    if (name == u"INVOICEFROMTHIS"_s) {
        paint.textShown = false;
        if (invoiceFrom == 1)
            paint.icon = u"IM_InvoiceFromThis"_s;
        else if (invoiceFrom == 2)
            paint.icon = u"IM_DepositInvoiceFromThis"_s;
        else if (invoiceFrom != 0)
            paint.keepAsPainted = true;
    } else if (name == u"EXPORTSZAMLA"_s) {
        paint.textShown = false;
        if (foreign == 1)
            paint.icon = u"IM_Deviza"_s;
    }
    return paint;
}

namespace {

// The picture shrinks to the cell but never grows: a 16x16 picture in a cell 40 wide and 12 high
// is squeezed to 16x12. A null picture draws nothing and leaves the background.
void drawIcon(QPainter &painter, const QRect &rect, const QString &name)
{
    const QPixmap picture = InvoiceListDelegate::icon(name);
    if (picture.isNull())
        return;
    QRect target(QPoint(), picture.size().boundedTo(rect.size()));
    target.moveCenter(rect.center());
    painter.drawPixmap(target, picture);
}

} // namespace

void drawQuotationListCell(const TKvGridDrawCell &cell, const QColor &instalment)
{
    if (!cell.painter || !cell.field)
        return;
    const QString field = cell.field->name();
    const QuotationListCellPaint paint = quotationListCellPaint(
        field, cell.value(u"SZAMLATIP"_s).toInt(), cell.value(u"FIZETVE"_s).toInt(),
        cell.value(u"INVOICEFROMTHIS"_s).toInt(), cell.value(u"EXPORTSZAMLA"_s).toInt(),
        instalment);
    // Must come before the fill, which would wipe out what the grid has already drawn.
    if (paint.keepAsPainted)
        return;
    QPainter &painter = *cell.painter;
    const QPalette palette = QApplication::palette();
    const bool highlighted = cell.current || cell.selected;
    painter.fillRect(cell.rect, highlighted ? palette.highlight() : palette.base());
    if (!paint.icon.isEmpty())
        drawIcon(painter, cell.rect, paint.icon);
    if (!paint.textShown)
        return;
    QFont font = painter.font();
    font.setStrikeOut(paint.strikeOut);
    painter.setFont(font);
    // The row's own pen wins over the highlight, so a struck-out row stays silver even when it is
    // current or selected.
    painter.setPen(paint.pen.isValid() ? paint.pen
                   : highlighted      ? palette.color(QPalette::HighlightedText)
                                      : palette.color(QPalette::Text));
    const Qt::Alignment alignment =
        field.compare(u"SUMBRUTTO"_s, Qt::CaseInsensitive) == 0 ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(cell.rect.adjusted(2, 2, -2, 0), alignment | Qt::AlignTop | Qt::TextSingleLine,
                     cell.text);
}

void drawQuotationCreditCell(const TKvGridDrawCell &cell, const QuotationCreditColours &colours)
{
    if (!cell.painter || !cell.field)
        return;
    QPainter &painter = *cell.painter;
    const QPalette palette = QApplication::palette();
    const bool marked = cell.value(u"SELECTED"_s).toBool();
    // The current row's highlight goes before the mark, so a marked row shows its mark colour only
    // once the cursor has left it.
    painter.fillRect(cell.rect, cell.current ? palette.highlight()
                                : marked     ? QBrush(colours.marked)
                                             : palette.base());
    const QString field = cell.field->name().toUpper();
    if (field == u"INVOICEFROMTHIS"_s) {
        const int made = cell.value(u"INVOICEFROMTHIS"_s).toInt();
        if (made == 1 || made == 2)
            drawIcon(painter, cell.rect,
                     made == 1 ? u"IM_InvoiceFromThis"_s : u"IM_DepositInvoiceFromThis"_s);
        return;
    }
    if (field == u"SENTIMPERATIVE"_s) {
        if (const int sent = cell.value(u"SENTIMPERATIVE"_s).toInt(); sent > 0)
            drawReminderCount(painter, cell.rect, sent);
        return;
    }
    // The paid state's colour shows on overdue rows only; those are bold.
    const bool overdue = cell.value(u"ExpiredDay"_s).toInt() > 0;
    const int paid = cell.value(u"FIZETVE"_s).toInt();
    QColor pen = cell.current ? palette.color(QPalette::HighlightedText)
                              : palette.color(QPalette::Text);
    // Overrides the highlighted text colour as well. ExpiredDay 5 with FIZETVE 2 gives the
    // instalment colour in bold, while ExpiredDay 0 with the same state gives plain text.
    if (overdue && paid == 0)
        pen = colours.unpaid;
    else if (overdue && paid == 2)
        pen = colours.instalment;
    QFont font = painter.font();
    font.setBold(overdue);
    painter.setFont(font);
    painter.setPen(pen);
    const bool number = field == u"SUMBRUTTO"_s || field == u"EXPIREDDAY"_s;
    painter.drawText(cell.rect.adjusted(2, 2, -2, 0),
                     (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine,
                     cell.text);
}
