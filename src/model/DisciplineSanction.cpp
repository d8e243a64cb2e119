/*
 * TSanction holds one sanction row and creates its list of schedule entries on first use. The
 * current entry, the next date and whether the sanction is done are all derived by scanning that
 * list in order. TTableSanction is the TDistributor over SANCTION_DISCIPLINE for one fact, highest
 * aggravation level first. After each sanction row is saved it passes the id to the entries and
 * saves them, and deleting a sanction removes its entries first. GetFamille reaches the kinds
 * through the fact and its register.
 */
#include "model/DisciplineSanction.h"

#include "core/FieldValues.h"
#include "model/DisciplineFait.h"
#include "model/DisciplineRegistre.h"
#include "model/TypeSanctions.h"

TSanction::TSanction(TDataModule1& dataModule)
    : FDataModule(dataModule)
{
}

TSanction::~TSanction() = default;

THorairesSanction* TSanction::GetHoraires()
{
    if (!FHoraires) {
        // An Id of -1 marks a sanction never stored, which gets an empty list without a read. Any
        // other sanction gets the list that reads its entries.
        FHoraires = Id == -1 ? std::make_unique<THorairesSanction>(*this, QList<THoraireSanction*>())
                             : std::make_unique<THorairesSanction>(*this);
    }
    return FHoraires.get();
}

THoraireSanction* TSanction::AddHoraire(THoraireSanction* horaire)
{
    GetHoraires()->Add(horaire);
    // ParentSanction is what Repporter and Aggraver use to go back from an entry to its sanction.
    horaire->ParentSanction = this;
    return horaire;
}

THoraireSanction* TSanction::CurrentHoraire()
{
    THorairesSanction* horaires = GetHoraires();
    for (int i = 0; i < horaires->Total(); ++i) {
        if (!horaires->GetItem(i)->Realise)
            return horaires->GetItem(i);
    }
    // When every entry is done, the last one is returned. For example, with three entries all done
    // the third is returned; with none, null.
    return horaires->Total() > 0 ? horaires->GetItem(horaires->Total() - 1) : nullptr;
}

TDateTime TSanction::NextDate()
{
    const THoraireSanction* current = CurrentHoraire();
    return current ? current->DateSanction : 0;
}

int TSanction::HoraireNumber(const THoraireSanction* horaire)
{
    // IndexOf gives -1 for an unlisted entry, so the result is 0.
    return GetHoraires()->IndexOf(horaire) + 1;
}

bool TSanction::IsDone()
{
    THorairesSanction* horaires = GetHoraires();
    for (int i = 0; i < horaires->Total(); ++i) {
        if (!horaires->GetItem(i)->Realise)
            return false;
    }
    // With no entries the loop never runs, so an empty sanction counts as done.
    return true;
}

void TSanction::MarkAllDone()
{
    THorairesSanction* horaires = GetHoraires();
    // AddHoraire re-sorts the list: collect first.
    QList<THoraireSanction*> open;
    for (int i = 0; i < horaires->Total(); ++i) {
        if (!horaires->GetItem(i)->Realise)
            open.append(horaires->GetItem(i));
    }
    for (THoraireSanction* horaire : open) {
        horaire->Realise = true;
        AddHoraire(horaire);
    }
}

QString TSanction::GetFamille() const
{
    // The result is null when the sanction has no fact, the fact has no register, or the register
    // has no kinds.
    const TTypeSanctions* kinds = Fait && Fait->Registre ? Fait->Registre->TypeSanctions() : nullptr;
    return kinds ? kinds->FamilyOfLabel(TYPE) : QString();
}

TTableSanction::TTableSanction(TFaitDiscipline& fait)
    : TDistributor(fait.DataModule())
    , FFait(fait)
{
    Load();
}

TTableSanction::TTableSanction(TFaitDiscipline& fait, const QList<TSanction*>& sanctions)
    : TDistributor(fait.DataModule())
    , FFait(fait)
{
    // Each sanction is linked to this fact before LoadFrom takes it, just as ReadItem does for
    // rows read.
    for (TSanction* sanction : sanctions)
        sanction->Fait = &fait;
    LoadFrom(sanctions);
}

