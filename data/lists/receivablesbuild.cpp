#include "receivablesbuild.h"

#include "data/datamodule/invoicesums.h"
#include "data/lists/listdatasets.h"
#include "data/lists/listneighbours.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetsortkey.h"
#include "foundation/db/connection.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The open invoices of the list; the customer must exist (the rows carry its group). For the
// first rows the customer is joined from the left, looked up by its key for each invoice met, so
// that the engine walks the invoices in the index of the order rather than starting from the
// customers and sorting; an invoice without its customer is left out by the condition on C.ID.
// The pieces of the whole list, and the list read at once, look up each customer once, by
// batches of ids (%1: the group's column).
const QString HeadColumns =
    u"F.ID, F.ELOTAG, F.SORSZAM, F.UTOTAG, F.INVOICEBOOKID, F.VEVONEV, F.VEVOAZO, F.ROGZDAT, "
    u"F.FIZMOD, F.RETENTION_W_AMOUNT, F.RETENTION_P_AMOUNT, F.RETENTIONDATE, F.FIZHATIDO, "
    u"F.LEFTSYMBOL, F.RIGHTSYMBOL, F.VALUTAID, %1, F.ENVFEE_ENABLED, "
    u"F.ENVFEEINPRODUCTPRICE, F.ENVFEEFUNCTION, F.DUEAMOUNT"_s;
const QString OpenInvoices = u"FIZETVE=0 AND SZAMLATIP IN (0,4)"_s;
// An invoice is late from the day after its due date: its due date is before today's start. The
// late ones in date order are found by walking the date index (they are the older ones); those
// not yet due (the newer ones, usually few) by the due date's index, then sorted.
const QString Late = u" AND F.FIZHATIDO < ?"_s;
const QString LateByDate = u" AND F.FIZHATIDO+0 < ?"_s;
const QString NotLate = u" AND (F.FIZHATIDO >= ? OR F.FIZHATIDO IS NULL)"_s;
// The same in the orders of other indexes, so that the engine walks those.
const QString NotLateByValue = u" AND (F.FIZHATIDO+0 >= ? OR F.FIZHATIDO+0 IS NULL)"_s;
// The orders the first rows are read in: ties in date order, then by id, as the rows of the
// whole list are loaded. The number and the customer orders read a statement for each year and
// prefix, or each name, in the table's order of those values (text in the Hungarian alphabet's
// order, which the database's own order is not).
const QString DateOrder = u"F.FIZETVE, F.ROGZDAT, F.ID"_s;
const QString DueOrder = u"F.FIZETVE, F.FIZHATIDO, F.ROGZDAT, F.ID"_s;
const QString NumberOrder = u"F.FIZETVE, F.UTOTAG, F.ELOTAG, F.SORSZAM, F.ROGZDAT, F.ID"_s;
const QString CustomerOrder = u"F.FIZETVE, F.VEVONEV, F.ROGZDAT, F.ID"_s;
// The amount order walks what is due as the heads keep it (kept by the database's triggers); the
// open invoices without it (their gross not written yet, or dropped by a change of their lines)
// are read apart, as those carrying a retention.
const QString AmountOrder = u"F.FIZETVE, F.DUEAMOUNT, F.ROGZDAT, F.ID"_s;
const QString AmountKnown = u" AND F.DUEAMOUNT IS NOT NULL"_s;
// Those without it are the first entries of the amount's index (nulls first): read in its order
// until the first with it. (Asked for "IS NULL", the engine would read every open invoice's
// entry.)
const QString AmountUnknown = u" AND F.FIZETVE=0"_s;
// An open invoice carrying a retention, and one carrying none (each condition with the open flag,
// so that the engine reads the retentions' indexes). Above zero is from the least value above it
// (RetainedAbove, bound): asked for "> 0", the engine would step over the index entry of every
// open invoice without a retention, all equal to zero, before the first one above.
const QString Retained =
    u" AND ((F.FIZETVE=0 AND F.RETENTION_W_AMOUNT >= ?) OR (F.FIZETVE=0 AND "
    u"F.RETENTION_W_AMOUNT < 0) OR (F.FIZETVE=0 AND F.RETENTION_P_AMOUNT >= ?) OR (F.FIZETVE=0 "
    u"AND F.RETENTION_P_AMOUNT < 0))"_s;
const QVariantList RetainedAbove = {std::numeric_limits<double>::denorm_min(),
                                    std::numeric_limits<double>::denorm_min()};
