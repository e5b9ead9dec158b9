// The products page lists the default language's names in Hungarian alphabetical order, the
// order its rows always had, by walking an index instead of sorting every product: each name
// carries its sort key (PRODUCTDESCRIPTION.NAMEKEY, the bytes of HungarianCollation's key, which
// compare as the names do). A new name or a changed one loses its key in the database (a
// trigger); the list writes the missing keys of the default language before it opens.

#include "webshop/wsdataform.h"

#include "data/datamodule/tdataform.h"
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

} // namespace

QByteArray TWSDataForm::productNameKey(const QString &name)
{
    return HungarianCollation::sortKey(name).left(NameKeyBytes);
}

bool TWSDataForm::productNameKeysStored()
{
    if (!m_nameKeysStored) {
        try {
            m_nameKeysStored =
                m_data.DataBase
                    .scalar(u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                            "RDB$RELATION_NAME='PRODUCTDESCRIPTION' AND RDB$FIELD_NAME='NAMEKEY'"_s)
                    .toInt() > 0;
        } catch (const DbError &) {
            return false;
        }
    }
    return *m_nameKeysStored;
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
        Statement update = db.prepare(u"UPDATE PRODUCTDESCRIPTION SET NAMEKEY=? WHERE PRODUCTID=? "
                                      "AND LOCALE=? AND NAME=? AND NAMEKEY IS NULL"_s);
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
