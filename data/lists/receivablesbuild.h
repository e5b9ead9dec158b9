#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <limits>
#include <optional>
#include <string>
#include <vector>

class Connection;
class Cursor;
class DataSet;
class ListNeighbours;
struct InvoiceVatGroup;

// What the receivables list is built for: the invoice date range, the customer group, the type
// of rows shown (0 not yet due, 1 overdue, 2 all) and the order (0 days late, 1 date, 2 number,
// 3 customer, 4 amount, 5 due date).
struct ReceivablesQuery
{
    std::optional<std::pair<QString, QString>> dateRange; // SQL literals of the first and last
    std::optional<int> customerGroup;
    int creditType = 2;
    int order = 0;
};

// The indexes of the list's orders (ReceivablesQuery::order): name, fields ("A;B") and whether
// they run from the largest value.
struct ReceivablesOrderIndex
{
    QString name;
    QString fields;
    bool descending = false;
};
const std::vector<ReceivablesOrderIndex> &receivablesOrderIndexes();

// The rows of the receivables list (IncomingListT), read in two ways that give the same rows:
// the first rows of an order straight from the database's indexes, each with what is due on it,
// and every row, read in pieces of invoice ids and loaded into the table at once in date order
// (the table's index then puts them into the order).
class ReceivablesBuild
{
public:
    // The open invoices carrying a retention read apart for the first rows, at most.
    static constexpr int RetainedAtMost = 1000;

    // Given to readMore, reads every invoice left at once: when none is read yet, by one
    // statement each for the heads, their lines and their instalments (the engine reads the
    // open invoices by the open flag's index, in no order), else in one piece after those read.
    static constexpr int HeadsAtOnce = std::numeric_limits<int>::max();

    ReceivablesBuild(Connection &db, DataSet &table, ListNeighbours &neighbours,
                     ReceivablesQuery query, QDate today);
    ~ReceivablesBuild();
    ReceivablesBuild(const ReceivablesBuild &) = delete;
    ReceivablesBuild &operator=(const ReceivablesBuild &) = delete;

    // Whether the first rows of the order can be read from the indexes: every order, while at
    // most RetainedAtMost of the listed open invoices carry a retention (it can move an invoice's
    // due date: those are read apart, what is due on each computed, and put among the rows the
    // indexes give) or, in the amount order, carry a retention or lack what is due on their
    // head (read apart the same way).
    bool firstRowsReadable();
    // Loads the first rows of the order (those the type filter lets through) into the emptied
    // table. Returns true when they are every row of the list (read whole when the database's
    // values do not give the table's order, as names that differ in trailing blanks alone).
    bool loadFirstRows(int count);
    // Reads up to `heads` further invoices (in id order); true once every invoice is read.
    bool readMore(int heads);
    bool allRead() const { return m_allRead; }
    // Loads every row read into the emptied table; the invoices of `marked` keep their mark.
    void loadAll(const QSet<int> &marked = {});

    // The rows and the overdue rows of the whole list, once loaded.
    int rowCount() const { return m_rowCount; }
    int expiredCount() const { return m_expired; }

private:
    struct Row
    {
        qint64 date = 0; // the invoice date's key
        int id = 0;
        bool late = false;
        std::vector<QVariant> values;
    };
    struct Head; // one invoice head as the statement reads it
    // One statement of the first rows: its condition, order and parameters, and the group value
    // each head it reads must carry (the number's year and prefix, the customer's name).
    struct FirstRowsPart
    {
        QString condition;
        QString order;
        QVariantList params;
        std::vector<std::pair<int, QVariant>> group; // Head column, value
        // The index whose walk the statement names to the engine (empty: the engine's choice).
        QString walk = {};
    };
    std::vector<FirstRowsPart> firstRowsParts(const QVariant &todayStart);
    // The heads of a part in its order, by the walk it names (by the engine's choice where the
    // database lacks that index).
    Cursor openFirstRows(const FirstRowsPart &part);
    // The values of a column among the open invoices (of a year when given), each once, by
    // walking the order's index from one value to the next.
    QVariantList openValues(const QString &column, const QString &orderColumns,
                            const std::optional<QVariant> &year = std::nullopt);
    // The order's key of a row as the table's index orders it; ties go by date, then id.
    std::string orderKey(const std::vector<QVariant> &values) const;
    std::vector<Row> rowsInBatches(const std::vector<Head> &heads);
    // Whether the rows show what is due as their heads keep it.
    bool dueAsKept(const std::vector<Head> &heads, const std::vector<Row> &rows) const;
    bool loadWhole();
    // How a statement reads the heads: the first rows (customer joined, in an order's index),
    // a piece in id order, or every open invoice at once.
    enum class HeadsRead { FirstRows, Retained, Piece, Whole };
    QString headsStatement(HeadsRead read, const QString &condition, const QString &order,
                           int first = 0, const QString &walk = {}) const;
    // What is due on invoices: the sums paid by instalments and the VAT groups, per invoice.
    struct Dues
    {
        QHash<int, double> paid;
        QHash<int, QList<InvoiceVatGroup>> vatGroups;
    };
    // Those of the invoices of `invoiceCondition` (the fee-charging ones among the heads read
    // one by one), the sums paid per invoice read by `paidStatement`.
    Dues duesOf(const std::vector<Head> &heads, const QString &invoiceCondition,
                const QString &paidStatement, const QVariantList &params);
    QHash<int, double> paidBy(const QString &statement, const QVariantList &params);
    // The rows of the heads (those with a line), what is due on each computed.
    std::vector<Row> rowsOf(const std::vector<Head> &heads, const Dues &dues);
    std::vector<Head> readHeads(const QString &statement, const QVariantList &params, int expected);
    void readEveryOpenInvoice();
    // Leaves out the heads whose customer is not listed, the others get their customer's group.
    void keepListedCustomers(std::vector<Head> &heads);
    void addRows(std::vector<Row> rows);
    void readCustomerGroups(const std::vector<Head> &heads);
    int columnOf(const QString &name) const;
    quint8 totalDecimals(int book, int currency);
    void loadRows(std::vector<Row> &rows, const QSet<int> &marked);

    Connection &m_db;
    DataSet &m_table;
    ListNeighbours &m_neighbours;
    ReceivablesQuery m_query;
    QDate m_today;
    QHash<QPair<int, int>, quint8> m_bookDecimals; // by book and currency
    std::optional<QHash<int, int>> m_sentCounts;
    // The customers met by the pieces (of the group chosen) with their groups; those asked for.
    QHash<int, QVariant> m_customerGroups;
    QSet<int> m_customersAsked;
    bool m_sentCountsRead = false;
    QHash<QString, int> m_columns;
    std::vector<Head> m_retained; // the listed open invoices carrying a retention
    bool m_retainedApart = false; // those read apart, the others without them
    std::vector<Row> m_rows;
    int m_rowCount = 0;
    int m_expired = 0;
    qint64 m_lastId = -1;
    bool m_allRead = false;
};
