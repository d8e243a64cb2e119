#pragma once

#include "core/Distributor.h"
#include "core/ItemList.h"

#include <QString>

// A class of the class table (table METACLASSE).
class TMetaClasse : public TBaseObject {
public:
    QString CLASSE_CODE;
    int NIVEAU = 0;             // the study year, 1 to 7
    int TYPE_ENSEIGNEMENT = 0;  // the teaching type: an ORD_TYPE of coded list 7
};

// The class table, by class code.
class TMetaClasses : public TDistributor {
public:
    explicit TMetaClasses(TDataModule1& dataModule);

    TMetaClasse* GetItem(int index) const { return static_cast<TMetaClasse*>(Item(index)); }
    void Add(TMetaClasse* classe) { AddOrTouch(classe); }
    void Delete(TMetaClasse* classe) { Remove(classe); }

    // Replaces the list's entries by every class code, with the class.
    void FillList(TItemList& list) const;
    // The first class whose code equals the code exactly; null when none.
    TMetaClasse* FindByCode(const QString& code) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
};
