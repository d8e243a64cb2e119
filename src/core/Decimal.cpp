/*
 * Implements TDecimal's reading, rounding and arithmetic on a 64-bit coefficient and an int
 * exponent, doing the intermediate work on unsigned 128-bit magnitudes with the sign kept apart.
 * FromWide is where a wide magnitude is cut to a number of significant digits and stripped of
 * trailing zeros. Parse, Quotient, Rounded, the overflowing sum and the product all end in
 * FromWide, and the other sums end in normalise, so those results carry their trailing zeros in
 * the exponent. Parse reads its digits one by one without allocating, and FromDouble feeds it the
 * shortest text of a double. compare orders two numbers by the power of ten of their first digit
 * before it compares digits.
 */
#include "core/Decimal.h"

#include "core/NumberFormat.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// GCC and Clang both have 128-bit integers; the 18-digit coefficients of
// two operands fit in one.
__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

constexpr std::int64_t MaxCoefficient = std::numeric_limits<std::int64_t>::max();

// 10^n; 10^38 is the largest power of ten that fits in Wide.
Wide PowerOfTen(int n)
{
    Wide power = 1;
    for (int i = 0; i < n; ++i)
        power *= 10;
    return power;
}

int DigitCount(Wide value)
{
    // 0 counts as one digit.
    int count = 1;
    // 64-bit divisions while the value fits: a 128-bit one is a library call.
    for (; value > std::numeric_limits<std::uint64_t>::max(); value /= 10)
        ++count;
    for (auto narrow = static_cast<std::uint64_t>(value); narrow >= 10; narrow /= 10)
        ++count;
    return count;
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether dropping digits whose value is `remainder` out of `unit` carries
// one into the digits kept.
bool RoundsUp(Wide remainder, Wide unit, TRounding rounding)
{
    switch (rounding) {
    case TRounding::HalfUp:
        // A tie counts as up: a remainder of 5 out of a unit of 10 carries, 4 does not.
        return remainder * 2 >= unit;
    case TRounding::Up:
        return remainder != 0;
    case TRounding::Down:
        return false;
    }
    return false;
}

// A magnitude of at most 38 digits with its sign, as a decimal kept to
// `significantDigits` digits; the exponent is that of the magnitude's last
// digit.
TDecimal FromWide(
    bool negative, Wide magnitude, long long exponent, int significantDigits, TRounding rounding)
{
    if (magnitude == 0)
        return TDecimal();
    // Digits beyond significantDigits are cut with the chosen rounding: 12345 kept to 3 digits
    // drops 2, leaving a remainder of 45 out of 100, and half up gives 123 with the exponent
    // raised by 2.
    const int drop = std::max(0, DigitCount(magnitude) - significantDigits);
    if (drop > 0) {
        const Wide unit = PowerOfTen(drop);
        const Wide remainder = magnitude % unit;
        magnitude = magnitude / unit + (RoundsUp(remainder, unit, rounding) ? 1 : 0);
        exponent += drop;
    }
    // Now at most 19 digits. A carry may add a digit (999 + 1): its
    // trailing zero goes.
    auto narrow = static_cast<std::uint64_t>(magnitude);
    // Every trailing zero goes, not only a carry's: 1200 with exponent 0 leaves 12 with exponent
    // 2. The magnitude is nonzero here, so the loop ends.
    while (narrow % 10 == 0) {
        narrow /= 10;
        ++exponent;
    }
    // Clamped to a quarter of int's range, so the sum or difference of two such exponents stays
    // within int.
    exponent = std::clamp<long long>(exponent, INT_MIN / 4, INT_MAX / 4);
    const auto coefficient = static_cast<std::int64_t>(narrow);
    return TDecimal(negative ? -coefficient : coefficient, static_cast<int>(exponent));
}

}  // namespace