void TTableSanction::BuildQuery()
{
    TableName = QStringLiteral("SANCTION_DISCIPLINE");
    KeyField = QStringLiteral("SANCTION_ID");
    CounterName = QStringLiteral("SANCTION");
    Filter = QStringLiteral("FAIT_ID = ?");
    FilterValues = {FFait.Id};
    // Highest level first puts the fact's current sanction at index 0.
    OrderBy = QStringLiteral("AGRAV_LVL DESC, SANCTION_ID");
}

void TTableSanction::TakeMasterId()
{
    // A new fact's id is known only after its row is saved, so the filter is refreshed from FFait
    // then.
    FilterValues = {FFait.Id};
}

TSanction* TTableSanction::ReadSanction(TDataModule1& dataModule, const TRowReader& row, TSanction* into)
{
    auto* sanction = into ? into : new TSanction(dataModule);
    sanction->Id = row.Int(QStringLiteral("SANCTION_ID"));
    sanction->TYPE = row.Str(QStringLiteral("TYPE"));
    sanction->LIEU = row.Str(QStringLiteral("LIEU"));
    sanction->TRAVAIL = row.Str(QStringLiteral("TRAVAIL"));
    sanction->DATECOURIER = row.Date(QStringLiteral("DATECOURIER"));
    sanction->AGRAV_LVL = row.Int(QStringLiteral("AGRAV_LVL"));
    sanction->CONTROLEUR = row.Str(QStringLiteral("CONTROLEUR"));
    sanction->REALISE = FieldIsTrue(row.Value(QStringLiteral("REALISE")));
    sanction->DATESANCTION = row.Date(QStringLiteral("DATESANCTION"));
    sanction->HEURE = row.Date(QStringLiteral("HEURE"));
    return sanction;
}

TBaseObject* TTableSanction::ReadItem(const TRowReader& row, TBaseObject* record)
{
    TSanction* sanction = ReadSanction(DataModule(), row, static_cast<TSanction*>(record));
    sanction->Fait = &FFait;
    return sanction;
}

void TTableSanction::WriteItem(int index, TRowWriter& row)
{
    const TSanction* sanction = GetItem(index);
    // FFait.Id is read when the row is written, which happens after the fact's own row has been
    // saved.
    row.Set(QStringLiteral("FAIT_ID"), SetFieldIntOrNull(FFait.Id));
    row.Set(QStringLiteral("TYPE"), SetFieldStrOrNull(sanction->TYPE));
    row.Set(QStringLiteral("LIEU"), SetFieldStrOrNull(sanction->LIEU));
    row.Set(QStringLiteral("TRAVAIL"), SetFieldStrOrNull(sanction->TRAVAIL));
    row.Set(QStringLiteral("DATECOURIER"), SetFieldDate(sanction->DATECOURIER));
    row.Set(QStringLiteral("AGRAV_LVL"), SetFieldInt(sanction->AGRAV_LVL));
    row.Set(QStringLiteral("REALISE"), SetFieldBool(sanction->REALISE));
}

void TTableSanction::AfterItemSaved(int index)
{
    THorairesSanction* horaires = GetItem(index)->GetHoraires();
    // The sanction's id is passed to its entries only after its row is written.
    horaires->TakeMasterId();
    horaires->Save();
}

TSanction* TTableSanction::Add(TSanction* sanction)
{
    AddOrTouch(sanction);
    sanction->Fait = &FFait;
    // A sanction that is touched again keeps its REALISE value.
    if (sanction->State() == osNew)
        sanction->REALISE = true;
    return sanction;
}

void TTableSanction::Delete(TSanction* sanction)
{
    THorairesSanction* horaires = sanction->GetHoraires();
    // Deleting from the end keeps the remaining indexes valid.
    for (int i = horaires->Total() - 1; i >= 0; --i)
        horaires->Delete(horaires->GetItem(i));
    // The entry rows are removed now, before the sanction's row goes at the next save.
    horaires->Save();
    Remove(sanction);
}
