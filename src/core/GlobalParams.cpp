/*
 * Builds the school settings from a function that answers a parameter's text by its number,
 * converting each text into its field with fixed fallbacks. The single shared instance that every
 * page reads is defined here.
 */
#include "core/GlobalParams.h"

#include "core/LanguageGlobals.h"
#include "core/NumberText.h"

#include <algorithm>

TORVOGlobalParams GlobalParams;

namespace {
// Any text that parses is kept, including 0; only a missing or unparsable text gives the fallback,
// so an empty top margin becomes 2.54.
float MarginOr(const QString& text, float fallback)
{
    const auto value = ParseDecimal(text);
    return value ? float(*value) : fallback;
}

// Missing, not an integer and 0 all give the fallback.
int NonZeroIntegerOr(const QString& text, int fallback)
{
    const int value = ParseInteger(text).value_or(0);
    return value != 0 ? value : fallback;
}
}  // namespace

void FillGlobalParams(TORVOGlobalParams& params, const std::function<QString(int id)>& parametre)
{
    params.NomEcole = parametre(1);
    // With both parts empty the address is a single space, not an empty text.
    params.AdresseEcole = parametre(2) + u' ' + parametre(3);
    params.CPEcole = parametre(5);
    params.LocaliteEcole = parametre(6);
    params.TelEcole = parametre(7);
    params.FaxEcole = parametre(8);
    params.MailEcole = parametre(9);
    params.NomDirecteur = parametre(11);
    params.PrenomDirecteur = parametre(12);
    params.OptionEcole = parametre(13);
    params.AnneeScolaire = ParseInteger(parametre(15)).value_or(0);
    params.Langue = parametre(16);
    // Derived from Langue, so it must come after Langue is set.
    params.CodeCTI = IsGermanLanguage(params.Langue) ? QStringLiteral("CIP") : QStringLiteral("CTI");
    // Only the exact text "1" sets the flag; "01" or " 1" leave it false.
    params.ListeCotesEtendue = parametre(17) == u"1";
    params.MargeHaut = MarginOr(parametre(19), 2.54f);
    params.MargeBas = MarginOr(parametre(20), 2.54f);
    params.MargeGauche = MarginOr(parametre(21), 3.32f);
    params.MargeDroite = MarginOr(parametre(22), 3.32f);
    // Parameter 23 is read twice: as a flag and as a count.
    const QString parametre23 = parametre(23);
    params.BulletinAlternatif = parametre23 == u"1";
    // Example: "1" gives the flag true and a count of 1; "12" gives false and 12; an empty text
    // gives false and 12.
    params.MaxDemiJoursExcuses = NonZeroIntegerOr(parametre23, 12);
    // The period sets of the absence counts stop at the fifteenth period.
    params.HeuresParJour = std::min(NonZeroIntegerOr(parametre(24), 9), 15);
    params.MercrediApresMidiLibre = ParseInteger(parametre(25)) == 1;
    // The thresholds are not read from the parameters; each fill sets them back to 1.
    params.SeuilMatin = 1;
    params.SeuilApresMidi = 1;
}
