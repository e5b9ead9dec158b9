// The receivables and payables overview: open invoices and goods receipts copied into memory
// tables with what is still due on each, and the sums per currency.

#include "listdatasets.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/querytext.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/customergroupchoice.h"
#include "data/lists/listneighbours.h"
#include "data/lists/receivablesbuild.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDateTime>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Two halves fill the overview, and SetCreditDebitList picks one or both. A ReceivablesBuild fills
// IncomingListT, after which IncomingListLoaded adds up the rows and sets the order; the payables
// are copied row by row from OutgoingListQ into OutgoingListT, and a statement of their own sums
// them. defineMemoryTables has to run before either, as it gives the tables their columns. The
// group colours and the decimals per book and currency are cached in the object and renewed when
// receivables are loaded. The remaining methods filter the lists or look for marked rows.
const QString OutgoingListSql =
    u"SELECT ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, ROGZDAT, FIZMOD, FIZHATIDO, "
    u"SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) SUMBRUTTO, LEFTSYMBOL, RIGHTSYMBOL FROM BEBIZF, BEBIZT "
    u"WHERE FIZETVE=0 AND BEBIZF.ID=BEBIZT.SZAMLAAZO AND BEBIZF.SZAMLATIP IN (0,4) GROUP BY "
    u"BEBIZF.ID, ELOTAG, SORSZAM, UTOTAG, SZALLITONEV, ROGZDAT, FIZMOD, FIZHATIDO, LEFTSYMBOL, "
    u"RIGHTSYMBOL ORDER BY ROGZDAT;"_s;

// Throws rather than return null, since the callers set the statement on the result at once.
QueryProvider &queryOf(DataSet &dataSet)
{
    auto *provider = dynamic_cast<QueryProvider *>(dataSet.provider());
    if (!provider)
        throw std::logic_error("The list has no query behind it.");
    return *provider;
}

// A null field becomes an invalid date, which daysLate takes as not late.
QDate dateOf(const Field &field)
{
    return field.isNull() ? QDate() : field.asDateTime().date();
}

QString documentNumber(const DataSet &query)
{
    return ListDataSets::FullNumber(query.fieldByName(u"ELOTAG"_s).asString(),
                                    query.fieldByName(u"SORSZAM"_s).asInteger(),
                                    query.fieldByName(u"UTOTAG"_s).asString(), true);
}

// Days a document is late: none until the day after its due date.
int daysLate(const QDate &due, const QDate &today)
{
    // Due and today both on 10 March give 0, today on 11 March gives 1, and a document without a
    // due date gives 0.
    return due.isValid() && today > due ? int(due.daysTo(today)) : 0;
}

// Eight characters hold both symbols, which are four each at most. The onCalcFields handler fills
// the field.
void addSymbolDisplay(DataSet &table)
{
    table.addField(u"SymbolDisplay"_s, FieldType::String, 8, FieldKind::Calculated);
}

// Without a usable bookmark, as when the noted row is gone, the cursor stays where the search left
// it.
void restorePosition(DataSet &dataSet, const Bookmark &position)
{
    if (position.isValid() && dataSet.bookmarkValid(position))
        dataSet.gotoBookmark(position);
}

} // namespace

