/*
 * Turns doubles into display text with the decimal comma. FormatGeneral lets Qt round the absolute
 * value to significant digits in scientific form, then pulls out the digit string and the
 * exponent. It hands these to FormatGeneralDigits, which alone decides between the fixed and the
 * scientific layout.
 */
#include "core/NumberFormat.h"

#include <algorithm>
#include <cmath>

QString FormatGeneral(double value, int precision, int exponentDigits)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Zero has no first significant digit, so it is answered here; -0 lands here too.
    if (value == 0)
        return QStringLiteral("0");
    precision = std::clamp(precision, 1, 17);
    exponentDigits = std::clamp(exponentDigits, 0, 4);

    // Qt rounds to the significant digits: "d.ddde±xx", the exponent being
    // that of the first digit after rounding.
    const QString scientific = QString::number(std::fabs(value), 'e', precision - 1);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e);
    digits.remove(u'.');
    // Trailing zeros of the mantissa go, but one digit is always kept: 1234 at precision 3 gives
    // "1.23e+03", then digits "123" and exponent 3.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const int exponent = QStringView(scientific).sliced(e + 1).toInt();
    return FormatGeneralDigits(value < 0, digits, exponent, precision, exponentDigits);
}

QString FormatGeneralDigits(
    bool negative, QStringView digits, int exponent, int precision, int exponentDigits)
{
    precision = std::clamp(precision, 1, 18);
    exponentDigits = std::clamp(exponentDigits, 0, 4);
    const int integerDigits = exponent + 1;
    QString text;
    if (negative)
        text += u'-';
    // Scientific when the integer part needs more digits than the precision, or when the number is
    // below 0.0001. For 1234 at precision 3, integerDigits is 4 > 3, giving "1,23E03" with
    // exponentDigits 2. For 0.00012, integerDigits is -3, so it stays fixed as "0,00012".
    if (integerDigits > precision || integerDigits < -3) {
        text += digits[0];
        if (digits.size() > 1) {
            text += u',';
            text += digits.sliced(1);
        }
        text += u'E';
        if (exponent < 0)
            text += u'-';
        text += QString::number(std::abs(exponent)).rightJustified(exponentDigits, u'0');
    } else if (integerDigits <= 0) {
        text += QStringLiteral("0,");
        text += QString(-integerDigits, u'0');
        text += digits;
    } else if (digits.size() <= integerDigits) {
        text += digits;
        text += QString(integerDigits - digits.size(), u'0');
    } else {
        text += digits.first(integerDigits);
        text += u',';
        text += digits.sliced(integerDigits);
    }
    return text;
}

QString IntToStrOrEmpty(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

QString FloatToStrOrEmpty(double value)
{
    return value == 0 ? QString() : FormatGeneral(value);
}
