#pragma once

#include "foundation/dataset/dataset.h"

#include <functional>
#include <utility>

// Labels a dataset again whenever it opens, since the fields of its table appear only then.
class DisplayLabelLink : public DataLink
{
public:
    using Apply = std::function<void(DataSet &dataSet)>;

    DisplayLabelLink(DataSet &dataSet, Apply apply)
        : m_dataSet(dataSet)
        , m_apply(std::move(apply))
    {
        m_dataSet.addLink(this);
    }
    ~DisplayLabelLink() override { m_dataSet.removeLink(this); }
    DisplayLabelLink(const DisplayLabelLink &) = delete;
    DisplayLabelLink &operator=(const DisplayLabelLink &) = delete;

    void activeChanged(bool active) override
    {
        if (active)
            applyNow();
    }
    void applyNow() { m_apply(m_dataSet); }

private:
    DataSet &m_dataSet;
    Apply m_apply;
};
