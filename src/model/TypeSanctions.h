#pragma once

#include "core/Distributor.h"

#include <QString>

// A kind of sanction (table TYPE_SANCTION). Its id is not read: the kinds
// are known by their labels.
class TTypeSanction : public TBaseObject {
public:
    QString LIBELLE;
    QString FAMILLE;  // "Retenue", "Renvoi", "Punition" or empty
};

// Every kind of sanction, in table order; read-only.
class TTypeSanctions : public TDistributor {
public:
    explicit TTypeSanctions(TDataModule1& dataModule);

    TTypeSanction* GetItem(int index) const { return static_cast<TTypeSanction*>(Item(index)); }

    // The family of the first kind whose label equals the trimmed label,
    // a-z compared without regard to case; empty when none.
    QString FamilyOfLabel(const QString& label) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
};
