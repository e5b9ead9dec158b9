#include "invoicelistreport.h"

#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/datasetsource.h"

#include <QDate>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const QString InvoiceListReport::FRszamlalista = u"FRszamlalista"_s;

namespace {

// The list's display text of a field in its current row; empty when the list has no such field.
QString shown(const DataSet &list, const QString &name)
{
    const Field *field = list.findField(name);
    return field ? field->displayText() : QString();
}

double listAmount(const DataSet &list, const QString &name)
{
    const Field *field = list.findField(name);
    return field ? field->asFloat() : 0.0;
}

int listInt(const DataSet &list, const QString &name)
{
    const Field *field = list.findField(name);
    return field && !field->isNull() ? int(field->asInteger()) : 0;
}

// The rows of the list, those of one currency after the other in the order the currencies first
// appear, each currency's rows in the list's order: one group per currency. The list stands on
// the row being printed.
class CurrencyGroupedRows : public ReportDataSource
{
public:
    CurrencyGroupedRows(DataSet &list, QList<int> rows)
        : m_list(list)
        , m_rows(std::move(rows))
    {}

    void first() override
    {
        m_at = 0;
        position();
    }
    bool eof() const override { return m_at >= m_rows.size(); }
    void next() override
    {
        ++m_at;
        position();
    }
    QVariant value(const QString &column) const override
    {
        if (eof())
            return {};
        const Field *field = m_list.findField(column);
        return field ? field->value() : QVariant();
    }

private:
    void position()
    {
        if (!eof())
            m_list.setRecNo(m_rows.at(m_at));
    }

    DataSet &m_list;
    QList<int> m_rows;
    qsizetype m_at = 0;
};

} // namespace

InvoiceListReport::InvoiceListReport(TReportForm &form, DataSet &list, QString filterCaption,
                                     QString bookCaption)
    : m_form(form)
    , m_list(list)
    , m_filterCaption(std::move(filterCaption))
    , m_bookCaption(std::move(bookCaption))
    , m_byCurrency(form.data().DataBase, [&form] { return form.environment().invoiceRounding(); })
{}

PreparedReport InvoiceListReport::prepare()
{
    m_sums.clear();
    m_linesOf.clear();
    QuietListWalk quiet(m_list);
    ReportEngine engine(TReportForm::LoadReportTemplate(FRszamlalista), *this);
    // The rows by currency, and the invoices' lines read for all of them at once.
    QList<qint64> currencies;
    QList<QList<int>> rowsOf;
    QList<int> invoices;
    const bool byCurrency = m_list.findField(u"VALUTAID"_s) != nullptr;
    const bool withIds = m_list.findField(u"ID"_s) != nullptr;
    if (m_list.isActive())
        for (m_list.first(); !m_list.eof(); m_list.next()) {
            const qint64 currency = byCurrency ? listInt(m_list, u"VALUTAID"_s) : 0;
            qsizetype group = currencies.indexOf(currency);
            if (group < 0) {
                currencies.append(currency);
                rowsOf.append(QList<int>());
                group = currencies.size() - 1;
            }
            rowsOf[group].append(m_list.recNo());
            if (withIds)
                invoices.append(listInt(m_list, u"ID"_s));
        }
    QList<int> order;
    for (const QList<int> &rows : std::as_const(rowsOf))
        order.append(rows);
    // Only the invoices' own lines: the product fees are a column of their own.
    constexpr qsizetype Batch = 200;
    for (qsizetype from = 0; from < invoices.size(); from += Batch) {
        const QList<int> batch = invoices.mid(from, Batch);
        QVariantList ids;
        for (const int id : batch)
            ids.append(id);
        QStringList marks(batch.size(), u"?"_s);
        m_linesOf.insert(storedInvoicesVatGroups(m_form.data().DataBase,
                                                 u"ID IN (%1)"_s.arg(marks.join(u',')), ids,
                                                 QList<int>()));
    }
    CurrencyGroupedRows rows(m_list, order);
    engine.addDataSource(u"SzlalistQ"_s, &rows);
    return engine.prepare();
}

TRoundDataStorage InvoiceListReport::rounding(int currencyId) const
{
    return m_byCurrency(currencyId);
}

