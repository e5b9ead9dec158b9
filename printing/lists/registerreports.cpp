/*
 * Builds the printed invoice summary and the printed receivables and payables as column layouts
 * for ColumnListReport. The print functions take captions, formats and the program line from the
 * form's environment, describe their columns as functions over a row, and prepare the report
 * before they return. Some lambdas hold references to the form, its environment or the totals
 * dataset, so those have to live until prepare() is done. The invoice summary groups and sums its
 * rows by currency, while the receivables and payables share one layout whose totals come from a
 * second dataset.
 */
#include "registerreports.h"

#include "printing/lists/listcells.h"
#include "printing/lists/listreport.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/rounding.h"
#include "printing/engine/printformatters.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <QDate>

using namespace Qt::StringLiterals;
using namespace listcells;


// Each box that is on adds its part followed by a comma, and the order closes the text, so no
// comma is left at the end. With captions Filter, Customer and Order, a customer Smith and the
// order Date give "Filter: Customer=Smith, Order=Date".
QString summaryFilterCaption(const SummaryFilterTexts &f,
                             const std::function<QString(const QString &key)> &text)
{
    QString caption = text(u"FilterConditionCaption"_s) + u": "_s;
    if (f.customerOn)
        caption += text(u"VevoCaption"_s) + u'=' + f.customer + u", "_s;
    if (f.productOn)
        caption += text(u"CikkCaption"_s) + u'=' + f.product + u", "_s;
    if (f.groupOn)
        caption += text(u"CustomerGroupCaption"_s) + u'=' + f.groups + u", "_s;
    if (f.categoryOn)
        caption += text(u"CategoryCaption"_s) + u'=' + f.category + u", "_s;
    if (f.dateOn) {
        // Only kinds 0 to 2 have a caption here; the range test keeps the index inside the table,
        // and another kind, such as 3, prints the dates without a bracketed kind.
        static const QString kinds[] = {u"SzlakeltCaption"_s, u"TeljkeltCaption"_s,
                                        u"FizhatCaption"_s};
        const QString kind = f.dateKind >= 0 && f.dateKind <= 2
                                 ? u'(' + text(kinds[f.dateKind]).toLower() + u')'
                                 : QString();
        caption += text(u"DatumHatarCaption"_s) + kind + u'=' + f.from + u" » "_s + f.to +
                   u", "_s;
    }
    if (f.paidOn)
        caption += u' ' + text(u"FizetveCaption"_s) + u'=' + f.paid + u", "_s;
    if (f.payModeOn)
        caption += u' ' + text(u"FizmodCaption"_s) + u'=' + f.payMode + u", "_s;
    if (f.typeOn)
        caption += u' ' + text(u"SzamlaTipusCaption"_s) + u'=' + f.type + u", "_s;
    if (f.quantityOn)
        caption += u' ' + f.quantityFrom + u"<="_s + f.quantityLabel + u"<="_s + f.quantityTo +
                   u", "_s;
    if (f.amountOn)
        caption += u' ' + f.amountFrom + u"<="_s + f.amountLabel + u"<="_s + f.amountTo + u", "_s;
    return caption + text(u"RendezettsegCaption"_s) + u'=' + f.order;
}

// The same type reads differently by cast: type 0 is a deposit under cast 2 and a normal invoice
// otherwise, and type 4 has a text only outside cast 2. An unlisted type gives an empty text.
QString invoiceTypeText(int invoiceCast, int szamlaTip,
                        const std::function<QString(const QString &key)> &text)
{
    if (invoiceCast == 2) {
        switch (szamlaTip) {
        case 0:
            return text(u"DepositCaption"_s);
        case 1:
            return text(u"StornoCaption"_s);
        case 2:
            return text(u"SztornozottCaption"_s);
        default:
            return {};
        }
    }
    switch (szamlaTip) {
    case 0:
        return text(u"NormalCaption"_s);
    case 1:
        return text(u"StornoCaption"_s);
    case 2:
        return text(u"SztornozottCaption"_s);
    case 4:
        return text(u"HelyesbitoCaption"_s);
    default:
        return {};
    }
}

