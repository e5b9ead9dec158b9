/*
 * Joins the filter captions of the stock lists and turns datasets into printed lists. Each print
 * function fills a ListLayout with the help of StockListBase, which takes texts, dates and the
 * number format from the form's environment, and gives its columns functions that make a cell's
 * text from the current row. A ColumnListReport then prepares the result; the sold quantities use
 * a subclass that also colours a cell, and the price list alters its template itself before it
 * runs the engine. Cell functions run during the preparation, so what they hold by reference must
 * live until it ends.
 */
#include "printing/stock/stocklistprints.h"

#include "data/datamodule/datasetrules.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/datasetsource.h"
#include "printing/invoice/invoicefillhelpers.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"
#include "printing/lists/listcells.h"
#include "printing/lists/listreport.h"
#include "printing/lists/sidelistreports.h"

#include <memory>

using namespace Qt::StringLiterals;
using namespace listcells;

namespace {

// A quantity as the lists show it: no more decimals than it has.
QString plainNumber(double value, const NumberFormat &format)
{
    // Format 'g' with 15 significant digits drops trailing zeros and the noise of binary
    // fractions: 12.50 gives "12.5" and 0.1 + 0.2 gives "0.3". From 1e15 on it changes to exponent
    // form. QString::number writes a point whatever the locale, so the separator is put in
    // afterwards.
    return QString::number(value, 'g', 15).replace(u'.', format.decimalSeparator);
}

struct StockListBase
{
    ReportEnvironment &env;
    // Must stay declared after env: members are initialised in the order of declaration, and this
    // one is read from env.
    NumberFormat numbers;