const QString NotRetained =
    u" AND COALESCE(F.RETENTION_W_AMOUNT, 0) = 0 AND COALESCE(F.RETENTION_P_AMOUNT, 0) = 0"_s;
// Invoices whose what-is-due is read in one statement while the first rows are read.
constexpr int FirstRowsBatch = 100;
// Customers looked up by one statement: the engine tests every id given against each customer
// it reads, so a long list costs more per customer than a few more statements.
constexpr int CustomersBatch = 10;
// The heads held at once while every open invoice is read; the most room made for a piece.
constexpr int PieceReserved = 5000;
// What was paid by instalments on each invoice of a condition.
const QString PaidByInvoice =
    u"SELECT INVOICEID, SUM(PAYVALUE) FROM INSTALMENT_INVOICE WHERE %1 GROUP BY INVOICEID"_s;

// The index of the open invoices that gives a first rows' order.
QString openOrderIndex(const QString &order)
{
    if (order == DateOrder)
        return u"SZLAKIF_OPENDATEORDER"_s;
    if (order == DueOrder)
        return u"SZLAKIF_OPENDUEORDER"_s;
    if (order == NumberOrder)
        return u"SZLAKIF_OPENNUMBERORDER"_s;
    if (order == CustomerOrder)
        return u"SZLAKIF_OPENCUSTOMERORDER"_s;
    if (order == AmountOrder)
        return u"SZLAKIF_OPENAMOUNTORDER"_s;
    return {};
}

QString placeholders(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += i == 0 ? u"?"_s : u",?"_s;
    return text;
}

// The invoice date as a number that orders as the date and time do; none first. Read from the
// wall-clock date and time: no time zone is asked.
qint64 dateKey(const QVariant &date)
{
    if (date.isNull())
        return std::numeric_limits<qint64>::min();
    const QDateTime at = date.toDateTime();
    return at.date().toJulianDay() * 86400000 + at.time().msecsSinceStartOfDay();
}

} // namespace

const std::vector<ReceivablesOrderIndex> &receivablesOrderIndexes()
{
    static const std::vector<ReceivablesOrderIndex> indexes = {
        {u"DAY_IDX"_s, u"DAY"_s, true},
        {u"ROGZDAT_IDX"_s, u"ROGZDAT"_s},
        {u"SORSZAM_IDX"_s, u"YEAR;PREFIX;SORSZAM"_s},
        {u"NEV_IDX"_s, u"NEV"_s},
        {u"SUMBRUTTO_IDX"_s, u"SUMBRUTTO"_s},
        {u"FIZHATIDO_IDX"_s, u"FIZHATIDO"_s},
    };
    return indexes;
}

struct ReceivablesBuild::Head
{
    enum Column {
        Id,
        Prefix,
        Serial,
        Year,
        Book,
        Name,
        Customer,
        Date,
        PayMode,
        Withheld,
        Retained,
        RetentionDate,
        DueDate,
        Left,
        Right,
        Currency,
        Group,
        FeesOn,
        FeesInPrice,
        FeeFunction,
        Due, // what is due as the head keeps it
        Count
    };
    QVariant values[Count];
    void read(const Cursor &cursor)
    {
        for (int i = 0; i < Count; ++i)
            values[i] = cursor.value(i);
    }
    int id() const { return values[Id].toInt(); }
    int flag(Column column) const { return values[column].isNull() ? 0 : values[column].toInt(); }
    bool chargesFees() const
    {
        return feesChargedBesidePrices(flag(FeesOn), flag(FeesInPrice), flag(FeeFunction));
    }
    bool isNull(Column column) const { return values[column].isNull(); }
    double toDouble(Column column) const { return values[column].toDouble(); }
};

ReceivablesBuild::ReceivablesBuild(Connection &db, DataSet &table, ListNeighbours &neighbours,
                                   ReceivablesQuery query, QDate today)
    : m_db(db)
    , m_table(table)
    , m_neighbours(neighbours)
    , m_query(std::move(query))
    , m_today(today)
{
    // The rows are written with a value for every field, in field order.
    for (int i = 0; i < m_table.fieldCount(); ++i)
        m_columns.insert(m_table.field(i).name().toUpper(), i);
}

ReceivablesBuild::~ReceivablesBuild() = default;

int ReceivablesBuild::columnOf(const QString &name) const
{
    return m_columns.value(name);
}

