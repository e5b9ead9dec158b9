#pragma once

#include "masterdata/customers/editorballoon.h"

#include <optional>

class DataSet;
class TDataForm;
class TKorvProvider;
class TWSDataForm;

// The customer groups over the webshop data module's group dataset: new and changed groups with
// one default group at most, and the delete its rules allow (never the default group nor one in
// use).
class CustomerGroups
{
public:
    static constexpr int White = 16777215;

    CustomerGroups(TWSDataForm &ws, TDataForm &data, const TKorvProvider *texts);

    DataSet &groups() const;

    // The row the editor works on: appended, or the current one in edit state (false: none).
    void beginNew();
    bool beginChange();
    // The editor's OK: a balloon at the name when it is blank (the editor stays open); else the
    // other groups lose their default mark when this one has it, and the row is posted.
    std::optional<BalloonMessage> confirm();
    void cancel();
    // Through the dataset's rules: refused with a message, or asked and deleted.
    void deleteCurrent();
    void refresh();

private:
    TWSDataForm &m_ws;
    TDataForm &m_data;
    const TKorvProvider *m_texts;
};
