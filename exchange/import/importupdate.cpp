// Paired customers and products updated from a staged invoice.

#include "exchange/import/importupdate.h"

#include "foundation/db/connection.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Column = std::pair<const char16_t *, const char16_t *>; // staged column, local column

// Writes the staged row's non-empty values of the columns into the local table's row; the
// column names are this file's own, only the values come from the file.
void writeNonEmpty(Connection &db, const char16_t *table, int localId, const QList<Column> &columns,
                   const QVariantList &values)
{
    // The two lists grow in step, so the nth question mark of the statement meets the nth value.
    QStringList sets;
    QVariantList params;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant &value = values.at(i);
        // A value of blanks counts as missing, so it cannot wipe a local one. A number 0 becomes
        // the text "0" and is written: an ARTICLEVAT of 0 does set TAX to 0. The trimming serves
        // the test only; the value is stored as staged.
        if (value.isNull() || value.toString().trimmed().isEmpty())
            continue;
        sets << QString::fromUtf16(columns.at(i).second) + u" = ?"_s;
        params << value;
    }
    // With nothing to set, the statement would have an empty SET list, which is not valid SQL.
    if (sets.isEmpty())
        return;
    // The id goes in last because the WHERE placeholder follows those of the SET list.
    params << localId;
    db.execute(
        u"UPDATE %1 SET %2 WHERE ID = ?"_s.arg(QString::fromUtf16(table), sets.join(u", "_s)),
        params);
}

// Copies a run of cells out of the cursor so they outlive it. NULL becomes an empty QVariant,
// which writeNonEmpty skips.
QVariantList readRow(Cursor &row, qsizetype from, qsizetype count)
{
    QVariantList values;
    for (qsizetype i = from; i < from + count; ++i)
        values << (row.isNull(int(i)) ? QVariant() : row.value(int(i)));
    return values;
}

QString stagedColumns(const QList<Column> &columns)
{
    // The names keep the order of the list; writeNonEmpty later matches values to columns by
    // position alone.
    QStringList names;
    for (const Column &column : columns)
        names << QString::fromUtf16(column.first);
    return names.join(u", "_s);
}

} // namespace

// Reads the invoice's first staged row, finds the paired customer and writes to it. Each early
// return leaves before the commit. The result is 1 once the customer is found, even if the sender
// gave no value worth writing.
int ImportMasterUpdate::updateCustomer(ImportData &data, qint64 invoiceId)
{
    static const QList<Column> always{
        {u"CUSTOMERNAME", u"NAME"},       {u"CUSTOMERBANKPREFIX", u"ACCOUNTPREFIX"},
        {u"CUSTOMERBANK", u"ACCOUNTNR"},  {u"CUSTOMERZIP", u"ZIP"},
        {u"CUSTOMERCITY", u"CITY"},       {u"CUSTOMERADDRESS", u"ADDRESS"},
        {u"CUSTOMERCOUNTRY", u"COUNTRY"}, {u"CUSTOMERCOUNTRYCODE", u"COUNTRYCODE"},
        {u"CUSTOMERTAXNUMBER", u"TAXNR"}, {u"CUSTOMERGLOBALTAXNUMBER", u"EUTAXNR"},
        {u"CUSTOMERCONTACT", u"CONTACT"}, {u"CUSTOMERCOMMENT", u"COMMENT"}};
    static const QList<Column> parts{{u"CUSTOMERADDRESSTYPE", u"ADDRESSTYPE"},
                                     {u"CUSTOMERHOUSENR", u"HOUSENR"},
                                     {u"CUSTOMERLOTNUMBER", u"LOTNUMBER"},
                                     {u"CUSTOMERDISTRICT", u"DISTRICT"},
                                     {u"CUSTOMERBUILDING", u"BUILDING"},
                                     {u"CUSTOMERSTAIRWAYNR", u"STAIRWAYNR"},
                                     {u"CUSTOMERFLOOR", u"FLOOR"},
                                     {u"CUSTOMERDOORNR", u"DOORNR"}};
    if (!data.mayChange(PairingKind::Customer))
        return Refused;
    Connection &db = data.db();
    TransactionScope scope(db);
    QVariantList staged;
    {
        // The inner block closes the cursor before the updates start. Cell 0 is the customer key,
        // 1 the discount, 2 to 13 the twelve columns of always, 14 to 21 the eight of parts; the
        // mid calls below rely on this layout.
        Cursor row = db.openCursor(u"SELECT FIRST 1 CUSTOMERID, CUSTOMERDISCOUNT, %1, %2 FROM "
                                   "SZLAIMPORT WHERE INVOICEID = ? ORDER BY ID"_s.arg(
                                       stagedColumns(always), stagedColumns(parts)),
                                   {invoiceId});
        if (!row.next())
            return 0;
        staged = readRow(row, 0, 2 + always.size() + parts.size());
    }
    const int customer = data.getForeignKey(PairingKind::Customer, staged.at(0).toLongLong());
    if (customer < 0)
        return 0;
    // COALESCE turns an unset flag into 0, so an invalid result can only mean that the row is
    // missing.
    const QVariant split =
        db.scalar(u"SELECT COALESCE(SEPADDR, 0) FROM CUSTOMER WHERE ID = ?"_s, {customer});
    if (!split.isValid())
        return 0; // the paired customer no longer exists
    writeNonEmpty(db, u"CUSTOMER", customer, always, staged.mid(2, always.size()));
    if (split.toInt() == 1)
        writeNonEmpty(db, u"CUSTOMER", customer, parts,
                      staged.mid(2 + always.size(), parts.size()));
    // The discount is kept out of the column lists because writeNonEmpty would let a 0 through and
    // clear the customer's own discount.
    if (!staged.at(1).isNull() && staged.at(1).toDouble() > 0)
        db.execute(u"UPDATE CUSTOMER SET DISCOUNT = ? WHERE ID = ?"_s,
                   {staged.at(1).toDouble(), customer});
    scope.commit();
    return 1;
}

