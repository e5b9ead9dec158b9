#include "invoicelistreport.h"

#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "printing/engine/datasetsource.h"

#include <QDate>

#include <algorithm>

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

} // namespace

InvoiceListReport::InvoiceListReport(TReportForm &form, DataSet &list, QString filterCaption,
                                     QString bookCaption)
    : m_form(form)
    , m_list(list)
    , m_filterCaption(std::move(filterCaption))
    , m_bookCaption(std::move(bookCaption))
{}

PreparedReport InvoiceListReport::prepare()
{
    m_sums.clear();
    QuietListWalk quiet(m_list);
    ReportEngine engine(TReportForm::LoadReportTemplate(FRszamlalista), *this);
    DataSetSource rows(m_list);
    engine.addDataSource(u"SzlalistQ"_s, &rows);
    return engine.prepare();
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

QString InvoiceListReport::money(long double value, const QString &symbol) const
{
    ReportEnvironment &env = m_form.environment();
    return (KvFormatFloat(env.invoiceRounding().TotalData, value, env.numberFormat()) + u' ' +
            symbol)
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
        {u"H_ROGZDAT"_s, u"SzlakeltCaption"_s, {}, {}},
        {u"H_TeljDateDisplay"_s, u"TeljkeltCaption"_s, {}, {}},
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
        m_group = {shown(m_list, u"SymbolDisplay"_s)};
    if (band.kind != BandKind::MasterData)
        return;
    m_group.net += listAmount(m_list, u"SUMNETTO"_s);
    m_group.vat += listAmount(m_list, u"SUMAFA"_s);
    m_group.gross += listAmount(m_list, u"SUMBRUTTO"_s);
    m_group.fee +=
        listAmount(m_list, u"EnvFeeSum_netto"_s) + listAmount(m_list, u"EnvFeeSum_afa"_s);
    // The row being printed is the list's current row.
    const QString symbol = shown(m_list, u"SymbolDisplay"_s);
    auto it = std::find_if(m_sums.begin(), m_sums.end(),
                           [&symbol](const CurrencySums &sums) { return sums.symbol == symbol; });
    if (it == m_sums.end()) {
        m_sums.append({symbol});
        it = m_sums.end() - 1;
    }
    it->net += listAmount(m_list, u"SUMNETTO"_s);
    it->vat += listAmount(m_list, u"SUMAFA"_s);
    it->gross += listAmount(m_list, u"SUMBRUTTO"_s);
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
        const auto money = [&](long double value) { return this->money(value, sums.symbol); };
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
    if (object.name.startsWith(u"F_"_s, Qt::CaseInsensitive) && !is(u"F_FizetveDisplay"_s)) {
        object.text = shown(m_list, object.name.mid(2));
        return;
    }
    ReportEnvironment &env = m_form.environment();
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
                                QString());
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
        object.text = money(m_group.fee, m_group.symbol);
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
        object.text = money(m_group.net, m_group.symbol);
    } else if (is(u"Mgroupafa"_s)) {
        object.text = money(m_group.vat, m_group.symbol);
    } else if (is(u"Mgroupbrutto"_s)) {
        object.text = money(m_group.gross, m_group.symbol);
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
