// New local records from the values of a staged invoice.

#include "exchange/import/importnewrecord.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Creates a customer, pay mode, currency or product out of staged values and pairs it with the
// sender's key. The entry point at the end checks rights and the exchange factor first, then opens
// a transaction, draws an id here and hands over to the insert for the kind. A product also needs
// a VAT key and a unit, and choosing the unit may itself insert a record. The commit comes only
// after the pairing, so a return or exception before it leaves no new record. Ids come from one
// generator, whose steps are not undone by a rollback, so gaps in the numbering are normal.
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
    // The parameters follow the question marks in the text: the new id stands in the select list,
    // ahead of the invoice id and the optional customer key in the condition.
    QVariantList params{id, invoiceId};
    if (foreignKey > 0) {
        where += u" AND CUSTOMERID = ?"_s;
        params << foreignKey;
    }
    // An INSERT from a SELECT writes nothing and reports no error when no staged line matches, so
    // the caller looks for the row afterwards. SEPADDR becomes 1 as soon as an address type or a
    // house number is given. Blank address types and country codes are stored as null, and a
    // missing discount as 0.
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

// The VAT key of a new product: by the sender's key name when given (a name without a local key
// keeps the default), else by the rate, the rate then as the sender gave it.
void chooseTax(Connection &db, const QString &code, const QVariant &rate, QVariant &taxId,
               QVariant &tax)
{
    // The default goes in first, and the later steps overwrite it only on a match. Without a
    // default key and without a match both values stay null.
    if (Cursor byDefault = db.openCursor(u"SELECT ID, TAXVALUE FROM TAX WHERE ISDEFAULT=1"_s);
        byDefault.next()) {
        taxId = byDefault.value(0);
        tax = byDefault.value(1);
    }
    if (!code.trimmed().isEmpty()) {
        Cursor byName = db.openCursor(
            u"SELECT FIRST 1 ID, TAXVALUE FROM TAX WHERE TRIM(NAME) = ? ORDER BY ID"_s,
            {code.trimmed()});
        if (byName.next() && byName.toInt(0) > 0) {
            taxId = byName.value(0);
            tax = byName.value(1);
        }
        // A given name settles the matter even if it is unknown here; the rate is then not looked
        // at.
        return;
    }
    if (rate.isNull())
        return;
    // The rate must equal a local one exactly. With several keys of the same rate the lowest id
    // wins, and with none the default stays, its own rate included.
    const QVariant byRate = db.scalar(
        u"SELECT FIRST 1 ID FROM TAX WHERE TAXVALUE = ? ORDER BY ID"_s, {rate.toDouble()});
    if (byRate.isValid() && byRate.toInt() > 0) {
        taxId = byRate;
        tax = rate;
    }
}

// The quantity unit of a new product: the local unit of the sender's name in any letter case,
// else a new unit of that name; the default unit when the sender gave none.
void chooseUnit(Connection &db, const QString &unit, QVariant &unitId, QVariant &unitName)
{
    const QString name = unit.trimmed();
    // Of several units that differ only in letter case, the one with the lowest id is taken.
    Cursor row = name.isEmpty()
                     ? db.openCursor(u"SELECT FIRST 1 ID, ME FROM ME WHERE ISDEFAULT = 1"_s)
                     : db.openCursor(u"SELECT FIRST 1 ID, ME FROM ME WHERE UPPER(ME) = UPPER(?) "
                                     "ORDER BY ID"_s,
                                     {name});
    if (row.next()) {
        unitId = row.value(0);
        unitName = row.value(1);
        return;
    }
    row.close();
    // With neither a name nor a default unit the product is stored without one.
    if (name.isEmpty())
        return;
    // This insert belongs to the caller's transaction, so the new unit disappears too if the
    // product does not go through.
    unitId = newId(db);
    unitName = name;
    db.execute(u"INSERT INTO ME (ID, ISDEFAULT, ME) VALUES (?, 0, ?)"_s, {unitId, unitName});
}

