#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The typing rules of a draft's line grid, per column, shared by the invoice page and the other
// document pages: typing into the product name opens the pick panel (while the look-up is
// armed), Enter opens the VAT and unit pickers, the VAT name cannot be typed into, the number
// columns take no exponent, and Enter moves on to the next column.
namespace DraftGridKeys {

enum class Action {
    Pass,            // the grid handles the key
    Swallow,         // the key does nothing
    OpenPanelTyping, // the pick panel opens with the key as its text
    OpenPanelEnter,  // the pick panel opens prefilled from the line
    VatPicker,
    UnitPicker,
};

struct Rules
{
    bool lookupArmed = false;  // typing a name opens the pick panel
    bool vatColumnRuled = true; // the VAT name follows its own rules (goods receipts: with prices)
    bool vatPickable = true;    // Enter in the VAT name opens the picker
    bool lastColumn = false;    // the key is typed into the last column
    // The number columns (field names, any case) whose letter e is refused (no exponent).
    QStringList exponentFree;
    // Any letter refused there, the e too, with the wrong-number message.
    bool refuseLetters = false;
    // Set: only this column takes keys (an invoice's deposit line: its VAT name).
    QString onlyField;
};

struct Press
{
    Action action = Action::Pass;
    bool nextColumn = false;  // Enter moves one column to the right
    bool lineCheck = false;   // the line's completeness check is armed
    bool wrongNumber = false; // a letter in a number column: refused with the message
};

// A key typed into the column of this field (its name in any case; Enter is '\r').
Press keyPress(const QString &field, QChar key, const Rules &rules);
// A double-click on the column: the VAT or the unit picker, or nothing.
Action doubleClick(const QString &field, bool vatPickable);
// The line takes no key and no double click in this column (Rules::onlyField).
bool closedColumn(const QString &field, const Rules &rules);

} // namespace DraftGridKeys