// Adds fields, indexes and handlers, so it is meant to run once and before the tables first open.
// The order inside matters as well: the second handler of IncomingListT wraps the one set in the
// loop before it.
void ListDataSets::defineMemoryTables()
{
    DataSet &incoming = m_data.IncomingListT;
    incoming.addField(u"CERTTYPE"_s, FieldType::Integer);
    incoming.addField(u"CERTID"_s, FieldType::Integer);
    incoming.addField(u"CERTBOOKID"_s, FieldType::Integer);
    incoming.addField(u"PREFIX"_s, FieldType::String, 4);
    incoming.addField(u"SORSZAM"_s, FieldType::Integer);
    incoming.addField(u"YEAR"_s, FieldType::Integer);
    incoming.addField(u"FULLSORSZAM"_s, FieldType::String, 24);
    incoming.addField(u"NEV"_s, FieldType::String, 100);
    incoming.addField(u"ROGZDAT"_s, FieldType::Date);
    incoming.addField(u"FIZMOD"_s, FieldType::String, 32);
    incoming.addField(u"FIZHATIDO"_s, FieldType::Date);
    incoming.addField(u"EXPIRED"_s, FieldType::Boolean);
    incoming.addField(u"CUSTOMERID"_s, FieldType::Integer);
    incoming.addField(u"SELECTED"_s, FieldType::Boolean);
    incoming.addField(u"INSTALMENT"_s, FieldType::Boolean);
    incoming.addField(u"SENTIMPERATIVE"_s, FieldType::Integer);
    incoming.addField(u"DAY"_s, FieldType::Integer);
    // A number here, as CalcIncomingSum adds it up; the same column of OutgoingListT is text,
    // because the payables are summed in SQL.
    incoming.addField(u"SUMBRUTTO"_s, FieldType::Float);
    incoming.addField(u"LEFTSYMBOL"_s, FieldType::String, 4);
    incoming.addField(u"RIGHTSYMBOL"_s, FieldType::String, 4);
    addSymbolDisplay(incoming);
    incoming.addField(u"RETENTION"_s, FieldType::Boolean);
    incoming.addField(u"CURRENCYID"_s, FieldType::Integer);
    incoming.addField(u"CUSTOMERGROUPID"_s, FieldType::Integer);
    // The colour of the customer's group (CUSTOMERGROUP.COLOR); empty without a group.
    incoming.addField(u"CustomerGroupColor"_s, FieldType::Integer, 0, FieldKind::Calculated);
    // The orders' indexes, as the first rows are read in them.
    for (const ReceivablesOrderIndex &index : receivablesOrderIndexes())
        incoming.addIndex(index.name, index.fields,
                          index.descending ? IndexOptions(IndexOption::Descending)
                                           : IndexOptions());
    incoming.setIndexName(u"DAY_IDX"_s);

    DataSet &outgoing = m_data.OutgoingListT;
    outgoing.addField(u"CERTTYPE"_s, FieldType::Integer);
    outgoing.addField(u"FULLSORSZAM"_s, FieldType::String, 24);
    outgoing.addField(u"NEV"_s, FieldType::String, 100);
    outgoing.addField(u"ROGZDAT"_s, FieldType::Date);
    outgoing.addField(u"FIZMOD"_s, FieldType::String, 32);
    outgoing.addField(u"FIZHATIDO"_s, FieldType::Date);
    outgoing.addField(u"SUMBRUTTO"_s, FieldType::String, 40); // already formatted
    outgoing.addField(u"LEFTSYMBOL"_s, FieldType::String, 4);
    outgoing.addField(u"RIGHTSYMBOL"_s, FieldType::String, 4);
    outgoing.addField(u"EXPIRED"_s, FieldType::Boolean);
    outgoing.addField(u"DAY"_s, FieldType::Integer);
    addSymbolDisplay(outgoing);
    outgoing.addIndex(u"ROGZDAT_IDX"_s, u"ROGZDAT"_s);
    outgoing.addIndex(u"FIZHATIDO_IDX"_s, u"FIZHATIDO"_s);
    outgoing.setIndexName(u"FIZHATIDO_IDX"_s);

    for (DataSet *table : {&incoming, &outgoing}) {
        // Joins the two symbols as they are: a left "$" and an empty right one give "$".
        table->onCalcFields = [](DataSet &ds) {
            ds.fieldByName(u"SymbolDisplay"_s)
                .setValue(ds.fieldByName(u"LEFTSYMBOL"_s).asString() +
                          ds.fieldByName(u"RIGHTSYMBOL"_s).asString());
        };
        // Runs at each opening, so the captions are looked up then and not when the tables are
        // defined. Each name listed below has to exist in both tables.
        const auto labels = [this, table](DataSet &ds) {
            const std::pair<QString, QString> labels[] = {
                {u"FULLSORSZAM"_s, text(u"VoucherCaption"_s)},
                {u"NEV"_s, text(u"VevoCaption"_s)},
                {u"ROGZDAT"_s, text(u"SzlakeltCaption"_s)},
                {u"FIZMOD"_s, text(u"FizmodCaption"_s)},
                {u"FIZHATIDO"_s, text(u"FizhatCaption"_s)},
                {u"SUMBRUTTO"_s, text(u"BruttoErtekCaption"_s)},
                {u"SymbolDisplay"_s, text(u"CurrencyCaption"_s)},
                {u"DAY"_s, text(u"ExpiredDayCaption"_s)},
            };
            for (const auto &[name, label] : labels)
                ds.fieldByName(name).setDisplayLabel(label);
            if (table == &m_data.IncomingListT) {
                // What is due keeps the decimals of its invoice: a euro invoice its cents.
                ds.fieldByName(u"SUMBRUTTO"_s).onGetText = [this](const Field &f, bool) {
                    return KvFormatFloat(receivablesRounding(receivableDecimals(f.dataSet()))
                                             .TotalData,
                                         f.asFloat(), m_neighbours.ProgramNumberFormat());
                };
            }
        };
        table->afterOpen = labels;
    }
    // The assignment replaces the handler set in the loop, so that one is captured first and
    // called from inside; without it SymbolDisplay would stay empty for the receivables.
    incoming.onCalcFields = [this, symbols = incoming.onCalcFields](DataSet &ds) {
        symbols(ds);
        const int group = int(ds.fieldByName(u"CUSTOMERGROUPID"_s).asInteger());
        Field &colour = ds.fieldByName(u"CustomerGroupColor"_s);
        // A group missing from the cache gets colour 0, while a row without a group gets an empty
        // value, so the two can be told apart.
        if (group > 0)
            colour.setValue(m_customerGroupColors.value(group, 0));
        else
            colour.setValue(QVariant());
    };

    DataSet &sums = m_data.IncomingSumByCurrencyT;
    sums.addField(u"VALUTAID"_s, FieldType::Integer);
    sums.addField(u"SUMBRUTTO"_s, FieldType::Float);
    sums.addField(u"LEFTSYMBOL"_s, FieldType::String, 4);
    sums.addField(u"RIGHTSYMBOL"_s, FieldType::String, 4);
    // The most decimals of the currency's rows, which its sum keeps.
    sums.addField(u"DECIMALS"_s, FieldType::Integer).setVisible(false);
    sums.addField(u"SumDisplay"_s, FieldType::String, 60, FieldKind::Calculated);
    sums.addIndex(u"Symbol_idx"_s, u"LEFTSYMBOL;RIGHTSYMBOL"_s);
    sums.setIndexName(u"Symbol_idx"_s);

    DataSet &outgoingSums = m_data.OutgoingSumQ;
    outgoingSums.addField(u"SumDisplay"_s, FieldType::String, 60, FieldKind::Calculated);
    for (DataSet *table : {&sums, &outgoingSums}) {
        const bool receivables = table == &sums;
        // The two tables differ in their rounding: a receivables sum carries its decimals in the
        // row, a payables sum takes InvoiceRoundData.
        table->onCalcFields = [this, receivables](DataSet &ds) {
            const TRoundDataStorage rounding =
                receivables
                    ? receivablesRounding(quint8(ds.fieldByName(u"DECIMALS"_s).asInteger()))
                    : m_neighbours.InvoiceRoundData();
            const QString shown =
                ds.fieldByName(u"LEFTSYMBOL"_s).asString() + u' ' +
                KvFormatFloat(rounding.TotalData, ds.fieldByName(u"SUMBRUTTO"_s).asFloat(),
                              m_neighbours.ProgramNumberFormat()) +
                u' ' + ds.fieldByName(u"RIGHTSYMBOL"_s).asString();
            // Trimmed because one symbol may be empty: an empty left one would leave a space
            // before the amount.
            ds.fieldByName(u"SumDisplay"_s).setValue(shown.trimmed());
        };
    }
}