QString ReceivablesBuild::headsStatement(HeadsRead read, const QString &condition,
                                         const QString &order, int first,
                                         const QString &walk) const
{
    // The date range, while reading by id, is written so that the engine walks the ids (an
    // expression has no index): its index would have every piece sort the whole range.
    QString sql = u"SELECT "_s;
    if (first > 0)
        sql += u"FIRST %1 "_s.arg(first);
    if (read == HeadsRead::FirstRows || read == HeadsRead::Retained) {
        // The retained ones by the retentions' indexes alone (their condition holds the open
        // flag).
        sql += HeadColumns.arg(u"C.CUSTOMERGROUPID"_s) +
               u" FROM SZLAKIF F LEFT JOIN CUSTOMER C ON C.ID=F.VEVOAZO WHERE "_s +
               // The type is tested on each invoice met, never by its index: the normal
               // invoices are nearly every invoice, paid or not, and the engine would mark each
               // of them in a bitmap of the type's index before the first row, to filter a walk
               // of an order's index (or of the retentions' indexes) that it narrows little.
               (read == HeadsRead::Retained ? u"F.SZAMLATIP+0 IN (0,4)"_s
                                            : u"F.FIZETVE=0 AND F.SZAMLATIP+0 IN (0,4)"_s) +
               u" AND C.ID IS NOT NULL"_s;
        if (m_query.customerGroup)
            sql += u" AND C.CUSTOMERGROUPID = %1"_s.arg(*m_query.customerGroup);
    } else {
        sql += HeadColumns.arg(u"CAST(NULL AS INTEGER)"_s) +
               u" FROM SZLAKIF F WHERE F.FIZETVE=0 AND F.SZAMLATIP IN (0,4)"_s;
    }
    if (m_query.dateRange)
        sql += u" AND F.ROGZDAT%1 BETWEEN '%2' AND '%3'"_s.arg(
            read == HeadsRead::Piece ? u"+0"_s : QString(), m_query.dateRange->first,
            m_query.dateRange->second);
    sql += condition;
    if (!walk.isEmpty())
        sql += u" PLAN JOIN (F ORDER %1, C INDEX (CUSTOMER_PK))"_s.arg(walk);
    return order.isEmpty() ? sql : sql + u" ORDER BY "_s + order;
}

bool ReceivablesBuild::firstRowsReadable()
{
    if (m_query.order < 0 || m_query.order > 5)
        return false;
    // A retention moves no invoice in the date order of every type.
    m_retainedApart = m_query.order != 1 || m_query.creditType != 2;
    if (!m_retainedApart)
        return true;
    m_retained =
        readHeads(headsStatement(HeadsRead::Retained, Retained, {}, RetainedAtMost + 1),
                  RetainedAbove, 16);
    if (m_query.order == 4 && m_retained.size() <= size_t(RetainedAtMost)) {
        QSet<int> retained;
        for (const Head &head : m_retained)
            retained.insert(head.id());
        Cursor unknown = m_db.openCursor(
            headsStatement(HeadsRead::Retained, AmountUnknown, AmountOrder, RetainedAtMost + 1));
        while (m_retained.size() <= size_t(RetainedAtMost) && unknown.next()) {
            Head head;
            head.read(unknown);
            if (!head.isNull(Head::Due))
                break;
            if (!retained.contains(head.id()))
                m_retained.push_back(std::move(head));
        }
    }
    return m_retained.size() <= size_t(RetainedAtMost);
}

std::vector<ReceivablesBuild::Head>
ReceivablesBuild::readHeads(const QString &statement, const QVariantList &params, int expected)
{
    std::vector<Head> heads;
    heads.reserve(size_t(expected));
    Cursor cursor = m_db.openCursor(statement, params);
    while (cursor.next()) {
        heads.emplace_back().read(cursor);
    }
    return heads;
}

std::string ReceivablesBuild::orderKey(const std::vector<QVariant> &values) const
{
    const ReceivablesOrderIndex &index = receivablesOrderIndexes()[size_t(m_query.order)];
    std::string key;
    for (const QString &name : index.fields.split(u';')) {
        const int column = columnOf(name);
        DataSetSortKey::appendValue(key, values[size_t(column)], m_table.field(column).type(),
                                    false, index.descending);
    }
    return key;
}

