/*
 * Edits the customer groups on one shared dataset. beginNew() or beginChange() opens a row, the
 * editor fills it, and confirm() stores it or cancel() drops it. Storing takes two steps, post()
 * and then applyUpdates(), so cancel() likewise drops both the open row and changes not yet
 * applied.
 */
#include "masterdata/customers/customergroups.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

CustomerGroups::CustomerGroups(TWSDataForm &ws, TDataForm &data, const TKorvProvider *texts)
    : m_ws(ws), m_data(data), m_texts(texts)
{
}

DataSet &CustomerGroups::groups() const
{
    return m_ws.CustomerGroupT;
}

void CustomerGroups::beginNew()
{
    DataSet &rows = groups();
    rows.append();
    // Only fields still empty get a value, so anything the dataset fills in for a new row is kept.
    if (rows.fieldByName(u"COLOR"_s).isNull())
        rows.fieldByName(u"COLOR"_s).setAsInteger(White);
    if (rows.fieldByName(u"ISDEFAULT"_s).isNull())
        rows.fieldByName(u"ISDEFAULT"_s).setAsInteger(0);
}

bool CustomerGroups::beginChange()
{
    DataSet &rows = groups();
    if (!rows.isActive() || rows.isEmpty())
        return false;
    rows.edit();
    return true;
}

std::optional<BalloonMessage> CustomerGroups::confirm()
{
    DataSet &rows = groups();
    if (rows.fieldByName(u"NAME"_s).asString().trimmed().isEmpty())
        return BalloonMessage{u"DBENAME"_s,
                              TextOr(m_texts, u"WarningCaption"_s, u"Warning"_s) + u'!',
                              TextOr(m_texts, u"MissingDataInformation"_s,
                                     u"Is missing a required data, or the data entered is "
                                     "wrong!"_s),
                              BalloonIcon::Warning};
    // The ID condition spares this row, whose own mark is written by the post that follows.
    if (rows.fieldByName(u"ISDEFAULT"_s).asInteger() == 1)
        m_data.DataBase.execute(u"UPDATE CUSTOMERGROUP SET ISDEFAULT=0 WHERE ID<>?"_s,
                                {rows.fieldByName(u"ID"_s).asInteger()});
    // The ID is kept because the refresh may move the current row; the locate returns to the saved
    // group.
    const int id = int(rows.fieldByName(u"ID"_s).asInteger());
    rows.post();
    rows.applyUpdates();
    rows.refresh();
    rows.locate(u"ID"_s, id);
    return std::nullopt;
}

void CustomerGroups::cancel()
{
    DataSet &rows = groups();
    const DataSetState state = rows.state();
    if (state == DataSetState::Edit || state == DataSetState::Insert)
        rows.cancel();
    // This runs without an open row too, as posted changes may still be waiting.
    rows.cancelUpdates();
}

void CustomerGroups::deleteCurrent()
{
    DataSet &rows = groups();
    if (!rows.isActive() || rows.isEmpty())
        return;
    rows.remove();
}

void CustomerGroups::refresh()
{
    // Pending changes are dropped before the rows are read again.
    cancel();
    if (groups().isActive())
        groups().refresh();
}
