/*
 * Holds the language-dependent titles and not-graded codes, filled from fixed tables chosen by
 * language and emptied again on reset.
 */
#include "core/LanguageGlobals.h"

#include "core/Constants.h"

#include <algorithm>

std::array<QString, 4> Civilites;
std::array<QString, 3> CodesNonCote;
QString CodeNonCote;

namespace {
// Both arrays share N, so a source and target of different lengths fail to compile rather than
// copy partly.
template <std::size_t N> void CopyTexts(const std::array<QStringView, N>& from, std::array<QString, N>& to)
{
    std::transform(from.begin(), from.end(), to.begin(), [](QStringView text) { return text.toString(); });
}
}  // namespace

void FillLanguageGlobals(const QString& langue)
{
    const bool german = IsGermanLanguage(langue);
    CopyTexts(german ? CivilitesDE : CivilitesFR, Civilites);
    CopyTexts(german ? CodesNonCoteDE : CodesNonCoteFR, CodesNonCote);
    // Example: "D" gives "NB"; "F" or an empty text gives "NC".
    CodeNonCote = german ? QStringLiteral("NB") : QStringLiteral("NC");
}

void ClearLanguageGlobals()
{
    Civilites = {};
    CodesNonCote = {};
    CodeNonCote.clear();
}
