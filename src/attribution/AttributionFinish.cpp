/*
 * Writes the attribution wizard's work to the database and afterwards completes the pupils' report
 * cards. SaveAttribution opens one transaction, runs checkCatalogues and checkGrille against rows
 * that other workstations stored since the lists were read, then saves the subject catalogue, the
 * teachers and every loaded grid's list; on any exception it rolls back and rethrows.
 * CompleterBulletins runs after a save: for each changed grid it loads the cards of all its pupils
 * at once, then completes each pupil's card in its own transaction. It gathers the names of the
 * pupils that failed and reports progress through optional callbacks.
 */
#include "attribution/AttributionFinish.h"

#include "attribution/AttributionGrilles.h"
#include "core/DataModule.h"
#include "core/QueryInternal.h"
#include "core/TextCase.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Matieres.h"
#include "model/MatieresClasse.h"
#include "model/Professeurs.h"

#include <QSet>

namespace {

// Names are compared in the form UpperAZ gives their trimmed text, so " Maths" and "Maths" meet.
QString nameKey(const QString& text)
{
    return UpperAZ(text.trimmed());
}

// Only new or modified records can clash with a row stored elsewhere, so only they are checked.
bool isPending(const TBaseObject* record)
{
    return record->State() == osNew || record->State() == osModified;
}

// Another workstation may have stored a subject or a teacher of the same
// name since the catalogues were read: the check runs inside the save's
// transaction, over the rows this workstation did not know.
void checkCatalogues(TAttributionGrilles& grilles)
{
    TDataModule1& dm = grilles.Ecole().DataModule();
    QSet<QString> matieres;
    for (int i = 0; i < grilles.Matieres().Total(); ++i) {
        const TMatiere* matiere = grilles.Matieres().GetItem(i);
        if (isPending(matiere))
            matieres.insert(nameKey(matiere->LIBELLE_OFFICIEL));
    }
    if (!matieres.isEmpty()) {
        TQueryInternal query(dm);
        // The table is read only when something is pending; a row whose id the wizard already
        // knows is its own record, perhaps renamed, and is never taken for a clash.
        query.Run(QStringLiteral("SELECT MATIEREID, LIBELLE_OFFICIEL FROM MATIERES ORDER BY MATIEREID"));
        while (query.next()) {
            if (!grilles.KnowsMatiere(query.value(0).toInt())
                && matieres.contains(nameKey(query.value(1).toString())))
                throw EMatiereExist();
        }
    }
    QSet<QString> professeurs;
    for (int i = 0; i < grilles.Professeurs().Total(); ++i) {
        const TProfesseur* professeur = grilles.Professeurs().GetItem(i);
        if (isPending(professeur))
            professeurs.insert(nameKey(professeur->NOM) + u'\n' + nameKey(professeur->PRENOM));
    }
    if (!professeurs.isEmpty()) {
        TQueryInternal query(dm);
        query.Run(QStringLiteral("SELECT PROFESSEUR_ID, NOM, PRENOM FROM PROFESSEUR ORDER BY PROFESSEUR_ID"));
        while (query.next()) {
            if (!grilles.KnowsProfesseur(query.value(0).toInt())
                && professeurs.contains(
                    nameKey(query.value(1).toString()) + u'\n' + nameKey(query.value(2).toString())))
                throw EProfExistant();
        }
    }
}

// A top-level subject stored elsewhere for the same grid since its list
// was read must not be given to the grid a second time.
void checkGrille(TAttributionGrilles& grilles, TGrilleClasse* grille)
{
    // Only top-level grid subjects that have a catalogue subject are compared, by the catalogue
    // subject's id.
    const TMatieresClasse& list = grilles.Of(grille);
    QSet<int> mine;
    for (int i = 0; i < list.Total(); ++i) {
        const TMatiereClasse* matiere = list.GetItem(i);
        if (!matiere->Parent && matiere->Matiere)
            mine.insert(matiere->Matiere->Id);
    }
    TQueryInternal query(grilles.Ecole().DataModule());
    // Reads only the grid's top-level rows of the same school year, study and grid code.
    query.Run(
        QStringLiteral("SELECT MATIERESCLASSEID, MATIEREID FROM MATIERES_CLASSES WHERE ANNEESCOLAIRE = ? "
                       "AND CODEETUDE = ? AND CODEGRILLE = ? AND ROOT_MATIERECLASSE IS NULL "
                       "ORDER BY MATIERESCLASSEID"),
        {list.Annee(), list.CodeEtude(), list.CodeGrille()});
    while (query.next()) {
        // A row this grid's list does not know that carries one of its subjects means the subject
        // was given twice.
        if (!grilles.KnowsMatiereClasse(grille, query.value(0).toInt())
            && mine.contains(query.value(1).toInt()))
            throw EOrvoError(QStringLiteral("La matiere est déjà attribuée"));
    }
}

}  // namespace

