/*
 * Builds a dBASE table in memory as a list of equally long byte records and turns it into file
 * bytes on request. The constructor fixes the place of the fields in a record; append() adds a
 * blank record and set() overwrites one field of the last record, so append() must come first.
 * bytes() puts the header, field descriptors and records together from this state without changing
 * it.
 */
#include "exchange/accounting/dbfwriter.h"

#include "foundation/numbers/numberformat.h"
#include "foundation/text/codepage.h"

#include <QtEndian>

#include <stdexcept>

using namespace Qt::StringLiterals;

DbfTable::DbfTable(QList<FieldDef> fields, QString decimalSeparator, QDate lastUpdate,
                   quint8 languageDriver)
    : m_fields(std::move(fields))
    , m_decimal(std::move(decimalSeparator))
    , m_lastUpdate(lastUpdate)
    , m_languageDriver(languageDriver)
{
    for (const FieldDef &field : m_fields) {
        // m_recordSize starts at 1 for the deletion flag, so widths 10 and 8 give offsets 1 and 11
        // and a record of 19 bytes.
        m_offsets.append(m_recordSize);
        m_recordSize += field.width;
    }
}

int DbfTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw std::logic_error("unknown DBF field " + name.toStdString());
}

void DbfTable::append()
{
    QByteArray record(m_recordSize, ' ');
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == Type::Logical)
            record[m_offsets[i]] = 'F';
    m_records.append(record);
}

void DbfTable::discardLast()
{
    if (!m_records.isEmpty())
        m_records.removeLast();
}

void DbfTable::set(const QString &name, const QVariant &value)
{
    const int index = fieldIndex(name);
    const FieldDef &field = m_fields[index];
    QByteArray text;
    switch (field.type) {
    case Type::Character: {
        // A record holds one line: line breaks become spaces.
        QString line = value.toString();
        // The pair goes first, so that a "\r\n" becomes one space and not two.
        line.replace(u"\r\n"_s, u" "_s);
        line.replace(u'\r', u' ');
        line.replace(u'\n', u' ');
        text = CodePage::fromUnicode(line.left(field.width), "CP852")
                   .leftJustified(field.width, ' ', true);
        break;
    }
    case Type::Logical:
        text = value.toBool() ? "T" : "F";
        break;
    case Type::Date: {
        const QDate date = value.toDate();
        text = date.isValid() ? date.toString(u"yyyyMMdd"_s).toLatin1() : QByteArray(8, ' ');
        break;
    }
    case Type::Numeric:
    case Type::Float: {
        NumberFormat format;
        format.decimalSeparator = m_decimal;
        format.thousandSeparator = QString();
        const QString pattern =
            field.decimals > 0 ? u"0."_s + QString(field.decimals, u'0') : u"0"_s;
        const QString number = formatFloat(pattern, value.toDouble(), format);
        // Thrown before the record is touched, so the field keeps its earlier content. With width
        // 6 and 2 decimals, 1234.5 becomes "1234.50", seven characters, and is refused.
        if (number.size() > field.width)
            throw DbfValueTooWide{field.name, number};
        text = number.toLatin1().rightJustified(field.width, ' ');
        break;
    }
    }
    // The record keeps its length only while text has exactly field.width bytes, so a Logical
    // field must be 1 wide and a Date field 8; otherwise the later fields would shift.
    m_records.last().replace(m_offsets[index], field.width, text);
}

QByteArray DbfTable::bytes() const
{
    const int headerSize = 32 + 32 * int(m_fields.size()) + 1;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    out[1] = char(m_lastUpdate.year() - 1900);
    out[2] = char(m_lastUpdate.month());
    out[3] = char(m_lastUpdate.day());
    qToLittleEndian<quint32>(quint32(m_records.size()), out.data() + 4);
    qToLittleEndian<quint16>(quint16(headerSize), out.data() + 8);
    qToLittleEndian<quint16>(quint16(m_recordSize), out.data() + 10);
    out[29] = char(m_languageDriver);
    for (const FieldDef &field : m_fields) {
        QByteArray descriptor(32, '\0');
        // Ten bytes at most leave the eleventh zero, which ends the name.
        const QByteArray name = field.name.toLatin1().left(10);
        descriptor.replace(0, name.size(), name);
        descriptor[11] = char(field.type);
        descriptor[16] = char(field.width);
        descriptor[17] = char(field.decimals);
        out += descriptor;
    }
    out += char(0x0D);
    for (const QByteArray &record : m_records) {
        out += ' ';
        out += record.mid(1);
    }
    out += char(0x1A);
    return out;
}
