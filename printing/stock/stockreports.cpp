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

double StockReport::rowValue() const
{
    if (m_header)
        return floatOrZero(m_rows, u"VALOSSUM_BRUTTO"_s);
    return floatOrZero(m_rows, u"QUANTITY"_s) * floatOrZero(m_rows, u"LASTINITIALCOST"_s);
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
                           [&currency](const auto &sum) { return sum.first == currency; });
    if (it == m_sums.end()) {
        m_sums.append({currency, 0});
        it = m_sums.end() - 1;
    }
    it->second += rowValue();
}

QString StockReport::sumText() const
{
    QStringList lines;
    for (const auto &[currency, sum] : m_sums)
        lines.append(texts.value(u"Sum"_s) + u": "_s + number(sum) + u' ' + currency);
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
    } else if (object.name.startsWith(u"F_"_s)) {
        const QString field = object.name.mid(2);
        if (field == u"StockValue"_s)
            object.text = number(rowValue());
        else if (field == u"Difference"_s)
            object.text = number(floatOrZero(m_rows, u"VALOSKESZLET"_s) -
                                 floatOrZero(m_rows, u"GEPIKESZLET"_s));
        else
            object.text = cellText(field);
    }
}
