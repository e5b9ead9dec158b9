#pragma once

#include <QString>

class QLocale;

// The separators a formatted number shows, by default those of a Hungarian workstation. Always
// passed explicitly: the program never changes a process-wide locale or number format.
struct NumberFormat
{
    QString decimalSeparator = QStringLiteral(",");
    QString thousandSeparator = QString(QChar(0x00A0)); // no-break space

    // The separators of a locale, e.g. of the user's own.
    static NumberFormat fromLocale(const QLocale &locale);
};

// Formats a value with a display pattern such as "#,##0.00", "0.####" or "0 kg":
// "0" is a digit always shown, "#" a digit shown when significant, "," anywhere in the number
// groups the whole part by thousands, "." places the decimal separator; text before and after
// the number (plain or in quotes) is copied. The value is first written with 18 significant
// digits and the last shown digit is rounded half away from zero on that decimal form.
// A negative value that rounds to zero shows no sign. An empty pattern gives generalFloatText.
QString formatFloat(const QString &pattern, long double value, const NumberFormat &format);

// The value with at most 15 significant digits and no trailing zeros, e.g. "12,34" or
// "1,5E-7": fixed notation from 0.00001 up to below 10^15, scientific otherwise.
QString generalFloatText(long double value, const NumberFormat &format);
