/*
 * Gives the dataset's tests the same table in two forms: openProducts puts fields and rows
 * straight into a dataset, while productProvider offers them through a FakeProvider, for a dataset
 * that loads when it opens.
 */
#pragma once

// A small product table for the dataset's tests: three rows, one of them inactive.

#include "tests/foundation/dataset/datasettesting.h"

#include <memory>
#include <vector>

namespace DataSetTesting {

using namespace Qt::StringLiterals;

inline const std::vector<Column> ProductColumns = {{u"ID"_s, FieldType::Integer},
                                                   {u"NAME"_s, FieldType::String, 40},
                                                   {u"PRICE"_s, FieldType::Float},
                                                   {u"ACTIVE"_s, FieldType::Integer}};

// Builds a new list on each call, so a test can change its rows without affecting others.
inline std::vector<QVariantList> productRows()
{
    return {{1, u"Alma"_s, 100.0, 1}, {2, u"Körte"_s, 250.0, 1}, {3, u"Szilva"_s, 80.5, 0}};
}

inline void openProducts(DataSet &dataSet)
{
    addFields(dataSet, ProductColumns);
    openWithRows(dataSet, productRows());
}

inline std::shared_ptr<FakeProvider> productProvider()
{
    return std::make_shared<FakeProvider>(ProductColumns, productRows());
}

inline void setName(DataSet &dataSet, const QString &name)
{
    dataSet.fieldByName(u"NAME"_s).setValue(name);
}

} // namespace DataSetTesting
