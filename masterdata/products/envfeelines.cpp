/*
 * Builds and reads the fee picker's entries, and copies chosen fee items into the draft rows of an
 * invoice line. The id travels inside the entry text: pickerEntry writes it, pickerId reads it
 * back and pickerText cuts it off for display. rewriteLine takes such ids and replaces the line's
 * whole set of rows.
 */
#include "masterdata/products/envfeelines.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

QString EnvFeeLines::pickerEntry(const QString &code, const QString &name, int feeId)
{
    // A short code is not padded: "ABC", "Tyre" and 7 give "ABC", twelve blanks and " |
    // Tyre<ID>7</ID>".
    return code.left(13) + QString(12, u' ') + u" | "_s + name + u"<ID>"_s +
           QString::number(feeId) + u"</ID>"_s;
}

int EnvFeeLines::pickerId(const QString &entry)
{
    // The id is appended last, so searching from the end finds it even when the name itself
    // contains "<ID>".
    const qsizetype start = entry.lastIndexOf(u"<ID>"_s);
    const qsizetype end = entry.lastIndexOf(u"</ID>"_s);
    if (start < 0 || end < start)
        return 0;
    bool ok = false;
    const int id = entry.mid(start + 4, end - start - 4).toInt(&ok);
    return ok ? id : 0;
}

QString EnvFeeLines::pickerText(const QString &entry)
{
    const qsizetype start = entry.lastIndexOf(u"<ID>"_s);
    return start < 0 ? entry : entry.left(start);
}

QStringList EnvFeeLines::productEntries(TDataForm &data, int productId)
{
    QList<int> ids;
    Cursor rows = data.DataBase.openCursor(
        u"SELECT ENVFEEID FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s, {productId});
    while (rows.next())
        ids.append(int(rows.toInt(0)));
    rows.close();
    QStringList entries;
    for (int id : ids) {
        TEnvFeeData fee;
        data.GetEnvFeeDataByID(id, fee);
        entries.append(pickerEntry(fee.Code, fee.Name, id));
    }
    // Entries begin with the code, so this orders them by code first.
    entries.sort();
    return entries;
}

QList<int> EnvFeeLines::lineFeeIds(TDataForm &data, int lineId)
{
    QList<int> ids;
    Cursor rows = data.DataBase.openCursor(
        u"SELECT ENVFEEID FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {lineId});
    while (rows.next())
        ids.append(int(rows.toInt(0)));
    return ids;
}

void EnvFeeLines::rewriteLine(TDataForm &data, DataSet &line, const QList<int> &feeIds)
{
    Connection &db = data.DataBase;
    const int lineId = fieldInt(line, u"ID"_s);
    const int productId = fieldInt(line, u"CIKKAZO"_s);
    {
        TransactionScope scope(db);
        db.execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {lineId});
        for (int feeId : feeIds) {
            TEnvFeeData fee;
            data.GetEnvFeeDataByID(feeId, fee);
            // The product may have no row for this fee item; the quantity then becomes 0.
            const QVariant quantity = db.scalar(
                u"SELECT QUANTITY FROM PRODUCT_ENVFEE WHERE PRODUCTID=? AND ENVFEEID=?"_s,
                {productId, feeId});
            db.execute(u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID, NAME, TEXT, "
                       "ENVFEECODE, QUANTITY, CHARGES, CUSTOMERDEBIT) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                       {lineId, feeId, fee.Name, fee.Text, fee.Code, quantity.toDouble(),
                        fee.Charge, fee.CustomerDebit ? 1 : 0});
        }
        editIfNeeded(line);
        line.fieldByName(u"ENVFEEADDED"_s).setAsInteger(feeIds.size());
        line.post();
        scope.commit();
    }
    if (data.SzlakitT_TMP_EnvFee.isActive()) {
        // The rows are committed by now, so a failed refresh is swallowed: it leaves only the open
        // dataset behind, not the stored data.
        try {
            data.SzlakitT_TMP_EnvFee.refresh();
        } catch (const std::exception &) {
        }
    }
}
