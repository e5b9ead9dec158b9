#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

// The plain rules of cash vouchers: how their numbers and the paid invoice's number are written.
// A cash amount is rounded as the invoice's payable is (cashPayable, invoicesums.h).
namespace CashVoucherRules {

// Prefix, the serial filled with zeros to 6 digits, "/" and the year: KP000012/2024.
QString fullNumber(const Tpenztarbizsorszam &number);
QString fullNumber(const QString &prefix, int serial, int year);

// The number of the paid invoice as a voucher carries it: kind 0 (an invoice) SZ000012/2024,
// kind 1 (a deposit invoice) SZ-000012/2024, the year filled to 4 digits; empty for any other
// kind.
QString invoiceNumberText(int invoiceKind, const QString &prefix, int serial, int year);

// An address as a voucher writes it: "1111 Budapest, Fő utca 1.".
QString joinedAddress(const QString &postCode, const QString &city, const QString &streetLine);

} // namespace CashVoucherRules
