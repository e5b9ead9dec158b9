/*
 * Fills a JSON report template from the stock list or from one inventory with its lines.
 * stockList() and inventory() make the report, and from then on a null or set m_header tells the
 * two kinds apart. prepare() loads the template, adds the webshop columns if asked, and runs the
 * engine with this object as its handler: beforePrintBand adds each row to the sums per currency,
 * and beforePrint sets an object's text by its name. The options and texts must therefore be set
 * before prepare(), and the sums are complete only after the last row.
 */
#include "printing/stock/stockreports.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/dataset/dataset.h"
#include "printing/engine/datasetsource.h"
#include "printing/engine/reporttemplate.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

// The names double as file names: prepare() loads ":/stockreports/FRkeszletlista.json" for this
// one.
const QString StockReport::FRkeszletlista = u"FRkeszletlista"_s;
const QString StockReport::FRLeltarFull = u"FRLeltarFull"_s;
// Given to the inventory template once addWebshopColumns has changed it.
const QString StockReport::FRLeltarFull_WS = u"FRLeltarFull_WS"_s;

namespace {

QString number(double value)
{
    // Two decimals with the Hungarian decimal comma, whatever the system's locale: 12.5 gives
    // "12,50".
    return QLocale(QLocale::Hungarian).toString(value, 'f', 2);
}

// Walks the rows and puts the current row back afterwards.
class KeptRow
{
public:
    // An inactive dataset is not asked for its row; 0 then tells the destructor that there is
    // nothing to put back.
    explicit KeptRow(DataSet &rows)
        : m_rows(rows)
        , m_recNo(rows.isActive() ? rows.recNo() : 0)
    {
        m_rows.disableControls();
    }
    ~KeptRow()
    {
        // The row is put back before the controls are enabled again, so they do not follow the
        // walk.
        if (m_rows.isActive() && m_recNo > 0)
            m_rows.setRecNo(m_recNo);
        m_rows.enableControls();
    }

private:
    DataSet &m_rows;
    int m_recNo;
};

} // namespace

// Both datasets are held without a copy, so they must outlive the report.
StockReport::StockReport(QString templateName, QString sourceName, DataSet &rows, DataSet *header)
    : m_template(std::move(templateName))
    , m_source(std::move(sourceName))
    , m_rows(rows)
    , m_header(header)
{}

StockReport StockReport::stockList(DataSet &list)
{
    return StockReport(FRkeszletlista, u"KeszletlistaQ"_s, list, nullptr);
}

StockReport StockReport::inventory(DataSet &header, DataSet &lines)
{
    return StockReport(FRLeltarFull, u"Qprint_leltar_tetel"_s, lines, &header);
}

PreparedReport StockReport::prepare()
{
    // Registers the templates explicitly, as the linker can drop a resource's automatic
    // registration when it comes from a static library.
    Q_INIT_RESOURCE(stockreports);
    // Without this a second prepare() would add its rows to the sums of the first.
    m_sums.clear();
    // Lives to the end of the function, so the row is put back after the engine has walked the
    // list.
    KeptRow kept(m_rows);
    ReportTemplate report = loadTemplate(u":/stockreports/%1.json"_s.arg(m_template));
    // Has to come before the template is moved into the engine.
    if (webshop)
        addWebshopColumns(report);
    ReportEngine engine(std::move(report), *this);
    DataSetSource rows(m_rows);
    engine.addDataSource(m_source, &rows);
    return engine.prepare();
}

QString StockReport::cellText(const QString &field) const
{
    const Field *f = m_rows.findField(field);
    if (!f)
        return QString();
    // A float without a text handler of its own gets two decimals; other fields show their display
    // text, and an unknown field is blank.
    if (f->type() == FieldType::Float && !f->onGetText)
        return number(f->asFloat());
    return f->displayText();
}

double StockReport::inventoryPrice() const
{
    // Two options pick one of four fields: the last cost or the list price, each gross or net.
    if (byLastCost)
        return floatOrZero(m_rows, gross ? u"UTBESZAR_BRUTTO"_s : u"UTBESZAR"_s);
    return floatOrZero(m_rows, gross ? u"BRUTTOAR"_s : u"NETTOAR"_s);
}

int StockReport::inventoryType() const
{
    return m_header ? rowInt(*m_header, u"LELTARTIP"_s) : 0;
}

