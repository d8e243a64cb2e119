/*
 * Loads every row of GRILLE once at construction, ordered by class code and then grid code under
 * French collation. Each row maps to a grid record and back, and the two lookups scan the loaded
 * records in that order.
 */
#include "model/Grilles.h"

#include "core/FrenchCollation.h"

TGrilles::TGrilles(TDataModule1& dataModule)
    : TDistributor(dataModule)
{
    Load();
}

void TGrilles::BuildQuery()
{
    TableName = QStringLiteral("GRILLE");
    KeyField = QStringLiteral("GRILLE_ID");
    CounterName = QStringLiteral("GRILLE");
    // The key settles the order of grids of the same codes.
    OrderBy = QStringLiteral("CLASSE_CODE %1 NULLS FIRST, GRILLE_CODE %1 NULLS FIRST, GRILLE_ID")
                  .arg(FrenchCollate());
}

TBaseObject* TGrilles::ReadItem(const TRowReader& row, TBaseObject* record)
{
    // A record handed in is refilled in place; otherwise a new one is made.
    auto* grille = record ? static_cast<TGrille*>(record) : new TGrille;
    grille->Id = row.Int(QStringLiteral("GRILLE_ID"));
    grille->CLASSE_CODE = row.Str(QStringLiteral("CLASSE_CODE"));
    grille->GRILLE_CODE = row.Str(QStringLiteral("GRILLE_CODE"));
    grille->DESCRIPTION = row.Str(QStringLiteral("DESCRIPTION"));
    return grille;
}

void TGrilles::WriteItem(int index, TRowWriter& row)
{
    const TGrille* grille = GetItem(index);
    row.Set(QStringLiteral("CLASSE_CODE"), grille->CLASSE_CODE);
    row.Set(QStringLiteral("GRILLE_CODE"), grille->GRILLE_CODE);
    row.Set(QStringLiteral("DESCRIPTION"), grille->DESCRIPTION);
}

void TGrilles::FillGridsOfClass(TItemList& list, const QString& classCode) const
{
    list.clear();
    // The result follows the load order, so the grids come by grid code. The comparison is exact
    // and case-sensitive.
    for (int i = 0; i < Total(); ++i) {
        if (GetItem(i)->CLASSE_CODE == classCode)
            list.append({GetItem(i)->GRILLE_CODE, GetItem(i)});
    }
}

TGrille* TGrilles::Find(const QString& classCode, const QString& gridCode) const
{
    // This is a linear scan. If two grids share both codes, the one with the lower GRILLE_ID comes
    // first in the ordering and wins.
    for (int i = 0; i < Total(); ++i) {
        const TGrille* grille = GetItem(i);
        if (grille->CLASSE_CODE == classCode && grille->GRILLE_CODE == gridCode)
            return GetItem(i);
    }
    return nullptr;
}
