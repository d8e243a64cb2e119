/*
 * Keeps, for each class grid of the school, a subject list made on first request over the wizard's
 * subject and teacher catalogues, along with the ids each catalogue and list held when it was
 * read. Of builds a list and records its ids. Loaded, Modified and the two attribution checks walk
 * the map that Of fills, and the checks call LoadAll first so that every grid is judged.
 * DropMatiere acts only on lists already made. Clear drops the lists and their recorded ids, so
 * the next Of reads again.
 */
#include "attribution/AttributionGrilles.h"

#include "model/Classe.h"
#include "model/Ecole.h"
#include "model/MatiereClasseProfs.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"

QString NoGrilleNote()
{
    return QStringLiteral("Une grille de classe apparaît ici dès que des élèves y sont inscrits.");
}

TAttributionGrilles::TAttributionGrilles(TEcole& ecole, TMatieres& matieres, TProfesseurs& professeurs)
    : FEcole(ecole)
    , FMatieres(matieres)
    , FProfesseurs(professeurs)
{
    // Catalogue ids are recorded at construction so KnowsMatiere and KnowsProfesseur answer from
    // the start; NoteCatalogues is called again after a reread.
    NoteCatalogues();
}

void TAttributionGrilles::NoteCatalogues()
{
    FKnownMatieres.clear();
    for (int i = 0; i < FMatieres.Total(); ++i)
        FKnownMatieres.insert(FMatieres.GetItem(i)->Id);
    FKnownProfesseurs.clear();
    for (int i = 0; i < FProfesseurs.Total(); ++i)
        FKnownProfesseurs.insert(FProfesseurs.GetItem(i)->Id);
}

bool TAttributionGrilles::KnowsMatiereClasse(const TGrilleClasse* grille, int id) const
{
    // value() gives an empty set for a grid whose list was never made, so every id counts as
    // unknown there, and no entry is added.
    return FKnownMatieresClasse.value(grille).contains(id);
}

TAttributionGrilles::~TAttributionGrilles() = default;

TMatieresClasse& TAttributionGrilles::Of(TGrilleClasse* grille)
{
    // operator[] inserts an empty slot on first request; the null check tells that slot apart from
    // a list already made.
    std::unique_ptr<TMatieresClasse>& list = FLists[grille];
    if (!list) {
        try {
            list = std::make_unique<TMatieresClasse>(FEcole.DataModule(), grille->CLASSE_CODE,
                grille->GRILLE_CODE, FEcole.Year(), FMatieres, FProfesseurs);
        } catch (...) {
            // The empty slot is removed when construction throws, so Loaded does not report the
            // grid and a later call tries again.
            FLists.erase(grille);
            throw;
        }
        // Ids are recorded only when the list is first made, not on later calls.
        QSet<int>& known = FKnownMatieresClasse[grille];
        known.clear();
        for (int i = 0; i < list->Total(); ++i)
            known.insert(list->GetItem(i)->Id);
    }
    return *list;
}

QList<TGrilleClasse*> TAttributionGrilles::Loaded() const
{
    QList<TGrilleClasse*> grilles;
    for (int i = 0; i < FEcole.GrilleCount(); ++i) {
        // Walking the school's grids rather than the pointer-keyed map keeps the school's order.
        if (FLists.count(FEcole.GetGrille(i)))
            grilles.append(FEcole.GetGrille(i));
    }
    return grilles;
}

void TAttributionGrilles::LoadAll()
{
    for (int i = 0; i < FEcole.GrilleCount(); ++i)
        Of(FEcole.GetGrille(i));
}

void TAttributionGrilles::Clear()
{
    FLists.clear();
    FKnownMatieresClasse.clear();
}

bool TAttributionGrilles::MatiereIsAttribuee(const TMatiere* matiere)
{
    LoadAll();
    // A grid of the displayed year holding the subject settles the question before the database is
    // asked about other years.
    for (const auto& [grille, list] : FLists) {
        if (list->ContainsMatiere(matiere))
            return true;
    }
    return FMatieres.IsUsedOutsideYear(matiere, FEcole.Year());
}

bool TAttributionGrilles::ProfesseurIsAttribue(const TProfesseur* professeur)
{
    LoadAll();
    for (const auto& [grille, list] : FLists) {
        for (int i = 0; i < list->Total(); ++i) {
            if (list->GetItem(i)->IsTaughtBy(professeur))
                return true;
        }
    }
    return FProfesseurs.IsUsedOutsideYear(professeur, FEcole.Year());
}

void TAttributionGrilles::DropMatiere(const TMatiere* matiere)
{
    for (const auto& [grille, list] : FLists) {
        list->DeleteRemovedMatieres();
        // A subject never stored is not marked deleted: its courses go by
        // hand.
        for (int i = list->Total() - 1; i >= 0; --i) {
            // Total is checked again on each step because Delete may change the list's size;
            // walking backwards keeps the items not yet visited at their indexes.
            if (i < list->Total() && list->GetItem(i)->Matiere == matiere)
                list->Delete(list->GetItem(i));
        }
    }
}

QList<TGrilleClasse*> TAttributionGrilles::Modified() const
{
    QList<TGrilleClasse*> grilles;
    for (TGrilleClasse* grille : Loaded()) {
        // Every grid from Loaded has an entry in the map, so at() finds it.
        const TMatieresClasse& list = *FLists.at(grille);
        bool modified = list.IsModified();
        // The scan stops at the first change: the list itself, then each subject's teacher links,
        // then the pupils of each link.
        for (int i = 0; !modified && i < list.Total(); ++i) {
            TMatiereClasse* matiere = list.GetItem(i);
            // A subject without teachers has nothing below it to check.
            if (!matiere->HasProfesseurs())
                continue;
            TMatiereClasseProfesseurs* links = matiere->GetProfesseurs();
            modified = links->IsModified();
            for (int l = 0; !modified && l < links->Total(); ++l) {
                TMatiereClasseProf* link = links->GetItem(l);
                modified = link->HasEleves() && link->GetEleves()->IsModified();
            }
        }
        if (modified)
            grilles.append(grille);
    }
    return grilles;
}
