// The school's schedule entries still to be done, for the sanction planner.
#include "model/DisciplineEcole.h"
#include "model/DisciplineRegistre.h"
#include "model/Ecole.h"
#include "model/Eleve.h"

#include <cmath>

void TEcole::FindSanctionsPlanifiees(
    const QString& famille, QList<THoraireSanction*>& result, TDateTime debut, TDateTime fin)
{
    result.clear();
    const TDateTime first = std::trunc(debut);
    const TDateTime afterLast = std::trunc(fin) + 1;
    TDisciplineEcole eleves(DataModule(), debut, fin);
    QList<THoraireSanction*> open;
    for (int i = 0; i < eleves.Total(); ++i) {
        const TListeEleve* listed = eleves.GetItem(i);
        TEleve* eleve = FindEleve(listed->Id);
        if (!eleve)
            continue;  // a pupil of another year
        eleve->RegistreDisciplineReduit(listed->FaitIds)->CollectOpenHoraires(open);
        for (THoraireSanction* horaire : std::as_const(open)) {
            if (horaire->ParentSanction->GetFamille() == famille && horaire->DateSanction >= first
                && horaire->DateSanction < afterLast)
                result.append(horaire);
        }
    }
}
