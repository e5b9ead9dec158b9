#pragma once

#include "data/datamodule/queryparams.h"

#include <QString>
#include <QStringList>

#include <memory>

class Connection;
class DataSet;

// The query builders of the statistics, invoice queries, top lists and goods-receipt queries.
// A page fills a parameter record, hands it with a query type to a builder and gets back an
// unopened query on the data module's connection whose SQL text the builder assembled. Every
// optional filter is a pair: a flag named with "_" (applied when true) and the value.
//
// Values enter the text only as literals: the payment mode is quoted, the book id list must be
// whole numbers, and group and order texts must be plain column expressions. A value that is
// none of these is refused with std::invalid_argument before any text is built.

// Invoices by issue date for the statistics charts.
class TStatistics
{
public:
    explicit TStatistics(Connection &db)
        : m_db(db)
    {}
    static void InitParams(TStatParams &Params);
    // The lines of the statement, the last one ";".
    static QStringList SqlLines(TStatType Type, const TStatParams &Params);
    std::unique_ptr<DataSet> CreateQuery(TStatType Type, const TStatParams &Params,
                                         TShare Share) const;

private:
    Connection &m_db;
};

// The invoice queries of the invoice page: invoice rows with their sums, or one row of totals.
class TInvoices
{
public:
    explicit TInvoices(Connection &db)
        : m_db(db)
    {}
    static void InitParams(TInvParams &Params);
    static QStringList SqlLines(TInvType Type, const TInvParams &Params);
    std::unique_ptr<DataSet> CreateQuery(TInvType Type, const TInvParams &Params,
                                         TShare Share) const;

private:
    Connection &m_db;
};

// The same queries over goods receipts.
class TIncomingCerts
{
public:
    explicit TIncomingCerts(Connection &db)
        : m_db(db)
    {}
    static void InitParams(TBebizParams &Params);
    static QStringList SqlLines(TBebizType Type, const TBebizParams &Params);
    std::unique_ptr<DataSet> CreateQuery(TBebizType Type, const TBebizParams &Params,
                                         TShare Share) const;

private:
    Connection &m_db;
};

// Sums by product, customer or category, for the top lists.
class TTopList
{
public:
    explicit TTopList(Connection &db)
        : m_db(db)
    {}
    static void InitParams(TTopListparams &Params);
    static QStringList SqlLines(TTopListType Type, const TTopListparams &Params);
    std::unique_ptr<DataSet> CreateQuery(TTopListType Type, const TTopListparams &Params,
                                         TShare Share) const;

private:
    Connection &m_db;
};