std::vector<ReceivablesBuild::FirstRowsPart>
ReceivablesBuild::firstRowsParts(const QVariant &todayStart)
{
    const int order = m_query.order;
    const bool byValue = order == 2 || order == 3 || order == 4;
    const QString type = m_query.creditType == 0   ? (byValue ? NotLateByValue : NotLate)
                         : m_query.creditType == 1 ? (order == 1 || byValue ? LateByDate : Late)
                                                   : QString();
    const QVariantList typeParams = type.isEmpty() ? QVariantList() : QVariantList{todayStart};
    std::vector<FirstRowsPart> parts;
    // Every condition of a part is either a bound of its order's walk (the open flag, the
    // number's year and prefix, the customer's name, the end of the late ones' due dates) or one
    // the engine tests on each invoice the walk meets: the walk is named to the engine, which
    // would else first mark in a bitmap every invoice, paid or not, that an index of such a
    // condition passes (every invoice due before today). The date range is left to the
    // engine's indexes, as are the ones not yet due (read by the due date's index and sorted).
    const auto add = [&](QString condition, const QString &partOrder, QVariantList params,
                         std::vector<std::pair<int, QVariant>> group = {}) {
        const QString walk = m_query.dateRange || condition.contains(NotLate)
                                 ? QString()
                                 : openOrderIndex(partOrder);
        parts.push_back({m_retainedApart ? condition + NotRetained : condition, partOrder, params,
                         std::move(group), walk});
    };
    // A group value as a condition: NULL equals nothing.
    const auto equal = [](const QString &column, const QVariant &value, QString &condition,
                          QVariantList &params) {
        if (value.isNull()) {
            condition += u" AND F.%1 IS NULL"_s.arg(column);
        } else {
            condition += u" AND F.%1 = ?"_s.arg(column);
            params.append(value);
        }
    };
    // The group values in the table's order of them.
    const auto sorted = [](std::vector<std::pair<std::string, std::vector<QVariant>>> keyed) {
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        return keyed;
    };
    switch (order) {
    case 0:
        if (m_query.creditType != 0)
            add(Late, DueOrder, {todayStart});
        if (m_query.creditType != 1)
            add(NotLate, DateOrder, {todayStart});
        break;
    case 2: {
        const int yearAt = columnOf(u"YEAR"_s), prefixAt = columnOf(u"PREFIX"_s);
        for (const QVariant &year : openValues(u"UTOTAG"_s, u"F.FIZETVE, F.UTOTAG"_s)) {
            std::vector<std::pair<std::string, std::vector<QVariant>>> prefixes;
            for (const QVariant &prefix :
                 openValues(u"ELOTAG"_s, u"F.FIZETVE, F.UTOTAG, F.ELOTAG"_s, year)) {
                std::vector<QVariant> values(size_t(m_table.fieldCount()));
                values[size_t(yearAt)] = year;
                values[size_t(prefixAt)] = prefix;
                prefixes.emplace_back(orderKey(values), std::move(values));
            }
            for (const auto &[key, values] : sorted(std::move(prefixes))) {
                QString condition;
                QVariantList params;
                equal(u"UTOTAG"_s, values[size_t(yearAt)], condition, params);
                equal(u"ELOTAG"_s, values[size_t(prefixAt)], condition, params);
                add(condition + type, NumberOrder, params + typeParams,
                    {{Head::Year, values[size_t(yearAt)]},
                     {Head::Prefix, values[size_t(prefixAt)]}});
            }
        }
        break;
    }
    case 3: {
        const int nameAt = columnOf(u"NEV"_s);
        std::vector<std::pair<std::string, std::vector<QVariant>>> names;
        for (const QVariant &name : openValues(u"VEVONEV"_s, u"F.FIZETVE, F.VEVONEV"_s)) {
            std::vector<QVariant> values(size_t(m_table.fieldCount()));
            values[size_t(nameAt)] = name;
            names.emplace_back(orderKey(values), std::move(values));
        }
        for (const auto &[key, values] : sorted(std::move(names))) {
            QString condition;
            QVariantList params;
            equal(u"VEVONEV"_s, values[size_t(nameAt)], condition, params);
            add(condition + type, CustomerOrder, params + typeParams,
                {{Head::Name, values[size_t(nameAt)]}});
        }
        break;
    }
    case 4:
        add(AmountKnown + type, AmountOrder, typeParams);
        break;
    default:
        add(type, order == 1 ? DateOrder : DueOrder, typeParams);
        break;
    }
    return parts;
}

