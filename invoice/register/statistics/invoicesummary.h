#pragma once

#include "invoice/register/statistics/salesfilters.h"

#include "data/datamodule/queryparams.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

class Connection;
class DataSet;

// The invoice summary: the matching invoices, one row each with its net, VAT and gross sums,
// and one row of their totals.

// The order box's entries: 0 date, 1 number, 2 customer, 3 fulfilment, 4 note. Every entry
// orders by something; the note orders by the note and then the issue time.
QString summaryOrderFields(int entry);
// The columns the list groups by: one row per invoice with everything the report prints.
QString summaryGroupFields();
// The query type of the product and customer boxes.
TInvType summaryType(bool product, bool customer);
// A bound box's text read as every typed number is (readTypedNumber); nothing when it is no
// number or could be two.
std::optional<double> readBound(const QString &text);

struct SummaryQueries
{
    std::unique_ptr<DataSet> list;   // unopened
    std::unique_ptr<DataSet> totals; // unopened
    QString listSql;
};

// The two queries of a summary, the totals of the same kind as the list.
SummaryQueries CreateOsszesites(Connection &db, TInvType type, TInvParams params,
                                DepositState deposit, int orderEntry);
