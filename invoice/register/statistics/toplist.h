#pragma once

#include "invoice/register/statistics/salesfilters.h"
#include "invoice/register/statistics/statistics.h"

#include "data/datamodule/queryparams.h"

#include <QList>
#include <QString>

class Connection;

// The sources of the top list, numbered as they are stored.
enum class TopListSource {
    None = 0,
    CustomerRanking = 1, // customers over all products
    OneCustomer = 2,     // the products of one customer
    ProductRanking = 3,  // products over all customers
    OneProduct = 4,      // the customers of one product
    CategoryRanking = 5,
};

// The builder's type and the column that labels the rows (empty: none) of a source.
struct TopListShape
{
    TTopListType type = tCustomer;
    QString labelColumn;
};
TopListShape topListShape(TopListSource source);

// The order of the top list: by value, largest first, or by the label column.
QString topListOrder(TTopListType type, bool byName);

// The ranking itself: label and "SUMMA" of each row in the chosen order. The customer ranking
// counts values, never quantities.
QList<FigureRow> CreateToplist(Connection &db, TopListSource source, TTopListparams params,
                               DepositState deposit, bool orderByName);
