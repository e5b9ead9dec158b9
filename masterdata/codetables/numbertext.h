#pragma once

#include <QString>

#include <optional>

// A number typed by a user: blanks around it are ignored and either a point or a comma separates
// the decimals. Nothing when the text is empty or no number.
std::optional<double> typedNumber(const QString &text);

// A factor as the SQL of the rates takes it: general number format, up to 15 significant digits,
// a point as the decimal separator.
QString factorLiteral(double factor);
