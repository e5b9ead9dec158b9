#pragma once

#include <QList>

class DataSet;

// The datasets of a data module, so that code can walk all of them (a full refresh after a
// restore walks this module's and the stock data module's).
class DataModuleComponents
{
public:
    virtual ~DataModuleComponents();

    // Every dataset of the module in the order it declares them, memory tables included.
    virtual QList<DataSet *> dataSets() const = 0;
};

// What the central data module needs of the stock data module: its stored goods-receipt
// datasets, which the goods-receipt page has opened on demand. The stock data module implements it.
class StockDataModule : public DataModuleComponents
{
public:
    virtual DataSet &incomingCertHeaders() = 0; // BebizfT, over BEBIZF
    virtual DataSet &incomingCertLines() = 0;   // BebiztT, over BEBIZT
};
