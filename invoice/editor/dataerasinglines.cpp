/*
 * Ties a data erasing code to a line and frees it again, keeping the line's DATAERASINGCODEID in
 * step with the ATTACHED mark on the code's row. Attaching takes the mark before writing the line,
 * removing clears the line before the mark, and release frees the codes of a whole draft in one
 * statement.
 */
#include "invoice/editor/dataerasinglines.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

// Runs after the updates, so a failed refresh must not make a finished change look failed to the
// caller.
void refreshCodes(TDataForm &data)
{
    try {
        if (data.DataErasingCodeT.isActive())
            data.DataErasingCodeT.refresh();
    } catch (const std::exception &) {
        // The list shows the change at its next reading.
    }
}

} // namespace

int DataErasingLines::attach(TDataForm &data, DataSet &lines)
{
    // An empty set is accepted only while its first line is being inserted.
    if (!lines.isActive() || (lines.isEmpty() && lines.state() != DataSetState::Insert))
        return 0;
    Connection &db = data.DataBase;
    // Another workstation may take the same code at the same time: the mark is taken only where
    // it is still free, and the next free code tried otherwise.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int id = data.GetDataErasingCodeID();
        if (id <= 0)
            return 0;
        // The row count decides the race: 1 means the mark is ours, 0 that the code was taken
        // meanwhile.
        if (db.execute(u"UPDATE DATAERASINGCODE SET ATTACHED=1 WHERE ID=? AND ATTACHED<>1"_s,
                       {id}) != 1)
            continue;
        // Read before the field is overwritten, otherwise the code just taken would be freed
        // below.
        const int previous = fieldInt(lines, u"DATAERASINGCODEID"_s);
        if (lines.state() == DataSetState::Browse)
            lines.edit();
        lines.fieldByName(u"DATAERASINGCODEID"_s).setAsInteger(id);
        lines.post();
        // Freed only after the post, so if that throws, the old code is still marked.
        if (previous > 0)
            db.execute(u"UPDATE DATAERASINGCODE SET ATTACHED=0 WHERE ID=?"_s, {previous});
        refreshCodes(data);
        return id;
    }
    return 0;
}

bool DataErasingLines::remove(TDataForm &data, DataSet &lines)
{
    if (!lines.isActive() || lines.isEmpty())
        return false;
    const int id = fieldInt(lines, u"DATAERASINGCODEID"_s);
    if (id <= 0)
        return false;
    if (lines.state() == DataSetState::Browse)
        lines.edit();
    lines.fieldByName(u"DATAERASINGCODEID"_s).setAsInteger(0);
    lines.post();
    data.DataBase.execute(u"UPDATE DATAERASINGCODE SET ATTACHED=0 WHERE ID=?"_s, {id});
    refreshCodes(data);
    return true;
}

void DataErasingLines::release(TDataForm &data, int draftId)
{
    // The codes are found through the draft's rows, so call this before those rows are deleted.
    data.DataBase.execute(u"UPDATE DATAERASINGCODE SET ATTACHED=0 WHERE ID IN (SELECT "
                          "DATAERASINGCODEID FROM SZLAKIT_TMP WHERE SZAMLAAZO=?)"_s,
                          {draftId});
    refreshCodes(data);
}
