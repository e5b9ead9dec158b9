/*
 * Paints the cells of a quotation list in two stages. The first turns a row's values into a small
 * description (pen, strike-out, icon, whether text shows) without touching a painter; the second
 * reads those values from the grid cell, asks for the description and draws it over a freshly
 * filled background. Keeping the decisions apart from the drawing means they can be checked with
 * plain values.
 */
#include "quotationlistpaint.h"

#include "foundation/ui/colormath.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/register/ui/invoicelistdelegate.h"

#include <QApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

QuotationListCellPaint quotationListCellPaint(const QString &field, int type, int paid,
                                              int invoiceFrom, int foreign,
                                              const QColor &instalment)
{
    QuotationListCellPaint paint;
    const QString name = field.toUpper();
    // Type 3 wins over the instalment colour: a row with type 3 and paid 2 is silver and struck
    // out in FIZETVEDISPLAY too.
    if (type == 3) {
        paint.pen = toQColor(Colors::clSilver);
        paint.strikeOut = true;
    } else if (name == u"FIZETVEDISPLAY"_s && paid == 2) {
        paint.pen = instalment;
    }
    // Values 1 and 2 have an icon and 0 gives an empty cell; any other value leaves the cell
    // exactly as the grid drew it.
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

void drawQuotationListCell(const TKvGridDrawCell &cell, const QColor &instalment)
{
    if (!cell.painter || !cell.field)
        return;
    const QString field = cell.field->name();
    const QuotationListCellPaint paint = quotationListCellPaint(
        field, cell.value(u"SZAMLATIP"_s).toInt(), cell.value(u"FIZETVE"_s).toInt(),
        cell.value(u"INVOICEFROMTHIS"_s).toInt(), cell.value(u"EXPORTSZAMLA"_s).toInt(),
        instalment);
    // This must come before the background fill, which would wipe out what is already in the cell.
    if (paint.keepAsPainted)
        return;
    QPainter &painter = *cell.painter;
    const QPalette palette = QApplication::palette();
    const bool highlighted = cell.current || cell.selected;
    painter.fillRect(cell.rect, highlighted ? palette.highlight() : palette.base());
    if (!paint.icon.isEmpty()) {
        const QPixmap picture = InvoiceListDelegate::icon(paint.icon);
        if (!picture.isNull()) {
            // The picture shrinks to the cell but never grows: 24x24 in a cell of 100x18 is drawn
            // as 24x18, centred.
            QRect target(QPoint(), picture.size().boundedTo(cell.rect.size()));
            target.moveCenter(cell.rect.center());
            painter.drawPixmap(target, picture);
        }
    }
    if (!paint.textShown)
        return;
    QFont font = painter.font();
    // Set for each cell, false included, so a strike-out left in the painter's font does not carry
    // over.
    font.setStrikeOut(paint.strikeOut);
    painter.setFont(font);
    painter.setPen(paint.pen.isValid() ? paint.pen
                   : highlighted      ? palette.color(QPalette::HighlightedText)
                                      : palette.color(QPalette::Text));
    const Qt::Alignment alignment =
        field.compare(u"SUMBRUTTO"_s, Qt::CaseInsensitive) == 0 ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(cell.rect.adjusted(2, 2, -2, 0), alignment | Qt::AlignTop | Qt::TextSingleLine,
                     cell.text);
}
