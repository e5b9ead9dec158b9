#pragma once

#include "data/lists/listlocate.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

// The filters of the invoice list as the filter panel holds them. A filter whose box is off adds
// nothing; the ids are the chosen rows' (-1 or 0: nothing chosen, so the filter adds nothing).
struct InvoiceListFilter
{
    // The book ids shown; "0" among them means every book.
    QStringList bookIds{QStringLiteral("0")};

    bool dateOn = false;
    int dateKind = 0; // 0 issue date, 1 fulfilment date, 2 due date, 3 paid date
    QDate dateFrom;
    QDate dateTo;

    bool paidOn = false;
    int paidIndex = 0; // 0 paid, 1 unpaid, any other: all

    bool payModeOn = false;
    QString payMode;

    bool typeOn = false;
    int typeIndex = 0; // the entries of the type box, 0..7

    bool currencyOn = false;
    int currencyId = 0;

    bool productOn = false;
    int productId = -1;

    bool customerOn = false;
    int customerId = -1;

    bool categoryOn = false;
    int categoryId = -1;

    bool numberRangeOn = false;
    QString numberFrom; // as typed; a box without a whole number drops the range
    QString numberTo;

    bool ossOn = false;
    int ossIndex = 0; // 0 only the one-stop-shop invoices, 1 all but them

    bool printKindOn = false;
    int printKindIndex = 0; // 0 printed on paper, 1 remote delivery, 2 e-invoice

    bool groupOn = false;
    int groupId = 0;
    // The group's customers when read for the list (InvoiceListQuery::groupCustomers); empty:
    // the group is named by its id.
    QList<int> groupCustomers;

    int order = 0; // 0 issue date, 1 number, 2 customer, 3 fulfilment, 4 due date, 5 note

    // The filters on a column of its own index that pass many of the invoices the walk of the
    // order's index meets, as weighed for the list (InvoiceListQuery::weighFilters): their
    // conditions are written so that the engine tests them on each invoice the walk meets,
    // instead of first marking every invoice they pass in a bitmap of their index (which costs
    // as many steps as they pass invoices, before the first row, and narrows the walk little).
    // Not weighed: each is left to the engine's index.
    bool weighed = false; // weighFilters ran on this filter
    bool currencyBroad = false;
    bool typeBroad = false;
    bool dateBroad = false;
    bool paidBroad = false;
    // Ordered by fulfilment or by due date with the issue dates filtered: the moments the
    // order's date of every invoice issued in the range lies between, bounded by the gap between
    // the two dates of the invoices (InvoiceListQuery::weighFilters), so that the walk of the
    // order's index starts and ends near the range instead of at the index's ends. Invalid: the
    // walk is not bounded.
    QDateTime walkFrom;
    QDateTime walkTo;
};

// The statements of the invoice list and of the invoiced-products list. Every value enters the
// text as a literal of SqlLiteral or as a number the builder formats itself.
class InvoiceListQuery
{
public:
    // The reporting state of invoices handled through the one-stop-shop scheme.
    static constexpr int OssInnerStatus = 27;
    // The type entries that list deposit invoices (all, open, used); the usable-deposit columns
    // are shown only for them.
    static bool isDepositTypeEntry(int typeIndex) { return typeIndex >= 5 && typeIndex <= 7; }

    // The invoice list: one row per closed invoice with lines, with its sums; NeedValutaGroup
    // sorts by currency first. Each invoice's sums are read by its key (sub-selects), so the
    // first rows come without the whole list being summed first.
    // reversed: the same rows in the opposite order (each order column descending), which the
    // list's dataset reads to show the last rows without reading the others first.
    static QString listSql(const InvoiceListFilter &filter, bool needValutaGroup,
                           bool reversed = false);
    // The same rows, columns and values as listSql, by a block that reads each invoice's lines
    // once for all its sums (one aggregate over the lines, one over their fees) where listSql's
    // sub-selects read them once per sum. The headers are read in the order's index as in
    // listSql, so the first rows come at once too; the list's page reads this one.
    static QString listBlockSql(const InvoiceListFilter &filter, bool needValutaGroup,
                                bool reversed = false);
    // The first of the list's invoices whose ID is :LISTROWID: its ID, then its values of the
    // order's terms (listAroundBlocks' key).
    static QString listHoldsSql(const InvoiceListFilter &filter, bool needValutaGroup);
    // The blocks that open the list on the invoice whose values of the order's terms are key:
    // the rows from its place on and the rows before it, nearest first (one block each side,
    // entering the order's index at the key; the key's values are the blocks' parameters).
    static ListAroundStatements listAroundBlocks(const InvoiceListFilter &filter,
                                                 bool needValutaGroup, const QVariantList &key);
    // How the list's dataset finds an invoice without reading the list up to it
    // (locateListRowAt): by listHoldsSql and listAroundBlocks.
    static ListRowPlace listRowPlace(const InvoiceListFilter &filter, bool needValutaGroup);
    // The invoiced products of the same invoices, one row per product, invoice and quantity.
    static QString productListSql(const InvoiceListFilter &filter, bool needValutaGroup);

    // Whether the list's order puts the currency first: asked for, and the list holds more than
    // one currency (with one chosen the order is the same without it, and the order's own index
    // serves it where the currency's would make the engine sort the chosen rows).
    static bool groupsByCurrency(const InvoiceListFilter &filter, bool needValutaGroup);

