#pragma once

#include <QString>

// Numbers as the pages and documents show them, with the decimal comma
// whatever the workstation's locale.

// The general format: the shortest text of the number rounded to `precision`
// significant digits (1-17), without trailing zeros, and without a decimal
// comma when the rounded number is whole. Fixed notation while the rounded
// number has at most `precision` digits before the comma and is at least
// 0.0001 in size; scientific notation otherwise, as "1,5E-7" or "1E20" (a
// minus sign only for a negative exponent), the exponent written with at
// least `exponentDigits` digits (0-4), e.g. "1,23E03" for 1234 with 3 and 2.
// Not-a-number and infinities give "NAN", "INF" and "-INF".
QString FormatGeneral(double value, int precision = 15, int exponentDigits = 0);
// The same layout for a number already rounded: its significant digits
// without trailing zeros ("125") and the power of ten of the first one (1
// for 12,5).
QString FormatGeneralDigits(
    bool negative, QStringView digits, int exponent, int precision, int exponentDigits);

// The decimal text; empty for 0.
QString IntToStrOrEmpty(int value);
// The general format with 15 significant digits; empty for exactly 0.
QString FloatToStrOrEmpty(double value);
