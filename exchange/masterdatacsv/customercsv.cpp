/*
 * Moves customers between the customer list and CSV files. columns() fixes the names and their
 * order for both directions, and StagedRows does the file work. An import has two steps: readFile
 * turns the file into rows, then importCustomers matches each row to a customer and updates or
 * adds it. columnValue decides what a column receives, and an invalid QVariant from it means that
 * the column is left out of the statement.
 */
#include "exchange/masterdatacsv/customercsv.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <QSet>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

const QStringList &addressParts()
{
    static const QStringList names{u"ADDRESSTYPE"_s, u"HOUSENR"_s,    u"LOTNUMBER"_s,
                                   u"DISTRICT"_s,    u"BUILDING"_s,   u"STAIRWAYNR"_s,
                                   u"FLOOR"_s,       u"DOORNR"_s};
    return names;
}

// Columns holding whole numbers with the largest value they take from a file (the value and
// above leave the stored one); the others but DISCOUNT are texts.
const QHash<QString, int> &codedColumns()
{
    // With the limit 3, TAXPAYERTYPE takes 0, 1 and 2; with the limit 2, the other two take 0 and
    // 1.
    static const QHash<QString, int> limits{
        {u"TAXPAYERTYPE"_s, 3}, {u"TAXNUMBERTYPE"_s, 2}, {u"EUCOMMUNITYMEMBER"_s, 2}};
    return limits;
}

// Text is the default, so a numeric column added to columns() has to be excluded here, or it is
// stored as typed.
bool isText(const QString &column)
{
    return !codedColumns().contains(column) && column != u"DISCOUNT"_s &&
           column != u"RELIABILITY"_s;
}

// The value a column takes from a row; an invalid QVariant leaves the stored value.
QVariant columnValue(const StagedRow &row, const QString &column, bool emptyClears)
{
    const QString text = row.value(column);
    if (isText(column)) {
        if (text.isEmpty())
            return emptyClears ? QVariant(QString()) : QVariant();
        return text;
    }
    if (column == u"DISCOUNT"_s) {
        // Unreadable text leaves the stored discount alone even with emptyClears; only an empty
        // value clears it to 0.
        double number = 0;
        if (!StagedRows::decimalNumber(text, number))
            return text.isEmpty() && emptyClears ? QVariant(0.0) : QVariant();
        return number;
    }
    qint64 number = 0;
    const bool ok = StagedRows::wholeNumber(text, number);
    // RELIABILITY runs from 1 to 10 and falls back to 10: 7 stays 7, while 0, 11, a word, or an
    // empty value with emptyClears become 10.
    if (column == u"RELIABILITY"_s) {
        if (text.isEmpty() && !emptyClears)
            return {};
        return ok && number >= 1 && number <= 10 ? number : 10;
    }
    if (text.isEmpty())
        return emptyClears ? QVariant(0) : QVariant();
    if (!ok || number < 0 || number >= codedColumns().value(column))
        return {};
    return number;
}

} // namespace

// importCustomers puts these names into the SQL text, so each must be a real column of CUSTOMER.
const QStringList &CustomerCsv::columns()
{
    static const QStringList names{
        u"NAME"_s,        u"ZIP"_s,          u"CITY"_s,          u"ADDRESS"_s,
        u"ADDRESSTYPE"_s, u"HOUSENR"_s,      u"LOTNUMBER"_s,     u"DISTRICT"_s,
        u"BUILDING"_s,    u"STAIRWAYNR"_s,   u"FLOOR"_s,         u"DOORNR"_s,
        u"COUNTRY"_s,     u"COUNTRYCODE"_s,  u"PHONE"_s,         u"FAX"_s,
        u"EMAIL"_s,       u"CONTACT"_s,      u"POSTNAME"_s,      u"POSTZIP"_s,
        u"POSTCITY"_s,    u"POSTADDRESS"_s,  u"ACCOUNTPREFIX"_s, u"ACCOUNTNR"_s,
        u"TAXPAYERTYPE"_s, u"TAXNUMBERTYPE"_s, u"TAXNR"_s,       u"TAXGROUPIDNR"_s,
        u"EUCOMMUNITYMEMBER"_s, u"EUTAXNR"_s, u"THIRDSTATETAXID"_s, u"DISCOUNT"_s,
        u"COMMENT"_s,     u"RELIABILITY"_s};
    return names;
}

const QStringList &CustomerCsv::requiredColumns()
{
    static const QStringList names{u"NAME"_s, u"ZIP"_s, u"CITY"_s, u"ADDRESS"_s};
    return names;
}

