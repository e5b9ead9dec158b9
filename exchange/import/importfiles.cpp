// Reading the invoice files into staging rows: the XML of the dataset format through the
// program's XML reader, the CSV line by line, every value converted to its column's type.

#include "exchange/import/importfiles.h"

#include "foundation/formats/txmlparser.h"
#include "foundation/formats/xmldocument.h"
#include "foundation/text/codepage.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

using namespace Qt::StringLiterals;

namespace InvoiceImportFiles {

namespace {

// Reads an invoice file into typed rows in memory; the database is asked only for the staging
// table's column descriptions. Those descriptions decide which fields are taken and how each text
// is converted, and both readers share the same conversion and invoice id check. The XML reader
// collects rows in a parser callback, while the CSV reader splits the text into lines and matches
// values to names by position. The accepted flag is set only at the very end, and every refusal
// returns a fresh result without rows, so a caller never sees half a file. The names listed here
// are matched in upper case.
const QStringList stateColumns = {u"ID"_s, u"CHECKOK"_s, u"IMPORTABLE"_s, u"IMPORTED"_s,
                                  u"TOQUOTATION"_s};

// Why a value does not fit its column; empty when it does (converted into out). An empty value
// of a number column is 0, of a date column no value at all (the row keeps today's date).
QString convert(const QString &name, const Column &column, const QString &text, QVariant &out)
{
    const QString trimmed = text.trimmed();
    switch (column.kind) {
    case Column::Kind::Integer: {
        if (trimmed.isEmpty()) {
            out = qint64(0);
            return {};
        }
        bool ok = false;
        const qint64 value = trimmed.toLongLong(&ok);
        // The text is parsed as 64 bits but must fit 32: 3000000000 reads as a number and is still
        // refused. Messages quote at most 40 characters of the value.
        if (!ok || value < std::numeric_limits<qint32>::min() ||
            value > std::numeric_limits<qint32>::max())
            return u"%1: \"%2\" is not a whole number"_s.arg(name, trimmed.left(40));
        out = value;
        return {};
    }
    case Column::Kind::Float: {
        if (trimmed.isEmpty()) {
            out = 0.0;
            return {};
        }
        QString number = trimmed;
        // A decimal comma is accepted, so "12,5" gives 12.5. Thousands separators are not:
        // "1.234,5" becomes "1.234.5" and is refused.
        number.replace(u',', u'.');
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return u"%1: \"%2\" is not a number"_s.arg(name, trimmed.left(40));
        out = value;
        return {};
    }
    case Column::Kind::Date: {
        if (trimmed.isEmpty()) {
            // An invalid value tells the readers to leave the column out of the row altogether.
            out = QVariant();
            return {};
        }
        // Year, month and day joined by points; a time may follow and is not kept.
        static const QRegularExpression form(
            u"^(\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})\\.?(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"_s);
        const QRegularExpressionMatch match = form.match(trimmed);
        const QDate date = match.hasMatch() ? QDate(match.captured(1).toInt(),
                                                    match.captured(2).toInt(),
                                                    match.captured(3).toInt())
                                            : QDate();
        // The pattern checks only the shape; QDate rejects days that do not exist, so 2024.02.30
        // is refused here while 2024.2.29 passes.
        if (!date.isValid())
            return u"%1: \"%2\" is not a date (yyyy.mm.dd)"_s.arg(name, trimmed.left(40));
        out = date;
        return {};
    }
    case Column::Kind::Text:
        // Text is measured and stored untrimmed, so surrounding spaces count towards the column's
        // length. A length of 0 switches the check off.
        if (column.length > 0 && text.size() > column.length)
            return u"%1: the value is longer than %2 characters"_s.arg(name).arg(column.length);
        out = text;
        return {};
    }
    return {};
}

// Only a positive line number gets into the message; with 0 the reason stands alone, as for a file
// refused as a whole.
ReadResult refused(int line, const QString &why)
{
    ReadResult result;
    result.errorLine = line;
    result.error = line > 0 ? u"line %1: %2"_s.arg(line).arg(why) : why;
    return result;
}

// A row needs the invoice it belongs to: without one its lines could not be told apart.
QString checkInvoiceId(const Row &row)
{
    // A missing column and an empty value both come out as 0, so this one test covers them along
    // with zero and negative ids.
    if (row.invoiceId() <= 0)
        return u"no invoice id (INVOICEID)"_s;
    return {};
}

} // namespace

// The comparison is case-sensitive, so callers must pass the name already in upper case.
bool isStateColumn(const QString &upperName)
{
    return stateColumns.contains(upperName);
}

Columns stagingColumns(Connection &db)
{
    Columns columns;
    // The condition is never true: the statement serves only to describe the columns and yields no
    // rows.
    Statement statement = db.prepare(u"SELECT * FROM SZLAIMPORT WHERE 1=0"_s);
    for (const ColumnInfo &info : statement.columns()) {
        const QString name = info.name.toUpper();
        if (isStateColumn(name))
            continue;
        Column column;
        switch (info.type) {
        case SqlType::SmallInt:
        case SqlType::Integer:
        case SqlType::BigInt:
            column.kind = Column::Kind::Integer;
            break;
        case SqlType::Float:
        case SqlType::Double:
        case SqlType::Numeric:
            column.kind = Column::Kind::Float;
            break;
        case SqlType::Timestamp:
        case SqlType::Date:
            column.kind = Column::Kind::Date;
            break;
        default:
            column.kind = Column::Kind::Text;
            // A text blob gets 0, which the conversion takes as no limit. Types not named above
            // are handled as text of the length the database reports.
            column.length = info.type == SqlType::TextBlob ? 0 : info.length;
            break;
        }
        columns.insert(name, column);
    }
    return columns;
}

const QStringList &csvColumns()
{
    // The position in this list is the position of the value in a CSV line. Moving, adding or
    // removing a name changes which files are accepted and where their values go.
    static const QStringList columns = {
        u"INVOICEID"_s, u"PERFORMDATE"_s, u"ORDERNUMBER"_s, u"CUSTOMERID"_s, u"CUSTOMERNAME"_s,
        u"CUSTOMERBANKPREFIX"_s, u"CUSTOMERBANK"_s, u"CUSTOMERZIP"_s, u"CUSTOMERCITY"_s,
        u"CUSTOMERADDRESS"_s, u"CUSTOMERPOSTNAME"_s, u"CUSTOMERPOSTZIP"_s, u"CUSTOMERPOSTCITY"_s,
        u"CUSTOMERPOSTADDRESS"_s, u"CUSTOMERTAXNUMBER"_s, u"CUSTOMERGLOBALTAXNUMBER"_s,
        u"CUSTOMERDISCOUNT"_s, u"CUSTOMERPHONE"_s, u"CUSTOMERCOMMENT"_s, u"CUSTOMEREMAIL"_s,
        u"CUSTOMERCONTACT"_s, u"PAYMODEID"_s, u"PAYMODENAME"_s, u"CURRENCYID"_s,
        u"CURRENCYNAME"_s, u"ARTICLEID"_s, u"ARTICLESZJ"_s, u"ARTICLENAME"_s, u"ARTICLEVAT"_s,
        u"ARTICLENR"_s, u"ARTICLEPRODNR"_s, u"ARTICLEBARCODE"_s, u"ARTICLEUNIT"_s,
        u"ARTICLEUNITPRICE"_s, u"ARTICLEDISCOUNT"_s, u"QUANTITY"_s, u"COMMENT"_s};
    return columns;
}

ReadResult readFile(const QString &path, const Columns &columns)
{
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix != u"XML"_s && suffix != u"CSV"_s)
        return refused(0, u"not an invoice file (.xml or .csv)"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(0, u"the file cannot be read: %1"_s.arg(file.errorString()));
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > MaxFileBytes)
        return refused(0, u"the file is larger than %1 MB"_s.arg(MaxFileBytes / (1024 * 1024)));
    const QByteArray content = file.readAll();
    return suffix == u"XML"_s ? readXml(content, columns) : readCsv(content, columns);
}

