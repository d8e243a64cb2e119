/*
 * Imports grade-book records into pupils' cards one record at a time. Run reads records until the
 * book ends or an error stops it, loading each pupil's card afresh. For each record, step then
 * decides to skip it, leave it unchanged or write the row of the open period. The counts go into a
 * TCarnetSummary whose Text renders them. RestrictTo, called before Run, limits writes to one
 * teacher's pupil and subject pairs; records saved before a failure stay saved.
 */
#include "reportcards/CarnetImport.h"

#include "core/Exceptions.h"
#include "model/BulletinEleve.h"
#include "model/CarnetCotes.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/GradeScales.h"
#include "model/ModelesBulletins.h"
#include "model/Professeurs.h"
#include "model/ProfesseursEffectifs.h"

#include <QScopeGuard>
#include <QStringList>

#include <tuple>

namespace {

QString SkipText(TCarnetSkip reason)
{
    switch (reason) {
    case TCarnetSkip::EleveAbsent:
        return QStringLiteral("élève absent de l'école");
    case TCarnetSkip::AutreProfesseur:
        return QStringLiteral("élève ou matière d'un autre professeur");
    case TCarnetSkip::PeriodeFermee:
        return QStringLiteral("aucune période ouverte");
    case TCarnetSkip::AutrePeriode:
        return QStringLiteral("autre période que la période ouverte");
    case TCarnetSkip::MatiereAbsente:
        return QStringLiteral("matière absente du bulletin");
    }
    return QString();
}

}  // namespace

QString TCarnetSummary::Text() const
{
    QStringList lines;
    // An empty book with no failure gets a single sentence instead of the counts.
    if (Total == 0 && !Failed())
        return QStringLiteral("Le carnet de notes ne contient aucun enregistrement.");
    if (Failed()) {
        const QString who = EchecEleve.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(EchecEleve);
        // Echec is zero-based, so a failure at index 4 reports record no. 5.
        lines << QStringLiteral("La récupération s'est arrêtée à l'enregistrement n°%1%2 : %3")
                     .arg(Echec + 1)
                     .arg(who, EchecMessage);
        lines << QStringLiteral("Les enregistrements précédents restent enregistrés.");
        lines << QString();
    }
    lines << QStringLiteral("Enregistrements traités : %1 sur %2").arg(Lus).arg(Total);
    lines << QStringLiteral("Notes enregistrées : %1").arg(Ecrits);
    lines << QStringLiteral("Déjà à jour : %1").arg(Inchanges);
    // Skip reasons with a zero count are left out.
    for (int i = 0; i < CarnetSkipCount; ++i) {
        if (Ignores[i] > 0)
            lines << QStringLiteral("Ignorés (%1) : %2").arg(SkipText(TCarnetSkip(i))).arg(Ignores[i]);
    }
    return lines.join(QLatin1Char('\n'));
}

TCarnetImport::TCarnetImport(TEcole& ecole)
    : FEcole(ecole)
{
}

quint64 TCarnetImport::pairKey(int eleveId, int matiereId)
{
    // Packs the pupil id into the high 32 bits and the subject id into the low ones. Going through
    // quint32 keeps a negative subject id from sign-extending over the pupil half; e.g. pupil 3,
    // subject 7 gives 3·2^32 + 7.
    return (quint64(quint32(eleveId)) << 32) | quint32(matiereId);
}

void TCarnetImport::RestrictTo(const TProfesseur* professeur)
{
    // Restricting to a null teacher leaves the set empty, so every record is then skipped as
    // another teacher's.
    FRestricted = true;
    FPairs.clear();
    if (!professeur)
        return;
    TMatieresProfesseur matieres;
    FEcole.ProfesseursEffectifs()->LoadMatieres(matieres, *professeur);
    for (const std::unique_ptr<TMatiereProfesseur>& entry : matieres) {
        for (const TEleve* eleve : std::as_const(entry->Eleves)) {
            FPairs.insert(pairKey(eleve->Id, entry->Id));
            // A course is graded on its group's row.
            if (entry->Parent)
                FPairs.insert(pairKey(eleve->Id, entry->Parent->Id));
        }
    }
}

