#pragma once

#include <QString>

class QLineEdit;

// Edit masks as the data modules give them to fields: "mask;keep;blank", where the mask's
// characters are 0 (a digit), 9 (a digit or nothing), A (a letter or digit), a (the same or
// nothing), L (a letter), l (a letter or nothing), C (any character), c (any or nothing), > and <
// (upper and lower case from there on), \ (the next character as it stands) and every other
// character a literal; keep "0" means the literals are not part of the stored value; blank is
// the character shown for an empty position.
namespace EditMask {

// A tax number: eight digits, a digit and two digits, stored without the dashes.
inline const QString TaxNumber = QStringLiteral("99999999-9-99;0;_");

// The mask as a Qt input mask; empty for none.
QString inputMask(const QString &editMask);
// Gives the edit the mask (empty: none); its text stays.
void apply(QLineEdit &edit, const QString &editMask);
// The edit's text as it is stored under the mask: without the literals when the mask does not
// keep them, trimmed of unfilled positions.
QString storedText(const QLineEdit &edit, const QString &editMask);

} // namespace EditMask
