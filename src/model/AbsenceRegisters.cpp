/*
 * Makes one unloaded register for each distinct pupil of the list, owned by FRegisters and found
 * through FByEleve. It then reads all of them over [first, last] with one EnsureRange call on the
 * whole list.
 */
#include "model/AbsenceRegisters.h"

#include "core/GlobalParams.h"
#include "model/Absences.h"
#include "model/Eleve.h"
#include "model/Etudes.h"

TAbsenceRegisters::TAbsenceRegisters(
    TDataModule1& dataModule, const QList<TEleve*>& eleves, TDateTime first, TDateTime last)
{
    QList<TAbsences*> registers;
    registers.reserve(eleves.size());
    FRegisters.reserve(std::size_t(eleves.size()));
    FByEleve.reserve(eleves.size());
    for (TEleve* eleve : eleves) {
        if (FByEleve.contains(eleve))
            continue;  // a pupil chosen twice has one register
        // The register's inscription and exit dates come from the pupil's Etude.
        const TEtude* etude = eleve->Etude();
        FRegisters.push_back(TAbsences::CreateUnloaded(dataModule, eleve->Id,
            GlobalParams.ModeleJustificatifs, GlobalParams.SeuilMatin, GlobalParams.SeuilApresMidi,
            etude->DATE_INSCRIPTION, etude->DATE_SORTIE));
        registers.append(FRegisters.back().get());
        FByEleve.insert(eleve, FRegisters.back().get());
    }
    // With no first date, or a range that ends before it starts, nothing is read here. Each
    // register's first EnsureRange then takes the range it is asked for.
    if (!registers.isEmpty() && first && last >= first)
        TAbsences::EnsureRange(registers, first, last);
}

TAbsenceRegisters::~TAbsenceRegisters() = default;
