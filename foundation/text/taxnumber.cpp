/*
 * Formats a stored tax number for display, cutting eleven digits into groups of 8, 1 and 2.
 */
#include "taxnumber.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString shownTaxNumber(const QString &stored)
{
    static const QRegularExpression elevenDigits(u"^\\d{11}$"_s);
    if (!elevenDigits.match(stored).hasMatch())
        return stored;
    return stored.left(8) + u'-' + stored.mid(8, 1) + u'-' + stored.mid(9, 2);
}
