#pragma once

#include "data/datamodule/masterdatarecords.h"

#include <QList>

class TDataForm;

// The rounding methods of the documents: one of them is the default that places without a
// document book use. Every change is stored at once and keeps exactly one default.
class RoundingMethods
{
public:
    explicit RoundingMethods(TDataForm &data);

    // By name.
    QList<TRoundingMethodData> list();
    // The values of a new method: whole numbers everywhere, sensitivity 0.009, no 5-forint
    // rounding, which would apply to cash invoices only.
    static TRoundingMethodData newMethod();

    enum class SaveResult
    {
        Saved,
        NameMissing,
        // The method was the default and is no longer marked so: no default would be left.
        DefaultNeeded,
    };
    // Stores the method (ID 0: a new one, which gets its id). A method marked as default takes
    // the mark from every other one in the same transaction; the first method is the default.
    SaveResult save(TRoundingMethodData &method);

    enum class DeleteRefusal
    {
        None,
        IsDefault,
        InUse, // a document book uses it
    };
    DeleteRefusal deleteRefusal(int id);
    // Deletes unless refused; true when deleted.
    bool remove(int id);

private:
    TDataForm &m_data;
};
