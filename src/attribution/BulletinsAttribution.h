#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TClasseBulletin;
class TClassesBulletins;
class TDataModule1;
class TGrilleClasse;
class TMatieres;
class TModelesBulletins;
class TProfesseurs;

// Writes the models (label, template, periods) and the class cards with
// their periods in one transaction: on failure nothing is written, the
// error is raised and the collections are as the save leaves them (a row
// changed elsewhere: read again).
void SaveModelesEtClasses(TDataModule1& dataModule, TModelesBulletins& modeles, TClassesBulletins& classes);

// A grid and the class card it was given.
struct TGrilleAttribuee {
    TGrilleClasse* Grille = nullptr;
    TClasseBulletin* Classe = nullptr;
};

// Where the creation of the pupils' cards stands: grids done of all, then
// pupils of the grid done of all.
struct TBulletinsProgress {
    std::function<void(int done, int total)> Grilles;
    std::function<void(int done, int total)> Eleves;
};

// Gives every pupil of each grid his card for the grid's class card: a
// period per class-card period with a row per top-level grid subject, the
// grid's subjects read afresh over the catalogues given. A card stored
// already (made elsewhere) is completed instead. Each grid's cards are
// written in one transaction, read again and tried once more when another
// workstation wrote some meanwhile. Answers a line per grid whose cards
// could not be written, naming it and the reason.
QStringList CreateBulletinsEleves(TDataModule1& dataModule, int annee, const QList<TGrilleAttribuee>& grilles,
    TMatieres& matieres, TProfesseurs& professeurs, const TBulletinsProgress& progress = {});