std::optional<TDecimal> TDecimal::Parse(QStringView text, int significantDigits, TRounding rounding)
{
    significantDigits = std::clamp(significantDigits, 1, MaxDigits);
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // The digits kept (leading zeros are none), the power of ten of the last
    // one kept, and what the digits dropped past them say: rounded on the
    // digits themselves, with no allocation (every grade of a class goes
    // through here).
    std::uint64_t kept = 0;
    int keptCount = 0;
    int firstDropped = -1;  // none dropped
    bool nonZeroDropped = false;
    long long exponent = 0;
    qsizetype i = 0;
    int mantissaDigits = 0;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            ++mantissaDigits;
            const int digit = c.unicode() - u'0';
            if (fraction)
                --exponent;
            // Leading zeros are skipped but still count as mantissa digits and, after the comma,
            // still lower the exponent: "0,05" keeps 5 with exponent -2.
            if (keptCount == 0 && digit == 0)
                continue;
            if (keptCount < significantDigits) {
                kept = kept * 10 + static_cast<std::uint64_t>(digit);
                ++keptCount;
                continue;
            }
            // Once the kept digits are full, a dropped integer digit raises the exponent and a
            // dropped fraction digit undoes its decrement: "12,35" at 3 digits keeps 123 with
            // exponent -1, and 5 is the first dropped digit.
            if (firstDropped < 0)
                firstDropped = digit;
            nonZeroDropped = nonZeroDropped || digit != 0;
            ++exponent;
        } else if (c == u',' && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    // No digit at all, as in "" or ",", is no number.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        long long written = 0;
        int exponentDigits = 0;
        for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++exponentDigits)
            written = std::min<long long>(written * 10 + (text[i].unicode() - u'0'), 1'000'000'000);
        if (exponentDigits == 0)
            return std::nullopt;
        exponent += negativeExponent ? -written : written;
    }
    if (i < text.size())
        return std::nullopt;
    // All digits are zero: the result is plain 0, "-0" and any written exponent included.
    if (keptCount == 0)
        return TDecimal();
    bool carry = false;
    switch (rounding) {
    case TRounding::HalfUp:
        // Half up needs only the first dropped digit (12,35 gives 124 at 3 digits); up needs any
        // nonzero dropped digit.
        carry = firstDropped >= 5;
        break;
    case TRounding::Up:
        carry = nonZeroDropped;
        break;
    case TRounding::Down:
        break;
    }
    // The rounding is already done, hence Down: a carry that turns 999 into 1000 only adds a zero
    // digit, which FromWide drops while raising the exponent.
    return FromWide(
        negative, static_cast<Wide>(kept) + (carry ? 1 : 0), exponent, significantDigits, TRounding::Down);
}

std::optional<TDecimal> TDecimal::FromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Maxima are mostly whole numbers: no text needed for them.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return TDecimal(static_cast<std::int64_t>(value));
    // Otherwise the shortest round-trip text is used, with the point turned into the comma that
    // Parse reads; an exponent such as "1e-07" goes through Parse's exponent part.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    text.replace(u'.', u',');
    return Parse(text);
}

TDecimal TDecimal::Quotient(TDecimal a, TDecimal b, int significantDigits)
{
    significantDigits = std::clamp(significantDigits, 1, MaxDigits);
    if (a.IsZero() || b.IsZero())
        return TDecimal();
    const bool negative = a.IsNegative() != b.IsNegative();
    const Wide divisor = static_cast<Wide>(b.m_coefficient < 0 ? -b.m_coefficient : b.m_coefficient);
    Wide remainder = static_cast<Wide>(a.m_coefficient < 0 ? -a.m_coefficient : a.m_coefficient);
    // Long division, one more digit than kept: that digit decides a half
    // up, whatever follows it.
    Wide quotient = remainder / divisor;
    remainder %= divisor;
    long long exponent = static_cast<long long>(a.m_exponent) - b.m_exponent;
    // Stops once the quotient has significantDigits + 1 digits, and never before its first nonzero
    // digit: 1 / 3 at 3 digits builds 3333 with exponent -4, which FromWide rounds to 333 with
    // exponent -3. A quotient that starts with more digits skips the loop.
    while (quotient == 0 || DigitCount(quotient) <= significantDigits) {
        remainder *= 10;
        quotient = quotient * 10 + remainder / divisor;
        remainder %= divisor;
        --exponent;
    }
    return FromWide(negative, quotient, exponent, significantDigits, TRounding::HalfUp);
}

