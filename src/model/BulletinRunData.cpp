/*
 * Gathers the report cards, and optionally the absence registers, for a set of pupils. Pupils are
 * grouped by grid and each grid's cards are loaded in one call. Every pupil ends with either a
 * card in FCards or a message in FErrors. Each loaded list is kept in FLists, the list its card
 * pointer was taken from. Registers are created unloaded, one per carded pupil, and then filled
 * together over the span of all their periods.
 */
#include "model/BulletinRunData.h"

#include "core/GlobalParams.h"
#include "model/Absences.h"
#include "model/BulletinEleve.h"
#include "model/Classe.h"
#include "model/ClassesBulletins.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

#include <QSet>

#include <algorithm>

TBulletinRunData::TBulletinRunData(TEcole& ecole, const QList<TEleve*>& eleves, TReads reads)
{
    // QHash does not keep insertion order, so grilles records the grids in the order their first
    // pupil appears, and that order drives the loading loop.
    QHash<TGrilleClasse*, QList<TEleve*>> byGrille;
    QList<TGrilleClasse*> grilles;
    QSet<TEleve*> seen;
    for (TEleve* eleve : eleves) {
        // A pupil listed twice is handled once, so it cannot get two cards or two errors.
        if (seen.contains(eleve))
            continue;
        seen.insert(eleve);
        TGrilleClasse* grille = eleve->Grille();
        if (!grille || !grille->ClasseBulletin() || !grille->ClasseBulletin()->Modele) {
            FErrors.insert(eleve, ENoModeleBulletinAssigned().message());
            continue;
        }
        if (!byGrille.contains(grille))
            grilles.append(grille);
        byGrille[grille].append(eleve);
    }
    for (TGrilleClasse* grille : std::as_const(grilles)) {
        const QList<TEleve*>& group = byGrille[grille];
        std::vector<std::unique_ptr<TBulletinsElevesSingle>> lists;
        try {
            // The lists are indexed in step with group, lists[i] belonging to group[i].
            lists = TBulletinsElevesSingle::LoadClasse(ecole.DataModule(), group, grille->MatieresClasse(),
                grille->ClasseBulletin(), ecole.Year(), TCardReading::ToConsult);
        } catch (const EOrvoError& error) {
            // The grid's cards are read together: none of its pupils has one.
            for (TEleve* eleve : group)
                FErrors.insert(eleve, error.message());
            continue;
        }
        for (qsizetype i = 0; i < group.size(); ++i) {
            // An empty list means the card is not made yet: the pupil gets both an error and a
            // place in FSansBulletin.
            if (TBulletinEleve* bulletin = lists[i]->GetItem(0)) {
                FCards.insert(group[i], bulletin);
            } else {
                FErrors.insert(group[i], ENoBulletinEleve().message());
                FSansBulletin.append(group[i]);
            }
            // The list is kept whether or not it held a card.
            FLists.push_back(std::move(lists[i]));
        }
    }
    if (reads == TReads::CardsAndAbsences)
        loadAbsences(ecole);
}

TBulletinRunData::~TBulletinRunData() = default;

// Null for a pupil with no card, and for every pupil when the run was built with CardsOnly.
TAbsences* TBulletinRunData::Absences(TEleve* eleve) const
{
    const auto found = FAbsences.find(eleve);
    return found != FAbsences.end() ? found->second.get() : nullptr;
}

void TBulletinRunData::loadAbsences(TEcole& ecole)
{
    // Zero means not yet set: first becomes the earliest non-zero start and last the latest end
    // across every card.
    TDateTime first = 0;
    TDateTime last = 0;
    QList<TAbsences*> registers;
    for (auto it = FCards.cbegin(); it != FCards.cend(); ++it) {
        TEleve* eleve = it.key();
        const TBulletinEleve* bulletin = it.value();
        for (int i = 0; bulletin->Periodes && i < bulletin->Periodes->Total(); ++i) {
            const TBulletinElevePeriode* periode = bulletin->Periodes->GetItem(i);
            // A zero start is skipped, so an undated period cannot pull first down to 0.
            if (periode->DateDebut() && (!first || periode->DateDebut() < first))
                first = periode->DateDebut();
            last = std::max(last, periode->DateFin());
        }
        const TEtude* etude = eleve->Etude();
        auto absences = TAbsences::CreateUnloaded(ecole.DataModule(), eleve->Id,
            GlobalParams.ModeleJustificatifs, GlobalParams.SeuilMatin, GlobalParams.SeuilApresMidi,
            etude->DATE_INSCRIPTION, etude->DATE_SORTIE);
        registers.append(absences.get());
        FAbsences.emplace(eleve, std::move(absences));
    }
    // One EnsureRange call fills all registers at once. It is skipped when no period has a start
    // date, or when the latest end falls before the earliest start.
    if (first && last >= first)
        TAbsences::EnsureRange(registers, first, last);
}
