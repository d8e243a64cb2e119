#pragma once

#include "core/Distributor.h"
#include "core/ItemList.h"

#include <QString>

// A country (table PAYS).
class TPays : public TBaseObject {
public:
    QString PAYS_CODE;
    QString NOM;
};

// Every country, by name; read-only.
class TAllPays : public TDistributor {
public:
    explicit TAllPays(TDataModule1& dataModule);

    TPays* GetItem(int index) const { return static_cast<TPays*>(Item(index)); }

    // Replaces the list's entries by every country's name, with the country.
    void FillList(TItemList& list) const;
    // The name of the first country whose code equals the code exactly;
    // empty when none.
    QString NameOfCode(const QString& code) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
};