// CreditDebitTarget 0 fills both lists, 1 the receivables and 2 the payables. CheckResult gets
// only the counts of the side that ran, so the others keep what the caller put there.
void ListDataSets::SetCreditDebitList(int CreditDebitTarget, int CreditInputType,
                                      int DebitInputType, const TCreditListFilter &CreditListFilter,
                                      TCreditDebitResult &CheckResult, bool NeedCustomerGroupFilter)
{
    Q_UNUSED(CreditInputType)
    if (CreditDebitTarget == 0 || CreditDebitTarget == 1)
        receivables(CreditListFilter, CheckResult, NeedCustomerGroupFilter);
    if (CreditDebitTarget == 0 || CreditDebitTarget == 2)
        payables(DebitInputType, CheckResult);
}

ReceivablesQuery ListDataSets::IncomingListQuery(const TCreditListFilter &filter,
                                                 bool needCustomerGroupFilter) const
{
    ReceivablesQuery query;
    if (filter.UseDateFilter)
        query.dateRange = {DateTimeToFBSQL(DateTimeValue::toDateTime(filter.StartDate), 1),
                           DateTimeToFBSQL(DateTimeValue::toDateTime(filter.EndDate), 2)};
    if (needCustomerGroupFilter) {
        // No group chosen yet: the default group, as the page's group filter shows it.
        const TConfig *config = m_shell.config();
        query.customerGroup =
            listCustomerGroup(m_data.DataBase, config ? config->GetCustomerGroupFilterID() : 0).id;
    }
    query.creditType = filter.CreditType;
    query.order = filter.OrderType;
    return query;
}