ReadResult readXml(const QByteArray &content, const Columns &columns)
{
    ReadResult result;
    QString failure;
    int element = 0;
    TXMLParser parser;
    parser.SetHandlers(
        [&](const XmlRecord &record) {
            ++element;
            // The callback cannot stop the parser by returning, so after the first failure the
            // remaining elements are only counted. That keeps the first error and its element
            // number.
            if (!failure.isEmpty())
                return;
            Row row;
            row.line = element;
            for (const TXMLField &field : record) {
                // Field names match in any letter case. If an element names a field twice, the
                // later value replaces the earlier one.
                const QString name = field.FieldName.toUpper();
                const auto column = columns.constFind(name);
                if (column == columns.cend())
                    continue; // a state column or none of the table's
                QVariant value;
                failure = convert(name, *column, field.FieldValue, value);
                if (!failure.isEmpty()) {
                    result.errorLine = element;
                    return;
                }
                if (value.isValid())
                    row.values.insert(name, value);
            }
            failure = checkInvoiceId(row);
            if (!failure.isEmpty()) {
                result.errorLine = element;
                return;
            }
            result.rows.append(row);
        },
        [](const QString &, quint8 &action) -> quint8 {
            action = 2;
            return 0;
        });
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    try {
        parser.ParseStream(buffer);
    } catch (const XmlParseError &e) {
        // A document that breaks off is reported by its XML line, even if an earlier element
        // already held a bad value.
        return refused(e.line(), u"the XML cannot be read: %1"_s.arg(QString::fromUtf8(e.what())));
    }
    if (!failure.isEmpty()) {
        // Rows collected before the failure are left behind in the old result. The message is
        // built here because the number counts elements, where refused() would call it a line.
        ReadResult refusal;
        refusal.errorLine = result.errorLine;
        refusal.error = u"element %1: %2"_s.arg(result.errorLine).arg(failure);
        return refusal;
    }
    result.accepted = true;
    return result;
}

