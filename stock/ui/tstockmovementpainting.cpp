// The stock page's movement list drawn by its rows: the documents in the colours of their kinds,
// the rows that moved nothing greyed, the stock figures of the counter a row moved in bold, the
// direction and the note as pictures, and the note shown on a click.

#include "stock/ui/tstockframe.h"

#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/gridicons.h"
#include "foundation/ui/kvgridpainting.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/stockmovementlist.h"

#include <QCursor>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// The kinds of the movement list's rows (TipusAzo).
constexpr int InvoiceKind = 1;
constexpr int InventoryKind = 4;
// Kind 6 lies past the five colours that paintMovementColours stores, so movementKindColour
// answers it with a test of its own.
constexpr int WebshopStockTakingKind = 6;

// The stock counters a row concerns (STOCKID).
constexpr int ProgramStock = 0;
constexpr int WebshopStock = 1;
// Passes the test for the Keszlet figure as well as the one for WSKeszlet, so such a row has both
// in bold.
constexpr int BothStocks = 2;

// The text of a row that did not move stock: grey on white.
const QColor UnmovedInk(0x80, 0x80, 0x80);

// The direction's picture (Mozgasirany 0 none, 1 increase, 2 decrease, 3 added to the webshop,
// 4 taken from it).
QString directionIcon(bool moved, int direction)
{
    // Tested before the direction, so a row that moved nothing shows the "off" picture even when
    // its Mozgasirany is 1 to 4.
    if (!moved)
        return u"IM_stagnal_off"_s;
    switch (direction) {
    case 1:
        return u"IM_increment"_s;
    case 2:
        return u"IM_decrement"_s;
    case 3:
        return u"IM_add"_s;
    case 4:
        return u"IM_remove"_s;
    // Takes 0 and every number outside 1 to 4. A value that is no number lands here too, since
    // toInt makes it 0.
    default:
        return u"IM_stagnal"_s;
    }
}

// Halves the space left over on each axis: a picture 16 wide in a cell 40 wide starts 12 from the
// left edge. A picture larger than the cell gets a negative offset and hangs over on both sides.
void drawCentred(QPainter &painter, const QRect &cell, const QPixmap &picture)
{
    if (picture.isNull())
        return;
    painter.drawPixmap(cell.left() + (cell.width() - picture.width()) / 2,
                       cell.top() + (cell.height() - picture.height()) / 2, picture);
}

} // namespace

QColor TStockFrame::movementKindColour(int kind) const
{
    // Kinds count from 1 and the colours from 0, so kind 1 reads entry 0 and kind 5 reads entry 4.
    // Kind 0 or 7 falls through to an invalid colour, which tells drawMovementCell to keep the
    // grid's own background.
    if (kind >= InvoiceKind && kind <= int(m_movementColours.size()))
        return m_movementColours[std::size_t(kind - 1)];
    if (kind == WebshopStockTakingKind)
        return Qt::white;
    return {};
}

void TStockFrame::paintMovementColours()
{
    // The cast gives null when the registered scheme is of another type, and the two base colours
    // then come from the widget's palette.
    const auto *scheme = dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance());
    const TColor edit =
        scheme ? scheme->EditBoxColor() : fromQColor(palette().color(QPalette::Base));
    const TColor main =
        scheme ? scheme->MainBackgroundColor() : fromQColor(palette().color(QPalette::Window));
    // The position is the kind less one: kind 1 gets the edit box colour, kinds 2 to 5 the main
    // background lightened by 15, 10, 5 and 20. Reordering these entries recolours the kinds.
    m_movementColours = {toQColor(edit), toQColor(ColorToLight(main, 15)),
                         toQColor(ColorToLight(main, 10)), toQColor(ColorToLight(main, 5)),
                         toQColor(ColorToLight(main, 20))};
    // The cells look their colour up while being painted, so rows already on screen keep the old
    // shades until the viewport is drawn again.
    ui.DbgStockMove->viewport()->update();
}

