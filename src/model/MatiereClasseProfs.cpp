/*
 * Keeps the teachers linked to one class subject and, for each teacher, the pupils of that
 * teacher's group. TMatiereClasseProfesseurs loads the links of a subject, and each
 * TMatiereClasseProf reads its pupil list only on first request. When a link is saved,
 * AfterItemSaved saves its pupils right after it. Both lists re-read their owner's current Id
 * before placing a write, because a new link gets its key only when saved.
 */
#include "model/MatiereClasseProfs.h"

#include "model/MatieresClasse.h"
#include "model/Professeurs.h"

// --- pupils of a group ---

TMatiereClasseProfEleves::TMatiereClasseProfEleves(TDataModule1& dataModule, const TMatiereClasseProf& link)
    : TMasterDetail(dataModule)
    , FLink(link)
{
    Load();
}

void TMatiereClasseProfEleves::BuildQuery()
{
    TableName = QStringLiteral("MATIERES_CLASSES_PROFS_ELEVES");
    KeyField = QStringLiteral("ELEVE_ID");
    // Rows are keyed by pupil within the group filter, so each pupil stands once per group.
    Filter = QStringLiteral("MATIERESCLASSESPROF_ID = ?");
    FilterValues = {FLink.Id};
}

TBaseObject* TMatiereClasseProfEleves::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* eleve = record ? static_cast<TMatiereClasseProfEleve*>(record) : new TMatiereClasseProfEleve;
    eleve->ELEVE_ID = row.Int(QStringLiteral("ELEVE_ID"));
    // The pupil id also serves as the record's Id.
    eleve->Id = eleve->ELEVE_ID;
    return eleve;
}

void TMatiereClasseProfEleves::WriteItem(int index, TRowWriter& row)
{
    row.Set(QStringLiteral("MATIERESCLASSESPROF_ID"), FLink.Id);
    row.Set(QStringLiteral("ELEVE_ID"), GetItem(index)->ELEVE_ID);
}

TDistributor::TWriteAction TMatiereClasseProfEleves::PositionFor(TBaseObject* record)
{
    // The filter took the link's Id when the list was built, and a link saved since then carries a
    // new one.
    FilterValues = {FLink.Id};
    return TMasterDetail::PositionFor(record);
}

TMatiereClasseProfEleve* TMatiereClasseProfEleves::Find(int eleveId) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->ELEVE_ID == eleveId)
            return GetItem(i);
    }
    return nullptr;
}

TMatiereClasseProfEleve* TMatiereClasseProfEleves::AddEleve(int eleveId)
{
    // A pupil already in the group raises EEleveAssigne, and the list stays unchanged.
    if (Find(eleveId))
        throw EEleveAssigne();
    auto* eleve = new TMatiereClasseProfEleve;
    eleve->Id = eleveId;
    eleve->ELEVE_ID = eleveId;
    AddOrTouch(eleve);
    return eleve;
}

void TMatiereClasseProfEleves::RemoveEleve(int eleveId)
{
    TMatiereClasseProfEleve* eleve = Find(eleveId);
    if (!eleve)
        return;
    // An unsaved (osNew) pupil is taken back out of Removed after Remove and freed. A stored one
    // stays queued there.
    const bool stored = eleve->State() != osNew;
    Remove(eleve);
    if (!stored) {
        // Never written: nothing to delete, and the record is ours.
        Removed.removeOne(eleve);
        delete eleve;
    }
}

// --- one teacher of a split subject ---

TMatiereClasseProf::TMatiereClasseProf(TDataModule1& dataModule)
    : FDataModule(dataModule)
{
}

// Defaulted here, where the pupil list's type is complete, so the unique_ptr holding it can
// destroy it.
TMatiereClasseProf::~TMatiereClasseProf() = default;

TMatiereClasseProfEleves* TMatiereClasseProf::GetEleves()
{
    // Building the list loads it, so the first call reads the database.
    if (!FEleves)
        FEleves = std::make_unique<TMatiereClasseProfEleves>(FDataModule, *this);
    return FEleves.get();
}