InvoiceListReport::RowAmounts InvoiceListReport::rowAmounts() const
{
    const TRoundDataStorage round = rounding(listInt(m_list, u"VALUTAID"_s));
    const quint8 decimals = std::min<quint8>(round.TotalData.Precision, 4);
    const long double listedNet = listAmount(m_list, u"SUMNETTO"_s);
    const long double listedVat = listAmount(m_list, u"SUMAFA"_s);
    // A whole invoice as its VAT table gives it, each rate rounded by itself; a row whose lines a
    // filter narrowed by its own sums.
    const auto lines = m_linesOf.constFind(listInt(m_list, u"ID"_s));
    if (lines != m_linesOf.cend()) {
        long double net = 0;
        for (const InvoiceVatGroup &group : *lines)
            net += group.net;
        if (std::fabs(double(net - listedNet)) <= 1e-6 * std::max(1.0, std::fabs(double(net)))) {
            const InvoiceSums sums = invoiceSums(*lines, decimals);
            return {sums.net, sums.vat, sums.gross};
        }
    }
    const double net = roundedToDecimals(listedNet, decimals);
    const double vat = roundedToDecimals(listedVat, decimals);
    return {net, vat, roundedToDecimals(static_cast<long double>(net) + vat, decimals)};
}

QString InvoiceListReport::typeKey(int invoiceCast, int invoiceType)
{
    switch (invoiceType) {
    case 0:
        return invoiceCast == 2 ? u"DepositCaption"_s : u"NormalCaption"_s;
    case 1:
        return u"StornoCaption"_s;
    case 2:
        return u"SztornozottCaption"_s;
    case 4:
        return invoiceCast == 2 ? QString() : u"HelyesbitoCaption"_s;
    default:
        return {};
    }
}

QString InvoiceListReport::money(long double value, const QString &symbol, int currencyId) const
{
    return (KvFormatFloat(rounding(currencyId).TotalData, value,
                          m_form.environment().numberFormat()) +
            u' ' + symbol)
        .trimmed();
}

namespace {

// The headings of the list in the program's language: object, text key, appended text.
struct InvoiceListHeading
{
    QString object;
    QString key;
    QString tail;
    QString secondKey;   // a second key's text after the first, with a blank
    QString fallbackKey; // read when the language has no text of the key
};

const QList<InvoiceListHeading> &invoiceListHeadings()
{
    static const QList<InvoiceListHeading> list{
        {u"MTitle"_s, u"SzamlalistaCaption"_s, u":"_s, {}},
        {u"H_FullSorszam"_s, u"InvoiceNumberCaption"_s, {}, {}},
        // The list's own words for its narrow date columns, which wrap where one long word
        // would print smaller than the other headings ("Datum der Rechnung").
        {u"H_ROGZDAT"_s, u"InvoiceListIssueDateCaption"_s, {}, {}, u"SzlakeltCaption"_s},
        {u"H_TeljDateDisplay"_s,
         u"InvoiceListFulfilmentDateCaption"_s,
         {},
         {},
         u"TeljkeltCaption"_s},
        {u"H_VEVONEV"_s, u"VevoCaption"_s, {}, {}},
        {u"Mrendeleszam_caption"_s, u"MegrSzamCaption"_s, {}, u"EredetiSzamlaCaption"_s},
        {u"Mstorno_caption"_s, u"TypeCaption"_s, {}, {}},
        {u"H_SUMNETTO"_s, u"TotalNettoCaption"_s, {}, {}},
        {u"H_SUMAFA"_s, u"TotalAfaCaption"_s, {}, {}},
        {u"H_SUMBRUTTO"_s, u"TotalBruttoCaption"_s, {}, {}},
        {u"H_FIZMOD"_s, u"FizmodCaption"_s, {}, {}},
        {u"H_FIZHATIDO"_s, u"FizhatCaption"_s, {}, {}},
        {u"H_FizetveDisplay"_s, u"FizetveCaption"_s, {}, {}},
        {u"MeEnvFeeCaption1"_s, u"InvoiceListEnvFeeCaption"_s, {}, {}, u"EnvFeeShortCaption"_s},
        {u"MeGroupEnvFeeCaption"_s,
         u"InvoiceListEnvFeeTotalCaption"_s,
         u":"_s,
         {},
         u"EnvFeeShortCaption"_s},
    };
    return list;
}

// Every object of that name: the headings are in the title on the first page and in the page
// header on the others.
template <class Change>
void forEachInvoiceListObject(ReportTemplate &report, const QString &name, Change change)
{
    for (Band &band : report.bands)
        for (ReportObject &object : band.objects)
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                change(object);
}

} // namespace

