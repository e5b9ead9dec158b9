/*
 * Turns data sets of documents, cash vouchers and till receipts into prepared list reports. Each
 * printing function fills a ListLayout with titles, columns and, where wanted, groups and sums,
 * then hands it with the rows to ColumnListReport, whose prepare() gives the result. A column
 * holds its name, caption, width, alignment and the function for its text, optionally followed by
 * a function for the value to sum and a test on the row's state. These functions are called with a
 * row after the layout is built, so they hold formats and field names by value, while the form and
 * its environment are referred to and must live until the report is prepared. Quotations, delivery
 * notes and goods receipts share documentLayout; cash vouchers and till receipts build their
 * layouts themselves.
 */
#include "documentlistreports.h"

#include "printing/lists/listcells.h"
#include "printing/lists/listreport.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/mainparams.h"
#include "printing/engine/printformatters.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <QHash>

#include <memory>

using namespace Qt::StringLiterals;
using namespace listcells;

namespace {

// The SZAMLATIP value that marks a row as deleted in the document lists.
constexpr int DeletedType = 3;

// Given as the last member of a column, so the test is set column by column; a column that leaves
// it out does not react to deleted rows.
bool deleted(const DataSet &row)
{
    return whole(row, u"SZAMLATIP"_s) == DeletedType;
}

// The title, filter, currency groups and footer every document list shares.
ListLayout documentLayout(TReportForm &form, const QString &name, const QString &titleKey,
                          const QString &filter)
{
    ReportEnvironment &env = form.environment();
    // Capturing the reference binds to the environment itself, not to the local name, so the copy
    // kept in groupTitle stays valid after this function returns, as long as the form's
    // environment lives.
    const auto text = [&env](const QString &key) { return env.text(key); };
    ListLayout layout;
    layout.name = name;
    // The colon is added here, so title texts for these lists are stored without one.
    layout.title = text(titleKey) + u':';
    layout.filter = filter;
    // Amounts in different currencies cannot be added together, so the rows are grouped, and
    // summed, by currency.
    layout.groupColumn = u"VALUTAID"_s;
    layout.groupTitle = [&form, text](const DataSet &r) {
        return text(u"ValutaCaption"_s) + u": "_s +
               form.data().GetCurrencyNameByID(whole(r, u"VALUTAID"_s));
    };
    layout.pageCaption = text(u"OldalCaption"_s);
    layout.footer = env.programLine();
    return layout;
}

// A row's gross: its net and VAT each rounded to the total format; the group sums these.
std::function<double(const DataSet &)> grossOf(const TRoundData &total)
{
    // At two decimals, net 10.004 and VAT 2.704 give 10.00 + 2.70 = 12.70, while rounding their
    // sum 12.708 would give 12.71. The format is copied into the function, which outlives this
    // call.
    return [total](const DataSet &row) {
        return GetBruttoByNettoAfa(total.FormatString, amount(row, u"SUMNETTO"_s),
                                   amount(row, u"SUMAFA"_s));
    };
}

// Builds both the quotation and the delivery note list; delivery selects the rounding book, the
// report name, the title and the extra mark column. Amounts come either from the row's SUMNETTO
// and SUMAFA or, for pro formas, from the document's VAT table, and cells and sums alike must use
// the same source.
PreparedReport offeredList(TReportForm &form, DataSet &rows, const QString &filter,
                           bool delivery)
{
    ReportEnvironment &env = form.environment();
    const auto text = [&env](const QString &key) { return env.text(key); };
    // A document's amounts keep its currency's decimals whatever its book rounds.
    const RoundingByCurrency rounding(form.data().DataBase, [&env, delivery] {
        return env.documentRounding(delivery ? ctDelivery : ctQuotation);
    });
    // The format is looked up by each row's own currency, so one list can hold currencies with
    // different decimals.
    const auto totalOf = [rounding](const DataSet &r) {
        return rounding(int(whole(r, u"VALUTAID"_s))).TotalData;
    };
    const NumberFormat numbers = env.numberFormat();
    const auto number = [totalOf, numbers](double value, const DataSet &r) {
        return KvFormatFloat(totalOf(r), value, numbers);
    };
    // A pro forma's amounts are those of its VAT table, as it prints them.
    const bool vatTable = !delivery && env.config().GetProForma_Quotation();
    // Sums already worked out, by document ID. The lambda below is copied into the gross column
    // and the net and VAT lines; the shared pointer gives all copies one cache, so a document's
    // VAT table is summed once however many of them ask for it.
    const auto known = std::make_shared<QHash<int, InvoiceSums>>();
    const auto vatTableSums = [&form, known, totalOf](const DataSet &r) {
        const int id = int(whole(r, u"ID"_s));
        auto found = known->constFind(id);
        if (found == known->cend())
            found = known->insert(id, documentVatTableSums(form.data().DataBase, u"AJANLT"_s, id,
                                                           totalOf(r).Precision));
        // Returned by value, so a later insert that rearranges the hash cannot invalidate what a
        // caller holds.
        return *found;
    };
    const auto gross = [totalOf, vatTable, vatTableSums](const DataSet &r) {
        // Outside the VAT table case, grossOf makes a function for this row's format and it is
        // applied at once.
        return vatTable ? vatTableSums(r).gross : grossOf(totalOf(r))(r);
    };
    // A missing or invalid date prints as an empty cell.
    const auto date = [&env](const QDate &d) { return d.isValid() ? env.shortDate(d) : QString(); };

    ListLayout layout =
        documentLayout(form, delivery ? u"FRszlevlista"_s : u"FRajanlatlista"_s,
                       delivery ? u"SzallitolevelListaCaption"_s : u"AjanlatListaCaption"_s,
                       filter);
    // The gross column uses the same function for its text and for its summed value, so the total
    // is built from the amounts shown. The widths add up to 264, or 270.5 with the delivery note
    // mark of 6.5, the same as the cash voucher and till receipt lists; widen one column only by
    // narrowing another if that total is to hold.
    layout.columns = {
        {u"Msorszam"_s, text(u"OtherSorszamCaption"_s), 35, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"FULLSORSZAM"_s); }, {}, deleted},
        {u"Mszlakelt"_s, text(u"SzallitolevelKelteCaption"_s), 22, Qt::AlignCenter,
         [date](const DataSet &r) { return date(day(r, u"ROGZDAT"_s)); }, {}, deleted},
        {u"Mvevonev"_s, text(u"VevoCaption"_s), 80, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"VEVONEV"_s); }, {}, deleted},
        {u"Mnote"_s, text(u"NoteCaption"_s), 95, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"MEGJEGYZES"_s); }, {}, deleted},
        {u"Mbruttoertek"_s, text(u"TotalBruttoCaption"_s), 32, Qt::AlignRight,
         [number, gross](const DataSet &r) { return number(gross(r), r); }, gross, deleted},
    };
    if (delivery)
        // The notes an invoice was made from.
        layout.columns.append({u"IMszlevtoszla"_s, QString(), 6.5, Qt::AlignCenter,
                               [](const DataSet &r) {
                                   // Only the value 1 sets the tick; other values leave the cell
                                   // empty.
                                   return whole(r, u"INVOICEFROMTHIS"_s) == 1 ? u"\u2713"_s
                                                                               : QString();
                               }});
    layout.sumCaption = text(u"TotalBruttoCaption"_s) + u':';
    layout.sumText = [number](double value, const DataSet &r) {
        // The sum has no format of its own: its decimals and symbol come from the row passed along
        // with it, which works because a group holds a single currency.
        return withSymbols(r, number(value, r));
    };
    // The group's net and VAT above its gross, each row's value rounded as the gross takes it,
    // so that the two add up to the gross printed under them.
    const auto rounded = [totalOf, vatTable, vatTableSums](const QString &name,
                                                           double InvoiceSums::*ofVatTable) {
        // Makes the value function for one sum line. The name picks the field of the row and the
        // member pointer picks the matching part of the VAT table sums; both must mean the same
        // amount, as only one of them is used in a run.
        return [totalOf, vatTable, vatTableSums, name, ofVatTable](const DataSet &r) {
            if (vatTable)
                return vatTableSums(r).*ofVatTable;
            // With a VAT of 0 the gross function merely rounds one value, by the same rule as the
            // gross itself. Two rows of net 10.004 thus add 10.00 each and give 20.00, where the
            // unrounded 20.008 would print as 20.01.
            return GetBruttoByNettoAfa(totalOf(r).FormatString, amount(r, name), 0);
        };
    };
    layout.sumLines = {
        {u"Mgroupnetto"_s, text(u"TotalNettoCaption"_s) + u':',
         rounded(u"SUMNETTO"_s, &InvoiceSums::net)},
        {u"Mgroupafa"_s, text(u"TotalAfaCaption"_s) + u':',
         rounded(u"SUMAFA"_s, &InvoiceSums::vat)},
    };
    // The report is prepared before returning, while the rows and everything the layout refers to
    // still exist.
    return ColumnListReport(rows, std::move(layout)).prepare();
}

} // namespace

