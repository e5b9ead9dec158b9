/*
 * Turns a master-data CSV file into staged rows keyed by column name, and writes a data set out in
 * the same CSV dialect. Reading checks the header against the caller's column lists before any
 * record is parsed, and gives back either all the rows or none with an error key. Writing copies
 * the wanted rows into a data set of its own and hands that copy to the CSV writer.
 */
#include "exchange/masterdatacsv/stagedrows.h"

#include "foundation/dataset/dataset.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/settings/tconfig.h"

#include <QFile>

using namespace Qt::StringLiterals;

StagedRead StagedRows::read(TConfig &config, const QString &path, const QStringList &known,
                            const QStringList &required, const QString &missingKey,
                            const std::function<int(const QString &)> &idFromFile)
{
    StagedRead result;
    TCSVParser reader;
    reader.setDialect(config.GetCSV_separator(), config.GetCSV_delimiter());
    reader.FNeutraliseFormulas = true; // the files this program writes for spreadsheets
    reader.FFileName = path;
    if (!reader.Open()) {
        // An empty file (or one without a header) gives an empty list; a missing one an error.
        QFile file(path);
        // Trimming makes a file of blanks or line breaks count as empty too; other content that
        // could not be opened is an error.
        if (file.exists() && file.open(QIODevice::ReadOnly) && file.readAll().trimmed().isEmpty()) {
            result.ok = true;
            return result;
        }
        result.error = u"ImportErrorMessage"_s;
        return result;
    }
    for (const QString &name : std::as_const(reader.FieldList)) {
        QString column = name.trimmed().toUpper();
        column.remove(reader.FStringMarker);
        // ID is accepted without being in known. The first unknown name ends the read and goes
        // back as errorValue.
        if (column != u"ID"_s && !known.contains(column)) {
            result.error = u"ImportUnknownColumnMessage"_s;
            result.errorValue = column;
            return result;
        }
        result.header.append(column);
    }
    for (const QString &column : required) {
        if (!result.header.contains(column)) {
            result.error = missingKey;
            result.errorValue = column;
            return result;
        }
    }
    // Both handlers share this record: the first fills it field by field, the second gives it an
    // id, appends it and starts an empty one. Without that reset, a column absent from the next
    // record would keep the previous value.
    StagedRow record;
    reader.FFieldValueHandler = [&](const QString &, int index, const QString &value) {
        if (index >= 0 && index < result.header.size())
            record.values.insert(result.header.at(index), value.trimmed());
    };
    reader.FRecordHandler = [&](int number) {
        // In record 3, an ID text that idFromFile turns into 17 gives id 17; when it gives 0, the
        // id is -3.
        const int fromFile = idFromFile ? idFromFile(record.value(u"ID"_s)) : 0;
        record.id = fromFile != 0 ? fromFile : -number;
        result.rows.append(record);
        record = StagedRow();
    };
    // Records handled before a format error are thrown away, so the caller does not get half a
    // file.
    if (!reader.Parse()) {
        result.rows.clear();
        result.error = u"ImportErrorMessage"_s;
        result.errorValue = reader.FErrorValue;
        return result;
    }
    result.ok = true;
    return result;
}

ExportResult StagedRows::write(TConfig &config, const QString &path, DataSet &rows,
                               const QStringList &columns, bool captionsHeader,
                               const std::function<bool(DataSet &)> &keep)
{
    // The rows go through a table of their own, so the list itself is only read.
    DataSet copy;
    for (const QString &name : columns) {
        const Field &source = rows.fieldByName(name);
        copy.addField(name, source.type(), source.size()).setDisplayLabel(source.displayLabel());
    }
    copy.open();
    {
        ExportFile::ListWalk walk(rows);
        for (rows.first(); !rows.eof(); rows.next()) {
            if (keep && !keep(rows))
                continue;
            copy.append();
            for (const QString &name : columns)
                copy.fieldByName(name).setValue(rows.fieldByName(name).value());
            copy.post();
        }
    }
    TCSVParser writer;
    writer.setDialect(config.GetCSV_separator(), config.GetCSV_delimiter());
    writer.FDateFormat = u"yyyy-mm-dd"_s;
    writer.numberFormat = NumberFormat{u"."_s, QString()};
    writer.HeaderList = columns;
    writer.FNeutraliseFormulas = true;
    return ExportFile::writeCsv(writer, path, copy, false, captionsHeader);
}

bool StagedRows::wholeNumber(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

bool StagedRows::decimalNumber(const QString &text, double &value)
{
    bool ok = false;
    // A comma counts as the decimal separator and spaces are dropped: "1 234,5" gives 1234.5,
    // while "1.234,5" becomes "1.234.5" and is refused.
    value = QString(text).replace(u',', u'.').remove(u' ').trimmed().toDouble(&ok);
    return ok;
}

bool StagedRows::hasEmptyValues(const QList<StagedRow> &rows)
{
    // Only columns held in the row's values count; a column the row lacks altogether is not an
    // empty value.
    for (const StagedRow &row : rows)
        for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
            if (it.value().isEmpty() && it.key() != u"ID"_s)
                return true;
    return false;
}