double StockReport::bookQuantity() const
{
    // With the webshop on, 10 in the program and 3 in the webshop count as 13; otherwise only the
    // 10.
    return floatOrZero(m_rows, u"GEPIKESZLET"_s) +
           (webshop ? floatOrZero(m_rows, u"GEPIKESZLET_WS"_s) : 0.0);
}

double StockReport::countedQuantity() const
{
    return floatOrZero(m_rows, u"VALOSKESZLET"_s) +
           (webshop ? floatOrZero(m_rows, u"VALOSKESZLET_WS"_s) : 0.0);
}

namespace {

ReportObject copyAs(const ReportObject &model, const QString &name, double x, double width,
                    const QString &text)
{
    // The copy keeps the model's look, top and height; only the name, the horizontal place and the
    // text are new.
    ReportObject object = model;
    object.name = name;
    object.rect = QRectF(x, model.rect.y(), width, model.rect.height());
    object.text = text;
    return object;
}

} // namespace

void StockReport::addWebshopColumns(ReportTemplate &report) const
{
    Band *heads = report.findBand(u"PageHeader"_s);
    Band *cells = report.findBand(u"MasterData"_s);
    if (!heads || !cells)
        return;
    if (!m_header) {
        // The stock list: the webshop stock beside the program's, the name narrower.
        constexpr double Width = 22;
        for (Band *band : {heads, cells}) {
            const QString prefix = band == heads ? u"H_"_s : u"F_"_s;
            ReportObject *name = band->findObject(prefix + u"NAME"_s);
            ReportObject *quantity = band->findObject(prefix + u"QUANTITY"_s);
            if (!name || !quantity)
                return;
            // The new column ends where the quantity ended before: a quantity at 100 to 120 moves
            // to 78 to 98, and the webshop stock takes 98 to 120.
            name->rect.setWidth(name->rect.width() - Width);
            quantity->rect.translate(-Width, 0);
            // The copy is made before append() can move the list's storage, and neither pointer is
            // used after it. The cell's text is empty because beforePrint fills it from the field
            // after "F_"; the heading stays, as heading() has no entry for it.
            band->objects.append(copyAs(*quantity, prefix + u"WSQUANTITY"_s,
                                        quantity->rect.right(), Width,
                                        band == heads ? u"WS-"_s + text(u"KeszletCaption"_s)
                                                      : QString()));
        }
        return;
    }
    // An inventory: the book and the counted quantities each as program, webshop and their sum,
    // under a heading line of the two; the difference column gives its place.
    constexpr double NameWidth = 54;
    constexpr double Width = 16;
    constexpr double Left = 25 + NameWidth;
    report.name = FRLeltarFull_WS;
    // Makes room for the line of group headings. The shift comes before the model is copied, so
    // the new headings are already in their lower place.
    heads->height += 5;
    for (ReportObject &object : heads->objects)
        object.rect.translate(0, 5);
    for (Band *band : {heads, cells}) {
        const QString prefix = band == heads ? u"H_"_s : u"F_"_s;
        if (ReportObject *name = band->findObject(prefix + u"CIKKNEV"_s))
            name->rect.setWidth(NameWidth);
        // Copied by value, because the removal below takes the original away. Both bands must hold
        // this object.
        const ReportObject model = *band->findObject(prefix + u"GEPIKESZLET"_s);
        band->objects.removeIf([&prefix](const ReportObject &object) {
            return object.name == prefix + u"GEPIKESZLET"_s ||
                   object.name == prefix + u"VALOSKESZLET"_s ||
                   object.name == prefix + u"Difference"_s;
        });
        const QStringList fields{u"GEPIKESZLET"_s,  u"GEPIKESZLET_WS"_s,  u"BookSum"_s,
                                 u"VALOSKESZLET"_s, u"VALOSKESZLET_WS"_s, u"CountedSum"_s};
        const QStringList headings{text(u"InLocaleStockCaption"_s), text(u"InWebStockCaption"_s),
                                   u"\u03a3"_s};
        // Six columns of 16 start at 79 and end at 175; column 4, the webshop's counted stock,
        // starts at 79 + 64 = 143. beforePrint works out BookSum and CountedSum and reads the
        // other four from the row.
        for (int i = 0; i < fields.size(); ++i) {
            ReportObject column = copyAs(model, prefix + fields.at(i), Left + i * Width, Width,
                                         band == heads ? headings.at(i % 3) : QString());
            band->objects.append(column);
        }
        if (band == heads) {
            // Each group heading spans its three columns: 79 to 127 for the book, 127 to 175 for
            // the counted quantities. heading() knows neither name, so the texts given here stay.
            ReportObject book = copyAs(model, u"H_Book"_s, Left, 3 * Width,
                                       text(u"GepiKeszletCaption"_s));
            book.rect.moveTop(0.5);
            book.alignment = Qt::AlignHCenter | Qt::AlignTop;
            ReportObject counted = book;
            counted.name = u"H_Counted"_s;
            counted.rect.moveLeft(Left + 3 * Width);
            counted.text = text(u"ValosKeszletCaption"_s);
            band->objects.append({book, counted});
        }
    }
}