    explicit StockListBase(TReportForm &form)
        : env(form.environment())
        , numbers(env.numberFormat())
    {}
    QString text(const QString &key) const { return env.text(key); }
    QString date(const DataSet &row, const QString &field) const
    {
        const QDate d = day(row, field);
        return d.isValid() ? env.shortDate(d) : QString();
    }
    ListLayout layout(const QString &name, const QString &title, const QString &filter) const
    {
        // Orientation is not set here, so a list that needs portrait must set it itself.
        ListLayout l;
        l.name = name;
        l.title = title;
        l.filter = filter;
        l.pageCaption = text(u"OldalCaption"_s);
        l.footer = env.programLine();
        return l;
    }
    ListColumn textColumn(const QString &field, const QString &headingKey, double width) const
    {
        // headingKey is looked up here, whereas quantityColumn takes a heading that is ready text.
        // The lambda copies the field name because it runs after this call has returned;
        // listcells::field is qualified because the parameter hides it.
        return {field, text(headingKey), width, Qt::AlignLeft,
                [field](const DataSet &row) { return listcells::field(row, field); }};
    }
    ListColumn quantityColumn(const QString &field, const QString &heading, double width) const
    {
        return {field, heading, width, Qt::AlignRight,
                [field, format = numbers](const DataSet &row) {
                    return plainNumber(amount(row, field), format);
                }};
    }
};

// The number line of a sheet: "Number: 12."
QString sheetNumber(const StockListBase &base, int number)
{
    return base.text(u"OtherSorszamCaption"_s) + u": "_s + QString::number(number) + u'.';
}

// The sold quantities colour their quantity by its sign.
class SoldQuantityReport : public ColumnListReport
{
public:
    SoldQuantityReport(DataSet &rows, ListLayout layout)
        : ColumnListReport(rows, std::move(layout))
        , m_soldRows(rows)
    {}
    void beforePrint(ReportObject &object) override
    {
        // The base class handles every object first; the colouring is for the quantity cell alone.
        // That name is "C_" and the column's field, so renaming the field in printSoldQuantities
        // needs the same change here.
        ColumnListReport::beforePrint(object);
        if (object.name != u"C_QUANTITY"_s)
            return;
        const double quantity = amount(m_soldRows, u"QUANTITY"_s);
        // Both properties are set for each row, so nothing carries over from the row before: 5 is
        // bold black, 0 is plain grey, -2 is plain red.
        object.bold = quantity > 0;
        object.textColor = quantity > 0    ? QColor(Qt::black)
                           : quantity == 0 ? QColor(0xC0, 0xC0, 0xC0)
                                           : QColor(Qt::red);
    }

private:
    const DataSet &m_soldRows;
};

// The price list's frame: a box round the title (without a header picture), and a vertical
// line at the left of each printed column and at the right end, through the headings and rows.
void addPriceListFrame(ReportTemplate &report, double thickness, const QColor &color,
                       bool titleBox)
{
    const auto line = [thickness, color](const QString &name, const QRectF &rect) {
        ReportObject object;
        object.name = name;
        object.kind = ObjectKind::Line;
        object.rect = rect;
        object.frame = true;
        object.frameWidth = thickness;
        object.frameColor = color;
        return object;
    };
    Band *title = report.findBand(u"ReportTitle"_s);
    Band *header = report.findBand(u"PageHeader"_s);
    Band *data = report.findBand(u"MasterData"_s);
    if (!title || !header || !data)
        return;
    if (titleBox) {
        // The box copies the title text's rectangle as it is now; without that text it gets an
        // empty one.
        const ReportObject *text = title->findObject(u"Mtitle"_s);
        ReportObject box = line(u"MeHeaderBorder"_s, text ? text->rect : QRectF());
        box.kind = ObjectKind::Shape;
        title->objects.append(box);
    }
    // The headings of the first page (in the title) and of the later pages, then the rows.
    for (Band *band : {title, header, data}) {
        // The prefix selects the band's cells and, without its underscore, ends the line names:
        // PRICE gives LiCol_PRICE_H in the title, LiCol_PRICE_H1 in the page header and
        // LiCol_PRICE_C in the rows, so the names stay distinct.
        const QString prefix = band == data ? u"C_"_s : band == title ? u"H_"_s : u"H1_"_s;
        // The lines are gathered apart and appended after the loop, since adding to band->objects
        // while walking it would invalidate the iteration.
        QList<ReportObject> lines;
        double right = 0;
        for (const ReportObject &cell : std::as_const(band->objects)) {
            if (!cell.name.startsWith(prefix))
                continue;
            const QString field = cell.name.mid(prefix.size());
            lines.append(line(u"LiCol_"_s + field + u'_' + prefix.chopped(1),
                              QRectF(cell.rect.left(), cell.rect.top(), 0, cell.rect.height())));
            right = qMax(right, cell.rect.right());
            if (band == data)
                lines.append(line(u"LiRow_"_s + field,
                                  QRectF(cell.rect.left(), cell.rect.bottom(), cell.rect.width(),
                                         0)));
        }
        if (!lines.isEmpty()) {
            // The first entry is a left-edge line, as each cell adds that before its row line, so
            // the copy has no width and the first cell's height. Moved to the largest right edge
            // it closes the frame: cells at 0 to 68 and 68 to 103 get vertical lines at 0, 68 and
            // 103.
            QRectF end = lines.first().rect;
            end.moveLeft(right);
            lines.append(line(u"LiCol_End_"_s + prefix.chopped(1), end));
        }
        band->objects.append(lines);
    }
}

} // namespace

QString inventoryListCaption(bool dateOn, const QString &from, const QString &to, bool kindOn,
                             const QString &kind, const StockPrintText &text)
{
    // Each item that is on starts with a blank and ends with a comma, and the last comma is cut.
    // With Date and Kind as the captions, the range A to B and kind K give "  Date= A » B,
    // Kind=K", and then the label goes in front. With both off the text is still the one blank,
    // which is the test for leaving the label out.
    QString caption = u" "_s;
    if (dateOn)
        caption += u' ' + text(u"DatumHatarCaption"_s) + u"= "_s + from + u" » "_s + to + u',';
    if (kindOn)
        caption += u' ' + text(u"StornoCaption"_s) + u'=' + kind + u',';
    if (caption.endsWith(u','))
        caption.chop(1);
    if (caption != u" "_s)
        caption.prepend(text(u"FilterConditionCaption"_s) + u':');
    return caption;
}

