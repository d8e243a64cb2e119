#include "documents/Marges.h"

#include "core/GlobalParams.h"
#include "core/NumberFormat.h"
#include "core/NumberText.h"
#include "model/Parametres.h"

#include <array>
#include <utility>

namespace {
// The parameters of the default margins.
constexpr int ParametreMargeHaut = 19;
constexpr int ParametreMargeBas = 20;
constexpr int ParametreMargeGauche = 21;
constexpr int ParametreMargeDroite = 22;

// A margin as a setting: the decimal comma, no more digits than a float
// holds, so 2,54 stays "2,54".
QString SettingText(double cm)
{
    return FormatGeneral(double(float(cm)), 7);
}
}  // namespace

QString MargeText(float cm)
{
    QString text = QString::asprintf("%.1f", double(cm));
    text.replace(u'.', u',');
    return text + QStringLiteral(" cm");
}

float ReadMargeText(QString text)
{
    text.remove(QStringLiteral(" cm"), Qt::CaseInsensitive);
    return float(ParseFloat(text).value_or(0));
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
    parametres.StoreAtOnce({values.begin(), values.end()});
    params.MargeHaut = float(marges.Haut);
    params.MargeBas = float(marges.Bas);
    params.MargeGauche = float(marges.Gauche);
    params.MargeDroite = float(marges.Droite);
}
