#pragma once

class QDate;
class QDateTime;
class QTime;

// A date-time as the system keeps it in memory: days since 1899-12-30 00:00, the fraction of
// the day being the time. Before that day the whole part counts back while the fraction still
// counts forward (-1.25 is 1899-12-29 06:00).
using TDateTime = double;
// A TDateTime meant as a day; its time is normally 00:00.
using TDate = double;

// The one conversion between TDateTime and Qt's types. The value is the wall-clock time of
// this workstation: no time zone is applied in either direction, and results are local time.
namespace DateTimeValue {

// The date and time of day as they read (to the millisecond); an invalid value gives 0.
TDateTime fromDateTime(const QDateTime &value);
TDateTime fromDateTime(const QDate &date, const QTime &time);
TDate fromDate(const QDate &value);

// Rounded to the millisecond; invalid results for a value that names no date (not a number,
// out of range). A date and a time taken apart never meet a daylight-saving gap.
QDateTime toDateTime(TDateTime value);
QDate toDate(TDateTime value);
QTime toTime(TDateTime value);

} // namespace DateTimeValue