std::unique_ptr<ReceivablesBuild> ListDataSets::IncomingListBuild(const ReceivablesQuery &query)
{
    // Today's date is taken once here, so a build running over midnight keeps to one day. The
    // caller has to read it to the end before IncomingListLoaded sums the rows.
    return std::make_unique<ReceivablesBuild>(m_data.DataBase, m_data.IncomingListT, m_neighbours,
                                              query, QDate::currentDate());
}

TRoundDataStorage ListDataSets::receivablesRounding(quint8 decimals) const
{
    return roundDataInCurrency(m_neighbours.BaseRoundData(), decimals);
}

quint8 ListDataSets::receivableDecimals(const DataSet &row) const
{
    const Field *book = row.findField(u"CERTBOOKID"_s);
    const Field *currency = row.findField(u"CURRENCYID"_s);
    return receivableDecimals(book ? int(book->asInteger()) : 0,
                              currency ? int(currency->asInteger()) : 0);
}

quint8 ListDataSets::receivableDecimals(int bookId, int currencyId) const
{
    // Each pair of book and currency calls invoiceTotalDecimals once; later rows and the display
    // of amounts take the cached value. IncomingListLoaded clears the cache, so a changed rounding
    // shows after the next load.
    const std::pair<int, int> key{bookId, currencyId};
    auto found = m_receivableDecimals.constFind(key);
    if (found == m_receivableDecimals.cend())
        found = m_receivableDecimals.insert(
            key, invoiceTotalDecimals(m_data.DataBase, key.first, key.second));
    return *found;
}

// To be called when the rows are in place, since the sums are read from them. An orderType outside
// the indexes keeps the present order.
void ListDataSets::IncomingListLoaded(int orderType)
{
    // The books' roundings as they are now.
    m_receivableDecimals.clear();
    CalcIncomingSum();
    const std::vector<ReceivablesOrderIndex> &indexes = receivablesOrderIndexes();
    // Loaded in this order already: set again, it would sort every row once more.
    if (orderType >= 0 && orderType < int(indexes.size()) &&
        m_data.IncomingListT.indexName() != indexes[size_t(orderType)].name)
        m_data.IncomingListT.setIndexName(indexes[size_t(orderType)].name);
}

