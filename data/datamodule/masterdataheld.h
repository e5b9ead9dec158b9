#pragma once

#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"

#include <QHash>
#include <QVariant>

#include <algorithm>

#include <optional>

// While a copy writes a document's draft lines, the master data each new line looks up and the
// copy does not change (the default unit, the default VAT key, a VAT key's rate) is read once and
// kept until the hold ends. A hold inside another uses the outer one's.
// The copy may also draw the ids of the rows it is about to write in one step (reserveIds), and
// follow the highest line number of the draft it fills (noteRowNumber after each line posted),
// so that each new line's id and number cost no statement.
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

    // The default unit and the default VAT key, read by one statement at the hold's first
    // look-up of either (readDefaults), or with the ids the hold reserves (reserveIds).
    void readDefaults();
    // The one-row read of the defaults from RDB$DATABASE, its columns after `leading` (a select
    // list ending in a comma, or empty); takeDefaults keeps them from the row's column `first` on.
    static QString defaultsSql(const QString &leading);
    void takeDefaults(const Cursor &row, int first);
    bool defaultsRead = false;
    std::optional<TQUData> defaultUnit;
    std::optional<TTaxData> defaultTax; // the one marked default only
    QHash<int, double> vatRates;        // with the default key's rate once that is read

    // The numbers the generator gave for the next `count` ids, handed out by GetNewID in turn:
    // the ids one draw each gives when no one else draws meanwhile. When the defaults come with
    // them, so does the rate of vatKey, when one is given (the key the copy's first line takes).
    void reserveIds(int count, std::optional<int> vatKey = std::nullopt)
    {
        m_data.reserveHeldIds(*this, count, vatKey);
    }
    qint64 nextId = 0; // the next reserved id; none is left past lastId
    qint64 lastId = 0;

    // The highest line number of a draft's lines, read once and then followed as lines are
    // posted; only the copy that holds it writes the draft's lines meanwhile.
    struct RowNumbers
    {
        int draftId = 0;
        int highest = 0;
    };
    std::optional<RowNumbers> rowNumbers;
    // A draft whose head the copy has just made has no lines: its numbers start at 1 unread.
    void noteNewDraft(int draftId) { rowNumbers = RowNumbers{draftId, 0}; }
    void noteRowNumber(int draftId, const QVariant &rowNumber)
    {
        if (rowNumbers && rowNumbers->draftId == draftId && !rowNumber.isNull())
            rowNumbers->highest = std::max(rowNumbers->highest, rowNumber.toInt());
    }

private:
    TDataForm &m_data;
    MasterDataHeld *m_outer;
};
