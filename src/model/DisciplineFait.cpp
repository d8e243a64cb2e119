/*
 * Holds one disciplinary fact and reaches its sanctions through a list built on first use. The
 * first sanction of that list is the current one; the others are the previous ones. Rescheduling
 * an entry raises the aggravation level of that entry's own sanction and re-sorts its entries.
 */
#include "model/DisciplineFait.h"

#include <cmath>

TFaitDiscipline::TFaitDiscipline(TDataModule1& dataModule)
    : FDataModule(dataModule)
{
}

TFaitDiscipline::~TFaitDiscipline() = default;

QString TFaitDiscipline::GetResumeOrDetails() const
{
    // A text made only of spaces counts as empty.
    return RESUMES.trimmed().isEmpty() ? DETAILS : RESUMES;
}

QString TFaitDiscipline::GetDetailsOrResume() const
{
    return DETAILS.trimmed().isEmpty() ? RESUMES : DETAILS;
}

TTableSanction* TFaitDiscipline::Sanctions()
{
    if (!FSanctions) {
        // A fact with no row (Id -1) gets an empty list instead of a read.
        FSanctions = Id == -1 ? std::make_unique<TTableSanction>(*this, QList<TSanction*>())
                              : std::make_unique<TTableSanction>(*this);
    }
    return FSanctions.get();
}

TSanction* TFaitDiscipline::GetSanction()
{
    TTableSanction* sanctions = Sanctions();
    return sanctions->Total() > 0 ? sanctions->GetItem(0) : nullptr;
}

bool TFaitDiscipline::IsAggravated()
{
    const TSanction* sanction = GetSanction();
    return sanction && sanction->AGRAV_LVL > 0;
}

int TFaitDiscipline::PreviousSanctionCount() const
{
    // Does not load the list, so before Sanctions() is first called this gives 0.
    return FSanctions && FSanctions->Total() > 1 ? FSanctions->Total() - 1 : 0;
}

TSanction* TFaitDiscipline::GetPreviousSanction(int i)
{
    TTableSanction* sanctions = Sanctions();
    return i >= 0 && i + 1 < sanctions->Total() ? sanctions->GetItem(i + 1) : nullptr;
}

void TFaitDiscipline::RepportHoraire(THoraireSanction* horaire, TDateTime day, TDateTime debut, TDateTime fin)
{
    horaire->DateSanction = std::trunc(day);
    horaire->HeureDebut = debut;
    horaire->HeureFin = fin;
    TSanction* sanction = horaire->ParentSanction;
    sanction->IncAgravLvl();
    // Modify re-sorts the sanction's entries by their new day.
    sanction->GetHoraires()->Modify(horaire);
}