void InvoiceListReport::startReport(ReportTemplate &report)
{
    ReportEnvironment &env = m_form.environment();
    for (const InvoiceListHeading &heading : invoiceListHeadings()) {
        QString text = env.text(heading.key);
        if (text.isEmpty() && !heading.fallbackKey.isEmpty())
            text = env.text(heading.fallbackKey);
        if (text.isEmpty())
            continue;
        text += heading.tail;
        if (!heading.secondKey.isEmpty() && !env.text(heading.secondKey).isEmpty())
            text += u' ' + env.text(heading.secondKey);
        forEachInvoiceListObject(report, heading.object,
                                 [&text](ReportObject &object) { object.text = text; });
    }
    // The fee column follows whether fee handling is on; it takes its room from the gross
    // column.
    const bool fees = env.config().GetEnvFeeHandleEnabled();
    for (const QString &name :
         {u"MeEnvFeeCaption1"_s, u"MeEnvFee"_s, u"MeGroupEnvFeeCaption"_s, u"MeGroupEnvFee"_s})
        forEachInvoiceListObject(report, name,
                                 [fees](ReportObject &object) { object.visible = fees; });
    if (fees)
        for (const QString &name : {u"H_SUMBRUTTO"_s, u"F_SUMBRUTTO"_s})
            forEachInvoiceListObject(report, name,
                                     [](ReportObject &object) { object.rect.setWidth(22); });
    if (Band *footer = report.findBand(u"GroupFooter"_s); footer && !fees)
        footer->height = 6.5;
}

void InvoiceListReport::beforePrintBand(Band &band)
{
    if (band.kind == BandKind::GroupHeader)
        m_group = {shown(m_list, u"SymbolDisplay"_s), listInt(m_list, u"VALUTAID"_s)};
    if (band.kind != BandKind::MasterData)
        return;
    // The row being printed is the list's current row. The sums add its amounts as it prints
    // them: the gross is net and VAT, the product fee is summed in its own column.
    m_row = rowAmounts();
    m_group.net += m_row.net;
    m_group.vat += m_row.vat;
    m_group.gross += m_row.gross;
    m_group.fee +=
        listAmount(m_list, u"EnvFeeSum_netto"_s) + listAmount(m_list, u"EnvFeeSum_afa"_s);
    const QString symbol = shown(m_list, u"SymbolDisplay"_s);
    auto it = std::find_if(m_sums.begin(), m_sums.end(),
                           [&symbol](const CurrencySums &sums) { return sums.symbol == symbol; });
    if (it == m_sums.end()) {
        m_sums.append({symbol, listInt(m_list, u"VALUTAID"_s)});
        it = m_sums.end() - 1;
    }
    it->net += m_row.net;
    it->vat += m_row.vat;
    it->gross += m_row.gross;
}

QStringList InvoiceListReport::sumLines() const
{
    ReportEnvironment &env = m_form.environment();
    const auto text = [&env](const QString &key, const QString &fallback) {
        const QString found = env.text(key);
        return found.isEmpty() ? fallback : found;
    };
    QStringList lines;
    for (const CurrencySums &sums : m_sums) {
        const auto money = [&](long double value) {
            return this->money(value, sums.symbol, sums.currencyId);
        };
        lines.append(text(u"TotalNettoCaption"_s, u"Nettó"_s) + u": "_s + money(sums.net) +
                     u"   "_s + text(u"TotalAfaCaption"_s, u"ÁFA"_s) + u": "_s + money(sums.vat) +
                     u"   "_s + text(u"TotalBruttoCaption"_s, u"Bruttó"_s) + u": "_s +
                     money(sums.gross));
    }
    return lines;
}