// The product from the first staged line of the invoice with the sender's article key, its
// name in the default language (the other languages get an empty name, as a new product in the
// editor does). The price is taken into the local currency by the paired currency's factor.
bool insertProduct(Connection &db, int id, qint64 invoiceId, qint64 foreignKey, double factor,
                   QString *refusal)
{
    Cursor line = db.openCursor(
        u"SELECT FIRST 1 ARTICLENAME, ARTICLESZJ, ARTICLEVATCODE, ARTICLEVAT, ARTICLEUNIT, "
        "ARTICLEUNITPRICE, ARTICLENR, ARTICLEPRODNR, ARTICLEBARCODE, ARTICLEDISCOUNT "
        "FROM SZLAIMPORT WHERE INVOICEID = ? AND ARTICLEID = ? ORDER BY ID"_s,
        {invoiceId, foreignKey});
    if (!line.next())
        return false;
    // The values are copied out so that the cursor can be closed before other statements run. The
    // indexes used below are the positions in the SELECT above, and nulls become empty variants so
    // that isNull() works on them.
    QVariantList staged;
    for (int column = 0; column < 10; ++column)
        staged << (line.isNull(column) ? QVariant() : line.value(column));
    line.close();
    const QString name = staged.at(0).toString().trimmed();
    // No name means no product, and the refusal text is left unset, as it is when no staged line
    // matches.
    if (name.isEmpty())
        return false;
    // The name is compared with the descriptions in every language, not just the default one, and
    // has to match exactly.
    if (db.scalar(u"SELECT FIRST 1 1 FROM PRODUCTDESCRIPTION WHERE NAME = ?"_s, {name})
            .isValid()) {
        if (refusal)
            *refusal = u"CikkExistsError"_s;
        return false;
    }
    QVariant taxId, tax, unitId, unitName;
    chooseTax(db, staged.at(2).toString(), staged.at(3), taxId, tax);
    chooseUnit(db, staged.at(4).toString(), unitId, unitName);
    // A missing or negative price becomes 0. With a factor of 0.5 a staged price of 10 is stored
    // as 20; a factor that is not positive leaves the price as sent.
    double price = std::max(0.0, staged.at(5).toDouble());
    if (factor > 0)
        price /= factor;
    const QVariant currency = db.scalar(u"SELECT FIRST 1 ID FROM CURRENCY WHERE ISDEFAULT=1"_s);
    db.execute(
        u"INSERT INTO PRODUCT (ID, WEBID, MANUFACTURERID, STATUS, IMAGESTATUS, BIGIMAGESTATUS, "
        "QUANTITYSTATUS, SPECIALEXPIRE, PRODUCTSUBTYPE, GENERATEDBARCODE, SHOWONFIRSTPAGE, PLUID, "
        "PLUSTATUS, CLASSNUMBERTYPE, MEDIATEDSERVICE, CONVERSEVATPAY, SPECIALPRICE, QUANTITY, "
        "MINIMUMSTOCK, LASTINITIALCOST, ISACTIVE, ACTIVEITEM, PRODUCTTYPE, NOTE, SZJ, TAXID, TAX, "
        "QUID, QU, LISTPRICE, CURRENCYID, ARTICLENR, PRODUCTIONNR, BARCODE, DISCOUNT) "
        "VALUES (?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, '', "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {id, staged.at(1), taxId, tax, unitId, unitName, price, currency, staged.at(6),
         staged.at(7), staged.at(8), staged.at(9).isNull() ? QVariant(0.0) : staged.at(9)});
    QVariant locale = db.scalar(u"SELECT LOCALE FROM LANGUAGE WHERE ISDEFAULT=1"_s);
    if (!locale.isValid())
        locale = u"hu"_s;
    QStringList locales;
    {
        Cursor languages = db.openCursor(u"SELECT LOCALE FROM LANGUAGE ORDER BY LOCALE"_s);
        while (languages.next())
            locales << languages.toString(0);
    }
    // The default locale is added if the language list lacks it, since the name is written only
    // under that locale. With en and hu listed and hu the default, en gets an empty name and hu
    // the real one.
    if (!locales.contains(locale.toString()))
        locales << locale.toString();
    for (const QString &each : std::as_const(locales))
        db.execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, ?, ?)"_s,
                   {id, each, each == locale.toString() ? name : QString()});
    return true;
}

} // namespace

// Returns the new record's id, or -1 when nothing was created. The refusal text is filled in only
// for some of these cases, so a caller must go by the return value. Database errors are not caught
// here.
int createLocalFromStaged(ImportData &data, PairingKind kind, qint64 invoiceId, qint64 foreignKey,
                          const QString &foreignName, QString *refusal)
{
    Connection &db = data.db();
    if (!data.mayChange(kind)) {
        if (refusal)
            *refusal = u"AccessDeniedInformation"_s;
        return -1;
    }
    double factor = -1;
    if (kind == PairingKind::Product) {
        factor = data.exchangeFactor(invoiceId);
        // Zero is refused before the transaction starts, because the price could not be converted
        // with it. The initial -1 stays for the other kinds, which do not use a factor.
        if (factor == 0) {
            if (refusal)
                *refusal = u"ImportZeroFactorWarning"_s;
            return -1;
        }
    }
    TransactionScope scope(db);
    const int id = newId(db);
    switch (kind) {
    case PairingKind::Customer:
        insertCustomer(db, id, invoiceId, foreignKey);
        // The insert copies from the staging table, so finding the row by its new id is the proof
        // that a staged line was there.
        if (!db.scalar(u"SELECT 1 FROM CUSTOMER WHERE ID = ?"_s, {id}).isValid())
            return -1; // the invoice is no longer staged: nothing written
        break;
    case PairingKind::PayMode:
        db.execute(u"INSERT INTO FIZMOD (ID, FIZMOD, FIZHAT, FIZETVE, ISDEFAULT, INSPECIE) "
                   "VALUES (?, ?, 0, 0, 0, 0)"_s,
                   {id, foreignName.trimmed().left(32)});
        // The sender's name is trimmed first and then cut to 32 characters, here and for a
        // currency; the pairing below gets it uncut.
        break;
    case PairingKind::Currency:
        db.execute(u"INSERT INTO CURRENCY (ID, TITLE, ISDEFAULT, CVALUE, DATEMODIFIED) "
                   "VALUES (?, ?, 0, 0, ?)"_s,
                   {id, foreignName.trimmed().left(32), QDate::currentDate()});
        break;
    case PairingKind::Product:
        if (!insertProduct(db, id, invoiceId, foreignKey, factor, refusal))
            return -1; // nothing written
        break;
    }
    // Pairing before the commit means that an error in it also leaves the new record uncommitted.
    data.createPairing(kind, foreignKey, foreignName, id);
    scope.commit();
    return id;
}
