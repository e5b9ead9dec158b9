/*
 * Puts together the voucher number, the paid invoice's number and the address as plain text,
 * without state or database access.
 */
#include "cashvoucherrules.h"

using namespace Qt::StringLiterals;

namespace CashVoucherRules {

QString fullNumber(const QString &prefix, int serial, int year)
{
    // The prefix is joined outside arg(), so a percent sign in it is not taken for a placeholder.
    // Six digits is a minimum: serial 1234567 is written in full.
    return prefix + u"%1"_s.arg(serial, 6, 10, QLatin1Char('0')) + u'/' + QString::number(year);
}

QString fullNumber(const Tpenztarbizsorszam &number)
{
    return fullNumber(number.Elotag, number.Sorszam, number.Utotag);
}

QString invoiceNumberText(int invoiceKind, const QString &prefix, int serial, int year)
{
    if (invoiceKind != 0 && invoiceKind != 1)
        return {};
    return prefix + (invoiceKind == 1 ? u"-"_s : QString()) + u"%1"_s.arg(serial, 6, 10, QLatin1Char('0')) +
           u'/' + u"%1"_s.arg(year, 4, 10, QLatin1Char('0'));
}

QString joinedAddress(const QString &postCode, const QString &city, const QString &streetLine)
{
    return postCode + u' ' + city + u", "_s + streetLine;
}

} // namespace CashVoucherRules
