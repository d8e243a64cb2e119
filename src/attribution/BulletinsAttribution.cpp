#include "attribution/BulletinsAttribution.h"

#include "core/DataModule.h"
#include "core/Exceptions.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Eleve.h"
#include "model/MatieresClasse.h"
#include "model/ModelesBulletins.h"

#include <memory>
#include <vector>

namespace {
// Runs the work in one transaction; on failure it is rolled back and the
// error raised again.
template <class TWork> void InTransaction(TDataModule1& dataModule, TWork work)
{
    dataModule.BeginTransaction();
    try {
        work();
        dataModule.Commit();
    } catch (const EOrvoError&) {
        if (dataModule.InTransaction())
            dataModule.Rollback();
        throw;
    }
}

void Report(const std::function<void(int, int)>& step, int done, int total)
{
    if (step)
        step(done, total);
}

// The grid's cards, made or completed, in one transaction.
void WriteBulletinsOfGrille(TDataModule1& dataModule, int annee, const TGrilleAttribuee& attribuee,
    TMatieresClasse& matieres, const std::function<void(int, int)>& progress)
{
    QList<TEleve*> eleves;
    for (int i = 0; i < attribuee.Grille->EleveCount(); ++i)
        eleves.append(attribuee.Grille->GetEleve(i));
    const std::vector<std::unique_ptr<TBulletinsElevesSingle>> lists
        = TBulletinsElevesSingle::LoadClasse(dataModule, eleves, &matieres, attribuee.Classe, annee);
    InTransaction(dataModule, [&] {
        // The new cards are saved together at the end: one block of keys
        // and one run of INSERTs per table for the whole grid.
        QList<TDistributor*> created;
        for (int i = 0; i < int(lists.size()); ++i) {
            TBulletinsElevesSingle& list = *lists[std::size_t(i)];
            TBulletinEleve* bulletin = list.GetItem(0);
            if (!bulletin) {
                bulletin = list.Add(new TBulletinEleve(eleves.at(i)));
                // A new card has no stored period to read.
                bulletin->Periodes = std::make_unique<TBulletinElevePeriodes>(dataModule, *bulletin,
                    QList<TBulletinElevePeriode*>(), QHash<int, QList<TBulletinEleveMatiere*>>());
            }
            if (!bulletin->Periodes || bulletin->Periodes->Total() == 0) {
                bulletin->CreatePeriodes();
                created.append(&list);
            } else {
                bulletin->AddMissingMatieres();
            }
            Report(progress, i + 1, int(lists.size()));
        }
        TDistributor::SaveTogether(created);
    });
}
}  // namespace

void SaveModelesEtClasses(TDataModule1& dataModule, TModelesBulletins& modeles, TClassesBulletins& classes)
{
    InTransaction(dataModule, [&] {
        modeles.Save();
        classes.Save();
    });
}

QStringList CreateBulletinsEleves(TDataModule1& dataModule, int annee, const QList<TGrilleAttribuee>& grilles,
    TMatieres& matieres, TProfesseurs& professeurs, const TBulletinsProgress& progress)
{
    QStringList failures;
    for (int g = 0; g < grilles.size(); ++g) {
        const TGrilleAttribuee& attribuee = grilles.at(g);
        Report(progress.Grilles, g, int(grilles.size()));
        const QString name = attribuee.Grille->CLASSE_CODE + attribuee.Grille->GRILLE_CODE;
        try {
            // The grid's subjects as stored now, over the wizard's catalogues.
            TMatieresClasse matieresClasse(dataModule, attribuee.Grille->CLASSE_CODE,
                attribuee.Grille->GRILLE_CODE, annee, matieres, professeurs);
            try {
                WriteBulletinsOfGrille(dataModule, annee, attribuee, matieresClasse, progress.Eleves);
            } catch (const EConcurrentChange&) {
                // Cards written elsewhere meanwhile: read them and complete them.
                WriteBulletinsOfGrille(dataModule, annee, attribuee, matieresClasse, progress.Eleves);
            }
        } catch (const EOrvoError& error) {
            failures.append(QStringLiteral("%1 : %2").arg(name, error.message()));
        }
    }
    Report(progress.Grilles, int(grilles.size()), int(grilles.size()));
    return failures;
}
