/*
 * Keeps the schedule entries of one sanction, each pointing back to it. The entries are either
 * read by sanction id or taken from a list read beforehand. BuildQuery copies the sanction's id
 * into the filter, and TakeMasterId copies it again; that must run before saving once a new
 * sanction has its id. Writing under a sanction still at -1 throws. Adding or modifying an entry
 * re-sorts the list by day.
 */
#include "model/DisciplineHoraire.h"

#include "core/FieldValues.h"
#include "model/DisciplineSanction.h"

#include <algorithm>

THorairesSanction::THorairesSanction(TSanction& sanction)
    : TDistributor(sanction.DataModule())
    , FSanction(sanction)
{
    Load();
}

THorairesSanction::THorairesSanction(TSanction& sanction, const QList<THoraireSanction*>& horaires)
    : TDistributor(sanction.DataModule())
    , FSanction(sanction)
{
    // Entries read beforehand get their back-pointer before LoadFrom takes them.
    for (THoraireSanction* horaire : horaires)
        horaire->ParentSanction = &sanction;
    LoadFrom(horaires);
}

void THorairesSanction::BuildQuery()
{
    TableName = QStringLiteral("SANCTION_PLANIFICATION");
    KeyField = QStringLiteral("SANCTION_PLANIFICATION_ID");
    CounterName = QStringLiteral("SANCTION_PLANIFICATION");
    Filter = QStringLiteral("SANCTION_ID = ?");
    FilterValues = {FSanction.Id};
    // The id breaks ties between entries of the same day.
    OrderBy = QStringLiteral("DATESANCTION, SANCTION_PLANIFICATION_ID");
}

void THorairesSanction::TakeMasterId()
{
    // FilterValues holds a copy of the id, so it goes stale when a new sanction later gets its
    // row.
    FilterValues = {FSanction.Id};
}

THoraireSanction* THorairesSanction::ReadHoraire(const TRowReader& row, THoraireSanction* into)
{
    auto* horaire = into ? into : new THoraireSanction;
    horaire->Id = row.Int(QStringLiteral("SANCTION_PLANIFICATION_ID"));
    horaire->DateSanction = row.Date(QStringLiteral("DATESANCTION"));
    horaire->HeureDebut = row.Date(QStringLiteral("HEURE_DEBUT"));
    horaire->HeureFin = row.Date(QStringLiteral("HEURE_FIN"));
    horaire->HeureCoursDebut = row.Int(QStringLiteral("HEURE_COURS_DEBUT"));
    horaire->HeureCoursFin = row.Int(QStringLiteral("HEURE_COURS_FIN"));
    horaire->Realise = FieldIsTrue(row.Value(QStringLiteral("REALISE")));
    horaire->Controleur = row.Str(QStringLiteral("CONTROLEUR"));
    return horaire;
}

TBaseObject* THorairesSanction::ReadItem(const TRowReader& row, TBaseObject* record)
{
    THoraireSanction* horaire = ReadHoraire(row, static_cast<THoraireSanction*>(record));
    horaire->ParentSanction = &FSanction;
    return horaire;
}

void THorairesSanction::WriteItem(int index, TRowWriter& row)
{
    // -1 marks a sanction with no row yet, so its entries would have no SANCTION_ID to refer to.
    if (FSanction.Id == -1)
        throw ESanctionIncorrecte();
    const THoraireSanction* horaire = GetItem(index);
    row.Set(QStringLiteral("SANCTION_ID"), SetFieldIntOrNull(FSanction.Id));
    row.Set(QStringLiteral("DATESANCTION"), SetFieldDate(horaire->DateSanction));
    row.Set(QStringLiteral("HEURE_DEBUT"), SetFieldTimeOrNull(horaire->HeureDebut));
    row.Set(QStringLiteral("HEURE_FIN"), SetFieldTimeOrNull(horaire->HeureFin));
    row.Set(QStringLiteral("HEURE_COURS_DEBUT"), SetFieldIntOrNull(horaire->HeureCoursDebut));
    row.Set(QStringLiteral("HEURE_COURS_FIN"), SetFieldIntOrNull(horaire->HeureCoursFin));
    row.Set(QStringLiteral("REALISE"), SetFieldBool(horaire->Realise));
    row.Set(QStringLiteral("CONTROLEUR"), SetFieldStrOrNull(horaire->Controleur));
}

THoraireSanction* THorairesSanction::Add(THoraireSanction* horaire)
{
    AddOrTouch(horaire);
    horaire->ParentSanction = &FSanction;
    sortByDay();
    return horaire;
}

void THorairesSanction::sortByDay()
{
    // The sort is stable, so same-day entries keep their order, which after a load is by id. Only
    // DateSanction is compared, not the hours.
    std::stable_sort(Items.begin(), Items.end(), [](const TBaseObject* a, const TBaseObject* b) {
        return static_cast<const THoraireSanction*>(a)->DateSanction
            < static_cast<const THoraireSanction*>(b)->DateSanction;
    });
}
