#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A number as a user types it into a field: the decimal comma or the decimal point, spaces and a
// thousands separator allowed. When both separators appear, the last one is the decimal one.
// Nothing for what is no number, so that a field refuses it instead of guessing.
std::optional<double> readNumberInput(QStringView text);

// The text a number field offers for editing: all its digits, no thousands separator, the
// decimal comma.
QString numberInputText(double value);
