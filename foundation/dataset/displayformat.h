#pragma once

#include <QDateTime>
#include <QLocale>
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

// The dates of the screen follow the program's language: the locale of that language, set when
// the language is chosen. Hungarian until then.
void setScreenDateLocale(const QLocale &locale);
// The date pattern (of QDate::toString) of the screen: "yyyy.MM.dd" in Hungarian, else the
// language's short date with the year in four digits ("dd/MM/yyyy", "dd.MM.yyyy").
QString screenDateFormat();
// The date in that pattern; empty for an invalid date.
QString screenDate(const QDate &date);
// The date pattern of a language's screens, given its locale: "yyyy.MM.dd" in Hungarian, else
// the language's short date with the year in four digits and days and months in two.
QString dateFormat(const QLocale &locale);
// The date pattern of the prints in the program's language: "yyyy.MM.dd." in Hungarian (with
// its closing point), else the screen's pattern of the language.
QString printDateFormat();
// The date in that pattern; empty for an invalid date.
QString printDate(const QDate &date);
// A date-time pattern of the datasets ("yyyy.mm.dd hh:nn:ss") with its Hungarian date (the
// leading "yyyy.mm.dd", of any case) shown as the screen shows dates; other patterns as
// formatDateTime gives them.
QString formatScreenDateTime(const QDateTime &value, const QString &pattern);

// Shortest text of a number with a decimal comma and no grouping: 1234.5 is "1234,5".
QString plainNumber(double value);

} // namespace DisplayFormat
