#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

// How a decimal number loses the digits it cannot keep: half up (a tie goes
// away from zero: 12,35 gives 12,4), towards zero, or away from zero.
enum class TRounding { HalfUp, Down, Up };

// An exact decimal number: an integer coefficient times a power of ten.
// Grades are typed and shown in decimal, so they are counted in decimal: a
// binary double holds 12,35 as 12,3499… and rounds it the wrong way.
//
// Sums, differences and products are exact while the coefficient fits in 18
// digits (any grade, total or maximum of a card); past that the digits below
// are rounded half up. Quotients are rounded once, to the significant digits
// the caller asks for.
class TDecimal {
public:
    constexpr TDecimal() = default;
    // Integers only: a double is no decimal (FromDouble says how it reads).
    template <std::integral T>
    constexpr explicit TDecimal(T coefficient, int exponent = 0)
        : m_coefficient(static_cast<std::int64_t>(coefficient))
        , m_exponent(coefficient == 0 ? 0 : exponent)
    {
    }

    // A number in the workstation's notation (see ParseFloat: an optional
    // sign, digits with the decimal comma, an optional exponent, blanks
    // around), read digit by digit and kept to at most `significantDigits`
    // (1 to 18) significant digits, rounded as asked. None for any other
    // text.
    static std::optional<TDecimal> Parse(
        QStringView text, int significantDigits = MaxDigits, TRounding rounding = TRounding::HalfUp);
    // The shortest decimal text that reads back as the double; none for
    // not-a-number and infinities.
    static std::optional<TDecimal> FromDouble(double value);
    // a / b rounded half up to `significantDigits` (1 to 18); 0 when b is 0.
    static TDecimal Quotient(TDecimal a, TDecimal b, int significantDigits);

    std::int64_t Coefficient() const { return m_coefficient; }
    int Exponent() const { return m_exponent; }
    bool IsZero() const { return m_coefficient == 0; }
    bool IsNegative() const { return m_coefficient < 0; }

    // Kept to `significantDigits` significant digits.
    TDecimal Rounded(int significantDigits, TRounding rounding = TRounding::HalfUp) const;
    // The whole part, towards zero (saturated to the range of int).
    int Truncated() const;
    double ToDouble() const;
    // The general format of FormatGeneral (NumberFormat.h), rounded half up
    // on the decimal digits: 12,35 with 3 digits is "12,4", 1234 with 3
    // digits and 2 exponent digits "1,23E03".
    QString ToGeneral(int precision, int exponentDigits = 0) const;

    TDecimal operator-() const { return TDecimal(-m_coefficient, m_exponent); }
    TDecimal& operator+=(TDecimal other);
    TDecimal& operator-=(TDecimal other) { return *this += -other; }
    TDecimal& operator*=(TDecimal other);
    friend TDecimal operator+(TDecimal a, TDecimal b) { return a += b; }
    friend TDecimal operator-(TDecimal a, TDecimal b) { return a -= b; }
    friend TDecimal operator*(TDecimal a, TDecimal b) { return a *= b; }
    // Exact halving: a mean of two grades is never rounded.
    TDecimal Half() const;

    friend bool operator==(TDecimal a, TDecimal b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(TDecimal a, TDecimal b) { return a.compare(b) <=> 0; }

    static constexpr int MaxDigits = 18;

private:
    int compare(TDecimal other) const;
    TDecimal& normalise();

    std::int64_t m_coefficient = 0;
    int m_exponent = 0;
};