std::vector<ReceivablesBuild::Row> ReceivablesBuild::rowsInBatches(const std::vector<Head> &heads)
{
    const QString batchCondition = u"ID IN (%1)"_s.arg(placeholders(FirstRowsBatch));
    const QString paidCondition = u"INVOICEID IN (%1)"_s.arg(placeholders(FirstRowsBatch));
    std::vector<Row> rows;
    for (size_t from = 0; from < heads.size(); from += FirstRowsBatch) {
        const std::vector<Head> batch(heads.begin() + qsizetype(from),
                                      heads.begin() +
                                          qsizetype(std::min(heads.size(), from + FirstRowsBatch)));
        QVariantList ids;
        for (const Head &head : batch)
            ids.append(head.id());
        while (ids.size() < FirstRowsBatch)
            ids.append(-1);
        for (Row &row : rowsOf(batch, duesOf(batch, OpenInvoices + u" AND "_s + batchCondition,
                                             PaidByInvoice.arg(paidCondition), ids)))
            rows.push_back(std::move(row));
    }
    return rows;
}

bool ReceivablesBuild::loadWhole()
{
    m_rows.clear();
    m_lastId = -1;
    m_allRead = false;
    readMore(HeadsAtOnce);
    loadAll();
    return true;
}

bool ReceivablesBuild::loadFirstRows(int count)
{
    const QVariant todayStart = QDateTime(m_today, QTime(0, 0));
    const auto before = [](const std::pair<std::string, Row *> &a,
                           const std::pair<std::string, Row *> &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->date != b.second->date ? a.second->date < b.second->date
                                                : a.second->id < b.second->id;
    };
    // The invoices carrying a retention, what is due on each and its due date computed, those of
    // the type chosen in the order.
    std::vector<Row> retained = rowsInBatches(m_retained);
    std::erase_if(retained, [this](const Row &row) {
        return (m_query.creditType == 0 && row.late) || (m_query.creditType == 1 && !row.late);
    });
    std::vector<std::pair<std::string, Row *>> retainedInOrder;
    for (Row &row : retained)
        retainedInOrder.emplace_back(orderKey(row.values), &row);
    std::sort(retainedInOrder.begin(), retainedInOrder.end(), before);

    // The others in the order from the indexes, a batch of heads at a time.
    std::vector<Row> rows;
    bool whole = true;
    for (const FirstRowsPart &part : firstRowsParts(todayStart)) {
        if (int(rows.size()) >= count) {
            whole = false; // the rows after the first ones are read with the whole list
            break;
        }
        Cursor cursor = openFirstRows(part);
        while (int(rows.size()) < count) {
            std::vector<Head> heads;
            while (int(heads.size()) < FirstRowsBatch && cursor.next()) {
                Head &head = heads.emplace_back();
                head.read(cursor);
                for (const auto &[column, value] : part.group) {
                    // The database found it equal, the table would not (trailing blanks).
                    if (head.values[column] != value)
                        return loadWhole();
                }
            }
            if (heads.empty())
                break;
            std::vector<Row> read = rowsInBatches(heads);
            // What is due as the heads keep it must be what the rows show (a book's rounding
            // changed since: the order would not be the list's).
            if (m_query.order == 4 && !dueAsKept(heads, read))
                return loadWhole();
            for (Row &row : read)
                rows.push_back(std::move(row));
        }
    }
    if (int(rows.size()) >= count)
        whole = false;

    // The first rows of both, in the table's order.
    std::vector<std::pair<std::string, Row *>> fromIndexes;
    for (Row &row : rows)
        fromIndexes.emplace_back(orderKey(row.values), &row);
    // In the table's order already but for a due date's time of day, which the table leaves out.
    std::stable_sort(fromIndexes.begin(), fromIndexes.end(), before);
    std::vector<std::pair<std::string, Row *>> merged;
    std::merge(fromIndexes.begin(), fromIndexes.end(), retainedInOrder.begin(),
               retainedInOrder.end(), std::back_inserter(merged), before);
    std::vector<Row> first;
    first.reserve(std::min(merged.size(), size_t(count)));
    for (auto &[key, row] : merged) {
        if (!whole && int(first.size()) >= count)
            break;
        first.push_back(std::move(*row));
    }
    if (whole) {
        m_rows = std::move(first);
        m_allRead = true;
        loadAll();
        return true;
    }
    m_expired = 0;
    loadRows(first, {});
    return false;
}

