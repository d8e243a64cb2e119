#pragma once

#include <QStringView>

#include <optional>

// Numbers read from settings and from what users type, in the program's
// fixed notation whatever the workstation's locale.

// "As an integer": an optional sign and decimal digits, blanks around them
// ignored, within the range of int. Anything else (empty, "9.0", "1 000",
// "$A", "abc") is not an integer.
std::optional<int> ParseInteger(QStringView text);

// A decimal number: an optional sign, digits and at most one decimal
// separator, blanks around them ignored. The separator is the comma; a point
// is read the same, so a value written with either reads alike. No exponent
// and no thousands separator.
std::optional<double> ParseDecimal(QStringView text);

// A floating-point number as the user's workstation writes it: an optional
// sign, digits with the decimal comma, and an optional exponent ("1,23E03"),
// blanks around them ignored. A point is not a decimal separator here, so
// "12.5" is not a number; nor are infinities and values out of range.
std::optional<double> ParseFloat(QStringView text);
