#pragma once

#include "tests/support/qstringprinting.h"

#include "foundation/dataset/dataset.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <ostream>
#include <vector>

// Bytes as text in the messages of failed expectations.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

// The data set opened with the rows given.
inline void openWithRows(DataSet &dataSet, const std::vector<QVariantList> &rows)
{
    dataSet.open();
    dataSet.beginLoad();
    for (const QVariantList &row : rows)
        dataSet.loadRow(row);
    dataSet.endLoad();
}
