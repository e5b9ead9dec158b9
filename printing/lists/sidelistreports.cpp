/*
 * Builds the filter captions and titles of list printouts and turns a dataset with a print
 * description into a prepared report. The caption helpers get their words through a lookup
 * function from the caller, so they depend on no form or dataset. printReportingList fills a
 * SideListPrint with fixed fields, widths and a cell function and passes it to printSideList,
 * which maps it to a ListLayout for ColumnListReport.
 */
#include "sidelistreports.h"

#include "printing/lists/listreport.h"

#include "foundation/dataset/dataset.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

using namespace Qt::StringLiterals;

QString intervalCaption(bool on, const QString &from, const QString &to,
                        const std::function<QString(const QString &key)> &text)
{
    if (!on)
        return {};
    return text(u"IntervalCaption"_s) + u": "_s + from + u" > "_s + to;
}

QString remoteDeliveryListCaption(bool dateOn, const QString &from, const QString &to,
                                  bool statusOn, const QString &status, bool customerOn,
                                  const QString &customer,
                                  const std::function<QString(const QString &key)> &text)
{
    QStringList parts;
    if (dateOn)
        parts.append(intervalCaption(true, from, to, text));
    if (statusOn)
        parts.append(text(u"StatusCaption"_s) + u": "_s + status);
    if (customerOn)
        parts.append(text(u"VevoCaption"_s) + u": "_s + customer);
    return parts.join(u" | "_s);
}

QString feeCodeListCaption(bool dateOn, const QString &from, const QString &to, bool productOn,
                           const QString &product, bool customerOn, const QString &customer,
                           const std::function<QString(const QString &key)> &text)
{
    // The value is escaped before the bold marks go round it, so a customer named "A & B" prints
    // as typed. A print that uses this caption needs filterMarkup set, or the marks would count as
    // plain text.
    const auto bold = [](const QString &value) {
        return u"<b>"_s + value.toHtmlEscaped() + u"</b>"_s;
    };
    QStringList parts;
    if (dateOn)
        parts.append(text(u"IntervalCaption"_s) + u": "_s + bold(from + u" > "_s + to));
    if (productOn)
        parts.append(text(u"CikkCaption"_s) + u" = "_s + bold(product));
    if (customerOn)
        parts.append(text(u"VevoCaption"_s) + u" = "_s + bold(customer));
    return parts.join(u", "_s);
}

QString feeCodeListTitle(int kind, const std::function<QString(const QString &key)> &text)
{
    switch (kind) {
    case 1:
        return text(u"EnvFeeOnlyCodeListTitle"_s);
    case 2:
        return text(u"EprOnlyCodeListTitle"_s);
    default:
        return text(u"EnvFeeEprCodeListTitle"_s);
    }
}

PreparedReport printSideList(TReportForm &form, DataSet &rows, const SideListPrint &print)
{
    ReportEnvironment &env = form.environment();
    ListLayout layout;
    layout.name = print.name;
    layout.title = print.title;
    layout.filter = print.filter;
    for (int i = 0; i < print.fields.size(); ++i) {
        const QString name = print.fields.at(i);
        // A field the dataset lacks does not stop the print: its name becomes the heading and its
        // cells come out empty.
        const Field *field = rows.findField(name);
        ListColumn column;
        column.field = name;
        column.heading = field ? field->displayLabel() : name;
        // Widths go by position; a list shorter than the fields gives 25 mm to the rest.
        column.width = print.widths.value(i, 25);
        // The cell lambda holds its own copies of the name and the function, so it does not lean
        // on the loop's variables.
        const auto cell = print.cell;
        column.cell = [name, cell](const DataSet &row) {
            if (cell) {
                const QString own = cell(name, row);
                // A null text means "no own cell" and leads on to the field's display text; a
                // non-null text is printed even when it is empty.
                if (!own.isNull())
                    return own;
            }
            const Field *f = row.findField(name);
            return f ? f->displayText() : QString();
        };
        layout.columns.append(column);
    }
    layout.filterHtml = print.filterMarkup;
    layout.footer = env.programLine();
    return ColumnListReport(rows, std::move(layout)).prepare();
}

PreparedReport printReportingList(TReportForm &form, DataSet &rows, const QString &filter)
{
    ReportEnvironment &env = form.environment();
    SideListPrint print;
    print.name = u"FrQUILMOList"_s;
    print.title = env.text(u"NAVOnlineInvoiceCaption"_s);
    print.filter = filter;
    print.fields = {u"ROGZDAT"_s, u"VEVONEV"_s, u"StatusByLanguage"_s, u"QUILMOSOLVEDBYUSER"_s,
                    u"FullSorszam"_s, u"TRANSACTIONID"_s};
    // These pair with the fields by position and add up to 270.5 mm, so a new field needs its
    // width at the same place.
    print.widths = {25, 75, 60, 22, 35, 53.5};
    const QString solved = env.text(u"SolvedCaption"_s);
    print.cell = [solved](const QString &field, const DataSet &row) -> QString {
        if (field != u"QUILMOSOLVEDBYUSER"_s)
            return QString();
        const Field *f = row.findField(field);
        // A value other than 1 yields a non-null text, so printSideList does not go on to print
        // the field's raw number.
        return f && f->asInteger() == 1 ? solved : u""_s;
    };
    return printSideList(form, rows, print);
}
