#pragma once

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/invoicesums.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Connection;
class DataSet;
class ListNeighbours;

// The amounts of a list's rows as their documents give them.

// The rounding of a list row's document: the kind's rounding, never below the decimals of the
// row's currency (VALUTAID).
class RowRounding
{
public:
    RowRounding(Connection &db, std::function<TRoundDataStorage()> kindRounding);

    TRoundDataStorage operator()(const DataSet &row) const;

    // The fields' texts: their amounts in the total format of their row's rounding.
    void showAmounts(DataSet &dataSet, const QStringList &names, const ListNeighbours &n) const;
    // The gross field's text (SUMBRUTTO): the document's gross as its print and its view give
    // it, its net and its VAT (SUMNETTO, SUMAFA) each rounded to the total format, then added; a
    // list without them shows its gross as it is.
    void showGross(DataSet &dataSet, const ListNeighbours &n) const;
    // A gross field (SUMBRUTTO) of rows of documents whose lines are in lineTable: while
    // byVatTable says so (a pro forma), each document's gross is its VAT table's total
    // (vatTableGross), else as showGross gives it. Each document is read once per call.
    void showGross(DataSet &dataSet, const ListNeighbours &n, const QString &lineTable,
                   std::function<bool()> byVatTable) const;
    // A stored document's gross as its VAT table gives it (documentVatTableSums), in the total
    // format of the row's rounding.
    double vatTableGross(const DataSet &row, const QString &lineTable) const;

private:
    Connection *m_db;
    RoundingByCurrency m_byCurrency;
};

// An invoice's net, VAT and gross as its VAT table and its stored totals give them (invoiceSums:
// each VAT rate rounded by itself), for a list row that holds the whole invoice; a row whose
// lines a filter narrowed (its SUMNETTO is not the invoice's net) keeps its own sums (none).
// Each invoice is read once until forget(), when its row is shown.
class InvoiceRowSums
{
public:
    explicit InvoiceRowSums(Connection &db);

    void forget() const;
    std::optional<InvoiceSums> operator()(const DataSet &row) const;

private:
    std::optional<InvoiceSums> read(int id, long double listedNet) const;

    Connection *m_db;
    std::shared_ptr<QHash<int, std::optional<InvoiceSums>>> m_known;
};