void ListDataSets::receivables(const TCreditListFilter &filter, TCreditDebitResult &result,
                               bool needCustomerGroupFilter)
{
    // Read before the rows, as their calculated colour field looks in this cache.
    ReadCustomerGroupColors();
    const std::unique_ptr<ReceivablesBuild> build =
        IncomingListBuild(IncomingListQuery(filter, needCustomerGroupFilter));
    m_dialogs.StartStaticProgress(text(u"Refresh"_s) + u"..."_s);
    try {
        // Reads in portions until readMore returns true, so that the progress display can move
        // between them; loadAll follows only then.
        while (!build->readMore(ReceivablesBuild::HeadsAtOnce))
            m_dialogs.UpdateStaticProgress();
        build->loadAll();
    } catch (...) {
        // The progress display must go away on failure too; the exception then goes on to the
        // caller.
        m_dialogs.StopStaticprogress();
        throw;
    }
    m_dialogs.StopStaticprogress();
    IncomingListLoaded(filter.OrderType);
    result.IncomingCount = build->rowCount();
    result.ExpiredIncomingCount = build->expiredCount();
}

// All unpaid documents of the statement are copied, whatever debitInputType is: it narrows only
// the sums. The rows themselves are narrowed by SetOutgoingFilter.
void ListDataSets::payables(int debitInputType, TCreditDebitResult &result)
{
    DataSet &table = m_data.OutgoingListT;
    if (table.isActive())
        table.close();
    table.open();
    // Emptied before the copy, so that rows of an earlier run cannot appear beside the new ones.
    table.emptyDataSet();

    DataSet &query = m_data.OutgoingListQ;
    if (query.isActive())
        query.close();
    queryOf(query).setCommandText(OutgoingListSql);
    query.open();
    const TRoundDataStorage rounding = m_neighbours.IncomingCertRoundData();
    const QDate today = QDate::currentDate();
    int expired = 0;
    table.disableControls();
    for (query.first(); !query.eof(); query.next()) {
        const QDate due = dateOf(query.fieldByName(u"FIZHATIDO"_s));
        const int late = daysLate(due, today);
        table.append();
        table.fieldByName(u"CERTTYPE"_s).setAsInteger(4);
        table.fieldByName(u"FULLSORSZAM"_s).setAsString(documentNumber(query));
        table.fieldByName(u"NEV"_s).setValue(query.fieldByName(u"SZALLITONEV"_s).value());
        table.fieldByName(u"ROGZDAT"_s).setValue(query.fieldByName(u"ROGZDAT"_s).value());
        table.fieldByName(u"FIZMOD"_s).setValue(query.fieldByName(u"FIZMOD"_s).value());
        table.fieldByName(u"FIZHATIDO"_s).setValue(query.fieldByName(u"FIZHATIDO"_s).value());
        table.fieldByName(u"SUMBRUTTO"_s)
            .setAsString(KvFormatFloat(rounding.TotalData,
                                       query.fieldByName(u"SUMBRUTTO"_s).asFloat(),
                                       m_neighbours.ProgramNumberFormat()));
        table.fieldByName(u"LEFTSYMBOL"_s).setValue(query.fieldByName(u"LEFTSYMBOL"_s).value());
        table.fieldByName(u"RIGHTSYMBOL"_s).setValue(query.fieldByName(u"RIGHTSYMBOL"_s).value());
        // Derived from the same number as DAY, so the two agree: 3 days late gives true, 0 gives
        // false. SetOutgoingFilter relies on this flag.
        table.fieldByName(u"EXPIRED"_s).setAsBoolean(late > 0);
        table.fieldByName(u"DAY"_s).setAsInteger(late);
        table.post();
        if (late > 0)
            ++expired;
    }
    table.enableControls();
    CalcOutgoingSum(debitInputType);
    // The count is read while the query is still open; the loop appends one row for each of its
    // rows, so it is also the number of documents copied.
    result.OutgoingCount = query.recordCount();
    result.ExpiredOutgoingCount = expired;
    query.close();
}