ExportResult CustomerCsv::exportCustomers(DataSet &customers, TConfig &config, const QString &path,
                                  const QStringList &chosen, bool captionsHeader)
{
    QStringList header{u"ID"_s};
    for (const QString &column : columns())
        if (chosen.contains(column, Qt::CaseInsensitive))
            header.append(column);
    // Looks for one marked row, which decides whether the filter below applies. The walk moves the
    // list's cursor, so the bookmark taken before it brings the list back to the same row.
    bool anyMarked = false;
    if (customers.findField(u"SELECTED"_s)) {
        const Bookmark start = customers.bookmark();
        for (customers.first(); !customers.eof() && !anyMarked; customers.next())
            anyMarked = customers.fieldByName(u"SELECTED"_s).asBoolean();
        if (start.isValid())
            customers.gotoBookmark(start);
    }
    return StagedRows::write(config, path, customers, header, captionsHeader, [anyMarked](DataSet &ds) {
        return !anyMarked || ds.fieldByName(u"SELECTED"_s).asBoolean();
    });
}

StagedRead CustomerCsv::readFile(TConfig &config, const QString &path)
{
    // An ID that is not a whole number becomes 0, which importCustomers treats as no ID and
    // matches by name, postal code and city instead.
    return StagedRows::read(config, path, columns(), requiredColumns(),
                            u"CustomerImportMissingFieldCaption"_s, [](const QString &text) {
                                qint64 id = 0;
                                return StagedRows::wholeNumber(text, id) && id != 0 ? int(id) : 0;
                            });
}

CustomerCsv::ImportResult CustomerCsv::importCustomers(TDataForm &data,
                                                       const QList<StagedRow> &rows,
                                                       bool emptyClears)
{
    ImportResult result;
    Connection &db = data.DataBase;
    try {
        TransactionScope scope(db);
        for (const StagedRow &row : rows) {
            // These three form the fallback key, so a row lacking one goes back to the caller.
            // ADDRESS may be empty although its column is required.
            if (row.value(u"NAME"_s).isEmpty() || row.value(u"ZIP"_s).isEmpty() ||
                row.value(u"CITY"_s).isEmpty()) {
                result.left.append(row);
                continue;
            }
            QVariant match;
            if (row.id >= 1)
                match = db.scalar(u"SELECT ID FROM CUSTOMER WHERE ID=?"_s, {row.id});
            // Reached also when the file gives an ID that no customer has. Of several equal
            // customers the one with the lowest ID is taken.
            if (!match.isValid() || match.isNull())
                match = db.scalar(u"SELECT FIRST 1 ID FROM CUSTOMER WHERE UPPER(NAME)=UPPER(?) "
                                  "AND UPPER(ZIP)=UPPER(?) AND UPPER(CITY)=UPPER(?) ORDER BY ID"_s,
                                  {row.value(u"NAME"_s), row.value(u"ZIP"_s),
                                   row.value(u"CITY"_s)});
            // The column names come from the program's own list, never from the file.
            QStringList names;
            QVariantList values;
            for (const QString &column : columns()) {
                if (!row.has(column))
                    continue;
                const QVariant value = columnValue(row, column, emptyClears);
                if (!value.isValid())
                    continue;
                names.append(column);
                values.append(value);
            }
            if (match.isValid() && !match.isNull()) {
                if (!names.isEmpty()) {
                    QStringList sets;
                    for (const QString &name : std::as_const(names))
                        sets.append(name + u"=?"_s);
                    values.append(match);
                    db.execute(u"UPDATE CUSTOMER SET "_s + sets.join(u',') + u" WHERE ID=?"_s,
                               values);
                }
                ++result.updated;
                continue;
            }
            // SEPADDR becomes 1 as soon as one part holds more than blanks: a HOUSENR of 12 alone
            // is enough.
            QString parts;
            for (const QString &part : addressParts())
                parts += row.value(part);
            // A new customer gets a fresh ID; the one in the file is not kept. names and values
            // must grow in step, as each name is bound to the value at the same position.
            names.append({u"ID"_s, u"ACTIVEITEM"_s, u"SEPADDR"_s});
            values.append({data.GetNewID(), 1, parts.trimmed().isEmpty() ? 0 : 1});
            // Filled in only when the row gave none, since naming a column twice would make the
            // INSERT fail.
            if (!names.contains(u"RELIABILITY"_s)) {
                names.append(u"RELIABILITY"_s);
                values.append(10);
            }
            QStringList marks;
            for (qsizetype n = 0; n < names.size(); ++n)
                marks.append(u"?"_s);
            db.execute(u"INSERT INTO CUSTOMER ("_s + names.join(u',') + u") VALUES ("_s +
                           marks.join(u',') + u')',
                       values);
            ++result.added;
        }
        scope.commit();
    } catch (const DbError &) {
        // Leaving the scope without a commit undoes the whole import, so the counts made so far
        // are dropped and all rows are handed back as not taken.
        result = ImportResult();
        result.left = rows;
        result.error = u"ImportErrorMessage"_s;
        return result;
    }
    result.ok = true;
    return result;
}
