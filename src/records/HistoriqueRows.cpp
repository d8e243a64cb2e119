/*
 * Formats the text cells of one row of a pupil's study history: the school-year label, the year's
 * decision, and the names of the diplomas passed that year.
 */
#include "records/HistoriqueRows.h"

#include "model/Diplomes.h"

#include <QStringList>

namespace {

constexpr int Reussi = 1;

}  // namespace

QString AnneeScolaireText(int annee)
{
    return QString::number(annee) + QLatin1Char('-') + QString::number(annee + 1);
}

QString ResultatText(int resultatSession1, int resultatSession2)
{
    // A postponement (3) is a first-session decision only.
    const int code = resultatSession2 == 0 ? resultatSession1 : resultatSession2;
    // Traced with (session 1, session 2): (1, 0) gives "A"; (1, 4) gives "C"; (3, 0) gives
    // "Ajourné"; (1, 3) gives an empty text, because session 2 is nonzero and so decides.
    switch (code) {
    case 1:
        return QStringLiteral("A");
    case 2:
        return QStringLiteral("B");
    case 3:
        return resultatSession2 == 0 ? QStringLiteral("Ajourné") : QString();
    case 4:
        return QStringLiteral("C");
    default:
        return QString();
    }
}

QString DiplomesText(const QList<TDiplome*>& diplomes, int annee)
{
    QStringList names;
    for (const TDiplome* diplome : diplomes) {
        if (diplome->ANNEE_SCOLAIRE != annee)
            continue;
        // A diploma passed only at the second session still counts, for example session 1 at 2 and
        // session 2 at 1.
        if (diplome->TYPE_RESULTAT_SESSION1 != Reussi && diplome->TYPE_RESULTAT_SESSION2 != Reussi)
            continue;
        // A type of certificate without a name adds no empty entry.
        const QString name = diplome->GetCertificatName();
        if (!name.isEmpty())
            names.append(name);
    }
    // With no matching diploma the result is an empty string.
    return names.join(QStringLiteral(", "));
}