// The widths are minimums: 15 becomes 000015, while 1234567 keeps its seven digits. The prefix is
// joined on rather than passed to arg(), so a percent sign in it stays as it is.
QString composedNumber(const QString &prefix, qint64 number, qint64 year)
{
    return prefix + u"%1"_s.arg(number, 6, 10, QChar(u'0')) + u'/' +
           u"%1"_s.arg(year, 4, 10, QChar(u'0'));
}

// Amounts are formatted through the row's own currency, so groups in one report can differ in
// decimals. Rows have to arrive ordered by VALUTAID, because a change in that column starts a
// group; a currency met again later would get a second group with its own sums.
PreparedReport printInvoiceSummary(TReportForm &form, DataSet &rows, const QString &filterCaption,
                                   const QString &books)
{
    ReportEnvironment &env = form.environment();
    const auto text = [&env](const QString &key) { return env.text(key); };
    const NumberFormat numbers = env.numberFormat();
    // Each invoice's amounts in the invoices' rounding, never below its currency's decimals: a
    // euro invoice among whole forints keeps its cents.
    const RoundingByCurrency byCurrency(form.data().DataBase,
                                        [&env] { return env.invoiceRounding(); });
    const auto total = [byCurrency](const DataSet &row) {
        return byCurrency(whole(row, u"VALUTAID"_s)).TotalData;
    };
    const auto number = [total, numbers](const DataSet &row, double value) {
        return KvFormatFloat(total(row), value, numbers);
    };
    const auto date = [&env](const QDate &d) { return d.isValid() ? env.shortDate(d) : QString(); };
    // Serves both the cell and the sum of the gross column, so the two work from the same row
    // value.
    const auto gross = [total](const DataSet &row) {
        return GetBruttoByNettoAfa(total(row).FormatString, amount(row, u"SUMNETTO"_s),
                                   amount(row, u"SUMAFA"_s));
    };

    ListLayout layout;
    layout.name = u"FRszamlaosszesites"_s;
    layout.title = text(u"SzamlalistaCaption"_s) + u':';
    layout.filter = filterCaption;
    layout.headerLines = {text(u"InvoiceBookShortCaption"_s) + u": "_s + books,
                          text(u"RPInvoiceStatus_Printed"_s) + u": "_s +
                              env.shortDate(QDate::currentDate())};
    // The widths add up to 270.5 mm, just inside the 270.545 mm a landscape page leaves; widening
    // one column means narrowing another.
    layout.columns = {
        {u"Msorszam"_s, text(u"InvoiceNumberCaption"_s), 30, Qt::AlignLeft,
         [](const DataSet &r) {
             return composedNumber(field(r, u"ELOTAG"_s), whole(r, u"SORSZAM"_s),
                                   whole(r, u"UTOTAG"_s));
         }},
        {u"Mszlakelt"_s, text(u"SzlakeltCaption"_s), 20, Qt::AlignCenter,
         [date](const DataSet &r) { return date(day(r, u"ROGZDAT"_s)); }},
        {u"Mteljdate"_s, text(u"TeljkeltCaption"_s), 20, Qt::AlignCenter,
         [date, text](const DataSet &r) {
             // A null or missing TELJDAT gives an invalid date, which takes the caption too, as
             // does a year up to 1900; 1901 is the first year printed as a date.
             const QDate fulfilled = day(r, u"TELJDAT"_s);
             // A zero date is a continuous fulfilment.
             return fulfilled.isValid() && fulfilled.year() > 1900 ? date(fulfilled)
                                                                   : text(u"FolyamatosCaption"_s);
         }},
        {u"Mfizhatido"_s, text(u"FizhatCaption"_s), 20, Qt::AlignCenter,
         [date](const DataSet &r) { return date(day(r, u"FIZHATIDO"_s)); }},
        {u"Mvevonev"_s, text(u"VevoCaption"_s), 62, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"VEVONEV"_s); }},
        {u"Mnetto"_s, text(u"TotalNettoCaption"_s), 28, Qt::AlignRight,
         [number](const DataSet &r) {
             // The cell shows the formatted amount, while the sum function adds the stored one, so
             // the group's sum is formatted once, at its end value.
             return withSymbols(r, number(r, amount(r, u"SUMNETTO"_s)));
         },
         [](const DataSet &r) { return amount(r, u"SUMNETTO"_s); }},
        {u"Mafaertek"_s, text(u"TotalAfaCaption"_s), 26, Qt::AlignRight,
         [number](const DataSet &r) {
             return withSymbols(r, number(r, amount(r, u"SUMAFA"_s)));
         },
         [](const DataSet &r) { return amount(r, u"SUMAFA"_s); }},
        {u"Mbruttoertek"_s, text(u"TotalBruttoCaption"_s), 28, Qt::AlignRight,
         [number, gross](const DataSet &r) { return withSymbols(r, number(r, gross(r))); },
         gross},
        {u"Mstorno"_s, text(u"TypeCaption"_s), 18, Qt::AlignCenter,
         [text](const DataSet &r) {
             return invoiceTypeText(whole(r, u"INVOICECAST"_s), whole(r, u"SZAMLATIP"_s), text);
         }},
        {u"Mfizetve"_s, text(u"FizetveCaption"_s), 18.5, Qt::AlignCenter,
         [date](const DataSet &r) {
             // Dashes stand for unpaid. A paid invoice without a paid date prints an empty cell,
             // since date() gives nothing for an invalid date.
             return whole(r, u"FIZETVE"_s) == 1 ? date(day(r, u"FIZETVEDATUM"_s)) : u"---"_s;
         }},
    };
    layout.groupColumn = u"VALUTAID"_s;
    layout.groupTitle = [&form, text](const DataSet &r) {
        return text(u"ValutaCaption"_s) + u": "_s +
               form.data().GetCurrencyNameByID(whole(r, u"VALUTAID"_s));
    };
    layout.sumCaption = text(u"TotalBruttoCaption"_s) + u':';
    // r is the row just added to the sum, which supplies the currency for both the decimals and
    // the symbols.
    layout.sumText = [number](double value, const DataSet &r) {
        return withSymbols(r, number(r, value));
    };
    layout.pageCaption = text(u"OldalCaption"_s);
    layout.footer = env.programLine();
    return ColumnListReport(rows, std::move(layout)).prepare();
}

