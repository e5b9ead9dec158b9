#pragma once

#include <QString>

// The small text rules of customer data: splitting an old one-line address, the e-mail address
// to send to, the tax-payer kind letters and the printable address. Plain functions, so that
// the data module and its tests share them without a database.
namespace CustomerText {

struct SplitAddress
{
    QString city;
    QString address;
};

// A letter of a city name: a Hungarian letter or "-".
bool isValidCityChar(QChar ch);
// The leading run of city letters is the city; the blanks, commas, digits and dots after it are
// dropped; the rest is the street address. "1111 Budapest" has no city: its address is
// "Budapest".
SplitAddress splitCityFromAddress(const QString &fullAddress);

// The stored addresses trimmed; empty when they are not plausible (an "@" and a "."). With
// onlyFirst, only what stands before the first "," and then before the first ";".
QString emailForSending(const QString &storedEmail, bool onlyFirst);
// The stored text holds two addresses or more.
bool hasMoreEmailAddresses(const QString &storedEmail);

// Tax-payer kinds: 0 private person "P", 1 domestic taxable person "D", 2 other "O";
// -1 (unknown) "-". The older letters N, B and K still read as 0, 1 and 2.
QString taxPayerTypeLetter(int type);
QString taxPayerTypeName(int type);
int taxPayerTypeFromLetter(const QString &letter); // any other text: 0

// Postal code, city and street line as printed on envelopes and documents.
QString printableAddress(const QString &zip, const QString &city, const QString &streetLine);

} // namespace CustomerText
