/*
 * Reads typed numbers and writes factors as text that doesn't depend on the locale.
 */
#include "masterdata/codetables/numbertext.h"

#include "foundation/text/numberinput.h"

std::optional<double> typedNumber(const QString &text)
{
    return readTypedNumber(text).number();
}

QString factorLiteral(double factor)
{
    return QString::number(factor, 'g', 15);
}