void TStockFrame::drawMovementCell(const TKvGridDrawCell &cell)
{
    if (!cell.field || !cell.painter)
        return;
    const QString field = cell.field->name();
    const int kind = cell.value(u"TipusAzo"_s).toInt();
    // Exactly 1 counts as moved; an empty value reads as 0 and greys the row.
    const bool moved = cell.value(u"ModKeszlet"_s).toInt() == 1;
    const int direction = cell.value(u"Mozgasirany"_s).toInt();
    const int counter = cell.value(u"STOCKID"_s).toInt();

    QColor background = cell.background;
    QColor ink = Qt::black;
    if (field == u"Tipusnev"_s) {
        if (const QColor kindColour = movementKindColour(kind); kindColour.isValid())
            background = kindColour;
    }
    if (field == u"Note"_s && moved && kind == InventoryKind) {
        if (direction == 1)
            ink = toQColor(Colors::clGreen);
        else if (direction == 2)
            ink = toQColor(Colors::clMaroon);
    }
    // Stands after the choices by kind so that it overrides them: a document cell that had taken
    // its kind's colour goes back to white here.
    if (!moved) {
        ink = UnmovedInk;
        background = Qt::white;
    }
    const bool programFigure =
        field == u"Keszlet"_s && (counter == ProgramStock || counter == BothStocks);
    const bool webshopFigure =
        field == u"WSKeszlet"_s && (counter == WebshopStock || counter == BothStocks);
    const bool bold = field == u"Datum"_s || programFigure || webshopFigure;

    QPainter &painter = *cell.painter;
    painter.fillRect(cell.rect, background.isValid() ? background : QColor(Qt::white));
    if (field == u"Mozgasirany"_s) {
        drawCentred(painter, cell.rect, gridIcon(directionIcon(moved, direction)));
    } else if (field == u"Note"_s) {
        painter.setPen(ink);
        if (!cell.value(u"Note"_s).toString().trimmed().isEmpty())
            drawCentred(painter, cell.rect, gridIcon(u"IM_note"_s));
    } else {
        // The weight is set for plain cells too, so the result does not hang on the font the
        // painter arrives with. The width is measured after this, because bold text is wider and
        // would otherwise be misplaced when aligned right or centred.
        QFont font = painter.font();
        font.setBold(bold);
        painter.setFont(font);
        painter.setPen(ink);
        const QFontMetrics metrics(font);
        const int x = kvGridTextOffset(cell.field->alignment(), cell.rect.width(),
                                       metrics.horizontalAdvance(cell.text), false);
        // The rectangle is never narrower than the text, since drawText clips to it: with 20 left
        // after the offset and a text 30 wide, it is made 30.
        painter.drawText(
            QRect(cell.rect.left() + x, cell.rect.top() + 2,
                  std::max(cell.rect.width() - x, metrics.horizontalAdvance(cell.text)),
                  cell.rect.height() - 2),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.text);
    }
    // The current row's document, quantity and the figures of the counters it concerns framed.
    const bool framed = field == u"Tipusnev"_s || field == u"Mennyiseg"_s ||
                        field == u"SumKeszlet"_s || programFigure || webshopFigure;
    if (cell.current && framed) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // shrunk by one to keep the frame within the cell.
        painter.drawRect(cell.rect.adjusted(0, 0, -1, -1));
    }
}

// A click first closes the balloon on show, whatever column it lands in; a new one opens when the
// click hit a note with text in it.
void TStockFrame::movementCellClicked(const QModelIndex &index)
{
    if (ShellBalloon::showing())
        ShellBalloon::close();
    const QList<GridColumn> columns = ui.DbgStockMove->columns();
    if (!index.isValid() || index.column() >= columns.size() ||
        columns.at(index.column()).fieldName != u"Note"_s)
        return;
    const DataSet &list = m_movements->keszletmozgasMT;
    const Field *note = list.findField(u"Note"_s);
    // The view's row number is used as the record number, so it is checked against the records
    // fetched so far before the value is read.
    if (!note || !list.isActive() || index.row() >= list.fetchedRecordCount())
        return;
    const QString text = list.valueAt(index.row(), note->index()).toString();
    // The same trimmed test as in drawMovementCell: a note of spaces has no picture and opens no
    // balloon.
    if (text.trimmed().isEmpty())
        return;
    ShellBalloon::showAtPoint(
        QCursor::pos(), {QString(), this->text(u"NoteCaption"_s), text, BalloonIcon::Information});
}