bool ReceivablesBuild::dueAsKept(const std::vector<Head> &heads, const std::vector<Row> &rows) const
{
    QHash<int, double> kept;
    for (const Head &head : heads)
        kept.insert(head.id(), head.toDouble(Head::Due));
    const size_t amount = size_t(columnOf(u"SUMBRUTTO"_s));
    return std::all_of(rows.begin(), rows.end(), [&](const Row &row) {
        const double shown = row.values[amount].toDouble();
        // The same sum in the engine's order of the instalments may differ in its last digits.
        return std::fabs(kept.value(row.id) - shown) <= 1e-9 * std::max(1.0, std::fabs(shown));
    });
}

bool ReceivablesBuild::readMore(int heads)
{
    if (m_allRead)
        return true;
    if (heads == HeadsAtOnce && m_lastId < 0) {
        readEveryOpenInvoice();
        return true;
    }
    const int count = std::max(heads, 1);
    std::vector<Head> read =
        readHeads(headsStatement(HeadsRead::Piece, u" AND F.ID > ?"_s, u"F.ID"_s, count),
                  {QVariant(m_lastId)}, std::min(count, PieceReserved));
    if (read.empty()) {
        m_allRead = true;
        return true;
    }
    const QVariantList range{read.front().id(), read.back().id()};
    m_lastId = read.back().id();
    if (int(read.size()) < heads)
        m_allRead = true;
    keepListedCustomers(read);
    addRows(rowsOf(read, duesOf(read, OpenInvoices + u" AND ID BETWEEN ? AND ?"_s,
                                PaidByInvoice.arg(u"INVOICEID BETWEEN ? AND ?"_s), range)));
    return m_allRead;
}

void ReceivablesBuild::readEveryOpenInvoice()
{
    // One statement each for the instalments, the lines and the heads of every open invoice: the
    // engine reads them by the open flag's index instead of walking the id index and the lines
    // of each id range. The heads are taken from their cursor a piece at a time, so that only a
    // piece of them is held at once.
    m_allRead = true;
    const auto dates = [this](const QString &table) {
        return m_query.dateRange ? u" AND %1ROGZDAT BETWEEN '%2' AND '%3'"_s.arg(
                                       table, m_query.dateRange->first, m_query.dateRange->second)
                                 : QString();
    };
    // The VAT groups of those charging their fees beside the prices are read with their heads.
    Dues dues{paidBy(u"SELECT I.INVOICEID, SUM(I.PAYVALUE) FROM INSTALMENT_INVOICE I JOIN "
                     u"SZLAKIF F ON F.ID=I.INVOICEID WHERE F.FIZETVE=0 AND F.SZAMLATIP IN (0,4)"_s +
                         dates(u"F."_s) + u" GROUP BY I.INVOICEID"_s,
                     {}),
              storedInvoicesVatGroups(m_db, OpenInvoices + dates(QString()), {}, QList<int>())};
    Cursor cursor = m_db.openCursor(headsStatement(HeadsRead::Whole, {}, {}));
    for (bool more = true; more;) {
        std::vector<Head> read;
        read.reserve(PieceReserved);
        while (int(read.size()) < PieceReserved && (more = cursor.next())) {
            read.emplace_back().read(cursor);
        }
        keepListedCustomers(read);
        for (const Head &head : read) {
            if (head.chargesFees())
                dues.vatGroups.insert(head.id(),
                                      invoiceVatGroups(m_db, head.id(), InvoiceRows::Stored));
        }
        addRows(rowsOf(read, dues));
    }
}

void ReceivablesBuild::keepListedCustomers(std::vector<Head> &heads)
{
    // An invoice whose customer is not there (or not in the group chosen) is not listed.
    readCustomerGroups(heads);
    std::erase_if(heads, [this](Head &head) {
        const auto group = m_customerGroups.constFind(head.values[Head::Customer].toInt());
        if (head.isNull(Head::Customer) || group == m_customerGroups.cend())
            return true;
        head.values[Head::Group] = *group;
        return false;
    });
}

void ReceivablesBuild::addRows(std::vector<Row> rows)
{
    if (m_rows.empty())
        m_rows = std::move(rows);
    else
        std::move(rows.begin(), rows.end(), std::back_inserter(m_rows));
}

