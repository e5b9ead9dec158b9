#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// A dBASE table (version 3 header, no memo file) built in memory: the fields, then the records;
// bytes() gives the whole file. Text is written in code page 852, numbers with the decimal
// separator given, right-aligned in their width; a number that does not fit its width is
// refused (DbfValueTooWide), never cut.
class DbfTable
{
public:
    enum class Type : char {
        Character = 'C',
        Logical = 'L',
        Date = 'D',
        Numeric = 'N',
        Float = 'F'
    };
    struct FieldDef
    {
        QString name; // at most 10 characters
        Type type = Type::Character;
        int width = 0;
        int decimals = 0;
    };

    DbfTable(QList<FieldDef> fields, QString decimalSeparator, QDate lastUpdate,
             quint8 languageDriver = 0x22);

    const QList<FieldDef> &fields() const { return m_fields; }
    // A new record with every field empty (text and dates blank, numbers blank, logicals "F").
    void append();
    // Sets a field of the last record: text (cut to the width), bool, QDate, or a number.
    void set(const QString &field, const QVariant &value);
    // Drops the last record.
    void discardLast();
    int recordCount() const { return int(m_records.size()); }

    QByteArray bytes() const;

private:
    int fieldIndex(const QString &name) const;
    QList<FieldDef> m_fields;
    QList<int> m_offsets;
    int m_recordSize = 1;
    QString m_decimal;
    QDate m_lastUpdate;
    quint8 m_languageDriver;
    QList<QByteArray> m_records;
};

// A number too wide for its field.
struct DbfValueTooWide
{
    QString field;
    QString text;
};
