#pragma once

#include "model/BulletinRunData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TBulletinEleve;
class TBulletinEleveMatiere;
class TClasse;
class TEcole;
class TEleve;
class TProfesseur;

// What the council's documents read of a class: its pupils and, when asked,
// their cards, read afresh for the class alone (one statement per table for
// each of its grids). The cards the pupils hold in memory are not touched.
class TDeliberationClasse {
public:
    // `eleves` are the pupils whose cards are read, all of the class.
    TDeliberationClasse(TEcole& ecole, const QList<TEleve*>& eleves);

    // The pupil's card. A pupil without one stops the document: raises
    // EOrvoError with the domain's message.
    TBulletinEleve& Card(TEleve* eleve) const;

private:
    std::unique_ptr<TBulletinRunData> FData;
};

// The pupil's result in the session (1 or 2); 0 when none.
int ResultatSession(TEleve* eleve, int session);

// The pupils of the class in its order; with `sortis` false, those who
// have not left.
QList<TEleve*> ElevesOf(const TClasse& classe, bool sortis);

// The subject rows of the card's first period, in their order.
QList<TBulletinEleveMatiere*> PremierePeriode(const TBulletinEleve& bulletin);
// The rows of the first period the council postponed.
QList<TBulletinEleveMatiere*> MatieresAjournees(const TBulletinEleve& bulletin);
// The rows of the first period failed over the year.
QList<TBulletinEleveMatiere*> MatieresEchouees(const TBulletinEleve& bulletin);
// Each row as "label (total/maximum)": the catalogue's label, the annual
// total to 4 significant digits and the annual maximum in full, joined by
// " - ".
QString MatieresCotees(const QList<TBulletinEleveMatiere*>& rows);

// The distinct teachers of the first period's rows of the cards, without
// those whose surname is blank, by surname in French order.
QList<TProfesseur*> ProfesseursOf(const QList<const TBulletinEleve*>& bulletins);
