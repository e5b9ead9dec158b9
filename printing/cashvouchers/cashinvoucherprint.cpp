/*
 * Fills the cash-in voucher template from the data module's print query and sends the result to a
 * printer. prepare() stores the copy counters, loads the template, doubles its title band if
 * asked, and runs the engine with this object as its handler, so that getValue() supplies the
 * values. The counters are members that getValue() reads, so they have to be set before the engine
 * runs. print() needs only a prepared report, no instance.
 */
#include "cashinvoucherprint.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "printing/engine/datasetsource.h"
#include "printing/engine/printers.h"
#include "printing/engine/reportoutput.h"

#include <QPrinter>

#include <utility>

using namespace Qt::StringLiterals;

const QString CashInVoucherPrint::FRpenztarbizonylat_be = u"FRpenztarbizonylat_be"_s;

CashInVoucherPrint::CashInVoucherPrint(TDataForm &data, TRoundData total, NumberFormat format,
                                       std::function<QString(const QDate &)> shortDate)
    : m_data(data), m_total(std::move(total)), m_format(std::move(format)),
      m_shortDate(std::move(shortDate))
{
}

PreparedReport CashInVoucherPrint::prepare(int copy, int totalCopies, bool bothOnOneSheet)
{
    Q_INIT_RESOURCE(cashvoucherreports);
    PENZTBIZ_Peldanyszam = copy;
    ALL_OsszPeldanySzam = totalCopies;
    ReportTemplate voucherTemplate = loadTemplate(u":/reports/%1.json"_s.arg(FRpenztarbizonylat_be));
    if (bothOnOneSheet) {
        // The voucher band printed a second time right below itself, as the second copy.
        if (Band *first = voucherTemplate.findBand(u"ReportTitle"_s)) {
            // The copy is taken while the label still holds its placeholder. Each band then gets
            // its number as fixed text, because getValue() knows only one counter and would give
            // both bands the same one.
            Band second = *first;
            second.name = u"SecondCopy"_s;
            second.kind = BandKind::Child;
            second.child.clear();
            for (ReportObject &object : second.objects) {
                if (object.name.compare(u"MPeldany"_s, Qt::CaseInsensitive) == 0)
                    object.text.replace(u"[PENZTBIZ_Peldanyszam]"_s, u"2"_s);
            }
            for (ReportObject &object : first->objects) {
                if (object.name.compare(u"MPeldany"_s, Qt::CaseInsensitive) == 0)
                    object.text.replace(u"[PENZTBIZ_Peldanyszam]"_s, u"1"_s);
            }
            // The new band is linked in between the title band and its former child: with a child
            // X the chain becomes ReportTitle, SecondCopy, X.
            second.child = first->child;
            first->child = second.name;
            // Appending comes last, since it can move the list's elements and leave first pointing
            // nowhere.
            voucherTemplate.bands.append(second);
        }
    }
    ReportEngine engine(std::move(voucherTemplate), *this);
    DataSetSource voucher(m_data.bepenztarbiz_printQ);
    engine.addDataSource(u"bepenztarbiz"_s, &voucher);
    return engine.prepare();
}

std::optional<QVariant> CashInVoucherPrint::getValue(const QString &name)
{
    const DataSet &row = m_data.bepenztarbiz_printQ;
    if (name.compare(u"PENZTBIZ_Peldanyszam"_s, Qt::CaseInsensitive) == 0)
        return QVariant(PENZTBIZ_Peldanyszam);
    if (name.compare(u"ALL_OsszPeldanySzam"_s, Qt::CaseInsensitive) == 0)
        return QVariant(ALL_OsszPeldanySzam);
    // The counters are answered before this check, so they work without a voucher row; other names
    // then give an empty text.
    if (!row.isActive() || row.isEmpty())
        return QVariant(QString());
    // Padded to six digits: 42 gives 000042, while a longer number keeps all its digits.
    if (name.compare(u"SERIAL"_s, Qt::CaseInsensitive) == 0)
        return QVariant(u"%1"_s.arg(row.fieldByName(u"SORSZAM"_s).asInteger(), 6, 10, QLatin1Char('0')));
    // Trimming removes the space left over when one of the two symbols is empty.
    if (name.compare(u"AMOUNT"_s, Qt::CaseInsensitive) == 0)
        return QVariant((row.fieldByName(u"LEFTSYMBOL"_s).asString() + u' ' +
                         KvFormatFloat(m_total, row.fieldByName(u"BEFIZOSSZEG"_s).asFloat(),
                                       m_format) +
                         u' ' + row.fieldByName(u"RIGHTSYMBOL"_s).asString())
                            .trimmed());
    if (name.compare(u"PAYDATE"_s, Qt::CaseInsensitive) == 0)
        return QVariant(m_shortDate(row.fieldByName(u"BEFIZDATUM"_s).value().toDate()));
    return std::nullopt;
}

void CashInVoucherPrint::print(const PreparedReport &report, const QString &printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    openPrinter(printer, printerName);
    printer.setDocName(report.name);
    printReport(report, printer);
}