double StockReport::rowValue() const
{
    // An inventory is valued by what was counted, at the chosen price; the stock list by its
    // quantity at the last cost.
    if (m_header)
        return inventoryPrice() * countedQuantity();
    return floatOrZero(m_rows, u"QUANTITY"_s) * floatOrZero(m_rows, u"LASTINITIALCOST"_s);
}

// The headings of the language's texts; empty: the template's own (the currency sign).
QString StockReport::heading(const QString &name) const
{
    static const QHash<QString, QString> keys{
        {u"H_ARTICLENR"_s, u"CikkszamCaption"_s},
        {u"H_CIKKSZAM"_s, u"CikkszamCaption"_s},
        {u"H_NAME"_s, u"DenominationCaption"_s},
        {u"H_CIKKNEV"_s, u"DenominationCaption"_s},
        {u"H_QUANTITY"_s, u"KeszletCaption"_s},
        {u"H_QU"_s, u"MEshortCaption"_s},
        {u"H_PRODUCTQU"_s, u"MEshortCaption"_s},
        {u"H_MINIMUMSTOCK"_s, u"MinKeszletCaption"_s},
        {u"H_Egysegar_Display"_s, u"EgysegarCaption"_s},
        {u"H_LastInitialCost_Display"_s, u"UtbeszarCaption"_s},
        {u"H_StockValue"_s, u"StockPriceCaption"_s},
        {u"H_Difference"_s, u"KulonbsegCaption"_s},
    };
    // An inventory's own headings go first; names it leaves empty, such as H_CIKKNEV, fall through
    // to the common table.
    if (m_header)
        if (const QString own = inventoryHeading(name); !own.isEmpty())
            return own;
    const auto key = keys.constFind(name);
    return key == keys.cend() || !translate ? QString() : translate(*key);
}

// The headings of an inventory by its kind and valuation; empty: the template's own.
QString StockReport::inventoryHeading(const QString &name) const
{
    const QString mode = u" ("_s + text(gross ? u"BruttoCaption"_s : u"NettoCaption"_s) + u')';
    const bool storno = inventoryType() == 1;
    if (name == u"H_GEPIKESZLET"_s)
        return text(storno ? u"OldStockCaption"_s : u"GepiKeszletCaption"_s);
    if (name == u"H_VALOSKESZLET"_s)
        return text(storno ? u"StockCorrectionCaption"_s : u"ValosKeszletCaption"_s);
    // This object heads the price column in all four valuations, so the heading names both the
    // kind of price and gross or net.
    if (name == u"H_BRUTTOAR"_s)
        return text(byLastCost ? u"UtbeszarCaption"_s : u"EgysegarCaption"_s) + mode;
    if (name == u"H_GEPISUM_BRUTTO"_s)
        return text(u"ProgramStockShortCaption"_s);
    if (name == u"H_VALOSSUM_BRUTTO"_s)
        return text(u"RealStockShortCaption"_s);
    return {};
}

QString StockReport::rowCurrency() const
{
    if (const Field *name = m_rows.findField(u"CurrencyName"_s))
        return name->displayText();
    return rowText(m_rows, u"CURRENCYID"_s);
}

void StockReport::beforePrintBand(Band &band)
{
    if (band.kind != BandKind::MasterData)
        return;
    const QString currency = rowCurrency();
    // A linear search keeps the currencies in the order they first appear: rows in A, B, A give
    // two sums, A before B.
    auto it = std::find_if(m_sums.begin(), m_sums.end(),
                           [&currency](const Sums &sum) { return sum.currency == currency; });
    if (it == m_sums.end()) {
        m_sums.append({currency});
        // Taken anew, as append() may have moved the list and made the old iterator invalid.
        it = m_sums.end() - 1;
    }
    it->value += rowValue();
    if (m_header)
        it->book += inventoryPrice() * bookQuantity();
}