    // The parts of the list statement, each as it stands in it.
    static QString listHead();
    static QString listSums(const InvoiceListFilter &filter);
    static QString listWhere(const InvoiceListFilter &filter);
    // The conditions of the filters on the headers: listWhere without its test for closed
    // invoices with lines.
    static QString headerFragments(const InvoiceListFilter &filter);
    static QString listOrder(int order, bool needValutaGroup, bool reversed = false);
    // The terms of listOrder, unreversed, without the ORDER BY.
    static QString listOrderTerms(int order, bool needValutaGroup);
    static QString productListOrder(int order, bool needValutaGroup);

    // The fragments of the filters, each empty when its filter is off or has nothing to select.
    static QString productFragment(const InvoiceListFilter &filter);
    static QString bookFragment(const InvoiceListFilter &filter);
    static QString dateFragment(const InvoiceListFilter &filter);
    // One end of the date filter's range as a condition on its column (" AND (TELJDAT <= …) "
    // for the last day, " AND (TELJDAT >= …) " for the first); empty when the filter is off.
    static QString dateEndFragment(const InvoiceListFilter &filter, bool last);
    static QString paidFragment(const InvoiceListFilter &filter, bool productList = false);
    static QString payModeFragment(const InvoiceListFilter &filter);
    static QString typeFragment(const InvoiceListFilter &filter, bool productList = false);
    // The condition on the lines that count (the usable or used deposit lines), in the sums and
    // in the test for lines alike.
    static QString lineFragment(const InvoiceListFilter &filter);
    static QString currencyFragment(const InvoiceListFilter &filter);
    static QString customerFragment(const InvoiceListFilter &filter, bool productList = false);
    static QString categoryFragment(const InvoiceListFilter &filter);
    static QString numberRangeFragment(const InvoiceListFilter &filter);
    static QString ossFragment(const InvoiceListFilter &filter);
    static QString printKindFragment(const InvoiceListFilter &filter);
    static QString groupFragment(const InvoiceListFilter &filter);
    // The customers of the filter's group when it has at most FewGroupCustomers (none without
    // a group filter). Named by their ids, the group marks its invoices by the heads' customer
    // index, so that the walk of an order's index skips the others without reading them.
    static QList<int> groupCustomers(Connection &db, const InvoiceListFilter &filter);
    static constexpr int FewGroupCustomers = 1000;
    // Weighs the filters on the currency, the type, the date and the payment along the walk of
    // the order's index: the first and the last SampledInvoices invoices the walk meets (within
    // the date range where the order is by the filtered date) are read, and each filter that
    // passes at least one in BroadShare of both is marked broad.
    // Ordered by fulfilment or due date with the issue dates filtered, and not grouped by
    // currency (grouped: the list's order puts the currency first, whose walk the bound does
    // not shorten), the walk is first bounded (walkFrom, walkTo) and weighed within its bounds;
    // the bounds are kept only where every weighed filter is then tested on each invoice.
    static void weighFilters(Connection &db, InvoiceListFilter &filter, bool grouped = false);
    static constexpr int SampledInvoices = 500;
    // Ordered by fulfilment or by due date with the issue dates filtered: the moments the order's
    // date of every invoice issued in the range lies between (walkFrom, walkTo; invalid when the
    // walk is not bounded), from the least and the greatest gap between the two dates of those
    // invoices, read by the walk of the gap's index (at most GapSteps invoices each way).
    static void boundTheWalk(Connection &db, InvoiceListFilter &filter);
    // The bound of the walk by the order's date: each end as a condition on its column
    // (" AND (TELJDAT >= …) " for the first, " AND (TELJDAT <= …) " for the last); empty
    // when the walk is not bounded.
    static QString walkBoundFragment(const InvoiceListFilter &filter, bool last);
    // How many invoices of the walk of the gap's index the bound reads at most to find the
    // first issued in the range (every one read before it is outside the range).
    static constexpr int GapSteps = 200;
    // Opened at an invoice in the fulfilment- or due-date order, the list reads this many
    // invoices of the walk beyond the invoice's day testing the filters on each, before it
    // leaves the filters kept on their indexes to them (listAroundBlocks).
    static constexpr int NearInvoices = 1000;
    static constexpr int BroadShare = 10;
    // Whether the filter was weighed and every condition of it on the heads is one the engine
    // tests on each invoice (none, weighed broad, or the date range that bounds the walk): the
    // walk of the order's
    // index is then named to the engine, which would else add bitmaps of the indexes of the
    // conditions (even of the order's index's twin over the date range that bounds it).
    static bool walkedAlone(const InvoiceListFilter &filter);
    // The index of the order's walk: grouped by currency, the one that starts with it; reversed,
    // the descending twin.
    static QString orderIndex(int order, bool grouped, bool reversed);
    // Whether the walk of the list's order is bounded by the date filter's range (the order is
    // by the filtered date): the date's condition then stays on its index.
    static bool dateBoundsTheWalk(const InvoiceListFilter &filter);

    // The book ids of the filter that are whole numbers above 0; empty when every book is shown.
    static QList<int> chosenBooks(const InvoiceListFilter &filter);
};
