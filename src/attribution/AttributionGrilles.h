#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <map>
#include <memory>

class TEcole;
class TGrilleClasse;
class TMatiere;
class TMatieres;
class TMatieresClasse;
class TProfesseur;
class TProfesseurs;

// What a list of the year's class grids says while it is empty: a school
// year has a grid only once pupils are enrolled in it.
QString NoGrilleNote();

// The subject lists of the class grids the subject-attribution wizard
// edits: one per grid of the displayed school, over the wizard's
// catalogues, made on first use and kept for the wizard's life. They are
// the wizard's own, so the school's cached lists never see unsaved
// changes.
class TAttributionGrilles {
public:
    TAttributionGrilles(TEcole& ecole, TMatieres& matieres, TProfesseurs& professeurs);
    ~TAttributionGrilles();
    TAttributionGrilles(const TAttributionGrilles&) = delete;
    TAttributionGrilles& operator=(const TAttributionGrilles&) = delete;

    TEcole& Ecole() const { return FEcole; }
    TMatieres& Matieres() const { return FMatieres; }
    TProfesseurs& Professeurs() const { return FProfesseurs; }

    TMatieresClasse& Of(TGrilleClasse* grille);
    // The grids whose list is made, in the school's order.
    QList<TGrilleClasse*> Loaded() const;
    // Makes the list of every grid of the school.
    void LoadAll();
    // Frees every list: the next use reads them again.
    void Clear();

    // Deleting is refused while a grid of the displayed year has the
    // subject at top level (judged on the lists, unsaved changes included),
    // or while a grid of another year names it (judged on the database).
    bool MatiereIsAttribuee(const TMatiere* matiere);
    // The same for a teacher, common or split.
    bool ProfesseurIsAttribue(const TProfesseur* professeur);
    // Every list drops the courses of a subject taken out of the catalogue.
    void DropMatiere(const TMatiere* matiere);

    // The grids whose list has unsaved changes, split teachers and their
    // pupils included.
    QList<TGrilleClasse*> Modified() const;

    // What this workstation knew of the stored rows when the wizard read
    // them: a row beyond these was stored elsewhere since.
    bool KnowsMatiere(int id) const { return FKnownMatieres.contains(id); }
    bool KnowsProfesseur(int id) const { return FKnownProfesseurs.contains(id); }
    bool KnowsMatiereClasse(const TGrilleClasse* grille, int id) const;
    // After the catalogues were read again.
    void NoteCatalogues();

private:
    TEcole& FEcole;
    TMatieres& FMatieres;
    TProfesseurs& FProfesseurs;
    std::map<TGrilleClasse*, std::unique_ptr<TMatieresClasse>> FLists;
    QSet<int> FKnownMatieres;
    QSet<int> FKnownProfesseurs;
    QHash<const TGrilleClasse*, QSet<int>> FKnownMatieresClasse;
};