void ReceivablesBuild::readCustomerGroups(const std::vector<Head> &heads)
{
    // The customers of these invoices not asked for before, by their ids a batch at a time:
    // each customer once per build, however many invoices it has.
    QList<int> wanted;
    for (const Head &head : heads) {
        const int customer = head.values[Head::Customer].toInt();
        if (!head.isNull(Head::Customer) && !m_customersAsked.contains(customer)) {
            m_customersAsked.insert(customer);
            wanted.append(customer);
        }
    }
    QString sql = u"SELECT ID, CUSTOMERGROUPID FROM CUSTOMER WHERE ID IN (%1)"_s.arg(
        placeholders(CustomersBatch));
    if (m_query.customerGroup)
        sql += u" AND CUSTOMERGROUPID = %1"_s.arg(*m_query.customerGroup);
    for (qsizetype from = 0; from < wanted.size(); from += CustomersBatch) {
        QVariantList ids;
        for (qsizetype i = from; i < from + CustomersBatch; ++i)
            ids.append(i < wanted.size() ? wanted[i] : -1);
        Cursor customers = m_db.openCursor(sql, ids);
        while (customers.next())
            m_customerGroups.insert(int(customers.toInt(0)), customers.value(1));
    }
}

void ReceivablesBuild::loadAll(const QSet<int> &marked)
{
    // The rows go in in date order (ties by id), which the orders keep among equal values.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        return a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    m_expired =
        int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.late; }));
    m_rowCount = int(m_rows.size());
    loadRows(m_rows, marked);
    m_rows.clear();
}

void ReceivablesBuild::loadRows(std::vector<Row> &rows, const QSet<int> &marked)
{
    // Closed first: a filter switched on an open table orders every row again.
    const bool wasFiltered = m_table.filtered();
    if (m_table.isActive())
        m_table.close();
    m_table.setFiltered(false);
    m_table.open();
    m_table.emptyDataSet();
    const int selected = columnOf(u"SELECTED"_s);
    m_table.beginLoad();
    try {
        for (Row &row : rows) {
            if (!marked.isEmpty())
                row.values[size_t(selected)] = marked.contains(row.id);
            m_table.addWrittenRow(std::move(row.values));
        }
    } catch (...) {
        m_table.endLoad();
        throw;
    }
    m_table.endLoad();
    m_table.setFiltered(wasFiltered);
}

quint8 ReceivablesBuild::totalDecimals(int book, int currency)
{
    const QPair<int, int> key{book, currency};
    const auto known = m_bookDecimals.constFind(key);
    if (known != m_bookDecimals.cend())
        return *known;
    return *m_bookDecimals.insert(key, invoiceTotalDecimals(m_db, book, currency));
}

ReceivablesBuild::Dues ReceivablesBuild::duesOf(const std::vector<Head> &heads,
                                                const QString &invoiceCondition,
                                                const QString &paidStatement,
                                                const QVariantList &params)
{
    // The invoices charging their product fees beside the prices are read one by one.
    QList<int> withFees;
    for (const Head &head : heads) {
        if (head.chargesFees())
            withFees.append(head.id());
    }
    return {paidBy(paidStatement, params),
            storedInvoicesVatGroups(m_db, invoiceCondition, params, withFees)};
}

QHash<int, double> ReceivablesBuild::paidBy(const QString &statement, const QVariantList &params)
{
    QHash<int, double> paidByInvoice;
    Cursor paid = m_db.openCursor(statement, params);
    while (paid.next())
        paidByInvoice.insert(paid.toInt(0), paid.isNull(1) ? 0.0 : paid.toDouble(1));
    return paidByInvoice;
}

