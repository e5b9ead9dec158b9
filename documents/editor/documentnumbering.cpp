/*
 * Formats document numbers and picks the serial to offer; "A", 42 and 2024 give "A000042/2024".
 */
#include "documentnumbering.h"

namespace DocumentNumbering {

QString numberText(const QString &prefix, int serial, int year)
{
    return prefix + QString::number(serial).rightJustified(6, u'0') + u'/' +
           QString::number(year).rightJustified(4, u'0');
}

int menuSerial(int counter, bool used, bool currentYear)
{
    // Only an unused counter of the current year is offered unchanged.
    return (used || !currentYear) ? counter + 1 : counter;
}

} // namespace DocumentNumbering
