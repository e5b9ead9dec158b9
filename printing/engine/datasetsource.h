#pragma once

#include "printing/engine/reportengine.h"

class DataSet;

// A dataset of the data modules as the rows of a report band. The band walks the dataset
// itself, so a handler reading the same dataset sees the row being printed.
class DataSetSource : public ReportDataSource
{
public:
    explicit DataSetSource(DataSet &dataSet);

    void first() override;
    bool eof() const override;
    void next() override;
    QVariant value(const QString &column) const override;

private:
    DataSet &m_dataSet;
};
