/*
 * Helpers for customer data kept as text: splitting and printing addresses, picking e-mail
 * addresses, and turning the tax payer type into a letter or name and back. They keep no state,
 * and each result depends on the arguments alone.
 */
#include "customertext.h"

#include "foundation/text/texthelpers.h"

using namespace Qt::StringLiterals;

namespace CustomerText {

bool isValidCityChar(QChar ch)
{
    return IsValidHunChar(ch) || ch == u'-';
}

SplitAddress splitCityFromAddress(const QString &fullAddress)
{
    qsizetype cityEnd = 0;
    // The city ends at the first character isValidCityChar() rejects. The run of rejected
    // characters after it is dropped, so text without one gives an empty address part.
    while (cityEnd < fullAddress.size() && isValidCityChar(fullAddress.at(cityEnd)))
        ++cityEnd;
    qsizetype addressBegin = cityEnd;
    while (addressBegin < fullAddress.size() && !isValidCityChar(fullAddress.at(addressBegin)))
        ++addressBegin;
    return {fullAddress.left(cityEnd), fullAddress.mid(addressBegin)};
}

QString emailForSending(const QString &storedEmail, bool onlyFirst)
{
    QString email = storedEmail.trimmed();
    // The whole stored text is checked before it is cut, so a list that fails gives nothing even
    // when only the first address is wanted.
    if (!email.isEmpty() && !IsValidEmail(email))
        return QString();
    if (onlyFirst) {
        email = email.section(u',', 0, 0).trimmed();
        email = email.section(u';', 0, 0).trimmed();
    }
    return email;
}

bool hasMoreEmailAddresses(const QString &storedEmail)
{
    return storedEmail.trimmed().count(u'@') >= 2;
}

QString taxPayerTypeLetter(int type)
{
    switch (type) {
    case 0:
        return u"P"_s;
    case 1:
        return u"D"_s;
    case 2:
        return u"O"_s;
    default:
        return u"-"_s;
    }
}

QString taxPayerTypeName(int type)
{
    switch (type) {
    case 0:
        return u"Magánszemély"_s;
    case 1:
        return u"Belföldi adóalany"_s;
    case 2:
        return u"Egyéb"_s;
    default:
        return u"-"_s;
    }
}

// Takes back the letters of taxPayerTypeLetter() and also "B" and "K"; the match is
// case-sensitive, and an empty text gives 0.
int taxPayerTypeFromLetter(const QString &letter)
{
    if (letter == u"-"_s)
        return -1;
    if (letter == u"B"_s || letter == u"D"_s)
        return 1;
    if (letter == u"K"_s || letter == u"O"_s)
        return 2;
    return 0; // "N", "P" and anything else
}

QString printableAddress(const QString &zip, const QString &city, const QString &streetLine)
{
    return zip + u' ' + city + u", "_s + u'\r' + streetLine;
}

} // namespace CustomerText
