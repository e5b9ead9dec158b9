#pragma once

#include "foundation/dataset/dataset.h"

// Counts how often a dataset opens while the counter lives; the dataset's own after-open hook
// still runs, and is its only one again when the counter goes.
class OpenCounter
{
public:
    explicit OpenCounter(DataSet &dataSet)
        : m_dataSet(dataSet)
        , m_kept(dataSet.afterOpen)
    {
        m_dataSet.afterOpen = [this](DataSet &opened) {
            ++m_opens;
            if (m_kept)
                m_kept(opened);
        };
    }
    ~OpenCounter() { m_dataSet.afterOpen = m_kept; }
    OpenCounter(const OpenCounter &) = delete;
    OpenCounter &operator=(const OpenCounter &) = delete;

    int opens() const { return m_opens; }

private:
    DataSet &m_dataSet;
    const DataSet::Event m_kept;
    int m_opens = 0;
};
