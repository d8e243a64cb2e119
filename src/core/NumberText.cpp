/*
 * Parses text into numbers whatever the locale. Each parser first checks the trimmed text against
 * its own grammar. It then swaps any comma for a point and lets Qt's locale-independent conversion
 * produce the value, refusing results that fail or are not finite.
 */
#include "core/NumberText.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {
bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QStringView WithoutSign(QStringView text)
{
    return !text.isEmpty() && (text.front() == u'+' || text.front() == u'-') ? text.sliced(1) : text;
}
}  // namespace

std::optional<int> ParseInteger(QStringView text)
{
    text = text.trimmed();
    const QStringView digits = WithoutSign(text);
    // The character check runs before toInt, so only a sign and ASCII digits get through; toInt's
    // ok then catches values outside int.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), IsAsciiDigit))
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> ParseDecimal(QStringView text)
{
    text = text.trimmed();
    const QStringView body = WithoutSign(text);
    int digitCount = 0;
    int separatorCount = 0;
    for (QChar c : body) {
        if (IsAsciiDigit(c))
            ++digitCount;
        else if (c == u',' || c == u'.')
            ++separatorCount;
        else
            return std::nullopt;
    }
    // Needs at least one digit and at most one separator: "12,5" and "12.5" both read as 12.5,
    // while "1,2,3" is refused.
    if (digitCount == 0 || separatorCount > 1)
        return std::nullopt;
    QString normalised = text.toString();
    normalised.replace(u',', u'.');
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ParseFloat(QStringView text)
{
    text = text.trimmed();
    QStringView rest = WithoutSign(text);
    // Consumes the leading digits of rest and returns how many, so each step of the grammar moves
    // rest forward. For "1,23E03" it takes 1, then 23 after the comma, then 03 after the exponent
    // marker, leaving rest empty.
    const auto skipDigits = [&rest] {
        qsizetype n = 0;
        while (n < rest.size() && IsAsciiDigit(rest[n]))
            ++n;
        rest = rest.sliced(n);
        return n;
    };
    qsizetype mantissaDigits = skipDigits();
    if (!rest.isEmpty() && rest.front() == u',') {
        rest = rest.sliced(1);
        mantissaDigits += skipDigits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (!rest.isEmpty() && (rest.front() == u'e' || rest.front() == u'E')) {
        rest = WithoutSign(rest.sliced(1));
        if (skipDigits() == 0)
            return std::nullopt;
    }
    // Anything left over, such as the ".5" of "12.5", means the text is not a number.
    if (!rest.isEmpty())
        return std::nullopt;
    QString normalised = text.toString();
    normalised.replace(u',', u'.');
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