void TMatiereClasseProf::ClearEleves()
{
    TMatiereClasseProfEleves* eleves = GetEleves();
    // The loop runs backwards because each removal shrinks the list. Going through GetEleves loads
    // the stored pupils first, so they are removed too.
    for (int i = eleves->Total() - 1; i >= 0; --i)
        eleves->RemoveEleve(eleves->GetItem(i)->ELEVE_ID);
}

// --- the teachers of a split subject ---

TMatiereClasseProfesseurs::TMatiereClasseProfesseurs(TDataModule1& dataModule, const TMatiereClasse& matiere)
    : TDistributor(dataModule)
    , FMatiere(matiere)
{
    Load();
}

void TMatiereClasseProfesseurs::BuildQuery()
{
    TableName = QStringLiteral("MATIERES_CLASSES_PROFS");
    KeyField = QStringLiteral("MATIERESCLASSESPROF_ID");
    CounterName = QStringLiteral("MATIERESCLASSESPROF");
    Filter = QStringLiteral("MATIERESCLASSEID = ?");
    FilterValues = {FMatiere.Id};
}

TBaseObject* TMatiereClasseProfesseurs::ReadItem(const TRowReader& row, TBaseObject* record)
{
    auto* link = record ? static_cast<TMatiereClasseProf*>(record) : new TMatiereClasseProf(DataModule());
    link->Id = row.Int(QStringLiteral("MATIERESCLASSESPROF_ID"));
    // This is null when the subject's teachers no longer hold that id, and WriteItem then refuses
    // the link.
    link->Professeur = FMatiere.Professeurs().FindById(row.Int(QStringLiteral("PROFESSEUR_ID")));
    return link;
}

void TMatiereClasseProfesseurs::WriteItem(int index, TRowWriter& row)
{
    const TMatiereClasseProf* link = GetItem(index);
    if (!link->Professeur)
        throw EDistributor(
            QStringLiteral("Table %1 : un professeur de la matière n'existe plus.").arg(TableName));
    row.Set(QStringLiteral("MATIERESCLASSEID"), FMatiere.Id);
    row.Set(QStringLiteral("PROFESSEUR_ID"), link->Professeur->Id);
}

TDistributor::TWriteAction TMatiereClasseProfesseurs::PositionFor(TBaseObject* record)
{
    FilterValues = {FMatiere.Id};
    return TDistributor::PositionFor(record);
}

void TMatiereClasseProfesseurs::AfterItemSaved(int index)
{
    TMatiereClasseProf* link = GetItem(index);
    // A group never read has nothing to write.
    if (link->HasEleves())
        link->GetEleves()->Save();
}

TMatiereClasseProf* TMatiereClasseProfesseurs::Add(TMatiereClasseProf* link)
{
    return static_cast<TMatiereClasseProf*>(AddOrTouch(link));
}

void TMatiereClasseProfesseurs::Delete(TMatiereClasseProf* link)
{
    if (IndexOf(link) < 0)
        return;
    // A link with Id -1 was never saved, so it is freed at once along with any pupil list it owns.
    // A saved link is only removed.
    const bool stored = link->Id != -1;
    Remove(link);
    if (!stored)
        delete link;
}

TMatiereClasseProf* TMatiereClasseProfesseurs::FindByProfesseurId(int id) const
{
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->Professeur && GetItem(i)->Professeur->Id == id)
            return GetItem(i);
    }
    return nullptr;
}

TMatiereClasseProf* TMatiereClasseProfesseurs::FindByProfesseur(const TProfesseur* professeur) const
{
    if (!professeur)
        return nullptr;
    for (int i = 0; i < Total(); ++i) {
        const TProfesseur* linked = GetItem(i)->Professeur;
        // Unsaved teachers (Id -1) match only by pointer, so two new teachers are never taken for
        // each other.
        if (linked == professeur || (linked && professeur->Id != -1 && linked->Id == professeur->Id))
            return GetItem(i);
    }
    return nullptr;
}