namespace {

// One portrait layout serves both lists; payables chooses the name, the title, the type cell and
// how amounts are formatted. There is no group column and no summed column, so no group bands are
// built and the totals come from the closing lines.
PreparedReport creditDebitList(TReportForm &form, DataSet &rows, DataSet &sumsByCurrency,
                               bool payables)
{
    ReportEnvironment &env = form.environment();
    const auto text = [&env](const QString &key) { return env.text(key); };
    // One format whatever the currency, used for the payables and for receivables whose dataset
    // lacks the displayed field.
    const TRoundData total = env.invoiceRounding().TotalData;
    const NumberFormat numbers = env.numberFormat();
    const auto date = [&env](const QDate &d) { return d.isValid() ? env.shortDate(d) : QString(); };

    ListLayout layout;
    layout.name = payables ? u"FrDebits"_s : u"FrCredits"_s;
    layout.portrait = true;
    layout.title = text(payables ? u"DebitsCaption"_s : u"CreditsCaption"_s);
    // These widths come to 183.5 mm of the 183.545 mm on a portrait page.
    layout.columns = {
        {u"MeCertType"_s, text(u"CertificateTypeCaption"_s), 22, Qt::AlignLeft,
         [text, payables](const DataSet &r) {
             // Type 1 has a caption only among the receivables, type 4 in both lists; other codes,
             // and a missing column read as 0, leave the cell empty.
             switch (whole(r, u"CERTTYPE"_s)) {
             case 1:
                 return payables ? QString() : text(u"SzamlaCaption"_s);
             case 4:
                 return text(u"BejovoBizCaption"_s);
             default:
                 return QString();
             }
         }},
        {u"MeSorszam"_s, text(u"OtherSorszamCaption"_s), 30, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"FULLSORSZAM"_s); }},
        {u"MeName"_s, text(u"VevoCaption"_s), 50, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"NEV"_s); }},
        {u"MeRogzDat"_s, text(u"SzallitolevelKelteCaption"_s), 20, Qt::AlignCenter,
         [date](const DataSet &r) { return date(day(r, u"ROGZDAT"_s)); }},
        {u"MeFizhatido"_s, text(u"FizhatCaption"_s), 20, Qt::AlignCenter,
         [date](const DataSet &r) { return date(day(r, u"FIZHATIDO"_s)); }},
        {u"MeDay"_s, text(u"ExpiredDayCaption"_s), 14, Qt::AlignRight,
         [](const DataSet &r) { return field(r, u"DAY"_s); }},
        {u"MeExpired"_s, QString(), 4, Qt::AlignCenter,
         [](const DataSet &r) {
             // A missing EXPIRED column counts as not expired.
             const Field *expired = r.findField(u"EXPIRED"_s);
             return expired && expired->asBoolean() ? u"!"_s : QString();
         }},
        {u"MeSumbrutto"_s, text(u"BruttoErtekCaption"_s), 23.5, Qt::AlignRight,
         [total, numbers, payables](const DataSet &r) {
             // A receivable as the list shows it, in its invoice's decimals.
             const Field *gross = payables ? nullptr : r.findField(u"SUMBRUTTO"_s);
             // Payables leave gross null and so take the formatting branch, as does a receivable
             // without a SUMBRUTTO field.
             return withSymbols(r, gross ? gross->displayText()
                                         : KvFormatFloat(total, amount(r, u"SUMBRUTTO"_s),
                                                         numbers));
         }},
    };
    // Called when the closing object prints; sumsByCurrency is held by reference and read at that
    // moment.
    layout.closingLines = [&sumsByCurrency, total, numbers, text, payables] {
        QStringList lines{text(payables ? u"AllDebitsCaption"_s : u"AllCreditsCaption"_s) +
                          u" ("_s + text(u"BruttoCaption"_s) +
                          u')'};
        // Without an open totals dataset the heading line stands alone.
        if (!sumsByCurrency.isActive())
            return lines;
        // This walk moves the caller's totals dataset, so it gets the same guard as the rows in
        // prepare().
        QuietListWalk quiet(sumsByCurrency);
        for (sumsByCurrency.first(); !sumsByCurrency.eof(); sumsByCurrency.next()) {
            // The receivables' sums as the list shows them, in their currency's decimals.
            const Field *shown = payables ? nullptr : sumsByCurrency.findField(u"SumDisplay"_s);
            // SumDisplay is printed as it is, with nothing added, while the formatted amount gets
            // its currency symbols here: 12.50 with a right symbol EUR becomes 12.50 EUR.
            lines.append(shown ? shown->displayText()
                               : withSymbols(sumsByCurrency,
                                             KvFormatFloat(total,
                                                           amount(sumsByCurrency, u"SUMBRUTTO"_s),
                                                           numbers)));
        }
        return lines;
    };
    layout.pageCaption = text(u"OldalCaption"_s) + u':';
    layout.footer = env.programLine();
    return ColumnListReport(rows, std::move(layout)).prepare();
}

} // namespace

PreparedReport printReceivables(TReportForm &form, DataSet &rows, DataSet &sumsByCurrency)
{
    return creditDebitList(form, rows, sumsByCurrency, false);
}

// True selects the payables, whose amounts take the environment's total format instead of the
// dataset's display text.
PreparedReport printPayables(TReportForm &form, DataSet &rows, DataSet &sumsByCurrency)
{
    return creditDebitList(form, rows, sumsByCurrency, true);
}
