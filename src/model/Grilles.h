#pragma once

#include "core/Distributor.h"
#include "core/ItemList.h"

#include <QString>

// A grid (an option) of a class (table GRILLE).
class TGrille : public TBaseObject {
public:
    QString CLASSE_CODE;
    QString GRILLE_CODE;
    QString DESCRIPTION;
};

// Every grid, by class code, then grid code.
class TGrilles : public TDistributor {
public:
    explicit TGrilles(TDataModule1& dataModule);

    TGrille* GetItem(int index) const { return static_cast<TGrille*>(Item(index)); }
    void Add(TGrille* grille) { AddOrTouch(grille); }
    void Delete(TGrille* grille) { Remove(grille); }

    // Replaces the list's entries by the grid code of every grid whose class
    // code equals the code exactly, with the grid.
    void FillGridsOfClass(TItemList& list, const QString& classCode) const;
    // The first grid whose two codes equal them exactly; null when none.
    TGrille* Find(const QString& classCode, const QString& gridCode) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    void WriteItem(int index, TRowWriter& row) override;
};
