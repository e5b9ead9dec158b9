#pragma once

#include "foundation/dataset/dataset.h"

#include <QVariantList>

#include <vector>

// Opens a memory table and loads the rows (values of its data fields in order).
inline void openWithRows(DataSet &dataSet, const std::vector<QVariantList> &rows)
{
    dataSet.open();
    dataSet.beginLoad();
    for (const QVariantList &row : rows)
        dataSet.loadRow(row);
    dataSet.endLoad();
}
