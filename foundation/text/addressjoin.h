#pragma once

#include <QString>

// Joining the structured parts of a Hungarian address back into the lines that windows, prints
// and documents show.

// One line of a structured address. Parts are trimmed and skipped when empty; the Hungarian
// style adds the points and the abbreviations "ker.", "ép.", "lh.", "em." and "ajtó".
QString concateAddress(const QString &streetName, const QString &streetType,
                       const QString &houseNumber, const QString &lotNumber,
                       const QString &district, const QString &building, const QString &stairway,
                       const QString &floor, const QString &door, bool hungarianStyle);
// The trimmed city, with ", <district>. ker." when a district is given.
QString concateCity(const QString &city, const QString &district);
