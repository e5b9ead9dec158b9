#pragma once

#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"

#include <QHash>

#include <optional>

// While a copy writes a document's draft lines, the master data each new line looks up and the
// copy does not change (the default unit, the default VAT key, a VAT key's rate) is read once and
// kept until the hold ends. A hold inside another uses the outer one's.
class TDataForm::MasterDataHeld
{
public:
    explicit MasterDataHeld(TDataForm &data)
        : m_data(data)
        , m_outer(data.m_masterDataHeld)
    {
        if (!m_outer)
            m_data.m_masterDataHeld = this;
    }
    ~MasterDataHeld()
    {
        if (!m_outer)
            m_data.m_masterDataHeld = nullptr;
    }
    MasterDataHeld(const MasterDataHeld &) = delete;
    MasterDataHeld &operator=(const MasterDataHeld &) = delete;

    std::optional<TQUData> defaultUnit;
    std::optional<TTaxData> defaultTax; // the one marked default only
    QHash<int, double> vatRates;

private:
    TDataForm &m_data;
    MasterDataHeld *m_outer;
};
