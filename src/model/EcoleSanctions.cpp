// The school's schedule entries still to be done, for the sanction planner.
#include "model/DisciplineEcole.h"
#include "model/DisciplineRegistre.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <cmath>
#include <memory>

void TEcole::FindSanctionsPlanifiees(
    const QString& famille, QList<THoraireSanction*>& result, TDateTime debut, TDateTime fin)
{
    result.clear();
    const TDateTime first = std::trunc(debut);
    const TDateTime afterLast = std::trunc(fin) + 1;
    TDisciplineEcole eleves(DataModule(), debut, fin);
    // The pupils whose reduced register must be read again take their facts
    // from one read of them all.
    std::unique_ptr<TFaitsDisciplineLus> lus;
    QList<THoraireSanction*> open;
    for (int i = 0; i < eleves.Total(); ++i) {
        const TListeEleve* listed = eleves.GetItem(i);
        TEleve* eleve = FindEleve(listed->Id);
        if (!eleve)
            continue;  // a pupil of another year
        const auto faitsLus = [&]() {
            if (!lus) {
                QVariantList values;
                const QString condition = eleves.FaitsCondition(values);
                lus = std::make_unique<TFaitsDisciplineLus>(DataModule(), condition, values);
            }
            return lus->Take(listed->Id);
        };
        eleve->RegistreDisciplineReduit(listed->FaitIds, faitsLus)->CollectOpenHoraires(open);
        for (THoraireSanction* horaire : std::as_const(open)) {
            if (horaire->ParentSanction->GetFamille() == famille && horaire->DateSanction >= first
                && horaire->DateSanction < afterLast)
                result.append(horaire);
        }
    }
}
