#pragma once

#include <QString>

class QDate;
class QDateTime;
class QVariant;

// The one way a value enters SQL text: no value can end its literal or change the statement.
// Dialect 1 reads both ' and " as string quotes, so every string is written with ' and doubled '.
namespace SqlLiteral {

QString text(const QString &value);              // 'O''Brien'
QString number(double value);                    // 12.5, always '.', never exponent for usual values
QString number(long double value);
QString integer(qint64 value);                   // 42
QString date(const QDate &value);                // 'yyyy.mm.dd'
QString dateTime(const QDateTime &value);        // 'yyyy.mm.dd hh:nn:ss'
QString value(const QVariant &value);            // by type; null -> NULL
// A plain upper-case identifier (table or column name) or throws std::invalid_argument.
QString identifier(const QString &name);

// The statement as a log may show it: every string literal ('…', and "…", which dialect 1
// also reads as a string) becomes '?' or "?", so names, addresses and passwords stay out while
// the statement keeps its shape. A literal left open hides the rest of the text.
QString maskedForLog(const QString &sql);

} // namespace SqlLiteral