QString stockListCaption(bool filterOn, const QString &filter, const QString &order,
                         const StockPrintText &text)
{
    QString caption = u" "_s;
    if (filterOn)
        caption += text(u"FilterConditionCaption"_s) + u": "_s + filter + u',';
    // The filter part brings its own comma, so the order can follow directly: " Order=Name"
    // without a filter, " Filter: x,Order=Name" with one.
    return caption + text(u"RendezettsegCaption"_s) + u'=' + order;
}

QString stockMovementCaption(bool dateOn, const QString &from, const QString &to, bool withUnmoved,
                             const StockPrintText &text)
{
    const QString dates =
        dateOn ? text(u"DatumHatarCaption"_s) + u": "_s + from + u" -> "_s + to : QString();
    // The blank before the bracket parts it from the dates, as in "Filter: Date: A -> B
    // (unmoved)".
    const QString documents =
        withUnmoved ? u" ("_s + text(u"KeszletetNemMozgatoBizonylatCaption"_s) + u')' : QString();
    if (dates.isEmpty() && documents.isEmpty())
        return {};
    return text(u"FilterConditionCaption"_s) + u": "_s + dates + documents;
}

namespace {

QString intervalThen(bool on, const QString &from, const QString &to, const QString &last,
                     const StockPrintText &text)
{
    const QString interval = intervalCaption(on, from, to, text);
    // An empty interval text leaves last alone, without a comma in front.
    return interval.isEmpty() ? last : interval + u", "_s + last;
}

} // namespace

QString soldQuantityCaption(bool intervalOn, const QString &from, const QString &to,
                            const QString &type, const StockPrintText &text)
{
    return intervalThen(intervalOn, from, to, text(u"TypeCaption"_s) + u": "_s + type, text);
}

QString excessInventoryCaption(bool intervalOn, const QString &from, const QString &to,
                               const QString &limit, const StockPrintText &text)
{
    return intervalThen(intervalOn, from, to, text(u"LimitCaption"_s) + u": "_s + limit, text);
}

PreparedReport printCountSheet(TReportForm &form, DataSet &header, DataSet &lines,
                               const CountSheetOptions &options)
{
    const StockListBase base(form);
    // The sheet's number takes the place of the filter line. The header row is read here, so it
    // must stand on the right inventory before the call.
    ListLayout layout = base.layout(u"FRleltar"_s, base.text(u"LeltarCaption"_s),
                                    sheetNumber(base, whole(header, u"SORSZAM"_s)));
    layout.portrait = true;
    layout.headerLines = {base.date(header, u"DATUM"_s)};
    const NumberFormat numbers = base.numbers;
    ListColumn book = base.quantityColumn(u"GEPIKESZLET"_s, base.text(u"GepiKeszletCaption"_s), 30);
    // Only the cell function is replaced, so the heading and the width stay. This has to come
    // before layout.columns is filled, which copies the column.
    if (options.bookEmpty)
        book.cell = [](const DataSet &) { return QString(); };
    ListColumn counted =
        base.quantityColumn(u"VALOSKESZLET"_s, base.text(u"ValosKeszletCaption"_s), 30);
    // With zeroCountedEmpty, 0 is blank and 7 prints "7", even if countedEmpty is on too. With
    // countedEmpty alone both are blank; with neither, 0 prints as "0".
    counted.cell = [options, numbers](const DataSet &row) {
        const double value = amount(row, u"VALOSKESZLET"_s);
        // The zeros' box decides alone when it is on: the other counted figures print.
        if (options.zeroCountedEmpty)
            return value != 0 ? plainNumber(value, numbers) : QString();
        return options.countedEmpty ? QString() : plainNumber(value, numbers);
    };
    layout.columns = {base.textColumn(u"CIKKNEV"_s, u"DenominationCaption"_s, 78),
                      base.textColumn(u"CIKKSZAM"_s, u"CikkszamCaption"_s, 30),
                      base.textColumn(u"ProductQU"_s, u"MEshortCaption"_s, 14), book, counted};
    ColumnListReport report(lines, std::move(layout));
    return report.prepare();
}

