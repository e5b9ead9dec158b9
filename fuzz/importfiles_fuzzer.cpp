// Reads arbitrary bytes as an invoice import file, both as CSV and as XML, against the columns of
// the staging table as the new database's schema declares them. A file is refused whole or read
// whole; what is read keeps the promises the staging relies on.

#include "fuzzsupport.h"
#include "exchange/import/importfiles.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace InvoiceImportFiles;

namespace {

// The columns of SZLAIMPORT in schema85.sql, the state columns left out.
Columns readColumns()
{
    // LEDGORA_SCHEMA_FILE has to be a string literal. A schema that cannot be opened aborts at the
    // first input, before any reading is tested.
    QFile schema(QStringLiteral(LEDGORA_SCHEMA_FILE));
    check(schema.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(schema.readAll());
    const qsizetype begin = text.indexOf(u"CREATE TABLE SZLAIMPORT ("_s);
    check(begin >= 0);
    const QString body = text.mid(begin, text.indexOf(u");"_s, begin) - begin);
    // The multiline option lets ^ match at every line of the table's body. A line such as "  NAME
    // VARCHAR(60)" gives the name, the type "VARCHAR(60)" and the length "60"; a column of a type
    // not listed here is passed over.
    static const QRegularExpression line(u"^\\s+(\\w+)\\s+(INTEGER|SMALLINT|DATE|DOUBLE|NUMERIC"
                                         "|VARCHAR\\((\\d+)\\)|BLOB)"_s,
                                         QRegularExpression::MultilineOption);
    Columns columns;
    for (const QRegularExpressionMatch &match : line.globalMatch(body)) {
        const QString name = match.captured(1);
        if (isStateColumn(name))
            continue;
        const QString type = match.captured(2);
        Column column;
        // The other types, VARCHAR and BLOB, keep Column's default kind. BLOB has no third
        // capture, so its length becomes 0, which checkResult takes as no limit.
        if (type == u"INTEGER"_s || type == u"SMALLINT"_s)
            column.kind = Column::Kind::Integer;
        else if (type == u"DATE"_s)
            column.kind = Column::Kind::Date;
        else if (type == u"DOUBLE"_s || type == u"NUMERIC"_s)
            column.kind = Column::Kind::Float;
        else
            column.length = match.captured(3).toInt();
        columns.insert(name, column);
    }
    // Two known columns prove that the scan found the table; otherwise a changed schema layout
    // would leave the checks below with too few columns.
    check(columns.contains(u"INVOICEID"_s) && columns.contains(u"CUSTOMERNAME"_s));
    return columns;
}

void checkResult(const ReadResult &result, const Columns &columns)
{
    // A refusal has to come with a reason and without any rows, so no half-read file gets through.
    if (!result.accepted) {
        check(result.rows.isEmpty() && !result.error.isEmpty());
        return;
    }
    for (const Row &row : result.rows) {
        check(row.line >= 1);
        check(row.invoiceId() > 0);
        for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
            check(!isStateColumn(it.key()));
            check(columns.contains(it.key()));
            // The lookup finds a real entry, as the check above has just made sure of it.
            const Column column = columns.value(it.key());
            const QVariant &value = it.value();
            // Null is accepted for every kind of column and has no type to check.
            if (value.isNull())
                continue;
            switch (column.kind) {
            case Column::Kind::Integer:
                check(value.typeId() == QMetaType::LongLong);
                break;
            case Column::Kind::Float:
                // isfinite also refuses NaN and the infinities, which are doubles too.
                check(value.typeId() == QMetaType::Double && std::isfinite(value.toDouble()));
                break;
            case Column::Kind::Date:
                check(value.typeId() == QMetaType::QDate && value.toDate().isValid());
                break;
            case Column::Kind::Text:
                check(value.typeId() == QMetaType::QString);
                // The size counts UTF-16 units: with a length of 60, a text of 60 passes and one
                // of 61 aborts.
                check(column.length == 0 || value.toString().size() <= column.length);
                break;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The schema is read once and kept for all later inputs.
    static const Columns columns = readColumns();
    // Wraps the fuzzer's bytes without copying them, so content must not be kept beyond this call.
    const QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                       qsizetype(size));
    checkResult(readCsv(content, columns), columns);
    checkResult(readXml(content, columns), columns);
    QStringList values;
    // The values are not looked at: this call only has to end without a crash on any text, line
    // breaks included.
    splitCsvLine(QString::fromUtf8(content), values);
    return 0;
}
