#pragma once

#include "core/DateTime.h"
#include "core/Distributor.h"

#include <QStringList>

// A pupil having schedule entries still to be done in a range of days; Id
// is his ELEVE_ID, FaitIds the facts (decimal texts) through which he has
// them.
class TListeEleve : public TBaseObject {
public:
    QStringList FaitIds;
};

// The pupils (of any year) with schedule entries still to be done from the
// first day to the last, read in one statement; read-only.
class TDisciplineEcole : public TDistributor {
public:
    TDisciplineEcole(TDataModule1& dataModule, TDateTime debut, TDateTime fin);

    TListeEleve* GetItem(int index) const { return static_cast<TListeEleve*>(Item(index)); }
    // Null when the pupil has no record.
    TListeEleve* FindByEleve(int eleveId) const;
    // The condition on FAIT_DISCIPLINE (alias F) of the facts this
    // collection lists, its values appended to `values`.
    QString FaitsCondition(QVariantList& values) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;

private:
    TDateTime FDebut;
    TDateTime FFin;
};