PreparedReport printQuotationList(TReportForm &form, DataSet &rows, const QString &filter)
{
    // false selects the quotation variant, the only one that may take its amounts from the VAT
    // table.
    return offeredList(form, rows, filter, false);
}

PreparedReport printDeliveryNoteList(TReportForm &form, DataSet &rows, const QString &filter)
{
    // true selects the delivery note variant: amounts come from the rows' own sums, whatever the
    // pro forma setting says.
    return offeredList(form, rows, filter, true);
}

namespace {

// The goods receipts' columns under a report's name and title.
// The list and the summary share the title; the list heads the date "document date", the
// summary "issue date".
ListLayout goodsReceiptLayout(TReportForm &form, const QString &name, const QString &dateKey,
                              const QString &filter)
{
    ReportEnvironment &env = form.environment();
    const auto text = [&env](const QString &key) { return env.text(key); };
    // One format serves all rows here, whatever their currency, unlike offeredList, which looks it
    // up row by row.
    const TRoundData total = env.documentRounding(ctIncomingCert).TotalData;
    const NumberFormat numbers = env.numberFormat();
    const auto number = [total, numbers](double value) {
        return KvFormatFloat(total, value, numbers);
    };
    const auto gross = grossOf(total);
    const auto date = [&env](const QDate &d) { return d.isValid() ? env.shortDate(d) : QString(); };
    // This and the two helpers below take a field name and return a function of the row. The name
    // is copied in because the returned function outlives the call; here it also hides the report
    // name parameter.
    const auto dated = [date](const QString &name) {
        return [date, name](const DataSet &r) { return date(day(r, name)); };
    };
    // Gives the stored amount as a number for summing, while formatted below gives the printed
    // text of the same field. A column needs both, with the same field name.
    const auto summed = [](const QString &name) {
        return [name](const DataSet &r) { return amount(r, name); };
    };
    const auto formatted = [number](const QString &name) {
        return [number, name](const DataSet &r) { return number(amount(r, name)); };
    };

    // The shared layout brings the currency groups, page caption and footer; only columns and sums
    // are added here.
    ListLayout layout = documentLayout(form, name, u"BejovoBizListCaption"_s, filter);
    layout.columns = {
        {u"Msorszam"_s, text(u"OtherSorszamCaption"_s), 30, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"FULLSORSZAM"_s); }, {}, deleted},
        {u"Memo3"_s, text(u"EredetiSzamlaCaption"_s), 30, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"RENDELESSZAM"_s); }},
        {u"Mszlakelt"_s, text(dateKey), 21, Qt::AlignCenter, dated(u"ROGZDAT"_s), {}, deleted},
        {u"Teljdate"_s, text(u"TeljkeltCaption"_s), 21, Qt::AlignCenter, dated(u"TELJDAT"_s), {},
         deleted},
        {u"Mfizhatido"_s, text(u"FizhatCaption"_s), 21, Qt::AlignCenter, dated(u"FIZHATIDO"_s),
         {}, deleted},
        {u"Mszallitonev"_s, text(u"ProviderCaption"_s), 60, Qt::AlignLeft,
         [](const DataSet &r) { return field(r, u"SZALLITONEV"_s); }, {}, deleted},
        {u"Mnetto"_s, text(u"TotalNettoCaption"_s), 29, Qt::AlignRight, formatted(u"SUMNETTO"_s),
         summed(u"SUMNETTO"_s), deleted},
        {u"Mafaertek"_s, text(u"TotalAfaCaption"_s), 27, Qt::AlignRight, formatted(u"SUMAFA"_s),
         summed(u"SUMAFA"_s), deleted},
        {u"Mbruttoertek"_s, text(u"TotalBruttoCaption"_s), 30.5, Qt::AlignRight,
         [number, gross](const DataSet &r) { return number(gross(r)); }, gross, deleted},
    };
    layout.sumCaption = text(u"TotalBruttoCaption"_s) + u':';
    layout.sumText = [number](double value, const DataSet &r) {
        return withSymbols(r, number(value));
    };
    return layout;
}

} // namespace

