/*
 * Lists, saves and deletes rounding methods directly in the ROUNDINGMETHOD table, holding no copy
 * of the rows. The work centres on the default mark: save refuses to take it from the method that
 * has it, gives it to a method when no other has it, and clears it elsewhere when it moves.
 * Deletion asks deleteRefusal first, which protects the default and any method in use.
 */
#include "shell/settings/roundingmethods.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

RoundingMethods::RoundingMethods(TDataForm &data)
    : m_data(data)
{
}

QList<TRoundingMethodData> RoundingMethods::list()
{
    QList<TRoundingMethodData> methods;
    // The ID breaks ties, so methods of the same name keep a steady order.
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT ID, NAME, ISDEFAULT, UNITPRICEROUND, SUBTOTALROUND, TOTALROUND, PAYABLEROUND, "
        "SENSITIVITY, ROUNDTO5ENABLED, ROUNDTO5ONLYCASH FROM ROUNDINGMETHOD ORDER BY NAME, ID"_s);
    while (row.next()) {
        TRoundingMethodData method;
        method.ID = row.toInt(0);
        method.Name = row.toString(1);
        method.IsDefault = row.toInt(2) == 1;
        method.UnitPriceRound = row.toInt(3);
        method.SubtotalRound = row.toInt(4);
        method.TotalRound = row.toInt(5);
        method.PayableRound = row.toInt(6);
        method.Sensitivity = row.value(7).toDouble();
        method.RoundTo5Enabled = row.toInt(8) == 1;
        method.RoundTo5OnlyCash = row.toInt(9) == 1;
        methods.append(method);
    }
    return methods;
}

TRoundingMethodData RoundingMethods::newMethod()
{
    TRoundingMethodData method;
    method.Sensitivity = 0.009;
    method.RoundTo5OnlyCash = true;
    return method;
}

// The caller's record is updated too: the trimmed name, a default mark that was forced on, and the
// ID of a new method.
RoundingMethods::SaveResult RoundingMethods::save(TRoundingMethodData &method)
{
    method.Name = method.Name.trimmed();
    if (method.Name.isEmpty())
        return SaveResult::NameMissing;
    Connection &db = m_data.DataBase;
    // The stored mark decides, not the one in the record, which the user may just have cleared. ID
    // 0 has no row yet, so the query is skipped.
    const bool wasDefault =
        method.ID != 0 &&
        db.scalar(u"SELECT ISDEFAULT FROM ROUNDINGMETHOD WHERE ID=?"_s, {method.ID}).toInt() == 1;
    if (wasDefault && !method.IsDefault)
        return SaveResult::DefaultNeeded;
    TransactionScope transaction(db);
    const bool othersHaveDefault =
        db.scalar(u"SELECT COUNT(ID) FROM ROUNDINGMETHOD WHERE ISDEFAULT=1 AND ID<>?"_s,
                  {method.ID})
            .toInt() > 0;
    // With an empty table the count is 0, so the first method becomes the default even when it was
    // saved unmarked.
    if (!othersHaveDefault)
        method.IsDefault = true;
    // A new method still has ID 0 here, so the mark is cleared on the stored rows before its own
    // row is inserted with it.
    if (method.IsDefault)
        db.execute(u"UPDATE ROUNDINGMETHOD SET ISDEFAULT=0 WHERE ID<>?"_s, {method.ID});
    // The order must match the column lists of both statements below; the ID is appended last
    // because it is the last placeholder in each.
    const QVariantList values{method.Name,          method.IsDefault ? 1 : 0,
                              method.UnitPriceRound, method.SubtotalRound,
                              method.TotalRound,     method.PayableRound,
                              method.Sensitivity,    method.RoundTo5Enabled ? 1 : 0,
                              method.RoundTo5OnlyCash ? 1 : 0};
    if (method.ID == 0) {
        method.ID = m_data.GetNewID();
        db.execute(u"INSERT INTO ROUNDINGMETHOD (NAME, ISDEFAULT, UNITPRICEROUND, SUBTOTALROUND, "
                   "TOTALROUND, PAYABLEROUND, SENSITIVITY, ROUNDTO5ENABLED, ROUNDTO5ONLYCASH, ID) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                   values + QVariantList{method.ID});
    } else {
        db.execute(u"UPDATE ROUNDINGMETHOD SET NAME=?, ISDEFAULT=?, UNITPRICEROUND=?, "
                   "SUBTOTALROUND=?, TOTALROUND=?, PAYABLEROUND=?, SENSITIVITY=?, "
                   "ROUNDTO5ENABLED=?, ROUNDTO5ONLYCASH=? WHERE ID=?"_s,
                   values + QVariantList{method.ID});
    }
    transaction.commit();
    return SaveResult::Saved;
}

RoundingMethods::DeleteRefusal RoundingMethods::deleteRefusal(int id)
{
    // The default is tested first, so a default method that is also in use reports IsDefault.
    if (m_data.DataBase.scalar(u"SELECT ISDEFAULT FROM ROUNDINGMETHOD WHERE ID=?"_s, {id})
            .toInt() == 1)
        return DeleteRefusal::IsDefault;
    if (m_data.GetUseRoundingMethod(id))
        return DeleteRefusal::InUse;
    return DeleteRefusal::None;
}

bool RoundingMethods::remove(int id)
{
    // The refusal is checked again here, so a caller that did not ask beforehand still cannot
    // delete the default or a used method.
    if (deleteRefusal(id) != DeleteRefusal::None)
        return false;
    m_data.DataBase.execute(u"DELETE FROM ROUNDINGMETHOD WHERE ID=?"_s, {id});
    return true;
}