std::vector<ReceivablesBuild::Row> ReceivablesBuild::rowsOf(const std::vector<Head> &heads,
                                                            const Dues &dues)
{
    const QHash<int, double> &paidByInvoice = dues.paid;
    const QHash<int, QList<InvoiceVatGroup>> &vatGroups = dues.vatGroups;
    // The reminders of a few invoices (the first rows) by their ids; of many, all at once.
    std::optional<QHash<int, int>> listedCounts;
    if (heads.size() <= size_t(FirstRowsBatch)) {
        QList<int> ids;
        for (const Head &head : heads)
            ids.append(head.id());
        listedCounts = m_neighbours.SentImperativeCountsOfListedInvoices(ids);
    }
    if (!listedCounts && !m_sentCountsRead) {
        m_sentCounts = m_neighbours.SentImperativeCountsOfInvoices();
        m_sentCountsRead = true;
    }
    const auto reminders = [&](int id) {
        if (listedCounts)
            return listedCounts->value(id, 0);
        return m_sentCounts ? m_sentCounts->value(id, 0)
                            : m_neighbours.GetSentImperativeCount(1, id);
    };
    const size_t certType = columnOf(u"CERTTYPE"_s), certId = columnOf(u"CERTID"_s),
                 certBook = columnOf(u"CERTBOOKID"_s), fullNumber = columnOf(u"FULLSORSZAM"_s),
                 prefixAt = columnOf(u"PREFIX"_s), serialAt = columnOf(u"SORSZAM"_s),
                 yearAt = columnOf(u"YEAR"_s), name = columnOf(u"NEV"_s),
                 customer = columnOf(u"CUSTOMERID"_s), group = columnOf(u"CUSTOMERGROUPID"_s),
                 date = columnOf(u"ROGZDAT"_s), payMode = columnOf(u"FIZMOD"_s),
                 retentionAt = columnOf(u"RETENTION"_s), amount = columnOf(u"SUMBRUTTO"_s),
                 instalment = columnOf(u"INSTALMENT"_s), left = columnOf(u"LEFTSYMBOL"_s),
                 right = columnOf(u"RIGHTSYMBOL"_s), currency = columnOf(u"CURRENCYID"_s),
                 due = columnOf(u"FIZHATIDO"_s), expiredAt = columnOf(u"EXPIRED"_s),
                 day = columnOf(u"DAY"_s), reminderCount = columnOf(u"SENTIMPERATIVE"_s),
                 selected = columnOf(u"SELECTED"_s);
    std::vector<Row> rows;
    rows.reserve(heads.size());
    for (const Head &head : heads) {
        const int id = head.id();
        const auto groups = vatGroups.constFind(id);
        if (groups == vatGroups.cend() || groups->isEmpty())
            continue; // no line
        using H = Head;
        const double withheld = head.isNull(H::Withheld) ? 0 : head.toDouble(H::Withheld);
        const double retainedForPerformance =
            head.isNull(H::Retained) ? 0 : head.toDouble(H::Retained);
        const double paid = paidByInvoice.value(id, 0.0);
        // The gross the invoice was printed with (its product fees charged beside the prices
        // included), less what was paid of it, plus the good-performance retention.
        const int book = head.isNull(H::Book) ? 0 : head.values[H::Book].toInt();
        const int currencyId = head.isNull(H::Currency) ? 0 : head.values[H::Currency].toInt();
        const double gross = invoiceSums(*groups, totalDecimals(book, currencyId)).gross;
        const double dueAmount = gross - paid + retainedForPerformance;
        const bool retention = withheld + retainedForPerformance != 0;
        // A withheld amount that covers what is left is due only on the retention date.
        QDate dueDate = head.values[H::DueDate].toDate();
        if (retention && std::fabs(withheld) >= dueAmount) {
            const QDate retentionDate = head.values[H::RetentionDate].toDate();
            if (retentionDate.isValid() && retentionDate > QDate(1899, 12, 30))
                dueDate = retentionDate;
        }
        const int late = dueDate.isValid() && m_today > dueDate ? int(dueDate.daysTo(m_today)) : 0;
        const QString prefix = head.values[H::Prefix].toString();
        const QString year = head.values[H::Year].toString();

        Row &row = rows.emplace_back();
        row.date = dateKey(head.values[H::Date]);
        row.id = id;
        row.late = late > 0;
        std::vector<QVariant> &values = row.values;
        values.assign(size_t(m_table.fieldCount()), QVariant());
        values[certType] = 1;
        values[certId] = id;
        values[certBook] = head.values[H::Book];
        values[fullNumber] = ListDataSets::FullNumber(
            prefix, head.isNull(H::Serial) ? 0 : head.values[H::Serial].toLongLong(), year, true);
        values[prefixAt] = head.values[H::Prefix];
        values[serialAt] = head.values[H::Serial];
        values[yearAt] = head.values[H::Year];
        values[name] = head.values[H::Name];
        values[customer] = head.values[H::Customer];
        values[group] = head.values[H::Group];
        values[date] = head.isNull(H::Date) ? QVariant() : QVariant(head.values[H::Date].toDate());
        values[payMode] = head.values[H::PayMode];
        values[retentionAt] = retention;
        values[amount] = dueAmount;
        values[instalment] = paid > 0;
        values[left] = head.values[H::Left];
        values[right] = head.values[H::Right];
        values[currency] = head.values[H::Currency];
        values[due] = dueDate.isValid() ? QVariant(dueDate) : QVariant();
        values[expiredAt] = late > 0;
        values[day] = late;
        values[reminderCount] = reminders(id);
        values[selected] = false;
    }
    return rows;
}