PreparedReport printGoodsReceiptList(TReportForm &form, DataSet &rows, const QString &filter)
{
    return ColumnListReport(
               rows, goodsReceiptLayout(form, u"FRbebizlist"_s, u"BizonylatKelteCaption"_s, filter))
        .prepare();
}

PreparedReport printGoodsReceiptSummary(TReportForm &form, DataSet &rows, const QString &filter,
                                        const QStringList &totals)
{
    ListLayout layout =
        goodsReceiptLayout(form, u"FRbebizosszesites"_s, u"SzlakeltCaption"_s, filter);
    // The closing lines are the caller's finished texts, copied into the function and handed on
    // unchanged; nothing is calculated from the rows for them.
    layout.closingLines = [totals] { return totals; };
    return ColumnListReport(rows, std::move(layout)).prepare();
}

// Cash-in and cash-out vouchers share one layout but read differently named fields, so cashIn has
// to match the query behind the rows: a cash-in set has BEFIZDATUM and BEFIZOSSZEG where the other
// has DATUM and OSSZEG.
PreparedReport printCashVoucherList(TReportForm &form, DataSet &rows, bool cashIn,
                                    const QString &filter)
{
    ReportEnvironment &env = form.environment();
    const auto text = [&env](const QString &key) { return env.text(key); };
    const NumberFormat numbers = env.numberFormat();
    // Two decimals, thousands grouped.
    const auto number = [numbers](double value) {
        // The format is fixed, so every currency shows two decimals and the document rounding
        // settings play no part.
        return KvFormatFloat(u"#,##0.00"_s, 2, value, numbers);
    };
    const auto date = [&env](const QDate &d) { return d.isValid() ? env.shortDate(d) : QString(); };
    const auto plain = [](const QString &name) {
        return [name](const DataSet &r) { return field(r, name); };
    };
    const QString dateField = cashIn ? u"BEFIZDATUM"_s : u"DATUM"_s;
    const QString amountField = cashIn ? u"BEFIZOSSZEG"_s : u"OSSZEG"_s;

    // Built from scratch rather than with documentLayout, because these vouchers group by another
    // column and have neither a page caption nor a deleted test.
    ListLayout layout;
    layout.name = cashIn ? u"FRpenztarbizlista_be"_s : u"FRpenztarbizlista_ki"_s;
    layout.title = text(cashIn ? u"BePenztarBizListaCaption"_s : u"ExpenseVoucherListCaption"_s);
    layout.filter = filter;
    layout.columns = {
        {u"Msorszam"_s, text(u"OtherSorszamCaption"_s), 22, Qt::AlignLeft,
         [](const DataSet &r) {
             // Two whole numbers joined without padding: 12 and 7 print as 12/7.
             return QString::number(whole(r, u"SORSZAM"_s)) + u'/' +
                    QString::number(whole(r, u"UTOTAG"_s));
         }},
        {u"Mdatum"_s, text(cashIn ? u"BefizDatumCaption"_s : u"DatumCaption"_s), 24,
         Qt::AlignCenter, [date, dateField](const DataSet &r) { return date(day(r, dateField)); }},
        {u"Mosszeg"_s, text(cashIn ? u"BefizOsszegCaption"_s : u"ExpenseVoucherAmountCaption"_s),
         30, Qt::AlignRight,
         [number, amountField](const DataSet &r) { return number(amount(r, amountField)); },
         [amountField](const DataSet &r) { return amount(r, amountField); }},
        {u"Mkibocsato"_s, text(cashIn ? u"KibocsatoCaption"_s : u"ExpenseVoucherPayerCaption"_s),
         50, Qt::AlignLeft, plain(cashIn ? u"KIBOCSATONEV"_s : u"KIFIZETONEV"_s)},
        {u"Mbefizeto"_s, text(cashIn ? u"BefizetoCaption"_s : u"AtvevoCaption"_s), 50,
         Qt::AlignLeft, plain(cashIn ? u"BEFIZETONEV"_s : u"ATVEVO"_s)},
        {u"Mjogcim"_s, text(u"JogcimCaption"_s), 45, Qt::AlignLeft, plain(u"JOGCIM"_s)},
        {u"Mpenztaros"_s, text(u"PenztarosNevCaption"_s), 30, Qt::AlignLeft,
         plain(cashIn ? u"PENZTAROSNEV"_s : u"PENZTAR"_s)},
        {u"Mkassza"_s, text(u"KasszaAzonCaption"_s), 19.5, Qt::AlignLeft,
         plain(u"KASSZAAZONOSITO"_s)},
    };
    // Groups form on the text that also serves as their heading, so rows with the same
    // SymbolDisplay are summed together.
    layout.groupColumn = u"SymbolDisplay"_s;
    // Switched off so that a new group does not start a page of its own.
    layout.groupNewPage = false;
    layout.groupTitle = [](const DataSet &r) { return field(r, u"SymbolDisplay"_s); };
    layout.sumCaption = text(u"TotalBruttoCaption"_s);
    layout.sumText = [number](double value, const DataSet &r) {
        return withSymbols(r, number(value));
    };
    layout.footer = env.programLine();
    return ColumnListReport(rows, std::move(layout)).prepare();
}

