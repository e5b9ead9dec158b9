/*
 * Passes a report band's walk through the rows on to the dataset's own cursor; an inactive or
 * empty dataset counts as already at its end.
 */
#include "datasetsource.h"

#include "foundation/dataset/dataset.h"

DataSetSource::DataSetSource(DataSet &dataSet)
    : m_dataSet(dataSet)
{}

void DataSetSource::first()
{
    if (m_dataSet.isActive())
        m_dataSet.first();
}

bool DataSetSource::eof() const
{
    return !m_dataSet.isActive() || m_dataSet.isEmpty() || m_dataSet.eof();
}

void DataSetSource::next()
{
    m_dataSet.next();
}

QVariant DataSetSource::value(const QString &column) const
{
    // No current row gives an invalid value, as an unknown column does.
    if (eof())
        return {};
    const Field *field = m_dataSet.findField(column);
    return field ? field->value() : QVariant();
}
