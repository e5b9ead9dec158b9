// The products page lists the default language's names in Hungarian alphabetical order, the
// order its rows always had, by walking an index instead of sorting every product: each name
// carries its sort key (PRODUCTDESCRIPTION.NAMEKEY, the bytes of HungarianCollation's key, which
// compare as the names do). A new name or a changed one loses its key in the database (a
// trigger); the list writes the missing keys of the default language before it opens.
// The item number and the barcode, free texts the list orders the same way, carry theirs in
// PRODUCT.ARTICLENRKEY and PRODUCT.BARCODEKEY: the list's own key of the value, an empty value
// first and a missing one before it.

#include "webshop/wsdataform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/datasetsortkey.h"
#include "foundation/dataset/hungariancollation.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QLoggingCategory>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcProductNameKeys, "ledgora.webshop.namekeys")

// The column's length; a longer key is cut, which only leaves names alike over their first
// 250 key bytes in the order the engine finds them.
constexpr qsizetype NameKeyBytes = 250;

struct UnkeyedName
{
    int product = 0;
    QString name;
};

// The item number's and the barcode's key columns are this long; their values (15 and 13
// characters) give shorter keys.
constexpr qsizetype ProductKeyBytes = 100;

struct UnkeyedValue
{
    int product = 0;
    QVariant value;
};

} // namespace

QByteArray TWSDataForm::productNameKey(const QString &name)
{
    return HungarianCollation::sortKey(name).left(NameKeyBytes);
}

QByteArray TWSDataForm::valueSortKey(const QVariant &value, qsizetype width)
{
    return DataSetSortKey::storedKey(value, width);
}

QByteArray TWSDataForm::productValueKey(const QVariant &value)
{
    return valueSortKey(value, ProductKeyBytes);
}

bool TWSDataForm::productSortKeyStored(const QString &table, const QString &column)
{
    const QString name = table + u'.' + column;
    const auto known = m_sortKeysStored.constFind(name);
    if (known != m_sortKeysStored.cend())
        return *known;
    try {
        const bool stored =
            m_data.DataBase
                .scalar(u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=? "
                        "AND RDB$FIELD_NAME=?"_s,
                        {table, column})
                .toInt() > 0;
        m_sortKeysStored.insert(name, stored);
        return stored;
    } catch (const DbError &) {
        return false;
    }
}

bool TWSDataForm::productNameKeysStored()
{
    return productSortKeyStored(u"PRODUCTDESCRIPTION"_s, u"NAMEKEY"_s);
}

void TWSDataForm::fillProductValueKeys(const QString &column)
{
    // The column is one of the two the list orders by its keys, never outside text.
    if (column != u"ARTICLENR"_s && column != u"BARCODE"_s)
        return;
    const QString key = column + u"KEY"_s;
    Connection &db = m_data.DataBase;
    std::vector<UnkeyedValue> unkeyed;
    try {
        Cursor rows = db.openCursor(u"SELECT ID, "_s + column + u" FROM PRODUCT WHERE "_s + key +
                                    u" IS NULL"_s);
        while (rows.next())
            unkeyed.push_back({int(rows.toInt(0)), rows.value(1)});
        if (unkeyed.empty())
            return;
        // Only where the value is still the one read: a value changed meanwhile waits for the
        // next opening.
        TransactionScope scope(db, LockResolution::NoWait);
        // Found by the primary key alone: a condition on the key column would walk the key
        // index over every row still without one, for each row.
        Statement update = db.prepare(u"UPDATE PRODUCT SET "_s + key + u"=? WHERE ID=? AND "_s +
                                      column + u" IS NOT DISTINCT FROM ?"_s);
        for (const UnkeyedValue &row : unkeyed)
            update.execute({productValueKey(row.value), row.product, row.value});
        scope.commit();
    } catch (const DbError &error) {
        qCWarning(lcProductNameKeys).noquote() << "The sort keys of" << unkeyed.size() << column
                                               << "values were not written:" << error.message();
    }
}

void TWSDataForm::fillProductNameKeys()
{
    Connection &db = m_data.DataBase;
    const QString locale = defaultLocale();
    std::vector<UnkeyedName> unkeyed;
    try {
        Cursor rows = db.openCursor(u"SELECT PRODUCTID, NAME FROM PRODUCTDESCRIPTION WHERE "
                                    "LOCALE=? AND NAMEKEY IS NULL AND NAME IS NOT NULL"_s,
                                    {locale});
        while (rows.next())
            unkeyed.push_back({int(rows.toInt(0)), rows.toString(1)});
        if (unkeyed.empty())
            return;
        // Only where the name is still the one read: a name changed meanwhile waits for the
        // next opening.
        TransactionScope scope(db, LockResolution::NoWait);
        // Found by product and language alone (a condition on NAMEKEY would walk the key index
        // over every name still without one, for each name).
        Statement update = db.prepare(u"UPDATE PRODUCTDESCRIPTION SET NAMEKEY=? WHERE PRODUCTID=? "
                                      "AND LOCALE=? AND NAME=?"_s);
        for (const UnkeyedName &row : unkeyed)
            update.execute({productNameKey(row.name), row.product, locale, row.name});
        scope.commit();
    } catch (const DbError &error) {
        // Another workstation writing the same keys at once: the rows without a key come first
        // in the list until an opening writes them.
        qCWarning(lcProductNameKeys).noquote()
            << "The sort keys of" << unkeyed.size() << "names were not written:" << error.message();
    }
}