bool splitCsvLine(const QString &line, QStringList &values)
{
    // Each round of the loop reads one value and stops at a separator or at the end. The line
    // "a;b""c"";" with its first two values quoted would need the quotes around both; an empty
    // line gives one empty value.
    values.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        QString value;
        if (i < n && line.at(i) == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line.at(i);
                if (c == u'"') {
                    // A doubled quote is tested before a closing one; otherwise the first of the
                    // pair would end the value. The quoted text "b ""x""" reads as b "x".
                    if (i + 1 < n && line.at(i + 1) == u'"') {
                        value.append(u'"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value.append(c);
                ++i;
            }
            if (!closed)
                return false;
            // After the closing quote only a separator or the end may follow, so "a"b is refused,
            // and so is a space before the semicolon.
            if (i < n && line.at(i) != u';')
                return false;
        } else {
            const qsizetype end = line.indexOf(u';', i);
            const qsizetype stop = end < 0 ? n : end;
            value = line.mid(i, stop - i);
            // A quote in the middle of an unquoted value, as in a"b, makes the whole line invalid.
            if (value.contains(u'"'))
                return false;
            i = stop;
        }
        values.append(value);
        if (i >= n)
            return true;
        ++i; // the separator
        // A separator at the very end still announces one more, empty value: a; gives two values.
        // Without this the count would be one short.
        if (i == n) {
            values.append(QString());
            return true;
        }
    }
}

ReadResult readCsv(const QByteArray &content, const Columns &columns)
{
    // Neither accepted encoding has zero bytes in ordinary text, whereas UTF-16 text and binary
    // files usually do.
    if (content.contains('\0'))
        return refused(0, u"the file is not text in Windows-1250 or UTF-8"_s);
    QString text;
    if (content.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The three bytes of the mark are cut off before decoding. The decoding happens in this
        // assignment, so the error state can be asked only afterwards.
        text = utf8(content.mid(3));
        if (utf8.hasError())
            return refused(0, u"the file is marked UTF-8 but is not"_s);
    } else {
        text = CodePage::fromWin1250(content);
    }
    const QStringList &order = csvColumns();
    ReadResult result;
    int lineNumber = 0;
    qsizetype start = 0;
    // Lines are cut at each newline before quotes are looked at, so a quoted value cannot run over
    // several lines: its first part is refused as unclosed. A newline at the end of the file adds
    // no further line.
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The limit is applied to decoded characters, not to the bytes of the file.
        if (line.size() > MaxLineBytes)
            return refused(lineNumber, u"the line is longer than %1 characters"_s.arg(MaxLineBytes));
        // Blank lines are skipped but have been counted, so reported numbers match what a text
        // editor shows.
        if (line.trimmed().isEmpty())
            continue;
        QStringList values;
        if (!splitCsvLine(line, values))
            return refused(lineNumber, u"a quoted value is not closed properly"_s);
        // The count must be exact, because values are known only by position and one missing would
        // shift all that follow.
        if (values.size() != order.size())
            return refused(lineNumber, u"%1 values instead of %2"_s.arg(values.size())
                                           .arg(order.size()));
        Row row;
        row.line = lineNumber;
        for (int c = 0; c < order.size(); ++c) {
            const auto column = columns.constFind(order.at(c));
            // A name the staging table does not have is passed over; its value still takes up its
            // place in the line.
            if (column == columns.cend())
                continue;
            QVariant value;
            const QString why = convert(order.at(c), *column, values.at(c), value);
            if (!why.isEmpty())
                return refused(lineNumber, why);
            if (value.isValid())
                row.values.insert(order.at(c), value);
        }
        if (const QString why = checkInvoiceId(row); !why.isEmpty())
            return refused(lineNumber, why);
        result.rows.append(row);
    }
    // A file with nothing but blank lines gets here too and is accepted with no rows.
    result.accepted = true;
    return result;
}

} // namespace InvoiceImportFiles
