#pragma once

#include "core/Distributor.h"
#include "core/ItemList.h"

#include <QString>

// A locality (table LOCALITE).
class TLocalite : public TBaseObject {
public:
    QString LOCALITE_CODE;  // the postal code
    QString NOM;
};

// Every locality, by name; read-only.
class TLocalites : public TDistributor {
public:
    explicit TLocalites(TDataModule1& dataModule);

    TLocalite* GetItem(int index) const { return static_cast<TLocalite*>(Item(index)); }

    // Each replaces the list's entries, every entry with its locality: all
    // the names, all the postal codes, or the names of the localities whose
    // postal code equals the code exactly.
    void FillNames(TItemList& list) const;
    void FillCodes(TItemList& list) const;
    void FillNamesOfCode(const QString& code, TItemList& list) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
};
