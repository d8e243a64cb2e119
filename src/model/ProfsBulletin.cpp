/*
 * Builds the list of teacher entries a grade-entry page offers by filtering the school's teachers
 * on an id. Each entry keeps a reference back to its list and a teacher pointer it does not own,
 * and the list deletes its entries when destroyed.
 */
#include "model/ProfsBulletin.h"

#include "model/Ecole.h"
#include "model/Professeurs.h"

TProfBulletin::TProfBulletin(TProfsBulletin& owner, TProfesseur* professeur)
    : FOwner(owner)
    , FProfesseur(professeur)
{
}

TProfsBulletin::TProfsBulletin(TEcole& ecole, int professeurId)
    : FEcole(ecole)
{
    if (professeurId < 0)
        return;
    const TProfesseurs* professeurs = ecole.Professeurs();
    for (int i = 0; i < professeurs->Total(); ++i) {
        TProfesseur* professeur = professeurs->GetItem(i);
        if (professeurId == 0 || professeur->Id == professeurId)
            FProfs.append(new TProfBulletin(*this, professeur));
    }
}

TProfsBulletin::~TProfsBulletin()
{
    // Deletes only the entries; the teachers they point to stay with the school's teacher list.
    qDeleteAll(FProfs);
}

TProfBulletin* TProfsBulletin::GetProf(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FProfs.at(index);
}
