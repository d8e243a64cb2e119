/*
 * Converts letter margins between the centimetres a template keeps, the text of a margin edit and
 * the text of a stored setting. It also checks that margins fit the A4 page and makes them the
 * defaults of new templates. StoreDefaultMarges writes the four settings in one call and only then
 * updates the settings in memory, so a throwing write leaves memory as it was.
 */
#include "documents/Marges.h"

#include "core/GlobalParams.h"
#include "core/NumberFormat.h"
#include "core/NumberText.h"
#include "model/Parametres.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {
// The parameters of the default margins.
constexpr int ParametreMargeHaut = 19;
constexpr int ParametreMargeBas = 20;
constexpr int ParametreMargeGauche = 21;
constexpr int ParametreMargeDroite = 22;

// The A4 page of the letters (LetterPageLayout), in cm.
constexpr double PageWidth = 21.0;
constexpr double PageHeight = 29.7;

// Two opposite margins on a side of the page of that length.
bool FitAcross(double first, double second, double length)
{
    // A margin must be finite and smaller in size than the side, negative ones included: a left
    // margin of -25 fails on the 21 cm width even though the sum below would count it as 0.
    const auto fits = [length](double cm) { return std::isfinite(cm) && std::abs(cm) < length; };
    // Negative margins count as 0 in the sum, and the sum must stay strictly under the length: 12
    // and -3 across gives 12 < 21 and fits; 12 and 9 gives 21 and is refused.
    return fits(first) && fits(second) && std::max(0.0, first) + std::max(0.0, second) < length;
}

// A margin as a setting: the decimal comma, no more digits than a float
// holds, so 2,54 stays "2,54".
QString SettingText(double cm)
{
    // Narrowed to a float first, as the settings in memory hold it, so the stored text and memory
    // agree. Seven significant digits are what a float keeps, so the float nearest 2.54
    // (2.5399999…) prints back as 2,54.
    return FormatGeneral(double(float(cm)), 7);
}
}  // namespace

QString MargeText(float cm)
{
    // Rounds to one decimal for display only: 2.54 shows as "2,5". The dot that asprintf writes is
    // then swapped for the comma.
    QString text = QString::asprintf("%.1f", double(cm));
    text.replace(u'.', u',');
    return text + QStringLiteral(" cm");
}

float ReadMargeText(QString text)
{
    text.remove(QStringLiteral(" cm"), Qt::CaseInsensitive);
    return float(ParseFloat(text).value_or(0));
}

bool MargesFitThePage(const TLetterMargins& marges)
{
    return FitAcross(marges.Haut, marges.Bas, PageHeight)
        && FitAcross(marges.Gauche, marges.Droite, PageWidth);
}

QString MargeRefusedMessage(const QString& typed)
{
    return QStringLiteral("La marge « %1 » ne tient pas sur la page : sur une page A4 (21 × 29,7 cm), les "
                          "marges de gauche et de droite ensemble restent sous 21 cm, celles du haut et du "
                          "bas sous 29,7 cm. La marge précédente est gardée.")
        .arg(typed.trimmed());
}

TLetterMargins DefaultMarges(const TORVOGlobalParams& params)
{
    return {params.MargeHaut, params.MargeBas, params.MargeGauche, params.MargeDroite};
}

void StoreDefaultMarges(const TLetterMargins& marges, TParametres& parametres, TORVOGlobalParams& params)
{
    const std::array<std::pair<int, QString>, 4> values{{
        {ParametreMargeHaut, SettingText(marges.Haut)},
        {ParametreMargeBas, SettingText(marges.Bas)},
        {ParametreMargeGauche, SettingText(marges.Gauche)},
        {ParametreMargeDroite, SettingText(marges.Droite)},
    }};
    // One call for all four, so the stored defaults never mix values from two choices.
    parametres.StoreAtOnce({values.begin(), values.end()});
    // The in-memory settings are floats: a margin with more digits than a float keeps is narrowed
    // here, as SettingText narrows the stored text.
    params.MargeHaut = float(marges.Haut);
    params.MargeBas = float(marges.Bas);
    params.MargeGauche = float(marges.Gauche);
    params.MargeDroite = float(marges.Droite);
}
