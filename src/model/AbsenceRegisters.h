#pragma once

#include "core/DateTime.h"

#include <QHash>
#include <QList>

#include <memory>
#include <vector>

class TAbsences;
class TDataModule1;
class TEleve;

// Absence registers of a list of pupils, read for one piece of work apart
// from the registers the pupils keep: a printed document counts what is
// stored now and leaves alone the registers a page shows (and their range).
// Every register is read over [first, last] together, in one statement for
// the whole list; a count beyond that range reads what it lacks.
class TAbsenceRegisters {
public:
    TAbsenceRegisters(
        TDataModule1& dataModule, const QList<TEleve*>& eleves, TDateTime first, TDateTime last);
    ~TAbsenceRegisters();
    TAbsenceRegisters(const TAbsenceRegisters&) = delete;
    TAbsenceRegisters& operator=(const TAbsenceRegisters&) = delete;

    // The pupil's register; null for a pupil not in the list.
    TAbsences* Of(const TEleve* eleve) const { return FByEleve.value(eleve); }

private:
    std::vector<std::unique_ptr<TAbsences>> FRegisters;
    QHash<const TEleve*, TAbsences*> FByEleve;
};