// Captions and cell texts come from the data set's own fields, so the format of a date or amount
// is decided where those fields are set up, not here.
PreparedReport printTillReceiptList(TReportForm &form, DataSet &rows, const QString &filter)
{
    ReportEnvironment &env = form.environment();
    const auto text = [&env](const QString &key) { return env.text(key); };
    const auto label = [&rows](const QString &name) {
        const Field *f = rows.findField(name);
        // A field missing from the rows is headed by its bare name; its cells stay empty through
        // shown below, so the list still prints.
        return f ? f->displayLabel() : name;
    };
    const auto shown = [](const QString &name) {
        return [name](const DataSet &r) {
            const Field *f = r.findField(name);
            return f ? f->displayText() : QString();
        };
    };
    // The RECEIPTOK value of a reversed receipt; the test takes the place that deleted has in the
    // document lists.
    constexpr int Reversed = 2;
    const auto reversed = [](const DataSet &r) { return whole(r, u"RECEIPTOK"_s) == Reversed; };

    ListLayout layout;
    layout.name = u"FrReceiptList"_s;
    layout.title = text(u"ReceiptListCaption"_s);
    layout.filter = filter;
    // No column gives a value to sum and no group column is set, so receipts of different
    // currencies can stand together, each with its currency in the cell beside the amount.
    layout.columns = {
        {u"FULLNUMBER"_s, label(u"FULLNUMBER"_s), 35, Qt::AlignLeft, shown(u"FULLNUMBER"_s), {},
         reversed},
        {u"DATETIME"_s, label(u"DATETIME"_s), 40, Qt::AlignCenter, shown(u"DATETIME"_s), {},
         reversed},
        {u"SUMBRUTTO"_s, label(u"SUMBRUTTO"_s), 35, Qt::AlignRight, shown(u"SUMBRUTTO"_s), {},
         reversed},
        {u"CURRENCY"_s, u"\u00a4"_s, 12, Qt::AlignCenter, shown(u"CURRENCY"_s), {}, reversed},
        {u"CLERKID"_s, label(u"CLERKID"_s), 20, Qt::AlignRight, shown(u"CLERKID"_s), {},
         reversed},
        {u"INVOICENAME"_s, label(u"INVOICENAME"_s), 128.5, Qt::AlignLeft,
         shown(u"INVOICENAME"_s), {}, reversed},
    };
    layout.pageCaption = text(u"OldalCaption"_s);
    layout.footer = env.programLine();
    return ColumnListReport(rows, std::move(layout)).prepare();
}