QString StockReport::sumText() const
{
    QStringList lines;
    // One line per currency; without rows the text is empty.
    for (const Sums &sum : m_sums) {
        if (!m_header) {
            lines.append(texts.value(u"Sum"_s) + u": "_s + number(sum.value) + u' ' + sum.currency);
            continue;
        }
        // An inventory: the counted and the book value and their difference, per currency.
        lines.append(text(byLastCost ? u"StockValueByLastInitCostCaption"_s
                                     : u"StockValueByListPriceCaption"_s) +
                     u" ("_s + text(gross ? u"BruttoCaption"_s : u"NettoCaption"_s) + u"), "_s +
                     sum.currency + u": "_s + text(u"RealStockShortCaption"_s) + u' ' +
                     number(sum.value) + u"; "_s + text(u"ProgramStockShortCaption"_s) + u' ' +
                     number(sum.book) + u"; "_s + text(u"KulonbsegCaption"_s) + u' ' +
                     number(sum.value - sum.book));
    }
    return lines.join(u'\n');
}

void StockReport::beforePrint(ReportObject &object)
{
    if (object.name == u"MTitle"_s) {
        if (const QString title = texts.value(u"Title"_s); !title.isEmpty())
            object.text = title;
        if (m_header) {
            // A cancelling copy and a cancelled inventory say what they are.
            const int type = rowInt(*m_header, u"LELTARTIP"_s);
            const QString kind = type == 1   ? texts.value(u"Storno"_s)
                                 : type == 2 ? texts.value(u"Cancelled"_s)
                                             : QString();
            if (!kind.isEmpty())
                object.text = kind + u" - "_s + object.text;
        }
    } else if (object.name == u"MDate"_s) {
        object.text = QDate::currentDate().toString(u"yyyy.MM.dd"_s);
    } else if (object.name == u"MFilter"_s) {
        object.text = texts.value(u"Filter"_s);
    } else if (object.name == u"MSums"_s) {
        // Reads the sums as they stand now, so this object belongs in a band printed after the
        // rows.
        object.text = sumText();
    } else if (object.name.startsWith(u"FH_"_s) && m_header) {
        const QString field = object.name.mid(3);
        QString value = rowText(*m_header, field);
        // The number is padded with zeros to six digits: 42 gives "000042".
        if (field == u"SORSZAM"_s)
            value = texts.value(u"Number"_s) + u": "_s +
                    u"%1"_s.arg(rowInt(*m_header, field), 6, 10, QChar(u'0'));
        else if (field == u"DATUM"_s)
            value = texts.value(u"Date"_s) + u": "_s +
                    m_header->fieldByName(field).asDateTime().date().toString(u"yyyy.MM.dd"_s);
        else if (field == u"MEGJEGYZES"_s && !value.isEmpty())
            value = texts.value(u"Note"_s) + u": "_s + value;
        object.text = value;
    } else if (object.name.startsWith(u"H_"_s)) {
        // An empty heading leaves the template's text in place.
        if (const QString own = heading(object.name); !own.isEmpty())
            object.text = own;
    } else if (object.name.startsWith(u"F_"_s)) {
        const QString field = object.name.mid(2);
        // Worked-out fields come before the plain ones, and most of them only for an inventory. At
        // a price of 5 with 10 in the book and 8 counted, the sums are "50,00" and "40,00" and the
        // difference is "-2,00".
        if (m_header && field == u"BRUTTOAR"_s)
            object.text = number(inventoryPrice());
        else if (m_header && field == u"GEPISUM_BRUTTO"_s)
            object.text = number(inventoryPrice() * bookQuantity());
        else if (m_header && field == u"VALOSSUM_BRUTTO"_s)
            object.text = number(rowValue());
        else if (m_header && field == u"BookSum"_s)
            object.text = number(bookQuantity());
        else if (m_header && field == u"CountedSum"_s)
            object.text = number(countedQuantity());
        else if (m_header && !webshop && field == u"VALOSKESZLET"_s && inventoryType() == 1)
            object.text = number(floatOrZero(m_rows, u"CORRECTION"_s)); // what the copy moved
        else if (field == u"StockValue"_s)
            object.text = number(rowValue());
        else if (field == u"Difference"_s)
            object.text = number(floatOrZero(m_rows, u"VALOSKESZLET"_s) -
                                 floatOrZero(m_rows, u"GEPIKESZLET"_s));
        else
            object.text = cellText(field);
    }
}
