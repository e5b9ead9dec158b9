#pragma once

#include <QString>

#include <optional>

class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

// The property that marks a grid's number cell editor (TKvDBGridXE).
inline constexpr char NumberEditorProperty[] = "ledgoraNumberEditor";

// The object is a grid's open number cell whose text is no number (or could be two): a key
// that would leave it goes to the cell, which refuses it in words and stays open.
bool holdsRefusedNumber(const QObject *editor);
// A key that leaves a grid's cell: Enter, Tab, the arrows up and down, the page keys.
bool leavesNumberCell(const QKeyEvent &event);

// The words that refuse text typed for a number (readTypedNumber), in the program's language;
// empty when it is a number.
QString typedNumberRefusalText(const QString &typed);

// The number typed into the field. Text that is none (or could be two) is refused in words
// through the dialog service, the field keeps it and gets the focus with it selected, and the
// answer is empty: the window stays open. `allowEmpty`: an empty field is no refusal (nothing).
std::optional<double> typedNumberOrRefuse(QLineEdit &field, bool allowEmpty = false);

// Refuses the typed text in words as typedNumberOrRefuse does; true when it was refused.
bool refuseTypedNumber(QWidget *context, const QString &typed);
