#pragma once

#include <QString>
#include <QStringList>

// Splitting a Hungarian address written on one line into the structured parts that the online
// invoice data and the customer table keep, and a city text that carries a Budapest district
// into city and district. Pure text work over fixed word lists; every look-up ignores case.

// A city text split into the city and its district.
struct TExplodedCity
{
    int Result = 0; // 0 a district was found, 1 not
    QString City;
    QString District;
};

struct TExplodedAddress
{
    // 0 clean split, 1 no public-place type found, 2 a type found but the rest did not fit.
    int Result = 1;
    QString Zip;
    QString City;
    QString PAName; // public-place name
    QString PAType; // public-place type
    QString HouseNr;
    QString District;
    QString Building; // always empty
    QString StairWay; // always empty
    QString Floor;
    QString DoorNr;
};

// The address is cut into words at blanks and control characters (a part in double quotes,
// quotes included, stays one word). The last word that is a public-place type or one of its
// abbreviations (never the first word) ends the name; the word after it is the house number,
// then "floor/door", or a floor word ("fsz", "2 emelet") with the door after it. The city goes
// through ExplodeCity.
TExplodedAddress ExplodeAddress(const QString &Zip, const QString &City, const QString &Address);

// "Budapest, XI. kerület" gives "Budapest" and "XI."; only a text of three words or more can
// name a district, and the district word is never one of the first two.
TExplodedCity ExplodeCity(const QString &City);

// The public-place type names a land-registry lot number: "helyrajzi szám", "helyrajziszám",
// "hrsz" or "hrsz.", in any case.
bool IsLotNumberType(const QString &Type);

// The parts of a split Hungarian address that are still blank (blanks alone count as blank),
// named as the address editors name them, in the order of the form: "irányítószám", "város",
// "közterület neve", "közterület jellege", and "házszám" or, for a lot-number type,
// "helyrajzi szám". Empty when the split address is complete.
QStringList MissingAddressParts(const QString &Zip, const QString &City, const QString &PAName,
                                const QString &PAType, const QString &HouseNr,
                                const QString &LotNumber);

// The floor as the customer table stores it: the ground-floor words written in lower case
// ("földszint", "fsz", ...) become "fszt.", anything else stays as it is.
QString StoredFloor(const QString &Floor);