TDecimal TDecimal::Rounded(int significantDigits, TRounding rounding) const
{
    significantDigits = std::clamp(significantDigits, 1, MaxDigits);
    // Goes through FromWide, so the result also loses its trailing zeros.
    const Wide magnitude = static_cast<Wide>(m_coefficient < 0 ? -m_coefficient : m_coefficient);
    return FromWide(m_coefficient < 0, magnitude, m_exponent, significantDigits, rounding);
}

int TDecimal::Truncated() const
{
    // At exponent -19 or below, any int64 coefficient is below 1 in magnitude.
    if (m_coefficient == 0 || m_exponent <= -19)
        return 0;
    Wide magnitude = static_cast<Wide>(m_coefficient < 0 ? -m_coefficient : m_coefficient);
    if (m_exponent < 0)
        magnitude /= PowerOfTen(-m_exponent);
    else if (m_exponent > 10)
        magnitude = static_cast<Wide>(INT_MAX) + 1;
    else
        magnitude *= PowerOfTen(m_exponent);
    if (m_coefficient < 0)
        return magnitude > static_cast<Wide>(INT_MAX) + 1
            ? INT_MIN
            : static_cast<int>(-static_cast<long long>(magnitude));
    return magnitude > static_cast<Wide>(INT_MAX) ? INT_MAX : static_cast<int>(magnitude);
}

double TDecimal::ToDouble() const
{
    // Writes the coefficient and exponent as text, so 1235 with exponent -2 becomes "1235e-2", and
    // lets QByteArray read that text as a double.
    return (QByteArray::number(static_cast<qlonglong>(m_coefficient)) + 'e' + QByteArray::number(m_exponent))
        .toDouble();
}

QString TDecimal::ToGeneral(int precision, int exponentDigits) const
{
    precision = std::clamp(precision, 1, MaxDigits);
    const TDecimal rounded = Rounded(precision);
    if (rounded.IsZero())
        return QStringLiteral("0");
    const std::int64_t coefficient = rounded.m_coefficient;
    const QString digits = QString::number(coefficient < 0 ? -coefficient : coefficient);
    // The power of ten of the first digit: 1234 kept to 3 digits is 123 with exponent 1, so 1 + 3
    // - 1 = 3.
    const int exponent = rounded.m_exponent + static_cast<int>(digits.size()) - 1;
    return FormatGeneralDigits(coefficient < 0, digits, exponent, precision, exponentDigits);
}