void InvoiceListReport::beforePrint(ReportObject &object)
{
    const auto is = [&object](const QString &name) {
        return object.name.compare(name, Qt::CaseInsensitive) == 0;
    };
    ReportEnvironment &env = m_form.environment();
    const std::pair<const char16_t *, double RowAmounts::*> amounts[] = {
        {u"F_SUMNETTO", &RowAmounts::net},
        {u"F_SUMAFA", &RowAmounts::vat},
        {u"F_SUMBRUTTO", &RowAmounts::gross}};
    for (const auto &[name, amount] : amounts)
        if (is(QString::fromUtf16(name))) {
            object.text = KvFormatFloat(rounding(listInt(m_list, u"VALUTAID"_s)).TotalData,
                                        m_row.*amount, env.numberFormat());
            return;
        }
    if (object.name.startsWith(u"F_"_s, Qt::CaseInsensitive) && !is(u"F_FizetveDisplay"_s)) {
        // Every date of the list in the prints' form, as the paid day prints: the screen's form
        // the list shows would stand beside it without its closing point.
        const QString name = object.name.mid(2);
        const Field *field = m_list.findField(
            name.compare(u"TeljDateDisplay"_s, Qt::CaseInsensitive) == 0 ? u"TELJDAT"_s : name);
        const bool date =
            field && !field->isNull() &&
            (field->type() == FieldType::Date || field->type() == FieldType::DateTime);
        // A fulfilment of no day is a continuous one: the list's own words for it.
        const QDate day = date ? field->asDateTime().date() : QDate();
        object.text =
            day.isValid() && day > QDate(1899, 12, 30) ? env.shortDate(day) : shown(m_list, name);
        return;
    }
    if (is(u"Mstorno"_s)) {
        const Field *cast = m_list.findField(u"INVOICECAST"_s);
        const Field *type = m_list.findField(u"SZAMLATIP"_s);
        const QString key =
            typeKey(cast ? int(cast->asInteger()) : 0, type ? int(type->asInteger()) : -1);
        object.text = key.isEmpty() ? QString() : env.text(key);
    } else if (is(u"MeEnvFee"_s)) {
        const auto flag = [this](const QString &name) {
            const Field *field = m_list.findField(name);
            return field ? int(field->asInteger()) : 0;
        };
        object.text.clear();
        if (flag(u"ENVFEE_ENABLED"_s) == 1) {
            object.text = money(listAmount(m_list, u"EnvFeeSum_netto"_s) +
                                    listAmount(m_list, u"EnvFeeSum_afa"_s),
                                QString(), listInt(m_list, u"VALUTAID"_s));
            // Grey where the fee is only shown: inside the product price or switched off.
            const bool own = flag(u"ENVFEEINPRODUCTPRICE"_s) != 1 && flag(u"ENVFEEFUNCTION"_s) != 0;
            object.textColor = own ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
        }
    } else if (is(u"F_FizetveDisplay"_s)) {
        // The day it was paid; an unpaid invoice leaves the cell empty.
        const Field *paid = m_list.findField(u"FIZETVE"_s);
        const Field *day = m_list.findField(u"FIZETVEDATUM"_s);
        object.text = paid && paid->asInteger() == 1 && day && !day->isNull()
                          ? env.shortDate(day->asDateTime().date())
                          : QString();
    } else if (is(u"MeGroupEnvFee"_s)) {
        object.text = money(m_group.fee, m_group.symbol, m_group.currencyId);
    } else if (is(u"Mrendeleszam"_s)) {
        object.text = shown(m_list, u"RENDELESSZAM"_s);
    } else if (is(u"Mstorno_caption"_s)) {
        object.text = env.text(u"TypeCaption"_s);
    } else if (is(u"Mgrouptitle"_s)) {
        const Field *currency = m_list.findField(u"VALUTAID"_s);
        object.text = env.text(u"ValutaCaption"_s) + u": "_s +
                      (currency ? m_form.data().GetCurrencyNameByID(int(currency->asInteger()))
                                : m_group.symbol);
    } else if (is(u"Msumnetto_caption"_s)) {
        object.text = env.text(u"TotalNettoCaption"_s) + u':';
    } else if (is(u"Msumafa_caption"_s)) {
        object.text = env.text(u"TotalAfaCaption"_s) + u':';
    } else if (is(u"Msumbrutto_caption"_s)) {
        object.text = env.text(u"TotalBruttoCaption"_s) + u':';
    } else if (is(u"Mgroupnetto"_s)) {
        object.text = money(m_group.net, m_group.symbol, m_group.currencyId);
    } else if (is(u"Mgroupafa"_s)) {
        object.text = money(m_group.vat, m_group.symbol, m_group.currencyId);
    } else if (is(u"Mgroupbrutto"_s)) {
        object.text = money(m_group.gross, m_group.symbol, m_group.currencyId);
    } else if (object.name.compare(u"MSums"_s, Qt::CaseInsensitive) == 0)
        object.text = sumLines().join(u'\r');
    else if (object.name.compare(u"MFilter"_s, Qt::CaseInsensitive) == 0)
        object.text = m_filterCaption;
    else if (is(u"MeInvoiceBook"_s))
        object.text = m_bookCaption.isEmpty()
                          ? QString()
                          : env.text(u"InvoiceBookShortCaption"_s) + u": "_s + m_bookCaption;
    else if (object.name.compare(u"MDate"_s, Qt::CaseInsensitive) == 0)
        object.text = m_form.environment().shortDate(QDate::currentDate());
    else if (object.name.compare(u"MFooter"_s, Qt::CaseInsensitive) == 0)
        object.text = m_form.environment().programLine();
}
