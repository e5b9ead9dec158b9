#pragma once

#include <QString>

#include <optional>

// A number typed by a user, read as every typed number is (readTypedNumber). Nothing when the
// text is empty, no number or could be two.
std::optional<double> typedNumber(const QString &text);

// A factor as the SQL of the rates takes it: general number format, up to 15 significant digits,
// a point as the decimal separator.
QString factorLiteral(double factor);
