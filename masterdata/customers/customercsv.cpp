/*
 * Writes the customer dataset to a CSV file and reads such a file back into the CUSTOMER table.
 * Both directions share columns(): it is the header of an export and the list of header names an
 * import accepts. An import first parses the whole file into memory, one hash for each record, and
 * only then starts the transaction in which it checks and inserts the records, so a refused record
 * leaves none of the earlier ones stored.
 */
#include "masterdata/customers/customercsv.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/settings/tconfig.h"

#include <QHash>
#include <QSet>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Columns holding numbers; the others are texts.
const QSet<QString> &integerColumns()
{
    // An import turns these into whole numbers. DISCOUNT is a number too, but it is handled apart
    // because it keeps its fraction.
    static const QSet<QString> names{u"TAXPAYERTYPE"_s, u"TAXNUMBERTYPE"_s,
                                     u"EUCOMMUNITYMEMBER"_s, u"RELIABILITY"_s};
    return names;
}

void setUp(TCSVParser &parser, TConfig &config)
{
    parser.setDialect(config.GetCSV_separator(), config.GetCSV_delimiter());
}

} // namespace

const QStringList &CustomerCsv::columns()
{
    // An import uses these names as SQL column names as well, so each entry has to be a real
    // column of CUSTOMER, in upper case.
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

void CustomerCsv::exportCustomers(DataSet &customers, TConfig &config, const QString &path)
{
    TCSVParser writer;
    setUp(writer, config);
    writer.HeaderList = columns();
    const Bookmark start = customers.bookmark();
    customers.disableControls();
    // The destructor puts the list back on its row and enables the controls again on every way
    // out, also when the writer throws.
    struct Restore
    {
        DataSet &rows;
        Bookmark start;
        ~Restore()
        {
            // An exception leaving a destructor would end the program, so a failed jump is
            // swallowed and enableControls() is still reached.
            try {
                if (start.isValid())
                    rows.gotoBookmark(start);
            } catch (const std::exception &) {
            }
            rows.enableControls();
        }
    } restore{customers, start};
    writer.GenerateCSVFile(path, customers, false, false, false);
}

CustomerCsv::ImportResult CustomerCsv::importCustomers(TDataForm &data, TConfig &config,
                                                       const QString &path)
{
    ImportResult result;
    TCSVParser reader;
    setUp(reader, config);
    reader.FFileName = path;
    QList<QHash<QString, QString>> records;
    QHash<QString, QString> record;
    // A header such as " name " fills NAME, and a column outside columns() is dropped here. The
    // INSERT below joins these keys into its text, so this filter must stay.
    reader.FFieldValueHandler = [&](const QString &field, int, const QString &value) {
        const QString column = field.trimmed().toUpper();
        if (columns().contains(column))
            record.insert(column, value);
    };
    // The record is emptied after it is stored; otherwise a value could carry over into a
    // following record that lacks the field.
    reader.FRecordHandler = [&](int) {
        records.append(record);
        record.clear();
    };
    if (!reader.Open() || !reader.Parse()) {
        result.error = u"CustomerImportFileError"_s;
        return result;
    }
    Connection &db = data.DataBase;
    TransactionScope scope(db);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QHash<QString, QString> &row = records.at(i);
        const QString name = row.value(u"NAME"_s).trimmed();
        if (name.isEmpty()) {
            result.failedRecord = int(i + 1);
            result.error = u"CustomerImportNameMissing"_s;
            return result; // the scope rolls back
        }
        // COALESCE makes a NULL tax number equal to an empty one, so a record without a tax number
        // still finds a customer of that name stored without one.
        if (db.scalar(u"SELECT FIRST 1 1 FROM CUSTOMER WHERE NAME=? AND "
                      "COALESCE(TAXNR,'')=?"_s,
                      {name, row.value(u"TAXNR"_s).trimmed()})
                .isValid()) {
            ++result.present;
            continue;
        }
        // names and values grow in step, since the parameters are bound by position. A column
        // skipped in the loop must be missing from both.
        QStringList names{u"ID"_s, u"ACTIVEITEM"_s};
        QVariantList values{data.GetNewID(), 1};
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            QVariant value = it.value();
            if (integerColumns().contains(it.key()) || it.key() == u"DISCOUNT"_s) {
                if (it.value().trimmed().isEmpty())
                    continue;
                bool ok = false;
                // A decimal comma is accepted: "12,5" becomes 12.5. A thousands separator is not,
                // as "1.234,5" turns into "1.234.5" and fails. The whole-number columns cut the
                // fraction off, so "2,7" is stored as 2.
                const double number = QString(it.value()).replace(u',', u'.').trimmed().toDouble(&ok);
                if (!ok) {
                    result.failedRecord = int(i + 1);
                    result.error = u"CustomerImportValueError"_s;
                    return result;
                }
                value = integerColumns().contains(it.key()) ? QVariant(qint64(number))
                                                            : QVariant(number);
            }
            // The column names come from the program's own list, never from the file.
            names.append(it.key());
            values.append(value);
        }
        QStringList marks;
        for (qsizetype n = 0; n < names.size(); ++n)
            marks.append(u"?"_s);
        try {
            db.execute(u"INSERT INTO CUSTOMER ("_s + names.join(u',') + u") VALUES ("_s +
                           marks.join(u',') + u')',
                       values);
        } catch (const DbError &) {
            result.failedRecord = int(i + 1);
            result.error = u"CustomerImportValueError"_s;
            return result;
        }
        ++result.added;
    }
    scope.commit();
    result.ok = true;
    return result;
}
