#pragma once

#include "model/Matieres.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TClasse;
class TEcole;
class TEleve;
class TProfesseur;

// One subject a teacher teaches in the school's year: a copy of the
// catalogue subject (name, categories, CODE_LIEN, id), the catalogue
// subject of its group when it is a sub-course, the text the grade-entry
// page shows and the pupils the teacher has in it.
class TMatiereProfesseur : public TMatiere {
public:
    // One of the school's catalogue subjects (not owned); null for a
    // top-level subject.
    const TMatiere* Parent = nullptr;
    // "group : course" for a sub-course, else the subject's name.
    QString Texte;
    // The school's pupils (not owned), none who left, each once.
    QList<TEleve*> Eleves;
};

using TMatieresProfesseur = std::vector<std::unique_ptr<TMatiereProfesseur>>;

// What the teachers of one school year actually teach, read from the class
// grids' subjects and the split subjects' groups. The statements sent do not
// grow with the number of subjects or pupils.
class TProfesseursEffectifs {
public:
    explicit TProfesseursEffectifs(TEcole& ecole);

    TEcole& Ecole() const { return FEcole; }

    // Replaces the list with the teacher's subjects: first those of which he
    // is the common teacher of a class grid, then those of split subjects in
    // which his group holds a pupil, these only when their text is new. Each
    // comes with its pupils as LoadEleves lists them.
    void LoadMatieres(TMatieresProfesseur& matieres, const TProfesseur& professeur);
    // Replaces the list with the teacher's pupils in one subject entry: the
    // pupils of every class grid he teaches it to as common teacher, then
    // those of his groups, kept only when they follow the course the entry
    // stands for (girls-boys, language slot, religion).
    void LoadEleves(QList<TEleve*>& eleves, const TProfesseur& professeur, const TMatiereProfesseur& entry);
    // Appends the pupils whose class is the given one, in their order.
    static void FilterEleves(QList<TEleve*>& out, const QList<TEleve*>& eleves, const TClasse* classe);

private:
    TEcole& FEcole;
};