PreparedReport printInventoryList(TReportForm &form, DataSet &rows, const QString &filter)
{
    const StockListBase base(form);
    ListLayout layout =
        base.layout(u"FRleltarlista"_s, base.text(u"LeltarListCaption"_s) + u':', filter);
    // The lambda refers to base, which is declared before the report and so still lives when
    // prepare() runs.
    ListColumn date{u"DATUM"_s, base.text(u"SzlakeltCaption"_s), 35, Qt::AlignLeft,
                    [&base](const DataSet &row) { return base.date(row, u"DATUM"_s); }};
    layout.columns = {base.textColumn(u"SORSZAM"_s, u"OtherSorszamCaption"_s, 30), date,
                      base.textColumn(u"LeltarTipNev"_s, u"TypeCaption"_s, 45),
                      base.textColumn(u"MEGJEGYZES"_s, u"NoteCaption"_s, 160)};
    ColumnListReport report(rows, std::move(layout));
    return report.prepare();
}

PreparedReport printStockMovements(TReportForm &form, DataSet &rows,
                                   const StockMovementPrint &print)
{
    const StockListBase base(form);
    // The product stands in the filter line here; the filter itself becomes a header line below,
    // and an empty one adds no line.
    ListLayout layout =
        base.layout(print.withValue ? u"FRkeszletmozgas_Ext"_s : u"FRkeszletmozgas"_s,
                    base.text(u"KeszletMozgasCaption"_s), print.product);
    if (!print.filter.isEmpty())
        layout.headerLines = {print.filter};
    // The direction of each row: up, down, or level; a row of another kind keeps the mark of
    // the row before it.
    auto mark = std::make_shared<QString>();
    ListColumn direction{u"Mozgasirany"_s, QString(), 8, Qt::AlignCenter,
                         [mark](const DataSet &row) {
                             switch (whole(row, u"Mozgasirany"_s)) {
                             // Kind 0 is level only when ModKeszlet is 1; otherwise the mark is
                             // cleared, and a row of another kind after it is blank too.
                             case 0:
                                 *mark = whole(row, u"ModKeszlet"_s) == 1 ? u"="_s : QString();
                                 break;
                             case 1:
                                 *mark = u"+"_s;
                                 break;
                             case 2:
                                 *mark = u"-"_s;
                                 break;
                             default:
                                 break;
                             }
                             return *mark;
                         }};
    ListColumn date{u"Datum"_s, base.text(u"DatumCaption"_s), 25, Qt::AlignLeft,
                    [&base](const DataSet &row) { return base.date(row, u"Datum"_s); }};
    layout.columns = {date,
                      base.textColumn(u"Tipusnev"_s, u"BizonylatPluszSorszamCaption"_s, 70),
                      direction,
                      base.quantityColumn(u"Mennyiseg"_s, base.text(u"MennyisegCaption"_s), 25),
                      base.textColumn(u"ME"_s, u"MECaption"_s, 22),
                      base.quantityColumn(u"SumKeszlet"_s, base.text(u"KeszletCaption"_s), 25)};
    if (print.withValue)
        layout.columns.append(
            {u"StockPriceDisplay"_s, base.text(u"StockPriceCaption"_s), 30, Qt::AlignRight,
             [](const DataSet &row) { return field(row, u"StockPriceDisplay"_s); }});
    // The value column takes its 30 from the note: 65.5 + 30 = 95.5, so both forms of the list are
    // 270.5 wide.
    layout.columns.append(
        base.textColumn(u"Note"_s, u"NoteCaption"_s, print.withValue ? 65.5 : 95.5));
    QStringList closing{
        base.text(u"StartKeszletCaption"_s) + u": "_s + print.openingStock.trimmed(),
        base.text(u"FinalKeszletCaption"_s) + u": "_s + print.closingStock.trimmed()};
    if (print.withValue)
        closing.append(print.valueSum.trimmed());
    layout.closingLines = [closing] { return closing; };
    ColumnListReport report(rows, std::move(layout));
    return report.prepare();
}

