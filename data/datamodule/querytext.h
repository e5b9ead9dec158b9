#pragma once

#include <QString>

class QDate;
class QDateTime;

// The date and time texts of the program's SQL and a few conversions its windows share. Dates
// are written "yyyy.mm.dd" and times "hh:nn:ss" whatever the user's regional settings, so the
// engine always reads the year first.

// "2024.03.05"; an invalid date gives the empty text.
QString DateToFBSQL(const QDate &value);
// Mode 0: date and time of day; 1: the date at 00:00:00; 2: the date at 23:59:59 (modes 1 and 2
// bound a day inclusively for BETWEEN). Any other mode gives the empty text, which is no valid
// date literal: the caller must write NULL instead.
QString DateTimeToFBSQL(const QDateTime &value, int mode);

// Screen measures at 3.7796 pixels per millimetre.
double GetPixelInMM(int pixels);
int GetMMInPixel(double millimetres); // nearest whole pixel, halves to the even neighbour

// The form in which boolean columns are written: 1 or 0.
int BoolToInt(bool value);
