/*
 * Handles grade texts for entry and totals: the letter scales for appreciations, recognition of
 * the not-graded codes, a strict normal form for typed numbers, and the parsing and formatting of
 * decimal grades. CoteValue and TypedValue both go through one parser that also turns away numbers
 * beyond a double's range. FormatPourcentage builds on FormatCote.
 */
#include "model/GradeScales.h"

#include "core/LanguageGlobals.h"
#include "core/NumberText.h"
#include "core/TextCase.h"

#include <algorithm>

EIncorrectValue EIncorrectValue::Incorrecte()
{
    return EIncorrectValue(QStringLiteral("La valeur introduite est incorrecte"));
}

EIncorrectValue EIncorrectValue::Inconnue()
{
    return EIncorrectValue(QStringLiteral("Valeur inconnue"));
}

const std::array<QString, 4> CodesAppreciationFR3
    = {QString(), QStringLiteral("I"), QStringLiteral("B"), QStringLiteral("TB")};
const std::array<QString, 4> AppreciationsFR3
    = {QString(), QStringLiteral("Insatisfaisant"), QStringLiteral("Bon"), QStringLiteral("Très bon")};
const std::array<QString, 6> CodesAppreciationFR5 = {QString(), QStringLiteral("I"), QStringLiteral("F"),
    QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("TB")};
const std::array<QString, 6> AppreciationsFR5
    = {QString(), QStringLiteral("Insatisfaisant"), QStringLiteral("Faible"), QStringLiteral("Satifaisant"),
        QStringLiteral("Bon"), QStringLiteral("Très bon")};
const std::array<QString, 6> CodesAppreciationDE5 = {QString(), QStringLiteral("U"), QStringLiteral("M"),
    QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("SG")};
const std::array<QString, 6> AppreciationsDE5
    = {QString(), QStringLiteral("Ungenügend"), QStringLiteral("Mangelhaft"), QStringLiteral("Ausreichend"),
        QStringLiteral("Gut"), QStringLiteral("Sehr gut")};
const std::array<QString, 5> CodesAppreciationDE4
    = {QString(), QStringLiteral("U"), QStringLiteral("M"), QStringLiteral("G"), QStringLiteral("SG")};
const std::array<QString, 5> AppreciationsDE4 = {QString(), QStringLiteral("Ungenügend"),
    QStringLiteral("Mangelhaft"), QStringLiteral("Gut"), QStringLiteral("Sehr gut")};

// The empty code is refused first because entry 0 of every scale is empty and would otherwise
// match.
bool TAppreciationScale::Contains(const QString& code) const
{
    return !code.isEmpty() && std::find(Codes.begin(), Codes.end(), code) != Codes.end();
}

// Any kind other than 3 or 7 falls back to the three-step French scale, and only kind 7 looks at
// the extended-list flag.
TAppreciationScale AppreciationScale(int typeTotal, bool listeEtendue)
{
    if (typeTotal == 3)
        return {CodesAppreciationFR5, AppreciationsFR5};
    if (typeTotal == 7)
        return listeEtendue ? TAppreciationScale{CodesAppreciationDE5, AppreciationsDE5}
                            : TAppreciationScale{CodesAppreciationDE4, AppreciationsDE4};
    return {CodesAppreciationFR3, AppreciationsFR3};
}

bool IsCodeNonCote(const QString& text)
{
    const QString upper = UpperAZ(text);
    // An empty text is refused, whatever the list holds.
    return !upper.isEmpty()
        && std::find(CodesNonCote.begin(), CodesNonCote.end(), upper) != CodesNonCote.end();
}

std::optional<QString> NormalGrade(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype comma = trimmed.indexOf(u',');
    QStringView whole = QStringView(trimmed).left(comma < 0 ? trimmed.size() : comma);
    QStringView decimals = comma < 0 ? QStringView() : QStringView(trimmed).mid(comma + 1);
    const auto digitsOnly = [](QStringView part) {
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // digitsOnly answers true on an empty part, so the further tests are what turn away "5," (a
    // comma with no decimals) and "," or an empty text (no digit at all). A second comma lands in
    // the decimals and fails the digit test.
    if (!digitsOnly(whole) || !digitsOnly(decimals) || (comma >= 0 && decimals.isEmpty())
        || whole.size() + decimals.size() == 0)
        return std::nullopt;
    // Trace of "007,250": whole "007" becomes "7" and decimals "250" become "25", giving "7,25".
    // "00,00" strips to two empty parts and gives "0".
    while (!whole.isEmpty() && whole.front() == u'0')
        whole = whole.mid(1);
    while (!decimals.isEmpty() && decimals.back() == u'0')
        decimals.chop(1);
    QString normal = whole.isEmpty() ? QStringLiteral("0") : whole.toString();
    if (!decimals.isEmpty())
        normal += u',' + decimals.toString();
    return normal;
}

QString FormatCote(TDecimal value)
{
    return value.ToGeneral(3, 2);
}

namespace {
// The number a text reads as, or none. Numeric means what ParseFloat reads:
// a value past a double's range is no grade, so those few texts are
// checked by it too.
std::optional<TDecimal> NumberOf(const QString& text, int significantDigits, TRounding rounding)
{
    const std::optional<TDecimal> value = TDecimal::Parse(text, significantDigits, rounding);
    if (!value || value->IsZero())
        return value;
    // magnitude is the exponent plus the digit count of the coefficient, so coefficient 123 with
    // exponent -1 gives 2. Strictly between -300 and 300 the value is kept at once; otherwise
    // ParseFloat decides.
    int magnitude = value->Exponent();
    for (std::int64_t c = value->Coefficient(); c != 0; c /= 10)
        ++magnitude;
    if (magnitude > -300 && magnitude < 300)
        return value;
    return ParseFloat(text) ? value : std::nullopt;
}
}  // namespace

std::optional<TDecimal> TypedValue(const QString& text, TRounding rounding)
{
    // Keeps all the digits a decimal holds, so only the rounding mode shapes the value.
    return NumberOf(text, TDecimal::MaxDigits, rounding);
}

std::optional<TDecimal> CoteValue(const QString& text)
{
    // The grade counts as it is shown: 12,26 counts as 12,3.
    return NumberOf(text, 3, TRounding::HalfUp);
}

QString FormatPourcentage(TDecimal value)
{
    // rightJustified pads on the left up to three characters and leaves a longer text whole, so
    // "100" stays "100%".
    return FormatCote(value).rightJustified(3, u' ') + u'%';
}
