#pragma once

#include <QString>

#include <optional>

class QDate;

// The fixed text forms in which settings keep their values. They never follow the user's
// regional settings, so every workstation reads what another one wrote.
namespace SettingText {

QString fromBool(bool value);     // "1" or "0"
bool toBool(const QString &text); // only "1" is true: "True", "-1" or "" are false

QString fromInteger(int value); // decimal, "-" when negative
std::optional<int> toInteger(const QString &text);

// Up to 15 significant digits with a decimal comma and no grouping: "0,009", "27", "1,5E-7".
QString fromFloat(double value);
// Expects the comma: a text written with a decimal point does not convert.
std::optional<double> toFloat(const QString &text);

QString fromDate(const QDate &date);              // "2024.03.15"
std::optional<QDate> toDate(const QString &text); // year, month and day separated by points

} // namespace SettingText