TDecimal& TDecimal::operator+=(TDecimal other)
{
    // Adding zero still normalises, so x + 0 has the same form as any other sum.
    if (other.IsZero())
        return normalise();
    if (IsZero())
        return *this = other.normalise();
    TDecimal coarse = *this;
    TDecimal fine = other;
    // coarse holds the larger exponent, the one that has to come down.
    if (coarse.m_exponent < fine.m_exponent)
        std::swap(coarse, fine);
    // The coarser number takes the finer one's exponent while it fits; past
    // 18 digits the finer one loses its lowest digits instead.
    while (coarse.m_exponent > fine.m_exponent && coarse.m_coefficient <= MaxCoefficient / 10
        && coarse.m_coefficient >= -MaxCoefficient / 10) {
        coarse.m_coefficient *= 10;
        --coarse.m_exponent;
    }
    // When alignment stops short, the finer number is cut to the coarser exponent, rounded half
    // up. Beyond 20 dropped digits it is set to zero directly, since its magnitude, under 10^19,
    // is then far below half a unit.
    if (coarse.m_exponent > fine.m_exponent) {
        const int drop = coarse.m_exponent - fine.m_exponent;
        const bool negative = fine.IsNegative();
        const Wide magnitude = static_cast<Wide>(negative ? -fine.m_coefficient : fine.m_coefficient);
        if (drop > 20) {
            fine = TDecimal();
        } else {
            const Wide unit = PowerOfTen(drop);
            const auto kept = static_cast<std::int64_t>(
                magnitude / unit + (RoundsUp(magnitude % unit, unit, TRounding::HalfUp) ? 1 : 0));
            fine = TDecimal(negative ? -kept : kept, coarse.m_exponent);
        }
    }
    std::int64_t sum = 0;
    // A sum past int64 is redone in 128 bits and rounded half up to 18 digits.
    if (__builtin_add_overflow(coarse.m_coefficient, fine.m_coefficient, &sum)) {
        const SignedWide wide = static_cast<SignedWide>(coarse.m_coefficient) + fine.m_coefficient;
        const Wide magnitude = static_cast<Wide>(wide < 0 ? -wide : wide);
        return *this = FromWide(wide < 0, magnitude, coarse.m_exponent, MaxDigits, TRounding::HalfUp);
    }
    *this = TDecimal(sum, coarse.m_exponent);
    return normalise();
}

TDecimal& TDecimal::operator*=(TDecimal other)
{
    // The product of two int64 coefficients always fits in 128 bits; FromWide rounds it to 18
    // digits, and a zero product gives plain 0.
    const SignedWide product = static_cast<SignedWide>(m_coefficient) * other.m_coefficient;
    const Wide magnitude = static_cast<Wide>(product < 0 ? -product : product);
    const long long exponent = static_cast<long long>(m_exponent) + other.m_exponent;
    return *this = FromWide(product < 0, magnitude, exponent, MaxDigits, TRounding::HalfUp);
}

TDecimal TDecimal::Half() const
{
    // Multiplies by 5 with exponent -1: 7 gives 35e-1, which is 3,5.
    return TDecimal(*this) * TDecimal(5, -1);
}

int TDecimal::compare(TDecimal other) const
{
    const auto sign = [](std::int64_t c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    const int signA = sign(m_coefficient);
    const int signB = sign(other.m_coefficient);
    // Signs are compared first, so only nonzero numbers of the same sign reach the digit
    // comparison.
    if (signA != signB)
        return signA < signB ? -1 : 1;
    if (signA == 0)
        return 0;
    const Wide a = static_cast<Wide>(signA < 0 ? -m_coefficient : m_coefficient);
    const Wide b = static_cast<Wide>(signB < 0 ? -other.m_coefficient : other.m_coefficient);
    // By the power of ten of the first digit, then digit by digit.
    const long long topA = static_cast<long long>(m_exponent) + DigitCount(a);
    const long long topB = static_cast<long long>(other.m_exponent) + DigitCount(b);
    int magnitude = 0;
    // top is the power of ten just above the first digit: 12 gives 2, and 5e1 (50) also gives 2.
    // With equal tops, 5 is shifted to 50, and 12 < 50.
    if (topA != topB) {
        magnitude = topA < topB ? -1 : 1;
    } else {
        const int shift = m_exponent - other.m_exponent;  // at most 18 either way
        const Wide alignedA = shift > 0 ? a * PowerOfTen(shift) : a;
        const Wide alignedB = shift < 0 ? b * PowerOfTen(-shift) : b;
        magnitude = alignedA < alignedB ? -1 : (alignedA > alignedB ? 1 : 0);
    }
    // For two negative numbers, the larger magnitude is the smaller number.
    return signA * magnitude;
}

TDecimal& TDecimal::normalise()
{
    // Zero always takes exponent 0, the same single form of zero that the constructor gives.
    if (m_coefficient == 0) {
        m_exponent = 0;
        return *this;
    }
    while (m_coefficient % 10 == 0) {
        m_coefficient /= 10;
        ++m_exponent;
    }
    return *this;
}
