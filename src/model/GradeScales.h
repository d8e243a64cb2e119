#pragma once

#include "core/Decimal.h"
#include "core/Exceptions.h"

#include <QString>

#include <array>
#include <optional>
#include <span>

// A grade that grade entry refuses; the row keeps its former grade.
class EIncorrectValue : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
    // A number out of bounds, or a text that is neither a number nor a
    // not-graded code.
    static EIncorrectValue Incorrecte();
    // A letter outside the card's scale.
    static EIncorrectValue Inconnue();
};

// The letter scales of behaviour and work attitude; entry 0 is empty. Users
// type the codes, the pages show the labels beside them.
extern const std::array<QString, 4> CodesAppreciationFR3;
extern const std::array<QString, 4> AppreciationsFR3;
extern const std::array<QString, 6> CodesAppreciationFR5;
extern const std::array<QString, 6> AppreciationsFR5;
extern const std::array<QString, 6> CodesAppreciationDE5;
extern const std::array<QString, 6> AppreciationsDE5;
extern const std::array<QString, 5> CodesAppreciationDE4;
extern const std::array<QString, 5> AppreciationsDE4;

struct TAppreciationScale {
    std::span<const QString> Codes;     // entry 0 empty
    std::span<const QString> Libelles;  // entry 0 empty
    bool Contains(const QString& code) const;
};

// The scale of a card: chosen by its model's kind (TYPE_TOTAL) and the
// school's extended-list setting, never by the period.
TAppreciationScale AppreciationScale(int typeTotal, bool listeEtendue);

// Whether the upper-cased text is one of the language's not-graded forms.
bool IsCodeNonCote(const QString& text);

// A numeric grade as grade entry takes it, in its normal form: digits with
// at most one decimal comma, blanks around them ignored, without the
// leading zeros of the whole part nor the trailing ones of the decimals
// (" 012,50" is "12,5", ",5" is "0,5"). None for any other text: a sign, an
// exponent, a point, a blank or thousands separator inside, a comma with no
// digit after it.
std::optional<QString> NormalGrade(const QString& text);
// A grade as the totals count it: a number in the user's notation, rounded
// half up to three significant digits on the digits typed (12,35 counts as
// 12,4). Empty for the not-graded code, an empty text or anything else that
// is not a number.
std::optional<TDecimal> CoteValue(const QString& text);
// The number as a stored grade reads, to the precision a decimal keeps;
// empty when the text is no number. The grade-entry bounds and the failure
// test read the text itself, not the rounded grade.
std::optional<TDecimal> TypedValue(const QString& text, TRounding rounding = TRounding::HalfUp);
// A number written with three significant digits, the decimal comma and, past
// three integer digits, an exponent of two digits ("1,23E03").
QString FormatCote(TDecimal value);
// A percentage written as the cards print it: three significant digits in a
// field of at least three characters, then "%" ("  5%", "62,5%").
QString FormatPourcentage(TDecimal value);