int ImportMasterUpdate::updateProducts(ImportData &data, qint64 invoiceId)
{
    static const QList<Column> columns{{u"ARTICLESZJ", u"SZJ"},
                                       {u"ARTICLEVAT", u"TAX"},
                                       {u"ARTICLENR", u"ARTICLENR"},
                                       {u"ARTICLEPRODNR", u"PRODUCTIONNR"},
                                       {u"ARTICLEBARCODE", u"BARCODE"}};
    if (!data.mayChange(PairingKind::Product))
        return Refused;
    Connection &db = data.db();
    TransactionScope scope(db);
    int changed = 0;
    QList<QVariantList> lines;
    {
        Cursor rows = db.openCursor(u"SELECT ARTICLEID, ARTICLENAME, %1 FROM SZLAIMPORT "
                                    "WHERE INVOICEID = ? ORDER BY ID"_s.arg(stagedColumns(columns)),
                                    {invoiceId});
        // All lines are read into memory first, so the cursor is closed before the products are
        // written.
        while (rows.next())
            lines << readRow(rows, 0, 2 + columns.size());
    }
    // Lines are applied in ID order: when two carry the same product, the later non-empty value
    // wins, and an empty one leaves the earlier in place.
    for (const QVariantList &line : std::as_const(lines)) {
        const int product = data.getForeignKey(PairingKind::Product, line.at(0).toLongLong());
        // A pairing may point to a product deleted since, so the row itself is looked up too.
        if (product < 0 || !db.scalar(u"SELECT 1 FROM PRODUCT WHERE ID = ?"_s, {product}).isValid())
            continue;
        const QString name = line.at(1).toString();
        // The name is stored in another table than the other values, so it needs its own statement
        // and its own test for blanks.
        if (!name.trimmed().isEmpty())
            db.execute(u"UPDATE PRODUCTDESCRIPTION SET NAME = ? WHERE PRODUCTID = ?"_s,
                       {name, product});
        // mid(2) drops the key and the name, which puts value i opposite column i again.
        writeNonEmpty(db, u"PRODUCT", product, columns, line.mid(2));
        ++changed;
    }
    scope.commit();
    return changed;
}