void ListDataSets::ReadCustomerGroupColors()
{
    // Cleared first, so a group deleted since the last load leaves no colour behind.
    m_customerGroupColors.clear();
    Cursor groups = m_data.DataBase.openCursor(u"SELECT ID, COLOR FROM CUSTOMERGROUP"_s);
    while (groups.next())
        m_customerGroupColors.insert(groups.toInt(0), groups.isNull(1) ? 0 : groups.toInt(1));
}

void ListDataSets::CalcIncomingSum()
{
    DataSet &list = m_data.IncomingListT;
    DataSet &sums = m_data.IncomingSumByCurrencyT;
    if (sums.isActive())
        sums.close();
    sums.open();
    // The sums are emptied before the test below, so a closed list leaves an open table without
    // rows, not old sums.
    sums.emptyDataSet();
    if (!list.isActive())
        return;
    struct Sum
    {
        double amount = 0;
        QVariant left, right;
        // Raised to the largest number met: with rows of 0 and 2 decimals it ends at 2, so 1000
        // and 10.55 add up to a shown 1010.55.
        quint8 decimals = 0;
    };
    QMap<qint64, Sum> byCurrency;
    // The rows that show, in their order, read in place (the current row stays).
    const int currencyAt = list.fieldByName(u"CURRENCYID"_s).index(),
              amountAt = list.fieldByName(u"SUMBRUTTO"_s).index(),
              leftAt = list.fieldByName(u"LEFTSYMBOL"_s).index(),
              rightAt = list.fieldByName(u"RIGHTSYMBOL"_s).index();
    const int bookAt = list.fieldByName(u"CERTBOOKID"_s).index();
    for (int row = 0, rows = list.fetchedRecordCount(); row < rows; ++row) {
        Sum &sum = byCurrency[list.valueAt(row, currencyAt).toLongLong()];
        sum.amount += list.valueAt(row, amountAt).toDouble();
        sum.left = list.valueAt(row, leftAt);
        sum.right = list.valueAt(row, rightAt);
        sum.decimals = std::max(sum.decimals,
                                receivableDecimals(list.valueAt(row, bookAt).toInt(),
                                                   list.valueAt(row, currencyAt).toInt()));
    }
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it) {
        sums.append();
        sums.fieldByName(u"VALUTAID"_s).setAsInteger(it.key());
        // Amounts of cents added up: no binary remainder of the order they were added in.
        sums.fieldByName(u"SUMBRUTTO"_s).setAsFloat(roundedToDecimals(it->amount, 4));
        sums.fieldByName(u"LEFTSYMBOL"_s).setValue(it->left);
        sums.fieldByName(u"RIGHTSYMBOL"_s).setValue(it->right);
        sums.fieldByName(u"DECIMALS"_s).setAsInteger(it->decimals);
        sums.post();
    }
}

// Each line counts as quantity times price times (AFA/100+1), so 2 at 100 with an AFA of 25 adds
// 250. InputType 0 or 1 narrows by due date; another value sums everything unpaid.
void ListDataSets::CalcOutgoingSum(int InputType)
{
    const QString today = DateToFBSQL(QDate::currentDate());
    QString sql = u"SELECT SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) SUMBRUTTO, CURRENCY.LEFTSYMBOL, "
                  u"CURRENCY.RIGHTSYMBOL, BEBIZF.VALUTAID FROM BEBIZF, BEBIZT, CURRENCY WHERE "
                  u"FIZETVE=0 AND BEBIZF.ID=BEBIZT.SZAMLAAZO AND BEBIZF.SZAMLATIP IN (0,4) AND "
                  u"BEBIZF.VALUTAID=CURRENCY.ID"_s;
    // A document due today belongs to this side, as in daysLate.
    if (InputType == 0)
        sql += u" AND FIZHATIDO>='"_s + today + u"' "_s; // not yet due
    else if (InputType == 1)
        sql += u" AND FIZHATIDO<'"_s + today + u"' "_s; // overdue
    sql += u" GROUP BY BEBIZF.VALUTAID, CURRENCY.LEFTSYMBOL, CURRENCY.RIGHTSYMBOL;"_s;
    DataSet &sums = m_data.OutgoingSumQ;
    if (sums.isActive())
        sums.close();
    queryOf(sums).setCommandText(sql);
    sums.open();
}

