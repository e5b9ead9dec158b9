// New local records from the values of a staged invoice.

#include "exchange/import/importnewrecord.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

int newId(Connection &db)
{
    const qint64 id = db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toLongLong();
    if (id <= 0)
        throw DbError(0, 0, u"The id generator IDGEN has run out of numbers."_s);
    return int(id);
}

// The customer from the first staged line of the invoice that names the key (any line of the
// invoice when the sender gave no key).
void insertCustomer(Connection &db, int id, qint64 invoiceId, qint64 foreignKey)
{
    QString where = u"INVOICEID = ?"_s;
    QVariantList params{id, invoiceId};
    if (foreignKey > 0) {
        where += u" AND CUSTOMERID = ?"_s;
        params << foreignKey;
    }
    db.execute(
        u"INSERT INTO CUSTOMER (ID, ACTIVEITEM, RELIABILITY, NAME, ZIP, CITY, SEPADDR, "
        "ADDRESSTYPE, ADDRESS, HOUSENR, LOTNUMBER, DISTRICT, BUILDING, STAIRWAYNR, FLOOR, DOORNR, "
        "COUNTRY, COUNTRYCODE, POSTNAME, POSTZIP, POSTCITY, POSTADDRESS, PHONE, EMAIL, CONTACT, "
        "ACCOUNTPREFIX, ACCOUNTNR, TAXNR, EUTAXNR, TAXNUMBERTYPE, TAXPAYERTYPE, "
        "EUCOMMUNITYMEMBER, TAXGROUPIDNR, THIRDSTATETAXID, DISCOUNT, COMMENT) "
        "SELECT FIRST 1 CAST(? AS INTEGER), 1, 10, CUSTOMERNAME, CUSTOMERZIP, CUSTOMERCITY, "
        "CASE WHEN TRIM(COALESCE(CUSTOMERADDRESSTYPE, '') || COALESCE(CUSTOMERHOUSENR, '')) "
        "<> '' THEN 1 ELSE 0 END, NULLIF(TRIM(CUSTOMERADDRESSTYPE), ''), CUSTOMERADDRESS, "
        "CUSTOMERHOUSENR, CUSTOMERLOTNUMBER, CUSTOMERDISTRICT, CUSTOMERBUILDING, "
        "CUSTOMERSTAIRWAYNR, CUSTOMERFLOOR, CUSTOMERDOORNR, CUSTOMERCOUNTRY, "
        "NULLIF(TRIM(CUSTOMERCOUNTRYCODE), ''), CUSTOMERPOSTNAME, CUSTOMERPOSTZIP, "
        "CUSTOMERPOSTCITY, CUSTOMERPOSTADDRESS, CUSTOMERPHONE, CUSTOMEREMAIL, CUSTOMERCONTACT, "
        "CUSTOMERBANKPREFIX, CUSTOMERBANK, CUSTOMERTAXNUMBER, CUSTOMERGLOBALTAXNUMBER, "
        "CUSTOMERTAXNUMBERTYPE, CUSTOMERTAXPAYERTYPE, CUSTOMEREUCOMMUNITYMEMBER, "
        "CUSTOMERTAXGROUPIDNR, CUSTOMERTHIRDSTATETAXID, COALESCE(CUSTOMERDISCOUNT, 0), "
        "CUSTOMERCOMMENT FROM SZLAIMPORT WHERE "_s +
            where + u" ORDER BY ID"_s,
        params);
}

} // namespace

bool canCreateLocalFromStaged(PairingKind kind)
{
    return kind != PairingKind::Product;
}

int createLocalFromStaged(ImportData &data, PairingKind kind, qint64 invoiceId, qint64 foreignKey,
                          const QString &foreignName)
{
    if (!canCreateLocalFromStaged(kind))
        return -1;
    Connection &db = data.db();
    TransactionScope scope(db);
    const int id = newId(db);
    switch (kind) {
    case PairingKind::Customer:
        insertCustomer(db, id, invoiceId, foreignKey);
        if (!db.scalar(u"SELECT 1 FROM CUSTOMER WHERE ID = ?"_s, {id}).isValid())
            return -1; // the invoice is no longer staged: nothing written
        break;
    case PairingKind::PayMode:
        db.execute(u"INSERT INTO FIZMOD (ID, FIZMOD, FIZHAT, FIZETVE, ISDEFAULT, INSPECIE) "
                   "VALUES (?, ?, 0, 0, 0, 0)"_s,
                   {id, foreignName.trimmed().left(32)});
        break;
    case PairingKind::Currency:
        db.execute(u"INSERT INTO CURRENCY (ID, TITLE, ISDEFAULT, CVALUE, DATEMODIFIED) "
                   "VALUES (?, ?, 0, 0, ?)"_s,
                   {id, foreignName.trimmed().left(32), QDate::currentDate()});
        break;
    case PairingKind::Product:
        return -1;
    }
    data.createPairing(kind, foreignKey, foreignName, id);
    scope.commit();
    return id;
}
