// Postponing and aggravating a sanction: run by the register page on a
// pupil's full register and by the planner on a reduced one.
#include "core/DataModule.h"
#include "model/DisciplineRegistre.h"

#include <cmath>

// The old day, times and aggravation level are kept so that a failed save other than a concurrent
// change can restore them.
void TRegistreDiscipline::Repporter(THoraireSanction* horaire, TDateTime day, TDateTime debut, TDateTime fin)
{
    TSanction* sanction = horaire->ParentSanction;
    TFaitDiscipline* fait = sanction->Fait;
    const TDateTime oldDay = horaire->DateSanction;
    const TDateTime oldDebut = horaire->HeureDebut;
    const TDateTime oldFin = horaire->HeureFin;
    const int oldLevel = sanction->AGRAV_LVL;
    fait->RepportHoraire(horaire, day, debut, fin);
    // Re-adding the moved entry re-sorts its list, and the sanction is then passed back through
    // its fact.
    sanction->AddHoraire(horaire);
    fait->AddSanction(sanction);
    try {
        Save();
    } catch (const EConcurrentChange&) {
        throw;  // the register was read again: its objects hold the rows
    } catch (...) {
        // The values are put back, and Modify hands the entry back to its list.
        horaire->DateSanction = oldDay;
        horaire->HeureDebut = oldDebut;
        horaire->HeureFin = oldFin;
        sanction->AGRAV_LVL = oldLevel;
        sanction->GetHoraires()->Modify(horaire);
        throw;
    }
}

void TRegistreDiscipline::Aggraver(
    THoraireSanction* horaire, TFaitDiscipline* nouveauFait, TSanction* nouvelleSanction)
{
    TSanction* ancienne = horaire->ParentSanction;
    TFaitDiscipline* fait = ancienne->Fait;
    // The new fact's day first: a refused day must leave the old sanction
    // open.
    const TDateTime day = std::trunc(horaire->DateSanction);
    // Truncating drops the fraction. For example, an entry at 45231.75 with FFin at 45231 still
    // passes.
    if (day < FDebut || day > FFin)
        throw EFaitDisciplineHorsDate();

    // The entries still open are collected before MarkAllDone, so that exactly those can be
    // reopened on failure.
    QList<THoraireSanction*> closed;
    for (int i = 0; i < ancienne->HoraireCount(); ++i) {
        if (!ancienne->GetHoraire(i)->Realise)
            closed.append(ancienne->GetHoraire(i));
    }
    TDataModule1& dm = DataModule();
    dm.BeginTransaction();
    try {
        ancienne->MarkAllDone();
        fait->AddSanction(ancienne);
        nouveauFait->DATE_FAIT = day;
        nouveauFait->HEURE = horaire->HeureDebut;
        nouveauFait->NOM_PROFESSEUR = fait->NOM_PROFESSEUR;
        nouveauFait->AGRAVATION = QStringLiteral("1");
        nouveauFait->AddSanction(nouvelleSanction);
        Add(nouveauFait);
        Save();
        dm.Commit();
    } catch (const EConcurrentChange&) {
        if (dm.InTransaction())
            dm.Rollback();
        // The new fact and sanction are detached again and stay with the caller. After a reread
        // the closed entries already hold their stored values, so they are not reopened here.
        nouveauFait->Sanctions()->Remove(nouvelleSanction);
        if (IndexOf(nouveauFait) >= 0)
            Remove(nouveauFait);
        throw;
    } catch (...) {
        if (dm.InTransaction())
            dm.Rollback();
        nouveauFait->Sanctions()->Remove(nouvelleSanction);
        if (IndexOf(nouveauFait) >= 0)
            Remove(nouveauFait);
        // Re-adding each reopened entry re-sorts its sanction's list.
        for (THoraireSanction* h : closed) {
            h->Realise = false;
            ancienne->AddHoraire(h);
        }
        throw;
    }
}
