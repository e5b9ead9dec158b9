// The customer page lists the customers by name, city, tax number, e-mail or country in the
// order the customer table's own indexes give (Hungarian alphabetical order, equal values by
// name and id), by walking an index of the database instead of reading and sorting every
// customer: each of these values carries its sort key (CUSTOMER.NAMEKEY, CITYKEY, TAXNRKEY,
// EMAILKEY, COUNTRYKEY: the list's own key of the value). The upgrade that added the keys wrote
// them; a new customer or a changed value loses its key in the database (a trigger), and the
// list writes the missing keys before it opens.

#include "webshop/wsdataform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/datasetsortkey.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QLoggingCategory>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCustomerKeys, "ledgora.webshop.customerkeys")

struct UnkeyedCustomer
{
    int id = 0;
    QVariantList values; // NAME, CITY, TAXNR, EMAIL, COUNTRY
};

QStringList keyedColumns()
{
    QStringList columns;
    for (const auto &column : DataSetSortKey::CustomerKeyColumns)
        columns.append(QLatin1StringView(column.value));
    return columns;
}

} // namespace

const QList<std::pair<QString, int>> &TWSDataForm::customerSortKeyColumns()
{
    static const QList<std::pair<QString, int>> columns = [] {
        QList<std::pair<QString, int>> keys;
        for (const auto &column : DataSetSortKey::CustomerKeyColumns)
            keys.append({QLatin1StringView(column.key), int(column.width)});
        return keys;
    }();
    return columns;
}

bool TWSDataForm::fillCustomerSortKeys()
{
    if (!productSortKeyStored(u"CUSTOMER"_s, u"NAMEKEY"_s))
        return false;
    Connection &db = m_data.DataBase;
    const auto &columns = customerSortKeyColumns();
    const QStringList keyed = keyedColumns();
    QStringList missing;
    for (const auto &[column, width] : columns)
        missing.append(column + u" IS NULL"_s);
    const QString unkeyed = u" FROM CUSTOMER WHERE "_s + missing.join(u" OR "_s);
    std::vector<UnkeyedCustomer> rows;
    try {
        Cursor cursor = db.openCursor(u"SELECT ID, "_s + keyed.join(u", "_s) + unkeyed);
        while (cursor.next()) {
            UnkeyedCustomer row{int(cursor.toInt(0)), {}};
            for (int c = 0; c < keyed.size(); ++c)
                row.values.append(cursor.value(c + 1));
            rows.push_back(std::move(row));
        }
        if (rows.empty())
            return true;
        // Only where the values are still the ones read: a value changed meanwhile waits for
        // the next opening. Found by the primary key alone.
        QStringList sets, same;
        for (int c = 0; c < columns.size(); ++c) {
            sets.append(columns.at(c).first + u"=?"_s);
            same.append(keyed.at(c) + u" IS NOT DISTINCT FROM ?"_s);
        }
        TransactionScope scope(db, LockResolution::NoWait);
        Statement update = db.prepare(u"UPDATE CUSTOMER SET "_s + sets.join(u", "_s) +
                                      u" WHERE ID=? AND "_s + same.join(u" AND "_s));
        QVariantList params;
        for (const UnkeyedCustomer &row : rows) {
            params.clear();
            for (int c = 0; c < columns.size(); ++c)
                params.append(valueSortKey(row.values.at(c), columns.at(c).second));
            params.append(row.id);
            params.append(row.values);
            update.execute(params);
        }
        scope.commit();
        // Looked for again in a transaction that writes: its reads remove the keys' old
        // (missing) entries from the indexes at once, instead of every walk of an order
        // stepping over them until the engine's garbage collector came by.
        TransactionScope check(db);
        const bool complete = !db.openCursor(u"SELECT FIRST 1 1"_s + unkeyed).next();
        check.commit();
        return complete;
    } catch (const DbError &error) {
        // Another workstation writing the same customers at once: the list reads every
        // customer until an opening writes the keys.
        qCWarning(lcCustomerKeys).noquote() << "The sort keys of" << rows.size()
                                            << "customers were not written:" << error.message();
        return false;
    }
}