// 0 shows the documents not overdue, 1 the overdue ones, 2 all; other values change nothing. The
// sums per currency are not renewed here: CalcIncomingSum reads the rows that show, so it can give
// other figures when run after a filter change.
void ListDataSets::SetIncomingFilter(int InputType)
{
    DataSet &list = m_data.IncomingListT;
    if (InputType == 0 || InputType == 1) {
        list.setFilter(InputType == 0 ? u"EXPIRED=false"_s : u"EXPIRED=true"_s);
        list.setFiltered(true);
    } else if (InputType == 2) {
        list.setFiltered(false);
    }
}

// Works on the EXPIRED flag that payables stored, so it goes by the day of the load.
void ListDataSets::SetOutgoingFilter(int InputType)
{
    DataSet &list = m_data.OutgoingListT;
    if (InputType == 0 || InputType == 1) {
        list.setFilter(InputType == 0 ? u"EXPIRED=false"_s : u"EXPIRED=true"_s);
        list.setFiltered(true);
    } else if (InputType == 2) {
        list.setFiltered(false);
    }
}

// One marked row is enough for true. The search moves the cursor, so the position is noted first
// and restored while the controls are still off, and attached views do not show the walk.
bool ListDataSets::MoreCustomerSelected(DataSet &Customers)
{
    const Bookmark position = Customers.bookmark();
    Customers.disableControls();
    bool found = false;
    for (Customers.first(); !Customers.eof() && !found; Customers.next())
        found = Customers.fieldByName(u"SELECTED"_s).asBoolean();
    restorePosition(Customers, position);
    Customers.enableControls();
    return found;
}

int ListDataSets::MoreInvoiceSelected(bool NeedAllCount)
{
    return CountMarkedRows(m_data.SzlalistQ, u"SELECTED"_s, NeedAllCount);
}

// Reads the values by row number, so the cursor stays and a const dataset will do. A closed list
// or a missing mark field counts as nothing marked. Of five marked rows it returns 5, or 1 when
// NeedAllCount is false.
int ListDataSets::CountMarkedRows(const DataSet &List, const QString &MarkField, bool NeedAllCount)
{
    const Field *mark = List.isActive() ? List.findField(MarkField) : nullptr;
    if (!mark)
        return 0;
    int count = 0;
    for (int row = 0, rows = List.fetchedRecordCount(); row < rows; ++row) {
        if (List.valueAt(row, mark->index()).toBool()) {
            ++count;
            if (!NeedAllCount)
                break;
        }
    }
    return count;
}

// Looks only at rows already fetched and asks for no more of them; on false the cursor has not
// moved.
bool ListDataSets::LocateAmongReadRows(DataSet &List, const QString &KeyField, int Key)
{
    const int key = List.fieldByName(KeyField).index();
    for (int row = 0, rows = List.fetchedRecordCount(); row < rows; ++row) {
        if (List.valueAt(row, key).toInt() == Key) {
            // Record numbers start at 1, the row positions at 0.
            List.setRecNo(row + 1);
            return true;
        }
    }
    return false;
}

// Moves the cursor on purpose and leaves it on the first marked row; if none is marked it stops at
// the end of the dataset. In the body the name DataSet means the parameter, not the class.
void ListDataSets::GoFirstSelected(DataSet &DataSet, const QString &SelectFieldname)
{
    DataSet.disableControls();
    DataSet.first();
    while (!DataSet.eof() && !DataSet.fieldByName(SelectFieldname).asBoolean())
        DataSet.next();
    DataSet.enableControls();
}
