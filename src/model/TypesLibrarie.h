#pragma once

#include "core/Distributor.h"
#include "core/ItemList.h"

#include <QString>

// One entry of a coded list (table TYPE_LIBRAIRIE): the lists share the
// table and are told apart by FAMILLE (1 sexes, 6 civility titles, 7 teaching
// types...); ORD_TYPE numbers the entry within its list.
class TTypeItem : public TBaseObject {
public:
    int FAMILLE = 0;
    int ORD_TYPE = 0;
    QString CODE;
    QString LIBELLE;
};

// Every coded list, in key order.
class TTypesLibrarie : public TDistributor {
public:
    explicit TTypesLibrarie(TDataModule1& dataModule);

    TTypeItem* GetItem(int index) const { return static_cast<TTypeItem*>(Item(index)); }

    // Lookups within one family, on its first matching entry; codes compare
    // exactly. Empty texts, or 0, when none.
    QString LabelOfCode(int famille, const QString& code) const;
    QString LabelOfOrder(int famille, int order) const;
    QString CodeOfOrder(int famille, int order) const;
    int OrderOfCode(int famille, const QString& code) const;

    // Replaces the list's entries by the labels of the family, in load
    // order, each with its entry.
    void FillFamily(int famille, TItemList& list) const;

protected:
    void BuildQuery() override;
    TBaseObject* ReadItem(const TRowReader& row, TBaseObject* record) override;
    // Writes FAMILLE, CODE and LIBELLE: the entry numbers are those the
    // database was seeded with and are never written.
    void WriteItem(int index, TRowWriter& row) override;

private:
    const TTypeItem* findByCode(int famille, const QString& code) const;
    const TTypeItem* findByOrder(int famille, int order) const;
};