PreparedReport printSoldQuantities(TReportForm &form, DataSet &rows, const QString &filter)
{
    const StockListBase base(form);
    ListLayout layout =
        base.layout(u"FRsoldquantity"_s, base.text(u"SoldQuantityCaption"_s), filter);
    layout.columns = {base.textColumn(u"PRODUCTNAME"_s, u"CikkCaption"_s, 110),
                      base.quantityColumn(u"QUANTITY"_s, base.text(u"VolumeSoldCaption"_s), 35),
                      base.textColumn(u"QU"_s, u"MEshortCaption"_s, 15),
                      base.textColumn(u"NOR"_s, u"SZJCaption"_s, 30),
                      base.textColumn(u"ARTICLENR"_s, u"CikkszamCaption"_s, 40),
                      base.textColumn(u"BARCODE"_s, u"VonalkodCaption"_s, 40.5)};
    SoldQuantityReport report(rows, std::move(layout));
    return report.prepare();
}

PreparedReport printExcessInventory(TReportForm &form, DataSet &rows, const QString &filter)
{
    const StockListBase base(form);
    ListLayout layout =
        base.layout(u"FRexcessinventory"_s, base.text(u"ExcessInventoryCaption"_s), filter);
    ListColumn stockUnit = base.textColumn(u"QU"_s, u"MEshortCaption"_s, 15);
    // The cell function already holds "QU" by value, so the column still shows that unit; the new
    // field name only keeps it apart from the first QU column.
    stockUnit.field = u"INSTOCKQU"_s;
    layout.columns = {base.textColumn(u"PRODUCTNAME"_s, u"CikkCaption"_s, 95),
                      base.quantityColumn(u"QUANTITY"_s, base.text(u"VolumeSoldCaption"_s), 30),
                      base.textColumn(u"QU"_s, u"MEshortCaption"_s, 15),
                      base.quantityColumn(u"INSTOCK"_s, base.text(u"StockCaption"_s), 25),
                      stockUnit,
                      {u"VALUE"_s, base.text(u"ErtekCaption"_s), 45, Qt::AlignRight,
                       [](const DataSet &row) { return field(row, u"VALUE"_s); }},
                      {u"PRODUCTPRICEDISPLAY"_s, base.text(u"GrossUnitPriceCaption"_s), 45.5,
                       Qt::AlignRight,
                       [](const DataSet &row) { return field(row, u"PRODUCTPRICEDISPLAY"_s); }}};
    ColumnListReport report(rows, std::move(layout));
    return report.prepare();
}

PreparedReport printWebshopStockTaking(TReportForm &form, DataSet &rows, int number,
                                       const QDate &date)
{
    const StockListBase base(form);
    ListLayout layout = base.layout(u"FRwsleltar"_s, base.text(u"WebshopInventoryCaption"_s),
                                    sheetNumber(base, number));
    layout.portrait = true;
    layout.headerLines = {date.isValid() ? base.env.shortDate(date) : QString()};
    layout.columns = {
        base.textColumn(u"NAME"_s, u"DenominationCaption"_s, 93.5),
        base.quantityColumn(u"PRGQUANTITY"_s, base.text(u"StockCaption"_s), 30),
        base.quantityColumn(u"ADDED"_s, base.text(u"AddingCaption"_s), 30),
        base.quantityColumn(u"WSQUANTITY"_s, base.text(u"WebshopStockCaption"_s), 30)};
    ColumnListReport report(rows, std::move(layout));
    return report.prepare();
}

