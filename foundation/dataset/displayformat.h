#pragma once

#include <QDateTime>
#include <QString>

// Display text of numbers and dates by the format strings the dataset definitions carry, always
// with Hungarian separators (decimal comma, blank between thousands), whatever the process
// locale says.
namespace DisplayFormat {

// "#,##0.00"-style patterns: '0' a digit always shown, '#' a digit shown when significant, '.'
// the decimal point, ',' anywhere in the integer part groups thousands; text in quotes and
// other characters are copied; "pos;neg;zero" sections. 1234.5 with "#,##0.00" is "1 234,50".
QString formatNumber(double value, const QString &pattern);

// "yyyy.mm.dd hh:nn:ss"-style patterns: yyyy/yy year, mm/m month (minutes right after an hour),
// dd/d day, hh/h hour, nn/n minute, ss/s second, zzz milliseconds; quoted text copied.
QString formatDateTime(const QDateTime &value, const QString &pattern);

// Shortest text of a number with a decimal comma and no grouping: 1234.5 is "1234,5".
QString plainNumber(double value);

} // namespace DisplayFormat