void SaveAttribution(TAttributionGrilles& grilles)
{
    TDataModule1& dm = grilles.Ecole().DataModule();
    // Only changed grids are checked against other workstations, but every loaded grid's list is
    // saved below.
    const QList<TGrilleClasse*> changed = grilles.Modified();
    dm.BeginTransaction();
    try {
        // The checks run inside the transaction and before any write, so a refusal leaves nothing
        // half saved.
        checkCatalogues(grilles);
        for (TGrilleClasse* grille : changed)
            checkGrille(grilles, grille);
        // The catalogue and teachers are saved before the grid lists, whose courses refer to those
        // subjects and teachers.
        grilles.Matieres().Save();
        grilles.Professeurs().Save();
        for (TGrilleClasse* grille : grilles.Loaded())
            grilles.Of(grille).Save();
        dm.Commit();
    } catch (...) {
        // The rollback runs only if the transaction is still open, and the error is rethrown for
        // the caller to show.
        if (dm.InTransaction())
            dm.Rollback();
        throw;
    }
    // Reached only after a successful commit; a failed save leaves the lists' teachers as they
    // were.
    for (TGrilleClasse* grille : grilles.Loaded())
        grilles.Of(grille).FreeAllProfesseurs();
}

QStringList CompleterBulletins(
    TAttributionGrilles& grilles, const QList<TGrilleClasse*>& changed, const TAttributionProgress& progress)
{
    QStringList failed;
    TEcole& ecole = grilles.Ecole();
    for (int g = 0; g < changed.size(); ++g) {
        // Each callback is optional and gets the count done so far before the grid is worked on.
        if (progress.Grilles)
            progress.Grilles(g, static_cast<int>(changed.size()));
        TGrilleClasse* grille = changed.at(g);
        QList<TEleve*> eleves;
        for (int i = 0; i < grille->EleveCount(); ++i)
            eleves.append(grille->GetEleve(i));
        std::vector<std::unique_ptr<TBulletinsElevesSingle>> cards;
        try {
            TClasseBulletin* classe = grille->ClasseBulletin();
            // A grid without a report class, without a model or without pupils is skipped without
            // being counted as failed.
            if (!classe || !classe->Modele || eleves.isEmpty())
                continue;
            // The cards come back one list per pupil, and are read below at the same index as
            // eleves.
            cards = TBulletinsElevesSingle::LoadClasse(
                ecole.DataModule(), eleves, &grilles.Of(grille), classe, ecole.Year());
        } catch (const EOrvoError&) {
            for (const TEleve* eleve : std::as_const(eleves))
                failed.append(eleve->NomPrenom());
            continue;
        }
        for (int e = 0; e < eleves.size(); ++e) {
            if (progress.Eleves)
                progress.Eleves(e, static_cast<int>(eleves.size()));
            TBulletinsElevesSingle& list = *cards.at(static_cast<std::size_t>(e));
            if (list.Total() == 0)
                continue;  // no card yet: nothing to complete
            // Each card all or nothing, its periods' saves in one
            // transaction.
            TDataModule1& dm = ecole.DataModule();
            dm.BeginTransaction();
            try {
                // Only the first card of the pupil's list is asked to add its missing subjects.
                list.GetItem(0)->AddMissingMatieres();
                dm.Commit();
            } catch (const EOrvoError&) {
                if (dm.InTransaction())
                    dm.Rollback();
                // A failed card is rolled back alone; the pupils before and after it keep their
                // completed cards.
                failed.append(eleves.at(e)->NomPrenom());
            }
            // What the pupil held of his cards predates the new rows.
            eleves.at(e)->FreeBulletins();
        }
        // A last call with done equal to total reports each grid and then the whole run as
        // finished.
        if (progress.Eleves)
            progress.Eleves(static_cast<int>(eleves.size()), static_cast<int>(eleves.size()));
    }
    if (progress.Grilles)
        progress.Grilles(static_cast<int>(changed.size()), static_cast<int>(changed.size()));
    return failed;
}