PreparedReport printPriceList(TReportForm &form, DataSet &rows, const PriceListPrint &print)
{
    const StockListBase base(form);
    // Positions count from 1. mid() past the end gives an empty text, so a flag missing from a
    // short string is off: with "110", on(2) is true and on(4) is false.
    const auto on = [&print](int position) { return print.columns.mid(position - 1, 1) == u"1"; };
    const bool net = on(2);
    const bool gross = on(3);
    const bool symbols = on(4);
    ListLayout layout =
        base.layout(u"FRpricelist"_s, base.text(u"PriceListCaption"_s), print.validity);
    layout.portrait = true;
    layout.footer.clear(); // the price list has no program line
    const TRoundData total = print.total;
    const NumberFormat numbers = base.numbers;
    // Calling price with a field name returns the cell function for that field. Both levels
    // capture by value, so the function does not depend on the locals of this one.
    const auto price = [total, numbers, symbols](const QString &fieldName) {
        return [total, numbers, symbols, fieldName](const DataSet &row) {
            const QString number = KvFormatFloat(total, amount(row, fieldName), numbers);
            return symbols ? withSymbols(row, number) : number;
        };
    };
    double used = 0;
    QList<ListColumn> tail;
    if (on(6))
        tail.append(base.textColumn(u"ARTICLENR"_s, u"CikkszamCaption"_s, 30));
    if (on(5))
        tail.append(base.textColumn(u"QU"_s, u"MEshortCaption"_s, 15));
    if (net)
        tail.append(
            {u"PRICE"_s, base.text(u"ListPriceCaption"_s), 35, Qt::AlignRight, price(u"PRICE"_s)});
    if (gross)
        tail.append({u"BRUTTO_PRICE"_s, base.text(u"BruttoPriceCaption"_s), 35, Qt::AlignRight,
                     price(u"BRUTTO_PRICE"_s)});
    for (const ListColumn &column : std::as_const(tail))
        used += column.width;
    // The name column takes what the others leave. The width is 183.545; with all four others on,
    // used is 30 + 15 + 35 + 35 = 115 and the name gets 68.545.
    constexpr double PortraitWidth = 210 - 10.58 - 15.875;
    layout.columns = {
        base.textColumn(u"PRODUCTNAME"_s, u"ProductsCaption"_s, PortraitWidth - used)};
    layout.columns.append(tail);

    // The other lists leave all this to report.prepare(). Here the template must be changed before
    // the engine runs, so it is built apart, from the same layout as the handler; the layout must
    // be complete by now.
    ColumnListReport handler(rows, layout);
    ReportTemplate report = ColumnListReport::buildTemplate(layout);
    if (!print.headerImage.isEmpty()) {
        // The header picture stands in the title's place.
        constexpr double PictureHeight = 30;
        // All that the title band holds, the first page's column headings included, moves down by
        // 31, and the band grows by as much. The picture is added after the shift, so it stays at
        // the top.
        Band *title = report.findBand(u"ReportTitle"_s);
        for (ReportObject &object : title->objects)
            object.rect.translate(0, PictureHeight + 1);
        title->findObject(u"Mtitle"_s)->visible = false;
        ReportObject picture;
        picture.name = u"PicHeader"_s;
        picture.kind = ObjectKind::Picture;
        picture.expressions = false;
        picture.rect = QRectF(0, 0, PortraitWidth, PictureHeight);
        picture.text = print.headerImage;
        title->objects.prepend(picture);
        title->height += PictureHeight + 1;
    }
    // Frame lines as the border setting asks: a box round the title and a line at each
    // column's edges (only the columns printed have them), none under a header picture.
    if (!base.env.config().GetGrid_Disabled_On_Print())
        addPriceListFrame(report, form.fPrintLineThickness, delphiColor(form.fPrintLineColor),
                          print.headerImage.isEmpty());
    // quiet and source must live until prepare() has returned. The source is registered under the
    // name the MasterData band carries, which pairs the band with these rows.
    QuietListWalk quiet(rows);
    ReportEngine engine(report, handler);
    DataSetSource source(rows);
    engine.addDataSource(report.findBand(u"MasterData"_s)->dataSource, &source);
    return engine.prepare();
}