TCarnetSummary TCarnetImport::Run(TCarnetCotes& carnet)
{
    TCarnetSummary summary;
    summary.Total = carnet.Count();
    // Cleared per run, so the first record of each model in this run rereads its periods.
    FModelesRelus.clear();
    TCoteCarnet record;
    // Lus is raised once Next succeeds, so it equals index only when the failure came from Next
    // itself; that record is then still counted as read.
    const auto stop = [&summary](int index, const TEleve* eleve, const QString& message) {
        summary.Echec = index;
        summary.EchecEleve = eleve ? eleve->NomPrenom() : QString();
        summary.EchecMessage = message;
        if (summary.Lus == index)
            ++summary.Lus;
    };
    for (int index = 0;; ++index) {
        // Declared outside the try so the catch can name the pupil; it is still null when the
        // failure comes before the pupil is found.
        TEleve* eleve = nullptr;
        try {
            if (!carnet.Next(record))
                break;
            ++summary.Lus;
            eleve = FEcole.FindEleve(record.EleveId);
            if (!eleve) {
                ++summary.Ignores[int(TCarnetSkip::EleveAbsent)];
                continue;
            }
            if (OnProgress)
                OnProgress(index, summary.Total, eleve);
            // Every record reads the card afresh and lets it go.
            eleve->FreeBulletins();
            // The guard frees the card again when the try block is left, also on continue paths
            // and when step throws, so only one pupil's card is held at a time.
            const auto freeCards = qScopeGuard([eleve] { eleve->FreeBulletins(); });
            TCarnetSkip reason{};
            switch (step(record, eleve, reason)) {
            case TOutcome::Ecrit:
                ++summary.Ecrits;
                break;
            case TOutcome::Inchange:
                ++summary.Inchanges;
                break;
            case TOutcome::Ignore:
                ++summary.Ignores[int(reason)];
                break;
            }
        } catch (const EIncorrectValue& error) {
            // Which of the record's grades the rules refused.
            stop(index, eleve,
                error.message()
                    + QStringLiteral(" (cote « %1 », comportement « %2 »)")
                          .arg(record.Cote, record.Comportement));
            // A refused grade ends the whole run; the summary keeps the counts so far.
            break;
        } catch (const EOrvoError& error) {
            // Any other error of the application's kind stops the run the same way; other
            // exceptions leave Run.
            stop(index, eleve, error.message());
            break;
        }
    }
    return summary;
}

TCarnetImport::TOutcome TCarnetImport::step(const TCoteCarnet& record, TEleve* eleve, TCarnetSkip& reason)
{
    const auto skip = [&reason](TCarnetSkip why) {
        reason = why;
        return TOutcome::Ignore;
    };
    // The restriction is checked by ids first, before the card is loaded.
    if (FRestricted && !FPairs.contains(pairKey(eleve->Id, record.MatiereId)))
        return skip(TCarnetSkip::AutreProfesseur);
    TBulletinEleve* bulletin = eleve->Bulletin();
    TModeleBulletin* modele = bulletin->Modele();
    if (!modele || !modele->Periodes)
        return skip(TCarnetSkip::PeriodeFermee);
    // Periods opened or closed elsewhere since the model was read count.
    if (!FModelesRelus.contains(modele)) {
        // One reread per model per run, however many pupils share it.
        modele->Periodes->Reread();
        FModelesRelus.insert(modele);
    }
    // The open period's position in the model is used as a position in the pupil's card; a card
    // with fewer periods counts as another period.
    const int active = modele->Periodes->LastOpenIndex();
    if (active < 0)
        return skip(TCarnetSkip::PeriodeFermee);
    if (active >= bulletin->Periodes->Total())
        return skip(TCarnetSkip::AutrePeriode);
    TBulletinElevePeriode* periode = bulletin->Periodes->GetItem(active);
    // The record's period number must also equal that period's number.
    if (periode->PERIODE_NUM != record.PeriodeNum)
        return skip(TCarnetSkip::AutrePeriode);
    TBulletinEleveMatiere* row
        = periode->Matieres ? periode->Matieres->FindByMatiere(record.MatiereId) : nullptr;
    if (!row)
        return skip(TCarnetSkip::MatiereAbsente);
    // Equal grade text, behaviour grade and remarks need no write and no save.
    if (row->CoteText() == record.Cote && row->COTE_COMPORTEMENT == record.Comportement
        && row->REMARQUES == record.Remarques)
        return TOutcome::Inchange;
    const auto stored = [row] { return std::make_tuple(row->COTE, row->COTE_COMPORTEMENT, row->REMARQUES); };
    const auto before = stored();
    row->SetCote(record.Cote);
    row->SetCoteComportement(record.Comportement);
    row->REMARQUES = record.Remarques;
    // A grade is stored in its normal form ("12,50" as "12,5"): what the
    // setters store decides then.
    if (stored() == before)
        return TOutcome::Inchange;
    // BeforeSave runs only when a value really changed, just before the period's subject list is
    // saved.
    if (BeforeSave)
        BeforeSave();
    periode->Matieres->Add(row);
    periode->Matieres->Save();
    return TOutcome::Ecrit;
}
