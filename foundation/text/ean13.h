#pragma once

#include <QString>

// EAN-13 barcodes the program makes for products without one: the in-store prefix "2", eleven
// random digits and the check digit.
namespace Ean13 {
// The check digit of the first twelve digits.
int checkDigit(const QString &twelveDigits);
bool valid(const QString &code);
QString generate();
} // namespace Ean13
