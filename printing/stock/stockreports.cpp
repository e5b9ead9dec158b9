#include "printing/stock/stockreports.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/dataset/dataset.h"
#include "printing/engine/datasetsource.h"
#include "printing/engine/reporttemplate.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString StockReport::FRkeszletlista = u"FRkeszletlista"_s;
const QString StockReport::FRLeltarFull = u"FRLeltarFull"_s;

namespace {

QString number(double value)
{
    return QLocale(QLocale::Hungarian).toString(value, 'f', 2);
}

// Walks the rows and puts the current row back afterwards.
class KeptRow
{
public:
    explicit KeptRow(DataSet &rows)
        : m_rows(rows)
        , m_recNo(rows.isActive() ? rows.recNo() : 0)
    {
        m_rows.disableControls();
    }
    ~KeptRow()
    {
        if (m_rows.isActive() && m_recNo > 0)
            m_rows.setRecNo(m_recNo);
        m_rows.enableControls();
    }

private:
    DataSet &m_rows;
    int m_recNo;
};

} // namespace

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
    Q_INIT_RESOURCE(stockreports);
    m_sums.clear();
    KeptRow kept(m_rows);
    ReportEngine engine(loadTemplate(u":/stockreports/%1.json"_s.arg(m_template)), *this);
    DataSetSource rows(m_rows);
    engine.addDataSource(m_source, &rows);
    return engine.prepare();
}

QString StockReport::cellText(const QString &field) const
{
    const Field *f = m_rows.findField(field);
    if (!f)
        return QString();
    if (f->type() == FieldType::Float && !f->onGetText)
        return number(f->asFloat());
    return f->displayText();
}

double StockReport::inventoryPrice() const
{
    if (byLastCost)
        return floatOrZero(m_rows, gross ? u"UTBESZAR_BRUTTO"_s : u"UTBESZAR"_s);
    return floatOrZero(m_rows, gross ? u"BRUTTOAR"_s : u"NETTOAR"_s);
}

int StockReport::inventoryType() const
{
    return m_header ? rowInt(*m_header, u"LELTARTIP"_s) : 0;
}

double StockReport::rowValue() const
{
    if (m_header)
        return inventoryPrice() * floatOrZero(m_rows, u"VALOSKESZLET"_s);
    return floatOrZero(m_rows, u"QUANTITY"_s) * floatOrZero(m_rows, u"LASTINITIALCOST"_s);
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
    auto it = std::find_if(m_sums.begin(), m_sums.end(),
                           [&currency](const Sums &sum) { return sum.currency == currency; });
    if (it == m_sums.end()) {
        m_sums.append({currency});
        it = m_sums.end() - 1;
    }
    it->value += rowValue();
    if (m_header)
        it->book += inventoryPrice() * floatOrZero(m_rows, u"GEPIKESZLET"_s);
}

QString StockReport::sumText() const
{
    QStringList lines;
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
        object.text = sumText();
    } else if (object.name.startsWith(u"FH_"_s) && m_header) {
        const QString field = object.name.mid(3);
        QString value = rowText(*m_header, field);
        if (field == u"SORSZAM"_s)
            value = texts.value(u"Number"_s) + u": "_s +
                    u"%1"_s.arg(rowInt(*m_header, field), 6, 10, QChar(u'0'));
        else if (field == u"DATUM"_s)
            value = texts.value(u"Date"_s) + u": "_s +
                    m_header->fieldByName(field).asDateTime().date().toString(u"yyyy.MM.dd"_s);
        else if (field == u"MEGJEGYZES"_s && !value.isEmpty())
            value = texts.value(u"Note"_s) + u": "_s + value;
        object.text = value;
    } else if (object.name.startsWith(u"H_"_s) && m_header) {
        if (const QString heading = inventoryHeading(object.name); !heading.isEmpty())
            object.text = heading;
    } else if (object.name.startsWith(u"F_"_s)) {
        const QString field = object.name.mid(2);
        if (m_header && field == u"BRUTTOAR"_s)
            object.text = number(inventoryPrice());
        else if (m_header && field == u"GEPISUM_BRUTTO"_s)
            object.text = number(inventoryPrice() * floatOrZero(m_rows, u"GEPIKESZLET"_s));
        else if (m_header && field == u"VALOSSUM_BRUTTO"_s)
            object.text = number(rowValue());
        else if (m_header && field == u"VALOSKESZLET"_s && inventoryType() == 1)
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
